// The drill base: judging, counting and retrying answers, replay limits, level-change advice and the
// practice summary; the drill exchange records and the assessor base.
#include "core/programsettings.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/syllabus.h"
#include "records/user.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillassessor.h"
#include "topicsframework/registeredtopic.h"

#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// A drill whose judgements are given in advance.
class ScriptedDrill : public TDrill
{
public:
    // The topic defaults to null, which leaves the base class's topic-free defaults in force.
    explicit ScriptedDrill(TRegisteredTopic *topic = nullptr) : TDrill(topic) {}
    // The tests leave nextQuestion unset, and newQuestion then succeeds. The base version's
    // non-empty text makes it fail.
    QString generateQuestion() override { return nextQuestion; }
    // Each call takes the next judgement; once the list is used up, the result is empty, which
    // checkAnswer treats as right. One queued complex triple is applied per call: {8, 3, 5} later
    // shows as cxexpected 8, cxincorrect 3 and cxcorrect 5. "later" sets assessLater and returns
    // the teacher message.
    QString isAnswerCorrect() override
    {
        const QString text = judgements.isEmpty() ? QString() : judgements.takeFirst();
        if (!complex.isEmpty()) {
            const QList<int> c = complex.takeFirst();
            setComplexCounts(c.at(0), c.at(1), c.at(2));
        }
        if (text == QLatin1String("later")) {
            assessLater = true;
            return QStringLiteral("Your teacher will assess your answer later.");
        }
        return text;
    }
    // Judgements returned in order, one per isAnswerCorrect call.
    QStringList judgements;
    // Complex count triples passed to setComplexCounts in order, one per call, while any remain.
    QList<QList<int>> complex;
    QString nextQuestion;
};

// Registered topic whose factories all return null. Only its number and its flags, such as
// USES_COMPLEX_SCORING, TOPIC_NAME_FORMATTED and EXPAND_DRILL_FORM, are used.
class DrillTestTopic : public TRegisteredTopic
{
public:
    explicit DrillTestTopic(int number) : TRegisteredTopic(number, nullptr) {}
    TDrill *createDrill(QObject *) override { return nullptr; }
    TTopicLevel *createLevel() override { return nullptr; }
    QWidget *createDrillForm(TDrill *, QWidget *) override { return nullptr; }
    TLevelEditor *createLevelEditor(QWidget *) override { return nullptr; }
};

// Replaces the drill's levels with count new levels numbered 1 to count. It selects index 0, or -1
// when count is zero.
void addLevels(TDrill &drill, int count)
{
    drill.topicLevels.clear();
    for (int i = 0; i < count; ++i) {
        auto *level = new TTopicLevel;
        level->levelDefNum = i + 1;
        drill.topicLevels.append(level);
    }
    drill.currentLevelIndex = count > 0 ? 0 : -1;
}

} // namespace

class DrillBaseTest : public QObject
{
    Q_OBJECT
private slots:
    // With no topic, class or user, every base operation reports failure through its text or a
    // null result. newQuestion returns code 16 with the generateQuestion text as its message, and
    // the defaults are "Custom Question", syllabus 15 and clef 4.
    void baseOperationsFailVisibly()
    {
        TDrill drill(nullptr);
        QCOMPARE(drill.generateQuestion(), QStringLiteral("generateQuestion not implemented."));
        QCOMPARE(drill.isAnswerCorrect(), QStringLiteral("Unimplemented isAnswerCorrect."));
        QVERIFY(drill.drillInfo().isEmpty());
        QVERIFY(!drill.buildResultForm(nullptr));
        TDrill::Question question;
        QVERIFY(!drill.prepareAssessment(question, nullptr));
        TTaskResult result;
        QVERIFY(!drill.newQuestion(result));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("generateQuestion not implemented."));
        QVERIFY(result.details.isEmpty());
        QCOMPARE(drill.topicName(), QStringLiteral("Custom Question"));
        QCOMPARE(drill.classSyllabusNum(), 15);
        QCOMPARE(drill.userInstrumentClef(), 4);
        QVERIFY(!TDrill::askDrillInfoPassword(nullptr));
    }

    // An empty judgement is right with no message. "Incorrect." is wrong but leaves answerMessage
    // empty, and any other text is wrong and becomes the message.
    void checkAnswer_data()
    {
        QTest::addColumn<QString>("judgement");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QString>("message");
        QTest::newRow("right") << "" << true << "";
        QTest::newRow("wrong") << "Incorrect." << false << "";
        QTest::newRow("wrong with a message") << "Only a 3rd." << false << "Only a 3rd.";
    }
    void checkAnswer()
    {
        QFETCH(QString, judgement);
        QFETCH(bool, correct);
        QFETCH(QString, message);
        ScriptedDrill drill;
        drill.judgements = QStringList{judgement};
        drill.checkAnswer();
        QCOMPARE(drill.correct, correct);
        QCOMPARE(drill.answerMessage, message);
    }

    // With NUMRETRIES 2, the answers are wrong, wrong, right. When retries are counted, all three
    // attempts count: 3 attempted, 1 correct, 2 complex incorrect. Otherwise only the final right
    // answer counts. Both ways a retry adds no question, and both retries are used.
    void countingRetries_data()
    {
        QTest::addColumn<bool>("countRetries");
        QTest::addColumn<QList<int>>("expected"); // questions, attempted, correct, cx expected, cx correct, cx incorrect
        QTest::newRow("retries counted") << true << QList<int>{1, 3, 1, 3, 1, 2};
        QTest::newRow("last answer only") << false << QList<int>{1, 1, 1, 1, 1, 0};
    }
    void countingRetries()
    {
        QFETCH(bool, countRetries);
        QFETCH(QList<int>, expected);
        ScriptedDrill drill;
        drill.classTopic.NUMRETRIES = 2;
        drill.judgements = QStringList{"Incorrect.", "Incorrect.", ""};
        TTaskResult result;
        QVERIFY(drill.newQuestion(result));
        // The runners' order: check; retry allowed: count first when retries are counted, then retry.
        for (int attempt = 0; attempt < 3; ++attempt) {
            drill.checkAnswer();
            if (drill.canRetry()) {
                if (countRetries)
                    drill.countAnswer();
                drill.beginRetry();
            } else {
                drill.countAnswer();
            }
        }
        const TScoreCounts &s = drill.score;
        QCOMPARE((QList<int>{s.questions, s.attempted, s.correct, s.cxexpected, s.cxcorrect, s.cxincorrect}), expected);
        QCOMPARE(drill.retriesUsed, 2);
    }

    // The first answer is counted with the scripted complex counts 8/3/5. The second is assessed
    // later: it allows no retry and adds one expected item (8 to 9) but no incorrect one, and it
    // still counts as a question.
    void complexAndLaterAnswers()
    {
        ScriptedDrill drill;
        drill.judgements = QStringList{"Incorrect.", "later"};
        drill.complex = {{8, 3, 5}};
        drill.checkAnswer();
        drill.countAnswer();
        QCOMPARE(drill.score.cxexpected, 8);
        QCOMPARE(drill.score.cxcorrect, 5);
        QCOMPARE(drill.score.cxincorrect, 3);
        // Attempts are cleared so the second check starts as a new answer.
        drill.attempts = 0;
        drill.checkAnswer();
        QVERIFY(drill.assessLater);
        QVERIFY(!drill.canRetry());
        drill.countAnswer();
        QCOMPARE(drill.score.cxexpected, 9);
        QCOMPARE(drill.score.cxincorrect, 3);
        QCOMPARE(drill.score.questions, 2);
    }

    // With the default class topic, one wrong answer may be retried and a second may not.
    // beginRetry also clears the plays used for play 1.
    void retryLimit()
    {
        ScriptedDrill drill;
        drill.judgements = QStringList{"Incorrect.", "Incorrect."};
        drill.checkAnswer();
        QVERIFY(drill.canRetry());
        drill.playsUsed[0] = 2;
        drill.beginRetry();
        QCOMPARE(drill.playsUsed[0], 0);
        drill.checkAnswer();
        QVERIFY(!drill.canRetry());
    }

    // A play count of -1 means unlimited, and usePlay still succeeds. With a limit of 2, two plays
    // pass, the third is refused and 0 are left. newQuestion resets the usage, while play number 3
    // is refused even then.
    void replayLimits()
    {
        ScriptedDrill drill;
        QCOMPARE(drill.playsLeft(1), -1);
        QVERIFY(drill.usePlay(1));
        drill.playLimit[0] = 2;
        drill.playsUsed[0] = 0;
        QVERIFY(drill.usePlay(1));
        QCOMPARE(drill.playsLeft(1), 1);
        QVERIFY(drill.usePlay(1));
        QVERIFY(!drill.usePlay(1));
        QCOMPARE(drill.playsLeft(1), 0);
        TTaskResult result;
        QVERIFY(drill.newQuestion(result));
        QVERIFY(drill.usePlay(1));
        QVERIFY(!drill.usePlay(3));
    }

    // Advice needs at least 15 questions. The ratio is cxcorrect over cxcorrect plus cxincorrect:
    // 15/15 and 24/30 (80%) advise up, 3/10 (30%) advises down and 5/10 gives none. There is no up
    // on the last level, no down on the first, and no advice in custom practice or without
    // USE_PROFESSOR.
    void levelChangeAdvice_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("levelIndex");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<bool>("professor");
        QTest::addColumn<int>("advice"); // -1 none, 0 down, 1 up
        QTest::newRow("14 questions") << 14 << 14 << 0 << 0 << false << true << -1;
        QTest::newRow("15, all right") << 15 << 15 << 0 << 0 << false << true << 1;
        QTest::newRow("30, exactly 80") << 30 << 24 << 6 << 1 << false << true << 1;
        QTest::newRow("last level") << 15 << 15 << 0 << 2 << false << true << -1;
        QTest::newRow("exactly 30 down") << 15 << 3 << 7 << 1 << false << true << 0;
        QTest::newRow("first level") << 15 << 0 << 15 << 0 << false << true << -1;
        QTest::newRow("middle") << 15 << 5 << 5 << 1 << false << true << -1;
        QTest::newRow("custom practice") << 15 << 15 << 0 << 0 << true << true << -1;
        QTest::newRow("no professor") << 15 << 15 << 0 << 0 << false << false << -1;
    }
    void levelChangeAdvice()
    {
        QFETCH(int, questions);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(int, levelIndex);
        QFETCH(bool, custom);
        QFETCH(bool, professor);
        QFETCH(int, advice);
        ScriptedDrill drill;
        // The class is created with its defaults, so the thresholds here come from TClass itself.
        auto cls = QSharedPointer<TClass>::create();
        cls->USE_PROFESSOR = professor;
        drill.setClass(cls);
        addLevels(drill, 3);
        drill.currentLevelIndex = levelIndex;
        drill.customPractice = custom;
        drill.score.questions = questions;
        drill.score.cxcorrect = right;
        drill.score.cxincorrect = wrong;
        bool up = false;
        const bool given = drill.levelChangeAdvice(up);
        QCOMPARE(given ? (up ? 1 : 0) : -1, advice);
    }

    // The topic row is found by class number 7 and topic number 114. While USE_GENERAL keeps its
    // default, the class's PERC_UP of 70 wins over the row's 90, but NUMRETRIES 3 still comes from
    // the row. After USE_GENERAL is cleared and setClass runs again, the row's PERC_UP and
    // MIN_ATTEMPTED apply.
    void classTopicSettings()
    {
        DrillTestTopic topic(114);
        ScriptedDrill drill(&topic);
        auto cls = QSharedPointer<TClass>::create();
        cls->CLASS_NUM = 7;
        cls->PERC_UP = 70;
        cls->PERC_DOWN = 20;
        cls->MIN_ATTEMPTED = 10;
        cls->SYLLABUS_NUM = 1000001;
        auto *row = new TClassTopic;
        row->CLASS_NUM = 7;
        row->TOPIC_NUM = 114;
        row->NUMRETRIES = 3;
        row->PERC_UP = 90;
        row->MIN_ATTEMPTED = 20;
        cls->classTopics.append(row);
        drill.setClass(cls);
        QCOMPARE(drill.classTopic.NUMRETRIES, 3);
        QCOMPARE(drill.classTopic.PERC_UP, 70);
        QCOMPARE(drill.classSyllabusNum(), 1000001);
        cls->USE_GENERAL = false;
        drill.setClass(cls);
        QCOMPARE(drill.classTopic.PERC_UP, 90);
        QCOMPARE(drill.classTopic.MIN_ATTEMPTED, 20);

        // The caret in the formatted topic name is shown as a space.
        topic.TOPIC_NAME_FORMATTED = "Interval^Drills";
        QCOMPARE(drill.topicName(), QStringLiteral("Interval Drills"));
        topic.EXPAND_DRILL_FORM = true;
        // resetQuestionState copies EXPAND_DRILL_FORM from the topic into expandDrillForm but
        // leaves expandResultForm off.
        drill.resetQuestionState();
        QVERIFY(drill.expandDrillForm);
        QVERIFY(!drill.expandResultForm);
    }

    // Mode 0 gives a sentence from correct over attempted (7 of 10). Mode 1 gives a table with
    // 7/10 = 70% and a detailed 9/12 = 75%, where 12 is 9 right plus 3 wrong, but only for a
    // complex-scoring topic; otherwise it falls back to the sentence. Mode 2 lists the 10
    // attempted and the same 9/12 score.
    void summaries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("complexTopic");
        QTest::addColumn<QString>("expected");
        const QString sentence = "You answered 7 out of 10 question(s) correctly.";
        QTest::newRow("sentence") << 0 << true << sentence;
        QTest::newRow("plain topic") << 1 << false << sentence;
        QTest::newRow("detailed")
            << 1 << true
            << "<html><body><table><tr><td width=140>Questions</td><td align=\"right\">7 / 10 = </td><td align=\"right\">70%"
               "</td></tr><tr><td>Detailed Score</td><td align=\"right\">9 / 12 = </td><td align=\"right\">75%</td></tr>"
               "</table></body></html>";
        QTest::newRow("score")
            << 2 << false
            << "<html><body><table><tr><td width=140>Questions</td><td align=\"right\">10 </td></tr><tr><td>Score</td>"
               "<td align=\"right\">9 / 12 = </td><td align=\"right\">75%</td></tr></table></body></html>";
    }
    void summaries()
    {
        QFETCH(int, mode);
        QFETCH(bool, complexTopic);
        QFETCH(QString, expected);
        velnor::test::SettingsScope settings;
        settings->scoreDisplay = mode;
        DrillTestTopic topic(126);
        topic.USES_COMPLEX_SCORING = complexTopic;
        ScriptedDrill drill(&topic);
        drill.score.correct = 7;
        drill.score.attempted = 10;
        drill.score.cxcorrect = 9;
        drill.score.cxincorrect = 3;
        QCOMPARE(drill.drillSummary(), expected);
    }

    // An unknown drum number and a drum with an empty sample give errors. Otherwise the sample
    // bytes are copied into wave and the result is empty. The test drum is taken off the shared
    // list and deleted afterwards, so the list ends as it started.
    void drumsAndTexts()
    {
        QByteArray wave;
        QCOMPARE(TDrill::drumTapWave(wave, 99), QStringLiteral("Couln't find drum number 99"));
        auto *drum = new TMidiDrum;
        drum->number = 99;
        drum->name = "Test Drum";
        TMidiDrum::list().append(drum);
        QCOMPARE(TDrill::drumTapWave(wave, 99), QStringLiteral("Tap wave is empty for drum Test Drum"));
        drum->sample = "OggS";
        QVERIFY(TDrill::drumTapWave(wave, 99).isEmpty());
        QCOMPARE(wave, QByteArray("OggS"));
        delete TMidiDrum::list().takeLast();
        QVERIFY(TDrill::tapSpacebarText().contains(QStringLiteral("keyboard.  When")));
        // The hands text must hold exactly one line break, so it spans two lines.
        QCOMPARE(TDrill::tapHandsText().count(QLatin1Char('\n')), 1);
    }

    // With no user, the settings flag decides. With a user, the user's own flag decides, and
    // setShowCorrectFeedback changes that flag even when the write cannot be saved.
    void feedbackPreference()
    {
        velnor::test::SettingsScope settings;
        settings->userSingleShowCorrect = false;
        ScriptedDrill drill;
        QVERIFY(!drill.showCorrectFeedback());
        auto user = QSharedPointer<TUser>::create();
        user->userNum = 5;
        user->showCorrectFeedback = true;
        drill.setUser(user);
        QVERIFY(drill.showCorrectFeedback());
        drill.setShowCorrectFeedback(false); // no database: the write fails quietly
        QVERIFY(!user->showCorrectFeedback);
    }
};
VELNOR_TEST_CLASS(DrillBaseTest);

// Time signatures are read from the database and the drill meta types registered once, before any
// variant or time signature use.
class DrillRecordsTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        TDrill::registerMetaTypes();
    }

    void defaults()
    {
        const TDrill::Question question;
        QCOMPARE(question.submitLabel, QStringLiteral("Submit"));
        QCOMPARE(question.replayLabel, QStringLiteral("Replay"));
        QVERIFY(!question.submitEnabled && !question.replayEnabled);
        QCOMPARE(question.timeSigBeatType, 4);
        QVERIFY(question.id.isNull() && !question.choices && !question.notation);
        QCOMPARE(question.tempo, 0);
        const TDrill::UserAnswer answer;
        QCOMPARE(answer.choice, -1);
        QCOMPARE(answer.choice2, -1);
        QCOMPARE(answer.value, std::numeric_limits<int>::min());
        const TDrill::Feedback feedback;
        QCOMPARE(feedback.continueLabel, QStringLiteral("Continue"));
        // These property counts pin the gadget property lists, so any added or removed property
        // must change them.
        QCOMPARE(TDrillQuestion::staticMetaObject.propertyCount(), 28);
        QCOMPARE(TDrillFeedback::staticMetaObject.propertyCount(), 29);
    }

    // mayRetry on the incorrect notification is read-only and stays true even when correct is set.
    // The null feedback's first property and a plain Feedback both report false.
    void mayRetryIsFixed()
    {
        TDrill::IncorrectNotification notification;
        const QMetaObject &meta = TDrillIncorrectNotification::staticMetaObject;
        const QMetaProperty mayRetry = meta.property(meta.indexOfProperty("mayRetry"));
        QVERIFY(mayRetry.readOnGadget(&notification).toBool());
        notification.correct = true;
        QVERIFY(mayRetry.readOnGadget(&notification).toBool());
        QVERIFY(!mayRetry.isWritable());
        TDrill::NullFeedback none;
        QVERIFY(!TDrillNullFeedback::staticMetaObject.property(0).readOnGadget(&none).toBool());
        TDrill::Feedback feedback;
        QVERIFY(!feedback.mayRetry());
    }

    // Choice sets compare by list order and by wordWrap, not only by their contents.
    void choicesEquality()
    {
        TDrill::Choices a;
        a.list = QStringList{"C", "D"};
        TDrill::Choices b = a;
        QVERIFY(a == b);
        b.wordWrap = true;
        QVERIFY(a != b);
        b = a;
        b.list = QStringList{"D", "C"};
        QVERIFY(a != b);
    }

    // The variant round trip keeps the same shared choice set, compared as pointers, and the
    // registered type names map to the stored type ids. The tap results are exposed as a sequence
    // of two items.
    void travelInVariants()
    {
        TDrill::Question question;
        question.choices = QSharedPointer<TDrill::Choices>::create();
        question.choices->list = QStringList{"Major 3rd", "Minor 3rd"};
        question.choices->fill = TDrill::Choices::AcrossThenDown;
        question.instructions = "Identify";
        const QVariant v = QVariant::fromValue(question);
        QCOMPARE(v.userType(), TDrill::questionTypeId);
        const TDrill::Question back = v.value<TDrill::Question>();
        QCOMPARE(back.choices, question.choices);
        QCOMPARE(back.instructions, QStringLiteral("Identify"));
        QCOMPARE(QMetaType::type("TDrill::Choices"), TDrill::choicesTypeId);
        QCOMPARE(QMetaType::type("TDrill::Feedback"), TDrill::feedbackTypeId);
        // A property read gives the shared choice set, and a write stores a new one.
        const QMetaObject &meta = TDrillQuestion::staticMetaObject;
        const QMetaProperty choices = meta.property(meta.indexOfProperty("choices"));
        QCOMPARE(choices.readOnGadget(&question).value<QSharedPointer<TDrill::Choices>>(), question.choices);
        auto other = QSharedPointer<TDrill::Choices>::create();
        QVERIFY(choices.writeOnGadget(&question, QVariant::fromValue(other)));
        QCOMPARE(question.choices, other);

        TDrill::Feedback feedback;
        TTapItem tap;
        tap.time = 256;
        feedback.tappingResults = {tap, tap};
        const QVariant taps = TDrillFeedback::staticMetaObject
                                  .property(TDrillFeedback::staticMetaObject.indexOfProperty("tappingResults"))
                                  .readOnGadget(&feedback);
        QVERIFY(taps.canConvert<QVariantList>());
        QCOMPARE(taps.value<QSequentialIterable>().size(), 2);
    }

    // Without media, the tempo is 90 to a quarter note in a simple 4 beat. The metronome's 60 and
    // compound 6/8 (beat type 8) are used while the play file has no tempo or time signature set.
    // Once it has 120 and 3/4, the play file wins.
    void tempoFromMedia()
    {
        TDrill::Question question;
        question.setTempoFromMedia();
        QCOMPARE(question.tempo, 90);
        QCOMPARE(question.tempoNote, 4);
        QVERIFY(!question.timeSigCompound);
        QCOMPARE(question.timeSigBeatType, 4);

        question.playSMF = QSharedPointer<TSMF>::create();
        question.metronomeSMF = QSharedPointer<TSMF>::create();
        question.metronomeSMF->setTempo(60);
        question.metronomeSMF->setTimeSig(TTimeSigClass::ts68);
        question.setTempoFromMedia();
        QCOMPARE(question.tempo, 60);
        QVERIFY(question.timeSigCompound);
        QCOMPARE(question.timeSigBeatType, 8);
        question.playSMF->setTempo(120);
        question.playSMF->setTimeSig(TTimeSigClass::ts34);
        question.setTempoFromMedia();
        QCOMPARE(question.tempo, 120);
        QVERIFY(!question.timeSigCompound);
    }

    // One section's notes give one part with jSingle and the given key. For question and answer,
    // the high E5 question gets clef 0 and the low G3 answer gets clef 1, the answer takes 3/4 and
    // jSingleMiddle, and compactNotations clears the question's space above but keeps the answer's
    // space below at 12.
    void feedbackNotation()
    {
        TDrill::Feedback feedback;
        feedback.questionNotation = QSharedPointer<TNotationScore>::create();
        feedback.answerNotation = QSharedPointer<TNotationScore>::create();
        TMidiPlayNoteList low;
        TMidiPlayNote note;
        note.setNote(TNoteNameClass::nnG, 3);
        low.append(note);
        feedback.setSectionNotes(TDrill::Feedback::QuestionSection, low, 4, TKeySignature(2, true));
        QCOMPARE(feedback.questionNotation->partCount(), 1);
        QCOMPARE(feedback.questionNotation->justified, int(TNotationScore::jSingle));
        QCOMPARE(feedback.questionNotation->part(0)->keySignature(), TKeySignature(2, true));
        QCOMPARE(bestClefForNotes(low), 1);

        TMidiPlayNoteList high;
        note.setNote(TNoteNameClass::nnE, 5);
        high.append(note);
        feedback.setQuestionAndAnswerNotes(high, low, TKeySignature(1, false), 4, TTimeSigClass::ts34);
        QCOMPARE(feedback.questionNotation->partCount(), 1);
        QCOMPARE(feedback.questionNotation->defaultClefType, 0);
        QCOMPARE(feedback.answerNotation->defaultClefType, 1);
        QCOMPARE(feedback.answerNotation->defaultTimeSig, int(TTimeSigClass::ts34));
        QCOMPARE(feedback.answerNotation->justified, int(TNotationScore::jSingleMiddle));

        feedback.answerNotation->measureMinimumBelow = 12;
        feedback.compactNotations();
        QCOMPARE(feedback.questionNotation->measureMinimumAbove, 0);
        QCOMPARE(feedback.answerNotation->measureMinimumBelow, 12);
    }
};
VELNOR_TEST_CLASS(DrillRecordsTest);

class DrillAssessorTest : public QObject
{
    Q_OBJECT
private slots:
    // The dummy assessor gives feedback by default. Its identifying properties are -1, topicNum is
    // 0 and taskAttemptId is a null UUID, and it adds 24 properties of its own. The values
    // property writes through to the values field. assess fails with code 16 and leaves the
    // feedback neither correct nor carrying a message.
    void defaultsAndDummy()
    {
        TDrillDummyAssessor assessor;
        QVERIFY(assessor.giveFeedback);
        for (const char *name : {"taskEntryNum", "taskSubEntryNum", "questionType", "questionValue", "choice", "choice2"})
            QCOMPARE(assessor.property(name).toInt(), -1);
        QCOMPARE(assessor.property("topicNum").toInt(), 0);
        QVERIFY(assessor.property("taskAttemptId").toUuid().isNull());
        QCOMPARE(assessor.metaObject()->propertyCount() - QObject::staticMetaObject.propertyCount(), 24);
        assessor.setProperty("values", QVariant::fromValue(QVector<int>{3, 4}));
        QCOMPARE(assessor.values, (QVector<int>{3, 4}));
        QCOMPARE(assessor.property("values").value<QSequentialIterable>().size(), 2);

        TDrill::UserAnswer answer;
        TDrill::Feedback feedback;
        TTaskResult result;
        QVERIFY(!assessor.assess(answer, feedback, result));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, QStringLiteral("Assessment not implemented"));
        QVERIFY(!feedback.correct && feedback.message.isEmpty());
    }
};
VELNOR_TEST_CLASS(DrillAssessorTest);

#include "tst_drill.moc"
