/*
 * Edits the rhythm column of a level one time signature at a time: a check list names each offered
 * time signature, and the options box beside it edits the settings of the selected row.
 * setLevelRhythm copies the level's block into a private working block with one entry per offered
 * time signature, in list order, so a list row and its working entry share an index;
 * getLevelRhythm writes back copies of the ticked rows only. The controls never edit an entry
 * directly: storeControls copies them into the current entry before the selection changes or
 * anything reads it, and showTimeSig copies an entry onto them. m_updating is raised whenever the
 * code itself moves the controls, so the auto-connected slots and storeControls ignore those
 * moves. Fragment choice runs a rhythm generator over the current entry's settings and opens a
 * dialog over its fragments.
 */
#include "leveledit/panes/tleveleditorrhythm.h"

#include "leveledit/dialogs/tleveleditrhythmfragments.h"
#include "leveledit/selectors/tselectdurations.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "theory/beatpositions.h"
#include "generators/rhythmgenerator.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/levelrhythm.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rhythmpaneimpl {

// The translation context matches the object name buildForm gives the pane, so every form string
// shares one context.
QString formText(const char *source)
{
    return QCoreApplication::translate("formLevelEditorRhythm", source);
}

QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range is set before the value because a new QSpinBox allows only 0 to 99; setting 240
    // first would leave the tempo maximum at 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

TCheckBoxWrap *option(QWidget *parent, const char *name, const char *text)
{
    auto *box = new TCheckBoxWrap(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(formText(text));
    return box;
}

QPushButton *blankButton(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(formText(text), parent);
    button->setObjectName(QLatin1String(name));
    // A dynamic property that marks the button for a style sheet; it changes nothing in this
    // code's behaviour.
    button->setProperty("style", QStringLiteral("btnBlank"));
    return button;
}

} // namespace rhythmpaneimpl


TLevelEditorRhythm::TLevelEditorRhythm(QWidget *parent) : QGroupBox(parent), m_working(std::make_unique<TLevelRhythm>())
{
    // Raised while the form is built, so signals fired by the initial setChecked and setValue
    // calls are ignored by the slots connected at the end of buildForm.
    m_updating = true;
    buildForm();
    // The pane starts with no time signatures; only setLevelRhythm fills the list and the working
    // block.
    m_working->offeredTimeSigs.clear();
    m_timesigs->clearItems();
    // Nothing is selected yet, so there is no entry for the options to edit.
    m_boxMaster->setEnabled(false);
    m_numFragments->hide();
    m_numTuplets->hide();
    m_updating = false;
}

TLevelEditorRhythm::~TLevelEditorRhythm() = default;

void TLevelEditorRhythm::buildForm()
{
    setObjectName(QStringLiteral("formLevelEditorRhythm"));
    setTitle(rhythmpaneimpl::formText("Time signatures"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    m_timesigs = new TCheckBoxList(this);
    m_timesigs->setObjectName(QStringLiteral("timesigs"));
    m_timesigs->setMinimumWidth(90);
    outer->addWidget(m_timesigs);

    m_boxMaster = new QGroupBox(rhythmpaneimpl::formText("Options"), this);
    m_boxMaster->setObjectName(QStringLiteral("box_master"));
    outer->addWidget(m_boxMaster, 1);
    auto *master = new QHBoxLayout(m_boxMaster);
    master->setObjectName(QStringLiteral("horizontalLayout_2"));

    auto *left = new QWidget(m_boxMaster);
    left->setObjectName(QStringLiteral("widgetDurations"));
    auto *leftGrid = new QGridLayout(left);
    leftGrid->setObjectName(QStringLiteral("gridLayout"));
    leftGrid->setContentsMargins(0, 0, 0, 0);
    m_durations = new TSelectDurations(left);
    m_durations->setObjectName(QStringLiteral("durations"));
    leftGrid->addWidget(m_durations, 0, 0, 1, 4);
    m_chooseTuplets = rhythmpaneimpl::blankButton(left, "choose_tuplet_fragments", "Choose tuplets");
    m_chooseTuplets->setMinimumWidth(90);
    m_useSpecific = new QCheckBox(rhythmpaneimpl::formText("Use specific fragments"), left);
    m_useSpecific->setObjectName(QStringLiteral("use_specific_fragments"));
    m_chooseFragments = rhythmpaneimpl::blankButton(left, "choose_fragments", "Choose fragments...");
    m_chooseFragments->setMinimumWidth(120);
    m_chooseFragments->setEnabled(false);
    leftGrid->addWidget(m_chooseTuplets, 1, 0);
    leftGrid->addWidget(m_useSpecific, 1, 2);
    leftGrid->addWidget(m_chooseFragments, 1, 3);
    m_numTuplets = new QLabel(rhythmpaneimpl::formText("TextLabel"), left);
    m_numTuplets->setObjectName(QStringLiteral("numTuplets"));
    m_numFragments = new QLabel(rhythmpaneimpl::formText("TextLabel"), left);
    m_numFragments->setObjectName(QStringLiteral("numFragments"));
    leftGrid->addWidget(m_numTuplets, 2, 0);
    leftGrid->addWidget(m_numFragments, 2, 3);
    leftGrid->setRowStretch(3, 1);
    master->addWidget(left, 1);

    auto *right = new QWidget(m_boxMaster);
    right->setObjectName(QStringLiteral("widgetOptions"));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setObjectName(QStringLiteral("verticalLayout"));
    rightColumn->setContentsMargins(0, 0, 0, 0);
    // The doubled ampersand shows a literal ampersand instead of marking a keyboard shortcut.
    m_boxTempoLength = new QGroupBox(rhythmpaneimpl::formText("Tempo && Length"), right);
    m_boxTempoLength->setObjectName(QStringLiteral("box_tempolength"));
    auto *tempoGrid = new QGridLayout(m_boxTempoLength);
    tempoGrid->setObjectName(QStringLiteral("gridLayout_2"));
    auto *minimum = new QLabel(rhythmpaneimpl::formText("Minimum"), m_boxTempoLength);
    minimum->setObjectName(QStringLiteral("label"));
    auto *maximum = new QLabel(rhythmpaneimpl::formText("Maximum"), m_boxTempoLength);
    maximum->setObjectName(QStringLiteral("label_2"));
    auto *barsLabel = new QLabel(rhythmpaneimpl::formText("Bars"), m_boxTempoLength);
    barsLabel->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    auto *tempoLabel = new QLabel(rhythmpaneimpl::formText("Tempo"), m_boxTempoLength);
    tempoLabel->setObjectName(QStringLiteral("LMDSimpleLabel2"));
    m_barsMin = rhythmpaneimpl::spinBox(m_boxTempoLength, "bars_min", 1, 8, 1);
    m_barsMax = rhythmpaneimpl::spinBox(m_boxTempoLength, "bars_max", 1, 8, 8);
    m_tempoMin = rhythmpaneimpl::spinBox(m_boxTempoLength, "tempo_min", 20, 240, 20);
    m_tempoMax = rhythmpaneimpl::spinBox(m_boxTempoLength, "tempo_max", 20, 240, 240);
    m_btnTempoDefault = rhythmpaneimpl::blankButton(m_boxTempoLength, "btnTempoDefault", "Use default tempos");
    tempoGrid->addWidget(minimum, 0, 1);
    tempoGrid->addWidget(maximum, 0, 2);
    tempoGrid->addWidget(barsLabel, 1, 0);
    tempoGrid->addWidget(m_barsMin, 1, 1);
    tempoGrid->addWidget(m_barsMax, 1, 2);
    tempoGrid->addWidget(tempoLabel, 2, 0);
    tempoGrid->addWidget(m_tempoMin, 2, 1);
    tempoGrid->addWidget(m_tempoMax, 2, 2);
    tempoGrid->addWidget(m_btnTempoDefault, 3, 1, 1, 2);
    rightColumn->addWidget(m_boxTempoLength);

    auto *optionRow = new QHBoxLayout;
    optionRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_boxOptions = new QGroupBox(rhythmpaneimpl::formText("Options"), right);
    m_boxOptions->setObjectName(QStringLiteral("box_options"));
    auto *optionsColumn = new QVBoxLayout(m_boxOptions);
    optionsColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    m_anacrusis = rhythmpaneimpl::option(m_boxOptions, "anacrusis", "Anacrusis");
    m_syncopation = rhythmpaneimpl::option(m_boxOptions, "syncopation", "Syncopation (if possible)");
    optionsColumn->addWidget(m_anacrusis);
    optionsColumn->addWidget(m_syncopation);
    m_boxPlay = new QGroupBox(rhythmpaneimpl::formText("Play"), right);
    m_boxPlay->setObjectName(QStringLiteral("box_play"));
    auto *playColumn = new QVBoxLayout(m_boxPlay);
    playColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    m_playPercussive = rhythmpaneimpl::option(m_boxPlay, "play_percussive", "Percussive Rhythms");
    m_playPercussive->setChecked(true);
    m_playMelodic = rhythmpaneimpl::option(m_boxPlay, "play_melodic", "Melodic Rhythms");
    playColumn->addWidget(m_playPercussive);
    playColumn->addWidget(m_playMelodic);
    optionRow->addWidget(m_boxOptions);
    optionRow->addWidget(m_boxPlay);
    rightColumn->addLayout(optionRow);
    m_accuracy = new TSelectRhythmAccuracy(right);
    m_accuracy->setObjectName(QStringLiteral("selectRhythmAccuracy"));
    rightColumn->addWidget(m_accuracy);
    rightColumn->addStretch(1);
    master->addWidget(right);

    setTabOrder(m_timesigs, m_barsMin);
    setTabOrder(m_barsMin, m_barsMax);
    setTabOrder(m_barsMax, m_tempoMin);
    setTabOrder(m_tempoMin, m_tempoMax);
    setTabOrder(m_tempoMax, m_btnTempoDefault);
    setTabOrder(m_btnTempoDefault, m_playPercussive);
    setTabOrder(m_playPercussive, m_playMelodic);
    setTabOrder(m_playMelodic, m_anacrusis);
    setTabOrder(m_anacrusis, m_syncopation);
    setTabOrder(m_syncopation, m_chooseTuplets);
    setTabOrder(m_chooseTuplets, m_useSpecific);
    setTabOrder(m_useSpecific, m_chooseFragments);
    // Connects each on_<objectName>_<signal> slot by name, so renaming any widget above (timesigs,
    // play_melodic, bars_max, btnTempoDefault and the others) silently cuts its slot off.
    QMetaObject::connectSlotsByName(this);
}

// ---- properties ----------------------------------------------------------------------------------

void TLevelEditorRhythm::setFixedNumBars(int bars)
{
    // Negative counts become 0, which means the bar spin boxes are free; any positive count fixes
    // both ends of the range.
    m_fixedNumBars = qMax(0, bars);
}

void TLevelEditorRhythm::setRestsVisible(TRestsVisible visible)
{
    m_restsVisible = visible;
}

void TLevelEditorRhythm::setMelodicAllowed(bool allowed)
{
    m_melodicAllowed = allowed;
    m_boxPlay->setEnabled(allowed);
}

bool TLevelEditorRhythm::showAnacrusis() const
{
    // isHidden reads the widget's own flag, so the answer is right even before the pane is shown,
    // when isVisible would be false.
    return !m_anacrusis->isHidden();
}

void TLevelEditorRhythm::setShowAnacrusis(bool show)
{
    m_anacrusis->setHidden(!show);
    updateOptionsBox();
}

bool TLevelEditorRhythm::showSyncopation() const
{
    return !m_syncopation->isHidden();
}

void TLevelEditorRhythm::setShowSyncopation(bool show)
{
    m_syncopation->setHidden(!show);
    updateOptionsBox();
}

bool TLevelEditorRhythm::showPlay() const
{
    return !m_boxPlay->isHidden();
}

void TLevelEditorRhythm::setShowPlay(bool show)
{
    m_boxPlay->setHidden(!show);
}

bool TLevelEditorRhythm::showAccuracy() const
{
    return !m_accuracy->isHidden();
}

void TLevelEditorRhythm::setShowAccuracy(bool show)
{
    m_accuracy->setHidden(!show);
}

void TLevelEditorRhythm::updateOptionsBox()
{
    // The options group disappears only when both of its check boxes are hidden.
    m_boxOptions->setHidden(m_anacrusis->isHidden() && m_syncopation->isHidden());
}

void TLevelEditorRhythm::setOptionsEnabled(bool enabled)
{
    m_optionsEnabled = enabled;
    // Editing stays off while the selected row is unticked, even if options are allowed.
    m_boxMaster->setEnabled(enabled && m_timesigs->isCurrentChecked());
}

// ---- loading and writing back ----------------------------------------------------------------------

TLevelRhythmTimeSig *TLevelEditorRhythm::entryAt(int index) const
{
    // Any index outside the working block, including the -1 meaning no selection, gives null,
    // which every caller treats as nothing to store or show.
    return index >= 0 && index < m_working->timeSigs.size() ? m_working->timeSigs.at(index) : nullptr;
}

const TLevelRhythmTimeSig *TLevelEditorRhythm::currentEntry() const
{
    return entryAt(m_currentIndex);
}

void TLevelEditorRhythm::setLevelRhythm(TLevelRhythm &block)
{
    // Cleared first so the storeControls calls that follow find no entry and cannot write stale
    // controls into the new working block.
    m_currentIndex = -1;
    m_updating = true;
    m_timesigs->clearItems();
    m_working->clear();
    m_working->offeredTimeSigs = block.offeredTimeSigs;
    // One list row and one empty working entry per offered time signature, appended together so
    // row and entry indices stay equal.
    for (int type : qAsConst(block.offeredTimeSigs)) {
        m_timesigs->addValueItem(TTimeSigData::instance().timeSigText(TTimeSig(type)), type, false, true);
        auto *entry = new TLevelRhythmTimeSig;
        entry->timeSig = type;
        m_working->timeSigs.append(entry);
    }
    m_timesigs->uncheckAll();
    // Stored entries overwrite the empty slot of the same time signature and tick its row; offered
    // signatures without a stored entry stay unticked with default settings.
    for (const TLevelRhythmTimeSig *entry : qAsConst(block.timeSigs)) {
        const int index = m_working->indexOfTimeSig(entry->timeSig);
        // A stored time signature that is no longer offered is dropped.
        if (index < 0)
            continue;
        *m_working->timeSigs.at(index) = *entry;
        m_timesigs->setRowChecked(index, true);
    }
    m_barsMin->setEnabled(m_fixedNumBars <= 0);
    m_barsMax->setEnabled(m_fixedNumBars <= 0);
    if (m_fixedNumBars > 0) {
        m_barsMin->setValue(m_fixedNumBars);
        m_barsMax->setValue(m_fixedNumBars);
        // Only the caller's entries change here; the working copies keep their stored range, which
        // storeControls and getLevelRhythm override with the fixed count.
        for (TLevelRhythmTimeSig *entry : qAsConst(block.timeSigs))
            entry->minBars = entry->maxBars = m_fixedNumBars;
    }
    // If no row is ticked the returned row gives no entry, and showTimeSig then disables the
    // options box.
    const int row = m_timesigs->selectFirstChecked();
    showTimeSig(row);
    m_updating = false;
}

void TLevelEditorRhythm::getLevelRhythm(TLevelRhythm &block)
{
    // Writing back mid-load would copy a half-filled working block.
    if (m_updating)
        return;
    storeControls();
    // Showing filters an entry, for example unticking anacrusis when that option is hidden or
    // keeping only the durations the time signature offers, so the second store saves that
    // filtered state.
    if (currentEntry()) {
        // Shown again and stored again, the entry keeps only what showing it allows.
        reshowCurrent();
        storeControls();
    }
    // The block is rebuilt from fresh copies, so it never shares entries with the working block.
    block.clear();
    for (int row = 0; row < m_timesigs->count(); ++row) {
        if (!m_timesigs->isRowChecked(row) || !entryAt(row))
            continue;
        auto *copy = new TLevelRhythmTimeSig(*entryAt(row));
        if (m_fixedNumBars > 0)
            copy->minBars = copy->maxBars = m_fixedNumBars;
        block.timeSigs.append(copy);
    }
}

void TLevelEditorRhythm::storeControls()
{
    TLevelRhythmTimeSig *entry = entryAt(m_currentIndex);
    // Skipped while the code itself is moving the controls, which would otherwise store a mix of
    // two entries.
    if (m_updating || !entry)
        return;
    m_durations->selectedDurations(entry->notes);
    entry->anacrusis = m_anacrusis->isChecked();
    entry->syncopated = m_syncopation->isChecked();
    entry->playPercussive = m_playPercussive->isChecked();
    entry->playMelodic = m_playMelodic->isChecked();
    // setFixedNumBars never stores a negative, so this test matches the > 0 tests elsewhere.
    if (m_fixedNumBars != 0) {
        entry->minBars = entry->maxBars = m_fixedNumBars;
    } else {
        entry->minBars = m_barsMin->value();
        entry->maxBars = m_barsMax->value();
    }
    entry->minTempo = m_tempoMin->value();
    entry->maxTempo = m_tempoMax->value();
    entry->useSpecificFragments = m_useSpecific->isChecked();
    entry->accuracy = m_accuracy->accuracy();
}

void TLevelEditorRhythm::reshowCurrent()
{
    // The previous flag is restored rather than cleared, so a reshow nested inside an update does
    // not end that update early.
    const bool was = m_updating;
    m_updating = true;
    showTimeSig(m_currentIndex);
    m_updating = was;
}

void TLevelEditorRhythm::showTimeSig(int index)
{
    m_currentIndex = index;
    const TLevelRhythmTimeSig *entry = entryAt(index);
    // An invalid row leaves no current entry and disables editing instead of showing stale values.
    if (!entry) {
        m_currentIndex = -1;
        m_boxMaster->setEnabled(false);
        return;
    }
    // An entry whose row is unticked is shown but cannot be edited.
    m_boxMaster->setEnabled(m_optionsEnabled && m_timesigs->isRowChecked(index));
    m_playPercussive->setChecked(entry->playPercussive);
    m_playMelodic->setChecked(entry->playMelodic);
    m_boxPlay->setEnabled(m_melodicAllowed);
    // Rests are offered always under showRests and, under showIfMelodic, only when melodic playing
    // is both allowed and ticked for this entry; with showIfMelodic, melodic allowed and
    // playMelodic off, no rests are offered.
    const bool rests = m_restsVisible == showRests
                       || (m_restsVisible == showIfMelodic && m_melodicAllowed && entry->playMelodic);
    TDuration::availableDurations(m_offered, TTimeSig(entry->timeSig), rests, true, 2);
    QString grouping = QStringLiteral("S");
    const TBeatPositions companions(m_offered, TTimeSig(entry->timeSig), grouping);
    Q_UNUSED(companions)
    m_durations->setDurations(m_offered, entry->notes);
    // A hidden option is shown unticked, so the next store saves it off.
    m_anacrusis->setChecked(showAnacrusis() && entry->anacrusis);
    m_syncopation->setChecked(showSyncopation() && entry->syncopated);
    // With a fixed bar count the spin boxes keep the fixed value set by setLevelRhythm.
    if (m_fixedNumBars == 0) {
        m_barsMin->setValue(entry->minBars);
        m_barsMax->setValue(entry->maxBars);
    }
    m_tempoMin->setValue(entry->minTempo);
    m_tempoMax->setValue(entry->maxTempo);
    m_useSpecific->setChecked(entry->useSpecificFragments);
    m_chooseFragments->setEnabled(entry->useSpecificFragments);
    m_numFragments->setVisible(entry->useSpecificFragments);
    // The accuracy selector keeps its previous value while hidden.
    if (showAccuracy())
        m_accuracy->setAccuracy(entry->accuracy);
    // Runs last, since it overrides the fragment label visibility just set from
    // useSpecificFragments.
    updateFragmentCounts();
}

void TLevelEditorRhythm::updateFragmentCounts()
{
    const TLevelRhythmTimeSig *entry = currentEntry();
    if (!entry)
        return;
    const int tuplets = entry->tupletFragments.size();
    // The tuplet count is shown only when at least one tuplet fragment is chosen.
    m_numTuplets->setVisible(tuplets > 0);
    m_numTuplets->setText(tuplets == 1 ? tr("1 tuplet selected.") : tr("%1 tuplets selected.").arg(tuplets));
    const int fragments = entry->fragments.size();
    if (fragments == 0) {
        m_numFragments->hide();
        // The text is still set, so if ticking the specific-fragments box shows the label later,
        // it reads zero rather than an older count.
        m_numFragments->setText(tr("%1 fragments selected.").arg(0));
    } else {
        m_numFragments->setVisible(entry->useSpecificFragments);
        m_numFragments->setText(fragments == 1 ? tr("1 fragment selected.") : tr("%1 fragments selected.").arg(fragments));
    }
}

// ---- the user's changes ----------------------------------------------------------------------------

void TLevelEditorRhythm::on_timesigs_itemSelected(int index)
{
    if (m_updating)
        return;
    // The entry being left is saved before the selection moves to the new one.
    storeControls();
    m_updating = true;
    showTimeSig(index);
    m_updating = false;
}

void TLevelEditorRhythm::on_timesigs_itemToggled(int index, bool checked)
{
    Q_UNUSED(index)
    if (m_updating)
        return;
    // Unticking a row only locks its editing; its working entry keeps its settings but
    // getLevelRhythm skips it.
    m_boxMaster->setEnabled(checked && m_optionsEnabled);
}

void TLevelEditorRhythm::on_play_melodic_clicked()
{
    if (m_updating)
        return;
    // At least one way of playing stays ticked: unticking melodic while percussive is off re-ticks
    // percussive.
    if (!m_playMelodic->isChecked() && !m_playPercussive->isChecked())
        m_playPercussive->setChecked(true);
    storeControls();
    // The rests offered follow melodic playing.
    reshowCurrent();
}

void TLevelEditorRhythm::on_play_percussive_clicked()
{
    if (m_updating)
        return;
    // Percussive cannot be the last one unticked; the change is stored later, with the other
    // controls.
    if (!m_playMelodic->isChecked() && !m_playPercussive->isChecked())
        m_playPercussive->setChecked(true);
}

void TLevelEditorRhythm::on_use_specific_fragments_clicked()
{
    // The clicked signal comes from the user, not from setChecked, so loading never reaches here
    // and no m_updating guard is needed.
    const bool on = m_useSpecific->isChecked();
    m_chooseFragments->setEnabled(on);
    m_numFragments->setVisible(on);
}

void TLevelEditorRhythm::on_bars_max_valueChanged(int value)
{
    // valueChanged also fires when setLevelRhythm or showTimeSig set the value, so listeners hear
    // loaded values too.
    emit numBarsMaxChanged(value);
}

void TLevelEditorRhythm::on_btnTempoDefault_clicked()
{
    TLevelRhythmTimeSig *entry = entryAt(m_currentIndex);
    if (m_updating || !entry)
        return;
    // Store, show and store again, so setDefaultTempo works from the entry as the screen would
    // leave it.
    storeControls();
    reshowCurrent();
    storeControls();
    // The controls are refreshed only when setDefaultTempo reports a change.
    if (entry->setDefaultTempo())
        reshowCurrent();
}

void TLevelEditorRhythm::on_choose_fragments_clicked()
{
    chooseFragments(false);
}

void TLevelEditorRhythm::on_choose_tuplet_fragments_clicked()
{
    chooseFragments(true);
}

void TLevelEditorRhythm::chooseFragments(bool tuplets)
{
    TLevelRhythmTimeSig *entry = entryAt(m_currentIndex);
    if (m_updating || !entry)
        return;
    storeControls();
    // The generator gets the current entry's settings, just stored, so its candidates match what
    // is on screen.
    TRhythmGenerator generator;
    entry->rhythmParams(generator, true);
    if (tuplets)
        generator.selectTupletFragments();
    else
        generator.selectFragments(false);
    // With no candidates the dialog would have nothing to offer, so a warning is shown instead.
    if (generator.fragmentCount() == 0) {
        showWarningBox(this, tr("Rhythm warning"),
                       tuplets ? tr("There are no matching tuplet fragments for this time signature.")
                               : tr("There are no matching fragments for these options."));
        return;
    }
    // The QPointer turns null if the dialog is destroyed during exec, for example along with this
    // pane, so it is never used after deletion.
    QPointer<TLevelEditRhythmFragments> chooser = new TLevelEditRhythmFragments(generator, tuplets, this);
    chooser->setBarRange(entry->minBars, entry->maxBars);
    const int result = chooser->exec();
    if (!chooser)
        return;
    if (result == QDialog::Accepted) {
        (tuplets ? entry->tupletFragments : entry->fragments) = chooser->selectedFragments();
        updateFragmentCounts();
    }
    // Deferred deletion frees the dialog once control returns to the event loop.
    chooser->deleteLater();
}
