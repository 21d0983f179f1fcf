/*
 * A dialog for choosing how one question uses a notation extract: which parts are played, shown,
 * edited, assessed or highlighted, which drawing switches are on, and which positions are marked.
 * setExtract loads the extract into the on-screen score, builds part toggles for the mode that
 * modeFor derives from the row's usage and the question's type, and applies the row's stored
 * OPTIONS text. storeSelections reads the toggles, check boxes and marks back into a
 * TNotationSelection, writes its text to the row, and for notate questions also copies the edit
 * combos into the question. Display and combo changes go through scheduleReshow, which stores and
 * then rebuilds through setExtract. Playback uses a second score, m_playback, and closing is
 * refused until validateSelections accepts the selections.
 */
#include "admin/library/questionextractoptions.h"

#include "app/helpsystem.h"
#include "core/taskresult.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/partlabelbuttons.h"
#include "records/library/contentfile.h"
#include "records/library/contentquestion.h"
#include "sound/front/audiosystem.h"
#include "topicsframework/libraryextracthooks.h"
#include "ui/uiutils.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tplaycontrols.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Stops all sounds only when an audio system instance exists; it is called on destruction and on
// close so that playback started here ends with the dialog.
void optionsStopSound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}
} // namespace

// Builds the widgets in code. The object names matter: connectSlotsByName later wires
// on_btnHelp_clicked and on_comboSelections_currentIndexChanged by those names.
TQuestionExtractOptions::TQuestionExtractOptions(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                              | Qt::WindowCloseButtonHint),
      m_playback(std::make_unique<TNotation>())
{
    // Filling the combos below emits index-change signals, and every handler returns early while
    // m_updating is set; it is cleared at the end of the constructor.
    m_updating = true;
    setObjectName(QStringLiteral("QuestionExtractOptions"));
    resize(965, 522);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnMiscMenu = new QToolButton(this);
    btnMiscMenu->setObjectName(QStringLiteral("btnMiscMenu"));
    btnMiscMenu->setProperty("style", QStringLiteral("btnTool"));
    btnMiscMenu->setPopupMode(QToolButton::InstantPopup);
    playControls = new TPlayControls(this);
    playControls->setObjectName(QStringLiteral("playControls"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    top->addWidget(windowCaption);
    top->addStretch(1);
    top->addWidget(btnMiscMenu);
    top->addWidget(playControls);
    top->addWidget(btnHelp);
    layout->addLayout(top);

    groupParts = new QWidget(this);
    groupParts->setObjectName(QStringLiteral("groupParts"));
    auto *partsRow = new QHBoxLayout(groupParts);
    partsRow->setContentsMargins(0, 0, 0, 0);
    groupEditable = new QGroupBox(groupParts);
    groupEditable->setObjectName(QStringLiteral("groupEditable"));
    auto *eg = new QGridLayout(groupEditable);
    auto combo = [this](const char *name) {
        auto *c = new TComboBox(groupEditable);
        c->setObjectName(QLatin1String(name));
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    comboSelections = combo("comboSelections");
    comboLocked = combo("comboLocked");
    comboNotate = combo("comboNotate");
    comboVoices = combo("comboVoices");
    eg->addWidget(new QLabel(tr("Selections"), groupEditable), 0, 0);
    eg->addWidget(comboSelections, 0, 1);
    eg->setColumnMinimumWidth(2, 12);
    eg->addWidget(new QLabel(tr("Notate"), groupEditable), 0, 3);
    eg->addWidget(comboNotate, 0, 4);
    eg->addWidget(new QLabel(tr("Locked Content"), groupEditable), 1, 0);
    eg->addWidget(comboLocked, 1, 1);
    eg->addWidget(new QLabel(tr("Voices"), groupEditable), 1, 3);
    eg->addWidget(comboVoices, 1, 4);
    partsRow->addWidget(groupEditable);
    spacerWidget = new QWidget(groupParts);
    spacerWidget->setObjectName(QStringLiteral("spacerWidget"));
    spacerWidget->setMinimumWidth(20);
    partsRow->addWidget(spacerWidget);
    groupAllParts = new QGroupBox(groupParts);
    groupAllParts->setObjectName(QStringLiteral("groupAllParts"));
    auto *ag = new QGridLayout(groupAllParts);
    // Display check boxes report through clicked, which Qt emits only on user action, so the
    // setChecked calls in setExtract never schedule a rebuild.
    auto check = [this](const char *name) {
        auto *c = new QCheckBox(groupAllParts);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::clicked, this, &TQuestionExtractOptions::display_option_clicked);
        return c;
    };
    displayPartLabels = check("displayPartLabels");
    displayClef = check("displayClef");
    displayKeySig = check("displayKeySig");
    displayTimeSig = check("displayTimeSig");
    displayStaffLines = check("displayStaffLines");
    displayBarlines = check("displayBarlines");
    displayBarlineFinal = check("displayBarlineFinal");
    ag->addWidget(displayPartLabels, 0, 0);
    ag->addWidget(displayClef, 0, 1);
    ag->addWidget(displayKeySig, 0, 2);
    ag->addWidget(displayTimeSig, 0, 3);
    ag->addWidget(displayStaffLines, 1, 0);
    ag->addWidget(displayBarlines, 1, 1);
    ag->addWidget(displayBarlineFinal, 1, 2);
    partsRow->addWidget(groupAllParts);
    partsRow->addStretch(1);
    layout->addWidget(groupParts);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    layout->addWidget(notation, 1);

    auto *legend = new QHBoxLayout;
    auto legendLabel = [this, legend](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        legend->addWidget(l);
        return l;
    };
    playbackText = legendLabel("playbackText");
    visibleText = legendLabel("visibleText");
    assessText = legendLabel("assessText");
    editableText = legendLabel("editableText");
    highlightText = legendLabel("highlightText");
    rhythmOnlyText = legendLabel("rhythmOnlyText");
    legend->addStretch(1);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    legend->addWidget(instructions);
    layout->addLayout(legend);

    btnHelp->setVisible(THelpSystem::helpAvailable());
    // Items are value/text pairs. comboVoices lists its values in the order 0, 4, 1, 2 and has no
    // entry for 3; setExtract shows 3 as 0, and storeSelections turns 0 back into 3 for a question
    // that had 3.
    comboSelections->setValueItems({{0, tr("Replace with rests")}, {1, tr("Display")}}, 0, -1);
    comboLocked->setValueItems({{0, tr("None")}, {1, tr("Rhythm")}, {2, tr("Rhythm & pitches")}}, 0, -1);
    comboNotate->setValueItems({{0, tr("Add notes")}, {1, tr("Add single notes only")}}, 0, -1);
    comboVoices->setValueItems({{0, tr("Voice 1 only, stems auto")},
                                {4, tr("Voice 1 only, stem up")},
                                {1, tr("Voice 2 only, stem down")},
                                {2, tr("Both voice 1 and 2")}},
                               0, -1);
    // The play controls play m_playback's score, not the displayed one; playClicked reloads that
    // score before each play.
    playControls->setNotation(m_playback->score());
    connect(playControls, &TPlayControls::playClicked, this, &TQuestionExtractOptions::playClicked);
    connect(notation, &TNotation::PartPercussionToggled, this, &TQuestionExtractOptions::partPercussionToggled);
    // Once the author clicks the score, its own marks are kept; until then the marks parsed from
    // OPTIONS (m_marks) are stored, whatever the score reports.
    connect(notation, &TNotation::Clicked, this, [this] { m_marksTouched = true; });
    connect(comboLocked, &TComboBox::currentIndexChangedInt, this, &TQuestionExtractOptions::setComboNotateText);
    setWindowTitle(QStringLiteral(" "));

    partsMenu = new QMenu(this);
    actionFirstPartVisible = partsMenu->addAction(QString());
    actionFirstPartVisible->setObjectName(QStringLiteral("actionFirstPartVisible"));
    actionAllPartsVisible = partsMenu->addAction(QString());
    actionAllPartsVisible->setObjectName(QStringLiteral("actionAllPartsVisible"));
    actionAllPartsHidden = partsMenu->addAction(QString());
    actionAllPartsHidden->setObjectName(QStringLiteral("actionAllPartsHidden"));
    btnMiscMenu->setMenu(partsMenu);
    connect(partsMenu, &QMenu::triggered, this, &TQuestionExtractOptions::partsMenuTriggered);
    // Texts are set before slots are wired; retranslate reads m_question and m_row, which are
    // still null here, so the caption reads "Modify Selections".
    retranslate();
    QMetaObject::connectSlotsByName(this);
    m_updating = false;
}

TQuestionExtractOptions::~TQuestionExtractOptions()
{
    optionsStopSound();
}

// The caption depends on editability (no question counts as modifiable), and the parts-menu texts
// switch to "playable" wording for playback usages.
void TQuestionExtractOptions::retranslate()
{
    windowCaption->setText(!m_question || editable() ? tr("Modify Selections") : tr("View Selections"));
    btnMiscMenu->setToolTip(tr("Open Parts Menu"));
    btnHelp->setToolTip(tr("Help"));
    groupEditable->setTitle(tr("Editable Parts"));
    groupAllParts->setTitle(tr("Display (all parts)"));
    displayPartLabels->setText(tr("Part labels"));
    displayClef->setText(tr("Clef"));
    displayKeySig->setText(tr("Key signature"));
    displayTimeSig->setText(tr("Time signature"));
    displayStaffLines->setText(tr("Staff lines"));
    displayBarlines->setText(tr("Barlines"));
    displayBarlineFinal->setText(tr("Final barline"));
    playbackText->setText(tr("Playback"));
    visibleText->setText(tr("Visible"));
    assessText->setText(tr("Assess"));
    editableText->setText(tr("Editable"));
    highlightText->setText(tr("Highlight"));
    rhythmOnlyText->setText(tr("Use rhythm only"));
    const bool play = m_row && isPlaybackUsage(m_row->EXTRACT_USAGE);
    actionFirstPartVisible->setText(play ? tr("First part playable") : tr("First part visible"));
    actionAllPartsVisible->setText(play ? tr("All parts playable") : tr("All parts visible"));
    actionAllPartsHidden->setText(play ? tr("No parts playable") : tr("All parts hidden"));
}

bool TQuestionExtractOptions::editable() const
{
    return m_question && m_question->isEditable();
}

// Only a question of type 3 whose row is used as euQuestionNotation shows the Editable Parts group
// and writes the edit combos back.
bool TQuestionExtractOptions::isNotateQuestion() const
{
    return m_question && m_row && m_question->QUESTION_TYPE == 3 && m_row->EXTRACT_USAGE == euQuestionNotation;
}

// Maps a usage and question type to the toggles and sticky-mark settings. For example, usage 13
// gives play toggles only, while usage 23 also gives percussion toggles. Unknown usages return a
// default Mode with empty instructions, and setExtract then leaves the previous instructions text
// on screen.
TQuestionExtractOptions::Mode TQuestionExtractOptions::modeFor(int usage, const TContentQuestion *question)
{
    Mode m;
    const int type = question ? question->QUESTION_TYPE : 0;
    const QString shown = tr("Select one or more parts to be shown.");
    const QString played = tr("Select one or more parts to be played.");
    // Every show mode also turns on percussion toggles and chord rows; only the instructions, edit
    // flag, sticky mask and rhythm style differ.
    auto showMode = [&m](const QString &text, bool edit, int mask, int style) {
        m.instructions = text;
        m.show = true;
        m.edit = edit;
        m.percussion = true;
        m.mask = mask;
        m.style = style;
        m.chordRows = true;
    };
    switch (usage) {
    case 3:
    case 12:
    case 22:
        showMode(shown, false, 47, 1);
        break;
    case 13:
    case 27:
    case 23:
        m.instructions = played;
        m.play = true;
        m.percussion = usage == 23;
        break;
    case 24:
        // question is dereferenced here without a check because a nonzero type can only come from
        // a question that is set.
        if (type == 4) {
            showMode(tr("Select one or more parts to be shown or highlighted.  ") + question->highlightMessage(), true,
                     question->highlightFlags(), question->ENTER_HIGHLIGHT_TYPE == 1 ? 2 : 3);
        } else if (type == 7) {
            showMode(shown, false, 47, 1);
            m.singleChordKind = true;
            m.figuredRowOnly = question->ENTER_CHORD_SYMBOL_TYPE == 1;
        } else {
            // This branch also runs when no question is set (type 0), so the question is checked
            // before its durations are read.
            showMode(tr("Select one or more parts to be shown or edited.  You must highlight at least one note."), true,
                     47, question && question->EDIT_MODE_DURATIONS != 0 ? 3 : 1);
        }
        break;
    // Assessment modes use sticky mask 0.
    case 26:
        if (type == 9)
            showMode(tr("Select one or more parts to be shown in the results.  Select only one of the shown parts to "
                        "assess for tapping."),
                     true, 0, 1);
        else if (type == 7)
            showMode(tr("Select one or more parts to be shown in the results."), false, 0, 1);
        else
            showMode(tr("Select one or more parts to be shown in the results.  Select a part to assess for each "
                        "editable part in the question."),
                     true, 0, 1);
        break;
    default:
        break;
    }
    return m;
}

// Returns an empty path for unknown usages and for usage 24 with types other than 3, 4 and 7. The
// display usages are tested before the playback check.
QString TQuestionExtractOptions::helpPageFor(int usage, int questionType)
{
    if (usage == 24) {
        if (questionType == 7)
            return QStringLiteral("/admin/notation_selections_question_chord.html");
        if (questionType == 4)
            return QStringLiteral("/admin/notation_selections_question_highlight.html");
        if (questionType == 3)
            return QStringLiteral("/admin/notation_selections_question_notate.html");
        return QString();
    }
    if (usage == 3 || usage == 12 || usage == 22)
        return QStringLiteral("/admin/notation_selections_display.html");
    if (isPlaybackUsage(usage))
        return QStringLiteral("/admin/notation_selections_playback.html");
    if (usage == 26)
        return QStringLiteral("/admin/notation_selections_assessment.html");
    return QString();
}

// Order matters: pointers and texts first, then the extract load, then the part buttons the
// options are applied to, and finally the sizes. A rebuild passes reshowing as true so that the
// preferred size is not recomputed.
void TQuestionExtractOptions::setExtract(TAppSession *session, TContentQuestion *question, TQuestionExtract *row,
                                         TContentExtract *extract, bool reshowing)
{
    m_updating = true;
    m_reshowPending = false;
    m_session = session;
    m_question = question;
    m_row = row;
    m_extract = extract;
    const int usage = row ? row->EXTRACT_USAGE : 0;
    const int type = question ? question->QUESTION_TYPE : 0;
    const bool canEdit = editable();
    retranslate();

    const bool notate = isNotateQuestion();
    groupEditable->setVisible(notate);
    spacerWidget->setVisible(notate);
    if (notate) {
        // The stored value 3 has no combo entry and is shown as 0.
        comboVoices->setCurrentValue(question->EDIT_ALLOWED_VOICES == 3 ? 0 : question->EDIT_ALLOWED_VOICES);
        // EDIT_MODE_DURATIONS 0 means "Replace with rests" with Locked Content disabled; n > 0
        // selects "Display" and lock index n-1 clamped to 0..2. For example, 3 gives index 2,
        // "Rhythm & pitches", and storeSelections writes index+1 back.
        if (question->EDIT_MODE_DURATIONS != 0) {
            comboSelections->setCurrentIndex(1);
            comboLocked->setCurrentIndex(qBound(0, question->EDIT_MODE_DURATIONS - 1, 2));
            comboLocked->setEnabled(true);
        } else {
            comboSelections->setCurrentIndex(0);
            comboLocked->setCurrentIndex(0);
            comboLocked->setEnabled(false);
        }
        comboNotate->setCurrentIndex(question->EDIT_MODE_PITCHES != 0 ? 1 : 0);
        setComboNotateText();
    }

    const Mode mode = modeFor(usage, question);
    if (!mode.instructions.isEmpty())
        instructions->setText(mode.instructions);

    // With no extract the score stays empty and error stays empty; a load error is kept to be
    // reported after the score is drawn.
    notation->clear();
    TNotationScore *score = notation->score();
    QString error;
    if (extract)
        error = frameworkhooks::loadExtractNotation(extract, score, nullptr, nullptr);
    // These score settings are applied even after a failed load, so the empty or partial score
    // still uses the mode's sticky mask and style.
    score->justified = TNotationScore::jSingle;
    score->stickyLevels = mode.mask;
    score->rhythmDisplayStyle = mode.style;
    score->setMouseMode(mmSelectSticky, true);
    notation->createPartButtons(mode.play, mode.show, mode.edit, mode.percussion, canEdit, type == 4, usage == 26);
    if (mode.show && mode.chordRows)
        notation->createBarChordButtons(mode.singleChordKind, mode.figuredRowOnly, canEdit);

    // OPTIONS is parsed only after a clean load with a row. Otherwise m_selection keeps its
    // previous value, and that value drives the display check boxes below.
    if (error.isEmpty() && row) {
        QString itemError;
        TNotationSelection parsed(row->OPTIONS, &itemError);
        m_selection = parsed;
        // On a rebuild that follows no score click, storeSelections has just written m_marks back,
        // so this assignment keeps the same positions.
        if (!m_marksTouched)
            m_marks = parsed.positions;
        if (!itemError.isEmpty()) {
            error = tr("Unrecognised notation option item '%1'").arg(itemError);
        } else {
            // The toggles carry the part lists; the score takes the drawing switches and the marks only, so
            // that a part the selection hides stays on the score to be shown again.
            for (int i = 0; i < score->partCount(); ++i) {
                TPartLabelButtons *buttons = notation->partButtons(i);
                if (!buttons)
                    continue;
                // A missing list means every part is played or shown, whereas edit and percussion
                // default to off. For example, OPTIONS without a played list checks the play
                // toggle of every part.
                if (mode.play)
                    buttons->setPlayChecked(!parsed.hasPlayedParts || parsed.playedParts.contains(i));
                if (mode.show)
                    buttons->setViewChecked(!parsed.hasVisibleParts || parsed.visibleParts.contains(i));
                if (mode.edit)
                    buttons->setEditChecked(parsed.hasEditableParts && parsed.editableParts.contains(i));
                if (mode.percussion)
                    buttons->setPercussionChecked(parsed.hasPercussionParts && parsed.percussionParts.contains(i));
            }
            // The copy given to the score has its part lists switched off, so applySelection only
            // sets drawing switches and marks.
            TNotationSelection marks = parsed;
            marks.hasPlayedParts = marks.hasVisibleParts = marks.hasPercussionParts = marks.hasEditableParts = false;
            const bool firstGiven = usage == 24 && type == 7 && question->DISPLAY_FIRST_NOTE;
            const bool jazz = question && question->ENTER_CHORD_SYMBOL_TYPE == 1;
            if (!score->applySelection(marks, firstGiven, jazz, false))
                error = tr("Unable to apply selections to extract");
            // Percussion conversion runs after the marks are applied; indices outside the score's
            // parts are skipped.
            for (int i : parsed.percussionParts)
                if (mode.percussion && i >= 0 && i < score->partCount())
                    score->part(i)->makePercussion();
        }
    }
    // Marks are read back only from the parts that take them in this mode: the edited, assessed or
    // highlighted parts, or every part of a chord-symbol question's notation.
    for (int i = 0; i < score->partCount(); ++i) {
        const TPartLabelButtons *buttons = notation->partButtons(i);
        const bool takesMarks = mode.edit ? buttons && buttons->isEditChecked() : usage == 24 && mode.mask != 0;
        score->setPartEditable(i, takesMarks);
    }
    // A read-only question disables the option groups and the score's mouse, and hides the
    // instructions; the parts-menu actions below follow the same flag.
    if (!canEdit) {
        groupParts->setEnabled(false);
        score->setMouseMode(mmNothing, true);
        instructions->hide();
    } else {
        groupParts->setEnabled(true);
        instructions->show();
    }
    for (QAction *a : {actionFirstPartVisible, actionAllPartsVisible, actionAllPartsHidden})
        a->setEnabled(canEdit);
    notation->refresh();
    m_lastError = error;
    // The error is reported after refresh, so the dialog still shows whatever did load.
    if (!error.isEmpty()) {
        TTaskResult result;
        result.set(error, 16);
        showTaskError(tr("There was an issue loading an extract;  the content may not appear or sound correctly."),
                      result);
    }
    // Playback usages hide the display switches, since only play toggles apply to them.
    const bool playback = isPlaybackUsage(usage);
    groupAllParts->setVisible(!playback);
    const TNotationSelection &s = m_selection;
    displayBarlineFinal->setChecked(s.showFinalBarLine);
    displayBarlines->setChecked(s.showBarLines);
    displayClef->setChecked(s.showClefs);
    displayKeySig->setChecked(s.showKeySignatures);
    displayPartLabels->setChecked(s.showPartNames);
    displayStaffLines->setChecked(s.showStaffLines);
    displayTimeSig->setChecked(s.showTimeSignatures);
    playbackText->setVisible(mode.play);
    visibleText->setVisible(mode.show);
    assessText->setVisible(mode.edit && usage == 26);
    editableText->setVisible(mode.edit && usage != 26 && type != 4);
    highlightText->setVisible(mode.edit && type == 4);
    rhythmOnlyText->setVisible(mode.percussion);
    // The size is computed only on first show. For example, with scale 1 and a required height of
    // 300, the height is 100+300 = 400, plus 80 for the display group when the usage is not a
    // playback usage, giving 480; the width is 60 plus the required width.
    if (!reshowing) {
        const double scale = notationScale();
        int height = int(scale * 100 + notation->requiredHeight(true));
        if (!playback)
            height += int(scale * 80);
        const int width = int(scale * 60 + notation->requiredWidth(true));
        setPreferredSize(width, height);
    }
    m_updating = false;
}

// Does nothing when the question is read-only or no row is set. The part toggles come from the
// score's selection, and the drawing switches come from the check boxes; the row is marked
// modified only when the resulting text differs from OPTIONS.
void TQuestionExtractOptions::storeSelections()
{
    if (!editable() || !m_row)
        return;
    TNotationSelection s = notation->selection();
    s.showFinalBarLine = displayBarlineFinal->isChecked();
    s.showBarLines = displayBarlines->isChecked();
    s.showClefs = displayClef->isChecked();
    s.showKeySignatures = displayKeySig->isChecked();
    s.showPartNames = displayPartLabels->isChecked();
    s.showStaffLines = displayStaffLines->isChecked();
    s.showTimeSignatures = displayTimeSig->isChecked();
    if (!m_marksTouched)
        s.positions = m_marks;
    // Marks count only where this mode lets the author mark (a part's play or show toggle may have made
    // it markable on the score).
    const Mode mode = modeFor(m_row->EXTRACT_USAGE, m_question);
    // For display-only or playback modes the positions are dropped, because a play or show toggle
    // can make a part markable on the score.
    if (!mode.edit && !(m_row->EXTRACT_USAGE == euQuestionNotation && mode.mask != 0))
        s.positions.clear();
    m_selection = s;
    const QString text = s.toText();
    if (text != m_row->OPTIONS) {
        m_row->OPTIONS = text;
        m_row->modified = true;
    }
    if (!isNotateQuestion())
        return;
    TContentQuestion *q = m_question;
    // currentValue(0) falls back to 0 when nothing is chosen; a question stored with 3 and left on
    // 0 keeps 3, so an untouched question is not changed.
    int voices = comboVoices->currentValue(0);
    if (q->EDIT_ALLOWED_VOICES == 3 && voices == 0)
        voices = 3;
    const int durations = comboSelections->currentIndex() == 0 ? 0 : comboLocked->currentIndex() + 1;
    // qMax turns a missing selection (index -1) into 0.
    const int pitches = qMax(0, comboNotate->currentIndex());
    // Each field is written, and the question marked modified, only when its value differs.
    for (auto [field, value] : {std::pair<int *, int>{&q->EDIT_ALLOWED_VOICES, voices},
                                {&q->EDIT_MODE_DURATIONS, durations},
                                {&q->EDIT_MODE_PITCHES, pitches}}) {
        if (*field != value) {
            *field = value;
            q->modified = true;
        }
    }
}

// Replaces the marks from text and treats them as untouched again; only the marks reach the score,
// because the part lists are switched off.
void TQuestionExtractOptions::setMarks(const QString &positionsText)
{
    TNotationSelection marks(positionsText);
    m_marks = marks.positions;
    m_marksTouched = false;
    marks.hasPlayedParts = marks.hasVisibleParts = marks.hasPercussionParts = marks.hasEditableParts = false;
    notation->score()->applySelection(marks, false, false, false);
    notation->refresh();
}

void TQuestionExtractOptions::scheduleReshow()
{
    // Several quick clicks make one rebuild; the dialog is the timer's context, so none fires after it goes.
    if (m_reshowPending)
        return;
    m_reshowPending = true;
    // The 10 ms delay lets the clicks that arrive meanwhile share this one rebuild.
    QTimer::singleShot(10, this, &TQuestionExtractOptions::reshow);
}

// Storing first makes the rebuild parse the current toggles rather than the old OPTIONS; for a
// read-only question nothing is stored and the stored options are shown again.
void TQuestionExtractOptions::reshow()
{
    m_reshowPending = false;
    storeSelections();
    setExtract(m_session, m_question, m_row, m_extract, true);
}

void TQuestionExtractOptions::on_btnHelp_clicked()
{
    THelpSystem::instance()->showHelp(
        helpPageFor(m_row ? m_row->EXTRACT_USAGE : 0, m_question ? m_question->QUESTION_TYPE : 0));
}

// Choosing "Replace with rests" (index 0) resets and disables Locked Content, matching how
// storeSelections writes durations 0.
void TQuestionExtractOptions::on_comboSelections_currentIndexChanged(int index)
{
    if (m_updating)
        return;
    comboLocked->setEnabled(index != 0);
    if (index == 0)
        comboLocked->setCurrentIndex(0);
    setComboNotateText();
    scheduleReshow();
}

void TQuestionExtractOptions::display_option_clicked()
{
    if (!m_updating)
        scheduleReshow();
}

// The second notate item reads "Replace existing note(s)" only when selections are displayed and
// the lock is not "Rhythm & pitches"; for example, Display with lock Rhythm gives the replace
// text.
void TQuestionExtractOptions::setComboNotateText()
{
    const bool replace = comboSelections->currentIndex() == 1 && comboLocked->currentIndex() != 2;
    comboNotate->setItemText(1, replace ? tr("Replace existing note(s)") : tr("Add single notes only"));
}

// Unchecking needs a full rebuild, because the part is only turned back from percussion by
// reloading; checking converts the part in place, and calls setStaffLines(0, -1) when the stored
// selection hides staff lines.
void TQuestionExtractOptions::partPercussionToggled(int partIndex, bool checked)
{
    if (m_updating)
        return;
    TNotationScore *score = notation->score();
    if (!checked) {
        scheduleReshow();
        return;
    }
    if (partIndex < 0 || partIndex >= score->partCount())
        return;
    score->part(partIndex)->makePercussion();
    if (!m_selection.showStaffLines)
        score->part(partIndex)->setStaffLines(0, -1);
    notation->refresh();
}

// The menu maps to (first, others) as follows: first-part gives (true, false), all-visible gives
// (true, true), and all-hidden gives (false, false). Play toggles are set in playback usages, view
// toggles otherwise.
void TQuestionExtractOptions::partsMenuTriggered(QAction *action)
{
    if (!editable())
        return;
    const bool playMode = m_row && isPlaybackUsage(m_row->EXTRACT_USAGE);
    setPartsChecked(playMode, action != actionAllPartsHidden, action == actionAllPartsVisible);
}

// m_updating keeps the toggles' signals from rebuilding per part. Unchecking a percussion part
// needs one rebuild at the end, for the reason given in partPercussionToggled.
void TQuestionExtractOptions::setPartsChecked(bool playMode, bool first, bool others)
{
    m_updating = true;
    bool reshowNeeded = false;
    TNotationScore *score = notation->score();
    for (int i = 0; i < score->partCount(); ++i) {
        TPartLabelButtons *buttons = notation->partButtons(i);
        if (!buttons)
            continue;
        const bool on = i == 0 ? first : others;
        if (!on && buttons->isPercussionChecked())
            reshowNeeded = true;
        if (playMode)
            buttons->setPlayChecked(on);
        else
            buttons->setViewChecked(on);
    }
    // In view mode the jazz and figured chord rows follow the "others" setting.
    if (!playMode) {
        if (TPartLabelButtons *jazz = notation->jazzRowButtons())
            jazz->setViewChecked(others);
        if (TPartLabelButtons *figured = notation->figuredRowButtons())
            figured->setViewChecked(others);
    }
    notation->refresh();
    m_updating = false;
    if (reshowNeeded)
        scheduleReshow();
}

// Selections are stored first and the row is passed to the load, so the load receives the row's
// freshly written OPTIONS.
void TQuestionExtractOptions::playClicked()
{
    storeSelections();
    if (!m_extract || !m_row)
        return;
    TNotationScore *score = m_playback->score();
    m_playback->clear();
    // A load error is not reported: the controls play what the score then holds.
    frameworkhooks::loadExtractNotation(m_extract, score, m_row, nullptr);
    // Piano-only playback applies only to euPromptNotationPlay rows whose question asks for it.
    score->playPianoOnly = m_row->EXTRACT_USAGE == euPromptNotationPlay && m_question && m_question->PLAY_PIANO_INSTEAD;
}

// Read-only questions and empty scores always pass. Otherwise one rule is checked per usage:
// display usages need a visible part, playback usages need a played part, usage 24 checks tied
// notes for notate questions and the question's notation otherwise, and assessment (except type 7)
// checks the assessment. Any problem goes to a question box whose answer is returned.
bool TQuestionExtractOptions::validateSelections()
{
    if (!editable())
        return true;
    storeSelections();
    if (notation->score()->partCount() == 0)
        return true;
    const int usage = m_row ? m_row->EXTRACT_USAGE : 0;
    // m_question is set here, because editable() returned true.
    const int type = m_question->QUESTION_TYPE;
    QString problem;
    if (usage == 3 || usage == 12 || usage == 22) {
        if (m_selection.visibleParts.isEmpty())
            problem = tr("You must have at least one visible part.");
    } else if (isPlaybackUsage(usage)) {
        if (m_selection.playedParts.isEmpty())
            problem = tr("You must choose at least one part to be played.");
    } else if (usage == 24) {
        if (type == 3 && m_selection.tieCut)
            problem = tr("For tied notes, both notes must be selected or unselected.  You have selected only one note "
                         "of a tied pair.");
        else
            problem = frameworkhooks::checkQuestionNotation(m_session, m_question->QUESTION_NUM);
    } else if (usage == 26 && type != 7) {
        problem = frameworkhooks::checkQuestionAssessment(m_session, m_question->QUESTION_NUM);
    }
    if (problem.isEmpty())
        return true;
    return questionBoxWithDetails(this, tr("Validate selections"), problem, TTaskResult(), tr("Exit anyway"),
                                  tr("Return to selections"));
}

// Sound stops even when the close is refused; ignoring the event keeps the dialog open on the
// selections.
void TQuestionExtractOptions::closeEvent(QCloseEvent *e)
{
    optionsStopSound();
    if (!validateSelections()) {
        e->ignore();
        return;
    }
    TVelnorForm::closeEvent(e);
}

// The layout is activated first so that the dialog is fitted to the preferred size computed in
// setExtract with current size hints.
void TQuestionExtractOptions::showEvent(QShowEvent *e)
{
    if (layout())
        layout()->activate();
    fitToMainWindow(this, nullptr, preferredSize(), 20);
    TVelnorForm::showEvent(e);
}
