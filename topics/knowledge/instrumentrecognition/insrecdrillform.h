#pragma once
// The instrument recognition drill window: plays the question's sample and offers the instruments as up
// to six radio buttons in two columns.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMInsRecDrill;

class TMInsRecDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMInsRecDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMInsRecDrillForm() override;

    void retranslate() override;
    QString isAnswerComplete() override;
    void playQuestion() override;
    void showDrill() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[6] = {};
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *answerGroup = nullptr;

private:
    TMInsRecDrill *recDrill() const;
};
