// The form and page bases and the two host windows: owner connections cut on close, placement on
// the screen, the page registry, help, and what the hosts do with their page or widget.
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "adminframework/adminpage.h"
#include "app/helpsystem.h"
#include "core/mocktranslator.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A form that adds nothing but an empty retranslate, so only the base's own close and placement
// behaviour is exercised.
class PlainForm : public TAdminForm
{
    Q_OBJECT
public:
    using TAdminForm::TAdminForm;
    void retranslate() override {}
};

// A page whose leave check answers as told and counts its calls.
class ProbePage : public TAdminPage
{
    Q_OBJECT
public:
    // The title set here is what a generic host copies into its caption, and the 9-pixel margins
    // are what a host is expected to reset to zero once it takes the page.
    ProbePage(int id, QObject *owner, QWidget *parent) : TAdminPage(id, owner, parent)
    {
        setWindowTitle(QStringLiteral("Probe Page"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(9, 9, 9, 9);
        layout->addWidget(new QLabel(QStringLiteral("content"), this));
    }
    // The help page is returned as set; when it stays empty, the help lookup falls back to the
    // G_ADMIN row of the page's id together with the context number.
    QString helpPage() const override { return help; }
    int helpContext() const override { return context; }
    void retranslate() override { ++retranslated; }
    // Every close attempt made through a host passes through here, so asked counts the attempts
    // and accepts decides whether the host may close.
    bool validateAndSave() override
    {
        ++asked;
        return accepts;
    }
    bool accepts = true;
    int asked = 0;
    int retranslated = 0;
    QString help;
    int context = 0;
};

// A distinct subclass only so that qobject_cast can tell which of two factories sharing an id
// built a page.
class OtherPage : public ProbePage
{
    Q_OBJECT
public:
    using ProbePage::ProbePage;
};

} // namespace

class AdminFormTest : public QObject
{
    Q_OBJECT
private slots:
    // The lambda uses the form as its context object, so once close has cut the form's connections
    // to its owner, the lambda stops being called.
    void closeCutsTheOwnersConnections()
    {
        TAppSession session(false);
        PlainForm form(11, &session, nullptr);
        QCOMPARE(form.session(), &session);
        int reloads = 0;
        connect(&session, &TAppSession::usersReloaded, &form, [&] { ++reloads; });
        session.emitUsersReloaded(0);
        QCOMPARE(reloads, 1);
        QSignalSpy finished(&form, &TAdminForm::finished);
        form.show();
        QVERIFY(form.close());
        QCOMPARE(finished.count(), 1);
        // A second emission that leaves the count at 1 is the proof that closing removed the
        // connection.
        session.emitUsersReloaded(0);
        QCOMPARE(reloads, 1);
        // Without an owner the form closes the same way; the form type travels in signals.
        PlainForm lone(12, nullptr, nullptr);
        QSignalSpy handed(&lone, &TAdminForm::showAdminForm);
        emit lone.showAdminForm(&form, true);
        // QSignalSpy can record this argument only if TAdminForm* is known to Qt's meta-type
        // system, and reading it back shows that the pointer arrives unchanged.
        QCOMPARE(handed.at(0).at(0).value<TAdminForm *>(), static_cast<TAdminForm *>(&form));
        QSignalSpy loneFinished(&lone, &TAdminForm::finished);
        lone.show();
        QVERIFY(lone.close());
        QCOMPARE(loneFinished.count(), 1);
        QVERIFY(!lone.session());
    }

    void repositionFitsTheScreen_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("larger than the screen") << true;
        QTest::newRow("small") << false;
    }
    void repositionFitsTheScreen()
    {
        QFETCH(bool, large);
        PlainForm form(11, nullptr, nullptr);
        // The available geometry leaves out panels and task bars, so every check below measures
        // against the usable part of the primary screen.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        form.setFixedSize(200, 100);
        form.show();
        // Larger than adjusting the size allows: exactly the available area less 20 on each side.
        const QSize frameExtra = form.frameGeometry().size() - form.size();
        if (large) {
            // The frame's extra size is subtracted so that the frame ends up exactly 40 smaller
            // than the available area; for an available area of 1920 by 1040 and a frame extra of
            // 0 by 30, the minimum becomes 1880 by 970 and the frame 1880 by 1000.
            form.setMinimumSize(available.size() - QSize(40, 40) - frameExtra);
            // The fixed 200 by 100 size set above also fixed the maximum, which has to be lifted
            // before the minimum can be raised beyond it.
            form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        form.repositionAdmin();
        const QRect frame = form.frameGeometry();
        // Both rows have to leave at least 20 pixels free on every side.
        QVERIFY(frame.width() <= available.width() - 40 && frame.height() <= available.height() - 40);
        if (large) {
            QCOMPARE(frame.topLeft(), available.topLeft() + QPoint(20, 20));
        } else {
            // A small form is centred; one pixel of slack covers an odd difference between the two
            // sizes.
            QVERIFY(qAbs(frame.center().x() - available.center().x()) <= 1);
            QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 1);
        }
    }
};
VELNOR_TEST_CLASS(AdminFormTest);

class AdminPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Two factories register id 9101 under different keys; the later one is the one found, and the
    // id is also listed as a duplicate.
    void lastPageRegistrarWins()
    {
        // The id has to be unused at first, or find would say nothing about which of the two
        // factories below won.
        QVERIFY(!TAdminPageFactory::find(9101));
        TAdminPageFactoryOf<ProbePage> first(9101, "probe", QT_TRANSLATE_NOOP("TAdminPage", "Probe"));
        TAdminPageFactoryOf<OtherPage> second(9101, "probe2", QT_TRANSLATE_NOOP("TAdminPage", "Other"));
        QCOMPARE(TAdminPageFactory::find(9101), static_cast<TAdminPageFactory *>(&second));
        QVERIFY(TAdminPageFactory::registeredIds().contains(9101));
        QVERIFY(TAdminPageFactory::duplicateIds().contains(9101));
        TAppSession session(false);
        std::unique_ptr<TAdminPage> page(TAdminPageFactory::find(9101)->create(&session, nullptr));
        QVERIFY(qobject_cast<OtherPage *>(page.get()));
        QCOMPARE(page->pageId, 9101);
        QCOMPARE(page->session(), &session);
        // The method and the dynamic property must agree, since each is checked on its own.
        QVERIFY(page->isExpandable());
        QVERIFY(page->property("expandable").toBool());
        QVERIFY(page->inherits("TAdminPage"));
        TMockTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // The caption is translated each time it is asked for, so the mock translator's output,
        // "Other" with its case swapped, shows while the translator is installed.
        QCOMPARE(second.translatedCaption(), QStringLiteral("oTHER"));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(second.key, QStringLiteral("probe2"));
    }

    void copyrightIsAnnouncedEveryTime()
    {
        ProbePage page(9102, nullptr, nullptr);
        QSignalSpy spy(&page, &TAdminPage::showCopyright);
        // The same text is set twice on purpose: the signal is sent on every call, not only when
        // the text changes, so two calls give two emissions.
        page.setCopyright(QStringLiteral("Syllabus (c) school"));
        page.setCopyright(QStringLiteral("Syllabus (c) school"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(page.copyright(), QStringLiteral("Syllabus (c) school"));
    }

    // Help: the page's own page, else the g_admin address of its id with its context number, else
    // an empty address; the generic host's button asks the page.
    void helpGoesToThePagesAddress()
    {
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("en_US");
        settings->databaseCloud = false;
        velnor::test::TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        // %1 in the stored address is filled with the page's context number, so context 4 gives
        // classes_4.html.
        VERIFY_RUN(db, "update G_ADMIN set HELP_URL = '/admin/classes_%1.html' where ADMIN_FORM_ID = 13");
        TTaskResult result;
        // Loading the menus puts the G_ADMIN rows, including the help address changed above, where
        // a page's help request looks up its id.
        VERIFY_OK(result, TAdminManager::instance()->loadMenus(result, db, 2));
        // Whatever the help shows (the collection is not loaded here), it is asked for the page.
        velnor::test::MessageBoxScript boxes;
        THelpSystem *help = THelpSystem::instance();

        // The page is created with new and never deleted here, because the host built next becomes
        // its parent widget.
        auto *own = new ProbePage(13, nullptr, nullptr);
        own->help = QStringLiteral("/admin/scoring_system_settings.html");
        TAdminFormGeneric host(own, nullptr, adminDialogFlags());
        // The page's own help page wins over the G_ADMIN row that id 13 also has.
        QTest::mouseClick(host.btnHelp, Qt::LeftButton);
        QCOMPARE(help->requestedPage(), QStringLiteral("/admin/scoring_system_settings.html"));
        ProbePage byId(13, nullptr, nullptr);
        byId.context = 4;
        byId.helpRequested();
        QCOMPARE(help->requestedPage(), QStringLiteral("/admin/classes_4.html"));
        // No G_ADMIN row has id 9103, so with no help page of its own the request is for an empty
        // address.
        ProbePage unknown(9103, nullptr, nullptr);
        unknown.helpRequested();
        QCOMPARE(help->requestedPage(), QString());
        // Both singletons are destroyed so that the loaded menus and the last help request do not
        // reach later tests.
        THelpSystem::destroyInstance();
        TAdminManager::destroyInstance();
    }
};
VELNOR_TEST_CLASS(AdminPageTest);

class AdminHostTest : public QObject
{
    Q_OBJECT
private slots:
    void hostTakesThePage()
    {
        TAppSession session(false);
        auto *page = new ProbePage(14, &session, nullptr);
        TAdminFormGeneric host(page, nullptr, adminDialogFlags());
        // The host takes its form id from the page's pageId and its session from the page's owner.
        QCOMPARE(host.formId, 14);
        QCOMPARE(host.session(), &session);
        QCOMPARE(page->parentWidget(), &host);
        QCOMPARE(host.windowCaption->text(), QStringLiteral("Probe Page"));
        // The window title is a single space, while the visible title is carried by the caption
        // label.
        QCOMPARE(host.windowTitle(), QStringLiteral(" "));
        QCOMPARE(host.windowCaption->property("style").toString(), QStringLiteral("heading1"));
        // Comparing the whole flag sets as integers pins both combinations exactly; adding or
        // dropping any one flag changes the number.
        QCOMPARE(int(adminDialogFlags()), 167776515);
        QCOMPARE(int(adminResizableFlags()), 167809027);
        QCOMPARE(host.windowFlags() & adminDialogFlags(), adminDialogFlags());
        // The page built its layout with 9-pixel margins, so zero margins show that the host reset
        // them.
        QCOMPARE(page->layout()->contentsMargins(), QMargins());

        // Captions: the creator's, replaced by the page's later title.
        host.setWindowCaption(QStringLiteral("Entries - Course"));
        QCOMPARE(host.windowCaption->text(), QStringLiteral("Entries - Course"));
        emit page->setFormTitle(QStringLiteral("Drill Options - Syllabus"));
        QCOMPARE(host.windowCaption->text(), QStringLiteral("Drill Options - Syllabus"));

        // Tool buttons keep their order, all before Help.
        auto *first = new QToolButton;
        auto *second = new QToolButton;
        // Each inserted widget goes directly before Help, so the order of insertion is kept and
        // Help stays last.
        host.insertTopBarWidget(first);
        host.insertTopBarWidget(second);
        // The tool bar is the layout of the first item in the layout of Help's parent widget.
        QLayout *bar = host.btnHelp->parentWidget()->layout()->itemAt(0)->layout();
        QVERIFY(bar->indexOf(first) < bar->indexOf(second));
        QCOMPARE(bar->indexOf(second) + 1, bar->indexOf(host.btnHelp));

        // The page's requests come from the host.
        QSignalSpy admin(&host, &TAdminForm::showAdmin);
        QSignalSpy handed(&host, &TAdminForm::showAdminForm);
        QSignalSpy copyright(&host, &TAdminForm::showCopyright);
        // The arguments pass through unchanged; the third one, 7, is read back below.
        emit page->showAdmin(48, 0, 7);
        emit page->showAdminForm(&host, false);
        page->setCopyright(QStringLiteral("(c) page"));
        QCOMPARE(admin.count(), 1);
        QCOMPARE(admin.at(0).at(2).toInt(), 7);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(copyright.count(), 1);
        QCOMPARE(host.copyrightText(), QStringLiteral("(c) page"));

        // A language change reaches the page.
        TMockTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // QTRY_VERIFY keeps the event loop running, so the language change may arrive after
        // installTranslator has returned.
        QTRY_VERIFY(page->retranslated >= 1);
        QCoreApplication::removeTranslator(&translator);

        delete page;
        QVERIFY(host.copyrightText().isEmpty());
        QSignalSpy finished(&host, &TAdminForm::finished);
        host.show();
        QVERIFY(host.close());
        QCOMPARE(finished.count(), 1);
    }

    void helpButtonFollowsAvailability_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("shown");
        QTest::newRow("help") << "en_US" << true;
        // With this language no help is available, so the host hides its Help button.
        QTest::newRow("no help") << "zh_CN" << false;
    }
    void helpButtonFollowsAvailability()
    {
        QFETCH(QString, language);
        QFETCH(bool, shown);
        velnor::test::SettingsScope settings;
        settings->langCurrent = language;
        TAdminFormGeneric host(new ProbePage(14, nullptr, nullptr), nullptr, adminDialogFlags());
        // isVisible is true only while the window itself is shown, so the host has to be shown
        // before its button can be checked.
        host.show();
        QCOMPARE(host.btnHelp->isVisible(), shown);
    }

    // The host asks the page before closing: a refusal keeps it open without a signal; an
    // acceptance (also through the window's own close) finishes with 1, then accepted.
    void closeAsksThePage()
    {
        auto *page = new ProbePage(14, nullptr, nullptr);
        page->accepts = false;
        TAdminFormGeneric host(page, nullptr, adminDialogFlags());
        QStringList order;
        connect(&host, &TAdminForm::finished, this, [&](int r) { order << QStringLiteral("finished %1").arg(r); });
        connect(&host, &TAdminForm::accepted, this, [&] { order << QStringLiteral("accepted"); });
        host.show();
        // A refusal makes close return false, asks the page once and sends neither signal.
        QVERIFY(!host.close());
        QVERIFY(host.isVisible());
        QCOMPARE(page->asked, 1);
        QVERIFY(order.isEmpty());
        page->accepts = true;
        QVERIFY(host.close());
        QVERIFY(!host.isVisible());
        QCOMPARE(page->asked, 2);
        // finished is sent before accepted, and the result stays 1.
        QCOMPARE(order, (QStringList{"finished 1", "accepted"}));
        QCOMPARE(host.result(), 1);
    }

    void preferredSizeFitsTheParentWindow()
    {
        QMainWindow main;
        main.setGeometry(50, 50, 700, 500);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The form is parented to the main window, which deletes it; a preferred width of 10000 is
        // cut down to the parent's 700 less 40, that is at most 660, and the lower bound of 630
        // leaves up to 30 for the frame.
        auto *fitted = new TAdminFormGeneric(new ProbePage(22, nullptr, nullptr), &main, adminResizableFlags());
        fitted->setPreferredSize(10000, 300);
        fitted->show();
        QCOMPARE(fitted->height(), 300);
        QVERIFY(fitted->width() <= 700 - 40 && fitted->width() >= 700 - 40 - 30);
        // Without a preferred size the window keeps the size the form base gives it (its contents').
        auto *plain = new TAdminFormGeneric(new ProbePage(22, nullptr, nullptr), &main, adminResizableFlags());
        plain->show();
        // With no preferred size set, the contents' size stays below the same 660 limit.
        QVERIFY(plain->width() < 700 - 40);
    }

    // The dialog host: a hosted form that refuses keeps the dialog open; one that finishes by
    // itself ends the dialog with its result.
    void dialogHostFollowsItsForm()
    {
        auto *page = new ProbePage(21, nullptr, nullptr);
        page->accepts = false;
        // Qt::Widget flags let the form be embedded in the dialog instead of opening as a window
        // of its own.
        auto *form = new TAdminFormGeneric(page, nullptr, Qt::Widget);
        TAdminFormVelnor dialog(form, nullptr, adminDialogFlags());
        QCOMPARE(form->parentWidget(), &dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" "));
        dialog.show();
        // Closing the dialog goes through the hosted form, which asks its page, so the refusal
        // keeps the dialog visible.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        page->accepts = true;
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());

        auto *second = new TAdminFormGeneric(new ProbePage(21, nullptr, nullptr), nullptr, Qt::Widget);
        TAdminFormVelnor modal(second, nullptr, adminDialogFlags());
        // The zero-delay timer fires inside exec's event loop, and the form's accept ends the
        // modal dialog with the form's result of 1.
        QTimer::singleShot(0, second, [second] { second->accept(); });
        QCOMPARE(modal.exec(), 1);
    }
};
VELNOR_TEST_CLASS(AdminHostTest);

#include "tst_adminforms.moc"
