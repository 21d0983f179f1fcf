#pragma once
// TSelectRhythmAccuracy: how exactly a tapped rhythm must be played, as the index a level or tapping
// question stores (ACCURACY): 0 32nd, 1 dotted 32nd, 2 16th, 3 dotted 16th, 4 8th note, 5 half the
// extract's smallest note value (TLevelRhythmTimeSig::accuracyTicks turns it into ticks). The entries
// are named in the settings' rhythm terminology (LANG_RHYTHM 0 UK, otherwise US) when it is built.
#include <QGroupBox>

class TComboBox;

class TSelectRhythmAccuracy : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectRhythmAccuracy(QWidget *parent = nullptr);
    ~TSelectRhythmAccuracy() override;

    // An index outside 0 to 5 leaves no entry current.
    void setAccuracy(int index);
    // -1 when no entry is current.
    int accuracy() const;
    // The untranslated text of an entry (0 to 5) in the current terminology; empty outside.
    static QString accuracyText(int index);

    TComboBox *comboBox() const { return m_combo; }

private:
    TComboBox *m_combo = nullptr;
};
