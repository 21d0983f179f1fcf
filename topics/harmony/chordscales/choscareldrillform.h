#pragma once
// The chord-scale relationship drill window: the instructions, the chord symbol in a frame and up to six
// scales to choose from.
#include "runtime/drillform.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TJazzChordFrame;
class TMChoScaRelDrill;

class TMChoScaRelDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMChoScaRelDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;

    TMChoScaRelDrill *relationDrill() const;

    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    TJazzChordFrame *frame_jazzchord = nullptr;
    QGroupBox *answerBox = nullptr;
    QRadioButton *answers[6] = {};
    TButtonGroup *answerGroup = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
};
