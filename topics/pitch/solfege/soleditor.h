#pragma once
// The solfege hand-sign level editor: the one question type (always asked) and the seven degrees on
// one "Custom Level" page.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;

class TMSolLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMSolLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionBox = nullptr;
    QCheckBox *question1 = nullptr;
    QGroupBox *degreeBox = nullptr;
    QCheckBox *degrees[7] = {};
};
