#pragma once
// The instrument keys drill window: the question above seven key radio buttons in two columns (the
// seventh alone); keys not offered are hidden.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMInsKeyDrill;

class TMInsKeyDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMInsKeyDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMInsKeyDrillForm() override;

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[7] = {};
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *answerGroup = nullptr;

private:
    TMInsKeyDrill *keyDrill() const;
};
