// The first-run setup wizard on a real database: its pages by installation, Done creating the first
// system administrator with full security, an invalid account staying on its page, and the keys and
// closing that a first run refuses.
#include "shellfixture.h"

#include "app/setupwizard.h"
#include "core/programsettings.h"
#include "database/resourcefiles.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using velnor::test::ShellFixture;
using velnor::test::TestDatabase;

namespace shellwizard_test {
int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace shellwizard_test
using namespace shellwizard_test;

class ShellWizardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        qputenv("VELNOR_WAVE_SYSTEM", "null");
    }

    void pagesByInstallation_data()
    {
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("empty database") << false << false << QList<int>{0, 1, 2};
        QTest::newRow("users exist") << true << false << QList<int>{0, 1};
        QTest::newRow("cloud") << false << true << QList<int>{1};
    }
    void pagesByInstallation()
    {
        QFETCH(bool, withUser);
        QFETCH(bool, cloud);
        QFETCH(QList<int>, pages);
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery q(connection);
        QVERIFY(q.exec("DELETE FROM G_USER WHERE USER_NUM > 0"));
        if (withUser)
            QVERIFY(q.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS) VALUES (1000001, 'ada', 0)"));
        TProgramSettings::instance()->setAppNum(2);
        TProgramSettings::instance()->databaseCloud = cloud;
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        QCOMPARE(wizard.pageIds(), pages);
        TProgramSettings::instance()->databaseCloud = false;
    }

    void doneCreatesTheAdministrator()
    {
        ShellFixture fixture;
        TestDatabase db;
        QSqlDatabase connection = db.open();
        QSqlQuery q(connection);
        QVERIFY(q.exec("DELETE FROM G_USER WHERE USER_NUM > 0"));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->programRunOnce = false;
        settings->securityLevel = 0;
        TSetupWizard wizard(connection, nullptr, nullptr, true);
        wizard.show();
        wizard.next();
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TSetupWizard::UserPage));

        // Escape and the close request do not end a first run.
        QTest::keyClick(&wizard, Qt::Key_Escape);
        QVERIFY(!wizard.close());
        QVERIFY(wizard.isVisible());

        // An account without a name stays on its page.
        wizard.accept();
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(wizard.lastError(), QString("Please enter a user name."));
        QCOMPARE(wizard.result(), 0);
        QCOMPARE(count(connection, "SELECT COUNT(*) FROM G_USER WHERE USER_NUM > 0"), 0);

        wizard.loginEdit()->setText("admin");
        wizard.passwordEdit()->setText("Str0ng&Long!pass");
        wizard.firstNameEdit()->setText("Ada");
        wizard.lastNameEdit()->setText("Admin");
        wizard.accept();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(count(connection, "SELECT COUNT(*) FROM G_USER WHERE LOGIN_NAME = 'admin' AND USER_ACCESS = 3 "
                                   "AND CLASS_NUM = 1"),
                 1);
        QCOMPARE(count(connection, "SELECT SECURITY_LEVEL FROM G_SETTINGS WHERE APP_NUM = 2"), 2);
        QCOMPARE(fixture.iniValue("program/programRunOnce").toBool(), true);
    }
};

VELNOR_TEST_CLASS(ShellWizardTest);
#include "tst_shellwizard.moc"
