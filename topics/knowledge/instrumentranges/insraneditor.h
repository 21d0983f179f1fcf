#pragma once
// The instrument ranges level editor: the range kinds and the level's instruments, offered from those
// with a key range that has all four range notes.
#include "records/catalogue/instrument.h"
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TLevelEditorInstrument;

class TMInsRanLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMInsRanLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    TInstrumentList available;
    QWidget *customPage = nullptr;
    QGroupBox *rangeBox = nullptr;
    QCheckBox *range_comfortable = nullptr;
    QCheckBox *range_pro = nullptr;
    TLevelEditorInstrument *selectInstruments = nullptr;
};
