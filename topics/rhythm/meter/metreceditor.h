#pragma once
// The meter recognition level editor: the three question types and the time signatures with their
// rhythm settings (no anacrusis, syncopation, playing style or tapping accuracy); the rhythm settings
// are editable only while a question type that generates a rhythm is ticked.
#include "topicsframework/leveleditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class TLevelEditorRhythm;

class TMMetRecLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMMetRecLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    QGroupBox *questionGroup = nullptr;
    QCheckBox *qtypeWhichTimeSig = nullptr;
    QCheckBox *qtypeWhichMeterType = nullptr;
    QCheckBox *qtypeNotate = nullptr;
    QButtonGroup *questionTypes = nullptr;
    TLevelEditorRhythm *levelEditorRhythm = nullptr;

public slots:
    void qtype_clicked();
};
