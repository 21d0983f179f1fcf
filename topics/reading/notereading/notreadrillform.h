#pragma once
// The note reading drill window: the instruction, a one-part staff, six answer buttons (name the note)
// or the note palette for clicking the named note onto the staff (enter the note), and Submit.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TfrmNotePalette;
class TMNotReaDrill;
class TNotation;

class TMNotReaDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMNotReaDrillForm(TMNotReaDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void resetAnswer() override;
    void storeAnswer() override;

    TMNotReaDrill *noteDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answerButtons[6] = {};
    TButtonGroup *answerGroup = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
};
