#pragma once
// The drum sticking level editor: single or joined patterns, bars of joined patterns, repetitions,
// accuracy and the stroke values practised; for the stroke value selected, its tempo and the stored
// patterns to use, split into left-lead and right-lead patterns.
#include "records/catalogue/rhythmcatalogues.h"
#include "topicsframework/leveleditor.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TCheckBoxList;
class TSelectRhythmAccuracy;

class TMDruStiLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMDruStiLevelEditor(QWidget *parent = nullptr);
    ~TMDruStiLevelEditor() override;

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    // The stroke value row whose patterns are shown, 0 to 3; -1 before a level is loaded.
    int currentNoteValue() const { return m_current; }

    QWidget *customPage = nullptr;
    QGroupBox *grpPatternUse = nullptr;
    QCheckBox *chkPatternSingle = nullptr;
    QCheckBox *chkPatternCombine = nullptr;
    QLabel *lblBars = nullptr;
    QSpinBox *numBars = nullptr;
    QGroupBox *grpRepetitions = nullptr;
    QSpinBox *repetitions = nullptr;
    TSelectRhythmAccuracy *selectRhythmAccuracy = nullptr;
    TCheckBoxList *availableNoteValues = nullptr;
    QGroupBox *grpNVTempoPatterns = nullptr;
    QLabel *lblTempo = nullptr;
    QSpinBox *tempo = nullptr;
    QLabel *lblPatternsLeft = nullptr;
    TCheckBoxList *lbPatternsLeft = nullptr;
    QPushButton *btnLeftSelect = nullptr;
    QPushButton *btnLeftClear = nullptr;
    QLabel *lblPatternsRight = nullptr;
    TCheckBoxList *lbPatternsRight = nullptr;
    QPushButton *btnRightSelect = nullptr;
    QPushButton *btnRightClear = nullptr;

public slots:
    void on_btnLeftClear_clicked();
    void on_btnLeftSelect_clicked();
    void on_btnRightClear_clicked();
    void on_btnRightSelect_clicked();
    void on_chkPatternCombine_clicked();
    void on_availableNoteValues_itemSelected(int index);
    void on_availableNoteValues_itemToggled(int index, bool checked);

private:
    struct Group
    {
        QList<TDruStiPattern *> patterns;
        int noteValue = -1;
        int tempo = 60;
    };

    void storeNoteValue();
    void showNoteValue(int row);

    // Per stroke value: the catalogue's left-lead and right-lead patterns.
    std::unique_ptr<TDruStiPatternList> m_offered[4][2];
    Group m_groups[4];
    int m_current = -1;
    bool m_updating = false;
};
