// The roads a new user walks, through the real main window on a fresh home and the embedded database,
// with the program's own hooks and dialogs: the setup wizard, the sign-in dialog, the welcome page,
// practice, the administration pages, sign-out in the middle of a course and the next user's sign-in.
#include "roadhand.h"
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
        // A new user types the name in lower case.
        QString welcome;
        answerFirstStart(hand, &welcome);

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
