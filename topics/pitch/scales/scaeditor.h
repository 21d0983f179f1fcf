#pragma once
// The level editor of both scale topics: question types, wrong notes of the fix question, answer
// controllers, clefs, directions, the scales and the key signatures on one "Custom Level" page.
#include "topicsframework/leveleditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TCheckBoxWrap;
class TLevelEditorScale;
class TSelectClefs;
class TSelectControllers;
class TSelectDirections;
class TSelectKeySigs;

class TMScaLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMScaLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionTypeBox = nullptr;
    QCheckBox *question_identify = nullptr;
    TCheckBoxWrap *identify_hide_notation = nullptr;
    QCheckBox *question_notate = nullptr;
    QCheckBox *question_fix = nullptr;
    QLabel *num_wrong_notes_lbl = nullptr;
    QSpinBox *num_wrong_notes = nullptr;
    TSelectControllers *selectControllers = nullptr;
    TSelectClefs *selectClefs = nullptr;
    TSelectDirections *selectDirections = nullptr;
    TLevelEditorScale *selectScales = nullptr;
    TSelectKeySigs *selectKeySigs = nullptr;

public slots:
    void question_type_clicked();

private:
    QButtonGroup *m_questionGroup = nullptr;
};
