// The user details editor on the real database: which fields each form type shows, the access-level
// rules, the multiple selection, and loading, validating and saving a user through its own controls.
// With $VELNOR_SCREENSHOT_DIR set (a run under Xvfb) the editor is also written there as a picture.
#include "usersworld.h"

#include "admin/users/edituser.h"
#include "admin/users/namedefaulteditor.h"
#include "core/programsettings.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/user.h"
#include "soundmidi/playstring.h"
#include "theory/pitchrange.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlineedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using velnor::test::SessionDatabase;
using velnor::test::child;

namespace edituser_test {
// Per-test fixture: a session database, the program settings loaded from it, and a reset of the
// global settings that some tests change.
struct EditorWorld
{
    EditorWorld()
    {
        TTaskResult result;
        // loaded is true only when the database opened and its settings loaded; tests stop on it
        // with error as the message.
        loaded = db.ok() && TProgramSettings::instance()->loadDatabaseSettings(result, db.main());
        // The error comes from the database when it failed to open, otherwise from the settings
        // load result.
        error = db.ok() ? result.fullText() : db.error();
        // The settings singleton is shared by every test, so each world turns off the
        // learning-platform launch and sets security level 2, undoing what learningPlatformLaunch
        // and accessRules set.
        TProgramSettings::instance()->ltiLaunch = false;
        TProgramSettings::instance()->securityLevel = 2;
    }
    // A stored user with the given login, classes (default first) and access level.
    int addUser(const QString &login, const QList<int> &classes, int access = 0)
    {
        // classes must not be empty: its first entry becomes the new user's default class.
        std::unique_ptr<TUser> user = TUser::newUser(0, classes.first());
        user->loginName = login;
        user->firstName = QStringLiteral("ADA");
        user->lastName = login;
        user->userAccess = access;
        user->voiceType = 1;
        user->classes = classes;
        TTaskResult result;
        // Failure is logged and returns 0, which callers test with number > 0.
        if (!user->insertNew(result, db.main())) {
            qWarning() << result.fullText();
            return 0;
        }
        return user->userNum;
    }
    bool load(TUser &user, int number)
    {
        // The target is reset to a blank record first, so no field from an earlier user survives;
        // only the number is set before the list load is given it.
        user = TUser();
        user.userNum = number;
        TUserList list;
        TTaskResult result;
        return list.load(result, db.main(), 0, false, TUser::AllParts, &user);
    }
    bool exec(const QString &sql)
    {
        // Runs raw SQL on the main connection and reports only whether it succeeded.
        QSqlQuery q(db.main());
        return q.exec(sql);
    }

    SessionDatabase db;
    bool loaded = false;
    QString error;
};

// isHidden rather than isVisible, so a widget counts as shown even while the editor itself is
// never put on screen; a missing child counts as not shown.
bool shown(TEditUser &editor, const char *name)
{
    QWidget *w = child<QWidget>(editor, name);
    return w && !w->isHidden();
}

// The high notes go to part 0 and the low notes to part 1 of the range view's score, which is what
// the editor then reads as the custom range.
void setCustomRange(TEditUser &editor, const QString &low, const QString &high)
{
    TNotationScore *score = editor.rangeView()->score();
    TMidiPlayNoteList lowNotes, highNotes;
    parsePlayString(lowNotes, low, true);
    parsePlayString(highNotes, high, true);
    score->part(0)->addPlayNotes(highNotes, score, 0, sdEither, true);
    score->part(1)->addPlayNotes(lowNotes, score, 0, sdEither, true);
}
} // namespace edituser_test
using namespace edituser_test;

class EditUserTest : public QObject
{
    Q_OBJECT
private slots:
    // Which rows each form type shows on a local database (no learning-platform launch).
    void formTypes_data()
    {
        // form is the TEditUserForm value; visible lists, in the order the test checks them, the
        // names that must be shown; disabled lists names that must at least be disabled.
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("disabled");
        const QStringList all{"leLoginName", "leFirstName", "leLastName", "leCurPassword", "lePassword", "lePassword2",
                              "btnChangePassword", "leEmail", "leExternalID", "comboAccess", "comboInstrument",
                              "useInstrumentForDrills", "classes", "groupApp", "cbShowCorrectFeedback",
                              "mustChangePassword", "comboVoice", "grpVoice", "grpVoiceRange"};
        Q_UNUSED(all)
        QTest::newRow("enrolment") << 0
            << QStringList{"leLoginName", "leFirstName", "leLastName", "lePassword", "lePassword2", "classes", "grpVoice"}
            << QStringList{};
        QTest::newRow("own details") << 1
            << QStringList{"leLoginName", "leFirstName", "leLastName", "btnChangePassword", "classes",
                           "cbShowCorrectFeedback", "comboVoice", "grpVoiceRange"}
            << QStringList{"leLoginName"};
        // Forced password shows name fields but keeps them read-only, so only the password can be
        // entered.
        QTest::newRow("forced password") << 2
            << QStringList{"leLoginName", "leFirstName", "leLastName", "lePassword", "lePassword2", "comboVoice"}
            << QStringList{"leLoginName", "leFirstName", "leLastName"};
        QTest::newRow("administration") << 3
            << QStringList{"leLoginName", "leFirstName", "leLastName", "btnChangePassword", "leExternalID", "comboAccess",
                           "classes", "cbShowCorrectFeedback", "mustChangePassword", "comboVoice", "grpVoiceRange"}
            << QStringList{};
        QTest::newRow("setup wizard") << 4
            << QStringList{"leLoginName", "leFirstName", "leLastName", "lePassword", "lePassword2", "grpVoice"}
            << QStringList{};
        QTest::newRow("change password") << 5 << QStringList{"leCurPassword", "lePassword", "lePassword2"} << QStringList{};
        QTest::newRow("set password") << 6 << QStringList{"lePassword", "lePassword2"} << QStringList{};
    }
    // seen is built in the order of names, so each row's visible list must follow that order
    // exactly; disabled is checked only as a subset.
    void formTypes()
    {
        QFETCH(int, form);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, disabled);
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TEditUser editor;
        editor.setFormType(TEditUserForm(form));
        editor.setDatabase(world.db.main());
        const QStringList names{"leLoginName", "leFirstName", "leLastName", "leCurPassword", "lePassword", "lePassword2",
                                "btnChangePassword", "leEmail", "leExternalID", "comboAccess", "comboInstrument",
                                "useInstrumentForDrills", "classes", "groupApp", "cbShowCorrectFeedback",
                                "mustChangePassword", "comboVoice", "grpVoice", "grpVoiceRange"};
        QStringList seen, off;
        for (const QString &name : names) {
            if (shown(editor, qPrintable(name)))
                seen << name;
            // Every name in the list must exist as a child here, since its enabled state is read
            // directly.
            if (!child<QWidget>(editor, qPrintable(name))->isEnabled())
                off << name;
        }
        QCOMPARE(seen, visible);
        for (const QString &name : disabled)
            QVERIFY2(off.contains(name), qPrintable(name));
        // Labels follow their fields; the password labels say "New" where a password is replaced.
        QCOMPARE(shown(editor, "lblPassword"), visible.contains("lePassword"));
        QCOMPARE(shown(editor, "labelClasses"), visible.contains("classes"));
        // Forms 2, 5 and 6 are the forced, change and set password rows of the data.
        const bool newWords = form == 2 || form == 5 || form == 6;
        QCOMPARE(child<QLabel>(editor, "lblPassword")->text(),
                 newWords ? QStringLiteral("New Password:") : QStringLiteral("Password:"));
        // A local database compares passwords upper-cased, so the fields force upper case.
        QVERIFY(child<TLineEditUpper>(editor, "lePassword")->forceUpper());
    }

    void learningPlatformLaunch()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // Set after the world is built, because its constructor turns the launch off.
        TProgramSettings::instance()->ltiLaunch = true;
        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        QVERIFY(shown(editor, "comboAccess"));
        QVERIFY(!child<QWidget>(editor, "comboAccess")->isEnabled());
        // Under a launch these rows are hidden, while the access combo stays visible but
        // read-only.
        for (const char *gone : {"leLoginName", "btnChangePassword", "leExternalID", "mustChangePassword", "groupApp", "classes"})
            QVERIFY2(!shown(editor, gone), gone);
    }

    // Offered levels and the lock under full security and below it.
    void accessRules_data()
    {
        // security is the program level, editor and user the two access levels passed on, lock the
        // last-administrator flag; offered is the sorted list of codes expected in the combo.
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<bool>("locked");
        // A teacher (1) editing an administrator (2) sees codes 0 to 2 but is locked; editing a
        // student (0) they see only 0 and 1 and may change it.
        QTest::newRow("teacher edits administrator") << 2 << 1 << 2 << false << QList<int>{0, 1, 2} << true;
        QTest::newRow("teacher edits student") << 2 << 1 << 0 << false << QList<int>{0, 1} << false;
        QTest::newRow("teacher edits teacher") << 2 << 1 << 1 << false << QList<int>{0, 1} << true;
        QTest::newRow("administrator edits administrator") << 2 << 2 << 2 << false << QList<int>{0, 1, 2} << true;
        QTest::newRow("system administrator edits peer") << 2 << 3 << 3 << false << QList<int>{0, 1, 2, 3} << false;
        QTest::newRow("last system administrator") << 2 << 3 << 3 << true << QList<int>{0, 1, 2, 3} << true;
        // At security 3 even editor level 0 is offered every code, and the lock flag has no
        // effect.
        QTest::newRow("security 3: all, never locked") << 3 << 0 << 3 << true << QList<int>{0, 1, 2, 3} << false;
    }
    void accessRules()
    {
        QFETCH(int, security);
        QFETCH(int, editor);
        QFETCH(int, user);
        QFETCH(bool, lock);
        QFETCH(QList<int>, offered);
        QFETCH(bool, locked);
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // Set after the world is built, since its constructor sets level 2.
        TProgramSettings::instance()->securityLevel = security;
        TEditUser edit;
        edit.setFormType(efAdministration);
        edit.setDatabase(world.db.main());
        edit.setAccessRules(editor, user, lock);
        auto *combo = child<TComboBox>(edit, "comboAccess");
        QList<int> codes;
        for (int i = 0; i < combo->count(); ++i)
            codes << combo->valueAt(i, -1);
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, offered);
        QCOMPARE(edit.accessLocked(), locked);
        TUser loaded;
        loaded.userAccess = user;
        edit.loadUser(loaded);
        // The combo's enabled state is checked only after a user is loaded and single selection is
        // applied.
        edit.setMultipleSelection(false, false, false, false);
        QCOMPARE(combo->isEnabled(), !locked);
        // Setting a peer's password goes with changing their level, the last-administrator lock aside.
        QCOMPARE(child<QPushButton>(edit, "btnChangePassword")->isEnabled(), !locked || lock);
    }

    void loadSaveRoundTrip()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("ROUND"), {1});
        QVERIFY(number > 0);
        // A custom range in a stored text of its own form is no change either.
        QVERIFY(world.exec(QStringLiteral("update G_USER set RANGE_CUSTOM = 1, RANGE_START = 'O3B', RANGE_FINISH = 'O5A' "
                                          "where USER_NUM = %1").arg(number)));
        TUser user;
        QVERIFY(world.load(user, number));
        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        editor.loadUser(user);
        QVERIFY(editor.validate(false).isEmpty());
        // Saving straight after loading must leave the record unchanged, including the custom
        // range stored as O3B to O5A.
        editor.saveUser(user);
        QVERIFY(!user.isChanged());

        // Edits through the controls reach the record, trimmed and upper-cased where the Part says.
        child<QLineEdit>(editor, "leFirstName")->setText(QStringLiteral("  grace "));
        child<QLineEdit>(editor, "leExternalID")->setText(QStringLiteral(" id-7 "));
        child<TComboBox>(editor, "comboVoice")->selectValue(0);
        child<QCheckBox>(editor, "mustChangePassword")->setChecked(true);
        editor.saveUser(user);
        QVERIFY(user.isChanged());
        // "  grace " arrives as "GRACE" (trimmed and upper-cased), while " id-7 " keeps its case
        // and is only trimmed.
        QCOMPARE(user.firstName, QStringLiteral("GRACE"));
        QCOMPARE(user.externalId, QStringLiteral("id-7"));
        QCOMPARE(user.voiceType, 0);
        QVERIFY(user.mustChangePassword);
        TTaskResult result;
        TSqlQuery query(world.db.main());
        // The record is written and then read into a fresh TUser, so the checks below test the
        // database, not the in-memory copy.
        QVERIFY2(user.save(result, query), qPrintable(result.fullText()));
        TUser again;
        QVERIFY(world.load(again, number));
        QCOMPARE(again.firstName, QStringLiteral("GRACE"));
        QCOMPARE(again.voiceType, 0);
        QVERIFY(again.mustChangePassword);
    }

    void loginNameChecks()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // This user exists only to make the name TAKEN collide.
        world.addUser(QStringLiteral("TAKEN"), {1});
        const int number = world.addUser(QStringLiteral("MINE"), {1});
        TUser user;
        QVERIFY(world.load(user, number));
        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        editor.loadUser(user);
        auto *login = child<TLineEditUpper>(editor, "leLoginName");
        // Upper-casing is switched off so "taken" stays lower case, showing that the in-use check
        // ignores case.
        login->setForceUpper(false);
        login->setText(QStringLiteral("taken"));
        QCOMPARE(editor.validate(false),
                 QStringLiteral("Please enter a different user name.\n\nThe user name that you have entered is already in use."));
        login->setText(QStringLiteral("  "));
        QCOMPARE(editor.validate(false), QStringLiteral("You must enter a user name!"));

        // The unchanged name needs no look-up: it passes even when the database is gone...
        login->setText(QStringLiteral("MINE"));
        // With the main connection closed, any database look-up fails.
        world.db.main().close();
        QVERIFY(editor.validate(false).isEmpty());
        // ...while a changed name that cannot be checked is refused, not taken as free.
        login->setText(QStringLiteral("OTHER"));
        QVERIFY(editor.validate(false).startsWith(QStringLiteral("The user name could not be checked")));
    }

    void passwordMessages_data()
    {
        // own selects the first-person wording; focus names the field that must hold focus
        // afterwards, and an empty focus skips that check.
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString none = "You have not entered a password!  Remember to enter it in BOTH password fields.";
        // A repeat of only a space counts as empty, and in the strong row the repeat " ABCDEFGH1 "
        // still matches, so the repeat is compared trimmed.
        QTest::newRow("both empty") << true << "" << " " << none << "lePassword";
        QTest::newRow("first empty, own") << true << "" << "ABCDEFGH1"
                                          << "You must enter your password in BOTH password fields!" << "lePassword";
        QTest::newRow("second empty, impersonal") << false << "ABCDEFGH1" << ""
                                                  << "You must enter the same password in BOTH password fields!" << "lePassword2";
        QTest::newRow("differ") << true << "ABCDEFGH1" << "ABCDEFGH2"
                                << "Your password must be entered in both fields identically!" << "lePassword";
        // "AB CD" has a space and is 5 characters against the length of 8, so only the message's
        // opening and its mention of spaces are checked.
        QTest::newRow("space and short") << false << "AB CD" << "AB CD"
                                         << "The password is not strong enough:\n\n" << "lePassword";
        QTest::newRow("strong") << true << "ABCDEFGH1" << " ABCDEFGH1 " << "" << "";
    }
    void passwordMessages()
    {
        QFETCH(bool, own);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // A length of 8 makes the 9-character ABCDEFGH1 long enough.
        TProgramSettings::instance()->pwsLength = 8;
        TProgramSettings::instance()->pwsUpperLower = true;  // no effect on upper-case fields
        TEditUser editor;
        editor.setFormType(efSetPassword);
        editor.setDatabase(world.db.main());
        // The editor is shown and activated so that QApplication::focusWidget can report which
        // field validation focused.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        auto *p = child<QLineEdit>(editor, "lePassword");
        auto *r = child<QLineEdit>(editor, "lePassword2");
        p->setText(password);
        r->setText(repeated);
        const QString text = editor.validatePassword(own, p, r);
        // Strength messages continue after the blank line with the reasons, so only the opening is
        // compared exactly.
        if (message.endsWith(QLatin1String("\n\n"))) {
            QVERIFY2(text.startsWith(message), qPrintable(text));
            QVERIFY(text.contains(QLatin1String("spaces")));
        } else {
            QCOMPARE(text, message);
        }
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    }

    void voiceAndRange()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // A new user must pick a voice; the focus goes to the voice buttons.
        TEditUser enrol;
        enrol.setFormType(efEnrolment);
        enrol.setDatabase(world.db.main());
        TUser fresh;
        fresh.loginName = QStringLiteral("NEWBIE");
        enrol.loadUser(fresh);
        child<QLineEdit>(enrol, "lePassword")->setText(QStringLiteral("ABCDEFGH1"));
        child<QLineEdit>(enrol, "lePassword2")->setText(QStringLiteral("ABCDEFGH1"));
        // -1 means no voice button is chosen yet.
        QCOMPARE(enrol.selectedVoiceType(), -1);
        QCOMPARE(enrol.validate(false), QStringLiteral("You must specify your voice type!"));
        child<QRadioButton>(enrol, "rbBass")->click();
        QVERIFY(enrol.validate(false).isEmpty());

        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        TUser user;
        user.loginName = QStringLiteral("SINGER");
        user.voiceType = 1;
        editor.loadUser(user);
        // A user with voice 1 and no custom range opens on the default range with the range view
        // disabled.
        QVERIFY(child<QRadioButton>(editor, "rbVoiceRangeDefault")->isChecked());
        QVERIFY(!editor.rangeView()->isEnabled());
        TPitchRange tenor;
        // The expected range is computed independently from TPitchRange for the same voice.
        tenor.setVoiceDefault(1);
        QCOMPARE(highestNoteNumber(editor.highNotes()), tenor.high.noteNumber());
        QCOMPARE(lowestNoteNumber(editor.lowNotes()), tenor.low.noteNumber());
        // The voice combo moves the default range; Custom keeps what is shown.
        child<TComboBox>(editor, "comboVoice")->selectValue(3);
        TPitchRange soprano;
        soprano.setVoiceDefault(3);
        QCOMPARE(highestNoteNumber(editor.highNotes()), soprano.high.noteNumber());
        child<QRadioButton>(editor, "rbVoiceRangeCustom")->click();
        QVERIFY(editor.rangeView()->isEnabled());

        // A custom range must span at least a major 13th (21 semitones), counted independently here.
        setCustomRange(editor, QStringLiteral("O4C"), QStringLiteral("O5A"));  // C4 .. A5 = 21
        QVERIFY2(editor.validate(false).isEmpty(), qPrintable(editor.validate(false)));
        setCustomRange(editor, QStringLiteral("O4C"), QStringLiteral("O5G#"));  // 20
        QCOMPARE(editor.validate(false),
                 QStringLiteral("You must set a vocal range that is at least a Major 13th in size (aurally)."));
        // G3 to G5 spans two octaves, 24 semitones, which is the difference checked after saving.
        setCustomRange(editor, QStringLiteral("O3G"), QStringLiteral("O5G"));
        editor.saveUser(user);
        QVERIFY(user.rangeCustom);
        TMidiPlayNoteList low, high;
        parsePlayString(low, user.rangeStart, true);
        parsePlayString(high, user.rangeFinish, true);
        QCOMPARE(highestNoteNumber(high) - lowestNoteNumber(low), 24);
        child<QRadioButton>(editor, "rbVoiceRangeDefault")->click();
        // Back on Default, the range follows the combo, which still holds voice 3.
        QCOMPARE(highestNoteNumber(editor.highNotes()), soprano.high.noteNumber());
    }

    void hiddenClassSurvivesOwnDetails()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // Class 40 is hidden and class 41 is open; the user is stored with 41 first, so 41 is the
        // default.
        QVERIFY(world.exec("INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM, HIDDEN) VALUES (40, 'Secret', 15, 1)"));
        QVERIFY(world.exec("INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (41, 'Open', 15)"));
        const int number = world.addUser(QStringLiteral("HIDER"), {41, 40});
        TUser user;
        QVERIFY(world.load(user, number));
        // The loaded class list comes back in ascending order, not in the order the classes were
        // given.
        QCOMPARE(user.classes, (QList<int>{40, 41}));
        TEditUser editor;
        editor.setFormType(efOwnDetails);
        editor.setDatabase(world.db.main());
        editor.loadUser(user);
        TUserClassEditor *table = editor.classTable();
        // A hidden class gets no row in the table (-1), so the user cannot untick it.
        QCOMPARE(table->rowOfValue(40, 0), -1);
        // Unticking every shown class still keeps the hidden one, and its default.
        table->item(table->rowOfValue(41, 0), 0)->setCheckState(Qt::Unchecked);
        editor.saveUser(user);
        QCOMPARE(user.classes, QList<int>{40});
        // With 41 unticked, the default falls to 40, the only class left.
        QCOMPARE(user.classNum, 40);
    }

    void multipleSelection()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        // Editor level 3 with no lock, so access rules disable nothing by themselves.
        editor.setAccessRules(3, 0, false);
        TUser a, b;
        a.loginName = QStringLiteral("A");
        a.mustChangePassword = true;
        b.loginName = QStringLiteral("B");
        b.classes = {1};
        editor.loadUser(a);
        // After the second load the box reflects a (true) and b (false) together, hence the
        // partial state below.
        editor.loadUser(b, true);
        editor.setMultipleSelection(true, true, false, false);
        for (const char *off : {"leLoginName", "leFirstName", "btnChangePassword", "comboVoice", "comboAccess", "leExternalID"})
            QVERIFY2(!child<QWidget>(editor, off)->isEnabled(), off);
        QVERIFY(editor.classTable()->isEnabled());
        auto *must = child<QCheckBox>(editor, "mustChangePassword");
        QCOMPARE(must->checkState(), Qt::PartiallyChecked);
        // Saved as unchecked while mixed.
        TUser stored = a;
        editor.saveUser(stored);
        QVERIFY(!stored.mustChangePassword);
        QSignalSpy spy(&editor, &TEditUser::mustChangePasswordStateChanged);
        // A click resolves the mixed state: the box stops being tristate and the editor signals
        // the change exactly once.
        must->click();
        QVERIFY(!must->isTristate());
        QCOMPARE(spy.count(), 1);
        QSignalSpy classes(&editor, &TEditUser::userClassChanged);
        // Ticking the first class row signals exactly one class change.
        editor.classTable()->item(0, 0)->setCheckState(Qt::Checked);
        QCOMPARE(classes.count(), 1);
    }

    void screenshot()
    {
        EditorWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("PORTRAIT"), {1});
        TUser user;
        QVERIFY(world.load(user, number));
        // The custom range is set only on the in-memory record, so the picture shows it without it
        // being stored.
        user.rangeCustom = true;
        user.rangeStart = QStringLiteral("O3B");
        user.rangeFinish = QStringLiteral("O5A");
        TEditUser editor;
        editor.setFormType(efAdministration);
        editor.setDatabase(world.db.main());
        editor.setAccessRules(3, 0, false);
        editor.loadUser(user);
        editor.setMultipleSelection(false, false, false, false);
        // A fixed size gives the saved picture the same dimensions on each run.
        editor.resize(460, 640);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        velnor::test::saveShot(&editor, QStringLiteral("edituser.png"));
        // Any label, check box or radio button whose text is clipped is listed, and the names
        // become the failure message.
        const QStringList cut = velnor::test::cutOff<QLabel, QCheckBox, QRadioButton>(&editor);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }
};
VELNOR_TEST_CLASS(EditUserTest);

#include "tst_edituser.moc"
