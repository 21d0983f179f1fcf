#pragma once
// TLevelEditorRhythm ("Time signatures"): the rhythm settings of a level (TLevelRhythm: L_RHYTHM_TIME,
// L_RHYTHM_NOTE, L_RHYTHM_FRAGMENT). A check list of the block's offered time signatures; for the
// current one its note and rest values (durations grid of the values usable in it, a value's companion
// ticked along), specific fragments ("Use specific fragments", "Choose fragments...") and tuplets
// ("Choose tuplets"), bars and tempo ranges ("Use default tempos"), anacrusis, syncopation, percussive
// and melodic playing (one always stays on) and tapping accuracy. Unchecked time signatures keep their
// settings while the level is edited; only checked ones are written back.
//
// Host use: set the properties first (rests shown always / only for melodic rhythms / never, whether
// melodic playing is allowed, which option boxes show, a fixed bar count), then setLevelRhythm(block)
// in levelToControls and getLevelRhythm(block) in controlsToLevel; setOptionsEnabled switches the
// options group as a whole. A hidden option is written back off (accuracy: the hidden selector's value).
#include <QGroupBox>
#include <QList>

#include <memory>

#include "theory/duration.h"

class QLabel;
class QPushButton;
class QCheckBox;
class QSpinBox;
class TCheckBoxList;
class TCheckBoxWrap;
class TLevelRhythm;
class TLevelRhythmTimeSig;
class TSelectDurations;
class TSelectRhythmAccuracy;

class TLevelEditorRhythm : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int fixedNumBars READ fixedNumBars WRITE setFixedNumBars)
    Q_PROPERTY(TRestsVisible restsVisible READ restsVisible WRITE setRestsVisible)
    Q_PROPERTY(bool melodicAllowed READ melodicAllowed WRITE setMelodicAllowed)
    Q_PROPERTY(bool showAnacrusis READ showAnacrusis WRITE setShowAnacrusis)
    Q_PROPERTY(bool showSyncopation READ showSyncopation WRITE setShowSyncopation)
    Q_PROPERTY(bool showPlay READ showPlay WRITE setShowPlay)
    Q_PROPERTY(bool showAccuracy READ showAccuracy WRITE setShowAccuracy)
public:
    enum TRestsVisible { showRests = 0, showIfMelodic = 1, hideRests = 2 };
    Q_ENUM(TRestsVisible)

    explicit TLevelEditorRhythm(QWidget *parent = nullptr);
    ~TLevelEditorRhythm() override;

    // Changes the block only when fixedNumBars is positive (its entries take that bar count).
    void setLevelRhythm(TLevelRhythm &block);
    // Replaces the block's entries by the checked time signatures'; nothing while loading.
    void getLevelRhythm(TLevelRhythm &block);
    void setOptionsEnabled(bool enabled);
    bool optionsEnabled() const { return m_optionsEnabled; }

    int fixedNumBars() const { return m_fixedNumBars; }
    // 0 (or less): the bars are edited per time signature.
    void setFixedNumBars(int bars);
    TRestsVisible restsVisible() const { return m_restsVisible; }
    void setRestsVisible(TRestsVisible visible);
    bool melodicAllowed() const { return m_melodicAllowed; }
    void setMelodicAllowed(bool allowed);
    bool showAnacrusis() const;
    void setShowAnacrusis(bool show);
    bool showSyncopation() const;
    void setShowSyncopation(bool show);
    bool showPlay() const;
    void setShowPlay(bool show);
    bool showAccuracy() const;
    void setShowAccuracy(bool show);

    // ---- parts, for hosts and tests
    TCheckBoxList *timeSigs() const { return m_timesigs; }
    QGroupBox *optionsGroup() const { return m_boxMaster; }
    TSelectDurations *durations() const { return m_durations; }
    QList<TDuration> offeredDurations() const { return m_offered; }
    QSpinBox *barsMin() const { return m_barsMin; }
    QSpinBox *barsMax() const { return m_barsMax; }
    QSpinBox *tempoMin() const { return m_tempoMin; }
    QSpinBox *tempoMax() const { return m_tempoMax; }
    QPushButton *tempoDefaultButton() const { return m_btnTempoDefault; }
    TCheckBoxWrap *anacrusis() const { return m_anacrusis; }
    TCheckBoxWrap *syncopation() const { return m_syncopation; }
    TCheckBoxWrap *playPercussive() const { return m_playPercussive; }
    TCheckBoxWrap *playMelodic() const { return m_playMelodic; }
    QGroupBox *playBox() const { return m_boxPlay; }
    QCheckBox *useSpecificFragments() const { return m_useSpecific; }
    QPushButton *chooseFragmentsButton() const { return m_chooseFragments; }
    QPushButton *chooseTupletsButton() const { return m_chooseTuplets; }
    QLabel *fragmentCount() const { return m_numFragments; }
    QLabel *tupletCount() const { return m_numTuplets; }
    TSelectRhythmAccuracy *accuracy() const { return m_accuracy; }
    // The working entry of the current time signature; null when none.
    const TLevelRhythmTimeSig *currentEntry() const;

signals:
    void numBarsMaxChanged(int value);

private slots:
    void on_bars_max_valueChanged(int value);
    void on_btnTempoDefault_clicked();
    void on_choose_fragments_clicked();
    void on_choose_tuplet_fragments_clicked();
    void on_play_melodic_clicked();
    void on_play_percussive_clicked();
    void on_timesigs_itemSelected(int index);
    void on_timesigs_itemToggled(int index, bool checked);
    void on_use_specific_fragments_clicked();

private:
    void buildForm();
    void storeControls();
    void showTimeSig(int index);
    void reshowCurrent();
    void updateFragmentCounts();
    void updateOptionsBox();
    void chooseFragments(bool tuplets);
    TLevelRhythmTimeSig *entryAt(int index) const;

    QList<TDuration> m_offered;
    int m_currentIndex = -1;
    int m_fixedNumBars = 0;
    TRestsVisible m_restsVisible = showIfMelodic;
    bool m_melodicAllowed = true;
    bool m_optionsEnabled = true;
    bool m_updating = false;
    std::unique_ptr<TLevelRhythm> m_working;

    TCheckBoxList *m_timesigs = nullptr;
    QGroupBox *m_boxMaster = nullptr;
    TSelectDurations *m_durations = nullptr;
    QPushButton *m_chooseTuplets = nullptr;
    QCheckBox *m_useSpecific = nullptr;
    QPushButton *m_chooseFragments = nullptr;
    QLabel *m_numTuplets = nullptr;
    QLabel *m_numFragments = nullptr;
    QGroupBox *m_boxTempoLength = nullptr;
    QSpinBox *m_barsMin = nullptr;
    QSpinBox *m_barsMax = nullptr;
    QSpinBox *m_tempoMin = nullptr;
    QSpinBox *m_tempoMax = nullptr;
    QPushButton *m_btnTempoDefault = nullptr;
    QGroupBox *m_boxOptions = nullptr;
    TCheckBoxWrap *m_anacrusis = nullptr;
    TCheckBoxWrap *m_syncopation = nullptr;
    QGroupBox *m_boxPlay = nullptr;
    TCheckBoxWrap *m_playPercussive = nullptr;
    TCheckBoxWrap *m_playMelodic = nullptr;
    TSelectRhythmAccuracy *m_accuracy = nullptr;
};
