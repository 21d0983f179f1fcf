#pragma once
// TSelectKeys edits a level's key list (TLevelKeys::keys) tonality by tonality: a TSelectTonalities
// check list ("Major" = tonMajor, "Minor" = tonHarmonicMinor) beside a TSelectKeySigs. A row's check
// says whether the level uses the tonality; the key-signature selector shows and edits the signatures
// of the current row, and is disabled while that row is unchecked.
//
// setKeys loads a list ("Major" becomes current); getKeys stores the shown signatures and hands the
// list back. Keys of tonMelodicMinor show under "Minor": storing "Minor" drops the melodic-minor keys
// whose signature is unticked and adds no harmonic-minor key where a melodic-minor key of that
// signature remains, so a level's melodic-minor keys that nobody touches come back as they were.
// Tonalities 4 to 10 are never shown and pass through unchanged.
#include "theory/key.h"

#include <QGroupBox>
#include <QWidget>

class TCheckBoxList;
class TSelectKeySigs;

class TSelectTonalities : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectTonalities(QWidget *parent = nullptr);
    ~TSelectTonalities() override;

    // The value of the current row; tonNone without one.
    TTonality currentTonality() const;
    // The row of the tonality (the first row when none holds it) becomes current.
    void setCurrentTonality(TTonality tonality);
    bool isTonalityChecked(TTonality tonality) const;
    // Checks or unchecks the row without tonalityChecked.
    void setTonalityChecked(TTonality tonality, bool checked);

    TCheckBoxList *list() const { return m_list; }

signals:
    // A row was toggled by the user.
    void tonalityChecked();
    // The current row changed, by the user or from code.
    void currentTonalityChanged();

private slots:
    void on_tonalities_itemToggled(int index, bool checked);
    void on_tonalities_itemSelected(int index);

private:
    TCheckBoxList *m_list = nullptr;
    bool m_setting = false;
};

class TSelectKeys : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool displayShowKeySig READ displayShowKeySig WRITE setDisplayShowKeySig DESIGNABLE true STORED true)
    Q_PROPERTY(bool showKeySig READ showKeySig WRITE setShowKeySig DESIGNABLE true STORED true)
public:
    explicit TSelectKeys(QWidget *parent = nullptr);
    ~TSelectKeys() override;

    void setKeys(const TKeyList &keys);
    // Stores the current tonality's signatures into the own list first; changes nothing shown.
    void getKeys(TKeyList &keys);

    bool displayShowKeySig() const;
    void setDisplayShowKeySig(bool display);
    bool showKeySig() const;
    void setShowKeySig(bool show);

    TSelectTonalities *tonalities() const { return m_tonalities; }
    TSelectKeySigs *keySigs() const { return m_keySigs; }
    TTonality currentTonality() const { return m_current; }

signals:
    // The current tonality and whether its row is checked; also while setKeys loads.
    void tonalityChanged(TTonality tonality, bool enabled);

private slots:
    void on_tonalities_currentTonalityChanged();
    void on_tonalities_tonalityChecked();

private:
    void storeCurrent();

    TKeyList m_keys;
    TTonality m_current = TTonalityClass::tonNone;
    TSelectTonalities *m_tonalities = nullptr;
    TSelectKeySigs *m_keySigs = nullptr;
};
