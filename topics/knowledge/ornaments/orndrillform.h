#pragma once
// The ornaments drill window: the written ornament above either four played examples, each with a radio
// button and a picture that selects it when clicked, or the seven ornament types in two columns.
#include "runtime/drillform.h"

class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TLabelWidget;
class TMOrnDrill;

class TMOrnDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMOrnDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMOrnDrillForm() override;

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    QLabel *ornament = nullptr;
    QFrame *q1AnswerGroup = nullptr;
    QFrame *q0AnswerGroup = nullptr;
    QRadioButton *q0Answers[4] = {};
    TLabelWidget *q0Images[4] = {};
    QRadioButton *typeAnswers[7] = {};
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *exampleGroup = nullptr;
    TButtonGroup *typeGroup = nullptr;

public slots:
    void on_image_clicked();

private:
    TMOrnDrill *ornDrill() const;
    TButtonGroup *currentGroup() const;
};
