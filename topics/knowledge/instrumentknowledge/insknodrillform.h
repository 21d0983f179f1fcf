#pragma once
// The instrument knowledge drill window: the question, the instrument's name and up to ten answer radio
// buttons; buttons past the question's answers are hidden.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMInsKnoDrill;

class TMInsKnoDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMInsKnoDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMInsKnoDrillForm() override;

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QLabel *instrument = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[10] = {};
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *answerGroup = nullptr;

private:
    TMInsKnoDrill *knoDrill() const;
};
