// The program's start in this process, offscreen: the main window runs every start-up step with its
// splash text on a new user's machine (the database extracted, or an older one upgraded), signs in on
// the local database and shows itself with the signed-in user; every failing step shows its box and
// ends the program; closing asks only while the page area is busy.
#include "adminframework/adminpage.h"
#include "app/mainpages.h"
#include "app/localsignin.h"
#include "app/programhooks.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "core/localfiles.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "records/catalogue/midiinstrument.h"
#include "runtime/course/lessonpage.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "childprocess.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using velnor::test::ShellFixture;

namespace {

const int kStartTimeout = 60000;

QStringList startupSteps(bool extracted)
{
    QStringList steps{"Loading Fonts", "Loading Settings"};
    if (extracted)
        steps << "Extracting database";
    steps << "Connecting to local database";
    return steps;
}

const QStringList kAfterConnection{"Loading Database Schema", "Reading Database Settings", "Set Language",
                                   "Loading Countries", "Loading Language Support"};

const QStringList kSuppliedSteps{"Loading Admin Manager", "Loading MIDI Drums", "Loading MIDI Instruments",
                                 "Loading TimeSig", "Loading Rhythm Styles", "Loading Rhythm", "Loading Melody",
                                 "Loading Melody Interval", "Loading Instruments", "Loading Ornaments",
                                 "Loading Poly Rhythms", "Loading Symbols", "Loading Solfege", "Loading Drum Styles",
                                 "Loading Guitar Symbols", "Loading Drum Sticking", "Loading Song Forms",
                                 "Loading Harmony", "Loading Cadences", "Loading Reports", "Loading Time Zones",
                                 "Loading Lessons"};

const QStringList kSchoolSteps{"Loading Chords", "Loading Jazz Harmony", "Loading Scales",
                               "Loading Chord Scale Relations", "Loading Scale Home Keys", "Loading Terms",
                               "Loading Concepts", "Loading Topic Manager", "Loading Syllabi", "Loading Date Ranges",
                               "Loading Composers", "Loading Content Options", "Loading Content Files and Extract details",
                               "Loading Content Categories and Questions"};

// The statements that make the initial database one of version 113: the level tables as they were
// before the interval levels moved into L_INTERVAL.
QStringList version113()
{
    const QStringList codes12 = {"MIN2", "MAJ2", "MIN3", "MAJ3", "PERF4", "TRI", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT"};
    const QStringList codes25 = codes12 + QStringList{"MIN9", "MAJ9", "MIN10", "MAJ10", "PERF11", "TRI2", "PERF12",
                                                      "MIN13", "MAJ13", "MIN14", "MAJ14", "OCT2", "UNISON"};
    auto columns = [](const QStringList &names) {
        QStringList parts;
        for (const QString &n : names)
            parts << n + " SMALLINT";
        return parts.join(", ");
    };
    QStringList mint = {"START_RANDOM", "START_TONIC"};
    for (const char *prefix : {"INT_RND_ASC_", "INT_RND_DESC_", "INT_MAJ_ASC_", "INT_MAJ_DESC_", "INT_MIN_ASC_", "INT_MIN_DESC_"})
        for (int i = 0; i < 24; ++i)
            mint << QString("%1%2").arg(prefix).arg(i);
    // The older database's own interval level table replaces the current one.
    QStringList sql{"DROP TABLE L_INTERVAL", "DROP TABLE M_INT",
                    "CREATE TABLE A_INTCOM (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_MELODY SMALLINT, INT_UP SMALLINT, "
                    "INT_DOWN SMALLINT, INT_CHORD SMALLINT, " + columns(codes12) + ")",
                    "CREATE TABLE A_INTIMI (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, AS_MELODY_UP SMALLINT, "
                    "AS_MELODY_DOWN SMALLINT, AS_CHORD SMALLINT, " + columns(codes12) + ")",
                    "CREATE TABLE A_INTREC (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_MELODY SMALLINT, INT_UP SMALLINT, "
                    "INT_DOWN SMALLINT, INT_CHORD SMALLINT, " + columns(codes25) + ")",
                    "CREATE TABLE A_INTSIN (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_UP SMALLINT, INT_DOWN SMALLINT, "
                    + columns(codes12) + ")",
                    "CREATE TABLE M_INT (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, " + columns(mint) + ")",
                    "INSERT INTO A_INTCOM (LEVEL_DEF_NUM, INT_MELODY, INT_UP, INT_DOWN, INT_CHORD, MIN2, TRI) "
                    "VALUES (1000001, 1, 1, 0, 1, 1, 1)",
                    "UPDATE G_VERSION SET VERSION_NUM = 113"};
    return sql;
}

// With VELNOR_SCREENSHOT_DIR set (a look under Xvfb), the window as the user sees it.
void saveShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QApplication::processEvents();
        window->grab().save(QDir(dir).filePath(name + ".png"));
    }
}

const QString kAddUser = "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, "
                         "SHOW_FIRST_LOGIN_SCREEN) VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0)";

// A sign-in dialog of the administration pages, answering as a user would.
struct FakeSignIn
{
    explicit FakeSignIn(TSignInOutcome outcome)
    {
        TShellRegistry::instance().signInDialog = [this, outcome](bool, bool notCloud, const QSqlDatabase &,
                                                                  const QSqlDatabase &, QWidget *, bool) {
            ++calls;
            notCloudSeen = notCloud;
            return outcome;
        };
    }
    ~FakeSignIn() { TShellRegistry::instance().signInDialog = nullptr; }
    int calls = 0;
    bool notCloudSeen = false;
};


// Makes a file or folder read-only for this process, or writable again: by its permissions, and for the
// super-user, whom permissions do not stop, by the file system's immutable flag. False where neither
// can be had (a file system without the flag).
bool setReadOnly(const QString &path, bool readOnly)
{
    if (::geteuid() != 0) {
        const QFileInfo info(path);
        QFileDevice::Permissions rights = QFileDevice::ReadOwner | (info.isDir() ? QFileDevice::ExeOwner : QFileDevice::Permissions());
        if (!readOnly)
            rights |= QFileDevice::WriteOwner;
        return QFile::setPermissions(path, rights);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Another program that holds a database open: this test program again, with an engine of its own.
int holdDatabase()
{
    QSqlDatabase db = TDatabase::addFirebirdConnection(QStringLiteral("held"), QString(),
                                                       velnor::test::childSetting(QStringLiteral("FILE")), firebirdUser,
                                                       QString());
    if (!db.open()) {
        velnor::test::childSay(QStringLiteral("cannot hold: ") + db.lastError().text());
        return 1;
    }
    velnor::test::childSay(QStringLiteral("holding"));
    // Until the test ends it.
    return QTest::qWaitFor([] { return false; }, 600000) ? 0 : 1;
}
velnor::test::ChildScenario g_holdDatabase("hold database", &holdDatabase);

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    // Starts the main window and waits until it signed in or start-up ended.
    bool startAndWait(TVelnorMain &window, ShellFixture &fixture)
    {
        return QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                               kStartTimeout);
    }

private slots:
    void initTestCase()
    {
        const QString share = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR"));
        QVERIFY2(!share.isEmpty(), "VELNOR_SHARE_DIR is not set");
        setResourceFolder(share);
        initialiseResourceSearchPaths();
        installProgramHooks();
        Q_INIT_RESOURCE(upgradedata);
    }

    void firstStartSignsInLocally()
    {
        ShellFixture fixture;
        {
            TVelnorMain window(2);
            QCOMPARE(window.windowTitle(), QString("Theorant"));
            QCOMPARE(window.objectName(), QString("velnorMain"));
            QVERIFY(window.close()); // nobody signed in yet: closes at once, asks nothing
            QVERIFY(startAndWait(window, fixture));
            QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
            QVERIFY(window.isLoggedIn());
            QCOMPARE(fixture.quits(), 0);

            QCOMPARE(fixture.steps(), startupSteps(true) + kAfterConnection + kSuppliedSteps + kSchoolSteps);
            QVERIFY(QFileInfo::exists(fixture.databasePath()));
            QCOMPARE(fixture.iniValue("program/programRunOnce").toBool(), false); // the wizard runs next time
            QCOMPARE(TProgramSettings::instance()->localDatabaseVersion, 114);

            QVERIFY(window.isVisible());
            QCOMPARE(window.statusLabel()->text(), QString(" User: (None) (Local) "));
            auto *pages = qobject_cast<TMainPagesBase *>(window.centralWidget());
            QVERIFY(pages);
            QCOMPARE(pages->currentPageId(), int(TMainPagesBase::PractisePage));
            QVERIFY(TMidiInstrument::list().size() > 100); // the data load filled the catalogues
            QVERIFY(window.property("vsquash").toBool()); // the offscreen screen is 800 x 600

            // Signed in and idle: closing asks nothing and plays no sound (none is chosen).
            QVERIFY(window.close());
            QVERIFY(fixture.boxes().isEmpty());
        }
    }

    // A new user's first start: the setup wizard offers all its pages on the local database (no cloud
    // sign-in is installed) and makes the first system administrator; that user signs in, sees the
    // welcome page once and arrives in the main window. Signing in again shows no welcome page.
    void firstStartThroughTheWizard()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/programRunOnce"] = false;
        ShellFixture fixture(ini);
        TShellRegistry &registry = TShellRegistry::instance();
        registry.setupWizard = &TSetupWizard::run;
        registry.signInDialog = [](bool, bool, const QSqlDatabase &main, const QSqlDatabase &, QWidget *parent, bool) {
            return TLocalSignIn::run(main, parent);
        };
        QStringList seen;
        QList<int> wizardPages;
        QString welcomeLocation, welcomeButton, signInMessage;
        bool wrongPasswordFirst = true;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->property("driven").toBool())
                return;
            w->setProperty("driven", true);
            if (auto *wizard = qobject_cast<TSetupWizard *>(w)) {
                seen << "wizard";
                wizardPages = wizard->pageIds();
                saveShot(wizard, "wizard_language");
                wizard->next();
                saveShot(wizard, "wizard_sound");
                wizard->next();
                wizard->loginEdit()->setText("teacher");
                wizard->passwordEdit()->setText("Str0ng&Long!pass");
                wizard->firstNameEdit()->setText("Clara");
                wizard->lastNameEdit()->setText("Wieck");
                saveShot(wizard, "wizard_user");
                QTimer::singleShot(0, wizard->button(QWizard::FinishButton), &QAbstractButton::click);
            } else if (auto *signIn = qobject_cast<TLocalSignIn *>(w)) {
                seen << "sign-in";
                signIn->userNameEdit()->setText("teacher");
                signIn->passwordEdit()->setText(wrongPasswordFirst ? "wrong" : "Str0ng&Long!pass");
                signIn->buttons()->button(QDialogButtonBox::Ok)->click();
                if (wrongPasswordFirst && signIn->isVisible()) {
                    // Refused: the dialog says why and stays for another try.
                    signInMessage = signIn->messageLabel()->text();
                    saveShot(signIn, "signin_refused");
                    wrongPasswordFirst = false;
                    signIn->passwordEdit()->setText("Str0ng&Long!pass");
                    signIn->buttons()->button(QDialogButtonBox::Ok)->click();
                }
            } else if (w->objectName() == "TLessonViewerModal") {
                seen << w->windowTitle();
                welcomeLocation = w->findChild<TLessonPage *>("lesson")->location();
                auto *start = w->findChild<QPushButton *>("btnNext");
                welcomeButton = start->text();
                saveShot(w, "welcome");
                QTimer::singleShot(0, start, &QAbstractButton::click);
            } else {
                seen << w->metaObject()->className();
            }
        });
        driver.start();
        {
            TVelnorMain window(2);
            QVERIFY(startAndWait(window, fixture));
            QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
            QVERIFY(window.isLoggedIn());
            QCOMPARE(seen, (QStringList{"wizard", "sign-in", "Welcome!"}));
            QCOMPARE(wizardPages, (QList<int>{0, 1, 2}));
            QCOMPARE(signInMessage, QString("Your user name or password is incorrect!"));
            QCOMPARE(welcomeLocation, QString("qrc:/lessons/en-US/html-display/welcome_theorant_stu.html"));
            QCOMPARE(welcomeButton, QString("&Start"));
            QVERIFY(QFile::exists(":/lessons/en-US/html-display/welcome_theorant_stu.html"));
            QCOMPARE(window.statusLabel()->text(), QString(" User: Wieck, Clara (TEACHER) (Local) "));
            QSqlDatabase main = window.session().mainDatabase();
            QCOMPARE(velnor::test::count(main, "SELECT SECURITY_LEVEL FROM G_SETTINGS WHERE APP_NUM = 2"), 2);
            QCOMPARE(velnor::test::count(main, "SELECT SHOW_FIRST_LOGIN_SCREEN FROM G_USER WHERE LOGIN_NAME = 'TEACHER'"),
                     0);
            QCOMPARE(fixture.iniValue("program/programRunOnce").toBool(), true);
            saveShot(&window, "main_window");
            if (qEnvironmentVariableIsSet("VELNOR_SCREENSHOT_DIR"))
                for (QMenu *menu : {window.userMenu(), window.helpMenu()}) {
                    menu->popup(window.mapToGlobal(QPoint(0, 0)));
                    saveShot(menu, menu->objectName());
                    menu->hide();
                }

            // The next sign-in of the same user goes straight to the window.
            seen.clear();
            window.on_actionLogout_triggered();
            QVERIFY(window.isLoggedIn());
            QCOMPARE(seen, QStringList{"sign-in"});
        }
        registry.setupWizard = nullptr;
        registry.signInDialog = nullptr;
    }

    void olderDatabaseIsUpgraded()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(version113(), &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text + fixture.boxes().value(0).details));
        QVERIFY(window.isLoggedIn());
        const QStringList steps = fixture.steps();
        const QStringList expected = startupSteps(false) + QStringList{"Upgrading local database", "Loading Database Schema"};
        QCOMPARE(steps.mid(0, 5), expected);
        QCOMPARE(TProgramSettings::instance()->localDatabaseVersion, 114);
        QSqlDatabase main = window.session().mainDatabase();
        QCOMPARE(velnor::test::count(main, "SELECT VERSION_NUM FROM G_VERSION"), 114);
        QCOMPARE(velnor::test::count(main, "SELECT COUNT(*) FROM T_UPGRADE_NOTE"), 2); // the test package ran
        QCOMPARE(window.statusLabel()->text(), QString(" User: (None) (Local) "));
    }

    // A database of this version made before question extract options became a text BLOB and before the
    // report, lesson, help and chord mends is brought to the present shape at start, and keeps its version.
    void olderShapeIsRepaired()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(velnor::test::shortQuestionExtractOptions() + velnor::test::olderContentShape(),
                                         &error),
                 qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text + fixture.boxes().value(0).details));
        QVERIFY(window.isLoggedIn());
        QSqlDatabase main = window.session().mainDatabase();
        QCOMPARE(velnor::test::count(main, "SELECT VERSION_NUM FROM G_VERSION"), 114);
        QCOMPARE(velnor::test::count(main, "SELECT f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                           "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = "
                                           "'C_QUESTION_EXTRACT' AND rf.RDB$FIELD_NAME = 'OPTIONS'"),
                 261);
        QCOMPARE(velnor::test::count(main, "SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME IN "
                                           "('REP_ENTRY_ATTEMPT_DONE', 'REP_ENTRY_DONE', 'REP_TEST_QUESTIONS', "
                                           "'REP_ATTEMPT_DONE')"),
                 4);
        QVERIFY(velnor::test::count(main, "SELECT COUNT(*) FROM G_COURSE WHERE LESSON_TOPIC_NUM IS NOT NULL") > 0);
        QCOMPARE(velnor::test::count(main, "SELECT COUNT(*) FROM G_ADMIN WHERE ADMIN_FORM_ID IN (40, 46)"), 2);
        QCOMPARE(velnor::test::count(main, "SELECT COUNT(*) FROM C_CHOPRO_VOCAB_CHORD WHERE VOCAB_NUM = 20038 "
                                           "AND CHORD_NUM IN (100, 101)"),
                 2);
    }

    // The interface language of the database applies from the step "Set Language" on; the technical
    // step texts stay untranslated.
    void storedLanguageTranslatesTheSteps()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase({"UPDATE G_SETTINGS SET LANG_CURRENT = 'en_IV' WHERE APP_NUM = 2"}, &error),
                 qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY(window.isLoggedIn());
        const QStringList steps = fixture.steps();
        QCOMPARE(steps.mid(0, 5), (QStringList{"Loading Fonts", "Loading Settings", "Connecting to local database",
                                               "Loading Database Schema", "Reading Database Settings"}));
        QCOMPARE(steps.mid(5, 3), (QStringList{"Set Language", "lOADING cOUNTRIES", "lOADING lANGUAGE sUPPORT"}));
        QCOMPARE(window.windowTitle(), QString("Theorant cLOUD"));
        QCOMPARE(window.statusLabel()->text(), QString(" uSER: (nONE) (lOCAL) "));
    }

    void soundFontsLoadWhileStarting()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/fluidsynth_load_fonts"] = true;
        ShellFixture fixture(ini);
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.startup().soundFontJobStarted());
        const QStringList steps = fixture.steps();
        QCOMPARE(steps.count("Loading Sounds"), 2);
        QCOMPARE(steps.indexOf("Loading Sounds"), steps.indexOf("Loading Countries") + 1);
        QCOMPARE(steps.last(), QString("Loading Sounds"));
    }

    void failingStepShowsItsBox_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("later database") << QStringList{"UPDATE G_VERSION SET VERSION_NUM = 115"}
                                        << "Local Database Error"
                                        << "Your local database is a later version than this version of the software supports."
                                        << false;
        QTest::newRow("unknown security level") << QStringList{"UPDATE G_SETTINGS SET SECURITY_LEVEL = 4 WHERE APP_NUM = 2"}
                                                << "Login" << "Internal error - unhandled security level." << false;
        QTest::newRow("no languages") << QStringList{"DROP TABLE G_APPLICATION_LANGUAGE"} << "Loading Language Support"
                                      << "A problem has occurred during step 'Loading Language Support'." << false;
        QTest::newRow("no time signatures") << QStringList{"DROP TABLE C_TIME_SIG_GROUPING"} << "Loading TimeSig"
                                            << "A problem has occurred during step 'Loading TimeSig'." << false;
    }
    void failingStepShowsItsBox()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(sql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, title);
        QVERIFY2(fixture.boxes().first().text.startsWith(text), qPrintable(fixture.boxes().first().text));
        QVERIFY2(fixture.boxes().first().text.contains("Theorant will now close."), qPrintable(fixture.boxes().first().text));
        QCOMPARE(fixture.fatalBoxes(), 1);
        QVERIFY(!window.isLoggedIn());
    }

    // A failed load that lets the others run: every load still runs, then one box names every failure.
    void loadsGoOnAfterAFailureAndReportOnce()
    {
        ShellFixture fixture;
        QString error;
        // The reports' syllabus view names the drums: it and its readers go first.
        const QStringList sql{"DROP PROCEDURE LIST_SYLLABUSLEVELS", "DROP PROCEDURE LIST_SYLLABUSLEVELS_ALL",
                              "DROP VIEW VIEW_SYLLABUS", "DROP TABLE G_MIDIDRUM", "DROP TABLE C_CADENCE_MIDI_FILES"};
        QVERIFY2(fixture.installDatabase(sql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QTRY_COMPARE(fixture.boxes().size(), 1);
        const velnor::test::SeenBox box = fixture.boxes().first();
        QCOMPARE(box.title, QString("Loading MIDI Drums"));
        QVERIFY(box.details.contains("Loading MIDI Drums: "));
        QVERIFY(box.details.contains("Loading Cadences: "));
        QVERIFY(fixture.steps().contains("Loading Lessons"));      // the loads went on
        QVERIFY(!fixture.steps().contains("Loading Chords"));      // the failed half ended the load
        QVERIFY(!window.isLoggedIn());
    }

    void missingFontEndsTheStart()
    {
        QTemporaryDir empty;
        const QStringList fonts = QDir::searchPaths("fonts");
        QDir::setSearchPaths("fonts", {empty.path()});
        ShellFixture fixture;
        {
            TVelnorMain window(2);
            QVERIFY(startAndWait(window, fixture));
            QTRY_COMPARE(fixture.boxes().size(), 1);
            QCOMPARE(fixture.boxes().first().title, QString("Loading Fonts"));
            QCOMPARE(fixture.boxes().first().details,
                     QString("Unable to load font %1/OpenSans-Regular.ttf").arg(empty.path()));
            QVERIFY(!QFileInfo::exists(fixture.databasePath())); // nothing after the failing step ran
        }
        QDir::setSearchPaths("fonts", fonts);
    }

    void signInDialogSignsTheUserIn()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase({kAddUser, "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2"}, &error),
                 qPrintable(error));
        FakeSignIn dialog(TSignInOutcome{1, QStringLiteral("short"), 1000001});
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY(window.isLoggedIn());
        QCOMPARE(dialog.calls, 1);
        QVERIFY(dialog.notCloudSeen);
        QCOMPARE(window.statusLabel()->text(), QString(" User: Lovelace, Ada (ada) (Local) "));
        // The typed password breaks the edition's rules (8 characters): the user is told.
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, QString("Password strength"));
        QVERIFY(fixture.boxes().first().text.startsWith("Your password is not strong enough and must be changed."));
        // A student signed in under full security starts at home, once a home page is registered;
        // until then at the practice page, without a warning.
        QCOMPARE(TMainPagesBase::startPageFor(window.session(), 0), int(TMainPagesBase::HomePage));
        QCOMPARE(window.mainPages()->currentPageId(), TAdminPageFactory::find(TMainPagesBase::HomePage)
                                                          ? int(TMainPagesBase::HomePage)
                                                          : int(TMainPagesBase::PractisePage));
    }

    void cancelledSignInEndsTheProgram()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase({"UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2"}, &error),
                 qPrintable(error));
        FakeSignIn dialog(TSignInOutcome{0, QString(), 0});
        TVelnorMain window(2);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.calls, 1, kStartTimeout);
        QTRY_VERIFY(!window.isVisible()); // the window closed: the program ends with it
        QVERIFY(!window.isLoggedIn());
        QVERIFY(fixture.boxes().isEmpty());
    }

    // An automatic user that is gone: the user is told and signs in by the dialog; the security
    // level stays for an administrator to change.
    void vanishedAutomaticUserFallsBackToTheDialog()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase({kAddUser, "UPDATE G_SETTINGS SET SECURITY_LEVEL = 3, USER_AUTO_NUM = 999 "
                                                    "WHERE APP_NUM = 2"},
                                         &error),
                 qPrintable(error));
        FakeSignIn dialog(TSignInOutcome{1, QString(), 1000001});
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY(window.isLoggedIn());
        QCOMPARE(dialog.calls, 1);
        QVERIFY(!fixture.boxes().isEmpty());
        QVERIFY(fixture.boxes().first().text.contains("we can't find the user you specified"));
        QCOMPARE(velnor::test::count(window.session().mainDatabase(), "SELECT SECURITY_LEVEL FROM G_SETTINGS WHERE APP_NUM = 2"), 3);
        QCOMPARE(window.statusLabel()->text(), QString(" User: Lovelace, Ada (ada) (Local) "));
    }

    // Each way the local database file can fail the start: a box in the program's own words that says
    // what happened and what the user can do, the engine's or the system's text under its details, and
    // the file left as it was. A first copy cut short by an earlier start is kept aside under a dated
    // name, the database made again, the user told so, and the start goes on.
    void databaseFileTroubleIsExplained_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");    // a sentence of the box's text
        QTest::addColumn<QString>("details"); // a part of its details
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("read-only database file")
            << "read-only file" << "Local Database Error"
            << "Theorant may not change your database \"%1\": the file, or the disk it is on, is read-only."
            << "no permission for read-write access" << false;
        QTest::newRow("database held by another program")
            << "held" << "Local Database Error" << "Your database \"%1\" is in use by another program"
            << "Database already opened with engine instance" << false;
        QTest::newRow("zero-byte file") << "zero bytes" << "Your database was incomplete"
                                        << "It held no results." << QString() << true;
        QTest::newRow("first copy cut short") << "cut first copy" << "Your database was incomplete"
                                              << "It held no results." << QString() << true;
        QTest::newRow("cut copy of another release")
            << "cut other copy" << "Your database was incomplete"
            << "Should the incomplete file have held results you want to keep, restore your database from a backup."
            << QString() << true;
        QTest::newRow("version this build cannot upgrade")
            << "no upgrade" << "Local Database Error"
            << "this version of Theorant cannot bring it up to date.\n\nYour database has not been changed."
            << "upgrade/114/tasks.xml is missing" << false;
        QTest::newRow("read-only home at the first start")
            << "read-only folder" << "Local Database Error"
            << "Theorant could not make your database in the folder \"%2\", because it may not write there."
            << "Database file: %1" << false;
        QTest::newRow("no folder for the engine") << "no engine folder" << "Local Database Error"
                                                  << "Theorant cannot start its database, because it cannot make a "
                                                     "folder of its own in your home folder."
                                                  << "velnor-firebird" << false;
    }
    void databaseFileTroubleIsExplained()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(bool, signedIn);
        ShellFixture fixture;
        const QString path = fixture.databasePath();
        const QString folder = QFileInfo(path).absolutePath();
        text.replace("%1", path).replace("%2", folder);
        details.replace("%1", path);
        QString error;
        QStringList sql;
        if (trouble == "no upgrade")
            sql = version113();
        else if (trouble == "cut other copy")
            sql = QStringList{kAddUser};
        if (trouble == "zero bytes" || trouble == "cut first copy") {
            // What a start that wrote its first copy in place left when it was stopped: nothing yet, or
            // the first 8,384,512 bytes of the packed database.
            QFile built(velnor::test::TestDatabase::initialDatabasePath());
            QFile file(path);
            QVERIFY(built.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly));
            file.write(built.read(trouble == "zero bytes" ? 0 : 8384512));
        } else if (trouble != "read-only folder" && trouble != "no engine folder") {
            QVERIFY2(fixture.installDatabase(sql, &error), qPrintable(error));
        }
        const qint64 packed = TDatabase::packedDatabaseSize(localDatabaseFileName);
        QVERIFY(packed > 8384512);

        // The trouble, and its end whatever way the test ends.
        std::unique_ptr<velnor::test::ChildRun> holder;
        QTemporaryDir scratch;
        QString readOnly;
        bool packageRemoved = false;
        const QByteArray lockFolder = qgetenv("FIREBIRD_LOCK");
        const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
        const auto undo = qScopeGuard([&] {
            if (!readOnly.isEmpty())
                setReadOnly(readOnly, false);
            holder.reset();
            qputenv("FIREBIRD_LOCK", lockFolder);
            qputenv("XDG_RUNTIME_DIR", runtimeFolder);
            if (packageRemoved)
                Q_INIT_RESOURCE(upgradedata);
        });
        const auto makeReadOnly = [&](const QString &target) {
            if (!setReadOnly(target, true))
                return false;
            readOnly = target;
            return true;
        };
        if (trouble == "read-only file") {
            if (!makeReadOnly(path))
                QSKIP("this file system cannot make a file read-only for the super-user");
        } else if (trouble == "held") {
            holder = std::make_unique<velnor::test::ChildRun>("hold database", QMap<QString, QString>{{"FILE", path}},
                                                              scratch.path());
            QVERIFY2(holder->waitForLine("holding", kStartTimeout), qPrintable(holder->output()));
        } else if (trouble == "cut other copy") {
            // The same of a database that another release made and opened: only the engine tells.
            QVERIFY(QFile::resize(path, 8384512));
        } else if (trouble == "no upgrade") {
            // A build without the upgrade steps (the test package is compiled into this program).
            Q_CLEANUP_RESOURCE(upgradedata);
            packageRemoved = true;
        } else if (trouble == "read-only folder") {
            if (!makeReadOnly(folder))
                QSKIP("this file system cannot make a folder read-only for the super-user");
        } else if (trouble == "no engine folder") {
            // No private runtime folder, and a cache folder that cannot be written to.
            qunsetenv("FIREBIRD_LOCK");
            qunsetenv("XDG_RUNTIME_DIR");
            const QString cache = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
            QVERIFY(QDir().mkpath(cache));
            if (!makeReadOnly(cache))
                QSKIP("this file system cannot make a folder read-only for the super-user");
        }
        const QByteArray before = fileDigest(path);

        {
            TVelnorMain window(2);
            QVERIFY(startAndWait(window, fixture));
            QTRY_VERIFY(!fixture.boxes().isEmpty());
            const velnor::test::SeenBox box = fixture.boxes().first();
            qDebug("%s\n%s\n-- details:\n%s", qPrintable(box.title), qPrintable(box.text), qPrintable(box.details));
            QCOMPARE(box.title, title);
            QVERIFY2(box.text.contains(text), qPrintable(box.text));
            QVERIFY2(box.details.contains(details), qPrintable(box.details));
            QCOMPARE(window.isLoggedIn(), signedIn);
            QCOMPARE(fixture.fatalBoxes(), signedIn ? 0 : 1);
            if (!signedIn)
                QVERIFY2(box.text.endsWith("Theorant will now close."), qPrintable(box.text));
        }
        velnor::test::dropProgramConnections();

        const QStringList aside = QDir(folder).entryList({localDatabaseFileName + ".*.bad"}, QDir::Files);
        if (signedIn) {
            // Kept aside in the same folder under a dated name, every byte of it; the database made again.
            QCOMPARE(aside.size(), 1);
            QVERIFY2(QRegularExpression("^velnor5\\.fdb\\.\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.bad$").match(aside.first()).hasMatch(),
                     qPrintable(aside.first()));
            QCOMPARE(fileDigest(folder + "/" + aside.first()), before);
            QVERIFY(QFileInfo(path).size() >= packed);
            QVERIFY2(fixture.boxes().first().text.contains(aside.first()), qPrintable(fixture.boxes().first().text));
            return;
        }
        QCOMPARE(aside, QStringList());
        if (trouble == "no upgrade") {
            // Opened to read its version, and not changed.
            QSqlDatabase db = TDatabase::addFirebirdConnection("unchanged", QString(), path, firebirdUser, QString());
            QVERIFY(db.open());
            QCOMPARE(velnor::test::count(db, "SELECT VERSION_NUM FROM G_VERSION"), 113);
            QVERIFY(velnor::test::hasTable(db, "A_INTCOM"));
            QVERIFY(!velnor::test::hasTable(db, "T_UPGRADE_NOTE"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("unchanged");
        } else if (trouble != "held") {
            QCOMPARE(fileDigest(path), before);
        }
    }

    void closingAsksWhileThePageAreaIsBusy()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(startAndWait(window, fixture));
        QVERIFY(window.isLoggedIn());
        window.mainPages()->setPagesEnabled(false); // an activity runs
        fixture.answerBoxesWith({QMessageBox::No});
        QVERIFY(!window.close());
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, QString("Close"));
        QCOMPARE(fixture.boxes().first().text, QString("Are you sure that you want to close the application?"));
        QVERIFY(window.isVisible());
        fixture.answerBoxesWith({QMessageBox::Yes});
        QVERIFY(window.close());
        QCOMPARE(fixture.boxes().size(), 2);
    }
};

VELNOR_TEST_CLASS(StartupTest);
#include "tst_startup.moc"
