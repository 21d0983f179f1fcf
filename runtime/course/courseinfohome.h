#pragma once
// The student home page's description of a course, test or lesson set: title, description, entries
// and questions, time limit, resumability, availability, attempts allowed and left, and how far the
// latest attempt got; START and RESUME raise the signals that begin a run.
#include <QFrame>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TCourse;

class TCourseInfoHome : public QFrame
{
    Q_OBJECT
public:
    explicit TCourseInfoHome(QWidget *parent = nullptr);

    void setCourse(const TCourse *course, bool runnable);
    void retranslate();

    QLabel *taskHeading = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnResume = nullptr;
    QGroupBox *detailsGroup = nullptr;
    QLabel *description = nullptr;
    QLabel *labelEntries = nullptr, *entryCount = nullptr;
    QLabel *labelQuestions = nullptr, *totalQuestions = nullptr;
    QLabel *labelTimeLimitInfo = nullptr, *timeLimitInfo = nullptr;
    QLabel *labelResume = nullptr, *canResume = nullptr;
    QLabel *labelTimeslot = nullptr, *timeslotInfo = nullptr;
    QGroupBox *groupAttempts = nullptr;
    QLabel *labelMaxAttempts = nullptr, *maxAttempts = nullptr;
    QLabel *labelRemainingAttempts = nullptr, *remainingAttempts = nullptr;
    QLabel *labelProgress = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *latestAttempt = nullptr;

signals:
    void resumeClicked();
    void startClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void startPressed();
};
