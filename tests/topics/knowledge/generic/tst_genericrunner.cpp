// A library question among a topic's own questions in the question runner, the result page's groups
// and sizes, and the generic level editor on a stored level.
#include "libraryfixture.h"

#include "core/programsettings.h"
#include "database/topiclevelbatch.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/drillform.h"
#include "runtime/question/genericresultgroup.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/generic/genericdrillform.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "topics/knowledge/generic/genericleveleditor.h"
#include "topics/knowledge/generic/genericresult.h"
#include "topics/knowledge/generic/generictopic.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tplaycontrols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using velnor::test::TestDatabase;

namespace genericrunner {

// A built-in topic of the test whose own questions need no answer.
class OwnDrill : public TDrill
{
    Q_OBJECT
public:
    using TDrill::TDrill;
    // Both overrides return empty strings: this test only checks which form the runner shows for
    // each turn and never asks this drill for question text or a verdict.
    QString generateQuestion() override { return QString(); }
    QString isAnswerCorrect() override { return QString(); }
};

// The form of the topic's own turns; the first test identifies it with qobject_cast to tell those
// turns apart from the library question's form.
class OwnForm : public TDrillForm
{
    Q_OBJECT
public:
    OwnForm(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent, Qt::Window) {}
    void showDrill() override {}
    void retranslate() override {}
};

class OwnTopic : public TRegisteredTopic
{
public:
    // The topic number is 9931, with a null second base argument; createLevel and
    // createLevelEditor return null, so only drill and form creation are available to the runner.
    OwnTopic() : TRegisteredTopic(9931, nullptr) {}
    TDrill *createDrill(QObject *parent) override { return new OwnDrill(this, parent); }
    TTopicLevel *createLevel() override { return nullptr; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override { return new OwnForm(drill, parent); }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
};

} // namespace genericrunner
using namespace genericrunner;

// initTestCase builds state that every test shares: the open database, time signatures and chords,
// the fixture topic and level, the topic manager, syllabus 15, and the installed fixture; each
// test then builds its own drill from these.
class GenericRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    TSyllabusList syllabi;
    TTopicManager manager;
    std::unique_ptr<libfix::Fixture> fixture;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        // Set before any data is read, since every later load in this setup runs after it.
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        // The fixture's topic and level rows are added before manager.load and syllabi.loadFrom,
        // so both loads read them.
        QVERIFY(libfix::Fixture::addTopicAndLevel(db, {libfix::qTextChoices, libfix::qEditNotation}));
        VERIFY_OK(result, manager.load(result, db, 2));
        // The syllabus list takes the manager just loaded, so syllabus 15 can resolve its topics
        // through it.
        VERIFY_OK(result, syllabi.loadFrom(result, db, &manager, false, 0, 15));
        fixture = std::make_unique<libfix::Fixture>(db);
        // The figured list must be filled before install; here it holds four equal entries.
        fixture->figured = {1, 1, 1, 1};
        QString error;
        QVERIFY2(fixture->install(&error), qPrintable(error));
    }

    // Resetting the fixture here destroys it before the test object and its database members.
    void cleanupTestCase() { fixture.reset(); }

    // A topic's drill that runs a fixed list mixing its own questions with a library question shows the
    // library-question window for that question, beside its own window.
    void libraryQuestionBesideTopicQuestions()
    {
        OwnTopic topic;
        OwnDrill drill(&topic, nullptr);
        drill.setSyllabus(*syllabi.find(15));
        // The 0 entry gives a turn with the topic's own question and qTextChoices a library turn,
        // so the first runQuestion shows OwnForm.
        drill.useLibraryQuestions({0, libfix::qTextChoices});
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);
        TTaskResult result;
        QVERIFY2(runner.runQuestion(result), qPrintable(result.message));
        QVERIFY(qobject_cast<OwnForm *>(runner.currentForm()));

        // Raising the question count moves the drill on to the list's next entry, the library
        // question.
        ++drill.score.questions;
        QVERIFY2(runner.runQuestion(result), qPrintable(result.message));
        auto *form = qobject_cast<TGenericDrillForm *>(runner.currentForm());
        QVERIFY(form);
        // The topic's own window stays alive but hidden while the library window is shown.
        QVERIFY(runner.topicForm()->isHidden());
        QCOMPARE(form->windowTitle(), QString("Library question"));
        QCOMPARE(form->questionText->text(), QString("Which key has no sharps or flats?"));
        QCOMPARE(form->choiceButtons->buttons().size(), 3);
        QCOMPARE(form->choiceButtons->button(0)->text(), QString("C major"));
        QSignalSpy ended(&runner, &TQuestionRunner::questionEnded);
        // The choices laid out into the shown window appear with the next turn of the event loop.
        QTRY_VERIFY(form->choiceButtons->button(0)->isVisible() && form->choiceButtons->button(0)->width() > 10);
        QAbstractButton *choice = form->choiceButtons->button(0);
        // The click lands at x = 8 on the vertical middle, on the indicator; a stretched radio
        // button takes clicks on its indicator and text only.
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(8, choice->height() / 2));
        QCOMPARE(qobject_cast<TGenericDrillInfo *>(drill.libraryQuestion)->selectedChoiceIndex, 0);
        // The answerer exists before Submit, so a modal box cannot block the test: the wait ends
        // on either the signal or a box, and the next check fails with the box's text.
        velnor::test::MessageBoxAnswerer box;
        QTest::mouseClick(form->drillButtons->button(TDrillButtonBox::Submit), Qt::LeftButton);
        QTRY_VERIFY2(ended.count() == 1 || box.answered(), qPrintable(box.text()));
        QVERIFY2(!box.answered(), qPrintable(box.text()));
        // The first argument of questionEnded is 0 for this answer.
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        // checkAnswer judges from the stored selectedChoiceIndex 0, the "C major" choice, and also
        // builds the info text checked next.
        drill.checkAnswer();
        QVERIFY(drill.correct);
        QCOMPARE(drill.currentDrillInfo(), QString("First correct answer is C major."));

        // The next library question reuses the window.
        QVERIFY(runner.runQuestion(result));
        // The same form pointer means no new window was created for the next library question.
        QCOMPARE(runner.currentForm(), static_cast<TDrillForm *>(form));
    }

    // A right answer shows one group without heading; a wrong one "Correct Answer" and "Your Answer";
    // the wrong notation answer asks for a page 50 pixels wider.
    void resultPageAreasAndWidth()
    {
        QWidget main;
        auto drill = std::unique_ptr<TDrill>(manager.createDrill(libfix::topicNumber, nullptr));
        drill->setSyllabus(*syllabi.find(15));
        drill->useLibraryQuestions({libfix::qEditNotation});
        // A library question is chosen before newQuestion, so libraryQuestion holds the generic
        // state read below.
        drill->chooseLibraryQuestion();
        TTaskResult result;
        VERIFY_OK(result, drill->newQuestion(result));
        auto *state = qobject_cast<TGenericDrillInfo *>(drill->libraryQuestion);
        QSize sizes[2];
        for (int wrong = 0; wrong < 2; ++wrong) {
            // Copying the expected score into the answer makes checkAnswer find it right on both
            // passes; correct is then overwritten so the second page is laid out as a wrong answer
            // from the same score.
            state->answerScore->copyFrom(*state->assessScore, true, false, true);
            drill->checkAnswer();
            QVERIFY(drill->correct);
            drill->correct = wrong == 0;
            IDrillResultPage *page = drill->createResultForm(&main);
            auto *shared = dynamic_cast<TResultPageMobile *>(page);
            QVERIFY(shared);
            auto *frame = shared->findChild<TGenericDrillResult *>();
            QVERIFY(frame);
            QCOMPARE(frame->objectName(), QString("genericTopicResult"));
            QCOMPARE(frame->incorrectGroup->isHidden(), wrong == 0);
            QCOMPARE(frame->correctSection->isHidden(), wrong == 0);
            QCOMPARE(frame->correctSection->text(), QString("Correct Answer"));
            QCOMPARE(frame->incorrectSection->text(), QString("Your Answer"));
            QVERIFY(!frame->correct->notation()->isHidden());
            // The size is read before removeCustomWidget detaches the frame; for example, a
            // 600-pixel right page must give a 650-pixel wrong page.
            sizes[wrong] = shared->windowSize;
            shared->removeCustomWidget();
        }
        QCOMPARE(sizes[1].width(), sizes[0].width() + 50);
    }

    void resultGroupWeights()
    {
        TGenericTopicResultGroup group;
        // A fresh group has weight 0 and all four parts hidden.
        QCOMPARE(group.weight(), 0);
        QVERIFY(group.label()->isHidden() && group.image()->isHidden() && group.notation()->isHidden()
                && group.playControls()->isHidden());
        // Empty text and bytes leave it unchanged.
        group.setText(QString());
        group.setImage(QByteArray(), 200);
        // Bytes that are not a picture leave the weight at 0, just as empty bytes do.
        group.setImage(QByteArray("not a picture"), 200);
        group.setPlaySource(nullptr);
        QCOMPARE(group.weight(), 0);
        group.setPlayExtract(TContentFileData::instance().findExtract(libfix::fAudio1));
        // A play extract alone adds 20.
        QCOMPARE(group.weight(), 20);

        TGenericTopicResultGroup pictured;
        pictured.setText(QStringLiteral("<i>plain</i>"));
        pictured.setImage(libfix::pngData(Qt::green, 150, 300), 200);
        // The text and a 150 x 300 picture limited to 200 together give 340; only the total is
        // pinned.
        QCOMPARE(pictured.weight(), 340);
        QCOMPARE(pictured.image()->minimumHeight(), 200);
        // Markup is shown as plain text, so "<i>plain</i>" keeps its tags on screen.
        QCOMPARE(pictured.label()->textFormat(), Qt::PlainText);
    }

    // The editor shows a stored level's controllers, saves them unchanged, and saves an edit a reload shows.
    void editorRoundTrip()
    {
        TGenericLevel stored;
        stored.levelDefNum = libfix::levelNumber;
        stored.topicNum = libfix::topicNumber;
        stored.levelName = QStringLiteral("All kinds");
        stored.useContentPercentage = 100;
        stored.libraryQuestions = {libfix::qTextChoices, libfix::qEditNotation};
        stored.controllers.enabled[TLevelControllers::Keyboard] = true;
        stored.controllers.enabled[TLevelControllers::Solfege] = true;
        stored.controllers.enabled[TLevelControllers::MidiDevice] = true;
        stored.controllers.defaultController = TLevelControllers::Keyboard;
        // Both flags are set so that write treats the row and its sub-tables as changed; save sets
        // them again before each of its writes.
        stored.rowModified = stored.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, stored.write(result, db, QString()));

        // The batch reads one level; the level's number and topic are set before read, and false
        // is returned if the batch fails to load.
        auto load = [&](TGenericLevel &level) {
            TTopicLevelBatch batch(db);
            batch.addLevel(libfix::levelNumber, libfix::topicNumber, QString());
            TTaskResult r;
            if (!batch.load(r, false))
                return false;
            level.levelDefNum = libfix::levelNumber;
            level.topicNum = libfix::topicNumber;
            // The read uses an empty string and a default pitch range.
            return level.read(r, batch, QString(), TPitchRange());
        };
        auto save = [&](TGenericLevel &level) {
            level.rowModified = level.subTablesModified = true;
            TTaskResult r;
            return level.write(r, db, QString());
        };

        for (int edit = 0; edit < 2; ++edit) {
            auto drill = std::unique_ptr<TDrill>(manager.createDrill(libfix::topicNumber, nullptr));
            // The level is loaded fresh on each pass, so the second pass starts from what the
            // first pass saved.
            auto *level = new TGenericLevel;
            QVERIFY(load(*level));
            drill->useTopicLevel(level, {});
            TGenericLevelEditor editor;
            QCOMPARE(editor.tabText(0), QString("Custom Level"));
            QCOMPARE(editor.selectControllers->title(), QString("Show notes on controllers (optional)"));
            // The MIDI-input and disable options are hidden before any level is set.
            QVERIFY(!editor.selectControllers->showMidiIn());
            QVERIFY(!editor.selectControllers->showDisable());
            editor.setLevel(drill.get());
            editor.levelToControls();
            // The first pass saves the loaded controls unchanged; the second ticks Guitar.
            if (edit)
                editor.selectControllers->useBox(TSelectControllers::Guitar)->click();
            editor.controlsToLevel();
            QVERIFY(save(*level));
            TGenericLevel reread;
            QVERIFY(load(reread));
            // Compared as sets, so the order in which questions are saved and reread does not
            // matter.
            QCOMPARE(QSet<int>(reread.libraryQuestions.begin(), reread.libraryQuestions.end()),
                     QSet<int>(stored.libraryQuestions.begin(), stored.libraryQuestions.end()));
            QVERIFY(reread.controllers.enabled[TLevelControllers::Keyboard]);
            QVERIFY(reread.controllers.enabled[TLevelControllers::Solfege]);
            // Guitar is set only after the pass that clicked it, and it does not carry over into
            // the stored level that is compared.
            QCOMPARE(reread.controllers.enabled[TLevelControllers::Guitar], edit == 1);
            // The hidden MIDI-input control saves the controller as not used.
            QVERIFY(!reread.controllers.enabled[TLevelControllers::MidiDevice]);
            QVERIFY(!reread.controllers.disableOtherEntry);
            // The int cast lets QCOMPARE match the stored field's type.
            QCOMPARE(reread.controllers.defaultController, int(TLevelControllers::Keyboard));
            delete level;
        }
    }
};

VELNOR_TEST_CLASS(GenericRunnerTest);
#include "tst_genericrunner.moc"
