// What the program gives the course runtime: the result report of a learning-platform run, sent to a
// loopback tunnel service only when the launch asked for a result, and the lesson pages of the
// interface language.
#include "tests/httpibase/cloudfixture.h"
#include "app/courserunners.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/ltitask.h"
#include "records/user.h"
#include "runtime/course/courserunnerentry.h"
#include "runtime/course/courserunnerstate.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::CloudFixture;

namespace courserunners_test {

// A session whose main database is the connection it is given, with user number 1000001 set as the
// current user; the sent report must carry that number as user_num.
class CloudSession : public TAppSession
{
public:
    explicit CloudSession(const QSqlDatabase &db) : TAppSession(true), m_db(db)
    {
        TUser user;
        user.userNum = 1000001;
        setCurrentUser(user, false, false);
    }
    // The report reads this connection: a cloud fixture's database lets it send, while the default
    // QSqlDatabase() of reportNeedsTheCloud makes it fail with the driver message.
    QSqlDatabase mainDatabase() const override { return m_db; }

private:
    QSqlDatabase m_db;
};

// activateEntryWindow is overridden to do nothing, so a run built in the test touches no entry
// window.
class ReportingRun : public TCourseRunnerState
{
public:
    using TCourseRunnerState::TCourseRunnerState;
    void activateEntryWindow() override {}
};
} // namespace courserunners_test
using namespace courserunners_test;

class CourseRunnerHooksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        velnor::test::installCloudTestUi();
        installCourseRunners();
    }
    // TProgramSettings is one instance shared by every row and test, so a launch flag or
    // parameters left set by one would change the next.
    void cleanup()
    {
        TProgramSettings::instance()->ltiLaunch = false;
        TProgramSettings::instance()->ltiLaunchParams = TLtiLaunchParams();
    }

    // Course type 1 sends a test_result with test_num and type 0 a course_result with course_num,
    // both with the run's attempt 2 and number 77. A launch without lis_result_sourcedid, or with
    // custom_resource_global="1", wants no result, so "sent" is empty.
    void resultReport_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<int>("courseType");
        QTest::addColumn<QString>("sent");
        const QString link = "<lti resource_link_id=\"link-1\" custom_resource_global=\"0\" lis_result_sourcedid=\"src\"/>";
        QTest::newRow("test") << link << 1 << "<test_result attempt_num=\"2\" test_num=\"77\"/>";
        QTest::newRow("course") << link << 0 << "<course_result attempt_num=\"2\" course_num=\"77\"/>";
        QTest::newRow("no result wanted")
            << "<lti resource_link_id=\"link-1\" custom_resource_global=\"0\"/>" << 1 << QString();
        QTest::newRow("global resource")
            << "<lti resource_link_id=\"link-1\" custom_resource_global=\"1\" lis_result_sourcedid=\"src\"/>" << 1
            << QString();
    }
    void resultReport()
    {
        QFETCH(QString, launch);
        QFETCH(int, courseType);
        QFETCH(QString, sent);
        // Each row starts its own cloud fixture, so the request count and the last request belong
        // to this row alone.
        CloudFixture cloud;
        QString error;
        QVERIFY2(cloud.start(&error), qPrintable(error));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = true;
        TLtiLaunchParams::readXml(settings->ltiLaunchParams, launch);
        CloudSession session(cloud.db);
        TLtiTask task;
        task.resourceLinkId = "link-1";
        ReportingRun run(&session, &task, true);
        run.course->COURSE_TYPE = courseType;
        run.course->COURSE_NUM = 77;
        run.attemptNum = 2;
        // Counting from here leaves out any requests the fixture's start made.
        const int before = cloud.service.requestCount();
        // The report succeeds even when it sends nothing; the request count then tells the two
        // cases apart.
        QVERIFY2(run.reportLtiResult(), qPrintable(run.result.fullText()));
        if (sent.isEmpty()) {
            QCOMPARE(cloud.service.requestCount(), before);
            return;
        }
        QCOMPARE(cloud.service.requestCount(), before + 1);
        const velnor::test::TunnelRequest request = cloud.service.lastRequest();
        QCOMPARE(request.kind, QString("ltiresult"));
        // The document must carry the task's link id, the session's user number and the row's
        // result element.
        const QString document = request.root().text();
        QVERIFY2(document.contains("resource_link_id=\"link-1\""), qPrintable(document));
        QVERIFY2(document.contains("user_num=\"1000001\""), qPrintable(document));
        QVERIFY2(document.contains(sent), qPrintable(document));
    }

    // No cloud fixture is started here. With an empty database connection the report refuses and
    // gives its reason in the result text.
    void reportNeedsTheCloud()
    {
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = true;
        TLtiLaunchParams::readXml(settings->ltiLaunchParams,
                                  "<lti resource_link_id=\"link-1\" custom_resource_global=\"0\" lis_result_sourcedid=\"s\"/>");
        CloudSession session{QSqlDatabase()};
        TLtiTask task;
        task.resourceLinkId = "link-1";
        ReportingRun run(&session, &task, true);
        QVERIFY(!run.reportLtiResult());
        QVERIFY2(run.result.fullText().contains("Cannot return LTI results with this driver"),
                 qPrintable(run.result.fullText()));
    }

    void lessonPagesFollowTheLanguage()
    {
        // The lesson pages of the course runtime follow the interface language's lesson address,
        // which lies in the program's qrc resources.
        QCOMPARE(TCourseRunnerEntry::lessonUrlBase(), Ti18nSystem::instance()->lessonsUrl());
        QVERIFY(TCourseRunnerEntry::lessonUrlBase().startsWith("qrc:/lessons/"));
    }
};

VELNOR_TEST_CLASS(CourseRunnerHooksTest);
#include "tst_courserunners.moc"
