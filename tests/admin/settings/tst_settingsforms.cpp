// The security, language and terminology, network and sound settings forms on a session over the real
// database, driven through their own controls: load, edit, close (save), reload; refused writes that
// lose nothing; the proxy pane's checks. With $VELNOR_SCREENSHOT_DIR set (a run under Xvfb) each form
// is also written there as a picture.
#include "admin/settings/frmadmingeneral.h"
#include "admin/settings/frmadminlanguage.h"
#include "admin/settings/frmadminnetwork.h"
#include "admin/settings/frmadminsoundpic.h"
#include "admin/settings/settingslanguage.h"
#include "admin/settings/settingsnetworkproxy.h"
#include "admin/settings/settingssoundpanes.h"
#include "app/shellregistry.h"
#include "core/i18nsystem.h"
#include "core/scrambler.h"
#include "records/appsession.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/mididevices/mididevice.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "ui/stylesheetloader.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxScript;
using velnor::test::SessionDatabase;

namespace {
// A session over the fixture with the edition's row read and a signed-in System Administrator.
struct FormWorld
{
    // The constructor leaves loaded false on every failure path, so ok() is the one check a test
    // needs, and error carries the text that QVERIFY2 prints.
    FormWorld()
    {
        // Stop before the session is touched when the fixture database did not open; the
        // database's own error text becomes the message.
        if (!db.ok()) {
            error = db.error();
            return;
        }
        session.attachDatabases();
        // User 1 with access 3 is the signed-in System Administrator the struct's comment names;
        // visibility() later lowers userAccess to try other users.
        session.currentUser()->userNum = 1;
        session.currentUser()->userAccess = 3;
        TTaskResult result;
        // Fills the process-wide TProgramSettings instance from the row. Every form opened through
        // open() reads and edits that one instance, so tests set fields on it before opening a
        // form.
        loaded = TProgramSettings::instance()->loadDatabaseSettings(result, db.main());
        // Taken even when loading succeeds, so a later QVERIFY2 on ok() can show it.
        error = result.fullText();
    }
    bool ok() const { return loaded; }
    // Reads one column of the APP_NUM 2 row from the database itself, not from the settings
    // object. Tests use it to tell what a close actually wrote from what only changed in memory.
    // The name is spliced into the SQL, so callers pass fixed column names.
    QVariant column(const QString &name) const
    {
        return velnor::test::scalar(db.main(), QStringLiteral("select %1 from G_SETTINGS where APP_NUM = 2").arg(name));
    }
    // Inserts a user with bound values, using the login as both login name and last name. It
    // returns false when the insert fails, for example on a user number already taken, so callers
    // wrap it in QVERIFY.
    bool addUser(int number, const QString &login, const QString &password, int access)
    {
        QSqlQuery q(db.main());
        q.prepare("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, PASS_WORD, USER_ACCESS, FIRST_NAME, LAST_NAME) "
                  "VALUES (:n, :l, :p, :a, 'Ada', :l)");
        q.bindValue(":n", number);
        q.bindValue(":l", login);
        q.bindValue(":p", password);
        q.bindValue(":a", access);
        return q.exec();
    }
    // Builds the admin form for id through the shell registry, with 0 for the tab and the next
    // argument, the world's session and no parent. A form of the wrong class is deleted and a null
    // pointer is returned, so QVERIFY(form) catches a wrong id. The form is shown so that close()
    // runs the form's own close handling.
    template <typename Form>
    std::unique_ptr<Form> open(int id)
    {
        TAdminForm *form = TShellRegistry::instance().createAdminForm(id, 0, 0, &session, nullptr);
        auto *typed = qobject_cast<Form *>(form);
        if (!typed)
            delete form;
        else
            typed->show();
        return std::unique_ptr<Form>(typed);
    }
    // The settings as the row stores them, in a fresh object.
    static void reload(const QSqlDatabase &db)
    {
        TProgramSettings::setInstance(TProgramSettings());
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult result;
        QVERIFY(TProgramSettings::instance()->loadDatabaseSettings(result, db));
    }

    // db is declared before session, so it is built first and destroyed after session.
    SessionDatabase db;
    TAppSession session;
    // Set only by a successful loadDatabaseSettings in the constructor.
    bool loaded = false;
    QString error;
};

// The question shown after a failed save that lets the user leave without saving. Tests answer No
// to keep the form open and try again.
const QString leaveQuestion = QStringLiteral("Your changes have not been saved.  Close without saving them?");
} // namespace

class SecurityFormTest : public QObject
{
    Q_OBJECT
private slots:
    // The form shows the level the row stores (not the one the edition forces in memory); a stored
    // level without a radio, and a close without changes, write nothing.
    void showsAndKeepsTheStoredLevel_data()
    {
        // Each row gives the stored level and the objectName of the radio expected to be checked.
        // Level 1 has no radio, so no button is checked and the empty string stands for that.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        QTest::newRow("no security") << 0 << "secNone";
        QTest::newRow("administration password") << 1 << "";
        QTest::newRow("logins") << 2 << "secLogins";
    }
    void showsAndKeepsTheStoredLevel()
    {
        QFETCH(int, stored);
        QFETCH(QString, checked);
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The level is written straight into the row so the form must show what is stored.
        // ADMIN_PASSWORD_ENC gets a non-empty value so the end of the test can show that closing
        // leaves it alone.
        VERIFY_RUN(world.db.main(), QStringLiteral("update G_SETTINGS set SECURITY_LEVEL = %1, ADMIN_PASSWORD_ENC = 'hash' "
                                                   "where APP_NUM = 2").arg(stored));
        // Brings the singleton in line with the edited row before the form opens.
        FormWorld::reload(world.db.main());
        const QString password = world.column("ADMIN_PASSWORD_ENC").toString();
        auto form = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        QVERIFY(form);
        QCOMPARE(form->windowCaption->text(), QStringLiteral("Security & Record Keeping"));
        // checkedButton() is null when no radio matches, as for level 1; that case is compared as
        // an empty string.
        QAbstractButton *button = form->levels->checkedButton();
        QCOMPARE(button ? button->objectName() : QString(), checked);
        // The single-user options are enabled only for levels below 2. Levels 0 and 1 give
        // enabled; level 2 gives disabled.
        QCOMPARE(form->singleUserOptions->isEnabled(), stored < 2);
        QVERIFY(!form->userLookupBox->isEnabled());
        // Writes to G_SETTINGS are made to fail. If the untouched close tried to write, a box
        // would appear or the close would be refused, so zero boxes and unchanged columns show
        // that nothing was written.
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        // A script with no answers still records any box that appears; the count must stay 0.
        MessageBoxScript boxes;
        QVERIFY(form->close());
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!form->needsRestart);
        QCOMPARE(world.column("SECURITY_LEVEL").toInt(), stored);
        QCOMPARE(world.column("ADMIN_PASSWORD_ENC").toString(), password);
        QVERIFY(!password.isEmpty());
    }

    // Under the program's skin the options for logins that are not required look disabled while full
    // security is chosen, and look and act enabled once a level without login is chosen.
    void singleUserOptionsLookAsTheyAct()
    {
        // Loads the program's stylesheet for app 2. It is cleared again at the end of the test so
        // later tests do not inherit the skin.
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        VERIFY_RUN(world.db.main(), QStringLiteral("update G_SETTINGS set SECURITY_LEVEL = 2 where APP_NUM = 2"));
        FormWorld::reload(world.db.main());
        auto form = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        QVERIFY(form);
        form->show();
        // Waits until the window is exposed so that grab() renders real pixels.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The darkest ink of a control: its text.
        auto ink = [](QWidget *w) {
            const QImage image = w->grab().toImage();
            int darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    darkest = qMin(darkest, qGray(image.pixel(x, y)));
            return darkest;
        };
        // Level 2 is stored, so the options start disabled.
        QVERIFY(!form->singleUserShowCorrect->isEnabled());
        const int disabledCheck = ink(form->singleUserShowCorrect);
        const int disabledVoice = ink(form->singleUserVoiceType);
        // Choosing no security enables the options, and the test then measures them again.
        form->secNone->click();
        QVERIFY(form->singleUserShowCorrect->isEnabled());
        const int enabledCheck = ink(form->singleUserShowCorrect);
        const int enabledVoice = ink(form->singleUserVoiceType);
        // The disabled rendering must be more than 40 gray levels lighter. For example, 140
        // against 30 passes and 60 against 30 fails. The message prints both values.
        QVERIFY2(disabledCheck > enabledCheck + 40, qPrintable(QString("%1 %2").arg(disabledCheck).arg(enabledCheck)));
        QVERIFY2(disabledVoice > enabledVoice + 40, qPrintable(QString("%1 %2").arg(disabledVoice).arg(enabledVoice)));
        // Enabled, they respond.
        const bool before = form->singleUserShowCorrect->isChecked();
        // A real mouse click at x = 8, halfway down, where the check indicator is drawn. It shows
        // that the styled control takes input, which click() would not prove.
        QTest::mouseClick(form->singleUserShowCorrect, Qt::LeftButton, {}, QPoint(8, form->singleUserShowCorrect->height() / 2));
        QCOMPARE(form->singleUserShowCorrect->isChecked(), !before);
        // Picks the stored level 2 again before closing, so no new level is saved.
        form->secLogins->click();
        MessageBoxScript boxes;
        QVERIFY(form->close());
        // Removes the application-wide stylesheet set by the loader.
        qApp->setStyleSheet(QString());
    }

    // Automatic login: the user must exist and the typed (trimmed) password be theirs; it is stored
    // scrambled and never shown; an empty field later keeps it.
    void automaticLogin()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The password is stored as "Secret"; the test later types it in lower case with blanks
        // around it.
        QVERIFY(world.addUser(1000001, "kim", "Secret", 0));
        const int stored = world.column("SECURITY_LEVEL").toInt();
        auto form = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        // Choosing automatic login enables the user lookup and the password field.
        velnor::test::clickButton(form->secAutoLogon);
        QVERIFY(form->userLookupBox->isEnabled() && form->userPassword->isEnabled());
        // Index -1 clears the chosen user, so the close is refused with the missing-user message
        // and the form stays open.
        form->userLookupBox->setCurrentIndex(-1);
        {
            MessageBoxScript boxes;
            QVERIFY(!form->close());
            QCOMPARE(boxes.texts(), QStringList{"You haven't selected a user to automatically login!"});
        }
        form->userLookupBox->setCurrentValue(1000001);
        // A password that does not belong to the user is refused, and the form stays open again.
        form->userPassword->setText(QStringLiteral("wrong"));
        {
            MessageBoxScript boxes;
            QVERIFY(!form->close());
            QCOMPARE(boxes.texts(), QStringList{"Your user password is incorrect!"});
        }
        // Neither refused close changed the stored level.
        QCOMPARE(world.column("SECURITY_LEVEL").toInt(), stored);
        // "  secret " is trimmed to "secret" and accepted although the user's password is
        // "Secret", so the check does not depend on case.
        form->userPassword->setText(QStringLiteral("  secret "));
        QVERIFY(form->close());
        QVERIFY(form->needsRestart);
        // Automatic login is stored as level 3, and the change needs a restart.
        QCOMPARE(world.column("SECURITY_LEVEL").toInt(), 3);
        QCOMPARE(world.column("USER_AUTO_NUM").toInt(), 1000001);
        const QString scrambled = world.column("USER_AUTO_PASSWORD_ENC").toString();
        // The stored value is scrambled; unscrambling it with the settings key gives the trimmed
        // text that was typed.
        QCOMPARE(unscrambleText(scrambled, settingsKey()), QStringLiteral("secret"));

        // Reopening from the stored row: the radio and the user come back, but the password field
        // stays empty.
        FormWorld::reload(world.db.main());
        auto again = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        QVERIFY(again->secAutoLogon->isChecked());
        QVERIFY(again->userPassword->text().isEmpty());
        QCOMPARE(again->userLookupBox->currentValue(0), 1000001);
        QVERIFY(again->close());
        // Closing with the password field empty changes nothing, so no restart is needed and the
        // scrambled password stays as it was.
        QVERIFY(!again->needsRestart);
        QCOMPARE(world.column("USER_AUTO_PASSWORD_ENC").toString(), scrambled);
    }

    // Full security needs a System Administrator and, when it is new, a confirmation.
    void fullSecurity()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Starts from no security, so choosing logins is a new full-security setting.
        VERIFY_RUN(world.db.main(), "update G_SETTINGS set SECURITY_LEVEL = 0 where APP_NUM = 2");
        FormWorld::reload(world.db.main());
        auto form = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        // With no System Administrator user yet, the close shows one refusal box, stays open and
        // puts the radio back on secNone.
        velnor::test::clickButton(form->secLogins);
        {
            MessageBoxScript boxes;
            QVERIFY(!form->close());
            QCOMPARE(boxes.count(), 1);
            QVERIFY(boxes.texts().first().startsWith("You must create a System Administrator user"));
        }
        QVERIFY(form->secNone->isChecked());
        QVERIFY(world.addUser(1000002, "root", "pw", 3));
        // After a System Administrator user is added, the session's user list is read again so
        // that the form's check can see the new user.
        QVERIFY(world.session.readUsers(true, 0));
        velnor::test::clickButton(form->secLogins);
        {
            // Answering No to the full-security confirmation also keeps the form open and puts the
            // radio back on secNone.
            MessageBoxScript boxes({QMessageBox::No});
            QVERIFY(!form->close());
            QVERIFY(boxes.texts().first().startsWith("You have selected to use full security."));
        }
        QVERIFY(form->secNone->isChecked());
        velnor::test::clickButton(form->secLogins);
        // Yes saves level 2, and the change needs a restart.
        MessageBoxScript boxes({QMessageBox::Yes});
        QVERIFY(form->close());
        QVERIFY(form->needsRestart);
        QCOMPARE(world.column("SECURITY_LEVEL").toInt(), 2);
    }

    // A refused write: the whole settings object is as before (the forced level included), the form
    // stays with the choice, and a retry saves it.
    void refusedWriteLosesNothing()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        VERIFY_RUN(world.db.main(), "update G_SETTINGS set SECURITY_LEVEL = 2 where APP_NUM = 2");
        FormWorld::reload(world.db.main());
        // A full copy of the settings object taken before any edit, for comparison after the
        // refused write.
        const TProgramSettings before = *TProgramSettings::instance();
        auto form = world.open<TfrmAdminGeneral>(ADMIN_SECURITY);
        velnor::test::clickButton(form->secNone);
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        {
            // Ok dismisses the failure message and No answers leaveQuestion, so the form stays
            // open with the choice still made.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!form->close());
            QCOMPARE(boxes.texts(), (QStringList{"We couldn't save security details.", leaveQuestion}));
        }
        // Both the in-memory level and the stored level are unchanged after the refused write.
        QCOMPARE(TProgramSettings::instance()->securityLevel, before.securityLevel);
        QCOMPARE(TProgramSettings::instance()->storedSecurityLevel(), before.storedSecurityLevel());
        QVERIFY(form->secNone->isChecked());
        // With writes allowed again, the same form saves the choice on the next close.
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", false));
        QVERIFY(form->close());
        QCOMPARE(world.column("SECURITY_LEVEL").toInt(), 0);
    }
};
VELNOR_TEST_CLASS(SecurityFormTest);

class LanguageFormTest : public QObject
{
    Q_OBJECT
private slots:
    // Writes to G_SETTINGS fail, yet the untouched form closes with no box, so closing it
    // attempted no write.
    void untouchedCloseWritesNothing()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = world.open<TfrmAdminLanguage>(ADMIN_LANG_TERM);
        QVERIFY(form);
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        MessageBoxScript boxes;
        QVERIFY(form->close());
        QCOMPARE(boxes.count(), 0);
    }

    // Terminology changes ask once; Yes carries them into the syllabi that allow it in the same
    // transaction as the row; No saves the row only; a change undone before closing asks nothing.
    void terminologyReachesTheSyllabi_data()
    {
        // Each row gives the cadence radio to end on, the scripted answer to the terminology
        // question, and how many questions are expected. The "changed back" row first picks index
        // 2 and then returns to 0, so nothing has changed.
        QTest::addColumn<int>("cadence");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("asked");
        QTest::newRow("cadence names, apply") << 1 << int(QMessageBox::Yes) << 1;
        QTest::newRow("cadence names, row only") << 2 << int(QMessageBox::No) << 1;
        QTest::newRow("changed back") << 0 << int(QMessageBox::Yes) << 0;
    }
    void terminologyReachesTheSyllabi()
    {
        QFETCH(int, cadence);
        QFETCH(int, answer);
        QFETCH(int, asked);
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QSqlDatabase db = world.db.main();
        // Stored cadence 0, plus a syllabus that allows terminology changes, with one level whose
        // M_CAD row holds 0. That row is what a Yes should update.
        VERIFY_RUN(db, "update G_SETTINGS set LANG_CADENCE = 0 where APP_NUM = 2");
        VERIFY_RUN(db, "insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, ALLOW_TERMINOLOGY_CHANGE) "
                       "values (1000001, 'Own', 1)");
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) values (1000001, 1000001, 1, 'L')");
        VERIFY_RUN(db, "insert into M_CAD (LEVEL_DEF_NUM, TERMINOLOGY) values (1000001, 0)");
        FormWorld::reload(db);
        auto form = world.open<TfrmAdminLanguage>(ADMIN_LANG_TERM);
        // The radios are indexed by cadence value: 0 is uk, 1 is us_perf_auth and 2 is us_auth.
        QRadioButton *radios[] = {form->settingsCadence->cadence_uk, form->settingsCadence->cadence_us_perf_auth,
                                  form->settingsCadence->cadence_us_auth};
        // For cadence 0 this clicks index 2 and then 0, a change followed by its undo. For other
        // rows it clicks the target radio twice.
        velnor::test::clickButton(radios[cadence == 0 ? 2 : cadence]);
        velnor::test::clickButton(radios[cadence]);
        // The spy counts languageOptionsChanged signals; the count must match the questions asked,
        // which is once for a real change and never for an undone one.
        QSignalSpy options(&world.session, &TAppSession::languageOptionsChanged);
        MessageBoxScript boxes({QMessageBox::StandardButton(answer)});
        QVERIFY(form->close());
        QCOMPARE(boxes.count(), asked);
        QCOMPARE(world.column("LANG_CADENCE").toInt(), cadence);
        const int syllabusValue =
            velnor::test::scalar(db, "select TERMINOLOGY from M_CAD where LEVEL_DEF_NUM = 1000001").toInt();
        // The syllabus takes the new cadence only on Yes. For the "changed back" row the value is
        // 0 either way.
        QCOMPARE(syllabusValue, answer == int(QMessageBox::Yes) ? cadence : 0);
        QCOMPARE(options.count(), asked);
    }

    // A refused syllabus update takes the row with it (one transaction); staying keeps the panes'
    // choices and the next close asks again; leaving puts the settings back.
    void refusedSyllabusUpdate()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        const QSqlDatabase db = world.db.main();
        // Stored harmony naming starts at 0.
        VERIFY_RUN(db, "update G_SETTINGS set LANG_CHOPRO = 0 where APP_NUM = 2");
        FormWorld::reload(db);
        auto form = world.open<TfrmAdminLanguage>(ADMIN_LANG_TERM);
        // The click already writes langChoPro into the settings object before any save.
        velnor::test::clickButton(form->settingsHarmony->chopro_letters);
        QVERIFY(TProgramSettings::instance()->langChoPro);
        // The syllabus rows are inserted after the form opened, yet the successful close later
        // updates them, so the syllabi are looked up when saving.
        VERIFY_RUN(db, "insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME, ALLOW_TERMINOLOGY_CHANGE) "
                       "values (1000001, 'Own', 1)");
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_NAME) values (1000001, 1000001, 1, 'L')");
        VERIFY_RUN(db, "insert into M_CHOPRO (LEVEL_DEF_NUM, CS_ROMAN, CS_FIGURED_BASS) values (1000001, 0, 1)");
        DatabaseFaults faults(db);
        // Writes to M_CHOPRO fail, so the syllabus update fails after the row update in the same
        // transaction.
        VERIFY_FAULT(faults, failWrites("M_CHOPRO", true));
        {
            // The answers are Yes to carry the change into the syllabi, Ok to the failure message,
            // and No to the leave question; the form stays open.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!form->close());
            QCOMPARE(boxes.count(), 3);
            QCOMPARE(boxes.texts().at(1), QStringLiteral("We couldn't save your terminology for appropriate syllabi."));
        }
        // The row is still 0, because it was rolled back with the failed syllabus write, while the
        // form's choice stays in memory.
        QCOMPARE(world.column("LANG_CHOPRO").toInt(), 0);
        QVERIFY(TProgramSettings::instance()->langChoPro);
        VERIFY_FAULT(faults, failWrites("M_CHOPRO", false));
        // Once writes are allowed again, the next close asks the terminology question once more;
        // Yes saves both the row and the syllabus.
        MessageBoxScript boxes({QMessageBox::Yes});
        QVERIFY(form->close());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(world.column("LANG_CHOPRO").toInt(), 1);
        QCOMPARE(velnor::test::scalar(db, "select CS_ROMAN from M_CHOPRO where LEVEL_DEF_NUM = 1000001").toInt(), 1);
    }
};
VELNOR_TEST_CLASS(LanguageFormTest);

class TerminologyPanesTest : public QObject
{
    Q_OBJECT
private slots:
    // Setters only move controls; clicks store and mark only what differs.
    void panesStoreOnlyOnClicks()
    {
        // Starting values that the clicks are compared against. The changed flag is cleared so
        // that only this test's actions can set it.
        velnor::test::SettingsScope settings;
        settings->langRhythm = 1;
        settings->langCadence = 0;
        settings->langGermanNotation = false;
        settings->databaseSettingsChanged = false;
        TSettingsNoteNames names;
        TSettingsCadence cadence;
        // The setters only move controls: after setCadenceNames(2) and then 3, cadence_us_auth is
        // checked and nothing is marked changed.
        names.setRhythmNames(0);
        cadence.setCadenceNames(2);
        cadence.setCadenceNames(3);
        QVERIFY(cadence.cadence_us_auth->isChecked());
        QVERIFY(!settings->databaseSettingsChanged);
        // The click stores 2, which differs from the 0 set above, so the settings are marked
        // changed.
        velnor::test::clickButton(cadence.cadence_us_auth);
        QCOMPARE(settings->langCadence, 2);
        QVERIFY(settings->databaseSettingsChanged);
        settings->databaseSettingsChanged = false;
        // rhythm_us stores 1, the value already held, so nothing is marked.
        velnor::test::clickButton(names.rhythm_us);
        QCOMPARE(settings->langRhythm, 1);
        QVERIFY(!settings->databaseSettingsChanged);
        // Unlike the radio setters, setGermanNotation stores the value and marks the change.
        names.setGermanNotation(true);
        QVERIFY(settings->langGermanNotation);
        QVERIFY(settings->databaseSettingsChanged);
    }

    // With a German interface, US names are forced whatever the setter asks for: rhythm_us is
    // checked and disabled, and the UK radio is hidden.
    void germanInterfaceForcesUsNames()
    {
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("de_DE");
        TSettingsNoteNames names;
        names.setRhythmNames(0);
        QVERIFY(names.rhythm_us->isChecked());
        QVERIFY(!names.rhythm_us->isEnabled());
        QVERIFY(names.rhythm_uk->isHidden());
    }
};
VELNOR_TEST_CLASS(TerminologyPanesTest);

class ProxyPaneTest : public QObject
{
    Q_OBJECT
private slots:
    void validate_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("focus");
        // In "valid" the repeat field differs, but authentication is off, so the passwords are not
        // compared. Port 0 is accepted and 70000 is refused. "blanks around" shows the passwords
        // are compared trimmed. Empty passwords pass when authentication is on.
        QTest::newRow("valid") << "proxy" << "8080" << false << "" << "" << "x" << "" << "";
        QTest::newRow("no host") << "  " << "8080" << false << "" << "" << "" << "Missing host name or address." << "proxyHost";
        QTest::newRow("no port") << "proxy" << "" << false << "" << "" << "" << "Invalid or missing port number." << "proxyPort";
        QTest::newRow("port zero") << "proxy" << "0" << false << "" << "" << "" << "" << "";
        QTest::newRow("port too big") << "proxy" << "70000" << false << "" << "" << "" << "Invalid or missing port number." << "proxyPort";
        QTest::newRow("no user") << "proxy" << "1" << true << " " << "" << "" << "Missing user name." << "proxyUsername";
        QTest::newRow("mismatch") << "proxy" << "1" << true << "u" << "a" << "b" << "Mismatching repeat password." << "proxyPassword2";
        QTest::newRow("blanks around") << "proxy" << "1" << true << "u" << " a" << "a  " << "" << "";
        QTest::newRow("empty passwords") << "proxy" << "1" << true << "u" << "" << "" << "" << "";
    }
    void validate()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, auth);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, warning);
        QFETCH(QString, focus);
        // The pane is hosted in a real network form so that validate has an owner to show boxes
        // over and to move focus in. setChecked does not emit clicked, so the click slot is called
        // directly to bring the proxy pane into use.
        TfrmAdminNetwork owner(ADMIN_NETWORK, nullptr, nullptr);
        TSettingsNetworkProxy *pane = owner.cloudProxy;
        owner.cloudUseProxy->setChecked(true);
        owner.on_cloudUseProxy_clicked();
        owner.show();
        // The form is shown and exposed so that the focus moved by validate can be read back
        // through focusWidget.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        pane->proxyHost->setText(host);
        pane->proxyPort->setText(port);
        pane->proxyUseAuthenication->setChecked(auth);
        pane->proxyUsername->setText(user);
        pane->proxyPassword->setText(password);
        pane->proxyPassword2->setText(repeat);
        MessageBoxScript boxes;
        // validate returns true exactly when no warning is expected, and the warning is the only
        // box shown.
        QCOMPARE(pane->validate(owner), warning.isEmpty());
        QCOMPARE(boxes.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        // Only failing rows name a field that should take the focus.
        if (!focus.isEmpty())
            QCOMPARE(owner.focusWidget() ? owner.focusWidget()->objectName() : QString(), focus);
        // getProxy leaves enabled as it was and copies host, user and password trimmed, whether or
        // not the pane validated.
        TProxySettings record;
        record.enabled = true;
        pane->getProxy(record);
        QVERIFY(record.enabled);
        QCOMPARE(record.host, host.trimmed());
        QCOMPARE(record.userName, user.trimmed());
        QCOMPARE(record.password, password.trimmed());
        QCOMPARE(record.useAuth, auth);
        // The form is given a switch that accepts before it is hidden.
        owner.setConnectionSwitch([](const TProgramSettings &, QWidget *) { return true; });
        owner.hide();
    }

    void roundTrip()
    {
        TProxySettings record;
        record.host = QStringLiteral("proxy.example");
        record.port = 3128;
        record.type = 1;
        record.useAuth = true;
        record.userName = QStringLiteral("me");
        record.password = QStringLiteral("pw");
        TSettingsNetworkProxy pane;
        // After setProxy then getProxy, the record comes back equal.
        pane.setProxy(record);
        TProxySettings back;
        pane.getProxy(back);
        QVERIFY(back == record);
        QCOMPARE(pane.proxyPassword->echoMode(), QLineEdit::Password);
        // The repeat field is filled with the same password, so an untouched pane passes the
        // mismatch check.
        QCOMPARE(pane.proxyPassword2->text(), QStringLiteral("pw"));
    }
};
VELNOR_TEST_CLASS(ProxyPaneTest);

class NetworkFormTest : public QObject
{
    Q_OBJECT
private slots:
    // Unchanged closes at once; an empty school is refused; a change asks, and the switch decides.
    void closeOutcomes()
    {
        // The school is ABC, users may not change settings, and the proxy is the default one.
        velnor::test::SettingsScope settings;
        settings->cloudSchool = QStringLiteral("ABC");
        settings->cloudUserCanChangeSettings = false;
        settings->proxy = TProxySettings();
        int switches = 0;
        bool switchResult = false;
        TProgramSettings handed;
        // Each form built here gets a switch that counts its calls, keeps the settings it was
        // handed and returns switchResult. It captures by reference, so changing switchResult
        // later changes what the next call returns.
        auto make = [&] {
            auto form = std::make_unique<TfrmAdminNetwork>(ADMIN_NETWORK, nullptr, nullptr);
            form->setConnectionSwitch([&](const TProgramSettings &s, QWidget *) {
                ++switches;
                handed = s;
                return switchResult;
            });
            form->show();
            return form;
        };
        {
            // An unchanged form closes at once, with no box and no switch call.
            auto form = make();
            QCOMPARE(form->cloudSchoolCode->text(), QStringLiteral("ABC"));
            MessageBoxScript boxes;
            QVERIFY(form->close());
            QCOMPARE(boxes.count(), 0);
        }
        auto form = make();
        // A school made only of blanks counts as empty and is refused.
        form->cloudSchoolCode->setText(QStringLiteral("   "));
        {
            MessageBoxScript boxes;
            QVERIFY(!form->close());
            QCOMPARE(boxes.texts(), QStringList{"You must specify a school code for your cloud service!"});
        }
        // Typing appends to the blanks, giving "    xyz ", which the form trims and upper-cases to
        // XYZ.
        QTest::keyClicks(form->cloudSchoolCode, QStringLiteral(" xyz "));
        {
            // No to the question keeps the form open and never calls the switch.
            MessageBoxScript boxes({QMessageBox::No});
            QVERIFY(!form->close());
            QCOMPARE(boxes.count(), 1);
        }
        QCOMPARE(switches, 0);
        {
            // Yes calls the switch once; because it returns false, the close is refused.
            MessageBoxScript boxes({QMessageBox::Yes});
            QVERIFY(!form->close());
        }
        QCOMPARE(switches, 1);
        // The switch receives the cleaned school code and the unchanged
        // cloudUserCanChangeSettings.
        QCOMPARE(handed.cloudSchool, QStringLiteral("XYZ"));
        QVERIFY(!handed.cloudUserCanChangeSettings);
        // Now that the switch succeeds, the close is accepted after a second call.
        switchResult = true;
        MessageBoxScript boxes({QMessageBox::Yes});
        QVERIFY(form->close());
        QCOMPARE(switches, 2);
    }

    // On the local database with no school code, a form closed as it opened changes nothing and says
    // nothing; once a school code is typed, closing asks before the switch.
    void localDatabaseUntouched()
    {
        velnor::test::SettingsScope settings;
        settings->databaseCloud = false;
        settings->cloudSchool.clear();
        settings->proxy = TProxySettings();
        int switches = 0;
        TfrmAdminNetwork form(ADMIN_NETWORK, nullptr, nullptr);
        // The comma expression counts the call and then returns false.
        form.setConnectionSwitch([&](const TProgramSettings &, QWidget *) { return ++switches, false; });
        form.show();
        {
            MessageBoxScript boxes;
            // Local database with no school code: the close shows no box.
            QVERIFY(form.close());
            QCOMPARE(boxes.count(), 0);
        }
        form.show();
        // Choosing the cloud service shows the school field.
        form.useCloudDatabase->click();
        QVERIFY(form.cloudSchoolCode->isVisible());
        QTest::keyClicks(form.cloudSchoolCode, QStringLiteral("abc"));
        // No keeps the form open. The switch is not called and the settings stay on the local
        // database.
        MessageBoxScript boxes({QMessageBox::No});
        QVERIFY(!form.close());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(switches, 0);
        QVERIFY(!settings->databaseCloud);
        // Back to the local database: nothing to switch, nothing asked.
        form.useLocalDatabase->click();
        // Returning to the local database hides the school field, so there is nothing left to
        // switch.
        QVERIFY(!form.cloudSchoolCode->isVisible());
        MessageBoxScript none;
        QVERIFY(form.close());
        QCOMPARE(none.count(), 0);
        QCOMPARE(switches, 0);
    }

    // The form opens on the database the program works on: the local database (with no settings to
    // make) when it runs locally, the cloud service with its school when it runs there.
    void showsTheDatabaseInUse_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::newRow("local database") << false;
        QTest::newRow("cloud service") << true;
    }
    void showsTheDatabaseInUse()
    {
        QFETCH(bool, cloud);
        velnor::test::SettingsScope settings;
        settings->databaseCloud = cloud;
        settings->cloudSchool = cloud ? QStringLiteral("ABC") : QString();
        settings->cloudUserCanChangeSettings = false;
        settings->proxy = TProxySettings();
        TfrmAdminNetwork form(ADMIN_NETWORK, nullptr, nullptr);
        form.show();
        // The radios follow databaseCloud; the local radio is disabled while on the cloud.
        QCOMPARE(form.useLocalDatabase->isChecked(), !cloud);
        QCOMPARE(form.useCloudDatabase->isChecked(), cloud);
        QCOMPARE(form.useLocalDatabase->isEnabled(), !cloud);
        QCOMPARE(form.cloudSchoolCode->isVisible(), cloud);
        QCOMPARE(form.lblLocalDesc->isVisible(), !cloud);
        QCOMPARE(form.useLocalDatabase->text(), QStringLiteral("Local Database"));
        // As the file's opening comment says, the picture is written only when the screenshot
        // directory is set.
        velnor::test::saveShot(&form, QStringLiteral("network_form_%1.png").arg(cloud ? "cloud" : "local"));
        MessageBoxScript none;
        QVERIFY(form.close());
        // If any box appears, its texts are printed.
        QVERIFY2(none.count() == 0, qPrintable(none.texts().join(" | ")));
    }

    // Without a main window (and no switch put in) nothing is applied and the form closes.
    void noMainWindow()
    {
        // No switch is put in and there is no main window, so a changed school cannot be applied.
        velnor::test::SettingsScope settings;
        settings->cloudSchool = QStringLiteral("ABC");
        TfrmAdminNetwork form(ADMIN_NETWORK, nullptr, nullptr);
        form.show();
        form.cloudSchoolCode->setText(QStringLiteral("DEF"));
        MessageBoxScript boxes;
        QVERIFY(form.close());
        // The close still succeeds after the internal error box, and the settings keep ABC.
        QCOMPARE(boxes.texts(), QStringList{"Internal error.  Unable to get main screen."});
        QCOMPARE(settings->cloudSchool, QStringLiteral("ABC"));
    }
};
VELNOR_TEST_CLASS(NetworkFormTest);

class SoundFormTest : public QObject
{
    Q_OBJECT
private slots:
    // Opens on a machine without sound hardware; the form's own columns are written when they
    // changed, the emphasis sliders store only when moved.
    void editSaveReload()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TProgramSettings *settings = TProgramSettings::instance();
        // The stored rhythm emphasis is 60, yet the slider opens at 44 and opening the form leaves
        // 60 in place.
        settings->midiEmphRhy = 60;
        auto form = world.open<TfrmAdminSoundPic>(ADMIN_SOUND_PIC);
        QVERIFY(form);
        QCOMPARE(form->windowCaption->text(), QStringLiteral("Sound Settings"));
        QCOMPARE(form->adminPage->count(), 3);
        QCOMPARE(form->rhythmScale->value(), 44);
        QCOMPARE(settings->midiEmphRhy, 60);
        // The device checks run only on machines with no sound devices, where the controls must
        // say so.
        if (form->settingsWaveOptions->comboWaveOut->count() == 0)
            QVERIFY(!form->settingsWaveOptions->noDevices->isHidden());
        // With no MIDI input devices, the input checkbox is disabled and input stays off.
        if (form->settingsMIDIIn->deviceCount() == 0) {
            QVERIFY(!form->settingsMIDIIn->cbUseMIDIInput->isEnabled());
            QVERIFY(!settings->midiInput);
        }
        const bool stop = settings->midiStopUponInput;
        velnor::test::clickButton(form->stopMIDIuponInput);
        const bool correct = form->settingsWaveOptions->playCorrect->isChecked();
        velnor::test::clickButton(form->settingsWaveOptions->playCorrect);
        // Moving the chord slider stores its value in the settings object at once.
        form->chordScale->setValue(-20);
        QCOMPARE(settings->midiEmphCho, -20);
        const QString before = world.column("SCORE_DISPLAY").toString();
        // Another column is changed behind the form's back; it must still be 9 after the close.
        VERIFY_RUN(world.db.main(), "update G_SETTINGS set SCORE_DISPLAY = 9 where APP_NUM = 2");
        // Up to two informational boxes are answered Ok so the close can complete.
        MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Ok});
        QVERIFY(form->close());
        QCOMPARE(world.column("MIDI_STOP_UPON_INPUT").toBool(), !stop);
        QCOMPARE(world.column("SOUND_CORRECT").toBool(), !correct);
        // Columns the form does not own are left as the row has them.
        QCOMPARE(world.column("SCORE_DISPLAY").toInt(), 9);
        Q_UNUSED(before);
        // Reloading from the row shows that the stop flag was saved.
        FormWorld::reload(world.db.main());
        QCOMPARE(TProgramSettings::instance()->midiStopUponInput, !stop);
    }

    // Opening and closing the form without a change keeps the MIDI output the user chose, or that none
    // was chosen (a machine whose default synthesizer cannot open then keeps playing on the null output
    // rather than warning at every start); the list shows the output the program plays on.
    void midiOutputChoiceKept_data()
    {
        // Each row gives the stored output name, the name expected to be kept after closing, and
        // the name expected in the list. "in use" means the name of the output the audio system is
        // playing on.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        const QString nullOutput = TMidiSystemLinux::nullOutputName();
        QTest::newRow("none chosen") << QString() << QString() << QStringLiteral("in use");
        QTest::newRow("null output") << nullOutput << nullOutput << nullOutput;
        // A stored name in other letter case is kept as the null output's exact name.
        QTest::newRow("other case") << nullOutput.toUpper() << nullOutput << nullOutput;
        // A device that is not present is kept as chosen, while the list shows the output actually
        // in use.
        QTest::newRow("not plugged in") << QStringLiteral("USB Keys Synth") << QStringLiteral("USB Keys Synth")
                                        << QStringLiteral("in use");
    }
    void midiOutputChoiceKept()
    {
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->midiOutput = true;
        settings->midiOutputDevice = stored;
        auto form = world.open<TfrmAdminSoundPic>(ADMIN_SOUND_PIC);
        QVERIFY(form);
        // The output list is found by its object name inside the MIDI output pane.
        auto *list = form->settingsMIDIOut->findChild<QComboBox *>(QStringLiteral("midiOutputDeviceList"));
        QVERIFY(list && list->count() > 0);
        // The output the play system uses; it is never null here.
        const TMidiOutput *inUse = TAudioSystem::instance()->midiPlay()->output();
        QVERIFY(inUse);
        QCOMPARE(list->currentText(), shown == QLatin1String("in use") ? inUse->name() : shown);
        MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Ok});
        QVERIFY(form->close());
        // Closing without changes must leave the stored choice as the row expects.
        QCOMPARE(settings->midiOutputDevice, kept);
    }

    void refusedWriteLosesNothing()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = world.open<TfrmAdminSoundPic>(ADMIN_SOUND_PIC);
        const bool stop = TProgramSettings::instance()->midiStopUponInput;
        velnor::test::clickButton(form->stopMIDIuponInput);
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", true));
        {
            // The answers are Ok, Ok, then No to the leave question, so the form stays open after
            // the failed save.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!form->close());
            QVERIFY(boxes.texts().contains(QStringLiteral("Unable to save sound details.")));
        }
        // The choice stays in memory while the row keeps the old value.
        QCOMPARE(TProgramSettings::instance()->midiStopUponInput, !stop);
        QCOMPARE(world.column("MIDI_STOP_UPON_INPUT").toBool(), stop);
        VERIFY_FAULT(faults, failWrites("G_SETTINGS", false));
        // Once writes are allowed again, the same form saves on its next close.
        MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Ok});
        QVERIFY(form->close());
        QCOMPARE(world.column("MIDI_STOP_UPON_INPUT").toBool(), !stop);
    }

    // Who sees what: a teacher on the cloud sees the override; a student (or the drill's form
    // without owner) sees no input options and the effects only when allowed.
    void visibility_data()
    {
        // Each row gives cloud use, user access, whether the cloud allows sound changes, then
        // which groups should be visible.
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("canChange");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("override");
        QTest::addColumn<bool>("inputOptions");
        QTest::newRow("local") << false << 3 << true << true << false << true;
        QTest::newRow("cloud teacher") << true << 2 << true << true << true << true;
        QTest::newRow("cloud student, allowed") << true << 0 << true << true << false << false;
        QTest::newRow("cloud student, not allowed") << true << 0 << false << false << false << false;
    }
    void visibility()
    {
        QFETCH(bool, cloud);
        QFETCH(int, access);
        QFETCH(bool, canChange);
        QFETCH(bool, sounds);
        QFETCH(bool, override);
        QFETCH(bool, inputOptions);
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // Access is changed after the world's constructor set it, and before the form is built.
        world.session.currentUser()->userAccess = access;
        TProgramSettings::instance()->databaseCloud = cloud;
        TProgramSettings::instance()->cloudCanChangeSounds = canChange;
        auto form = world.open<TfrmAdminSoundPic>(ADMIN_SOUND_PIC);
        QCOMPARE(!form->settingsWaveOptions->waveSoundsGroup->isHidden(), sounds);
        QCOMPARE(!form->settingsWaveOptions->cloudCanChangeSounds->isHidden(), override);
        QCOMPARE(!form->groupMIDIQuestionOptions->isHidden(), inputOptions);
        QCOMPARE(!form->settingsMIDIIn->cbUseMidiThrough->isHidden(), inputOptions);
        // The library cache group appears only on the cloud.
        QCOMPARE(!form->groupLibraryCache->isHidden(), cloud);
        form->hide();
        // The form is destroyed while the world and its session still exist.
        form.reset();
    }

    void noteOnLightsTheIndicatorOnlyOnTheInputTab()
    {
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto form = world.open<TfrmAdminSoundPic>(ADMIN_SOUND_PIC);
        TMidiHub *hub = TAudioSystem::instance()->midiHub();
        // A note source is set directly to stand for a note arriving from MIDI input.
        hub->lastNoteOnSource = TMidiHub::nsMidiInput;
        form->noteOn();
        // Outside the Input tab, a note from the input does not light the indicator.
        QVERIFY(!form->settingsMIDIIn->indicatorLit());
        form->adminPage->setCurrentWidget(form->Input);
        QCOMPARE(form->currentTabName, QStringLiteral("Input"));
        // Two note-ons followed by one note-off turn the indicator off, so the notes are not
        // counted.
        form->noteOn();
        form->noteOn();
        QVERIFY(form->settingsMIDIIn->indicatorLit());
        hub->lastNoteOffSource = TMidiHub::nsMidiInput;
        form->noteOff();
        QVERIFY(!form->settingsMIDIIn->indicatorLit());
        // A note from another source does not light the indicator.
        hub->lastNoteOnSource = TMidiHub::nsPiano;
        form->noteOn();
        QVERIFY(!form->settingsMIDIIn->indicatorLit());
        // The test playback and the tapping test run without devices and without failing.
        form->settingsTappingDelay->btnStartStop->click();
        // Leaving the tab stops the running tapping test.
        form->adminPage->setCurrentWidget(form->Emphasis);
        QVERIFY(!form->settingsTappingDelay->testRunning());
        form->btnPlayTestChord->click();
        form->btnPlayTestRhythm->click();
        form->btnPlayTestMelody->click();
        form->settingsTappingDelay->btnReset->click();
        QVERIFY(form->close());
    }
};
VELNOR_TEST_CLASS(SoundFormTest);

class SettingsFormsLookTest : public QObject
{
    Q_OBJECT
private slots:
    void formsUnderTheStyleSheet_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("shot");
        QTest::newRow("security") << int(ADMIN_SECURITY) << 0 << "security_form.png";
        QTest::newRow("language") << int(ADMIN_LANG_TERM) << 0 << "language_form.png";
        QTest::newRow("network") << int(ADMIN_NETWORK) << 0 << "network_form.png";
        QTest::newRow("sound playback") << int(ADMIN_SOUND_PIC) << 0 << "sound_form_playback.png";
        QTest::newRow("sound input") << int(ADMIN_SOUND_PIC) << 1 << "sound_form_input.png";
        QTest::newRow("sound emphasis") << int(ADMIN_SOUND_PIC) << 2 << "sound_form_emphasis.png";
    }
    void formsUnderTheStyleSheet()
    {
        QFETCH(int, id);
        QFETCH(int, tab);
        QFETCH(QString, shot);
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QVERIFY(world.addUser(1000001, "kim", "pw", 0));
        // Proxy use is turned on before any form is built.
        TProgramSettings::instance()->proxy.enabled = true;
        // The application's languages for app 2 are loaded before the forms are built.
        TTaskResult languages;
        QVERIFY2(Ti18nSystem::instance()->loadApplicationLanguages(languages, world.db.main(), 2),
                 qPrintable(languages.fullText()));
        // The second argument is the data's tab column, which opens the sound form on page 0, 1 or
        // 2.
        std::unique_ptr<TAdminForm> form(TShellRegistry::instance().createAdminForm(id, tab, 0, &world.session, nullptr));
        QVERIFY(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Lets pending layout and paint events finish before the picture and the checks.
        velnor::test::settle();
        velnor::test::saveShot(form.get(), shot);
        // The helper returns the names of check boxes, group boxes and radio buttons it reports;
        // the test expects none.
        const QStringList cut = velnor::test::cutOff<QCheckBox, QGroupBox, QRadioButton>(form.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(' '))));
        MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::Ok});
        form->hide();
    }
};
VELNOR_TEST_CLASS(SettingsFormsLookTest);

// The supplied sound content: the emphasis test's progression is i - iv - V - i in A minor with the
// bass (the chord roots) alone on track 3; the answer sounds are Ogg files counted by the settings.
class SoundContentTest : public QObject
{
    Q_OBJECT

    // Per track, the keys sounding at each bar's first tick (a plain reading of the file).
    static QMap<int, QList<QSet<int>>> barKeys(const QByteArray &file)
    {
        // Keyed by chunk index from 0, counting every chunk after the header.
        QMap<int, QList<QSet<int>>> keys;
        // Reads size bytes big-endian as an unsigned value; for example, bytes 01 E0 give 480.
        auto be = [&](int at, int size) {
            quint32 v = 0;
            for (int i = 0; i < size; ++i)
                v = (v << 8) | quint8(file.at(at + i));
            return v;
        };
        // In the Standard MIDI File header, the division (ticks per quarter note) is at offset 12,
        // and the first track chunk starts at 14.
        const int division = int(be(12, 2));
        int at = 14;
        // Each chunk has a 4-byte id, a 4-byte length at offset 4 and data from offset 8. The loop
        // runs while a whole chunk header still fits.
        for (int trackIndex = 0; at + 8 <= file.size(); ++trackIndex) {
            const int end = at + 8 + int(be(at + 4, 4));
            int pos = at + 8;
            quint32 tick = 0;
            // Each event starts with a variable-length delta: 7 bits per byte, where a set high
            // bit means more bytes follow. For example, 81 00 gives 128.
            while (pos < end) {
                quint32 delta = 0;
                quint8 byte;
                do {
                    byte = quint8(file.at(pos++));
                    delta = (delta << 7) | (byte & 0x7F);
                } while (byte & 0x80);
                tick += delta;
                const quint8 status = quint8(file.at(pos++));
                // A meta event: the test skips its type byte, reads a one-byte length and skips
                // that many bytes.
                if (status == 0xFF) {
                    pos += 1;
                    const int length = quint8(file.at(pos++));
                    pos += length;
                } else if ((status & 0xF0) == 0xC0) {
                    pos += 1;
                } else {
                    const int key = quint8(file.at(pos));
                    const int velocity = quint8(file.at(pos + 1));
                    pos += 2;
                    if ((status & 0xF0) == 0x90 && velocity > 0) {
                        // Four beats to a bar; for example, with division 480, tick 3840 falls in
                        // bar 2.
                        const int bar = int(tick) / (4 * division);
                        QList<QSet<int>> &bars = keys[trackIndex];
                        // Pads the list so the bar's index exists; bars with no note-on stay as
                        // empty sets.
                        while (bars.size() <= bar)
                            bars.append(QSet<int>());
                        bars[bar].insert(key);
                    }
                }
            }
            at = end;
        }
        return keys;
    }

private slots:
    void progressionIsMinorCadenceWithBassOnTrackThree()
    {
        QFile resource(QStringLiteral(":/midi/c10am001.mid"));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const QMap<int, QList<QSet<int>>> keys = barKeys(resource.readAll());
        // A minor, D minor, E major, A minor as pitch classes; the bass plays the roots.
        const QList<QSet<int>> chords = {{9, 0, 4}, {2, 5, 9}, {4, 8, 11}, {9, 0, 4}};
        const QList<int> roots = {9, 2, 4, 9};
        // The bass track has exactly four bars.
        QCOMPARE(keys.value(3).size(), 4);
        for (int bar = 0; bar < 4; ++bar) {
            QSet<int> sounding;
            // The pitch classes from tracks 1 to 3 must make the bar's chord. A key mod 12 gives
            // its class; for example, 57 gives 9.
            for (int trackIndex : {1, 2, 3})
                for (int key : keys.value(trackIndex).value(bar))
                    sounding.insert(key % 12);
            QCOMPARE(sounding, chords.at(bar));
            const QSet<int> bass = keys.value(3).at(bar);
            // The bass plays one note per bar, on the chord's root.
            QCOMPARE(bass.size(), 1);
            QCOMPARE(*bass.begin() % 12, roots.at(bar));
            // Every note on the upper tracks lies strictly above the bass note.
            for (int trackIndex : {1, 2})
                for (int key : keys.value(trackIndex).value(bar))
                    QVERIFY(key > *bass.begin());
        }
    }

    void answerSoundsAreCounted()
    {
        velnor::test::SettingsScope settings;
        // The counts and sounds read here belong to app 2.
        settings->setAppNum(2);
        QCOMPARE(settings->rightSoundCount, 3);
        QCOMPARE(settings->wrongSoundCount, 3);
        for (bool right : {true, false}) {
            const QByteArray sound = settings->answerSound(right);
            // Each answer sound begins with the Ogg page signature.
            QVERIFY(sound.startsWith("OggS"));
        }
    }
};
VELNOR_TEST_CLASS(SoundContentTest);

// What the settings page's buttons ask for (showAdmin with these ids) opens these forms.
class SettingsFormsReachedTest : public QObject
{
    Q_OBJECT
private slots:
    void formsByTheirIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("className");
        QTest::newRow("security") << int(ADMIN_SECURITY) << "TfrmAdminGeneral";
        QTest::newRow("network") << int(ADMIN_NETWORK) << "TfrmAdminNetwork";
        QTest::newRow("language") << int(ADMIN_LANG_TERM) << "TfrmAdminLanguage";
        QTest::newRow("sound") << int(ADMIN_SOUND_PIC) << "TfrmAdminSoundPic";
    }
    void formsByTheirIds()
    {
        QFETCH(int, id);
        QFETCH(QString, className);
        FormWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        std::unique_ptr<TAdminForm> form(TShellRegistry::instance().createAdminForm(id, 0, 0, &world.session, nullptr));
        QVERIFY(form);
        // The class comes from the meta-object, so the registry must map each id to that exact
        // form class.
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()), className);
        QCOMPARE(form->formId, id);
        // Each form opens with a window title of a single space.
        QCOMPARE(form->windowTitle(), QStringLiteral(" "));
    }
};
VELNOR_TEST_CLASS(SettingsFormsReachedTest);

#include "tst_settingsforms.moc"
