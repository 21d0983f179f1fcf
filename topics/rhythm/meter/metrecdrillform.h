#pragma once
// The meter recognition drill window: the question's staff, six answer buttons for the two choice
// questions, and for the barline question an unbarred rhythm to click barlines into.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMMetRecDrill;
class TNotation;

class TMMetRecDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMMetRecDrillForm(TMMetRecDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;
    void clearAnswer() override;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerGroup = nullptr;
    QRadioButton *answerButtons[6] = {};
    TButtonGroup *buttons = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMMetRecDrill *meterDrill;
};
