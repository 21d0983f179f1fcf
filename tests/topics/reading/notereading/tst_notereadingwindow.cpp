// Note reading through the real drill window and question runner: practice on the supplied levels,
// each question type answered right and wrong with the window's own controls (answer buttons; the note
// palette and a click on the staff), the result page built and the day's practice row written; a
// grab of the window and the result page for a look when VELNOR_SCREENSHOT_DIR is set.
#include "notereadingtestutil.h"

#include "notation/notationbar.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpitch.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationsystem.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "runtime/runtimetestutil.h"
#include "support/clickbutton.h"
#include "support/screenshots.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"
#include "topicsframework/topicmanager.h"
#include "topics/reading/notereading/notreadrillform.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace notereadingtest;
using velnor::test::count;
using velnor::test::TestDatabase;

namespace {

constexpr int student = 5601;

// Answers the modal windows: the result window (its page kept for the test, grabbed, then Continue),
// message boxes with OK.
class Hand : public topicpractice::ModalHand
{
public:
    QStringList captions; // upper|lower caption of each result page, "hidden" for a hidden lower score
    QStringList notes;    // upper|lower notes each page's staves show, as pitches ("G#4")
    QString grabAs;

    static QString shownNotes(TNotation *notation)
    {
        QStringList pitches;
        TMidiPlayNoteList played;
        if (notation->score()->partCount() > 0)
            notation->score()->part(0)->toPlayNotes(played, 0);
        for (const TMidiPlayNote &n : played)
            if (!n.isRest())
                pitches << n.pitch().toText();
        return pitches.join(QLatin1Char(' '));
    }

protected:
    void resultPage(TResultDesktopForm *form) override
    {
        TResultPageMobile *page = form->page();
        const QString upper = page->label(QStringLiteral("scoreTwoTopCaption")) ? page->label(QStringLiteral("scoreTwoTopCaption"))->text() : QString();
        const QString lower = page->label(QStringLiteral("scoreTwoBottomCaption")) ? page->label(QStringLiteral("scoreTwoBottomCaption"))->text() : QString();
        captions << upper + QLatin1Char('|') + (page->scoreTwoBottom()->isVisibleTo(page) ? lower : QStringLiteral("hidden"));
        notes << shownNotes(page->scoreTwoTop()) + QLatin1Char('|')
                     + (page->scoreTwoBottom()->isVisibleTo(page) ? shownNotes(page->scoreTwoBottom()) : QString());
        const QByteArray dir = qgetenv("VELNOR_SCREENSHOT_DIR");
        if (!dir.isEmpty() && !grabAs.isEmpty()) {
            form->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + grabAs);
            velnor::test::saveScreen(QStringLiteral("screen_") + grabAs);
        }
        continueFrom(form);
    }
};

} // namespace

class NoteReadingWindowTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<topicpractice::Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;

    static TMNotReaDrillForm *form(TPractiseRunner &runner)
    {
        return qobject_cast<TMNotReaDrillForm *>(runner.questionRunner()->currentForm());
    }

    // Asks new questions of the open window until one of the type comes (bounded by steps).
    static bool questionOfType(TPractiseRunner &runner, TNotReaQuestionType type)
    {
        auto *drill = static_cast<TMNotReaDrill *>(runner.drill());
        for (int i = 0; i < 200 && drill->questionType != type; ++i) {
            TTaskResult result;
            if (!form(runner)->startQuestion(result)) {
                qWarning("%s", qPrintable(result.fullText()));
                return false;
            }
        }
        if (drill->questionType != type) {
            auto *level = qobject_cast<TMNotReaLevel *>(drill->currentLevel());
            qWarning("asked %d, level %d (%d %d)", int(drill->questionType), drill->currentLevelNum(),
                     level ? int(level->questions[0]) : -1, level ? int(level->questions[1]) : -1);
        }
        return drill->questionType == type;
    }

    static void submit(TMNotReaDrillForm *f)
    {
        QTest::mouseClick(f->drillButtons->button(TDrillButtonBox::Submit), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The palette's accidental button for a note name (none for a natural).
    static void chooseAccidental(TMNotReaDrillForm *f, TNoteName name)
    {
        static const char *buttons[5] = {"btnDblFlat", "btnFlat", nullptr, "btnSharp", "btnDblSharp"};
        const char *button = buttons[int(name) % 5];
        if (!button)
            return;
        QToolButton *b = f->notePalette->button(button);
        QVERIFY2(b && b->isEnabled(), button);
        if (!b->isChecked())
            QTest::mouseClick(b, Qt::LeftButton);
    }

    // Clicks down the staff's first bar until the note entered stands on the pitch's line or space
    // (each miss is taken off the staff again); whether it was entered. The accidental is chosen on the
    // palette before every click.
    static bool clickPitch(TMNotReaDrillForm *f, const TPitch &pitch)
    {
        TNotation *notation = f->notation;
        TNotationScore *score = notation->score();
        notation->refresh();
        const TNotationBar *bar = score->barAt(0);
        QWidget *canvas = notation->canvasWidget();
        const int x = score->toPixels(bar->system->position.x + bar->position.x) + score->toPixels(bar->width()) / 3;
        const int target = diatonicStep(pitch.noteName, pitch.octave);
        TNotationPart *part = score->part(0);
        for (int y = 1; y < canvas->height(); y += 2) {
            chooseAccidental(f, pitch.noteName);
            QTest::mouseMove(canvas, QPoint(x, y));
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            TMidiPlayNoteList notes;
            part->toPlayNotes(notes, 0);
            for (const TMidiPlayNote &n : notes) {
                if (n.isRest())
                    continue;
                const TPitch entered = n.pitch();
                if (diatonicStep(entered.noteName, entered.octave) == target)
                    return true;
            }
            if (part->countEventSlots(true, 0) > 0) {
                part->clear();
                part->addMeasure(-1);
                notation->refresh();
            }
        }
        return false;
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        return topicpractice::practiceRunner(session.get(), &mainWindow, &clock, level);
    }

    QString stats(int level) { return topicpractice::practiceStats(db, level, student); }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'reader', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<topicpractice::Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        // The levels come from this database, not from a local copy beside a school server.
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
        // The session's topics as sign-in reads them: names and level tables from the topic rows.
        VERIFY_OK(result, TTopicManager::of(*session)->load(result, db, 2));
        VERIFY_OK(result, session->syllabi->loadFrom(result, db, TTopicManager::of(*session).data(), false, roAll, 0));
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

    void nameTheNoteRightAndWrong()
    {
        Hand hand;
        const int level = 158005; // treble and bass, sharps and flats, both question types
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, notereading::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        TMNotReaDrillForm *f = form(*runner);
        QVERIFY(f);
        QVERIFY(questionOfType(*runner, nqNameNote));
        auto *drill = static_cast<TMNotReaDrill *>(runner->drill());
        // The page follows right answers too.
        drill->setShowCorrectFeedback(true);
        QCOMPARE(drill->currentLevelNum(), level);
        QVERIFY(!f->answerBox->isHidden());
        QVERIFY(f->notePalette->isHidden());
        QCOMPARE(f->instructions->text(), QString("What note is this?"));
        // The staff shows the question note as one whole note in the question's clef.
        const TNotationPart *part = f->notation->score()->part(0);
        QCOMPARE(part->clefType, int(drill->clef));
        TMidiPlayNoteList shown;
        part->toPlayNotes(shown, 0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().pitch(), drill->questionPitch);
        // The buttons carry the choices in id order, column by column.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f->answerButtons[i]->text(), noteLongName(drill->choices.at(i), false));
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/notereading_name.png");

        // Right.
        const QString description = drill->noteDescription;
        velnor::test::clickButton(f->answerButtons[drill->correctChoice]);
        submit(f);
        QTRY_COMPARE(hand.captions.size(), 1);
        QCOMPARE(hand.captions.at(0), QString("Correct Answer - %1|hidden").arg(description));
        QCOMPARE(drill->score.correct, 1);

        // Wrong.
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(questionOfType(*runner, nqNameNote));
        f = form(*runner);
        const int wrong = (drill->correctChoice + 1) % 6;
        const TNoteName wrongNote = drill->choices.at(wrong);
        const QString wrongName = noteLongName(wrongNote, false);
        const QString asked = drill->noteDescription;
        const TPitch askedPitch = drill->questionPitch;
        hand.grabAs = QStringLiteral("notereading_result_wrong.png");
        velnor::test::clickButton(f->answerButtons[wrong]);
        submit(f);
        QTRY_COMPARE(hand.captions.size(), 2);
        QCOMPARE(hand.captions.at(1), QString("Correct Answer - %1|Your Answer - %2").arg(asked, wrongName));
        // The answer staff shows the chosen note, next to the question's.
        QCOMPARE(hand.notes.at(1), QString("%1|%2").arg(askedPitch.toText(), TPitch::nearestOctave(askedPitch, wrongNote).toText()));
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }

    void enterTheNoteRightAndWrong()
    {
        Hand hand;
        const int level = 158005;
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, notereading::topicNumber));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        QVERIFY(form(*runner));
        auto *drill = static_cast<TMNotReaDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        QVERIFY(questionOfType(*runner, nqEnterNote));
        TMNotReaDrillForm *f = form(*runner);
        QVERIFY(!f->notePalette->isHidden());
        QVERIFY(f->answerBox->isHidden());
        QVERIFY(f->instructions->text().startsWith("Enter a"));
        QCOMPARE(f->notation->score()->part(0)->countEventSlots(true, 0), 0);
        // The empty staff to write on spans the window's score from the first, not only its clef.
        QTRY_VERIFY(f->notation->isVisible());
        QTRY_COMPARE(f->notation->canvasWidget()->width(), f->notation->viewport()->width());

        // An empty staff is not an answer.
        hand.boxes.clear();
        submit(f);
        QTRY_COMPARE(hand.boxes, QStringList{"You have not entered an answer!"});

        // Right: the asked note, an octave away (lines and spaces both allowed on this level).
        const TPitch asked = drill->questionPitch;
        const TPitch answer(asked.noteName, asked.octave + (staffPosition(asked, drill->clef) > 4 ? -1 : 1));
        QVERIFY(clickPitch(f, answer));
        const QString screenshots = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
        if (!screenshots.isEmpty())
            f->grab().save(screenshots + "/notereading_enter.png");
        hand.grabAs = QStringLiteral("notereading_result_right.png");
        const QString enterDescription = drill->noteDescription;
        submit(f);
        QTRY_COMPARE(hand.captions.size(), 1);
        QCOMPARE(hand.captions.at(0), QString("Correct Answer - %1|hidden").arg(enterDescription));
        QCOMPARE(drill->score.correct, 1);

        // Wrong: the same staff place with the other accidental of the level (a sharp for a flat).
        QTRY_VERIFY(form(*runner) && form(*runner)->answering);
        QVERIFY(questionOfType(*runner, nqEnterNote));
        f = form(*runner);
        const TPitch asked2 = drill->questionPitch;
        const TNoteName other = TNoteName(int(asked2.noteName) % 5 == 3 ? int(asked2.noteName) - 2 : int(asked2.noteName) + 2);
        hand.grabAs.clear();
        QVERIFY(clickPitch(f, TPitch(other, asked2.octave)));
        const QString enterDescription2 = drill->noteDescription;
        submit(f);
        QTRY_COMPARE(hand.captions.size(), 2);
        QCOMPARE(hand.captions.at(1), QString("Correct Answer - %1|Your Answer - %2")
                                          .arg(enterDescription2, noteLongName(other, false)));
        // The answer staff shows the note written; the upper one the asked letter on that staff place.
        QCOMPARE(hand.notes.at(1).section('|', 1), TPitch(other, asked2.octave).toText());
        QCOMPARE(hand.notes.at(1).section('|', 0, 0), TPitch(asked2.noteName, asked2.octave).toText());
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form(*runner));
        form(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(NoteReadingWindowTest);
#include "tst_notereadingwindow.moc"
