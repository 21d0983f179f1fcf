#pragma once
// The clef transposition level editor: question types, the twelve clef pairs with their octave rule,
// the melody length and key signatures on the first page; the melody settings on the second.
#include "topicsframework/leveleditor.h"
#include "topics/reading/cleftransposition/cletratopic.h"

class QCheckBox;
class QGroupBox;
class TComboBox;
class TLevelEditorMelody;
class TSelectKeySigs;

class TMCleTraLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMCleTraLevelEditor(QWidget *parent);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

public slots:
    void transpositionToggled();

public:
    QWidget *customPage = nullptr;
    QGroupBox *grpBoxQuestionTypes = nullptr;
    QCheckBox *cbQuestion1 = nullptr;
    QCheckBox *cbQuestion2 = nullptr;
    QGroupBox *grpBoxTranspositions = nullptr;
    QCheckBox *cbTra[cleftransposition::pairCount] = {};
    QCheckBox *cbTraOct[cleftransposition::pairCount] = {};
    QGroupBox *grpBoxNumBars = nullptr;
    TComboBox *numberBar = nullptr;
    TSelectKeySigs *keysigs = nullptr;
    QWidget *tabSheet1 = nullptr;
    TLevelEditorMelody *levelEditorMelody = nullptr;

private:
    void updateOctaveBox(int index);
};
