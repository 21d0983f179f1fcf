#pragma once
// The scale home key level editor: the two question types and the modes (every home key of the
// catalogue, offered by its mode's name) on one "Custom Level" page.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TSelectAvailable;

class TMScaHomKeyLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMScaHomKeyLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionBox = nullptr;
    QCheckBox *question1 = nullptr;
    QCheckBox *question2 = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
};
