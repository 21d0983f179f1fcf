/*
 * Wraps the drill runtime's lesson, practice and single-drill runners in activities and registers
 * factories for them. Each start method forwards to its runner; on failure it copies the runner's
 * result into the activity's own. A missing runner, or a missing entry, produces the activity's
 * own general error instead. The practice factory reuses the lesson activity's runner when one is
 * passed to it, so lessons and practice share one lesson runner.
 */
#include "app/practicerunners.h"

#include "app/shellregistry.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/lessonviewer.h"

namespace {

// qobject_cast gives null when the context has no tool bar or one of another type, and runners are
// then built without a tool bar.
TActivityToolBar *toolBarOf(const TShellRegistry::ActivityContext &context)
{
    return qobject_cast<TActivityToolBar *>(context.activityToolBar);
}

} // namespace

void TPractiseActivity::runnerFinished()
{
    // The result key becomes the topic the runner last worked on. It is read only when a runner
    // exists.
    if (m_runner)
        setResultKey(m_runner->lastTopicNum());
}

bool TPractiseActivity::startPractice(int syllabusNum, int topicNum)
{
    // Without a runner, the activity records its own message instead of starting anything.
    if (!m_runner)
        return m_result.set(tr("Practice is not available in this program."), TTaskResult::etGeneralError);
    const bool started = m_runner->start(syllabusNum, topicNum);
    if (!started)
        m_result.set(m_runner->result);
    return started;
}

bool TSingleDrillActivity::startEntry(const TCourseEntry *entry)
{
    if (!m_runner || !entry)
        return m_result.set(tr("There is no drill to run."), TTaskResult::etGeneralError);
    // The entry is dereferenced only after the null check above.
    const bool started = m_runner->start(*entry);
    if (!started)
        m_result.set(m_runner->result);
    return started;
}

bool TSingleDrillActivity::startQuestion(int questionNum)
{
    if (!m_runner)
        return m_result.set(tr("There is no drill to run."), TTaskResult::etGeneralError);
    const bool started = m_runner->startQuestion(questionNum);
    if (!started)
        m_result.set(m_runner->result);
    return started;
}

void installPracticeRunners()
{
    TShellRegistry &registry = TShellRegistry::instance();
    registry.lessonRunner = [](const TShellRegistry::ActivityContext &context) -> TActivityRunner * {
        auto *runner = new TLessonRunner(context.session, toolBarOf(context), context.parent);
        return new TLessonActivity(runner, context.parent);
    };
    registry.practiseRunner = [](const TShellRegistry::ActivityContext &context,
                                 TActivityRunner *lesson) -> TActivityRunner * {
        // Any other activity type, or a null one, leaves the practice runner without a lesson
        // runner.
        auto *lessons = qobject_cast<TLessonActivity *>(lesson);
        auto *runner = new TPractiseRunner(context.session, context.parent, context.pageArea,
                                           lessons ? lessons->lessonRunner() : nullptr, toolBarOf(context));
        return new TPractiseActivity(runner, context.parent);
    };
    registry.singleDrillRunner = [](const TShellRegistry::ActivityContext &context) -> TActivityRunner * {
        auto *runner = new TSingleDrillRunner(context.session, context.parent, context.pageArea, toolBarOf(context));
        return new TSingleDrillActivity(runner, context.parent);
    };
}
