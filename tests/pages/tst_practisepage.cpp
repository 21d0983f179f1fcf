// The practice page and the settings menu and page on a session over a fresh copy of the initial
// database, with the probe topic's levels in syllabus 15: the topic groups four to a row, the topics
// shown for the chosen syllabus and class, the syllabus choice and its fall-backs, the click that asks
// for practice; the settings entries each user sees and what each asks the main window for.
#include "levelformfixture.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpagesettings.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tscorebarwidget.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using velnor::test::SessionDatabase;

namespace {

// Syllabus added with no levels; its name holds an ampersand, which button and menu texts must
// show doubled.
const int otherSyllabus = 1000101;

// The session the main window has after a sign-in: topics, syllabi and classes read.
struct World
{
    // Each step that fails stores its text in error and returns with loaded still false, so every
    // test's QVERIFY2 on loaded reports the first failure. The topic manager is installed before
    // the session is built, and the databases are attached before anything is read.
    World()
    {
        if (!sdb.ok()) {
            error = sdb.error();
            return;
        }
        QString fault;
        // The chain short-circuits, so fault holds the text of the first call that failed and the
        // later ones do not run.
        if (!probe::createTables(sdb.main(), &fault) || !practicetest::addLevel(sdb.main(), 1000701, 1)
            || !velnor::test::run(sdb.main(), QString("insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) "
                                                      "values (%1, 'Rock & Roll')").arg(otherSyllabus), &fault)) {
            error = fault;
            return;
        }
        TTopicManager::installInSession();
        session = std::make_unique<TAppSession>();
        session->attachDatabases();
        TTaskResult result;
        // Either the topic load or the session reads may have failed, so the error joins both
        // result texts.
        if (!TTopicManager::of(*session)->load(result, sdb.main(), 2) || !session->readSyllabi(true)
            || !session->readClasses(true)) {
            error = result.fullText() + session->result().fullText();
            return;
        }
        // Reached only when every step above succeeded.
        loaded = true;
    }
    // Each call builds a new practise page with no parent over the same session. The caller owns
    // it through the unique_ptr.
    std::unique_ptr<TMainPagePractise> page()
    {
        return std::make_unique<TMainPagePractise>(STUDENT_PRACTISE_PAGE, session.get(), nullptr);
    }
    // Reads the database directly rather than through the session. Row order is not fixed, so
    // callers only test membership. A failed query leaves the list empty.
    QList<int> topicsWithLevels(int syllabus) const
    {
        QList<int> numbers;
        QSqlQuery query(sdb.main());
        query.exec(QString("select distinct TOPIC_NUM from G_LEVEL where SYLLABUS_NUM = %1").arg(syllabus));
        while (query.next())
            numbers << query.value(0).toInt();
        return numbers;
    }

    SessionDatabase sdb;
    std::unique_ptr<TAppSession> session;
    bool loaded = false;
    QString error;
};

// The topics a page shows, over all its panels.
QList<int> shownTopics(const TMainPagePractise &page)
{
    // Panels are visited in order and their lists are appended, so comparing the result against
    // another list also checks the order of topics.
    QList<int> shown;
    for (const TTopicGroupLabels *panel : page.groupPanels())
        shown << panel->shownTopics();
    return shown;
}

} // namespace

class PractisePageTest : public QObject
{
    Q_OBJECT
private slots:
    void groupsAndTopicsOfTheSyllabus()
    {
        World world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        auto page = world.page();
        const QSharedPointer<TTopicManager> manager = TTopicManager::of(*world.session);
        // One panel for each topic group of the manager.
        QCOMPARE(page->groupPanels().size(), manager->groups.size());
        QVERIFY(page->groupPanels().size() >= 5);
        // Four panels to a row below the syllabus button; the fifth starts the second row.
        auto *grid = static_cast<QGridLayout *>(page->groupPanels().first()->parentWidget()->layout());
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(page->syllabusButton()), &row, &column, &rowSpan, &columnSpan);
        // The syllabus button sits at row 0, column 0, spanning four columns. Its row span is not
        // checked.
        QCOMPARE(QList<int>({row, column, columnSpan}), QList<int>({0, 0, 4}));
        grid->getItemPosition(grid->indexOf(page->groupPanels().at(4)), &row, &column, &rowSpan, &columnSpan);
        // The button takes row 0 and the first four panels take row 1, so the panel at index 4
        // opens row 2 at column 0.
        QCOMPARE(QList<int>({row, column}), QList<int>({2, 0}));
        for (int i = 0; i < page->groupPanels().size(); ++i) {
            const TTopicGroup *group = manager->groups.at(i);
            QCOMPARE(page->groupPanels().at(i)->title()->text(), group->headingText());
            QCOMPARE(page->groupPanels().at(i)->colourBar()->palette().color(QPalette::WindowText), group->colour());
        }

        // Syllabus 15 (the class names none): its registered topics with levels, no others.
        QCOMPARE(page->syllabusNumber(), 15);
        QCOMPARE(world.session->currentSyllabusNumber(), 15);
        // Built in group order, then link order, keeping topics the manager knows that also have a
        // level in syllabus 15. The page must show exactly these, in this order.
        QList<int> expected;
        for (const TTopicGroup *group : manager->groups)
            for (const TTopicGroupLink *link : group->links)
                if (manager->findTopic(link->TOPIC_NUM) && world.topicsWithLevels(15).contains(link->TOPIC_NUM))
                    expected << link->TOPIC_NUM;
        QVERIFY(expected.contains(probe::topicNumber));
        QCOMPARE(shownTopics(*page), expected);
        const TSyllabus *fifteen = world.session->syllabusList()->find(15);
        // A single & in a button text marks a mnemonic in Qt, so the page doubles it to show the
        // name as written.
        QCOMPARE(page->syllabusButton()->text(), QString(fifteen->SYLLABUS_NAME).replace("&", "&&"));
        QCOMPARE(page->copyright(), fifteen->COPYRIGHT_MESSAGE);

        // A click asks for practice of the topic in the syllabus shown.
        QSignalSpy admin(page.get(), &TAdminPage::showAdmin);
        TLabelWidget *label = nullptr;
        // The first panel that has a label for the probe topic supplies it.
        for (TTopicGroupLabels *panel : page->groupPanels())
            if (!label)
                label = panel->topicLabel(probe::topicNumber);
        QVERIFY(label);
        // The label's signal is emitted directly in place of a mouse click.
        emit label->clickedValue(label->intValue());
        QCOMPARE(admin.count(), 1);
        // The three signal arguments are checked in turn: an int, the syllabus as an unsigned
        // 64-bit value, then the topic number.
        QCOMPARE(admin.at(0).at(0).toInt(), 77);
        QCOMPARE(admin.at(0).at(1).toULongLong(), 15ULL);
        QCOMPARE(admin.at(0).at(2).toInt(), probe::topicNumber);

        // Switched off for the class: hidden, also after the topics are reloaded.
        world.session->currentClass()->setTopicActiveAndRetries(probe::topicNumber, false, 0);
        // The topics are rebuilt after the class switches the topic off. Later, selecting syllabus
        // 15 again must bring it back once it is switched on.
        page->buildTopicGroups();
        QVERIFY(!shownTopics(*page).contains(probe::topicNumber));
        world.session->currentClass()->setTopicActiveAndRetries(probe::topicNumber, true, 0);
        page->selectSyllabus(15);
        QVERIFY(shownTopics(*page).contains(probe::topicNumber));

        // An unknown syllabus: no name, no topic.
        page->selectSyllabus(4242);
        QVERIFY(page->syllabusButton()->text().isEmpty());
        QVERIFY(shownTopics(*page).isEmpty());
    }

    void choosingTheSyllabus()
    {
        World world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // Both the added syllabus and 15 must be offered, since the menu checks and the fall-backs
        // below depend on them.
        const TIntTextList offered = world.session->syllabiForCurrentUser(0);
        QVERIFY(indexOfValue(offered, otherSyllabus) >= 0);
        QVERIFY(indexOfValue(offered, 15) >= 0);
        auto page = world.page();
        QMenu *menu = page->syllabusButton()->menu();
        QVERIFY(menu);
        QStringList texts;
        QList<int> numbers;
        for (QAction *action : menu->actions()) {
            texts << action->text();
            numbers << action->data().toInt();
        }
        // Each menu action carries its syllabus number as data, in the same order as the offered
        // list.
        QCOMPARE(numbers, valueList(offered));
        // The menu text keeps the doubled ampersand so that it displays as one.
        QVERIFY(texts.contains(QStringLiteral("Rock && Roll")));

        // Choosing the other syllabus re-filters at once: it has no levels.
        menu->actions().at(numbers.indexOf(otherSyllabus))->trigger();
        QCOMPARE(page->syllabusNumber(), otherSyllabus);
        QCOMPARE(page->syllabusButton()->text(), QStringLiteral("Rock && Roll"));
        QVERIFY(shownTopics(*page).isEmpty());

        // Reloaded syllabi go back to the class's syllabus when offered, else to 15.
        world.session->currentClass()->SYLLABUS_NUM = otherSyllabus;
        // The class names otherSyllabus, which is offered, so the refill selects it.
        page->refillSyllabusMenu(true);
        QCOMPARE(page->syllabusNumber(), otherSyllabus);
        // The class now names a syllabus that is not offered, so the refill falls back to 15.
        world.session->currentClass()->SYLLABUS_NUM = 4242;
        page->refillSyllabusMenu(true);
        QCOMPARE(page->syllabusNumber(), 15);
        // A language change keeps the choice while it is offered.
        page->selectSyllabus(otherSyllabus);
        // Retranslating rebuilds the texts but must not reset the selected syllabus.
        page->retranslate();
        QCOMPARE(page->syllabusNumber(), otherSyllabus);
    }
};

class SettingsMenuTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a security level, a user access value, a cloud flag and the visible entry
    // texts in menu order. The teacher rows see a subset, while the administrator and the
    // no-security rows see every entry.
    void visibleEntries_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QStringList>("visible");
        const QStringList all{"Security", "Users and Passwords", "Scoring", "Sound", "Microphone", "Language",
                              "Check for update", "Change your details", "About"};
        QTest::newRow("full security, teacher") << 2 << 1 << false
                                                << QStringList{"Microphone", "Change your details", "About"};
        QTest::newRow("full security, teacher, cloud")
            << 2 << 1 << true << QStringList{"Sound", "Microphone", "Check for update", "Change your details", "About"};
        QTest::newRow("full security, administrator") << 2 << 2 << false << all;
        QTest::newRow("no security") << 0 << 0 << false << all;
    }
    void visibleEntries()
    {
        QFETCH(int, security);
        QFETCH(int, access);
        QFETCH(bool, cloud);
        QFETCH(QStringList, visible);
        velnor::test::SettingsScope settings;
        // These settings are set before the session and menu exist, so the menu sees them when it
        // decides what to show.
        settings->securityLevel = security;
        settings->databaseCloud = cloud;
        TAppSession session;
        session.currentUser()->userNum = 3;
        session.currentUser()->userAccess = access;
        QWidget parent;
        TMainPageSettingsMenu menu(&session, &parent);
        menu.updateVisibility();
        QStringList shown;
        // Separators are skipped, and the comparison also checks the order of the entries.
        for (QAction *action : menu.actions())
            if (!action->isSeparator() && action->isVisible())
                shown << action->text();
        QCOMPARE(shown, visible);
        // Only the no-security row, where every entry shows, is saved as a screenshot.
        if (security == 0) {
            menu.popup(QPoint(0, 0));
            QTest::qWaitForWindowExposed(&menu);
            velnor::test::saveShot(&menu, "settings_menu.png");
            menu.hide();
        }
    }

    void entriesAskTheMainWindow()
    {
        TAppSession session;
        QWidget parent;
        TMainPageSettingsMenu menu(&session, &parent);
        QSignalSpy admin(&menu, &TMainPageSettingsMenu::showAdmin);
        // Each action is paired with the first and second showAdmin arguments it must produce.
        const QList<QPair<QAction *, QPair<int, int>>> entries{
            {menu.networkAction, {12, 0}},   {menu.securityAction, {11, 0}}, {menu.usersAction, {10, 1}},
            {menu.scoringAction, {14, 1}},   {menu.soundAction, {21, 0}},    {menu.microphoneAction, {75, 0}},
            {menu.languageAction, {16, 0}},  {menu.detailsAction, {70, 0}}};
        for (const auto &entry : entries) {
            // The spy is cleared before each trigger, so every action must emit exactly one signal
            // of its own.
            admin.clear();
            menu.actionTriggered(entry.first);
            QCOMPARE(admin.count(), 1);
            QCOMPARE(admin.at(0).at(0).toInt(), entry.second.first);
            QCOMPARE(admin.at(0).at(1).toULongLong(), qulonglong(entry.second.second));
        }
        admin.clear();
        // Only the first argument of the first emission is checked here, not the count.
        menu.updateContent();
        QCOMPARE(admin.at(0).at(0).toInt(), 78);
    }

    // The page of buttons is registered but never shown by the page stack: built on its own here.
    void settingsPage_data()
    {
        // Each row gives the student flag, the cloud flag and the object names of the visible
        // buttons, in the order findChildren returns them.
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("teacher") << false << false
                                 << QStringList{"btnNetwork", "btnSecurity", "btnUserSettings", "btnSound", "btnMicSetup",
                                                "btnLanguage", "btnAbout", "btnCheckUpdate", "btnChangeDetails"};
        QTest::newRow("student") << true << false << QStringList{"btnAbout", "btnChangeDetails"};
        QTest::newRow("student, cloud") << true << true
                                        << QStringList{"btnSound", "btnMicSetup", "btnLanguage", "btnAbout",
                                                       "btnCheckUpdate", "btnChangeDetails"};
    }
    void settingsPage()
    {
        QFETCH(bool, student);
        QFETCH(bool, cloud);
        QFETCH(QStringList, visible);
        velnor::test::SettingsScope settings;
        // Security stays at 2 in every row. The access value alone separates a student (0) from a
        // teacher (2).
        settings->securityLevel = 2;
        settings->databaseCloud = cloud;
        TAppSession session;
        session.currentUser()->userNum = 3;
        session.currentUser()->userAccess = student ? 0 : 2;
        // The page is built through its registration instead of a page stack, and the registration
        // must carry the key "settings".
        TAdminPageFactory *registration = TAdminPageFactory::find(ADMIN_SETTINGS);
        QVERIFY(registration);
        QCOMPARE(registration->key, QStringLiteral("settings"));
        std::unique_ptr<TAdminPage> page(registration->create(&session, nullptr));
        auto *settingsPage = qobject_cast<TMainPageSettings *>(page.get());
        QVERIFY(settingsPage);
        QVERIFY(!page->isExpandable());
        // isVisible reports false for children of a widget that was never shown, so the page must
        // be shown before its buttons are read.
        page->show();
        QStringList shown;
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->isVisible())
                shown << button->objectName();
        QCOMPARE(shown, visible);
        if (!student)
            velnor::test::saveShot(page.get(), "settings_page.png");
        QSignalSpy admin(page.get(), &TAdminPage::showAdmin);
        // A real mouse click on the details button must emit once, with the same first argument
        // that the details menu entry produced.
        QTest::mouseClick(settingsPage->btnChangeDetails, Qt::LeftButton);
        QCOMPARE(admin.count(), 1);
        QCOMPARE(admin.at(0).at(0).toInt(), 70);
    }
};

VELNOR_TEST_CLASS(PractisePageTest);
VELNOR_TEST_CLASS(SettingsMenuTest);

#include "tst_practisepage.moc"
