// The knowledge topics' drill windows: practice through the real windows and the question runner answers
// questions right and wrong with each window's own controls, builds the result pages and writes the
// day's statistics; the windows clear and keep choices as a student expects; each window and its
// result page are grabbed for a look.
#include "knowledgetestutil.h"

#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"

#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/concepts/condrill.h"
#include "topics/knowledge/concepts/condrillform.h"
#include "topics/knowledge/ornaments/orndrill.h"
#include "topics/knowledge/ornaments/orndrillform.h"
#include "topics/knowledge/symbols/symdrill.h"
#include "topics/knowledge/symbols/symdrillform.h"
#include "topics/knowledge/terms/terdrill.h"
#include "topics/knowledge/terms/terdrillform.h"
#include "uiwidgets/tlabelwidget.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

using namespace knowledgetest;

namespace {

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

// Answers the modal windows of a practice run: message boxes with OK, the result window by going on
// (its page grabbed and its message kept), any other dialog by closing it.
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
                    ++results;
                    QStringList texts;
                    for (QLabel *label : page->findChildren<QLabel *>())
                        if (label->isVisibleTo(page) && !label->text().isEmpty())
                            texts << label->text();
                    pageTexts << texts.join('\n');
                    page->continueButton()->click();
                } else {
                    dialog->reject();
                }
            }
        });
        m_timer.start(10);
    }
    QStringList boxes;
    QStringList pageTexts;
    int results = 0;

private:
    QTimer m_timer;
};

// Chooses the right answer, or a wrong one, with the window's own controls: the radio buttons, or for
// an interpretation question a click on the example's picture.
bool chooseAnswer(TDrillForm *form, bool right)
{
    if (auto *f = qobject_cast<TFiveChoiceDrillForm *>(form)) {
        int correct = -1;
        if (auto *d = qobject_cast<TMSymDrill *>(form->drill))
            correct = d->correctIndex;
        else if (auto *d = qobject_cast<TMTerDrill *>(form->drill))
            correct = d->correctIndex;
        else if (auto *d = qobject_cast<TMConDrill *>(form->drill))
            correct = d->correctIndex;
        if (correct < 0)
            return false;
        f->answers[right ? correct : (correct + 1) % 5]->click();
        return true;
    }
    if (auto *f = qobject_cast<TMOrnDrillForm *>(form)) {
        auto *d = static_cast<TMOrnDrill *>(form->drill);
        if (d->questionType == TMOrnDrill::Type) {
            f->typeAnswers[right ? d->correctIndex : (d->correctIndex + 3) % 7]->click();
            return true;
        }
        QTest::mouseClick(f->q0Images[right ? d->correctIndex : (d->correctIndex + 1) % 4], Qt::LeftButton);
        return true;
    }
    return false;
}

// The question as the window shows it, for the checks.
QString questionType(TDrill *drill)
{
    if (auto *d = qobject_cast<TMOrnDrill *>(drill))
        return d->questionType == TMOrnDrill::Type ? "type" : "interpretation";
    return "choice";
}

} // namespace

class TestKnowledgeWindows : public QObject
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

    // A drill on a supplied level and its window, not yet showing a question.
    struct Run {
        std::unique_ptr<TTopicLevel> level;
        std::unique_ptr<TDrill> drill;
        std::unique_ptr<QWidget> window;
        TDrillForm *form() const { return qobject_cast<TDrillForm *>(window.get()); }
    };
    bool open(Run &run, int topic, int levelNumber)
    {
        TTaskResult result;
        run.level = readLevel(db, levelNumber, topic, result);
        if (!run.level)
            return false;
        run.drill.reset(registeredTopic(topic)->createDrill(nullptr));
        run.drill->useTopicLevel(run.level.get(), {});
        run.window.reset(registeredTopic(topic)->createDrillForm(run.drill.get(), nullptr));
        return run.form();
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
        TTopicManager::installInSession();
    }

    // Practice of each topic (and each ornament question type): one question answered right and one
    // wrong through the window's controls, a result page for each, and the day's statistics written.
    void practiceWritesStatistics_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("symbols") << 131 << 160000 << "choice";
        QTest::newRow("terms") << 132 << 160100 << "choice";
        QTest::newRow("concepts") << 133 << 160202 << "choice";
        QTest::newRow("ornament types") << 152 << 160300 << "type";
        QTest::newRow("ornament interpretation") << 152 << 160301 << "interpretation";
    }

    void practiceWritesStatistics()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, levelNumber);
        QFETCH(QString, expectedType);
        static int nextStudent = 5900;
        const int student = ++nextStudent;
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'k%1', '', '')").arg(student));
        velnor::test::SettingsScope settings;
        settings->midiOutput = false;
        settings->databaseCloud = false;
        Session session(db, student);
        {
            // The topics' rows (their level tables) as the program loads them at start-up.
            TTaskResult loaded;
            VERIFY_OK(loaded, TTopicManager::of(session)->load(loaded, db, 2));
        }
        auto *syllabus = new TSyllabus;
        syllabus->SYLLABUS_NUM = 15;
        syllabus->SYLLABUS_NAME = QStringLiteral("Standard");
        session.syllabi->append(syllabus);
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
                QTRY_VERIFY2(form->answering, qPrintable(hand.boxes.join(QLatin1Char('\n'))));
                QCOMPARE(form->drill->currentLevelNum(), levelNumber);
                QCOMPARE(questionType(form->drill), expectedType);
                QVERIFY2(chooseAnswer(form, right), qPrintable(hand.boxes.join('\n')));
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
        // The wrong answer's page tells what was right (the interpretation page shows its captions).
        QVERIFY2(!hand.pageTexts.value(1).isEmpty(), qPrintable(hand.pageTexts.join("\n--\n")));
    }

    // Submit without a choice asks for one and keeps the question open; a retry keeps the choice; a new
    // question starts with none even when the last answer was in the same place.
    void choicesClearAndStay_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        QTest::newRow("symbols") << 131 << 160001;
        QTest::newRow("terms") << 132 << 160101;
        QTest::newRow("concepts") << 133 << 160200;
    }

    void choicesClearAndStay()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        Run run;
        QVERIFY(open(run, topic, levelNumber));
        auto *form = qobject_cast<TFiveChoiceDrillForm *>(run.form());
        QVERIFY(form);
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        QCOMPARE(form->checkedPlace(), -1);
        QCOMPARE(form->isAnswerComplete(), QString("You have not selected an answer!"));
        form->answers[2]->click();
        QCOMPARE(form->isAnswerComplete(), QString());
        form->storeAnswer();
        run.drill->checkAnswer();
        form->retryQuestion();
        QCOMPARE(form->checkedPlace(), 2);
        VERIFY_OK(result, form->startQuestion(result));
        QCOMPARE(form->checkedPlace(), -1);
        // Closed unanswered: judged as no answer.
        form->storeAnswer();
        run.drill->checkAnswer();
        QCOMPARE(run.drill->answerMessage, QString("Answer not selected."));
        QCOMPARE(form->label->text(), QString("Define:"));
    }

    void windowSizes()
    {
        Run con;
        QVERIFY(open(con, 133, 160200));
        QCOMPARE(con.form()->minimumWidth(), 700);
        Run sym;
        QVERIFY(open(sym, 131, 160000));
        QCOMPARE(sym.form()->minimumWidth(), 500);
        Run ter;
        QVERIFY(open(ter, 132, 160100));
        QCOMPARE(ter.form()->minimumSize(), QSize(500, 350));
    }

    // The symbol is shown at a quarter of its stored size.
    void symbolPicture()
    {
        Run run;
        QVERIFY(open(run, 131, 160003));
        auto *form = static_cast<TMSymDrillForm *>(run.form());
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        auto *d = static_cast<TMSymDrill *>(run.drill.get());
        const QImage stored = QImage::fromData(d->symbol->image);
        const QPixmap shown = form->question->pixmap(Qt::ReturnByValue);
        QCOMPARE(qRound(shown.width() / shown.devicePixelRatio()), stored.width() / 4);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(form->answers[i]->text(), d->choices[i]);
    }

    // Interpretation: four pictures at their logical size; clicking the third selects q0_a2 and stores 2.
    // Type: the seven names in two columns, Lower Mordent alone in the last row.
    void ornamentWindow()
    {
        Run run;
        QVERIFY(open(run, 152, 160302));
        auto *form = static_cast<TMOrnDrillForm *>(run.form());
        auto *d = static_cast<TMOrnDrill *>(run.drill.get());
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        for (int i = 0; i < 200 && d->questionType != TMOrnDrill::Interpretation; ++i)
            VERIFY_OK(result, form->startQuestion(result));
        QCOMPARE(d->questionType, int(TMOrnDrill::Interpretation));
        QVERIFY(form->q0AnswerGroup->isVisibleTo(form) && !form->q1AnswerGroup->isVisibleTo(form));
        for (int i = 0; i < 4; ++i) {
            const QPixmap p = d->examples[i]->answerPixmap(d->useAccidentals, d->turnAfterTrills, 1.0);
            QCOMPARE(form->q0Images[i]->size(), p.size());
        }
        QTest::mouseClick(form->q0Images[2], Qt::LeftButton);
        QVERIFY(form->q0Answers[2]->isChecked());
        form->storeAnswer();
        QCOMPARE(d->answerIndex, 2);
        for (int i = 0; i < 200 && d->questionType != TMOrnDrill::Type; ++i)
            VERIFY_OK(result, form->startQuestion(result));
        QCOMPARE(d->questionType, int(TMOrnDrill::Type));
        QVERIFY(!form->q0AnswerGroup->isVisibleTo(form) && form->q1AnswerGroup->isVisibleTo(form));
        QCOMPARE(form->isAnswerComplete(), QString("You have not selected an answer!"));
        auto *grid = static_cast<QGridLayout *>(form->q1AnswerGroup->layout());
        QCOMPARE(grid->itemAtPosition(0, 0)->widget()->property("text").toString(), QString("Trill"));
        QCOMPARE(grid->itemAtPosition(0, 1)->widget()->property("text").toString(), QString("Turn"));
        QCOMPARE(grid->itemAtPosition(3, 0)->widget()->property("text").toString(), QString("Lower Mordent"));
        QVERIFY(!grid->itemAtPosition(3, 1));
    }

    // Every ornament picture, as a screen of ratio 1 shows it, holds a staff at least 44 pixels high (the
    // signs and their small accidentals read at a glance) and keeps clear of its edges, so no clef or sign
    // is cut; the window shows the question's picture whole.
    void ornamentStavesReadAtDrillSize()
    {
        const TOrnamentList &ornaments = TOrnamentList::instance();
        QVERIFY(ornaments.count() > 0);
        auto check = [](const QPixmap &pixmap, const QString &name) -> QString {
            if (pixmap.isNull())
                return QString();
            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            // Staff lines: the inked runs of a column right of the music, where the staff runs on alone
            // (the rightmost such column within the last dozen).
            QList<double> lines;
            for (int x = image.width() - 2; x >= qMax(0, image.width() - 14) && lines.size() != 5; --x) {
                lines.clear();
                int runStart = -1;
                for (int y = 0; y <= image.height(); ++y) {
                    const bool ink = y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
                    if (ink && runStart < 0)
                        runStart = y;
                    if (!ink && runStart >= 0) {
                        lines << (runStart + y - 1) / 2.0;
                        runStart = -1;
                    }
                }
            }
            if (lines.size() != 5)
                return QStringLiteral("%1: %2 staff lines").arg(name).arg(lines.size());
            if (lines.last() - lines.first() < 44)
                return QStringLiteral("%1: a staff %2 pixels high").arg(name).arg(lines.last() - lines.first());
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, 0)) >= 128 || qAlpha(image.pixel(x, image.height() - 1)) >= 128)
                    return QStringLiteral("%1: ink on the top or bottom edge at x %2").arg(name).arg(x);
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(0, y)) >= 128 || qAlpha(image.pixel(image.width() - 1, y)) >= 128)
                    return QStringLiteral("%1: ink on the left or right edge at y %2").arg(name).arg(y);
            return QString();
        };
        for (const TOrnament *o : ornaments) {
            const QString name = QStringLiteral("ornament %1").arg(o->ORNAMENT_NUM);
            for (const auto &[pixmap, kind] :
                 {std::make_pair(o->questionPixmap(false, 1.0), "written"), std::make_pair(o->questionPixmap(true, 1.0), "written, accidentals"),
                  std::make_pair(o->answerPixmap(false, false, 1.0), "played"),
                  std::make_pair(o->answerPixmap(true, false, 1.0), "played, accidentals"),
                  std::make_pair(o->answerPixmap(false, true, 1.0), "played, turn")}) {
                const QString fault = check(pixmap, name + QStringLiteral(", ") + QLatin1String(kind));
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
        }

        Run run;
        QVERIFY(open(run, 152, 160302));
        auto *form = static_cast<TMOrnDrillForm *>(run.form());
        auto *d = static_cast<TMOrnDrill *>(run.drill.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TTaskResult result;
        for (int i = 0; i < 12; ++i) {
            VERIFY_OK(result, form->startQuestion(result));
            QApplication::processEvents();
            const QPixmap shown = d->ornament->questionPixmap(d->useAccidentals, 1.0);
            QVERIFY2(form->ornament->contentsRect().height() >= shown.height()
                         && form->ornament->contentsRect().width() >= shown.width(),
                     qPrintable(QStringLiteral("a %1x%2 picture in a %3x%4 label").arg(shown.width()).arg(shown.height())
                                    .arg(form->ornament->contentsRect().width()).arg(form->ornament->contentsRect().height())));
        }
    }

    // A wrong type answer shows the picture of the first catalogue ornament of the chosen type.
    void ornamentResultPage()
    {
        Run run;
        QVERIFY(open(run, 152, 160300));
        auto *d = static_cast<TMOrnDrill *>(run.drill.get());
        QCOMPARE(d->generateQuestion(), QString());
        d->answerIndex = (d->correctIndex + 1) % 7;
        d->checkAnswer();
        auto *page = static_cast<TResultForm *>(d->buildResultForm(nullptr));
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisibleTo(page))
                texts << label->text();
        const QStringList names = TOrnamentList::typeNames();
        QVERIFY2(texts.contains(QString("Question - %1").arg(names.at(d->correctIndex))), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QString("Your Answer - %1").arg(names.at(d->answerIndex))), qPrintable(texts.join('|')));
    }

    // Each window with a question and its result page after a wrong answer, written as PNG files for a
    // look (under Xvfb when run by hand).
    void screenshots_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("ornamentType");
        QTest::newRow("symbols") << 131 << 160004 << -1;
        QTest::newRow("terms") << 132 << 160104 << -1;
        QTest::newRow("concepts") << 133 << 160202 << -1;
        QTest::newRow("ornaments-interpretation") << 152 << 160302 << 0;
        QTest::newRow("ornaments-type") << 152 << 160302 << 1;
    }

    void screenshots()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        QFETCH(int, ornamentType);
        Run run;
        QVERIFY(open(run, topic, levelNumber));
        TDrillForm *form = run.form();
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        if (auto *d = qobject_cast<TMOrnDrill *>(run.drill.get())) {
            for (int i = 0; i < 200 && d->questionType != ornamentType; ++i)
                VERIFY_OK(result, form->startQuestion(result));
            QCOMPARE(d->questionType, ornamentType);
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString dir = QStringLiteral(VELNOR_KNOWLEDGE_GRAB_DIR);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(form->grab().save(dir + "/" + name + "-question.png"));
        QVERIFY(chooseAnswer(form, false));
        form->storeAnswer();
        run.drill->checkAnswer();
        auto *page = static_cast<TResultForm *>(run.drill->buildResultForm(nullptr));
        QVERIFY(page);
        page->prepareToShow();
        // At least the size the page takes for its content, as the result window shows it.
        page->resize(page->sizeHint().expandedTo(QSize(640, 480)));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(page->grab().save(dir + "/" + name + "-result.png"));
        page->hide();
    }
};

VELNOR_TEST_CLASS(TestKnowledgeWindows);
#include "tst_knowledgewindows.moc"
