#pragma once
// The scale home key drill window: the question as a sentence and radio buttons, six answers for the
// home scale question, or a degree and a parent scale for the degree question.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMScaHomKeyDrill;

class TMScaHomKeyDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMScaHomKeyDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QRadioButton *answers[6] = {};
    QRadioButton *degrees[7] = {};
    QRadioButton *scales[3] = {};
    TDrillButtonBox *drillButtons = nullptr;

private:
    TMScaHomKeyDrill *homeKeyDrill() const;
    TButtonGroup *m_answerGroup = nullptr;
    TButtonGroup *m_degreeGroup = nullptr;
    TButtonGroup *m_scaleGroup = nullptr;
    QGroupBox *m_answerBox = nullptr;
    QGroupBox *m_degreeBox = nullptr;
    QGroupBox *m_scaleBox = nullptr;
};
