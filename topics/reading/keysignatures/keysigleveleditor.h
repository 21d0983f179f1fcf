#pragma once
// The key signatures level editor: question types, clefs, and the tonalities with their signatures.
#include "topicsframework/leveleditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class TSelectClefs;
class TSelectKeys;

class TMKeySigLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMKeySigLevelEditor(QWidget *parent);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

public slots:
    void question_clicked();

public:
    QWidget *customPage = nullptr;
    QGroupBox *questionBox = nullptr;
    QCheckBox *question[4] = {};
    TSelectClefs *clefs = nullptr;
    TSelectKeys *selectKeys = nullptr;
    QButtonGroup *questionGroup = nullptr;
};
