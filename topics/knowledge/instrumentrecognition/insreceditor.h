#pragma once
// The instrument recognition level editor: the level's instruments, offered from those with samples.
#include "records/catalogue/instrument.h"
#include "topicsframework/leveleditor.h"

class TLevelEditorInstrument;

class TMInsRecLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMInsRecLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    TInstrumentList available;
    QWidget *customPage = nullptr;
    TLevelEditorInstrument *selectInstruments = nullptr;
};
