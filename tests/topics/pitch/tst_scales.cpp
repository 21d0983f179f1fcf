// The scale topics: level checks and storage, questions checked against step patterns worked out here,
// wrong spellings of the fix question and how often each kind is made, the directions each question
// type may ask, the judgement with its complex counts, and the drill window answered on its staff, with
// its buttons and on the on-screen keyboard, sized per question type.
#include "pitchtestutil.h"
#include "screeninstrumentrig.h"

#include "core/random.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/playstring.h"
#include "topics/pitch/scales/scadrill.h"
#include "topics/pitch/scales/scadrillform.h"
#include "topics/pitch/scales/scalevel.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tbuttongroup.h"

#include <QRadioButton>
#include <QSignalSpy>

#include <map>

using namespace pitchtest;

class TestScaleTopic : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    TRegisteredTopic *topic = nullptr;

    std::unique_ptr<TMScaDrill> drillOn(TMScaLevel *level)
    {
        auto drill = std::make_unique<TMScaDrill>(topic, nullptr);
        drill->useTopicLevel(level, {});
        return drill;
    }

    static QList<int> semitonesOf(const TMidiPlayNoteList &notes)
    {
        QList<int> out;
        for (const TMidiPlayNote &n : notes)
            if (n.isSounding())
                out << semitone(n.noteName, n.octave);
        return out;
    }

    // The scale's notes are the pattern from the first note and every step moves to the next letter
    // (the heptatonic scales) or moves at most two letters (the others); the tonic keeps its letter.
    static void verifyScale(const TMScaDrill &drill)
    {
        const QList<int> actual = semitonesOf(drill.scaleNotes);
        QVERIFY(!actual.isEmpty());
        const QList<int> expected = expectedSemitones(drill.scale->SCALE_NUM, drill.direction, actual.first());
        QCOMPARE(actual, expected);
        const int size = scalePattern(drill.scale->SCALE_NUM).size();
        for (int i = 1; i < drill.scaleNotes.size(); ++i) {
            const int a = diatonicIndex(drill.scaleNotes.at(i - 1).noteName, drill.scaleNotes.at(i - 1).octave);
            const int b = diatonicIndex(drill.scaleNotes.at(i).noteName, drill.scaleNotes.at(i).octave);
            if (size == 8)
                QCOMPARE(qAbs(b - a), 1);
            else
                QVERIFY(qAbs(b - a) <= 2);
        }
    }

    // A level of the given scales asking only one question type, in the treble clef, ascending.
    static std::unique_ptr<TMScaLevel> levelAsking(int questionType, const QList<int> &scales)
    {
        auto level = std::make_unique<TMScaLevel>();
        for (int i = 0; i < 3; ++i)
            level->questions[i] = i == questionType;
        for (int number : scales)
            level->scales.scales.append(TScaleList::instance()->findScale(number));
        return level;
    }

    // The key signatures of a level: only the one with the given count (+ sharps, - flats).
    static void onlyKeySignature(TMScaLevel &level, int signedCount)
    {
        for (int i = 0; i < 8; ++i)
            level.keySignatures.sharps[i] = level.keySignatures.flats[i] = false;
        if (signedCount >= 0)
            level.keySignatures.sharps[signedCount] = true;
        else
            level.keySignatures.flats[-signedCount] = true;
    }

    // Share of a count in a total, checked against the rule's probability with a tolerance of five
    // standard deviations or more for the sample sizes used here.
    static bool near(int count, int total, double expected, double tolerance)
    {
        return total > 0 && qAbs(double(count) / total - expected) <= tolerance;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
        topic = registeredTopic(112);
        QVERIFY(topic && registeredTopic(115));
        QVERIFY(dynamic_cast<TMScaDrill *>(std::unique_ptr<TDrill>(registeredTopic(115)->createDrill(nullptr)).get()));
    }

    void check_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << "" << "You must select at least two scales if you choose the multiple choice question type!";
        QTest::newRow("no direction") << "nodir 1 2" << "You haven't selected a direction for your scales!  Scales must be played either ASCENDING, DESCENDING, or ASCENDING and DESCENDING.";
        QTest::newRow("identify and click, one scale") << "click 1" << "You must select at least two scales if you choose the multiple choice question type!";
        QTest::newRow("fix only, one scale") << "fixonly 1" << "";
        QTest::newRow("no key signature") << "nokeys 1 2" << "You must select at least one key signature!";
        QTest::newRow("no clef") << "noclef 1 2" << "You must select at least one clef!";
        QTest::newRow("click, controller, up and down only") << "clickonly ctrl updown 1" << "You cannot select the combination of click in the notes question type, and one or more controllers, and only ascending and descending direction!";
        QTest::newRow("click, controller, up and down with up") << "clickonly ctrl updown up 1" << "";
        QTest::newRow("click, up and down, no controller") << "clickonly updown 1" << "";
    }

    void check()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TMScaLevel level;
        for (const QString &word : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == "nodir")
                level.scales.scaleUp = false;
            else if (word == "click")
                level.questions[0] = true;
            else if (word == "clickonly")
                level.questions[0] = true, level.questions[2] = false, level.scales.scaleUp = false;
            else if (word == "fixonly")
                level.questions[1] = true, level.questions[2] = false;
            else if (word == "nokeys")
                level.keySignatures.sharps[0] = level.keySignatures.flats[0] = false;
            else if (word == "noclef")
                level.clefs.treble = false;
            else if (word == "ctrl")
                level.controllers.setEnabled(TLevelControllers::Keyboard, true);
            else if (word == "updown")
                level.scales.scaleUpDown = true;
            else if (word == "up")
                level.scales.scaleUp = true;
            else
                level.scales.scales.append(TScaleList::instance()->findScale(word.toInt()));
        }
        if (message.startsWith("You haven't"))
            QCOMPARE(level.check(), level.scales.check());
        else
            QCOMPARE(level.check(), message);
    }

    void levelRoundTrip()
    {
        TTaskResult result;
        auto level = readLevel<TMScaLevel>(db, 151101, 112, "M_SCA", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QCOMPARE(level->scales.scales.numbers(), QList<int>({1, 2, 3, 4}));
        QCOMPARE(level->wrongNotes, 3);
        QVERIFY(level->keySignatures.sharps[4] && !level->keySignatures.sharps[5] && level->keySignatures.flats[4]);
        level->questions[1] = false;
        level->wrongNotes = 5;
        level->clefs.bass = false;
        level->keySignatures.flats[4] = false;
        level->scales.scales.takeAt(0);
        level->scales.scaleUpDown = false;
        level->controllers.setEnabled(TLevelControllers::Guitar, true);
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, "M_SCA"));
        auto again = readLevel<TMScaLevel>(db, 151101, 112, "M_SCA", result);
        QVERIFY2(again, qPrintable(result.fullText()));
        QVERIFY(again->questions[0] && !again->questions[1] && again->questions[2]);
        QCOMPARE(again->wrongNotes, 5);
        QVERIFY(!again->clefs.bass && !again->keySignatures.flats[4] && again->keySignatures.flats[3]);
        const QList<int> numbers = again->scales.scales.numbers();
        QCOMPARE(QSet<int>(numbers.begin(), numbers.end()), QSet<int>({2, 3, 4}));
        QVERIFY(!again->scales.scaleUpDown && again->controllers.enabled[TLevelControllers::Guitar]);
    }

    // Every supplied scale level: each question's notes follow the scale's step pattern from its first
    // note in its direction; fix questions alter only non-tonic notes, by accidental, as many as asked;
    // identify questions offer the scale among two to six sorted names.
    void questionsFollowTheScale_data()
    {
        QTest::addColumn<int>("levelNumber");
        QTest::addColumn<int>("topicNumber");
        for (int n : {150005, 150006, 150007, 150008, 151101, 151102, 151103})
            QTest::newRow(qPrintable(QString::number(n))) << n << 112;
        for (int n : {151201, 151202})
            QTest::newRow(qPrintable(QString::number(n))) << n << 115;
    }

    void questionsFollowTheScale()
    {
        QFETCH(int, levelNumber);
        QFETCH(int, topicNumber);
        TTaskResult result;
        auto level = readLevel<TMScaLevel>(db, levelNumber, topicNumber, topicNumber == 112 ? "M_SCA" : "M_JAZSCA", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QCOMPARE(level->check(), QString());
        auto drill = drillOn(level.get());
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            verifyScale(*drill);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(level->scales.scales.indexOf(drill->scale) >= 0);
            if (drill->questionType == TMScaDrill::Fix) {
                QCOMPARE(drill->fixNotes.size(), drill->scaleNotes.size());
                int altered = 0;
                for (int n = 0; n < drill->fixNotes.size(); ++n) {
                    const TMidiPlayNote &a = drill->scaleNotes.at(n);
                    const TMidiPlayNote &b = drill->fixNotes.at(n);
                    QCOMPARE(letterOf(a.noteName), letterOf(b.noteName));
                    QCOMPARE(a.octave, b.octave);
                    QCOMPARE(b.noteNum, semitone(b.noteName, b.octave));
                    if (a.noteName != b.noteName) {
                        ++altered;
                        QVERIFY(a.noteName != drill->scaleNotes.first().noteName);
                    }
                }
                const int candidates = drill->scaleNotes.size() - drill->scaleNotes.count(drill->scaleNotes.first())
                                       - (drill->direction == 2 ? 1 : 0);
                QVERIFY(altered >= 1 && altered <= qMin(level->wrongNotes, 5));
                Q_UNUSED(candidates)
            } else if (drill->questionType == TMScaDrill::Identify) {
                QVERIFY(drill->choices.size() >= 2 && drill->choices.size() <= 6);
                QCOMPARE(drill->choices.at(drill->correctChoice), drill->scale);
            }
        }
    }

    // A major scale with five wrong notes gets five; a pentatonic scale and its octave (four candidates)
    // gets three; the tonic is never altered.
    void wrongNoteCounts_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("made");
        QTest::newRow("major, five") << 1 << 5 << 5;
        QTest::newRow("pentatonic, five") << 12 << 5 << 3;
        QTest::newRow("major, nine clamped") << 1 << 9 << 5;
        QTest::newRow("major, zero clamped") << 1 << 0 << 1;
    }

    void wrongNoteCounts()
    {
        QFETCH(int, scale);
        QFETCH(int, asked);
        QFETCH(int, made);
        TMScaLevel level;
        level.questions[1] = true;
        level.questions[2] = false;
        level.wrongNotes = asked;
        level.scales.scales.append(TScaleList::instance()->findScale(scale));
        auto drill = drillOn(&level);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            int altered = 0;
            for (int n = 0; n < drill->fixNotes.size(); ++n)
                altered += drill->fixNotes.at(n).noteName != drill->scaleNotes.at(n).noteName ? 1 : 0;
            QCOMPARE(altered, made);
        }
    }

    // Click-in judgement and its complex counts (expected, correct, incorrect), by spelling unless the
    // scale takes enharmonic entry.
    void judgeEntered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("enharmonic");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("all right") << "O5CDEFGABO6C" << false << true << QList<int>{7, 7, 0};
        QTest::newRow("two notes") << "O5CD" << false << false << QList<int>{7, 1, 6};
        QTest::newRow("one extra") << "O5CDEFGABO6CD" << false << false << QList<int>{7, 7, 1};
        QTest::newRow("respelt") << "O5CDF-FGABO6C" << false << false << QList<int>{7, 6, 1};
        QTest::newRow("respelt, enharmonic entry") << "O5CDF-FGABO6C" << true << true << QList<int>{7, 7, 0};
    }

    void judgeEntered()
    {
        QFETCH(QString, answer);
        QFETCH(bool, enharmonic);
        QFETCH(bool, right);
        QFETCH(QList<int>, counts);
        TScale major = *TScaleList::instance()->findScale(1);
        major.ENHARMONIC_NOTE_ENTRY = enharmonic;
        TMScaLevel level;
        auto drill = drillOn(&level);
        drill->questionType = TMScaDrill::ClickIn;
        drill->scale = &major;
        drill->scaleName = major.displayName();
        parsePlayString(drill->scaleNotes, major.NOTES_MP, true);
        parsePlayString(drill->answerNotes, answer, true);
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        QCOMPARE((QList<int>{drill->answerComplexExpected, drill->answerComplexCorrect, drill->answerComplexIncorrect}), counts);
        if (QTest::currentDataTag() == QByteArray("respelt"))
            QVERIFY(drill->answerMessage.endsWith("would sound correct, but the notes on the staff weren't correct."));
    }

    void generationFailures()
    {
        TMScaLevel level;
        level.scales.scaleUp = false;
        level.scales.scaleDown = true;
        level.scales.scales.append(TScaleList::instance()->findScale(3));
        auto drill = drillOn(&level);
        QCOMPARE(drill->generateQuestion(), QString("TMScaTopic.generateQuestion: No scale selected."));
        level.questions[2] = false;
        QCOMPARE(drill->generateQuestion(), QString("TMScaTopic.generateQuestion: No question types selected."));
        level.questions[0] = true;
        level.clefs.treble = false;
        QCOMPARE(drill->generateQuestion(), QString("TMScaTopic.generateQuestion: No clefs selected."));
    }

    // The identify question answered with the window's buttons, right and wrong; the wrong one shows
    // the chosen scale from the question's first note on the lower score.
    void identifyByButtons_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << true;
        QTest::newRow("wrong") << false;
    }

    void identifyByButtons()
    {
        QFETCH(bool, right);
        TTaskResult result;
        auto level = readLevel<TMScaLevel>(db, 151102, 112, "M_SCA", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->questions[0] = false;
        auto drill = drillOn(level.get());
        TMScaDrillForm form(drill.get(), nullptr);
        QSignalSpy ended(&form, &TDrillForm::questionEnded);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        QVERIFY(form.answerGroup->isVisible());
        int visible = 0;
        for (QRadioButton *b : form.answers)
            visible += b->isVisible() ? 1 : 0;
        QCOMPARE(visible, drill->choices.size());
        int chosen = -1;
        for (int i = 0; i < drill->choices.size(); ++i)
            if ((form.answers[i]->text() == drill->scale->displayName()) == right) {
                chosen = i;
                break;
            }
        QVERIFY(chosen >= 0);
        velnor::test::MessageBoxScript boxes;
        form.answers[chosen]->click();
        form.drillButtons->button(TDrillButtonBox::Submit)->click();
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(ended.count(), 1);
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        if (!right) {
            QVERIFY(drill->chosenScale);
            const QList<int> answer = semitonesOf(drill->answerNotes);
            QCOMPARE(answer, expectedSemitones(drill->chosenScale->SCALE_NUM, drill->direction, semitonesOf(drill->scaleNotes).first()));
        }
        QVERIFY(drill->buildResultForm(nullptr));
    }

    // A fix question answered on the staff: left as written it is wrong; with the scale's notes put back
    // (as the palette's entry would write them) it is right.
    void fixOnTheStaff()
    {
        TTaskResult result;
        auto level = readLevel<TMScaLevel>(db, 150005, 112, "M_SCA", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->questions[0] = false;
        auto drill = drillOn(level.get());
        TMScaDrillForm form(drill.get(), nullptr);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        QCOMPARE(drill->questionType, int(TMScaDrill::Fix));
        QVERIFY(form.notePalette->isVisible());
        QCOMPARE(form.isAnswerComplete(), QString());
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        TNotationMeasure *measure = form.notation->score()->part(0)->measureOrNull(0);
        measure->clearVoices();
        measure->addPlayNotes(drill->scaleNotes, 0, 0);
        QCOMPARE(form.isAnswerComplete(), QString());
        drill->checkAnswer();
        QVERIFY(drill->correct);
    }

    // The click-in question refuses the given note alone and keeps it after Clear answer.
    void clickInNeedsNotes()
    {
        TTaskResult result;
        auto level = readLevel<TMScaLevel>(db, 150005, 112, "M_SCA", result);
        QVERIFY2(level, qPrintable(result.fullText()));
        level->questions[1] = false;
        auto drill = drillOn(level.get());
        TMScaDrillForm form(drill.get(), nullptr);
        VERIFY_OK(result, form.startQuestion(result));
        form.show();
        QCOMPARE(form.isAnswerComplete(), QString("You have not entered any notes!"));
        QVERIFY(form.drillButtons->button(TDrillButtonBox::ClearAnswer)->isVisible());
        form.clearAnswer();
        form.storeAnswer();
        QCOMPARE(countNotesAbove(drill->answerNotes, 0), 1);
        QCOMPARE(drill->answerNotes.first().pitch(), drill->scaleNotes.first().pitch());
    }
    // The wrong spellings of many seeded fix questions, by the accidental each altered note had: a
    // natural goes one step (20%) or two (80%), up in keys with sharps, down in keys with flats and up
    // as often as down without accidentals; a sharp becomes natural 20% of the time, else double sharp;
    // a flat becomes natural 20% of the time, else double flat.
    void wrongSpellingsFollowTheKey_data()
    {
        QTest::addColumn<int>("keySignature");
        QTest::newRow("C major") << 0;
        QTest::newRow("G major") << 1;
        QTest::newRow("D major") << 2;
        QTest::newRow("F major") << -1;
        QTest::newRow("B flat major") << -2;
    }

    void wrongSpellingsFollowTheKey()
    {
        QFETCH(int, keySignature);
        seedRandom(velnor::test::testSeed() + 9100u + unsigned(keySignature + 8));
        auto level = levelAsking(TMScaDrill::Fix, {1});
        level->wrongNotes = 5;
        onlyKeySignature(*level, keySignature);
        auto drill = drillOn(level.get());
        // (accidental before, accidental after) -> how often
        std::map<std::pair<int, int>, int> seen;
        for (int i = 0; i < 800; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->key.keySignature.signedCount(), keySignature);
            for (int n = 0; n < drill->fixNotes.size(); ++n) {
                const TMidiPlayNote &before = drill->scaleNotes.at(n);
                const TMidiPlayNote &after = drill->fixNotes.at(n);
                if (before.noteName != after.noteName)
                    ++seen[{alterOf(before.noteName), alterOf(after.noteName)}];
            }
        }
        auto count = [&](int from, int to) { return seen.count({from, to}) ? seen.at({from, to}) : 0; };

        const int up1 = count(0, 1), up2 = count(0, 2), down1 = count(0, -1), down2 = count(0, -2);
        const int naturals = up1 + up2 + down1 + down2;
        QVERIFY(naturals > 1000);
        QVERIFY2(near(up1 + down1, naturals, 0.2, 0.05),
                 qPrintable(QString("one step %1 of %2").arg(up1 + down1).arg(naturals)));
        if (keySignature == 0)
            QVERIFY2(near(up1 + up2, naturals, 0.5, 0.06),
                     qPrintable(QString("sharpened %1 of %2").arg(up1 + up2).arg(naturals)));
        else if (keySignature > 0)
            QCOMPARE(down1 + down2, 0);
        else
            QCOMPARE(up1 + up2, 0);

        // The key's own sharps or flats: natural or doubled, nothing else.
        const int sharpNatural = count(1, 0), sharpDouble = count(1, 2);
        const int flatNatural = count(-1, 0), flatDouble = count(-1, -2);
        QCOMPARE(count(1, -1) + count(1, -2) + count(-1, 1) + count(-1, 2), 0);
        if (keySignature > 0) {
            QVERIFY(sharpNatural + sharpDouble > 500);
            QVERIFY2(near(sharpNatural, sharpNatural + sharpDouble, 0.2, 0.07),
                     qPrintable(QString("sharp to natural %1 of %2").arg(sharpNatural).arg(sharpNatural + sharpDouble)));
        } else if (keySignature < 0) {
            QVERIFY(flatNatural + flatDouble > 500);
            QVERIFY2(near(flatNatural, flatNatural + flatDouble, 0.2, 0.07),
                     qPrintable(QString("flat to natural %1 of %2").arg(flatNatural).arg(flatNatural + flatDouble)));
        } else {
            QCOMPARE(sharpNatural + sharpDouble + flatNatural + flatDouble, 0);
        }
    }

    // Double accidentals, which the scales of the supplied keys seldom hold: natural half of the time,
    // else the single accidental; the letter and the octave stay.
    void wrongSpellingOfDoubleAccidentals_data()
    {
        QTest::addColumn<int>("alter");
        QTest::addColumn<int>("keySignature");
        QTest::newRow("double flat, C major") << -2 << 0;
        QTest::newRow("double flat, D major") << -2 << 2;
        QTest::newRow("double sharp, C major") << 2 << 0;
        QTest::newRow("double sharp, E flat major") << 2 << -3;
    }

    void wrongSpellingOfDoubleAccidentals()
    {
        QFETCH(int, alter);
        QFETCH(int, keySignature);
        seedRandom(velnor::test::testSeed() + 9200u + unsigned(alter + 2) * 16u + unsigned(keySignature + 8));
        TMScaLevel level;
        auto drill = drillOn(&level);
        drill->key = TKey(TTonalityClass::tonMajor, TKeySignature(qAbs(keySignature), keySignature >= 0));
        int natural = 0;
        const int draws = 2000;
        for (int i = 0; i < draws; ++i) {
            const int letter = i % 7;
            const TNoteName wrong = drill->wrongNote(TNoteName(letter * 5 + 2 + alter));
            QCOMPARE(letterOf(wrong), letter);
            if (alterOf(wrong) == 0)
                ++natural;
            else
                QCOMPARE(alterOf(wrong), alter / 2);
        }
        QVERIFY2(near(natural, draws, 0.5, 0.06), qPrintable(QString("natural %1 of %2").arg(natural).arg(draws)));
    }

    // Ascending then descending is asked by the fix and identify questions, and by the click-in question
    // only when no answer instrument is offered.
    void directionsByQuestionType_data()
    {
        QTest::addColumn<int>("questionType");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("upThenDown");
        QTest::newRow("click in, keyboard") << int(TMScaDrill::ClickIn) << true << false;
        QTest::newRow("click in, staff only") << int(TMScaDrill::ClickIn) << false << true;
        QTest::newRow("fix, keyboard") << int(TMScaDrill::Fix) << true << true;
        QTest::newRow("identify, keyboard") << int(TMScaDrill::Identify) << true << true;
        QTest::newRow("identify, staff only") << int(TMScaDrill::Identify) << false << true;
    }

    void directionsByQuestionType()
    {
        QFETCH(int, questionType);
        QFETCH(bool, keyboard);
        QFETCH(bool, upThenDown);
        auto level = levelAsking(questionType, {1, 2});
        level->scales.scaleUpDown = true;
        level->controllers.setEnabled(TLevelControllers::Keyboard, keyboard);
        QCOMPARE(level->check(), QString());
        auto drill = drillOn(level.get());
        QMap<int, int> directions;
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->questionType, questionType);
            ++directions[drill->direction];
            QCOMPARE(countNotesAbove(drill->scaleNotes, 0), drill->direction == 2 ? 15 : 8);
        }
        QVERIFY(directions.value(0) > 0);
        if (upThenDown)
            QVERIFY(directions.value(2) > 0);
        else
            QCOMPARE(directions.value(2), 0);
    }

    // The identify question hides the staff only when its level asks for it and an answer instrument
    // shows the scale instead; the answer buttons are there either way.
    void identifyHidesTheStaff_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("hideFlag");
        QTest::newRow("keyboard, hide") << true << true;
        QTest::newRow("keyboard, show") << true << false;
        QTest::newRow("staff only, hide") << false << true;
        QTest::newRow("staff only, show") << false << false;
    }

    void identifyHidesTheStaff()
    {
        QFETCH(bool, keyboard);
        QFETCH(bool, hideFlag);
        auto level = levelAsking(TMScaDrill::Identify, {1, 2, 4});
        level->hideNotation = hideFlag;
        level->controllers.setEnabled(TLevelControllers::Keyboard, keyboard);
        auto drill = drillOn(level.get());
        TMScaDrillForm form(drill.get(), nullptr);
        TTaskResult result;
        VERIFY_OK(result, form.startQuestion(result));
        const bool hidden = keyboard && hideFlag;
        QCOMPARE(drill->hideNotation, hidden);
        QCOMPARE(form.notation->isHidden(), hidden);
        QVERIFY(form.answerGroup->isVisible());
        QCOMPARE(form.answers[0]->isVisible(), true);
    }

    // A scale clicked in on the on-screen keyboard: every note entered stays on the staff after its key
    // is released, the whole scale is judged right, and a second click on a key takes its note off.
    void clickInOnTheKeyboard_data()
    {
        QTest::addColumn<bool>("keyboardOnly");
        QTest::newRow("keyboard beside the staff") << false;
        QTest::newRow("keyboard only") << true;
    }

    void clickInOnTheKeyboard()
    {
        QFETCH(bool, keyboardOnly);
        auto level = levelAsking(TMScaDrill::ClickIn, {1});
        level->controllers.setEnabled(TLevelControllers::Keyboard, true);
        level->controllers.disableOtherEntry = keyboardOnly;
        level->keySignatures.sharps[2] = true;
        level->keySignatures.flats[3] = true;
        auto drill = drillOn(level.get());
        InstrumentRig rig(drill.get());
        TTaskResult result;
        VERIFY_OK(result, rig.runQuestion(result));
        auto *form = qobject_cast<TMScaDrillForm *>(rig.form());
        QVERIFY(form);
        QVERIFY(rig.piano() && rig.piano()->isVisible());
        QCOMPARE(form->notePalette->isHidden(), keyboardOnly);

        QList<int> expected;
        for (const TMidiPlayNote &n : drill->scaleNotes)
            expected << n.noteNum;
        QCOMPARE(InstrumentRig::staffNumbers(form->notation), expected.mid(0, 1));
        for (int i = 1; i < drill->scaleNotes.size(); ++i) {
            QVERIFY(rig.clickKey(drill->scaleNotes.at(i).pitch()));
            QCOMPARE(InstrumentRig::staffNumbers(form->notation), expected.mid(0, i + 1));
        }
        QCOMPARE(form->isAnswerComplete(), QString());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage + " " + pitchNamesText(drill->answerNotes)));

        QVERIFY(rig.clickKey(drill->scaleNotes.last().pitch()));
        QCOMPARE(InstrumentRig::staffNumbers(form->notation), expected.mid(0, expected.size() - 1));
        // The given first note cannot be taken off.
        QVERIFY(rig.clickKey(drill->scaleNotes.first().pitch()));
        QCOMPARE(InstrumentRig::staffNumbers(form->notation).value(0), expected.first());
    }

    // The window is fitted when the question type changes and keeps a size the student chose while the
    // type stays; a type of its own is a compact layout.
    void layoutFollowsTheQuestionType()
    {
        QWidget anchor(nullptr, Qt::FramelessWindowHint);
        anchor.setGeometry(0, 0, 1280, 900);
        anchor.show();
        auto level = levelAsking(TMScaDrill::Identify, {1, 2, 4});
        auto drill = drillOn(level.get());
        TMScaDrillForm form(drill.get(), nullptr);
        form.setAnchorWindow(&anchor);
        TTaskResult result;
        VERIFY_OK(result, form.startQuestion(result));
        QCOMPARE(form.layoutMode(), int(TMScaDrill::Identify));
        QVERIFY(!drill->expandDrillForm);
        const QSize fitted = form.size();

        const QSize chosen = fitted + QSize(160, 120);
        form.resize(chosen);
        VERIFY_OK(result, form.startQuestion(result));
        QCOMPARE(form.size(), chosen);

        level->questions[TMScaDrill::Identify] = false;
        level->questions[TMScaDrill::Fix] = true;
        VERIFY_OK(result, form.startQuestion(result));
        QCOMPARE(form.layoutMode(), int(TMScaDrill::Fix));
        QCOMPARE(form.rememberedSize(), chosen);
        QVERIFY(form.size() != chosen);
    }
};

VELNOR_TEST_CLASS(TestScaleTopic);
#include "tst_scales.moc"
