#pragma once
// The terms level editor: the level's terms chosen from the catalogue, listed all or by one category;
// German terms are left out while a custom level is edited in a German interface (the level's own
// terms always stay listed).
#include "topicsframework/leveleditor.h"

class QComboBox;
class QRadioButton;
class TSelectAvailable;

class TMTerLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMTerLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void setLevel(TDrill *drill) override;
    void levelToControls() override;
    void controlsToLevel() override;
    // Relists the terms of one category (-1 for all); with keep and a level, first stores the current
    // choice into the level.
    void refreshTerms(int category, bool keep);

    QWidget *customPage = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
    QRadioButton *rbTermsAll = nullptr;
    QRadioButton *rbTermFiltered = nullptr;
    QComboBox *lbTermFilter = nullptr;

public slots:
    void on_lbTermFilter_currentIndexChanged(int index);
    void on_rbTermFiltered_clicked();
    void on_rbTermsAll_clicked();
};
