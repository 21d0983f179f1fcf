#pragma once
// The scale drill window: the question text, the staff with the note palette for clicking in or fixing
// a scale, six answer buttons for the identify question, and the on-screen devices and MIDI keyboard
// kept in step with the staff while a scale is clicked in.
#include "runtime/drillform.h"
#include "theory/notename.h"

class QLabel;
class QRadioButton;
class QToolButton;
class QWidget;
class TButtonGroup;
class TDrillButtonBox;
class TfrmNotePalette;
class TMScaDrill;
class TNotation;
class TScreenDevices;

class TMScaDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TMScaDrillForm(TDrill *drill, QWidget *parent = nullptr);

    void retranslate() override;
    void showDrill() override;
    void resetAnswer() override;
    void storeAnswer() override;
    QString isAnswerComplete() override;
    void clearAnswer() override;
    void connectInput() override;
    void disconnectInput() override;

    QLabel *instructions = nullptr;
    QToolButton *btnHelp = nullptr;
    TNotation *notation = nullptr;
    QWidget *answerGroup = nullptr;
    QRadioButton *answers[6] = {};
    TfrmNotePalette *notePalette = nullptr;
    TDrillButtonBox *drillButtons = nullptr;

public slots:
    void notationClicked();
    void noteOn(TNoteName noteName, int octave);
    void noteOff(TNoteName noteName, int octave);

private:
    TMScaDrill *scaDrill() const;
    TScreenDevices *devices() const;
    void setUpClickIn();
    void setUpFix();
    void setUpIdentify();
    void syncEnteredNotes(bool fromStaff, bool noteOnEvent);

    TButtonGroup *m_group = nullptr;
    QMetaObject::Connection m_onConnection;
    QMetaObject::Connection m_offConnection;
};
