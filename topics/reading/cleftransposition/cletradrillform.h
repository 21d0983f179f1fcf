#pragma once
// The clef transposition drill window: one notation widget with the melody above an empty staff in the
// target clef (written with the note palette), or above three candidate melodies selected by a click.
#include "runtime/drillform.h"

class QLabel;
class QToolButton;
class TDrillButtonBox;
class TfrmNotePalette;
class TMCleTraDrill;
class TNotation;

class TMCleTraDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMCleTraDrillForm(TMCleTraDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    QString isAnswerComplete() override;
    void resetAnswer() override;
    void storeAnswer() override;
    void clearAnswer() override;

public slots:
    void on_notation_Clicked();

public:
    TMCleTraDrill *cleTraDrill = nullptr;
    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;
};
