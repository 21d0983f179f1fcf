#pragma once
// TLevelEditorMelodyRhythm: the rhythm of generated melodies (columns of TLevelMelodyRhythm): number
// of bars (1, 2, 4, 8), the simple (2/4, 3/4, 4/4) and compound (6/8, 9/8, 12/8) time signatures, a
// rhythm difficulty for each kind of time (1-5 and 1-3, described in the settings' rhythm
// terminology), rests, quaver triplets and a tempo for each. Lower difficulties switch off what they do
// not allow: simple level 1 has no rests and no 3/4, levels below 3 no quaver triplets, compound level
// 1 no rests; a switched-off box loses its tick.
//
// Host use: setLevelMelodyRhythm(block) when showing a level, getLevelMelodyRhythm(block) when
// storing; the block's other columns (clefs, keys, first note and playback options) are left alone.
// Out-of-range stored values show as the nearest level and bar count offered and are written so.
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;
class TComboBox;
class TLevelMelodyRhythm;

class TLevelEditorMelodyRhythm : public QWidget
{
    Q_OBJECT
public:
    explicit TLevelEditorMelodyRhythm(QWidget *parent = nullptr);
    ~TLevelEditorMelodyRhythm() override;

    void setLevelMelodyRhythm(const TLevelMelodyRhythm &block);
    // Nothing while the pane is loading.
    void getLevelMelodyRhythm(TLevelMelodyRhythm &block) const;

    // The description of a difficulty (simple 1-5, compound 1-3) in a terminology (1 American, else
    // British); empty outside.
    static QString levelText(bool compound, int level, int terminology);
    static QString provisoText(int terminology);

    TComboBox *numberBar() const { return m_numberBar; }
    // In the block's order: 2/4, 3/4, 4/4, 6/8, 9/8, 12/8.
    QCheckBox *timeSigBox(int index) const;
    QCheckBox *simpleRests() const { return m_simpRest; }
    QCheckBox *quaverTriplets() const { return m_simpTriplets; }
    QCheckBox *compoundRests() const { return m_compRest; }
    QSpinBox *simpleTempo() const { return m_simpTempo; }
    QSpinBox *compoundTempo() const { return m_compTempo; }
    TComboBox *simpleLevel() const { return m_simpLevel; }
    TComboBox *compoundLevel() const { return m_compLevel; }
    QLabel *simpleDescription() const { return m_simpDescription; }
    QLabel *compoundDescription() const { return m_compDescription; }
    QLabel *proviso() const { return m_proviso; }

private slots:
    void simpleRhythmLevelChanged();
    void compoundRhythmLevelChanged();

private:
    bool m_updating = false;
    QCheckBox *m_timeSigs[6] = {};
    TComboBox *m_numberBar = nullptr;
    QLabel *m_proviso = nullptr;
    QCheckBox *m_simpRest = nullptr;
    QCheckBox *m_simpTriplets = nullptr;
    QSpinBox *m_simpTempo = nullptr;
    TComboBox *m_simpLevel = nullptr;
    QLabel *m_simpDescription = nullptr;
    QCheckBox *m_compRest = nullptr;
    QSpinBox *m_compTempo = nullptr;
    TComboBox *m_compLevel = nullptr;
    QLabel *m_compDescription = nullptr;
};
