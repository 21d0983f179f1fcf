#pragma once
// The level editor of the chord-progression topics: length, time signature, number of cadences, the
// first-chord option, key signatures and chord naming on one page, the tonalities with their chords,
// vocabularies and cadences on another. A level saved here shows all four voices and asks for the
// chord names, unless it already asks for written voices, which it keeps.
#include "topicsframework/leveleditor.h"

#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TComboBox;
class TLevelEditorHarmony;
class TSelectChordSymbols;
class TSelectKeySigs;

class TMChoProLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMChoProLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    static QList<int> offeredChords(bool advanced);
    // The offered chords a progression can hold: for the advanced topic those the harmony data lets
    // the generator draw; the standard topic's chords reach it through their vocabularies.
    static QList<int> usableChords(bool advanced);
    // The bar range for a time-signature id (6 2/4, 7 3/4, 8 4/4) and the chord range, by topic.
    static void barRange(int timeSigId, bool advanced, int &low, int &high);
    static void chordRange(bool advanced, int &low, int &high);

    QWidget *customPage2 = nullptr;
    QRadioButton *time24 = nullptr;
    QRadioButton *time34 = nullptr;
    QRadioButton *time44 = nullptr;
    QRadioButton *lengthBar = nullptr;
    QSpinBox *numberBar = nullptr;
    QRadioButton *lengthChord = nullptr;
    QSpinBox *numberChord = nullptr;
    QCheckBox *displayFirstChord = nullptr;
    QGroupBox *numCadBox = nullptr;
    QLabel *lblNumCadDesc = nullptr;
    TComboBox *numberCadences = nullptr;
    TSelectKeySigs *selectKeySigs = nullptr;
    TSelectChordSymbols *selectChordSymbols = nullptr;
    QWidget *customPage = nullptr;
    TLevelEditorHarmony *levelEditorHarmony = nullptr;

public slots:
    void on_number_cadences_currentIndexChanged(int index);
    void length_valueChanged();
    void lengthTypes_clicked();
    void timeSigs_clicked(int id);

private:
    static QStringList cadenceTexts();
    void setRanges(int id);
    void enableLengths();

    bool m_advanced = false;
    bool m_updating = false;
    QButtonGroup *m_lengthTypes = nullptr;
    QButtonGroup *m_timeSigs = nullptr;
    QGroupBox *m_timeBox = nullptr;
    QGroupBox *m_lengthBox = nullptr;
    QGroupBox *m_optionsBox = nullptr;
};
