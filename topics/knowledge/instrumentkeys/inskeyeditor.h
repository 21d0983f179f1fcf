#pragma once
// The instrument keys level editor: the two question types and the level's instruments, offered from
// the instruments that have key ranges.
#include "records/catalogue/instrument.h"
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TLevelEditorInstrument;

class TMInsKeyLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMInsKeyLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    TInstrumentList available;
    QWidget *customPage = nullptr;
    QGroupBox *questionBox = nullptr;
    QCheckBox *question1 = nullptr;
    QCheckBox *question2 = nullptr;
    TLevelEditorInstrument *selectInstruments = nullptr;
};
