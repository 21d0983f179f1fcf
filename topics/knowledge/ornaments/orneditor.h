/*
 * Declares the editor as a TLevelEditor whose three overrides are its only hooks; every widget is
 * a public pointer that stays null until the constructor builds it.
 */
#pragma once
// The ornaments level editor: question types, picture options and the level's ornaments.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TSelectAvailable;

class TMOrnLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMOrnLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *gbQuestionTypes = nullptr;
    QCheckBox *cbQ_1 = nullptr;
    QCheckBox *cbQ_2 = nullptr;
    // The Options group, holding the accidentals and trill-turn boxes.
    QGroupBox *LMDGroupBox1 = nullptr;
    QCheckBox *cbAccidentals = nullptr;
    QCheckBox *cbTrillTurns = nullptr;
    QGroupBox *gbOrnaments = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
};
