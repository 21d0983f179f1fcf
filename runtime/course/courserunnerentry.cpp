/*
 * Holds the per-entry state of a course run: the resolved lesson, topic, syllabus, level and test
 * runner, the question plan and the scores. Grades, statuses and score dialogs are all derived
 * from that state. prepare resolves lessons. build resolves topics and syllabi, creates levels,
 * queues their reads in a shared batch and picks library questions. loadLevel then reads the level
 * through that batch and mixes library questions into the drill plan. grade, status and outcome
 * form a chain: outcome overrides status for two actions, and status relies on grade for finished
 * drills and tests. The ask dialog and the lesson URL base are replaceable process-wide hooks.
 */
#include "runtime/course/courserunnerentry.h"

#include "core/random.h"
#include "database/topiclevelbatch.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/library/contentquestion.h"
#include "topicsframework/drill.h"
#include "runtime/course/coursedrillactionform.h"
#include "runtime/course/courserunnerstate.h"
#include "theory/duration.h"
#include "theory/pitchrange.h"
#include "topicsframework/topiclevel.h"
#include "topicsframework/topicmanager.h"

#include <cmath>

namespace {

// Stays empty until setLessonUrlBase installs a provider.
std::function<QString()> &lessonBase()
{
    static std::function<QString()> base;
    return base;
}

TCourseRunnerEntry::AskAction &askAction()
{
    static TCourseRunnerEntry::AskAction action;
    return action;
}

// Two percentages are equal when they differ by at most a hundred-thousandth of the smaller one.
bool percentEqual(double a, double b)
{
    // The tolerance is relative. For 80 against 80.0007, the gap 0.0007 times 100000 is 70, which
    // is within 80, so they are equal. When either value is 0, only an exact match is equal.
    return std::fabs(a - b) * 100000.0 <= std::min(std::fabs(a), std::fabs(b));
}

// A percentage shown beside a pass mark: an integer, or two decimals when the integer would equal it.
QString percentBeside(const TScoreCounts &scores, int passMark)
{
    return scores.complexPercentText(scores.complexPercent() == passMark);
}

} // namespace

TCourseRunnerEntry::TCourseRunnerEntry(TCourseEntry *entry) : courseEntry(entry) {}

TCourseRunnerEntry::~TCourseRunnerEntry()
{
    release();
}

void TCourseRunnerEntry::release()
{
    // Called by the destructor and safe to call again, because every member is either cleared or
    // reset.
    lesson = nullptr;
    syllabus = nullptr;
    topic.reset();
    if (testRunner)
        testRunner->deleteLater();
    testRunner = nullptr;
    level.reset();
}

int TCourseRunnerEntry::entryType() const
{
    // Returns -1 without a course entry. That value falls into the default branches: prepare
    // returns false, status returns 2 and hasResult returns false.
    return courseEntry ? courseEntry->ENTRY_TYPE : -1;
}

bool TCourseRunnerEntry::hasDrill() const
{
    return courseEntry && courseEntry->hasDrill() && courseEntry->drill();
}

void TCourseRunnerEntry::resetScores()
{
    scores.reset();
    // Non-drill entries get a count of 1, so a single attempt covers them.
    scores.drillQuestions = hasDrill() ? courseEntry->drill()->QUESTIONS : 1;
}

void TCourseRunnerEntry::reset()
{
    ENTRY_ACTION = 0;
    entryAttemptNum = 0;
    timeSpentMsecs = 0;
    resetScores();
}

void TCourseRunnerEntry::setFreshPlan(bool fresh)
{
    m_freshPlan = fresh;
    // The saved plan comes back only when it matches the new plan in size. A size mismatch keeps
    // the freshly built plan.
    if (!fresh && !savedPlan.isEmpty() && savedPlan.size() == questionPlan.size())
        questionPlan = savedPlan;
}

bool TCourseRunnerEntry::prepare(TTaskResult &result)
{
    resetScores();
    // Only lessons need a lookup here. Any unknown type returns false without touching result.
    switch (entryType()) {
    case ceLesson:
        lesson = TLessonList::instance().find(courseEntry->LESSON_NUM);
        if (!lesson)
            return result.set(tr("Unable to find lesson with number %1.").arg(courseEntry->LESSON_NUM),
                              TTaskResult::etGeneralError);
        return true;
    case ceDrill:
    case ceTest:
    case ceDisplay:
    case ceLibraryDrill:
        return true;
    default:
        return false;
    }
}

bool TCourseRunnerEntry::build(TTaskResult &result, TTopicLevelBatch &batch, const TTopicList &topics,
                               const TSyllabusList &syllabi, TTopicManager *topicManager, bool &needsSinging)
{
    resetScores();
    const int type = entryType();
    // Only drills and library drills are built, and every other type passes untouched.
    if (type != ceDrill && type != ceLibraryDrill)
        return true;
    TCourseEntryDrill *drill = courseEntry->drill();
    if (!drill)
        return result.set(tr("No library questions selected."), TTaskResult::etGeneralError);
    if (type == ceLibraryDrill) {
        const QList<int> &list = drill->questions;
        if (list.isEmpty())
            return result.set(tr("No library questions selected."), TTaskResult::etGeneralError);
        for (int number : list)
            if (!TContentQuestionList::findQuestion(number))
                return result.set(tr("Unknown library question number %1.").arg(number), TTaskResult::etGeneralError);
        // A list of 5 with QUESTIONS 3 goes through randomSample with 3. A list of 3 with
        // QUESTIONS 3 and no random flag is used in its own order.
        if (list.size() != drill->QUESTIONS || (list.size() > 1 && drill->CONTENT_QUESTIONS_RANDOM))
            questionPlan = randomSample(list, drill->QUESTIONS);
        else
            questionPlan = list;
        return true;
    }
    topic = findTopicInList(topics, drill->TOPIC_NUM);
    if (!topic)
        return result.set(tr("Unknown topic number %1.").arg(drill->TOPIC_NUM), TTaskResult::etGeneralError);
    // needsSinging is only ever set here, never cleared, so the caller's flag collects the answer
    // across every entry it builds.
    if (topic->SINGING)
        needsSinging = true;
    syllabus = syllabi.find(drill->SYLLABUS_NUM);
    if (!syllabus)
        return result.set(tr("Unknown syllabus number %1.").arg(drill->SYLLABUS_NUM), TTaskResult::etGeneralError);
    // A missing topic manager leaves level null, which reports the topic as not implemented.
    level.reset(topicManager ? topicManager->createLevel(topic->TOPIC_NUM) : nullptr);
    if (!level)
        return result.set(tr("Topic %1 level is not implemented.").arg(topic->TOPIC_NAME.trimmed()),
                          TTaskResult::etGeneralError);
    level->levelDefNum = drill->LEVEL_DEF_NUM;
    // The syllabus definition is copied only when it exists. Otherwise the level keeps its
    // defaults and just the level number.
    if (TLevel *def = syllabus->findLevel(topic->TOPIC_NUM, drill->LEVEL_DEF_NUM))
        level->setLevel(*def);
    // Queues the level's database read. loadLevel then reads through the same batch.
    batch.addLevel(drill->LEVEL_DEF_NUM, topic->TOPIC_NUM, topic->DATABASE_NAME);
    return true;
}

bool TCourseRunnerEntry::loadLevel(TTaskResult &result, TTopicLevelBatch &batch, const TPitchRange &vocalRange)
{
    // Library drills already got their plan in build, so only generated drills with a built level
    // and topic go on.
    if (entryType() != ceDrill || !level || !topic)
        return true;
    if (!level->read(result, batch, topic->DATABASE_NAME, vocalRange))
        return false;
    const QString problem = level->errorText();
    if (!problem.isEmpty())
        return result.set(problem, TTaskResult::etGeneralError);
    if (level->libraryQuestions.isEmpty())
        return true;
    const int questions = courseEntry->drill()->QUESTIONS;
    // The product is a percentage times the question count. For example, 25 and 10 give 250, which
    // yields 2 library questions; 5 and 10 give 50, which yields none.
    const int k = level->useContentPercentage * questions;
    if (k >= 100)
        questionPlan = randomSample(level->libraryQuestions, k / 100);
    else
        questionPlan.clear();
    // Pads the plan with zeros at positions drawn from randomInt, until it reaches the drill's
    // question count. For example, 2 library questions plus 8 zeros make 10.
    while (questionPlan.size() < questions)
        questionPlan.insert(randomInt(questionPlan.size() + 1), 0);
    return true;
}

bool TCourseRunnerEntry::usesLibraryContent() const
{
    if (entryType() == ceLibraryDrill)
        return true;
    if (entryType() != ceDrill)
        return false;
    // Once a level exists its percentage decides. Before build, the drill record's field decides.
    if (level)
        return level->useContentPercentage > 0;
    return courseEntry->drill() && courseEntry->drill()->USE_CONTENT_PERCENTAGE > 0;
}

int TCourseRunnerEntry::grade() const
{
    const int type = entryType();
    if (type == ceDrill || type == ceLibraryDrill) {
        const TCourseEntryDrill *drill = courseEntry->drill();
        if (!drill || !drill->USE_ASSESSMENT_PERCENTAGES)
            return 2;
        // A drill with no scored questions counts as 0 percent.
        const double p = scores.complexTotal() > 0 ? double(scores.complexPercentF()) : 0.0;
        // The backward mark is tested first, so it wins when the two marks overlap. With 50 and
        // 80, a score of 50 gives 0, 65 gives 1 and 80 gives 2.
        if (drill->PERC_BACKWARD > p || percentEqual(p, drill->PERC_BACKWARD))
            return 0;
        if (p > drill->PERC_FORWARD || percentEqual(p, drill->PERC_FORWARD))
            return 2;
        return 1;
    }
    if (type == ceTest) {
        if (!testRunner || !courseEntry->TEST_PASS_REQUIRED)
            return 2;
        const TScoreCounts total = testRunner->totalScores();
        const double p = total.complexTotal() > 0 ? double(total.complexPercentF()) : 0.0;
        // Reaching the pass percentage, within tolerance, passes the test.
        if (p > courseEntry->TEST_PASS_PERCENTAGE || percentEqual(p, courseEntry->TEST_PASS_PERCENTAGE))
            return 2;
        if (courseEntry->TEST_USE_MAX_ATTEMPTS)
            return entryAttemptNum >= courseEntry->TEST_MAX_ATTEMPTS ? 2 : 0;
        return 0;
    }
    return 2;
}

int TCourseRunnerEntry::status() const
{
    switch (entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        // A drill is unfinished until the attempted count reaches the planned number of questions.
        if (scores.attempted == 0 || scores.attempted < scores.drillQuestions)
            return 0;
        return grade() == 2 ? 2 : 1;
    case ceLesson:
    case ceDisplay:
        return scores.attempted != 0 ? 2 : 0;
    case ceTest: {
        if (!testRunner)
            return 2;
        // When the test runner's attempt differs from this entry's attempt, the test counts as
        // started but not done.
        if (testRunner->attemptNum == 0 || entryAttemptNum == 0 || testRunner->attemptNum != entryAttemptNum)
            return 1;
        const int s = testRunner->runStatus();
        // A test the runner reports finished is still downgraded to 1 when its grade misses the
        // pass mark.
        if (s == 2)
            return grade() == 2 ? 2 : 1;
        return s;
    }
    default:
        return 2;
    }
}

int TCourseRunnerEntry::outcome() const
{
    // Actions 5 and 6 map to 3 and 4, which lie outside status's range of 0 to 2.
    if (ENTRY_ACTION == 5)
        return 3;
    if (ENTRY_ACTION == 6)
        return 4;
    return status();
}

bool TCourseRunnerEntry::hasResult() const
{
    switch (entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        // A timed drill counts as having a result even with no answers.
        return scores.attempted > 0 || courseEntry->TIME_LIMIT_SECS > 0;
    case ceLesson:
    case ceDisplay:
        return true;
    case ceTest:
        return testRunner && testRunner->totalScores().attempted > 0;
    default:
        return false;
    }
}

QString TCourseRunnerEntry::pageTitle(int terminology) const
{
    if (entryType() == ceLesson && lesson)
        return TDuration::expandMarkup(lesson->LESSON_NAME, terminology);
    if (entryType() == ceDisplay)
        return TDuration::expandMarkup(courseEntry->ENTRY_TITLE, terminology);
    return QString();
}

QString TCourseRunnerEntry::htmlPage() const
{
    const QString base = lessonUrlBase();
    if (entryType() == ceLesson) {
        // The lesson's own check drops names that would leave the lessons folder.
        const QString file = lesson ? lesson->safeFileName() : QString();
        return file.isEmpty() ? QString() : base + QStringLiteral("html/") + file;
    }
    if (entryType() == ceDisplay) {
        const QString desc = courseEntry->DISPLAY_DESC;
        // The check is case-insensitive, so both .htm and .html names qualify.
        if (!desc.toLower().contains(QLatin1String(".htm")))
            return QString();
        // A page name from content stays inside the display pages.
        if (desc.contains(QLatin1String("..")) || desc.startsWith(QLatin1Char('/')) || desc.contains(QLatin1Char(':')))
            return QString();
        return base + QStringLiteral("html-display/") + desc;
    }
    return QString();
}

QString TCourseRunnerEntry::testSummary() const
{
    // Only test entries with a runner and a loaded course produce a summary.
    if (entryType() != ceTest || !testRunner || !testRunner->course)
        return QString();
    return tr("Entries %1").arg(testRunner->course->entryCount()) + QStringLiteral("   ")
           + tr("Questions %2").arg(testRunner->course->questionCount());
}

void TCourseRunnerEntry::collectQuestions(QSet<int> &currentSet, QSet<int> &laterSet, bool current) const
{
    const int type = entryType();
    if ((type == ceDrill || type == ceLibraryDrill) && !questionPlan.isEmpty()) {
        // For entries other than the current one, the whole plan counts as later.
        if (!current) {
            for (int q : questionPlan)
                laterSet.insert(q);
            return;
        }
        // Once answering has begun, the saved plan is used if one exists.
        const QList<int> &plan = (scores.attempted > 0 && !savedPlan.isEmpty()) ? savedPlan : questionPlan;
        // The remaining count is clamped to the plan size, and the questions are taken from the
        // end. For example, with 10 planned and 3 remaining, indexes 7 to 9 are taken.
        const int r = std::max(0, std::min(scores.remaining(), int(plan.size())));
        for (int i = plan.size() - r; i < plan.size(); ++i)
            currentSet.insert(plan.at(i));
        return;
    }
    if (type == ceTest && testRunner)
        testRunner->collectRemainingQuestions(currentSet, laterSet);
}

int TCourseRunnerEntry::showScore(int firstLessonEntry, QWidget *parent)
{
    switch (entryType()) {
    case ceDrill:
    case ceLibraryDrill:
        return showDrillScore(firstLessonEntry, parent);
    case ceTest:
        return showTestScore(firstLessonEntry, parent);
    case ceLesson:
    case ceDisplay:
        // Lessons and display pages are marked attempted and correct, so their status becomes 2.
        scores.attempted = 1;
        scores.correct = 1;
        return 0;
    default:
        return 0;
    }
}

int TCourseRunnerEntry::showDrillScore(int firstLessonEntry, QWidget *parent)
{
    // Returns 3 for an unfinished drill unless action 5 or 6 ended it.
    if (ENTRY_ACTION != 5 && ENTRY_ACTION != 6 && status() == 0)
        return 3;
    const TCourseEntryDrill *drill = courseEntry->drill();
    if (!drill || !drill->USE_ASSESSMENT_PERCENTAGES)
        return 0;
    const int g = grade();
    bool repeat, lessons, cont;
    if (g == 0) {
        repeat = drill->PERC_B_REPEAT; lessons = drill->PERC_B_LESSONS; cont = drill->PERC_B_CONTINUE;
    } else if (g == 1) {
        repeat = drill->PERC_S_REPEAT; lessons = drill->PERC_S_LESSONS; cont = drill->PERC_S_CONTINUE;
    } else {
        repeat = drill->PERC_F_REPEAT; lessons = drill->PERC_F_LESSONS; cont = drill->PERC_F_CONTINUE;
    }
    // Reviewing lessons is offered only when the course has a lesson block before this entry.
    const bool backToLessons = firstLessonEntry > 0 && lessons;
    // A pass with nothing to offer returns 0 without any dialog.
    if (g == 2 && !repeat && !backToLessons)
        return 0;
    const QString correct = QString::number(scores.cxcorrect);
    const QString total = QString::number(scores.complexTotal());
    QString heading, message;
    if (g == 2) {
        heading = tr("Well done!");
        message = tr("You scored %1% (%2 out of %3) and achieved the %4% pass mark!")
                      .arg(scores.complexPercentText(false), correct, total, QString::number(drill->PERC_FORWARD));
        if (backToLessons)
            message += QStringLiteral("  ") + tr("You may review the lessons if you wish or repeat the drill for extra practice.");
    } else {
        const QString percent = percentBeside(scores, drill->PERC_FORWARD);
        if (g == 0 && repeat && !cont)
            heading = tr("Keep trying!");
        if (repeat && !cont)
            message = tr("You scored %1% (%2 out of %3) but you needed to score at least %4% to move on!")
                          .arg(percent, correct, total, QString::number(drill->PERC_FORWARD));
        else if (repeat && cont)
            message = tr("You scored %1% (%2 out of %3).  You can continue but we recommend that you repeat these questions.")
                          .arg(percent, correct, total);
        else if (cont)
            message = tr("You scored %1% (%2 out of %3) and can now move on.").arg(percent, correct, total);
        if (backToLessons)
            message += QStringLiteral("  ") + tr("You may also review the lessons.");
    }
    // Passes empty text for each option that is switched off.
    return ask(heading, message, cont ? tr("Continue") : QString(), repeat ? tr("Repeat drill") : QString(),
               backToLessons ? tr("Review lessons") : QString(), parent);
}

int TCourseRunnerEntry::showTestScore(int firstLessonEntry, QWidget *parent)
{
    // Folds the test's outcome into the scores. Attempted 1 with correct 1 means passed, and
    // correct 0 means failed.
    if (!testRunner)
        return 3;
    if (ENTRY_ACTION == 5 || ENTRY_ACTION == 6) {
        scores.attempted = 1;
    } else {
        const int s = status();
        if (s == 0) {
            scores.attempted = 0;
            scores.correct = 0;
            return 3;
        }
        scores.attempted = 1;
        if (s == 2) {
            scores.correct = 1;
            return 0;
        }
    }
    scores.correct = 0;
    if (!courseEntry->TEST_PASS_REQUIRED)
        return 0;
    const bool backToLessons = firstLessonEntry > 0;
    const TScoreCounts total = testRunner->totalScores();
    QString message;
    // The detailed percentage is shown only when the test course shows its results at the end.
    if (testRunner->course && testRunner->course->RESULTS_SHOW_END)
        message = tr("You scored %1% (%2 out of %3) but you needed to score %4% to move on!")
                      .arg(percentBeside(total, courseEntry->TEST_PASS_PERCENTAGE), QString::number(total.cxcorrect),
                           QString::number(total.complexTotal()), QString::number(courseEntry->TEST_PASS_PERCENTAGE));
    else
        message = tr("You did not score well enough to continue!");
    if (backToLessons)
        message += QStringLiteral("  ") + tr("You may review the lessons.");
    // A test offers no continue choice, only repeat and, when available, review.
    return ask(tr("Keep trying!"), message, QString(), tr("Repeat test"),
               backToLessons ? tr("Review lessons") : QString(), parent);
}

int TCourseRunnerEntry::ask(const QString &heading, const QString &message, const QString &continueText,
                            const QString &repeatText, const QString &reviewText, QWidget *parent)
{
    // An installed action replaces the form completely.
    if (askAction())
        return askAction()(heading, message, continueText, repeatText, reviewText, parent);
    return TCourseDrillActionForm::ask(heading, message, continueText, repeatText, reviewText, parent);
}

void TCourseRunnerEntry::setAskAction(AskAction action)
{
    askAction() = std::move(action);
}

void TCourseRunnerEntry::setLessonUrlBase(std::function<QString()> base)
{
    lessonBase() = std::move(base);
}

QString TCourseRunnerEntry::lessonUrlBase()
{
    // Without a provider, lessons load from the built-in English resources.
    return lessonBase() ? lessonBase()() : QStringLiteral("qrc:/lessons/en/");
}

void TCourseRunnerEntry::assignQuestions(TDrill *drill, const TCourse &course) const
{
    // Generated drills take the course options only when USE_OPTIONS_FOR_NON_FIXED is set. Library
    // drills always take them.
    if (entryType() == ceDrill) {
        if (syllabus)
            drill->setSyllabus(*syllabus);
        if (course.USE_OPTIONS_FOR_NON_FIXED)
            drill->options = course.drillOptions;
        drill->useTopicLevel(level.get(), questionPlan);
    } else {
        drill->options = course.drillOptions;
        drill->useLibraryQuestions(questionPlan);
    }
}
