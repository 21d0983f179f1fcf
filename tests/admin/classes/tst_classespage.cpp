// The "People" page driven through its own controls on the real database: selecting, renaming and
// the checks that refuse a name, new and deleted classes (users and classes saved together),
// several classes edited at once, and a refused write that keeps the edits for a retry.
#include "admin/classes/classespage.h"
#include "admin/users/edituser.h"
#include "admin/users/namedefaulteditor.h"
#include "admin/users/userimportoptionsform.h"
#include "admin/users/userspage.h"
#include "classworld.h"
#include "records/schoolclass.h"
#include "support/clickbutton.h"
#include "support/dbfaults.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using velnor::test::ClassWorld;
using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;

namespace {
// Builds the page from the factory registered for ADMIN_USER_CLASS rather than inside a host form.
// Returns null when no factory is found or the widget is not a TAdminClassesPage. The fixed size
// means saveShot captures the same layout on every run.
std::unique_ptr<TAdminClassesPage> openPage(ClassWorld &world)
{
    TAdminPageFactory *factory = TAdminPageFactory::find(ADMIN_USER_CLASS);
    if (!factory)
        return nullptr;
    auto *page = qobject_cast<TAdminClassesPage *>(factory->create(world.session.get(), nullptr));
    if (page) {
        page->resize(1100, 650);
        page->show();
    }
    return std::unique_ptr<TAdminClassesPage>(page);
}

void selectRows(TAdminClassesPage &page, const QList<int> &classNums)
{
    // Clearing first and then adding each row with Select|Rows builds a multi-selection when
    // several numbers are passed. Each setCurrentCell also moves the current row; in these tests,
    // that move is what makes the page save the class being left.
    page.classList->clearSelection();
    for (int number : classNums) {
        const int row = page.classList->rowOfValue(number, 0);
        page.classList->setCurrentCell(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

TAdminUsersPage *usersOf(TAdminClassesPage &page)
{
    // Null when the page's users side is not a TAdminUsersPage.
    return qobject_cast<TAdminUsersPage *>(page.usersPage());
}

template <typename W>
W *editorField(TAdminUsersPage &users, const char *name)
{
    // Looks a child of the user editor up by object name; the result is null when no child of type
    // W has that name.
    return users.editUser->findChild<W *>(QLatin1String(name));
}

// Types into a field as a user does: the old text selected and replaced.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus comes first so the keys go to this field. selectAll makes the keystrokes replace the
    // old text rather than add to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// "Change password..." of the user editor, answered with a password and OK in the dialog it opens.
bool setPasswordThroughDialog(TAdminUsersPage &users, const QString &password)
{
    // The answerer is armed before the click because the dialog opens during it. Both password
    // fields get the same text, so the confirmation matches.
    MessageBoxAnswerer dialog([password](QWidget *w) {
        for (const char *name : {"lePassword", "lePassword2"})
            if (auto *edit = w->findChild<QLineEdit *>(QLatin1String(name)))
                edit->setText(password);
        if (auto *buttons = w->findChild<QDialogButtonBox *>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    velnor::test::clickButton(editorField<QPushButton>(users, "btnChangePassword"));
    // False when no dialog was answered, so the caller's QVERIFY catches a button that opened
    // nothing.
    return dialog.answered();
}

// Answers the import's preview dialog once it shows; the message boxes before it are left to a script.
velnor::test::MessageBoxAnswerer answerPreview(const std::function<void(TUserImportOptionsForm *)> &answer)
{
    // The first lambda filters the widgets by type, and the second casts the matching widget and
    // passes it to answer.
    return velnor::test::MessageBoxAnswerer([](QWidget *w) { return qobject_cast<TUserImportOptionsForm *>(w) != nullptr; },
                                            [answer](QWidget *w) { answer(qobject_cast<TUserImportOptionsForm *>(w)); });
}

// "+" on the users side and a user name typed: the new user's number.
int newUserOnPage(TAdminUsersPage &users, const QString &login)
{
    velnor::test::clickButton(users.btnNewUser);
    typeInto(editorField<QLineEdit>(users, "leLoginName"), login);
    // Read after typing, so it is the number of the record the editor shows with the new login
    // name.
    return users.currentUserNum();
}

// Selects a class, which leaves the user and the class shown: both are saved without a word.
bool leaveQuietly(TAdminClassesPage &page, int classNum)
{
    // The script exists before the selection, so it catches any message box the save shows. On
    // failure the texts are logged, so the output shows what was asked.
    MessageBoxScript boxes;
    selectRows(page, {classNum});
    if (boxes.count() != 0)
        qWarning() << boxes.texts();
    return boxes.count() == 0;
}

QString className(const ClassWorld &world, int classNum)
{
    // Reads the database directly, so it shows what has been saved, not what is only on screen or
    // in the session.
    return velnor::test::scalar(world.rows(), QStringLiteral("select CLASS_NAME from G_CLASS where CLASS_NUM = %1")
                                                  .arg(classNum))
        .toString();
}
} // namespace

class ClassesPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Three rows: class 1 plus the fixture's classes 2 and 3, with the hidden one included. The
    // teacher combo offers user 50 (access 1) but not user 51 (access 0).
    void listsClassesAndDetails()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        QCOMPARE(TAdminPageFactory::find(ADMIN_USER_CLASS)->key, QStringLiteral("people"));
        std::unique_ptr<TAdminClassesPage> page;
        {
            // Opening inside a script counts any message box raised while the page is built; none
            // is expected.
            MessageBoxScript opening;
            page = openPage(world);
            QVERIFY2(opening.count() == 0, qPrintable(opening.texts().join('|')));
        }
        QVERIFY(page);
        QCOMPARE(page->helpPage(), QStringLiteral("/main/people.html"));
        QCOMPARE(page->classList->rowCount(), 3);
        // The signed-in user's class is shown first; it may not be renamed or deleted.
        QCOMPARE(page->currentClassNumber(), 1);
        QVERIFY(!page->class_name->isEnabled());
        QCOMPARE(page->comboTeacher->itemText(0), QStringLiteral("Not selected"));
        QVERIFY(page->comboTeacher->indexOfValue(50) > 0);
        QCOMPARE(page->comboTeacher->indexOfValue(51), -1);
        QVERIFY(page->classSyllabus->rowCount() >= 1);
        MessageBoxScript boxes;
        // For class 1, Delete shows only a refusal and asks no question.
        velnor::test::clickButton(page->btnDeleteClass);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("You may not delete the class 'Default Class'.")});

        selectRows(*page, {2});
        QCOMPARE(page->class_name->text(), QStringLiteral("Brass"));
        QVERIFY(page->class_name->isEnabled());
        QVERIFY(!page->hidden->isChecked());
        velnor::test::saveShot(page.get(), QStringLiteral("classes_page.png"));
    }

    // The "other case" row shows names are compared against class 3 'Strings' without regard to
    // case. The "trailing blank" row shows names are not trimmed for that comparison, while a name
    // of blanks alone counts as empty.
    void renameSaveAndRefusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("Each class must have a name!");
        QTest::newRow("same name other case") << QStringLiteral("STRINGS")
                                              << QStringLiteral("You cannot have two classes with the same Class Name");
        QTest::newRow("trailing blank is another name") << QStringLiteral("Strings ") << QString();
        QTest::newRow("new name") << QStringLiteral("Winds") << QString();
    }
    void renameSaveAndRefusedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        selectRows(*page, {2});
        // Typing renames the class in the list and signals at once; the checks and the save happen
        // only when another row is selected.
        QSignalSpy renamed(world.session.get(), &TAppSession::classRenamed);
        page->class_name->selectAll();
        QTest::keyClicks(page->class_name, name);
        QVERIFY(renamed.count() > 0);
        QCOMPARE(page->classList->textOfValue(2, 0), name);
        MessageBoxScript boxes;
        selectRows(*page, {3});
        // An empty message means the name is accepted: leaving the row saves it and moves to class
        // 3.
        if (message.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(className(world, 2), name);
            QCOMPARE(page->currentClassNumber(), 3);
        } else {
            QCOMPARE(boxes.texts(), QStringList{message});
            // The list returns to the class, which keeps what was typed.
            QTRY_COMPARE(page->classList->currentValue(), 2);
            QCOMPARE(page->class_name->text(), name);
            QCOMPARE(className(world, 2), QStringLiteral("Brass"));
        }
    }

    // A refused write keeps the edit in the record and on screen; the next save writes it.
    void failedSaveKeepsEdits()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        selectRows(*page, {2});
        // The fault is armed only after both edits, so only the save is refused.
        page->class_name->setText(QStringLiteral("Choir"));
        velnor::test::clickButton(page->hidden);
        DatabaseFaults faults(world.rows());
        // Writes to G_CLASS fail until the second VERIFY_FAULT turns the fault off again.
        VERIFY_FAULT(faults, failWrites("G_CLASS", true));
        {
            MessageBoxScript boxes;
            QVERIFY(!page->validateAndSave());
            QCOMPARE(boxes.texts().value(0), QStringLiteral("We couldn't save class details."));
        }
        const TClass *brass = world.session->classList()->find(2);
        QCOMPARE(brass->CLASS_NAME, QStringLiteral("Choir"));
        QVERIFY(brass->HIDDEN);
        // modified stays set, and that is what makes the later validateAndSave write the record
        // again.
        QVERIFY(brass->modified);
        QCOMPARE(page->class_name->text(), QStringLiteral("Choir"));
        VERIFY_FAULT(faults, failWrites("G_CLASS", false));
        QVERIFY(page->validateAndSave());
        QCOMPARE(className(world, 2), QStringLiteral("Choir"));
        QCOMPARE(velnor::test::scalar(world.rows(), "select HIDDEN from G_CLASS where CLASS_NUM = 2").toInt(), 1);
    }

    void newClass()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        selectRows(*page, {2});
        // A new class is written at once: the database already holds the placeholder name before
        // anything is typed.
        velnor::test::clickButton(page->btnNewClass);
        QCOMPARE(page->classList->rowCount(), 4);
        const int number = page->currentClassNumber();
        QVERIFY(number > 3);
        QCOMPARE(page->class_name->text(), QStringLiteral(" < NEW CLASS > "));
        // The placeholder is selected, so typing replaces it.
        QCOMPARE(page->class_name->selectedText(), QStringLiteral(" < NEW CLASS > "));
        QCOMPARE(className(world, number), QStringLiteral(" < NEW CLASS > "));
        const TClass *created = world.session->classList()->find(number);
        // SYLLABUS_NUM 15 matches the fixture classes, and G_CLASS_SYLLABUS holds as many rows for
        // the new class as the page lists.
        QCOMPARE(created->SYLLABUS_NUM, 15);
        QCOMPARE(created->syllabi.size(), page->classSyllabus->rowCount());
        QCOMPARE(velnor::test::count(world.rows(), QStringLiteral("select count(*) from G_CLASS_SYLLABUS where "
                                                                  "CLASS_NUM = %1")
                                                       .arg(number)),
                 page->classSyllabus->rowCount());
    }

    // Deleting a class reassigns its users in the same transaction; a refused write leaves both.
    void deleteReassignsUsersTogether()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        selectRows(*page, {2});
        // Afterwards the next row down is shown.
        const int after = page->classList->itemValue(page->classList->currentRow() + 1, 0);
        DatabaseFaults faults(world.rows());
        // Only G_USER writes fail, yet class 2 stays in G_CLASS and user 51 keeps class 2 in the
        // session. So the class change and the user changes stand or fall together.
        VERIFY_FAULT(faults, failWrites("G_USER", true));
        {
            // Yes answers the confirmation and Ok acknowledges the failure message; exactly these
            // two boxes are expected.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            velnor::test::clickButton(page->btnDeleteClass);
            QCOMPARE(boxes.count(), 2);
            QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Are you sure you wish to delete the 'Brass' class?")));
            QCOMPARE(boxes.texts().last(), QStringLiteral("We couldn't save class details."));
        }
        QCOMPARE(className(world, 2), QStringLiteral("Brass"));
        QVERIFY(!world.session->classList()->find(2)->deleted);
        const TUser *anna = world.session->userList().find(51);
        QCOMPARE(anna->classNum, 2);
        QCOMPARE(anna->classes, QList<int>{2});

        VERIFY_FAULT(faults, failWrites("G_USER", false));
        {
            // With writes allowed again, only the confirmation appears and no second box follows.
            MessageBoxScript boxes({QMessageBox::Yes});
            velnor::test::clickButton(page->btnDeleteClass);
            QCOMPARE(boxes.count(), 1);
        }
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_CLASS where CLASS_NUM = 2"), 0);
        // Anna had only this class: she goes to the default class; Ben keeps his other class.
        QCOMPARE(velnor::test::scalar(world.rows(), "select CLASS_NUM from G_USER where USER_NUM = 51").toInt(), 1);
        QCOMPARE(velnor::test::scalar(world.rows(), "select CLASS_NUM from G_USER where USER_NUM = 52").toInt(), 3);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER_CLASS where CLASS_NUM = 2"), 0);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER_CLASS where USER_NUM = 51 and CLASS_NUM = 1"), 1);
        // Two rows remain: class 1 and class 3.
        QCOMPARE(page->classList->rowCount(), 2);
        QCOMPARE(page->currentClassNumber(), after);
    }

    void severalClassesAtOnce()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        // Class 2 gets teacher 50 directly in the table, and the session rereads its classes, so
        // classes 2 and 3 now have different teachers.
        VERIFY_RUN(world.rows(), "update G_CLASS set USER_NUM = 50 where CLASS_NUM = 2");
        QVERIFY(world.session->readClasses(true));
        selectRows(*page, {2, 3});
        QCOMPARE(page->selectedClassNumbers().size(), 2);
        // With two rows selected, the name field and New are disabled and Delete's tooltip becomes
        // plural.
        QVERIFY(!page->class_name->isEnabled());
        QVERIFY(!page->btnNewClass->isEnabled());
        QCOMPARE(page->btnDeleteClass->toolTip(), QStringLiteral("Delete Classes"));
        // One hidden, one not: the box shows mixed, one click hides both.
        QCOMPARE(page->hidden->checkState(), Qt::PartiallyChecked);
        // The change is written at once, without leaving the selection, as the count on the next
        // line shows.
        page->hidden->setCheckState(Qt::Checked);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_CLASS where HIDDEN = 1 and CLASS_NUM in (2, 3)"), 2);
        // Different teachers: an empty entry on top; "Not selected" changes nothing; a teacher sets both.
        QCOMPARE(page->comboTeacher->itemText(0), QString());
        page->comboTeacher->selectValue(0);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_CLASS where USER_NUM = 50"), 1);
        page->comboTeacher->selectValue(50);
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_CLASS where USER_NUM = 50"), 2);
        // Once both classes share a teacher, the empty top entry is gone.
        QVERIFY(page->comboTeacher->itemText(0) != QString());
        // Two deletable classes: one question with the count.
        {
            // No cancels the delete, so both classes survive for the next selection.
            MessageBoxScript boxes({QMessageBox::No});
            velnor::test::clickButton(page->btnDeleteClass);
            QVERIFY(boxes.texts().value(0).startsWith(QStringLiteral("Are you sure you wish to delete 2 classes?")));
        }
        // A selection that includes class 1 is refused, with a message naming the default class.
        selectRows(*page, {1, 3});
        MessageBoxScript refused;
        velnor::test::clickButton(page->btnDeleteClass);
        QVERIFY2(refused.texts().value(0).contains(QStringLiteral("you may not delete class 'Default Class'")),
                 qPrintable(refused.texts().join('|')));
    }

    void clearResultsAndSettingsRequests()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        auto page = openPage(world);
        selectRows(*page, {2});
        QSignalSpy cleared(world.session.get(), &TAppSession::someResultsCleared);
        {
            MessageBoxScript boxes({QMessageBox::Yes});
            // Confirmed with Yes, the clear emits someResultsCleared exactly once.
            page->actionResClearPractice->trigger();
            QCOMPARE(boxes.texts().value(0),
                     QStringLiteral("Are you sure you wish to clear all the PRACTICE results for class 'Brass'?"));
        }
        QCOMPARE(cleared.count(), 1);
        QSignalSpy admin(page.get(), &TAdminPage::showAdmin);
        page->actionClassProfessor->trigger();
        QCOMPARE(admin.count(), 1);
        // The arguments are the form kind, the tab and the class number: ADMIN_CLASS, tab 2 and
        // class 2, the same tab that world.open(2, …) opens as TClassProfessorPage.
        QCOMPARE(admin.first().value(0).toInt(), int(ADMIN_CLASS));
        QCOMPARE(admin.first().value(1).toULongLong(), 2ULL);
        QCOMPARE(admin.first().value(2).toInt(), 2);
    }

    // On the People page "+", a user name, "Change password..." and OK make a user whose record is
    // saved with its password when the user is left: no "Each user must have a password!" on the way out.
    void newUserWithPassword()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The settings change lasts only while settings is alive.
        velnor::test::SettingsScope settings;
        settings->securityLevel = 2;
        auto page = openPage(world);
        TAdminUsersPage *users = usersOf(*page);
        QVERIFY(users);
        const int created = newUserOnPage(*users, QStringLiteral("newbie"));
        // The fixture's highest user number is 52, so any new user must be above it.
        QVERIFY(created > 52);
        QVERIFY(setPasswordThroughDialog(*users, QStringLiteral("Str0ng&Long!pass")));
        // Selecting class 2 leaves the new user, and leaving saves it.
        QVERIFY(leaveQuietly(*page, 2));
        QCOMPARE(velnor::test::count(world.rows(), QStringLiteral("select count(*) from G_USER where USER_NUM = %1 "
                                                                  "and LOGIN_NAME = 'NEWBIE'")
                                                       .arg(created)),
                 1);
        TTaskResult result;
        VERIFY_OK(result, verifyUserPassword(result, world.rows(), created, QStringLiteral("Str0ng&Long!pass")));
        QVERIFY(world.session->userList().find(created)->havePassword);
        // Without a password the user is still refused, and the page keeps it for the password.
        newUserOnPage(*users, QStringLiteral("nopass"));
        MessageBoxScript refused;
        selectRows(*page, {3});
        QCOMPARE(refused.texts().value(0), QStringLiteral("Each user must have a password!"));
    }

    // New users, once saved by choosing another user of the class, take their places in the users
    // list's alphabetical order, and the user chosen stays chosen.
    void savedNewUsersTakeTheirPlaces()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        settings->securityLevel = 2;
        auto page = openPage(world);
        TAdminUsersPage *users = usersOf(*page);
        QVERIFY(users);
        selectRows(*page, {2});
        // texts reads the user list as shown. sorted sorts a copy without regard to case, and
        // stable_sort keeps equal names in order. The two are equal only when the list is already
        // in that order.
        const auto texts = [&] {
            QStringList list;
            for (int row = 0; row < users->userList->rowCount(); ++row)
                list << users->userList->cellText(row, 0);
            return list;
        };
        const auto sorted = [](QStringList list) {
            std::stable_sort(list.begin(), list.end(),
                             [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            return list;
        };
        for (const char *login : {"aaronson", "carter"}) {
            const int created = newUserOnPage(*users, QString::fromLatin1(login));
            QVERIFY(setPasswordThroughDialog(*users, QStringLiteral("Str0ng&Long!pass")));
            MessageBoxScript boxes;
            // Choosing user 52 leaves the new user and saves it; no box appears because a password
            // was set.
            users->userList->setCurrentCell(users->userList->rowOfValue(52, 0), 0);
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(velnor::test::count(world.rows(), QStringLiteral("select count(*) from G_USER where USER_NUM = %1")
                                                           .arg(created)),
                     1);
            QCOMPARE(texts(), sorted(texts()));
            QCOMPARE(users->userList->currentValue(), 52);
            QCOMPARE(editorField<QLineEdit>(*users, "leLoginName")->text(), QStringLiteral("BEN"));
        }
        // Class 2 starts with users 51 and 52, so the two new users make four.
        QCOMPARE(users->userList->rowCount(), 4);
    }

    // A user made a teacher on the People page is offered as a class's teacher at once, and the class
    // takes that teacher.
    void newTeacherIsChoosable()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        settings->securityLevel = 2;
        auto page = openPage(world);
        TAdminUsersPage *users = usersOf(*page);
        selectRows(*page, {2});
        QCOMPARE(page->comboTeacher->count(), 2);  // "Not selected" and the tutor
        const int created = newUserOnPage(*users, QStringLiteral("maestro"));
        typeInto(editorField<QLineEdit>(*users, "leFirstName"), QStringLiteral("Mae"));
        typeInto(editorField<QLineEdit>(*users, "leLastName"), QStringLiteral("Stro"));
        // Access 1 is the value teacher 50 has in the fixture, and it is what puts a user in the
        // teacher combo.
        editorField<TComboBox>(*users, "comboAccess")->selectValue(1);
        QVERIFY(setPasswordThroughDialog(*users, QStringLiteral("Str0ng&Long!pass")));
        // Leaving to class 3 saves the new teacher, and class 3 is the class whose teacher is set
        // below.
        QVERIFY(leaveQuietly(*page, 3));
        QCOMPARE(velnor::test::count(world.rows(), QStringLiteral("select USER_ACCESS from G_USER where USER_NUM = %1")
                                                       .arg(created)),
                 1);
        // The combo is refreshed without reopening the page, and shows the entry as LAST, FIRST
        // (LOGIN) in upper case.
        QCOMPARE(page->comboTeacher->textOfValue(created), QStringLiteral("STRO, MAE (MAESTRO)"));
        // Choosing the teacher and then selecting class 2 leaves class 3, which saves its
        // USER_NUM.
        page->comboTeacher->selectValue(created);
        selectRows(*page, {2});
        QCOMPARE(velnor::test::count(world.rows(), "select USER_NUM from G_CLASS where CLASS_NUM = 3"), created);
    }

    // A class renamed on the page but not yet saved is the class a file's CLASS column names: the
    // import saves the page first, and its users go into that class.
    void importFindsClassRenamedOnScreen()
    {
        ClassWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        velnor::test::SettingsScope settings;
        settings->pwsLength = 4;
        auto page = openPage(world);
        TAdminUsersPage *users = usersOf(*page);
        selectRows(*page, {2});
        // Typed but not saved, as the database check on the next line shows.
        typeInto(page->class_name, QStringLiteral("Winds"));
        QCOMPARE(className(world, 2), QStringLiteral("Brass"));
        QTemporaryDir dir;
        users->importFileName = dir.filePath("import.csv");
        QFile file(users->importFileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The two rows name the class as 'Winds' and 'winds', so both must match the renamed class
        // regardless of case.
        file.write("LOGIN_NAME,PASSWORD,CLASS\nCARL,Pass1,Winds\nDORA,Pass2,winds\n");
        file.close();
        bool previewSeen = false;
        // If the class warning shows, reject stops the import and the count checks below fail.
        const velnor::test::MessageBoxAnswerer preview = answerPreview([&previewSeen](TUserImportOptionsForm *form) {
            previewSeen = true;
            // Every class the file names exists: no warning.
            if (form->lblClassWarning->isHidden())
                form->btnImport->click();
            else
                form->reject();
        });
        {
            // Yes answers the question that comes before the preview, and Ok closes the result
            // box; that result box is the second text checked.
            MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
            users->actionImport->trigger();
            QTRY_VERIFY(previewSeen);
            QVERIFY2(boxes.texts().value(1).startsWith(QStringLiteral("Users Inserted: 2")),
                     qPrintable(boxes.texts().join('|')));
        }
        // The import saved the rename that was pending on screen.
        QCOMPARE(className(world, 2), QStringLiteral("Winds"));
        QCOMPARE(velnor::test::count(world.rows(), "select count(*) from G_USER where CLASS_NUM = 2 and "
                                                   "LOGIN_NAME in ('CARL', 'DORA')"),
                 2);
    }

    void listHeights_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // Zero rows give zero for both heights. The other rows only bound the results, so small
        // layout differences still pass.
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("two") << 2 << 35 << 55;
        QTest::newRow("nine") << 9 << 55 << 105;
    }
    void listHeights()
    {
        QFETCH(int, rows);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        // first is the minimum and second the maximum height.
        const QPair<int, int> heights = TAdminClassesPage::classListHeights(rows, 10);
        QCOMPARE(heights.first, minimum);
        QCOMPARE(heights.second, maximum);
    }
};

VELNOR_TEST_CLASS(ClassesPageTest);
#include "tst_classespage.moc"
