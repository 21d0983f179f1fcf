// The instrument topics' drill windows: practice through the real windows and the question runner answers
// each question type right and wrong with the window's own controls, builds the result pages and writes
// the day's statistics; the windows show what the drill offers, the recognition window plays the pack's
// sample of the question's instrument, and each window and result page is grabbed for a look.
#include "instrumenttestutil.h"

#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "generators/generatorfixture.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "topics/practicerunnertest.h"

#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationsystem.h"
#include "notation/notationvoice.h"
#include "core/random.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "records/schoolclass.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/coursefixture.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/question/resultpage.h"
#include "sound/front/audiosystem.h"
#include "sound/wave/wavesystemnull.h"
#include "topicsframework/cataloguenumbers.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/instrumentkeys/inskeydrill.h"
#include "topics/knowledge/instrumentkeys/inskeydrillform.h"
#include "topics/knowledge/instrumentknowledge/insknodrill.h"
#include "topics/knowledge/instrumentknowledge/insknodrillform.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"
#include "topics/knowledge/instrumentranges/insrandrillform.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"
#include "topics/knowledge/instrumentrecognition/insrecdrillform.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "topics/knowledge/instrumenttransposition/instradrillform.h"
#include "notationview/notepalette.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include <QToolButton>
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tlabelwidget.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

using namespace instrumenttest;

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

// Clicks across the notation until the bar is chosen, as a student clicks a bar; false when no click
// reaches it.
bool clickBar(TMInsRanDrillForm *form, int bar)
{
    auto *d = static_cast<TMInsRanDrill *>(form->drill);
    TNotation *notation = form->notation;
    TNotationScore *score = notation->score();
    notation->refresh();
    const TNotationBar *target = score->barAt(bar);
    if (!target)
        return false;
    QWidget *canvas = notation->canvasWidget();
    const int x = score->toPixels(target->system->position.x + target->position.x) + score->toPixels(target->width()) / 2;
    for (int y = 1; y < canvas->height(); y += 3) {
        QTest::mouseMove(canvas, QPoint(x, y));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        if (d->chosenBar == bar)
            return true;
    }
    return false;
}

// Clicks down the first bar until the part is chosen.
bool clickPart(TMInsTraDrillForm *form, int part)
{
    auto *d = static_cast<TMInsTraDrill *>(form->drill);
    TNotation *notation = form->notation;
    TNotationScore *score = notation->score();
    notation->refresh();
    const TNotationBar *bar = score->barAt(0);
    QWidget *canvas = notation->canvasWidget();
    const int x = score->toPixels(bar->system->position.x + bar->position.x) + score->toPixels(bar->width()) / 2;
    for (int y = 1; y < canvas->height(); y += 3) {
        QTest::mouseMove(canvas, QPoint(x, y));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        if (d->chosenAnswer == part - 1)
            return true;
    }
    return false;
}

// Writes one note on the answer staff with the palette and the mouse: the accidental on the palette,
// then clicks down the first bar until the note stands on the pitch's line or space (each miss is taken
// off again).
bool writeNote(TMInsTraDrillForm *form, const TPitch &pitch)
{
    static const char *buttons[5] = {"btnDblFlat", "btnFlat", "btnNatural", "btnSharp", "btnDblSharp"};
    TNotation *notation = form->notation;
    TNotationScore *score = notation->score();
    notation->refresh();
    const TNotationBar *bar = score->barAt(0);
    QWidget *canvas = notation->canvasWidget();
    const int x = score->toPixels(bar->system->position.x + bar->position.x) + score->toPixels(bar->width()) / 3;
    const int target = pitch.octave * 7 + int(pitch.noteName) / 5;
    TNotationPart *part = score->part(1);
    for (int y = 1; y < canvas->height(); y += 2) {
        const int accidental = int(pitch.noteName) % 5;
        if (accidental != 2)
            if (QToolButton *b = form->notePalette->button(buttons[accidental]))
                if (!b->isChecked())
                    QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseMove(canvas, QPoint(x, y));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        TMidiPlayNoteList notes;
        part->toPlayNotes(notes, 0);
        for (const TMidiPlayNote &n : notes) {
            if (n.isRest())
                continue;
            const TPitch entered = n.pitch();
            if (entered.octave * 7 + int(entered.noteName) / 5 == target)
                return entered.noteName == pitch.noteName;
        }
        if (part->countEventSlots(true, 0) > 0)
            form->clearAnswer();
    }
    return false;
}

// Chooses the right answer, or a wrong one, with the window's own controls.
bool chooseAnswer(TDrillForm *form, bool right)
{
    if (auto *f = qobject_cast<TMInsKeyDrillForm *>(form)) {
        auto *d = static_cast<TMInsKeyDrill *>(form->drill);
        int wrong = 0;
        while (wrong == d->correctAnswer || !f->answers[wrong]->isVisibleTo(f))
            ++wrong;
        f->answers[right ? d->correctAnswer : wrong]->click();
        return true;
    }
    if (auto *f = qobject_cast<TMInsKnoDrillForm *>(form)) {
        auto *d = static_cast<TMInsKnoDrill *>(form->drill);
        int wrong = 0;
        while (wrong == d->correctIndex || (d->twoFamilyAnswers() && (wrong == 3 || wrong == 4)))
            ++wrong;
        f->answers[right ? d->correctIndex : wrong]->click();
        return true;
    }
    if (auto *f = qobject_cast<TMInsRanDrillForm *>(form)) {
        auto *d = static_cast<TMInsRanDrill *>(form->drill);
        return clickBar(f, right ? d->trueBar : (d->trueBar + 1) % 4);
    }
    if (auto *f = qobject_cast<TMInsTraDrillForm *>(form)) {
        auto *d = static_cast<TMInsTraDrill *>(form->drill);
        if (d->isChoice())
            return clickPart(f, 1 + (right ? d->correctAnswer : (d->correctAnswer + 1) % 3));
        const TPitch note = d->answerChoices[d->correctAnswer].first().pitch();
        // A wrong answer: the next letter up.
        return writeNote(f, right ? note : TPitch(stepLetter(note.noteName, TDirectionClass::dirUp),
                                                   note.noteName / 5 == 6 ? note.octave + 1 : note.octave));
    }
    if (auto *f = qobject_cast<TMInsRecDrillForm *>(form)) {
        auto *d = static_cast<TMInsRecDrill *>(form->drill);
        f->answers[right ? d->correctIndex : (d->correctIndex + 1) % d->instrumentChoices.count()]->click();
        return true;
    }
    return false;
}

// The question type the drill asked.
int questionType(TDrill *drill)
{
    if (auto *d = qobject_cast<TMInsKeyDrill *>(drill))
        return d->questionType;
    if (auto *d = qobject_cast<TMInsKnoDrill *>(drill))
        return d->questionType;
    if (auto *d = qobject_cast<TMInsRanDrill *>(drill))
        return d->professional ? 1 : 0;
    if (auto *d = qobject_cast<TMInsTraDrill *>(drill))
        return d->questionType;
    return 0;
}

} // namespace

class TestInstrumentWindows : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    // The melody generator's content (note sets, rhythm fragments) as the program loads it at start-up.
    std::unique_ptr<velnor::test::GeneratorContent> generators;

    QString stats(int level, int student)
    {
        QSqlQuery q(db);
        q.exec(QString("select PRAC_ATTEMPTED, PRAC_CORRECT from G_STATS where LEVEL_DEF_NUM = %1 and USER_NUM = %2")
                   .arg(level).arg(student));
        return q.next() ? q.value(0).toString() + QLatin1Char(',') + q.value(1).toString() : QString("<none>");
    }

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
    // Starts questions until one of the type comes (bounded).
    bool startType(Run &run, int type)
    {
        TTaskResult result;
        for (int i = 0; i < 400; ++i) {
            if (!run.form()->startQuestion(result))
                return false;
            if (questionType(run.drill.get()) == type)
                return true;
        }
        return false;
    }

private slots:
    void cleanupTestCase() { generators.reset(); }
    void initTestCase()
    {
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_FLUIDSYNTH", "1");
        qputenv("DISABLE_ALSA_MIDI", "1");
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        generators.reset(new velnor::test::GeneratorContent);
        QVERIFY2(generators->ok(), qPrintable(generators->error));
        TTopicManager::installInSession();
    }

    // Practice of each topic and question type: answered right and wrong through the window's controls,
    // a result page for each, and the day's statistics written.
    void practiceWritesStatistics_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("type");
        QTest::newRow("keys common") << 144 << 161000 << 0;
        QTest::newRow("keys other") << 144 << 161001 << 1;
        for (int t = 0; t < 9; ++t)
            QTest::newRow(qPrintable(QString("knowledge %1").arg(t))) << 151 << 161104 << t;
        QTest::newRow("ranges comfortable") << 142 << 161200 << 0;
        QTest::newRow("ranges professional") << 142 << 161201 << 1;
        QTest::newRow("recognition") << 145 << 161302 << 0;
        QTest::newRow("transposition choose written") << 143 << 161403 << 0;
        QTest::newRow("transposition choose concert") << 143 << 161403 << 1;
        QTest::newRow("transposition write written") << 143 << 161402 << 2;
        QTest::newRow("transposition write concert") << 143 << 161402 << 3;
    }

    void practiceWritesStatistics()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, levelNumber);
        QFETCH(int, type);
        static int nextStudent = 6100;
        const int student = ++nextStudent;
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'i%1', '', '')").arg(student));
        velnor::test::SettingsScope settings;
        settings->midiOutput = false;
        settings->databaseCloud = false;
        Session session(db, student);
        {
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
        int answered = 0;
        {
            TPractiseRunner runner(&session, &mainWindow, &mainWindow, nullptr, toolBar);
            runner.setParent(nullptr);
            runner.setClock(&clock);
            QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
            VERIFY_OK(runner.result, runner.start(15, topicNumber));
            QTRY_VERIFY(runner.questionRunner()->currentForm());
            // Questions of other types are answered right until the wanted one comes (bounded).
            for (int round = 0; round < 60 && answered < 2; ++round) {
                TDrillForm *form = runner.questionRunner()->currentForm();
                QVERIFY(form);
                QTRY_VERIFY2(form->answering, qPrintable(hand.boxes.join(QLatin1Char('\n'))));
                QCOMPARE(form->drill->currentLevelNum(), levelNumber);
                const bool wanted = questionType(form->drill) == type;
                const bool right = !wanted || answered == 0;
                if (!form->isVisible()) {
                    form->show();
                    QVERIFY(QTest::qWaitForWindowExposed(form));
                }
                QVERIFY2(chooseAnswer(form, right), qPrintable(hand.boxes.join('\n')));
                QCOMPARE(form->isAnswerComplete(), QString());
                const int results = hand.results;
                form->submitAnswer();
                QTRY_COMPARE(hand.results, results + 1);
                QCOMPARE(runner.drill()->correct, right);
                if (wanted)
                    ++answered;
                clock.advance(1000);
            }
            runner.questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
        }
        levelchooser::setFactory({});
        QCOMPARE(answered, 2);
        const QStringList counts = stats(levelNumber, student).split(',');
        QCOMPARE(counts.size(), 2);
        QCOMPARE(counts.at(0).toInt(), hand.results);
        QCOMPARE(counts.at(1).toInt(), hand.results - 1);
        // The wrong answer's page tells what was right.
        QVERIFY2(!hand.pageTexts.last().isEmpty(), qPrintable(hand.pageTexts.join("\n--\n")));
    }

    // Keys: a question offering six keys hides the seventh button; a new question starts unchecked.
    void keysWindow()
    {
        Run run;
        QVERIFY(open(run, 144, 161001));
        auto *form = static_cast<TMInsKeyDrillForm *>(run.form());
        auto *d = static_cast<TMInsKeyDrill *>(run.drill.get());
        QVERIFY(startType(run, 1));
        int shown = 0;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(form->answers[i]->isVisibleTo(form), d->keyChoices[i].noteName != TNoteNameClass::nnNone);
            if (form->answers[i]->isVisibleTo(form)) {
                QCOMPARE(form->answers[i]->text(), d->keyChoices[i].text);
                ++shown;
            }
        }
        QVERIFY(shown < 7);
        QVERIFY(!form->answers[6]->isVisibleTo(form));
        QCOMPARE(form->isAnswerComplete(), QString("You have not selected an answer!"));
        form->answers[0]->click();
        form->storeAnswer();
        QCOMPARE(d->chosenAnswer, 0);
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        QCOMPARE(form->answerGroup->checkedId(), -1);
        QCOMPARE(form->minimumSize(), QSize(500, 350));
    }

    // Knowledge: as many buttons as answers (never more than ten, the right one among them); the rest hidden.
    void knowledgeWindow()
    {
        Run run;
        QVERIFY(open(run, 151, 161104));
        auto *form = static_cast<TMInsKnoDrillForm *>(run.form());
        auto *d = static_cast<TMInsKnoDrill *>(run.drill.get());
        QSet<int> counts;
        TTaskResult result;
        for (int i = 0; i < 200; ++i) {
            VERIFY_OK(result, form->startQuestion(result));
            counts << d->answerTexts.size();
            QCOMPARE(form->question->text(), d->questionText);
            QCOMPARE(form->instrument->text(), d->instrument->name);
            for (int b = 0; b < 10; ++b) {
                QCOMPARE(form->answers[b]->isVisibleTo(form), b < d->answerTexts.size());
                if (b < d->answerTexts.size())
                    QCOMPARE(form->answers[b]->text(), d->answerTexts.at(b));
            }
            QCOMPARE(form->answerGroup->checkedId(), -1);
            form->answers[d->correctIndex]->click();
        }
        // Long answer lists are cut to ten, short ones hide the surplus buttons.
        QVERIFY(counts.contains(10));
        QVERIFY(*std::min_element(counts.begin(), counts.end()) < 10);
    }

    // Ranges: four bars, each a high note over a low note, each staff's clef by its note; a click moves
    // the green mark; a click beside the bars clears it.
    void rangesWindow()
    {
        Run run;
        QVERIFY(open(run, 142, 161202));
        auto *form = static_cast<TMInsRanDrillForm *>(run.form());
        auto *d = static_cast<TMInsRanDrill *>(run.drill.get());
        TTaskResult result;
        VERIFY_OK(result, form->startQuestion(result));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TNotationScore *score = form->notation->score();
        QCOMPARE(score->partCount(), 2);
        QCOMPARE(score->part(0)->partName, QString("Top"));
        for (int bar = 0; bar < 4; ++bar) {
            for (int p = 0; p < 2; ++p) {
                TNotationMeasure *m = score->part(p)->measureOrNull(bar);
                QVERIFY(m);
                const TPitch &pitch = p == 0 ? d->ranges[bar].high : d->ranges[bar].low;
                QCOMPARE(int(m->clefType), pitch.noteNumber() < 60 ? int(TClefTypeClass::ctBass) : int(TClefTypeClass::ctTreble));
            }
        }
        QCOMPARE(form->isAnswerComplete(), QString("You have not selected an answer!"));
        QVERIFY(clickBar(form, 2));
        QVERIFY(clickBar(form, 3));
        const QColor green(109, 189, 69);
        for (int bar = 0; bar < 4; ++bar)
            QCOMPARE(score->part(0)->measureOrNull(bar)->backgroundColour == green, bar == 3);
        QCOMPARE(form->isAnswerComplete(), QString());
        form->chooseBar(-1);
        QCOMPARE(d->chosenBar, -1);
        for (int bar = 0; bar < 4; ++bar)
            QVERIFY(score->part(1)->measureOrNull(bar)->backgroundColour != green);
    }

    // Transposition: choosing answer 2 after answer 1 leaves only answer 2 green, the question staff
    // chooses nothing; a written single note offers only the whole note and the accidentals.
    void transpositionWindow()
    {
        Run run;
        QVERIFY(open(run, 143, 161404));
        auto *form = static_cast<TMInsTraDrillForm *>(run.form());
        auto *d = static_cast<TMInsTraDrill *>(run.drill.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(startType(run, 1));
        TNotationScore *score = form->notation->score();
        QCOMPARE(score->partCount(), 4);
        QVERIFY(form->notePalette->isHidden());
        QCOMPARE(form->isAnswerComplete(), QString("You have not selected an answer!"));
        form->choosePart(0);
        QCOMPARE(d->chosenAnswer, -1);
        QVERIFY(clickPart(form, 1));
        QVERIFY(clickPart(form, 2));
        const QColor green(109, 189, 69);
        QVERIFY(score->part(2)->measureAt(0)->backgroundColour == green);
        QVERIFY(score->part(1)->measureAt(0)->backgroundColour != green);
        form->storeAnswer();
        QCOMPARE(d->chosenAnswer, 1);
        Run single;
        QVERIFY(open(single, 143, 161402));
        auto *writeForm = static_cast<TMInsTraDrillForm *>(single.form());
        writeForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(writeForm));
        QVERIFY(startType(single, 2));
        QCOMPARE(writeForm->notation->score()->partCount(), 2);
        QVERIFY(!writeForm->notePalette->isHidden());
        QCOMPARE(writeForm->isAnswerComplete(), QString());
        QVERIFY(writeForm->notePalette->button("btnSharp")->isEnabled());
    }

    // Transposition on a 1366 x 768 screen, placed over a main window of 1366 x 740 as the question runner
    // places it: every supplied level's question shows its music whole (every bar of the question and of
    // the answer staves, no scroll bar), the window keeping its fixed-size hint.
    void transpositionMusicShowsWhole_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        for (int level : instrumenttest::suppliedLevels(db, 143))
            for (int type = 0; type < 4; ++type) {
                TTaskResult result;
                std::unique_ptr<TTopicLevel> read = readLevel(db, level, 143, result);
                if (read && static_cast<TMInsTraLevel *>(read.get())->questionTypes[type])
                    QTest::addRow("%d-%d", level, type) << level << type;
            }
    }

    void transpositionMusicShowsWhole()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        // The screen first: the form, its child, goes before it.
        QWidget screen;
        screen.resize(1366, 768);
        Run run;
        QVERIFY(open(run, 143, level));
        auto *form = static_cast<TMInsTraDrillForm *>(run.form());
        // A window of the fixed-size kind, whose size the placement sets.
        QVERIFY(form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QWidget anchor(&screen);
        anchor.setGeometry(0, 0, 1366, 740);
        form->QWidget::setParent(&screen, Qt::Widget);
        form->setAnchorWindow(&anchor);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (int question = 0; question < 4; ++question) {
            seedRandom(velnor::test::testSeed() + unsigned(level * 10 + type * 100 + question));
            QVERIFY(startType(run, type));
            velnor::test::settle();
            TNotation *n = form->notation;
            const QString sizes = QStringLiteral("question %1: score %2x%3 in %4x%5, window %6x%7")
                                      .arg(question)
                                      .arg(n->canvasWidget()->width())
                                      .arg(n->canvasWidget()->height())
                                      .arg(n->viewport()->width())
                                      .arg(n->viewport()->height())
                                      .arg(form->width())
                                      .arg(form->height());
            QVERIFY2(!n->horizontalScrollBar()->isVisible() && !n->verticalScrollBar()->isVisible()
                         && n->canvasWidget()->width() <= n->viewport()->width()
                         && n->canvasWidget()->height() <= n->viewport()->height(),
                     qPrintable(sizes));
            // All the bars on one system: the student compares the parts bar by bar.
            QCOMPARE(n->score()->systemCount(), 1);
            QVERIFY2(anchor.geometry().contains(form->geometry()), qPrintable(sizes));
        }
        auto *d = static_cast<TMInsTraDrill *>(run.drill.get());
        if (type >= 2) {
            // A single note is written as a whole note; a melody from the crotchet, which the dot makes a
            // dotted crotchet at the first note.
            QVERIFY(form->notePalette->button(d->melody ? "btnDur4" : "btnDur1")->isChecked());
            if (d->melody) {
                QTest::mouseClick(form->notePalette->button("btnDot1"), Qt::LeftButton);
                QVERIFY(writeNote(form, d->answerChoices[d->correctAnswer].first().pitch()));
                const TNotationEvent *first = form->notation->score()->part(1)->measureAt(0)->voiceAt(0)->event(0);
                QCOMPARE(first->duration, 4);
                QCOMPARE(first->dotCount, 1);
            }
        }
    }

    // For the eye, under a window manager on a 1366 x 768 screen (VELNOR_SCREENSHOT_DIR set, an X server):
    // the highest transposition level's choice of melodies over a main window, its result page after a
    // wrong choice, and a written piccolo part.
    void transpositionOnTheScreen_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("instrument");
        QTest::newRow("choice") << 161404 << 0 << 0;
        QTest::newRow("piccolo") << 161404 << 3 << 6;
    }

    void transpositionOnTheScreen()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        QFETCH(int, instrument);
        if (qEnvironmentVariableIsEmpty("VELNOR_SCREENSHOT_DIR") || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Pictures of the screen only under an X server with VELNOR_SCREENSHOT_DIR set.");
        QWidget anchor;
        anchor.setWindowTitle(QStringLiteral("Main window"));
        anchor.setGeometry(0, 0, 1366, 740);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        Run run;
        QVERIFY(open(run, 143, level));
        if (instrument > 0) {
            auto *l = static_cast<TMInsTraLevel *>(run.level.get());
            l->instruments.items.clear();
            TInstrumentData::instance().instrumentsByNumbers(l->instruments, {instrument});
        }
        auto *form = static_cast<TMInsTraDrillForm *>(run.form());
        form->setAnchorWindow(&anchor);
        QVERIFY(startType(run, type));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QString name = QStringLiteral("instrument_transposition_") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(velnor::test::saveScreen(name + QStringLiteral("_question.png")));
        QVERIFY(chooseAnswer(form, false));
        form->storeAnswer();
        run.drill->checkAnswer();
        form->hide();
        auto *page = static_cast<TResultForm *>(run.drill->buildResultForm(nullptr));
        page->setWindowTitle(QStringLiteral("Result"));
        page->prepareToShow();
        page->resize(page->sizeHint().expandedTo(QSize(640, 480)).boundedTo(QSize(1326, 680)));
        page->move((1366 - page->width()) / 2, 30);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(velnor::test::saveScreen(name + QStringLiteral("_result.png")));
        page->hide();
    }

    // Recognition: the window shows the drill's names in order, hides the surplus, plays the pack's sample
    // of the question's instrument, and keeps for the result page the played sample and the chosen
    // instrument's (the same one when the played instrument is chosen).
    void recognitionSound()
    {
        velnor::test::SettingsScope settings;
        settings->waveOutputDevice = QStringLiteral("Null Output");
        settings->currentWaveOutputDevice = QStringLiteral("Null Output");
        TAudioSystem *audio = TAudioSystem::instance();
        TTaskResult result;
        VERIFY_OK(result, audio->openWaveOutput(result));
        auto *output = qobject_cast<TWaveOutputNull *>(audio->currentWaveOutput());
        QVERIFY(output);
        output->setPaced(false);
        output->setCapture(true);
        // What the output plays for given bytes.
        auto played = [&](const QByteArray &bytes) -> QVector<float> {
            audio->stopAll();
            output->clearCapture();
            if (!audio->playSoundData(bytes, nullptr, false, 1.0f).isEmpty())
                return {};
            if (!QTest::qWaitFor([&] { return !audio->isWavePlaying(); }, 20000))
                return {};
            return output->captured();
        };
        Run run;
        QVERIFY(open(run, 145, 161300));
        auto *form = static_cast<TMInsRecDrillForm *>(run.form());
        auto *d = static_cast<TMInsRecDrill *>(run.drill.get());
        VERIFY_OK(result, form->startQuestion(result));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(form->answers[i]->isVisibleTo(form), i < d->instrumentChoices.count());
            if (i < d->instrumentChoices.count())
                QCOMPARE(form->answers[i]->text(), d->instrumentChoices.at(i)->name);
        }
        audio->stopAll();
        output->clearCapture();
        form->playQuestion();
        QTRY_VERIFY_WITH_TIMEOUT(!audio->isWavePlaying(), 20000);
        const QVector<float> heard = output->captured();
        QVERIFY(!heard.isEmpty());
        // The pack's file of the question's instrument and sample number, read here by its name.
        QFile file(QString(":/topics/instruments/%1%2.ogg").arg(d->correctInstrument->WAVE_FILE_PREFIX).arg(d->sampleNumber));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray packBytes = file.readAll();
        QCOMPARE(d->correctSample, packBytes);
        QCOMPARE(heard, played(packBytes));
        // Another instrument's sample sounds different.
        const TInstrument *other = d->instrumentChoices.at((d->correctIndex + 1) % d->instrumentChoices.count());
        QByteArray otherBytes;
        QVERIFY(other->loadSample(1, otherBytes));
        QVERIFY(played(otherBytes) != heard);
        // Choosing the played instrument keeps the very sample heard; another keeps one of its own.
        form->answers[d->correctIndex]->click();
        form->storeAnswer();
        QCOMPARE(d->answeredInstrument, d->correctInstrument);
        QCOMPARE(d->answerSample, d->correctSample);
        form->answers[(d->correctIndex + 1) % d->instrumentChoices.count()]->click();
        form->storeAnswer();
        QCOMPARE(d->answeredInstrument, other);
        bool ownSample = false;
        for (int n = 1; n <= other->NUMBER_WAVE_FILES; ++n) {
            QByteArray bytes;
            QVERIFY(other->loadSample(n, bytes));
            ownSample = ownSample || bytes == d->answerSample;
        }
        QVERIFY(ownSample);
        audio->stopAll();
    }

    // The result pages: knowledge names question, instrument and answer; ranges puts the caption over the
    // true range and the student's bar below only when wrong; recognition shows one picture frame when
    // right and both when wrong, with its sentences as caption.
    void resultPages()
    {
        {
            Run run;
            QVERIFY(open(run, 151, 161100));
            auto *d = static_cast<TMInsKnoDrill *>(run.drill.get());
            QCOMPARE(d->generateQuestion(), QString());
            d->chosenAnswer = (d->correctIndex + 1) % d->answerTexts.size();
            if (d->twoFamilyAnswers())
                d->chosenAnswer = 0;
            d->checkAnswer();
            auto *page = static_cast<TResultForm *>(d->buildResultForm(nullptr));
            QStringList texts;
            for (QLabel *label : page->findChildren<QLabel *>())
                if (label->isVisibleTo(page))
                    texts << label->text();
            const QString expected = QString("The answer to the question <i>'%1' (%2)</i> is <i>'%3'</i>.<br><br>Your answer was <i>'%4'</i>.")
                                         .arg(d->questionText, d->instrument->name, d->correctText(), d->answerTexts.at(d->chosenAnswer));
            QVERIFY2(texts.contains(expected), qPrintable(texts.join('|')));
        }
        for (bool right : {true, false}) {
            Run run;
            QVERIFY(open(run, 142, 161202));
            auto *d = static_cast<TMInsRanDrill *>(run.drill.get());
            QCOMPARE(d->generateQuestion(), QString());
            d->chosenBar = right ? d->trueBar : (d->trueBar + 2) % 4;
            d->checkAnswer();
            QCOMPARE(d->correct, right);
            if (!right)
                QCOMPARE(d->answerMessage, d->captionText);
            auto *page = static_cast<TResultForm *>(d->buildResultForm(nullptr));
            QCOMPARE(page->scoreTwoBottom()->isVisibleTo(page), !right);
            QCOMPARE(page->scoreTwoTop()->score()->part(0)->measureCount(), 1);
            QStringList texts;
            for (QLabel *label : page->findChildren<QLabel *>())
                if (label->isVisibleTo(page))
                    texts << label->text();
            QVERIFY2(texts.contains(QString("Correct - %1").arg(d->captionText)), qPrintable(texts.join('|')));
        }
        for (bool right : {true, false}) {
            Run run;
            QVERIFY(open(run, 145, 161302));
            auto *d = static_cast<TMInsRecDrill *>(run.drill.get());
            QCOMPARE(d->generateQuestion(), QString());
            d->answerIndex = right ? d->correctIndex : (d->correctIndex + 1) % d->instrumentChoices.count();
            d->answeredInstrument = d->instrumentChoices.at(d->answerIndex);
            d->checkAnswer();
            auto *page = static_cast<TResultForm *>(d->buildResultForm(nullptr));
            auto *widget = page->findChild<TMInsRecResultWidget *>();
            QVERIFY(widget);
            QVERIFY(widget->correctAnswer->isVisibleTo(page));
            QCOMPARE(widget->userAnswer->isVisibleTo(page), !right);
            QStringList texts;
            for (QLabel *label : page->findChildren<QLabel *>())
                if (label->isVisibleTo(page))
                    texts << label->text();
            const QString expected = right ? d->resultText
                                           : d->resultText + "  You chose " + d->answeredInstrument->name + ".";
            QVERIFY2(texts.contains(expected), qPrintable(texts.join('|')));
        }
    }

    // A horn's part, written a fifth above its sounds, stands on a staff that suits it: on every horn
    // question of every supplied transposition level, in the window and on the result page, a staff whose
    // notes the treble or the bass clef keeps within two ledger lines of the staff shows them so, and none
    // floats further out towards the staff above or below.
    void hornNotesStayOnTheirStaves()
    {
        // Staff positions count 10 a line from the middle line; the staff reaches 20 either way.
        const int furthest = 20 + 2 * 10 + 5;
        auto reach = [](const QList<const TNotationNote *> &notes, int clef) {
            int most = 0;
            for (const TNotationNote *note : notes)
                most = qMax(most, qAbs(notation::staffPositionOf(note->noteName, note->octave, clef)));
            return most;
        };
        auto farStaves = [&](TNotationScore *score) {
            QStringList found;
            for (int p = 0; p < score->partCount(); ++p) {
                QList<const TNotationNote *> notes;
                int shown = 0;
                int clef = -1;
                for (int b = 0; b < score->part(p)->measureCount(); ++b) {
                    TNotationMeasure *m = score->part(p)->measureOrNull(b);
                    clef = m->clefType;
                    for (int v = 0; v < m->voiceCount(); ++v)
                        for (int e = 0; e < m->voiceOrNull(v)->eventCount(); ++e) {
                            const TNotationEvent *event = m->voiceOrNull(v)->event(e);
                            for (int n = 0; n < event->notes.count(); ++n) {
                                notes << event->notes.note(n);
                                shown = qMax(shown, qAbs(event->notes.note(n)->staffPosition));
                            }
                        }
                }
                const int best = qMin(reach(notes, TClefTypeClass::ctTreble), reach(notes, TClefTypeClass::ctBass));
                if (shown > furthest && best <= furthest)
                    found << QStringLiteral("%1 (clef %2) reaches %3, its notes fit within %4")
                                 .arg(score->part(p)->partName)
                                 .arg(clef)
                                 .arg(shown)
                                 .arg(best);
            }
            return found;
        };
        int horns = 0;
        for (int number : suppliedLevels(db, 143)) {
            Run run;
            QVERIFY(open(run, 143, number));
            TDrillForm *form = run.form();
            auto *d = static_cast<TMInsTraDrill *>(run.drill.get());
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            seedRandom(velnor::test::testSeed() + unsigned(number));
            int asked = 0;
            for (int i = 0; i < 600 && asked < 12; ++i) {
                TTaskResult result;
                VERIFY_OK(result, form->startQuestion(result));
                if (!d->instrument->name.contains(QLatin1String("Horn")))
                    continue;
                ++asked;
                const QString question =
                    QStringLiteral("level %1, %2, type %3").arg(number).arg(d->instrumentName()).arg(d->questionType);
                QStringList found = farStaves(static_cast<TMInsTraDrillForm *>(form)->notation->score());
                QVERIFY2(found.isEmpty(), qPrintable(question + QStringLiteral(": ") + found.join(QStringLiteral("; "))));
                // A wrong choice; a written answer is left empty (the result shows the right one).
                if (d->isChoice())
                    QVERIFY2(chooseAnswer(form, false), qPrintable(question));
                form->storeAnswer();
                run.drill->checkAnswer();
                auto *page = static_cast<TResultForm *>(run.drill->buildResultForm(nullptr));
                QVERIFY(page);
                found = farStaves(page->scoreOne()->score());
                QVERIFY2(found.isEmpty(),
                         qPrintable(question + QStringLiteral(", result: ") + found.join(QStringLiteral("; "))));
            }
            horns += asked;
        }
        QVERIFY(horns > 0);
    }

    // Each window with a question and its result page after a wrong answer, written as PNG files for a
    // look (under Xvfb when run by hand).
    void screenshots_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("type");
        QTest::newRow("keys-other") << 144 << 161002 << 1;
        QTest::newRow("knowledge-held") << 151 << 161104 << 5;
        QTest::newRow("ranges") << 142 << 161202 << 1;
        QTest::newRow("recognition") << 145 << 161302 << 0;
        QTest::newRow("transposition-choose") << 143 << 161404 << 0;
        QTest::newRow("transposition-write") << 143 << 161402 << 2;
    }

    void screenshots()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        QFETCH(int, type);
        Run run;
        QVERIFY(open(run, topic, levelNumber));
        TDrillForm *form = run.form();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(startType(run, type));
        velnor::test::settle();
        const QString dir = QStringLiteral(VELNOR_INSTRUMENT_GRAB_DIR);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(form->grab().save(dir + "/" + name + "-question.png"));
        QVERIFY(chooseAnswer(form, false));
        form->storeAnswer();
        run.drill->checkAnswer();
        auto *page = static_cast<TResultForm *>(run.drill->buildResultForm(nullptr));
        QVERIFY(page);
        page->prepareToShow();
        page->resize(page->sizeHint().expandedTo(QSize(640, 480)));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        velnor::test::settle();
        QVERIFY(page->grab().save(dir + "/" + name + "-result.png"));
        page->hide();
        TAudioSystem::instance()->stopAll();
    }
};

VELNOR_TEST_CLASS(TestInstrumentWindows);
#include "tst_instrumentwindows.moc"
