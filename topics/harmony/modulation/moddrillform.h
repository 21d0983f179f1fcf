#pragma once
// The modulation drill window: the instructions, the passage on a treble and a bass staff in the starting
// key, and one radio button per answer choice in two columns.
#include "runtime/drillform.h"

#include <QList>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TDrillButtonBox;
class TMModDrill;
class TNotation;

class TMModDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMModDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;

    TMModDrill *modulationDrill() const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answers = nullptr;
    QList<QRadioButton *> answerButtons;
    TDrillButtonBox *drillButtons = nullptr;
};
