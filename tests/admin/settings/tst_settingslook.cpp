// The settings pages and panes under the compiled style sheet: the host's caption is a heading, the
// help button has its icon, nothing is cut off. With $VELNOR_SCREENSHOT_DIR set (a run under Xvfb)
// each window is also written there as a picture.
#include "adminframework/adminformgeneric.h"
#include "admin/settings/scoringsystemsettings.h"
#include "admin/settings/settingspapersize.h"
#include "admin/settings/settingsscaledegrees.h"
#include "admin/settings/usersystemsettings.h"
#include "app/shellregistry.h"
#include "records/appsession.h"
#include "support/sessiondatabase.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "ui/stylesheetloader.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
using velnor::test::saveShot;

// Every check box and group box shows its whole text (its size is at least its hint's width).
QStringList cutOff(QWidget *window)
{
    return velnor::test::cutOff<QCheckBox, QGroupBox>(window);
}
} // namespace

class SettingsLookTest : public QObject
{
    Q_OBJECT
private slots:
    void hostFormsUnderTheStyleSheet_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("shot");
        QTest::newRow("scoring") << int(ADMIN_SCORING) << 3 << "scoring_settings.png";
        QTest::newRow("users") << int(ADMIN_USER) << 3 << "user_password_settings.png";
        QTest::newRow("users, administrator") << int(ADMIN_USER) << 2 << "user_password_settings_administrator.png";
    }
    void hostFormsUnderTheStyleSheet()
    {
        QFETCH(int, id);
        QFETCH(int, access);
        QFETCH(QString, shot);
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        velnor::test::SessionDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TAppSession session;
        session.attachDatabases();
        session.currentUser()->userAccess = access;
        TTaskResult result;
        QVERIFY(TProgramSettings::instance()->loadDatabaseSettings(result, db.main()));
        std::unique_ptr<TAdminForm> form(TShellRegistry::instance().createAdminForm(id, 1, 0, &session, nullptr));
        auto *host = qobject_cast<TAdminFormGeneric *>(form.get());
        QVERIFY(host);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        velnor::test::settle();
        saveShot(host, shot);
        QVERIFY(QFontInfo(host->windowCaption->font()).pixelSize() > QFontInfo(host->page()->font()).pixelSize());
        QVERIFY(!host->btnHelp->icon().isNull());
        QCOMPARE(cutOff(host), QStringList());
        QVERIFY(host->close());
    }

    // The panes as a host puts them: the paper size beside the report choices, the scale degrees alone.
    void panesUnderTheStyleSheet()
    {
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        velnor::test::SettingsScope settings;
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *paper = new TSettingsPaperSize(&window);
        paper->setPaperSize(QStringLiteral("A4"));
        paper->setEndlessPage(true);
        paper->setOnlyLoginName(true);
        row->addWidget(paper);
        auto *degrees = new TSettingsScaleDegrees(&window);
        degrees->setScaleDegreeNaming(1);
        row->addWidget(degrees);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        velnor::test::settle();
        saveShot(&window, QStringLiteral("paper_size_and_scale_degree_panes.png"));
        QCOMPARE(cutOff(&window), QStringList());
    }
};
VELNOR_TEST_CLASS(SettingsLookTest);

#include "tst_settingslook.moc"
