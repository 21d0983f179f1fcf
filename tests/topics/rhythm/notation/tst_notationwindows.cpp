// Note values and rhythmic subdivision through the real drill windows and the question runner:
// practice on a supplied level, a question answered right and one answered wrong with the window's
// own buttons, the result page built and the day's practice row written; grabs of the windows and
// result pages for a look when VELNOR_SCREENSHOT_DIR is set.
#include "rhythmnotationtest.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/view/notationwidget.h"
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
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topics/framework/topicmanager.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "topics/rhythm/notevalues/rhynotdrillform.h"
#include "topics/rhythm/subdivision/rhysubdrill.h"
#include "topics/rhythm/subdivision/rhysubdrillform.h"
#include "topics/rhythm/subdivision/rhysublevel.h"
#include "ui/widgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace rhythmtest;
using velnor::test::TestDatabase;

namespace {

constexpr int student = 5621;

class Session : public coursetest::TestSession
{
public:
    using coursetest::TestSession::TestSession;
    QSharedPointer<TSyllabusList> syllabusList() const override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>::create();
};

// The level choice as the level forms make it: syllabus 15 at the level the test names.
class Chooser : public QWidget
{
    Q_OBJECT
public:
    Chooser(TDrill *drill, TAppSession *session, int level) : m_drill(drill), m_session(session), m_level(level) {}
signals:
    void finished(int code);

protected:
    void showEvent(QShowEvent *) override
    {
        QTimer::singleShot(0, this, [this] {
            const TSyllabus *syllabus = m_session->syllabusList()->find(15);
            m_drill->setSyllabus(*syllabus);
            m_drill->loadSyllabusLevels(*syllabus);
            TTaskResult result;
            if (!m_drill->readTopicLevel(result, m_drill->database))
                qWarning("%s", qPrintable(result.fullText()));
            m_drill->setCurrentLevelByNum(m_level);
            hide();
            emit finished(1);
        });
    }

private:
    TDrill *m_drill;
    TAppSession *m_session;
    int m_level;
};

// Answers the modal windows: the result window (what it shows kept for the test, grabbed, then
// Continue), the retry offer with No, message boxes with OK.
class Hand : public QObject
{
    Q_OBJECT
public:
    Hand()
    {
        connect(&m_timer, &QTimer::timeout, this, &Hand::answer);
        m_timer.start(10);
    }
    QStringList captions; // upper|lower caption of each result page, "hidden" for a hidden lower score
    QStringList messages; // the message under the scores
    QList<int> upperFirst; // the length (128ths) of the upper score's first note
    QStringList boxes;
    QString grabAs;

private:
    void answer()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (auto *form = qobject_cast<TResultDesktopForm *>(w)) {
            TResultPageMobile *page = form->page();
            auto text = [page](const char *name) {
                QLabel *label = page->label(QString::fromLatin1(name));
                return label && label->isVisibleTo(page) ? label->text() : QString();
            };
            captions << text("scoreTwoTopCaption") + QLatin1Char('|')
                            + (page->scoreTwoBottom()->isVisibleTo(page) ? text("scoreTwoBottomCaption") : QStringLiteral("hidden"));
            messages << text("scoreTwoMessageBottom");
            TMidiPlayNoteList notes;
            page->scoreTwoTop()->score()->part(0)->toPlayNotes(notes, 0);
            upperFirst << (notes.isEmpty() ? 0 : length128(notes.first()));
            const QByteArray dir = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!dir.isEmpty() && !grabAs.isEmpty())
                form->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + grabAs);
            page->continueButton()->click();
        } else if (auto *retry = qobject_cast<TRetryForm *>(w)) {
            retry->buttons()->button(QDialogButtonBox::No)->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            boxes << box->text();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        }
    }
    QTimer m_timer;
};

void grab(QWidget *w, const char *name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("VELNOR_SCREENSHOT_DIR"));
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

class NotationWindowsTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    coursetest::ManualClock clock;
    std::unique_ptr<velnor::test::EditionScope> edition;
    std::unique_ptr<velnor::test::SettingsScope> settings;
    QWidget mainWindow;

    template <class Form>
    static Form *form(TPractiseRunner &runner)
    {
        return qobject_cast<Form *>(runner.questionRunner()->currentForm());
    }

    static void submit(TDrillButtonBox *buttons)
    {
        QTest::mouseClick(buttons->button(TDrillButtonBox::Submit), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<TPractiseRunner> start(int level)
    {
        levelchooser::setFactory([level](int, TDrill *drill, TLessonRunner *, TAppSession *s, QWidget *) -> QWidget * {
            return new Chooser(drill, s, level);
        });
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr);
        runner->setParent(nullptr);
        runner->setClock(&clock);
        return runner;
    }

    QString stats(int level)
    {
        QSqlQuery q(db);
        q.exec(QString("select PRAC_ATTEMPTED, PRAC_CORRECT from G_STATS where LEVEL_DEF_NUM = %1 and USER_NUM = %2")
                   .arg(level).arg(student));
        return q.next() ? q.value(0).toString() + QLatin1Char(',') + q.value(1).toString() : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        TTaskResult reference;
        VERIFY_OK(reference, loadRhythmReference(reference, db));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'rhythm', '', '')")
                           .arg(student));
        TTopicManager::installInSession();
    }

    void init()
    {
        edition = std::make_unique<velnor::test::EditionScope>(2);
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        session->currentUser()->showCorrectFeedback = true;
        settings = std::make_unique<velnor::test::SettingsScope>();
        (*settings)->databaseCloud = false;
        (*settings)->userSingleShowCorrect = true;
        TTaskResult result;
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

    void noteValuesRightAndWrong()
    {
        Hand hand;
        const int level = 157103; // notes and rests, whole to eighth: eight values, six offered
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, noteValuesTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhyNotDrillForm>(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMRhyNotDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        QCOMPARE(f->instructions->text(), QString("What type of note is this?"));
        grab(f, "notevalues_question.png");
        // The staff's bar starts with the question's value (the rest of the bar is silent and not
        // drawn); six named buttons, none checked.
        TMidiPlayNoteList shown;
        f->notation->score()->part(0)->toPlayNotes(shown, 0);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(length128(shown.first()), length128(drill->questionNote));
        QCOMPARE(shown.first().isRest(), drill->questionNote.isRest());
        QVERIFY(!f->notation->score()->timeSigDraw);
        QCOMPARE(drill->choices.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(f->answerButtons[i]->isVisibleTo(f));
            QCOMPARE(f->answerButtons[i]->text(), drill->choiceName(i));
            QVERIFY(!f->answerButtons[i]->isChecked());
        }

        // Submitting without a choice keeps the question open.
        submit(f->drillButtons);
        QTRY_COMPARE(hand.boxes, QStringList{"You have not selected an answer!"});
        QVERIFY(f->answering);

        // Right.
        const QString answerName = drill->choiceName(drill->answerIndex);
        QTest::mouseClick(f->answerButtons[drill->answerIndex], Qt::LeftButton);
        hand.grabAs = QStringLiteral("notevalues_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 1);
        QCOMPARE(hand.captions.at(0), QString("Correct Answer - %1|hidden").arg(answerName));
        QCOMPARE(drill->score.correct, 1);

        // Wrong.
        QTRY_VERIFY(form<TMRhyNotDrillForm>(*runner) && form<TMRhyNotDrillForm>(*runner)->answering);
        f = form<TMRhyNotDrillForm>(*runner);
        const int wrong = (drill->answerIndex + 1) % drill->choices.size();
        const QString asked = drill->choiceName(drill->answerIndex);
        const QString chosen = drill->choiceName(wrong);
        hand.grabAs = QStringLiteral("notevalues_result_wrong.png");
        QTest::mouseClick(f->answerButtons[wrong], Qt::LeftButton);
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 2);
        QCOMPARE(hand.captions.at(1), QString("Correct Answer - %1|Your Answer - %2").arg(asked, chosen));
        QCOMPARE(drill->answerMessage, QString("The correct answer is %1.  You chose %2.").arg(asked, chosen));
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form<TMRhyNotDrillForm>(*runner));
        form<TMRhyNotDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }

    void noteValuesShowOnlyTheLevelsChoices()
    {
        Hand hand;
        const int level = 157101; // three values
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, noteValuesTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhyNotDrillForm>(*runner);
        QVERIFY(f);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f->answerButtons[i]->isVisibleTo(f), i < 3);
        f->close();
        QTRY_COMPARE(finished.count(), 1);
    }

    void subdivisionRightAndWrong()
    {
        Hand hand;
        const int level = 157203; // dotted minims and crotchets
        auto runner = start(level);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(15, subdivisionTopic));
        QTRY_VERIFY(runner->questionRunner()->currentForm() || runner->finished());
        auto *f = form<TMRhySubDrillForm>(*runner);
        QVERIFY(f);
        auto *drill = static_cast<TMRhySubDrill *>(runner->drill());
        QCOMPARE(drill->currentLevelNum(), level);
        drill->setShowCorrectFeedback(true);
        QCOMPARE(f->instructions->text(), drill->questionText);
        grab(f, "subdivision_question.png");
        QVERIFY(f->instructions->text().startsWith("How many "));
        QStringList texts;
        for (QRadioButton *b : f->answerButtons)
            texts << b->text();
        QCOMPARE(texts, QStringList({"1", "2", "3", "4", "6", "8", "12", "16", "24", "32"}));
        TMidiPlayNoteList shown;
        f->notation->score()->part(0)->toPlayNotes(shown, 0);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(length128(shown.first()), length128(drill->displayed));

        submit(f->drillButtons);
        QTRY_COMPARE(hand.boxes, QStringList{"You have not selected an answer!"});

        // Right: the count computed here from the two lengths.
        const int count = length128(drill->displayed) / length128(drill->filling);
        QCOMPARE(count * length128(drill->filling), length128(drill->displayed));
        const int right = texts.indexOf(QString::number(count));
        const int displayedLength = length128(drill->displayed);
        QVERIFY(right >= 0);
        QTest::mouseClick(f->answerButtons[right], Qt::LeftButton);
        hand.grabAs = QStringLiteral("subdivision_result_right.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 1);
        QCOMPARE(hand.captions.at(0), QString("|hidden"));
        QVERIFY(hand.messages.at(0).startsWith(QString("It takes %1 ").arg(count)));
        QCOMPARE(hand.upperFirst.at(0), displayedLength);
        QCOMPARE(drill->score.correct, 1);

        // Wrong.
        QTRY_VERIFY(form<TMRhySubDrillForm>(*runner) && form<TMRhySubDrillForm>(*runner)->answering);
        f = form<TMRhySubDrillForm>(*runner);
        const int count2 = length128(drill->displayed) / length128(drill->filling);
        const int wrong = (texts.indexOf(QString::number(count2)) + 1) % 10;
        QTest::mouseClick(f->answerButtons[wrong], Qt::LeftButton);
        hand.grabAs = QStringLiteral("subdivision_result_wrong.png");
        submit(f->drillButtons);
        QTRY_COMPARE(hand.captions.size(), 2);
        QVERIFY(hand.messages.at(1).endsWith(QString(" Your answer was %1.").arg(texts.at(wrong))));
        QCOMPARE(drill->score.attempted, 2);
        QCOMPARE(drill->score.correct, 1);

        QTRY_VERIFY(form<TMRhySubDrillForm>(*runner));
        form<TMRhySubDrillForm>(*runner)->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(stats(level), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(NotationWindowsTest);
#include "tst_notationwindows.moc"
