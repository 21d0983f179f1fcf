#pragma once
// The beaming level editor: simple or advanced beaming on one page, the time signatures with their
// note values (no rests), bars and tempi on the other.
#include "topicsframework/leveleditor.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TLevelEditorRhythm;

class TMBeaLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMBeaLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    QWidget *tab = nullptr;
    QGroupBox *groupBox = nullptr;
    QRadioButton *rbBeamingEasy = nullptr;
    QLabel *labelEasy = nullptr;
    QRadioButton *rbBeamingHard = nullptr;
    QLabel *labelHard = nullptr;
    QWidget *customPage = nullptr;
    TLevelEditorRhythm *levelEditorRhythm = nullptr;
};
