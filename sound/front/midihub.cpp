/*
 * Routes played notes from every source into one noteOn/noteOff stream and keeps the devices'
 * wanted states. Device setters record what is wanted and apply it only while the hub is active,
 * so setActive can close everything and later reopen exactly what was wanted. Each instrument or
 * input event passes its gate, then dispatchNote stops playback, echoes to the MIDI output,
 * mirrors the note on the other on-screen instruments, updates the held notes and emits. Incoming
 * note numbers are spelled through the map that setExpectedNotes builds, with the sharp preference
 * that setExpectedNoteIndex sets for each note.
 */
#include "sound/front/midihub.h"

#include "sound/mididevices/mididevice.h"
#include "sound/midiplay.h"
#include "sound/wave/waverecorder.h"
#include "sound/wave/wavesystem.h"

TInstrumentDisplay::~TInstrumentDisplay() = default;

namespace {
// Selects which signal setInstrument connects; only the solfege kind gets no spellings.
enum InstrumentKind { ikGuitar, ikPiano, ikSolfege };
}

TMidiHub::TMidiHub(QObject *parent) : QObject(parent)
{
    // Registration lets TNoteName travel as an argument of queued signal connections.
    qRegisterMetaType<TNoteName>("TNoteName");
}

TMidiHub::~TMidiHub()
{
    // The inputs belong to their registries; leave them closed and unconnected.
    setMidiInput(nullptr);
    setWaveInput(nullptr);
}

// ---- devices ---------------------------------------------------------------------------------------

void TMidiHub::setActive(bool active)
{
    // The flag is set first because each setter below checks m_active before opening anything.
    m_active = active;
    if (active) {
        if (m_midiPlay)
            setMidiOutputOpen(m_midiOutputWantedOpen);
        // Each setter returns early without its device and reapplies listening itself.
        setMidiInputOpen(m_midiInputWantedOpen);
        setWaveInputOpen(m_waveInputWantedOpen);
        return;
    }
    // Deactivation leaves the wanted and listening flags untouched so activation can restore them;
    // only devices wanted open need closing, and their errors are cleared because they describe a
    // device now closed.
    if (m_waveInput && m_waveInputWantedOpen) {
        m_waveInput->close();
        m_waveInputOpenError.clear();
        m_waveInputStartError.clear();
    }
    if (m_midiInput && m_midiInputListening) {
        m_midiInput->stop();
        m_midiInputStartError.clear();
    }
    if (m_midiInput && m_midiInputWantedOpen) {
        m_midiInput->close();
        m_midiInputOpenError.clear();
    }
    if (m_midiPlay && m_midiOutputWantedOpen) {
        m_midiPlay->setOutputOpen(false);
        m_midiOutputError.clear();
    }
}

void TMidiHub::setMidiPlay(TMidiPlay *player)
{
    if (player == m_midiPlay)
        return;
    // The outgoing player's output is closed before the pointer moves to the new one.
    if (m_midiPlay)
        m_midiPlay->setOutputOpen(false);
    m_midiPlay = player;
    if (m_midiPlay)
        m_midiPlay->setOutputOpen(m_active && m_midiOutputWantedOpen);
}

void TMidiHub::setMidiOutputOpen(bool open)
{
    if (!m_midiPlay)
        return;
    m_midiOutputWantedOpen = open;
    m_midiOutputError.clear();
    // While inactive the output is closed but the wanted state is kept, so setActive(true) opens
    // it again.
    m_midiOutputError = m_midiPlay->setOutputOpen(m_active && open);
}

void TMidiHub::setMidiInput(TMidiInput *input)
{
    if (input == m_midiInput)
        return;
    if (m_midiInput) {
        m_midiInput->close();
        disconnect(m_midiInput, &TMidiInput::msgShort, this, &TMidiHub::midiInputShort);
    }
    m_midiInput = input;
    if (m_midiInput)
        connect(m_midiInput, &TMidiInput::msgShort, this, &TMidiHub::midiInputShort);
}

void TMidiHub::setMidiInputOpen(bool open)
{
    if (!m_midiInput)
        return;
    m_midiInputWantedOpen = open;
    m_midiInputOpenError.clear();
    // While inactive the device is closed even when wanted open; the wanted flag above still
    // records the request.
    if (m_active && open)
        m_midiInputOpenError = m_midiInput->open();
    else
        m_midiInput->close();
    // Listening is reapplied after every open or close: setMidiInputListening starts the input
    // only when it is open without error, so a failed open leaves it stopped.
    if (m_midiInputListening)
        setMidiInputListening(true);
}

void TMidiHub::setMidiInputListening(bool listening)
{
    if (!m_midiInput)
        return;
    m_midiInputListening = listening;
    // The listening flag is stored even when the input cannot run now, so a later successful open
    // starts it.
    if (m_active && m_midiInputWantedOpen && m_midiInputOpenError.isEmpty() && listening)
        runMidiInput();
    else
        m_midiInput->stop();
}

void TMidiHub::runMidiInput()
{
    m_midiInputStartError.clear();
    m_midiInputStartError = m_midiInput->start();
}

void TMidiHub::setWaveInput(TWaveInput *input)
{
    if (input == m_waveInput)
        return;
    if (m_waveInput) {
        // The old input is closed and its analyser, recorder and signal links are removed before
        // the pointer changes.
        m_waveInput->close();
        if (m_analyser)
            m_analyser->disconnectInput(m_waveInput);
        if (m_recorder)
            m_recorder->disconnectInput(m_waveInput);
        disconnect(m_waveInput, &TWaveInput::recordingStopped, this, &TMidiHub::waveInputRecordingHasStopped);
        if (TVolumeControl *volume = m_waveInput->volumeControl())
            disconnect(volume, &TVolumeControl::volumeLevelChanged, this, &TMidiHub::waveInVolumeChangedEvent);
    }
    m_waveInput = input;
    if (!m_waveInput)
        return;
    // Must run before the connects below, since the analyser and recorder pointers are null until
    // the first input arrives.
    makeAnalysis();
    m_analyser->connectInput(m_waveInput);
    m_recorder->connectInput(m_waveInput);
    connect(m_waveInput, &TWaveInput::recordingStopped, this, &TMidiHub::waveInputRecordingHasStopped);
    if (TVolumeControl *volume = m_waveInput->volumeControl())
        connect(volume, &TVolumeControl::volumeLevelChanged, this, &TMidiHub::waveInVolumeChangedEvent);
}

void TMidiHub::makeAnalysis()
{
    if (!m_analyser) {
        // Parented to the hub, so both are deleted with it.
        m_analyser = new TWaveAnalyser(this);
        connect(m_analyser, &TWaveAnalyser::noteChanged, this, &TMidiHub::waveInputNoteChanged);
        connect(m_analyser, &TWaveAnalyser::clapEvent, this, &TMidiHub::clapEvent);
        connect(m_analyser, &TWaveAnalyser::soundDetected, this, &TMidiHub::waveSoundDetected);
        connect(m_analyser, &TWaveAnalyser::pitchDetected, this, &TMidiHub::wavePitchDetected);
    }
    if (!m_recorder)
        m_recorder = new TWaveRecorder(this);
}

void TMidiHub::setWaveInputOpen(bool open)
{
    if (!m_waveInput)
        return;
    m_waveInputWantedOpen = open;
    m_waveInputOpenError.clear();
    if (m_active && open)
        m_waveInputOpenError = m_waveInput->open();
    else
        m_waveInput->close();
    // Same reapplying as in setMidiInputOpen: a failed open leaves listening stopped.
    if (m_waveInputListening)
        setWaveInputListening(true);
}

void TMidiHub::setWaveInputListening(bool listening)
{
    if (!m_waveInput)
        return;
    m_waveInputListening = listening;
    // As with the MIDI input, the flag is kept even when the input cannot start now.
    if (m_active && m_waveInputWantedOpen && m_waveInputOpenError.isEmpty() && listening)
        runWaveInput();
    else
        m_waveInput->stop();
}

void TMidiHub::runWaveInput()
{
    m_waveInputStartError.clear();
    // The recorder is enabled from the flag and emptied before each start, so every listening
    // records from scratch.
    if (m_recorder) {
        m_recorder->setEnabled(m_recordWhileListening);
        m_recorder->clear();
    }
    m_waveInputStartError = m_waveInput->start();
}

bool TMidiHub::isWaveInputRunning() const
{
    return m_waveInput && m_waveInput->isRecording();
}

void TMidiHub::setWaveInputVolume(float percent)
{
    // Percent to the input's fraction: 50 becomes 0.5.
    if (m_waveInput)
        m_waveInput->setVolume(percent / 100.0f);
}

float TMidiHub::waveInputVolume() const
{
    // The inverse conversion; 0 without an input.
    return m_waveInput ? m_waveInput->volume() * 100.0f : 0.0f;
}

void TMidiHub::closeInputs()
{
    // The flag is cleared here rather than through setWaveInputListening, because setWaveInputOpen
    // reapplies listening whenever the flag is still true; clearing it first makes listening end
    // false.
    if (m_waveInputListening && m_waveInput) {
        m_waveInputListening = false;
        m_waveInputStartError.clear();
        m_waveInput->stop();
    }
    if (m_waveInputWantedOpen)
        setWaveInputOpen(false);
    // Same order as for the wave input, so the MIDI listening flag also ends false.
    if (m_midiInputListening && m_midiInput) {
        m_midiInputListening = false;
        m_midiInputStartError.clear();
        m_midiInput->stop();
    }
    if (m_midiInputWantedOpen)
        setMidiInputOpen(false);
}

TWaveAnalyser *TMidiHub::waveAnalyser() const
{
    return m_analyser;
}

TWaveRecorder *TMidiHub::waveRecorder() const
{
    return m_recorder;
}

void TMidiHub::setClapMode(bool clapMode)
{
    // Without an analyser the mode is not stored anywhere.
    if (m_analyser)
        m_analyser->analysisMode = clapMode ? TWaveAnalyser::ClapMode : TWaveAnalyser::PitchMode;
}

bool TMidiHub::isClapMode() const
{
    return m_analyser && m_analyser->analysisMode == TWaveAnalyser::ClapMode;
}

void TMidiHub::setPitchRange(const TPitchRange &range)
{
    // A none end of the range reaches the analyser as 0.
    if (m_analyser)
        m_analyser->setNoteRange(range.low.isNone() ? 0 : range.low.noteNumber(),
                                 range.high.isNone() ? 0 : range.high.noteNumber());
}

void TMidiHub::setTrackerNoteLength(bool enabled, int lengthMsecs, bool autoUpdate)
{
    if (m_analyser)
        m_analyser->setExpectedNoteLength(enabled, lengthMsecs, autoUpdate);
}

void TMidiHub::waveInVolumeChangedEvent(float volume)
{
    // The volume control reports a fraction; 0.25 is emitted as 25.
    emit waveInputVolumeLevelChanged(volume * 100.0f);
}

// ---- on-screen instruments -----------------------------------------------------------------------

void TMidiHub::setGuitarWidget(TInstrumentDisplay *guitar)
{
    setInstrument(m_guitar, guitar, ikGuitar);
}

void TMidiHub::setPianoWidget(TInstrumentDisplay *piano)
{
    setInstrument(m_piano, piano, ikPiano);
}

void TMidiHub::setSolfegeWidget(TInstrumentDisplay *solfege)
{
    setInstrument(m_solfege, solfege, ikSolfege);
}

void TMidiHub::setInstrument(Instrument &slot, TInstrumentDisplay *display, int kind)
{
    // Spellings and the sharp preference are pushed before the identity check, so registering the
    // same display again refreshes them.
    if (display && kind != ikSolfege) {
        display->setNoteSpellings(m_expectedSpelling);
        display->setTreatAsSharp(m_preferSharps);
    }
    if (display == slot.get())
        return;
    // The events object is watched by a QPointer, so the old connection is removed only while that
    // object still exists.
    if (TInstrumentEvents *old = slot.events) {
        switch (kind) {
        case ikGuitar: disconnect(old, &TInstrumentEvents::guitarEvent, this, &TMidiHub::guitarEvent); break;
        case ikPiano: disconnect(old, &TInstrumentEvents::pianoEvent, this, &TMidiHub::pianoEvent); break;
        default: disconnect(old, &TInstrumentEvents::solfegeEvent, this, &TMidiHub::solfegeEvent); break;
        }
    }
    slot.display = display;
    slot.events = display ? display->instrumentEvents() : nullptr;
    // A display without an events object is not kept; the slot ends empty and get returns null.
    if (!slot.events) {
        slot.display = nullptr;
        return;
    }
    switch (kind) {
    case ikGuitar: connect(slot.events, &TInstrumentEvents::guitarEvent, this, &TMidiHub::guitarEvent); break;
    case ikPiano: connect(slot.events, &TInstrumentEvents::pianoEvent, this, &TMidiHub::pianoEvent); break;
    default: connect(slot.events, &TInstrumentEvents::solfegeEvent, this, &TMidiHub::solfegeEvent); break;
    }
}

// ---- spelling and expected notes -----------------------------------------------------------------

TPitch TMidiHub::spell(int number) const
{
    // The result depends on the current sharp preference and the expected-spelling map, so it
    // follows setExpectedNotes and setExpectedNoteIndex.
    TPitch pitch;
    pitch.setNoteNumber(number, m_preferSharps, m_expectedSpelling);
    return pitch;
}

void TMidiHub::setExpectedNotes(const TMidiPlayNoteList &notes, bool sharpsDefault)
{
    // Keys are pitch classes: a sounding note with number 61 fills key 1 with its name; notes that
    // are not sounding or have no name add nothing.
    m_expectedSpelling.clear();
    for (const TMidiPlayNote &note : notes)
        if (note.isSounding() && note.noteName != TNoteNameClass::nnNone)
            m_expectedSpelling.insert(noteNumber(note.noteName, note.octave) % 12, note.noteName);
    // Only guitar and piano get the map; the solfege display never does.
    for (Instrument *slot : {&m_guitar, &m_piano})
        if (TInstrumentDisplay *display = slot->get())
            display->setNoteSpellings(m_expectedSpelling);
    // The address check lets a caller pass expectedNotes() itself to rebuild the map without
    // copying the list onto itself.
    if (&notes != &m_expectedNotes)
        m_expectedNotes = notes;
    m_listPrefersSharps = notesPreferSharps(m_expectedNotes, sharpsDefault);
    // Each new list starts at its first note.
    setExpectedNoteIndex(0);
}

void TMidiHub::setExpectedNoteIndex(int index)
{
    bool sharps = m_listPrefersSharps;
    int number = 0;
    int lengthMs = 0;
    // Outside the list the analyser gets note 0 and length 0, and the list's own sharp preference
    // applies.
    if (index >= 0 && index < m_expectedNotes.size()) {
        const TMidiPlayNote &note = m_expectedNotes.at(index);
        sharps = note.prefersSharps(m_listPrefersSharps);
        number = note.noteNum;
        // Ticks become milliseconds at the stored tempo and time signature, so setTempo and
        // setTimeSig must come before this call to affect the length.
        lengthMs = int(TMidiPlay::ticksToMs(note.ticks(), m_tempo, TTimeSig(m_timeSig)));
    }
    setPreferSharps(sharps);
    if (m_analyser)
        m_analyser->setExpectedNote(number, lengthMs);
}

void TMidiHub::setPreferSharps(bool sharps)
{
    m_preferSharps = sharps;
    for (Instrument *slot : {&m_guitar, &m_piano})
        if (TInstrumentDisplay *display = slot->get())
            display->setTreatAsSharp(sharps);
}

// ---- held notes ----------------------------------------------------------------------------------

void TMidiHub::addHeldNote(const TPitch &pitch, bool latched)
{
    // Notes placed by the program get velocity 80; notes outside the piano's keys and note numbers
    // already held are ignored, so a duplicate keeps the first one's latched state.
    TKeyNote key(pitch, 80);
    key.latched = latched;
    if (!key.isValid() || heldNoteIndex(key.noteNumber) >= 0)
        return;
    m_heldNotes.append(key);
}

void TMidiHub::removeHeldNote(const TPitch &pitch)
{
    // A none pitch maps to -1, which heldNoteIndex never finds.
    const int index = heldNoteIndex(pitch.isNone() ? -1 : pitch.noteNumber());
    if (index >= 0)
        m_heldNotes.removeAt(index);
}

void TMidiHub::setHeldNotes(const TPitchList &pitches, bool allLatched)
{
    clearHeldNotes();
    for (int i = 0; i < pitches.size(); ++i)
        addHeldNote(pitches.at(i), i > 0 || allLatched);
}

void TMidiHub::heldPitches(TPitchList &pitches) const
{
    // Appends to the caller's list without clearing it and skips pitches already there.
    for (const TKeyNote &key : m_heldNotes)
        if (!pitches.contains(key.pitch))
            pitches.append(key.pitch);
}

int TMidiHub::heldNoteIndex(int noteNumber) const
{
    // Negative numbers, including invalid keys' -1, never match.
    if (noteNumber < 0)
        return -1;
    for (int i = 0; i < m_heldNotes.size(); ++i)
        if (m_heldNotes.at(i).noteNumber == noteNumber)
            return i;
    return -1;
}

// ---- note events ---------------------------------------------------------------------------------

bool TMidiHub::echoAllowed() const
{
    // The player pointer is a QPointer, so echo also stops once the player is deleted.
    return m_midiEcho && m_midiOutputWantedOpen && midiEchoAllowed && m_midiPlay;
}

void TMidiHub::echoNote(int noteNumber, bool on)
{
    if (!echoAllowed())
        return;
    if (on)
        m_midiPlay->noteOn(1, noteNumber);
    else
        m_midiPlay->noteOff(1, noteNumber);
}

void TMidiHub::dispatchNote(TNoteName noteName, int octave, bool on, bool echo, uint msecSinceStarted, int source)
{
    const TPitch pitch(noteName, octave);
    const int number = pitch.noteNumber();
    // Playback stops first, for every source and for both presses and releases.
    if (stopPlaybackOnInput && m_midiPlay)
        m_midiPlay->stop();
    // Echo needs the caller's echo flag and, when only MIDI input is echoed, a MIDI source;
    // microphone notes pass false and are never echoed.
    if (echo && (source == nsMidiInput || !m_echoMidiInputOnly))
        echoNote(number, on);
    // Shown on the other instruments.
    auto show = [&](const Instrument &slot, int ownSource, bool gate) {
        TInstrumentDisplay *display = slot.get();
        // The source's own instrument is skipped since it already shows the note, and each
        // instrument's show gate is honoured.
        if (!display || source == ownSource || !gate)
            return;
        if (on)
            display->pressNote(pitch, true);
        else
            display->releaseNote(pitch);
    };
    show(m_piano, nsPiano, showOnPiano);
    show(m_guitar, nsGuitar, showOnGuitar);
    show(m_solfege, nsSolfege, showOnSolfege);
    // Presses on on-screen instruments become latched held notes while MIDI listening and sticky
    // notes are on; MIDI input is left out because toggleHeldNote has already changed the list
    // before calling here.
    if (m_active && acceptMidiInput && m_midiInputListening && m_stickyNotes && source != nsMidiInput) {
        if (on)
            addHeldNote(pitch, true);
        else
            removeHeldNote(pitch);
    }
    // The source is stored before emitting, so slots connected to noteOn and noteOff can read it.
    if (on) {
        lastNoteOnSource = source;
        emit noteOn(noteName, octave, msecSinceStarted);
    } else {
        lastNoteOffSource = source;
        emit noteOff(noteName, octave, msecSinceStarted);
    }
}

void TMidiHub::guitarEvent(TNoteName noteName, int octave, bool pNoteOn)
{
    // Each on-screen source needs the hub active and its accept flag; its time stamp is 0.
    if (m_active && acceptGuitar)
        dispatchNote(noteName, octave, pNoteOn, true, 0, nsGuitar);
}

void TMidiHub::pianoEvent(TNoteName noteName, int octave, int velocity)
{
    // Velocity 0 is a release.
    if (m_active && acceptPiano)
        dispatchNote(noteName, octave, velocity > 0, true, 0, nsPiano);
}

void TMidiHub::solfegeEvent(TNoteName noteName, int octave, bool pNoteOn)
{
    if (m_active && acceptSolfege)
        dispatchNote(noteName, octave, pNoteOn, true, 0, nsSolfege);
}

bool TMidiHub::microphoneGateOpen() const
{
    return m_active && acceptMicrophone && m_waveInputListening && microphoneNotesNow;
}

void TMidiHub::waveInputNoteChanged(int note, bool pNoteOn)
{
    // Negative note numbers from the analyser are dropped.
    if (!microphoneGateOpen() || note < 0)
        return;
    const TPitch pitch = spell(note);
    // Microphone notes are spelled like MIDI notes but not echoed.
    dispatchNote(pitch.noteName, pitch.octave, pNoteOn, false, 0, nsMicrophone);
}

void TMidiHub::clapEvent(int clapTime, float clapLevel)
{
    // A clap is sent as a note-on of C in octave 5 with no matching note-off; a negative clap time
    // becomes 0.
    Q_UNUSED(clapLevel)
    if (microphoneGateOpen())
        dispatchNote(TNoteNameClass::nnC, 5, true, false, uint(qMax(0, clapTime)), nsMicrophone);
}

void TMidiHub::midiInputShort(quint32 msg, quint32 msecSinceStarted)
{
    // The low byte is the status with the channel masked off, then the note and the velocity:
    // 0x00403C90 gives status 0x90, note 60, velocity 64, a press.
    const int status = int(msg & 0xF0);
    const int note = int((msg >> 8) & 0x7F);
    const int velocity = int((msg >> 16) & 0x7F);
    bool press;
    // A note-on with velocity 0 counts as a note-off; every other status is ignored before any
    // gate is checked.
    if (status == 0x90 && velocity > 0)
        press = true;
    else if (status == 0x80 || status == 0x90)
        press = false;
    else
        return;
    if (!m_active || !acceptMidiInput || !m_midiInputListening)
        return;
    // In sticky mode a press toggles the held note and a release only silences the echo, so no
    // noteOff is emitted for a release.
    if (m_stickyNotes) {
        if (press)
            toggleHeldNote(note, velocity, msecSinceStarted);
        else
            echoNote(note, false);
        return;
    }
    const TPitch pitch = spell(note);
    dispatchNote(pitch.noteName, pitch.octave, press, true, msecSinceStarted, nsMidiInput);
}

void TMidiHub::toggleHeldNote(int number, int velocity, uint msecSinceStarted)
{
    // Spelled with the same preference and map as spell; a number outside the piano's keys is
    // dropped.
    TKeyNote key(number, m_preferSharps, m_expectedSpelling, velocity);
    if (!key.isValid())
        return;
    const int index = heldNoteIndex(number);
    // A second press of a latched note removes it and emits its noteOff.
    if (index >= 0) {
        if (m_heldNotes.at(index).latched) {
            const TPitch pitch = key.pitch;
            m_heldNotes.removeAt(index);
            dispatchNote(pitch.noteName, pitch.octave, false, true, msecSinceStarted, nsMidiInput);
        } else {
            // A note the drill placed only sounds again.
            echoNote(number, true);
        }
        return;
    }
    // A new note is always latched, so the next press of it releases it.
    key.latched = true;
    m_heldNotes.append(key);
    dispatchNote(key.pitch.noteName, key.pitch.octave, true, true, msecSinceStarted, nsMidiInput);
}
