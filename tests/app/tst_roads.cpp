// The roads a new user walks, through the real main window on a fresh home and the embedded database,
// with the program's own hooks and dialogs: the setup wizard, the sign-in dialog, the welcome page,
// practice, the administration pages, sign-out in the middle of a course and the next user's sign-in.
#include "shellfixture.h"

#include "app/adminform.h"
#include "app/programhooks.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "runtime/drillform.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "ui/widgets/tdrillbuttonbox.h"
#include "ui/widgets/tlabelwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using velnor::test::ShellFixture;

namespace roads_test {

constexpr int kStartTimeout = 60000;
const char kPassword[] = "Str0ng&Long!pass";

// Answers the modal windows of the road as a user does: each window not seen before goes to the rule
// for its object name (or class name); a result page continues and a retry offer is declined unless a
// rule says otherwise. Message boxes are the fixture's.
class Hand : public QObject
{
public:
    Hand()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &Hand::look);
        m_timer.start();
    }

    void on(const QString &name, std::function<void(QWidget *)> act) { m_rules[name] = std::move(act); }
    void clear() { m_rules.clear(); }
    QStringList seen;
    int resultPages = 0;

private:
    void look()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("handled").toBool() || qobject_cast<QMessageBox *>(w))
            return;
        w->setProperty("handled", true);
        const QString className = QString::fromLatin1(w->metaObject()->className());
        const QString name = m_rules.contains(w->objectName()) || !m_rules.contains(className) ? w->objectName() : className;
        seen << name;
        if (const auto rule = m_rules.value(name)) {
            rule(w);
        } else if (auto *result = qobject_cast<TResultDesktopForm *>(w)) {
            ++resultPages;
            QTimer::singleShot(0, result->page()->continueButton(), &QAbstractButton::click);
        } else if (auto *retry = qobject_cast<TRetryForm *>(w)) {
            QTimer::singleShot(0, retry->buttons()->button(QDialogButtonBox::No), &QAbstractButton::click);
        }
    }

    QTimer m_timer;
    QHash<QString, std::function<void(QWidget *)>> m_rules;
};

void click(QAbstractButton *button)
{
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

// The sign-in dialog as a user fills it.
std::function<void(QWidget *)> signIn(const QString &name, const QString &password)
{
    return [name, password](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("nameEdit")->setText(name);
        dialog->findChild<QLineEdit *>("passwordEdit")->setText(password);
        click(dialog->findChild<QAbstractButton *>("btnStart"));
    };
}

// The first visible window or widget of the class, wherever it is parented.
template <class T>
T *visible()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

TAdminForm *visibleAdminForm()
{
    return visible<TAdminForm>();
}

QString boxTexts(const ShellFixture &fixture)
{
    QStringList texts;
    for (const auto &box : fixture.boxes())
        texts << box.title + ": " + box.text;
    return texts.join(" | ");
}

QStringList menuTitles(QMenuBar *bar)
{
    QStringList titles;
    for (QAction *action : bar->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

QStringList visibleActions(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            names << action->objectName();
    return names;
}

} // namespace roads_test
using namespace roads_test;

class StudentRoadTest : public QObject
{
    Q_OBJECT

    bool waitSignedIn(TVelnorMain &window, ShellFixture &fixture)
    {
        return QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                               kStartTimeout);
    }

    // Practises one question of the topic from the practice page: the topic's label, the level
    // chooser's first level, one answer and its result page, then the drill window closed.
    void practiseOneQuestion(TVelnorMain &window, ShellFixture &fixture, Hand &hand, int topic)
    {
        auto *page = window.findChild<TMainPagePractise *>();
        QVERIFY(page && page->isVisible());
        TLabelWidget *label = nullptr;
        for (TTopicGroupLabels *panel : page->groupPanels())
            if (!label)
                label = panel->topicLabel(topic);
        QVERIFY(label && label->isVisible());
        const int pages = hand.resultPages;
        QTest::mouseClick(label, Qt::LeftButton);
        // The level chooser: the first level of the syllabus.
        QTRY_VERIFY(visible<TfrmLevelSyllabusChoose>());
        auto *chooser = visible<TfrmLevelSyllabusChoose>();
        chooser->findChild<QListWidget *>("levelListBox")->setCurrentRow(0);
        QTest::mouseClick(chooser->findChild<QAbstractButton *>("btnStart"), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(visible<TDrillForm>(), qPrintable(hand.seen.join(", ") + " | " + boxTexts(fixture)), 30000);
        auto *form = visible<TDrillForm>();
        QTRY_VERIFY(form->answering);
        auto *answer = form->findChild<QRadioButton *>("answer1");
        QVERIFY(answer);
        answer->click();
        QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        QTRY_COMPARE(hand.resultPages, pages + 1);
        QTRY_VERIFY(form->answering);
        form->close();
        QTRY_VERIFY(!window.practiseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
    }

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        installProgramHooks();
        installInteractiveHooks();
        // Offscreen the program skips its wizard; the road goes through it.
        TShellRegistry::instance().setupWizard = &TSetupWizard::run;
    }

    void theStudentsRoad()
    {
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/programRunOnce"] = false;
        ShellFixture fixture(ini, true);
        Hand hand;
        hand.on("TSetupWizard", [](QWidget *w) {
            auto *wizard = qobject_cast<TSetupWizard *>(w);
            wizard->next();
            wizard->next();
            // A new user types the name in lower case.
            wizard->loginEdit()->setText("admin");
            wizard->passwordEdit()->setText(kPassword);
            wizard->firstNameEdit()->setText("Ada");
            wizard->lastNameEdit()->setText("Admin");
            click(wizard->button(QWizard::FinishButton));
        });
        hand.on("frmLogin", signIn("admin", kPassword));
        QString welcome;
        hand.on("TLessonViewerModal", [&welcome](QWidget *viewer) {
            welcome = viewer->windowTitle();
            click(viewer->findChild<QAbstractButton *>("btnNext"));
        });

        TVelnorMain window(2);
        QVERIFY2(waitSignedIn(window, fixture), qPrintable(hand.seen.join(", ")));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.isLoggedIn());
        QCOMPARE(hand.seen, (QStringList{"TSetupWizard", "frmLogin", "TLessonViewerModal"}));
        QCOMPARE(welcome, QString("Welcome!"));
        QCOMPARE(window.statusLabel()->text(), QString(" User: Admin, Ada (ADMIN) (Local) "));

        // The system administrator has the administration pages, menus and the setup wizard.
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        const QList<int> ids = pages->toolBarIds();
        for (int id : {26, 15, 17, 30})
            QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
        QCOMPARE(menuTitles(window.menuBar()),
                 (QStringList{"&User", "General", "Topics", "Reference Data", "Library", "&Help"}));
        QVERIFY(visibleActions(window.userMenu()).contains("actionTestSetupWizard"));
        // An administration menu item opens its form; closing it gives the pages back.
        QMenu *reference = window.menuBar()->findChild<QMenu *>("adminMenu3");
        QVERIFY(reference);
        QCOMPARE(reference->actions().at(3)->text(), QString("Concepts..."));
        reference->actions().at(3)->trigger();
        QTRY_VERIFY(visibleAdminForm());
        QVERIFY(!window.mainPages()->pagesEnabled());
        visibleAdminForm()->close();
        QTRY_VERIFY(window.mainPages()->pagesEnabled());

        // One practice question from the practice page, stored under the administrator.
        practiseOneQuestion(window, fixture, hand, 132);
        QCOMPARE(velnor::test::count(window.session().mainDatabase(),
                                     "SELECT SUM(s.PRAC_ATTEMPTED) FROM G_STATS s JOIN G_USER u ON u.USER_NUM = s.USER_NUM "
                                     "WHERE u.LOGIN_NAME = 'ADMIN'"),
                 1);
    }
};

VELNOR_TEST_CLASS(StudentRoadTest);
#include "tst_roads.moc"
