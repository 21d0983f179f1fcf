// Key signatures: the level's checks and storage, every supplied level's questions checked against key
// theory computed here (tonics from the circle of fifths), the drill window answered right and wrong,
// the result page, and the level editor.
#include "tests/topics/reading/readingtestutil.h"
#include "leveledit/selectors/tselectclefs.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationsigns.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "theory/key.h"
#include "topics/reading/keysignatures/keysigdrill.h"
#include "topics/reading/keysignatures/keysigdrillform.h"
#include "topics/reading/keysignatures/keysigleveleditor.h"
#include "uiwidgets/tbuttongroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// Looks up the registered key signature topic; initTestCase fails the run when it is missing, so
// the later tests can call createDrillForm and createLevelEditor on it without a null check.
TRegisteredTopic *keySigTopic()
{
    return readingtest::topic(keysignatures::topicNumber);
}

// Reads stored level number from the M_KEYSIG table; callers treat a null result as a failure and
// print result.fullText() to say why.
std::unique_ptr<TMKeySigLevel> readLevel(TTaskResult &result, const QSqlDatabase &db, int number)
{
    return readingtest::readLevel<TMKeySigLevel>(result, db, number, keysignatures::topicNumber, QStringLiteral("M_KEYSIG"));
}

// Builds the topic's drill on a level the caller keeps alive, often a local TMKeySigLevel, for as
// long as the drill is used.
std::unique_ptr<TMKeySigDrill> drillOn(TMKeySigLevel *level)
{
    return readingtest::drillOn<TMKeySigDrill>(level, keysignatures::topicNumber);
}

// The topic's supplied level numbers; the tests pick levels by position (last, and index 3), so
// their order matters.
QList<int> suppliedLevels(const QSqlDatabase &db)
{
    return readingtest::suppliedLevels(db, keysignatures::topicNumber);
}

// ---- key theory, computed here -----------------------------------------------------------------
// Signed count of a signature: sharps positive.
int signedCount(const TKey &key)
{
    return key.keySignature.sharps ? key.keySignature.accidentals : -key.keySignature.accidentals;
}

// Pitch class of the tonic: each sharp moves the major tonic a fifth up from C, each flat a fifth
// down; the relative minor's tonic lies a minor third below.
int tonicPitchClass(const TKey &key)
{
    // The double modulo keeps a negative count (flats) in 0..11, because C++ % keeps the sign.
    // Three flats: 7 * -3 = -21, -21 % 12 = -9, +12 = 3, so E flat; two sharps: 14 % 12 = 2, so D.
    const int major = ((7 * signedCount(key)) % 12 + 12) % 12;
    // Any tonality other than major, harmonic minor included, counts as minor; +9 is the same as
    // -3 mod 12, so with no accidentals the minor tonic is 9 (A).
    return key.keyTonality == TTonalityClass::tonMajor ? major : (major + 9) % 12;
}

bool sameKey(const TKey &a, const TKey &b)
{
    // Tonic pitch class alone cannot tell enharmonic keys apart: six sharps (42 % 12 = 6) and six
    // flats (-42 gives 6) share a tonic, so their signatures are compared too. A blank signature
    // skips that comparison, since its sharps flag carries no meaning.
    return a.keyTonality == b.keyTonality && tonicPitchClass(a) == tonicPitchClass(b)
           && (a.keySignature.accidentals == 0 || a.keySignature == b.keySignature);
}

// Folds the four question types, four clefs and the key list into one text so that two levels
// compare with a single QCOMPARE. Key codes are sorted, so the order of the key list does not
// matter, but duplicate entries still count.
QString settings(const TMKeySigLevel &l)
{
    QStringList keys;
    for (const TKey &k : l.levelKeys.keys)
        keys << QString::number(k.toCode());
    keys.sort();
    return QStringLiteral("q%1%2%3%4 c%5%6%7%8 %9")
        .arg(l.questionTypes[0]).arg(l.questionTypes[1]).arg(l.questionTypes[2]).arg(l.questionTypes[3])
        .arg(l.levelClefs.treble).arg(l.levelClefs.alto).arg(l.levelClefs.tenor).arg(l.levelClefs.bass)
        .arg(keys.join(','));
}

} // namespace

// Runs against one test database opened once in initTestCase; several tests write levels into it.
class KeySignaturesTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

private slots:
    // The tonality data is loaded once here for the whole run and cleared in cleanupTestCase.
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(keySigTopic());
        TTaskResult result;
        VERIFY_OK(result, TTonalityData::instance().load(result, db));
    }
    void cleanupTestCase() { TTonalityData::instance().clear(); }

    void levelChecks()
    {
        TMKeySigLevel level;
        // A default level has a clef and a question type but no keys, so only the keys message
        // shows.
        QCOMPARE(level.check(), QStringLiteral("You must select at least one tonality and some key signatures!"));
        level.levelClefs.treble = false;
        level.questionTypes[0] = false;
        // With no clef, no type and no keys the clef message wins, so the clef is checked first.
        QCOMPARE(level.check(), QStringLiteral("You must select at least one clef!"));
        level.levelClefs.bass = true;
        // Next comes the question type check, still ahead of the empty key list.
        QCOMPARE(level.check(), QStringLiteral("You must select at least one question type!"));
        level.questionTypes[kqRelMajor] = level.questionTypes[kqRelMinor] = true;
        // A relative minor question needs a major key; a level holding only a minor key is
        // rejected while kqRelMinor is on, and accepted once only kqRelMajor remains.
        appendKey(level.levelKeys.keys, TTonalityClass::tonHarmonicMinor, 0, true);
        QVERIFY(level.check().startsWith(QStringLiteral("Because you have selected the Relative Minor")));
        level.questionTypes[kqRelMinor] = false;
        QCOMPARE(level.check(), QString());
        level.levelKeys.keys.clear();
        appendKey(level.levelKeys.keys, TTonalityClass::tonMajor, 2, true);
        // The reverse case: relative major asked with only a major key (two sharps) is rejected.
        QVERIFY(level.check().startsWith(QStringLiteral("Because you have selected the Relative Major")));

        TMKeySigLevel custom;
        custom.initCustomLevel();
        QCOMPARE(custom.check(), QString());
        // The custom level is valid as it stands and carries six keys.
        QCOMPARE(custom.levelKeys.keys.size(), 6);
    }

    void levelRoundTrip()
    {
        // The G_LEVEL and M_KEYSIG rows for level 1001111 are created before the write; both
        // modified flags are set so the write covers the level row and its key list.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1001111, 3, 111, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_KEYSIG (LEVEL_DEF_NUM) values (1001111)");
        TMKeySigLevel level;
        level.initCustomLevel();   // both C major entries must survive
        level.levelDefNum = 1001111;
        level.questionTypes[0] = false;
        level.questionTypes[2] = level.questionTypes[3] = true;
        level.levelClefs.tenor = true;
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_KEYSIG")));
        std::unique_ptr<TMKeySigLevel> read = readLevel(result, db, 1001111);
        QVERIFY2(read, qPrintable(result.fullText()));
        // The settings text holds every key code, duplicates included, so a lost or added key
        // fails here as well as in the size check below.
        QCOMPARE(settings(*read), settings(level));
        QCOMPARE(read->levelKeys.keys.size(), 6);
    }

    void suppliedLevelsAskSoundQuestions()
    {
        const QList<int> numbers = suppliedLevels(db);
        // Each supplied level is drawn 300 times, so every question type the level selects is
        // expected to appear at least once.
        QVERIFY(numbers.size() >= 8);
        for (int number : numbers) {
            TTaskResult result;
            std::unique_ptr<TMKeySigLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            QCOMPARE(level->check(), QString());
            auto drill = drillOn(level.get());
            QSet<int> types;
            for (int i = 0; i < 300; ++i) {
                QCOMPARE(drill->generateQuestion(), QString());
                types << drill->questionType;
                // The question key always comes from the level's own key list.
                QVERIFY(level->levelKeys.keys.contains(drill->questionKey));
                const TKey &answer = drill->answerKey;
                if (drill->questionType == kqRelMajor || drill->questionType == kqRelMinor) {
                    // Relative keys share the signature; the minor tonic is a minor third below the major.
                    QCOMPARE(answer.keySignature, drill->questionKey.keySignature);
                    QVERIFY(answer.keyTonality != drill->questionKey.keyTonality);
                    // The major and minor sides are picked by tonality, whichever one is the
                    // question. For example, D major (two sharps, tonic 2) must pair with the
                    // minor whose tonic is (2 + 9) % 12 = 11, B.
                    const TKey &major = answer.keyTonality == TTonalityClass::tonMajor ? answer : drill->questionKey;
                    const TKey &minor = answer.keyTonality == TTonalityClass::tonMajor ? drill->questionKey : answer;
                    QCOMPARE((tonicPitchClass(major) + 9) % 12, tonicPitchClass(minor));
                    // A relative major question must answer with the major key, and a relative
                    // minor question with the minor one.
                    QCOMPARE(answer.keyTonality == TTonalityClass::tonMajor, drill->questionType == kqRelMajor);
                } else {
                    // For the other two types the answer is the question key itself.
                    QCOMPARE(answer, drill->questionKey);
                }
                // The program names the key whose tonic the circle of fifths gives.
                QCOMPARE(answer.degreeOfPitchClass(tonicPitchClass(answer)), 1);
                // Entering a key has no multiple choices, so the choice checks below are skipped.
                if (drill->questionType == kqEnterKey)
                    continue;
                QCOMPARE(drill->answerChoices[drill->correctChoice], answer);
                QSet<int> codes;
                for (int c = 0; c < 4; ++c) {
                    const TKey &choice = drill->answerChoices[c];
                    codes << choice.toCode();
                    if (c == drill->correctChoice)
                        continue;
                    // Each wrong choice must differ from the answer by sameKey; an enharmonic
                    // respelling of the answer therefore counts as different.
                    QVERIFY(!sameKey(choice, answer));
                    // Near the answer: at most two accidentals apart, or as many on the other side.
                    const int n = answer.keySignature.accidentals;
                    // The bound ignores the side: an answer with three sharps allows one to five
                    // accidentals, sharps or flats.
                    QVERIFY(qAbs(choice.keySignature.accidentals - n) <= 2);
                    // For kqWhichKey a wrong choice must show a different signature, except when
                    // the answer has no accidentals and the choice has none either. For the other
                    // choice types a wrong choice keeps the answer's tonality.
                    if (drill->questionType == kqWhichKey)
                        QVERIFY(choice.keySignature != answer.keySignature
                                || (n == 0 && choice.keySignature.accidentals == 0));
                    else
                        QCOMPARE(choice.keyTonality, answer.keyTonality);
                }
                // The four choices must have four different key codes.
                QCOMPARE(codes.size(), 4);
            }
            // The types seen must match the level's selection exactly, both ways.
            for (int t = 0; t < 4; ++t)
                QCOMPARE(types.contains(t), level->questionTypes[t]);
        }
    }

    // Uses the last supplied level and needs all four question types from it. The first question
    // of each type is answered right and the second wrong, with at most 600 draws; each answer is
    // checked in the form and on the result page.
    void windowAnswersRightAndWrong()
    {
        TTaskResult result;
        std::unique_ptr<TMKeySigLevel> level = readLevel(result, db, suppliedLevels(db).last());
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = drillOn(level.get());
        std::unique_ptr<TMKeySigDrillForm> form(
            static_cast<TMKeySigDrillForm *>(keySigTopic()->createDrillForm(drill.get(), nullptr)));
        QVERIFY(form);
        QMap<int, int> runs;
        auto done = [&runs] {
            for (int t = 0; t < 4; ++t)
                if (runs.value(t) < 2)
                    return false;
            return true;
        };
        for (int i = 0; i < 600 && !done(); ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            const int type = drill->questionType;
            // Types already run twice are skipped and a new question is drawn.
            if (runs.value(type) >= 2)
                continue;
            const bool right = runs.value(type) == 0;
            runs[type] += 1;
            form->showDrill();
            if (type == kqEnterKey) {
                // The enter-key question shows the accidental box in place of the four answer
                // buttons.
                QVERIFY(form->accidentalBox->isVisibleTo(form.get()));
                QVERIFY(!form->answerBox->isVisibleTo(form.get()));
                // A blank signature already counts as a complete answer, since zero accidentals is
                // a valid key.
                QCOMPARE(form->isAnswerComplete(), QString());
                QVERIFY(form->keySig());
                QCOMPARE(form->keySig()->accidentalCount(), 0);
                const TKeySignature wanted = drill->questionKey.keySignature;
                // Right: the key's own signature; wrong: one accidental short (or one stray sharp for C).
                const int count = right ? wanted.accidentals : (wanted.accidentals > 0 ? wanted.accidentals - 1 : 1);
                // A blank signature is entered as sharps; otherwise the kind follows the wanted
                // key.
                form->keySig()->setAccidentals(count, wanted.sharps || wanted.accidentals == 0 ? kkSharps : kkFlats);
                form->storeAnswer();
                const QString message = drill->isAnswerCorrect();
                QCOMPARE(message.isEmpty(), right);
                // answerComplexIncorrect is zero exactly when the answer is right.
                QCOMPARE(drill->answerComplexIncorrect == 0, right);
                // The named key is only checked when the wrong count is at least one. For example,
                // four sharps major answered with three sharps must name the major key with three
                // sharps.
                if (!right && wanted.accidentals > 1)
                    QVERIFY(message.endsWith(QStringLiteral("Your answer matched the key signature of %1.")
                                                 .arg(TKey(drill->questionKey.keyTonality, count, wanted.sharps).name())));
            } else {
                QVERIFY(form->answerBox->isVisibleTo(form.get()));
                // The notation is shown only for kqWhichKey; the relative and other choice types
                // use the buttons alone.
                QCOMPARE(form->notation->isVisibleTo(form.get()), type == kqWhichKey);
                QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
                for (int c = 0; c < 4; ++c)
                    QCOMPARE(form->answers[c]->text(), drill->answerChoices[c].name());
                // The next index mod 4 is never the correct one, because the four choices are
                // distinct.
                const int pick = right ? drill->correctChoice : (drill->correctChoice + 1) % 4;
                form->answers[pick]->click();
                QCOMPARE(form->isAnswerComplete(), QString());
                form->storeAnswer();
                // storeAnswer copies the clicked button's index into the drill.
                QCOMPARE(drill->chosenChoice, pick);
                const QString message = drill->isAnswerCorrect();
                QCOMPARE(message.isEmpty(), right);
                if (right)
                    QVERIFY(drill->feedbackText.contains(drill->answerKey.name()));
                else
                    QVERIFY(message.endsWith(drill->answerChoices[pick].name() + QLatin1Char('.')));
            }
            // The outcome is set on the drill before the result page is built; the page's bottom
            // score must be visible only for a wrong answer.
            drill->correct = right;
            // Each run builds its page inside a throwaway holder widget.
            std::unique_ptr<QWidget> holder(new QWidget);
            auto *page = dynamic_cast<TResultPageMobile *>(drill->buildResultForm(holder.get()));
            QVERIFY(page);
            QVERIFY(page->scoreTwoTop()->score()->partCount() >= 1);
            QCOMPARE(page->scoreTwoBottom()->isVisibleTo(page), !right);
            // When VELNOR_SCREENSHOT_DIR is set, the shown form is saved as an image named by
            // question type and outcome; otherwise nothing is shown.
            const QByteArray shots = qgetenv("VELNOR_SCREENSHOT_DIR");
            if (!shots.isEmpty()) {
                form->show();
                QCoreApplication::processEvents();
                form->grab().save(QStringLiteral("%1/keysig_%2_%3.png").arg(QString::fromLocal8Bit(shots)).arg(type).arg(right));
            }
        }
        // Fails if 600 draws did not give two runs of every type.
        QVERIFY(done());
    }

    // The only key has three flats, yet the form opens with the sharp button checked and the
    // sharps kind. The flat button has to be clicked to switch the kind before three flats are
    // entered; the expected and correct counts are then both 3.
    void flatsButtonSwitchesTheKind()
    {
        TMKeySigLevel level;
        level.questionTypes[0] = false;
        level.questionTypes[kqEnterKey] = true;
        appendKey(level.levelKeys.keys, TTonalityClass::tonMajor, 3, false);
        auto drill = drillOn(&level);
        std::unique_ptr<TMKeySigDrillForm> form(
            static_cast<TMKeySigDrillForm *>(keySigTopic()->createDrillForm(drill.get(), nullptr)));
        QCOMPARE(drill->generateQuestion(), QString());
        form->showDrill();
        QVERIFY(form->btnSharp->isChecked());
        QCOMPARE(form->keySig()->keyKind, int(kkSharps));
        form->btnFlat->click();
        QCOMPARE(form->keySig()->keyKind, int(kkFlats));
        form->keySig()->setAccidentals(3, kkFlats);
        form->storeAnswer();
        QCOMPARE(drill->isAnswerCorrect(), QString());
        QCOMPARE(drill->answerComplexExpected, 3);
        QCOMPARE(drill->answerComplexCorrect, 3);
    }

    // Judges answers through the assessor that prepareAssessment fills, with no window. The loop
    // draws until all four types have been seen, up to 300 times.
    void assessorJudgesStoredAnswers()
    {
        TTaskResult result;
        std::unique_ptr<TMKeySigLevel> level = readLevel(result, db, suppliedLevels(db).last());
        auto drill = drillOn(level.get());
        QSet<int> seen;
        for (int i = 0; i < 300 && seen.size() < 4; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            seen << drill->questionType;
            TMKeySigAssessor assessor;
            TDrillQuestion question;
            QVERIFY(drill->prepareAssessment(question, &assessor));
            // The assessor keeps the question key as a code that decodes back to the same key.
            QCOMPARE(TKey::fromCode(assessor.questionValue), drill->questionKey);
            if (drill->questionType != kqEnterKey) {
                QCOMPARE(assessor.values.size(), 4);
                // Each of the four stored choices is judged; only the drill's correct index
                // passes, and only a wrong choice gets an answer caption.
                for (int c = 0; c < 4; ++c) {
                    TDrillUserAnswer answer;
                    answer.choice = c;
                    TDrillFeedback feedback;
                    QVERIFY(assessor.assess(answer, feedback, result));
                    QCOMPARE(feedback.correct, c == drill->correctChoice);
                    QVERIFY(feedback.questionCaption.contains(drill->answerKey.name()));
                    QCOMPARE(feedback.answerCaption.isEmpty(), feedback.correct);
                }
                continue;
            }
            QVERIFY(question.submitEnabled);
            TDrillUserAnswer answer;
            // The answer's notation is the question's; its first measure's key signature symbol is
            // set to the wanted signature, entered as sharps when blank.
            answer.notation = question.notation;
            TNotationKeySig *symbol = answer.notation->part(0)->measureAt(0)->keySigSymbol;
            QVERIFY(symbol);
            const TKeySignature wanted = drill->questionKey.keySignature;
            symbol->setAccidentals(wanted.accidentals, wanted.sharps || wanted.accidentals == 0 ? kkSharps : kkFlats);
            TDrillFeedback feedback;
            QVERIFY(assessor.assess(answer, feedback, result));
            QVERIFY(feedback.correct);
            QCOMPARE(feedback.complexCorrect, feedback.complexExpected);
            TDrillUserAnswer none;
            TDrillFeedback bad;
            // An answer with no notation is rejected with result code 6. The result is shared
            // across iterations, so it is cleared afterwards.
            QVERIFY(!assessor.assess(none, bad, result));
            QCOMPARE(result.code, 6);
            result.clear();
        }
        QCOMPARE(seen.size(), 4);
    }

    // Loading every supplied level into the editor and back must change none of its settings, and
    // writing and rereading must keep them too.
    void editorKeepsAndStoresLevels()
    {
        for (int number : suppliedLevels(db)) {
            TTaskResult result;
            std::unique_ptr<TMKeySigLevel> level = readLevel(result, db, number);
            QVERIFY2(level, qPrintable(result.fullText()));
            const QString before = settings(*level);
            auto drill = drillOn(level.get());
            std::unique_ptr<TMKeySigLevelEditor> editor(
                static_cast<TMKeySigLevelEditor *>(keySigTopic()->createLevelEditor(nullptr)));
            editor->setLevel(drill.get());
            editor->levelToControls();
            editor->controlsToLevel();
            QCOMPARE(settings(*level), before);
            VERIFY_OK(result, level->write(result, db, QStringLiteral("M_KEYSIG")));
            std::unique_ptr<TMKeySigLevel> reread = readLevel(result, db, number);
            QVERIFY2(reread, qPrintable(result.fullText()));
            QCOMPARE(settings(*reread), before);
        }
        // Only the relative types: the clefs are disabled but kept; an edit is stored.
        const int number = suppliedLevels(db).at(3);
        TTaskResult result;
        std::unique_ptr<TMKeySigLevel> level = readLevel(result, db, number);
        auto drill = drillOn(level.get());
        std::unique_ptr<TMKeySigLevelEditor> editor(
            static_cast<TMKeySigLevelEditor *>(keySigTopic()->createLevelEditor(nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        QVERIFY(!editor->clefs->isEnabled());
        // The reread below finds kqEnterKey on after question[3] is clicked; turning it on enables
        // the clef group again.
        editor->question[3]->click();
        QVERIFY(editor->clefs->isEnabled());
        editor->controlsToLevel();
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_KEYSIG")));
        std::unique_ptr<TMKeySigLevel> reread = readLevel(result, db, number);
        // The treble clef, kept while the group was disabled, is stored with the edit.
        QVERIFY(reread && reread->questionTypes[kqEnterKey] && reread->levelClefs.treble);
    }
};
VELNOR_TEST_CLASS(KeySignaturesTest);

#include "tst_keysignatures.moc"
