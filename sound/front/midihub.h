#pragma once
// The one place where a student's played notes enter the program. Five sources (the on-screen guitar,
// a MIDI keyboard, the on-screen piano, the on-screen solfege ladder and the microphone) become one
// pair of signals, noteOn and noteOff, that the drills connect to. On the way notes are echoed to the
// MIDI output, shown on the other on-screen instruments, held for chord entry ("sticky" notes) and
// spelled the way the current question expects. The hub also keeps the wanted open and listening
// state of the MIDI input, the wave input and the MIDI output with their latest errors, so that the
// sound front can switch every device off and on again as a whole; the microphone's analysis and
// recording hang off the wave input here.
//
// Lives on the GUI thread; every slot runs there (MIDI input arrives queued from its delivery thread).
#include "sound/analysis/waveanalyser.h"
#include "sound/front/instrumentdisplay.h"
#include "sound/front/keynote.h"
#include "soundmidi/midiplaynote.h"
#include "sound/mididevices/mididevice.h"
#include "sound/midiplay.h"
#include "sound/wave/waverecorder.h"
#include "sound/wave/wavesystem.h"
#include "theory/pitchrange.h"
#include "theory/timesigtype.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TMidiHub : public QObject
{
    Q_OBJECT
public:
    // Source types carried with every note event.
    enum NoteSource { nsGuitar = 0, nsMidiInput = 1, nsPiano = 2, nsSolfege = 3, nsMicrophone = 4, nsNone = 5 };

    explicit TMidiHub(QObject *parent = nullptr);
    ~TMidiHub() override;

    // ---- flags other parts read and write directly
    // Every note event first stops the MIDI player (the MIDI_STOP_UPON_INPUT setting).
    bool stopPlaybackOnInput = false;
    int lastNoteOnSource = nsNone;
    int lastNoteOffSource = nsNone;
    // Gates: the on-screen device manager sets an instrument's accept and show pair together; the
    // sound front closes microphoneNotesNow during a delayed stop.
    bool acceptGuitar = true;
    bool showOnGuitar = true;
    bool acceptMidiInput = true;
    bool midiEchoAllowed = true;
    bool acceptPiano = true;
    bool showOnPiano = true;
    bool acceptSolfege = true;
    bool showOnSolfege = true;
    bool acceptMicrophone = true;
    bool microphoneNotesNow = true;

    // ---- devices
    // Master switch: inactive, no device is open and no event is accepted; the wanted states stay
    // and are applied again on activation.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // When it differs: the old player's output closes, the new one opens or closes as wanted.
    void setMidiPlay(TMidiPlay *player);
    TMidiPlay *midiPlay() const { return m_midiPlay; }
    // With a player: opens or closes its output; the device's error text becomes midiOutputError.
    void setMidiOutputOpen(bool open);
    bool isMidiOutputWantedOpen() const { return m_midiOutputWantedOpen; }
    QString midiOutputError() const { return m_midiOutputError; }

    // When it differs: the old input closes, the new one is connected (opening is separate).
    void setMidiInput(TMidiInput *input);
    TMidiInput *midiInput() const { return m_midiInput; }
    void setMidiInputOpen(bool open);
    void setMidiInputListening(bool listening);
    bool isMidiInputWantedOpen() const { return m_midiInputWantedOpen; }
    bool isMidiInputListening() const { return m_midiInputListening; }
    QString midiInputOpenError() const { return m_midiInputOpenError; }
    QString midiInputStartError() const { return m_midiInputStartError; }

    // When it differs: the old input closes and is disconnected; the analyser and the recorder are
    // made with the first input and follow each new one.
    void setWaveInput(TWaveInput *input);
    TWaveInput *waveInput() const { return m_waveInput; }
    void setWaveInputOpen(bool open);
    void setWaveInputListening(bool listening);
    bool isWaveInputWantedOpen() const { return m_waveInputWantedOpen; }
    bool isWaveInputListening() const { return m_waveInputListening; }
    QString waveInputOpenError() const { return m_waveInputOpenError; }
    QString waveInputStartError() const { return m_waveInputStartError; }
    // The recorder keeps the samples of the next listening.
    void setRecordWhileListening(bool record) { m_recordWhileListening = record; }
    bool recordWhileListening() const { return m_recordWhileListening; }
    // The wave input's recording flag; false without an input.
    bool isWaveInputRunning() const;
    // Percent.
    void setWaveInputVolume(float percent);
    float waveInputVolume() const;

    // Stops listening and closes both inputs (their wanted states become false).
    void closeInputs();

    TWaveAnalyser *waveAnalyser() const;
    TWaveRecorder *waveRecorder() const;
    // The analyser looks for claps instead of pitches.
    void setClapMode(bool clapMode);
    bool isClapMode() const;
    void setPitchRange(const TPitchRange &range);
    void setTrackerNoteLength(bool enabled, int lengthMsecs, bool autoUpdate);

    // ---- on-screen instruments (null unregisters)
    void setGuitarWidget(TInstrumentDisplay *guitar);
    void setPianoWidget(TInstrumentDisplay *piano);
    void setSolfegeWidget(TInstrumentDisplay *solfege);

    // ---- notes
    void setStickyNotes(bool sticky) { m_stickyNotes = sticky; }
    bool stickyNotes() const { return m_stickyNotes; }
    void setMidiEcho(bool echo) { m_midiEcho = echo; }
    bool midiEcho() const { return m_midiEcho; }
    void setEchoMidiInputOnly(bool only) { m_echoMidiInputOnly = only; }
    bool echoMidiInputOnly() const { return m_echoMidiInputOnly; }
    // The question's tempo and time signature turn expected note lengths into milliseconds.
    void setTempo(int tempo) { m_tempo = tempo; }
    int tempo() const { return m_tempo; }
    void setTimeSig(int timeSig) { m_timeSig = timeSig; }
    int timeSig() const { return m_timeSig; }
    // The expected notes decide the spelling of incoming note numbers.
    void setExpectedNotes(const TMidiPlayNoteList &notes, bool sharpsDefault);
    const TMidiPlayNoteList &expectedNotes() const { return m_expectedNotes; }
    const TPitchClassSpelling &expectedSpelling() const { return m_expectedSpelling; }
    void setExpectedNoteIndex(int index);
    void setPreferSharps(bool sharps);
    bool preferSharps() const { return m_preferSharps; }
    bool listPrefersSharps() const { return m_listPrefersSharps; }
    // A note number spelled as the hub spells incoming notes.
    TPitch spell(int number) const;

    // Held notes of chord entry, compared by note number.
    void addHeldNote(const TPitch &pitch, bool latched);
    void removeHeldNote(const TPitch &pitch);
    void clearHeldNotes() { m_heldNotes.clear(); }
    // The first is latched only with allLatched; every later one is latched.
    void setHeldNotes(const TPitchList &pitches, bool allLatched);
    void heldPitches(TPitchList &pitches) const;
    int heldNoteIndex(int noteNumber) const;
    const TKeyNoteList &heldNotes() const { return m_heldNotes; }

    // On channel 1 when echo is on, the MIDI output is wanted open and echo is allowed.
    void echoNote(int noteNumber, bool on);

signals:
    // The octave counts as in TPitch (middle C is C in octave 5). The time is the MIDI input's time
    // stamp for MIDI notes, the clap time for claps and 0 for every other source.
    void noteOff(TNoteName noteName, int octave, uint msecSinceStarted);
    void noteOn(TNoteName noteName, int octave, uint msecSinceStarted);
    void waveSoundDetected(int msecSinceStarted, float dB, float dBSmoothed);
    void wavePitchDetected(int msecSinceStarted, int noteNum, float noteError, float confidence);
    // Percent.
    void waveInputVolumeLevelChanged(float volume);
    void waveInputRecordingHasStopped();

private slots:
    void clapEvent(int clapTime, float clapLevel);
    void guitarEvent(TNoteName noteName, int octave, bool pNoteOn);
    void midiInputShort(quint32 msg, quint32 msecSinceStarted);
    void pianoEvent(TNoteName noteName, int octave, int velocity);
    void solfegeEvent(TNoteName noteName, int octave, bool pNoteOn);
    void waveInputNoteChanged(int note, bool pNoteOn);
    void waveInVolumeChangedEvent(float volume);

private:
    struct Instrument {
        TInstrumentDisplay *display = nullptr;
        QPointer<TInstrumentEvents> events;
        // Null once the instrument's events object has gone with it.
        TInstrumentDisplay *get() const { return events ? display : nullptr; }
    };

    void dispatchNote(TNoteName noteName, int octave, bool on, bool echo, uint msecSinceStarted, int source);
    bool echoAllowed() const;
    void toggleHeldNote(int number, int velocity, uint msecSinceStarted);
    bool microphoneGateOpen() const;
    void runWaveInput();
    void runMidiInput();
    void setInstrument(Instrument &slot, TInstrumentDisplay *display, int kind);
    void makeAnalysis();

    bool m_midiEcho = false;
    bool m_echoMidiInputOnly = false;
    bool m_preferSharps = true;
    TPitchClassSpelling m_expectedSpelling;
    TMidiPlayNoteList m_expectedNotes;
    bool m_listPrefersSharps = true;
    int m_timeSig = TTimeSigClass::ts44;
    int m_tempo = 90;
    bool m_stickyNotes = false;
    TKeyNoteList m_heldNotes;
    bool m_midiInputWantedOpen = false;
    bool m_midiInputListening = false;
    bool m_midiOutputWantedOpen = false;
    bool m_waveInputWantedOpen = false;
    bool m_waveInputListening = false;
    bool m_recordWhileListening = true;
    bool m_active = true;
    Instrument m_guitar;
    QPointer<TMidiPlay> m_midiPlay;
    QPointer<TMidiInput> m_midiInput;
    Instrument m_piano;
    QPointer<TWaveAnalyser> m_analyser;
    Instrument m_solfege;
    QPointer<TWaveInput> m_waveInput;
    QPointer<TWaveRecorder> m_recorder;
    QString m_midiInputOpenError;
    QString m_midiInputStartError;
    QString m_midiOutputError;
    QString m_waveInputOpenError;
    QString m_waveInputStartError;
};
