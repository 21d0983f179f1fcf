// The note reading level and drill without a window: the level's check, defaults, custom levels and
// storage, and questions and judgements checked against staff theory computed in the test.
#include "notereadingtestutil.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>

using namespace notereadingtest;
using velnor::test::TestDatabase;

namespace {

// The number of questions drawn per level, enough for every allowed accidental and question type
// to show up.
constexpr int questionsPerLevel = 300;

// One check_data row: the three question flags, treble and bass, lines and spaces, whether a major
// key with two sharps is added, and the expected check message (empty means the level passes).
struct LevelCase {
    bool q1, q2, q3;
    bool treble, bass;
    bool line, space;
    bool withKeys;
    QString message;
};

} // namespace

// Level and drill tests on one test database; no window is built.
class NoteReadingLevelTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
    }

    void bothTopicsRegistered()
    {
        for (int number : {notereading::topicNumber, notereading::advancedTopicNumber}) {
            TRegisteredTopic *t = topic(number);
            QVERIFY2(t, qPrintable(QString::number(number)));
            // Each topic creates the shared level and drill classes, and neither sets primary or
            // secondary flags.
            std::unique_ptr<TTopicLevel> level(t->createLevel());
            QVERIFY(qobject_cast<TMNotReaLevel *>(level.get()));
            std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
            QVERIFY(qobject_cast<TMNotReaDrill *>(drill.get()));
            QCOMPARE(t->primaryFlags(), 0);
            QCOMPARE(t->secondaryFlags(), 0);
        }
        // The custom level of the advanced topic adds the alto and tenor clefs; both pass the check.
        auto *basic = static_cast<TMNotReaLevel *>(topic(notereading::topicNumber)->customLevel());
        auto *advanced = static_cast<TMNotReaLevel *>(topic(notereading::advancedTopicNumber)->customLevel());
        QVERIFY(basic->clefs.treble && basic->clefs.bass && !basic->clefs.alto && !basic->clefs.tenor);
        QVERIFY(advanced->clefs.treble && advanced->clefs.bass && advanced->clefs.alto && advanced->clefs.tenor);
        QCOMPARE(basic->check(), QString());
        QCOMPARE(advanced->check(), QString());
    }

    void check_data()
    {
        QTest::addColumn<LevelCase>("c");
        QTest::newRow("defaults") << LevelCase{true, false, false, true, true, true, false, false, QString()};
        // With no question type and no clef, the question type message comes first, so types are
        // checked before clefs.
        QTest::newRow("no type before no clef")
            << LevelCase{false, false, false, false, false, true, false, false, "You must select at least one question type!"};
        QTest::newRow("no clef") << LevelCase{true, false, false, false, false, true, false, false, "You must select at least one clef!"};
        // Entering a note needs lines or spaces; the defaults row shows naming alone passes with
        // lines only.
        QTest::newRow("enter without lines or spaces")
            << LevelCase{false, true, false, true, false, false, false, false, "You must choose note on lines or spaces (or both)!"};
        QTest::newRow("melody without keys")
            << LevelCase{false, false, true, true, false, false, false, false,
                         "You must select at least one tonality and some key signatures!"};
        // The melody question is not built: a level asking only it could never make a question.
        QTest::newRow("melody only")
            << LevelCase{false, false, true, true, false, true, false, true,
                         "You must select a question type other than naming a melody!"};
        // A melody question passes when keys are present and a question that can be generated is
        // also asked.
        QTest::newRow("melody with names") << LevelCase{true, false, true, false, true, false, true, true, QString()};
    }

    // Only treble and bass are set from the row; every other field keeps the level's default.
    void check()
    {
        QFETCH(LevelCase, c);
        TMNotReaLevel level;
        level.questions[0] = c.q1;
        level.questions[1] = c.q2;
        level.questions[2] = c.q3;
        level.clefs.treble = c.treble;
        level.clefs.bass = c.bass;
        level.noteLine = c.line;
        level.noteSpace = c.space;
        if (c.withKeys)
            level.keys.keys << TKey(TTonalityClass::tonMajor, TKeySignature(2, true));
        QCOMPARE(level.check(), c.message);
    }

    void roundTripWithKeys()
    {
        // Writes to M_ADVNOTREA under topic 125. Every field is set away from its default, so a
        // column that is not stored or read back fails.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000801, 3, 125, 90, 'Round trip')");
        VERIFY_RUN(db, "insert into M_ADVNOTREA (LEVEL_DEF_NUM) values (1000801)");
        TMNotReaLevel level;
        level.levelDefNum = 1000801;
        level.questions[0] = false;
        level.questions[1] = level.questions[2] = true;
        level.clefs.treble = false;
        level.clefs.alto = level.clefs.tenor = true;
        level.clefs.bass = false;
        level.accSharp = level.accFlat = false;
        level.accDoubleSharp = level.accDoubleFlat = true;
        level.noteSpace = true;
        level.noteLine = false;
        // Ledger lines above switched off: the count is stored as 0 whatever it was.
        level.ledgerAbove = false;
        level.lineAbove = 3;
        level.ledgerBelow = true;
        level.lineBelow = 2;
        level.keys.keys << TKey(TTonalityClass::tonMajor, TKeySignature(3, false))
                        << TKey(TTonalityClass::tonMinor, TKeySignature(1, true));
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_ADVNOTREA")));
        // The write itself zeroes lineAbove on the level, not only in the stored row.
        QCOMPARE(level.lineAbove, 0);

        std::unique_ptr<TMNotReaLevel> read = readLevel(result, db, 1000801, notereading::advancedTopicNumber);
        QVERIFY2(read, qPrintable(result.fullText()));
        QCOMPARE(read->questions[0], false);
        QCOMPARE(read->questions[1], true);
        QCOMPARE(read->questions[2], true);
        QVERIFY(!read->clefs.treble && read->clefs.alto && read->clefs.tenor && !read->clefs.bass);
        QVERIFY(!read->accSharp && read->accDoubleSharp && !read->accFlat && read->accDoubleFlat);
        QVERIFY(!read->noteLine && read->noteSpace);
        QVERIFY(!read->ledgerAbove);
        QCOMPARE(read->lineAbove, 0);
        QVERIFY(read->ledgerBelow);
        QCOMPARE(read->lineBelow, 2);
        // Keys are compared as sets of codes, so order is free.
        QCOMPARE(keyCodes(read->keys.keys), keyCodes(level.keys.keys));
    }

    void mainTablesHoldExactlyTheBoundColumns()
    {
        // Every column of the level tables is one the level binds, so that a generated update names them all.
        const QSet<QString> bound{"LEVEL_DEF_NUM", "QUESTION_1", "QUESTION_2", "QUESTION_3", "CLEF_TREBLE", "CLEF_ALTO",
                                  "CLEF_TENOR", "CLEF_BASS", "ACC_SHARP", "ACC_2SHARP", "ACC_FLAT", "ACC_2FLAT",
                                  "NOTE_LINE", "NOTE_SPACE", "LINE_ABOVE", "LINE_BELOW"};
        for (const char *table : {"M_NOTREA", "M_ADVNOTREA"}) {
            QSqlQuery q(db);
            // Reads the column names from the Firebird system table; trim is needed because those
            // names are stored blank-padded.
            QVERIFY(q.exec(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%1'")
                               .arg(QLatin1String(table))));
            QSet<QString> columns;
            while (q.next())
                columns << q.value(0).toString();
            // Set equality fails on a missing column as well as on an extra one.
            QCOMPARE(columns, bound);
        }
    }

    void generationErrors()
    {
        TMNotReaLevel level;
        // The drill keeps the level by pointer: each change below to level alters what the next
        // generateQuestion sees.
        auto drill = drillOn(&level);
        // Only the melody question: no question can be made.
        level.questions[0] = false;
        level.questions[2] = true;
        // Only the melody question yields this message.
        QCOMPARE(drill->generateQuestion(), QString("Question Type Not Implemented Yet"));
        level.questions[2] = false;
        // No question type at all yields this one.
        QCOMPARE(drill->generateQuestion(), QString("TMNotReaDrill.generateQuestion: No question type selected."));
        level.questions[0] = true;
        level.clefs.treble = level.clefs.bass = false;
        // A name question with no clef selected fails on the clef.
        QCOMPARE(drill->generateQuestion(), QString("TMNotReaDrill.generateQuestion: Unable to choose clef type"));
        // No level at all.
        std::unique_ptr<TDrill> bare(topic(notereading::topicNumber)->createDrill(nullptr));
        // A drill created without a level reports that it has none.
        QCOMPARE(bare->generateQuestion(), QString("TMNotReaDrill.generateQuestion: No current level."));
    }

    void nameTheNoteQuestions_data()
    {
        QTest::addColumn<int>("clefs");    // bit 0 treble, 1 bass, 2 alto, 3 tenor
        QTest::addColumn<QString>("accs"); // # x b d
        QTest::addColumn<int>("lines");    // 1 lines, 2 spaces, 3 both
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        QTest::newRow("treble lines, naturals") << 1 << "" << 1 << 0 << 0;
        QTest::newRow("bass spaces, sharps") << 2 << "#" << 2 << 0 << 0;
        // Alto with lines and spaces, flats only, and three ledger lines above.
        QTest::newRow("alto both, flats, ledger above") << 4 << "b" << 3 << 3 << 0;
        QTest::newRow("tenor lines, doubles, ledger below") << 8 << "xd" << 1 << 0 << 4;
        QTest::newRow("all clefs, all, both ledgers") << 15 << "#xbd" << 3 << 2 << 2;
    }

    // Builds a level from the row, checks 300 questions against staff theory, and judges each one
    // right and wrong. The accidentals seen must be exactly the allowed set, or natural alone when
    // none is allowed.
    void nameTheNoteQuestions()
    {
        QFETCH(int, clefs);
        QFETCH(QString, accs);
        QFETCH(int, lines);
        QFETCH(int, above);
        QFETCH(int, below);
        TMNotReaLevel level;
        level.clefs.treble = clefs & 1;
        level.clefs.bass = clefs & 2;
        level.clefs.alto = clefs & 4;
        level.clefs.tenor = clefs & 8;
        level.accSharp = accs.contains('#');
        level.accDoubleSharp = accs.contains('x');
        level.accFlat = accs.contains('b');
        level.accDoubleFlat = accs.contains('d');
        level.noteLine = lines & 1;
        level.noteSpace = lines & 2;
        level.ledgerAbove = above > 0;
        level.lineAbove = above;
        level.ledgerBelow = below > 0;
        level.lineBelow = below;
        QCOMPARE(level.check(), QString());
        auto drill = drillOn(&level);
        QSet<int> accidentalsSeen;
        for (int i = 0; i < questionsPerLevel; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            checkQuestion(*drill, level);
            // noteName packs the letter as the value / 5 and the accidental as the value % 5 minus
            // 2; 8, for example, is letter 1 (D) with +1, D sharp.
            accidentalsSeen << int(drill->questionPitch.noteName) % 5 - 2;
            // Judged by index: the right choice is right, every other one names the asked note.
            drill->answerChoice = drill->correctChoice;
            QCOMPARE(drill->isAnswerCorrect(), QString());
            // Across iterations the offset 1 + i % 5 walks all five other indices and never
            // reaches the correct one: correct 2 with i = 3 gives (2 + 4) % 6 = 0.
            const int wrong = (drill->correctChoice + 1 + i % 5) % 6;
            drill->answerChoice = wrong;
            QCOMPARE(drill->isAnswerCorrect(),
                     QString("The correct note was %1.  You chose %2.")
                         .arg(noteLongName(drill->questionPitch.noteName, false),
                              noteLongName(drill->choices.at(wrong), false)));
            // The chosen name is placed within half an octave of the asked note.
            QCOMPARE(drill->shownPitch.noteName, drill->choices.at(wrong));
            QVERIFY(qAbs(semitone(drill->shownPitch.noteName, drill->shownPitch.octave)
                         - semitone(drill->questionPitch.noteName, drill->questionPitch.octave)) <= 8);
        }
        // For example, "xd" expects {2, -2}.
        QSet<int> expected;
        if (accs.isEmpty())
            expected << 0;
        for (QChar c : accs)
            expected << (c == '#' ? 1 : c == 'x' ? 2 : c == 'b' ? -1 : -2);
        QCOMPARE(accidentalsSeen, expected);
        // A choice of -1 means nothing was selected.
        drill->answerChoice = -1;
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not selected."));
    }

    void enterTheNote()
    {
        // The default level asks for lines only; here it asks only for entering, in the treble
        // clef, with sharps as the only accidental.
        TMNotReaLevel level;
        level.questions[0] = false;
        level.questions[1] = true;
        level.accSharp = true;
        level.accFlat = false;
        level.clefs.treble = true;
        level.clefs.bass = false;
        auto drill = drillOn(&level);
        // Lines only: the question says so, and the right name in a space is wrong.
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->questionType, nqEnterNote);
            QVERIFY(drill->lineOrSpaceFixed && drill->onLine);
            QVERIFY(liesOnLine(drill->questionPitch, drill->clef));
            const TNoteName name = drill->questionPitch.noteName;
            QVERIFY(drill->noteDescription.endsWith(" on a LINE"));
            QCOMPARE(drill->questionDescription, QString("Enter the note on the stave"));
            // Any octave on a line.
            drill->answerPitch = TPitch(name, drill->questionPitch.octave + 2);
            QCOMPARE(drill->isAnswerCorrect(), QString());
            QVERIFY(liesOnLine(drill->shownPitch, drill->clef));
            drill->answerPitch = TPitch(name, drill->questionPitch.octave + 1);
            QCOMPARE(drill->isAnswerCorrect(), QString("You clicked in the wrong note!"));
            // The shown note is the asked name on a line near the answer.
            QCOMPARE(drill->shownPitch.noteName, name);
            QVERIFY(liesOnLine(drill->shownPitch, drill->clef));
            // The same pitch spelled with the next letter up is wrong (C sharp is not D flat).
            TNoteName respelled = TNoteNameClass::nnNone;
            // Searches the letters from C upward for another letter with the same pitch class; +24
            // keeps the difference positive. For C sharp (semitone 1) it finds n = 6, D flat; for
            // B sharp it wraps to C.
            for (int n = 0; n < 35 && respelled == TNoteNameClass::nnNone; ++n)
                if (n / 5 != int(name) / 5 && (semitone(TNoteName(n), 1) - semitone(name, 1) + 24) % 12 == 0)
                    respelled = TNoteName(n);
            QVERIFY(respelled != TNoteNameClass::nnNone);
            drill->answerPitch = TPitch(respelled, drill->questionPitch.octave);
            QCOMPARE(drill->isAnswerCorrect(), QString("You clicked in the wrong note!"));
        }
        drill->answerPitch = TPitch::none();
        QCOMPARE(drill->isAnswerCorrect(), QString("Answer not entered."));

        // Lines and spaces: any octave of the right name is right.
        level.noteSpace = true;
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QVERIFY(!drill->lineOrSpaceFixed);
            QVERIFY(drill->noteDescription.endsWith(" on a line or space"));
            // With lines and spaces both allowed, an octave below or above is right too.
            for (int shift : {-1, 0, 1}) {
                drill->answerPitch = TPitch(drill->questionPitch.noteName, drill->questionPitch.octave + shift);
                QCOMPARE(drill->isAnswerCorrect(), QString());
            }
        }
    }

    void enterTexts_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        // The rows give "an" before E, F and A and "a" before C, B and G.
        QTest::newRow("E flat") << "E Flat on a LINE" << "Enter an E Flat on a LINE";
        QTest::newRow("F sharp") << "F Sharp on a SPACE" << "Enter an F Sharp on a SPACE";
        QTest::newRow("A") << "A on a line or space" << "Enter an A on a line or space";
        QTest::newRow("C") << "C on a LINE" << "Enter a C on a LINE";
        QTest::newRow("B flat") << "B Flat on a LINE" << "Enter a B Flat on a LINE";
        QTest::newRow("G") << "G on a SPACE" << "Enter a G on a SPACE";
    }

    // A level asking naming and entering on lines only; the loop draws up to 100 questions until
    // the assessor has judged both types.
    void assessorJudgesStoredAnswers()
    {
        TMNotReaLevel level;
        level.questions[0] = level.questions[1] = true;
        level.noteLine = true;
        level.noteSpace = false;
        auto drill = drillOn(&level);
        bool named = false, entered = false;
        for (int i = 0; i < 100 && !(named && entered); ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            TMNotReaAssessor assessor;
            TDrillQuestion question;
            QVERIFY(drill->prepareAssessment(question, &assessor));
            TTaskResult result;
            if (drill->questionType == nqNameNote) {
                named = true;
                // For naming, the assessor stores the drill's correct index, and every stored
                // value is judged, with "You chose" only in wrong messages.
                QCOMPARE(assessor.choice, drill->correctChoice);
                for (int c = 0; c < assessor.values.size(); ++c) {
                    TDrillUserAnswer answer;
                    answer.choice = c;
                    TDrillFeedback feedback;
                    QVERIFY(assessor.assess(answer, feedback, result));
                    QCOMPARE(feedback.correct, c == drill->correctChoice);
                    QCOMPARE(feedback.message.contains(QStringLiteral("You chose")), !feedback.correct);
                }
                continue;
            }
            entered = true;
            QVERIFY(question.submitEnabled);
            TDrillUserAnswer answer;
            answer.notation = question.notation;
            TNotationPart *part = answer.notation->part(0);
            // The question pitch itself, which lies on a line, is right.
            part->addPlayString(drill->questionPitch.toPlayText(1), answer.notation.data(), 0, sdEither, true);
            TDrillFeedback feedback;
            QVERIFY(assessor.assess(answer, feedback, result));
            QVERIFY(feedback.correct);
            QVERIFY(feedback.message.endsWith(QStringLiteral(" on a line.")));
            TDrillUserAnswer bad;
            // An answer with no notation is rejected with result code 6.
            QVERIFY(!assessor.assess(bad, feedback, result));
            QCOMPARE(result.code, 6);
        }
        QVERIFY(named && entered);
    }

    void enterTexts()
    {
        QFETCH(QString, description);
        QFETCH(QString, text);
        QCOMPARE(TMNotReaDrill::enterText(description), text);
    }

    void suppliedLevels()
    {
        // Every supplied level reads, passes its check and makes questions of each type it asks that
        // staff theory confirms; the first levels grade from treble lines to spaces to both.
        int levelsRead = 0;
        for (int topicNumber : {notereading::topicNumber, notereading::advancedTopicNumber}) {
            const QList<int> numbers = notereadingtest::suppliedLevels(db, topicNumber);
            // Each topic is expected to supply six to ten levels, twelve in all at least.
            QVERIFY(numbers.size() >= 6 && numbers.size() <= 10);
            for (int number : numbers) {
                TTaskResult result;
                std::unique_ptr<TMNotReaLevel> level = readLevel(result, db, number, topicNumber);
                QVERIFY2(level, qPrintable(result.fullText()));
                QVERIFY2(level->check().isEmpty(), qPrintable(QString("%1: %2").arg(number).arg(level->check())));
                // Supplied levels never ask the melody question.
                QVERIFY(!level->questions[2]);
                auto drill = drillOn(level.get(), topicNumber);
                QSet<int> types;
                for (int i = 0; i < questionsPerLevel; ++i) {
                    QCOMPARE(drill->generateQuestion(), QString());
                    types << drill->questionType;
                    if (drill->questionType == nqNameNote) {
                        checkQuestion(*drill, *level);
                    } else {
                        const int position = staffPosition(drill->questionPitch, drill->clef);
                        // Entered notes stay within the ledger range. Two lines below gives a
                        // lowest position of -5, the space under the line at -4; two lines above
                        // gives 9 + 4 = 13, the space over the line at 12.
                        QVERIFY(position >= (level->ledgerBelow ? -2 * level->lineBelow - 1 : 0));
                        QVERIFY(position <= (level->ledgerAbove ? 9 + 2 * level->lineAbove : 8));
                        drill->answerPitch = drill->questionPitch;
                        QCOMPARE(drill->isAnswerCorrect(), QString());
                    }
                }
                // Exactly the selected types among naming and entering appear.
                QCOMPARE(types.size(), int(level->questions[0]) + int(level->questions[1]));
                ++levelsRead;
            }
        }
        QVERIFY(levelsRead >= 12);
        TTaskResult result;
        auto first = readLevel(result, db, notereadingtest::suppliedLevels(db, notereading::topicNumber).first(),
                               notereading::topicNumber);
        // The first basic level asks for treble lines only.
        QVERIFY(first && first->clefs.treble && !first->clefs.bass && first->noteLine && !first->noteSpace);
    }

    void userInstrumentClefComesFirst()
    {
        // Without a student's instrument the level's clefs are used: only bass selected gives bass.
        TMNotReaLevel level;
        // Twenty draws with only the bass clef selected must all use bass.
        level.clefs.treble = false;
        level.clefs.bass = true;
        auto drill = drillOn(&level);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->clef, TClefTypeClass::ctBass);
        }
    }

private:
    // Duplicate codes collapse, so this compares which keys are present, not how many entries
    // there are.
    static QSet<int> keyCodes(const TKeyList &keys)
    {
        QSet<int> codes;
        for (const TKey &k : keys)
            codes << k.toCode();
        return codes;
    }

    // Checks one naming question against the level and staff theory: clef, position, line or
    // space, accidental, choices and texts.
    static void checkQuestion(const TMNotReaDrill &drill, const TMNotReaLevel &level)
    {
        const TClefType clef = drill.clef;
        QVERIFY((clef == TClefTypeClass::ctTreble && level.clefs.treble) || (clef == TClefTypeClass::ctBass && level.clefs.bass)
                || (clef == TClefTypeClass::ctAlto && level.clefs.alto) || (clef == TClefTypeClass::ctTenor && level.clefs.tenor));
        const TPitch &p = drill.questionPitch;
        const int position = staffPosition(p, clef);
        // Within the staff and the ledger lines the level allows (a space just beyond the last line too).
        const int lowest = level.ledgerBelow ? -2 * level.lineBelow - 1 : 0;
        // Three ledger lines above give 8 + 6 + 1 = 15, the space above the top ledger line.
        const int highest = level.ledgerAbove ? 8 + 2 * level.lineAbove + 1 : 8;
        QVERIFY2(position >= lowest && position <= highest,
                 qPrintable(QString("%1 at %2").arg(p.name()).arg(position)));
        if (!level.noteSpace)
            QVERIFY2(position % 2 == 0, qPrintable(p.name()));
        if (!level.noteLine)
            QVERIFY2(position % 2 != 0, qPrintable(p.name()));
        // The accidental is one the level allows.
        const int accidental = int(p.noteName) % 5 - 2;
        const bool anyAllowed = level.accSharp || level.accDoubleSharp || level.accFlat || level.accDoubleFlat;
        // When any accidental is allowed every question carries one; a natural is asked only when
        // none is allowed.
        QVERIFY(anyAllowed ? accidental != 0 : accidental == 0);
        // Six different names, one of them the asked one at the right index.
        QCOMPARE(drill.choices.size(), 6);
        // The six choice names must all be distinct.
        QCOMPARE(QSet<TNoteName>(drill.choices.begin(), drill.choices.end()).size(), 6);
        QCOMPARE(drill.choices.at(drill.correctChoice), p.noteName);
        int withAccidental = 0;
        for (int i = 0; i < 6; ++i) {
            if (i == drill.correctChoice)
                continue;
            const TNoteName c = drill.choices.at(i);
            QVERIFY(c != TNoteNameClass::nnNone);
            const int a = int(c) % 5 - 2;
            if (a != 0) {
                ++withAccidental;
                // The asked letter's wrong choice is never respelled with an accidental.
                QVERIFY(int(c) / 5 != int(p.noteName) / 5);
            }
        }
        // A natural question gets no wrong choices with accidentals; otherwise three or four of
        // the five wrong choices carry one.
        if (accidental == 0)
            QCOMPARE(withAccidental, 0);
        else
            QVERIFY2(withAccidental >= 3 && withAccidental <= 4, qPrintable(QString::number(withAccidental)));
        QCOMPARE(drill.noteDescription, noteLongName(p.noteName, false));
        QCOMPARE(drill.questionText, QString("What note is this?"));
    }
};

// Registers LevelCase with Qt's metatype system so that QTest data columns and QFETCH can hold it.
Q_DECLARE_METATYPE(LevelCase)
VELNOR_TEST_CLASS(NoteReadingLevelTest);
#include "tst_notereadinglevel.moc"
