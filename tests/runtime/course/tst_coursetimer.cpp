// The course countdowns, ticked by hand: no real second passes in these tests.
#include "runtime/course/coursetimer.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

class CourseTimerTest : public QObject
{
    Q_OBJECT
private slots:
    // Both a one-second and a zero-second countdown are expected to expire on the very first tick.
    void expiryOrder_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::newRow("one second") << 1;
        QTest::newRow("zero seconds") << 0;
    }
    void expiryOrder()
    {
        QFETCH(int, seconds);
        TCourseTimer timer;
        QStringList order;
        // The lambdas record signal order. In one tick, ticking comes before expired, and the
        // course level reports itself as level 1.
        connect(&timer, &TCourseTimer::ticking, [&] { order << "ticking"; });
        connect(&timer, &TCourseTimer::expired, [&](int level) { order << QString("expired %1").arg(level); });
        connect(&timer, &TCourseTimer::showWarning, [&](int level) { order << QString("warning %1").arg(level); });
        // The last two arguments are the warning period in seconds and the alert setting; here
        // there is neither.
        timer.startCountdown(TCourseTimer::CourseLevel, seconds, 0, 0);
        QVERIFY(timer.isRunning());
        timer.timerTick();
        QCOMPARE(order, QStringList({"ticking", "expired 1"}));
        QVERIFY(!timer.isRunning());
        QVERIFY(timer.isExpired(TCourseTimer::CourseLevel));
    }

    void warningOnceWhenEnteringThePeriod()
    {
        TCourseTimer timer;
        QSignalSpy warnings(&timer, &TCourseTimer::showWarning);
        // 61 seconds with a 60-second warning period: the first tick brings it down to 60, which
        // enters the period and warns once with level 1. The tick to 59 does not warn again.
        timer.startCountdown(TCourseTimer::CourseLevel, 61, 60, 2);
        timer.timerTick();
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(warnings.at(0).at(0).toInt(), 1);
        timer.timerTick();
        QCOMPARE(warnings.count(), 1);
    }

    void noWarningWhenStartingInsideThePeriod()
    {
        TCourseTimer timer;
        QSignalSpy warnings(&timer, &TCourseTimer::showWarning);
        // Starting already at the 60-second warning mark counts as being inside the period, so
        // five ticks raise no warning.
        timer.startCountdown(TCourseTimer::EntryLevel, 60, 60, 3);
        for (int i = 0; i < 5; ++i)
            timer.timerTick();
        QCOMPARE(warnings.count(), 0);
    }

    // Worked values: 3909 s is 1 h 5 min 9 s, and 90061 s shows as 25:01:01 because hours do not
    // wrap at a day. Alert 1 and 3 highlight only once remaining time falls below the warning (60
    // stays plain, 59 turns red). Alert 2 never highlights.
    void texts_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("alert");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 3909 << 60 << 0 << "01:05:09";
        QTest::newRow("pop-up only, inside warning") << 30 << 60 << 2 << "00:00:30";
        QTest::newRow("highlight, at the warning time") << 60 << 60 << 1 << "00:01:00";
        QTest::newRow("highlight, inside warning") << 59 << 60 << 1 << "<font color=\"red\"><b>00:00:59</b></font>";
        QTest::newRow("both, inside warning") << 10 << 60 << 3 << "<font color=\"red\"><b>00:00:10</b></font>";
        QTest::newRow("over a day") << 90061 << 0 << 0 << "25:01:01";
    }
    void texts()
    {
        QFETCH(int, remaining);
        QFETCH(int, warning);
        QFETCH(int, alert);
        QFETCH(QString, text);
        TCourseTimer timer;
        timer.startCountdown(TCourseTimer::EntryLevel, remaining, warning, alert);
        QCOMPARE(timer.countdownText(TCourseTimer::EntryLevel), text);
        // A level that was never started, and the unknown level 2, both give an empty text.
        QCOMPARE(timer.countdownText(TCourseTimer::CourseLevel), QString());
        QCOMPARE(timer.countdownText(2), QString());
    }

    void expiredText()
    {
        TCourseTimer timer;
        timer.startCountdown(TCourseTimer::CourseLevel, 1, 0, 0);
        timer.timerTick();
        QCOMPARE(timer.countdownText(TCourseTimer::CourseLevel), QString("<font color=\"red\"><b>Expired!</b></font>"));
    }

    // The course runs 100 s and the entry 2 s. The entry expires on the second tick with level 0
    // while the timer keeps running for the course.
    void entryExpiryKeepsTheCourseRunning()
    {
        TCourseTimer timer;
        QSignalSpy expiries(&timer, &TCourseTimer::expired);
        timer.startCountdown(TCourseTimer::CourseLevel, 100, 10, 0);
        timer.startCountdown(TCourseTimer::EntryLevel, 2, 0, 0);
        timer.timerTick();
        QCOMPARE(expiries.count(), 0);
        timer.timerTick();
        QCOMPARE(expiries.count(), 1);
        QCOMPARE(expiries.at(0).at(0).toInt(), 0);
        QVERIFY(timer.isRunning());
        // Until the runner stops it, the expired entry countdown reports again on every tick.
        timer.timerTick();
        QCOMPARE(expiries.count(), 2);
        // Once the entry countdown is stopped the repeats end. Four ticks leave the course at 100
        // − 4 = 96 seconds, still above its 10-second warning.
        timer.stopEntryCountdown();
        timer.timerTick();
        QCOMPARE(expiries.count(), 2);
        QVERIFY(timer.isRunning());
        QCOMPARE(timer.countdown(TCourseTimer::CourseLevel).remaining, 96);
    }

    void entryAloneStopsTheTimerOnExpiry()
    {
        TCourseTimer timer;
        QSignalSpy expiries(&timer, &TCourseTimer::expired);
        // With no course countdown running, the entry's expiry also stops the timer.
        timer.startCountdown(TCourseTimer::EntryLevel, 1, 0, 0);
        timer.timerTick();
        QCOMPARE(expiries.count(), 1);
        QVERIFY(!timer.isRunning());
    }

    void courseExpiryHidesAnEntryExpiryInTheSameTick()
    {
        TCourseTimer timer;
        QSignalSpy expiries(&timer, &TCourseTimer::expired);
        // When both levels reach zero in the same tick, only one expiry is signalled, and it
        // carries level 1.
        timer.startCountdown(TCourseTimer::CourseLevel, 1, 0, 0);
        timer.startCountdown(TCourseTimer::EntryLevel, 1, 0, 0);
        timer.timerTick();
        QCOMPARE(expiries.count(), 1);
        QCOMPARE(expiries.at(0).at(0).toInt(), 1);
    }

    void warningTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("text");
        // The kind picks the wording, and seconds are shown in whole minutes rounded down: 90
        // gives 1 minute, 150 gives 2, and anything under 60 reads as less than a minute.
        QTest::newRow("30 s") << int(TCourseTimer::CourseWarning) << 30
                              << "You have less than a minute remaining to complete the course!";
        QTest::newRow("90 s") << int(TCourseTimer::CourseEntryWarning) << 90
                              << "You have 1 minute remaining to complete this entry!";
        QTest::newRow("150 s") << int(TCourseTimer::TestWarning) << 150
                               << "You have 2 minutes remaining to complete all entries!";
        QTest::newRow("120 s") << int(TCourseTimer::TestEntryWarning) << 120
                               << "You have 2 minutes remaining to complete the questions of this entry!";
    }
    void warningTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, left);
        QFETCH(QString, text);
        QCOMPARE(TCourseTimer::warningText(TCourseTimer::WarningKind(kind), left), text);
    }
};

VELNOR_TEST_CLASS(CourseTimerTest);
#include "tst_coursetimer.moc"
