/*
 * Keeps two countdowns, one for the course and one for the current entry, driven by a single
 * repeating one-second QTimer. Each tick counts both down, emits ticking, and then reports course
 * expiry or the first course warning. Course expiry stops the timer and skips the entry for that
 * tick; otherwise the same checks run for the entry. countdownText and warningText turn the state
 * into tool-bar HTML and pop-up sentences. A level only counts after startCountdown, and stop
 * halts both levels.
 */
#include "runtime/course/coursetimer.h"

#include <QTime>

namespace {
// Wraps the clock text while in warning and the expired text.
const char *const redPrefix = "<font color=\"red\"><b>";
const char *const redSuffix = "</b></font>";
}

TCourseTimer::TCourseTimer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &TCourseTimer::timerTick);
}

TCourseTimer::~TCourseTimer() = default;

void TCourseTimer::startCountdown(int level, int seconds, int warningSeconds, int alertType)
{
    // Any level other than CourseLevel selects the entry countdown.
    TCourseCountdown &c = level == CourseLevel ? m_course : m_entry;
    c.active = true;
    c.expired = false;
    c.remaining = seconds;
    c.warningSeconds = warningSeconds;
    c.alertType = alertType;
    // A countdown that starts inside its warning period gives no warning.
    c.warned = warningSeconds >= seconds;
    // QTimer::start restarts a running timer, so the next tick comes a full second after this
    // call.
    m_timer.start();
}

void TCourseTimer::stopEntryCountdown()
{
    // The shared timer keeps running while the course countdown is still active.
    const bool wasActive = m_entry.active;
    m_entry.active = false;
    m_entry.expired = false;
    if (wasActive && !m_course.active)
        m_timer.stop();
}

void TCourseTimer::stop()
{
    m_timer.stop();
}

// Returns whether the countdown took part in this tick. Going from 1 to 0 sets expired on that
// same tick. A countdown already at 0 stays expired, and a negative one is skipped.
bool TCourseTimer::count(TCourseCountdown &c)
{
    if (!c.active || c.remaining < 0)
        return false;
    if (c.remaining == 0) {
        c.expired = true;
    } else {
        --c.remaining;
        if (c.remaining == 0)
            c.expired = true;
    }
    return true;
}

void TCourseTimer::timerTick()
{
    const bool entryCounted = count(m_entry);
    const bool courseCounted = count(m_course);
    // ticking comes before the expiry and warning signals, so listeners redraw before reacting.
    emit ticking();
    if (courseCounted) {
        if (m_course.expired) {
            m_timer.stop();
            emit expired(CourseLevel);
            // After course expiry, nothing about the entry is reported for this tick.
            return;
        }
        // Fires once when remaining first drops to warningSeconds or below; with a warning of 60
        // it fires on the tick that leaves 60.
        if (m_course.warningSeconds >= m_course.remaining && !m_course.warned) {
            m_course.warned = true;
            emit showWarning(CourseLevel);
        }
    }
    if (!entryCounted)
        return;
    if (m_entry.expired) {
        // While the course countdown is also counting, the timer keeps running after the entry
        // expires.
        if (!courseCounted)
            m_timer.stop();
        emit expired(EntryLevel);
    } else if (m_entry.warningSeconds >= m_entry.remaining && !m_entry.warned) {
        m_entry.warned = true;
        emit showWarning(EntryLevel);
    }
}

QString TCourseTimer::countdownText(int level) const
{
    if (level != EntryLevel && level != CourseLevel)
        return QString();
    const TCourseCountdown &c = countdown(level);
    if (!c.active)
        return QString();
    // For example, 3725 seconds reads 01:02:05 and 90000 reads 25:00:00, because hours are not
    // wrapped at 24.
    if (c.remaining > 0) {
        // Counted in seconds past midnight so 24 hours and more still read as a duration.
        const int h = c.remaining / 3600, m = (c.remaining / 60) % 60, s = c.remaining % 60;
        const QString text = QStringLiteral("%1:%2:%3")
                                 .arg(h, 2, 10, QLatin1Char('0'))
                                 .arg(m, 2, 10, QLatin1Char('0'))
                                 .arg(s, 2, 10, QLatin1Char('0'));
        return c.inWarning() ? QLatin1String(redPrefix) + text + QLatin1String(redSuffix) : text;
    }
    // An active countdown at zero that has not yet been marked expired shows nothing.
    if (!c.expired)
        return QString();
    return QLatin1String(redPrefix) + tr("Expired!") + QLatin1String(redSuffix);
}

QString TCourseTimer::warningText(WarningKind kind, int secondsLeft)
{
    // 59 seconds reads "less than a minute", 119 reads "1 minute", and 150 reads "2 minutes",
    // because minutes are truncated.
    const int minutes = secondsLeft / 60;
    QString left;
    if (secondsLeft < 60)
        left = tr("less than a minute");
    else if (minutes == 1)
        left = tr("1 minute");
    else
        left = tr("%1 minutes").arg(minutes);
    switch (kind) {
    case CourseEntryWarning:
        return tr("You have %1 remaining to complete this entry!").arg(left);
    case TestWarning:
        return tr("You have %1 remaining to complete all entries!").arg(left);
    case TestEntryWarning:
        return tr("You have %1 remaining to complete the questions of this entry!").arg(left);
    case CourseWarning:
        break;
    }
    // CourseWarning, and any value outside the enum, gets the course sentence.
    return tr("You have %1 remaining to complete the course!").arg(left);
}
