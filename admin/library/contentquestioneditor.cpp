/*
 * Edits one library question, found again by its number on every use, in a dialog whose sections
 * (type, answer options, playback, display, assessment) are built in code and kept consistent by
 * click handlers. loadQuestion fills the controls under the `updating` guard and then runs the
 * handlers directly. gatherQuestion copies the controls into the in-memory record and flags it
 * modified only on real changes. Closing validates, consults the framework's library check and
 * saves, or offers to discard. Several handlers also rewrite the question's extract rows so that
 * playback, display and the correct-answer notation follow the extract chosen for the question,
 * and one registry of open editors lets those of removed questions be closed.
 */
#include "admin/library/contentquestioneditor.h"

#include "adminframework/adminids.h"
#include "adminframework/adminmanager.h"
#include "admin/library/contentchoiceeditor.h"
#include "admin/library/contentextractedwidget.h"
#include "admin/library/questionstartingpitch.h"
#include "notation/selectiontexts.h"
#include "theory/notename.h"
#include "records/library/contentfiledata.h"
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "database/schemacache.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "records/appsession.h"
#include "records/library/contentquestiondata.h"
#include "sound/front/audiosystem.h"
#include "topicsframework/frameworkhooks.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// This registry holds every constructed editor. Its QPointer entries turn null when an editor is
// destroyed, and closeEditorsOf tests for that before each use.
QList<QPointer<TAdminContentQuestion>> &openEditors()
{
    static QList<QPointer<TAdminContentQuestion>> editors;
    return editors;
}

// Creates a named radio button and adds it to the given layout; makeGroup assigns the button ids
// later.
QRadioButton *radio(QWidget *parent, QLayout *layout, const char *name)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

// Returns a bare container whose box layout (vertical when asked) has no margins; callers add
// their buttons through layout().
QWidget *radioRow(QWidget *parent, const char *name, bool vertical = false)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    QBoxLayout *l = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(w)) : new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

QGroupBox *groupBox(QWidget *parent, const char *name)
{
    auto *g = new QGroupBox(parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// Stops all sound of the audio system, if one exists. closeEvent calls this first, so sound stops
// even when the close is refused.
void stopEditorSound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

// The checked id, or the stored value when no button carries it (never -1 into the record).
int checkedOr(const TButtonGroup *group, int stored)
{
    const int id = group->checkedId();
    return id == -1 ? stored : id;
}

template <typename T>
void assign(TContentQuestion *q, T &field, const T &value)
{
    // Only a real change sets `modified`, so gathering untouched controls leaves the record as
    // unchanged as it was.
    if (field != value) {
        field = value;
        q->modified = true;
    }
}

// Whether the widget is hidden or disabled, itself or through an ancestor below `top`.
bool offOrHidden(const QWidget *w, const QWidget *top)
{
    // The walk stops before `top`, so `top` itself is not tested. A widget inside a hidden or
    // disabled group counts as off even though its own flags are clear.
    for (; w && w != top; w = w->parentWidget())
        if (w->isHidden() || !w->isEnabled())
            return true;
    return false;
}
} // namespace

// The order of construction matters. The controls must exist before retranslate and
// connectSlotsByName. The lists are filled under the `updating` guard. `editable` is set just
// before loadQuestion, which reads it.
TAdminContentQuestion::TAdminContentQuestion(int formId, QObject *owner, QWidget *parent, int questionNumber)
    : TAdminForm(formId, owner, parent,
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                     | Qt::WindowCloseButtonHint),
      m_number(questionNumber)
{
    // The editor is registered at once, and the destructor removes the entry again.
    openEditors().append(this);
    buildControls();
    retranslate();
    QMetaObject::connectSlotsByName(this);
    applyButtonImages(this);
    btnHelp->setVisible(THelpSystem::helpAvailable());
    setWindowTitle(QStringLiteral(" "));
    setPreferredSize(10000, 10000);
    TAppSession *s = session();
    if (s)
        edtQuestionName->setMaxLength(qMax(1, TContentQuestion::nameLength(s->mainDatabase())));
    {
        TRecursionGuard guard(&updating);
        const TIntTextList ratingItems = TContentQuestionData::instance().ratings.ratingNames(0);
        // The rating choices and the edition list are filled inside the guard, so filling them is
        // not treated as a user edit by the change handlers.
        ratings->setValueItems(ratingItems, 0, 0, true);
        if (s)
            comboApplication->setValueItems(s->applicationList(), 0, -1);
    }
    const int edition = TProgramSettings::instance()->appNum();
    // The edition selector is shown only when the program's own edition is 0 or 3, and
    // gatherQuestion reads it only while it is shown.
    comboApplication->setVisible(edition == 0 || edition == 3);
    labelApplication->setVisible(edition == 0 || edition == 3);
    applyEdition(edition);
    if (s) {
        TTaskResult result;
        // A failed usage check shows its error, but the editor still opens.
        if (!TContentQuestionData::instance().readUsage(result, s->mainDatabase(), edition, m_number))
            showTaskError(tr("Checking in use and has results"), result);
        // After any change to the questions, an editor whose question can no longer be found
        // closes without saving.
        connect(s, &TAppSession::questionsChanged, this, [this] {
            if (!question())
                questionGone();
        });
    }
    const TContentQuestion *q = question();
    // A missing question makes the form read-only, and loadQuestion then returns at once.
    editable = q && q->isEditable();
    loadQuestion();
}

TAdminContentQuestion::~TAdminContentQuestion()
{
    openEditors().removeAll(this);
    // This also drops the entries of editors already destroyed, whose QPointers are null.
    openEditors().removeAll(nullptr);
}

void TAdminContentQuestion::closeEditorsOf(const QList<int> &questionNumbers)
{
    // The loop iterates a copy, so editors that leave the registry while they close do not disturb
    // it.
    const QList<QPointer<TAdminContentQuestion>> editors = openEditors();
    for (const QPointer<TAdminContentQuestion> &editor : editors)
        if (editor && questionNumbers.contains(editor->m_number))
            editor->questionGone();
}

void TAdminContentQuestion::questionGone()
{
    // The flag makes closeEvent skip gathering, validation and saving, so a question that is gone
    // is never written.
    m_closingWithoutSave = true;
    close();
}

TContentQuestion *TAdminContentQuestion::question() const
{
    // The question is looked up on every call instead of being kept, so a reload of the question
    // list is seen at once; every caller must handle null.
    return TContentQuestionList::findQuestion(m_number);
}

void TAdminContentQuestion::buildControls()
{
    setObjectName(QStringLiteral("adminContentQuestion"));
    resize(900, 700);
    auto *mainLayout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    labelLocked = new QLabel(this);
    labelLocked->setObjectName(QStringLiteral("labelLocked"));
    labelLocked->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    labelLocked->setWordWrap(true);
    btnRunDrill = new QToolButton(this);
    btnRunDrill->setObjectName(QStringLiteral("btnRunDrill"));
    btnRunDrill->setProperty("style", QStringLiteral("btnTool"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    top->addWidget(windowCaption);
    top->addWidget(labelLocked, 1);
    top->addWidget(btnRunDrill);
    top->addWidget(btnHelp);
    mainLayout->addLayout(top);

    // The sections live in a resizable scroll area, so the form stays usable when the window is
    // smaller than its content.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editQuestionScrollArea"));
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *bodyLayout = new QVBoxLayout(body);
    scroll->setWidget(body);
    mainLayout->addWidget(scroll, 1);

    // Level and General.
    auto *row1 = new QHBoxLayout;
    ratingsGroup = groupBox(body, "ratingsGroup");
    auto *rl = new QVBoxLayout(ratingsGroup);
    ratings = new TCheckBoxList(ratingsGroup);
    ratings->setObjectName(QStringLiteral("ratings"));
    rl->addWidget(ratings);
    row1->addWidget(ratingsGroup);
    generalGroup = groupBox(body, "generalGroup");
    auto *form = new QFormLayout(generalGroup);
    auto *typeRow = new QWidget(generalGroup);
    auto *typeRowLayout = new QHBoxLayout(typeRow);
    typeRowLayout->setContentsMargins(0, 0, 0, 0);
    // The type radios share a row with the question number, which is shown at the right.
    questionTypeGroup = radioRow(typeRow, "questionTypeGroup");
    questionTypeMultipleChoice = radio(questionTypeGroup, questionTypeGroup->layout(), "questionTypeMultipleChoice");
    questionTypeTapping = radio(questionTypeGroup, questionTypeGroup->layout(), "questionTypeTapping");
    questionTypeNotation = radio(questionTypeGroup, questionTypeGroup->layout(), "questionTypeNotation");
    typeRowLayout->addWidget(questionTypeGroup);
    typeRowLayout->addStretch(1);
    questionNumberLabel = new QLabel(typeRow);
    questionNumberLabel->setObjectName(QStringLiteral("questionNumber"));
    typeRowLayout->addWidget(questionNumberLabel);
    form->addRow(tr("Type:"), typeRow);
    edtQuestionName = new QLineEdit(generalGroup);
    edtQuestionName->setObjectName(QStringLiteral("edtQuestionName"));
    form->addRow(tr("Name:"), edtQuestionName);
    instructions = new QTextEdit(generalGroup);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setMaximumHeight(70);
    form->addRow(tr("Instructions:"), instructions);
    tags = new QTextEdit(generalGroup);
    tags->setObjectName(QStringLiteral("tags"));
    tags->setMaximumHeight(50);
    form->addRow(tr("Tags:"), tags);
    labelApplication = new QLabel(generalGroup);
    labelApplication->setObjectName(QStringLiteral("labelApplication"));
    comboApplication = new TComboBox(generalGroup);
    comboApplication->setObjectName(QStringLiteral("comboApplication"));
    form->addRow(labelApplication, comboApplication);
    row1->addWidget(generalGroup, 1);
    bodyLayout->addLayout(row1);

    // The answer page of each kind.
    answerGroup = groupBox(body, "answerGroup");
    auto *al = new QVBoxLayout(answerGroup);
    // The stack holds one page per answer kind. questionType_clicked picks a page with
    // setCurrentWidget, so the order in which pages are added does not matter.
    inputPages = new QStackedWidget(answerGroup);
    inputPages->setObjectName(QStringLiteral("inputPages"));
    al->addWidget(inputPages);

    pageInputTapping = new QWidget(inputPages);
    pageInputTapping->setObjectName(QStringLiteral("pageInputTapping"));
    auto *tl = new QVBoxLayout(pageInputTapping);
    auto *tapTop = new QHBoxLayout;
    tapAccuracy = new TSelectRhythmAccuracy(pageInputTapping);
    tapAccuracy->setObjectName(QStringLiteral("tapAccuracy"));
    tapTop->addWidget(tapAccuracy);
    auto *countIn = groupBox(pageInputTapping, "groupBox_6");
    auto *cl = new QVBoxLayout(countIn);
    tapCountinBars = new TComboBox(countIn);
    tapCountinBars->setObjectName(QStringLiteral("tapCountinBars"));
    cl->addWidget(tapCountinBars);
    countIn->setTitle(tr("Count-in"));
    tapTop->addWidget(countIn);
    tapTop->addStretch(1);
    tl->addLayout(tapTop);
    // This is a vertical list of tap modes; applyEdition shows only those the edition offers.
    grpTapCountin = radioRow(pageInputTapping, "grpTapCountin", true);
    tapTypeNoPlay = radio(grpTapCountin, grpTapCountin->layout(), "tapTypeNoPlay");
    tapTypeAfterPlay = radio(grpTapCountin, grpTapCountin->layout(), "tapTypeAfterPlay");
    tapTypeDuringPlay = radio(grpTapCountin, grpTapCountin->layout(), "tapTypeDuringPlay");
    tl->addWidget(grpTapCountin);
    auto *tapNote = new QLabel(pageInputTapping);
    tapNote->setObjectName(QStringLiteral("label"));
    tapNote->setWordWrap(true);
    tapNote->setText(tr("Note:  If multiple parts are displayed or played, the instructions need to indicate which part is "
                        "to be tapped."));
    tl->addWidget(tapNote);
    inputPages->addWidget(pageInputTapping);

    pageInputNotation = new QWidget(inputPages);
    pageInputNotation->setObjectName(QStringLiteral("pageInputNotation"));
    auto *nl = new QVBoxLayout(pageInputNotation);
    notationModeGroup = radioRow(pageInputNotation, "notationModeGroup");
    questionNotationModeNotate = radio(notationModeGroup, notationModeGroup->layout(), "questionNotationModeNotate");
    questionNotationModeHighlight = radio(notationModeGroup, notationModeGroup->layout(), "questionNotationModeHighlight");
    questionNotationModeChordSymbols =
        radio(notationModeGroup, notationModeGroup->layout(), "questionNotationModeChordSymbols");
    static_cast<QHBoxLayout *>(notationModeGroup->layout())->addStretch(1);
    nl->addWidget(notationModeGroup);
    extractEnterNotation = new TContentExtractedWidget(pageInputNotation);
    extractEnterNotation->setObjectName(QStringLiteral("extractEnterNotation"));
    nl->addWidget(extractEnterNotation);
    notationEntryOptions = radioRow(pageInputNotation, "notationEntryOptions");
    displayFirstNote = new QCheckBox(notationEntryOptions);
    displayFirstNote->setObjectName(QStringLiteral("displayFirstNote"));
    showPlayAnswer = new QCheckBox(notationEntryOptions);
    showPlayAnswer->setObjectName(QStringLiteral("showPlayAnswer"));
    notationEntryOptions->layout()->addWidget(displayFirstNote);
    notationEntryOptions->layout()->addWidget(showPlayAnswer);
    nl->addWidget(notationEntryOptions);
    // These are the notation sub-pages; updateNotationKind shows the one that matches the question
    // kind.
    notationPages = new QStackedWidget(pageInputNotation);
    notationPages->setObjectName(QStringLiteral("notationPages"));
    pageNotationUpdate = new QWidget(notationPages);
    pageNotationUpdate->setObjectName(QStringLiteral("pageNotationUpdate"));
    pageNotationEnter = new QWidget(notationPages);
    pageNotationEnter->setObjectName(QStringLiteral("pageNotationEnter"));
    pageNotationChordSymbols = groupBox(notationPages, "pageNotationChordSymbols");
    auto *csl = new QHBoxLayout(pageNotationChordSymbols);
    chordSymbolFiguredBass = radio(pageNotationChordSymbols, csl, "chordSymbolFiguredBass");
    chordSymbolJazz = radio(pageNotationChordSymbols, csl, "chordSymbolJazz");
    pageNotationHighlight = groupBox(notationPages, "grpHighlight");
    auto *hl = new QHBoxLayout(pageNotationHighlight);
    highlightNotes = radio(pageNotationHighlight, hl, "highlightNotes");
    highlightMeasures = radio(pageNotationHighlight, hl, "highlightMeasures");
    // Note-name and text questions are only shown when stored: their options are not read by the drill.
    auto optionPage = [this](const char *name, std::initializer_list<const char *> groups) {
        // Each option group is disabled and left empty, so the page only names the options.
        auto *page = new QWidget(notationPages);
        page->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(page);
        for (const char *title : groups) {
            auto *g = new QGroupBox(page);
            g->setTitle(tr(title));
            g->setEnabled(false);
            row->addWidget(g);
        }
        row->addStretch(1);
        return page;
    };
    pageNotationEnterNotenames = optionPage("pageNotationEnterNotenames", {QT_TR_NOOP("Notes"), QT_TR_NOOP("Position")});
    pageNotationText = optionPage("pageNotationText",
                                  {QT_TR_NOOP("Text type"), QT_TR_NOOP("Text position"), QT_TR_NOOP("Text placement")});
    for (QWidget *page : {pageNotationUpdate, pageNotationEnter, static_cast<QWidget *>(pageNotationChordSymbols),
                          static_cast<QWidget *>(pageNotationHighlight), pageNotationEnterNotenames, pageNotationText})
        notationPages->addWidget(page);
    nl->addWidget(notationPages);
    inputPages->addWidget(pageInputNotation);

    pageInputMulti = new QWidget(inputPages);
    pageInputMulti->setObjectName(QStringLiteral("pageInputMulti"));
    auto *ml = new QVBoxLayout(pageInputMulti);
    choiceTypeGroup = radioRow(pageInputMulti, "choiceTypeGroup");
    choiceTypeRadio = radio(choiceTypeGroup, choiceTypeGroup->layout(), "choiceTypeRadio");
    choiceTypeImage = radio(choiceTypeGroup, choiceTypeGroup->layout(), "choiceTypeImage");
    choiceTypeNotation = radio(choiceTypeGroup, choiceTypeGroup->layout(), "choiceTypeNotation");
    choiceTypeAudio = radio(choiceTypeGroup, choiceTypeGroup->layout(), "choiceTypeAudio");
    choiceTypeMidi = radio(choiceTypeGroup, choiceTypeGroup->layout(), "choiceTypeMidi");
    static_cast<QHBoxLayout *>(choiceTypeGroup->layout())->addStretch(1);
    ml->addWidget(choiceTypeGroup);
    auto *choiceRow = new QHBoxLayout;
    choiceCounts = new QLabel(pageInputMulti);
    choiceCounts->setObjectName(QStringLiteral("choiceCounts"));
    QFont italic = choiceCounts->font();
    italic.setItalic(true);
    choiceCounts->setFont(italic);
    btnChoices = new QPushButton(pageInputMulti);
    btnChoices->setObjectName(QStringLiteral("btnChoices"));
    choiceRow->addWidget(choiceCounts, 1);
    choiceRow->addWidget(btnChoices);
    ml->addLayout(choiceRow);
    inputPages->addWidget(pageInputMulti);

    pageInputText = new QWidget(inputPages);
    pageInputText->setObjectName(QStringLiteral("pageInputText"));
    auto *xl = new QVBoxLayout(pageInputText);
    auto *noOptions = new QLabel(pageInputText);
    noOptions->setObjectName(QStringLiteral("label_8"));
    noOptions->setText(tr("No options available. "));
    xl->addWidget(noOptions);
    inputPages->addWidget(pageInputText);
    bodyLayout->addWidget(answerGroup);

    // Playback and display.
    auto *row3 = new QHBoxLayout;
    drillPlayGroup = groupBox(body, "drillPlayGroup");
    auto *pl = new QVBoxLayout(drillPlayGroup);
    playTypeGroup = radioRow(drillPlayGroup, "playTypeGroup");
    playNone = radio(playTypeGroup, playTypeGroup->layout(), "playNone");
    playNotation = radio(playTypeGroup, playTypeGroup->layout(), "playNotation");
    playAudio = radio(playTypeGroup, playTypeGroup->layout(), "playAudio");
    playMidi = radio(playTypeGroup, playTypeGroup->layout(), "playMidi");
    static_cast<QHBoxLayout *>(playTypeGroup->layout())->addStretch(1);
    // The starting pitch button sits at the end of the play type row and stays disabled until
    // playType_clicked finds a playback type on a non-tapping question.
    btnStartingPitch = new QPushButton(playTypeGroup);
    btnStartingPitch->setObjectName(QStringLiteral("btnStartingPitch"));
    playTypeGroup->layout()->addWidget(btnStartingPitch);
    pl->addWidget(playTypeGroup);
    extractDrillPlay = new TContentExtractedWidget(drillPlayGroup);
    extractDrillPlay->setObjectName(QStringLiteral("extractDrillPlay"));
    pl->addWidget(extractDrillPlay);
    row3->addWidget(drillPlayGroup, 1);
    drillShowGroup = groupBox(body, "drillShowGroup");
    auto *sl = new QVBoxLayout(drillShowGroup);
    showTypeGroup = radioRow(drillShowGroup, "showTypeGroup");
    showNone = radio(showTypeGroup, showTypeGroup->layout(), "showNone");
    showNotation = radio(showTypeGroup, showTypeGroup->layout(), "showNotation");
    showImage = radio(showTypeGroup, showTypeGroup->layout(), "showImage");
    static_cast<QHBoxLayout *>(showTypeGroup->layout())->addStretch(1);
    sl->addWidget(showTypeGroup);
    extractDrillShow = new TContentExtractedWidget(drillShowGroup);
    extractDrillShow->setObjectName(QStringLiteral("extractDrillShow"));
    sl->addWidget(extractDrillShow);
    row3->addWidget(drillShowGroup, 1);
    bodyLayout->addLayout(row3);

    // Assessment.
    auto *row4 = new QHBoxLayout;
    assessGroup = groupBox(body, "assessGroup");
    auto *asl = new QVBoxLayout(assessGroup);
    assessLabel = new QLabel(assessGroup);
    assessLabel->setObjectName(QStringLiteral("assessLabel"));
    assessLabel->setWordWrap(true);
    asl->addWidget(assessLabel);
    assessTypeGroup = radioRow(assessGroup, "assessTypeGroup");
    assessTypeAuto = radio(assessTypeGroup, assessTypeGroup->layout(), "assessTypeAuto");
    assessTypeTeacher = radio(assessTypeGroup, assessTypeGroup->layout(), "assessTypeTeacher");
    assessTypeCompareNotation = radio(assessTypeGroup, assessTypeGroup->layout(), "assessTypeCompareNotation");
    asl->addWidget(assessTypeGroup);
    extractCorrectNotation = new TContentExtractedWidget(assessGroup);
    extractCorrectNotation->setObjectName(QStringLiteral("extractCorrectNotation"));
    asl->addWidget(extractCorrectNotation);
    notationAssessOptions = radioRow(assessGroup, "notationAssessOptions");
    allowEnharmonicNotes = new QCheckBox(notationAssessOptions);
    allowEnharmonicNotes->setObjectName(QStringLiteral("allowEnharmonicNotes"));
    allowDifferentOctaves = new QCheckBox(notationAssessOptions);
    allowDifferentOctaves->setObjectName(QStringLiteral("allowDifferentOctaves"));
    notationAssessOptions->layout()->addWidget(allowEnharmonicNotes);
    notationAssessOptions->layout()->addWidget(allowDifferentOctaves);
    asl->addWidget(notationAssessOptions);
    row4->addWidget(assessGroup, 1);
    feedbackGroup = groupBox(body, "feedbackGroup");
    row4->addWidget(feedbackGroup, 1);
    bodyLayout->addLayout(row4);
    bodyLayout->addStretch(1);

    // Each group maps its buttons to the ids stored in the record and runs one handler per user
    // click. Checking a button in code through setChecked emits no click, so loadQuestion calls
    // the handlers itself.
    auto makeGroup = [this](std::initializer_list<std::pair<QAbstractButton *, int>> buttons, void (TAdminContentQuestion::*slot)()) {
        auto *group = new TButtonGroup(this);
        for (const auto &b : buttons)
            group->addButton(b.first, b.second);
        connect(group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this, slot](int) { (this->*slot)(); });
        return group;
    };
    // Notation is only a group id. The stored type is the chosen notation mode (3, 4 or 7), which
    // currentQuestionType resolves.
    questionTypeButtons = makeGroup({{questionTypeMultipleChoice, 0}, {questionTypeTapping, 9}, {questionTypeNotation, 2}},
                                    &TAdminContentQuestion::questionType_clicked);
    notationModeButtons = makeGroup({{questionNotationModeNotate, 3}, {questionNotationModeHighlight, 4},
                                     {questionNotationModeChordSymbols, 7}},
                                    &TAdminContentQuestion::notationMode_clicked);
    playTypeButtons = makeGroup({{playNone, 0}, {playNotation, euPromptNotationPlay}, {playAudio, euPromptAudio},
                                 {playMidi, euPromptMidi}},
                                &TAdminContentQuestion::playType_clicked);
    showTypeButtons = makeGroup({{showNone, 0}, {showNotation, euPromptNotationShow}, {showImage, euPromptImage}},
                                &TAdminContentQuestion::showType_clicked);
    assessTypeButtons = makeGroup({{assessTypeAuto, 0}, {assessTypeTeacher, 1}, {assessTypeCompareNotation, 2}},
                                  &TAdminContentQuestion::assessType_clicked);
    // These ids differ from the layout order: during-play is 1 and after-play is 2, although
    // after-play is listed second.
    tapTypeButtons = makeGroup({{tapTypeNoPlay, 0}, {tapTypeDuringPlay, 1}, {tapTypeAfterPlay, 2}},
                               &TAdminContentQuestion::tapType_clicked);
    // The choice ids are text 0, audio 1, image 2, notation 3 and MIDI 4. choiceType_clicked gives
    // notation choices one column and every other type two.
    choiceTypeButtons = makeGroup({{choiceTypeRadio, 0}, {choiceTypeImage, 2}, {choiceTypeNotation, 3},
                                   {choiceTypeAudio, 1}, {choiceTypeMidi, 4}},
                                  &TAdminContentQuestion::choiceType_clicked);
    chordSymbolTypeButtons = makeGroup({{chordSymbolFiguredBass, 0}, {chordSymbolJazz, 1}},
                                       &TAdminContentQuestion::enterChordType_clicked);
    highlightTypeButtons = makeGroup({{highlightNotes, 0}, {highlightMeasures, 1}},
                                     &TAdminContentQuestion::enterHighlightType_clicked);
    // The count-in offers 0 to 4 bars, with fixed texts that retranslate does not change.
    tapCountinBars->setValueItems({{0, QStringLiteral("None")},
                                   {1, QStringLiteral("1 bar")},
                                   {2, QStringLiteral("2 bars")},
                                   {3, QStringLiteral("3 bars")},
                                   {4, QStringLiteral("4 bars")}},
                                  0, -1);
    // Of the check boxes, only this one writes back into the record on each click. The others are
    // read by gatherQuestion at close and before a drill or dialog opens.
    connect(displayFirstNote, &QCheckBox::clicked, this, &TAdminContentQuestion::detailsChanged);
    btnStartingPitch->setEnabled(false);
}

void TAdminContentQuestion::retranslate()
{
    windowCaption->setText(tr("Question Setup"));
    btnRunDrill->setToolTip(tr("Run Drill"));
    btnHelp->setToolTip(tr("Help"));
    ratingsGroup->setTitle(tr("Level"));
    generalGroup->setTitle(tr("General"));
    questionTypeMultipleChoice->setText(tr("Multiple choice"));
    questionTypeTapping->setText(tr("Tapping"));
    questionTypeNotation->setText(tr("Notation"));
    labelApplication->setText(tr("Application:"));
    edtQuestionName->setPlaceholderText(tr("Enter the question name, this is not displayed in the drill"));
    instructions->setPlaceholderText(tr("Enter the question instructions, to be displayed in the drill"));
    tags->setPlaceholderText(tr("Comma separated items used when searching"));
    answerGroup->setTitle(tr("Question"));
    tapAccuracy->setTitle(tr("Tapping accuracy"));
    tapTypeNoPlay->setText(tr("Tap the Display notation"));
    tapTypeAfterPlay->setText(tr("Imitate the Playback notation"));
    tapTypeDuringPlay->setText(tr("Tap the Display notation during Playback after count-in"));
    questionNotationModeNotate->setText(tr("Notate"));
    questionNotationModeHighlight->setText(tr("Highlight"));
    questionNotationModeChordSymbols->setText(tr("Chord symbols"));
    displayFirstNote->setText(tr("Display first note"));
    showPlayAnswer->setText(tr("Display 'Play Answer' button"));
    pageNotationChordSymbols->setTitle(tr("Chord Symbols"));
    chordSymbolFiguredBass->setText(tr("Figured Bass / Roman Numerals"));
    chordSymbolJazz->setText(tr("Jazz"));
    pageNotationHighlight->setTitle(tr("Highlight"));
    highlightNotes->setText(tr("Notes"));
    highlightMeasures->setText(tr("Parts / Bars"));
    choiceTypeRadio->setText(tr("Text"));
    choiceTypeImage->setText(tr("Image"));
    choiceTypeNotation->setText(tr("Notation"));
    choiceTypeAudio->setText(tr("Audio"));
    choiceTypeMidi->setText(tr("MIDI"));
    btnChoices->setText(editable ? tr("Edit Choices") : tr("View Choices"));
    playNone->setText(tr("None"));
    playNotation->setText(tr("Notation"));
    playAudio->setText(tr("Audio"));
    playMidi->setText(tr("MIDI"));
    btnStartingPitch->setText(tr("Starting pitch && count-in"));
    showNone->setText(tr("None"));
    showNotation->setText(tr("Notation"));
    showImage->setText(tr("Image"));
    assessGroup->setTitle(tr("Assessment"));
    assessTypeAuto->setText(tr("Assessed by the program"));
    assessTypeTeacher->setText(tr("The teacher assesses the answer later"));
    assessTypeCompareNotation->setText(tr("Compare the answer notation"));
    allowEnharmonicNotes->setText(tr("Allow enharmonic notes"));
    allowDifferentOctaves->setText(tr("Allow notes in different octaves"));
    feedbackGroup->setTitle(tr("Feedback"));
    // Dependent texts are refreshed only when a question exists and no update is already running,
    // and the guard keeps the refresh from re-entering itself through the handlers. The assessment
    // text is rewritten here only for multiple choice.
    if (question() && !updating.isSet()) {
        TRecursionGuard guard(&updating);
        updateChoiceCounts();
        updateNotationKind();
        updatePromptGroups();
        if (currentQuestionType() == 0)
            updateAssessment();
    }
}

int TAdminContentQuestion::currentQuestionType() const
{
    // For notation, the checked mode's id is the type. -1 means the relevant group has nothing
    // checked, and gatherQuestion then keeps the stored type.
    const int type = questionTypeButtons->checkedId();
    return type == 2 ? notationModeButtons->checkedId() : type;
}

void TAdminContentQuestion::loadQuestion()
{
    TContentQuestion *q = question();
    if (!q)
        return;
    // Everything below runs under the guard, so the handlers it calls skip the gathering in
    // detailsChanged and never write half-loaded controls into the record.
    TRecursionGuard guard(&updating);
    comboApplication->setCurrentValue(q->APP_NUM);
    // The stored edition decides which play and tap options are visible before the type buttons
    // are set.
    applyEdition(q->APP_NUM);
    // A question locked by results keeps nothing typed into its general details: they are read-only too.
    generalGroup->setEnabled(editable);
    ratingsGroup->setEnabled(editable);
    edtQuestionName->setText(q->QUESTION_NAME);
    if (editable) {
        edtQuestionName->selectAll();
        edtQuestionName->setFocus();
    }
    instructions->setEnabled(editable);
    instructions->setText(q->INSTRUCTIONS);
    tags->setText(q->TAGS);
    ratings->setCheckedValues(q->editedRatings);
    questionTypeGroup->setEnabled(editable);
    notationModeGroup->setEnabled(editable);
    if (q->QUESTION_TYPE == 1)
        q->QUESTION_TYPE = 3;  // text entry is not offered: it opens (and is asked) as Notate
    // Multiple choice (0) and tapping (9) are type ids themselves. Every other stored type is
    // checked as a notation mode under the Notation type.
    if (q->QUESTION_TYPE == 0 || q->QUESTION_TYPE == 9) {
        questionTypeButtons->setCheckedId(q->QUESTION_TYPE);
    } else {
        questionTypeButtons->setCheckedId(2);
        notationModeButtons->setCheckedId(q->QUESTION_TYPE);
    }
    playTypeGroup->setEnabled(editable);
    playTypeButtons->setCheckedId(q->PROMPT_PLAY_TYPE);
    // This runs here so the playback extract widget shows the loaded play type.
    playType_clicked();
    showTypeGroup->setEnabled(editable);
    showTypeButtons->setCheckedId(q->PROMPT_SHOW_TYPE);
    extractDrillShow->setExtract(session(), q, q->PROMPT_SHOW_TYPE, 0);
    assessTypeGroup->setEnabled(editable);
    notationEntryOptions->setEnabled(editable);
    displayFirstNote->setChecked(q->DISPLAY_FIRST_NOTE);
    showPlayAnswer->setChecked(q->SHOW_PLAY_ANSWER);
    choiceTypeGroup->setEnabled(editable);
    choiceTypeButtons->setCheckedId(q->CHOICE_EXTRACT_TYPE);
    // The text is set again here because the constructor's retranslate ran before `editable` was
    // known.
    btnChoices->setText(editable ? tr("Edit Choices") : tr("View Choices"));
    updateChoiceCounts();
    grpTapCountin->setEnabled(editable);
    tapTypeButtons->setCheckedId(q->TAP_DRILL_TYPE);
    tapCountinBars->selectValue(q->TAP_COUNTIN_BARS);
    tapAccuracy->setEnabled(editable);
    tapAccuracy->setAccuracy(q->TAP_ACCURACY);
    assessTypeButtons->setCheckedId(q->ASSESS_TYPE);
    allowEnharmonicNotes->setChecked(q->ALLOW_ENHARMONIC_NOTES);
    allowDifferentOctaves->setChecked(q->ALLOW_DIFFERENT_OCTAVES);
    notationPages->setEnabled(editable);
    chordSymbolTypeButtons->setCheckedId(q->ENTER_CHORD_SYMBOL_TYPE);
    highlightTypeButtons->setCheckedId(q->ENTER_HIGHLIGHT_TYPE);
    // With every button set, these handlers bring pages, prompt groups and assessment into line
    // with the loaded ids. The question type goes first, because the other two depend on the page
    // and type it settles.
    questionType_clicked();
    tapType_clicked();
    assessType_clicked();
    labelLocked->setVisible(!editable);
    // A question marked non-editable reads as read-only; any other locked question was locked by
    // recorded results.
    labelLocked->setText(!q->EDITABLE ? tr("You cannot edit this read-only question.")
                                      : tr("You cannot edit this question because it has test or course results "
                                           "recorded against it."));
    questionNumberLabel->setText(QStringLiteral("ID: %1").arg(q->QUESTION_NUM));
    // The link flags are derived last, from the extracts as loaded, so later selections know
    // whether playback and the correct notation still follow the question extract.
    updatePlaybackLink();
    updateCorrectLink();
}

void TAdminContentQuestion::gatherQuestion()
{
    TContentQuestion *q = question();
    // Read-only editors never write back, so a locked question gains no changes from its controls.
    if (!editable || !q)
        return;
    assign(q, q->QUESTION_NAME, edtQuestionName->text().trimmed());
    assign(q, q->INSTRUCTIONS, instructions->toPlainText());
    assign(q, q->TAGS, tags->toPlainText());
    // The edition list is offered (and read) only in the editions that show it.
    if (!comboApplication->isHidden() && comboApplication->currentIndex() >= 0)
        assign(q, q->APP_NUM, comboApplication->currentValue(0));
    const QList<int> checked = ratings->checkedValues();
    if (checked != q->editedRatings)
        q->editedRatings = checked;
    // A play type that is hidden or disabled under the current settings is stored as 0. For
    // example, edition 2 hides the playback group for non-tapping questions, and tap mode 0
    // disables it.
    const int play = offOrHidden(playTypeGroup, this) ? 0 : checkedOr(playTypeButtons, q->PROMPT_PLAY_TYPE);
    assign(q, q->PROMPT_SHOW_TYPE, checkedOr(showTypeButtons, q->PROMPT_SHOW_TYPE));
    assign(q, q->PROMPT_PLAY_TYPE, play);
    assign(q, q->ASSESS_TYPE, checkedOr(assessTypeButtons, q->ASSESS_TYPE));
    const int type = currentQuestionType();
    // -1 means no type button is checked, and the stored type stays.
    if (type != -1)
        assign(q, q->QUESTION_TYPE, type);
    assign(q, q->DISPLAY_FIRST_NOTE, displayFirstNote->isChecked());
    assign(q, q->SHOW_PLAY_ANSWER, showPlayAnswer->isChecked());
    assign(q, q->ALLOW_ENHARMONIC_NOTES, allowEnharmonicNotes->isChecked());
    assign(q, q->ALLOW_DIFFERENT_OCTAVES, allowDifferentOctaves->isChecked());
    assign(q, q->CHOICE_EXTRACT_TYPE, checkedOr(choiceTypeButtons, q->CHOICE_EXTRACT_TYPE));
    assign(q, q->TAP_DRILL_TYPE, checkedOr(tapTypeButtons, q->TAP_DRILL_TYPE));
    // This is called after the tap type is assigned and before the count-in, which depends on it.
    q->updateTapMode();
    // Tapping without playback (tap type 0) never keeps a count-in.
    assign(q, q->TAP_COUNTIN_BARS, q->TAP_DRILL_TYPE == 0 ? 0 : tapCountinBars->currentValue(0));
    const int accuracy = tapAccuracy->accuracy();
    // A negative accuracy from the selector is not stored.
    if (accuracy >= 0)
        assign(q, q->TAP_ACCURACY, accuracy);
    assign(q, q->ENTER_CHORD_SYMBOL_TYPE, checkedOr(chordSymbolTypeButtons, q->ENTER_CHORD_SYMBOL_TYPE));
    assign(q, q->ENTER_HIGHLIGHT_TYPE, checkedOr(highlightTypeButtons, q->ENTER_HIGHLIGHT_TYPE));
}

bool TAdminContentQuestion::saveQuestion()
{
    TContentQuestion *q = question();
    TAppSession *s = session();
    // Having nothing to write counts as success: a missing or unchanged question returns true
    // without touching the database.
    if (!q || !q->isChanged())
        return true;
    TTaskResult result;
    if (!s || !saveCommitted(result, s->mainDatabase(), *q)) {
        showTaskError(tr("We couldn't save question details."), result);
        return false;
    }
    // On success, listeners are told of the change; editors whose question can still be found stay
    // open.
    s->emitQuestionsChanged(m_number);
    return true;
}

bool TAdminContentQuestion::discardChanges()
{
    TAppSession *s = session();
    TTaskResult result;
    // This reloads this question number for the program's edition from the database. Only a
    // successful reload returns true and lets closeEvent go on closing.
    if (s && TContentQuestionData::instance().load(result, s->mainDatabase(), TProgramSettings::instance()->appNum(),
                                                   m_number)) {
        s->emitQuestionsChanged(m_number);
        return true;
    }
    showTaskError(tr("We couldn't read custom question and category details."), result);
    return false;
}

void TAdminContentQuestion::closeEvent(QCloseEvent *e)
{
    stopEditorSound();
    TContentQuestion *q = question();
    // Forced closes, read-only editors and missing questions close without gathering or saving.
    if (m_closingWithoutSave || !editable || !q) {
        TAdminForm::closeEvent(e);
        return;
    }
    gatherQuestion();
    // Validation runs on the freshly gathered values, and an invalid name keeps the form open.
    const QString nameError = q->validateName();
    if (!nameError.isEmpty()) {
        showWarningTitled(tr("Validate question"), nameError);
        e->ignore();
        return;
    }
    TTaskResult check;
    // When the library check fails the user is asked, and only "Save and exit anyway" carries on
    // to the save.
    if (!frameworkhooks::checkLibraryQuestion(check, session(), m_number)
        && !questionBoxWithDetails(this, tr("Validate question"), check.message, check, tr("Save and exit anyway"),
                                   tr("Return to question"))) {
        e->ignore();
        return;
    }
    // A failed save keeps the form open: the user may try again, or leave without the changes.
    if (!saveQuestion()
        && !(askQuestionTitled(tr("Validate question"), tr("Discard your changes to this question and close?"))
             && discardChanges())) {
        e->ignore();
        return;
    }
    TAdminForm::closeEvent(e);
}

void TAdminContentQuestion::showEvent(QShowEvent *e)
{
    // The form is fitted to the main window on every show, with preferredSize passed as the wanted
    // size.
    fitToMainWindow(this, nullptr, preferredSize(), 20);
    TAdminForm::showEvent(e);
}

void TAdminContentQuestion::paintEvent(QPaintEvent *e)
{
    TAdminForm::paintEvent(e);
    const TContentQuestion *q = question();
    if (practiceWarningPending && q && q->hasPracticeResults && editable) {
        // The flag is cleared before the warning is queued, so later repaints do not repeat it.
        // The timer moves the message box out of the paint event.
        practiceWarningPending = false;
        QTimer::singleShot(10, this, [this] {
            showWarning(QStringLiteral("Please note that this custom question has been used during practice and has "
                                       "some results stored against it.  You can still edit the question, however "
                                       "please be aware that some students may have completed the old version of the "
                                       "question, whilst others henceforth will only attempt the updated version."));
        });
    }
}

void TAdminContentQuestion::on_btnHelp_clicked()
{
    THelpSystem::instance()->showHelp(QStringLiteral("/admin/library_question.html"));
}

void TAdminContentQuestion::on_btnRunDrill_clicked()
{
    // The drill reads the in-memory record, so the controls are gathered first; nothing is saved.
    gatherQuestion();
    emit showAdmin(ADMIN_SINGLE_DRILL, 0, m_number);
}

void TAdminContentQuestion::on_comboApplication_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    // Visibility follows the chosen edition at once, before gatherQuestion stores it.
    applyEdition(comboApplication->valueAt(index, 0));
    if (!updating.isSet() && playTypeGroup->isHidden()) {
        playNone->setChecked(true);
        playType_clicked();
        tapTypeNoPlay->setChecked(true);
        tapType_clicked();
    }
}

void TAdminContentQuestion::on_edtQuestionName_textEdited(const QString &text)
{
    // textEdited fires only for user edits, so the rename signal carries typing and not loading.
    if (!updating.isSet())
        if (TAppSession *s = session())
            emit s->questionRenamed(m_number, text);
}

void TAdminContentQuestion::detailsChanged()
{
    // While `updating` is set the record is left alone; gathering waits until loading has
    // finished.
    if (!updating.isSet())
        gatherQuestion();
}

void TAdminContentQuestion::applyEdition(int edition)
{
    const int type = currentQuestionType();
    // Edition 2 is held in `theory`; it limits the playback and tap options below.
    const bool theory = edition == 2;
    const bool textOrImage = choiceTypeRadio->isChecked() || choiceTypeImage->isChecked();
    // Playback is shown outside edition 2, and inside it only for tapping.
    drillPlayGroup->setVisible(!theory || type == 9);
    // Example: in edition 2, a multiple-choice question with audio choices shows "None", while one
    // with text or image choices hides it.
    playNone->setVisible(!theory || (type == 0 && !textOrImage));
    tapTypeNoPlay->setVisible(theory);
    tapTypeDuringPlay->setVisible(theory);
    tapTypeAfterPlay->setVisible(!theory);
    choiceTypeAudio->setVisible(!theory);
    choiceTypeMidi->setVisible(!theory);
    // A hidden "None" cannot stay checked while playback is shown, so notation playback is chosen
    // instead and its handler is run.
    if (!drillPlayGroup->isHidden() && playNone->isHidden() && playNone->isChecked()) {
        playNotation->setChecked(true);
        playType_clicked();
    }
}

void TAdminContentQuestion::questionType_clicked()
{
    // This runs first so the record holds the current controls before the pages change.
    detailsChanged();
    TContentQuestion *q = question();
    if (!q)
        return;
    const int t = questionTypeButtons->checkedId();
    notationModeGroup->setEnabled(t == 2 && editable);
    if (t == 0) {
        inputPages->setCurrentWidget(pageInputMulti);
    } else if (t == 9) {
        inputPages->setCurrentWidget(pageInputTapping);
    } else if (t == 2) {
        // Switching to notation from another type starts in Notate mode (3), which is written
        // straight into the record.
        if (!q->isNotationType()) {
            q->QUESTION_TYPE = 3;
            notationModeButtons->setCheckedId(3);
            notationPages->setCurrentWidget(pageNotationUpdate);
        }
        inputPages->setCurrentWidget(pageInputNotation);
        updateNotationKind();
    }
    // Edition visibility is re-applied because it depends on the new type.
    applyEdition(q->APP_NUM);
    // Tapping takes its prompt and assessment setup from tapType_clicked. The other types enable
    // playback and refresh both groups here.
    if (t == 9) {
        tapType_clicked();
        return;
    }
    drillPlayGroup->setEnabled(true);
    updatePromptGroups();
    updateAssessment();
}

void TAdminContentQuestion::notationMode_clicked()
{
    // Mode changes count only while the Notation type is chosen and the form is not loading.
    if (updating.isSet() || questionTypeButtons->checkedId() != 2)
        return;
    gatherQuestion();
    // The question and comparison extracts lose their options text, and are marked modified,
    // because a selection text made for one mode is not carried into another.
    if (TContentQuestion *q = question())
        for (int usage : {int(euQuestionNotation), int(euCompareNotation)})
            if (TQuestionExtract *row = q->extracts.find(usage, 0))
                if (!row->OPTIONS.isEmpty()) {
                    row->OPTIONS.clear();
                    row->modified = true;
                }
    // The correct link is re-derived from the cleared rows before the page changes.
    updateCorrectLink();
    updateNotationKind();
}

void TAdminContentQuestion::updateNotationKind()
{
    TContentQuestion *q = question();
    if (!q || questionTypeButtons->checkedId() != 2)
        return;
    const int k = q->QUESTION_TYPE;
    // Note-name questions (5) have no correct-answer extract.
    extractCorrectNotation->setVisible(k != 5);
    extractCorrectNotation->allowSelect = true;
    extractEnterNotation->setExtract(session(), q, k == 2 ? euNotationDetails : euQuestionNotation, 0);
    // Example: highlight (4) and note names (5) get assessment 0, and every other notation kind
    // gets 2, comparison. The record takes the value only when the editor is editable.
    const int assess = (k == 4 || k == 5) ? 0 : 2;
    assessTypeButtons->setCheckedId(assess);
    if (editable)
        assign(q, q->ASSESS_TYPE, assess);
    if (!updating.isSet())
        assessType_clicked();
    // The text is reset first, since only chord symbols give this check box another text.
    displayFirstNote->setText(tr("Display first note"));
    switch (k) {
    case 2:
    case 3:
        assessLabel->setText(k == 2 ? tr("The notation entered is compared to the following extract.")
                                    : tr("The updated notation is compared to the following extract."));
        notationPages->setCurrentWidget(k == 2 ? pageNotationEnter : pageNotationUpdate);
        displayFirstNote->hide();
        showPlayAnswer->show();
        allowEnharmonicNotes->show();
        break;
    case 4:
        assessLabel->setText(tr("The highlights are compared to those in the question extract."));
        notationPages->setCurrentWidget(pageNotationHighlight);
        break;
    case 5:
        assessLabel->setText(tr("The note names entered are assessed by the program."));
        notationPages->setCurrentWidget(pageNotationEnterNotenames);
        break;
    case 7:
        assessLabel->setText(tr("The chord symbols are compared to the symbols in the following extract."));
        notationPages->setCurrentWidget(pageNotationChordSymbols);
        displayFirstNote->show();
        displayFirstNote->setText(tr("Display first chord symbol"));
        break;
    case 8:
        assessLabel->setText(tr("The text entered is compared to the text in the following extract."));
        notationPages->setCurrentWidget(pageNotationText);
        break;
    default:
        break;
    }
    // These kinds offer neither the play-answer button nor enharmonic leniency, and only chord
    // symbols keep the first-item check box.
    if (k == 4 || k == 5 || k == 7 || k == 8) {
        showPlayAnswer->hide();
        allowEnharmonicNotes->hide();
        if (k != 7)
            displayFirstNote->hide();
    }
}

void TAdminContentQuestion::updatePromptGroups()
{
    // Every non-tapping question has optional display and playback with all choices enabled. When
    // "None" is hidden, the playback title drops "optional".
    if (!questionTypeTapping->isChecked()) {
        drillShowGroup->setTitle(tr("Display (optional)"));
        for (QRadioButton *b : {showNone, showNotation, showImage})
            b->setEnabled(true);
        drillPlayGroup->setEnabled(true);
        drillPlayGroup->setTitle(playNone->isHidden() ? tr("Playback") : tr("Playback (optional)"));
        playNone->setEnabled(true);
        playAudio->setEnabled(true);
        return;
    }
    const int tap = tapTypeButtons->checkedId();
    // Without a tap mode, nothing is adjusted.
    if (tap == -1)
        return;
    drillPlayGroup->setTitle(tr("Playback"));
    // Tap mode 2 imitates the playback, so notation playback is required and the display stays
    // optional.
    if (tap == 2) {
        drillShowGroup->setTitle(tr("Display (optional)"));
        for (QRadioButton *b : {showNone, showNotation, showImage})
            b->setEnabled(true);
        drillPlayGroup->setEnabled(true);
        playNone->setEnabled(false);
        playNotation->setChecked(true);
    } else {
        // Modes 0 and 1 tap the display, so notation display is forced.
        drillShowGroup->setTitle(tr("Display"));
        showNotation->setChecked(true);
        showNone->setEnabled(false);
        showImage->setEnabled(false);
        // Mode 0 plays nothing: the display extract is attached, and playback is switched to none
        // and disabled. Mode 1 plays during tapping, so playback is required.
        if (tap == 0) {
            detailsChanged();
            extractDrillShow->setExtract(session(), question(), euPromptNotationShow, 0);
            drillPlayGroup->setEnabled(false);
            playNone->setChecked(true);
        } else {
            drillPlayGroup->setEnabled(true);
            playNone->setEnabled(false);
            if (playNone->isChecked())
                playNotation->setChecked(true);
        }
    }
    // Audio playback is never offered for tapping.
    playAudio->setEnabled(false);
    playType_clicked();
}

void TAdminContentQuestion::updateAssessment()
{
    // All three assessment radios are hidden here. The type handlers check the right one, and
    // assessLabel explains it.
    assessTypeAuto->hide();
    assessTypeTeacher->hide();
    assessTypeCompareNotation->hide();
    if (questionTypeButtons->checkedId() == 0) {
        assessTypeButtons->setCheckedId(0);
        assessLabel->setText(tr("Multiple choice is assessed according to the student's selection."));
    }
    // Outside loading, the extract and its options follow the assessment at once.
    if (!updating.isSet())
        assessType_clicked();
}

void TAdminContentQuestion::assessType_clicked()
{
    const int a = assessTypeButtons->checkedId();
    // The correct extract and the notation options appear only for comparison (2), and note-name
    // questions still hide the extract.
    extractCorrectNotation->setVisible(a == 2 && question() && question()->QUESTION_TYPE != 5);
    notationAssessOptions->setVisible(a == 2);
    // Usage 0 is passed when the assessment is not a comparison.
    extractCorrectNotation->setExtract(session(), question(), a == 2 ? euCompareNotation : 0, 0);
}

void TAdminContentQuestion::playType_clicked()
{
    detailsChanged();
    // No checked play button gives -1, which is clamped to usage 0.
    const int usage = qMax(0, playTypeButtons->checkedId());
    extractDrillPlay->setExtract(session(), question(), usage, 0);
    extractDrillPlay->setShowPlayPianoInstead(usage == euPromptNotationPlay);
    // The starting pitch needs a playback type and does not apply to tapping questions.
    btnStartingPitch->setEnabled(usage != 0 && question() && question()->QUESTION_TYPE != 9);
}

void TAdminContentQuestion::showType_clicked()
{
    detailsChanged();
    extractDrillShow->setExtract(session(), question(), qMax(0, showTypeButtons->checkedId()), 0);
}

void TAdminContentQuestion::tapType_clicked()
{
    // Only tapping questions are affected.
    if (!questionTypeTapping->isChecked())
        return;
    int a = tapTypeButtons->checkedId();
    // A mode that the edition hides is replaced: in edition 2 after-play becomes no-play (0), and
    // elsewhere no-play and during-play become after-play (2). Checking the replacement in code
    // runs no handler, so `a` is set by hand.
    if (a == 2 && tapTypeAfterPlay->isHidden()) {
        tapTypeNoPlay->setChecked(true);
        a = 0;
    } else if ((a == 0 && tapTypeNoPlay->isHidden()) || (a == 1 && tapTypeDuringPlay->isHidden())) {
        tapTypeAfterPlay->setChecked(true);
        a = 2;
    }
    // Only tapping without playback has no count-in.
    tapCountinBars->setEnabled(a != 0);
    updatePromptGroups();
    // Tapping is always assessed by comparison.
    assessTypeButtons->setCheckedId(2);
    if (tapTypeAfterPlay->isChecked()) {
        assessLabel->setText(tr("Tapping is assessed against the Playback notation."));
        playTypeGroup->setEnabled(editable);
    } else {
        assessLabel->setText(tr("Tapping is assessed against the Display notation."));
        playTypeGroup->setEnabled(editable && a == 1);
    }
    // The correct extract is copied from the tapped prompt: playback for after-play, the display
    // otherwise. Its selection text is derived from both rows, and the row is marked only when the
    // extract or the text differs.
    if (TContentQuestion *q = question(); q && editable) {
        const int source = tapTypeAfterPlay->isChecked() ? euPromptNotationPlay : euPromptNotationShow;
        TQuestionExtract *from = q->extracts.find(source, 0);
        TQuestionExtract *correct = q->extracts.find(euCompareNotation, 0);
        if (from && correct) {
            const QString text = selectiontexts::tappingCorrectFrom(from->OPTIONS, correct->OPTIONS);
            if (correct->EXTRACT_NUM != from->EXTRACT_NUM || correct->OPTIONS != text) {
                correct->EXTRACT_NUM = from->EXTRACT_NUM;
                correct->OPTIONS = text;
                correct->modified = true;
            }
        }
    }
    allowEnharmonicNotes->hide();
    // The correct extract is derived here, so it cannot be picked by hand.
    extractCorrectNotation->allowSelect = false;
    extractCorrectNotation->btnSelect->setEnabled(false);
    updateAssessment();
    // updateAssessment skips assessType_clicked while loading, so it is run here in that case;
    // either way it runs once.
    if (updating.isSet())
        assessType_clicked();
}

void TAdminContentQuestion::choiceType_clicked()
{
    TContentQuestion *q = question();
    if (!q)
        return;
    const int n = choiceTypeButtons->checkedId();
    // The existing choices are kept unless the user agrees to lose them. Refusing restores the
    // stored type under the guard and changes nothing else.
    if (!updating.isSet() && !q->choices.isEmpty()) {
        if (!askQuestionTitled(tr("Change choice type"),
                               tr("Please note that by changing your multiple choice question type, all answer options "
                                  "you have created for the current selection will be lost.  Continue?"))) {
            TRecursionGuard guard(&updating);
            choiceTypeButtons->setCheckedId(q->CHOICE_EXTRACT_TYPE);
            return;
        }
        // Choices are only flagged as deleted; the save below writes the change.
        for (TQuestionChoice *choice : q->choices.items)
            choice->deleted = true;
    }
    // Notation choices (3) sit in one column and all others in two.
    assign(q, q->CHOICE_COLUMNS, n == 3 ? 1 : 2);
    if (!updating.isSet()) {
        // A type change is saved immediately, and when the save fails the form is not refreshed.
        if (!saveQuestion())
            return;
        applyEdition(q->APP_NUM);
        updateChoiceCounts();
    }
}

namespace {
// Rewrites the question notation's selection text when the question kind asks for it.
void transformQuestionSelection(TContentQuestion *q, QString (*transform)(const QString &))
{
    // A missing question, a missing row or a row marked deleted is left alone, and the row is
    // marked modified only when the text actually changes.
    TQuestionExtract *row = q ? q->extracts.find(euQuestionNotation, 0) : nullptr;
    if (!row || row->deleted)
        return;
    const QString text = transform(row->OPTIONS);
    if (text != row->OPTIONS) {
        row->OPTIONS = text;
        row->modified = true;
    }
}
} // namespace

void TAdminContentQuestion::enterChordType_clicked()
{
    if (updating.isSet())
        return;
    gatherQuestion();
    // Chord-symbol questions get their question selection rewritten to show chord symbols, while
    // read-only editors keep the stored text.
    if (currentQuestionType() == 7 && editable)
        transformQuestionSelection(question(), &selectiontexts::withChordSymbolsShown);
}

void TAdminContentQuestion::enterHighlightType_clicked()
{
    if (updating.isSet())
        return;
    gatherQuestion();
    // Highlight questions have positions dropped from their question selection text.
    if (currentQuestionType() == 4 && editable)
        transformQuestionSelection(question(), &selectiontexts::withoutPositions);
}

void TAdminContentQuestion::on_btnChoices_clicked()
{
    // The dialog works on the record, so the current controls are gathered first and the counts
    // are refreshed after it closes.
    gatherQuestion();
    TContentQuestion *q = question();
    if (!q)
        return;
    auto *dialog = new TAdminContentChoice(q, q->CHOICE_EXTRACT_TYPE, session(), this);
    dialog->exec();
    dialog->deleteLater();
    updateChoiceCounts();
}

void TAdminContentQuestion::on_btnStartingPitch_clicked()
{
    gatherQuestion();
    // The dialog is modal, and deleteLater frees it once control returns to the event loop.
    auto *dialog = new TQuestionStartingPitch(this);
    dialog->setQuestion(session(), question());
    dialog->exec();
    dialog->deleteLater();
}

void TAdminContentQuestion::updatePlaybackLink()
{
    // The flag says whether the playback extract follows the question extract. It is true when no
    // question extract exists yet, or when playback uses the same extract with the selection text
    // that playFromQuestion derives; chord symbols ignore the text.
    playFollowsQuestionExtract = false;
    const TContentQuestion *q = question();
    const int type = currentQuestionType();
    // Edition 2, and kinds other than Notate, Highlight and Chord symbols, never link.
    if (!q || comboApplication->currentValue(-1) == 2 || (type != 3 && type != 4 && type != 7))
        return;
    const TQuestionExtract *source = q->extracts.find(euQuestionNotation, 0);
    const TQuestionExtract *play = q->extracts.find(euPromptNotationPlay, 0);
    if (!source) {
        playFollowsQuestionExtract = true;
        return;
    }
    if (!play || playTypeButtons->checkedId() != euPromptNotationPlay || source->deleted || play->deleted
        || source->EXTRACT_NUM != play->EXTRACT_NUM)
        return;
    playFollowsQuestionExtract = type == 7 || selectiontexts::playFromQuestion(source->OPTIONS) == play->OPTIONS;
}

void TAdminContentQuestion::updateCorrectLink()
{
    // This works like updatePlaybackLink for the comparison extract, without the edition limit. A
    // missing row on either side counts as linked, so the first question extract chosen fills it.
    correctFollowsQuestionExtract = false;
    const TContentQuestion *q = question();
    const int type = currentQuestionType();
    if (!q || (type != 3 && type != 4 && type != 7))
        return;
    const TQuestionExtract *source = q->extracts.find(euQuestionNotation, 0);
    const TQuestionExtract *correct = q->extracts.find(euCompareNotation, 0);
    if (!source || !correct) {
        correctFollowsQuestionExtract = true;
        return;
    }
    if (source->deleted || correct->deleted || source->EXTRACT_NUM != correct->EXTRACT_NUM)
        return;
    correctFollowsQuestionExtract = selectiontexts::correctFromQuestion(source->OPTIONS) == correct->OPTIONS;
}

void TAdminContentQuestion::on_extractEnterNotation_extractSelected()
{
    const int type = currentQuestionType();
    TContentQuestion *q = question();
    // Only user selections on notation kinds 3, 4 and 7 propagate, and only in editable editors.
    if (updating.isSet() || !q || !editable || (type != 3 && type != 4 && type != 7))
        return;
    const TQuestionExtract *source = q->extracts.find(euQuestionNotation, 0);
    if (!source || source->deleted)
        return;
    const int number = source->EXTRACT_NUM;
    const QString options = source->OPTIONS;
    // A linked, visible playback is pointed at the same extract, and its options text is rewritten
    // if it differs from the derived one; chord symbols keep none. Notation play is then checked
    // under the guard, and the play handler and the starting pitch copy run explicitly.
    if (playFollowsQuestionExtract && !drillPlayGroup->isHidden()) {
        q->setExtract(euPromptNotationPlay, number, 0,
                      type == 7 ? QString() : selectiontexts::playFromQuestion(options));
        if (TQuestionExtract *play = q->extracts.find(euPromptNotationPlay, 0);
            play && type != 7 && play->OPTIONS != selectiontexts::playFromQuestion(options)) {
            play->OPTIONS = selectiontexts::playFromQuestion(options);
            play->modified = true;
        }
        {
            TRecursionGuard guard(&updating);
            playNotation->setChecked(true);
        }
        playType_clicked();
        copyStartingPitchFromPlayback();
    } else {
        // When playback is not linked, the flag is re-derived so a later selection sees the
        // current state.
        updatePlaybackLink();
    }
    // The comparison extract follows in the same way when it is linked.
    if (correctFollowsQuestionExtract) {
        q->setExtract(euCompareNotation, number, 0, selectiontexts::correctFromQuestion(options));
        if (TQuestionExtract *correct = q->extracts.find(euCompareNotation, 0);
            correct && correct->OPTIONS != selectiontexts::correctFromQuestion(options)) {
            correct->OPTIONS = selectiontexts::correctFromQuestion(options);
            correct->modified = true;
        }
        extractCorrectNotation->setExtract(session(), q, euCompareNotation, 0);
    } else {
        updateCorrectLink();
    }
}

void TAdminContentQuestion::on_extractCorrectNotation_extractSelected()
{
    detailsChanged();
    updateCorrectLink();
}

void TAdminContentQuestion::on_extractDrillPlay_extractSelected()
{
    detailsChanged();
    updatePlaybackLink();
    copyStartingPitchFromPlayback();
    updateTappingCorrectExtract();
}

void TAdminContentQuestion::on_extractDrillShow_extractSelected()
{
    detailsChanged();
    updateTappingCorrectExtract();
}

void TAdminContentQuestion::updateTappingCorrectExtract()
{
    TContentQuestion *q = question();
    // This applies only to editable tapping questions.
    if (!q || !editable || currentQuestionType() != 9)
        return;
    const TQuestionExtract *correct = q->extracts.find(euCompareNotation, 0);
    const TQuestionExtract *play = q->extracts.find(euPromptNotationPlay, 0);
    const int tap = tapTypeButtons->checkedId();
    // Example: tap mode 1 with a playback extract but no correct extract yet sets both the display
    // and the correct extract to the playback extract, with one derived text.
    if (!correct && play && tap == 1) {
        const QString text = selectiontexts::tappingCorrectFrom(play->OPTIONS, QString());
        q->setExtract(euPromptNotationShow, play->EXTRACT_NUM, 0, text);
        q->setExtract(euCompareNotation, play->EXTRACT_NUM, 0, text);
        extractDrillShow->setExtract(session(), q, euPromptNotationShow, 0);
    } else {
        // Otherwise the tapped prompt (playback in mode 2, the display otherwise) is the source,
        // and nothing changes when the correct extract already uses it.
        const TQuestionExtract *source = tap == 2 ? play : q->extracts.find(euPromptNotationShow, 0);
        if (!source || (correct && correct->EXTRACT_NUM == source->EXTRACT_NUM))
            return;
        q->setExtract(euCompareNotation, source->EXTRACT_NUM, 0,
                      selectiontexts::tappingCorrectFrom(source->OPTIONS, correct ? correct->OPTIONS : QString()));
        // An empty text left after setExtract is filled from the source alone.
        if (TQuestionExtract *row = q->extracts.find(euCompareNotation, 0); row && row->OPTIONS.isEmpty()) {
            row->OPTIONS = selectiontexts::tappingCorrectFrom(source->OPTIONS, QString());
            row->modified = true;
        }
    }
    extractCorrectNotation->setExtract(session(), q, euCompareNotation, 0);
}

void TAdminContentQuestion::copyStartingPitchFromPlayback()
{
    TContentQuestion *q = question();
    const int usage = playTypeButtons->checkedId();
    // Values are copied only when STARTING_TYPE is 0 and the play type is audio, notation or MIDI.
    if (!q || !editable || q->STARTING_TYPE != 0
        || (usage != euPromptAudio && usage != euPromptNotationPlay && usage != euPromptMidi))
        return;
    const TQuestionExtract *row = q->questionExtract(usage, 0);
    const TContentExtract *extract = row ? TContentFileData::instance().findExtract(row->EXTRACT_NUM) : nullptr;
    if (!extract)
        return;
    // Tonality is copied only when it is 1 or 2, and the tonic only when the extract has one; time
    // signature and tempo are always copied.
    if (extract->START_TONALITY == 1 || extract->START_TONALITY == 2)
        assign(q, q->STARTING_TONALITY, extract->START_TONALITY);
    if (extract->START_TONIC_NOTE != TNoteNameClass::nnNone)
        assign(q, q->STARTING_TONIC, extract->START_TONIC_NOTE);
    assign(q, q->COUNTIN_TIME_SIG, extract->START_TIME_SIG);
    assign(q, q->COUNTIN_TEMPO, extract->START_TEMPO);
    // Outside loading, the copy is saved at once.
    if (!updating.isSet())
        (void)saveQuestion();  // a failed save has shown its error; the record keeps the change
}

void TAdminContentQuestion::updateChoiceCounts()
{
    const TContentQuestion *q = question();
    if (!q)
        return;
    // n counts the choices not marked deleted, and c counts those among them marked correct.
    int n = 0;
    int c = 0;
    for (const TQuestionChoice *choice : q->choices.items) {
        if (choice->deleted)
            continue;
        ++n;
        if (choice->IS_CORRECT_ANSWER)
            ++c;
    }
    QString text;
    // Example: 3 choices with 2 correct give "3 choices, with 2 correct entries.", and the
    // random-position note is added only for more than one choice.
    if (n == 0)
        text = tr("No choices.");
    else if (n == 1)
        text = c == 0 ? tr("1 choice, no correct entry.") : tr("1 choice, one correct entry.");
    else if (c == 0)
        text = tr("%1 choices, no correct entry.").arg(n);
    else if (c == 1)
        text = tr("%1 choices, with one correct entry.").arg(n);
    else
        text = tr("%1 choices, with %2 correct entries.").arg(n).arg(c);
    if (n > 1 && q->CHOICE_POSITION_RANDOM)
        text += QStringLiteral("  ") + tr("Answers will be randomly positioned.");
    choiceCounts->setText(text);
}

namespace {
// This registers the editor with the admin framework under ADMIN_CONTENT_QUESTION. create ignores
// its first argument and passes the registrar's formId.
class TAdminContentQuestionRegistrar final : public TRegisteredAdmin
{
public:
    TAdminContentQuestionRegistrar() : TRegisteredAdmin(ADMIN_CONTENT_QUESTION, 1) {}
    TAdminForm *create(int, QObject *owner, QWidget *parent, int currentNum) override
    {
        return new TAdminContentQuestion(formId, owner, parent, currentNum);
    }
};
const TAdminContentQuestionRegistrar s_questionEditorRegistrar;
} // namespace
