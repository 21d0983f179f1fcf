#pragma once
// Chord naming options of a level and the starting pitch of its questions.
// TSelectChordSymbols: roman numerals in mixed case (0), all capitals (1) or capitals in major and small
// capitals in minor (2), and inversions as figured bass or letters; copies TLevelHarmony's romanStyle
// and figuredBass (nothing else). TSelectChordTerm: the chord terminologies asked (function names,
// numbers, roman numerals; the diatonic-chord level's TERMINOLOGY_1..3) and alternate inversion names;
// romanChanged follows every click on the roman box and ends every setChordTerm, so an editor can
// enable the symbols box with it. TSelectStartingPitch: tonic chord 0, tonic note 1, perfect cadence 2
// (TLevelStartingPitch::value); the note choice can be hidden.
#include <QGroupBox>

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class TLevelHarmony;

class TSelectChordSymbols : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectChordSymbols(QWidget *parent = nullptr);
    ~TSelectChordSymbols() override;

    // A roman style outside 0 to 2 selects no roman radio (the one selected before stays).
    void setChordSymbols(const TLevelHarmony &block);
    // Nothing selected reads back as mixed case and letters.
    void chordSymbols(TLevelHarmony &block) const;

    QRadioButton *romanRadio(int style) const;
    QRadioButton *inversionRadio(bool figuredBass) const { return figuredBass ? m_figured : m_letters; }

private:
    QRadioButton *m_roman[3] = {};
    QRadioButton *m_figured = nullptr;
    QRadioButton *m_letters = nullptr;
};

class TSelectChordTerm : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectChordTerm(QWidget *parent = nullptr);
    ~TSelectChordTerm() override;

    void setChordTerm(bool names, bool numbers, bool roman, bool alternateInversionNames);
    void chordTerm(bool &names, bool &numbers, bool &roman, bool &alternateInversionNames) const;

    QCheckBox *termBox(int index) const;
    QCheckBox *alternateBox() const { return m_alternate; }

signals:
    void romanChanged(bool checked);

private:
    QCheckBox *m_terms[3] = {};
    QCheckBox *m_alternate = nullptr;
};

class TSelectStartingPitch : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool showNote READ showNote WRITE setShowNote)
public:
    enum { TonicChord = 0, TonicNote = 1, PerfectCadence = 2 };

    explicit TSelectStartingPitch(QWidget *parent = nullptr);
    ~TSelectStartingPitch() override;

    // Selects the radio of that value when it exists and is not hidden.
    void setStartingPitch(int value);
    // 0 (tonic chord) when none is selected.
    void startingPitch(int &value) const;
    bool showNote() const;
    void setShowNote(bool show);

    QRadioButton *radio(int value) const;

private:
    QButtonGroup *m_group = nullptr;
};
