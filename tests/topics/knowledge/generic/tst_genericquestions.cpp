// Library questions without the window: the school's own topic and its level, the choice of questions,
// generation of every kind from the fixture, the set-up of choices, tapping and starting pitch, the
// authoring checks and the assessment of right and wrong answers.
#include "libraryfixture.h"

#include "core/programsettings.h"
#include "database/topiclevelbatch.h"
#include "notation/notationbar.h"
#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/midiinstrument.h"
#include "records/appsession.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/generic/genericdrill.h"
#include "topics/knowledge/generic/genericdrillform.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "topics/knowledge/generic/genericleveleditor.h"
#include "topics/knowledge/generic/generictopic.h"

#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;

namespace genericquestions {

// Pitches of a voice as note numbers, computed from letter, accidental and octave here.
QList<int> pitchNumbers(const TNotationVoice *voice)
{
    // Holds the semitones above C for each letter. noteName / 5 indexes the table and noteName % 5
    // - 2 is added, with octave 5 giving 60. On that basis the fixture's C5 E5 G5 C6 come out as
    // 60, 64, 67, 72.
    static const int letters[7] = {0, 2, 4, 5, 7, 9, 11};
    QList<int> out;
    for (int e = 0; e < voice->eventCount(); ++e) {
        const TNotationEvent *event = voice->event(e);
        // Rests and empty events are skipped, and only the first note of an event counts, so the
        // list has one number per sounding event.
        if (event->rest || event->noteCount() == 0)
            continue;
        const TNotationNote *n = event->note(0);
        out << n->octave * 12 + letters[int(n->noteName) / 5] + int(n->noteName) % 5 - 2;
    }
    return out;
}

// The session a teacher builds questions in: this database and its syllabi.
class Session : public TAppSession
{
public:
    // The syllabus list belongs to the test class, so the shared pointer gets a deleter that does
    // nothing and never frees it.
    Session(const QSqlDatabase &db, TSyllabusList *syllabi) : TAppSession(true), m_db(db), m_syllabi(syllabi, [](TSyllabusList *) {}) {}
    QSqlDatabase mainDatabase() const override { return m_db; }
    QSharedPointer<TSyllabusList> syllabusList() const override { return m_syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return m_syllabi; }

private:
    QSqlDatabase m_db;
    QSharedPointer<TSyllabusList> m_syllabi;
};

// The pitch classes of the note-ons of a sequence.
QSet<int> pitchClasses(const TSMF &file)
{
    QSet<int> out;
    for (int i = 0; i < file.eventCount(); ++i) {
        const TMidiEvent e = file.eventAt(i);
        // Note-ons on channel 10 are left out. Each other note-on adds data1 % 12; for example, 67
        // adds 7 and 71 adds 11.
        if (e.type == TMidiEventClass::meNoteOn && e.channel() != 10)
            out.insert(e.data1() % 12);
    }
    return out;
}

} // namespace genericquestions
using namespace genericquestions;

class GenericQuestionsTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    TTopicManager manager;
    // Loaded once in initTestCase with syllabus 15, which every drill here is given.
    TSyllabusList syllabi;
    // Created only after the chord and harmony data are loaded, since the test must find the chord
    // numbers before install uses them.
    std::unique_ptr<libfix::Fixture> fixture;
    // Used by the static authoring checks, which take a session rather than a drill.
    std::unique_ptr<genericquestions::Session> session;
    QObject owner;

    std::unique_ptr<TGenericDrill> drillFor(const QList<int> &questions)
    {
        // The manager makes the drill for the fixture's topic. The static_cast relies on that
        // topic being generic, which customTopicIsGeneric checks.
        auto drill = std::unique_ptr<TGenericDrill>(
            static_cast<TGenericDrill *>(manager.createDrill(libfix::topicNumber, nullptr)));
        drill->setSyllabus(*syllabi.find(15));
        // The named list is set and one question is chosen straight away, so a test can call
        // chooseQuestion on info() without generating first.
        drill->useLibraryQuestions(questions);
        drill->chooseLibraryQuestion();
        return drill;
    }

    // qobject_cast gives null when the drill's library question is not a TGenericDrillInfo.
    static TGenericDrillInfo *info(TDrill *drill) { return qobject_cast<TGenericDrillInfo *>(drill->libraryQuestion); }

    // Generates the drill's next question; the error text.
    static QString generate(TDrill *drill)
    {
        TTaskResult result;
        // A question is chosen again before each generation, so repeated calls walk through the
        // drill's list. An empty return means success.
        drill->chooseLibraryQuestion();
        return drill->newQuestion(result) ? QString() : result.message;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        // The library questions come from this database, not from a local content copy.
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TMidiDrum::loadAll(TMidiDrum::list(), result, db));
        QStringList messages;
        loadHarmonyData(THarData::instance(), db, messages);
        // The topic and level rows must exist before manager.load reads the topics of application
        // 2; otherwise findTopic would not find the school's topic.
        QVERIFY(libfix::Fixture::addTopicAndLevel(db, {libfix::qTextChoices, libfix::qFreeText}));
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, syllabi.loadFrom(result, db, &manager, false, 0, 15));
        QVERIFY(syllabi.find(15));
        session = std::make_unique<genericquestions::Session>(db, &syllabi);
        fixture = std::make_unique<libfix::Fixture>(db);
        // Two chord types with chord symbols for the jazz question.
        const QList<int> symbols = TChordList::instance()->chordSymbolMap(syllabi.find(15)->drillOptions.chordSymbols).keys();
        QVERIFY(symbols.size() >= 2);
        fixture->jazzMajor = symbols.at(0);
        fixture->jazzDominant = symbols.at(1);
        // I, IV, V and I of C major as the harmony data numbers them.
        for (int degree : {1, 4, 5, 1}) {
            int number = 0;
            for (auto it = THarData::instance().chordMap.cbegin(); it != THarData::instance().chordMap.cend(); ++it) {
                const THar_DBChord *c = it.value();
                if (c->major && !c->isSeventh && c->inversion == 0 && c->root.getScaleDegree() == degree
                    && c->root.getAccidental() == 0 && !THarData::isApplied(c->chordNum) && (number == 0 || c->chordNum < number))
                    number = c->chordNum;
            }
            QVERIFY2(number > 0, qPrintable(QString("no chord on degree %1").arg(degree)));
            fixture->figured << number;
        }
        QString error;
        // install runs last, because the cadence and turnaround scores read figured and the jazz
        // chord types while they are built.
        QVERIFY2(fixture->install(&error), qPrintable(error));
    }

    // Resetting the fixture runs its destructor, which deletes the question rows and empties the
    // catalogues.
    void cleanupTestCase() { fixture.reset(); }

    // A school's topic row is a generic topic of its own number, never in the registry; its factories
    // make the generic drill, level, window and editor.
    void customTopicIsGeneric()
    {
        QSharedPointer<TRegisteredTopic> topic = manager.findTopic(libfix::topicNumber);
        QVERIFY(topic);
        QVERIFY(dynamic_cast<TGenericTopic *>(topic.data()));
        for (const TTopicRef &t : TRegisteredTopic::registry())
            QVERIFY(t->TOPIC_NUM != libfix::topicNumber);
        std::unique_ptr<TTopicLevel> level(topic->createLevel());
        QVERIFY(qobject_cast<TGenericLevel *>(level.get()));
        // A default-built generic level passes its own check with nothing to report.
        QVERIFY(level->check().isEmpty());
        std::unique_ptr<TDrill> drill(topic->createDrill(nullptr));
        QVERIFY(qobject_cast<TGenericDrill *>(drill.get()));
        // The form and editor are declared after parent, so their unique_ptrs delete them before
        // parent is destroyed.
        QWidget parent;
        std::unique_ptr<QWidget> form(topic->createDrillForm(drill.get(), &parent));
        QVERIFY(qobject_cast<TGenericDrillForm *>(form.get()));
        std::unique_ptr<TLevelEditor> editor(topic->createLevelEditor(&parent));
        QVERIFY(qobject_cast<TGenericLevelEditor *>(editor.get()));
    }

    // The level's controllers go to L_CONTROLLER and come back; its questions are the base's.
    void levelRoundTripsItsControllers()
    {
        TGenericLevel level;
        level.levelDefNum = libfix::levelNumber;
        level.topicNum = libfix::topicNumber;
        level.levelName = QStringLiteral("All kinds");
        level.useContentPercentage = 100;
        level.libraryQuestions = {libfix::qTextChoices, libfix::qFreeText, libfix::qHighlightBars};
        level.controllers.enabled[TLevelControllers::Keyboard] = true;
        level.controllers.enabled[TLevelControllers::Solfege] = true;
        level.controllers.defaultController = TLevelControllers::Solfege;
        level.rowModified = true;
        level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QString()));
        // The level is read back through a batch load of this one level, not from the object that
        // was written.
        TTopicLevelBatch batch(db);
        batch.addLevel(libfix::levelNumber, libfix::topicNumber, QString());
        VERIFY_OK(result, batch.load(result, false));
        TGenericLevel read;
        read.levelDefNum = libfix::levelNumber;
        read.topicNum = libfix::topicNumber;
        VERIFY_OK(result, read.read(result, batch, QString(), TPitchRange()));
        QCOMPARE(read.libraryQuestions, level.libraryQuestions);
        QVERIFY(read.controllers.enabled[TLevelControllers::Keyboard]);
        // Guitar was never enabled, so it must still be off after the round trip.
        QVERIFY(!read.controllers.enabled[TLevelControllers::Guitar]);
        QVERIFY(read.controllers.enabled[TLevelControllers::Solfege]);
        QCOMPARE(read.controllers.defaultController, int(TLevelControllers::Solfege));
    }

    // A named list is asked in order whatever the random switch; a level list in turn with it off.
    void questionsAreChosenInTurn()
    {
        auto drill = drillFor({libfix::qFreeText, libfix::qTextChoices, libfix::qImageChoices});
        QList<int> asked;
        // Five asks over three questions wrap around once. The question count is raised after each
        // ask before the next one.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(generate(drill.get()), QString());
            asked << info(drill.get())->question->QUESTION_NUM;
            ++drill->score.questions;
        }
        QCOMPARE(asked, (QList<int>{libfix::qFreeText, libfix::qTextChoices, libfix::qImageChoices,
                                    libfix::qFreeText, libfix::qTextChoices}));
        QCOMPARE(drill->currentLevel()->usedLibraryQuestions.size(), 3);
    }

    void choosingFailsWithItsTexts_data()
    {
        QTest::addColumn<QList<int>>("questions");
        QTest::addColumn<bool>("withSymbols");
        QTest::addColumn<QString>("error");
        // 999999 is not a fixture question, so the lookup fails with that number in the text.
        QTest::newRow("unknown number") << QList<int>{999999} << true << "Question with internal id 999999, not found!";
        QTest::newRow("no chord symbols") << QList<int>{libfix::qFreeText} << false
                                          << "Internal error: chord symbols not set";
    }
    void choosingFailsWithItsTexts()
    {
        QFETCH(QList<int>, questions);
        QFETCH(bool, withSymbols);
        QFETCH(QString, error);
        auto drill = drillFor(questions);
        // Clearing the drill's chord symbols reaches the symbol check with an otherwise valid
        // question.
        if (!withSymbols)
            drill->options.chordSymbols.clear();
        QCOMPARE(info(drill.get())->chooseQuestion(drill->currentLevel()), error);
    }

    void levelWithoutQuestionsHasNothingToAsk()
    {
        auto drill = drillFor({libfix::qFreeText});
        // A default level has no library questions, so there is nothing to choose from.
        TGenericLevel empty;
        QCOMPARE(info(drill.get())->chooseQuestion(&empty), QString("No library questions to select from!"));
    }

    // Every fixture question generates; what each kind prepares, checked against the fixture's music.
    void everyKindGenerates_data()
    {
        QTest::addColumn<int>("number");
        // One row per fixture number from qTextChoices to qLast, each named by its number.
        for (int n = libfix::qTextChoices; n <= libfix::qLast; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void everyKindGenerates()
    {
        QFETCH(int, number);
        auto drill = drillFor({number});
        QCOMPARE(generate(drill.get()), QString());
        TGenericDrillInfo *state = info(drill.get());
        const TContentQuestion *q = state->question;
        QCOMPARE(q->QUESTION_NUM, number);
        // The solfege ladder is fixed to C major with do on C, so re sounds on D.
        QCOMPARE(drill->options.solfege.degreeNote(1, 0), TNoteNameClass::nnC);
        QCOMPARE(drill->options.solfege.degreeNote(2, 0), TNoteNameClass::nnD);
        // Checks go by QUESTION_TYPE, so the four choice questions share one branch and the three
        // tap kinds another. Free text is covered only by the solfege check.
        switch (q->QUESTION_TYPE) {
        case 0:
            QCOMPARE(state->choices.size(), q->choices.size());
            QVERIFY(state->correctChoice && state->correctChoice->choice->IS_CORRECT_ANSWER);
            // Not shuffled: the question's order.
            for (int i = 0; i < state->choices.size(); ++i)
                QCOMPARE(state->choices.at(i)->choice->CHOICE_SEQ_NUM, i + 1);
            if (q->CHOICE_EXTRACT_TYPE == 2)
                QVERIFY(!QImage::fromData(state->choices.at(0)->imageData).isNull());
            if (q->CHOICE_EXTRACT_TYPE == 3) {
                // The C major triad's notes, C E G C.
                QCOMPARE(pitchNumbers(state->choices.at(0)->score->part(0)->measureAt(0)->voiceAt(0)),
                         (QList<int>{60, 64, 67, 72}));
            }
            // For audio and MIDI choices, only the second choice is checked for its media.
            if (q->CHOICE_EXTRACT_TYPE == 1 || q->CHOICE_EXTRACT_TYPE == 4)
                QVERIFY(state->choices.at(1)->media);
            break;
        case 2:
        case 3:
        case 4:
        case 7:
            // Each notation-entry kind must allow clearing and give an entry score with at least
            // one bar.
            QVERIFY(state->clearAllowed);
            QVERIFY(state->enterScore->barCount() > 0);
            break;
        case 9: {
            // Quarter, quarter, two eighths, quarter at 1024 ticks to the whole note.
            QList<int> times;
            for (const TTapItem &item : state->tappingQuestion.expectedTaps)
                times << item.time;
            // A quarter is 1024 / 4 = 256 ticks and an eighth is 128, so the taps fall at 0, 256,
            // 512, 512 + 128 = 640 and 768.
            QCOMPARE(times, (QList<int>{0, 256, 512, 640, 768}));
            // Only type 0, the shown kind, is expected to be silent, which matches the fixture
            // giving types 1 and 2 a play prompt.
            QCOMPARE(state->hasSound, q->TAP_DRILL_TYPE != 0);
            break;
        }
        default:
            break;
        }
    }

    // The choices of a question are fetched once while it is asked again; another question empties them.
    void choicesAreFetchedOncePerQuestion()
    {
        auto drill = drillFor({libfix::qImageChoices, libfix::qImageChoices, libfix::qTextChoices, libfix::qImageChoices});
        // Reads are counted from here, since earlier tests read from the same store.
        const int before = fixture->store.reads;
        QCOMPARE(generate(drill.get()), QString());
        // Two picture choices make two reads on the first ask.
        QCOMPARE(fixture->store.reads, before + 2);
        ++drill->score.questions;
        QCOMPARE(generate(drill.get()), QString());
        // Asking the same question again reads nothing.
        QCOMPARE(fixture->store.reads, before + 2);
        ++drill->score.questions;
        QCOMPARE(generate(drill.get()), QString());
        ++drill->score.questions;
        QCOMPARE(generate(drill.get()), QString());
        // The text question asked in between emptied the choices, so the fourth ask reads both
        // pictures again: 2 + 2 = 4.
        QCOMPARE(fixture->store.reads, before + 4);
    }

    void choiceSetUpFailures_data()
    {
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("anyCorrect");
        QTest::addColumn<QString>("error");
        QTest::newRow("one choice") << 1 << true << "Less than 2 choices available.";
        QTest::newRow("none correct") << 3 << false
                                      << "No answer is marked as correct, or the correct answer's extract cannot be loaded.";
    }
    void choiceSetUpFailures()
    {
        QFETCH(int, choices);
        QFETCH(bool, anyCorrect);
        QFETCH(QString, error);
        auto drill = drillFor({libfix::qTextChoices});
        TGenericDrillInfo *state = info(drill.get());
        state->reset();
        // The question is chosen directly, without generating, so prepareChoices can then run on a
        // changed choice list.
        QCOMPARE(state->chooseQuestion(drill->currentLevel()), QString());
        TContentQuestion *q = state->question;
        QList<bool> saved;
        for (TQuestionChoice *c : q->choices.items)
            saved << c->IS_CORRECT_ANSWER;
        QList<TQuestionChoice *> removed;
        // Choices beyond the wanted count are taken off the end and kept in order for restoring;
        // with 1 wanted, choices 2 and 3 come off.
        while (q->choices.size() > choices)
            removed.prepend(q->choices.items.takeLast());
        for (TQuestionChoice *c : q->choices.items)
            c->IS_CORRECT_ANSWER = anyCorrect && c->CHOICE_SEQ_NUM == 1;
        // The cache is emptied so prepareChoices works from the changed list rather than from what
        // it held before.
        state->choiceCache.clear();
        const QString result = state->prepareChoices();
        // The shared catalogue question is restored before comparing, since QCOMPARE returns on
        // failure and later tests use the same record.
        for (TQuestionChoice *c : removed)
            q->choices.items.append(c);
        for (int i = 0; i < q->choices.size(); ++i)
            q->choices.at(i)->IS_CORRECT_ANSWER = saved.at(i);
        QCOMPARE(result, error);
    }

    // Starting types by meaning: 3 the tonic note, 4 the tonic triad, 5 the cadence (V7 for the stored
    // choices 2 and 3). Counted here as note-ons of the starting sequence.
    void startingPitchByMeaning_data()
    {
        // The tonic C (stored tonic 2); pitch classes from C = 0.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("tonality");
        QTest::addColumn<QList<int>>("classes");
        QTest::newRow("tonic note") << 3 << 0 << QList<int>{0};
        QTest::newRow("tonic triad") << 4 << 0 << QList<int>{0, 4, 7};
        QTest::newRow("tonic triad, minor") << 4 << 1 << QList<int>{0, 3, 7};
        // V then I: G B D, then C E G; the seventh F only in V7.
        QTest::newRow("V-I") << 5 << 0 << QList<int>{0, 2, 4, 7, 11};
        QTest::newRow("V7-I") << 5 << 2 << QList<int>{0, 2, 4, 5, 7, 11};
    }
    void startingPitchByMeaning()
    {
        QFETCH(int, type);
        QFETCH(int, tonality);
        QFETCH(QList<int>, classes);
        auto drill = drillFor({libfix::qFreeText});
        TContentQuestion *q = libfix::Fixture::question(libfix::qFreeText);
        q->STARTING_TYPE = type;
        q->STARTING_TONALITY = tonality;
        const QString error = generate(drill.get());
        // Both fields are reset before any comparison can return, so a failure still leaves the
        // shared record at 0 and 1.
        q->STARTING_TYPE = 0;
        q->STARTING_TONALITY = 1;
        QCOMPARE(error, QString());
        TGenericDrillInfo *state = info(drill.get());
        QVERIFY(state->hasStartSequence);
        // Distinct pitch classes are compared after sorting, so the octave and order of the notes
        // do not matter.
        QList<int> found = pitchClasses(state->startSequence).values();
        std::sort(found.begin(), found.end());
        QCOMPARE(found, classes);
    }

    // The authoring checks refuse each malformed question with its text.
    void authoringChecks()
    {
        // A highlight question passes in a drill without pre-selected items but not in the check.
        TContentQuestion *q = libfix::Fixture::question(libfix::qHighlightBars);
        TQuestionExtract *row = q->questionExtract(euQuestionNotation, 0);
        const QString saved = row->OPTIONS;
        row->OPTIONS = QStringLiteral("View 0;Edit 0;");
        auto drill = drillFor({libfix::qHighlightBars});
        QCOMPARE(generate(drill.get()), QString());
        const QString check = TGenericDrill::checkQuestionNotation(session.get(), libfix::qHighlightBars);
        // The options are put back before comparing the check's text, so a failure leaves the
        // shared record intact.
        row->OPTIONS = saved;
        QCOMPARE(check, QString("In the notation selected for the question ('Melody'), please select at least one item "
                                "in one of parts to be highlighted."));
        QCOMPARE(TGenericDrill::checkQuestionNotation(session.get(), libfix::qHighlightBars), QString());

        // A tapping assessment naming another extract than the tapped one.
        TContentQuestion *tap = libfix::Fixture::question(libfix::qTapShown);
        TQuestionExtract *assess = tap->questionExtract(euCompareNotation, 0);
        // Pointing the assessment at fMelody while the prompts use fRhythm makes the check report
        // both numbers.
        assess->EXTRACT_NUM = libfix::fMelody;
        QCOMPARE(TGenericDrill::checkQuestionAssessment(session.get(), libfix::qTapShown),
                 QString("Unexpected assess extract number %1, exepcetd %2").arg(libfix::fMelody).arg(libfix::fRhythm));
        assess->EXTRACT_NUM = libfix::fRhythm;
        QCOMPARE(TGenericDrill::checkQuestionAssessment(session.get(), libfix::qTapShown), QString());

        // An assessment notation with another bar count.
        TContentQuestion *edit = libfix::Fixture::question(libfix::qEditNotation);
        TQuestionExtract *compare = edit->questionExtract(euCompareNotation, 0);
        // fChoiceA has one bar against the two of fEditStart, and the message names both notations
        // by their titles.
        compare->EXTRACT_NUM = libfix::fChoiceA;
        const QString bars = TGenericDrill::checkQuestionAssessment(session.get(), libfix::qEditNotation);
        compare->EXTRACT_NUM = libfix::fMelody;
        QCOMPARE(bars, QString("The notation selected for assessment ('C major triad') has a different number of bars "
                               "(1) than the notation selected for the question ('Repeated C') with 2.\n\nThe question "
                               "will not work correctly with these settings."));
        // A question that is not assessed against a notation passes without loading anything.
        QCOMPARE(TGenericDrill::checkQuestionAssessment(session.get(), libfix::qFreeText), QString());
        TTaskResult result;
        // The whole jazz question is run through testQuestion, which must report success.
        QVERIFY(TGenericDrill::testQuestion(result, session.get(), libfix::qJazzChords));
    }

    // The assessment of right and wrong answers of every assessed kind, answered on the state as the
    // window stores them.
    void assessment_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("message");
        // Each listed kind gets a right row and a wrong row. Free text has only a right row, whose
        // message says it is assessed later.
        for (int n : {int(libfix::qTextChoices), int(libfix::qImageChoices), int(libfix::qEditNotation),
                      int(libfix::qHighlightBars), int(libfix::qHighlightNotes), int(libfix::qFiguredChords),
                      int(libfix::qJazzChords)}) {
            QTest::newRow(qPrintable(QString("%1 right").arg(n))) << n << true << QString();
            QTest::newRow(qPrintable(QString("%1 wrong").arg(n))) << n << false << QString();
        }
        QTest::newRow("free text") << int(libfix::qFreeText) << true << "Your teacher will assess your answer later.";
    }
    void assessment()
    {
        QFETCH(int, number);
        QFETCH(bool, right);
        QFETCH(QString, message);
        auto drill = drillFor({number});
        QCOMPARE(generate(drill.get()), QString());
        TGenericDrillInfo *state = info(drill.get());
        const TContentQuestion *q = state->question;
        switch (q->QUESTION_TYPE) {
        case 0:
            // The wrong choice is the one after the correct one, wrapping around; with the correct
            // one first of two picture choices, index 1 is picked.
            state->selectedChoiceIndex = right ? state->choices.indexOf(state->correctChoice)
                                               : (state->choices.indexOf(state->correctChoice) + 1) % state->choices.size();
            break;
        case 1:
            state->answerText = QStringLiteral("V then I.");
            break;
        case 3: {
            // The student edits the repeated Cs into the melody (one wrong note for a wrong answer).
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            const QStringList bars{QStringLiteral("4C5 4D5 4E5 4F5"),
                                   right ? QStringLiteral("4G5 4F5 4E5 4D5") : QStringLiteral("4G5 4F5 4E5 4C5")};
            TNotationPart *part = state->answerScore->part(0);
            for (int b = 0; b < 2; ++b) {
                TNotationVoice *voice = part->measureAt(b)->voiceAt(0);
                voice->clear();
                notationtest::fillVoice(*voice, bars.at(b));
            }
            break;
        }
        case 4: {
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            // Bar 2's first note is the answer of both; the wrong answer marks bar 1's instead.
            TNotationMeasure *measure = state->answerScore->part(0)->measureAt(right ? 1 : 0);
            measure->voiceAt(0)->event(0)->highlighted = true;
            // A bar-highlighting question also needs the bar itself marked, not just its first
            // note.
            if (q->ENTER_HIGHLIGHT_TYPE == 1)
                measure->highlighted = true;
            break;
        }
        case 7: {
            state->answerScore->copyFrom(*state->enterScore, true, false, true);
            QList<TNotationBarChord *> chords;
            // The chords of the answer and of the assessment score are gathered the same way. The
            // answer's chords are then set equal to the expected ones, one by one.
            state->answerScore->prepareChordDrill(false, q->ENTER_CHORD_SYMBOL_TYPE == 1, true, chords);
            QList<TNotationBarChord *> expected;
            state->assessScore->prepareChordDrill(false, q->ENTER_CHORD_SYMBOL_TYPE == 1, true, expected);
            QCOMPARE(chords.size(), expected.size());
            for (int i = 0; i < chords.size(); ++i)
                chords.at(i)->assign(*expected.at(i));
            if (!right) {
                // A wrong answer changes only the last chord: root degree 4 in place of the
                // turnaround's 5, or the IV chord's number in place of the closing I.
                TNotationBarChord *last = chords.last();
                if (q->ENTER_CHORD_SYMBOL_TYPE == 1)
                    last->jazzRootDegree = 4;
                else
                    last->chordNumber = fixture->figured.at(1);
            }
            break;
        }
        default:
            break;
        }
        drill->checkAnswer();
        // Free text has right set to true but also a message, so it must not count as correct.
        QCOMPARE(drill->correct, right && message.isEmpty());
        QCOMPARE(drill->answerMessage, message);
        if (q->QUESTION_TYPE == 1) {
            QVERIFY(drill->assessLater);
            QVERIFY(!drill->canRetry());
        }
        // Kinds from 2 up are scored in points: a right answer loses none and earns all that are
        // expected, while a wrong one loses at least one.
        if (q->QUESTION_TYPE >= 2) {
            QVERIFY(drill->answerComplexExpected > 0);
            QCOMPARE(drill->answerComplexIncorrect == 0, right);
            QVERIFY(drill->answerComplexCorrect <= drill->answerComplexExpected);
            if (right)
                QCOMPARE(drill->answerComplexCorrect, drill->answerComplexExpected);
        }
    }

    // A question without a name is asked; one without instructions is not.
    void validationWithoutTheNameRule()
    {
        TContentQuestion *q = libfix::Fixture::question(libfix::qFreeText);
        const QString name = q->QUESTION_NAME;
        q->QUESTION_NAME.clear();
        auto drill = drillFor({libfix::qFreeText});
        const QString unnamed = generate(drill.get());
        q->INSTRUCTIONS.clear();
        const QString bare = generate(drill.get());
        // Both fields are restored before comparing, since the record is shared with later tests.
        q->INSTRUCTIONS = QStringLiteral("Answer the question.");
        q->QUESTION_NAME = name;
        QCOMPARE(unnamed, QString());
        QCOMPARE(bare, QString("You must provide some instructions that will be displayed in the drill."));
    }

    // An answer with fewer chord symbols than the assessment counts the missing ones as wrong.
    void missingChordsAreWrong()
    {
        auto drill = drillFor({libfix::qJazzChords});
        QCOMPARE(generate(drill.get()), QString());
        TGenericDrillInfo *state = info(drill.get());
        // Resetting the answer score leaves it with no chord symbols at all.
        state->answerScore->reset();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // Two chords of five points each, all lost.
        QCOMPARE(drill->answerComplexExpected, 10);
        QCOMPARE(drill->answerComplexIncorrect, 10);
    }

    void noAnswerIsJudgedAsNoAnswer()
    {
        auto drill = drillFor({libfix::qTextChoices});
        QCOMPARE(generate(drill.get()), QString());
        // Checking without a selected choice gives the no-answer text instead of judging a wrong
        // choice.
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->answerMessage, QString("Answer not selected."));
    }
};

VELNOR_TEST_CLASS(GenericQuestionsTest);
#include "tst_genericquestions.moc"
