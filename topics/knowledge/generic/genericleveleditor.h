#pragma once
// The level editor of a school's own topic: which on-screen answer instruments show the notes of the
// level's library questions.
#include "topicsframework/leveleditor.h"

class QWidget;
class TSelectControllers;

class TGenericLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TGenericLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *customPage = nullptr;
    TSelectControllers *selectControllers = nullptr;
};
