// The solfege hand-sign topic: the hand-sign catalogue, level checks and storage, questions drawn
// from the level's degrees, the assessor, the drill window's syllable buttons and the result page.
#include "pitchtestutil.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include "records/catalogue/solfege.h"
#include "runtime/question/resultpage.h"
#include "topics/pitch/solfege/soldrill.h"
#include "topics/pitch/solfege/soldrillform.h"
#include "topics/pitch/solfege/sollevel.h"

#include <QImage>
#include <QLabel>
#include <QRadioButton>

using namespace pitchtest;

// Qt Test runs initTestCase before the other slots; it opens the database, loads the hand-sign
// catalogue and finds the topic, and every later slot relies on all three.
class TestSolfegeSignTopic : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    // Connection opened from tdb by VERIFY_OPEN in initTestCase; the catalogue load and the level
    // storage test both go through it.
    QSqlDatabase db;
    // Topic 135, looked up once in initTestCase; drillOn hands it to each drill, so it must be
    // found before any drill is built.
    TRegisteredTopic *topic = nullptr;

    // Builds a drill on a level that the caller owns and keeps alive. questions() turns degrees
    // off on the level after the drill exists and expects the drill to see the change, so the
    // drill reads the level through this pointer, not through a copy.
    std::unique_ptr<TMSolDrill> drillOn(TMSolLevel *level)
    {
        auto drill = std::make_unique<TMSolDrill>(topic, nullptr);
        drill->useTopicLevel(level, {});
        return drill;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        // The catalogue must be loaded before any question, since generateQuestion attaches the
        // catalogue row for the asked degree as drill->sign.
        VERIFY_OK(result, TSolfegeList::instance().load(result, db));
        topic = registeredTopic(135);
        QVERIFY(topic);
    }

    // The drill finds a hand sign by its number: numbers and degrees are both 1 to 7, each with a
    // PNG picture when the build drew them.
    void catalogueNumbersAreDegrees()
    {
        // Rows come in number order: row i holds hand sign i + 1, so row 4 is number 5 and degree
        // 5. A row with no picture is allowed; only a picture that is present must decode as PNG.
        const QList<TSolfege *> rows = TSolfegeList::instance().rows();
        QCOMPARE(rows.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(rows.at(i)->SOLFEGE_NUM, i + 1);
            QCOMPARE(rows.at(i)->SCALE_DEGREE, i + 1);
            if (!rows.at(i)->picture.isEmpty())
                QVERIFY(!QImage::fromData(rows.at(i)->picture, "PNG").isNull());
        }
    }

    // Each row gives the selected degrees, whether question1 is on, and the expected check() text;
    // an empty text means the level passes.
    void check_data()
    {
        QTest::addColumn<QList<int>>("degrees");
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("message");
        QTest::newRow("new level") << QList<int>{1, 2, 3, 4, 5, 6, 7} << true << "";
        QTest::newRow("one degree") << QList<int>{4} << true << "You must select at least two scale degrees!";
        // With one degree and no question type, the degree message is the one reported, so check()
        // tests degrees before question types.
        QTest::newRow("one degree, no question") << QList<int>{4} << false << "You must select at least two scale degrees!";
        QTest::newRow("no question") << QList<int>{1, 5} << false << "You must select at least one question type!";
    }

    void check()
    {
        QFETCH(QList<int>, degrees);
        QFETCH(bool, question);
        QFETCH(QString, message);
        TMSolLevel level;
        // degrees is indexed from 0, so degree d sits at d - 1; the "one degree" rows set only
        // degrees[3].
        for (int d = 1; d <= 7; ++d)
            level.degrees[d - 1] = degrees.contains(d);
        level.question1 = question;
        QCOMPARE(level.check(), message);
    }

    void randomDegree()
    {
        TMSolLevel level;
        // With every degree off, randomDegree has nothing to draw from and returns -1.
        std::fill(std::begin(level.degrees), std::end(level.degrees), false);
        QCOMPARE(level.randomDegree(), -1);
        // Indexes 1 and 5 are degrees 2 and 6, and the keys of counts show that randomDegree
        // returns degree numbers, not indexes. Over 400 draws each degree is expected about 200
        // times; the bound of 100 only catches a draw heavily skewed to one side.
        level.degrees[1] = level.degrees[5] = true;
        QMap<int, int> counts;
        for (int i = 0; i < 400; ++i)
            ++counts[level.randomDegree()];
        QCOMPARE(counts.keys(), QList<int>({2, 6}));
        QVERIFY(counts[2] > 100 && counts[6] > 100);
    }

    void levelRoundTrip()
    {
        // Prepares supplied level 152102 in the database: question1 off, and the DEG_8 column set
        // to 1, beyond the seven degrees the level reads.
        VERIFY_RUN(db, "update M_SOL set DEG_8 = 1, QUESTION_1 = 0 where LEVEL_DEF_NUM = 152102");
        TTaskResult result;
        auto level = readLevel<TMSolLevel>(db, 152102, 135, "M_SOL", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QVERIFY(!level->question1);
        // Degrees 4 and 7 are off and the others on, as the supplied level stores them.
        const bool expected[7] = {true, true, true, false, true, true, false};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(level->degrees[i], expected[i]);
        // Changes question1 and both ends of the degree list, so the reread shows that each change
        // was written; rowModified marks the row as changed for write.
        level->question1 = true;
        level->degrees[0] = false;
        level->degrees[6] = true;
        level->rowModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SOL"));
        auto again = readLevel<TMSolLevel>(db, 152102, 135, "M_SOL", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QVERIFY(again->question1 && !again->degrees[0] && again->degrees[6]);
        // After the write, DEG_8 reads 0 although it was set to 1 above, so writing the level also
        // rewrites that column.
        QSqlQuery q(db);
        QVERIFY(q.exec("select DEG_8 from M_SOL where LEVEL_DEF_NUM = 152102") && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Questions ask only the level's degrees, each with its catalogue hand sign.
    void questions()
    {
        TMSolLevel level;
        std::fill(std::begin(level.degrees), std::end(level.degrees), false);
        // Only degrees 1 and 5 are on; over 100 questions both are all but certain to be asked, so
        // asked must equal exactly {1, 5}.
        level.degrees[0] = level.degrees[4] = true;
        auto drill = drillOn(&level);
        QSet<int> asked;
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QVERIFY(drill->sign);
            // Each question's sign is the catalogue row whose scale degree is the asked one.
            QCOMPARE(drill->sign->SCALE_DEGREE, drill->questionDegree);
            asked << drill->questionDegree;
        }
        QCOMPARE(asked, QSet<int>({1, 5}));
        // drillInfo names the degree of the last question generated.
        QCOMPARE(drill->drillInfo(), QString("questionDegree = %1").arg(drill->questionDegree));
        // Turning the degrees off on the level itself reaches the existing drill, whose next
        // question then fails with this text instead of asking.
        level.degrees[0] = level.degrees[4] = false;
        QCOMPARE(drill->generateQuestion(), QString("TMSolDrill: No degrees selected."));
    }

    // The syllables follow the drill options' do style: the fixed-do or the movable-do table.
    void syllablesFollowTheDoStyle()
    {
        TMSolLevel level;
        auto drill = drillOn(&level);
        // The first argument picks the table: false is the fixed-do table and true the movable-do
        // one, as the two checks below show for degree 5 ('Sol' against 'So').
        drill->options.solfege.setSyllable(false, 5, TSolfegeSyllables::Base, "Sol");
        drill->options.solfege.setSyllable(true, 5, TSolfegeSyllables::Base, "So");
        drill->options.solfege.doStyle = TSolfegeSyllables::FixedDo;
        QCOMPARE(drill->syllable(5), QString("Sol"));
        drill->options.solfege.doStyle = TSolfegeSyllables::MovableDo;
        QCOMPARE(drill->syllable(5), QString("So"));
        TDrill::Question question;
        TMSolAssessor assessor;
        // prepareAssessment fills the question and the assessor from the last generated question.
        // The seven choices are the syllables of degrees 1 to 7 in the current style, so index 4
        // is degree 5's 'So'.
        QCOMPARE(drill->generateQuestion(), QString());
        QVERIFY(drill->prepareAssessment(question, &assessor));
        QCOMPARE(question.choices->list.size(), 7);
        QCOMPARE(question.choices->list.at(4), QString("So"));
        QCOMPARE(question.choices->fixed, 4);
        // The picture path is built from the asked degree, and the assessor's choice is that
        // degree as a 0-based index: degree 3 gives solfege_3_1.png and choice 2. The assessor
        // holds the same choices object as the question, not a copy.
        QCOMPARE(question.image, QString("/static/img/solfege/solfege_%1_1.png").arg(drill->questionDegree));
        QCOMPARE(assessor.choice, drill->questionDegree - 1);
        QCOMPARE(assessor.choices, question.choices);
    }

    // The assessor below expects index 2 ('Mi'). Answer 5 is 'La', answer 7 is one past the seven
    // choices, and -1 means no choice; these last two make assess fail with result code 6 instead
    // of giving feedback.
    void assessor_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<int>("code");
        QTest::newRow("right") << 2 << true << true << 0;
        QTest::newRow("wrong") << 5 << true << false << 0;
        QTest::newRow("past the choices") << 7 << false << false << 6;
        QTest::newRow("no choice") << -1 << false << false << 6;
    }

    void assessor()
    {
        QFETCH(int, answer);
        QFETCH(bool, ok);
        QFETCH(bool, correct);
        QFETCH(int, code);
        TMSolAssessor assessor;
        assessor.choices = QSharedPointer<TDrill::Choices>::create();
        // Index 2 is the right answer, so its picture is solfege_3_1.png (index + 1); the wrong
        // answer 5 shows 'La' with solfege_6_1.png.
        assessor.choices->list = QStringList{"Do", "Re", "Mi", "Fa", "So", "La", "Ti"};
        assessor.choice = 2;
        TDrillUserAnswer userAnswer;
        userAnswer.choice = answer;
        TDrill::Feedback feedback;
        TTaskResult result;
        QCOMPARE(assessor.assess(userAnswer, feedback, result), ok);
        if (!ok) {
            QCOMPARE(result.code, code);
            return;
        }
        QCOMPARE(feedback.correct, correct);
        // The right answer's caption and picture are filled whether the answer is right or wrong;
        // the answer's caption and picture stay empty when it is right.
        QCOMPARE(feedback.questionCaption, QString("Correct Answer - 'Mi'"));
        QCOMPARE(feedback.questionImage, QString("/static/img/solfege/solfege_3_1.png"));
        QCOMPARE(feedback.answerCaption, correct ? QString() : QString("Your Answer 'La'"));
        QCOMPARE(feedback.answerImage, correct ? QString() : QString("/static/img/solfege/solfege_6_1.png"));
        // A default assessor has no choices, so even a valid answer fails, with code 16.
        TMSolAssessor empty;
        QVERIFY(!empty.assess(userAnswer, feedback, result));
        QCOMPARE(result.code, 16);
    }

    // Answered through the window's buttons, right, wrong and with no choice: the buttons show
    // the options' syllables, a new question unchecks them, and the result page shows the right
    // hand sign and, for a wrong choice, the chosen one, each at half size.
    void answerThroughTheWindow_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("right") << 0;
        QTest::newRow("wrong") << 1;
        QTest::newRow("no choice") << -1;
    }

    void answerThroughTheWindow()
    {
        QFETCH(int, choice);
        TMSolLevel level;
        auto drill = drillOn(&level);
        // Degree 7's movable-do syllable is set to 'Si' so its button text can be recognised; the
        // buttons are indexed by degree - 1.
        drill->options.solfege.setSyllable(true, 7, TSolfegeSyllables::Base, "Si");
        drill->options.solfege.doStyle = TSolfegeSyllables::MovableDo;
        TMSolDrillForm form(drill.get(), nullptr);
        TTaskResult result;
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        QCOMPARE(form.degreeButtons[6]->text(), QString("Si"));
        // The question picture is checked only when the catalogue row has one.
        const QPixmap *shown = form.imgQuestion->pixmap();
        if (!drill->sign->picture.isEmpty())
            QVERIFY(shown && !shown->isNull());
        // Before any click, the form reports the answer as incomplete.
        QCOMPARE(form.isAnswerComplete(), QString("You have not selected an answer!"));
        const int asked = drill->questionDegree;
        // The next degree, wrapping from 7 to 1: asked 3 gives 4 and asked 7 gives 1, so it always
        // differs from the asked degree.
        const int other = asked % 7 + 1;
        if (choice >= 0)
            form.degreeButtons[(choice == 0 ? asked : other) - 1]->click();
        // storeAnswer copies the checked button into the drill before checkAnswer sets correct;
        // with no click there is no answer and correct is false.
        form.storeAnswer();
        drill->checkAnswer();
        QCOMPARE(drill->correct, choice == 0);
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QVERIFY(page);
        QList<QLabel *> captions;
        QList<QLabel *> pictures;
        // Labels with a non-null pixmap count as pictures; the other labels that have text count
        // as captions.
        for (QLabel *label : page->imagesFrame()->findChildren<QLabel *>()) {
            if (label->pixmap() && !label->pixmap()->isNull())
                pictures << label;
            else if (!label->text().isEmpty())
                captions << label;
        }
        QStringList texts;
        for (QLabel *c : captions)
            texts << c->text();
        QVERIFY2(texts.contains(QString("Correct Answer - '%1'").arg(drill->syllable(asked))), qPrintable(texts.join('|')));
        if (choice == 1)
            QVERIFY2(texts.contains(QString("Your Answer - '%1'").arg(drill->syllable(other))), qPrintable(texts.join('|')));
        if (choice < 0)
            QVERIFY2(texts.contains(QString("Your Answer - (no answer)")), qPrintable(texts.join('|')));
        if (!drill->sign->picture.isEmpty()) {
            // One picture for a right answer or no answer, two for a wrong one. The first picture
            // is half the catalogue image's width, so a 240-pixel picture shows at 120.
            QCOMPARE(pictures.size(), choice == 1 ? 2 : 1);
            const QImage full = QImage::fromData(drill->sign->picture);
            QCOMPARE(pictures.first()->pixmap()->width(), full.width() / 2);
        }
        // The next question starts with nothing checked.
        VERIFY_OK(result, form.startQuestion(result));
        for (QRadioButton *b : form.degreeButtons)
            QVERIFY(!b->isChecked());
    }
};

VELNOR_TEST_CLASS(TestSolfegeSignTopic);
#include "tst_solfegesigns.moc"
