#pragma once
// The diatonic chord level editor: question types, terminologies, clefs, key signatures and chord-naming
// options on a first page, the tonalities with their chords on a second.
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TLevelEditorHarmony;
class TSelectChordSymbols;
class TSelectChordTerm;
class TSelectClefs;
class TSelectKeySigs;

class TMDiaChoLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMDiaChoLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    // The chords the harmony pane offers: the triads and sevenths of the keys, then the minor-key variations.
    static QList<int> offeredChords();

    QWidget *customPage2 = nullptr;
    QGroupBox *questionTypeBox = nullptr;
    QCheckBox *questionIdentify = nullptr;
    QCheckBox *questionNotate = nullptr;
    QCheckBox *displayFirstNote = nullptr;
    TSelectChordTerm *selectChordTerm = nullptr;
    TSelectClefs *selectClefs = nullptr;
    TSelectKeySigs *selectKeySigs = nullptr;
    TSelectChordSymbols *selectChordSymbols = nullptr;
    QWidget *customPage = nullptr;
    TLevelEditorHarmony *levelEditorHarmony = nullptr;
};
