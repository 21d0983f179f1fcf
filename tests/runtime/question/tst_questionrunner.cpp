// The question runner with a small test topic: its drill window is a real drill window that shows
// nothing of its own, and its drill builds the shared result page as a topic drill does.
#include "core/taskresult.h"
#include "notationview/notationwidget.h"
#include "runtime/drillform.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/screendevices.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using velnor::test::MessageBoxAnswerer;

namespace {

// A drill window whose overrides only count calls, so tests can see how often the runner shows the
// drill and connects or disconnects its input. The library flag records which factory made it.
class TestForm : public TDrillForm
{
public:
    TestForm(TDrill *drill, QWidget *parent, bool library) : TDrillForm(drill, parent), library(library)
    {
        // Gives the window a fixed size before it is ever shown.
        resize(400, 300);
    }
    void showDrill() override { ++shown; }
    void retranslate() override {}
    void connectInput() override { ++connects; }
    void disconnectInput() override { ++disconnects; }
    bool library;
    int shown = 0;
    int connects = 0;
    int disconnects = 0;
};

// A registered topic numbered 9901 and named Test Topic. With hasWindow false, createDrillForm
// returns nullptr, which the failures test expects to produce the "Unimplemented drill form"
// message. formsMade counts the windows it makes.
class TestTopic : public TRegisteredTopic
{
public:
    explicit TestTopic(bool hasWindow) : TRegisteredTopic(9901, nullptr), hasWindow(hasWindow)
    {
        TOPIC_NAME = TOPIC_NAME_FORMATTED = QStringLiteral("Test Topic");
    }
    // Tests build TestDrill objects directly, so the other factories return nullptr.
    TDrill *createDrill(QObject *) override { return nullptr; }
    TTopicLevel *createLevel() override { return nullptr; }
    QWidget *createDrillForm(TDrill *drill, QWidget *parent) override
    {
        if (!hasWindow)
            return nullptr;
        ++formsMade;
        return new TestForm(drill, parent, false);
    }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
    bool hasWindow;
    int formsMade = 0;
};

// A drill whose answer the test decides; with a page it builds a two-score result.
class TestDrill : public TDrill
{
public:
    TestDrill(TRegisteredTopic *topic, bool withPage) : TDrill(topic), withPage(withPage) {}
    QString generateQuestion() override { return QString(); }
    // An empty string means a right answer and any text means a wrong one; answerRight picks
    // which.
    QString isAnswerCorrect() override { return answerRight ? QString() : QStringLiteral("Two notes differ."); }
    // Binds the shared result page to this drill and fills its two-score page. The right notes go
    // on top and the given notes, which differ from them only in the middle note, on the bottom.
    // The bottom score is shown only for a wrong answer.
    IDrillResultPage *buildResultForm(QWidget *parent) override
    {
        if (!withPage)
            return nullptr;
        TResultForm *page = TResultForm::instance(this, parent);
        page->showTwoScorePage();
        page->setScoreTwoCaptions(QStringLiteral("Correct Answer - C major"), QStringLiteral("Your Answer"));
        page->showScoreTwoBottom(!correct);
        TMidiPlayNoteList right, given;
        for (int n : {60, 62, 64})
            appendNoteNumber(right, n, 4, 0, true);
        for (int n : {60, 63, 64})
            appendNoteNumber(given, n, 4, 0, true);
        page->setScoreTwoNotes(right, given, TKeySignature(0, true), TClefTypeClass::ctTreble, TTimeSigClass::ts44);
        // The first argument is the user's answer, passed only when the answer is wrong. The
        // question and the correct answer both play the right notes.
        page->setPlaybackNotes(correct ? nullptr : &given, &right, &right);
        // A click on part 0 of the top score plays the question, and on part 0 of the bottom score
        // the user's answer; wrongAnswerShowsBothScores reads the second through roleForClick.
        page->setQuestionNotation(page->scoreTwoTop(), 0);
        page->setUserAnswerNotation(page->scoreTwoBottom(), 0);
        return page;
    }
    bool withPage;
    bool answerRight = false;
};

// Counts the library windows made by the factory below; init sets it to zero before each test.
int libraryFormsMade = 0;

// Sets the factory TQuestionRunner calls for library questions; the lambda makes a TestForm
// flagged as a library window.
void installLibraryForms()
{
    TQuestionRunner::setLibraryFormFactory([](TDrill *drill, QWidget *parent) -> TDrillForm * {
        ++libraryFormsMade;
        return new TestForm(drill, parent, true);
    });
}

// Switches off every sound effect in the given settings so the result pages these tests open play
// no feedback.
void silenceRunner(velnor::test::SettingsScope &settings)
{
    for (int bit = 0; bit < TProgramSettings::SoundEffectCount; ++bit)
        settings->setSoundEffect(bit, false);
}

} // namespace

class TstQuestionRunner : public QObject
{
    Q_OBJECT
private slots:
    // The factory is installed again and the counter reset before every test.
    void init()
    {
        installLibraryForms();
        libraryFormsMade = 0;
    }

    // useLibraryQuestions lists, by question index, 0 for the topic's own question and a library
    // number otherwise. Raising score.questions moves to the next index, so the runner goes topic,
    // library, topic.
    void topicAndLibraryWindows()
    {
        TestTopic topic(true);
        TestDrill drill(&topic, false);
        // Questions 0 and 2 are the topic's own, question 1 a library question.
        drill.useLibraryQuestions({0, 7, 0});
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);

        TTaskResult result;
        QVERIFY2(runner.runQuestion(result), qPrintable(result.message));
        // The first question makes the topic window, connects its input and shows the drill once.
        auto *topicForm = static_cast<TestForm *>(runner.topicForm());
        QVERIFY(topicForm);
        QVERIFY(!runner.libraryActive());
        QVERIFY(topicForm->inputConnected());
        QCOMPARE(topicForm->shown, 1);

        // Question 1 is a library question. The topic window is disconnected once and hidden, and
        // the library window becomes current with its input connected.
        ++drill.score.questions;
        QVERIFY(runner.runQuestion(result));
        auto *libraryForm = static_cast<TestForm *>(runner.libraryForm());
        QVERIFY(libraryForm && libraryForm->library);
        QVERIFY(runner.libraryActive());
        QCOMPARE(runner.currentForm(), static_cast<TDrillForm *>(libraryForm));
        QVERIFY(!topicForm->inputConnected());
        QCOMPARE(topicForm->disconnects, 1);
        QVERIFY(topicForm->isHidden());
        QVERIFY(libraryForm->inputConnected());

        // Back on a topic question, the same topic window is reused, connected again (two connects
        // in all) and shown a second time. The library window is hidden and disconnected, and each
        // factory has made exactly one window.
        ++drill.score.questions;
        QVERIFY(runner.runQuestion(result));
        QCOMPARE(runner.topicForm(), static_cast<TDrillForm *>(topicForm));
        QVERIFY(!runner.libraryActive());
        QVERIFY(topicForm->inputConnected());
        QVERIFY(!libraryForm->inputConnected());
        QVERIFY(libraryForm->isHidden());
        QCOMPARE(topicForm->shown, 2);
        QCOMPARE(topic.formsMade, 1);
        QCOMPARE(libraryFormsMade, 1);
        QCOMPARE(topicForm->connects, 2);
    }

    // A new drill makes the runner drop its window pointer at once but delete the window only
    // through the event loop. The next question then makes a second window, and clear drops both
    // the drill and the window.
    void newDrillDropsTheWindows()
    {
        TestTopic topic(true);
        TestDrill first(&topic, false), second(&topic, false);
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&first);
        TTaskResult result;
        QVERIFY(runner.runQuestion(result));
        QPointer<TDrillForm> old = runner.topicForm();
        runner.setDrill(&second);
        QVERIFY(!runner.topicForm());
        QVERIFY(old); // deleted later, not at once
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        QVERIFY(runner.runQuestion(result));
        QVERIFY(runner.topicForm());
        QCOMPARE(topic.formsMade, 2);

        runner.clear();
        QVERIFY(!runner.drill());
        QVERIFY(!runner.topicForm());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no drill") << "none" << "No drill to run.";
        QTest::newRow("drill without topic") << "notopic" << "Topic number not set.";
        QTest::newRow("topic without window") << "nowindow" << "Unimplemented drill form for topic Test Topic (number 9901).";
    }

    // Every setup fails with code 16 and the listed message, and neither kind of window is
    // created.
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TestTopic topic(setup != "nowindow");
        // The notopic setup gives the drill a null topic.
        TestDrill drill(setup == "notopic" ? nullptr : &topic, false);
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        if (setup != "none")
            runner.setDrill(&drill);
        TTaskResult result;
        QVERIFY(!runner.runQuestion(result));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, message);
        QVERIFY(!runner.topicForm());
        QVERIFY(!runner.libraryForm());
    }

    // Before any runQuestion there is no window, so endQuestion and showMessage return false and
    // the other calls have no visible effect. setMetronome also leaves the drill's metronome off,
    // unlike in endOfQuestionIsRelayedLater where a window exists.
    void nothingWithoutAWindow()
    {
        TestTopic topic(true);
        TestDrill drill(&topic, false);
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);
        QVERIFY(!runner.endQuestion(5));
        QVERIFY(!runner.showMessage("Five minutes left."));
        runner.resumeQuestion(false);
        runner.retryQuestion();
        runner.setTempo(120);
        runner.setMetronome(true);
        QVERIFY(!drill.metronomeOn);
        runner.hideDrill();
        // A drill that builds no result page: nothing is shown and the run goes on.
        QVERIFY(runner.showResult("Continue", true, false));
    }

    // The runner re-emits the window's questionEnded only once the event loop runs, with the same
    // argument.
    void endOfQuestionIsRelayedLater()
    {
        TestTopic topic(true);
        TestDrill drill(&topic, false);
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);
        TTaskResult result;
        QVERIFY(runner.runQuestion(result));
        QSignalSpy ended(&runner, &TQuestionRunner::questionEnded);
        emit runner.topicForm()->questionEnded(0);
        QCOMPARE(ended.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 0);

        // With a window present, setMetronome does reach the drill.
        runner.setMetronome(true);
        QVERIFY(drill.metronomeOn);
    }

    // showResult opens a TResultDesktopForm modally. The answerer's callback reads the window
    // while it is open, closes any other widget, and presses Continue so that showResult returns.
    void wrongAnswerShowsBothScores()
    {
        velnor::test::SettingsScope settings;
        silenceRunner(settings);
        TestTopic topic(true);
        TestDrill drill(&topic, true);
        QWidget main;
        main.resize(1000, 800);
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);
        TTaskResult result;
        QVERIFY(runner.runQuestion(result));
        drill.checkAnswer();
        QVERIFY(!drill.correct);

        QString heading, title, continueText, topCaption, bottomCaption;
        bool bottomShown = false;
        // These start outside the values the calls return; -2 is needed because roleForClick uses
        // -1 for a click that plays nothing.
        int replayRole = -2;
        int userSource = -1, questionSource = -1;
        QWidget *windowParent = nullptr;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *window = qobject_cast<TResultDesktopForm *>(w);
            if (!window) {
                w->close();
                return;
            }
            TResultPageMobile *page = window->page();
            title = window->windowTitle();
            windowParent = window->parentWidget();
            heading = page->label("correctText")->text();
            continueText = page->continueButton()->text();
            topCaption = page->label("scoreTwoTopCaption")->text();
            bottomCaption = page->label("scoreTwoBottomCaption")->text();
            bottomShown = page->scoreTwoBottom()->isVisible();
            // Clicking part 0, bar 0 of the bottom score plays the user's answer, as TestDrill
            // registered it.
            replayRole = page->roleForClick(page->scoreTwoBottom(), 0, 0);
            userSource = page->replaySource(TResultPageMobile::UserAnswerRole);
            questionSource = page->replaySource(TResultPageMobile::QuestionRole);
            page->continueButton()->click();
        });
        QVERIFY(runner.showResult("Continue", true, false));
        QVERIFY(answer.answered());
        QCOMPARE(title, QString(" "));
        QCOMPARE(windowParent, static_cast<QWidget *>(runner.topicForm()));
        QCOMPARE(heading, QString("Incorrect Answer"));
        QCOMPARE(continueText, QString("Continue"));
        QCOMPARE(topCaption, QString("Correct Answer - C major"));
        QCOMPARE(bottomCaption, QString("Your Answer"));
        QVERIFY(bottomShown);
        QCOMPARE(replayRole, int(TResultPageMobile::UserAnswerRole));
        // Both roles play the note lists, which rank above the registered scores.
        QCOMPARE(userSource, int(TResultPageMobile::NotesSource));
        QCOMPARE(questionSource, int(TResultPageMobile::NotesSource));
        // The page goes back to no parent and keeps its content until the next binding.
        TResultForm *page = TResultForm::existingInstance();
        QVERIFY(page);
        QVERIFY(!page->parent());
        QCOMPARE(page->label("scoreTwoTopCaption")->text(), QString("Correct Answer - C major"));
    }

    // The drill has no topic, so the page is made with createResultForm and no runner. execute
    // lends the page to the window for the run and takes it back afterwards, leaving it with no
    // parent.
    void resultWindowLendsThePage()
    {
        velnor::test::SettingsScope settings;
        silenceRunner(settings);
        TestDrill drill(nullptr, true);
        drill.answerRight = true;
        drill.checkAnswer();
        auto *page = static_cast<TResultPageMobile *>(drill.createResultForm(nullptr));
        page->prepareToShow();
        QCOMPARE(page->label("correctText")->text(), QString("Correct!"));
        bool focusOnContinue = false;
        bool pageInWindow = false;
        QString headingAfterLanguageChange;
        MessageBoxAnswerer answer([&](QWidget *w) {
            auto *window = qobject_cast<TResultDesktopForm *>(w);
            if (!window) {
                w->close();
                return;
            }
            pageInWindow = page->parentWidget() == window;
            focusOnContinue = window->focusWidget() == page->continueButton();
            // A language change sent to the window retranslates the page. That puts back the
            // form's own heading, Incorrect Answer, even though this answer is right.
            QEvent change(QEvent::LanguageChange);
            QApplication::sendEvent(window, &change);
            headingAfterLanguageChange = page->label("correctText")->text();
            page->continueButton()->click();
        });
        QVERIFY(TResultDesktopForm::execute(" ", page, false, nullptr));
        QVERIFY(answer.answered());
        QVERIFY(pageInWindow);
        QVERIFY(focusOnContinue);
        QCOMPARE(headingAfterLanguageChange, QString("Incorrect Answer"));
        QVERIFY(!page->parent());
    }

    void closingTheResultWindow_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right answer") << true;
        QTest::newRow("wrong answer") << false;
    }

    // Closing the window instead of pressing a button makes showResult return false for either
    // answer. The window has a close button, and the heading still follows the answer.
    void closingTheResultWindow()
    {
        QFETCH(bool, right);
        velnor::test::SettingsScope settings;
        silenceRunner(settings);
        TestTopic topic(true);
        TestDrill drill(&topic, true);
        drill.answerRight = right;
        QWidget main;
        TQuestionRunner runner(nullptr, &main, &main);
        runner.setDrill(&drill);
        TTaskResult result;
        QVERIFY(runner.runQuestion(result));
        drill.checkAnswer();
        bool closeButton = false;
        QString heading;
        MessageBoxAnswerer answer([&](QWidget *w) {
            closeButton = w->windowFlags() & Qt::WindowCloseButtonHint;
            heading = static_cast<TResultDesktopForm *>(w)->page()->label("correctText")->text();
            w->close();
        });
        QVERIFY(!runner.showResult("Run again", false, true));
        QVERIFY(answer.answered());
        QVERIFY(closeButton);
        QCOMPARE(heading, right ? QString("Correct!") : QString("Incorrect Answer"));
        // The page is also detached from the window that was closed.
        QVERIFY(!TResultForm::existingInstance()->parent());
    }
};

VELNOR_TEST_CLASS(TstQuestionRunner);
#include "tst_questionrunner.moc"
