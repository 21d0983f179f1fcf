#pragma once
// The jazz chord symbol level editor: question types, voiced chords, clefs, the starting-note rule with
// its keys, and the chords (those with a chord symbol) with their contexts, on one page.
#include "topicsframework/leveleditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TCheckBoxWrap;
class TLevelEditorChord;
class TSelectClefs;
class TSelectKeys;

class TMJazChoSymLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMJazChoSymLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionTypeBox = nullptr;
    QCheckBox *question1 = nullptr;
    QCheckBox *question2 = nullptr;
    QCheckBox *question3 = nullptr;
    TCheckBoxWrap *use_voiced = nullptr;
    TSelectKeys *selectKeys = nullptr;
    TSelectClefs *selectClefs = nullptr;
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
