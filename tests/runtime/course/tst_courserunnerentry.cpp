// Run entries: grades, statuses, the after-entry dialog texts, plans (a library plan never asks a question
// twice in a row) and page locations.
#include "core/random.h"
#include "database/topiclevelbatch.h"
#include "records/curriculum/courseentry.h"
#include "records/curriculum/syllabuslist.h"
#include "records/library/contentquestion.h"
#include "topicsframework/topic.h"
#include "runtime/course/courserunnerentry.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// Arguments of the last after-entry dialog request, with asked set once a request came.
struct Asked {
    QString heading, message, continueText, repeatText, reviewText;
    bool asked = false;
};

// A library drill entry numbered 1; backward 50 and forward 80 are the marks the grade tests
// cross.
std::unique_ptr<TCourseEntry> drillEntry(int questions, bool assessed, int backward = 50, int forward = 80)
{
    auto entry = std::make_unique<TCourseEntry>();
    entry->ENTRY_TYPE = ceLibraryDrill;
    entry->ENTRY_NUM = 1;
    auto drill = std::make_unique<TCourseEntryDrill>();
    drill->QUESTIONS = questions;
    drill->USE_ASSESSMENT_PERCENTAGES = assessed;
    drill->PERC_BACKWARD = backward;
    drill->PERC_FORWARD = forward;
    entry->setDrillPart(std::move(drill));
    return entry;
}

// Complex counts giving the percentage `hundredths` / 100 (out of 10000 parts).
void setPercent(TCourseRunnerEntry &e, int hundredths)
{
    // Attempting every planned question makes the drill count as done. Correct and incorrect
    // always total 10000, so 7960 reads as 79.60%.
    e.scores.attempted = e.scores.drillQuestions;
    e.scores.cxcorrect = hundredths;
    e.scores.cxincorrect = 10000 - hundredths;
}

} // namespace

// Tests TCourseRunnerEntry on its own, with no open database and no runner.
class CourseRunnerEntryTest : public QObject
{
    Q_OBJECT
    Asked asked;

private slots:
    // The dialog hook records the texts and answers 0, the first button, so showScore returns
    // without a window.
    void init()
    {
        asked = Asked();
        TCourseRunnerEntry::setAskAction([this](const QString &h, const QString &m, const QString &c, const QString &r,
                                                const QString &v, QWidget *) {
            asked = {h, m, c, r, v, true};
            return 0;
        });
    }
    // Clears the hook.
    void cleanup() { TCourseRunnerEntry::setAskAction({}); }

    // Grade 1 needs more than backward 50, so 50.00 stays at 0 and 50.01 rises; grade 2 starts at
    // forward 80 exactly. Status is 2 at grade 2 and 1 below it.
    void drillGrade_data()
    {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<int>("grade");
        QTest::newRow("50.00") << 5000 << 0;
        QTest::newRow("50.01") << 5001 << 1;
        QTest::newRow("79.99") << 7999 << 1;
        QTest::newRow("80.00") << 8000 << 2;
        QTest::newRow("95.00") << 9500 << 2;
    }
    void drillGrade()
    {
        QFETCH(int, hundredths);
        QFETCH(int, grade);
        auto ce = drillEntry(2, true);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        setPercent(e, hundredths);
        QCOMPARE(e.grade(), grade);
        QCOMPARE(e.status(), grade == 2 ? 2 : 1);
    }

    // With backward 0 but nothing answered, the grade stays 0 and the status 0. The outcome
    // follows ENTRY_ACTION alone, 6 giving 4 and 5 giving 3.
    void noComplexAnswersGradeZero()
    {
        auto ce = drillEntry(1, true, 0, 80);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        QCOMPARE(e.grade(), 0);
        QCOMPARE(e.status(), 0);
        e.ENTRY_ACTION = 6;
        QCOMPARE(e.outcome(), 4);
        e.ENTRY_ACTION = 5;
        QCOMPARE(e.outcome(), 3);
    }

    // 79.60 is just under 80, so the score shows two decimals. The failing dialog has no heading
    // and offers only repeat.
    void closeToThePassMarkShowsTwoDecimals()
    {
        auto ce = drillEntry(2, true);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        setPercent(e, 7960);
        QCOMPARE(e.showScore(0, nullptr), 0);
        QVERIFY(asked.asked);
        QCOMPARE(asked.heading, QString());
        QCOMPARE(asked.message, QString("You scored 79.60% (7960 out of 10000) but you needed to score at least 80% to move on!"));
        QCOMPARE(asked.continueText, QString());
        QCOMPARE(asked.repeatText, QString("Repeat drill"));
        QCOMPARE(asked.reviewText, QString());
    }

    // A whole 90 shows without decimals, and with PERC_F_LESSONS off the dialog leaves review out.
    void passedDrillDialog()
    {
        auto ce = drillEntry(2, true);
        ce->drill()->PERC_F_LESSONS = false;
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        setPercent(e, 9000);
        QCOMPARE(e.showScore(0, nullptr), 0);
        QCOMPARE(asked.heading, QString("Well done!"));
        QCOMPARE(asked.message, QString("You scored 90% (9000 out of 10000) and achieved the 80% pass mark!"));
        QCOMPARE(asked.continueText, QString("Continue"));
        QCOMPARE(asked.repeatText, QString("Repeat drill"));
        // Without repeat the student simply moves on.
        ce->drill()->PERC_F_REPEAT = false;
        asked = Asked();
        QCOMPARE(e.showScore(0, nullptr), 0);
        QVERIFY(!asked.asked);
    }

    // A 30% score with the default flags offers the lessons for review.
    void failedDrillWithLessonsBehind()
    {
        auto ce = drillEntry(2, true);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        setPercent(e, 3000);
        e.showScore(2, nullptr);
        QCOMPARE(asked.heading, QString("Keep trying!"));
        QVERIFY(asked.message.endsWith("  You may also review the lessons."));
        QCOMPARE(asked.reviewText, QString("Review lessons"));
    }

    // With one of three questions attempted, showScore returns 3 and asks nothing.
    void unfinishedDrillShowsNothing()
    {
        auto ce = drillEntry(3, true);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        e.scores.attempted = 1;
        QCOMPARE(e.showScore(0, nullptr), 3);
        QVERIFY(!asked.asked);
    }

    // A saved plan replaces the current one only when it has three questions, like the entry and
    // the current plan; {4, 5} is ignored.
    void freshPlanTakesOnlyAMatchingSavedPlan()
    {
        auto ce = drillEntry(3, false);
        TCourseRunnerEntry e(ce.get());
        e.questionPlan = {1, 2, 3};
        e.savedPlan = {4, 5};
        e.setFreshPlan(false);
        QCOMPARE(e.questionPlan, QList<int>({1, 2, 3}));
        e.savedPlan = {4, 5, 6};
        e.setFreshPlan(false);
        QCOMPARE(e.questionPlan, QList<int>({4, 5, 6}));
    }

    // After one attempted question, current gets the plan less its first entry; with false, later
    // gets the whole plan.
    void collectsRemainingQuestions()
    {
        auto ce = drillEntry(3, false);
        TCourseRunnerEntry e(ce.get());
        e.resetScores();
        e.questionPlan = {11, 12, 13};
        e.scores.attempted = 1;
        QSet<int> current, later;
        e.collectQuestions(current, later, true);
        QCOMPARE(current, QSet<int>({12, 13}));
        e.collectQuestions(current, later, false);
        QCOMPARE(later, QSet<int>({11, 12, 13}));
    }

    // A library-question entry asks more questions than it lists, in random order: its plan passes over
    // the list again and again and never asks one question twice in a row, across the passes too.
    void libraryPlanNeverAsksAQuestionTwiceInARow()
    {
        // The library is a shared singleton, and questions 7101 to 7103 are added for this slot.
        TContentQuestionList &library = TContentQuestionList::instance();
        const QList<int> listed{7101, 7102, 7103};
        for (int number : listed) {
            auto *question = new TContentQuestion;
            question->QUESTION_NUM = number;
            library.append(question);
        }
        // Forget's destructor removes and deletes every question numbered 7101 to 7199 on any
        // exit, including a failing QVERIFY's early return.
        struct Forget {
            TContentQuestionList &library;
            ~Forget()
            {
                for (int i = library.size() - 1; i >= 0; --i)
                    if (library.at(i)->QUESTION_NUM > 7100 && library.at(i)->QUESTION_NUM < 7200)
                        delete library.takeAt(i);
            }
        } forget{library};
        // Twenty seeds offset from the suite's seed keep each run repeatable while covering many
        // shuffles.
        for (unsigned seed = 0; seed < 20; ++seed) {
            seedRandom(velnor::test::testSeed() + seed);
            // 200 questions from a list of 3 force about 67 passes, so the pass boundaries are
            // checked many times.
            auto ce = drillEntry(200, false);
            ce->drill()->questions = listed;
            ce->drill()->CONTENT_QUESTIONS_RANDOM = true;
            TCourseRunnerEntry e(ce.get());
            TTaskResult result;
            // build gets an unopened database, no topics and no syllabi; a library-question plan
            // builds without them.
            TTopicLevelBatch batch(QSqlDatabase{});
            bool singing = false;
            QVERIFY2(e.build(result, batch, TTopicList(), TSyllabusList(), nullptr, singing), qPrintable(result.fullText()));
            QCOMPARE(e.questionPlan.size(), 200);
            for (int i = 0; i < e.questionPlan.size(); ++i) {
                QVERIFY(listed.contains(e.questionPlan.at(i)));
                if (i > 0)
                    QVERIFY2(e.questionPlan.at(i) != e.questionPlan.at(i - 1), qPrintable(QString::number(i)));
            }
        }
    }

    // A description naming a .html page, even in upper case, maps into
    // qrc:/lessons/en/html-display/. Plain words, a path leaving the folder and a network address
    // give no page.
    void displayPages_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("page");
        QTest::newRow("upper case") << "Intro.HTML" << "qrc:/lessons/en/html-display/Intro.HTML";
        QTest::newRow("no page") << "Plain words" << "";
        QTest::newRow("leaves the folder") << "../../secret.html" << "";
        QTest::newRow("elsewhere") << "http://example.org/a.htm" << "";
    }
    // Whatever the page, a display entry has a result, showScore returns 0 and the status is 2.
    void displayPages()
    {
        QFETCH(QString, desc);
        QFETCH(QString, page);
        TCourseEntry ce;
        ce.ENTRY_TYPE = ceDisplay;
        ce.DISPLAY_DESC = desc;
        TCourseRunnerEntry e(&ce);
        QCOMPARE(e.htmlPage(), page);
        QVERIFY(e.hasResult());
        QCOMPARE(e.showScore(0, nullptr), 0);
        QCOMPARE(e.status(), 2);
    }
};

VELNOR_TEST_CLASS(CourseRunnerEntryTest);
#include "tst_courserunnerentry.moc"
