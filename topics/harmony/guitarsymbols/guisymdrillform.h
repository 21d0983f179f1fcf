#pragma once
// The guitar chord symbol drill window: the chord's tablature in a white frame and up to four symbols
// to choose from.
#include "runtime/drillform.h"

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TGuitarTab;
class TMGuiSymDrill;

class TMGuiSymDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMGuiSymDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;

    TMGuiSymDrill *symbolDrill() const;

    QToolButton *btnHelp = nullptr;
    QLabel *instructions = nullptr;
    QFrame *frame = nullptr;
    TGuitarTab *guitar_tab = nullptr;
    QGroupBox *answerGroup = nullptr;
    QRadioButton *chords[4] = {};
    TButtonGroup *buttons = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
};
