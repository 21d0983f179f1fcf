/*
 * Connects the course runtime to the main window. installCourseRunners registers two factories in
 * TShellRegistry, which wrap a TCourseRunner or a TTestRunner in TCourseActivity. It also hands
 * the runtime its hooks: the learning-platform result report, the collecting and fetching of
 * question media, the microphone check and the lesson-page address. TCourseActivity starts its
 * runner with the session's topics and syllabi. It copies the runner's result into the activity's
 * result when the start fails and again when the runner finishes.
 */
#include "app/courserunners.h"

#include "app/activityrunner.h"
#include "app/shellregistry.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "records/appsession.h"
#include "records/curriculum/syllabuslist.h"
#include "records/library/contentquestiondata.h"
#include "records/ltitask.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/courserunnerentry.h"
#include "runtime/course/lessonviewer.h"
#include "runtime/course/testrunner.h"
#include "runtime/questionmedia.h"
#include "topicsframework/topicmanager.h"

#include <QCoreApplication>
#include <QPointer>

#include <limits>

namespace {

// One course or test run; its stored results and its failure reach the main window through this object.
template <typename Runner>
class TCourseActivity : public TRuntimeActivity<Runner>
{
    using TActivityRunner::m_result;
    using TActivityRunner::m_resultKey;
    using TRuntimeActivity<Runner>::m_runner;

public:
    // The runner draws into the page area, or into the parent when there is none. The toolbar cast
    // yields null when the context's toolbar is not a TActivityToolBar.
    TCourseActivity(const TShellRegistry::ActivityContext &context, TLtiTask *task, bool attemptLimits)
        : TRuntimeActivity<Runner>(new Runner(context.session, context.parent,
                                              context.pageArea ? context.pageArea : context.parent,
                                              qobject_cast<TActivityToolBar *>(context.activityToolBar), task,
                                              attemptLimits),
                                   context.parent),
          m_session(context.session)
    {
        // this-> is required because setLtiTask belongs to a base that depends on the template
        // parameter.
        this->setLtiTask(task);
    }

    void startCourse(int courseNum, int resumeAttemptNum, bool previewMode) override
    {
        // The QPointer notices whether this object was deleted while start was running.
        QPointer<TCourseActivity> self(this);
        // Without a session, or when the session gives no manager or syllabus list, empty local
        // lists are passed to start.
        const QSharedPointer<TTopicManager> manager =
            m_session ? TTopicManager::of(*m_session) : QSharedPointer<TTopicManager>();
        const QSharedPointer<TSyllabusList> syllabi =
            m_session ? m_session->syllabusList() : QSharedPointer<TSyllabusList>();
        const TTopicList noTopics;
        const TSyllabusList noSyllabi;
        const bool started = m_runner->start(courseNum, resumeAttemptNum, manager ? manager->topics : noTopics,
                                             syllabi ? *syllabi : noSyllabi, previewMode);
        // An end announced during the start may already have disposed of this object.
        if (!self || !m_runner)
            return;
        // A started run clears any earlier result; its outcome arrives later through
        // runnerFinished.
        if (started) {
            m_result.clear();
            return;
        }
        // A failed start that the runner still reports as OK gets a general error, so the main
        // window never takes a failed start for success.
        m_result = m_runner->result;
        if (m_result.isOk())
            m_result.set(QCoreApplication::translate("TCourseActivity", "The run did not start."),
                         TTaskResult::etGeneralError);
    }

    // The course, or the test taken on its own, whose results the run saved last.
    int resultKey() const override { return m_runner ? m_runner->resultsCourseNum : m_resultKey; }

protected:
    // Called when the runner ends; the run's final result replaces the activity's result.
    void runnerFinished() override { m_result = m_runner->result; }

private:
    TAppSession *m_session;
};

// The attempt of a learning-platform task goes back to the platform through the cloud connection
// when the launch asked for a result.
bool reportLtiResult(TCourseRunnerState &state, TTaskResult &result)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    const TLtiLaunchParams &launch = settings->ltiLaunchParams;
    // There is nothing to send, and success is returned, when this is not a platform launch, the
    // resource is global, the launch has no result source or the state has no task.
    if (!settings->ltiLaunch || launch.isResourceGlobal() || !launch.hasResultSource() || !state.ltiTask())
        return true;
    TLtiRunInfo run;
    run.attemptNum = state.attemptNum;
    // Without a course, the type and number sent are 0.
    run.courseType = state.course ? state.course->COURSE_TYPE : 0;
    run.courseNum = state.course ? state.course->COURSE_NUM : 0;
    const TLtiResultMessage message(state.ltiTask()->resourceLinkId, state.userNum(), &run);
    // The outcome of sending the XML message is the outcome of the report.
    return TDatabase::sendLtiResult(result, state.connection(), message.toXml());
}

// Kilobytes are summed in 64 bits and clamped to the int range, so a total of 3,000,000,000 KB
// returns 2,147,483,647.
int collectQuestionMedia(const QSet<int> &questions, QSet<QUuid> &files, const QSet<QUuid> &skip, bool answerMedia)
{
    qint64 kilobytes = 0;
    TContentQuestionData::instance().collectMedia(questions.values(), skip, answerMedia, files, kilobytes);
    return int(qMin<qint64>(kilobytes, std::numeric_limits<int>::max()));
}

} // namespace

void installCourseRunners()
{
    TShellRegistry &registry = TShellRegistry::instance();
    // Each call makes a new activity for one run of the kind requested.
    registry.courseRunner = [](const TShellRegistry::ActivityContext &context, TLtiTask *task, bool attemptLimits) {
        return new TCourseActivity<TCourseRunner>(context, task, attemptLimits);
    };
    registry.testRunner = [](const TShellRegistry::ActivityContext &context, TLtiTask *task, bool attemptLimits) {
        return new TCourseActivity<TTestRunner>(context, task, attemptLimits);
    };

    // These setters are static on the runtime classes, so the hooks apply to every runner created
    // after this call.
    TCourseRunnerState::setLtiReporter(reportLtiResult);
    TCourseRunnerBase::setMediaCollector(collectQuestionMedia);
    TCourseRunnerBase::setMediaFetcher(questionmedia::fetchFiles);
    TCourseRunnerBase::setMicrophoneSettingsCheck(
        [](const QString &device) { return TProgramSettings::instance()->isMicrophoneSetUp(device); });
    // Lesson and display pages come from the lesson pack of the interface language.
    TCourseRunnerEntry::setLessonUrlBase([] { return Ti18nSystem::instance()->lessonsUrl(); });
}
