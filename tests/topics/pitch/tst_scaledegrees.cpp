// The scale-degree topic: level checks and storage, degree and melody questions checked against the
// key's scale worked out here, the answer check with its counts, the drill window's radio buttons,
// answer boxes and solfege ladder, and the result page.
#include "pitchtestutil.h"
#include "support/screenshots.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include "instruments/devices/solfegewidget.h"
#include "notation/notationevent.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "records/schoolclass.h"
#include "runtime/question/resultpage.h"
#include "generators/melodydata.h"
#include "theory/timesig.h"
#include "topics/pitch/scaledegrees/scadegdrill.h"
#include "topics/pitch/scaledegrees/scadegdrillform.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

using namespace pitchtest;

namespace {

const char *const kTable = "M_SCADEG";

// The tonic of a key from its signature alone: sharps step up fifths from C, flats down; a
// harmonic minor key lies a minor third below its relative major.
struct Tonic {
    int letter;
    int semitone;
};
Tonic tonicOf(const TKey &key)
{
    const int n = key.keySignature.getAccidentals();
    Tonic t = key.keySignature.getSharps() || n == 0 ? Tonic{(4 * n) % 7, (7 * n) % 12}
                                                      : Tonic{(3 * n) % 7, (5 * n) % 12};
    if (key.keyTonality != TTonalityClass::tonMajor)
        t = Tonic{(t.letter + 5) % 7, (t.semitone + 9) % 12};
    return t;
}

// The degree (1 to 7) a note has in the key, worked out by letter distance and checked by the
// semitones of the major or harmonic minor scale; 0 when the note is not in the scale.
int degreeInKey(const TKey &key, int noteName)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 11};
    const Tonic t = tonicOf(key);
    const int degree = (letterOf(noteName) - t.letter + 7) % 7;
    const int semis = ((semitone(noteName, 5) - t.semitone) % 12 + 12) % 12;
    const int *pattern = key.keyTonality == TTonalityClass::tonMajor ? major : minor;
    return pattern[degree] == semis ? degree + 1 : 0;
}

int eventCount(TNotationPart *part)
{
    int count = 0;
    for (int m = 0; m < part->measureCount(); ++m)
        if (TNotationVoice *voice = part->measure(m)->voiceOrNull(0))
            count += voice->eventCount();
    return count;
}

} // namespace

class TestScaleDegreeTopic : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    TRegisteredTopic *topic = nullptr;

    std::unique_ptr<TMScaDegLevel> level(int number)
    {
        TTaskResult result;
        auto l = readLevel<TMScaDegLevel>(db, number, 113, kTable, result);
        if (!l)
            qWarning("%s", qPrintable(result.fullText()));
        return l;
    }

    std::unique_ptr<TMScaDegDrill> drillOn(TMScaDegLevel *l)
    {
        auto drill = std::make_unique<TMScaDegDrill>(topic, nullptr);
        drill->useTopicLevel(l, {});
        return drill;
    }

    // Questions until one of the type comes up (bounded).
    static bool questionOfType(TMScaDegDrillForm &form, TMScaDegDrill *drill, int type)
    {
        for (int i = 0; i < 200; ++i) {
            TTaskResult result;
            if (!form.startQuestion(result))
                return false;
            if (drill->questionType == type)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        // Melody rhythms name their time signatures by the time signature table's numbers.
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        int rows = 0;
        const QStringList problems = loadMelodyData(db, rows);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        topic = registeredTopic(113);
        QVERIFY(topic);
        QVERIFY(topic->createLevel());
    }

    void check_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // q question 1, m melody, t technical, n numeric, s solfege, digits degrees, c no clef, k a key
        QTest::newRow("new level") << "" << "You must select at least one question type!";
        QTest::newRow("no terminology") << "q15k" << "You must select at least one terminology option!";
        QTest::newRow("one degree") << "qn5k" << "You must select at least two scale degrees!";
        QTest::newRow("clef before key") << "qn15c" << "You must select at least one clef!";
        QTest::newRow("no key") << "mn15" << "You must select at least one tonality and key signature!";
        QTest::newRow("valid") << "msn15k" << "";
    }

    void check()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TMScaDegLevel l;
        l.questions[0] = setup.contains('q');
        l.questions[1] = setup.contains('m');
        l.terms[0] = setup.contains('t');
        l.terms[1] = setup.contains('n');
        l.terms[2] = setup.contains('s');
        for (int d = 1; d <= 7; ++d)
            l.degrees[d - 1] = setup.contains(QChar('0' + d));
        if (setup.contains('c'))
            l.clefs.treble = false;
        if (setup.contains('k'))
            l.keys.keys << TKey::defaultMajor();
        QCOMPARE(l.check(), message);
    }

    // Every column and the key list come back; DEG_8 is written false whatever the row held.
    void levelRoundTrip()
    {
        VERIFY_RUN(db, "update M_SCADEG set DEG_8 = 1 where LEVEL_DEF_NUM = 152002");
        auto l = level(152002);
        QVERIFY(l);
        QCOMPARE(l->degreeList(), QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(l->melodyBars, 2);
        QVERIFY(!l->questions[0] && l->questions[1]);
        QCOMPARE(l->keys.keys.size(), 5);
        l->questions[0] = true;
        l->melodyBars = 4;
        l->degrees[6] = true;
        l->terms[0] = true;
        l->clefs.alto = true;
        l->keys.keys = {TKey(TTonalityClass::tonHarmonicMinor, 3, false)};
        l->rowModified = l->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, l->write(result, db, kTable));
        auto again = level(152002);
        QVERIFY(again);
        QVERIFY(again->questions[0] && again->questions[1]);
        QCOMPARE(again->melodyBars, 4);
        QCOMPARE(again->degreeList(), QList<int>({1, 2, 3, 4, 5, 7}));
        QVERIFY(again->terms[0] && again->terms[1] && !again->terms[2]);
        QVERIFY(again->clefs.alto && again->clefs.treble && again->clefs.bass && !again->clefs.tenor);
        QCOMPARE(again->keys.keys.size(), 1);
        QVERIFY(again->keys.keys.first() == TKey(TTonalityClass::tonHarmonicMinor, 3, false));
        QSqlQuery q(db);
        QVERIFY(q.exec("select DEG_8 from M_SCADEG where LEVEL_DEF_NUM = 152002") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // A stored level that leaves nothing to draw ends generation with a text, never a draw.
    void generationFailures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("no question type") << "types" << "TMScaDegDrill.generateQuestion: No question types selected.";
        QTest::newRow("no key") << "keys" << "TMScaDegDrill.generateQuestion: No keys selected.";
        QTest::newRow("no degree") << "degrees" << "TMScaDegDrill.generateQuestion: No scale degrees selected.";
        QTest::newRow("no clef") << "clefs" << "TMScaDegDrill.generateQuestion: Unable to choose clef type";
    }

    void generationFailures()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        auto l = level(150010);
        QVERIFY(l);
        if (change == "types")
            l->questions[0] = l->questions[1] = false;
        else if (change == "keys")
            l->keys.keys.clear();
        else if (change == "degrees")
            std::fill(std::begin(l->degrees), std::end(l->degrees), false);
        else
            l->clefs.treble = l->clefs.bass = false;
        auto drill = drillOn(l.get());
        QCOMPARE(drill->generateQuestion(), error);
    }

    // Degree questions: the note is the asked degree of the key, in the octave its clef takes.
    void degreeQuestions_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::newRow("major, tonic triad") << 150009;
        QTest::newRow("major, every degree") << 150010;
        QTest::newRow("harmonic minor") << 150011;
        QTest::newRow("C clefs") << 152005;
    }

    void degreeQuestions()
    {
        QFETCH(int, levelNumber);
        auto l = level(levelNumber);
        QVERIFY(l);
        QCOMPARE(l->check(), QString());
        auto drill = drillOn(l.get());
        QSet<int> asked;
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->questionType, int(TMScaDegDrill::DegreeQuestion));
            QVERIFY(l->keys.keys.contains(drill->key));
            QCOMPARE(drill->notes.size(), 1);
            QCOMPARE(drill->degrees.size(), 1);
            const TMidiPlayNote &note = drill->notes.first();
            QCOMPARE(degreeInKey(drill->key, note.noteName), drill->degrees.first());
            QVERIFY(l->degreeList().contains(drill->degrees.first()));
            QCOMPARE(drill->choices, l->degreeList());
            const bool treble = drill->clef == TClefTypeClass::ctTreble;
            QVERIFY2(treble ? (note.octave == 5 || note.octave == 6) : (note.octave == 3 || note.octave == 4),
                     qPrintable(QString("clef %1 octave %2").arg(drill->clef).arg(note.octave)));
            QVERIFY(drill->instructions.contains(drill->key.keyTonality == TTonalityClass::tonMajor ? "major key" : "minor key"));
            QVERIFY(!drill->expandDrillForm && !drill->expandResultForm && !drill->ladderShown);
            asked << drill->degrees.first();
        }
        QCOMPARE(asked.size(), l->degreeList().size());
    }

    // Melody questions: every note on one of the level's degrees (worked out from the key), one
    // notation event per note so that every note gets its box, and the enlarged windows.
    void melodyQuestions_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<QList<int>>("degreeSet");
        QTest::addColumn<int>("bars");
        QTest::newRow("tonic triad, one bar") << 152001 << QList<int>{1, 3, 5} << 1;
        QTest::newRow("five degrees, two bars") << 152002 << QList<int>{1, 2, 3, 4, 5} << 2;
        QTest::newRow("minor, four bars") << 152003 << QList<int>{1, 2, 3, 4, 5, 6, 7} << 4;
        // Degrees that no note set holds exactly: random degrees on the rhythm.
        QTest::newRow("no note set") << 152001 << QList<int>{2, 6} << 2;
    }

    void melodyQuestions()
    {
        QFETCH(int, levelNumber);
        QFETCH(QList<int>, degreeSet);
        QFETCH(int, bars);
        auto l = level(levelNumber);
        QVERIFY(l);
        std::fill(std::begin(l->degrees), std::end(l->degrees), false);
        for (int d : degreeSet)
            l->degrees[d - 1] = true;
        l->melodyBars = bars;
        l->questions[0] = false;
        l->questions[1] = true;
        auto drill = drillOn(l.get());
        TNotation notation;
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->questionType, int(TMScaDegDrill::MelodyQuestion));
            QVERIFY(!drill->notes.isEmpty());
            QCOMPARE(drill->degrees.size(), drill->notes.size());
            for (int j = 0; j < drill->notes.size(); ++j) {
                const TMidiPlayNote &note = drill->notes.at(j);
                QVERIFY(!note.rest);
                QCOMPARE(degreeInKey(drill->key, note.noteName), drill->degrees.at(j));
                QVERIFY(degreeSet.contains(drill->degrees.at(j)));
            }
            scaledegrees::fillScore(&notation, drill->notes, drill->clef, drill->key, true, true);
            QCOMPARE(notation.score()->part(0)->measureCount(), bars);
            QCOMPARE(eventCount(notation.score()->part(0)), drill->notes.size());
            QVERIFY(drill->expandDrillForm && drill->expandResultForm);
            QCOMPARE(drill->ladderShown, drill->terminology == TMScaDegLevel::Solfege);
        }
    }

    // Solfege is a terminology only where the class allows the ladder; else the ordinal words.
    void solfegeNeedsTheClass()
    {
        auto l = level(152004);
        QVERIFY(l);
        auto drill = drillOn(l.get());
        auto cls = QSharedPointer<TClass>::create();
        cls->USE_SOLFEGE = false;
        drill->setClass(cls);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->terminology, int(TMScaDegLevel::Numeric));
            QVERIFY(!drill->ladderShown);
        }
        cls->USE_SOLFEGE = true;
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->terminology, int(TMScaDegLevel::Solfege));
            if (drill->questionType == TMScaDegDrill::MelodyQuestion)
                QVERIFY(drill->ladderShown && drill->ladderEnabled && drill->instructions.endsWith("Enter the solfege syllable under each note."));
        }
    }

    // The melody check: wrong and missing entries by position, extra entries counted as wrong.
    void melodyCheck_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("correctCount");
        QTest::addColumn<int>("incorrect");
        const QList<int> melody = {1, 3, 5, 4, 3, 2, 1, 5};
        QList<int> twoWrong = melody;
        twoWrong[2] = 6;
        twoWrong[5] = 7;
        QTest::newRow("all right") << melody << true << 8 << 0;
        QTest::newRow("notes 3 and 6 wrong") << twoWrong << false << 6 << 2;
        QTest::newRow("two missing") << melody.mid(0, 6) << false << 6 << 2;
        QTest::newRow("one extra") << (melody + QList<int>{1}) << false << 8 << 1;
        QTest::newRow("none") << QList<int>() << false << 0 << 8;
    }

    void melodyCheck()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, right);
        QFETCH(int, correctCount);
        QFETCH(int, incorrect);
        TMScaDegLevel l;
        auto drill = drillOn(&l);
        drill->questionType = TMScaDegDrill::MelodyQuestion;
        drill->degrees = {1, 3, 5, 4, 3, 2, 1, 5};
        drill->answers = answers;
        QCOMPARE(drill->isAnswerCorrect(), right ? QString() : TDrill::wrongAnswerMarker);
        QCOMPARE(drill->answerComplexExpected, 8);
        QCOMPARE(drill->answerComplexCorrect, correctCount);
        QCOMPARE(drill->answerComplexIncorrect, incorrect);
    }

    // D major, the tonic asked and the dominant chosen with technical names: the message names the
    // key and both degrees; the student's note lies above the question's.
    void degreeMessageAndResult()
    {
        auto l = level(150010);
        QVERIFY(l);
        auto drill = drillOn(l.get());
        drill->questionType = TMScaDegDrill::DegreeQuestion;
        drill->key = TKey(TTonalityClass::tonMajor, 2, true);
        drill->clef = TClefTypeClass::ctTreble;
        drill->terminology = TMScaDegLevel::Technical;
        drill->degrees = {1};
        appendPitch(drill->notes, TPitch(TNoteNameClass::nnD, 5), 1, 0);
        drill->answers = {5};
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->answerMessage, QString("The key was %1.  The correct answer was Tonic.  You chose Dominant.")
                                           .arg(drill->key.name()));
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QVERIFY(page);
        TNotationPart *lower = page->scoreTwoBottom()->score()->part(0);
        QVERIFY(lower && lower->measureCount() > 0);
        TNotationEvent *chosen = lower->measure(0)->voiceOrNull(0)->event(0);
        const TPitch shown = chosen->note(0)->pitch();
        QCOMPARE(shown.noteName, TNoteName(TNoteNameClass::nnA));
        QCOMPARE(shown.octave, 5);
        if (QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR")) {
            page->setWindowTitle(QStringLiteral("Result"));
            page->prepareToShow();
            page->resize(700, 560);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QVERIFY(velnor::test::saveScreen(QStringLiteral("scaledegree_result_wrong.png")));
            page->hide();
        }
        // No choice at all: the check asks for one and the page shows no note for it.
        drill->answers = {-1};
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QCOMPARE(eventCount(page->scoreTwoBottom()->score()->part(0)), 0);
        drill->answers.clear();
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not selected."));
    }

    // Degree questions answered with the window's radio buttons, right and wrong; five offered
    // degrees fill three rows of the first column and two of the second.
    void degreeQuestionThroughTheWindow_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << true;
        QTest::newRow("wrong") << false;
    }

    void degreeQuestionThroughTheWindow()
    {
        QFETCH(bool, right);
        auto l = level(152005);
        QVERIFY(l);
        std::fill(std::begin(l->degrees), std::end(l->degrees), false);
        for (int d : {1, 2, 4, 5, 7})
            l->degrees[d - 1] = true;
        auto drill = drillOn(l.get());
        TMScaDegDrillForm form(drill.get(), nullptr);
        QVERIFY(questionOfType(form, drill.get(), TMScaDegDrill::DegreeQuestion));
        form.show();
        QCOMPARE(form.stackedWidget->currentIndex(), 0);
        QCOMPARE(form.instructions1->text(), drill->instructions);
        const QList<QAbstractButton *> buttons = form.degreeButtons()->buttons();
        QCOMPARE(buttons.size(), 5);
        auto *grid = qobject_cast<QGridLayout *>(form.rGrpQ1->layout());
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(form.isAnswerComplete(), QString("You have not selected an answer!"));
        const int asked = drill->degrees.first();
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *b : buttons) {
            QCOMPARE(b->text(), drill->degreeText(form.degreeButtons()->id(b)));
            if ((form.degreeButtons()->id(b) == asked) == right)
                chosen = b;
        }
        QVERIFY(chosen);
        chosen->click();
        QCOMPARE(form.isAnswerComplete(), QString());
        form.storeAnswer();
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QVERIFY(page);
        QCOMPARE(page->scoreTwoBottom()->isVisibleTo(page), !right);
    }

    // Digits typed into the boxes move on to the next box (the last to the first); 0, 8, 9, space
    // and plus leave a box as it is. A wrong melody answer moves the wrong notes to the entered
    // degrees in red on the result page.
    void melodyThroughTheWindow()
    {
        auto l = level(152002);
        QVERIFY(l);
        auto drill = drillOn(l.get());
        TMScaDegDrillForm form(drill.get(), nullptr);
        QVERIFY(questionOfType(form, drill.get(), TMScaDegDrill::MelodyQuestion));
        form.show();
        QCOMPARE(form.stackedWidget->currentIndex(), 1);
        const QList<QLineEdit *> &boxes = form.answerBoxes();
        QCOMPARE(boxes.size(), drill->notes.size());
        QVERIFY(form.ladder()->isHidden());
        QTest::keyClicks(boxes.first(), "089 +");
        QCOMPARE(boxes.first()->text(), QString());
        QCOMPARE(form.isAnswerComplete(), QString("You must enter a scale degree in each box!"));
        // Every box right but the second, which gets the next degree up.
        for (int j = 0; j < boxes.size(); ++j) {
            const int degree = j == 1 ? drill->degrees.at(j) % 7 + 1 : drill->degrees.at(j);
            QTest::keyClicks(boxes.at(j), QString::number(degree));
            QCOMPARE(boxes.at(j)->text(), QString::number(degree));
            QCOMPARE(form.currentBox(), j + 1 < boxes.size() ? j + 1 : 0);
        }
        QCOMPARE(form.isAnswerComplete(), QString());
        form.storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->answerComplexIncorrect, 1);
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        TNotationPart *upper = page->scoreTwoTop()->score()->part(0);
        TNotationPart *lower = page->scoreTwoBottom()->score()->part(0);
        QCOMPARE(eventCount(lower), drill->notes.size());
        // The second note is the second event of the first bar (bars hold at least two notes or
        // the first bar's single note is followed by the second bar's first).
        TNotationEvent *second = nullptr;
        TNotationEvent *secondAbove = nullptr;
        int seen = 0;
        for (int m = 0; m < lower->measureCount() && !second; ++m)
            for (int e = 0; e < lower->measure(m)->voiceOrNull(0)->eventCount(); ++e)
                if (seen++ == 1) {
                    second = lower->measure(m)->voiceOrNull(0)->event(e);
                    secondAbove = upper->measure(m)->voiceOrNull(0)->event(e);
                    break;
                }
        QVERIFY(second && secondAbove);
        QCOMPARE(degreeInKey(drill->key, second->note(0)->noteName), drill->answers.at(1));
        QCOMPARE(second->note(0)->colour, QColor(Qt::red));
        QCOMPARE(degreeInKey(drill->key, secondAbove->note(0)->noteName), drill->degrees.at(1));
        int labels = 0;
        for (int m = 0; m < upper->measureCount(); ++m)
            labels += upper->measure(m)->labelsBelow.count();
        QCOMPARE(labels, drill->notes.size());
    }

    // A solfege melody takes its syllables from the ladder: a rung writes its degree into the
    // current box, a chromatic rung the degree of its letter, and a click into a box makes it the
    // box the ladder writes to next.
    void melodyWithTheLadder()
    {
        auto l = level(152004);
        QVERIFY(l);
        l->questions[0] = false;
        l->keys.keys = {TKey::defaultMajor()};
        auto drill = drillOn(l.get());
        TMScaDegDrillForm form(drill.get(), nullptr);
        QVERIFY(questionOfType(form, drill.get(), TMScaDegDrill::MelodyQuestion));
        form.show();
        QVERIFY(form.ladder()->isVisible() && form.ladder()->isEnabled());
        const QList<QLineEdit *> &boxes = form.answerBoxes();
        QVERIFY(boxes.size() >= 2);
        for (QLineEdit *box : boxes)
            QVERIFY(box->isReadOnly());
        // C sharp in C major enters degree 1 with the syllable of C.
        emit form.ladder()->solfegeEvent(TNoteNameClass::nnCsh, 5, true);
        QCOMPARE(drill->answers.value(0), 1);
        QCOMPARE(boxes.at(0)->text(), drill->degreeText(1));
        QCOMPARE(form.currentBox(), 1);
        // Note-off events enter nothing.
        emit form.ladder()->solfegeEvent(TNoteNameClass::nnD, 5, false);
        QCOMPARE(form.currentBox(), 1);
        boxes.last()->setFocus();
        QApplication::processEvents();
        if (boxes.last()->hasFocus())
            QCOMPARE(form.currentBox(), boxes.size() - 1);
        // Every rung clicked in turn answers the melody right.
        for (int j = 0; j < boxes.size(); ++j) {
            const TNoteName name = TKey::defaultMajor().degreeNote(drill->degrees.at(j));
            const QList<TSolfegeRung> &rungs = form.ladder()->rungs();
            int rung = -1;
            for (int r = 0; r < rungs.size() && rung < 0; ++r)
                if (rungs.at(r).pitch.noteName == name)
                    rung = r;
            QVERIFY(rung >= 0);
            boxes.at(j)->setFocus();
            QApplication::processEvents();
            emit form.ladder()->solfegeEvent(name, rungs.at(rung).pitch.octave, true);
            QCOMPARE(boxes.at(j)->text(), drill->degreeText(drill->degrees.at(j)));
        }
        QCOMPARE(form.isAnswerComplete(), QString());
        form.storeAnswer();
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(QString("%1 / %2").arg(drill->answerComplexCorrect).arg(drill->answerComplexExpected)));
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        TNotationPart *upper = page->scoreTwoTop()->score()->part(0);
        QVERIFY(!page->scoreTwoBottom()->isVisibleTo(page));
        QCOMPARE(upper->measure(0)->labelsBelow.at(0)->text, drill->degreeText(drill->degrees.first()));
    }
};

VELNOR_TEST_CLASS(TestScaleDegreeTopic);
#include "tst_scaledegrees.moc"
