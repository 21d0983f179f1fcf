#pragma once
// The beaming drill window: the question's rhythm without beams on one staff; the student clicks the
// beams in (primary beams only for simple beaming) and can clear them.
#include "runtime/drillform.h"

class QLabel;
class QToolButton;
class TDrillButtonBox;
class TMBeaDrill;
class TNotation;

class TMBeaDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMBeaDrillForm(TMBeaDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void clearAnswer() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMBeaDrill *beamDrill;
};
