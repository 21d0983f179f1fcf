/*
 * Edits a notation score's score-wide options (time signature, bar count, beat grouping, beaming,
 * tempo, tonality, anacrusis, key signature) and its list of parts in one dialog. loadFromScore
 * copies the score into the widgets; each change of the selected part row stores the widgets into
 * the part named by m_currentPart and then shows the new row's part. Part edits reach the score on
 * row changes, part buttons and name typing, while score options are written only by
 * applyScoreOptions when the dialog closes. m_updating marks programmatic changes so handlers
 * ignore them, and the m_keep flags preserve score values the lists cannot show until the user
 * picks another.
 */
#include "notationeditor/notationeditorsettings.h"

#include "core/programsettings.h"
#include "leveledit/leveleditsupport.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "notation/notationvoice.h"
#include "notationview/beamgroupingwidget.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"
#include "theory/duration.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttempowidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// CustomizeWindowHint makes only the listed hints appear, so the window gets a title, maximise and
// close buttons but no minimise button.
constexpr Qt::WindowFlags settingsFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
// Upper limit on parts; the add and copy buttons and handlers stop at 16.
constexpr int maxParts = 16;
// Unpitched parts are forced onto this channel, and the channel list of pitched parts leaves it
// out, so pitched parts can never pick it in the dialog.
constexpr int drumChannel = 10;

// The object name matters: connectSlotsByName wires on_<name>_<signal> slots from it, and
// retranslate finds the unstored labels by it.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

QLabel *formLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

// Refills a combo keeping its value when still offered, else its first item; signals are blocked.
void refill(TComboBox *combo, const TIntTextList &items)
{
    const QSignalBlocker blocker(combo);
    const int value = combo->currentValue(INT_MIN);
    combo->clear();
    for (const TIntText &item : items)
        combo->addItem(item.text, item.value);
    combo->setCurrentIndex(combo->indexOfValueOrFirst(value));
}

// The snare drum: the unpitched instrument that plays drum 38, else the first unpitched one.
int defaultUnpitchedInstrument()
{
    // Stays 0 when the catalogue has no unpitched instrument, so 0 is returned in that case.
    int first = 0;
    for (const TInstrument *instrument : TInstrumentData::instance().instruments) {
        if (!instrument->UNPITCHED)
            continue;
        if (instrument->MIDI_DRUM_NUMBER == 38)
            return instrument->INSTRUMENT_NUM;
        if (first == 0)
            first = instrument->INSTRUMENT_NUM;
    }
    return first;
}

bool usesGrandStaff(int keyRangeNumber)
{
    // An unknown key range number gives null here, which counts as no grand staff.
    const TInstrumentKeyRange *range = TInstrumentData::instance().keyRanges.value(keyRangeNumber);
    return range && range->instrument && range->instrument->USES_GRAND_STAFF;
}

int midiVolumeSetting()
{
    // Caps the program's MIDI volume at 120, the top of the volume slider's range.
    return std::min(TProgramSettings::instance()->midiVolume, 120);
}

// A null measure (a bar the part does not reach) counts as empty; any event that is not a rest or
// empty counts as a note.
bool measureHasNotes(const TNotationMeasure *measure)
{
    if (!measure)
        return false;
    for (int v = 0; v < measure->voiceCount(); ++v) {
        const TNotationVoice *voice = measure->voiceAt(v);
        for (int e = 0; e < voice->eventCount(); ++e)
            if (!voice->event(e)->isRestOrEmpty())
                return true;
    }
    return false;
}

// True when any part has a note in that bar, so one filled part is enough to protect the bar.
bool barHasNotes(const TNotationScore *score, int barIndex)
{
    for (int p = 0; p < score->partCount(); ++p)
        if (measureHasNotes(score->part(p)->measureOrNull(barIndex)))
            return true;
    return false;
}

// Part names show a line break as the two characters "\n".
QString partNameForEdit(const QString &name)
{
    QString text = name;
    // Works on the copy; storePart turns the two characters back into a line break, e.g.
    // "Violin\nI" with a real break shows as "Violin\nI" typed with a backslash.
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

// Widgets are built first, the combos filled, and only then are named slots wired, so filling the
// lists fires none of the on_ handlers.
TNotationEditorSettings::TNotationEditorSettings(TNotation *notation, QWidget *parent)
    : TVelnorForm(parent, settingsFlags), m_notation(notation)
{
    buildForm();
    setWindowTitle(QStringLiteral(" "));
    btnHelp->setVisible(leveledit::permits(leveledit::Permission::ShowHelp));

    m_pitchedGroup = new TButtonGroup(this);
    // The ids 2 and 1 are the values m_pitchedMode uses (2 pitched, 1 unpitched), so showPart can
    // check a button with setCheckedId(m_pitchedMode).
    m_pitchedGroup->addButton(Pitched, 2);
    m_pitchedGroup->addButton(Unpitched, 1);
    connect(m_pitchedGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TNotationEditorSettings::PitchedGroup_clicked);

    for (const TIntText &item : TTimeSigData::instance().timeSigNames())
        TimeSig->addItem(item.text, item.value);
    TimeSig->setCurrentValue(TTimeSigClass::ts44);
    TIntTextList names;
    TTonalityData::instance().tonalityNames(names);
    for (const TIntText &item : names)
        tonality->addItem(item.text, item.value);
    keySignatureNames(names);
    for (const TIntText &item : names)
        KeySig->addItem(item.text, item.value);

    // Slots are wired here by object name, after every named widget exists; handlers connected
    // here read m_updating, which is cleared only after retranslate.
    QMetaObject::connectSlotsByName(this);
    retranslate();
    m_updating = false;
}

TNotationEditorSettings::~TNotationEditorSettings() = default;

// Null when the dialog has no notation; handlers that may run without one test for it.
TNotationScore *TNotationEditorSettings::score() const
{
    return m_notation ? m_notation->score() : nullptr;
}

// Builds the widget tree and gives each widget its object name; label texts are left empty here
// and filled by retranslate.
void TNotationEditorSettings::buildForm()
{
    setObjectName(QStringLiteral("NotationEditorSettings"));
    resize(707, 976);
    auto *mainLayout = new QVBoxLayout(this);

    auto *captionRow = new QHBoxLayout;
    windowCaption = formLabel(this, "windowCaption");
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    btnHelp = toolButton(this, "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    captionRow->addWidget(windowCaption);
    captionRow->addStretch();
    captionRow->addWidget(btnHelp);
    mainLayout->addLayout(captionRow);

    auto *scoreOptions = named(new QFrame(this), "ScoreOptions");
    auto *scoreOuter = new QVBoxLayout(scoreOptions);
    scoreOuter->setContentsMargins(0, 0, 0, 0);
    auto *frame3 = named(new QFrame(scoreOptions), "frame_3");
    frame3->setFrameShape(QFrame::StyledPanel);
    scoreOuter->addWidget(frame3);
    auto *grid = new QGridLayout(frame3);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    TimeSig = named(new TComboBox(frame3), "TimeSig");
    NumBars = named(new TComboBox(frame3), "NumBars");
    BeatGrouping = named(new TComboBox(frame3), "BeatGrouping");
    tempo = named(new TTempoInput(frame3), "tempo");
    BeamGrouping = named(new TBeamGroupingWidget(frame3), "BeamGrouping");
    BeamGrouping->setFrameShape(QFrame::NoFrame);
    tonality = named(new TComboBox(frame3), "tonality");
    Anacrusis = named(new TComboBox(frame3), "Anacrusis");
    AnacrusisCompensating = named(new QCheckBox(frame3), "AnacrusisCompensating");
    KeySig = named(new TComboBox(frame3), "KeySig");
    grid->addWidget(formLabel(frame3, "label_7"), 0, 0);
    grid->addWidget(TimeSig, 0, 1, 1, 2);
    grid->addWidget(formLabel(frame3, "lblBars"), 0, 3);
    grid->addWidget(NumBars, 0, 4);
    grid->addWidget(formLabel(frame3, "label_10"), 1, 0);
    grid->addWidget(BeatGrouping, 1, 1, 1, 2);
    grid->addWidget(formLabel(frame3, "label_9"), 1, 3);
    grid->addWidget(tempo, 1, 4);
    grid->addWidget(formLabel(frame3, "label_11"), 2, 0);
    grid->addWidget(BeamGrouping, 2, 1, 1, 2);
    grid->addWidget(formLabel(frame3, "lblTonality"), 2, 3);
    grid->addWidget(tonality, 2, 4);
    grid->addWidget(formLabel(frame3, "label_13"), 3, 0);
    grid->addWidget(Anacrusis, 3, 1);
    grid->addWidget(AnacrusisCompensating, 3, 2);
    grid->addWidget(formLabel(frame3, "label_8"), 3, 3);
    grid->addWidget(KeySig, 3, 4);
    mainLayout->addWidget(scoreOptions);

    auto *partsRow = new QHBoxLayout;
    windowCaption_2 = formLabel(this, "windowCaption_2");
    windowCaption_2->setProperty("style", QStringLiteral("heading1"));
    partsRow->addWidget(windowCaption_2);
    partsRow->addStretch();
    btnAddPart = toolButton(this, "btnAddPart");
    btnDeletePart = toolButton(this, "btnDeletePart");
    btnCopyPart = toolButton(this, "btnCopyPart");
    btnUpPart = toolButton(this, "btnUpPart");
    btnDownPart = toolButton(this, "btnDownPart");
    for (QToolButton *b : {btnAddPart, btnDeletePart, btnCopyPart, btnUpPart, btnDownPart})
        partsRow->addWidget(b);
    mainLayout->addLayout(partsRow);

    auto *partOptions = named(new QFrame(this), "PartOptions");
    partOptions->setFrameShape(QFrame::StyledPanel);
    auto *partRow = new QHBoxLayout(partOptions);
    Parts = named(new TListWidget(partOptions), "Parts");
    Parts->setMinimumWidth(200);
    Parts->setFrameShape(QFrame::StyledPanel);
    partRow->addWidget(Parts, 1);
    auto *editor = new QWidget(partOptions);
    auto *pg = new QGridLayout(editor);
    Pitched = named(new QRadioButton(editor), "Pitched");
    Unpitched = named(new QRadioButton(editor), "Unpitched");
    auto *radioRow = new QHBoxLayout;
    radioRow->addWidget(Pitched);
    radioRow->addWidget(Unpitched);
    radioRow->addStretch();
    pg->addLayout(radioRow, 1, 0, 1, 2);
    PartInstrument = named(new TComboBox(editor), "PartInstrument");
    pg->addWidget(PartInstrument, 2, 0, 1, 2);
    PartClefType = named(new TComboBox(editor), "PartClefType");
    PartClefType->setMinimumWidth(80);
    PartHasBraceToNext = named(new QCheckBox(editor), "PartHasBraceToNext");
    PartHasBraceToNext->setLayoutDirection(Qt::RightToLeft);
    pg->addWidget(PartClefType, 3, 0);
    pg->addWidget(PartHasBraceToNext, 3, 1, Qt::AlignRight);
    auto *nameLabel = formLabel(editor, "label_12");
    nameLabel->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    PartNameDraw = named(new QCheckBox(editor), "PartNameDraw");
    PartNameDraw->setLayoutDirection(Qt::RightToLeft);
    pg->addWidget(nameLabel, 5, 0);
    pg->addWidget(PartNameDraw, 5, 1, Qt::AlignRight);
    PartName = named(new QLineEdit(editor), "PartName");
    pg->addWidget(PartName, 6, 0, 1, 2);
    midiGroup = named(new QGroupBox(editor), "midiGroup");
    auto *mg = new QGridLayout(midiGroup);
    PartMidiInstrumentLabel = formLabel(midiGroup, "PartMidiInstrumentLabel");
    PartMidiInstrument = named(new TComboBox(midiGroup), "PartMidiInstrument");
    PartMidiChannel = named(new TComboBox(midiGroup), "PartMidiChannel");
    PartMidiVolume = named(new QSlider(Qt::Horizontal, midiGroup), "PartMidiVolume");
    PartMidiVolume->setRange(20, 120);
    PartMidiVolume->setValue(100);
    mg->addWidget(PartMidiInstrumentLabel, 0, 0);
    mg->addWidget(PartMidiInstrument, 0, 1);
    mg->addWidget(formLabel(midiGroup, "label_6"), 1, 0);
    mg->addWidget(PartMidiChannel, 1, 1);
    mg->addWidget(formLabel(midiGroup, "label_5"), 2, 0);
    mg->addWidget(PartMidiVolume, 2, 1);
    pg->addWidget(midiGroup, 8, 0, 1, 2);
    voicesGroup = named(new QGroupBox(editor), "voicesGroup");
    auto *vg = new QGridLayout(voicesGroup);
    PartVoice1StemDir = named(new TComboBox(voicesGroup), "PartVoice1StemDir");
    PartVoice2StemDir = named(new TComboBox(voicesGroup), "PartVoice2StemDir");
    vg->addWidget(formLabel(voicesGroup, "label_17"), 0, 0);
    vg->addWidget(PartVoice1StemDir, 0, 1);
    vg->addWidget(formLabel(voicesGroup, "label_18"), 1, 0);
    vg->addWidget(PartVoice2StemDir, 1, 1);
    pg->addWidget(voicesGroup, 9, 0, 1, 2);
    pg->setRowStretch(10, 1);
    partRow->addWidget(editor, 1);
    mainLayout->addWidget(partOptions, 1);

    // Tab order runs down the left column of the score grid, then the right one, then the part
    // buttons, list and part editor.
    QWidget::setTabOrder(TimeSig, BeatGrouping);
    QWidget::setTabOrder(BeatGrouping, Anacrusis);
    QWidget::setTabOrder(Anacrusis, AnacrusisCompensating);
    QWidget::setTabOrder(AnacrusisCompensating, NumBars);
    QWidget::setTabOrder(NumBars, tonality);
    QWidget::setTabOrder(tonality, KeySig);
    QWidget::setTabOrder(KeySig, btnAddPart);
    QWidget::setTabOrder(btnAddPart, btnDeletePart);
    QWidget::setTabOrder(btnDeletePart, btnUpPart);
    QWidget::setTabOrder(btnUpPart, btnDownPart);
    QWidget::setTabOrder(btnDownPart, Parts);
    QWidget::setTabOrder(Parts, Pitched);
    QWidget::setTabOrder(Pitched, Unpitched);
    QWidget::setTabOrder(Unpitched, PartInstrument);
    QWidget::setTabOrder(PartInstrument, PartClefType);
    QWidget::setTabOrder(PartClefType, PartHasBraceToNext);
    QWidget::setTabOrder(PartHasBraceToNext, PartNameDraw);
    QWidget::setTabOrder(PartNameDraw, PartName);
    QWidget::setTabOrder(PartName, PartMidiInstrument);
    QWidget::setTabOrder(PartMidiInstrument, PartMidiChannel);
    QWidget::setTabOrder(PartMidiChannel, PartMidiVolume);
    QWidget::setTabOrder(PartMidiVolume, PartVoice1StemDir);
    QWidget::setTabOrder(PartVoice1StemDir, PartVoice2StemDir);
    QWidget::setTabOrder(PartVoice2StemDir, btnHelp);

    // The user's tempo choice ends keeping an unlisted score tempo.
    connect(tempo, &TTempoInput::tempoChanged, this, [this] {
        // setTempo during loadFromScore or a time signature change also emits tempoChanged; the
        // m_updating test keeps those from counting as a user choice.
        if (!m_updating)
            m_keepTempo = false;
    });
    // activated fires only on user interaction, not on setCurrentIndex, so these two flags need no
    // m_updating test.
    connect(Anacrusis, QOverload<int>::of(&QComboBox::activated), this, [this] { m_keepAnacrusis = false; });
    connect(tonality, QOverload<int>::of(&QComboBox::activated), this, [this] { m_keepTonality = false; });
}

void TNotationEditorSettings::retranslate()
{
    // Saves and restores the flag so retranslate can also run while an update is in progress
    // without ending it early.
    const bool wasUpdating = m_updating;
    m_updating = true;
    windowCaption->setText(tr("Score Settings"));
    btnHelp->setToolTip(tr("Help"));
    findChild<QLabel *>(QStringLiteral("label_7"))->setText(tr("Time Signature:"));
    findChild<QLabel *>(QStringLiteral("lblBars"))->setText(tr("Number of Bars:"));
    findChild<QLabel *>(QStringLiteral("label_10"))->setText(tr("Beat Grouping:"));
    findChild<QLabel *>(QStringLiteral("label_9"))->setText(tr("Tempo:"));
    findChild<QLabel *>(QStringLiteral("label_11"))->setText(tr("Beaming:"));
    findChild<QLabel *>(QStringLiteral("lblTonality"))->setText(tr("Tonality:"));
    findChild<QLabel *>(QStringLiteral("label_13"))->setText(tr("Anacrusis:"));
    AnacrusisCompensating->setText(tr("Use short last bar"));
    findChild<QLabel *>(QStringLiteral("label_8"))->setText(tr("Key Signature:"));
    windowCaption_2->setText(tr("Parts"));
    btnCopyPart->setProperty("style", tr("btnTool"));
    Pitched->setText(tr("Pitched"));
    Unpitched->setText(tr("Unpitched percussion"));
    PartHasBraceToNext->setText(tr("Brace to next part"));
    findChild<QLabel *>(QStringLiteral("label_12"))->setText(tr("Part Name"));
    PartNameDraw->setText(tr("Display part name"));
    midiGroup->setTitle(tr("MIDI"));
    findChild<QLabel *>(QStringLiteral("label_6"))->setText(tr("Channel"));
    findChild<QLabel *>(QStringLiteral("label_5"))->setText(tr("Volume"));
    voicesGroup->setTitle(tr("Voice options"));
    findChild<QLabel *>(QStringLiteral("label_17"))->setText(tr("Voice 1 Stem:"));
    findChild<QLabel *>(QStringLiteral("label_18"))->setText(tr("Voice 2 Stem:"));

    // The common and cut common entries get translated names in place, keeping their values and
    // the current selection.
    TimeSig->replaceValueName(TTimeSigClass::tsC, tr("Common"));
    TimeSig->replaceValueName(TTimeSigClass::tsCC, tr("Cut common"));
    const TIntTextList stems{{sdEither, tr("Either")}, {sdDown, tr("Down")}, {sdUp, tr("Up")}};
    // refill keeps each stem choice that is still offered, so retranslating does not change the
    // shown directions.
    refill(PartVoice1StemDir, stems);
    refill(PartVoice2StemDir, stems);

    // Rows showing the previous placeholder text get the new one; on the first call the old text
    // is empty and no row is touched.
    const QString oldNoName = m_noNameText;
    m_noNameText = tr("<no name>");
    if (!oldNoName.isEmpty())
        for (int row = 0; row < Parts->count(); ++row)
            if (Parts->item(row)->text() == oldNoName)
                Parts->item(row)->setText(m_noNameText);
    // The part choices carry translated texts too, so they are refilled in the current mode.
    fillPartChoices();
    m_updating = wasUpdating;
}

// Fills the part editor's lists for m_pitchedMode: 1 gives the unpitched instrument list, a single
// fixed percussion clef and the drum channel, both disabled; any other value gives key ranges,
// four clefs, MIDI programs and 15 channels.
void TNotationEditorSettings::fillPartChoices()
{
    const TInstrumentData &instruments = TInstrumentData::instance();
    if (m_pitchedMode == 1) {
        TIntTextList unpitched;
        // Two instrument numbers are kept out of the unpitched choices.
        for (const TIntText &item : instruments.unpitchedChoices())
            if (item.value != 53 && item.value != 61)
                unpitched << item;
        refill(PartInstrument, unpitched);
        refill(PartClefType, {{TClefTypeClass::ctPercussion, tr("Percussion")}});
        PartClefType->setEnabled(false);
        PartHasBraceToNext->setEnabled(false);
        // Unpitched parts never carry a brace, so the box is cleared as well as disabled.
        PartHasBraceToNext->setChecked(false);
        refill(PartMidiInstrument, TMidiDrum::choiceList(TMidiDrum::list(), false));
        PartMidiInstrumentLabel->setText(tr("Percussion"));
        refill(PartMidiChannel, {{drumChannel, QString::number(drumChannel)}});
        PartMidiChannel->setEnabled(false);
    } else {
        refill(PartInstrument, instruments.keyRangeChoices());
        refill(PartClefType, {{TClefTypeClass::ctTreble, tr("Treble")},
                              {TClefTypeClass::ctBass, tr("Bass")},
                              {TClefTypeClass::ctAlto, tr("Alto")},
                              {TClefTypeClass::ctTenor, tr("Tenor")}});
        PartClefType->setEnabled(true);
        PartHasBraceToNext->setEnabled(true);
        refill(PartMidiInstrument, TMidiInstrument::choiceList(TMidiInstrument::list()));
        PartMidiInstrumentLabel->setText(tr("Program"));
        TIntTextList channels;
        // Channels 1 to 16 minus the drum channel gives 15 entries.
        for (int c = 1; c <= 16; ++c)
            if (c != drumChannel)
                channels << TIntText(c, QString::number(c));
        refill(PartMidiChannel, channels);
        PartMidiChannel->setEnabled(true);
    }
}

// Offers the note lengths that fit the time signature as anacrusis choices, each length in ticks
// once, sorted from shortest to longest, after a "none" entry of value 0. Durations that are
// rests, duration values of 1 or below and value 5 are skipped. A zero wantedLength keeps the
// previous choice; a length that is not offered falls to index 0, "none".
void TNotationEditorSettings::fillAnacrusis(int timeSig, int wantedLength)
{
    QList<TDuration> durations;
    TDuration::availableDurations(durations, TTimeSig(timeSig), false, false, 1);
    QList<QPair<int, QString>> lengths;
    const int terminology = leveledit::rhythmTerminology();
    for (const TDuration &d : durations) {
        if (d.rest || d.duration <= 1 || d.duration == 5)
            continue;
        const int ticks = notation::durationTicks(d.duration, d.dotted);
        // Two durations with equal tick counts keep only the first name found, so each tick value
        // appears once in the list.
        if (std::none_of(lengths.cbegin(), lengths.cend(), [ticks](const auto &l) { return l.first == ticks; }))
            lengths.append({ticks, TDuration::valueName(d.duration, false, d.dotted, terminology)});
    }
    std::sort(lengths.begin(), lengths.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QSignalBlocker blocker(Anacrusis);
    const int previous = Anacrusis->currentValue(0);
    Anacrusis->clear();
    Anacrusis->addItem(tr("none"), 0);
    for (const auto &l : lengths)
        Anacrusis->addItem(l.second, l.first);
    const int wanted = wantedLength == 0 ? previous : wantedLength;
    // indexOfValue gives -1 for a missing value, which max turns into 0; e.g. a wanted length of 7
    // ticks that no duration produces selects "none".
    Anacrusis->setCurrentIndex(std::max(0, Anacrusis->indexOfValue(wanted)));
}

// Item values are grouping indexes in the time signature's list. The wanted text is matched first,
// then the previous index if still in range, then 0; e.g. previous index 3 with only two groupings
// gives 0. With no groupings nothing is selected, and fewer than two disables the combo.
void TNotationEditorSettings::fillBeatGroupings(int timeSig, const QString &wantedText)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(timeSig));
    const QSignalBlocker blocker(BeatGrouping);
    const int previous = BeatGrouping->currentIndex();
    BeatGrouping->clear();
    for (int i = 0; i < item.groupings.size(); ++i)
        BeatGrouping->addItem(item.groupings.at(i)->groupingText, i);
    int index = BeatGrouping->findText(wantedText);
    if (index < 0)
        index = previous >= 0 && previous < BeatGrouping->count() ? previous : 0;
    BeatGrouping->setCurrentIndex(BeatGrouping->count() > 0 ? index : -1);
    BeatGrouping->setEnabled(BeatGrouping->count() > 1);
}

// Copies the score's options and parts into the widgets; does nothing without a score. The keep
// flags set here decide which score values applyScoreOptions will leave alone.
void TNotationEditorSettings::loadFromScore()
{
    TNotationScore *s = score();
    if (!s)
        return;
    m_updating = true;
    const int bars = s->barCountWithoutAnacrusis();
    {
        const QSignalBlocker blocker(NumBars);
        NumBars->clear();
        // The list always reaches at least 1000, and further when the score is longer: a 1200-bar
        // score lists 1 to 1200.
        for (int n = 1; n <= std::max(1000, bars); ++n)
            NumBars->addItem(QString::number(n), n);
        // An empty score still selects 1 bar.
        NumBars->setCurrentIndex(NumBars->indexOfValue(std::max(1, bars)));
    }
    const int timeSig = s->defaultTimeSig;
    TimeSig->setCurrentValue(timeSig);
    // A time signature missing from the list leaves no selection, and the flag stops
    // applyScoreOptions from replacing it.
    m_keepTimeSig = TimeSig->currentIndex() < 0;
    // A time signature the list cannot show still governs the choices below.
    fillBeatGroupings(timeSig, s->defaultBeatGrouping);
    BeamGrouping->setTimeSignature(timeSig, 0, s->defaultBeamGrouping);
    fillAnacrusis(timeSig, s->anacrusisLength);
    // A non-zero anacrusis that the list cannot offer is kept as it is unless the user picks
    // another length.
    m_keepAnacrusis = s->anacrusisLength != 0 && Anacrusis->currentValue(0) != s->anacrusisLength;
    AnacrusisCompensating->setChecked(s->anacrusisCompensating);
    tempo->setTempo(TTimeSigClass::Type(timeSig), s->playTempo);
    // True when TTempoInput cannot show the score's tempo exactly; the score tempo then survives
    // apply until the user changes the tempo.
    m_keepTempo = tempo->tempo() != s->playTempo;
    tonality->setCurrentIndex(tonality->indexOfValueOrFirst(s->keyTonality));
    // The tonality combo falls to its first item for an unknown value, and the flag then keeps the
    // score's value.
    m_keepTonality = tonality->currentValue(-1) != s->keyTonality;
    KeySig->setCurrentValue(s->keySignatureAccidentals());
    m_updating = false;
    // With no current part, the storePart that the coming row change triggers writes nothing.
    m_currentPart = -1;

    if (s->partCount() > 0) {
        m_updating = true;
        Parts->clear();
        for (int i = 0; i < s->partCount(); ++i) {
            s->part(i)->resolveInstrument();
            appendPartRow(i);
        }
        enablePartButtons();
        m_updating = false;
    } else {
        // A score without parts gets its first part through the add button's handler.
        on_btnAddPart_clicked();
    }
    // Selecting row 0 fires on_Parts_currentRowChanged, which stores and shows; when row 0 is
    // already current no signal comes, so the same two steps run here, and storePart does nothing
    // because m_currentPart is -1.
    if (Parts->currentRow() != 0) {
        Parts->setCurrentRowVisible(0);
    } else {
        storePart();
        showPart();
    }
}

// The item's value is the part index, which delete and move keep in step with the score; an
// unnamed part shows the placeholder text.
void TNotationEditorSettings::appendPartRow(int partIndex)
{
    const QString name = score()->part(partIndex)->partName;
    Parts->addValueItem(name.isEmpty() ? m_noNameText : name, partIndex);
}

void TNotationEditorSettings::showRow(int row)
{
    // Reselecting the current row emits no change signal, so the part is shown directly; showPart
    // ends with m_updating false, and the saved value is put back after it.
    if (Parts->currentRow() == row) {
        const bool was = m_updating;
        m_updating = false;
        showPart();
        m_updating = was;
    } else {
        Parts->setCurrentRowVisible(row);
    }
}

// Loads the part at the list's current row into the widgets and makes it m_currentPart; a row with
// no part leaves m_currentPart at -1 and only refreshes the buttons.
void TNotationEditorSettings::showPart()
{
    TNotationScore *s = score();
    m_updating = true;
    m_currentPart = Parts->currentRow();
    TNotationPart *p = s ? s->partOrNull(m_currentPart) : nullptr;
    if (!p) {
        m_currentPart = -1;
        enablePartButtons();
        m_updating = false;
        return;
    }
    // A brace on the part above makes this part the lower staff of a pair: it cannot brace the
    // next part and does not draw its name.
    const TNotationPart *above = s->partOrNull(m_currentPart - 1);
    const bool braced = above && above->hasBrace;
    m_pitchedMode = p->isOneLine() ? 1 : 2;
    m_pitchedGroup->setCheckedId(m_pitchedMode);
    // The lists are refilled for the part's mode before values are set, so the part's values can
    // be found in them.
    fillPartChoices();
    bool grand = false;
    // Unpitched parts are listed by instrument number, pitched parts by key range number.
    if (m_pitchedMode == 1) {
        PartInstrument->setCurrentValue(p->instrumentNumber);
    } else {
        PartInstrument->setCurrentValue(p->instrumentKeyRangeNumber);
        grand = usesGrandStaff(p->instrumentKeyRangeNumber);
    }
    PartClefType->setCurrentValue(p->clefType);
    // Only a pitched grand-staff part that is not already braced from above and is not the last
    // part may brace; with three parts, part 2 never can.
    const bool braceEnabled = m_pitchedMode == 2 && grand && !braced && m_currentPart < s->partCount() - 1;
    PartHasBraceToNext->setEnabled(braceEnabled);
    PartHasBraceToNext->setChecked(braceEnabled && p->hasBrace);
    PartName->setText(partNameForEdit(p->partName));
    PartNameDraw->setEnabled(!braced);
    PartNameDraw->setChecked(!braced && p->partNameDraw);
    PartMidiInstrument->setCurrentValue(p->playInstrument);
    PartMidiChannel->setCurrentValue(p->playChannel);
    // A part with a channel but a negative volume gets the program's volume, written back into the
    // part before the slider shows it.
    if (p->playChannel > 0 && p->playChannelVolume < 0)
        p->playChannelVolume = midiVolumeSetting();
    PartMidiVolume->setValue(p->playChannelVolume);
    PartVoice1StemDir->setCurrentValue(p->voiceStemDirections[0]);
    PartVoice2StemDir->setCurrentValue(p->voiceStemDirections[1]);
    enablePartButtons();
    m_updating = false;
}

// Writes the widgets into the part at m_currentPart and refreshes the score; does nothing when
// m_currentPart names no part, which callers use by setting it to -1.
void TNotationEditorSettings::storePart()
{
    TNotationScore *s = score();
    TNotationPart *p = s ? s->partOrNull(m_currentPart) : nullptr;
    if (!p)
        return;
    if (m_pitchedMode == 1) {
        // Unpitched parts drop any key range and always play on the drum channel, whatever the
        // channel combo shows.
        p->instrumentKeyRangeNumber = 0;
        p->instrumentNumber = PartInstrument->currentValue(0);
        p->playChannel = drumChannel;
    } else {
        p->instrumentKeyRangeNumber = PartInstrument->currentValue(0);
        // The instrument number follows from the key range; an unknown or zero range stores 0.
        const TInstrumentKeyRange *range = p->instrumentKeyRangeNumber > 0
                                               ? TInstrumentData::instance().keyRanges.value(p->instrumentKeyRangeNumber)
                                               : nullptr;
        p->instrumentNumber = range && range->instrument ? range->instrument->INSTRUMENT_NUM : 0;
        p->playChannel = PartMidiChannel->currentValue(0);
    }
    p->setClefType(PartClefType->currentValue(0));
    // A checked box that is disabled stores no brace, so the rules applied in showPart hold in the
    // score.
    p->hasBrace = PartHasBraceToNext->isChecked() && PartHasBraceToNext->isEnabled();
    QString name = PartName->text().trimmed();
    // The placeholder typed back unchanged is stored as an empty name.
    if (name == m_noNameText)
        name.clear();
    p->partName = name.replace(QLatin1String("\\n"), QLatin1String("\n"));
    p->partNameDraw = PartNameDraw->isChecked();
    p->playChannelVolume = PartMidiVolume->value();
    p->playInstrument = PartMidiInstrument->currentValue(0);
    p->voiceStemDirections[0] = PartVoice1StemDir->currentValue(sdEither);
    p->voiceStemDirections[1] = PartVoice2StemDir->currentValue(sdEither);
    s->refresh();
}

// Add and copy need fewer than 16 parts (copy also a current part), delete needs at least two so
// the score keeps one, up needs a part above and down a part below; e.g. with 3 rows and row 2
// current, up is on and down is off.
void TNotationEditorSettings::enablePartButtons()
{
    const int count = Parts->count();
    btnAddPart->setEnabled(count < maxParts);
    btnCopyPart->setEnabled(count >= 1 && count < maxParts && m_currentPart >= 0);
    btnDeletePart->setEnabled(count > 1);
    btnUpPart->setEnabled(m_currentPart > 0);
    btnDownPart->setEnabled(m_currentPart >= 0 && m_currentPart < count - 1);
}

void TNotationEditorSettings::on_btnAddPart_clicked()
{
    TNotationScore *s = score();
    if (!s || s->partCount() >= maxParts)
        return;
    // The shown part is stored first, since the row change below would otherwise show the new part
    // over unsaved edits.
    storePart();
    const int n = s->partCount();
    // The free channel is taken before the part is added; 0 means none is free, and the part then
    // plays on channel 1.
    const int channel = s->nextFreeChannel();
    TNotationPart *p = s->addPart(n);
    p->editable = true;
    // A new part copies the current "display part name" setting and gets a default name only when
    // names are drawn.
    p->partNameDraw = PartNameDraw->isChecked();
    if (p->partNameDraw)
        p->partName = tr("Piano");
    p->playChannelVolume = midiVolumeSetting();
    p->playChannel = channel != 0 ? channel : 1;
    s->alignBarsAndParts();
    s->refresh();
    const bool was = m_updating;
    // Adding the row must not trigger a store and show on its own; showRow then selects the new
    // row explicitly.
    m_updating = true;
    appendPartRow(n);
    m_updating = was;
    showRow(n);
    PartInstrument->setFocus();
}

void TNotationEditorSettings::on_btnCopyPart_clicked()
{
    TNotationScore *s = score();
    if (!s || m_currentPart < 0 || s->partCount() >= maxParts)
        return;
    storePart();
    // The copy goes to the end of the score, so its row index is the new part count minus one.
    TNotationPart *copy = s->part(m_currentPart)->clone(true, true);
    copy->editable = true;
    // Unnamed parts stay unnamed; "Flute" becomes "Flute" followed by a space and the translated
    // "Copied".
    if (!copy->partName.isEmpty())
        copy->partName += QLatin1Char(' ') + tr("Copied");
    s->appendPart(copy);
    s->refresh();
    const int n = s->partCount() - 1;
    m_updating = true;
    appendPartRow(n);
    m_updating = false;
    showRow(n);
    PartInstrument->setFocus();
}

// Nothing is stored first: the shown part is the one being removed.
void TNotationEditorSettings::on_btnDeletePart_clicked()
{
    TNotationScore *s = score();
    if (!s || m_currentPart < 0 || s->partCount() <= 1)
        return;
    const int index = m_currentPart;
    s->deletePart(index);
    s->refresh();
    m_updating = true;
    // With m_currentPart at -1 the row change caused by removing the item cannot store the widgets
    // into a different part.
    m_currentPart = -1;
    delete Parts->takeItem(index);
    // Item values are renumbered to match the shifted part indexes; deleting row 1 of 3 leaves
    // values 0 and 1.
    for (int row = 0; row < Parts->count(); ++row)
        TListWidget::setItemValue(Parts->item(row), row);
    m_updating = false;
    // Deleting the last row selects the new last row; otherwise the row that moved into the
    // deleted place.
    showRow(std::min(index, Parts->count() - 1));
}

void TNotationEditorSettings::on_btnUpPart_clicked()
{
    TNotationScore *s = score();
    const int c = m_currentPart;
    if (!s || c <= 0 || c >= s->partCount())
        return;
    // The part is stored before the move, and m_currentPart is cleared afterwards so the following
    // row change does not store the same widgets into the part that now holds the old index.
    storePart();
    s->movePart(c - 1, c);
    s->refresh();
    m_updating = true;
    // The list moves with the same index pair as the score, so item values and part indexes stay
    // in step.
    Parts->moveItem(c - 1, c);
    m_currentPart = -1;
    m_updating = false;
    showRow(c - 1);
}

void TNotationEditorSettings::on_btnDownPart_clicked()
{
    TNotationScore *s = score();
    const int c = m_currentPart;
    if (!s || c < 0 || c + 1 >= s->partCount())
        return;
    // Stored before moving for the same reason as in the up handler; m_currentPart is cleared so
    // the row change stores nothing into the wrong part.
    storePart();
    s->movePart(c, c + 1);
    s->refresh();
    m_updating = true;
    Parts->moveItem(c, c + 1);
    m_currentPart = -1;
    m_updating = false;
    showRow(c + 1);
}

void TNotationEditorSettings::on_btnHelp_clicked()
{
    leveledit::showHelpPage(QStringLiteral("/general/notation_editor_settings.html"));
}

void TNotationEditorSettings::on_BeatGrouping_currentIndexChanged(int)
{
    // The beaming stays as chosen; a new beat grouping does not re-seed it.
}

// Reacts to a user choice of instrument. For a pitched key range the clef is taken from the
// range's flags in the order treble, bass, alto, tenor (treble when none is set) and the brace box
// is re-evaluated. With names drawn, the part name becomes the instrument's key-prefixed name.
// Finally the MIDI choice follows the instrument: its drum number when unpitched, its MIDI number
// when pitched. An unknown instrument changes nothing further.
void TNotationEditorSettings::on_PartInstrument_currentIndexChanged(int)
{
    if (m_updating)
        return;
    const int v = PartInstrument->currentValue(0);
    const TInstrumentData &data = TInstrumentData::instance();
    const TInstrument *instrument = nullptr;
    const TInstrumentKeyRange *range = nullptr;
    if (m_pitchedMode == 1) {
        instrument = data.instruments.findInstrument(v);
    } else {
        range = data.keyRanges.value(v);
        if (range) {
            int clef = TClefTypeClass::ctTreble;
            if (range->CLEF_TREBLE)
                clef = TClefTypeClass::ctTreble;
            else if (range->CLEF_BASS)
                clef = TClefTypeClass::ctBass;
            else if (range->CLEF_ALTO)
                clef = TClefTypeClass::ctAlto;
            else if (range->CLEF_TENOR)
                clef = TClefTypeClass::ctTenor;
            PartClefType->setCurrentValue(clef);
            instrument = range->instrument;
            // Only a grand-staff instrument braces the part below.
            const TNotationPart *above = score() ? score()->partOrNull(m_currentPart - 1) : nullptr;
            const bool braced = above && above->hasBrace;
            // Same brace rule as in showPart, with the list's row count standing in for the part
            // count.
            const bool braceEnabled = usesGrandStaff(v) && !braced && m_currentPart >= 0
                                      && m_currentPart < Parts->count() - 1;
            PartHasBraceToNext->setEnabled(braceEnabled);
            if (!braceEnabled)
                PartHasBraceToNext->setChecked(false);
        }
    }
    if (!instrument)
        return;
    if (PartNameDraw->isChecked()) {
        const QString name = instrument->keyPrefixedName(range);
        PartName->setText(name);
        // setText does not emit textEdited, so the handler is called directly to carry the name
        // into the list row and the part.
        on_PartName_textEdited(name);
    }
    PartMidiInstrument->setCurrentValue(m_pitchedMode == 1 ? instrument->MIDI_DRUM_NUMBER : instrument->MIDI_NUMBER);
}

// textEdited fires only on user typing; each keystroke updates the list row and the part's name
// and refreshes the score. The typed text is stored as it is here; the "\n" to line-break
// conversion happens in storePart.
void TNotationEditorSettings::on_PartName_textEdited(const QString &text)
{
    TNotationScore *s = score();
    if (!s || m_currentPart < 0 || m_currentPart >= s->partCount())
        return;
    if (QListWidgetItem *item = Parts->item(m_currentPart))
        item->setText(text);
    s->part(m_currentPart)->partName = text;
    s->refresh();
}

// m_currentPart still names the previously shown part when storePart runs, so the old part gets
// the widgets before showPart loads the new one.
void TNotationEditorSettings::on_Parts_currentRowChanged(int)
{
    if (m_updating)
        return;
    storePart();
    showPart();
}

// A user change of time signature ends both keep flags. The anacrusis list is refilled keeping the
// current length if it still fits, the shown tempo is re-set in the new time signature's terms,
// the grouping with the same text is kept if offered, and the beaming is reset to the new time
// signature's default. m_updating stays set so the tempo change does not end m_keepTempo.
void TNotationEditorSettings::on_TimeSig_currentIndexChanged(int)
{
    if (m_updating)
        return;
    m_keepTimeSig = false;
    m_keepAnacrusis = false;
    const int t = TimeSig->currentValue(TTimeSigClass::ts44);
    m_updating = true;
    fillAnacrusis(t, Anacrusis->currentValue(0));
    const int shownTempo = tempo->tempo();
    tempo->setTempo(TTimeSigClass::Type(t), shownTempo);
    fillBeatGroupings(t, BeatGrouping->currentText());
    BeamGrouping->setTimeSignature(t, 0, TTimeSigData::instance().item(TTimeSig(t)).defaultBeaming());
    m_updating = false;
}

// Switches the part between pitched and unpitched; clicking the mode already in use does nothing.
// The lists are refilled for the new mode, a default instrument is chosen, and clef, MIDI choice
// and channel are reset to that mode's defaults.
void TNotationEditorSettings::PitchedGroup_clicked(int)
{
    if (m_updating)
        return;
    const int mode = Unpitched->isChecked() ? 1 : 2;
    if (mode == m_pitchedMode)
        return;
    m_pitchedMode = mode;
    {
        const bool was = m_updating;
        m_updating = true;
        fillPartChoices();
        m_updating = was;
    }
    // Key range 35 is the pitched default; unpitched uses the catalogue's snare drum or first
    // unpitched instrument.
    const int instrument = mode == 1 ? defaultUnpitchedInstrument() : 35;
    const int before = PartInstrument->currentIndex();
    {
        // The change signal is blocked and the instrument handler is called below only when the
        // index really changed, so clef, brace and name follow the new instrument at most once.
        const QSignalBlocker blocker(PartInstrument);
        PartInstrument->setCurrentValue(instrument);
    }
    if (PartInstrument->currentIndex() != before)
        on_PartInstrument_currentIndexChanged(PartInstrument->currentIndex());
    if (mode == 1) {
        PartClefType->setCurrentValue(TClefTypeClass::ctPercussion);
        PartClefType->setEnabled(false);
        PartMidiInstrument->setCurrentValue(38);
        PartMidiChannel->setCurrentValue(drumChannel);
    } else {
        PartClefType->setCurrentValue(TClefTypeClass::ctTreble);
        PartClefType->setEnabled(true);
        PartMidiInstrument->setCurrentValue(1);
        PartMidiChannel->setCurrentValue(1);
    }
}

// Predicts, without touching the score, whether applying the dialog would remove notes, using the
// same values apply will use (kept values where a keep flag is set). A changed anacrusis that
// holds notes, a dropped bar that holds notes, or a last bar with notes whose length would change
// all count.
bool TNotationEditorSettings::applyDeletesNotes() const
{
    const TNotationScore *s = score();
    if (!s)
        return false;
    const int previous = s->anacrusisLength;
    const int anacrusis = m_keepAnacrusis ? previous : Anacrusis->currentValue(0);
    const bool compensating = AnacrusisCompensating->isChecked();
    const int timeSig = m_keepTimeSig ? s->defaultTimeSig : TimeSig->currentValue(s->defaultTimeSig);
    const int bars = NumBars->currentValue(1);
    // Mirrors TNotationScore::setBarCount: offset maps new bar indexes back to the present ones.
    int offset = 0;
    // offset maps a new bar index to an old one: adding an anacrusis where none was gives 1 (new
    // bar i is old bar i-1), removing an empty one gives -1, and resizing an empty one gives 0.
    if (previous != anacrusis) {
        if (previous == 0)
            offset = 1;
        else if (barHasNotes(s, 0))
            return true;
        else if (anacrusis == 0)
            offset = -1;
    }
    // The anacrusis counts as one extra bar; e.g. 8 old bars with none, 6 chosen plus a new
    // anacrusis gives offset 1 and target 7, so old bars 6 and 7 are checked.
    const int target = bars + (anacrusis > 0 ? 1 : 0);
    for (int i = target; i < s->barCount() + offset; ++i)
        if (barHasNotes(s, i - offset))
            return true;
    const int last = target - 1;
    // With a short last bar the last bar should be a bar minus the anacrusis; in 4/4 with a
    // quarter anacrusis it should hold three quarters, and a different present length with notes
    // in it counts as a loss.
    if (last >= 1) {
        const TNotationBar *bar = s->barOrNull(last - offset);
        if (bar) {
            const int barTicks = notation::barLength(timeSig);
            const int length = bar->irregularLength != 0 ? bar->irregularLength : barTicks;
            const int wanted = compensating ? barTicks - anacrusis : barTicks;
            if (length != wanted && barHasNotes(s, last - offset))
                return true;
        }
    }
    return false;
}

// Writes the score options; returns false only when the user declines the warning about removed
// notes, and true otherwise, also when there is no score.
bool TNotationEditorSettings::applyScoreOptions()
{
    TNotationScore *s = score();
    if (!s)
        return true;
    // Part edits are stored before the question, so they stay in the score even when the user
    // declines.
    storePart();
    if (applyDeletesNotes()
        && QMessageBox::question(this, windowCaption->text(),
                                 tr("These settings remove notes from the score. Apply them?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    // Taken before anacrusisLength changes, since setBarCount needs the old length to shift the
    // bars.
    const int previousAnacrusis = s->anacrusisLength;
    if (!m_keepTimeSig) {
        s->defaultTimeSig = TimeSig->currentValue(s->defaultTimeSig);
        // The time signature is drawn unless it is none.
        s->timeSigDraw = s->defaultTimeSig != TTimeSigClass::tsNone;
    }
    // An empty grouping list leaves the score's grouping as it was.
    if (BeatGrouping->currentIndex() >= 0)
        s->defaultBeatGrouping = BeatGrouping->currentText();
    s->defaultBeamGrouping = BeamGrouping->grouping();
    if (!m_keepAnacrusis)
        s->anacrusisLength = Anacrusis->currentValue(0);
    s->anacrusisCompensating = AnacrusisCompensating->isChecked();
    if (!m_keepTempo)
        s->playTempo = tempo->tempo();
    if (!m_keepTonality)
        s->keyTonality = tonality->currentValue(s->keyTonality);
    // The key signature and bar count are always applied; they have no keep flag.
    s->setKeySignatureAccidentals(KeySig->currentValue(0));
    s->setBarCount(NumBars->currentValue(1), previousAnacrusis);
    return true;
}

void TNotationEditorSettings::closeEvent(QCloseEvent *event)
{
    // The dialog closes and is accepted even when the user declines; the score options then stay
    // unchanged while stored part edits remain.
    applyScoreOptions();
    event->accept();
    accept();
}
