#pragma once
// The drum styles level editor: the fourteen styles a level may use (with "All" and "None") and the
// tapping accuracy.
#include "records/catalogue/rhythmcatalogues.h"
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TSelectRhythmAccuracy;

class TMDruStyLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMDruStyLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    TSelectRhythmAccuracy *selectRhythmAccuracy = nullptr;
    QGroupBox *boxStyles = nullptr;
    QCheckBox *boxStyle[TDrumFile::styleCount] = {};
    QPushButton *btnAllSelect = nullptr;
    QPushButton *btnAllClear = nullptr;

public slots:
    void on_btnAllClear_clicked();
    void on_btnAllSelect_clicked();
};
