// The level edit form over the probe topic's levels of syllabus 15, prepared as the syllabus entries
// page prepares it: moving between levels stores, checks and writes the level left; a refused level
// keeps the user on it; a read-only form never writes; and the window can be closed when the database
// is gone.
#include "levelformfixture.h"
#include "pages/levelforms/levelformsupport.h"
#include "pages/levelforms/tleveleditform.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace practicetest;
using namespace levelformtest;
using velnor::test::MessageBoxAnswerer;
using velnor::test::TestDatabase;

namespace {

// Answers each message box in turn with the next button of its list (Ok when the list is used up),
// keeping the boxes' texts.
class BoxHand : public QObject
{
public:
    explicit BoxHand(QList<QMessageBox::StandardButton> list) : answers(std::move(list))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            const QMessageBox::StandardButton next = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
            if (QAbstractButton *button = box->button(next))
                button->click();
            else
                box->close();
        });
        m_timer.start(10);
    }
    QList<QMessageBox::StandardButton> answers;
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

class LevelEditFormTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    Topic topic;
    std::unique_ptr<Session> session;
    std::unique_ptr<TDrill> drill;

    // The drill of the syllabus page: every level of the topic read, the chosen one current.
    void prepareDrill(int current)
    {
        drill.reset(TTopicManager::of(*session)->createDrill(topicNum, nullptr));
        drill->database = db;
        drill->setUser(session->currentUser());
        const TSyllabus *syllabus = session->syllabusList()->find(15);
        drill->setSyllabus(*syllabus);
        drill->setLevels(*syllabus->topicLevels(topicNum));
        TTaskResult result;
        QVERIFY2(drill->readTopicLevel(result, db), qPrintable(result.fullText()));
        drill->setCurrentLevelByNum(current);
    }

    static probe::Editor *editorOf(TLevelEditForm &form)
    {
        return qobject_cast<probe::Editor *>(form.editor());
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        QString error;
        QVERIFY2(addRows(db, error), qPrintable(error));
        TTopicManager::installInSession();
    }

    void init()
    {
        session = std::make_unique<Session>(db, student);
        useTopic(*TTopicManager::of(*session), topic);
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {level1, level2, level3}));
    }

    void cleanup()
    {
        drill.reset();
        session.reset();
    }

    void movingOnWritesTheLevelLeft()
    {
        prepareDrill(level1);
        TLevelEditForm form(session.get(), drill.get(), true, nullptr);
        QCOMPARE(form.formId, 82);
        QCOMPARE(form.caption()->text(), QString("Intervals - Level Editing"));
        QCOMPARE(form.windowTitle(), QString(" "));
        QCOMPARE(form.levelCombo()->count(), 3);
        QCOMPARE(form.levelCombo()->currentIndex(), 0);
        QCOMPARE(form.editor()->objectName(), QString("editorNoTabs"));
        QCOMPARE(form.editor()->tabText(0), QString("Level 1"));
        QVERIFY(form.editor()->tabBar()->isHidden());
        probe::Editor *editor = editorOf(form);
        QVERIFY(editor->trebleBox->isChecked());
        // Level 1 keeps its bass clef without the treble one: written on moving on.
        editor->trebleBox->setChecked(false);
        form.levelCombo()->setCurrentIndex(1);
        QCOMPARE(clefColumn(db, "CLEF_TREBLE", level1), 0);
        QCOMPARE(clefColumn(db, "CLEF_BASS", level1), 1);
        QCOMPARE(drill->currentLevelNum(), level2);
        QVERIFY(editor->trebleBox->isChecked());
        QCOMPARE(form.editor()->tabText(0), QString("Level 2"));
        // Back to level 1: it shows what was written.
        form.levelCombo()->setCurrentIndex(0);
        QVERIFY(!editor->trebleBox->isChecked());
        editor->trebleBox->setChecked(true);
        form.show();
        QSignalSpy finished(&form, &TVelnorShowForm::finished);
        form.close();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(clefColumn(db, "CLEF_TREBLE", level1), 1);
    }

    void aRefusedLevelKeepsTheUserOnIt()
    {
        prepareDrill(level2);
        TLevelEditForm form(session.get(), drill.get(), true, nullptr);
        form.show();
        QCOMPARE(form.levelCombo()->currentIndex(), 1);
        editorOf(form)->trebleBox->setChecked(false);
        {
            MessageBoxAnswerer warning(QMessageBox::Ok);
            form.levelCombo()->setCurrentIndex(2);
            QVERIFY(warning.answered());
            QCOMPARE(warning.text(), QString("You must select at least one clef!"));
        }
        // The combo goes back to the level being edited, which keeps the entered values.
        QTRY_COMPARE(form.levelCombo()->currentIndex(), 1);
        QCOMPARE(drill->currentLevelNum(), level2);
        QVERIFY(!editorOf(form)->trebleBox->isChecked());
        QCOMPARE(clefColumn(db, "CLEF_TREBLE", level2), 1);
        // Closing is refused as well.
        {
            MessageBoxAnswerer warning(QMessageBox::Ok);
            form.close();
            QVERIFY(warning.answered());
        }
        QVERIFY(form.isVisible());
        editorOf(form)->trebleBox->setChecked(true);
        form.close();
        QVERIFY(!form.isVisible());
    }

    void aReadOnlyFormNeverWrites()
    {
        prepareDrill(level1);
        TLevelEditForm form(session.get(), drill.get(), false, nullptr);
        QCOMPARE(form.caption()->text(), QString("Intervals - Level Viewing"));
        editorOf(form)->trebleBox->setChecked(false);
        form.levelCombo()->setCurrentIndex(2);
        QCOMPARE(drill->currentLevelNum(), level3);
        form.show();
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(clefColumn(db, "CLEF_TREBLE", level1), 1);
    }

    void theWindowClosesWhenTheDatabaseIsGone()
    {
        prepareDrill(level1);
        TLevelEditForm form(session.get(), drill.get(), true, nullptr);
        form.show();
        editorOf(form)->trebleBox->setChecked(false);
        // The connection the level is written on is gone.
        drill->database = QSqlDatabase();
        // First the failed write is reported; then closing asks whether to drop the changes.
        BoxHand hand({QMessageBox::Ok, QMessageBox::No});
        form.close();
        QCOMPARE(hand.texts.size(), 2);
        QVERIFY(hand.texts.at(0).startsWith("Unable to save changes."));
        QVERIFY(hand.texts.at(1).contains("could not be saved"));
        QVERIFY(form.isVisible());
        // Asked again, the user lets the changes go and the window closes.
        hand.answers = {QMessageBox::Ok, QMessageBox::Yes};
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(hand.texts.size(), 4);
        QCOMPARE(clefColumn(db, "CLEF_TREBLE", level1), 1);
    }

    void formsKeepTheirCentreWhileGrowing_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("moved");
        QTest::newRow("within the first second") << qint64(999) << true;
        QTest::newRow("after it") << qint64(1000) << false;
    }
    void formsKeepTheirCentreWhileGrowing()
    {
        QFETCH(qint64, elapsed);
        QFETCH(bool, moved);
        QWidget window;
        window.move(5, 10);
        levelforms::TCentreKeeper keeper(&window, true);
        keeper.elapsed = [elapsed] { return elapsed; };
        QResizeEvent grown(QSize(305, 203), QSize(300, 200));
        QCOMPARE(keeper.resized(&grown), moved);
        if (moved) {
            // 5 - 3 and 10 - 2 lie above the corner's minimum.
            QCOMPARE(keeper.pendingPosition(), QPoint(20, 50));
            window.move(200, 200);
            QVERIFY(keeper.resized(&grown));
            QCOMPARE(keeper.pendingPosition(), QPoint(197, 198));
        }
        QCOMPARE(levelforms::TCentreKeeper::halfRoundedUp(-5), -2);
    }
};

VELNOR_TEST_CLASS(LevelEditFormTest);

#include "tst_leveleditform.moc"
