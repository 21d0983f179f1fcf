#pragma once
// The concepts level editor: the level's concepts chosen from the whole catalogue.
#include "topicsframework/leveleditor.h"

class TSelectAvailable;

class TMConLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMConLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;
    // Refills the selector with every catalogue concept in the editor's note-value naming.
    void listConcepts();

    bool usRhythmNames = false;
    QWidget *customPage = nullptr;
    TSelectAvailable *selectAvailable = nullptr;
};
