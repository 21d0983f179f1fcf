// The supplied levels of the pitch topics and practice with them: every level loads, passes its check
// and asks every question type it allows; practice through the real drill windows and the question
// runner answers questions right and wrong with the windows' own buttons, builds the result page and
// writes the day's statistics.
#include "pitchtestutil.h"

#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"

#include "database/resourcefiles.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/professoradvice.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/retryform.h"
#include "records/catalogue/solfege.h"
#include "sound/front/audiosystem.h"
#include "generators/melodydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/pitch/intervals/intdrill.h"
#include "topics/pitch/intervals/intdrillform.h"
#include "topics/pitch/scalehomekeys/homkeydrill.h"
#include "topics/pitch/scalehomekeys/homkeydrillform.h"
#include "topics/pitch/scales/scadrill.h"
#include "topics/pitch/scales/scadrillform.h"
#include "topics/pitch/scales/scalevel.h"
#include "topics/pitch/scaledegrees/scadegdrill.h"
#include "topics/pitch/scaledegrees/scadegdrillform.h"
#include "topics/pitch/solfege/soldrill.h"
#include "topics/pitch/solfege/soldrillform.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTimer>

using namespace pitchtest;

namespace {

const char *mainTable(int topic)
{
    switch (topic) {
    case 114: return "M_INT";
    case 112: return "M_SCA";
    case 115: return "M_JAZSCA";
    case 113: return "M_SCADEG";
    case 135: return "M_SOL";
    default: return "M_SCAHOMKEY";
    }
}

// The question type of a pitch drill and the types its level allows.
int questionTypeOf(TDrill *drill)
{
    if (auto *d = qobject_cast<TMIntDrill *>(drill))
        return d->questionType;
    if (auto *d = qobject_cast<TMScaDrill *>(drill))
        return d->questionType;
    if (auto *d = qobject_cast<TMScaHomKeyDrill *>(drill))
        return d->questionType;
    if (auto *d = qobject_cast<TMScaDegDrill *>(drill))
        return d->questionType;
    if (qobject_cast<TMSolDrill *>(drill))
        return 0;
    return -1;
}

class Session : public coursetest::TestSession
{
public:
    using coursetest::TestSession::TestSession;
    QSharedPointer<TClass> currentClass() const override { return QSharedPointer<TClass>(); }
    QSharedPointer<TClass> currentClass() override { return QSharedPointer<TClass>(); }
    QSharedPointer<TSyllabusList> syllabusList() const override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabusList() override { return syllabi; }
    QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>::create();
};

// Answers the modal windows of a practice run: message boxes with OK, the result window and any
// other dialog by closing it, counting the result windows.
class ModalHand : public QObject
{
public:
    ModalHand()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                boxes << box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : void(box->close());
            } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
                if (auto *page = dialog->findChild<TResultForm *>()) {
                    // Continue, as the student goes on to the next question.
                    ++results;
                    pages << page->grab();
                    page->continueButton()->click();
                } else {
                    dialog->reject();
                }
            }
        });
        m_timer.start(10);
    }
    QStringList boxes;
    int results = 0;
    QList<QPixmap> pages;

private:
    QTimer m_timer;
};

// Chooses the right answer, or a wrong one, with the window's own buttons.
bool chooseAnswer(TDrillForm *form, bool right)
{
    if (auto *f = qobject_cast<TMIntDrillForm *>(form)) {
        auto *d = static_cast<TMIntDrill *>(f->drill);
        const TMidiPlayNoteList &n = d->questionNotes;
        const int answer = intervalOf(n.at(0), n.at(1));
        for (int c : d->choices)
            if ((c == answer) == right)
                if (QRadioButton *b = f->buttonForInterval(c)) {
                    b->click();
                    return true;
                }
        return false;
    }
    if (auto *f = qobject_cast<TMScaDrillForm *>(form)) {
        auto *d = static_cast<TMScaDrill *>(f->drill);
        for (int i = 0; i < d->choices.size(); ++i)
            if ((f->answers[i]->text() == d->scale->displayName()) == right) {
                f->answers[i]->click();
                return true;
            }
        return false;
    }
    if (auto *f = qobject_cast<TMScaHomKeyDrillForm *>(form)) {
        auto *d = static_cast<TMScaHomKeyDrill *>(f->drill);
        f->answers[right ? d->correctChoice : (d->correctChoice + 1) % 6]->click();
        return true;
    }
    if (auto *f = qobject_cast<TMScaDegDrillForm *>(form)) {
        TMScaDegDrill *d = f->degreeDrill();
        if (d->questionType == TMScaDegDrill::DegreeQuestion) {
            for (QAbstractButton *b : f->degreeButtons()->buttons())
                if ((f->degreeButtons()->id(b) == d->degrees.value(0)) == right) {
                    b->click();
                    return true;
                }
            return false;
        }
        // Melodies: the degrees typed into the boxes, the first one wrong for a wrong answer.
        if (f->answerBoxes().size() != d->degrees.size() || d->answeredWithSyllables())
            return false;
        for (int j = 0; j < d->degrees.size(); ++j) {
            const int degree = j == 0 && !right ? d->degrees.at(j) % 7 + 1 : d->degrees.at(j);
            QTest::keyClicks(f->answerBoxes().at(j), QString::number(degree));
        }
        return true;
    }
    if (auto *f = qobject_cast<TMSolDrillForm *>(form)) {
        auto *d = static_cast<TMSolDrill *>(f->drill);
        f->degreeButtons[(right ? d->questionDegree : d->questionDegree % 7 + 1) - 1]->click();
        return true;
    }
    return false;
}

} // namespace

class TestPitchContent : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

    QString stats(int level)
    {
        QSqlQuery q(db);
        q.exec(QString("select PRAC_ATTEMPTED, PRAC_CORRECT from G_STATS where LEVEL_DEF_NUM = %1").arg(level));
        return q.next() ? q.value(0).toString() + QLatin1Char(',') + q.value(1).toString() : QString("<none>");
    }

private slots:
    void initTestCase()
    {
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_FLUIDSYNTH", "1");
        qputenv("DISABLE_ALSA_MIDI", "1");
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
        VERIFY_OK(result, TSolfegeList::instance().load(result, db));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        int melodyRows = 0;
        const QStringList melodyProblems = loadMelodyData(db, melodyRows);
        QVERIFY2(melodyProblems.isEmpty(), qPrintable(melodyProblems.join('\n')));
        TTopicManager::installInSession();
        // The staff draws with the music font of the build's share folder.
        const QByteArray share = qgetenv("VELNOR_SHARE_DIR");
        if (!share.isEmpty())
            setResourceFolder(QString::fromLocal8Bit(share));
    }

    // Each drill window with a question and its result page after a wrong answer, written as PNG files
    // for a look (under Xvfb when run by hand).
    void screenshots_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("questionType");
        QTest::newRow("intervals-identify") << 114 << 150016 << 0;
        QTest::newRow("intervals-enter") << 114 << 151003 << 1;
        QTest::newRow("intervals-inverse") << 114 << 151004 << 2;
        QTest::newRow("scales-clickin") << 112 << 151101 << 0;
        QTest::newRow("scales-fix") << 112 << 151101 << 1;
        QTest::newRow("scales-identify") << 112 << 151101 << 2;
        QTest::newRow("homekeys-scale") << 117 << 151304 << 1;
        QTest::newRow("homekeys-degree") << 117 << 151304 << 2;
        QTest::newRow("scaledegrees-degree") << 113 << 150010 << 0;
        QTest::newRow("scaledegrees-melody") << 113 << 152002 << 1;
        QTest::newRow("scaledegrees-solfege") << 113 << 152004 << 1;
        QTest::newRow("solfege-handsigns") << 135 << 152103 << 0;
    }

    void screenshots()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, levelNumber);
        QFETCH(int, questionType);
        TRegisteredTopic *topic = registeredTopic(topicNumber);
        std::unique_ptr<TTopicLevel> level(topic->createLevel());
        level->levelDefNum = levelNumber;
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(levelNumber, topicNumber, mainTable(topicNumber));
        VERIFY_OK(result, batch.load(result, false));
        VERIFY_OK(result, level->read(result, batch, mainTable(topicNumber), TPitchRange()));
        std::unique_ptr<TDrill> drill(topic->createDrill(nullptr));
        drill->useTopicLevel(level.get(), {});
        std::unique_ptr<QWidget> window(topic->createDrillForm(drill.get(), nullptr));
        auto *form = qobject_cast<TDrillForm *>(window.get());
        QVERIFY(form);
        for (int i = 0; i < 200; ++i) {
            VERIFY_OK(result, form->startQuestion(result));
            if (questionTypeOf(drill.get()) == questionType)
                break;
        }
        QCOMPARE(questionTypeOf(drill.get()), questionType);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString dir = QStringLiteral(VELNOR_PITCH_GRAB_DIR);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(form->grab().save(dir + "/" + name + "-question.png"));
        // A window's own solfege ladder is a tool window of its own.
        if (QWidget *ladder = form->solfegeWindow(); ladder && ladder->isVisible())
            QVERIFY(ladder->grab().save(dir + "/" + name + "-ladder.png"));
        if (!chooseAnswer(form, false)) {
            // Staff questions: the answer as it stands (the given note, or the written scale).
        }
        form->storeAnswer();
        drill->checkAnswer();
        auto *page = static_cast<TResultForm *>(drill->buildResultForm(nullptr));
        QVERIFY(page);
        page->prepareToShow();
        page->resize(640, 480);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(page->grab().save(dir + "/" + name + "-result.png"));
        page->hide();
    }

    // The parent scales of the home key questions are in the catalogue.
    void parentScalesExist()
    {
        for (int number : {1, 2, 3})
            QVERIFY(TScaleList::instance()->findScale(number));
    }

    // The melodic minor comes down as the natural minor, so a descending identify question neither asks
    // it nor offers its name (which would fit the natural minor's notes as well). The supplied level
    // of harmonic and melodic minor scales asks them up and up-then-down, where both are asked and
    // both offered every time.
    void melodicMinorIsNamedOnlyWhereItDiffers()
    {
        TScale *melodic = TScaleList::instance()->findScale(3);
        QVERIFY(melodic);
        TMidiPlayNoteList notes;
        melodic->playNotes(notes, TDirectionClass::dirUpDown);
        QVERIFY(notes.size() >= 15);
        const int tonic = notes.first().noteNum;
        QSet<int> up, down;
        for (int i = 0; i < notes.size(); ++i)
            (i < 8 ? up : down) << (notes.at(i).noteNum - tonic + 120) % 12;
        QCOMPARE(up, (QSet<int>{0, 2, 3, 5, 7, 9, 11}));
        QCOMPARE(down, (QSet<int>{0, 2, 3, 5, 7, 8, 10}));

        TRegisteredTopic *topic = registeredTopic(112);
        std::unique_ptr<TTopicLevel> stored(topic->createLevel());
        stored->levelDefNum = 150007;
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(150007, 112, mainTable(112));
        VERIFY_OK(result, batch.load(result, false));
        VERIFY_OK(result, stored->read(result, batch, mainTable(112), TPitchRange()));
        auto *level = static_cast<TMScaLevel *>(stored.get());
        QVERIFY(level->questions[2] && level->scales.scaleUp && level->scales.scaleUpDown && !level->scales.scaleDown);
        level->questions[0] = level->questions[1] = false;
        auto askedAndOffered = [&](QSet<int> &asked, QSet<int> &directions, QSet<int> &offered) {
            std::unique_ptr<TDrill> made(topic->createDrill(nullptr));
            made->useTopicLevel(level, {});
            auto *drill = static_cast<TMScaDrill *>(made.get());
            for (int i = 0; i < 200; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                asked << drill->scale->SCALE_NUM;
                directions << drill->direction;
                QSet<int> choices;
                for (int c = 0; c < drill->choices.count(); ++c)
                    choices << drill->choices.at(c)->SCALE_NUM;
                if (drill->direction == TDirectionClass::dirDown)
                    offered += choices;
                else
                    QCOMPARE(choices, (QSet<int>{3, 4}));
            }
        };
        QSet<int> asked, directions, offered;
        askedAndOffered(asked, directions, offered);
        QCOMPARE(asked, (QSet<int>{3, 4}));
        QCOMPARE(directions, (QSet<int>{int(TDirectionClass::dirUp), int(TDirectionClass::dirUpDown)}));

        // Descending only, with the natural minor beside them: the melodic minor drops out.
        level->scales.scales.append(TScaleList::instance()->findScale(2));
        level->scales.scaleUp = level->scales.scaleUpDown = false;
        level->scales.scaleDown = true;
        asked.clear();
        directions.clear();
        offered.clear();
        askedAndOffered(asked, directions, offered);
        QCOMPARE(asked, (QSet<int>{2, 4}));
        QCOMPARE(directions, QSet<int>{int(TDirectionClass::dirDown)});
        QCOMPARE(offered, (QSet<int>{2, 4}));
    }

    void everySuppliedLevelAsksItsQuestions_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("levelNumber");
        for (int topic : {114, 112, 115, 117, 113, 135}) {
            const QList<int> levels = suppliedLevels(db, topic);
            QVERIFY(levels.size() >= 2);
            for (int level : levels)
                QTest::newRow(qPrintable(QString("%1/%2").arg(topic).arg(level))) << topic << level;
        }
    }

    void everySuppliedLevelAsksItsQuestions()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, levelNumber);
        TRegisteredTopic *topic = registeredTopic(topicNumber);
        QVERIFY(topic);
        std::unique_ptr<TTopicLevel> level(topic->createLevel());
        level->levelDefNum = levelNumber;
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(levelNumber, topicNumber, mainTable(topicNumber));
        VERIFY_OK(result, batch.load(result, false));
        VERIFY_OK(result, level->read(result, batch, mainTable(topicNumber), TPitchRange()));
        QCOMPARE(level->check(), QString());
        std::unique_ptr<TDrill> drill(topic->createDrill(nullptr));
        drill->useTopicLevel(level.get(), {});
        QSet<int> types;
        for (int i = 0; i < 150; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            types << questionTypeOf(drill.get());
        }
        QSqlQuery q(db);
        QVERIFY(q.exec(QString("select * from %1 where LEVEL_DEF_NUM = %2").arg(mainTable(topicNumber)).arg(levelNumber)));
        QVERIFY(q.next());
        int allowed = 0;
        for (int i = 1; i <= 3; ++i) {
            const int column = q.record().indexOf(QString("QUESTION_%1").arg(i));
            if (column >= 0)
                allowed += q.value(column).toInt();
        }
        QCOMPARE(types.size(), allowed);
    }

    // Practice of each topic: one question answered right and one wrong through the window's buttons,
    // a result page for each, and the day's statistics written.
    void practiceWritesStatistics_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("levelNumber");
        // Whether the session reads the topic records, and with them the stored level rows; without
        // them a level keeps its class's defaults (the scale rows: their stored levels also ask
        // staff questions, which chooseAnswer does not answer). The records are read into the
        // process-wide registered topics, so the rows without them come first.
        QTest::addColumn<bool>("storedLevel");
        QTest::newRow("scales") << 112 << 151102 << false;
        QTest::newRow("jazz scales") << 115 << 151201 << false;
        QTest::newRow("intervals") << 114 << 150012 << true;
        QTest::newRow("home keys") << 117 << 151301 << true;
        QTest::newRow("scale degrees") << 113 << 150009 << true;
        QTest::newRow("scale degree melodies") << 113 << 152001 << true;
        QTest::newRow("solfege hand signs") << 135 << 152101 << true;
    }

    void practiceWritesStatistics()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, levelNumber);
        QFETCH(bool, storedLevel);
        // A student of its own for each row: a topic may have several rows.
        static int lastStudent = 5400;
        const int student = ++lastStudent;
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'p%1', '', '')").arg(student));
        velnor::test::SettingsScope settings;
        settings->midiOutput = false;
        settings->databaseCloud = false;
        Session session(db, student);
        auto *syllabus = new TSyllabus;
        syllabus->SYLLABUS_NUM = 15;
        syllabus->SYLLABUS_NAME = QStringLiteral("Standard");
        session.syllabi->append(syllabus);
        // The topics' records name each topic's level table: without them no level row is read.
        TTaskResult loadResult;
        if (storedLevel)
            VERIFY_OK(loadResult, TTopicManager::of(session)->load(loadResult, db, 0, false));
        TLevelList *list = syllabus->ensureTopicLevels(topicNumber, TTopicManager::of(session).data());
        QVERIFY(list);
        for (int number : suppliedLevels(db, topicNumber)) {
            auto *level = new TLevel;
            TTaskResult result;
            VERIFY_OK(result, level->readByNumber(result, db, number, false));
            list->append(level);
        }
        topicpractice::chooseLevel(levelNumber);
        QWidget mainWindow;
        auto *toolBar = new TActivityToolBar(&mainWindow);
        coursetest::ManualClock clock;
        ModalHand hand;
        {
            TPractiseRunner runner(&session, &mainWindow, &mainWindow, nullptr, toolBar);
            runner.setParent(nullptr);
            runner.setClock(&clock);
            QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
            VERIFY_OK(runner.result, runner.start(15, topicNumber));
            QTRY_VERIFY(runner.questionRunner()->currentForm());
            for (bool right : {true, false}) {
                TDrillForm *form = runner.questionRunner()->currentForm();
                QVERIFY(form);
                QVERIFY2(questionTypeOf(form->drill) >= 0 && !form->drill->questionDescription.isEmpty(),
                         qPrintable(hand.boxes.join('\n')));
                QVERIFY(chooseAnswer(form, right));
                const int results = hand.results;
                form->submitAnswer();
                QTRY_COMPARE(hand.results, results + 1);
                QCOMPARE(runner.drill()->correct, right);
                clock.advance(1000);
            }
            runner.questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
        }
        levelchooser::setFactory({});
        QCOMPARE(hand.results, 2);
        QCOMPARE(stats(levelNumber), QString("2,1"));
    }
};

VELNOR_TEST_CLASS(TestPitchContent);
#include "tst_pitchcontent.moc"
