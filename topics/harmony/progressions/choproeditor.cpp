/*
 * Builds and runs the level editor of the chord-progression topics. The first tab holds the time
 * signature, the length in bars or chords, the first-chord option, the cadence count, the key
 * signatures and the chord symbols; the second tab holds the harmony pane. levelToControls loads a
 * TChoProLevel with m_updating set so the slots stay quiet, then replays the time-signature and
 * cadence slots once. That brings the spin-box ranges, the enabled states and the cadence list
 * into line. While the teacher edits, a time-signature click resets the length ranges, a length
 * change rebuilds the cadence list from the generator's maximum, and the cadence choice switches
 * the internal cadences in the harmony pane.
 */
#include "topics/harmony/progressions/choproeditor.h"

#include "leveledit/panes/tleveleditorharmony.h"
#include "leveledit/selectors/tselectchordoptions.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "generators/harmony/hargenerator.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topics/harmony/progressions/choprolevel.h"
#include "uiwidgets/tcombobox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Ids of the time-signature buttons. levelToControls finds a button by the timeSigNum that the
// time-signature data gives for the level's signature, and controlsToLevel maps the checked id
// back through typeOfTimeSigNum, so these values must equal those numbers.
constexpr int time24Id = 6;
constexpr int time34Id = 7;
constexpr int time44Id = 8;
} // namespace

TMChoProLevelEditor::TMChoProLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMChoProEditForm"));
    m_lengthTypes = new QButtonGroup(this);
    m_timeSigs = new QButtonGroup(this);

    customPage2 = new QWidget(this);
    customPage2->setObjectName(QStringLiteral("customPage2"));
    auto *pageGrid = new QGridLayout(customPage2);
    pageGrid->setContentsMargins(4, 4, 4, 4);

    m_timeBox = new QGroupBox(customPage2);
    m_timeBox->setObjectName(QStringLiteral("LMDGroupBox8"));
    auto *timeGrid = new QGridLayout(m_timeBox);
    time24 = new QRadioButton(QStringLiteral("2/4"), m_timeBox);
    time24->setObjectName(QStringLiteral("time_2_4"));
    time34 = new QRadioButton(QStringLiteral("3/4"), m_timeBox);
    time34->setObjectName(QStringLiteral("time_3_4"));
    time44 = new QRadioButton(QStringLiteral("4/4"), m_timeBox);
    time44->setObjectName(QStringLiteral("time_4_4"));
    timeGrid->addWidget(time24, 0, 0);
    timeGrid->addWidget(time34, 0, 1);
    timeGrid->addWidget(time44, 0, 2);
    m_timeSigs->addButton(time24, time24Id);
    m_timeSigs->addButton(time34, time34Id);
    m_timeSigs->addButton(time44, time44Id);
    pageGrid->addWidget(m_timeBox, 0, 0);

    m_lengthBox = new QGroupBox(customPage2);
    m_lengthBox->setObjectName(QStringLiteral("LMDGroupBox1"));
    auto *lengthGrid = new QGridLayout(m_lengthBox);
    lengthBar = new QRadioButton(m_lengthBox);
    lengthBar->setObjectName(QStringLiteral("length_bar"));
    numberBar = new QSpinBox(m_lengthBox);
    numberBar->setObjectName(QStringLiteral("number_bar"));
    // Starting ranges only; setRanges replaces them once a level is loaded.
    numberBar->setRange(1, 8);
    numberBar->setMaximumHeight(25);
    lengthChord = new QRadioButton(m_lengthBox);
    lengthChord->setObjectName(QStringLiteral("length_chord"));
    numberChord = new QSpinBox(m_lengthBox);
    numberChord->setObjectName(QStringLiteral("number_chord"));
    numberChord->setRange(3, 10);
    numberChord->setMaximumHeight(25);
    lengthGrid->addWidget(lengthBar, 0, 0);
    lengthGrid->addWidget(numberBar, 0, 1);
    lengthGrid->addWidget(lengthChord, 1, 0);
    lengthGrid->addWidget(numberChord, 1, 1);
    // Added without ids: the connected lambda drops the id, and the slots read
    // lengthBar->isChecked() instead.
    m_lengthTypes->addButton(lengthBar);
    m_lengthTypes->addButton(lengthChord);
    pageGrid->addWidget(m_lengthBox, 0, 1);

    m_optionsBox = new QGroupBox(customPage2);
    m_optionsBox->setObjectName(QStringLiteral("questionType"));
    auto *optionsGrid = new QGridLayout(m_optionsBox);
    displayFirstChord = new QCheckBox(m_optionsBox);
    displayFirstChord->setObjectName(QStringLiteral("displayFirstChord"));
    optionsGrid->addWidget(displayFirstChord, 0, 0);
    pageGrid->addWidget(m_optionsBox, 1, 0);

    numCadBox = new QGroupBox(customPage2);
    numCadBox->setObjectName(QStringLiteral("numCadBox"));
    auto *cadRow = new QHBoxLayout(numCadBox);
    lblNumCadDesc = new QLabel(numCadBox);
    lblNumCadDesc->setObjectName(QStringLiteral("lblNumCadDesc"));
    lblNumCadDesc->setWordWrap(true);
    lblNumCadDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    numberCadences = new TComboBox(numCadBox);
    numberCadences->setObjectName(QStringLiteral("number_cadences"));
    cadRow->addWidget(lblNumCadDesc, 1);
    cadRow->addWidget(numberCadences);
    pageGrid->addWidget(numCadBox, 1, 1);

    selectKeySigs = new TSelectKeySigs(customPage2);
    selectKeySigs->setObjectName(QStringLiteral("selectKeySigs"));
    pageGrid->addWidget(selectKeySigs, 2, 0);
    selectChordSymbols = new TSelectChordSymbols(customPage2);
    selectChordSymbols->setObjectName(QStringLiteral("selectChordSymbols"));
    pageGrid->addWidget(selectChordSymbols, 2, 1);
    // Tab order matters to setCurrentIndex: this page is index 0 and the harmony page index 1.
    addTab(customPage2, QString());

    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *column = new QVBoxLayout(customPage);
    column->setContentsMargins(4, 4, 4, 4);
    levelEditorHarmony = new TLevelEditorHarmony(customPage);
    levelEditorHarmony->setObjectName(QStringLiteral("levelEditorHarmony"));
    column->addWidget(levelEditorHarmony);
    addTab(customPage, QString());

    setTabOrder(displayFirstChord, time24);
    setTabOrder(time24, time34);
    setTabOrder(time34, time44);
    setTabOrder(time44, lengthBar);
    setTabOrder(lengthBar, numberBar);
    setTabOrder(numberBar, lengthChord);
    setTabOrder(lengthChord, numberChord);
    setTabOrder(numberChord, numberCadences);

    connect(m_timeSigs, qOverload<int>(&QButtonGroup::buttonClicked), this, &TMChoProLevelEditor::timeSigs_clicked);
    connect(m_lengthTypes, qOverload<int>(&QButtonGroup::buttonClicked), this, [this](int) { lengthTypes_clicked(); });
    connect(numberBar, qOverload<int>(&QSpinBox::valueChanged), this, &TMChoProLevelEditor::length_valueChanged);
    connect(numberChord, qOverload<int>(&QSpinBox::valueChanged), this, &TMChoProLevelEditor::length_valueChanged);
    connect(numberCadences, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TMChoProLevelEditor::on_number_cadences_currentIndexChanged);
    // The two entries go in under a blocker so that the first entry becoming current does not
    // reach on_number_cadences_currentIndexChanged; levelToControls later replaces them with the
    // full four-entry list.
    retranslate();
    {
        const QSignalBlocker blocker(numberCadences);
        numberCadences->addItem(tr("1 Cadence (final)"));
        numberCadences->addItem(tr("2 Cadences"));
    }
    // The editor opens on the harmony tab until levelToControls switches it to the first tab.
    setCurrentIndex(1);
}

QList<int> TMChoProLevelEditor::offeredChords(bool advanced)
{
    // Chord numbers of the harmony data, in the order the harmony pane receives them through
    // usableChords.
    if (advanced)
        return {34, 35, 36, 96, 97, 98, 69, 70, 71, 72, 73, 74, 77, 79, 80, 82, 83, 85, 86,
                88, 89, 90, 92, 93, 94, 66, 68, 67, 61, 42, 100, 101, 102, 63, 65, 64, 58};
    return {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 20, 22,
            23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 38, 44, 45, 47, 48, 50, 51};
}

QList<int> TMChoProLevelEditor::usableChords(bool advanced)
{
    const QList<int> offered = offeredChords(advanced);
    if (!advanced)
        return offered;
    // The generator draws a level's own chords of the advanced topic by their chord group alone; a chord
    // the harmony data puts in no group (or keeps out of progressions) would never sound, however often
    // the teacher ticked it.
    auto inGroup = [](int group) { return group >= 1 && group <= 5; };
    // Keeps the offered order and drops any number the harmony data returns no chord for. For
    // example, a chord with groups {0, 7} is dropped, while one with groups {0, 3} that is usable
    // in progressions stays.
    QList<int> usable;
    for (int number : offered) {
        const THar_DBChord *chord = THarData::instance().chord(number);
        if (chord && chord->useInProgression() && (inGroup(chord->groups[0]) || inGroup(chord->groups[1])))
            usable << number;
    }
    return usable;
}

// Every branch sets both bounds. For example, 3/4 in the advanced topic gives 5..8 bars, and 2/4
// in the standard topic gives 2..16. Any id other than 6 or 7 gets the 4/4 range.
void TMChoProLevelEditor::barRange(int timeSigId, bool advanced, int &low, int &high)
{
    switch (timeSigId) {
    case time24Id:
        low = advanced ? 8 : 2;
        high = 16;
        break;
    case time34Id:
        low = advanced ? 5 : 2;
        high = 8;
        break;
    default:
        low = advanced ? 4 : 1;
        high = advanced ? 16 : 8;
        break;
    }
}

// The standard range 3..10 is the same as the one the constructor gives numberChord.
void TMChoProLevelEditor::chordRange(bool advanced, int &low, int &high)
{
    low = advanced ? 16 : 3;
    high = advanced ? 32 : 10;
}

// Tabs are found by widget rather than by position, so the texts land on the right page whatever
// the tab order.
void TMChoProLevelEditor::retranslate()
{
    setTabText(indexOf(customPage2), tr("Custom Level"));
    setTabText(indexOf(customPage), tr("Chords and Cadences"));
    m_timeBox->setTitle(tr("Time Signature"));
    m_lengthBox->setTitle(tr("Length"));
    lengthBar->setText(tr("Bars"));
    lengthChord->setText(tr("Chords"));
    m_optionsBox->setTitle(tr("Options"));
    displayFirstChord->setText(tr("Display first chord symbol"));
    numCadBox->setTitle(tr("Total number of cadences"));
    lblNumCadDesc->setText(
        tr("The possible number of cadences is determined by the length of progression that you have chosen."));
    selectKeySigs->setTitle(tr("Use key signatures with ... "));
}

// Entry i stands for i + 1 cadences; controlsToLevel relies on this when it stores currentIndex()
// + 1.
QStringList TMChoProLevelEditor::cadenceTexts()
{
    return {tr("1 Cadence (final)"), tr("2 Cadences"), tr("3 Cadences"), tr("4 Cadences")};
}

// The defaults are overwritten by barRange in every case. QSpinBox::setRange also clamps the
// current value: a bar count of 12, switched from 2/4 to 3/4 in the standard topic, becomes 8.
void TMChoProLevelEditor::setRanges(int id)
{
    int low = 1, high = 8;
    barRange(id, m_advanced, low, high);
    numberBar->setRange(low, high);
    chordRange(m_advanced, low, high);
    numberChord->setRange(low, high);
}

// Only the spin box of the chosen length type can be edited.
void TMChoProLevelEditor::enableLengths()
{
    numberBar->setEnabled(lengthBar->isChecked());
    numberChord->setEnabled(!lengthBar->isChecked());
}

// Does nothing unless the level is a TChoProLevel.
void TMChoProLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TChoProLevel *>(level);
    if (!l)
        return;
    m_updating = true;
    m_advanced = TLevelHarmony::isAdvancedProgressionTopic(l->topicNum);
    // A signature whose number has no button here (or tsNone) falls back to 4/4.
    const int id = TTimeSigData::instance().item(TTimeSig(l->harmony.timeSig)).timeSigNum;
    QAbstractButton *timeButton = m_timeSigs->button(id);
    if (!timeButton)
        timeButton = time44;
    timeButton->setChecked(true);
    // The ranges are set before the stored values, so a stored count outside the topic's range is
    // clamped on loading.
    setRanges(m_timeSigs->id(timeButton));
    (l->harmony.lengthInBars ? lengthBar : lengthChord)->setChecked(true);
    numberBar->setValue(l->harmony.numberBars);
    numberChord->setValue(l->harmony.numberChords);
    selectChordSymbols->setChordSymbols(l->harmony);
    selectKeySigs->setKeySigs(l->harmony.keySignatures);
    displayFirstChord->setChecked(l->displayFirstChord);
    levelEditorHarmony->setShowVocab(!m_advanced);
    levelEditorHarmony->setShowCadence(true);
    levelEditorHarmony->setInternalCadencesEnabled(l->harmony.numberCadences > 1);
    // The harmony pane gets only the chords a generated progression can actually hold.
    levelEditorHarmony->setLevelHarmony(l->harmony, usableChords(m_advanced), l->topicNum);
    setCurrentIndex(0);
    // The refill below keeps the entry it finds selected: let that be the level's, so that opening a
    // level never disables (and so empties) the internal cadences it stores.
    {
        const QSignalBlocker blocker(numberCadences);
        numberCadences->clear();
        for (const QString &text : cadenceTexts())
            numberCadences->addItem(text);
        // Clamped to the list, so 0 stored cadences selects entry 0 and 6 selects entry 3. A later
        // rebuild then keeps this index instead of an arbitrary one.
        numberCadences->setCurrentIndex(qBound(0, l->harmony.numberCadences - 1, numberCadences->count() - 1));
    }
    m_updating = false;
    // Called with m_updating cleared so that it really runs. It sets the ranges and enabled
    // states, and length_valueChanged trims the cadence list to the generator's maximum for the
    // loaded length.
    timeSigs_clicked(m_timeSigs->id(timeButton));
    // The list may now be shorter than the stored count, so the index is clamped again.
    const int count = numberCadences->count();
    int index = l->harmony.numberCadences - 1;
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    numberCadences->setCurrentIndex(index);
    // Called directly because the combo box signals only on a change; this makes the pane's
    // internal cadences follow the loaded level even when the index stayed the same.
    on_number_cadences_currentIndexChanged(index);
}

void TMChoProLevelEditor::timeSigs_clicked(int id)
{
    // Skipped while levelToControls is filling the controls.
    if (m_updating)
        return;
    setRanges(id);
    enableLengths();
    length_valueChanged();
}

void TMChoProLevelEditor::lengthTypes_clicked()
{
    if (m_updating)
        return;
    enableLengths();
    length_valueChanged();
}

void TMChoProLevelEditor::length_valueChanged()
{
    if (m_updating)
        return;
    // The current choice is kept across the rebuild where it still fits.
    const int remembered = numberCadences->currentIndex();
    const bool bars = lengthBar->isChecked();
    // The largest cadence count the generator allows for the chosen length; the list never holds
    // more than the four texts.
    const int most = THar_Generator::maxCadences(bars ? numberBar->value() : numberChord->value(), bars);
    // Set together with the blocker so that nothing reacts to the clear and refill.
    m_updating = true;
    {
        const QSignalBlocker blocker(numberCadences);
        numberCadences->clear();
        const QStringList texts = cadenceTexts();
        for (int i = 0; i < most && i < texts.size(); ++i)
            numberCadences->addItem(texts.at(i));
        // For example, with 3 cadences chosen (index 2) and a new maximum of 2, the index becomes
        // 1. If the maximum is 0 or less, the list is empty and the index becomes -1.
        int index = remembered;
        if (index < 0)
            index = 0;
        if (index >= numberCadences->count())
            index = numberCadences->count() - 1;
        numberCadences->setCurrentIndex(index);
        // With a single entry, or none, there is nothing to choose.
        numberCadences->setEnabled(numberCadences->count() > 1);
    }
    m_updating = false;
    // Internal cadences only exist when two or more cadences are chosen; an empty list (index -1)
    // disables them too.
    levelEditorHarmony->setInternalCadencesEnabled(numberCadences->currentIndex() > 0);
}

void TMChoProLevelEditor::on_number_cadences_currentIndexChanged(int index)
{
    if (m_updating)
        return;
    levelEditorHarmony->setInternalCadencesEnabled(index > 0);
}

void TMChoProLevelEditor::controlsToLevel()
{
    // Does nothing unless the level is a TChoProLevel.
    auto *l = qobject_cast<TChoProLevel *>(level);
    if (!l)
        return;
    // This page has no controls for the elements. A level that asks for written voices (a supplied
    // one, or a copy of it in a school's syllabus) keeps them; any other level names the chords under
    // the four voices shown.
    bool writesVoices = false;
    // Only the four voices count here; entering chord names alone does not keep the level's
    // element settings.
    for (int v = progressions::Bass; v <= progressions::Soprano; ++v)
        writesVoices = writesVoices || l->elements[v].enter;
    // Resets every element, so a level without written voices always ends up showing all voices
    // and entering chord names.
    if (!writesVoices)
        l->setChordNamingPattern();
    const int id = m_timeSigs->checkedId();
    // With no button checked, the level is saved without a time signature.
    l->harmony.timeSig = id < 0 ? int(TTimeSigClass::tsNone) : int(TTimeSigData::instance().typeOfTimeSigNum(id));
    l->harmony.lengthInBars = lengthBar->isChecked();
    l->harmony.numberBars = numberBar->value();
    l->harmony.numberChords = numberChord->value();
    // An empty cadence list (index -1) stores 0 cadences.
    l->harmony.numberCadences = numberCadences->currentIndex() + 1;
    l->displayFirstChord = displayFirstChord->isChecked();
    selectChordSymbols->chordSymbols(l->harmony);
    selectKeySigs->getKeySigs(l->harmony.keySignatures);
    levelEditorHarmony->getLevelHarmony(l->harmony);
    // These two values are fixed here, whatever the level held before.
    l->harmony.startingPitch.value = 0;
    l->harmony.tempo = 60;
}
