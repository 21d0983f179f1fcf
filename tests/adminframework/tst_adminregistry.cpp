// The form registry: first registrar of an id wins, host forms before registered forms, the g_admin
// help addresses and the edition's menu tree read from the real database, and the shell hooks the
// framework installs before the program's entry.
#include "adminframework/adminmanager.h"
#include "app/shellregistry.h"
#include "core/mocktranslator.h"
#include "core/programsettings.h"
#include "records/appsession.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// A form that remembers what its registrar was asked.
class ProbeForm : public TAdminForm
{
    Q_OBJECT
public:
    ProbeForm(int id, QObject *owner, QWidget *parent, int tab = -1, int currentNum = -1, int maker = 0)
        : TAdminForm(id, owner, parent), tab(tab), currentNum(currentNum), maker(maker)
    {
    }
    void retranslate() override {}
    const int tab;
    const int currentNum;
    const int maker;
};

class ProbeRegistrar : public TRegisteredAdmin
{
public:
    ProbeRegistrar(int id, int maker) : TRegisteredAdmin(id, 1), m_maker(maker) {}
    TAdminForm *create(int tab, QObject *owner, QWidget *parent, int currentNum) override
    {
        return new ProbeForm(formId, owner, parent, tab, currentNum, m_maker);
    }

private:
    int m_maker;
};

// Forms and hosts that only this test registers, under ids no program form uses.
const int probeId = 9001;
const TRegisteredAdminOf<ProbeForm> *plainRegistrar()
{
    static TRegisteredAdminOf<ProbeForm> registrar(9002, 2);
    return &registrar;
}

QString menuText(const TAdminManager &manager)
{
    QStringList parts;
    for (const auto &top : manager.menus()) {
        QStringList children;
        for (const auto &child : top->children)
            children << QStringLiteral("%1:%2").arg(child->MENU_ID).arg(child->caption);
        parts << QStringLiteral("%1:%2[%3]").arg(top->MENU_ID).arg(top->caption, children.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}
} // namespace

class AdminRegistryTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TAdminManager::destroyInstance(); }

    void firstFormRegistrarWins()
    {
        ProbeRegistrar first(probeId, 1);
        ProbeRegistrar second(probeId, 2);
        QVERIFY(TAdminManager::duplicateFormIds().contains(probeId));
        QObject owner;
        std::unique_ptr<TAdminForm> form(TAdminManager::instance()->createForm(probeId, 3, 77, &owner, nullptr));
        auto *probe = qobject_cast<ProbeForm *>(form.get());
        QVERIFY(probe);
        QCOMPARE(probe->maker, 1);
        QCOMPARE(probe->formId, probeId);
        QCOMPARE(probe->tab, 3);
        QCOMPARE(probe->currentNum, 77);
        QCOMPARE(probe->owner(), &owner);
        QVERIFY(!TAdminManager::instance()->createForm(probeId + 50, 0, 0, nullptr, nullptr));
        // The plain registrar builds Form(id, owner, parent).
        std::unique_ptr<TAdminForm> plain(TAdminManager::instance()->createForm(plainRegistrar()->formId, 0, 0, &owner, nullptr));
        QVERIFY(plain);
        QCOMPARE(plain->owner(), &owner);
    }

    // A host registered for (id, showPage) comes first; other pages of the id fall through to the
    // registered form with showPage as its tab.
    void hostFormsComeFirst()
    {
        ProbeRegistrar registered(probeId, 1);
        TAdminHostRegistrar host(probeId, 1, [](int id, int currentNum, QObject *owner, QWidget *parent) {
            return new ProbeForm(id, owner, parent, -1, currentNum, 99);
        });
        TAdminHostRegistrar again(probeId, 1, nullptr);
        QVERIFY(TAdminManager::duplicateHosts().contains(qMakePair(probeId, qulonglong(1))));
        TAdminManager *manager = TAdminManager::instance();
        std::unique_ptr<TAdminForm> hosted(manager->createAdminForm(probeId, 1, 5, nullptr, nullptr));
        QCOMPARE(qobject_cast<ProbeForm *>(hosted.get())->maker, 99);
        QCOMPARE(qobject_cast<ProbeForm *>(hosted.get())->currentNum, 5);
        std::unique_ptr<TAdminForm> other(manager->createAdminForm(probeId, 2, 6, nullptr, nullptr));
        QCOMPARE(qobject_cast<ProbeForm *>(other.get())->maker, 1);
        QCOMPARE(qobject_cast<ProbeForm *>(other.get())->tab, 2);
        QVERIFY(!manager->createAdminForm(probeId + 60, 1, 0, nullptr, nullptr));
    }

    // The shell's waiting hooks are the registry's, installed by static initialisation.
    void shellHooksInstalled()
    {
        TShellRegistry &shell = TShellRegistry::instance();
        QVERIFY(shell.loadAdminMenus && shell.translateAdminCaptions && shell.destroyAdminManager && shell.createAdminForm);
        ProbeRegistrar registered(probeId, 4);
        TAppSession session(false);
        std::unique_ptr<TAdminForm> form(shell.createAdminForm(probeId, 0, 8, &session, nullptr));
        QVERIFY(form);
        QCOMPARE(form->session(), &session);
        QCOMPARE(qobject_cast<ProbeForm *>(form.get())->currentNum, 8);
    }

    void menusAndHelpFromDatabase()
    {
        velnor::test::TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        // Edition 4 gets a menu with a row whose parent is missing and one whose parent is a child.
        VERIFY_RUN(db, "delete from G_ADMIN_MENU where APP_NUM = 4");
        VERIFY_RUN(db, "insert into G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) values (4, 5, 0, 'Top', 0)");
        VERIFY_RUN(db, "insert into G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) values (4, 51, 5, 'Probe', 9001)");
        VERIFY_RUN(db, "insert into G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) values (4, 52, 5, 'Nobody', 9555)");
        VERIFY_RUN(db, "insert into G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) values (4, 60, 7, 'Orphan', 0)");
        VERIFY_RUN(db, "insert into G_ADMIN_MENU (APP_NUM, MENU_ID, PARENT_ID, CAPTION, ADMIN_FORM_ID) values (4, 61, 51, 'Grandchild', 0)");
        VERIFY_RUN(db, "update G_ADMIN set HELP_URL = '/admin/probe_%1.html' where ADMIN_FORM_ID = 13");
        ProbeRegistrar first(probeId, 1);
        ProbeRegistrar second(probeId, 2);

        TAdminManager *manager = TAdminManager::instance();
        TTaskResult result;
        VERIFY_OK(result, manager->loadMenus(result, db, 4));
        QCOMPARE(menuText(*manager), QStringLiteral("5:Top[51:Probe,52:Nobody]"));
        QCOMPARE(manager->findMenuItem(51)->registrar, static_cast<TRegisteredAdmin *>(&first));
        QVERIFY(!manager->findMenuItem(52)->registrar);
        QVERIFY(!manager->findMenuItem(60) && !manager->findMenuItem(61));
        QCOMPARE(manager->findMenuItem(5)->children.size(), size_t(2));

        // The edition's own menu as supplied: groups with the settings, topics, editors and the library.
        VERIFY_OK(result, manager->loadMenus(result, db, 2));
        QCOMPARE(menuText(*manager),
                 QStringLiteral("1:General[11:Security,12:Network,13:Language and Terminology,14:Sound and Pictures] "
                                "2:Topics[21:Groups and Topics] "
                                "3:Reference Data[31:Chords,32:Scales,33:Terms,34:Concepts,35:Composers] "
                                "4:Library[41:Questions,42:Question Categories]"));
        QCOMPARE(manager->findMenuItem(33)->ADMIN_FORM_ID, 54);

        // Help addresses: "%1" takes the number, others come back as stored, unknown ids empty.
        QCOMPARE(manager->helpUrl(13, 0), QStringLiteral("/admin/probe_0.html"));
        QCOMPARE(manager->helpUrl(13, 12), QStringLiteral("/admin/probe_12.html"));
        QCOMPARE(manager->helpUrl(11, 5), QStringLiteral("/admin/security.html"));
        QVERIFY(manager->helpUrl(9999, 0).isEmpty());

        // A second load keeps the help records read first and rebuilds the menu.
        VERIFY_RUN(db, "update G_ADMIN set HELP_URL = '/changed.html' where ADMIN_FORM_ID = 11");
        VERIFY_RUN(db, "delete from G_ADMIN_MENU where APP_NUM = 3");
        VERIFY_OK(result, manager->loadMenus(result, db, 3));
        QVERIFY(manager->menus().empty());
        QCOMPARE(manager->helpUrl(11, 0), QStringLiteral("/admin/security.html"));
        // A new registry reads them again.
        TAdminManager::destroyInstance();
        VERIFY_OK(result, TAdminManager::instance()->loadMenus(result, db, 3));
        QCOMPARE(TAdminManager::instance()->helpUrl(11, 0), QStringLiteral("/changed.html"));
        // The registrars outlive the registry.
        QVERIFY(TAdminManager::registrars().contains(&first));
    }

    void failedReadReportsTheStatement()
    {
        velnor::test::TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, "drop table G_ADMIN_MENU");
        TTaskResult result;
        QVERIFY(!TAdminManager::instance()->loadMenus(result, db, 2));
        QVERIFY(!result.isOk());
        QVERIFY2(result.fullText().contains("G_ADMIN_MENU"), qPrintable(result.fullText()));
        // The help records were read before the menu failed.
        QCOMPARE(TAdminManager::instance()->helpUrl(12, 0), QStringLiteral("/admin/network.html"));
    }

    // Captions are translated from the stored text each time, so a second language change starts
    // from the source and not from the first translation.
    void captionsTranslateFromTheStoredText()
    {
        velnor::test::TestDatabase tdb;
        QSqlDatabase db;
        VERIFY_OPEN(tdb, db);
        TAdminManager *manager = TAdminManager::instance();
        TTaskResult result;
        VERIFY_OK(result, manager->loadMenus(result, db, 2));
        TMockTranslator translator;
        QCoreApplication::installTranslator(&translator);
        TShellRegistry::instance().translateAdminCaptions();
        TShellRegistry::instance().translateAdminCaptions();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(manager->findMenuItem(12)->caption, QStringLiteral("nETWORK"));
        QCOMPARE(manager->findMenuItem(12)->sourceCaption, QStringLiteral("Network"));
        manager->translateCaptions();
        QCOMPARE(manager->findMenuItem(3)->caption, QStringLiteral("Reference Data"));
    }
};
VELNOR_TEST_CLASS(AdminRegistryTest);

#include "tst_adminregistry.moc"
