#pragma once
// The symbols level editor: the symbols of the level chosen from the catalogue, listed all or by one
// category (the level's own symbols always stay listed).
#include "topicsframework/leveleditor.h"

class QComboBox;
class QRadioButton;
class TSelectAvailable;

class TMSymLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMSymLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;
    // Relists the symbols; with keep and a level, first stores the current choice into the level.
    void refreshSymbols(bool keep);

    bool usRhythmNames = false;
    bool updating = false;
    QWidget *customPage = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
    QRadioButton *rbSymbolsAll = nullptr;
    QRadioButton *rbSymbolFiltered = nullptr;
    QComboBox *lbSymbolFilter = nullptr;

public slots:
    void on_lbSymbolFilter_currentIndexChanged(int index);
    void on_rbSymbolFiltered_clicked();
    void on_rbSymbolsAll_clicked();
};
