// The interval topic: level checks and storage, questions checked against intervals worked out from
// letter names and semitones, the judgement of entered and chosen answers, and the drill window
// answered through its own buttons, its staff and the on-screen keyboard.
#include "pitchtestutil.h"
#include "screeninstrumentrig.h"

#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notation/notationsystem.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/smf.h"
#include "topics/pitch/intervals/intdrill.h"
#include "topics/pitch/intervals/intdrillform.h"
#include "topics/pitch/intervals/intlevel.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace pitchtest;

namespace {

using I = TIntervalNameClass;

// A level of random-start intervals of the question types given.
std::unique_ptr<TMIntLevel> randomLevel(const QList<QPair<int, int>> &pairs, bool identify = true, bool enter = false,
                                        bool inverse = false)
{
    // Only the question types and the selection are set; everything else keeps TMIntLevel's
    // defaults, which check() below shows to be the treble clef alone and random start without
    // tonic start.
    auto level = std::make_unique<TMIntLevel>();
    level->identify = identify;
    level->enter = enter;
    level->inverse = inverse;
    // Each pair is a group number and an interval number, the same two columns as the L_INTERVAL
    // rows written in levelRoundTrip.
    level->intervals.selected = pairs;
    return level;
}

// Clef ranges by MIDI number: treble F4-E7, bass A2-G5, alto G3-F6, tenor E3-D6 (C5 = 60).
bool withinClef(int clef, const TMidiPlayNote &n)
{
    // Indexed by the drill's clef in the order of the comment above: treble, bass, alto, tenor.
    // With C5 at 60, treble runs from F4 = 60 - 7 = 53 to E7 = 60 + 24 + 4 = 88.
    static const int low[4] = {53, 33, 43, 40};
    static const int high[4] = {88, 67, 77, 74};
    const int s = semitone(n.noteName, n.octave);
    // Both ends are inclusive, so F4 itself lies within the treble clef.
    return s >= low[clef] && s <= high[clef];
}

} // namespace

// Each slot runs interval levels, mostly read from the test database, through TMIntDrill and its
// window; initTestCase must run first, as it sets the database and the topic.
class TestIntervalTopic : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    // Set in initTestCase and used by drillOn; it stays null until then.
    TRegisteredTopic *topic = nullptr;

    // The level stays owned by the caller; the tests declare it before the drill, so the level is
    // destroyed after the drill that uses it.
    std::unique_ptr<TMIntDrill> drillOn(TMIntLevel *level)
    {
        auto drill = std::make_unique<TMIntDrill>(topic, nullptr);
        drill->useTopicLevel(level, {});
        return drill;
    }

    // Clicks on the staff of the window where the natural of a letter and octave lies, in the first
    // bar's first column, after the palette's accidental button for the wanted accidental.
    static void enterOnStaff(TMIntDrillForm &form, const TPitch &pitch)
    {
        // Indexed by the accidental plus 2, so alterations -2 to 2 map to 0 to 4; a sharp, 1,
        // picks "btnSharp".
        static const char *const buttons[5] = {"btnDblFlat", "btnFlat", "btnNatural", "btnSharp", "btnDblSharp"};
        QToolButton *accidental = form.notePalette->button(buttons[alterOf(pitch.noteName) + 2]);
        QVERIFY(accidental && accidental->isVisible());
        QTest::mouseClick(accidental, Qt::LeftButton);
        TNotationScore *s = form.notation->score();
        const TNotationBar *bar = s->barAt(0);
        const TNotationMeasure *m = bar->measure(0);
        // Diatonic steps counted from the letter in octave 5; the same letter one octave lower
        // gives a step 7 less.
        const int step = letterOf(pitch.noteName) + 7 * (pitch.octave - 5);
        // Five score units per diatonic step, measured from the clef's reference; subtracting h
        // from the measure's y puts higher notes higher on the canvas.
        const int h = 5 * step - notation::clefReference(m->clefType);
        // The x adds the system, bar and first event column offsets, so the click lands in the
        // first bar's first column; toPixels turns score units into canvas pixels.
        const QPoint p(s->toPixels(bar->system->position.x + bar->position.x + bar->eventColumn(0)->position.x),
                       s->toPixels(bar->system->position.y + bar->position.y + m->position.y - h));
        QWidget *canvas = form.notation->canvasWidget();
        // The pointer is moved to the spot first, so the canvas gets that position before the
        // press.
        QTest::mouseMove(canvas, p);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, p);
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
        topic = registeredTopic(114);
        QVERIFY(topic);
        // drillOn builds a TMIntDrill directly, so this confirms that topic 114 creates that class
        // too; the temporary unique_ptr deletes the test drill at the end of the statement.
        QVERIFY(dynamic_cast<TMIntDrill *>(std::unique_ptr<TDrill>(topic->createDrill(nullptr)).get()));
    }

    // Each setup is a list of words read by check(): flags such as "enter" or "tonic", key letters
    // M and m, and group:interval pairs like 4:44.
    void check_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << "" << "You must select at least two intervals with the Multiple Choice question type!";
        QTest::newRow("no type") << "notypes 4:44 4:33" << "You must select at least one question type!";
        QTest::newRow("no clef") << "noclef 4:44 4:33" << "You must select at least one clef!";
        QTest::newRow("no start") << "nostart 4:44 4:33" << "You must select either random or tonic starting note!";
        // One interval in groups 4 and 5 counts as a single distinct interval, so two selections
        // still fail the multiple-choice rule.
        QTest::newRow("fifth both ways")
            << "4:44 5:44"
            << "You have chosen the Multiple Choice quesiton type.  You must select at least two DISTINCT intervals.\n\n"
               "You have probably selected the same interval both ascending and descending, or unison equivalents.";
        QTest::newRow("unison equivalents")
            << "4:3 4:5"
            << "You have chosen the Multiple Choice quesiton type.  You must select at least two DISTINCT intervals.\n\n"
               "You have probably selected the same interval both ascending and descending, or unison equivalents.";
        // The rule of two distinct intervals holds only for multiple choice, so entering with one
        // interval passes.
        QTest::newRow("enter one interval") << "enter 4:44" << "";
        QTest::newRow("enter unison only") << "enter 4:4 6:44" << "You cannot select just Perfect Unison with the Notate question type.";
        QTest::newRow("enter nothing") << "enter" << "You must select at least one interval!";
        QTest::newRow("tonic unison only") << "enter tonic M 6:4" << "You cannot select just Unison with the Notate question type.";
        QTest::newRow("tonic no keys") << "tonic 6:44 6:33" << "You must select at least one tonality and some key signatures and intervals!";
        // Group 8 counts toward the minor tonality here, and only a major key is given, so the
        // minor intervals have no keys.
        QTest::newRow("minor intervals, major keys") << "tonic M 6:44 6:33 8:44" << "You have selected some intervals for Minor tonality, but no keys.";
        QTest::newRow("minor keys, no minor intervals") << "enter tonic M m 6:44" << "You must select at least one interval for the Minor tonality!";
        // Both the group 6 and group 9 intervals pair with keys of their tonality, so the level
        // passes.
        QTest::newRow("tonic valid") << "tonic M m 6:44 6:33 9:44 9:24" << "";
    }

    void check()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TMIntLevel level;
        // A word that is none of the flags falls through to the pair parse; "6:44" becomes group 6
        // and interval 44 from the text before and after the colon.
        for (const QString &word : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == "notypes")
                level.identify = false;
            else if (word == "noclef")
                level.clefs.treble = false;
            else if (word == "nostart")
                level.startRandom = false;
            else if (word == "enter")
                level.identify = false, level.enter = true;
            else if (word == "tonic")
                level.startRandom = false, level.startTonic = true;
            else if (word == "M")
                level.keys.keys << TKey(TTonalityClass::tonMajor, 1, true);
            else if (word == "m")
                level.keys.keys << TKey(TTonalityClass::tonHarmonicMinor, 2, false);
            else
                level.intervals.selected << qMakePair(word.section(':', 0, 0).toInt(), word.section(':', 1).toInt());
        }
        // An empty message in the data means the level must pass.
        QCOMPARE(level.check(), message);
    }

    // A level read, changed and written comes back with its sub-tables; rows of groups or intervals the
    // topic does not offer are dropped.
    void levelRoundTrip()
    {
        TTaskResult result;
        // Two rows go straight into the table before the read, so the read meets rows the level
        // object never wrote.
        VERIFY_RUN(db, "insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) values (151002, 3, 44)");
        VERIFY_RUN(db, "insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) values (151002, 8, 147)");
        auto level = readLevel<TMIntLevel>(db, 151002, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        // The 7 selections read here exclude the group 3 row just inserted, whose absence after
        // the write is checked at the end.
        QCOMPARE(level->intervals.selected.size(), 7);
        QCOMPARE(level->keys.keys.size(), 5);
        QVERIFY(level->startTonic && !level->startRandom && level->showKeySignature && level->clefs.bass);
        QCOMPARE(level->check(), QString());

        level->enter = true;
        level->hideNotation = true;
        level->clefs.alto = true;
        // Adds one selection and removes one key, so the comparisons after the reload see real
        // changes to both sub-tables.
        level->intervals.selected << qMakePair(9, int(I::intMin3));
        level->keys.keys.removeLast();
        level->controllers.setEnabled(TLevelControllers::Keyboard, true);
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_INT"));

        auto again = readLevel<TMIntLevel>(db, 151002, 114, "M_INT", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        // identify was never changed, so it comes back true as read; the other flags are the ones
        // set above.
        QVERIFY(again->enter && again->identify && !again->inverse && again->hideNotation && again->clefs.alto);
        using PairSet = QSet<QPair<int, int>>;
        // Compared as sets, because the stored rows need not come back in the order written.
        const PairSet stored(again->intervals.selected.begin(), again->intervals.selected.end());
        const PairSet written(level->intervals.selected.begin(), level->intervals.selected.end());
        QCOMPARE(stored, written);
        QCOMPARE(again->keys.keys.size(), 4);
        QVERIFY(again->controllers.enabled[TLevelControllers::Keyboard]);
        // The write rewrote the sub-table, so the group 3 row inserted at the start is gone from
        // the database as well as from the object.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_INTERVAL where LEVEL_DEF_NUM = 151002 and GROUP_NUM = 3"), 0);
    }

    // Every question of every type: the two notes form the asked interval (worked out from their letters
    // and semitones), lie in the clef, show the lower note first unless entered downward, and the answer
    // buttons hold the right answer once and never two spellings of one sound of the unison to fourth.
    void questionsAreTheIntervalsAsked_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::newRow("random simple") << 150016;
        QTest::newRow("compound") << 150017;
        QTest::newRow("major keys") << 151001;
        QTest::newRow("minor keys") << 151002;
        QTest::newRow("enter") << 151003;
        QTest::newRow("inverse") << 151004;
        QTest::newRow("augmented and diminished") << 151005;
        QTest::newRow("every way") << 151006;
        QTest::newRow("c clefs") << 151007;
    }

    void questionsAreTheIntervalsAsked()
    {
        QFETCH(int, levelNumber);
        TTaskResult result;
        auto level = readLevel<TMIntLevel>(db, levelNumber, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QCOMPARE(level->check(), QString());
        auto drill = drillOn(level.get());
        QSet<int> types;
        // 300 questions per level, so every enabled question type is very likely to come up and be
        // checked at least once.
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            types << drill->questionType;
            const TMidiPlayNoteList &notes = drill->questionNotes;
            QCOMPARE(notes.size(), 2);
            // Every question's first note carries duration 0 and its second 1.
            QCOMPARE(notes.at(0).duration, 0);
            QCOMPARE(notes.at(1).duration, 1);
            const int from = diatonicIndex(notes.at(0).noteName, notes.at(0).octave);
            const int to = diatonicIndex(notes.at(1).noteName, notes.at(1).octave);
            // The notes fall when the second has a lower diatonic index, or the same index and a
            // lower semitone; D5 to Db5 shares the index and drops a semitone, so it counts as
            // down.
            const bool down = to < from || (to == from && semitone(notes.at(1).noteName, notes.at(1).octave)
                                                              < semitone(notes.at(0).noteName, notes.at(0).octave));
            QCOMPARE(down, drill->descending);
            QCOMPARE(intervalOf(notes.at(0), notes.at(1)), drill->questionInterval);
            // Only one of the two notes has to lie in the clef's range.
            QVERIFY(withinClef(drill->clef, notes.at(0)) || withinClef(drill->clef, notes.at(1)));
            // The interval may come from any of groups 4 to 9; the test does not tie the group to
            // the start mode.
            const bool allowed = level->intervals.selected.contains(qMakePair(4, drill->questionInterval))
                                 || level->intervals.selected.contains(qMakePair(5, drill->questionInterval))
                                 || level->intervals.selected.contains(qMakePair(6, drill->questionInterval))
                                 || level->intervals.selected.contains(qMakePair(7, drill->questionInterval))
                                 || level->intervals.selected.contains(qMakePair(8, drill->questionInterval))
                                 || level->intervals.selected.contains(qMakePair(9, drill->questionInterval));
            QVERIFY(allowed);
            if (level->startTonic) {
                QVERIFY(drill->key.keyTonality != TTonalityClass::tonNone);
                // With tonic start, one of the two notes is spelt as the key's tonic.
                QVERIFY(notes.at(0).noteName == drill->key.tonic() || notes.at(1).noteName == drill->key.tonic());
                QCOMPARE(drill->showKeySignature, level->showKeySignature);
            }
            if (drill->questionType == TMIntDrill::Inverse) {
                const IntervalShape *asked = shapeOf(drill->questionInterval);
                const IntervalShape *inverse = shapeOf(drill->correctInterval);
                QVERIFY(asked && inverse);
                // An interval and its inverse fill an octave: a major third, 2 steps and 4
                // semitones, inverts to a minor sixth, 5 steps and 8 semitones, making 7 and 12.
                QCOMPARE((asked->steps + inverse->steps) % 7, 0);
                QCOMPARE((asked->semitones + inverse->semitones) % 12, 0);
                QVERIFY(drill->choices.contains(drill->correctInterval));
                QCOMPARE(intervalOf(drill->answerNotes.at(0), drill->answerNotes.at(1)), drill->correctInterval);
            } else {
                QCOMPARE(drill->correctInterval, drill->questionInterval);
            }
            if (drill->questionType == TMIntDrill::Enter) {
                // An enter question never asks the unison; check() refuses a level with the unison
                // alone for the Notate type.
                QVERIFY(drill->questionInterval != I::intUnison);
                QCOMPARE(drill->givenPitch, notes.at(0).pitch());
            } else {
                // Only enter questions may go downward; identify and inverse ones always rise.
                QVERIFY(!drill->descending);
                QVERIFY(drill->choices.contains(drill->correctInterval));
                QCOMPARE(drill->choices.count(drill->correctInterval), 1);
                QVERIFY(drill->choices.size() <= 26);
                if (drill->questionType == TMIntDrill::Identify)
                    for (const QPair<int, int> &pair : QList<QPair<int, int>>{{3, 5}, {12, 15}, {22, 25}, {32, 34}})
                        QVERIFY(!(drill->choices.contains(pair.first) && drill->choices.contains(pair.second)));
            }
        }
        // Every type the level enables appears in the 300 questions, and no other type does.
        QCOMPARE(types.size(), int(level->identify) + int(level->enter) + int(level->inverse));
    }

    // A stored answer judged later (a test, a course) plays back like the result page: the question
    // broken then together (for the inverse both intervals), and a wrong answer's interval.
    void assessorFeedbackPlayback_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::newRow("identify") << 151001;
        QTest::newRow("inverse") << 151004;
    }
    void assessorFeedbackPlayback()
    {
        QFETCH(int, levelNumber);
        TTaskResult result;
        auto level = readLevel<TMIntLevel>(db, levelNumber, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = drillOn(level.get());
        QCOMPARE(drill->generateQuestion(), QString());
        TMIntAssessor assessor;
        TDrillQuestion question;
        // prepareAssessment fills the assessor's choice index and its values; more than one value
        // means a wrong choice exists for the loop below.
        QVERIFY(drill->prepareAssessment(question, &assessor));
        QVERIFY(assessor.choice >= 0 && assessor.values.size() > 1);
        // Counts the note-on events of a MIDI file, four for each interval played broken and then
        // together.
        auto noteOns = [](const TSMF &smf) {
            int n = 0;
            for (int i = 0; i < smf.eventCount(); ++i)
                n += smf.eventAt(i).type == TMidiEventClass::meNoteOn;
            return n;
        };
        // Two notes broken then together: four note starts per interval.
        const int expected = drill->questionType == TMIntDrill::Inverse ? 8 : 4;
        for (bool right : {true, false}) {
            TDrillUserAnswer answer;
            // A wrong answer is the next index, wrapping round: choice 3 of 4 values gives 0.
            answer.choice = right ? assessor.choice : (assessor.choice + 1) % assessor.values.size();
            TDrillFeedback feedback;
            QVERIFY(assessor.assess(answer, feedback, result));
            QCOMPARE(feedback.correct, right);
            QVERIFY(feedback.questionSMF);
            QCOMPARE(noteOns(*feedback.questionSMF), expected);
            // A right answer carries no answer MIDI; a wrong one plays its own interval with four
            // note starts.
            QCOMPARE(bool(feedback.answerSMF), !right);
            if (!right)
                QCOMPARE(noteOns(*feedback.answerSMF), 4);
        }
    }

    void generationFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        // Every row starts from randomLevel with only the unison in group 4; each setup word takes
        // away one thing the drill needs.
        QTest::newRow("no type") << "notypes" << "TMIntDrill.generateQuestion: Unable to choose question type";
        QTest::newRow("no clef") << "noclef" << "TMIntDrill.generateQuestion: Unable to choose clef type";
        // With only the unison selected, entering finds no interval to ask, because enter
        // questions never ask the unison.
        QTest::newRow("enter unison only") << "enter" << "TMIntTopic.generateQuestion: No start random interval found.";
        QTest::newRow("tonic without keys") << "tonic" << "TMIntTopic.generateQuestion: No keys selected.";
        // A key is given but the only selection is in group 4, so the tonic start has no major or
        // minor interval to use.
        QTest::newRow("tonic without intervals") << "tonic key" << "TMIntTopic.generateQuestion: No major/minor intervals selected.";
    }

    void generationFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        auto level = randomLevel({{4, I::intUnison}});
        // "notypes" and "enter" both clear identify; only "enter" sets enter, so "notypes" leaves
        // no question type at all.
        level->identify = !setup.contains("notypes") && !setup.contains("enter");
        level->enter = setup.contains("enter");
        level->clefs.treble = !setup.contains("noclef");
        if (setup.contains("tonic")) {
            level->startRandom = false;
            level->startTonic = true;
        }
        if (setup.contains("key"))
            level->keys.keys << TKey(TTonalityClass::tonMajor, 0, true);
        auto drill = drillOn(level.get());
        QCOMPARE(drill->generateQuestion(), error);
    }

    // The judgement of entered notes: by exact interval name, direction and staff position.
    void judgeEntered_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("text");
        const QString feedback = QStringLiteral("FEEDBACK");
        // Each row gives the given note, the asked interval and direction, the entered note, and
        // the expected text, empty for a right answer.
        QTest::newRow("major third up") << "D5" << int(I::intMaj3) << false << "F#5" << "";
        // F#4 lies below D5, so the notes form a minor sixth downward, not the major third asked
        // upward.
        QTest::newRow("sixth below instead") << "D5" << int(I::intMaj3) << false << "F#4"
                                             << feedback + "  You entered Minor 6th descending.";
        QTest::newRow("right interval, wrong way") << "D5" << int(I::intMaj3) << true << "F#5"
                                                   << feedback + "  You entered the correct interval but in the opposite direction.";
        QTest::newRow("descending right") << "D5" << int(I::intMaj3) << true << "B-4" << "";
        QTest::newRow("augmented unison") << "D5" << int(I::intMaj2) << false << "D#5" << feedback + "  You entered Augmented Unison.";
        QTest::newRow("diminished unison") << "D5" << int(I::intMaj2) << false << "D-5" << feedback + "  You entered Diminished Unison.";
        // G-5 sounds like F#5 but is a different interval name, and the judgement goes by name.
        QTest::newRow("enharmonic is wrong") << "C5" << int(I::intAug4) << false << "G-5" << feedback + "  You entered Diminished 5th ascending.";
        // E6 is a compound tenth, so it does not count as the simple major third asked.
        QTest::newRow("compound is not simple") << "C5" << int(I::intMaj3) << false << "E6" << feedback + "  You entered Major 10th ascending.";
        QTest::newRow("one note") << "C5" << int(I::intMaj3) << false << "" << "Your interval must have two notes!";
    }

    void judgeEntered()
    {
        QFETCH(QString, given);
        QFETCH(int, asked);
        QFETCH(bool, down);
        QFETCH(QString, entered);
        QFETCH(QString, text);
        // The last character is the octave and the rest the name, with '-' as the flat sign: "B-4"
        // becomes Bb in octave 4. Only one-digit octaves parse this way.
        auto pitchOf = [](const QString &t) {
            TNoteName name;
            noteNameFromText(t.left(t.size() - 1).replace('-', 'b'), name);
            return TPitch(name, t.right(1).toInt());
        };
        const TPitch start = pitchOf(given);
        TMidiPlayNoteList question = TMIntDrill::intervalNotes(start, asked, down);
        TMidiPlayNoteList user;
        // The given note goes first with duration 0 and the entered note second with duration 1,
        // matching the durations of the question notes checked above.
        user << TMidiPlayNote(start.noteName, start.octave, 0, false, 0);
        if (!entered.isEmpty()) {
            const TPitch p = pitchOf(entered);
            user << TMidiPlayNote(p.noteName, p.octave, 1, false, 0);
        }
        // Outputs of judgeAnswer that this test does not check; only the returned text is
        // compared.
        int direction = 0;
        int interval = -1;
        // The asked interval is passed both as the question's and as the correct interval, which
        // is the case for enter questions; "FEEDBACK" is the prefix the expected texts begin with.
        QCOMPARE(TMIntAssessor::judgeAnswer(TMIntDrill::Enter, down, asked, question, asked, "FEEDBACK", direction,
                                            interval, user),
                 text);
    }

    // 9 simple and 5 compound choices: seven down column 0, two in column 1, compound from column 2; a
    // first compound choice starts at the top of column 0; exactly seven simple ones leave column 1 empty.
    void answerButtonLayout_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("9 + 5") << QList<int>{13, 14, 23, 24, 33, 44, 53, 54, 63, 82, 83, 92, 93, 102}
                               << QList<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2};
        QTest::newRow("compound only") << QList<int>{82, 83, 92} << QList<int>{0, 0, 0};
        QTest::newRow("7 + 2") << QList<int>{13, 14, 23, 24, 33, 44, 53, 82, 83}
                               << QList<int>{0, 0, 0, 0, 0, 0, 0, 2, 2};
    }

    void answerButtonLayout()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QList<int>, columns);
        // Two intervals are enough for generateQuestion to succeed; the type and choices are then
        // replaced, so the layout shows the test's list and not the generated one.
        auto level = randomLevel({{4, 13}, {4, 14}});
        auto drill = drillOn(level.get());
        QCOMPARE(drill->generateQuestion(), QString());
        TMIntDrillForm form(drill.get(), nullptr);
        drill->questionType = TMIntDrill::Identify;
        drill->choices = choices;
        form.showDrill();
        form.show();
        for (int i = 0; i < choices.size(); ++i) {
            QRadioButton *b = form.buttonForInterval(choices.at(i));
            QVERIFY2(b, qPrintable(QString::number(choices.at(i))));
            // The button's number follows a six-character prefix in its object name, and dividing
            // by answerRows gives its column, so numbers run down each column first.
            const int n = b->objectName().mid(6).toInt();
            QCOMPARE(n / TMIntDrillForm::answerRows, columns.at(i));
        }
        int shown = 0;
        for (int r = 0; r < TMIntDrillForm::answerRows; ++r)
            for (int c = 0; c < TMIntDrillForm::answerColumns; ++c)
                shown += form.answerButton(r, c)->isVisible() ? 1 : 0;
        // The visible buttons equal the choices in number, so no empty button is shown.
        QCOMPARE(shown, choices.size());
    }

    // An identify or inverse question answered with the window's buttons, right and wrong; the result
    // page shows the captions, hides the lower score for a right answer and plays the chosen interval.
    void chooseByButtons_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<bool>("right");
        QTest::newRow("identify right") << 150016 << true;
        QTest::newRow("identify wrong") << 150016 << false;
        QTest::newRow("inverse right") << 151004 << true;
        QTest::newRow("inverse wrong") << 151004 << false;
    }

    void chooseByButtons()
    {
        QFETCH(int, levelNumber);
        QFETCH(bool, right);
        TTaskResult result;
        auto level = readLevel<TMIntLevel>(db, levelNumber, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = drillOn(level.get());
        TMIntDrillForm form(drill.get(), nullptr);
        QSignalSpy ended(&form, &TDrillForm::questionEnded);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        // The clear button stays hidden for chosen answers; enterOnTheStaff expects it shown when
        // the answer is entered.
        QVERIFY(!form.drillButtons->button(TDrillButtonBox::ClearAnswer)->isVisible());
        // The answer worked out from the notes shown.
        const TMidiPlayNoteList &notes = drill->questionNotes;
        int answer = intervalOf(notes.at(0), notes.at(1));
        if (drill->questionType == TMIntDrill::Inverse) {
            const IntervalShape *asked = shapeOf(answer);
            // The inverse is worked out from the shape: simple intervals take 7 - steps and 12 -
            // semitones, so a major third, 2 and 4, becomes 5 and 8, a minor sixth; compound ones,
            // above 7 steps, take 14 and 24 instead, so a major tenth of 9 steps and 16 semitones
            // also becomes 5 and 8.
            answer = intervalValue(asked->steps > 7 ? 14 - asked->steps : 7 - asked->steps,
                                   asked->steps > 7 ? 24 - asked->semitones : 12 - asked->semitones);
            // The unison and the octave map onto each other: 0 steps and 0 semitones give 7 and
            // 12, and back.
            if (asked->steps == 7 || asked->steps == 0)
                answer = intervalValue(7 - asked->steps, 12 - asked->semitones);
        }
        int chosen = answer;
        // A wrong answer is the first offered choice that differs from the worked-out answer.
        if (!right)
            for (int c : drill->choices)
                if (c != answer) {
                    chosen = c;
                    break;
                }
        QRadioButton *button = form.buttonForInterval(chosen);
        QVERIFY2(button, qPrintable(QString::number(chosen)));
        velnor::test::MessageBoxScript boxes;
        button->click();
        QVERIFY(button->isChecked());
        form.drillButtons->button(TDrillButtonBox::Submit)->click();
        // No message box text is recorded while the answer is submitted, so the answer was
        // accepted without a prompt.
        QCOMPARE(boxes.texts(), QStringList());
        // Submitting ends the question exactly once.
        QCOMPARE(ended.count(), 1);
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        QCOMPARE(drill->userInterval, chosen);
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QVERIFY(page);
        const QString name = intervalName(drill->questionInterval);
        const QString upper = drill->questionType == TMIntDrill::Inverse
                                  ? QString("%1 & %2 (inverse)").arg(name, intervalName(answer))
                                  : QString("Correct Answer - %1").arg(name);
        QVERIFY(page->findChildren<QLabel *>().size() > 0);
        bool found = false;
        for (QLabel *l : page->findChildren<QLabel *>())
            found = found || l->text() == upper;
        QVERIFY2(found, qPrintable(upper));
        // The page has a replay source for the user's answer only when that answer was wrong.
        QCOMPARE(page->replaySource(TResultPageMobile::UserAnswerRole) != TResultPageMobile::NoSource, !right);
        if (!right) {
            // The chosen interval sounds from the question's note.
            const TMidiPlayNoteList &user = drill->userNotes;
            QCOMPARE(user.size(), 2);
            QCOMPARE(intervalOf(user.at(0), user.at(1)), chosen);
        }
    }

    // An enter question answered on the staff with the palette's accidentals: the note entered is the
    // note the interval asks for (worked out here), or a step beside it.
    void enterOnTheStaff_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << true;
        QTest::newRow("wrong") << false;
    }

    void enterOnTheStaff()
    {
        QFETCH(bool, right);
        TTaskResult result;
        auto level = readLevel<TMIntLevel>(db, 151003, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->clefs.bass = false;
        auto drill = drillOn(level.get());
        TMIntDrillForm form(drill.get(), nullptr);
        form.resize(700, 560);
        QSignalSpy ended(&form, &TDrillForm::questionEnded);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        // The clicks below need the window mapped and laid out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.drillButtons->button(TDrillButtonBox::ClearAnswer)->isVisible());
        QVERIFY(form.notePalette->isVisible());
        QVERIFY(!form.grpBoxInterval->isVisible());
        // Submitting the given note alone is refused.
        form.storeAnswer();
        // Submitting the given note alone is refused, with this text.
        QCOMPARE(form.isAnswerComplete(), QString("Your interval must have two notes!"));

        const TPitch given = drill->questionNotes.at(0).pitch();
        // pitchBy gives nnNone when it cannot spell the note, which the QVERIFY right after it
        // rules out.
        TPitch target = pitchBy(given, drill->questionInterval, drill->descending);
        QVERIFY(target.noteName != TNoteNameClass::nnNone);
        if (!right)
            target = pitchBy(target, int(I::intMaj2), !drill->descending);
        QVERIFY(target.noteName != TNoteNameClass::nnNone);
        enterOnStaff(form, target);
        form.storeAnswer();
        QCOMPARE(countNotesAbove(drill->userNotes, 0), 2);
        // Accepts the target either as the exact second note with duration 1 or as any stored note
        // with its pitch.
        QVERIFY2(drill->userNotes.contains(TMidiPlayNote(target.noteName, target.octave, 1, false, 0))
                     || notePitches(drill->userNotes).contains(target),
                 qPrintable(pitchNamesText(drill->userNotes)));
        velnor::test::MessageBoxScript boxes;
        form.drillButtons->button(TDrillButtonBox::Submit)->click();
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(ended.count(), 1);
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        QVERIFY(drill->buildResultForm(nullptr));

        // Clear answer leaves the given note alone, not editable.
        form.clearAnswer();
        form.storeAnswer();
        QCOMPARE(countNotesAbove(drill->userNotes, 0), 1);
    }
    // An interval entered on the on-screen keyboard: the note stays on the staff after its key is
    // released and is judged right; a second click on its key takes it off again.
    void enterOnTheKeyboard_data()
    {
        QTest::addColumn<bool>("keyboardOnly");
        QTest::newRow("keyboard beside the staff") << false;
        QTest::newRow("keyboard only") << true;
    }

    void enterOnTheKeyboard()
    {
        QFETCH(bool, keyboardOnly);
        TTaskResult result;
        auto level = readLevel<TMIntLevel>(db, 151003, 114, "M_INT", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->identify = level->inverse = false;
        level->enter = true;
        level->controllers.setEnabled(TLevelControllers::Keyboard, true);
        // With keyboardOnly the level turns off the other ways of entry, and the keyboard must
        // work alone.
        level->controllers.disableOtherEntry = keyboardOnly;
        auto drill = drillOn(level.get());
        InstrumentRig rig(drill.get());
        VERIFY_OK(result, rig.runQuestion(result));
        auto *form = qobject_cast<TMIntDrillForm *>(rig.form());
        QVERIFY(form);
        QCOMPARE(drill->questionType, int(TMIntDrill::Enter));
        QVERIFY(rig.piano() && rig.piano()->isVisible());

        const TPitch given = drill->questionNotes.at(0).pitch();
        const TPitch target = pitchBy(given, drill->questionInterval, drill->descending);
        QVERIFY(target.noteName != TNoteNameClass::nnNone);
        QVERIFY(rig.clickKey(target));
        QList<int> staff = InstrumentRig::staffNumbers(form->notation);
        // Both lists are sorted, so the order in which the staff holds the notes does not matter.
        std::sort(staff.begin(), staff.end());
        QList<int> expected{given.noteNumber(), target.noteNumber()};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(staff, expected);
        // An empty text means the answer counts as complete.
        QCOMPARE(form->isAnswerComplete(), QString());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage + " " + pitchNamesText(drill->userNotes)));

        // A second click on the same key takes the note off, leaving only the given note on the
        // staff.
        QVERIFY(rig.clickKey(target));
        QCOMPARE(InstrumentRig::staffNumbers(form->notation), QList<int>{given.noteNumber()});
    }
};

VELNOR_TEST_CLASS(TestIntervalTopic);
#include "tst_intervals.moc"
