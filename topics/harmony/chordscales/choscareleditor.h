#pragma once
// The chord-scale relationship level editor: the chords whose scale relations are asked, chosen from
// the relations of the catalogue.
#include "topicsframework/leveleditor.h"

class TSelectAvailable;

class TMChoScaRelLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMChoScaRelLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
};
