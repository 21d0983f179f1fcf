#pragma once
// The cadence drill window: the instructions, the passage in notation and one or two groups of eight
// radio buttons with the cadence choices.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMCadDrill;
class TNotation;

class TMCadDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMCadDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;
    void playQuestion() override {}

    TMCadDrill *cadenceDrill() const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *cad1 = nullptr;
    QGroupBox *cad2 = nullptr;
    QRadioButton *buttons[2][8] = {};
    TButtonGroup *groups[2] = {};
    TDrillButtonBox *drillButtons = nullptr;
};
