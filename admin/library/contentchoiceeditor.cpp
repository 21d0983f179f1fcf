/*
 * Edits the choices of one content question, along with the question's own drill options, in a
 * dialog without OK or Cancel. Only the question number is kept, and each method looks the
 * question up again, so if the question is gone the methods do nothing. loadOptions sets the
 * options and shows the panes that fit the choice type. refresh fills the table and picks the
 * current row, and showChoice loads that choice into the fields. gatherChoice writes the fields
 * back and marks what changed, and commitChoice validates the choice and saves the question
 * through the question editor. m_filling silences handlers while the code sets fields, and
 * m_current is the shown row plus one.
 */
#include "admin/library/contentchoiceeditor.h"

#include "admin/library/contentextractedwidget.h"
#include "admin/library/contentquestioneditor.h"
#include "core/programsettings.h"
#include "core/taskresult.h"
#include "records/appsession.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"
#include "sound/front/audiosystem.h"
#include "ui/buttonimages.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// This stops any playing sound before the shown choice changes or the window closes.
void choiceStopSound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

// The value is written only when it differs, so modified is set only by real changes. The record
// may be the question or one of its choices.
template <typename T>
void choiceAssign(TDataRecord *record, T &field, const T &value)
{
    if (field != value) {
        field = value;
        record->modified = true;
    }
}

QToolButton *choiceToolButton(QWidget *parent, QLayout *layout, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnTool"));
    layout->addWidget(b);
    return b;
}

// The parent must already have a layout, which the group boxes and choiceRadioRow provide. The
// button is appended to that layout.
QRadioButton *choiceRadio(QWidget *parent, const char *name)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    parent->layout()->addWidget(b);
    return b;
}

// The row has zero margins for radio buttons. The caller must add the returned widget to a layout
// itself.
QWidget *choiceRadioRow(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}
} // namespace

// m_number is 0 for a null question, and question() then finds nothing, so later methods do
// nothing.
TAdminContentChoice::TAdminContentChoice(TContentQuestion *question, int choiceType, TAppSession *session,
                                         TAdminContentQuestion *editor)
    : TVelnorForm(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint),
      m_number(question ? question->QUESTION_NUM : 0),
      m_choiceType(choiceType),
      m_session(session),
      m_editor(editor)
{
    setObjectName(QStringLiteral("AdminContentChoice"));
    auto *grid = new QGridLayout(this);
    // Left column: the choices and the drill options.
    auto *captionRow = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    captionRow->addWidget(windowCaption);
    captionRow->addStretch(1);
    btnNew = choiceToolButton(this, captionRow, "btnNew");
    btnDelete = choiceToolButton(this, captionRow, "btnDelete");
    btnCopy = choiceToolButton(this, captionRow, "btnCopy");
    btnUp = choiceToolButton(this, captionRow, "btnUp");
    btnDown = choiceToolButton(this, captionRow, "btnDown");
    grid->addLayout(captionRow, 0, 0);
    choicesTable = new TTableWidget(this);
    choicesTable->setObjectName(QStringLiteral("choicesTable"));
    choicesTable->setColumnCount(3);
    choicesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    choicesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    choicesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    choicesTable->horizontalHeader()->setHighlightSections(false);
    choicesTable->horizontalHeader()->setStretchLastSection(true);
    choicesTable->setMinimumSize(400, 200);
    choicesTable->verticalHeader()->hide();
    grid->addWidget(choicesTable, 1, 0, 2, 1);
    windowCaption2_2 = new QLabel(this);
    windowCaption2_2->setObjectName(QStringLiteral("windowCaption2_2"));
    windowCaption2_2->setProperty("style", QStringLiteral("heading1"));
    grid->addWidget(windowCaption2_2, 3, 0);
    frameDrillOptions = new QFrame(this);
    frameDrillOptions->setObjectName(QStringLiteral("frameDrillOptions"));
    frameDrillOptions->setFrameShape(QFrame::StyledPanel);
    auto *ol = new QVBoxLayout(frameDrillOptions);
    auto *randomRow = new QHBoxLayout;
    choicePositionRandom = new QCheckBox(frameDrillOptions);
    choicePositionRandom->setObjectName(QStringLiteral("choicePositionRandom"));
    columns = new QSpinBox(frameDrillOptions);
    columns->setObjectName(QStringLiteral("columns"));
    columns->setRange(1, 4);
    auto *columnsLabel = new QLabel(frameDrillOptions);
    columnsLabel->setObjectName(QStringLiteral("label_3"));
    columnsLabel->setText(tr("columns"));
    randomRow->addWidget(choicePositionRandom);
    randomRow->addWidget(columns);
    randomRow->addWidget(columnsLabel);
    randomRow->addStretch(1);
    ol->addLayout(randomRow);
    notationOptionGroup = new QGroupBox(frameDrillOptions);
    notationOptionGroup->setObjectName(QStringLiteral("notationOptionGroup"));
    auto *nl = new QVBoxLayout(notationOptionGroup);
    Q_UNUSED(nl);
    notationShowAndPlay = choiceRadio(notationOptionGroup, "notationShowAndPlay");
    notationShowOnly = choiceRadio(notationOptionGroup, "notationShowOnly");
    notationPlayOnly = choiceRadio(notationOptionGroup, "notationPlayOnly");
    notationShowPartNames = new QCheckBox(notationOptionGroup);
    notationShowPartNames->setObjectName(QStringLiteral("notationShowPartNames"));
    notationOptionGroup->layout()->addWidget(notationShowPartNames);
    ol->addWidget(notationOptionGroup);
    auto *labelsGroup = new QGroupBox(frameDrillOptions);
    labelsGroup->setObjectName(QStringLiteral("groupBox"));
    labelsGroup->setTitle(tr("Labels"));
    auto *ll = new QVBoxLayout(labelsGroup);
    drillShowLabels = new QCheckBox(labelsGroup);
    drillShowLabels->setObjectName(QStringLiteral("drillShowLabels"));
    ll->addWidget(drillShowLabels);
    drillLabelPositionGroup = choiceRadioRow(labelsGroup, "drillLabelPositionGroup");
    drillLabelPositionGroup->layout()->setContentsMargins(20, 0, 0, 0);
    drillLabelLeft = choiceRadio(drillLabelPositionGroup, "drillLabelLeft");
    drillLabelBelow = choiceRadio(drillLabelPositionGroup, "drillLabelBelow");
    drillLabelAbove = choiceRadio(drillLabelPositionGroup, "drillLabelAbove");
    static_cast<QHBoxLayout *>(drillLabelPositionGroup->layout())->addStretch(1);
    ll->addWidget(drillLabelPositionGroup);
    resultShowLabels = new QCheckBox(labelsGroup);
    resultShowLabels->setObjectName(QStringLiteral("resultShowLabels"));
    ll->addWidget(resultShowLabels);
    ol->addWidget(labelsGroup);
    grid->addWidget(frameDrillOptions, 4, 0);

    // Right column: the details of the current choice.
    auto *detailsCaption = new QHBoxLayout;
    windowCaption2 = new QLabel(this);
    windowCaption2->setObjectName(QStringLiteral("windowCaption2"));
    windowCaption2->setProperty("style", QStringLiteral("heading1"));
    detailsCaption->addWidget(windowCaption2);
    detailsCaption->addStretch(1);
    btnHelp = choiceToolButton(this, detailsCaption, "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    grid->addLayout(detailsCaption, 0, 1);
    choiceGroup = new QFrame(this);
    choiceGroup->setObjectName(QStringLiteral("choiceGroup"));
    choiceGroup->setFrameShape(QFrame::StyledPanel);
    auto *cl = new QVBoxLayout(choiceGroup);
    auto *detailsGroup = new QFrame(choiceGroup);
    detailsGroup->setObjectName(QStringLiteral("choiceDetailsGroup"));
    auto *dl = new QGridLayout(detailsGroup);
    auto *textLabel = new QLabel(tr("Text:"), detailsGroup);
    textLabel->setObjectName(QStringLiteral("choiceTextLabel"));
    choiceText = new QLineEdit(detailsGroup);
    choiceText->setObjectName(QStringLiteral("choiceText"));
    choiceIsCorrect = new QCheckBox(detailsGroup);
    choiceIsCorrect->setObjectName(QStringLiteral("choiceIsCorrect"));
    dl->addWidget(textLabel, 0, 0);
    dl->addWidget(choiceText, 0, 1);
    dl->addWidget(choiceIsCorrect, 1, 1);
    cl->addWidget(detailsGroup);
    choiceExtractGroup = new QGroupBox(choiceGroup);
    choiceExtractGroup->setObjectName(QStringLiteral("choiceExtractGroup"));
    auto *el = new QVBoxLayout(choiceExtractGroup);
    extractDrillChoice = new TContentExtractedWidget(choiceExtractGroup);
    extractDrillChoice->setObjectName(QStringLiteral("extractDrillChoice"));
    el->addWidget(extractDrillChoice);
    cl->addWidget(choiceExtractGroup);
    auto *resultGroup = new QWidget(choiceGroup);
    resultGroup->setObjectName(QStringLiteral("choiceResultGroup"));
    auto *rl = new QVBoxLayout(resultGroup);
    rl->setContentsMargins(0, 0, 0, 0);
    playGroup = new QGroupBox(resultGroup);
    playGroup->setObjectName(QStringLiteral("playGroup"));
    auto *pl = new QVBoxLayout(playGroup);
    typeGroupResultPlay = choiceRadioRow(playGroup, "typeGroupResultPlay");
    playNone = choiceRadio(typeGroupResultPlay, "playNone");
    playNotation = choiceRadio(typeGroupResultPlay, "playNotation");
    playAudio = choiceRadio(typeGroupResultPlay, "playAudio");
    playMidi = choiceRadio(typeGroupResultPlay, "playMidi");
    static_cast<QHBoxLayout *>(typeGroupResultPlay->layout())->addStretch(1);
    pl->addWidget(typeGroupResultPlay);
    extractResultPlay = new TContentExtractedWidget(playGroup);
    extractResultPlay->setObjectName(QStringLiteral("extractResultPlay"));
    pl->addWidget(extractResultPlay);
    rl->addWidget(playGroup);
    cl->addWidget(resultGroup);
    displayGroup = new QGroupBox(choiceGroup);
    displayGroup->setObjectName(QStringLiteral("displayGroup"));
    auto *sl = new QVBoxLayout(displayGroup);
    typeGroupResultDisplay = choiceRadioRow(displayGroup, "typeGroupResultDisplay");
    showNone = choiceRadio(typeGroupResultDisplay, "showNone");
    showNotation = choiceRadio(typeGroupResultDisplay, "showNotation");
    showImage = choiceRadio(typeGroupResultDisplay, "showImage");
    static_cast<QHBoxLayout *>(typeGroupResultDisplay->layout())->addStretch(1);
    sl->addWidget(typeGroupResultDisplay);
    extractResultShow = new TContentExtractedWidget(displayGroup);
    extractResultShow->setObjectName(QStringLiteral("extractResultShow"));
    sl->addWidget(extractResultShow);
    cl->addWidget(displayGroup);
    cl->addStretch(1);
    grid->addWidget(choiceGroup, 1, 1, 4, 1);
    // There is no OK or Cancel button: the window says when the choices are saved.
    labelSavesOnClose = new QLabel(this);
    labelSavesOnClose->setObjectName(QStringLiteral("labelSavesOnClose"));
    labelSavesOnClose->setWordWrap(true);
    grid->addWidget(labelSavesOnClose, 5, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    setWindowTitle(QStringLiteral(" "));
    btnHelp->setVisible(false);  // no page is written for the choices
    // Under this app number two notation options are hidden. loadOptions then turns a stored
    // option 0 into 1.
    if (TProgramSettings::instance()->appNum() == 2) {
        notationShowAndPlay->hide();
        notationPlayOnly->hide();
    }
    // The button ids are the values stored in the record. For example, the label positions Left,
    // Above and Below are 1, 2 and 3, and for playback and display 0 means none.
    auto group = [this](std::initializer_list<std::pair<QAbstractButton *, int>> buttons) {
        auto *g = new TButtonGroup(this);
        for (const auto &b : buttons)
            g->addButton(b.first, b.second);
        return g;
    };
    notationOptionButtons = group({{notationShowAndPlay, 0}, {notationShowOnly, 1}, {notationPlayOnly, 2}});
    labelPositionButtons = group({{drillLabelLeft, 1}, {drillLabelAbove, 2}, {drillLabelBelow, 3}});
    resultPlayButtons = group({{playNone, 0}, {playNotation, euResultNotationPlay}, {playAudio, euResultAudio},
                               {playMidi, euResultMidi}});
    resultShowButtons = group({{showNone, 0}, {showNotation, euResultNotationShow}, {showImage, euResultImage}});
    connect(notationOptionButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TAdminContentChoice::enableShowLabels);
    connect(drillShowLabels, &QCheckBox::clicked, this, &TAdminContentChoice::enableShowLabels);
    connect(resultPlayButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TAdminContentChoice::playType_clicked);
    connect(resultShowButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TAdminContentChoice::showType_clicked);
    choicesTable->setHorizontalHeaderLabels({tr("Text"), tr("Correct"), QString()});
    choicesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    choicesTable->setFixedColumnWidth(1, 60);
    choicesTable->fitColumnToHeader(1);
    // These connections keep the current table row in step with the fields while the user edits.
    connect(choiceText, &QLineEdit::textChanged, this, &TAdminContentChoice::refreshRow);
    connect(choiceIsCorrect, &QCheckBox::toggled, this, &TAdminContentChoice::refreshRow);
    connect(extractDrillChoice, &TContentExtractedWidget::extractSelected, this, &TAdminContentChoice::refreshRow);
    retranslate();
    QMetaObject::connectSlotsByName(this);
    applyButtonImages(this);
    resize(900, 600);
    // loadOptions runs last because it needs every widget and button group to exist.
    loadOptions();
}

TAdminContentChoice::~TAdminContentChoice() = default;

TContentQuestion *TAdminContentChoice::question() const
{
    // The question is looked up on every call, so it is null once the number is no longer in the
    // list.
    return TContentQuestionList::findQuestion(m_number);
}

bool TAdminContentChoice::editable() const
{
    const TContentQuestion *q = question();
    return q && q->isEditable();
}

void TAdminContentChoice::retranslate()
{
    windowCaption->setText(tr("Choices"));
    labelSavesOnClose->setText(tr("A choice is saved when you move to another choice; all choices are checked and "
                                  "saved when you close this window."));
    btnNew->setToolTip(tr("New Choice"));
    btnDelete->setToolTip(tr("Delete Choice"));
    btnCopy->setToolTip(tr("Copy Choice"));
    btnUp->setToolTip(tr("Move Up"));
    btnDown->setToolTip(tr("Move Down"));
    windowCaption2->setText(tr("Choice Details"));
    btnHelp->setToolTip(tr("Help"));
    choiceIsCorrect->setText(tr("Correct answer (you may have multiple)"));
    playGroup->setTitle(tr("Result Playback"));
    playNone->setText(tr("None"));
    playNotation->setText(tr("Notation"));
    playAudio->setText(tr("Audio"));
    playMidi->setText(tr("MIDI"));
    displayGroup->setTitle(tr("Result Display"));
    showNone->setText(tr("None"));
    showNotation->setText(tr("Notation"));
    showImage->setText(tr("Image"));
    windowCaption2_2->setText(tr("Drill Options"));
    choicePositionRandom->setText(tr("Position answers randomly in"));
    notationOptionGroup->setTitle(tr("Notation"));
    notationShowAndPlay->setText(tr("Display notation and allow playback"));
    notationShowOnly->setText(tr("Display notation"));
    notationPlayOnly->setText(tr("Allow playback"));
    notationShowPartNames->setText(tr("Show part names"));
    drillShowLabels->setText(tr("Display text labels in drill"));
    drillLabelLeft->setText(tr("Left"));
    drillLabelBelow->setText(tr("Below"));
    drillLabelAbove->setText(tr("Above"));
    resultShowLabels->setText(tr("Display text labels in feedback"));
    if (choicesTable->horizontalHeaderItem(0))
        choicesTable->horizontalHeaderItem(0)->setText(tr("Text"));
    if (choicesTable->horizontalHeaderItem(1))
        choicesTable->horizontalHeaderItem(1)->setText(tr("Correct"));
}

void TAdminContentChoice::loadOptions()
{
    TContentQuestion *q = question();
    if (!q)
        return;
    m_filling = true;
    const bool canEdit = editable();
    labelSavesOnClose->setVisible(canEdit);
    for (QWidget *w : {static_cast<QWidget *>(choiceText), static_cast<QWidget *>(choiceIsCorrect),
                       static_cast<QWidget *>(frameDrillOptions), typeGroupResultDisplay, typeGroupResultPlay})
        w->setEnabled(canEdit);
    // When the show-and-play button is hidden, an unset option 0 becomes 1 and the question is
    // marked modified. The buttons then always have a visible choice to check.
    if (m_choiceType == ctNotation && canEdit && q->CHOICE_NOTATION_OPTION == 0 && notationShowAndPlay->isHidden())
        choiceAssign(q, q->CHOICE_NOTATION_OPTION, 1);
    notationOptionGroup->setVisible(m_choiceType == ctNotation);
    notationOptionButtons->setCheckedId(q->CHOICE_NOTATION_OPTION);
    notationShowPartNames->setChecked(q->CHOICE_NOTATION_SHOW_PART_NAMES);
    choicePositionRandom->setChecked(q->CHOICE_POSITION_RANDOM);
    columns->setValue(q->CHOICE_COLUMNS);
    resultShowLabels->setChecked(q->RESULT_SHOW_LABELS);
    // A non-zero choice type means each choice has an extract of that type. The third column and
    // the extract pane show it under the type's name.
    if (m_choiceType != 0) {
        const QString typeName = TContentFileData::instance().contentTypeName(m_choiceType);
        choicesTable->setColumnHidden(2, false);
        choicesTable->horizontalHeader()->setStretchLastSection(true);
        choicesTable->setHorizontalHeaderItem(2, new QTableWidgetItem(typeName));
        choiceExtractGroup->setTitle(typeName);
        choiceExtractGroup->show();
        displayGroup->setVisible(m_choiceType == ctAudio || m_choiceType == ctMidi);
        playGroup->setVisible(m_choiceType == ctImage);
        drillShowLabels->setEnabled(true);
        drillShowLabels->setChecked(q->DRILL_SHOW_LABELS != 0);
        // DRILL_SHOW_LABELS stores both facts at once: 0 means no labels in the drill, and 1 to 3
        // is the label position.
        labelPositionButtons->setCheckedId(q->DRILL_SHOW_LABELS);
        m_filling = false;
        enableShowLabels();
        m_filling = true;
    } else {
        choicesTable->setColumnHidden(2, true);
        choicesTable->horizontalHeader()->setStretchLastSection(false);
        choiceExtractGroup->hide();
        displayGroup->show();
        playGroup->show();
        // Plain-text choices always show their label at the left, and the user cannot change that.
        drillShowLabels->setChecked(true);
        drillShowLabels->setEnabled(false);
        drillLabelPositionGroup->setEnabled(false);
        labelPositionButtons->setCheckedId(1);
    }
    m_filling = false;
    refresh();
}

void TAdminContentChoice::refresh()
{
    TContentQuestion *q = question();
    if (!q)
        return;
    m_filling = true;
    {
        // Painting stays off while every row is rewritten. The text cell carries CHOICE_SEQ_NUM as
        // its value.
        TUpdatesDisabler disabler(this);
        choicesTable->selectionModel()->clear();
        choicesTable->setRowCount(q->choices.size());
        for (int i = 0; i < q->choices.size(); ++i) {
            const TQuestionChoice *choice = q->choices.at(i);
            choicesTable->setCell(i, 0, choice->CHOICE_TEXT, choice->CHOICE_SEQ_NUM);
            QTableWidgetItem *correct = choicesTable->setCell(i, 1, choice->IS_CORRECT_ANSWER ? tr("Yes") : QString(), 0);
            if (correct)
                correct->setTextAlignment(Qt::AlignCenter);
            if (m_choiceType != 0) {
                const TContentExtract *extract =
                    TContentFileData::instance().findExtract(choice->extractNumber(m_choiceType));
                choicesTable->setCell(i, 2, extract ? extract->EXTRACT_NAME : tr("Not selected"), 0);
            }
        }
        choicesTable->resizeColumnToContents(0);
        int row = -1;
        // The row whose CHOICE_SEQ_NUM equals m_current becomes current. If there is none, the
        // first row is used, and an empty table leaves no row.
        for (int i = 0; i < q->choices.size(); ++i)
            if (q->choices.at(i)->CHOICE_SEQ_NUM == m_current)
                row = i;
        if (row < 0 && q->choices.size() > 0)
            row = 0;
        if (row >= 0)
            choicesTable->setCurrentCell(row, 0);
        choicesTable->updateViewport();
    }
    // m_filling is cleared before showChoice, so showChoice runs with handlers live.
    m_filling = false;
    showChoice();
}

void TAdminContentChoice::showChoice()
{
    TContentQuestion *q = question();
    if (!q)
        return;
    const int row = choicesTable->currentRow();
    // With no current row, m_current becomes 0, and the fields show a blank default choice.
    m_current = row + 1;
    m_filling = true;
    const TQuestionChoice blank;
    const TQuestionChoice *choice = m_current >= 1 && m_current <= q->choices.size() ? q->choices.at(m_current - 1) : &blank;
    choiceText->setText(choice->CHOICE_TEXT);
    choiceIsCorrect->setChecked(choice->IS_CORRECT_ANSWER);
    extractDrillChoice->setExtract(m_session, q, m_choiceType, m_current);
    resultPlayButtons->setCheckedId(choice->RESULT_PLAY_TYPE);
    extractResultPlay->setExtract(m_session, q, choice->RESULT_PLAY_TYPE, m_current);
    resultShowButtons->setCheckedId(choice->RESULT_SHOW_TYPE);
    extractResultShow->setExtract(m_session, q, choice->RESULT_SHOW_TYPE, m_current);
    const int n = q->choices.size();
    const bool canEdit = editable();
    choiceGroup->setEnabled(n > 0);
    btnNew->setEnabled(canEdit);
    btnDelete->setEnabled(canEdit && n > 0);
    btnCopy->setEnabled(canEdit);
    // Up needs a row above, and Down needs a row below. For example, with 3 choices and row 2
    // current, Down is disabled.
    btnUp->setEnabled(canEdit && n > 0 && row > 0);
    btnDown->setEnabled(canEdit && n > 0 && row >= 0 && row < n - 1);
    m_filling = false;
}

void TAdminContentChoice::gatherChoice()
{
    TContentQuestion *q = question();
    if (m_current <= 0 || m_filling || !q || !q->isEditable())
        return;
    // An unchecked group gives -1, which keeps the stored value.
    choiceAssign(q, q->CHOICE_NOTATION_OPTION, notationOptionButtons->checkedId() == -1 ? q->CHOICE_NOTATION_OPTION
                                                                                  : notationOptionButtons->checkedId());
    choiceAssign(q, q->CHOICE_NOTATION_SHOW_PART_NAMES, notationShowPartNames->isChecked());
    choiceAssign(q, q->CHOICE_POSITION_RANDOM, choicePositionRandom->isChecked());
    choiceAssign(q, q->CHOICE_COLUMNS, columns->value());
    const int position = labelPositionButtons->checkedId();
    // Labels that are checked store their position, and unchecked labels store 0. For example,
    // checked with Below stores 3.
    choiceAssign(q, q->DRILL_SHOW_LABELS, drillShowLabels->isChecked() && position > 0 ? position : 0);
    choiceAssign(q, q->RESULT_SHOW_LABELS, resultShowLabels->isChecked());
    // The question-level options above are kept even when m_current points past the choices. Only
    // the choice fields need a valid choice.
    if (m_current > q->choices.size())
        return;
    TQuestionChoice *choice = q->choices.at(m_current - 1);
    choiceAssign(choice, choice->CHOICE_TEXT, choiceText->text());
    choiceAssign(choice, choice->IS_CORRECT_ANSWER, choiceIsCorrect->isChecked());
    // A stored type that no button shows stays as it is.
    if (resultShowButtons->checkedId() != -1)
        choiceAssign(choice, choice->RESULT_SHOW_TYPE, resultShowButtons->checkedId());
    if (resultPlayButtons->checkedId() != -1)
        choiceAssign(choice, choice->RESULT_PLAY_TYPE, resultPlayButtons->checkedId());
}

bool TAdminContentChoice::commitChoice()
{
    gatherChoice();
    TContentQuestion *q = question();
    // True means there was nothing to commit. Otherwise the current choice is checked against the
    // question's extract type, and the whole question is saved through the editor.
    if (m_current <= 0 || m_filling || !q || !q->isEditable() || m_current > q->choices.size())
        return true;
    const QString message = q->choices.at(m_current - 1)->validate(q->CHOICE_EXTRACT_TYPE);
    if (!message.isEmpty()) {
        showWarning(message);
        return false;
    }
    return m_editor->saveQuestion();
}

void TAdminContentChoice::on_choicesTable_currentItemChanged()
{
    if (m_filling)
        return;
    choiceStopSound();
    // m_current of -1 marks a move in progress, so the new row is shown without a commit. If the
    // commit fails, the old row is restored after 10 ms, once this change has finished.
    if (choicesTable->currentRow() < 0 || m_current == -1 || commitChoice())
        showChoice();
    else
        QTimer::singleShot(10, this, &TAdminContentChoice::reselect);
}

void TAdminContentChoice::reselect()
{
    m_filling = true;
    choicesTable->selectionModel()->clear();
    // If the row of m_current is already current, or that choice no longer exists, it is only
    // shown again. Otherwise it is selected again while m_filling makes the change handler return.
    const bool show = m_current == choicesTable->currentRow() + 1 || m_current > choicesTable->rowCount();
    if (!show)
        choicesTable->setCurrentCell(m_current - 1, 0);
    m_filling = false;
    if (show)
        showChoice();
    choiceText->setFocus();
}

void TAdminContentChoice::on_btnHelp_clicked() {}

void TAdminContentChoice::on_btnNew_clicked()
{
    choiceStopSound();
    TContentQuestion *q = question();
    // The shown choice is committed first, so a choice that fails validation blocks adding a new
    // one.
    if (!q || !commitChoice())
        return;
    auto *choice = new TQuestionChoice;
    choice->owner = q;
    choice->QUESTION_NUM = q->QUESTION_NUM;
    choice->CHOICE_SEQ_NUM = q->nextChoiceNumber();
    choice->CHOICE_TEXT = tr("< New Choice >");
    choice->newRecord = true;
    q->choices.append(choice);
    // m_current is set to the new sequence number so that refresh selects the new choice. It
    // reaches the database with the next commit or on close.
    m_current = choice->CHOICE_SEQ_NUM;
    refresh();
    choiceText->setFocus();
    choiceText->selectAll();
}

void TAdminContentChoice::on_btnCopy_clicked()
{
    TContentQuestion *q = question();
    if (!q || choicesTable->currentRow() < 0)
        return;
    choiceStopSound();
    if (!commitChoice())
        return;
    // copyChoice takes the row index, and the copy becomes the shown choice.
    if (TQuestionChoice *copy = q->copyChoice(choicesTable->currentRow()))
        m_current = copy->CHOICE_SEQ_NUM;
    (void)m_editor->saveQuestion();  // a failed save has shown its error; the copy stays to be saved later
    refresh();
    choiceText->setFocus();
    choiceText->selectAll();
}

void TAdminContentChoice::on_btnDelete_clicked()
{
    choiceStopSound();
    TContentQuestion *q = question();
    if (!q || m_current <= 0 || !askQuestion(tr("Are you sure you wish to delete choice %1?").arg(m_current)))
        return;
    TTaskResult result;
    bool done = false;
    {
        TLongRunningTask task(true, this, tr("Deleting choice"));
        // The choice is deleted by its position m_current against the main database, inside a
        // progress task.
        done = m_session && q->deleteChoice(m_current, result, m_session->mainDatabase());
    }
    if (!done) {
        showTaskError(tr("Unable to delete choice."), result);
        return;
    }
    // m_current is clamped to the new count. For example, deleting choice 4 of 4 leaves 3, so the
    // new last row is shown.
    if (q->choices.size() < m_current)
        m_current = q->choices.size();
    refresh();
}

void TAdminContentChoice::moveChoice(int row, int target)
{
    TContentQuestion *q = question();
    // The current choice is committed and the question saved before the swap, so the database
    // works on stored data.
    if (!q || !commitChoice() || !m_editor->saveQuestion())
        return;
    TTaskResult result;
    bool done = false;
    {
        TLongRunningTask task(true, this, tr("Moving choice"));
        // swapChoices takes positions counted from 1, while the table rows count from 0.
        done = m_session && q->swapChoices(row + 1, target + 1, result, m_session->mainDatabase());
    }
    if (!done) {
        showTaskError(tr("Unable to move choice."), result);
        return;
    }
    // m_current of -1 makes the row change below be shown without a second commit. The signal
    // blocker stops the row swap from firing the handler.
    m_current = -1;
    {
        const QSignalBlocker block(choicesTable);
        choicesTable->swapRows(row, target);
    }
    m_filling = true;
    choicesTable->selectionModel()->clear();
    m_filling = false;
    choicesTable->setCurrentCell(target, 0);
    // If setCurrentCell did not change the current item, no handler ran and m_current is still -1,
    // so the choice is shown here.
    if (m_current == -1)
        showChoice();
}

void TAdminContentChoice::on_btnUp_clicked()
{
    const int row = choicesTable->currentRow();
    if (row > 0)
        moveChoice(row, row - 1);
}

void TAdminContentChoice::on_btnDown_clicked()
{
    const int row = choicesTable->currentRow();
    if (row >= 0 && row < choicesTable->rowCount() - 1)
        moveChoice(row, row + 1);
}

void TAdminContentChoice::refreshRow()
{
    // Only the row of the shown choice is rewritten, and nothing happens while fields are being
    // filled.
    if (m_filling || m_current <= 0 || m_current > choicesTable->rowCount())
        return;
    TUpdatesDisabler disabler(this);
    const int row = m_current - 1;
    choicesTable->setCell(row, 0, choiceText->text(), m_current);
    if (QTableWidgetItem *correct = choicesTable->setCell(row, 1, choiceIsCorrect->isChecked() ? tr("Yes") : QString(), 0))
        correct->setTextAlignment(Qt::AlignCenter);
    if (m_choiceType != 0)
        choicesTable->setCell(row, 2, extractDrillChoice->extractName(), 0);
    choicesTable->updateViewport();
}

void TAdminContentChoice::enableShowLabels()
{
    TContentQuestion *q = question();
    if (!q || m_choiceType == 0)
        return;
    // The rules use the question's stored extract type together with the checked notation option.
    const int t = q->CHOICE_EXTRACT_TYPE;
    const int o = notationOptionButtons->checkedId();
    notationShowPartNames->setEnabled(t == ctNotation && o != 2);
    // For audio, MIDI or play-only notation the position is fixed: 1 when labels are on and 0 when
    // they are off.
    if (t == ctAudio || t == ctMidi || (t == ctNotation && o == 2)) {
        drillLabelPositionGroup->setEnabled(false);
        labelPositionButtons->setCheckedId(drillShowLabels->isChecked() ? 1 : 0);
        return;
    }
    drillLabelPositionGroup->setEnabled(drillShowLabels->isChecked());
    // Otherwise the position can be chosen only while labels are on, and Left is the default when
    // none is checked.
    if (!drillShowLabels->isChecked())
        labelPositionButtons->setCheckedId(0);
    else if (labelPositionButtons->checkedId() == -1)
        labelPositionButtons->setCheckedId(1);
}

void TAdminContentChoice::playType_clicked(int id)
{
    // The playback extract pane is reloaded for the newly chosen type. The display handler below
    // does the same for its pane.
    extractResultPlay->setExtract(m_session, question(), id, m_current);
}

void TAdminContentChoice::showType_clicked(int id)
{
    extractResultShow->setExtract(m_session, question(), id, m_current);
}

void TAdminContentChoice::closeEvent(QCloseEvent *e)
{
    choiceStopSound();
    gatherChoice();
    TContentQuestion *q = question();
    if (q && q->isEditable()) {
        // Every choice is validated, not just the shown one. If the user chooses to return, the
        // close is ignored and the window stays open.
        const QString message = q->validateChoices();
        if (!message.isEmpty()
            && !questionBoxWithDetails(this, tr("Validate choice"), message, TTaskResult(), tr("Exit choices"),
                                       tr("Return to choices"))) {
            e->ignore();
            return;
        }
        // A failed save has shown its error; the changes stay in the record for the editor's own save.
        (void)m_editor->saveQuestion();
    }
    TVelnorForm::closeEvent(e);
}
