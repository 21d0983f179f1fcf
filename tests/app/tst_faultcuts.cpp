// The program stopped at each point where its data reaches the disk, as a kill or a power cut stops it,
// and run on a full disk: the first copy of its database, a practice run, a course saved from the
// course editor's steps and an exchange file imported. Each runs in a child process (this program
// started again, childprocess.h) that ends itself with SIGKILL at the chosen point, or whose files
// cannot grow past a limit (RLIMIT_FSIZE, SIGXFSZ ignored: writes fail with EFBIG as on a full disk).
// After each, the next start, here, opens the database and finds every finished answer and row kept,
// and no row half written.
//
// Stops that leave the same files are tried once (see cutsOf).
#include "childprocess.h"
#include "roadhand.h"
#include "shellfixture.h"

#include "app/practicerunners.h"
#include "app/programhooks.h"
#include "app/programstartup.h"
#include "app/velnormain.h"
#include "core/localfiles.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "database/datarecord.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "records/curriculum/courselist.h"
#include "records/schoolclass.h"
#include "runtime/drillform.h"
#include "runtime/practice/practiserunner.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QMessageBox>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

using velnor::test::ChildPointSeen;
using velnor::test::ChildRun;
using velnor::test::childPoint;
using velnor::test::childSay;
using velnor::test::childSetting;
using velnor::test::setChildState;
using velnor::test::ShellFixture;

namespace faultcuts {

// Bound on one child's run: it starts the program, signs in and practises under a heavy load.
constexpr int kChildBound = 180000;

const int kStudent = 1000001;
const int kSecondClass = 1000001;
const int kPracticeTopic = 132;
const int kPracticeSyllabus = 15;
const int kAnswers = 3;

// A student who signs in, and a second class for the courses.
const QStringList &schoolRows()
{
    static const QStringList sql{
        QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, CLASS_NUM, "
                       "SHOW_FIRST_LOGIN_SCREEN) VALUES (%1, 'ada', 'Ada', 'Lovelace', 0, 1, 0)")
            .arg(kStudent),
        QStringLiteral("UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2"),
        QStringLiteral("INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME) VALUES (%1, 'Year 8')").arg(kSecondClass)};
    return sql;
}

// Texts that may hold line breaks travel as Base64 on the child's lines.
QString pack(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString unpack(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

// The boxes the child's fixture answered, told to the parent.
void tellBoxes(const ShellFixture &fixture)
{
    for (const velnor::test::SeenBox &box : fixture.boxes())
        childSay(QStringLiteral("box ") + pack(box.title + QLatin1Char('|') + box.text));
}

// The program's resources, as its start-up finds them.
void useProgramResources()
{
    setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
    initialiseResourceSearchPaths();
}


// On a full disk (the file size limit at the database's size) the database's free pages are filled
// first, so that the session's writes need pages the disk does not have. The rows go in blocks of
// their own, each committed, until a block finds no room.
void fillFreePages(const QString &databasePath)
{
    if (childSetting(QStringLiteral("FILL")) != QLatin1String("1"))
        return;
    {
        QSqlDatabase db = TDatabase::addFirebirdConnection(QStringLiteral("faultfill"), QString(), databasePath,
                                                           firebirdUser, QString());
        int blocks = 0;
        if (db.open()) {
            for (int size : {4000, 400, 40}) {
                QSqlQuery fill(db);
                while (fill.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20) DO BEGIN "
                                                "INSERT INTO T_FILL VALUES (LPAD('', %1, 'x')); I = I + 1; END END")
                                     .arg(size)))
                    ++blocks;
            }
        }
        childSay(QStringLiteral("filled %1").arg(blocks));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("faultfill"));
}

// The database of the home the child was given, as the program's main connection of the edition,
// its free pages filled on a full disk.
QSqlDatabase openHomeDatabase(const ShellFixture &fixture)
{
    TProgramSettings::instance()->setAppNum(2);
    QSqlDatabase db = TDatabase::addFirebirdConnection(mainConnectionName, QString(), fixture.databasePath(),
                                                       firebirdUser, QString());
    if (!db.open()) {
        childSay(QStringLiteral("cannot open ") + pack(db.lastError().text()));
        return db;
    }
    loadSchema(db);
    fillFreePages(fixture.databasePath());
    return db;
}

// ---- the child's scenarios

// The program's first start on a new home: the local database made and opened.
int firstStart()
{
    ShellFixture fixture(ShellFixture::defaultIni(), false, childSetting(QStringLiteral("HOME")));
    useProgramResources();
    TProgramStartup startup;
    TTaskResult result;
    QSqlDatabase handle;
    const bool opened = startup.openLocalDatabase(result, mainConnectionName, handle);
    childSay(QStringLiteral("opened %1").arg(opened ? 1 : 0));
    childSay(QStringLiteral("message ") + pack(result.message));
    childSay(QStringLiteral("details ") + pack(result.details));
    return 0;
}
velnor::test::ChildScenario g_firstStart("first start", &firstStart);

// The practice runner of the running program, or null.
TPractiseRunner *practiseRunnerOf(const TVelnorMain &window)
{
    auto *activity = qobject_cast<TPractiseActivity *>(window.practiseRunner());
    return activity ? activity->practiseRunner() : nullptr;
}

// The student starts the program, practises the terms topic from its first level and answers
// kAnswers questions, each with the first answer offered, then closes the drill window.
int practice()
{
    ShellFixture fixture(ShellFixture::defaultIni(), false, childSetting(QStringLiteral("HOME")));
    roads_test::prepareTheRoad();
    TShellRegistry::instance().setupWizard = nullptr;
    // The sign-in dialog, as the student answers it.
    TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *, bool) {
        return TSignInOutcome{1, QString(), kStudent};
    };
    roads_test::Hand hand;
    TVelnorMain window(2);
    if (!QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                         kChildBound)
        || !window.isLoggedIn()) {
        childSay(QStringLiteral("not signed in"));
        return 1;
    }
    fillFreePages(fixture.databasePath());
    // The state at each point: the level and the counts of the level run.
    setChildState([&window] {
        const TPractiseRunner *runner = practiseRunnerOf(window);
        const TDrill *drill = runner ? runner->drill() : nullptr;
        // Nothing answered is nothing to keep.
        if (!drill || !drill->currentLevel() || drill->score.attempted == 0)
            return QStringLiteral("0,0,0,0,0,0");
        const TScoreCounts &s = drill->score;
        return QStringLiteral("%1,%2,%3,%4,%5,%6")
            .arg(drill->currentLevel()->levelDefNum)
            .arg(s.attempted)
            .arg(s.correct)
            .arg(s.cxexpected)
            .arg(s.cxcorrect)
            .arg(s.cxincorrect);
    });
    window.practiseStart(kPracticeTopic, kPracticeSyllabus);
    if (!QTest::qWaitFor([] { return roads_test::visible<TfrmLevelSyllabusChoose>(); }, kChildBound)) {
        childSay(QStringLiteral("no level chooser"));
        return 1;
    }
    auto *chooser = roads_test::visible<TfrmLevelSyllabusChoose>();
    chooser->findChild<QListWidget *>(QStringLiteral("levelListBox"))->setCurrentRow(0);
    QTest::mouseClick(chooser->findChild<QAbstractButton *>(QStringLiteral("btnStart")), Qt::LeftButton);
    for (int answer = 1; answer <= kAnswers; ++answer) {
        TDrillForm *form = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    form = roads_test::visible<TDrillForm>();
                    return form && form->answering && !QApplication::activeModalWidget();
                },
                kChildBound)) {
            childSay(QStringLiteral("no question %1").arg(answer));
            return 1;
        }
        childPoint(QStringLiteral("answer %1").arg(answer));
        const int pages = hand.resultPages;
        form->findChild<QRadioButton *>(QStringLiteral("answer1"))->click();
        QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return hand.resultPages > pages; }, kChildBound)) {
            childSay(QStringLiteral("no result page %1").arg(answer));
            return 1;
        }
    }
    if (!QTest::qWaitFor([] { return roads_test::visible<TDrillForm>() && !QApplication::activeModalWidget(); },
                         kChildBound))
        return 1;
    childPoint(QStringLiteral("closing"));
    roads_test::visible<TDrillForm>()->close();
    if (!QTest::qWaitFor([&] { return !window.practiseRunner(); }, kChildBound))
        return 1;
    childPoint(QStringLiteral("practice over"));
    tellBoxes(fixture);
    return 0;
}
velnor::test::ChildScenario g_practice("practice", &practice);

// The saves of the course editor's steps: "+" makes a course under its placeholder name (for every
// class), the course is named, then given to the second class alone.
int courseSave()
{
    ShellFixture fixture(ShellFixture::defaultIni(), false, childSetting(QStringLiteral("HOME")));
    QSqlDatabase db = openHomeDatabase(fixture);
    if (!db.isOpen())
        return 1;
    TAppSession session;
    session.attachDatabases();
    TTaskResult result;
    if (!session.classList()->load(result, db, false)) {
        childSay(QStringLiteral("classes ") + pack(result.fullText()));
        return 1;
    }
    QString saving = QStringLiteral("none");
    setChildState([&saving] { return saving; });
    const auto save = [&](const QString &state) {
        saving = state;
        if (saveCommitted(result, db, *session.courseList()))
            return true;
        childSay(QStringLiteral("not saved ") + pack(result.fullText()));
        return false;
    };
    int number = 0;
    if (!session.newCourse(0, QStringLiteral(" < NEW COURSE > "), number))
        return 1;
    childSay(QStringLiteral("course %1").arg(number));
    TCourse *course = session.courseList()->at(session.courseList()->size() - 1);
    if (!save(QStringLiteral("placeholder")))
        return 1;
    course->COURSE_NAME = QStringLiteral("Scales week");
    course->modified = true;
    if (!save(QStringLiteral("named")))
        return 1;
    course->classNumbers = {kSecondClass};
    course->classesChanged = true;
    course->modified = true;
    return save(QStringLiteral("one class")) ? 0 : 1;
}
velnor::test::ChildScenario g_courseSave("course save", &courseSave);

// A course file imported from the course editor's command (its question answered Yes).
int xmlImport()
{
    ShellFixture fixture(ShellFixture::defaultIni(), false, childSetting(QStringLiteral("HOME")));
    QSqlDatabase db = openHomeDatabase(fixture);
    if (!db.isOpen())
        return 1;
    // The import asks whether the course goes to the Default Class.
    fixture.answerBoxesWith({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
    setChildState([] { return QStringLiteral("imported"); });
    int key = -1;
    const QString text = TXmlImport::importCourseFile(db, childSetting(QStringLiteral("FILE")), &key, nullptr);
    tellBoxes(fixture);
    childSay(QStringLiteral("imported %1 ").arg(key) + pack(text));
    return text.isEmpty() ? 0 : 1;
}
velnor::test::ChildScenario g_xmlImport("xml import", &xmlImport);

// ---- the parent's side

// The cuts to try among the points of a whole run. Stops at points with the same commits done before
// them leave the same database: of each such row of points only the last is tried (a stop inside the
// next transaction, with all its statements run, or the run's end). The first copy commits nothing:
// of a row of its points of one name (the chunks written) the first and the last are tried.
QList<ChildPointSeen> cutsOf(const QList<ChildPointSeen> &points)
{
    const auto committed = [](const ChildPointSeen &point) { return point.name == QLatin1String("committed"); };
    const bool commits = std::any_of(points.begin(), points.end(), committed);
    QList<ChildPointSeen> cuts;
    for (int i = 0; i < points.size(); ++i) {
        const bool last = i + 1 == points.size();
        if (commits) {
            if (last || committed(points.at(i + 1)))
                cuts.append(points.at(i));
            continue;
        }
        const bool sameBefore = i > 0 && points.at(i - 1).name == points.at(i).name;
        const bool sameAfter = !last && points.at(i + 1).name == points.at(i).name;
        if (!(sameBefore && sameAfter))
            cuts.append(points.at(i));
    }
    return cuts;
}

// What the database holds after a stop at a point: the scenario's state at the last commit done by
// then, or `none` when no commit was done.
QString committedState(const QList<ChildPointSeen> &points, const QString &none)
{
    QString state = none;
    for (const ChildPointSeen &point : points)
        if (point.name == QLatin1String("committed"))
            state = point.state;
    return state;
}

QString decoded(const ChildRun &child, const QString &key)
{
    const QStringList values = child.values(key);
    return values.isEmpty() ? QString() : unpack(values.last());
}

// Files in the folder whose name starts with the database's name, but for the database itself.
QStringList besideDatabase(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    QStringList names = QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files);
    names.sort();
    return names;
}

} // namespace faultcuts

class FaultCutsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<TProgramStartup> m_startup;
    qint64 m_packedSize = 0;
    QString m_courseFile;
    // The course tables as the import leaves them, and before it.
    QStringList m_beforeImport;
    QStringList m_afterImport;
    // The points of each scenario's whole run.
    QMap<QString, QList<ChildPointSeen>> m_points;

    // A new home with the built database, the school's rows and the statements (none for a first start).
    QString newHome(bool withDatabase, const QStringList &sql = QStringList())
    {
        static int serial = 0;
        const QString home = m_files.filePath(QStringLiteral("home%1").arg(++serial));
        QDir().mkpath(home);
        if (withDatabase) {
            ShellFixture fixture(ShellFixture::defaultIni(), false, home);
            QString error;
            if (!fixture.installDatabase(faultcuts::schoolRows() + sql, &error)) {
                qWarning("%s", qPrintable(error));
                return QString();
            }
        }
        return home;
    }

    std::unique_ptr<ChildRun> runChild(const QString &scenario, const QString &home, int stopAt,
                                       qint64 fileSizeLimit = 0, bool fill = false)
    {
        QMap<QString, QString> settings{{QStringLiteral("HOME"), home},
                                        {QStringLiteral("FILE"), m_courseFile},
                                        {QStringLiteral("FILL"), fill ? QStringLiteral("1") : QStringLiteral("0")}};
        auto child = std::make_unique<ChildRun>(scenario, settings, m_files.path(), stopAt, fileSizeLimit);
        child->waitForEnd(faultcuts::kChildBound);
        return child;
    }

    // The whole run of a scenario, once: its points.
    QList<ChildPointSeen> wholeRun(const QString &scenario)
    {
        if (!m_points.contains(scenario)) {
            const QString home = newHome(scenario != QLatin1String("first start"));
            const auto child = runChild(scenario, home, 0);
            if (child->values(QStringLiteral("end")) != QStringList{QStringLiteral("0")})
                qWarning("%s did not run to its end:\n%s", qPrintable(scenario), qPrintable(child->output()));
            else
                m_points[scenario] = child->points();
            if (scenario == QLatin1String("xml import")) {
                ShellFixture fixture(ShellFixture::defaultIni(), false, home);
                m_afterImport = courseTables(fixture.databasePath());
            }
        }
        return m_points.value(scenario);
    }

    // A row for each cut of each scenario's whole run.
    void addCutRows(const QStringList &scenarios)
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("stopAt");
        for (const QString &scenario : scenarios) {
            const QList<ChildPointSeen> points = wholeRun(scenario);
            QVERIFY2(!points.isEmpty(), qPrintable(scenario + " reached no write point"));
            for (const ChildPointSeen &cut : faultcuts::cutsOf(points))
                QTest::addRow("%s, at point %d (%s)", qPrintable(scenario), cut.number, qPrintable(cut.name))
                    << scenario << cut.number;
        }
    }

    // Runs the scenario on a new home until it stops itself at the point: the home, and the points it
    // reached (with the lines it printed).
    QString cutRun(const QString &scenario, int stopAt, QList<ChildPointSeen> &reached, QString *output = nullptr)
    {
        const QString home = newHome(scenario != QLatin1String("first start"));
        if (home.isEmpty())
            return QString();
        const auto child = runChild(scenario, home, stopAt);
        reached = child->points();
        if (output)
            *output = child->output();
        if (!child->killed() || reached.isEmpty() || reached.last().number != stopAt) {
            qWarning("the child did not stop as asked:\n%s", qPrintable(child->output()));
            return QString();
        }
        return home;
    }

    // The next start on the home: the database opened as the program opens it.
    bool nextStart(QSqlDatabase &handle, TTaskResult &result)
    {
        return m_startup->openLocalDatabase(result, mainConnectionName, handle);
    }

    QStringList courseTables(const QString &databasePath)
    {
        QSqlDatabase db = TDatabase::addFirebirdConnection(QStringLiteral("faultcutsRead"), QString(), databasePath,
                                                           firebirdUser, QString());
        QStringList all;
        if (db.open())
            all = courseTables(db);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("faultcutsRead"));
        return all;
    }

    static QStringList courseTables(const QSqlDatabase &db)
    {
        QStringList all;
        for (const char *sql :
             {"select * from G_COURSE where COURSE_NUM >= 1000000 order by COURSE_NUM",
              "select * from G_COURSE_ENTRY where COURSE_NUM >= 1000000 order by COURSE_NUM, ENTRY_NUM",
              "select * from G_COURSE_ENTRY_DRILL where COURSE_NUM >= 1000000 order by COURSE_NUM, ENTRY_NUM",
              "select * from G_COURSE_CLASS where COURSE_NUM >= 1000000 order by COURSE_NUM, CLASS_NUM",
              "select * from G_COURSE_TIMESLOT where COURSE_NUM >= 1000000 order by COURSE_NUM, TIMESLOT_SEQ"})
            all << QLatin1String(sql) << velnor::test::rows(db, QLatin1String(sql));
        return all;
    }

    // The practice rows of the student: what the database holds of the run.
    static QString practiceState(const QSqlDatabase &db)
    {
        const QStringList stats = velnor::test::rows(
            db, QStringLiteral("select LEVEL_DEF_NUM, PRAC_ATTEMPTED, PRAC_CORRECT, COMPLEX_EXPECTED, COMPLEX_CORRECT, "
                               "COMPLEX_INCORRECT from G_STATS where USER_NUM = %1")
                    .arg(faultcuts::kStudent));
        return stats.isEmpty() ? QStringLiteral("0,0,0,0,0,0") : stats.join(QLatin1Char(';')).replace(QLatin1Char('|'), QLatin1Char(','));
    }

    // What the next start finds after a scenario stopped with the given points reached.
    // On a full disk a write may find no room: then only the bound on what a stop loses is not kept.
    void verifyKept(const QString &scenario, const QSqlDatabase &db, const QList<ChildPointSeen> &reached,
                    const QString &courseLine, bool fullDisk = false)
    {
        using faultcuts::committedState;
        using faultcuts::kPracticeSyllabus;
        using faultcuts::kPracticeTopic;
        using faultcuts::kSecondClass;
        const int kStudent = faultcuts::kStudent;
        if (scenario == QLatin1String("practice")) {
            const QString expected = committedState(reached, QStringLiteral("0,0,0,0,0,0"));
            QCOMPARE(practiceState(db), expected);
            const int kept = expected.section(QLatin1Char(','), 1, 1).toInt();
            // The answers given before the stop: the point "answer n" comes just before the n-th is given.
            int submitted = 0;
            for (const ChildPointSeen &point : reached)
                if (point.name.startsWith(QLatin1String("answer ")))
                    ++submitted;
            if (!reached.isEmpty() && reached.last().name.startsWith(QLatin1String("answer ")))
                --submitted;
            // A stop loses at most the question open at the time.
            QVERIFY2(fullDisk || kept >= submitted - 1, qPrintable(QStringLiteral("%1 answers given, %2 kept").arg(submitted).arg(kept)));
            // The level is the student's, and the first result's time set, once a result is kept.
            const int progress = velnor::test::count(db, QStringLiteral("select count(*) from G_PROGRESS where USER_NUM = %1 "
                                                                        "and TOPIC_NUM = %2 and SYLLABUS_NUM = %3")
                                                             .arg(kStudent).arg(kPracticeTopic).arg(kPracticeSyllabus));
            QCOMPARE(progress, kept > 0 ? 1 : 0);
            QCOMPARE(velnor::test::count(db, QStringLiteral("select count(*) from G_USER where USER_NUM = %1 and "
                                                            "FIRST_RESULT_TIME is not null").arg(kStudent)),
                     kept > 0 ? 1 : 0);
        } else if (scenario == QLatin1String("course save")) {
            const int number = courseLine.toInt();
            QVERIFY2(number >= 1000000, qPrintable(courseLine));
            const QString state = committedState(reached, QStringLiteral("none"));
            const QStringList course = velnor::test::rows(
                db, QStringLiteral("select COURSE_NAME from G_COURSE where COURSE_NUM = %1").arg(number));
            const QStringList classes = velnor::test::rows(
                db, QStringLiteral("select CLASS_NUM from G_COURSE_CLASS where COURSE_NUM = %1 order by CLASS_NUM").arg(number));
            if (state == QLatin1String("none")) {
                QCOMPARE(course, QStringList());
                QCOMPARE(classes, QStringList());
            } else {
                // The course made by "+" and never named is a whole row, with its classes.
                const QString name = state == QLatin1String("placeholder") ? QStringLiteral("< NEW COURSE >")
                                                                            : QStringLiteral("Scales week");
                QCOMPARE(course, QStringList{name});
                const QStringList linked = state == QLatin1String("one class")
                                               ? QStringList{QString::number(kSecondClass)}
                                               : QStringList{QStringLiteral("1"), QString::number(kSecondClass)};
                QCOMPARE(classes, linked);
            }
        } else if (scenario == QLatin1String("xml import")) {
            const bool imported = committedState(reached, QString()) == QLatin1String("imported");
            QCOMPARE(courseTables(db), imported ? m_afterImport : m_beforeImport);
        }
    }

private slots:
    void initTestCase()
    {
        faultcuts::useProgramResources();
        installProgramHooks();
        m_startup = std::make_unique<TProgramStartup>();
        m_packedSize = TDatabase::packedDatabaseSize(localDatabaseFileName);
        QVERIFY(m_packedSize > 0);

        // The exchange file: a course of a drill and a page, for both classes, open for a month,
        // exported from a database of its own; and the course tables of a database without it.
        const QString home = newHome(true);
        QVERIFY(!home.isEmpty());
        ShellFixture fixture(ShellFixture::defaultIni(), false, home);
        QSqlDatabase db = TDatabase::addFirebirdConnection(QStringLiteral("faultcutsExport"), QString(),
                                                           fixture.databasePath(), firebirdUser, QString());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        m_beforeImport = courseTables(db);
        for (const char *sql :
             {"INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
              "VALUES (1000900, 'Terms of a week', 0, 3, 1, 2)",
              "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000900, 1, 0, 'Tempo terms')",
              "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (1000900, 1, 3, 160100)",
              "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000900, 2, 3, 'Well done')",
              "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000900, 1)",
              "INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
              "VALUES (1000900, 1, 1, '2026-03-01', '2026-04-01')"})
            VERIFY_RUN(db, QLatin1String(sql));
        m_courseFile = m_files.filePath(QStringLiteral("course.xml"));
        const QString exported = TXmlExport::exportCourseFile(db, 1000900, m_courseFile, QSharedPointer<TTopicManager>(), nullptr);
        QVERIFY2(exported.isEmpty(), qPrintable(exported));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("faultcutsExport"));
    }

    // The program's connections close after every start, also after a failed one.
    void cleanup() { velnor::test::dropProgramConnections(); }

    void cleanupTestCase()
    {
        m_startup.reset();
        velnor::test::dropProgramConnections();
    }

    // The first start stopped while it copies the database: the next start copies again, and opens
    // a whole database; no file is ever left at the database's path that is not whole.
    void firstCopyStopped_data() { addCutRows({QStringLiteral("first start")}); }
    void firstCopyStopped()
    {
        QFETCH(QString, scenario);
        QFETCH(int, stopAt);
        QList<ChildPointSeen> reached;
        const QString home = cutRun(scenario, stopAt, reached);
        QVERIFY(!home.isEmpty());
        ShellFixture fixture(ShellFixture::defaultIni(), false, home);
        const QFileInfo left(fixture.databasePath());
        QVERIFY2(!left.exists() || left.size() == m_packedSize,
                 qPrintable(QStringLiteral("%1 bytes at the database's path").arg(left.size())));
        TTaskResult result;
        QSqlDatabase handle;
        QVERIFY2(nextStart(handle, result), qPrintable(result.fullText()));
        QCOMPARE(velnor::test::count(handle, QStringLiteral("select VERSION_NUM from G_VERSION")),
                 TProgramStartup::databaseVersion);
        QCOMPARE(QFileInfo(fixture.databasePath()).size(), m_packedSize);
        // Nothing to keep aside, and no copy left over.
        QCOMPARE(faultcuts::besideDatabase(fixture.databasePath()), QStringList());
        QCOMPARE(fixture.boxes().size(), 0);
    }

    // The first start on a full disk: the user is told in the program's words, nothing is left at
    // the database's path (the space of the part written is given back), and once there is space the
    // next start makes and opens the database.
    void firstStartOnAFullDisk()
    {
        const QString home = newHome(false);
        const auto child = runChild(QStringLiteral("first start"), home, 0, m_packedSize / 2);
        QCOMPARE(child->values(QStringLiteral("opened")), QStringList{QStringLiteral("0")});
        const QString message = faultcuts::decoded(*child, QStringLiteral("message"));
        QVERIFY2(message.startsWith(QStringLiteral("Theorant could not make your database, because the disk is full.")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Free some space on the disk")), qPrintable(message));
        const QString details = faultcuts::decoded(*child, QStringLiteral("details"));
        QVERIFY2(details.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(details));
        ShellFixture fixture(ShellFixture::defaultIni(), false, home);
        QVERIFY(!QFileInfo::exists(fixture.databasePath()));
        QCOMPARE(faultcuts::besideDatabase(fixture.databasePath()), QStringList());

        TTaskResult result;
        QSqlDatabase handle;
        QVERIFY2(nextStart(handle, result), qPrintable(result.fullText()));
        QCOMPARE(QFileInfo(fixture.databasePath()).size(), m_packedSize);
        QCOMPARE(fixture.boxes().size(), 0);
    }

    // A practice run, a course saved and a course file imported, stopped at each write point (and,
    // for practice, between answers and while a question is open).
    void sessionStopped_data()
    {
        addCutRows({QStringLiteral("practice"), QStringLiteral("course save"), QStringLiteral("xml import")});
    }
    void sessionStopped()
    {
        QFETCH(QString, scenario);
        QFETCH(int, stopAt);
        QList<ChildPointSeen> reached;
        QString output;
        const QString home = cutRun(scenario, stopAt, reached, &output);
        QVERIFY(!home.isEmpty());
        ShellFixture fixture(ShellFixture::defaultIni(), false, home);
        TTaskResult result;
        QSqlDatabase handle;
        QVERIFY2(nextStart(handle, result), qPrintable(result.fullText()));
        const QStringList course = output.split(QLatin1Char('\n')).filter(QRegularExpression("^course "));
        verifyKept(scenario, handle, reached, course.isEmpty() ? QString() : course.first().mid(7));
    }

    // The same on a disk that is full from the start of the session: the database file cannot grow.
    void sessionOnAFullDisk_data()
    {
        QTest::addColumn<QString>("scenario");
        for (const char *scenario : {"practice", "course save", "xml import"})
            QTest::newRow(scenario) << QString::fromLatin1(scenario);
    }
    void sessionOnAFullDisk()
    {
        QFETCH(QString, scenario);
        QVERIFY(!wholeRun(scenario).isEmpty()); // the import's rows
        const QString home = newHome(true, {QStringLiteral("CREATE TABLE T_FILL (X VARCHAR(4000))")});
        QVERIFY(!home.isEmpty());
        qint64 size = 0;
        {
            ShellFixture fixture(ShellFixture::defaultIni(), false, home);
            size = QFileInfo(fixture.databasePath()).size();
        }
        const auto child = runChild(scenario, home, 0, size, true);
        QVERIFY2(!child->killed() && !child->values(QStringLiteral("end")).isEmpty(), qPrintable(child->output()));
        QVERIFY2(child->values(QStringLiteral("filled")).value(0).toInt() > 0, qPrintable(child->output()));
        ShellFixture fixture(ShellFixture::defaultIni(), false, home);
        QCOMPARE(QFileInfo(fixture.databasePath()).size(), size);
        TTaskResult result;
        QSqlDatabase handle;
        QVERIFY2(nextStart(handle, result), qPrintable(result.fullText()));
        const QStringList course = child->values(QStringLiteral("course"));
        verifyKept(scenario, handle, child->points(), course.isEmpty() ? QString() : course.first(), true);
        QStringList seen;
        for (const ChildPointSeen &point : child->points())
            seen << point.name;
        qDebug("%s on a full disk, %s blocks of free pages filled first: %s", qPrintable(scenario),
               qPrintable(child->values(QStringLiteral("filled")).value(0)), qPrintable(seen.join(QStringLiteral(", "))));
    }
};

VELNOR_TEST_CLASS(FaultCutsTest);
#include "tst_faultcuts.moc"
