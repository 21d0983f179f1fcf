#pragma once
// The instrument transposition drill window: the example on the first staff and either three answer
// staves to click (the chosen one turns green) or one staff to write the answer on with the note palette.
#include "runtime/drillform.h"

#include <QSize>

class QLabel;
class QToolButton;
class TDrillButtonBox;
class TfrmNotePalette;
class TMInsTraDrill;
class TNotation;

class TMInsTraDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMInsTraDrillForm(TDrill *drill, QWidget *parent = nullptr);
    ~TMInsTraDrillForm() override;

    void retranslate() override;
    void clearAnswer() override;
    QString isAnswerComplete() override;
    void resetAnswer() override;
    void showDrill() override;
    void storeAnswer() override;
    // Chooses an answer part (1 to 3) as a click on it does; the question part or the chosen one changes nothing.
    void choosePart(int part);

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void on_notation_Clicked();

private:
    TMInsTraDrill *traDrill() const;
    // Asks the placement for the room the question's music needs on one system.
    void askRoomForMusic();

    QSize m_musicRoom;
};
