// The shell's services one by one: the mock translator, the translation system with its languages and
// lesson packs, the help language, the launch URL, the random seed, the operating-system session, the
// about box, the start-page rule and the squash rule.
#include "app/frmabout.h"
#include "app/helpsystem.h"
#include "app/mainpages.h"
#include "app/ossession.h"
#include "app/programstartup.h"
#include "app/velnormain.h"
#include "core/i18nsystem.h"
#include "core/mocktranslator.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "database/resourcefiles.h"
#include "records/appsession.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "ui/stylesheetloader.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

// Each slot exercises one shell service on its own. Slots that create the language or help
// singletons destroy them at the end, so the next slot starts from a fresh instance.
class ShellPartsTest : public QObject
{
    Q_OBJECT

private slots:
    // The resource folder and app number 2 are set once and are shared by every slot.
    void initTestCase()
    {
        const QString share = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR"));
        setResourceFolder(share);
        initialiseResourceSearchPaths();
        TProgramSettings::instance()->setAppNum(2);
    }

    void mockTranslatorSwapsCase_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        // Only letters change case. The %1 placeholder, the digit and the spaces stay as they are,
        // and an empty source gives an empty text.
        QTest::newRow("step") << QByteArray("Loading Fonts") << QString("lOADING fONTS");
        QTest::newRow("placeholder") << QByteArray("%1 will now close.") << QString("%1 WILL NOW CLOSE.");
        QTest::newRow("empty") << QByteArray("") << QString("");
        // The expected text is built from the same bytes with fromLatin1, so source bytes above
        // 127 must be read as Latin-1; the plain ASCII letters still swap case.
        QTest::newRow("latin-1") << QByteArray("Gr\xfc\xdf" "e") << QString::fromLatin1("gR\xfc\xdf" "E");
    }
    void mockTranslatorSwapsCase()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        TMockTranslator translator;
        // The context argument has no effect on the result. A null source gives an empty text, and
        // the translator reports itself as not empty.
        QCOMPARE(translator.translate("Any", source.constData()), expected);
        QVERIFY(translator.translate("Any", nullptr).isEmpty());
        QVERIFY(!translator.isEmpty());
    }

    void languageSwitches()
    {
        QStringList helpCalls;
        // The hook records each call as program/code, so the test can count when the help language
        // is set.
        Ti18nSystem::setHelpLanguageHook([&](const QString &program, const QString &code) { helpCalls << program + "/" + code; });
        Ti18nSystem *i18n = Ti18nSystem::instance();

        // The mock language needs no file and shows every translated text swapped.
        QVERIFY(i18n->setLanguage("en_IV", true, "Theorant"));
        QCOMPARE(QCoreApplication::translate("TProgramStartupBase", "Loading Fonts"), QString("lOADING fONTS"));
        QVERIFY(i18n->qtTranslator() == nullptr);
        QCOMPARE(i18n->lessonsFolder(), QString(":/lessons/en-IV/"));
        QCOMPARE(i18n->lessonsUrl(), QString("qrc:/lessons/en-IV/"));
        QCOMPARE(i18n->languagePackFile(), QString("lessons:lessons-en-IV.rcc"));
        QCOMPARE(i18n->defaultPackFile(), QString("lessons:lessons-en-US.rcc"));

        // The same language again, not forced: nothing happens, not even the help language.
        QVERIFY(i18n->setLanguage("en_IV", false, "Theorant"));
        // Still one call: repeating the current language without forcing it leaves the help
        // language alone.
        QCOMPARE(helpCalls, QStringList{"Theorant/en_IV"});

        // No translation file: false, the help language follows, nothing else changes.
        QVERIFY(!i18n->setLanguage("xx_YY", true, "Theorant"));
        // The failed switch still passes xx_YY to the help language, yet the current language and
        // the swapped texts stay those of en_IV.
        QCOMPARE(helpCalls.last(), QString("Theorant/xx_YY"));
        QCOMPARE(i18n->currentLanguage(), QString("en_IV"));
        QCOMPARE(QCoreApplication::translate("TProgramStartupBase", "Loading Fonts"), QString("lOADING fONTS"));

        // The source language needs no file; the last language's pack name stays.
        QVERIFY(i18n->setLanguage("en_US", true, "Theorant"));
        // The source language installs no program translator, so texts come back unchanged. The
        // lesson folder follows en_US, but the pack name still reads en-IV.
        QVERIFY(i18n->programTranslator() == nullptr);
        QCOMPARE(QCoreApplication::translate("TProgramStartupBase", "Loading Fonts"), QString("Loading Fonts"));
        QCOMPARE(i18n->lessonsFolder(), QString(":/lessons/en-US/"));
        QCOMPARE(i18n->languagePackFile(), QString("lessons:lessons-en-IV.rcc"));
        // The singleton and the hook are both cleared, so the later slots get a new instance and
        // no recorded calls.
        Ti18nSystem::destroyInstance();
        Ti18nSystem::setHelpLanguageHook(nullptr);
    }

    void allowedLanguages()
    {
        velnor::test::SettingsScope settings;
        Ti18nSystem *i18n = Ti18nSystem::instance();
        // Sorted by display name, Chinese (Simplified) comes before English (United States), which
        // comes before German.
        i18n->setApplicationLanguages({{"en_US", "English (United States)"}, {"de_DE", "German"}, {"zh_CN", "Chinese (Simplified)"}, {"", ""}});
        QCOMPARE(i18n->languages().size(), 4);
        QCOMPARE(i18n->languages().first().name, QString("Chinese (Simplified)")); // sorted by name
        // DE_de still marks de_DE as allowed, so codes are matched without regard to case. fr_FR
        // has no entry, so it is added at the end with the name Language code fr_FR; every
        // language not in the list is marked as not allowed.
        i18n->setAllowedLanguages({"DE_de", "fr_FR"});
        QStringList codes;
        for (const TApplicationLanguage &l : i18n->languages())
            codes << l.code + (l.allowed ? "+" : "-");
        QCOMPARE(codes, (QStringList{"zh_CN-", "en_US-", "de_DE+", "fr_FR+"}));
        QCOMPARE(i18n->languages().last().name, QString("Language code fr_FR"));

        // Without a restricting cloud entry Chinese is never offered; with one, what it allows.
        QComboBox box;
        // With no allowed list the combo gets two entries, the second being de_DE.
        i18n->setAllowedLanguages({});
        i18n->fillLanguageCombo(&box);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemData(1).toString(), QString("de_DE"));
        // The cloud setting and the allowed list both name zh_CN, and the refilled combo then
        // holds that one entry, so filling it clears the earlier items.
        settings->cloudProgram.allowedLanguages = QStringList{"zh_CN"};
        i18n->setAllowedLanguages({"zh_CN"});
        i18n->fillLanguageCombo(&box);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.itemData(0).toString(), QString("zh_CN"));
        Ti18nSystem::destroyInstance();
    }

    void applicationLanguagesFromTheDatabase()
    {
        velnor::test::TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        TTaskResult result;
        Ti18nSystem *i18n = Ti18nSystem::instance();
        // The test database holds one language for app 2, en_US.
        VERIFY_OK(result, i18n->loadApplicationLanguages(result, db, 2));
        QCOMPARE(i18n->languages().size(), 1);
        QCOMPARE(i18n->languages().first().code, QString("en_US"));
        QCOMPARE(i18n->languages().first().name, QString("English (United States)"));
        VERIFY_RUN(db, "DROP TABLE G_APPLICATION_LANGUAGE");
        // Without its table the load fails with a database error, and the list from the previous
        // load is kept.
        QVERIFY(!i18n->loadApplicationLanguages(result, db, 2));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        QCOMPARE(i18n->languages().size(), 1); // the previous list stays
        Ti18nSystem::destroyInstance();
    }

    void helpLanguageSelectsTheCollection()
    {
        THelpSystem *help = THelpSystem::instance();
        const int major = TProgramVersion::instance()->majorVersion();
        // The file name is the lower-cased program name followed by the major version and the
        // language; with major 5 this gives <resource folder>/help/theorant5-de_DE.rcc.
        QCOMPARE(THelpSystem::collectionFilePath("Theorant", "de_DE", major),
                 resourceFolder() + QString("/help/theorant%1-de_DE.rcc").arg(major));
        help->setHelpLanguage("Theorant", "de_DE"); // no such collection: the English one
        // No de_DE collection exists, so the en_US file is chosen. The namespace carries the major
        // version, and no help window is opened.
        QCOMPARE(help->collectionFile(), THelpSystem::collectionFilePath("Theorant", "en_US", major));
        QCOMPARE(help->helpNamespace(), QString("com.velnorsoftware.Theorant.%1").arg(major));
        QVERIFY(!help->window());
        THelpSystem::destroyInstance();
    }

    void launchUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("token");
        // The query's %2B decodes to +, giving the token abc+1.
        QTest::newRow("token") << "theorant://launch?token=abc%2B1" << true << "abc+1";
        QTest::newRow("capital scheme") << "THEORANT://launch?token=x" << true << "x";
        // The scheme must begin with the program name, in any case, so theorantcloud is accepted
        // but mytheorant is not. A URL without a token, a web address and a malformed URL are all
        // refused.
        QTest::newRow("longer scheme") << "theorantcloud://x?token=y" << true << "y";
        QTest::newRow("name later in scheme") << "mytheorant://x?token=y" << false << "";
        QTest::newRow("no token") << "theorant://x?user=y" << false << "";
        QTest::newRow("web address") << "https://evil.example/?token=y" << false << "";
        QTest::newRow("invalid") << "theorant://[x" << false << "";
    }
    void launchUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(QString, token);
        velnor::test::SettingsScope settings;
        settings->databaseCloud = false;
        settings->cloudHost = "https://cloud.velnor.test/httpibase/";
        TProgramStartup startup;
        // The URL is parsed in tolerant mode. Acceptance turns on token login, stores the token
        // and switches the settings to the cloud database; a refusal leaves all three off.
        QCOMPARE(startup.handleLaunchUrl(QUrl(url, QUrl::TolerantMode)), accepted);
        QCOMPARE(startup.tokenLogin, accepted);
        QCOMPARE(startup.loginToken, token);
        QCOMPARE(settings->databaseCloud, accepted);
        // The server is never the launch URL's.
        QCOMPARE(startup.cloudUrl, accepted ? QString("https://cloud.velnor.test/httpibase/") : QString());
    }

    void localRoadWhenTheCloudCannotSignIn_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("cloudSignIn");
        QTest::addColumn<QString>("school");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("local");
        // The local road is taken only when the cloud is in use but cannot sign in: either no
        // cloud sign-in is installed or the school code is blank. A launch token keeps it off even
        // without a sign-in or a school code.
        QTest::newRow("local edition") << false << true << "SCH" << false << false;
        QTest::newRow("no sign-in installed") << true << false << "SCH" << false << true;
        // A first run has no school code: its wizard makes the local administrator.
        QTest::newRow("no school code") << true << true << "  " << false << true;
        QTest::newRow("school code") << true << true << "SCH" << false << false;
        QTest::newRow("launch token") << true << false << "" << true << false;
    }
    void localRoadWhenTheCloudCannotSignIn()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, cloudSignIn);
        QFETCH(QString, school);
        QFETCH(bool, token);
        QFETCH(bool, local);
        velnor::test::SettingsScope settings;
        settings->setAppNum(2);
        settings->databaseCloud = cloud;
        settings->cloudSchool = school;
        QCOMPARE(TVelnorMain::worksLocally(*TProgramSettings::instance(), cloudSignIn, token), local);
    }

    void seedOfTheDay()
    {
        const QDateTime time(QDate(2024, 3, 17), QTime(13, 45, 30, 250));
        // The formula gives 13 + 24*17 = 421, 45 + 60*421 = 25305, 30 + 60*25305 = 1518330, and
        // 250 + 1000*1518330 = 1518330250, which fits in quint32.
        QCOMPARE(TProgramStartupBase::seedValue(time), quint32(250 + 1000 * (30 + 60 * (45 + 60 * (13 + 24 * 17)))));
        // Called twice with the same time, the seed is the same, so it depends only on the time
        // given.
        QCOMPARE(TProgramStartupBase::seedValue(time), TProgramStartupBase::seedValue(time));
    }

    void catalogueSwitches()
    {
        TProgramStartup startup;
        // Turning the optional catalogues off clears exactly three load flags and leaves the other
        // eight set.
        startup.setCatalogueLoads(false);
        QVERIFY(!startup.loadChords && !startup.loadTimeZones && !startup.loadContentFiles);
        QVERIFY(startup.loadComposers && startup.loadDateRanges && startup.loadLessons && startup.loadLtiTasks);
        QVERIFY(startup.loadReports && startup.loadSyllabi && startup.loadTimeSignatures && startup.loadTopicManager);
        // Without a sound-font job there is nothing to wait for.
        TTaskResult result;
        // With no sound-font job, finishSounds returns true and leaves the result ok.
        QVERIFY(startup.finishSounds(result));
        QVERIFY(result.isOk());
    }

    void nullSessionNeverSuspends()
    {
        TOSSessionNull *session = TOSSessionNull::instance();
        // instance() returns the same object each time. Processing pending events must not emit
        // suspended.
        QCOMPARE(TOSSessionNull::instance(), session);
        QSignalSpy spy(session, &TOSSession::suspended);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }

    void aboutBox()
    {
        velnor::test::SettingsScope settings;
        settings->databaseCloud = false;
        TfrmAbout about;
        QCOMPARE(about.windowTitle(), QString("About Theorant"));
        QCOMPARE(about.labelVersion->text(), QString("Theorant ") + TProgramVersion::instance()->shortVersion());
        // With no database open, both numbers read -1, and the content options label is hidden.
        QCOMPARE(about.labelDBVersion->text(), QString("DB -1, content -1")); // no database open
        QVERIFY(about.labelContentOptions->isHidden());
        QCOMPARE(about.labelCopyright->text(), TProgramVersion::instance()->copyright());
        const QPixmap splash = TProgramStartup::splashPixmap();
        QVERIFY(!splash.isNull());
        QCOMPARE(about.minimumSize(), about.maximumSize());
        // The box has a fixed size equal to the splash picture's logical size; a 1200 by 800
        // pixmap at ratio 2 gives a 600 by 400 box.
        QCOMPARE(about.maximumSize(), splash.size() / splash.devicePixelRatio());
    }

    // Under the program's style sheet, whose dialog background would cover a palette picture, the box
    // shows the splash picture behind its white texts, so that they stand out.
    void aboutBoxTextsStandOut()
    {
        velnor::test::SettingsScope settings;
        settings->databaseCloud = false;
        // Loads the program's default style file for app 2, which must set a non-empty application
        // style sheet.
        TStylesheetLoader skin(2, TStylesheetLoader::styleFileFor(QString()));
        QVERIFY(!qApp->styleSheet().isEmpty());
        TfrmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage shot = about.grab().toImage();
        const QImage picture = TProgramStartup::splashPixmap().toImage().scaled(shot.size());
        // The style sheet is cleared once the box has been grabbed, so the slots after this one
        // run unstyled.
        qApp->setStyleSheet(QString());
        // Relative luminance as the WCAG contrast formula defines it: each sRGB channel is
        // linearised, using the 0.03928 threshold, and the three are weighted.
        auto luminance = [](QRgb c) {
            auto channel = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
        };
        // Away from the texts the box is the picture.
        for (const QPoint &p : {QPoint(4, 4), QPoint(shot.width() - 5, 4), QPoint(shot.width() / 2, 20)})
            QVERIFY2(qAbs(luminance(shot.pixel(p)) - luminance(picture.pixel(p))) < 0.02,
                     qPrintable(QStringLiteral("%1,%2: %3 instead of %4").arg(p.x()).arg(p.y())
                                    .arg(QColor(shot.pixel(p)).name(), QColor(picture.pixel(p)).name())));
        // Every text is white on a background dark enough to read it (contrast at least 4.5 : 1).
        for (QLabel *label : {about.labelVersion, about.labelDBVersion, about.labelCopyright}) {
            // The foreground must be pure white, whose luminance is 1.
            QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::white));
            // The background is what most of the label's pixels show: their median.
            const QRect r = label->geometry();
            // Collects the luminance of every pixel inside the label's rectangle, taken from the
            // same grabbed image.
            QVector<double> levels;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    levels << luminance(shot.pixel(x, y));
            // Guards against an empty rectangle before the median is taken with at().
            QVERIFY(!levels.isEmpty());
            std::sort(levels.begin(), levels.end());
            // White glyphs cover a minority of the pixels, so the middle value after sorting is
            // the background. A 100 by 20 label gives 2000 levels, and index 1000 is used.
            const double background = levels.at(levels.size() / 2);
            // White against the background gives (1 + 0.05) / (background + 0.05). A ratio of at
            // least 4.5 needs a background luminance no higher than 1.05 / 4.5 - 0.05, about
            // 0.183.
            QVERIFY2(1.05 / (background + 0.05) >= 4.5, qPrintable(label->objectName()));
        }
    }

    void contentOptionsText_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("packs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << QString() << QString();
        // Options are joined with line breaks, and the packs follow on a last line prefixed with
        // Content packs:; with neither, the text is empty.
        QTest::newRow("two options") << QStringList{"Aural", "Theory"} << QString() << QString("Aural\nTheory");
        QTest::newRow("packs alone") << QStringList() << QString("Gold") << QString("Content packs: Gold");
        QTest::newRow("both") << QStringList{"Aural"} << QString("Gold") << QString("Aural\nContent packs: Gold");
    }
    void contentOptionsText()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, packs);
        QFETCH(QString, expected);
        QCOMPARE(TfrmAbout::contentOptionsText(options, packs), expected);
    }

    void startPage_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("userNum");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("startMode");
        QTest::addColumn<int>("page");
        // With edition 0 the result is 26. A student at security 2 gets 60 with start mode 0 but
        // 61 with mode 1 or at security 3, and nobody signed in also gets 61. A teacher gets 61
        // locally but 26 on the cloud, and 26 with mode 2.
        QTest::newRow("administration") << 0 << 0 << 0 << 0 << false << 0 << 26;
        QTest::newRow("nobody signed in") << 2 << 0 << 0 << 0 << false << 0 << 61;
        QTest::newRow("student") << 2 << 2 << 5 << 0 << false << 0 << 60;
        QTest::newRow("student, mode 1") << 2 << 2 << 5 << 0 << false << 1 << 61;
        QTest::newRow("automatic student") << 2 << 3 << 5 << 0 << false << 0 << 61;
        QTest::newRow("teacher, local") << 2 << 2 << 5 << 1 << false << 0 << 61;
        QTest::newRow("teacher, cloud") << 2 << 2 << 5 << 1 << true << 0 << 26;
        QTest::newRow("teacher, mode 2") << 2 << 3 << 5 << 2 << false << 2 << 26;
    }
    void startPage()
    {
        QFETCH(int, edition);
        QFETCH(int, security);
        QFETCH(int, userNum);
        QFETCH(int, access);
        QFETCH(bool, cloud);
        QFETCH(int, startMode);
        QFETCH(int, page);
        velnor::test::SettingsScope settings;
        // The edition and settings scopes set values only for this row, so the rows do not affect
        // one another.
        velnor::test::EditionScope editionScope(edition);
        settings->securityLevel = security;
        settings->databaseCloud = cloud;
        TAppSession session;
        TUser user;
        user.userNum = userNum;
        user.userAccess = access;
        // Only the user number and access level are set on the session's user; they are what the
        // rows vary.
        session.setCurrentUser(user, false, false);
        QCOMPARE(TMainPagesBase::startPageFor(session, startMode), page);
    }

    void squashBelowAThousandPixels()
    {
        // The boundary lies at a height of 1000 pixels: 999 counts as a squashed screen, 1000 does
        // not.
        QVERIFY(TVelnorMain::isSquashScreen(QRect(0, 0, 1280, 999)));
        QVERIFY(!TVelnorMain::isSquashScreen(QRect(0, 0, 1280, 1000)));
    }

    void styleSheetFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file");
        // An empty option gives the built-in common style. A file URL is turned into its local
        // path, and a plain path is returned unchanged. Any other scheme gives an empty name, so
        // no file is used.
        QTest::newRow("none") << "" << ":/styles/common_main.css";
        QTest::newRow("file URL") << "file:///home/u/style.scss" << "/home/u/style.scss";
        QTest::newRow("plain path") << "/home/u/style.scss" << "/home/u/style.scss";
        QTest::newRow("other scheme") << "http://x/style.scss" << "";
    }
    void styleSheetFile()
    {
        QFETCH(QString, option);
        QFETCH(QString, file);
        QCOMPARE(TVelnorMain::styleSheetFile(option), file);
    }
};

VELNOR_TEST_CLASS(ShellPartsTest);
#include "tst_shellparts.moc"
