#pragma once
// The rhythm tapping level editor: one page holding the shared rhythm pane (time signatures and, for
// each, note values, fragments, bars, tempo, accuracy, percussive or melodic playing).
#include "topicsframework/leveleditor.h"

class TLevelEditorRhythm;

class TMRhyTapLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMRhyTapLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    TLevelEditorRhythm *levelEditorRhythm = nullptr;
};
