#pragma once
// The solfege hand-sign drill window: the hand-sign picture and seven radio buttons labelled with the
// syllables of degrees 1 to 7.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMSolDrill;

class TMSolDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMSolDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    // The button of degree N (1 to 7) is degreeButtons[N - 1], with id N in the group.
    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QLabel *imgQuestion = nullptr;
    QGroupBox *rGrpScaleDegrees = nullptr;
    QRadioButton *degreeButtons[7] = {};
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMSolDrill *solDrill() const;
    TButtonGroup *m_answers = nullptr;
};
