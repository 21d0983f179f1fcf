/*
 * Runs the lessons set linked to a topic. start finds the topic, reads its lessons course and
 * entries, and hands the page captions to a TLessonViewer before showing the first lesson; the
 * same loaded course is reused when it is started again. Viewer signals arrive queued and move to
 * the next, previous or chosen lesson, or finish the run. Each change of lesson, and each finish,
 * first writes the time spent on the lesson being left into G_LESSON_STATS, measured on the
 * monotonic clock. The tool bar shows the topic name, the lesson position and its caption.
 */
#include "runtime/course/lessonrunner.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/courselist.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/lessonviewer.h"
#include "topicsframework/topicmanager.h"

TLessonRunner::TLessonRunner(TAppSession *session, TActivityToolBar *toolBar, QWidget *mainWindow)
    : TCourseRunnerBase(session, mainWindow, mainWindow, nullptr, false), m_toolBar(toolBar)
{
    m_terminology = TProgramSettings::instance()->langRhythm;
    m_viewer = new TLessonViewer(mainWindow, toolBar);
    // Queued connections run the runner's slots from the event loop, after the viewer's own signal
    // handling has returned.
    connect(m_viewer, &TLessonViewer::finished, this, &TLessonRunner::lessonExit, Qt::QueuedConnection)
        && connect(m_viewer, &TLessonViewer::nextLesson, this, &TLessonRunner::lessonNext, Qt::QueuedConnection)
        && connect(m_viewer, &TLessonViewer::previousLesson, this, &TLessonRunner::lessonPrevious, Qt::QueuedConnection)
        && connect(m_viewer, &TLessonViewer::selectLesson, this, &TLessonRunner::lessonCombo, Qt::QueuedConnection);
}

TLessonRunner::~TLessonRunner() = default;

bool TLessonRunner::start(int topicNum, int userNum, const QSqlDatabase &database)
{
    // A lesson still open from an earlier start is written before its fields are replaced.
    writeLessonStats();
    // A lesson left above has its row; the next one starts its own.
    m_lessonNum = 0;
    m_lessonStartMonotonic = clock()->monotonicMsecs();
    m_topicNum = topicNum;
    m_userNum = userNum;
    m_database = database;

    QSharedPointer<TTopicManager> manager = session() ? TTopicManager::of(*session()) : QSharedPointer<TTopicManager>();
    TTopicRef topic = manager ? findTopicInList(manager->topics, topicNum) : TTopicRef();
    if (!topic) {
        result.prependMessage(tr("Unknown topic number %1.").arg(topicNum));
        if (result.isOk())
            result.code = TTaskResult::etGeneralError;
        return false;
    }
    const int lessonsCourse = topic->lessonSetNum;
    // A topic without a lessons set succeeds with nothing shown and no taskFinished.
    if (lessonsCourse < 1)
        return true;
    m_topicName = topic->TOPIC_NAME;
    // The same course with its entries already loaded is reused, and the run starts again at its
    // first lesson.
    if (!(course && course->COURSE_NUM == lessonsCourse && !entries.isEmpty())) {
        // A failed load leaves no list behind that a viewer from an earlier run could still ask for.
        currentEntry = nullptr;
        currentEntryNum = 0;
        entries.clear();
        entryCount = 0;
        if (m_viewer)
            m_viewer->setLessons({});
        // The course is replaced before reading, so a failed read leaves an empty course rather
        // than the old one.
        course.reset(new TCourse);
        QString country = session() ? session()->countryCode() : QString();
        std::unique_ptr<TCourse> read = TCourseList::readCourse(result, database, lessonsCourse, country);
        if (!read) {
            result.prependMessage(tr("Unable to read lessons course %1.").arg(lessonsCourse));
            return false;
        }
        course = std::move(read);
        if (course->COURSE_TYPE != ctLessonSet)
            return result.set(tr("Course %1 is not type Lessons.").arg(course->COURSE_NAME), TTaskResult::etGeneralError);
        TSqlQuery query(database);
        if (!course->entries.read(result, query, lessonsCourse, course->isTranslated())) {
            result.prependMessage(tr("Unable to read entries for lessons %1.").arg(course->COURSE_NAME));
            return false;
        }
        if (course->entries.isEmpty())
            return result.set(tr("Lessons %1 does not have any entries yet.").arg(course->COURSE_NAME),
                              TTaskResult::etGeneralError);
        // lessonCombo ignores selections while m_filling is set.
        m_filling = true;
        QList<TIntText> captions;
        int i = 0;
        for (TCourseEntry *e : course->entries) {
            auto *entry = new TCourseRunnerEntry(e);
            // One invalid entry abandons the whole list and fails the start.
            if (!entry->prepare(result)) {
                delete entry;
                entries.clear();
                m_filling = false;
                result.prependMessage(tr("Lessons %1 has invalid entries.").arg(course->COURSE_NAME));
                return false;
            }
            entries.append(entry);
            // Caption indexes are 0-based, while lesson numbers are 1-based; lessonCombo adds one.
            captions.append(TIntText(i++, entry->pageTitle(m_terminology)));
        }
        entryCount = entries.size();
        if (m_viewer)
            m_viewer->setLessons(captions);
        m_filling = false;
    }
    // Starting from 0 makes lessonNext show lesson 1.
    currentEntryNum = 0;
    lessonNext();
    emit showActivityToolBar();
    return true;
}

void TLessonRunner::showLesson(int n)
{
    writeLessonStats();
    currentEntryNum = n;
    m_lessonStartMonotonic = clock()->monotonicMsecs();
    currentEntry = entryAt(n);
    if (!currentEntry)
        return;
    m_lessonNum = currentEntry->courseEntry->LESSON_NUM;
    m_lessonCaption = currentEntry->pageTitle(m_terminology);
    if (m_viewer)
        m_viewer->showLesson(m_lessonCaption, currentEntry->htmlPage(), currentEntry->courseEntry->DISPLAY_DESC,
                             n < entryCount, n > 1, n - 1, m_terminology);
    updateToolBar();
}

void TLessonRunner::writeLessonStats()
{
    // Nothing is written without a user, without a lesson shown (before the first lesson or after
    // a finish) or without a start time.
    if (m_userNum == 0 || m_lessonNum == 0 || m_lessonStartMonotonic < 0)
        return;
    // A negative difference is clamped to zero.
    const qint64 spent = std::max<qint64>(0, clock()->monotonicMsecs() - m_lessonStartMonotonic);
    TTransaction transaction(m_database);
    TSqlQuery query(m_database);
    // A failure stays in the task result for whoever looks; the lesson run goes on.
    if (!query.prepareInsert(result, QStringLiteral("G_LESSON_STATS")))
        return;
    query.bindInt(QStringLiteral(":LESSON_NUM"), m_lessonNum);
    query.bindInt(QStringLiteral(":USER_NUM"), m_userNum);
    query.bindDateTime(QStringLiteral(":FINISHED_TIME"), clock()->now());
    query.bindInt(QStringLiteral(":TOPIC_NUM"), m_topicNum, true);
    query.bindValue(QStringLiteral(":TIME_SPENT_MSECS"), spent);
    // The task result is cleared only when the insert and the commit both succeed; a failure
    // leaves its message in place.
    if (query.exec(result) && transaction.commit(result))
        result.clear();
}

void TLessonRunner::finishRun()
{
    writeLessonStats();
    // Zeroing the lesson keeps a second finish or a later start from writing the same lesson
    // again.
    m_lessonNum = 0;
    if (m_viewer)
        m_viewer->hide();
    emit taskFinished();
}

void TLessonRunner::lessonNext()
{
    if (!m_viewer)
        return;
    // Next on the last lesson finishes the run.
    if (currentEntryNum < entryCount)
        showLesson(currentEntryNum + 1);
    else
        finishRun();
}

void TLessonRunner::lessonPrevious()
{
    // Previous is ignored on the first lesson or when no lesson is in range.
    if (m_viewer && currentEntryNum > 1 && currentEntryNum <= entryCount)
        showLesson(currentEntryNum - 1);
}

void TLessonRunner::lessonCombo(int index)
{
    // The viewer's index is 0-based, so index 0 shows lesson 1.
    if (index >= 0 && !m_filling && index < entryCount)
        showLesson(index + 1);
}

void TLessonRunner::lessonExit()
{
    finishRun();
}

void TLessonRunner::activateEntryWindow()
{
    if (m_viewer)
        m_viewer->activateWindow();
}

void TLessonRunner::refreshDisplay()
{
    TCourseRunnerBase::refreshDisplay();
    if (m_viewer)
        m_viewer->retranslate();
}

void TLessonRunner::updateToolBar()
{
    if (!m_toolBar)
        return;
    // The markers are filled in order %1, %2, %3, so lesson 2 of 5 titled "Rests" reads "Rests (2
    // / 5)".
    m_toolBar->setActivityText(m_topicName, tr("%3 (%1 / %2)").arg(currentEntryNum).arg(entryCount).arg(m_lessonCaption),
                               false);
    m_toolBar->setLevelButtonsVisible(false);
    m_toolBar->setTextBox1Visible(false);
    m_toolBar->setTextBox2Visible(false);
    m_toolBar->setTextBox3Visible(false);
    m_toolBar->setTempoBoxVisible(false);
    m_toolBar->setSpeakerVisible(false);
    m_toolBar->setControllerButtons(false, false, false, 0);
}
