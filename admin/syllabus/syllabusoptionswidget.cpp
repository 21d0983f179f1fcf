/*
 * Builds the general drill-options form and moves values between it and a TDrillOptions record.
 * The combo boxes must hold their catalogue choices before loadOptions selects values in them, and
 * fillChoices and retranslate provide those choices. loadOptions copies the record into the
 * widgets and into a working copy of the solfege syllables. saveOptions writes back only the
 * values that differ, raising rowModified or solfegeModified. Each play button stops any playback
 * in progress and plays a short sample of the current choice; it does nothing when there is no
 * player or no choice.
 */
#include "admin/syllabus/syllabusoptionswidget.h"

#include "core/programsettings.h"
#include "leveledit/dialogs/tsolfegesyllablesform.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/drilloptions.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"
#include "ui/velnorform.h"
#include "uiwidgets/tcombobox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString optionsText(const char *text)
{
    return QCoreApplication::translate("syllabusOptionsWidget", text);
}

QFrame *optionsLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton *playButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    return b;
}

TComboBox *optionsCombo(QWidget *parent, const char *name, bool shortPopup)
{
    auto *c = new TComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // shortPopup caps the popup at eight visible rows; only the two tap-hand boxes pass false.
    if (shortPopup)
        c->setMaxVisibleItems(8);
    return c;
}

// A combo box's value, 0 when it has no current item.
int comboValue(const TComboBox *combo)
{
    return combo->currentValue(0);
}

} // namespace

TSyllabusOptionsWidget::TSyllabusOptionsWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syllabusOptionsWidget"));
    // With exclusivity on, at most one do style can be checked; loadOptions turns it off briefly
    // to clear the group.
    doStyleGroup = new QButtonGroup(this);
    doStyleGroup->setExclusive(true);

    outerGrid = new QGridLayout(this);
    outerGrid->setContentsMargins(0, 0, 0, 0);

    groupRhythmTerminology = new QGroupBox(this);
    groupRhythmTerminology->setObjectName(QStringLiteral("groupRhythmTerminology"));
    auto *rhythmLayout = new QVBoxLayout(groupRhythmTerminology);
    cbRhythmUS = new QCheckBox(groupRhythmTerminology);
    cbRhythmUS->setObjectName(QStringLiteral("cbRhythmUS"));
    cbRhythmUK = new QCheckBox(groupRhythmTerminology);
    cbRhythmUK->setObjectName(QStringLiteral("cbRhythmUK"));
    // The UK box and the single-instrument radio start checked until loadOptions applies a record.
    cbRhythmUK->setChecked(true);
    rhythmLayout->addWidget(cbRhythmUS);
    rhythmLayout->addWidget(cbRhythmUK);
    outerGrid->addWidget(groupRhythmTerminology, 0, 0);

    groupInstrumentChoice = new QGroupBox(this);
    groupInstrumentChoice->setObjectName(QStringLiteral("groupInstrumentChoice"));
    auto *choiceLayout = new QVBoxLayout(groupInstrumentChoice);
    rbInstrumentSingle = new QRadioButton(groupInstrumentChoice);
    rbInstrumentSingle->setObjectName(QStringLiteral("rbInstrumentSingle"));
    rbInstrumentSingle->setChecked(true);
    rbInstrumentRandom = new QRadioButton(groupInstrumentChoice);
    rbInstrumentRandom->setObjectName(QStringLiteral("rbInstrumentRandom"));
    choiceLayout->addWidget(rbInstrumentSingle);
    choiceLayout->addWidget(rbInstrumentRandom);
    outerGrid->addWidget(groupInstrumentChoice, 0, 1);

    solfegeGroup = new QGroupBox(this);
    solfegeGroup->setObjectName(QStringLiteral("solfegeGroup"));
    auto *solfegeLayout = new QVBoxLayout(solfegeGroup);
    fixedDo = new QRadioButton(solfegeGroup);
    fixedDo->setObjectName(QStringLiteral("fixedDo"));
    movableDo = new QRadioButton(solfegeGroup);
    movableDo->setObjectName(QStringLiteral("movableDo"));
    movableDoLa = new QRadioButton(solfegeGroup);
    movableDoLa->setObjectName(QStringLiteral("movableDoLa"));
    btnSolfegeSyllables = new QPushButton(solfegeGroup);
    btnSolfegeSyllables->setObjectName(QStringLiteral("btnSolfegeSyllables"));
    btnSolfegeSyllables->setProperty("style", QStringLiteral("btnBlank"));
    solfegeLayout->addWidget(fixedDo);
    solfegeLayout->addWidget(movableDo);
    solfegeLayout->addWidget(movableDoLa);
    solfegeLayout->addWidget(optionsLine(solfegeGroup));
    solfegeLayout->addWidget(btnSolfegeSyllables);
    outerGrid->addWidget(solfegeGroup, 1, 0);

    groupInstrumentSound = new QGroupBox(this);
    groupInstrumentSound->setObjectName(QStringLiteral("groupInstrumentSound"));
    auto *soundGrid = new QGridLayout(groupInstrumentSound);
    int row = 0;
    // Each call puts the label across both columns on one row, and the combo with its optional
    // play button on the next, so row advances by two. The instrument uses rows 0-1, drum play 2-3
    // and drum tap 4-5, followed by the line on 6 and the right hand on 7-8. The left-hand label
    // and the two-hand button share row 9, its combo takes 10 and the stretch takes 11.
    auto addSound = [&](QLabel *&label, TComboBox *combo, QToolButton *button) {
        label = new QLabel(groupInstrumentSound);
        soundGrid->addWidget(label, row++, 0, 1, 2);
        soundGrid->addWidget(combo, row, 0);
        if (button)
            soundGrid->addWidget(button, row, 1);
        ++row;
    };
    comboInstrument = optionsCombo(groupInstrumentSound, "comboInstrument", true);
    btnPlayInstrumentSoundExample = playButton(groupInstrumentSound, "btnPlayInstrumentSoundExample");
    addSound(labelInstrument, comboInstrument, btnPlayInstrumentSoundExample);
    comboDrumPlay = optionsCombo(groupInstrumentSound, "comboDrumPlay", true);
    btnPlayDrumExample = playButton(groupInstrumentSound, "btnPlayDrumExample");
    addSound(labelDrumPlay, comboDrumPlay, btnPlayDrumExample);
    comboDrumTap = optionsCombo(groupInstrumentSound, "comboDrumTap", true);
    btnPlayDrumTapExample = playButton(groupInstrumentSound, "btnPlayDrumTapExample");
    addSound(labelDrumTap, comboDrumTap, btnPlayDrumTapExample);
    soundGrid->addWidget(optionsLine(groupInstrumentSound), row++, 0, 1, 2);
    comboDrumTapRight = optionsCombo(groupInstrumentSound, "comboDrumTapRight", false);
    addSound(labelDrumTapRight, comboDrumTapRight, nullptr);
    labelDrumTapLeft = new QLabel(groupInstrumentSound);
    btnPlayDrumTapBothExample = playButton(groupInstrumentSound, "btnPlayDrumTapBothExample");
    soundGrid->addWidget(labelDrumTapLeft, row, 0);
    soundGrid->addWidget(btnPlayDrumTapBothExample, row++, 1);
    comboDrumTapLeft = optionsCombo(groupInstrumentSound, "comboDrumTapLeft", false);
    soundGrid->addWidget(comboDrumTapLeft, row++, 0);
    soundGrid->setRowStretch(row, 1);
    // The sound group spans outer rows 1 and 2 beside the solfege and metronome groups; outer row
    // 3 takes the spare height.
    outerGrid->addWidget(groupInstrumentSound, 1, 1, 2, 1);

    groupMetronome = new QGroupBox(this);
    groupMetronome->setObjectName(QStringLiteral("groupMetronome"));
    auto *metronomeGrid = new QGridLayout(groupMetronome);
    labelMetronomeStart = new QLabel(groupMetronome);
    comboMetronomeStart = optionsCombo(groupMetronome, "comboMetronomeStart", true);
    labelMetronomeBeat = new QLabel(groupMetronome);
    comboMetronomeBeat = optionsCombo(groupMetronome, "comboMetronomeBeat", true);
    btnPlayMetronomeSoundExample = playButton(groupMetronome, "btnPlayMetronomeSoundExample");
    metronomeGrid->addWidget(labelMetronomeStart, 0, 0);
    metronomeGrid->addWidget(comboMetronomeStart, 1, 0);
    metronomeGrid->addWidget(labelMetronomeBeat, 2, 0);
    metronomeGrid->addWidget(btnPlayMetronomeSoundExample, 2, 1);
    metronomeGrid->addWidget(comboMetronomeBeat, 3, 0);
    outerGrid->addWidget(groupMetronome, 2, 0);
    outerGrid->setRowStretch(3, 1);

    setTabOrder(cbRhythmUS, cbRhythmUK);
    setTabOrder(cbRhythmUK, rbInstrumentSingle);
    setTabOrder(rbInstrumentSingle, rbInstrumentRandom);
    setTabOrder(rbInstrumentRandom, fixedDo);
    setTabOrder(fixedDo, movableDo);
    setTabOrder(movableDo, movableDoLa);
    setTabOrder(movableDoLa, btnSolfegeSyllables);
    setTabOrder(btnSolfegeSyllables, comboInstrument);
    setTabOrder(comboInstrument, btnPlayInstrumentSoundExample);
    setTabOrder(btnPlayInstrumentSoundExample, comboDrumPlay);
    setTabOrder(comboDrumPlay, btnPlayDrumExample);
    setTabOrder(btnPlayDrumExample, comboDrumTap);
    setTabOrder(comboDrumTap, btnPlayDrumTapExample);
    setTabOrder(btnPlayDrumTapExample, comboMetronomeStart);
    setTabOrder(comboMetronomeStart, comboMetronomeBeat);
    setTabOrder(comboMetronomeBeat, btnPlayMetronomeSoundExample);

    // retranslate runs before the do-style buttons join the group; besides setting texts, it calls
    // fillChoices, so the combos hold choices from here on.
    retranslate();
    // Button ids are the doStyle values kept in the syllables record; checkedId and button(id)
    // convert between the two in loadOptions and saveOptions.
    doStyleGroup->addButton(fixedDo, TSolfegeSyllables::FixedDo);
    doStyleGroup->addButton(movableDo, 1);
    doStyleGroup->addButton(movableDoLa, 2);
    applyButtonImages(this);

    connect(btnPlayDrumExample, &QToolButton::clicked, this, &TSyllabusOptionsWidget::on_btnPlayDrumExample_clicked);
    connect(btnPlayDrumTapExample, &QToolButton::clicked, this,
            &TSyllabusOptionsWidget::on_btnPlayDrumTapExample_clicked);
    connect(btnPlayDrumTapBothExample, &QToolButton::clicked, this,
            &TSyllabusOptionsWidget::on_btnPlayDrumTapBothExample_clicked);
    connect(btnPlayInstrumentSoundExample, &QToolButton::clicked, this,
            &TSyllabusOptionsWidget::on_btnPlayInstrumentSoundExample_clicked);
    connect(btnPlayMetronomeSoundExample, &QToolButton::clicked, this,
            &TSyllabusOptionsWidget::on_btnPlayMetronomeSoundExample_clicked);
    connect(btnSolfegeSyllables, &QPushButton::clicked, this, &TSyllabusOptionsWidget::on_btnSolfegeSyllables_clicked);
    // Choosing a do style on a record that had none makes its syllables editable.
    connect(doStyleGroup, &QButtonGroup::idClicked, this, &TSyllabusOptionsWidget::doStyle_clicked);
}

TSyllabusOptionsWidget::~TSyllabusOptionsWidget() = default;

void TSyllabusOptionsWidget::applyRhythmLanguageRule()
{
    // With a German interface, the US box is disabled and the UK box hidden.
    const bool german = TProgramSettings::instance()->isGermanLanguage();
    cbRhythmUS->setEnabled(!german);
    cbRhythmUK->setVisible(!german);
}

void TSyllabusOptionsWidget::fillChoices()
{
    // The three tap boxes get the list built with true, and the playback and metronome boxes the
    // list built with false.
    const TIntTextList allDrums = TMidiDrum::choiceList(TMidiDrum::list(), false);
    const TIntTextList sampledDrums = TMidiDrum::choiceList(TMidiDrum::list(), true);
    for (TComboBox *combo : {comboDrumPlay, comboMetronomeStart, comboMetronomeBeat})
        combo->setValueItems(allDrums, 0, 0);
    for (TComboBox *combo : {comboDrumTap, comboDrumTapLeft, comboDrumTapRight})
        combo->setValueItems(sampledDrums, 0, 0);
    // retranslate reads the current values before calling this and sets them again afterwards.
    comboInstrument->setValueItems(TMidiInstrument::choiceList(TMidiInstrument::list()), 0, 0);
}

void TSyllabusOptionsWidget::loadOptions(const TDrillOptions &options)
{
    cbRhythmUS->setChecked(options.rhythmUSFlag);
    cbRhythmUK->setChecked(options.rhythmUKFlag);
    // The two radios share a group box, so checking one unchecks the other.
    if (options.randomInstrument)
        rbInstrumentRandom->setChecked(true);
    else
        rbInstrumentSingle->setChecked(true);
    comboInstrument->setCurrentValue(options.instrumentNumber);
    comboDrumPlay->setCurrentValue(options.drumNumber);
    comboDrumTap->setCurrentValue(options.drumNumberTap);
    // A stored value of 0 or less for either tap hand falls back to drum number 56 on the left and
    // 39 on the right.
    comboDrumTapLeft->setCurrentValue(options.drumNumberTapLeft > 0 ? options.drumNumberTapLeft : 56);
    comboDrumTapRight->setCurrentValue(options.drumNumberTapRight > 0 ? options.drumNumberTapRight : 39);
    comboMetronomeStart->setCurrentValue(options.metronomeStart);
    comboMetronomeBeat->setCurrentValue(options.metronomeBeat);
    syllables = options.solfege;
    // Syllables are edited in this working copy; syllablesEdited tells saveOptions whether the
    // editor changed them.
    syllablesEdited = false;
    // A reused pane must not carry the previous record's do style into this one.
    doStyleGroup->setExclusive(false);
    // An exclusive group will not uncheck its checked button, so exclusivity is dropped while all
    // of the buttons are cleared.
    for (QAbstractButton *button : doStyleGroup->buttons())
        button->setChecked(false);
    doStyleGroup->setExclusive(true);
    // When no button carries the stored doStyle, none is checked and the syllable button stays
    // disabled.
    if (QAbstractButton *button = doStyleGroup->button(syllables.doStyle))
        button->setChecked(true);
    btnSolfegeSyllables->setEnabled(doStyleGroup->checkedButton() != nullptr);
}

void TSyllabusOptionsWidget::saveOptions(TDrillOptions &options)
{
    // Both helpers raise rowModified only on an actual change, so saving unchanged values leaves
    // the record unmarked.
    auto setFlag = [&](bool &column, bool value) {
        if (column != value) {
            column = value;
            options.rowModified = true;
        }
    };
    // A box without a current item (a stored sound the catalogue lacks) keeps the stored value.
    auto setValue = [&](int &column, const TComboBox *combo) {
        const int value = comboValue(combo);
        if (value != 0 && column != value) {
            column = value;
            options.rowModified = true;
        }
    };
    setFlag(options.rhythmUSFlag, cbRhythmUS->isChecked());
    setFlag(options.rhythmUKFlag, cbRhythmUK->isChecked());
    setFlag(options.randomInstrument, rbInstrumentRandom->isChecked());
    setValue(options.instrumentNumber, comboInstrument);
    setValue(options.drumNumber, comboDrumPlay);
    setValue(options.drumNumberTap, comboDrumTap);
    setValue(options.drumNumberTapLeft, comboDrumTapLeft);
    setValue(options.drumNumberTapRight, comboDrumTapRight);
    setValue(options.metronomeStart, comboMetronomeStart);
    setValue(options.metronomeBeat, comboMetronomeBeat);

    // Without a checked do style the stored one stays (it may be one this pane cannot show).
    const int checked = doStyleGroup->checkedId();
    // Example: the stored style is 1, the user checks id 2 and edits no syllables. styleChanged
    // sets rowModified, and the copy with style 2 replaces options.solfege while solfegeModified
    // is left untouched. With the style unchanged and no edit, the function returns before
    // touching the syllables.
    syllables.doStyle = checked >= 0 ? checked : options.solfege.doStyle;
    const bool styleChanged = syllables.doStyle != options.solfege.doStyle;
    if (styleChanged)
        options.rowModified = true;
    else if (!syllablesEdited)
        return;
    // solfegeModified marks edited syllable names; a style change alone only sets rowModified.
    if (syllablesEdited)
        options.solfegeModified = true;
    options.solfege = syllables;
    // Cleared so a second save without further edits does not mark the syllables again.
    syllablesEdited = false;
}

void TSyllabusOptionsWidget::retranslate()
{
    // These five values are read before fillChoices rebuilds the lists and are set back
    // afterwards.
    const int drumPlay = comboValue(comboDrumPlay);
    const int drumTap = comboValue(comboDrumTap);
    const int instrument = comboValue(comboInstrument);
    const int beat = comboValue(comboMetronomeBeat);
    const int start = comboValue(comboMetronomeStart);

    groupRhythmTerminology->setTitle(optionsText("Rhythm Terminology"));
    cbRhythmUS->setText(optionsText("US style (half, quarter notes)"));
    cbRhythmUK->setText(optionsText("UK style (minims, crotchets)"));
    groupInstrumentChoice->setTitle(optionsText("Instrument Choice"));
    rbInstrumentSingle->setText(optionsText("Single instrument sound"));
    rbInstrumentRandom->setText(optionsText("Random instrument sounds"));
    solfegeGroup->setTitle(optionsText("Solfege Options"));
    fixedDo->setText(optionsText("Fixed Do"));
    movableDo->setText(optionsText("Movable Do"));
    movableDoLa->setText(optionsText("Movable Do - La"));
    btnSolfegeSyllables->setText(optionsText("Syllable Names"));
    groupInstrumentSound->setTitle(optionsText("Instrument Sounds"));
    labelInstrument->setText(optionsText("Single instrument sound"));
    labelDrumPlay->setText(optionsText("Drum playback sound"));
    labelDrumTap->setText(optionsText("Drum tapping sound (single)"));
    labelDrumTapRight->setText(optionsText("Drum tapping sound (right hand)"));
    labelDrumTapLeft->setText(optionsText("(left hand)"));
    groupMetronome->setTitle(optionsText("Metronome Sounds"));
    labelMetronomeStart->setText(optionsText("Start of bar sound"));
    labelMetronomeBeat->setText(optionsText("Beat sound"));
    for (QToolButton *b : {btnPlayInstrumentSoundExample, btnPlayDrumExample, btnPlayDrumTapExample,
                           btnPlayDrumTapBothExample, btnPlayMetronomeSoundExample})
        b->setProperty("style", optionsText("btnTool"));

    fillChoices();
    comboDrumPlay->setCurrentValue(drumPlay);
    comboDrumTap->setCurrentValue(drumTap);
    comboInstrument->setCurrentValue(instrument);
    comboMetronomeBeat->setCurrentValue(beat);
    comboMetronomeStart->setCurrentValue(start);
    // Applied on every retranslate, since the language setting is read afresh each time.
    applyRhythmLanguageRule();
}

bool TSyllabusOptionsWidget::showForMain() const
{
    // Compact mode hides the instrument-choice group along with others, so its hidden state
    // reports the mode.
    return groupInstrumentChoice->isHidden();
}

void TSyllabusOptionsWidget::setShowForMain(bool compact)
{
    // Only the rhythm terminology group stays visible in compact mode.
    for (QWidget *w : {static_cast<QWidget *>(groupInstrumentChoice), static_cast<QWidget *>(groupInstrumentSound),
                       static_cast<QWidget *>(groupMetronome), static_cast<QWidget *>(solfegeGroup),
                       static_cast<QWidget *>(btnSolfegeSyllables)})
        w->setHidden(compact);
    // Spacing drops to zero so the remaining group shows without gaps around the hidden cells;
    // otherwise the style's layout spacing is restored.
    if (compact) {
        outerGrid->setHorizontalSpacing(0);
        outerGrid->setVerticalSpacing(0);
    } else {
        outerGrid->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
        outerGrid->setVerticalSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    }
}

TMidiPlay *TSyllabusOptionsWidget::stoppedPlayer()
{
    // This is null when there is no audio system or it has no player, and every play handler then
    // does nothing.
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio ? audio->midiPlay() : nullptr;
    // Stopping first keeps one example from overlapping the one before.
    if (player)
        player->stop();
    return player;
}

void TSyllabusOptionsWidget::on_btnPlayDrumExample_clicked()
{
    TMidiPlay *player = stoppedPlayer();
    const int drum = comboValue(comboDrumPlay);
    // A value of 0 means the box has no current item, and nothing plays.
    if (player && drum > 0)
        player->playString(QStringLiteral("X10 L4 N%1 L8 N%1 N%1").arg(drum));
}

void TSyllabusOptionsWidget::on_btnPlayDrumTapExample_clicked()
{
    TMidiPlay *player = stoppedPlayer();
    const int drum = comboValue(comboDrumTap);
    if (player && drum > 0)
        player->playString(QStringLiteral("X10 L4 N%1 L8 N%1 N%1").arg(drum));
}

void TSyllabusOptionsWidget::on_btnPlayDrumTapBothExample_clicked()
{
    TMidiPlay *player = stoppedPlayer();
    const int right = comboValue(comboDrumTapRight);
    const int left = comboValue(comboDrumTapLeft);
    // Both hand boxes need a current item before the example is built.
    if (!player || right <= 0 || left <= 0)
        return;
    // Quintuplet eighths in the right hand against quarters in the left, eighth = 90.
    TSMF sequence;
    sequence.setTimeSig(TTimeSigClass::ts48);
    sequence.setTempo(90);
    TMidiPlayNoteList notes;
    parsePlayString(notes, QStringLiteral("X10 T4:5:4 EEEEE T4:5:4 EEEEE"), true);
    // Pitches are set after parsing, so every note of a hand sounds that hand's chosen drum.
    setAllPitches(notes, right, true);
    sequence.addNotes(notes, 0, 1, 0);
    parsePlayString(notes, QStringLiteral("X10 L4 EEEE L4 EEEE"), true);
    setAllPitches(notes, left, true);
    sequence.addNotes(notes, 0, 2, 0);
    // Events are sorted once both hands have been added, before the sequence goes to the player.
    sequence.sortEvents();
    player->playSMF(sequence, true, false, 0);
}

void TSyllabusOptionsWidget::on_btnPlayInstrumentSoundExample_clicked()
{
    TMidiPlay *player = stoppedPlayer();
    const int program = comboValue(comboInstrument);
    if (!player || program <= 0)
        return;
    // The chosen program is set on the player before the sample string, so the sample sounds in
    // that instrument.
    player->setInstrument(program);
    player->playString(QStringLiteral("O5 L8 CDEFGAB>C R <L0CEG L4>C"));
}

void TSyllabusOptionsWidget::on_btnPlayMetronomeSoundExample_clicked()
{
    TMidiPlay *player = stoppedPlayer();
    const int start = comboValue(comboMetronomeStart);
    const int beat = comboValue(comboMetronomeBeat);
    // The start-of-bar drum fills the first N slot and the beat drum the next three.
    if (player && start > 0 && beat > 0)
        player->playString(QStringLiteral("X10 L4 N%1 N%2 N%2 N%2").arg(start).arg(beat));
}

void TSyllabusOptionsWidget::on_btnSolfegeSyllables_clicked()
{
    // The checked style is copied in first, so the editor opens for the style now chosen even
    // before saving.
    const int checked = doStyleGroup->checkedId();
    if (checked >= 0)
        syllables.doStyle = checked;
    // Only an accepted edit sets the flag, and the changes stay in the pane's copy until
    // saveOptions.
    if (TSolfegeSyllablesForm::editSyllables(syllables, this))
        syllablesEdited = true;
}

void TSyllabusOptionsWidget::doStyle_clicked()
{
    // This is the same rule loadOptions applies: the syllable button is usable only while a do
    // style is checked.
    btnSolfegeSyllables->setEnabled(doStyleGroup->checkedButton() != nullptr);
}
