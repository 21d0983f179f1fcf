#pragma once
// Shared by the sound front's tests: the environment that makes every device a local one (the null
// wave system, unpaced; no ALSA sequencer, no software synthesizer), a user interface that keeps the
// messages it is asked to show, on-screen instruments and a MIDI input of the tests' own, and readers
// of what the recording MIDI output received.
#include "sound/front/audiosystem.h"
#include "sound/front/instrumentdisplay.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/wave/wavesystem.h"
#include "sound/wave/wavesystemnull.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fronttest {

// Before the first use of a registry.
inline void useLocalDevices()
{
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    qputenv("VELNOR_WAVE_NULL_PACED", "0");
    qputenv("DISABLE_FLUIDSYNTH", "1");
    qputenv("DISABLE_ALSA_MIDI", "1");
}

inline TAudioSystem *front()
{
    return TAudioSystem::instance();
}

inline TWaveSystemNull *waves()
{
    return qobject_cast<TWaveSystemNull *>(TWaveSystem::instance());
}

inline int midiOutputIndex(const QString &name)
{
    return TMidiSystem::instance()->outputNames().indexOf(name);
}

inline TMidiOutputRecording *recordingOutput()
{
    return qobject_cast<TMidiOutputRecording *>(TMidiSystem::instance()->output(midiOutputIndex("Recording output")));
}

// Note-on and note-off messages the recording output received, as "on 60" and "off 60" (channel 1).
inline QStringList recordedNotes()
{
    QStringList out;
    if (TMidiOutputRecording *output = recordingOutput())
        for (const TMidiRecord &record : output->records()) {
            const int status = int(record.message & 0xFF);
            const int key = int((record.message >> 8) & 0x7F);
            const int velocity = int((record.message >> 16) & 0x7F);
            if (status == 0x90 && velocity > 0)
                out << QStringLiteral("on %1").arg(key);
            else if (status == 0x80 || status == 0x90)
                out << QStringLiteral("off %1").arg(key);
        }
    return out;
}

struct Message {
    QString kind;
    QWidget *parent = nullptr;
    QString title;
    QString text;
};

class TTestSoundTask : public TSoundTask
{
public:
    explicit TTestSoundTask(QList<int> *percents) : m_percents(percents) {}
    void setProgressPercent(int percent) override { m_percents->append(percent); }
    void setProgressValueMaximum(int value, int maximum) override
    {
        m_percents->append(maximum > 0 ? value * 100 / maximum : 0);
    }

private:
    QList<int> *m_percents;
};

// Collects what the front would show; installed for the life of the object.
class TMessageSink : public TSoundUi
{
public:
    void showWarning(QWidget *parent, const QString &title, const QString &text) override
    {
        messages.append({QStringLiteral("warning"), parent, title, text});
    }
    void showError(QWidget *parent, const QString &title, const QString &text) override
    {
        messages.append({QStringLiteral("error"), parent, title, text});
    }
    std::unique_ptr<TSoundTask> beginTask(QWidget *parent, const QString &message, int showDelayMs) override
    {
        Q_UNUSED(parent)
        tasks.append(qMakePair(message, showDelayMs));
        return std::make_unique<TTestSoundTask>(&progress);
    }
    QStringList titles() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.title;
        return out;
    }

    QList<Message> messages;
    QList<QPair<QString, int>> tasks;
    QList<int> progress;
};

// Installs a sink for the scope.
class TScopedSink
{
public:
    TScopedSink() : sink(std::make_shared<TMessageSink>()) { TAudioSystem::setUi(sink); }
    ~TScopedSink() { TAudioSystem::setUi(nullptr); }
    TMessageSink *operator->() const { return sink.get(); }

    std::shared_ptr<TMessageSink> sink;
};

// An on-screen instrument: records what the hub shows on it.
class TTestInstrument : public QObject, public TInstrumentDisplay
{
public:
    TTestInstrument() : m_events(new TInstrumentEvents(this)) {}
    void pressNote(const TPitch &pitch, bool pressed) override
    {
        Q_UNUSED(pressed)
        shown << QStringLiteral("+") + pitch.name();
    }
    void releaseNote(const TPitch &pitch) override { shown << QStringLiteral("-") + pitch.name(); }
    void setNoteSpellings(const TPitchClassSpelling &map) override
    {
        spellings = map;
        ++spellingCalls;
    }
    void setTreatAsSharp(bool sharp) override { treatAsSharp = sharp; }
    TInstrumentEvents *instrumentEvents() override { return m_events; }

    TInstrumentEvents *events() const { return m_events; }

    QStringList shown;
    TPitchClassSpelling spellings;
    int spellingCalls = 0;
    bool treatAsSharp = false;

private:
    TInstrumentEvents *m_events;
};

// A MIDI input whose open and start can be made to fail; send delivers on the calling thread.
class TTestMidiInput : public TMidiInput
{
public:
    explicit TTestMidiInput(const QString &name = QStringLiteral("Test keyboard")) : TMidiInput(name) {}
    QString open() override
    {
        ++opens;
        if (!openError.isEmpty())
            return openError;
        setOpen(true);
        return QString();
    }
    void close() override
    {
        if (isOpen())
            ++closes;
        setListening(false);
        setOpen(false);
    }
    QString start() override
    {
        ++starts;
        if (!startError.isEmpty())
            return startError;
        setListening(true);
        return QString();
    }
    void stop() override
    {
        if (isListening())
            ++stops;
        setListening(false);
    }
    void send(int status, int data1, int data2, quint32 msec = 7)
    {
        emit msgShort(quint32(status) | (quint32(data1) << 8) | (quint32(data2) << 16), msec);
    }

    QString openError;
    QString startError;
    int opens = 0;
    int closes = 0;
    int starts = 0;
    int stops = 0;
};

} // namespace fronttest
