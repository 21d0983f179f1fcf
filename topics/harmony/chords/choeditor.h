#pragma once
// The level editor of both chord topics: question types, clefs, keys, answer controllers, the
// starting-note rule and the chords with the contexts they may stand in, on one page.
#include "topicsframework/leveleditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TCheckBoxWrap;
class TLevelEditorChord;
class TSelectClefs;
class TSelectControllers;
class TSelectKeys;

class TMChoLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMChoLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionTypeBox = nullptr;
    QCheckBox *questionIdentify = nullptr;
    TCheckBoxWrap *use_voiced = nullptr;
    TCheckBoxWrap *identify_hide_notation = nullptr;
    QCheckBox *questionNotate = nullptr;
    TSelectClefs *selectClefs = nullptr;
    TSelectKeys *selectKeys = nullptr;
    TSelectControllers *selectControllers = nullptr;
    QGroupBox *startGroup = nullptr;
    QRadioButton *startRandom = nullptr;
    QRadioButton *startFixed = nullptr;
    QRadioButton *startKeys = nullptr;
    TLevelEditorChord *selectChords = nullptr;

public slots:
    void question_type_clicked();
    void startGroup_clicked();

private:
    void applyStartRule();
    QButtonGroup *m_questionGroup = nullptr;
    QButtonGroup *m_startGroup = nullptr;
};
