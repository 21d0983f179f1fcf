// The password dialog in its three forms and the change-your-details dialog, on the real database
// through their own controls: what is written, what stays in memory, and failed writes that lose
// nothing and can be left.
#include "usersworld.h"

#include "admin/users/changedetails.h"
#include "admin/users/edituser.h"
#include "admin/users/mustchangepassword.h"
#include "core/scrambler.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "soundmidi/playstring.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlineedit.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;
using velnor::test::UsersWorld;
using velnor::test::child;

namespace passworddetails_test {
void typePasswords(TEditUser &editor, const QString &current, const QString &password, const QString &repeated)
{
    // The current-password box is filled only when child finds one; the forced form is given an
    // empty current password.
    if (auto *cur = child<TLineEditUpper>(editor, "leCurPassword"))
        cur->setText(current);
    child<QLineEdit>(editor, "lePassword")->setText(password);
    child<QLineEdit>(editor, "lePassword2")->setText(repeated);
}

void pressOk(TfrmMustChangePassword &dialog)
{
    // Emitting the box's accepted signal runs the same handler as the OK button without needing
    // the button itself.
    emit child<QDialogButtonBox>(dialog, "buttonBox")->accepted();
}

// Closes the dialog as its close button does; true when it closed.
bool closeDialog(QWidget &dialog)
{
    // sendEvent delivers the event before it returns, so isAccepted already holds the dialog's
    // answer; a closeEvent that ignores the event keeps the dialog open.
    QCloseEvent event;
    QApplication::sendEvent(&dialog, &event);
    return event.isAccepted();
}
} // namespace passworddetails_test
using namespace passworddetails_test;

class PasswordDetailsTest : public QObject
{
    Q_OBJECT
private slots:
    void forcedChangeCannotBeSkipped()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("FORCED"), QStringLiteral("OLDPASS1"));
        TUser user;
        QVERIFY(world.load(user, number));
        user.mustChangePassword = true;
        TfrmMustChangePassword dialog(world.db.main(), user, efForcedPassword, true, nullptr);
        dialog.show();
        typePasswords(*dialog.editor(), QString(), QStringLiteral("NEWPASS22"), QStringLiteral("NEWPASS22"));
        {
            // The script is scoped to this block, so its No answer only applies to the reject; the
            // dialog must stay open with the typed password intact.
            MessageBoxScript boxes({QMessageBox::No});
            dialog.reject();
            QVERIFY(boxes.texts().first().startsWith("You must change your password.  If you do not change it now"));
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(child<QLineEdit>(*dialog.editor(), "lePassword")->text(), QStringLiteral("NEWPASS22"));

        // A refused save keeps the dialog and nothing of the new password anywhere.
        DatabaseFaults faults(world.db.main());
        // Writes to G_USER fail only for the OK press below and are restored right after.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER"), true));
        {
            MessageBoxScript boxes;
            pressOk(dialog);
            QCOMPARE(boxes.count(), 1);
            QVERIFY(boxes.texts().first().contains("We couldn't save your user details."));
        }
        QVERIFY(dialog.isVisible());
        // The failed save is reported as one ordinary box; no fatal box appears.
        QCOMPARE(*world.fatalBoxes, 0);
        // The in-memory record is untouched too: no new password and still marked to change it.
        QVERIFY(user.newPassword.isEmpty());
        QVERIFY(user.mustChangePassword);
        QVERIFY(world.passwordIs(number, QStringLiteral("OLDPASS1")));
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER"), false));

        // Under automatic sign-in the stored password follows, in the same transaction.
        TProgramSettings::instance()->securityLevel = 3;
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(world.passwordIs(number, QStringLiteral("NEWPASS22")));
        // The forced flag is cleared in the database along with the new password.
        QCOMPARE(world.scalar(QStringLiteral("select MUST_CHANGE_PASSWORD from G_USER where USER_NUM = %1").arg(number))
                     .toInt(),
                 0);
        const QString stored = world.scalar(QStringLiteral("select USER_AUTO_PASSWORD_ENC from G_SETTINGS where APP_NUM = %1")
                                                .arg(TProgramSettings::instance()->appNum()))
                                   .toString();
        // The automatic sign-in password is stored scrambled; unscrambling it with the settings
        // key must give the new password.
        QCOMPARE(unscrambleText(stored, settingsKey()), QStringLiteral("NEWPASS22"));

        // Answering Yes ends the dialog without a change.
        TUser other;
        QVERIFY(world.load(other, number));
        // A fresh dialog over a newly loaded record, so answering Yes ends it as Rejected and
        // hides it.
        TfrmMustChangePassword leave(world.db.main(), other, efForcedPassword, true, nullptr);
        leave.show();
        MessageBoxScript yes({QMessageBox::Yes});
        leave.reject();
        QCOMPARE(leave.result(), int(QDialog::Rejected));
        QVERIFY(!leave.isVisible());
    }

    void ownChangeChecksTheCurrentPassword_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // With capitals no longer forced, the new password differs from the stored one only in
        // case and is still refused as the same password.
        QTest::newRow("same, other case") << "SECRET99" << "secret99" << "You must change the password to a different one!";
        QTest::newRow("wrong current") << "WRONG123" << "FRESH123" << "Your current password was not correct.";
        // The current password typed in small letters is still accepted against the stored
        // "SECRET99", so the current-password check ignores case.
        QTest::newRow("accepted") << "secret99" << "FRESH123" << "";
    }
    void ownChangeChecksTheCurrentPassword()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, message);
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("OWNER"), QStringLiteral("SECRET99"));
        TUser user;
        QVERIFY(world.load(user, number));
        user.mustChangePassword = true;
        TfrmMustChangePassword dialog(world.db.main(), user, efChangePassword, false, nullptr);
        dialog.show();
        TEditUser &editor = *dialog.editor();
        // Typed on a local database, where letters become capitals as the database compares them.
        child<TLineEditUpper>(editor, "leCurPassword")->setForceUpper(false);
        child<TLineEditUpper>(editor, "lePassword")->setForceUpper(false);
        child<TLineEditUpper>(editor, "lePassword2")->setForceUpper(false);
        typePasswords(editor, current, password, password);
        MessageBoxScript boxes;
        pressOk(dialog);
        // An empty message marks the row where the change must succeed without any box.
        if (message.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Nothing written: the caller's record carries the new password.
            QVERIFY(!user.mustChangePassword);
            QVERIFY(user.modified);
            QCOMPARE(user.newPassword, password);
            // The database still holds the old password.
            QVERIFY(world.passwordIs(number, QStringLiteral("SECRET99")));
        } else {
            QCOMPARE(boxes.texts(), QStringList{message});
            QVERIFY(dialog.isVisible());
        }
    }

    void detailsCloseSaves()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TProgramSettings::instance()->userChangeDetails = true;
        TProgramSettings::instance()->userCanChangeName = true;
        const int number = world.addUser(QStringLiteral("MYSELF"), QStringLiteral("MINE1234"));
        {
            // Nothing changed: closes at once, nothing written.
            TfrmChangeDetails dialog(number, nullptr, world.db.main());
            QVERIFY(!dialog.readFailed());
            // The login name box is disabled even though the settings above allow name changes.
            QVERIFY(!child<QLineEdit>(*dialog.editor(), "leLoginName")->isEnabled());
            MessageBoxScript boxes;
            QVERIFY(closeDialog(dialog));
            QCOMPARE(boxes.count(), 0);
        }
        TfrmChangeDetails dialog(number, nullptr, world.db.main());
        TEditUser &editor = *dialog.editor();
        // Clearing the first name is the edit the final close must save.
        child<QLineEdit>(editor, "leFirstName")->setText(QString());
        // A custom range below a major 13th keeps the dialog open.
        child<QRadioButton>(editor, "rbVoiceRangeCustom")->click();
        // The custom range comes from one note added to each of the score's two parts, the higher
        // one to part 0.
        TNotationScore *score = editor.rangeView()->score();
        TMidiPlayNoteList low, high;
        parsePlayString(low, QStringLiteral("O4C"), true);
        parsePlayString(high, QStringLiteral("O4G"), true);
        score->part(0)->addPlayNotes(high, score, 0, sdEither, true);
        score->part(1)->addPlayNotes(low, score, 0, sdEither, true);
        {
            MessageBoxScript boxes;
            QVERIFY(!closeDialog(dialog));
            QVERIFY(boxes.texts().first().startsWith("You must set a vocal range"));
        }
        // Going back to the default range removes the block on closing.
        child<QRadioButton>(editor, "rbVoiceRangeDefault")->click();

        // The password changes through the button; it is stored with the details when closing.
        MessageBoxAnswerer password([](QWidget *modal) {
            auto *form = qobject_cast<TfrmMustChangePassword *>(modal);
            if (!form)
                return;
            typePasswords(*form->editor(), QStringLiteral("MINE1234"), QStringLiteral("NEWMINE99"),
                          QStringLiteral("NEWMINE99"));
            emit form->findChild<QDialogButtonBox *>("buttonBox")->accepted();
        });
        child<QPushButton>(editor, "btnChangePassword")->click();
        QVERIFY(password.answered());
        // After one change the button is disabled, and the old password stays in the database
        // until the details are saved.
        QVERIFY(!child<QPushButton>(editor, "btnChangePassword")->isEnabled());
        QVERIFY(world.passwordIs(number, QStringLiteral("MINE1234")));

        // A refused save keeps the edits; the user may stay (No) or leave without saving (Yes).
        DatabaseFaults faults(world.db.main());
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER"), true));
        {
            // The first box, the failed save, is answered Ok and the second with No, which keeps
            // the dialog and its edits.
            MessageBoxScript boxes({QMessageBox::Ok, QMessageBox::No});
            QVERIFY(!closeDialog(dialog));
            QCOMPARE(boxes.count(), 2);
            QVERIFY(boxes.texts().first().contains("We couldn't save your user details."));
        }
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER"), false));
        // With writes restored, closing saves the empty first name and the new password together.
        QVERIFY(closeDialog(dialog));
        TUser stored;
        QVERIFY(world.load(stored, number));
        QVERIFY(stored.firstName.isEmpty());
        QVERIFY(world.passwordIs(number, QStringLiteral("NEWMINE99")));
        QCOMPARE(*world.fatalBoxes, 0);
    }

    void unreadableUserEndsAtOnce()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        MessageBoxScript boxes;
        // No user with this number was added, so reading fails while the dialog is being built,
        // and the error box is shown then.
        TfrmChangeDetails dialog(987654, nullptr, world.db.main());
        QVERIFY(dialog.readFailed());
        QVERIFY(boxes.texts().first().contains("We couldn't read your user details."));
        // A dialog whose read failed closes without asking or saving.
        QVERIFY(closeDialog(dialog));
    }

    void screenshots()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("PICTURE"), QStringLiteral("MINE1234"));
        TfrmChangeDetails details(number, nullptr, world.db.main());
        details.show();
        // The window is waited on until it is exposed, so the saved picture shows it painted.
        QVERIFY(QTest::qWaitForWindowExposed(&details));
        velnor::test::saveShot(&details, QStringLiteral("changedetails.png"));
        TUser user;
        QVERIFY(world.load(user, number));
        TfrmMustChangePassword password(world.db.main(), user, efChangePassword, false, nullptr);
        password.show();
        QVERIFY(QTest::qWaitForWindowExposed(&password));
        velnor::test::saveShot(&password, QStringLiteral("changepassword.png"));
    }
};
VELNOR_TEST_CLASS(PasswordDetailsTest);

#include "tst_passworddetails.moc"
