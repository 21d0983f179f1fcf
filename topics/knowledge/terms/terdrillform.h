#pragma once
// The terms drill window: "Define:" above the boxed term and five meanings to choose from.
#include "topics/knowledge/fivechoice/fivechoice.h"

class TMTerDrillForm : public TFiveChoiceDrillForm
{
    Q_OBJECT
public:
    TMTerDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;
};
