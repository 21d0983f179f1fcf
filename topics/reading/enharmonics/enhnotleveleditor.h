#pragma once
// The enharmonic notes level editor: question types, clefs, double accidentals in answers and the
// notes that questions may name.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TSelectClefs;
class TSelectNotesGrid;

class TMEnhNotLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMEnhNotLevelEditor(QWidget *parent);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *grpBoxQuestionTypes = nullptr;
    QCheckBox *question1 = nullptr;
    QCheckBox *question2 = nullptr;
    TSelectClefs *clefs = nullptr;
    QGroupBox *doubleBox = nullptr;
    QCheckBox *cbDblFlat = nullptr;
    QCheckBox *cbDblSharp = nullptr;
    TSelectNotesGrid *selectNotesGrid = nullptr;
};
