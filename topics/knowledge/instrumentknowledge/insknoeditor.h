#pragma once
// The instrument knowledge level editor: the nine question types (the two string questions in their own
// box) and the level's instruments, offered from those with knowledge answers.
#include "records/catalogue/instrument.h"
#include "topicsframework/leveleditor.h"

class QCheckBox;
class QGroupBox;
class TLevelEditorInstrument;

class TMInsKnoLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMInsKnoLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    TInstrumentList available;
    QWidget *customPage = nullptr;
    QGroupBox *gbQuestionType = nullptr;
    QGroupBox *gbQuestionTypeString = nullptr;
    // In question-type order.
    QCheckBox *questions[9] = {};
    TLevelEditorInstrument *selectInstruments = nullptr;
};
