#pragma once
// The note values drill window: the question's note or rest alone in a treble bar without time
// signature, and up to six named values as radio buttons.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMRhyNotDrill;
class TNotation;

class TMRhyNotDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMRhyNotDrillForm(TMRhyNotDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answers = nullptr;
    QRadioButton *answerButtons[6] = {};
    TButtonGroup *answerGroup = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMRhyNotDrill *noteDrill;
};
