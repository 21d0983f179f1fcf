#pragma once
// The enharmonic notes drill window: the question, one staff, six answer buttons, or the note palette
// for writing one whole note with any accidental.
#include "runtime/drillform.h"

#include <QSize>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TfrmNotePalette;
class TMEnhNotDrill;
class TNotation;

class TMEnhNotDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMEnhNotDrillForm(TMEnhNotDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void resetAnswer() override;
    void storeAnswer() override;

    TMEnhNotDrill *enhDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[6] = {};
    TButtonGroup *answerGroup = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

private:
    // The size that holds the window's controls for either kind of question.
    QSize roomForEitherQuestion();

    QSize m_room;
};
