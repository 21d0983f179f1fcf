#pragma once
// The concepts drill window: "Define:" above the boxed concept and five definitions to choose from.
#include "topics/knowledge/fivechoice/fivechoice.h"

class TMConDrill;

class TMConDrillForm : public TFiveChoiceDrillForm
{
    Q_OBJECT
public:
    TMConDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;
};
