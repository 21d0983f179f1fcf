// The report types loaded from the database: what is listed, how the definitions are chosen and
// translated, and the shell's start-up step and language change that reach them.
#include "app/programstartup.h"
#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "reports/reporttypes.h"

#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <QTranslator>

using velnor::test::TestDatabase;

namespace {
// Translates report titles and descriptions and group headings by upper-casing them, so that every
// text shows whether it went through translation.
class UpperCaseReports : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "g_report_type.report_title") == 0 || qstrcmp(context, "g_report_type.report_desc") == 0
            || qstrcmp(context, "TReportData") == 0)
            return QString::fromUtf8(sourceText).toUpper();
        return QString();
    }
};

class TestStartup : public TProgramStartup
{
public:
    void showStepText(const QString &text) override { steps << text; }
    void reportStepFailure(const TTaskResult &result) override { failures << result.fullText(); }
    QStringList steps;
    QStringList failures;
};

QList<int> numbers(const TReportTypeList &list)
{
    QList<int> out;
    for (const TReportType *type : list)
        out << type->report_type_num;
    return out;
}
} // namespace

class ReportTypesTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

    void load()
    {
        TTaskResult result;
        VERIFY_OK(result, TReportTypeList::instance().load(result, db));
    }

private slots:
    void initTestCase() { VERIFY_OPEN(m_db, db); }

    void suppliedTypes()
    {
        load();
        QList<int> loaded = numbers(TReportTypeList::instance());
        std::sort(loaded.begin(), loaded.end());
        QList<int> expected;
        for (int n = 1; n <= 24; ++n)
            if (n != 22)
                expected << n;
        QCOMPARE(loaded, expected);
        for (const TReportType *type : TReportTypeList::instance()) {
            QVERIFY2(!type->report_title.isEmpty() && !type->report_desc.isEmpty(), qPrintable(type->stored_title));
            QVERIFY2(type->report_group >= 0 && type->report_group <= 8, qPrintable(type->stored_title));
            QVERIFY2(!reportGroupName(type->report_group).isEmpty(), qPrintable(type->stored_title));
        }
        // The selections the builders read are offered: practice by topic asks for a topic and dates,
        // the users list only for a class.
        const TReportType *topics = TReportTypeList::instance().find(9);
        QVERIFY(topics->select_topics && topics->select_dates && topics->select_percentage && topics->select_users);
        const TReportType *users = TReportTypeList::instance().find(1);
        QVERIFY(users->select_classes && !users->select_dates && !users->select_users);
        QCOMPARE(TReportTypeList::instance().find(13)->definitions.size(), 2);
        QVERIFY(!TReportTypeList::instance().find(22));
        QVERIFY(!TReportTypeList::instance().find(25));
    }

    // Rows of one type with definitions in several languages and indexes; types without an English
    // definition are not loaded; equal sort keys list by title.
    void definitionsAndOrder()
    {
        VERIFY_RUN(db, "INSERT INTO G_REPORT_TYPE (REPORT_TYPE_NUM, REPORT_TITLE, REPORT_GROUP, SORT_KEY) VALUES (90, 'beta', 8, 5)");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_TYPE (REPORT_TYPE_NUM, REPORT_TITLE, REPORT_GROUP, SORT_KEY) VALUES (91, 'Alpha', 8, 5)");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_TYPE (REPORT_TYPE_NUM, REPORT_TITLE, REPORT_GROUP, SORT_KEY) VALUES (92, 'German only', 8, 1)");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, REPORT_XML) VALUES (90, 0, 'en_US', 'a', '<RKReport>zero</RKReport>')");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, REPORT_XML) VALUES (90, 1, 'en_US', 'b', '')");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, REPORT_XML) VALUES (90, 1, 'de_DE', 'c', '<RKReport>deutsch</RKReport>')");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, REPORT_XML) VALUES (91, 1, 'en_US', 'd', '<RKReport>one</RKReport>')");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_TYPE_INDEX, LANGUAGE_CODE, REPORT_FILENAME, REPORT_XML) VALUES (92, 0, 'de_DE', 'e', '<RKReport/>')");
        load();
        const TReportTypeList &list = TReportTypeList::instance();
        QVERIFY(!list.find(92));
        const TReportType *beta = list.find(90);
        QCOMPARE(beta->definitions.size(), 2); // English only
        QCOMPARE(beta->definitionXml(0), QString("<RKReport>zero</RKReport>"));
        QCOMPARE(beta->definitionXml(1), QString()); // the empty one is skipped, the German one not loaded
        QCOMPARE(list.find(91)->definitionXml(1), QString("<RKReport>one</RKReport>"));
        QCOMPARE(list.find(91)->definitionXml(2), QString());
        const QList<int> order = numbers(list);
        QVERIFY(order.indexOf(91) + 1 == order.indexOf(90)); // Alpha before beta, letter case ignored
        const TIntTextList misc = list.typesInGroup(8);
        QCOMPARE(misc.size(), 2);
        QCOMPARE(misc.at(0).value, 91);
        VERIFY_RUN(db, "DELETE FROM G_REPORT_TYPE WHERE REPORT_TYPE_NUM >= 90");
        load();
    }

    // A practice type that selects tests or courses is listed only with the matching permission.
    void practiceGroupFollowsPermissions_data()
    {
        QTest::addColumn<bool>("showTests");
        QTest::addColumn<bool>("showCourses");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("both on") << true << true << QList<int>{7, 8, 9, 10, 95, 96};
        QTest::newRow("tests off") << false << true << QList<int>{7, 8, 9, 10, 96};
        QTest::newRow("courses off") << true << false << QList<int>{7, 8, 9, 10, 95};
    }
    void practiceGroupFollowsPermissions()
    {
        QFETCH(bool, showTests);
        QFETCH(bool, showCourses);
        QFETCH(QList<int>, listed);
        VERIFY_RUN(db, "INSERT INTO G_REPORT_TYPE (REPORT_TYPE_NUM, REPORT_TITLE, REPORT_GROUP, SELECT_TESTS, SORT_KEY) VALUES (95, 'With tests', 1, 1, 95)");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_TYPE (REPORT_TYPE_NUM, REPORT_TITLE, REPORT_GROUP, SELECT_COURSES, SORT_KEY) VALUES (96, 'With courses', 1, 1, 96)");
        VERIFY_RUN(db, "INSERT INTO G_REPORT_XML (REPORT_TYPE_NUM, REPORT_FILENAME) SELECT REPORT_TYPE_NUM, 'x' FROM G_REPORT_TYPE WHERE REPORT_TYPE_NUM IN (95, 96)");
        load();
        velnor::test::SettingsScope settings;
        settings->cloudProgram.showTests = showTests;
        settings->cloudProgram.showCourses = showCourses;
        QList<int> got;
        for (const TIntText &type : TReportTypeList::instance().typesInGroup(1))
            got << type.value;
        std::sort(got.begin(), got.end());
        QCOMPARE(got, listed);
        // Other groups are not filtered: the test results group keeps its types that select tests.
        QCOMPARE(TReportTypeList::instance().typesInGroup(2).size(), 3);
        VERIFY_RUN(db, "DELETE FROM G_REPORT_TYPE WHERE REPORT_TYPE_NUM >= 90");
        load();
    }

    void groupNames()
    {
        QCOMPARE(reportGroupName(0), QString("Student Information"));
        QCOMPARE(reportGroupName(8), QString("Miscellaneous"));
        QCOMPARE(reportGroupName(9), QString());
        QCOMPARE(reportGroupName(-1), QString());
    }

    // A failing statement leaves the list empty and reports the query's failure.
    void failedLoadEmptiesTheList()
    {
        load();
        QVERIFY(!TReportTypeList::instance().isEmpty());
        VERIFY_RUN(db, "ALTER TABLE G_REPORT_TYPE ALTER COLUMN SORT_KEY TO SORT_ORDER");
        TTaskResult result;
        QVERIFY(!TReportTypeList::instance().load(result, db));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        QVERIFY(result.message.startsWith("Executing query: "));
        QVERIFY(TReportTypeList::instance().isEmpty());
        VERIFY_RUN(db, "ALTER TABLE G_REPORT_TYPE ALTER COLUMN SORT_ORDER TO SORT_KEY");
        load();
    }

    // The shell's start-up step loads the types through the installed hook, and its language change
    // translates them again from the stored texts.
    void startupStepAndLanguageChange()
    {
        TReportTypeList::instance().clear();
        QVERIFY(TShellRegistry::instance().loadReportTypes);
        QVERIFY(TShellRegistry::instance().translateReportTypes);
        TestStartup startup;
        startup.setCatalogueLoads(false);
        startup.loadComposers = startup.loadDateRanges = startup.loadLessons = startup.loadLtiTasks = false;
        startup.loadSyllabi = startup.loadTopicManager = false;
        QVERIFY2(startup.loadSuppliedData(db), qPrintable(startup.failures.join('\n')));
        QVERIFY(startup.steps.contains("Loading Reports"));
        QCOMPARE(TReportTypeList::instance().size(), 23);
        const TReportType *users = TReportTypeList::instance().find(1);
        QCOMPARE(users->report_title, QString("Users and Classes"));

        UpperCaseReports upper;
        QCoreApplication::installTranslator(&upper);
        TShellRegistry::instance().translateReportTypes();
        TShellRegistry::instance().translateReportTypes(); // from the stored text, not from the last translation
        const QString title = users->report_title;
        const QString group = reportGroupName(0);
        QCoreApplication::removeTranslator(&upper);
        QCOMPARE(title, QString("USERS AND CLASSES"));
        QCOMPARE(users->stored_title, QString("Users and Classes"));
        QCOMPARE(group, QString("STUDENT INFORMATION"));
        TShellRegistry::instance().translateReportTypes();
        QCOMPARE(users->report_title, QString("Users and Classes"));
    }
};
VELNOR_TEST_CLASS(ReportTypesTest);

#include "tst_reporttypes.moc"
