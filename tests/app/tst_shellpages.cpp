// The main window's page stack as a user meets it after start-up: the page tool bar over the
// practice page, the practice page's topics of the supplied syllabus and a click that asks the window
// for practice, the settings menu on its button, and the pages registered by the areas above the
// shell (the notation editor's among them) reached through their buttons.
#include "shellfixture.h"

#include "adminframework/adminpage.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/tlabelwidget.h"

#include <QAction>
#include <QDebug>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using velnor::test::ShellFixture;

class ShellPagesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
    }

    void pagesOfTheMainWindow()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; },
                                120000));
        for (const auto &box : fixture.boxes())
            qWarning() << "box at start:" << box.title << box.text << box.details;
        QVERIFY(fixture.boxes().isEmpty());
        QVERIFY(window.mainPages());
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY2(pages, window.mainPages()->metaObject()->className());
        QVERIFY(pages);
        QCOMPARE(window.centralWidget(), pages);
        QVERIFY(pages->pagesEnabled());
        QCOMPARE(pages->currentPageId(), int(STUDENT_PRACTISE_PAGE));

        // The practice page shows the supplied syllabus's topics.
        TMainPagePractise *practise = pages->practisePage();
        QVERIFY(practise);
        QVERIFY(!practise->groupPanels().isEmpty());
        TLabelWidget *topic = nullptr;
        for (TTopicGroupLabels *panel : practise->groupPanels())
            if (!topic && !panel->shownTopics().isEmpty())
                topic = panel->topicLabel(panel->shownTopics().first());
        QVERIFY(topic);
        QSignalSpy admin(pages, &TMainPagesBase::showAdmin);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        velnor::test::saveShot(&window, "main_window_practice.png");

        // The settings button pops the settings menu.
        auto *settings = pages->normalToolBar()->findChild<QToolButton *>("toolbtn_settings");
        QVERIFY(settings);
        QCOMPARE(settings->menu(), pages->settingsMenu());
        QCOMPARE(settings->popupMode(), QToolButton::InstantPopup);

        // The buttons reach the pages other areas register: the notation editor among them.
        QAction *notation = pages->pageAction(ADMIN_NOTATION_EDITOR);
        QVERIFY(notation);
        notation->trigger();
        QCOMPARE(pages->currentPageId(), int(ADMIN_NOTATION_EDITOR));
        QVERIFY(pages->currentPage());
        QCOMPARE(pages->currentPage()->pageId, int(ADMIN_NOTATION_EDITOR));
        velnor::test::saveShot(&window, "main_window_notation.png");
        pages->pageAction(STUDENT_PRACTISE_PAGE)->trigger();
        QCOMPARE(pages->currentPage(), practise);
        QCOMPARE(admin.count(), 0);
    }
};

VELNOR_TEST_CLASS(ShellPagesTest);

#include "tst_shellpages.moc"
