// The scoring and the user and password settings pages in their host forms, driven through their own
// controls on a session over the real database: load, edit, close (save), reload; failed writes and
// commits (real triggers) that lose nothing and can be retried or left; who may change what.
#include "adminframework/adminformgeneric.h"
#include "admin/settings/scoringsystemsettings.h"
#include "admin/settings/usersystemsettings.h"
#include "app/shellregistry.h"
#include "records/appsession.h"
#include "httpibase/cloudsession.h"
#include "support/dbfaults.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/sessiondatabase.h"
#include "support/clickbutton.h"
#include "support/testmain.h"
#include "uiwidgets/tbuttongroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using velnor::test::CloudSessionDatabase;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;
using velnor::test::SessionDatabase;

namespace {
const QString saveFailed = QStringLiteral("We couldn't save options details.");
const QString commitFailed = QStringLiteral("We couldn't commit options details.");

QVariant column(const QSqlDatabase &db, const QString &name)
{
    return velnor::test::scalar(db, QStringLiteral("select %1 from G_SETTINGS where APP_NUM = 2").arg(name));
}

// A session over the fixture with the edition's settings read from the row and a signed-in user
// of the given access level; its main connection local, or on the cloud (the test tunnel service,
// whose commits a test may refuse).
struct PageWorld
{
    explicit PageWorld(int access, bool onCloud = false)
    {
        if (onCloud)
            cloud = std::make_unique<CloudSessionDatabase>();
        else
            local = std::make_unique<SessionDatabase>();
        if (!(onCloud ? cloud->ok() : local->ok())) {
            error = onCloud ? cloud->error() : local->error();
            return;
        }
        session.attachDatabases();
        session.currentUser()->userNum = 1;
        session.currentUser()->userAccess = access;
        TTaskResult result;
        loaded = TProgramSettings::instance()->loadDatabaseSettings(result, session.mainDatabase());
        error = result.fullText();
    }
    bool ok() const { return loaded; }
    // Where the rows are: the local database, or the cloud service's own.
    QSqlDatabase rows() const { return cloud ? cloud->server() : local->main(); }
    QVariant column(const QString &name) const { return ::column(rows(), name); }

    // The host form the main window gets for (id, showPage), and its page.
    template <typename Page>
    std::unique_ptr<TAdminFormGeneric> open(int id, Page *&page)
    {
        TAdminForm *form = TShellRegistry::instance().createAdminForm(id, 1, 0, &session, nullptr);
        auto *host = qobject_cast<TAdminFormGeneric *>(form);
        page = host ? qobject_cast<Page *>(host->page()) : nullptr;
        if (host)
            host->show();
        return std::unique_ptr<TAdminFormGeneric>(host);
    }

    std::unique_ptr<SessionDatabase> local;
    std::unique_ptr<CloudSessionDatabase> cloud;
    TAppSession session;
    bool loaded = false;
    QString error;
};
} // namespace

class ScoringSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void editSaveReload()
    {
        PageWorld world(3);
        QVERIFY2(world.ok(), qPrintable(world.error));
        TScoringSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_SCORING, page);
        QVERIFY(page);
        QCOMPARE(host->formId, 14);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("Scoring"));
        QCOMPARE(page->helpPage(), QStringLiteral("/admin/scoring_system_settings.html"));
        const TProgramSettings *settings = TProgramSettings::instance();
        QCOMPARE(page->score_retry_wrong->isChecked(), settings->scoreRetryWrong);
        QCOMPARE(page->score_content_per_note->isChecked(), settings->scoreContentPerNote);
        QVERIFY(page->rbScoreDisplayQuestionQtyDetailedFull->isChecked());
        const bool retry = !settings->scoreRetryWrong;

        velnor::test::clickButton(page->score_retry_wrong);
        velnor::test::clickButton(page->rbScoreDisplayQuestion);
        MessageBoxScript boxes;
        QVERIFY(host->close());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), 0);
        QCOMPARE(world.column("SCORE_RETRY_WRONG").toBool(), retry);

        // Read back from the row into fresh settings, a new page shows the edit.
        TProgramSettings::setInstance(TProgramSettings());
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult result;
        VERIFY_OK(result, TProgramSettings::instance()->loadDatabaseSettings(result, world.rows()));
        auto again = world.open(ADMIN_SCORING, page);
        QVERIFY(page->rbScoreDisplayQuestion->isChecked());
        QCOMPARE(page->score_retry_wrong->isChecked(), retry);
        // Closing without a change touches nothing (a refused write would show).
        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        QVERIFY(again->close());
        QCOMPARE(boxes.count(), 0);
    }

    // A refused write or commit: the error box names it, the settings object is as before, the page
    // keeps the edit; staying (No) and retrying saves it, leaving (Yes) closes without it.
    void failedWriteLosesNothing_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("write refused") << false;
        QTest::newRow("commit refused") << true;
    }
    void failedWriteLosesNothing()
    {
        QFETCH(bool, commit);
        PageWorld world(3, commit);
        QVERIFY2(world.ok(), qPrintable(world.error));
        DatabaseFaults faults(world.rows());
        // A write refused by a trigger of the local database, or a commit the cloud refuses.
        const auto arm = [&](bool on) {
            if (!commit)
                return faults.failWrites("G_SETTINGS", on);
            world.cloud->cloud.service.refuseTransactions = on ? 100 : 0;
            return true;
        };
        const QString refusal = commit ? velnor::test::TunnelService::refusedCommitText() : DatabaseFaults::refusalText();
        TScoringSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_SCORING, page);
        const TProgramSettings before = *TProgramSettings::instance();
        velnor::test::clickButton(page->rbScoreDisplayQuestionDetailedFull);
        velnor::test::clickButton(page->score_content_per_note);
        QVERIFY2(arm(true), qPrintable(faults.error()));
        QSignalSpy finished(host.get(), &TAdminForm::finished);
        {
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!host->close());
            QCOMPARE(boxes.texts(), (QStringList{commit ? commitFailed : saveFailed, TSettingsSaveQuestion()}));
            QVERIFY2(boxes.seen().first().details.contains(refusal) || boxes.seen().first().text.contains(refusal),
                     qPrintable(boxes.seen().first().details));
        }
        QVERIFY(host->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(TProgramSettings::instance()->scoreDisplay, before.scoreDisplay);
        QCOMPARE(TProgramSettings::instance()->scoreContentPerNote, before.scoreContentPerNote);
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), before.scoreDisplay);
        QVERIFY(page->rbScoreDisplayQuestionDetailedFull->isChecked());

        // Retried once the database takes it.
        QVERIFY2(arm(false), qPrintable(faults.error()));
        QVERIFY(host->close());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), 1);
        QCOMPARE(world.column("SCORE_CONTENT_PER_NOTE").toBool(), !before.scoreContentPerNote);

        // Leaving without saving: the window closes, nothing is stored anywhere.
        auto second = world.open(ADMIN_SCORING, page);
        velnor::test::clickButton(page->rbScoreDisplayQuestion);
        QVERIFY2(arm(true), qPrintable(faults.error()));
        MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Yes});
        QVERIFY(second->close());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(TProgramSettings::instance()->scoreDisplay, 1);
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), 1);
        QVERIFY(page->rbScoreDisplayQuestionDetailedFull->isChecked());
    }

    // A stored display no button shows: none is checked, and closing after another change keeps it.
    void unknownDisplayIsKept()
    {
        PageWorld world(3);
        QVERIFY2(world.ok(), qPrintable(world.error));
        VERIFY_RUN(world.rows(), "update G_SETTINGS set SCORE_DISPLAY = 7 where APP_NUM = 2");
        TProgramSettings::instance()->scoreDisplay = 7;
        TScoringSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_SCORING, page);
        QCOMPARE(page->scoreDisplayGroup->checkedId(), -1);
        velnor::test::clickButton(page->score_retry_wrong);
        QVERIFY(host->close());
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), 7);
        QCOMPARE(world.column("SCORE_RETRY_WRONG").toBool(), TProgramSettings::instance()->scoreRetryWrong);
    }

private:
    static QString TSettingsSaveQuestion() { return QStringLiteral("Your changes have not been saved.  Close without saving them?"); }
};
VELNOR_TEST_CLASS(ScoringSettingsTest);

class UserSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void editSaveReload()
    {
        PageWorld world(3);
        QVERIFY2(world.ok(), qPrintable(world.error));
        TUserSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_USER, page);
        QVERIFY(page);
        QCOMPARE(host->formId, 10);
        QCOMPARE(host->windowCaption->text(), QStringLiteral("User & Password Settings"));
        QVERIFY(page->grpPasswordStrength->isEnabled());
        QCOMPARE(page->sbPasswordLength->minimum(), 6);
        QCOMPARE(page->sbPasswordLength->maximum(), 100);
        QCOMPARE(page->sbPasswordLength->value(), 8);
        QVERIFY(page->allowNewUsers->isChecked());

        velnor::test::clickButton(page->allowNewUsers);
        velnor::test::clickButton(page->user_can_change_instrument);
        page->sbPasswordLength->setValue(12);
        velnor::test::clickButton(page->cbPasswordNumbers);
        velnor::test::clickButton(page->cbPasswordPunctuation);
        MessageBoxScript boxes;
        QVERIFY(host->close());
        QCOMPARE(boxes.count(), 0);
        const QSqlDatabase db = world.rows();
        QCOMPARE(column(db, "USER_AUTO_ENROL").toInt(), 0);
        QCOMPARE(column(db, "USER_CAN_CHANGE_INSTRUMENT").toInt(), 0);
        QCOMPARE(column(db, "PWS_LENGTH").toInt(), 12);
        QCOMPARE(column(db, "PWS_NUMBERS").toInt(), 1);
        QCOMPARE(column(db, "PWS_PUNCTUATION").toInt(), 1);
        QCOMPARE(column(db, "PWS_UPPERLOWER").toInt(), 0);

        TProgramSettings::setInstance(TProgramSettings());
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult result;
        VERIFY_OK(result, TProgramSettings::instance()->loadDatabaseSettings(result, db));
        auto again = world.open(ADMIN_USER, page);
        QVERIFY(!page->allowNewUsers->isChecked());
        QVERIFY(!page->user_can_change_instrument->isChecked());
        QCOMPARE(page->sbPasswordLength->value(), 12);
        QVERIFY(page->cbPasswordNumbers->isChecked() && page->cbPasswordPunctuation->isChecked());
        QVERIFY(again->close());
    }

    // The password rules: enabled for a System Administrator only, and an Administrator's save never
    // writes them, even when the group was enabled behind the page's back.
    void passwordRulesForSystemAdministrators_data()
    {
        QTest::addColumn<int>("access");
        QTest::newRow("administrator") << 2;
        QTest::newRow("system administrator") << 3;
    }
    void passwordRulesForSystemAdministrators()
    {
        QFETCH(int, access);
        PageWorld world(access);
        QVERIFY2(world.ok(), qPrintable(world.error));
        TUserSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_USER, page);
        QCOMPARE(page->grpPasswordStrength->isEnabled(), access == 3);
        page->grpPasswordStrength->setEnabled(true);
        page->sbPasswordLength->setValue(20);
        velnor::test::clickButton(page->cbPasswordUpperLower);
        velnor::test::clickButton(page->allowNewUsers);
        QVERIFY(host->close());
        const QSqlDatabase db = world.rows();
        QCOMPARE(column(db, "USER_AUTO_ENROL").toInt(), 0);
        QCOMPARE(column(db, "PWS_LENGTH").toInt(), access == 3 ? 20 : 8);
        QCOMPARE(column(db, "PWS_UPPERLOWER").toInt(), access == 3 ? 1 : 0);
        QCOMPARE(TProgramSettings::instance()->pwsLength, access == 3 ? 20 : 8);
    }

    void dependentBoxesFollowAllowChanges()
    {
        PageWorld world(3);
        QVERIFY2(world.ok(), qPrintable(world.error));
        TUserSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_USER, page);
        const bool instrument = page->user_can_change_instrument->isChecked();
        velnor::test::clickButton(page->allowUserChanges);
        for (QCheckBox *box : {page->allowUserChangesClass, page->user_can_change_name, page->user_can_change_email}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(page->user_can_change_instrument->isChecked(), instrument);
        QVERIFY(page->user_can_change_instrument->isEnabled());
        velnor::test::clickButton(page->allowUserChanges);
        QVERIFY(page->allowUserChangesClass->isEnabled() && !page->allowUserChangesClass->isChecked());
        QVERIFY(host->close());
        QCOMPARE(world.column("USER_CHANGE_DETAILS").toInt(), 1);
        QCOMPARE(world.column("USER_CHANGE_DETAILS_CLASS").toInt(), 0);
        QCOMPARE(world.column("USER_CAN_CHANGE_EMAIL").toInt(), 0);
    }

    // A stored length below the spin box's minimum shows as 6 and is not rewritten by a close
    // without changes (a refused write would show).
    void shortStoredLengthIsNotRewritten()
    {
        PageWorld world(3);
        QVERIFY2(world.ok(), qPrintable(world.error));
        VERIFY_RUN(world.rows(), "update G_SETTINGS set PWS_LENGTH = 4 where APP_NUM = 2");
        TProgramSettings::instance()->pwsLength = 4;
        DatabaseFaults faults(world.rows());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        TUserSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_USER, page);
        QCOMPARE(page->sbPasswordLength->value(), 6);
        MessageBoxScript boxes;
        QVERIFY(host->close());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(world.column("PWS_LENGTH").toInt(), 4);
    }

    // "Use login name ..." is saved at once and makes the user lists reload; a refused commit
    // reloads nothing, keeps the settings and leaves the click for the next save.
    void loginNameSavedAtOnce()
    {
        PageWorld world(3, true);
        QVERIFY2(world.ok(), qPrintable(world.error));
        TUserSystemSettings *page = nullptr;
        auto host = world.open(ADMIN_USER, page);
        QSignalSpy reloads(&world.session, &TAppSession::usersReloaded);
        QVERIFY(!TProgramSettings::instance()->formsOnlyLoginName);
        velnor::test::clickButton(page->onlyLoginName);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(reloads.at(0).at(0).toInt(), 0);
        QVERIFY(TProgramSettings::instance()->formsOnlyLoginName);
        QCOMPARE(world.column("FORMS_ONLY_LOGIN_NAME").toInt(), 1);

        world.cloud->cloud.service.refuseTransactions = 1;
        {
            MessageBoxScript boxes;
            velnor::test::clickButton(page->onlyLoginName);
            QCOMPARE(boxes.texts(), QStringList{commitFailed});
        }
        QCOMPARE(reloads.count(), 1);
        QVERIFY(TProgramSettings::instance()->formsOnlyLoginName);
        QCOMPARE(world.column("FORMS_ONLY_LOGIN_NAME").toInt(), 1);
        QVERIFY(!page->onlyLoginName->isChecked());

        QVERIFY(host->close());
        QCOMPARE(world.column("FORMS_ONLY_LOGIN_NAME").toInt(), 0);
        QVERIFY(!TProgramSettings::instance()->formsOnlyLoginName);
    }
};
VELNOR_TEST_CLASS(UserSettingsTest);

#include "tst_settingspages.moc"
