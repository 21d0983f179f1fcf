#pragma once
// Shared by the drill runtime's tests: local sound devices with the recording MIDI output, the probe
// topic's drill on a level of one interval, and stand-ins for the on-screen devices and tool windows.
#include "runtime/drillform.h"
#include "runtime/screendevices.h"
#include "sound/front/audiosystem.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midilocaldevices.h"
#include "support/settingsscope.h"
#include "support/topicprobe/testtopic.h"
#include "theory/interval.h"
#include "topicsframework/levelblocks/levelcontrollers.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace runtimetest {

// Before the first use of a device registry.
inline void useLocalDevices()
{
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

inline TMidiOutputRecording *recordingOutput()
{
    TMidiSystem *midi = TMidiSystem::instance();
    return qobject_cast<TMidiOutputRecording *>(midi->output(midi->outputNames().indexOf("Recording output")));
}

// Note-ons the recording output received, as note numbers.
inline QList<int> recordedNoteOns()
{
    QList<int> out;
    if (TMidiOutputRecording *output = recordingOutput())
        for (const TMidiRecord &record : output->records()) {
            const int status = int(record.message & 0xF0);
            const int velocity = int((record.message >> 16) & 0x7F);
            if (status == 0x90 && velocity > 0)
                out << int((record.message >> 8) & 0x7F);
        }
    return out;
}

// The settings of one test: the recording output, no delay before playing, no MIDI set-up.
class SoundScope
{
public:
    explicit SoundScope(int delayMsecs = 0)
    {
        m_settings->midiOutput = true;
        m_settings->midiOutputDevice = QStringLiteral("Recording output");
        m_settings->midiGmReset = false;
        m_settings->delayBeforePlayMsecs = delayMsecs;
        TAudioSystem::instance()->openMidiOutput(nullptr);
        if (TMidiOutputRecording *output = recordingOutput())
            output->clearRecords();
    }
    ~SoundScope() { TAudioSystem::instance()->stopAll(); }

private:
    velnor::test::SettingsScope m_settings;
};

// The probe's drill on a level that always asks for one interval.
class DrillFixture
{
public:
    explicit DrillFixture(int semitones = 4) : interval(int(intervalFromSemitones(semitones)))
    {
        level.clefs.treble = true;
        level.intervals.selected = {{1, interval}};
        drill = std::make_unique<probe::Drill>(&probe::registered(), nullptr);
        drill->useTopicLevel(&level, {});
    }

    int interval;
    probe::Level level;
    std::unique_ptr<probe::Drill> drill;
};

// A tool window of a device: a small frameless top-level widget.
inline std::unique_ptr<QWidget> toolWindow(int width, int height)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->resize(width, height);
    return window;
}

// The on-screen devices as the drill window and the tool bar see them: piano and solfege ladder
// stand-ins that dock to the drill window like the real ones.
class StandInDevices : public IScreenDevices
{
    Q_OBJECT
public:
    explicit StandInDevices(QObject *parent = nullptr) : IScreenDevices(parent)
    {
        piano = toolWindow(600, 120);
        solfege = toolWindow(90, 400);
    }

    void setDrillWindow(TDrillForm *window) override { drillWindow = window; }
    void setControllers(const TLevelControllers &controllers, const TSolfegeSyllables &) override
    {
        ++prepared;
        allowed = controllers;
        selectController(controllers.defaultController >= 0 ? controllers.defaultController : choice);
    }
    void reselectController() override
    {
        ++reselected;
        selectController(current);
    }
    void hideAll() override
    {
        ++hidden;
        piano->hide();
        solfege->hide();
    }

    void selectController(int type) override
    {
        ++selected;
        current = type;
        if (type == Piano) {
            piano->show();
            solfege->hide();
            if (drillWindow)
                drillWindow->setKeyboardWindow(piano.get(), true);
        } else if (type == Solfege) {
            solfege->show();
            piano->hide();
            if (drillWindow)
                drillWindow->setSolfegeWindow(solfege.get());
        } else if (drillWindow) {
            piano->hide();
            solfege->hide();
            drillWindow->clearDockedWindows();
        }
        emit setControllerButtons(true, false, true, type);
    }

    QPointer<TDrillForm> drillWindow;
    std::unique_ptr<QWidget> piano;
    std::unique_ptr<QWidget> solfege;
    TLevelControllers allowed;
    int choice = None;
    int current = None;
    int prepared = 0;
    int selected = 0;
    int reselected = 0;
    int hidden = 0;
};

} // namespace runtimetest
