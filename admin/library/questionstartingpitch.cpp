/*
 * Builds and runs a dialog that edits a question record's starting-pitch type, generated key,
 * instrument, count-in and metronome fields. setQuestion loads the record into the controls and
 * runs startingType_clicked. That call either points the extract widget at the usage for the
 * chosen radio button, or refills the tonality combo with chord qualities or cadences for a
 * generated start. updateEnabled then disables the count-in for audio starts and the metronome
 * unless the prompt plays notation, and resets those values on editable questions. On close,
 * gatherQuestion writes back only the values that differ and sets the record's modified flag.
 */
#include "admin/library/questionstartingpitch.h"

#include "admin/library/contentextractedwidget.h"
#include "app/helpsystem.h"
#include "records/catalogue/midiinstrument.h"
#include "records/library/contentquestion.h"
#include "theory/keychoices.h"
#include "theory/timesig.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttempowidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// These window flags give the dialog a title and a close button only, with no minimise or maximise
// controls.
TQuestionStartingPitch::TQuestionStartingPitch(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("QuestionStartingPitch"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    windowCaption = new QLabel(this);
    windowCaption->setObjectName(QStringLiteral("windowCaption"));
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    btnHelp->setIconSize(QSize(20, 20));
    top->addWidget(windowCaption);
    top->addStretch(1);
    top->addWidget(btnHelp);
    layout->addLayout(top);

    startingPitchGroup = new QGroupBox(this);
    startingPitchGroup->setObjectName(QStringLiteral("startingPitchGroup"));
    auto *sl = new QVBoxLayout(startingPitchGroup);
    startingPitchType = new QWidget(startingPitchGroup);
    startingPitchType->setObjectName(QStringLiteral("startingPitchType"));
    auto *tl = new QHBoxLayout(startingPitchType);
    tl->setContentsMargins(0, 0, 0, 0);
    // The order of these calls sets the left-to-right order of the radio buttons. That order
    // differs from their button-group ids: MIDI is fourth on screen but has id 6.
    auto radio = [this, tl](const char *name) {
        auto *b = new QRadioButton(startingPitchType);
        b->setObjectName(QLatin1String(name));
        tl->addWidget(b);
        return b;
    };
    startingNone = radio("startingNone");
    startingNotation = radio("startingNotation");
    startingAudio = radio("startingAudio");
    startingMidi = radio("startingMidi");
    startingNote = radio("startingNote");
    startingChord = radio("startingChord");
    startingCadence = radio("startingCadence");
    tl->addStretch(1);
    sl->addWidget(startingPitchType);
    // The stack has two pages. The extract page is used for None, Notation, Audio and MIDI. The
    // generate page is used for Note, Chord and Cadence.
    stackedWidget = new QStackedWidget(startingPitchGroup);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pageExtract = new QWidget(stackedWidget);
    pageExtract->setObjectName(QStringLiteral("pageExtract"));
    auto *el = new QVBoxLayout(pageExtract);
    startingExtract = new TContentExtractedWidget(pageExtract);
    startingExtract->setObjectName(QStringLiteral("startingExtract"));
    el->addWidget(startingExtract);
    el->addStretch(1);
    pageGenerate = new QWidget(stackedWidget);
    pageGenerate->setObjectName(QStringLiteral("pageGenerate"));
    auto *gl = new QFormLayout(pageGenerate);
    lblTonality = new QLabel(pageGenerate);
    lblTonality->setObjectName(QStringLiteral("lblTonality"));
    startingTonality = new TComboBox(pageGenerate);
    startingTonality->setObjectName(QStringLiteral("startingTonality"));
    lblTonic = new QLabel(pageGenerate);
    lblTonic->setObjectName(QStringLiteral("lblTonic"));
    startingTonicNote = new TComboBox(pageGenerate);
    startingTonicNote->setObjectName(QStringLiteral("startingTonicNote"));
    lblInstrument = new QLabel(pageGenerate);
    lblInstrument->setObjectName(QStringLiteral("lblInstrument"));
    startingInstrument = new TComboBox(pageGenerate);
    startingInstrument->setObjectName(QStringLiteral("startingInstrument"));
    gl->addRow(lblTonality, startingTonality);
    gl->addRow(lblTonic, startingTonicNote);
    gl->addRow(lblInstrument, startingInstrument);
    stackedWidget->addWidget(pageExtract);
    stackedWidget->addWidget(pageGenerate);
    // The generate page shows until setQuestion checks a stored type.
    stackedWidget->setCurrentWidget(pageGenerate);
    sl->addWidget(stackedWidget);
    layout->addWidget(startingPitchGroup);

    countInGroup = new QGroupBox(this);
    countInGroup->setObjectName(QStringLiteral("countInGroup"));
    auto *cl = new QFormLayout(countInGroup);
    countInNote = new QLabel(countInGroup);
    countInNote->setObjectName(QStringLiteral("label"));
    countInNote->setWordWrap(true);
    cl->addRow(countInNote);
    countinTimeSig = new TComboBox(countInGroup);
    countinTimeSig->setObjectName(QStringLiteral("countinTimeSig"));
    countinTempo = new TTempoInput(countInGroup);
    countinTempo->setObjectName(QStringLiteral("countinTempo"));
    countinBars = new TComboBox(countInGroup);
    countinBars->setObjectName(QStringLiteral("countinBars"));
    cl->addRow(tr("Time Signature"), countinTimeSig);
    cl->addRow(tr("Tempo"), countinTempo);
    cl->addRow(tr("Bars"), countinBars);
    layout->addWidget(countInGroup);
    metronomeGroup = new QGroupBox(this);
    metronomeGroup->setObjectName(QStringLiteral("metronomeGroup"));
    auto *ml = new QVBoxLayout(metronomeGroup);
    playMetronome = new QCheckBox(metronomeGroup);
    playMetronome->setObjectName(QStringLiteral("playMetronome"));
    ml->addWidget(playMetronome);
    layout->addWidget(metronomeGroup);
    layout->addStretch(1);

    btnHelp->setVisible(THelpSystem::helpAvailable());
    setWindowTitle(QStringLiteral(" "));
    // These ids are the values stored in STARTING_TYPE, and startingType_clicked and updateEnabled
    // switch on them. Renumbering a button changes what existing records mean.
    startingTypeButtons = new TButtonGroup(this);
    startingTypeButtons->addButton(startingNone, 0);
    startingTypeButtons->addButton(startingNotation, 1);
    startingTypeButtons->addButton(startingAudio, 2);
    startingTypeButtons->addButton(startingNote, 3);
    startingTypeButtons->addButton(startingChord, 4);
    startingTypeButtons->addButton(startingCadence, 5);
    startingTypeButtons->addButton(startingMidi, 6);
    // This slot is connected by hand because its name does not follow the on_<object>_<signal>
    // pattern that connectSlotsByName needs.
    connect(startingTypeButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TQuestionStartingPitch::startingType_clicked);
    // These values go into STARTING_TONALITY when the type is Cadence. The list order (0, 2, 1, 3)
    // is only the display order.
    m_cadenceList = {{0, QStringLiteral("V-I")}, {2, QStringLiteral("V7-I")}, {1, QStringLiteral("V-i")},
                     {3, QStringLiteral("V7-i")}};
    m_tonalityList = {{1, tr("Major")}, {2, tr("Minor")}};
    // The first tonic row is -1, so a record whose tonic is -1 can still be selected.
    TIntTextList tonics{{-1, tr("Not applicable")}};
    tonics << keyTonicChoices();
    startingTonicNote->setValueItems(tonics, -1, -1);
    startingInstrument->setValueItems(TMidiInstrument::choiceList(TMidiInstrument::list()), 0, -1);
    countinTimeSig->setValueItems(TTimeSigData::instance().timeSigNames(), 0, -1);
    // Bars value 0 means no count-in. Values 1 to 100 follow it, and updateEnabled forces 0 for
    // audio starts.
    TIntTextList bars{{0, tr("< Not required >")}};
    TIntTextList numbers;
    numberedNames(numbers, 1, 100, QStringLiteral("%1"));
    bars << numbers;
    countinBars->setValueItems(bars, 0, -1);
    retranslate();
    // This wires on_btnHelp_clicked to btnHelp by object name. It must come after every named
    // child exists.
    QMetaObject::connectSlotsByName(this);
}

TQuestionStartingPitch::~TQuestionStartingPitch() = default;

void TQuestionStartingPitch::retranslate()
{
    windowCaption->setText(tr("Starting Pitch & Count-in"));
    btnHelp->setToolTip(tr("Help"));
    startingPitchGroup->setTitle(tr("Starting Pitch"));
    startingNone->setText(tr("None"));
    startingNotation->setText(tr("Notation"));
    startingAudio->setText(tr("Audio"));
    startingMidi->setText(tr("MIDI"));
    startingNote->setText(tr("Note"));
    startingChord->setText(tr("Chord"));
    startingCadence->setText(tr("Cadence"));
    // These two labels are filled only while empty, so that retranslating keeps the Chord, Cadence
    // or Note caption that startingType_clicked gave them.
    if (lblTonality->text().isEmpty())
        lblTonality->setText(tr("Tonality"));
    if (lblTonic->text().isEmpty())
        lblTonic->setText(tr("Tonic"));
    lblInstrument->setText(tr("Instrument"));
    countInGroup->setTitle(tr("Count-In"));
    countInNote->setText(tr("These values do not apply if play type notation, or if start type notation is used. "));
    metronomeGroup->setTitle(tr("Metronome"));
    playMetronome->setText(tr("Play metronome throughout"));
}

void TQuestionStartingPitch::setQuestion(TAppSession *session, TContentQuestion *question)
{
    m_session = session;
    m_question = question;
    // With a null question, the session and question pointers are still replaced, but the controls
    // keep what they show.
    if (!question)
        return;
    const bool editable = question->isEditable();
    startingPitchGroup->setEnabled(editable);
    countInGroup->setEnabled(editable);
    startingTypeButtons->setCheckedId(question->STARTING_TYPE);
    // This call comes before the combos are selected so that the tonality combo already holds the
    // cadence or tonality list for the stored type. Otherwise a stored cadence value could find no
    // row.
    startingType_clicked();
    // Picks the combo row whose value matches the stored field.
    auto select = [](TComboBox *combo, int value) {
        const int index = combo->indexOfValue(value);
        combo->setCurrentIndex(index);
    };
    select(startingTonality, question->STARTING_TONALITY);
    select(startingTonicNote, question->STARTING_TONIC);
    select(startingInstrument, question->STARTING_INSTRUMENT);
    select(countinBars, question->COUNTIN_BARS);
    select(countinTimeSig, question->COUNTIN_TIME_SIG);
    countinTempo->setTempo(TTimeSigClass::Type(question->COUNTIN_TIME_SIG), question->COUNTIN_TEMPO);
    playMetronome->setChecked(question->PLAY_METRONOME);
    // updateEnabled has to run again here, after the stored values are loaded, because it may
    // reset the count-in bars and the metronome. The call inside startingType_clicked ran before
    // those values were loaded.
    updateEnabled();
}

void TQuestionStartingPitch::startingType_clicked()
{
    // An id of -1, when no button is checked, falls to the default case: usage stays -1 and the
    // page does not change.
    const int type = startingTypeButtons->checkedId();
    int usage = -1;
    switch (type) {
    case 0:
        // None still shows the extract page, using usage 0.
        usage = 0;
        break;
    case 1:
        usage = euStartNotation;
        break;
    case 2:
        usage = euStartAudio;
        break;
    case 6:
        usage = euStartMidi;
        break;
    case 3:
    case 4:
    case 5: {
        // Keeps the previous tonality value if the new list contains it. For example, switching
        // from Chord with Minor (2) to Cadence selects V7-I (2). Switching from Cadence V7-i (3)
        // to Chord finds no 3 among {1, 2}, so it falls back to the first entry, Major (1).
        const int kept = startingTonality->currentValue(-1);
        const TIntTextList &list = type == 5 ? m_cadenceList : m_tonalityList;
        int value = list.first().value;
        for (const TIntText &item : list)
            if (item.value == kept)
                value = kept;
        startingTonality->setValueItems(list, value, -1);
        startingTonality->setCurrentIndex(startingTonality->indexOfValue(value));
        lblTonality->setText(type == 5 ? tr("Cadence") : tr("Chord"));
        // For a single note (type 3), the tonality combo is disabled, but gatherQuestion still
        // stores its value.
        lblTonality->setEnabled(type != 3);
        startingTonality->setEnabled(type != 3);
        lblTonic->setText(type == 3 ? tr("Note") : tr("Tonic"));
        stackedWidget->setCurrentWidget(pageGenerate);
        break;
    }
    default:
        break;
    }
    // The extract types hand the session, the question and the usage to the extract widget before
    // its page is shown.
    if (usage >= 0) {
        startingExtract->setExtract(m_session, m_question, usage, 0);
        stackedWidget->setCurrentWidget(pageExtract);
    }
    updateEnabled();
}

void TQuestionStartingPitch::updateEnabled()
{
    if (!m_question)
        return;
    const bool editable = m_question->isEditable();
    const int type = startingTypeButtons->checkedId();
    // An audio start (type 2) disables the whole count-in group. On an editable question it also
    // selects bars 0, meaning not required.
    countInGroup->setEnabled(editable && type != 2);
    if (editable && type == 2)
        countinBars->setCurrentIndex(countinBars->indexOfValue(0));
    // The metronome applies only when the prompt plays notation. Otherwise an editable question
    // has it unchecked, so gatherQuestion stores false.
    metronomeGroup->setEnabled(editable && m_question->PROMPT_PLAY_TYPE == euPromptNotationPlay);
    if (editable && m_question->PROMPT_PLAY_TYPE != euPromptNotationPlay)
        playMetronome->setChecked(false);
}

void TQuestionStartingPitch::gatherQuestion()
{
    // A question that may not change keeps its stored values, even those the lists cannot show.
    TContentQuestion *q = m_question;
    if (!q || !q->isEditable())
        return;
    // assign compares before writing, so modified is set only when a field really changes, and
    // reopening then closing without edits leaves the record clean.
    auto assign = [q](auto &field, auto value) {
        if (field != value) {
            field = value;
            q->modified = true;
        }
    };
    const int type = startingTypeButtons->checkedId();
    // With no button checked, the stored type is kept.
    if (type != -1)
        assign(q->STARTING_TYPE, type);
    assign(q->STARTING_TONALITY, startingTonality->currentValue(0));
    assign(q->STARTING_TONIC, startingTonicNote->currentValue(0));
    assign(q->STARTING_INSTRUMENT, startingInstrument->currentValue(0));
    assign(q->COUNTIN_BARS, countinBars->currentValue(0));
    const int timeSig = countinTimeSig->currentValue(0);
    // A time-signature value of 0 leaves COUNTIN_TIME_SIG unchanged. Any other value is wrapped in
    // TTimeSig before it is compared.
    if (timeSig != 0)
        assign(q->COUNTIN_TIME_SIG, TTimeSig(timeSig));
    assign(q->COUNTIN_TEMPO, countinTempo->tempo());
    assign(q->PLAY_METRONOME, playMetronome->isChecked());
}

void TQuestionStartingPitch::on_btnHelp_clicked()
{
    THelpSystem::instance()->showHelp(QStringLiteral("/admin/library_question_starting_pitch.html"));
}

void TQuestionStartingPitch::closeEvent(QCloseEvent *e)
{
    // The dialog has no separate OK step: every close copies the controls into the record before
    // the base class handles the event.
    gatherQuestion();
    TVelnorForm::closeEvent(e);
}
