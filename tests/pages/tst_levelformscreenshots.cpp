// The three level forms over the probe topic, shown and grabbed into the test's build folder for a look
// (run this class under xvfb-run to see them drawn by a real window system).
#include "levelformfixture.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/levelforms/tlevelcustomform.h"
#include "pages/levelforms/tleveleditform.h"
#include "support/screenshots.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace practicetest;
using namespace levelformtest;

// Grabs each level form into a PNG file and checks that a tall custom level editor scrolls. One
// session, built in initTestCase and dropped in cleanupTestCase, serves every test function, so
// the rows and the syllabus are added only once.
class LevelFormScreenshots : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    Topic topic;
    std::unique_ptr<Session> session;

    // Waits until the window is exposed and pending events have settled before grabbing, so the
    // picture shows the drawn form. The test fails if the PNG cannot be saved into the grab folder
    // or comes out empty.
    void shoot(QWidget *widget, const QString &name)
    {
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        velnor::test::settle();
        const QString path = QDir(QStringLiteral(VELNOR_FORM_GRAB_DIR)).filePath(name + QStringLiteral(".png"));
        QVERIFY(widget->grab().save(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // The drill has only its topic, database and user; the caller owns it. The edit form also
    // needs a syllabus and levels, which levelForms sets before building it.
    std::unique_ptr<TDrill> newDrill()
    {
        std::unique_ptr<TDrill> drill(TTopicManager::of(*session)->createDrill(topicNum, nullptr));
        drill->database = db;
        drill->setUser(session->currentUser());
        return drill;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        QString error;
        QVERIFY2(addRows(db, error), qPrintable(error));
        TTopicManager::installInSession();
        session = std::make_unique<Session>(db, student);
        useTopic(*TTopicManager::of(*session), topic);
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {level1, level2, level3}));
    }

    // Drops the session once every test function has run.
    void cleanupTestCase()
    {
        session.reset();
    }

    void levelForms()
    {
        auto drill = newDrill();
        TfrmLevelSyllabusChoose chooser(15, drill.get(), nullptr, session.get(), nullptr);
        // Row 1 is chosen so the picture shows a selected level.
        chooser.levelList()->setCurrentRow(1);
        shoot(&chooser, QStringLiteral("form_levelchoose"));

        auto customDrill = newDrill();
        // The drill is switched to the custom level before the custom form is built from it.
        customDrill->useCustomLevel();
        TLevelCustomForm custom(customDrill.get(), nullptr, TTopicManager::of(*session), nullptr);
        shoot(&custom, QStringLiteral("form_customlevel"));

        auto editDrill = newDrill();
        // The edit form needs syllabus 15's levels read from the database, prepared as the level
        // edit test prepares them.
        const TSyllabus *syllabus = session->syllabusList()->find(15);
        editDrill->setSyllabus(*syllabus);
        editDrill->setLevels(*syllabus->topicLevels(topicNum));
        TTaskResult result;
        QVERIFY2(editDrill->readTopicLevel(result, db), qPrintable(result.fullText()));
        TLevelEditForm edit(session.get(), editDrill.get(), true, nullptr);
        shoot(&edit, QStringLiteral("form_leveledit"));
        edit.hide();
    }

    // An editor taller than the screen scrolls inside the custom level window; the window and its
    // Start button stay on the screen.
    void aTallCustomLevelEditorScrolls()
    {
        auto drill = newDrill();
        drill->useCustomLevel();
        TLevelCustomForm custom(drill.get(), nullptr, TTopicManager::of(*session), nullptr);
        QVERIFY(custom.editor());
        // The editor is made 400 pixels taller than the screen's available area, so it cannot fit
        // without scrolling.
        const QRect available = custom.screen()->availableGeometry();
        custom.editor()->setMinimumHeight(available.height() + 400);
        custom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&custom));
        // The window frame must stay within the available height; on failure the message shows
        // both heights.
        QVERIFY2(custom.frameGeometry().height() <= available.height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(custom.frameGeometry().height()).arg(available.height())));
        QVERIFY(custom.startButton()->isVisible());
        // The Start button's rectangle is mapped into the form's coordinates and must lie wholly
        // inside the form, so the button is not pushed off the window.
        const QRect start(custom.startButton()->mapTo(&custom, QPoint(0, 0)), custom.startButton()->size());
        QVERIFY(custom.rect().contains(start));
        auto *scroll = custom.findChild<QScrollArea *>();
        // The scroll area must wrap the editor itself, not some other child.
        QVERIFY(scroll && scroll->widget() == custom.editor());
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        // A short editor shows whole, without a scroll bar.
        custom.editor()->setMinimumHeight(0);
        custom.editor()->setMaximumHeight(200);
        custom.adjustSize();
        QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
    }
};

VELNOR_TEST_CLASS(LevelFormScreenshots);

#include "tst_levelformscreenshots.moc"
