#pragma once
// The drill window of the diatonic chord topic: the instructions, the chord on a staff with six answer
// buttons for an identify question, or an editable staff with the note palette for a notate question.
#include "runtime/drillform.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TDrillButtonBox;
class TfrmNotePalette;
class TMDiaChoDrill;
class TNotation;

class TMDiaChoDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMDiaChoDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;

    TMDiaChoDrill *diatonicDrill() const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[6] = {};
    QButtonGroup *answerGroup = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    void setupUi();
};
