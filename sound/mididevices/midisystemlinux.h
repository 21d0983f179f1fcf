#pragma once
// The registry of this platform. Outputs, in order: the built-in synthesizer (when its default sound
// fonts exist and DISABLE_FLUIDSYNTH is not set), the ALSA sequencer's destinations (when the
// sequencer opens and DISABLE_ALSA_MIDI is not set), then "Null output", "Recording output" and
// "Loopback output". Inputs: the sequencer's sources, then "Loopback input", which receives what the
// loopback output sends.
#include "sound/mididevices/mididevice.h"

#include <QPointer>

#include <memory>

class TAlsaSequencer;
class TMidiInputLoopback;
class TMidiOutputFluidsynth;
class TMidiOutputLoopback;

class TMidiSystemLinux : public TMidiSystem
{
    Q_OBJECT
public:
    // Without the host sequencer only the built-in synthesizer and the local devices are listed.
    explicit TMidiSystemLinux(bool useHostSequencer);
    ~TMidiSystemLinux() override;

    void refreshInputs() override;
    void refreshOutputs() override;
    bool loadSoundFonts(TTaskResult &result) override;

    bool hasHostSequencer() const { return m_sequencer != nullptr; }
    TMidiOutputFluidsynth *softwareSynth() const { return m_synth; }

    static QString nullOutputName();
    static QString recordingOutputName();
    static QString loopbackOutputName();
    static QString loopbackInputName();

private:
    std::unique_ptr<TAlsaSequencer> m_sequencer;
    TMidiOutputFluidsynth *m_synth = nullptr;
    QPointer<TMidiInputLoopback> m_loopbackInput;
    QPointer<TMidiOutputLoopback> m_loopbackOutput;
};
