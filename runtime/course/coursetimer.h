#pragma once
// The two countdowns of a course or test run (level 1 the whole run, level 0 the current entry),
// counted once a second on the GUI thread, with their warnings, expiry and tool-bar texts.
#include <QObject>
#include <QString>
#include <QTimer>

class TCourseCountdown
{
public:
    // Red text is asked for by alert types 1 and 3, and only strictly inside the warning period.
    bool inWarning() const
    {
        return (alertType == 1 || alertType == 3) && warningSeconds > 0 && remaining < warningSeconds;
    }
    void clear() { *this = TCourseCountdown(); }

    bool active = false;
    bool expired = false;
    int remaining = 0;
    bool warned = false;
    int warningSeconds = 0;
    int alertType = 0;
};

class TCourseTimer : public QObject
{
    Q_OBJECT
public:
    enum Level { EntryLevel = 0, CourseLevel = 1 };

    explicit TCourseTimer(QObject *parent = nullptr);
    ~TCourseTimer() override;

    void startCountdown(int level, int seconds, int warningSeconds, int alertType);
    void stopEntryCountdown();
    void stop();
    QString countdownText(int level) const;

    const TCourseCountdown &countdown(int level) const { return level == CourseLevel ? m_course : m_entry; }
    bool isRunning() const { return m_timer.isActive(); }
    // Whether the countdown of a level has run out (1 the course, any other value the entry).
    bool isExpired(int level) const { return countdown(level).expired; }

    // What a pop-up warning is about.
    enum WarningKind { CourseEntryWarning, CourseWarning, TestWarning, TestEntryWarning };
    // The sentence a pop-up warning shows: the time actually left in whole minutes, or "less than a
    // minute" below 60 seconds (the configured warning time may be longer than what is left).
    static QString warningText(WarningKind kind, int secondsLeft);

signals:
    void ticking();
    void showWarning(int level);
    void expired(int level);

public slots:
    void timerTick();

private:
    static bool count(TCourseCountdown &countdown);

    TCourseCountdown m_entry;
    TCourseCountdown m_course;
    QTimer m_timer;
};
