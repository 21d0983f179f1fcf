/*
 * Shows one course, test or lesson set on the student home page and decides whether it can be
 * started or resumed. The constructor builds a heading, the START and RESUME row, a details box
 * and an attempts box on a four-column grid, and retranslate fills the fixed captions, also on a
 * language change. setCourse fills every value from a TCourse, or clears them on null. It also
 * computes the latest attempt's progress and enables the buttons from availability, attempts left
 * and resumability. START goes through startPressed, which asks for confirmation before a
 * resumable attempt is given up.
 */
#include "runtime/course/courseinfohome.h"

#include "records/curriculum/course.h"
#include "ui/messageroutines.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>

TCourseInfoHome::TCourseInfoHome(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CourseInfoHome"));
    resize(810, 400);
    // The minimum width is keyed to object names, so btnStart and btnResume must keep theirs.
    setStyleSheet(QStringLiteral("#btnStart, #btnResume {min-width: 120px}"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setContentsMargins(0, 0, 0, 0);
    taskHeading = new QLabel(this);
    taskHeading->setObjectName(QStringLiteral("taskHeading"));
    taskHeading->setWordWrap(true);
    taskHeading->setProperty("style", QStringLiteral("pageSubHeading"));
    grid->addWidget(taskHeading, 0, 0, 1, 4);
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    btnStart = new QPushButton(buttons);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setProperty("style", QStringLiteral("btnBlank"));
    btnResume = new QPushButton(buttons);
    btnResume->setObjectName(QStringLiteral("btnResume"));
    btnResume->setProperty("style", QStringLiteral("btnBlank"));
    row->addWidget(btnStart);
    row->addWidget(btnResume);
    row->addStretch(1);
    grid->addWidget(buttons, 1, 0, 1, 4);

    detailsGroup = new QGroupBox(this);
    detailsGroup->setObjectName(QStringLiteral("detailsGroup"));
    auto *details = new QGridLayout(detailsGroup);
    description = new QLabel(detailsGroup);
    description->setObjectName(QStringLiteral("description"));
    description->setMinimumSize(400, 60);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setWordWrap(true);
    // Plain text, so markup in a course description is shown as typed.
    description->setTextFormat(Qt::PlainText);
    details->addWidget(description, 0, 0, 1, 4);
    details->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    // Puts a caption label in column c and its value label in column c + 1 of row r; only the
    // value label gets an object name.
    auto pair = [&](QLabel *&label, QLabel *&value, const char *name, int r, int c) {
        label = new QLabel(detailsGroup);
        value = new QLabel(detailsGroup);
        value->setObjectName(QLatin1String(name));
        details->addWidget(label, r, c);
        details->addWidget(value, r, c + 1);
    };
    pair(labelEntries, entryCount, "entryCount", 2, 0);
    pair(labelQuestions, totalQuestions, "totalQuestions", 2, 2);
    pair(labelTimeLimitInfo, timeLimitInfo, "timeLimitInfo", 3, 0);
    pair(labelResume, canResume, "canResume", 3, 2);
    labelTimeslot = new QLabel(detailsGroup);
    timeslotInfo = new QLabel(detailsGroup);
    timeslotInfo->setObjectName(QStringLiteral("timeslotInfo"));
    timeslotInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timeslotInfo->setWordWrap(true);
    details->addWidget(labelTimeslot, 4, 0);
    details->addWidget(timeslotInfo, 4, 1, 1, 3);
    details->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 1);
    grid->addWidget(detailsGroup, 2, 0, 2, 2);

    groupAttempts = new QGroupBox(this);
    groupAttempts->setObjectName(QStringLiteral("groupAttempts"));
    auto *attempts = new QGridLayout(groupAttempts);
    labelMaxAttempts = new QLabel(groupAttempts);
    maxAttempts = new QLabel(groupAttempts);
    maxAttempts->setObjectName(QStringLiteral("maxAttempts"));
    labelRemainingAttempts = new QLabel(groupAttempts);
    remainingAttempts = new QLabel(groupAttempts);
    remainingAttempts->setObjectName(QStringLiteral("remainingAttempts"));
    labelProgress = new QLabel(groupAttempts);
    labelProgress->setObjectName(QStringLiteral("labelProgress"));
    progressBar = new QProgressBar(groupAttempts);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(24);
    progressBar->setTextVisible(false);
    latestAttempt = new QLabel(groupAttempts);
    latestAttempt->setObjectName(QStringLiteral("latestAttempt"));
    latestAttempt->setAlignment(Qt::AlignCenter);
    attempts->addWidget(labelMaxAttempts, 0, 0);
    attempts->addWidget(maxAttempts, 0, 1);
    attempts->addWidget(labelRemainingAttempts, 1, 0);
    attempts->addWidget(remainingAttempts, 1, 1);
    attempts->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    attempts->addWidget(labelProgress, 3, 0);
    attempts->addWidget(progressBar, 4, 0, 1, 2);
    attempts->addWidget(latestAttempt, 5, 0, 1, 2);
    attempts->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    grid->addWidget(groupAttempts, 2, 2, 2, 2);
    // Details and attempts share rows 2 to 3, in columns 0 to 1 and 2 to 3; column 0 stretches
    // twice as much as column 3.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(3, 1);

    retranslate();
    // START is routed through startPressed for the confirmation; RESUME is forwarded unchanged.
    connect(btnStart, &QPushButton::clicked, this, &TCourseInfoHome::startPressed);
    connect(btnResume, &QPushButton::clicked, this, &TCourseInfoHome::resumeClicked);
}

// Only fixed captions are set here; labelProgress, latestAttempt and canResume's Yes or No depend
// on the course and change on the next setCourse.
void TCourseInfoHome::retranslate()
{
    btnStart->setText(tr("START"));
    btnResume->setText(tr("RESUME"));
    detailsGroup->setTitle(tr("Details"));
    labelEntries->setText(tr("Entries:"));
    labelQuestions->setText(tr("Questions:"));
    labelTimeLimitInfo->setText(tr("Time Limit:"));
    labelResume->setText(tr("Resumeable:"));
    labelTimeslot->setText(tr("Timeslots:"));
    groupAttempts->setTitle(tr("Attempts"));
    labelMaxAttempts->setText(tr("Maximum:"));
    labelRemainingAttempts->setText(tr("Remaining:"));
}

void TCourseInfoHome::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void TCourseInfoHome::setCourse(const TCourse *course, bool runnable)
{
    // taskHeading is not cleared here and keeps its text.
    if (!course) {
        description->clear();
        for (QLabel *l : {entryCount, totalQuestions, timeLimitInfo, canResume, maxAttempts, remainingAttempts})
            l->clear();
        for (QWidget *w : {static_cast<QWidget *>(labelTimeslot), static_cast<QWidget *>(timeslotInfo),
                           static_cast<QWidget *>(labelProgress), static_cast<QWidget *>(progressBar),
                           static_cast<QWidget *>(latestAttempt)})
            w->hide();
        btnStart->setEnabled(false);
        btnResume->setEnabled(false);
        return;
    }
    taskHeading->setText(course->COURSE_NAME);
    description->setText(course->COURSE_DESC);
    entryCount->setText(QString::number(course->entryCount()));
    // Question total is the sum of every entry summary's question count.
    int q = 0;
    for (const TCourseEntrySummary *s : course->entrySummaries)
        q += s->questions;
    totalQuestions->setText(QString::number(q));
    timeLimitInfo->setText(course->timeLimitText());
    canResume->setText(course->RESUME ? tr("Yes") : tr("No"));

    // Remaining is RETAKE minus attempts made, e.g. RETAKE 3 with one attempt shows 2.
    const int n = course->attempts.size();
    maxAttempts->setText(QString::number(course->RETAKE));
    remainingAttempts->setText(QString::number(course->RETAKE - n));
    latestAttempt->setVisible(n > 0);
    latestAttempt->setText(tr("ATTEMPT %1").arg(n));
    labelProgress->setText(tr("Progress - Attempt %1").arg(n));

    // A test measures progress in questions, other types in entries; the bar appears only with a
    // non-zero total and at least one attempt.
    const bool isTest = course->COURSE_TYPE == ctTest;
    const int total = isTest ? q : course->entryCount();
    const bool progress = total > 0 && n > 0;
    labelProgress->setVisible(progress);
    progressBar->setVisible(progress);
    if (progress) {
        const TCourseAttemptResult *last = course->attempts.last();
        int value = 0;
        // Reads only the latest attempt. A test adds attempted questions, e.g. 5 and 7 give 12.
        // Other types take the highest number among completed entries, so entries 1 and 2
        // completed but not 3 give 2.
        for (const TCourseEntryResult *r : last->entryResults) {
            if (isTest)
                value += r->attempted;
            else if (r->entryCompleted)
                value = std::max(value, r->entryNumber);
        }
        progressBar->setRange(0, total);
        // Clamped to total; latestAttempt then shows the bar's text, which with QProgressBar's
        // default %p% format is a percentage, 60% for 12 of 20.
        progressBar->setValue(std::min(value, total));
        latestAttempt->setText(progressBar->text());
    }

    // Stays true for lesson sets and for courses without timeslots; otherwise availabilityText
    // sets it from the current time while building the text.
    bool availableNow = true;
    const bool lessonSet = course->COURSE_TYPE == ctLessonSet;
    labelTimeslot->setVisible(!lessonSet);
    timeslotInfo->setVisible(!lessonSet);
    if (lessonSet || course->timeslots.isEmpty())
        timeslotInfo->setText(tr("Always available."));
    else
        timeslotInfo->setText(TCourseTimeslotList::availabilityText(course->timeslots, QDateTime::currentDateTime(),
                                                                    &availableNow));
    // Needs attempts left: with RETAKE 3 and three attempts made, START stays disabled.
    btnStart->setEnabled(availableNow && runnable && n < course->RETAKE);
    // A latest attempt with outcome 0 counts as unfinished; only such an attempt can be resumed,
    // and only if the course allows resuming.
    const bool completed = n > 0 && course->attempts.last()->outcome != 0;
    btnResume->setEnabled(runnable && availableNow && n > 0 && course->RESUME && !completed);
}

void TCourseInfoHome::startPressed()
{
    // With nothing to resume, START emits straight away; otherwise startClicked is emitted only
    // when askQuestionBox reports that the student confirmed.
    if (!btnResume->isEnabled()) {
        emit startClicked();
        return;
    }
    if (askQuestionBox(this, tr("Start"),
                       tr("You can still resume your last attempt. \n\nIf you start a new attempt you cannot go back "
                          "and resume any prior attempts. \n\nAre you really sure that you wish to start a new attempt?"),
                       QMessageBox::No))
        emit startClicked();
}
