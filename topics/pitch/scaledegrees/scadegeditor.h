/*
 * Declares the editor's controls as public pointers that stay null until the constructor builds
 * them, so that levelToControls and controlsToLevel can copy values between these widgets and a
 * level.
 */
#pragma once
// The scale-degree level editor: question types with the melody's bars, degrees, terminologies, keys
// and clefs on one "Custom Level" page.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TComboBox;
class TSelectClefs;
class TSelectKeys;

class TMScaDegLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMScaDegLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *grpQTypes = nullptr;
    QCheckBox *question1 = nullptr;
    QCheckBox *question2 = nullptr;
    QLabel *barsLabel = nullptr;
    TComboBox *question2_number_bar = nullptr;
    QGroupBox *grpDegrees = nullptr;
    // Seven entries, all null at first, one for each of the seven degree flags the level keeps.
    QCheckBox *degrees[7] = {};
    QGroupBox *grpTerminology = nullptr;
    QCheckBox *term_technical = nullptr;
    QCheckBox *term_numeric = nullptr;
    QCheckBox *term_solfege = nullptr;
    TSelectKeys *selectKeys = nullptr;
    TSelectClefs *clefs = nullptr;

public slots:
    void question_clicked();

private:
    void fillBars();
};
