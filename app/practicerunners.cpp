#include "app/practicerunners.h"

#include "app/shellregistry.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/lessonviewer.h"

namespace {

TActivityToolBar *toolBarOf(const TShellRegistry::ActivityContext &context)
{
    return qobject_cast<TActivityToolBar *>(context.activityToolBar);
}

// The runner ends with its wrapper, whichever of the two the main window lets go of first.
template <class Runner>
void relay(TActivityRunner *wrapper, Runner *runner)
{
    QObject::connect(runner, &Runner::showActivityToolBar, wrapper, &TActivityRunner::showActivityToolBar);
    QObject::connect(runner, &TAsyncTask::taskFinished, wrapper, &TActivityRunner::taskFinished);
}

} // namespace

TLessonActivity::TLessonActivity(TLessonRunner *runner, QObject *parent) : TActivityRunner(parent), m_runner(runner)
{
    relay(this, runner);
}

TLessonActivity::~TLessonActivity()
{
    delete m_runner.data();
}

void TLessonActivity::retranslate()
{
    if (m_runner)
        m_runner->refreshDisplay();
}

TPractiseActivity::TPractiseActivity(TPractiseRunner *runner, QObject *parent) : TActivityRunner(parent), m_runner(runner)
{
    connect(runner, &TPractiseRunner::showActivityToolBar, this, &TActivityRunner::showActivityToolBar);
    // The main window announces the end of practice with the topic whose statistics were written.
    connect(runner, &TAsyncTask::taskFinished, this, [this] {
        if (m_runner)
            setResultKey(m_runner->lastTopicNum());
        emit taskFinished();
    });
}

TPractiseActivity::~TPractiseActivity()
{
    delete m_runner.data();
}

bool TPractiseActivity::startPractice(int syllabusNum, int topicNum)
{
    if (!m_runner)
        return m_result.set(tr("Practice is not available in this program."), TTaskResult::etGeneralError);
    const bool started = m_runner->start(syllabusNum, topicNum);
    if (!started)
        m_result.set(m_runner->result);
    return started;
}

void TPractiseActivity::retranslate()
{
    if (m_runner)
        m_runner->refreshDisplay();
}

TSingleDrillActivity::TSingleDrillActivity(TSingleDrillRunner *runner, QObject *parent)
    : TActivityRunner(parent), m_runner(runner)
{
    relay(this, runner);
}

TSingleDrillActivity::~TSingleDrillActivity()
{
    delete m_runner.data();
}

bool TSingleDrillActivity::startEntry(const TCourseEntry *entry)
{
    if (!m_runner || !entry)
        return m_result.set(tr("There is no drill to run."), TTaskResult::etGeneralError);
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
