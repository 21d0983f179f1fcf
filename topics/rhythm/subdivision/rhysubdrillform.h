#pragma once
// The rhythmic subdivision drill window: the question, the displayed value on a small treble staff
// and ten count buttons (1 to 32).
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMRhySubDrill;
class TNotation;

class TMRhySubDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMRhySubDrillForm(TMRhySubDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answers = nullptr;
    QRadioButton *answerButtons[10] = {};
    TButtonGroup *answerGroup = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMRhySubDrill *subDrill;
};
