#pragma once
// The instrument ranges drill window: the question above a two-staff score of four range bars; a click
// on a bar marks it green and makes it the answer.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TDrillButtonBox;
class TMInsRanDrill;
class TNotation;

class TMInsRanDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMInsRanDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMInsRanDrillForm() override;

    void retranslate() override;
    QString isAnswerComplete() override;
    void showDrill() override;
    void storeAnswer() override;
    // Marks the bar (none for a negative number) as the answer.
    void chooseBar(int bar);

    QToolButton *btnHelp = nullptr;
    QLabel *question = nullptr;
    QLabel *contectPitchText = nullptr;
    QGroupBox *answerBox = nullptr;
    TNotation *notation = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void on_notation_Clicked();

private:
    TMInsRanDrill *ranDrill() const;
    void setBarBackground(int bar, const QColor &colour);
};
