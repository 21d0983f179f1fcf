#pragma once
// The interval drill window: the prompt, the staff, 35 answer buttons (7 rows by 5 columns, ids the
// interval values) for the identify and inverse questions, and the note palette, on-screen devices and
// MIDI keyboard for writing the second note of an enter question.
#include "runtime/drillform.h"
#include "theory/notename.h"

class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;
class TfrmNotePalette;
class TMIntDrill;
class TNotation;
class TScreenDevices;

class TMIntDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    static constexpr int answerRows = 7;
    static constexpr int answerColumns = 5;

    TMIntDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;
    void clearAnswer() override;
    void connectInput() override;
    void disconnectInput() override;

    QRadioButton *answerButton(int row, int column) const { return m_buttons[row][column]; }
    // The button showing an interval; null when none does.
    QRadioButton *buttonForInterval(int interval) const;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QFrame *grpBoxInterval = nullptr;
    QLabel *tritoneMessage = nullptr;
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void notationClicked();
    void noteOn(TNoteName noteName, int octave);
    void noteOff(TNoteName noteName, int octave);

private:
    TMIntDrill *intDrill() const;
    TScreenDevices *devices() const;
    void showChoiceQuestion();
    void showEntryQuestion();
    void syncEnteredNotes(bool fromStaff, bool noteOnEvent);

    TButtonGroup *m_group = nullptr;
    QRadioButton *m_buttons[answerRows][answerColumns] = {};
    TPitch m_lastEntered{TNoteNameClass::nnNone, 0};
    QMetaObject::Connection m_onConnection;
    QMetaObject::Connection m_offConnection;
};
