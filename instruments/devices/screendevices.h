#pragma once
// The on-screen answer devices of one question runner: the piano, guitar and solfege ladder windows.
// For every question it picks, from the answer controllers the drill prepared, which device is up;
// it creates that device's window on first use and keeps it for later questions, registers it with
// the note-input hub so that its notes reach the drill window, docks it beside the drill window, shows
// it and hides the others. It carries the notes shown across a change of device and relays the
// operations with which drill windows show notes on the current device and read the student's back.
#include "instruments/devices/guitarwidget.h"
#include "instruments/devices/pianowidget.h"
#include "instruments/devices/solfegewidget.h"
#include "runtime/screendevices.h"
#include "topicsframework/levelblocks/levelcontrollers.h"

#include <QObject>
#include <QPointer>

class TDrillForm;
class TMidiHub;
class TSolfegeWidget;

class TScreenDevices : public IScreenDevices
{
    Q_OBJECT
public:
    // The owner is the parent of every device window made here (a widget, so that they float above
    // its window); the hub is the sound front's unless one is given.
    TScreenDevices(QObject *parent, QObject *owner, TMidiHub *hub = nullptr);
    ~TScreenDevices() override;

    void setDrillWindow(TDrillForm *drillWindow) override;
    TDrillForm *drillWindow() const;
    // The question's answer controllers and syllable set; picks and shows the device.
    void setControllers(const TLevelControllers &controllers, const TSolfegeSyllables &syllables) override;
    void reselectController() override;
    void hideAll() override;
    void clearHighlights();
    // Empties the list, then the notes of the current device (none for the MIDI device or none).
    void highlightedPitches(TPitchList &pitches) const;
    void highlightNotes(const TPitchList &pitches, bool firstNoteRemovable);
    void setNoteDown(const TPitch &pitch, bool removable);
    bool showAnswerStaff() const;

    int current() const { return m_current; }
    bool midiDisplay() const { return m_midiDisplay; }
    const TLevelControllers &controllers() const { return m_controllers; }
    TPianoWidget *piano() const { return m_piano; }
    TGuitarWidget *guitar() const { return m_guitar; }
    TSolfegeWidget *solfege() const { return m_solfege; }

    // The edition decides whether a piano shows MIDI input passively (never in the theory edition,
    // 2); the program settings' edition unless set.
    void setEdition(int edition) { m_edition = edition; }
    int edition() const;

    // The factory with which the question runners make their devices (installed at start-up).
    static void install();

public slots:
    void selectController(int controller) override;

private:
    bool allowed(int controller) const;
    bool onlyMidiAllowed() const;
    QWidget *ownerWidget() const;
    TPianoWidget *makePiano();
    TMidiHub *hub() const;

    TLevelControllers m_controllers;
    QPointer<QObject> m_owner;
    int m_current = None;
    QPointer<TDrillForm> m_drillWindow;
    bool m_firstNoteRemovable = false;
    QPointer<TGuitarWidget> m_guitar;
    bool m_midiDisplay = false;
    QPointer<TPianoWidget> m_piano;
    QPointer<TSolfegeWidget> m_solfege;
    TSolfegeLadderOptions m_solfegeOptions;
    QPointer<TMidiHub> m_hub;
    int m_edition = -1;
};
