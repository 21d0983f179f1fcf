#pragma once
// The jazz chord symbol drill window: the symbol above the answer choices written bar by bar, the symbol
// above a staff to write its notes on (with the note palette), or a chord on the staff with four symbol
// frames to choose from.
#include "runtime/drillform.h"

#include <QList>

class QGroupBox;
class QLabel;
class QToolButton;
class TDrillButtonBox;
class TJazzChordFrame;
class TMJazChoSymDrill;
class TNotation;
class TfrmNotePalette;

class TMJazChoSymDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMJazChoSymDrillForm(TDrill *drill, QWidget *parent);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;

    TMJazChoSymDrill *jazzDrill() const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    TJazzChordFrame *frame_jazzchordQ1_2 = nullptr;
    QGroupBox *q3Answers = nullptr;
    QList<TJazzChordFrame *> choiceFrames;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void on_notation_Clicked();
    void chordFrameQ3_clicked();
};
