#pragma once
// The key signatures drill window: the question, a one-staff view, four answer buttons, or sharps and
// flats buttons for writing the key signature onto the staff.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TMKeySigDrill;
class TNotation;
class TNotationKeySig;

class TMKeySigDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMKeySigDrillForm(TMKeySigDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void storeAnswer() override;

    // The key signature on the staff of an enter-the-key question (owned by the score).
    TNotationKeySig *keySig() const { return m_keySig; }

public slots:
    void acc_clicked(int id);

public:
    TMKeySigDrill *keySigDrill = nullptr;
    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[4] = {};
    QGroupBox *accidentalBox = nullptr;
    QToolButton *btnSharp = nullptr;
    QToolButton *btnFlat = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *answerGroup = nullptr;
    TButtonGroup *accidentalGroup = nullptr;

private:
    TNotationKeySig *m_keySig = nullptr;
};
