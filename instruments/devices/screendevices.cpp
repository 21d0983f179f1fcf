/*
 * Creates, shows and switches the on-screen answer devices (piano, guitar, solfege ladder) for the
 * controllers a level allows. setControllers picks the controller to use and calls
 * selectController, which hides the others and removes them from the MIDI hub, registers the
 * chosen one, carries the keys down over to it and docks it in the drill window. The highlight
 * calls reach the current device only. In editions other than 2 a disabled piano can also be shown
 * as a display of MIDI input, and it receives the non-removable notes. install makes this class
 * the one the screen-device factory builds.
 */
#include "instruments/devices/screendevices.h"

#include "core/programsettings.h"
#include "instruments/devices/guitarwidget.h"
#include "instruments/devices/pianowidget.h"
#include "sound/front/audiosystem.h"
#include "runtime/drillform.h"
#include "sound/front/midihub.h"

#include <QWidget>

TScreenDevices::TScreenDevices(QObject *parent, QObject *owner, TMidiHub *hub)
    : IScreenDevices(parent), m_owner(owner), m_hub(hub)
{
}

TScreenDevices::~TScreenDevices()
{
    // The hub forgets each window when its events object goes with it.
    if (m_guitar)
        m_guitar->deleteLater();
    if (m_piano)
        m_piano->deleteLater();
    if (m_solfege)
        m_solfege->deleteLater();
    m_guitar = nullptr;
    m_piano = nullptr;
    m_solfege = nullptr;
}

TMidiHub *TScreenDevices::hub() const
{
    // Objects made by the installed factory have no hub, so the audio system's hub is fetched on
    // first use and cached, which needs the const_cast inside this const getter.
    if (!m_hub)
        const_cast<TScreenDevices *>(this)->m_hub = TAudioSystem::instance()->midiHub();
    return m_hub;
}

int TScreenDevices::edition() const
{
    // A negative m_edition means none was set, so the program's own number is used.
    return m_edition >= 0 ? m_edition : TProgramSettings::instance()->appNum();
}

QWidget *TScreenDevices::ownerWidget() const
{
    // This is null when the owner is not a widget, and the device windows then have no parent.
    return qobject_cast<QWidget *>(m_owner.data());
}

void TScreenDevices::install()
{
    screendevices::setFactory([](QObject *parent, QObject *owner) { return new TScreenDevices(parent, owner); });
}

void TScreenDevices::setDrillWindow(TDrillForm *drillWindow)
{
    m_drillWindow = drillWindow;
}

TDrillForm *TScreenDevices::drillWindow() const
{
    return m_drillWindow;
}

bool TScreenDevices::allowed(int controller) const
{
    // The range test comes before the index, so None and any unknown value give false without
    // reading the array.
    return controller >= Piano && controller <= MidiDevice && m_controllers.enabled[controller];
}

bool TScreenDevices::onlyMidiAllowed() const
{
    return allowed(MidiDevice) && !allowed(Piano) && !allowed(Guitar) && !allowed(Solfege);
}

void TScreenDevices::setControllers(const TLevelControllers &controllers, const TSolfegeSyllables &syllables)
{
    // Clearing first means that selectController finds no keys down to carry over, so the device
    // selected here starts empty.
    clearHighlights();
    m_controllers = controllers;
    m_solfegeOptions = TSolfegeLadderOptions(syllables);
    m_solfegeOptions.ladderShown = controllers.hasController;
    m_solfegeOptions.ladderEnabled = controllers.entryEnabled;
    m_solfegeOptions.ladderSticky = controllers.latchingKeys;
    // Only editions other than 2 add the passive piano display for MIDI input.
    const bool passiveDisplay = edition() != 2;
    if (!controllers.hasController) {
        m_current = None;
        m_midiDisplay = false;
        selectController(None);
        return;
    }
    // The current controller is kept while it is still allowed, else the level's default is tried;
    // if neither is allowed, nothing is shown.
    int choice = m_current;
    if (choice == None || !allowed(choice)) {
        choice = controllers.defaultController;
        if (choice == None || !allowed(choice)) {
            m_current = None;
            m_midiDisplay = false;
            selectController(None);
            return;
        }
    }
    m_current = choice;
    m_midiDisplay = false;
    // With MIDI alone, no screen device is selected, and in editions other than 2 the disabled
    // piano shows the notes.
    if (choice == MidiDevice && onlyMidiAllowed()) {
        m_midiDisplay = passiveDisplay;
        selectController(MidiDevice);
        return;
    }
    // With MIDI chosen beside screen devices, the first allowed of piano, guitar and solfege
    // becomes current. For example, with solfege and MIDI enabled in edition 1 the ladder is
    // selected and m_midiDisplay is set, so the disabled piano is shown next to it.
    if (choice == MidiDevice) {
        for (int c : {Piano, Guitar, Solfege, MidiDevice})
            if (allowed(c)) {
                m_current = c;
                break;
            }
        if (m_current == Solfege)
            m_midiDisplay = passiveDisplay;
    }
    if (choice == Solfege && allowed(MidiDevice))
        m_midiDisplay = passiveDisplay;
    selectController(m_current);
}

TPianoWidget *TScreenDevices::makePiano()
{
    // The piano is built once, as the full keyboard, and later calls return the same window.
    if (!m_piano) {
        auto *piano = new TPianoWidgetDesktop(ownerWidget(), TToolWindow::deviceWindowFlags());
        piano->setWindowTitle(tr("Piano"));
        piano->setOneOctave(false);
        m_piano = piano;
    }
    return m_piano;
}

void TScreenDevices::selectController(int controller)
{
    // This is read before any device is cleared, so the keys down on the device being left are put
    // on the one being shown.
    TPitchList pitches;
    highlightedPitches(pitches);
    TMidiHub *h = hub();
    const bool input = m_controllers.entryEnabled;
    const bool sticky = m_controllers.latchingKeys;

    // The piano stays up when it serves as the MIDI display. A hidden device is taken from the hub
    // so that it gets no more notes.
    if (m_piano && controller != Piano && !m_midiDisplay) {
        m_piano->clearHighlights();
        m_piano->setShown(false);
        h->setPianoWidget(nullptr);
    }
    if (m_guitar && controller != Guitar) {
        m_guitar->clearHighlights();
        m_guitar->setShown(false);
        h->setGuitarWidget(nullptr);
    }
    if (m_solfege && controller != Solfege) {
        m_solfege->clearHighlights();
        m_solfege->setShown(false);
        h->setSolfegeWidget(nullptr);
    }

    TDrillForm *dock = m_drillWindow;
    switch (controller) {
    case Piano: {
        TPianoWidget *piano = makePiano();
        h->setPianoWidget(piano);
        h->acceptPiano = input;
        h->showOnPiano = input;
        piano->setEnabled(input);
        piano->setSticky(sticky);
        piano->highlightNotes(pitches, m_firstNoteRemovable);
        piano->setShown(true);
        m_current = Piano;
        if (dock)
            dock->setKeyboardWindow(piano, true);
        break;
    }
    case Guitar: {
        if (!m_guitar) {
            m_guitar = new TGuitarWidgetDesktop(ownerWidget(), TToolWindow::deviceWindowFlags());
            m_guitar->setWindowTitle(tr("Guitar"));
        }
        h->setGuitarWidget(m_guitar);
        h->acceptGuitar = input;
        h->showOnGuitar = input;
        m_guitar->setEnabled(input);
        m_guitar->setSticky(sticky);
        m_guitar->highlightNotes(pitches, m_firstNoteRemovable);
        m_guitar->setShown(true);
        m_current = Guitar;
        if (dock)
            dock->setKeyboardWindow(m_guitar, true);
        break;
    }
    case Solfege: {
        if (!m_solfege) {
            m_solfege = new TSolfegeWidget(ownerWidget(), TToolWindow::deviceWindowFlags());
            m_solfege->setWindowTitle(tr("Solfege"));
        }
        h->setSolfegeWidget(m_solfege);
        h->acceptSolfege = input;
        h->showOnSolfege = input;
        m_solfegeOptions.ladderShown = true;
        m_solfegeOptions.ladderEnabled = input;
        m_solfegeOptions.ladderSticky = sticky;
        m_solfege->setSolfegeOptions(m_solfegeOptions);
        m_solfege->highlightNotes(pitches, m_firstNoteRemovable);
        // Unlike the other devices, the ladder is shown only when the level has a controller.
        m_solfege->setShown(m_controllers.hasController);
        m_current = Solfege;
        if (dock)
            dock->setSolfegeWindow(m_solfege);
        break;
    }
    case MidiDevice:
        // MIDI input needs no window, so the drill window's docked ones are removed unless the
        // display piano is about to be docked.
        if (!m_midiDisplay && dock)
            dock->clearDockedWindows();
        break;
    default:
        if (dock)
            dock->clearDockedWindows();
        break;
    }

    // The display piano is set up after the switch and takes no input: it is disabled and not
    // sticky, and it is handed to the drill window with false where input devices pass true.
    if (m_midiDisplay) {
        TPianoWidget *piano = makePiano();
        piano->setEnabled(false);
        piano->setSticky(false);
        piano->setShown(true);
        if (dock)
            dock->setKeyboardWindow(piano, false);
    }

    // The buttons reflect the level's enabled devices and the controller that ended up current.
    emit setControllerButtons(m_controllers.enabled[Piano], m_controllers.enabled[Guitar],
                              m_controllers.enabled[Solfege], m_current);
    // Keyboard focus goes back to the drill window after a tool window was shown.
    if (dock && !dock->isHidden())
        dock->activateWindow();
}

void TScreenDevices::reselectController()
{
    selectController(m_current);
}

void TScreenDevices::hideAll()
{
    // This only hides the windows; keys down and hub registrations stay as they are.
    if (m_guitar)
        m_guitar->setShown(false);
    if (m_piano)
        m_piano->setShown(false);
    if (m_solfege)
        m_solfege->setShown(false);
}

void TScreenDevices::clearHighlights()
{
    if (m_guitar)
        m_guitar->clearHighlights();
    if (m_piano)
        m_piano->clearHighlights();
    if (m_solfege)
        m_solfege->clearHighlights();
}

void TScreenDevices::highlightedPitches(TPitchList &pitches) const
{
    // The list is emptied first and only the current device is asked, so with MIDI or no
    // controller current it stays empty.
    pitches.clear();
    switch (m_current) {
    case Piano:
        if (m_piano)
            m_piano->highlightedPitches(pitches);
        break;
    case Guitar:
        if (m_guitar)
            m_guitar->highlightedPitches(pitches);
        break;
    case Solfege:
        if (m_solfege)
            m_solfege->highlightedPitches(pitches);
        break;
    default:
        break;
    }
}

void TScreenDevices::highlightNotes(const TPitchList &pitches, bool firstNoteRemovable)
{
    clearHighlights();
    // The flag is stored so that selectController passes it again when the keys move to another
    // device.
    m_firstNoteRemovable = firstNoteRemovable;
    switch (m_current) {
    case Piano:
        if (m_piano)
            m_piano->highlightNotes(pitches, firstNoteRemovable);
        break;
    case Guitar:
        if (m_guitar)
            m_guitar->highlightNotes(pitches, firstNoteRemovable);
        break;
    case Solfege:
        if (m_solfege)
            m_solfege->highlightNotes(pitches, firstNoteRemovable);
        break;
    default:
        break;
    }
}

void TScreenDevices::setNoteDown(const TPitch &pitch, bool removable)
{
    switch (m_current) {
    case Piano:
        if (m_piano)
            m_piano->highlightNote(pitch, removable);
        break;
    case Guitar:
        if (m_guitar)
            m_guitar->highlightNote(pitch, removable);
        break;
    case Solfege:
        if (m_solfege)
            m_solfege->highlightNote(pitch, removable);
        break;
    default:
        break;
    }
    // The display piano mirrors only the non-removable notes.
    if (m_midiDisplay && !removable && m_piano)
        m_piano->highlightNote(pitch, false);
}

bool TScreenDevices::showAnswerStaff() const
{
    // This is true in the same two cases in which setControllers turns on the piano display, but
    // without the edition test.
    return (m_current == MidiDevice && onlyMidiAllowed()) || (m_current == Solfege && allowed(MidiDevice));
}
