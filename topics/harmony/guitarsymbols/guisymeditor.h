#pragma once
// The guitar chord symbol level editor: the level's symbols chosen from the catalogue.
#include "topicsframework/leveleditor.h"

class TSelectAvailable;

class TMGuiSymLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMGuiSymLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    TSelectAvailable *symbols = nullptr;
};
