// The drum drills on a machine with one processor and a sound card that plays into nothing (ALSA's null
// device, which takes sound as fast as it is written): the player drives the built-in synthesizer, the
// window counts the beats, and the program's threads all share the one processor. Through the real
// drill windows the counting and playback start and stop fifty times, and the window answers every
// event posted to it within 100 ms throughout.
#include "tappingtestutil.h"
#include "tappingpractice.h"

#include "runtime/course/coursefixture.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/runtimetestutil.h"
#include "sound/mididevices/midifluidsynth.h"
#include "support/dbtestutil.h"
#include "support/nullsoundcard.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/drumsticking/drustidrillform.h"
#include "topics/rhythm/drumsticking/drustitopic.h"
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/drumstyles/drustydrillform.h"
#include "topics/rhythm/drumstyles/drustytopic.h"
#include "topics/rhythm/tapping/beatcount.h"

#include <QDir>
#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sched.h>
#include <unistd.h>

using namespace tappingtest;
using namespace tappingpractice;
using velnor::test::TestDatabase;

namespace oneprocessor_test {

// Each processor's busy time so far (all but idle and waiting for input or output), in ms.
QVector<double> processorBusyMs()
{
    QVector<double> busy;
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return busy;
    const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    for (const QByteArray &line : stat.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields.at(0).startsWith("cpu") || fields.at(0) == "cpu")
            continue;
        const int cpu = fields.at(0).mid(3).toInt();
        double ticks = 0;
        for (int i = 1; i < fields.size(); ++i)
            if (i != 4 && i != 5) // idle, iowait
                ticks += fields.at(i).toDouble();
        if (busy.size() <= cpu)
            busy.resize(cpu + 1);
        busy[cpu] = ticks * msPerTick;
    }
    return busy;
}

double processMs()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
}

// Every thread of the process on the processor that was least busy over a moment; threads started
// later inherit it. The processor's number, -1 when pinning failed.
int pinToOneProcessor()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    const QVector<double> before = processorBusyMs();
    QThread::msleep(200);
    const QVector<double> after = processorBusyMs();
    int cpu = sched_getcpu();
    for (int i = 0; i < after.size() && i < before.size(); ++i)
        if (CPU_ISSET(i, &allowed) && after[i] - before[i] < after.value(cpu) - before.value(cpu))
            cpu = i;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sched_setaffinity(pid_t(task.toInt()), sizeof one, &one) != 0)
            return -1;
    return cpu;
}

// The time the processor gave to other programs so far (this process runs on it alone), in ms.
double othersMs(int cpu)
{
    return processorBusyMs().value(cpu) - processMs();
}

QString threadName(const QString &task)
{
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : task;
}

// How long the GUI thread takes to answer: a thread of its own posts a stamped event every 10 ms to an
// object on the GUI thread, which notes the longest wait.
class AnswerProbe : public QObject
{
public:
    AnswerProbe()
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_lock);
            while (!m_stop) {
                QCoreApplication::postEvent(this, new Stamped(now()));
                m_stopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; });
            }
        });
    }
    ~AnswerProbe() override { stop(); }

    // Stops the posting; the events still queued are answered and counted.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_stopped.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        QCoreApplication::sendPostedEvents(this, kStamped);
    }
    // The longest wait since the last call.
    qint64 takeLongestMs() { return m_longestNs.exchange(0) / 1000000; }
    int answered() const { return m_answered.load(); }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kStamped)
            return QObject::event(e);
        const qint64 waited = now() - static_cast<Stamped *>(e)->postedNs;
        m_longestNs.store(std::max(m_longestNs.load(), waited));
        ++m_answered;
        return true;
    }

private:
    static constexpr QEvent::Type kStamped = QEvent::Type(QEvent::User + 113);
    struct Stamped : QEvent {
        explicit Stamped(qint64 ns) : QEvent(kStamped), postedNs(ns) {}
        qint64 postedNs;
    };
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
    std::atomic<qint64> m_longestNs{0};
    std::atomic<int> m_answered{0};
};

} // namespace oneprocessor_test
using namespace oneprocessor_test;

class DrumDrillsOnOneProcessorTest : public QObject
{
    Q_OBJECT

    static constexpr int student = 5649;
    QTemporaryDir home;
    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;
    HandClock tapClock;

private slots:
    void initTestCase()
    {
        // Debian's General MIDI font, as the program's start-up finds it.
        QDir::addSearchPath(QStringLiteral("soundfonts"), QStringLiteral("/usr/share/sounds/sf2"));
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        // The sound card plays into nothing; no sound server, no MIDI hardware, no microphone.
        QVERIFY(velnor::test::useNullSoundCard(home.path()));
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_ALSA_MIDI", "1");
        VERIFY_OPEN(tdb, db);
        const QString error = loadCatalogues(db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'drummer', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->midiOutput = true;
        (*settings)->midiOutputDevice = QStringLiteral("Built-in synthesizer");
        (*settings)->midiGmReset = false;
        (*settings)->delayBeforePlayMsecs = 0;
        QVERIFY(TAudioSystem::instance()->openMidiOutput(nullptr));
        session = std::make_unique<Session>(db, student);
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
    }

    void cleanup()
    {
        TAudioSystem::instance()->stopAll();
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        session.reset();
        settings.reset();
        edition.reset();
    }

    void startAndStopFiftyTimes_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        QTest::newRow("drum styles") << drumstyles::topicNumber << 156301;
        QTest::newRow("drum sticking") << drumsticking::topicNumber << 156101;
    }
    void startAndStopFiftyTimes()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        TMidiPlay *player = TAudioSystem::instance()->midiPlay();
        auto *synth = qobject_cast<TMidiOutputFluidsynth *>(player->output());
        QVERIFY2(synth && synth->isOpen(), "the built-in synthesizer is not the open output");
        QCOMPARE(synth->audioDriverName(), QStringLiteral("alsa"));

        Hand hand;
        auto runner = topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, topic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *form = qobject_cast<TDrillForm *>(runner->questionRunner()->currentForm());
        QVERIFY(form);
        auto *count = form->findChild<TBeatCount *>();
        QVERIFY(count);
        // Taps are timed by this clock: the drum sticking window never finds the student done.
        if (auto *sticking = qobject_cast<TMDruStiDrillForm *>(form))
            sticking->stickingDrill->tapping.setPlayer(&tapClock);
        // What the window does to start the counting and the sound: the drum styles window plays its
        // recording with the count-in bar, the drum sticking window loops its metronome.
        auto play = [form] {
            if (auto *styles = qobject_cast<TMDruStyDrillForm *>(form))
                styles->playQuestion();
            else
                form->resetAnswer();
        };

        const int cpu = pinToOneProcessor();
        QVERIFY(cpu >= 0);
        AnswerProbe probe;
        // The longest wait for an answer since the last look; a busy machine may give the processor to
        // other programs meanwhile, and that time is theirs.
        double othersMark = othersMs(cpu);
        auto answeredInTime = [&](const QString &when) {
            const qint64 longest = probe.takeLongestMs();
            const double now = othersMs(cpu);
            const double others = std::max(0.0, now - othersMark);
            othersMark = now;
            if (double(longest) < 100 + others)
                return true;
            qWarning("%s: the window took %lld ms to answer; other programs had the processor for %.0f ms",
                     qPrintable(when), longest, others);
            return false;
        };
        for (int round = 0; round < 50; ++round) {
            play();
            // Until the timer thread has played the first thirty-second into the synthesizer, which
            // renders it, while the window counts.
            QVERIFY2(QTest::qWaitFor([&] { return player->currentTick() >= 32 && synth->audioRunning() && count->beat() >= 1; },
                                     20000),
                     qPrintable(QStringLiteral("round %1: tick %2, audio %3, beat %4")
                                    .arg(round)
                                    .arg(player->currentTick())
                                    .arg(synth->audioRunning())
                                    .arg(count->beat())));
            QVERIFY(player->isPlaying());
            // And what it does to stop them.
            form->stopSound();
            count->stop();
            QVERIFY(!player->isPlaying());
            QVERIFY(answeredInTime(QStringLiteral("round %1").arg(round)));
        }
        probe.stop();
        QVERIFY(answeredInTime(QStringLiteral("after the last round")));
        QVERIFY(probe.answered() > 0);
        // No thread asked for real-time scheduling, which would let it take the processor from the rest.
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const int policy = sched_getscheduler(pid_t(task.toInt()));
            QVERIFY2(policy != SCHED_FIFO && policy != SCHED_RR, qPrintable(threadName(task)));
        }

        form->close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    }
};

VELNOR_TEST_CLASS(DrumDrillsOnOneProcessorTest);
#include "tst_drumdrillsoneprocessor.moc"
