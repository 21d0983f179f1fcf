// The scale home key topic: the catalogue's home keys checked against the parent scales' step patterns,
// level checks and storage, both question types (no wrong answer holding the mode's notes) and the drill
// window answered with its buttons.
#include "pitchtestutil.h"

#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "core/random.h"
#include "runtime/question/resultpage.h"
#include "theory/interval.h"
#include "topics/pitch/scalehomekeys/homkeydrill.h"
#include "topics/pitch/scalehomekeys/homkeydrillform.h"
#include "topics/pitch/scalehomekeys/homkeylevel.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace pitchtest;

class TestHomeKeyTopic : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    TRegisteredTopic *topic = nullptr;

    std::unique_ptr<TMScaHomKeyDrill> drillOn(TMScaHomKeyLevel *level)
    {
        auto drill = std::make_unique<TMScaHomKeyDrill>(topic, nullptr);
        drill->useTopicLevel(level, {});
        return drill;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
        topic = registeredTopic(117);
        QVERIFY(topic);
    }

    // Every home key the supplied levels use: the mode is its parent scale rotated to the degree, and
    // TRANSPOSE is the semitones from the mode's tonic up to the parent's, one the drill can move by.
    void homeKeysMatchTheirParents()
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("select distinct SCALE_NUM from M_SCAHOMKEY_L"));
        int checked = 0;
        while (q.next()) {
            const int number = q.value(0).toInt();
            TScaleHomeKey *homeKey = TScaleHomeKeyList::instance()->findHomeKey(number);
            QVERIFY2(homeKey && homeKey->sourceScale, qPrintable(QString::number(number)));
            const int parent = homeKey->sourceScale->SCALE_NUM;
            QVERIFY(parent >= 1 && parent <= 3);
            // The melodic minor's modes come from its ascending form.
            const QList<int> parentPattern = scalePattern(parent);
            const int degree = homeKey->DEGREE;
            QVERIFY(degree >= 1 && degree <= 7);
            const int offset = parentPattern.at(degree - 1);
            QList<int> rotated;
            for (int i = 0; i < 7; ++i)
                rotated << (parentPattern.at((degree - 1 + i) % 7) - offset + 12) % 12;
            rotated << 12;
            QCOMPARE(rotated, scalePattern(number));
            const int transpose = (12 - offset) % 12;
            QCOMPARE(homeKey->TRANSPOSE, transpose);
            QVERIFY(QList<int>({0, 1, 3, 5, 7, 8, 9, 10}).contains(transpose));
            QCOMPARE(intervalSemitones(homeKey->transposeInterval()), transpose);
            ++checked;
        }
        QCOMPARE(checked, 13);
    }

    void check()
    {
        TMScaHomKeyLevel level;
        QCOMPARE(level.check(), QString("You must select at least two scales!"));
        level.questions[0] = false;
        QCOMPARE(level.check(), QString("You must select a question type!"));
        level.questions[1] = true;
        TScaleHomeKeyList::instance()->selectByScaleNumbers({6, 7}, level.modes);
        QCOMPARE(level.check(), QString());
    }

    // The modes come back in the order written; a mode the catalogue lacks is dropped on reading.
    void levelRoundTrip()
    {
        TTaskResult result;
        auto level = readLevel<TMScaHomKeyLevel>(db, 151303, 117, "M_SCAHOMKEY", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QCOMPARE(level->modes.scaleNumbers(), QList<int>({20, 21, 22, 23, 24, 25}));
        QVERIFY(level->questions[0] && level->questions[1]);
        level->questions[0] = false;
        TScaleHomeKeyList::instance()->selectByScaleNumbers({25, 6, 20}, level->modes);
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SCAHOMKEY"));
        VERIFY_RUN(db, "insert into M_SCAHOMKEY_L (LEVEL_DEF_NUM, SCALE_NUM) values (151303, 32)");
        auto again = readLevel<TMScaHomKeyLevel>(db, 151303, 117, "M_SCAHOMKEY", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QVERIFY(!again->questions[0] && again->questions[1]);
        const QList<int> numbers = again->modes.scaleNumbers();
        QCOMPARE(QSet<int>(numbers.begin(), numbers.end()), QSet<int>({25, 6, 20}));
    }

    // Home scale questions: the right answer's tonic lies the home key's interval above the mode's
    // tonic (worked out from letters and semitones) and no other answer repeats it with its scale.
    void homeScaleQuestions()
    {
        TTaskResult result;
        auto level = readLevel<TMScaHomKeyLevel>(db, 151304, 117, "M_SCAHOMKEY", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->questions[1] = false;
        auto drill = drillOn(level.get());
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->questionType, int(TMScaHomKeyDrill::HomeScale));
            QVERIFY(!isDoubleAccidental(drill->modeTonic));
            const int right = drill->correctChoice;
            const int up = (semitone(drill->choiceTonics[right], 5) - semitone(drill->modeTonic, 5) + 24) % 12;
            QCOMPARE(up, drill->homeKey->TRANSPOSE);
            const int letters = (letterOf(drill->choiceTonics[right]) - letterOf(drill->modeTonic) + 7) % 7;
            QCOMPARE(letters, (8 - drill->homeKey->DEGREE) % 7);
            QCOMPARE(drill->choiceScales[right], drill->homeKey->sourceScale);
            for (int c = 0; c < TMScaHomKeyDrill::choiceCount; ++c) {
                QVERIFY(!drill->choiceTexts[c].isEmpty());
                if (c != right)
                    QVERIFY(!(drill->choiceTonics[c] == drill->choiceTonics[right]
                              && drill->choiceScales[c] == drill->choiceScales[right]));
            }
        }
    }

    // Every supplied level, 500 seeded home scale questions: the right answer holds the mode's notes, and
    // no wrong answer holds them too (the relative minor of a major home scale, the mode under its other
    // name, the home scale spelt on an enharmonic tonic), each set worked out from the step patterns here.
    void suppliedLevelsOfferOneScaleWithTheModesNotes_data()
    {
        QTest::addColumn<int>("level");
        for (int number : suppliedLevels(db, 117))
            QTest::addRow("%d", number) << number;
    }

    void suppliedLevelsOfferOneScaleWithTheModesNotes()
    {
        QFETCH(int, level);
        TTaskResult result;
        auto l = readLevel<TMScaHomKeyLevel>(db, level, 117, "M_SCAHOMKEY", result);
        QVERIFY2(l, qPrintable(result.fullText()));
        // The home scale question asks about the level's modes whatever types the level asks.
        l->questions[0] = true;
        l->questions[1] = false;
        auto drill = drillOn(l.get());
        auto notesOf = [](int scaleNumber, int tonicName) {
            QSet<int> classes;
            for (int step : scalePattern(scaleNumber))
                classes << (semitone(tonicName, 5) + step) % 12;
            return classes;
        };
        seedRandom(velnor::test::testSeed() + unsigned(level));
        for (int i = 0; i < 500; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            const int right = drill->correctChoice;
            const QSet<int> mode = notesOf(drill->homeKey->scale->SCALE_NUM, drill->modeTonic);
            QVERIFY(!mode.isEmpty());
            QCOMPARE(notesOf(drill->choiceScales[right]->SCALE_NUM, drill->choiceTonics[right]), mode);
            for (int c = 0; c < TMScaHomKeyDrill::choiceCount; ++c)
                QVERIFY2(c == right || notesOf(drill->choiceScales[c]->SCALE_NUM, drill->choiceTonics[c]) != mode,
                         qPrintable(QStringLiteral("%1: %2 offered beside %3")
                                        .arg(drill->questionText, drill->choiceTexts[c], drill->choiceTexts[right])));
        }
    }

    void generationFailures()
    {
        TMScaHomKeyLevel level;
        auto drill = drillOn(&level);
        QCOMPARE(drill->generateQuestion(), QString("TMScaHomKeyDrill.generateQuestion: No modes selected."));
        level.questions[0] = false;
        QCOMPARE(drill->generateQuestion(), QString("TMScaHomKeyDrill.generateQuestion: No question types selected."));
    }

    // Both question types answered through the window, right and wrong; a type 2 answer with the right
    // degree and the wrong parent is wrong and names both.
    void answerThroughTheWindow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("right");
        QTest::newRow("home scale right") << 1 << true;
        QTest::newRow("home scale wrong") << 1 << false;
        QTest::newRow("degree right") << 2 << true;
        QTest::newRow("degree, wrong parent") << 2 << false;
    }

    void answerThroughTheWindow()
    {
        QFETCH(int, type);
        QFETCH(bool, right);
        TTaskResult result;
        auto level = readLevel<TMScaHomKeyLevel>(db, 151304, 117, "M_SCAHOMKEY", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->questions[0] = type == 1;
        level->questions[1] = type == 2;
        auto drill = drillOn(level.get());
        TMScaHomKeyDrillForm form(drill.get(), nullptr);
        QSignalSpy ended(&form, &TDrillForm::questionEnded);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        QCOMPARE(form.stackedWidget->currentIndex(), type - 1);
        velnor::test::MessageBoxScript boxes;
        if (type == 1) {
            int chosen = -1;
            for (int i = 0; i < 6; ++i)
                if ((i == drill->correctChoice) == right)
                    chosen = i;
            form.answers[chosen]->click();
        } else {
            form.degrees[drill->homeKey->DEGREE - 1]->click();
            // Submitting with a degree but no scale is refused.
            QCOMPARE(form.isAnswerComplete(), QString("You have not selected an answer!"));
            const int parent = drill->parentScales.indexOf(drill->homeKey->sourceScale);
            form.scales[right ? parent : (parent + 1) % 3]->click();
        }
        form.drillButtons->button(TDrillButtonBox::Submit)->click();
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(ended.count(), 1);
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        if (!right && type == 2)
            QVERIFY(drill->answerMessage.contains(QString("You chose the %1 degree").arg(TScaDeg::degreeName(drill->homeKey->DEGREE, 3))));
        QVERIFY(!drill->explanation.isEmpty());
        QVERIFY(drill->buildResultForm(nullptr));
        // The next question starts with nothing checked.
        VERIFY_OK(result, form.startQuestion(result));
        for (QRadioButton *b : form.answers)
            QVERIFY(!b->isChecked());
    }
};

VELNOR_TEST_CLASS(TestHomeKeyTopic);
#include "tst_homekeys.moc"
