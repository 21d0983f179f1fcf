// Library questions through the real drill window and question runner: practice on the school's own
// topic, each kind of question answered right and wrong with the window's own controls (choice buttons,
// pictures and scores, the text box, clicks on the score, the chord pad, taps on the Tap button), the
// result page built and the day's practice row written; the question runner of a built-in topic's
// course entry showing the same window. Grabs of the windows and result pages for a look when
// VELNOR_SCREENSHOT_DIR is set.
#include "libraryfixture.h"

#include "core/programsettings.h"
#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "records/catalogue/jazzchord.h"
#include "notation/notationbar.h"
#include "notation/notationhooks.h"
#include "notation/notationevent.h"
#include "notation/notationpitch.h"
#include "notation/notationsystem.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/genericresultgroup.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "sound/wave/wavesource.h"
#include "sound/wave/wavesystemnull.h"
#include "runtime/runtimetestutil.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/generic/genericdrillform.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "topics/knowledge/generic/genericresult.h"
#include "topics/knowledge/generic/notationcontroller.h"
#include "notationview/notepalette.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using velnor::test::TestDatabase;

namespace genericwindow {

constexpr int student = 5801;

// What a result page showed.
struct Shown
{
    bool correct = false;
    bool yourAnswer = false;
    QStringList correctTexts;
    QStringList answerTexts;
    int groups = 0;
    QSize windowSize;
    QList<QColor> barColours; // of the first part of the correct answer's score
};

// Answers the modal windows: the result window (read, grabbed, then Continue), retries with No, boxes
// with OK.
class Hand : public topicpractice::ModalHand
{
public:
    QList<Shown> pages;
    QString grabAs;

protected:
    void resultPage(TResultDesktopForm *form) override
    {
        TResultPageMobile *page = form->page();
        Shown shown;
        shown.correct = page->drill() && page->drill()->correct;
        if (auto *frame = page->findChild<TGenericDrillResult *>()) {
            shown.yourAnswer = !frame->incorrectGroup->isHidden();
            for (TGenericTopicResultGroup *g : frame->correctList->findChildren<TGenericTopicResultGroup *>()) {
                ++shown.groups;
                if (!g->label()->isHidden())
                    shown.correctTexts << g->label()->text();
            }
            if (!frame->incorrect->label()->isHidden())
                shown.answerTexts << frame->incorrect->label()->text();
            if (const TNotationScore *score = frame->correct->notation()->score(); score->partCount() > 0)
                for (int m = 0; m < score->part(0)->measureCount(); ++m)
                    shown.barColours << score->part(0)->measureAt(m)->backgroundColour;
        }
        shown.windowSize = page->windowSize;
        pages << shown;
        const QByteArray dir = qgetenv("VELNOR_SCREENSHOT_DIR");
        if (!dir.isEmpty() && !grabAs.isEmpty())
            form->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + grabAs);
        continueFrom(form);
    }
};

// The player clock of the taps: the test says where the music is.
class Clock : public TTapPlayer
{
public:
    int currentTick(int) override { return now; }
    int ticksFromMs(int ms) override { return ms; }
    int outputLatencyMSecs() override { return 0; }
    void strikeDrum(int) override {}
    void playSound(const QByteArray &) override {}
    int now = 0;
};

} // namespace genericwindow
using namespace genericwindow;

class GenericWindowTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<topicpractice::Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    std::unique_ptr<libfix::Fixture> fixture;
    QWidget mainWindow;

    static TGenericDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TGenericDrillForm *>(runner.questionRunner()->currentForm());
    }

    static TGenericDrillInfo *state(TPractiseRunner &runner)
    {
        return qobject_cast<TGenericDrillInfo *>(runner.drill()->libraryQuestion);
    }

    // Shows the library question in the open window.
    static bool ask(TPractiseRunner &runner, int number)
    {
        TTopicLevel *level = runner.drill()->currentLevel();
        if (!level)
            return false;
        level->runLibraryQuestions = {number};
        TTaskResult result;
        if (!form(runner)->startQuestion(result)) {
            qWarning("%s", qPrintable(result.fullText()));
            return false;
        }
        return state(runner)->question && state(runner)->question->QUESTION_NUM == number;
    }

    static void submit(TGenericDrillForm *f)
    {
        QTest::mouseClick(f->drillButtons->button(TDrillButtonBox::Submit), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void grab(QWidget *w, const QString &name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!dir.isEmpty()) {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            w->resize(w->sizeHint().boundedTo(QSize(1100, 900)));
            QCoreApplication::processEvents();
            w->grab().save(dir + QLatin1Char('/') + name);
        }
    }

    static bool eventMarked(const TNotationEvent *event)
    {
        bool marked = event->highlighted;
        for (int n = 0; n < event->noteCount(); ++n)
            marked = marked || event->note(n)->highlighted;
        return marked;
    }

    // Clicks down the first event column of a bar of the window's score until its first note is marked;
    // a click that marked something else is taken back by a second click. Whether it was marked.
    static bool clickFirstNote(TNotation *notation, int barIndex)
    {
        TNotationScore *score = notation->score();
        notation->refresh();
        const TNotationBar *bar = score->barAt(barIndex);
        const TNotationEvent *target = bar->measure(0)->voiceAt(0)->event(0);
        const int x = score->toPixels(bar->system->position.x + bar->position.x + bar->eventColumn(0)->position.x);
        QWidget *canvas = notation->canvasWidget();
        for (int y = 1; y < canvas->height(); y += 2) {
            const QPoint p(x + 2, y);
            QTest::mouseMove(canvas, p);
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
            if (eventMarked(target))
                return true;
            if (!score->highlights().isEmpty()) {
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
                score->clearHighlights();
            }
        }
        return false;
    }

    // Enters quarter notes (naturals, given as letter and octave: "C5") on the window's staff by clicks:
    // the palette's quarter duration, then a click at the pitch's height over the column where the next
    // note starts. Whether every click added its note.
    static bool enterByClicks(TGenericDrillForm *f, const QList<QStringList> &bars)
    {
        QToolButton *quarter = f->notePalette->button("btnDur4");
        if (!quarter || !quarter->isVisible())
            return false;
        QTest::mouseClick(quarter, Qt::LeftButton);
        TNotationScore *score = f->notationEnter->score();
        QWidget *canvas = f->notationEnter->canvasWidget();
        for (int b = 0; b < bars.size(); ++b) {
            for (int n = 0; n < bars.at(b).size(); ++n) {
                f->notationEnter->refresh();
                const TNotationBar *bar = score->barAt(b);
                const TNotationMeasure *m = bar->measure(0);
                const TNotationDivision *column = nullptr;
                for (int c = 0; c < bar->eventColumnCount() && !column; ++c)
                    if (bar->eventColumn(c)->time() == n * 2400)
                        column = bar->eventColumn(c);
                // An empty bar has no columns yet: its first note goes wherever the bar is clicked.
                const int x = column ? column->position.x : (bar->bounds.left + bar->bounds.right) / 2;
                if (!column && n > 0)
                    return false;
                const QString name = bars.at(b).at(n);
                const int step = QStringLiteral("CDEFGAB").indexOf(name.at(0)) + 7 * (name.mid(1).toInt() - 5);
                const int h = 5 * step - notation::clefReference(m->clefType);
                const QPoint p(score->toPixels(bar->system->position.x + bar->position.x + x),
                               score->toPixels(bar->system->position.y + bar->position.y + m->position.y - h));
                QTest::mouseMove(canvas, p);
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
                if (score->part(0)->measureAt(b)->voice(0)->eventCount() < n + 1)
                    return false;
            }
        }
        return true;
    }

    std::unique_ptr<TPractiseRunner> start()
    {
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, libfix::levelNumber);
    }

    QString stats() { return topicpractice::practiceStats(db, libfix::levelNumber, student); }

    // Runs one question kind right then wrong through practice; the two pages shown.
    using Answer = std::function<void(TGenericDrillForm *, TGenericDrillInfo *, bool right)>;
    void rightAndWrong(int number, const QString &name, const Answer &answer, QList<Shown> &pages, bool &ok)
    {
        ok = false;
        Hand hand;
        auto runner = start();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, libfix::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        QVERIFY(form(*runner));
        runner->drill()->setShowCorrectFeedback(true);
        for (bool right : {true, false}) {
            QTRY_VERIFY2(form(*runner) && form(*runner)->answering, qPrintable(hand.boxes.join('|')));
            QVERIFY2(ask(*runner, number), qPrintable(QString::number(number)));
            TGenericDrillForm *f = form(*runner);
            if (right)
                grab(f, name + QStringLiteral(".png"));
            hand.grabAs = name + (right ? QStringLiteral("_result_right.png") : QStringLiteral("_result_wrong.png"));
            const int before = hand.pages.size();
            answer(f, state(*runner), right);
            if (state(*runner)->question->QUESTION_TYPE != 9)
                submit(f);
            QTRY_COMPARE(hand.pages.size(), before + 1);
        }
        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        // Only the end-of-practice summary.
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.at(0).contains("Score"), qPrintable(hand.boxes.join('|')));
        pages = hand.pages;
        ok = true;
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'asker', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
        // The chord-symbol frames the program installs at start-up.
        installChordPadHooks();
        notationhooks::installFiguredChordText([](int chordNumber, const TChordNaming &naming, int tonality) {
            return THarData::instance().chordText(chordNumber, false, naming, tonality);
        });
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TMidiDrum::loadAll(TMidiDrum::list(), result, db));
        QStringList messages;
        loadHarmonyData(THarData::instance(), db, messages);
        QList<int> all;
        for (int n = libfix::qTextChoices; n <= libfix::qLast; ++n)
            all << n;
        QVERIFY(libfix::Fixture::addTopicAndLevel(db, all));
        fixture = std::make_unique<libfix::Fixture>(db);
        for (int degree : {1, 4, 5, 1}) {
            int number = 0;
            for (auto it = THarData::instance().chordMap.cbegin(); it != THarData::instance().chordMap.cend(); ++it) {
                const THar_DBChord *c = it.value();
                if (c->major && !c->isSeventh && c->inversion == 0 && c->root.getScaleDegree() == degree
                    && c->root.getAccidental() == 0 && !THarData::isApplied(c->chordNum) && (number == 0 || c->chordNum < number))
                    number = c->chordNum;
            }
            QVERIFY(number > 0);
            fixture->figured << number;
        }
        TSyllabusList syllabi;
        VERIFY_OK(result, syllabi.loadFrom(result, db, nullptr, false, roAll, 15));
        QVERIFY(syllabi.find(15));
        const QList<int> symbols = TChordList::instance()->chordSymbolMap(syllabi.find(15)->drillOptions.chordSymbols).keys();
        QVERIFY(symbols.size() >= 2);
        fixture->jazzMajor = symbols.at(0);
        fixture->jazzDominant = symbols.at(1);
        QString error;
        QVERIFY2(fixture->install(&error), qPrintable(error));
    }

    void cleanupTestCase() { fixture.reset(); }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<topicpractice::Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
        QVERIFY(TTopicManager::of(*session)->findTopic(libfix::topicNumber));
        QVERIFY(session->syllabi->find(15));
        QVERIFY(session->syllabi->find(15)->topicLevels(libfix::topicNumber));
    }

    void cleanup()
    {
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        session.reset();
        sound.reset();
        settings.reset();
        edition.reset();
    }

    // Multiple choice of each choice kind, chosen by its radio button, picture or score.
    void choicesRightAndWrong_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << int(libfix::qTextChoices) << "generic_choice_text";
        QTest::newRow("audio") << int(libfix::qAudioChoices) << "generic_choice_audio";
        QTest::newRow("image") << int(libfix::qImageChoices) << "generic_choice_image";
        QTest::newRow("notation") << int(libfix::qNotationChoices) << "generic_choice_notation";
        QTest::newRow("midi") << int(libfix::qMidiChoices) << "generic_choice_midi";
    }
    void choicesRightAndWrong()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(number, name, [](TGenericDrillForm *f, TGenericDrillInfo *s, bool right) {
            QVERIFY(!f->input->isHidden());
            QCOMPARE(f->input->currentWidget(), f->pageChoices);
            QCOMPARE(f->choiceButtons->buttons().size(), s->choices.size());
            const int correct = s->choices.indexOf(s->correctChoice);
            const int pick = right ? correct : (correct + 1) % s->choices.size();
            const int type = s->question->CHOICE_EXTRACT_TYPE;
            if (type == 2) {
                auto *image = f->findChild<TLabelWidget *>(QStringLiteral("choiceImage%1").arg(pick));
                QVERIFY(image);
                QTest::mouseClick(image, Qt::LeftButton);
            } else if (type == 3) {
                QCOMPARE(f->choiceNotations.size(), s->choices.size());
                TNotation *notation = f->choiceNotations.at(pick);
                notation->refresh();
                QWidget *canvas = notation->canvasWidget();
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(canvas->width() / 2, canvas->height() / 2));
            } else {
                // On the indicator: a radio button stretched by its column takes clicks on its indicator and text only.
                QAbstractButton *b = f->choiceButtons->button(pick);
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
            }
            QCOMPARE(s->selectedChoiceIndex, pick);
            QVERIFY(f->choiceButtons->button(pick)->isChecked());
            if (type == 3)
                QVERIFY(f->choiceNotations.at(pick)->score()->hasAnswerBackground());
        }, pages, ok);
        QVERIFY(ok);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(0).yourAnswer);
        QVERIFY(!pages.at(1).correct);
        QVERIFY(pages.at(1).yourAnswer);
        TContentQuestion *q = libfix::Fixture::question(number);
        const QString correctText = q->choices.at(q->firstCorrectChoice())->CHOICE_TEXT;
        QCOMPARE(pages.at(1).correctTexts, QStringList{correctText});
        QCOMPARE(pages.at(1).groups, 1);
        QCOMPARE(stats(), QString("2,1"));
    }

    // An unanswered choice question asks for a choice; a text question for some text.
    void incompleteAnswersAreNotSubmitted()
    {
        Hand hand;
        auto runner = start();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, libfix::topicNumber));
        QTRY_VERIFY(form(*runner));
        QVERIFY(ask(*runner, libfix::qTextChoices));
        submit(form(*runner));
        QTRY_COMPARE(hand.boxes, QStringList{"You must click on one of the choices!"});
        QVERIFY(ask(*runner, libfix::qFreeText));
        submit(form(*runner));
        QTRY_COMPARE(hand.boxes.size(), 2);
        QCOMPARE(hand.boxes.at(1), QString("You must enter some text!"));
        // A note from the keyboard does not submit an incomplete answer.
        form(*runner)->noteOn(TNoteNameClass::nnC, 5);
        QVERIFY(form(*runner)->answering);
        QVERIFY(hand.pages.isEmpty());
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    void freeTextAwaitsTheTeacher()
    {
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(libfix::qFreeText, QStringLiteral("generic_text"), [](TGenericDrillForm *f, TGenericDrillInfo *, bool) {
            QCOMPARE(f->input->currentWidget(), f->pageTextEnter);
            QVERIFY(f->drillButtons->button(TDrillButtonBox::PlayAnswer)->isHidden());
            f->textEdit->setFocus();
            QTest::keyClicks(f->textEdit, QStringLiteral("<b>V</b> then I"));
        }, pages, ok);
        QVERIFY(ok);
        // Shown as typed, in the correct area, without "Your Answer".
        QCOMPARE(pages.at(0).correctTexts, QStringList{"<b>V</b> then I"});
        QVERIFY(!pages.at(0).yourAnswer);
        QVERIFY(!pages.at(0).correct);
        // Counted as asked, neither right nor wrong.
        QCOMPARE(stats(), QString("2,0"));
    }

    // Highlighting: the student clicks notes on the score; for bars a marked note marks its bar.
    void highlightRightAndWrong_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("notes") << int(libfix::qHighlightNotes) << "generic_highlight_notes";
        QTest::newRow("bars") << int(libfix::qHighlightBars) << "generic_highlight_bars";
    }
    void highlightRightAndWrong()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(number, name, [](TGenericDrillForm *f, TGenericDrillInfo *s, bool right) {
            QCOMPARE(f->input->currentWidget(), f->pageNotationEnter);
            QVERIFY(f->notePalette->isHidden());
            QVERIFY(f->chordPalettes->isHidden());
            // The fixture's answer is the first note of bar 2 (or bar 2 itself).
            QVERIFY2(clickFirstNote(f->notationEnter, right ? 1 : 0), "no click marked the note");
            f->storeAnswer();
            const TNotationMeasure *marked = s->answerScore->part(0)->measureAt(right ? 1 : 0);
            QVERIFY2(marked->voiceAt(0)->event(0)->highlighted, "the click marked no note");
        }, pages, ok);
        QVERIFY(ok);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(1).correct);
        QCOMPARE(stats(), QString("2,1"));
        if (number == libfix::qHighlightBars) {
            // Right: bar 2 green. Wrong: bar 1 marked extra, bar 2 missed, each in its tap colour.
            const QList<QColor> right = pages.at(0).barColours, wrong = pages.at(1).barColours;
            QVERIFY(right.size() >= 2 && wrong.size() >= 2);
            QVERIFY(notation::isTransparent(right.at(0)));
            QCOMPARE(right.at(1), QColor(0xD0, 0xFF, 0xD0));
            QVERIFY(!notation::isTransparent(wrong.at(0)) && !notation::isTransparent(wrong.at(1)));
            QVERIFY(wrong.at(0) != wrong.at(1));
        }
    }

    // Figured chords picked on the chord pad: the first is given, the pad walks through the others.
    void figuredChordsRightAndWrong()
    {
        const QList<int> figured = fixture->figured;
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(libfix::qFiguredChords, QStringLiteral("generic_figured"),
                      [figured](TGenericDrillForm *f, TGenericDrillInfo *, bool right) {
                          QVERIFY(!f->chordPalettes->isHidden());
                          QCOMPARE(f->chordPalettes->currentIndex(), 0);
                          QCOMPARE(f->controller->barChords.size(), 4);
                          QCOMPARE(f->controller->current, 1);
                          for (int i = 1; i < 4; ++i) {
                              const int chord = (!right && i == 3) ? figured.at(1) : figured.at(i);
                              TChordButton *button = f->figuredPalette->entry(chord).button;
                              QVERIFY(button);
                              QTest::mouseClick(button, Qt::LeftButton);
                          }
                          QCOMPARE(f->controller->current, -1);
                      },
                      pages, ok);
        QVERIFY(ok);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(1).correct);
        QCOMPARE(stats(), QString("2,1"));
    }

    // Tapping the shown rhythm on the Tap button: in time, then with the last tap late.
    void tappingRightAndWrong()
    {
        Clock playerClock;
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(libfix::qTapShown, QStringLiteral("generic_tap"),
                      [&playerClock](TGenericDrillForm *f, TGenericDrillInfo *s, bool right) {
                          QVERIFY(f->input->isHidden());
                          QPushButton *tap = f->drillButtons->button(TDrillButtonBox::Submit);
                          QCOMPARE(tap->text(), QString("Tap"));
                          s->tappingQuestion.setPlayer(&playerClock);
                          for (int tick : {0, 256, 512, 640, right ? 768 : 900}) {
                              playerClock.now = tick;
                              QTest::mousePress(tap, Qt::LeftButton);
                              QTest::mouseRelease(tap, Qt::LeftButton);
                          }
                          QCOMPARE(s->tappingQuestion.taps.size(), 5);
                          // The click itself submits nothing; the end of the music does.
                          QVERIFY(f->answering);
                          f->tapDelayedStop();
                          f->tapDelayedStop();
                      },
                      pages, ok);
        QVERIFY(ok);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(1).correct);
        QCOMPARE(stats(), QString("2,1"));
    }
    // Jazz chord symbols picked on the jazz pad: the root on the degree pad, then the chord's quality.
    void jazzChordsRightAndWrong()
    {
        const int types[2] = {fixture->jazzMajor, fixture->jazzDominant};
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(libfix::qJazzChords, QStringLiteral("generic_jazz"),
                      [types](TGenericDrillForm *f, TGenericDrillInfo *, bool right) {
                          QCOMPARE(f->chordPalettes->currentIndex(), 1);
                          QCOMPARE(f->controller->barChords.size(), 2);
                          QCOMPARE(f->controller->current, 0);
                          const int roots[2] = {1, right ? 5 : 4};
                          for (int i = 0; i < 2; ++i) {
                              TJazzChord root;
                              root.chord = TChordList::instance()->chords.findChord(types[i]);
                              root.root = TScaDeg(roots[i], 0);
                              f->jazzPalette->setJazzChord(&root, f->notationEnter->score()->chordSymbolKey());
                              QAbstractButton *quality = f->jazzPalette->chordButtons().button(types[i]);
                              QVERIFY(quality);
                              quality->click();
                          }
                          QCOMPARE(f->controller->current, -1);
                      },
                      pages, ok);
        QVERIFY(ok);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(1).correct);
        QCOMPARE(stats(), QString("2,1"));
    }

    // Notation entry on a blank score and on a given one: the answer (the melody, or the melody with its
    // last note a step low) is clicked onto the blank staff with the palette's quarter note, or written
    // into the given score; Submit hands it in;
    // Clear Answer brings back the question's score, not an empty one.
    void notationEntryRightAndWrong_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("blank") << int(libfix::qBlankNotation) << "generic_notation_blank";
        QTest::newRow("edit") << int(libfix::qEditNotation) << "generic_notation_edit";
    }
    void notationEntryRightAndWrong()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QList<Shown> pages;
        bool ok = false;
        rightAndWrong(number, name, [](TGenericDrillForm *f, TGenericDrillInfo *s, bool right) {
            QCOMPARE(f->input->currentWidget(), f->pageNotationEnter);
            QVERIFY(!f->notePalette->isHidden());
            QVERIFY(!f->drillButtons->button(TDrillButtonBox::ClearAnswer)->isHidden());
            TNotationScore *score = f->notationEnter->score();
            QCOMPARE(score->barCount(), 2);
            const QString before = notationtest::voiceText(*score->part(0)->measureAt(0)->voice(0));
            const QStringList bars{QStringLiteral("4C5 4D5 4E5 4F5"),
                                   right ? QStringLiteral("4G5 4F5 4E5 4D5") : QStringLiteral("4G5 4F5 4E5 4C5")};
            if (s->question->QUESTION_TYPE == 2 && score->part(0)->measureAt(0)->voice(0)->eventCount() == 0) {
                // A blank staff is written by clicks, as a student does.
                const QList<QStringList> notes{{"C5", "D5", "E5", "F5"},
                                               {"G5", "F5", "E5", right ? "D5" : "C5"}};
                QVERIFY2(enterByClicks(f, notes), "a staff click added no note");
                for (int b = 0; b < 2; ++b)
                    QCOMPARE(notationtest::voiceText(*score->part(0)->measureAt(b)->voice(0)), bars.at(b));
            } else {
                for (int b = 0; b < 2; ++b) {
                    TNotationVoice *voice = score->part(0)->measureAt(b)->voice(0);
                    voice->clear();
                    notationtest::fillVoice(*voice, bars.at(b));
                }
            }
            f->notationEnter->refresh();
            if (right) {
                // Clear restores the question's score; the answer is then written again.
                QTest::mouseClick(f->drillButtons->button(TDrillButtonBox::ClearAnswer), Qt::LeftButton);
                score = f->notationEnter->score();
                QCOMPARE(notationtest::voiceText(*score->part(0)->measureAt(0)->voice(0)), before);
                for (int b = 0; b < 2; ++b) {
                    TNotationVoice *voice = score->part(0)->measureAt(b)->voice(0);
                    voice->clear();
                    notationtest::fillVoice(*voice, bars.at(b));
                }
            }
        }, pages, ok);
        QVERIFY(ok);
        QVERIFY(pages.at(0).correct);
        QVERIFY(!pages.at(1).correct);
        QVERIFY(pages.at(1).yourAnswer);
        QCOMPARE(pages.at(1).windowSize.width(), pages.at(0).windowSize.width() + 50);
        QCOMPARE(stats(), QString("2,1"));
    }

    // The two sounds of a question: the starting sound, then, 2 s after a start that is no count-in,
    // the prompt. Behind a starting sequence (played by the MIDI player) the prompt's media is fetched
    // before the start sounds, so it is ready when due; a starting media extract plays through the same
    // media slot, so its prompt is fetched when due. The media are waves of one level each, told apart
    // in what the null output played.
    void startSoundWaitAndPrompt_data()
    {
        QTest::addColumn<int>("startingType");
        QTest::addColumn<int>("startUsage");
        QTest::addColumn<int>("startFile");
        QTest::addColumn<QList<int>>("fetchedBeforeTheWait");
        QTest::addColumn<QList<int>>("fetchedAfterThePrompt");
        QTest::newRow("starting notation") << 1 << int(euStartNotation) << int(libfix::fMelody)
                                           << QList<int>{libfix::fAudio2} << QList<int>{libfix::fAudio2};
        QTest::newRow("starting audio") << 2 << int(euStartAudio) << int(libfix::fAudio1)
                                        << QList<int>{libfix::fAudio1} << QList<int>{libfix::fAudio1, libfix::fAudio2};
    }
    void startSoundWaitAndPrompt()
    {
        QFETCH(int, startingType);
        QFETCH(int, startUsage);
        QFETCH(int, startFile);
        QFETCH(QList<int>, fetchedBeforeTheWait);
        QFETCH(QList<int>, fetchedAfterThePrompt);
        auto wave = [](float level) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            TWaveSource::writeMono16(QVector<float>(4410, level), &buffer, 44100);
            return bytes;
        };
        const QByteArray startWave = wave(0.25f), promptWave = wave(0.5f);
        TAudioSystem *audio = TAudioSystem::instance();
        QList<int> fetched;
        audio->setContentFetcher([&](TContentExtract *extract, QWidget *, QByteArray &bytes) {
            fetched << extract->EXTRACT_NUM;
            bytes = extract->EXTRACT_NUM == libfix::fAudio2 ? promptWave : startWave;
            return QString();
        });
        TTaskResult result;
        QVERIFY(audio->openWaveOutput(result));
        auto *output = qobject_cast<TWaveOutputNull *>(audio->currentWaveOutput());
        QVERIFY(output);
        output->setPaced(false);
        output->setCapture(true);
        output->clearCapture();
        // What the output played, as its levels in order.
        auto levels = [output] {
            QList<int> out;
            for (float v : output->captured()) {
                const int level = qRound(v * 100);
                if (level != 0 && (out.isEmpty() || out.last() != level))
                    out << level;
            }
            return out;
        };
        Hand hand;
        auto runner = start();
        VERIFY_OK(runner->result, runner->start(15, libfix::topicNumber));
        QTRY_VERIFY2(form(*runner) && form(*runner)->answering, qPrintable(hand.boxes.join('|')));
        // The text question gets both sounds for this test only.
        TContentQuestion *q = libfix::Fixture::question(libfix::qTextChoices);
        QVERIFY(q);
        struct Restore
        {
            TContentQuestion *q;
            TWaveOutputNull *output;
            int startingType = q->STARTING_TYPE, promptType = q->PROMPT_PLAY_TYPE;
            ~Restore()
            {
                TAudioSystem::instance()->setContentFetcher({});
                output->setCapture(false);
                q->STARTING_TYPE = startingType;
                q->PROMPT_PLAY_TYPE = promptType;
            }
        } restore{q, output};
        q->STARTING_TYPE = startingType;
        q->setExtract(startUsage, startFile, 0, startUsage == euStartNotation ? QStringLiteral("Play 0;") : QString());
        q->PROMPT_PLAY_TYPE = euPromptAudio;
        q->setExtract(euPromptAudio, libfix::fAudio2, 0, QString());
        QSignalSpy waveStops(audio, &TAudioSystem::wavePlayStopped);
        QVERIFY(ask(*runner, libfix::qTextChoices));
        TGenericDrillForm *f = form(*runner);
        TGenericDrillInfo *s = state(*runner);
        QVERIFY(s->hasSound);
        QCOMPARE(s->hasStartSequence, false);
        if (startUsage == euStartNotation) {
            // The sequence plays; the prompt is already fetched. Its end is the player's signal.
            QTRY_VERIFY(audio->midiPlay()->isPlaying());
            QCOMPARE(fetched, fetchedBeforeTheWait);
            QVERIFY(levels().isEmpty());
            emit audio->midiPlay()->MidiPlayStopped(false);
        } else {
            QTRY_COMPARE(levels(), QList<int>{25});
        }
        // The start has ended: the prompt waits 2 s on the delay timer, nothing sounding.
        QTRY_VERIFY(f->delayTimer.isActive());
        QCOMPARE(f->delayTimer.interval(), 2000);
        QCOMPARE(fetched, fetchedBeforeTheWait);
        QVERIFY(!audio->isWavePlaying());
        const QList<int> beforePrompt = levels();
        QVERIFY(!beforePrompt.contains(50));
        // The timer's end plays the prompt.
        f->delayTimer.stop();
        const int stops = waveStops.size();
        QVERIFY(QMetaObject::invokeMethod(&f->delayTimer, "timeout"));
        QTRY_VERIFY(waveStops.size() > stops && !audio->isWavePlaying());
        QCOMPARE(levels(), beforePrompt + QList<int>{50});
        QCOMPARE(fetched, fetchedAfterThePrompt);
        QVERIFY(!f->delayTimer.isActive());
        form(*runner)->close();
    }

    // Tapping during the playback: the first press starts the music and is no tap; the question ends by
    // itself once after the music, with the result page built. Tapping after the playback: presses while
    // the music plays are ignored.
    void tappingDuringAndAfterPlayback()
    {
        Clock playerClock;
        Hand hand;
        auto runner = start();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, libfix::topicNumber));
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(ask(*runner, libfix::qTapDuring));
        TGenericDrillForm *f = form(*runner);
        QVERIFY(f->instructions->text().endsWith("\n\nYou have a 1 bar count-in."));
        QVERIFY(f->drillButtons->button(TDrillButtonBox::Replay)->isHidden());
        QPushButton *tap = f->drillButtons->button(TDrillButtonBox::Submit);
        QCOMPARE(tap->text(), QString("Start"));
        grab(f, QStringLiteral("generic_tap_during.png"));
        QTest::mousePress(tap, Qt::LeftButton);
        QTest::mouseRelease(tap, Qt::LeftButton);
        QCOMPARE(tap->text(), QString("Tap"));
        QVERIFY(state(*runner)->tappingQuestion.started);
        QCOMPARE(state(*runner)->tappingQuestion.taps.size(), 0);
        // A tap after the count-in bar is recorded.
        state(*runner)->tappingQuestion.setPlayer(&playerClock);
        playerClock.now = state(*runner)->tappingQuestion.firstTapTicksAdjust + 10;
        QTest::mousePress(tap, Qt::LeftButton);
        QCOMPARE(state(*runner)->tappingQuestion.taps.size(), 1);
        hand.grabAs = QStringLiteral("generic_tap_during_result.png");
        QTRY_COMPARE_WITH_TIMEOUT(hand.pages.size(), 1, 30000);

        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(ask(*runner, libfix::qTapAfter));
        f = form(*runner);
        tap = f->drillButtons->button(TDrillButtonBox::Submit);
        QVERIFY(f->tapsClosed());
        QTest::mousePress(tap, Qt::LeftButton);
        QCOMPARE(state(*runner)->tappingQuestion.taps.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f->tapsClosed(), 30000);
        QTest::mousePress(tap, Qt::LeftButton);
        QCOMPARE(tap->text(), QString("Tap"));
        QCOMPARE(state(*runner)->tappingQuestion.taps.size(), 1);
        f->tapDelayedStop();
        QTRY_COMPARE(hand.pages.size(), 2);
        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
    }
};

VELNOR_TEST_CLASS(GenericWindowTest);
#include "tst_genericwindow.moc"
