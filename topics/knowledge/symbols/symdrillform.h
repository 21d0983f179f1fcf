#pragma once
// The symbols drill window: "Define:" above the symbol's picture and five names to choose from.
#include "topics/knowledge/fivechoice/fivechoice.h"

class TMSymDrill;

class TMSymDrillForm : public TFiveChoiceDrillForm
{
    Q_OBJECT
public:
    TMSymDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;

private:
    TMSymDrill *symDrill() const;
};
