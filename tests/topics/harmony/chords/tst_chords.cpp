// The chord topics on the initial database: every supplied level passes its check and makes questions
// whose chords are what their names say (built here from the chord's intervals), placed as the level's
// start rule says; the drill window takes right and wrong answers through its own controls and builds
// the result page; a level goes through the database with its sub-tables unchanged.
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "core/random.h"
#include "support/dbtestutil.h"
#include "support/drawnrects.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/drillrecords.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/chords/chorddrill.h"
#include "topics/harmony/chords/chorddrillform.h"
#include "topics/harmony/chords/chordlevel.h"
#include "topics/harmony/chords/choeditor.h"
#include "leveledit/dialogs/tfrminputstartnote.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/selectors/tselectavailable.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "support/modalanswerer.h"
#include "uiwidgets/tcheckboxlist.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include "database/topiclevelbatch.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// A chord tone as a degree above the root: "b3", "#11", "bb7".
struct Tone
{
    // Semitones above the root, with twelve added for each whole octave past the seventh degree.
    // For example, "#11" gives 18, not 6.
    int semitones;
    // Letter names above the root, always the degree minus one: 0 for "1", 2 for "b3", 10 for
    // "#11". checkSpelledChord compares this with the distance between the notes' letters.
    int letterSteps;
};

// Each leading 'b' lowers the tone by one and each '#' raises it by one; the rest is read as the
// degree number, which must be 1 or more. Worked: "b3" gives alter -1 and step 2, so 4 - 1 = 3
// semitones. "#11" gives step 10, so major[3] + 12 + 1 = 18. "bb7" gives 11 - 2 = 9 semitones,
// with 6 letter steps.
Tone toneOf(const QString &degree)
{
    // Semitones of major-scale degrees 1 to 7 above the tonic. Higher degrees wrap through step %
    // 7 and add twelve for each step / 7.
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    int alter = 0;
    int i = 0;
    for (; i < degree.size() && (degree.at(i) == QLatin1Char('b') || degree.at(i) == QLatin1Char('#')); ++i)
        alter += degree.at(i) == QLatin1Char('b') ? -1 : 1;
    const int number = degree.mid(i).toInt();
    const int step = number - 1;
    return {major[step % 7] + 12 * (step / 7) + alter, step};
}

// Chord number -> its tones from the root up, as theory spells them.
const QMap<int, QStringList> &chordTones()
{
    // Built once on the first call and shared by both checks. A chord number missing here yields
    // an empty list: checkSpelledChord reports it, and checkVoicedChord then has an empty allowed
    // set that no root can match.
    static const QMap<int, QStringList> map{
        {17, {"1", "3", "5"}}, {1, {"1", "b3", "5"}}, {27, {"1", "b3", "b5"}}, {28, {"1", "3", "#5"}},
        {4, {"1", "4", "5"}}, {5, {"1", "2", "5"}}, {8, {"1", "3", "5", "b7"}}, {9, {"1", "3", "5", "7"}},
        {10, {"1", "b3", "5", "b7"}}, {11, {"1", "b3", "b5", "b7"}}, {12, {"1", "b3", "b5", "bb7"}},
        {16, {"1", "3", "5", "6"}}, {7, {"1", "b3", "5", "6"}}, {15, {"1", "3", "5", "9"}},
        {55, {"1", "2", "3", "5"}}, {3, {"1", "3", "5", "b7", "9"}}, {18, {"1", "3", "5", "7", "9"}},
        {19, {"1", "b3", "5", "b7", "9"}}, {22, {"1", "3", "5", "b7", "9", "13"}}, {39, {"1", "3", "5", "6", "9"}},
        {23, {"1", "3", "5", "b7", "b9"}}, {24, {"1", "3", "5", "b7", "#9"}}, {25, {"1", "3", "b5", "b7"}},
        {33, {"1", "3", "5", "b7", "#11"}}, {40, {"1", "3", "5", "b7", "b9", "#11"}}, {32, {"1", "4", "5", "b7"}},
        {41, {"1", "4", "5", "b7", "b9"}}, {13, {"1", "b3", "5", "7"}}, {30, {"1", "b3", "5", "7", "9"}}};
    return map;
}

// Letter index (C 0 .. B 6) plus seven per octave, read from the note's name ("C#5", "Bbb4").
int diatonicIndex(const TMidiPlayNote &note)
{
    // Only the first character (the letter) and the trailing digits (the octave) are read, so
    // accidentals in between do not move the index. Worked: "C#5" gives 0 + 35 = 35, and "Bbb4"
    // gives 6 + 28 = 34, one letter below C5.
    const QString name = note.pitch().name();
    const int letter = QStringLiteral("CDEFGAB").indexOf(name.at(0).toUpper());
    int digits = name.size();
    // Walks back over every trailing digit, so an octave number is read whole whatever its length.
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    return letter + 7 * name.mid(digits).toInt();
}

TMidiPlayNoteList byPitch(TMidiPlayNoteList notes)
{
    // The sort is stable, so notes of equal pitch keep their given order. The list is taken by
    // value, so the caller's list stays in its own order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TMidiPlayNote &a, const TMidiPlayNote &b) { return a.noteNum < b.noteNum; });
    return notes;
}

TMidiPlayNoteList soundingNotes(const TMidiPlayNoteList &notes)
{
    TMidiPlayNoteList list;
    // Keeps only the notes whose isSounding() holds, so counts taken from a notation's play notes
    // leave the rest out.
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            list.append(n);
    return list;
}

// Empty when the notes, low to high, are the chord's tones above their lowest note, spelt as theory
// spells them; else what differs.
QString checkSpelledChord(const TMidiPlayNoteList &notes, int chordNumber)
{
    const QStringList tones = chordTones().value(chordNumber);
    if (tones.isEmpty())
        return QStringLiteral("no tones for chord %1").arg(chordNumber);
    // Every note is measured from the lowest one. That lowest note must therefore be the root, and
    // each note above it must stand exactly its tone's distance up. The chord has to appear in the
    // catalogue's order and span, not inverted or spread.
    const TMidiPlayNoteList sorted = byPitch(notes);
    // The count must match exactly, so a doubled or missing tone fails here before any interval is
    // looked at.
    if (sorted.size() != tones.size())
        return QStringLiteral("chord %1: %2 notes, %3 expected").arg(chordNumber).arg(sorted.size()).arg(tones.size());
    for (int i = 0; i < tones.size(); ++i) {
        const Tone t = toneOf(tones.at(i));
        // Pitch distance and letter distance must both match. Worked: C4 Eb4 G4 against
        // {"1","b3","5"} gives 3 and 7 semitones and 2 and 4 letters, as toneOf says. D#4 instead
        // of Eb4 is still 3 semitones but only 1 letter, so it fails.
        if (sorted.at(i).noteNum - sorted.first().noteNum != t.semitones
            || diatonicIndex(sorted.at(i)) - diatonicIndex(sorted.first()) != t.letterSteps)
            return QStringLiteral("chord %1: note %2 (%3) is not the %4 above %5")
                .arg(chordNumber)
                .arg(i)
                .arg(sorted.at(i).pitch().name(), tones.at(i), sorted.first().pitch().name());
    }
    // An empty string means the notes are the chord, spelt as its intervals say.
    return QString();
}

// Voicings may leave tones out (the root too) and double others: on some root every pitch class is a
// chord tone, and the third and seventh (or sixth) that give the chord its quality are there.
QString checkVoicedChord(const TMidiPlayNoteList &notes, int chordNumber)
{
    // Pitch classes of the chord's tones relative to its root. For example, "#11" gives 18 % 12 =
    // 6 and "9" gives 14 % 12 = 2.
    QSet<int> allowed;
    for (const QString &tone : chordTones().value(chordNumber))
        allowed.insert(toneOf(tone).semitones % 12);
    // Distinct pitch classes only, so doubled tones and octave placement make no difference.
    QSet<int> classes;
    for (const TMidiPlayNote &n : notes)
        classes.insert(n.noteNum % 12);
    if (classes.isEmpty())
        return QStringLiteral("chord %1: no notes").arg(chordNumber);
    // All twelve roots are tried, so the root that fits need not be the lowest note or the
    // question's root.
    for (int root = 0; root < 12; ++root) {
        QSet<int> relative;
        for (int c : classes)
            relative.insert((c - root + 12) % 12);
        // QSet::contains with a set is a subset test. The notes pass when every class is a chord
        // tone on this root and at least three distinct classes are present (fewer only for a
        // chord with fewer tones). Worked: chord 8 allows {0,4,7,10}; classes {4,10,0} on root 0
        // pass, since 3 >= min(3,4).
        if (allowed.contains(relative) && relative.size() >= std::min(3, int(allowed.size())))
            return QString();
    }
    return QStringLiteral("chord %1: %2 are not its tones on any root").arg(chordNumber).arg(pitchNamesText(notes));
}

int positiveMod(int a, int n)
{
    // C++ % keeps the sign of the left operand, so -7 % 12 is -7; adding n and reducing again
    // gives 5.
    return ((a % n) + n) % n;
}

} // namespace

// QTest runs the slots below in declaration order on one connection. editor and levelRoundTrip
// write to the database, and the drills and levels every test creates stay alive in owner and
// m_levels until the test object is destroyed.
class ChordTopicTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    // Opened by VERIFY_OPEN in initTestCase, then used by every read and write that follows.
    QSqlDatabase db;
    // Loaded in initTestCase. From a topic number it makes the drills, levels, drill forms, level
    // editors and custom levels.
    TTopicManager manager;
    // Parent of the drills made by drillOn and topicsAreRegisteredWithTheirRange, so Qt deletes
    // them together with the test object.
    QObject owner;

    QList<int> suppliedLevels(int topic) { return velnor::test::suppliedLevels(db, topic); }

    // A drill of the topic on the one stored level; null (with a failed check) when it cannot be read.
    TMChoDrill *drillOn(int topic, int levelNumber, QString *error)
    {
        // The steps run in order: make the topic's drill, give it the connection, read the level
        // row, then read the topic's rows through a batch and hand the result to the drill. Any
        // failure returns null and fills *error.
        auto *drill = qobject_cast<TMChoDrill *>(manager.createDrill(topic, &owner));
        if (!drill) {
            *error = QStringLiteral("no chord drill for topic %1").arg(topic);
            return nullptr;
        }
        // Set before anything else, so the drill's later reads use this test's connection.
        drill->database = db;
        TLevel level;
        TTaskResult result;
        // On failure the task result's full text becomes the caller's error message.
        if (!level.readByNumber(result, db, levelNumber, false)) {
            *error = result.fullText();
            return nullptr;
        }
        // The level as the framework reads it from this connection: its rows, then the level class.
        std::unique_ptr<TTopicLevel> topicLevel(manager.createLevel(topic));
        // The level row read above is given to the topic level first. Its own rows are then read
        // from the batch under the topic's table name.
        topicLevel->setLevel(level);
        TTopicLevelBatch batch(db);
        batch.addLevel(levelNumber, topic, drill->topic->DATABASE_NAME);
        // The batch loads what was added to it in one go; read then takes this level's rows from
        // it, with an empty pitch range.
        if (!batch.load(result, false)
            || !topicLevel->read(result, batch, drill->topic->DATABASE_NAME, TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        // The drill is given only a raw pointer, so the level is moved into m_levels rather than
        // freed on return. Each call adds a fresh copy, even for a level number read before.
        drill->useTopicLevel(topicLevel.get(), {});
        m_levels.push_back(std::move(topicLevel));
        // Cleared on success, so callers print it only when the drill is null.
        error->clear();
        return drill;
    }

    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    // For a look under xvfb-run; offscreen grabs have no fonts worth looking at.
    static void grab(QWidget *widget, const char *name)
    {
        // VELNOR_CHORD_GRAB_DIR is a compile-time string joined to the file name. The bool that
        // save returns is not checked, so a missing directory fails no test.
        widget->grab().save(QStringLiteral(VELNOR_CHORD_GRAB_DIR "/") + QLatin1String(name));
    }

    // Generates until the question has the type (bounded); false when none came.
    static bool generateOfType(TMChoDrill *drill, int type, QString *error)
    {
        // Two hundred tries bound the loop for levels that never make the type. A non-empty
        // generateQuestion result stops the loop at once and is passed back as the error.
        for (int i = 0; i < 200; ++i) {
            *error = drill->generateQuestion();
            if (!error->isEmpty())
                return false;
            if (drill->questionType == type)
                return true;
        }
        *error = QStringLiteral("no question of type %1 in 200 draws").arg(type);
        return false;
    }

private slots:
    void initTestCase()
    {
        // Order matters here: connection first, then the chord catalogue, then the topics.
        // VERIFY_OK ends the test case at the first failure.
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        // Fills the shared TChordList instance; levelRoundTrip later looks contexts up in it by
        // number.
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, manager.load(result, db, 2));
    }

    void topicsAreRegisteredWithTheirRange()
    {
        // Both topics must make a chord level, a chord drill and a chord drill form. Their start
        // range runs from note 48 to 72, a span of 24 semitones.
        for (int topic : {chords::chordTopic, chords::jazzChordTopic}) {
            std::unique_ptr<TTopicLevel> level(manager.createLevel(topic));
            auto *chordLevel = qobject_cast<TMChoLevel *>(level.get());
            QVERIFY(chordLevel);
            QCOMPARE(level->startNoteRange.range.low.noteNumber(), 48);
            QCOMPARE(level->startNoteRange.range.high.noteNumber(), 72);
            QWidget parent;
            TDrill *drill = manager.createDrill(topic, &owner);
            QVERIFY(qobject_cast<TMChoDrill *>(drill));
            QVERIFY(qobject_cast<TMChoDrillForm *>(manager.createDrillForm(drill, &parent)));
            TTopicLevel *custom = manager.customLevel(topic);
            QVERIFY(custom);
            // Of the two custom levels, only the one for jazzChordTopic starts with voiced chords
            // on.
            QCOMPARE(static_cast<TMChoLevel *>(custom)->useVoiced, topic == chords::jazzChordTopic);
        }
    }

    // The rows fix the order in which check() reports problems: question type, then clef, then
    // chord counts, then keys. "clef before chords" has neither clef nor chords and still gets the
    // clef message. "identify none" has both types on and gets the two-chord message.
    void levelCheck_data()
    {
        QTest::addColumn<bool>("identify");
        QTest::addColumn<bool>("notate");
        QTest::addColumn<bool>("treble");
        QTest::addColumn<QList<int>>("chords");
        QTest::addColumn<bool>("keysRule");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid") << true << false << true << QList<int>{17, 1} << false << QString();
        QTest::newRow("no type") << false << false << true << QList<int>{17, 1} << false
                                 << "You must select at least one question type!";
        QTest::newRow("clef before chords") << true << false << false << QList<int>{} << false
                                            << "You must select at least one clef!";
        QTest::newRow("identify one chord") << true << false << true << QList<int>{17} << false
                                            << "You must select at least two chords for multiple choice question!";
        QTest::newRow("identify none") << true << true << true << QList<int>{} << false
                                       << "You must select at least two chords for multiple choice question!";
        // Writing questions alone need only one chord.
        QTest::newRow("notate one") << false << true << true << QList<int>{17} << false << QString();
        QTest::newRow("notate none") << false << true << true << QList<int>{} << false
                                     << "You must select at least one chord!";
        // The keys rule is on but no key is chosen, which check() refuses with this message.
        QTest::newRow("keys without keys") << true << false << true << QList<int>{17, 1} << true
                                           << "You must select at least one tonality and key, or choose a "
                                              "different starting note option.";
    }

    void levelCheck()
    {
        QFETCH(bool, identify);
        QFETCH(bool, notate);
        QFETCH(bool, treble);
        QFETCH(QList<int>, chords);
        QFETCH(bool, keysRule);
        QFETCH(QString, message);
        TMChoLevel level;
        level.question1 = identify;
        level.question2 = notate;
        level.clefs.treble = treble;
        level.chords.setChordNumbers(chords);
        level.startFixedNoteNames = keysRule;
        // An empty message means the level is accepted.
        QCOMPARE(level.check(), message);
    }

    // Every supplied level checks and makes questions of every type it allows, each a right chord.
    void suppliedLevelsMakeRightChords_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        for (int topic : {chords::chordTopic, chords::jazzChordTopic}) {
            const QList<int> levels = suppliedLevels(topic);
            // If fewer than four levels are stored for a topic, the data function fails, and with
            // it every row.
            QVERIFY2(levels.size() >= 4, "the supplied syllabus has chord levels");
            for (int level : levels)
                QTest::addRow("%d", level) << topic << level;
        }
    }

    void suppliedLevelsMakeRightChords()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QString error;
        // Each row reads its level afresh, adding another entry to m_levels.
        TMChoDrill *drill = drillOn(topic, level, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *chordLevel = qobject_cast<TMChoLevel *>(drill->currentLevel());
        QVERIFY(chordLevel);
        QVERIFY2(chordLevel->check().isEmpty(), qPrintable(chordLevel->check()));
        const QList<int> levelChords = chordLevel->chords.chordNumbers();
        QSet<int> typesSeen;
        // Sixty draws per level. When a level enables both question types, both are very likely to
        // come up, and that is checked after the loop.
        for (int i = 0; i < 60; ++i) {
            const QString problem = drill->generateQuestion();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            typesSeen.insert(drill->questionType);
            QVERIFY(drill->drawnChords.size() >= 1 && drill->drawnChords.size() <= 6);
            // A question offers six chords, or every chord of the level when it has fewer.
            QCOMPARE(drill->drawnChords.size(), std::min(6, int(levelChords.size())));
            // The correct index must point at the very TChord object asked about; the pointers are
            // compared.
            QCOMPARE(drill->drawnChords.at(drill->correctIndex), drill->questionChord);
            const int chord = drill->questionChord->CHORD_NUM;
            QVERIFY(levelChords.contains(chord));
            // Voiced chords come only from jazzChordTopic and only in identify questions. They are
            // checked by pitch class, since a voicing may drop or double tones.
            if (drill->voiced) {
                QCOMPARE(topic, chords::jazzChordTopic);
                QCOMPARE(drill->questionType, 0);
                QVERIFY2(checkVoicedChord(drill->questionNotes, chord).isEmpty(),
                         qPrintable(checkVoicedChord(drill->questionNotes, chord)));
            } else {
                QVERIFY2(checkSpelledChord(drill->questionNotes, chord).isEmpty(),
                         qPrintable(checkSpelledChord(drill->questionNotes, chord)));
            }
            // The catalogue writes chords low to high, so the given first note is the root.
            QCOMPARE(byPitch(drill->questionNotes).first().noteNum, drill->questionNotes.first().noteNum);
            // The lowest note is taken as the root for the start-rule checks below.
            const TMidiPlayNote root = byPitch(drill->questionNotes).first();
            if (chordLevel->usesKeys()) {
                // The root is the context's degree of the key: tonic a fifth per sharp above C.
                const int sharps = drill->key.keySignature.signedCount();
                const TChordContext *context = drill->questionContext;
                QVERIFY(context);
                static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
                const int degree = context->degree.scaleDegree;
                QCOMPARE(root.noteNum % 12,
                         positiveMod(7 * sharps + major[degree - 1] + context->degree.accidental, 12));
                QCOMPARE(diatonicIndex(root) % 7, positiveMod(4 * sharps + degree - 1, 7));
                // The drawn key must be one of the level's own keys.
                QVERIFY(chordLevel->keys.keys.contains(drill->key));
            } else if (chordLevel->startNoteRange.startFixed) {
                // Fixed-start levels keep the root on the start note's pitch class, in any octave.
                QCOMPARE(root.noteNum % 12, chordLevel->startNoteRange.start.noteNumber() % 12);
            }
            // The question notes are split between the upper and lower groups with none lost or
            // added.
            QVERIFY(drill->upperNotes.size() + drill->lowerNotes.size() == drill->questionNotes.size());
        }
        // Checked after all sixty draws: each question type the level enables must have come up at
        // least once.
        if (chordLevel->question1)
            QVERIFY(typesSeen.contains(0));
        if (chordLevel->question2)
            QVERIFY(typesSeen.contains(1));
    }

    // The root of a wrong choice is the question's root: every chord moves as the question chord did.
    void wrongChoiceSharesTheRoot()
    {
        QString error;
        // The level number picks the topic: 153011 is read under 127, the other two under 124.
        for (int level : {153005, 153004, 153011}) {
            TMChoDrill *drill = drillOn(level >= 153010 ? 127 : 124, level, &error);
            QVERIFY2(drill, qPrintable(error));
            for (int i = 0; i < 20; ++i) {
                QVERIFY2(generateOfType(drill, 0, &error), qPrintable(error));
                // The chord after the right one, wrapping at the end. Identify levels pass check()
                // only with two or more chords, so this always differs from the correct index.
                drill->chosenIndex = (drill->correctIndex + 1) % drill->drawnChords.size();
                QVERIFY(!drill->isAnswerCorrect().isEmpty());
                const TMidiPlayNoteList answer = byPitch(drill->answerNotes);
                QVERIFY(!answer.isEmpty());
                // Voiced answers must only exist. Spelt answers must start on the question's root
                // pitch class and spell the chosen chord exactly.
                if (!drill->voiced) {
                    QCOMPARE(answer.first().noteNum % 12, byPitch(drill->questionNotes).first().noteNum % 12);
                    QVERIFY2(checkSpelledChord(drill->answerNotes, drill->drawnChords.at(drill->chosenIndex)->CHORD_NUM)
                                 .isEmpty(),
                             "the chosen chord is spelt as its intervals say");
                }
            }
        }
    }

    // Notated answers: compared after sorting by pitch, spelling counts, an extra note is wrong.
    void notateJudging_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("spellingLine");
        // Each change is applied to the question's own notes before they are judged as the
        // student's answer.
        QTest::newRow("as given") << "none" << true << false;
        QTest::newRow("top to bottom") << "reverse" << true << false;
        QTest::newRow("enharmonic") << "respell" << false << true;
        QTest::newRow("extra note") << "extra" << false << false;
        QTest::newRow("missing note") << "drop" << false << false;
    }

    void notateJudging()
    {
        QFETCH(QString, change);
        QFETCH(bool, right);
        QFETCH(bool, spellingLine);
        QString error;
        TMChoDrill *drill = drillOn(124, 153005, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        // The answer starts as the question's notes, the given lowest note included.
        TMidiPlayNoteList answer = drill->questionNotes;
        if (change == QLatin1String("reverse")) {
            // Order must not matter, since the drill sorts the notes by pitch before comparing.
            std::reverse(answer.begin(), answer.end());
        } else if (change == QLatin1String("respell")) {
            // The top note spelt otherwise, at the same pitch.
            TMidiPlayNote &top = answer.last();
            bool respelt = false;
            // The octave either side is tried because a respelling can cross an octave boundary:
            // B#3 and C4 share a pitch. The loop stops at the first other name that reaches the
            // same noteNum.
            for (TNoteName name : enharmonicSpellings(top.noteNum)) {
                for (int octave = top.octave - 1; !respelt && name != top.noteName && octave <= top.octave + 1; ++octave) {
                    if (TPitch(name, octave).noteNumber() == top.noteNum) {
                        top.setNote(name, octave);
                        respelt = true;
                    }
                }
            }
            // Fails when the top note has no other spelling at its pitch.
            QVERIFY(respelt);
        } else if (change == QLatin1String("extra")) {
            TMidiPlayNote extra = answer.first();
            // Two octaves above the lowest note: the same pitch class, but one note more than the
            // chord has.
            extra.setNoteNumber(extra.noteNum + 24, true);
            answer.append(extra);
        } else if (change == QLatin1String("drop")) {
            // The last note, which is the highest, since the catalogue writes chords low to high.
            answer.removeLast();
        }
        drill->answerNotes = answer;
        drill->checkAnswer();
        QCOMPARE(drill->correct, right);
        // Only an answer right in pitch but wrong in spelling gets the "would sound correct" line;
        // extra or missing notes do not.
        QCOMPARE(drill->answerMessage.contains(QStringLiteral("would sound correct")), spellingLine);
        // The lowest note is given, so one fewer note is expected. Worked: a four-note chord
        // expects three entered notes, and a right answer counts all three correct and none
        // incorrect.
        const int expected = drill->questionNotes.size() - 1;
        QCOMPARE(drill->answerComplexExpected, expected);
        if (right) {
            QCOMPARE(drill->answerComplexCorrect, expected);
            QCOMPARE(drill->answerComplexIncorrect, 0);
        }
    }

    // A recorded question judged later by the assessor agrees with the drill: right and wrong choices,
    // a wrong choice shown on the question's root, written chords by spelling, malformed answers refused.
    void assessor_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::newRow("identify right") << 124 << 153005 << 0 << "correct" << true;
        QTest::newRow("identify wrong") << 124 << 153005 << 0 << "other" << false;
        QTest::newRow("jazz identify wrong") << 127 << 153011 << 0 << "other" << false;
        QTest::newRow("notate right") << 124 << 153005 << 1 << "as asked" << true;
        QTest::newRow("notate enharmonic") << 124 << 153005 << 1 << "respell" << false;
        QTest::newRow("notate extra note") << 124 << 153005 << 1 << "extra" << false;
        QTest::newRow("choice out of range") << 124 << 153005 << 0 << "out of range" << false;
        QTest::newRow("two-part notation") << 124 << 153005 << 1 << "two parts" << false;
    }

    void assessor()
    {
        QFETCH(int, topic);
        QFETCH(int, level);
        QFETCH(int, type);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QString error;
        TMChoDrill *drill = drillOn(topic, level, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, type, &error), qPrintable(error));
        TDrill::Question question;
        TMChoAssessor assessor;
        assessor.topicNum = topic;
        // Fills the question record and the assessor from the current question. The assessor then
        // judges the answer with no further use of the drill.
        QVERIFY(drill->prepareCurrentAssessment(question, &assessor));
        QCOMPARE(question.instructions, drill->questionText);
        QCOMPARE(assessor.questionValue, drill->questionChord->CHORD_NUM);
        QVERIFY(question.notation);

        TDrillUserAnswer user;
        TMidiPlayNoteList written = drill->questionNotes;
        if (type == 0) {
            QStringList names;
            for (int i = 0; i < drill->drawnChords.size(); ++i)
                names << drill->choiceName(i);
            QCOMPARE(question.choices->list, names);
            QCOMPARE(assessor.choice, drill->correctIndex);
            // "out of range" uses names.size(), one past the last choice, to make a malformed
            // answer.
            user.choice = answer == QLatin1String("correct") ? drill->correctIndex
                          : answer == QLatin1String("other") ? (drill->correctIndex + 1) % names.size()
                                                             : names.size();
        } else {
            // The record offers one given note, the lowest, that the student cannot change.
            QCOMPARE(question.notation->partCount(), 1);
            TMidiPlayNoteList given;
            // The given part's notes are turned back into play notes, so the given note can be
            // compared by pitch.
            question.notation->part(0)->toPlayNotes(given, 0);
            QCOMPARE(soundingNotes(given).size(), 1);
            QCOMPARE(soundingNotes(given).first().noteNum, byPitch(drill->questionNotes).first().noteNum);
            QVERIFY(question.submitEnabled);
            if (answer == QLatin1String("respell")) {
                TMidiPlayNote &top = written.last();
                // Unlike notateJudging, this takes the first other spelling and then stops,
                // whether or not an octave reached the same pitch.
                for (TNoteName name : enharmonicSpellings(top.noteNum)) {
                    if (name == top.noteName)
                        continue;
                    for (int octave = top.octave - 1; octave <= top.octave + 1; ++octave)
                        if (TPitch(name, octave).noteNumber() == top.noteNum) {
                            top.setNote(name, octave);
                            break;
                        }
                    break;
                }
            } else if (answer == QLatin1String("extra")) {
                TMidiPlayNote extra = written.first();
                extra.setNoteNumber(extra.noteNum + 24, true);
                written.append(extra);
            }
            makeChord(written, false, true, 1);
            user.notation = QSharedPointer<TNotationScore>::create();
            // One part holds the written chord; the "two parts" case adds a second copy, which
            // makes the answer malformed.
            user.notation->addPart()->addPlayNotes(written, user.notation.data(), 0, sdEither, true);
            if (answer == QLatin1String("two parts"))
                user.notation->addPart()->addPlayNotes(written, user.notation.data(), 0, sdEither, true);
        }

        TDrillFeedback feedback;
        TTaskResult result;
        // Both malformed cases must make assess return false with result code 6. They end the row
        // there, so no feedback is checked.
        const bool malformed = answer == QLatin1String("out of range") || answer == QLatin1String("two parts");
        QCOMPARE(assessor.assess(user, feedback, result), !malformed);
        if (malformed) {
            QCOMPARE(result.code, 6);
            return;
        }
        QCOMPARE(feedback.correct, right);
        // The caption's name form depends on the topic: 3 for 127, 2 otherwise, as the values
        // stand.
        QCOMPARE(feedback.questionCaption, drill->questionChord->displayName(topic == 127 ? 3 : 2));
        QVERIFY(feedback.questionNotation);
        QCOMPARE(feedback.questionNotation->mouseMode(), int(mmSelectToPlay));
        QVERIFY(feedback.questionSMF);
        // The answer's sound and notation are produced only for a wrong answer.
        QCOMPARE(bool(feedback.answerSMF), !right);
        QCOMPARE(bool(feedback.answerNotation), !right);

        if (type == 0) {
            // The drill's own judgement of the same choice.
            drill->chosenIndex = user.choice;
            QCOMPARE(drill->isAnswerCorrect().isEmpty(), right);
            if (!right) {
                QCOMPARE(feedback.answerCaption, drill->choiceName(user.choice));
                TMidiPlayNoteList shown;
                // Sounding notes are gathered from every part, since a voiced chord may be written
                // on two staves.
                for (int p = 0; p < feedback.answerNotation->partCount(); ++p) {
                    TMidiPlayNoteList part;
                    feedback.answerNotation->part(p)->toPlayNotes(part, 0);
                    shown << soundingNotes(part);
                }
                shown = byPitch(shown);
                const TMidiPlayNoteList expected = byPitch(drill->answerNotes);
                // The wrong chord shown must sit on the question's root pitch class, as the
                // drill's own answer notes do.
                QCOMPARE(shown.first().noteNum % 12, expected.first().noteNum % 12);
                if (!drill->voiced) {
                    QCOMPARE(pitchNamesText(shown), pitchNamesText(expected));
                    QVERIFY(checkSpelledChord(shown, drill->drawnChords.at(user.choice)->CHORD_NUM).isEmpty());
                }
            }
        } else {
            drill->answerNotes = written;
            drill->checkAnswer();
            QCOMPARE(drill->correct, right);
            // For notated answers, the assessor's counts of expected, correct and incorrect notes
            // must equal the drill's.
            QCOMPARE(feedback.complexExpected, drill->answerComplexExpected);
            QCOMPARE(feedback.complexCorrect, drill->answerComplexCorrect);
            QCOMPARE(feedback.complexIncorrect, drill->answerComplexIncorrect);
            QCOMPARE(feedback.answerCaption.contains(QStringLiteral("would sound correct")), answer == QLatin1String("respell"));
            if (right)
                QCOMPARE(feedback.complexExpected, drill->questionNotes.size() - 1);
        }
    }

    // The window: identify answers by the answer buttons, notate answers on the staff; the result page.
    void windowIdentify()
    {
        QString error;
        TMChoDrill *drill = drillOn(124, 153005, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 0, &error), qPrintable(error));
        QWidget parent;
        // Made with no parent and owned by the unique_ptr. The local parent only hosts the result
        // forms.
        std::unique_ptr<TMChoDrillForm> form(qobject_cast<TMChoDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        form->showDrill();
        // showDrill fills the form from the current question after the form is shown.
        QCOMPARE(form->instructions->text(), QStringLiteral("What chord is this?"));
        QVERIFY(form->answerBox->isVisible());
        QVERIFY(!form->notePalette->isVisible());
        // Six answer buttons exist; only the first drawnChords.size() of them are visible.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(form->answers[i]->isVisible(), i < drill->drawnChords.size());
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));
        QVERIFY(form->notation->score()->partCount() >= 1);

        // The point (5,5) lies inside the button, so the click reaches it and selects that choice.
        QTest::mouseClick(form->answers[drill->correctIndex], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // Each call makes a new result form under parent. A right answer leaves the bottom score
        // hidden.
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(page->scoreTwoTop()->score()->partCount() >= 1);
        QVERIFY(page->scoreTwoBottom()->isHidden());

        const int wrong = (drill->correctIndex + 1) % drill->drawnChords.size();
        // A second click replaces the earlier choice.
        QTest::mouseClick(form->answers[wrong], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // The expected message has two spaces between its sentences.
        QCOMPARE(drill->answerMessage, QStringLiteral("The chord was %1.  You chose %2")
                                           .arg(drill->choiceName(drill->correctIndex), drill->choiceName(wrong)));
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        grab(form.get(), "chords_identify.png");
        page->resize(640, 520);
        grab(page, "chords_identify_result.png");
    }

    void windowNotate()
    {
        QString error;
        // Level 153001 must be able to make writing questions, or generateOfType fails the test.
        TMChoDrill *drill = drillOn(124, 153001, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateOfType(drill, 1, &error), qPrintable(error));
        QWidget parent;
        std::unique_ptr<TMChoDrillForm> form(qobject_cast<TMChoDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        form->showDrill();
        QVERIFY(!form->answerBox->isVisible());
        QVERIFY(form->notePalette->isVisible());
        QVERIFY(form->instructions->text().startsWith(QStringLiteral("Enter a ")));
        // Only the given note: not yet an answer.
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not entered any notes!"));

        // What the staff holds after the student has clicked in the chord's notes.
        TNotationScore *score = form->notation->score();
        TMidiPlayNoteList chord = drill->questionNotes;
        // The chord is written onto the staff directly, and notationClicked makes the form take it
        // as the student's entry.
        makeChord(chord, false, true, 1);
        score->part(0)->addPlayNotes(chord, score, 0, sdEither, true);
        form->notation->refresh();
        form->notationClicked();
        QVERIFY(form->isAnswerComplete().isEmpty());
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        QVERIFY(drill->createResultForm(&parent));

        // One note a semitone off.
        TMidiPlayNoteList wrong = drill->questionNotes;
        // The top note is raised one semitone, so it is no longer a tone of the chord.
        wrong.last().setNoteNumber(wrong.last().noteNum + 1, true);
        makeChord(wrong, false, true, 1);
        // Added to part 0 again at the same position as the earlier entry.
        score->part(0)->addPlayNotes(wrong, score, 0, sdEither, true);
        form->notation->refresh();
        form->notationClicked();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QVERIFY(drill->answerMessage.startsWith(QStringLiteral("The chord was ")));
        grab(form.get(), "chords_notate.png");
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        page->resize(640, 520);
        grab(page, "chords_notate_result.png");

        // Clear leaves the given note only.
        form->clearAnswer();
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not entered any notes!"));
    }

    // A voiced chord's result shows each score as a grand staff whose bass staff stands at least a staff's
    // height below the treble staff, whatever the notes: both scores, right and wrong answers, every
    // supplied jazz chord level.
    void resultGrandStaffStandsApart()
    {
        QString error;
        QWidget parent;
        int grandStaves = 0;
        // Every supplied level of topic 127 is drawn from.
        for (int number : suppliedLevels(127)) {
            TMChoDrill *drill = drillOn(127, number, &error);
            QVERIFY2(drill, qPrintable(error));
            for (int i = 0; i < 12; ++i) {
                // The seed combines the run's seed with the level number and the question index,
                // so each draw can be repeated.
                seedRandom(velnor::test::testSeed() + unsigned(number) * 17u + unsigned(i));
                // Notate-only levels write on one staff.
                const bool identify = generateOfType(drill, 0, &error);
                QVERIFY2(identify || error.startsWith(QLatin1String("no question of type")), qPrintable(error));
                // Moves to the next level at the first question that is not a voiced identify
                // question. Notate-only levels give the "no question of type" error, which is
                // allowed.
                if (!identify || !drill->voiced)
                    break;
                // Even i chooses the right chord and odd i the next one, so both right and wrong
                // result pages are measured.
                drill->chosenIndex = (drill->correctIndex + i % 2) % drill->drawnChords.size();
                drill->checkAnswer();
                auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
                for (TNotation *notation : {page->scoreTwoTop(), page->scoreTwoBottom()}) {
                    // Only visible scores with two parts count as grand staves.
                    if (notation->isHidden() || notation->score()->partCount() != 2)
                        continue;
                    ++grandStaves;
                    QVERIFY(notation->score()->part(0)->hasBrace);
                    // The staff lines: the long level lines, five a staff.
                    const QList<velnor::test::DrawnRect> drawn = velnor::test::drawnRects(notation);
                    // Staff lines are taken as one-pixel-high lines at least half as long as the
                    // longest, one per y. This leaves out ledger lines and other short strokes.
                    int longest = 0;
                    for (const velnor::test::DrawnRect &d : drawn)
                        if (d.kind == QLatin1String("line") && d.rect.height() == 1)
                            longest = qMax(longest, d.rect.width());
                    QList<int> lines;
                    for (const velnor::test::DrawnRect &d : drawn)
                        if (d.kind == QLatin1String("line") && d.rect.height() == 1 && d.rect.width() > longest / 2
                            && !lines.contains(d.rect.y()))
                            lines << d.rect.y();
                    std::sort(lines.begin(), lines.end());
                    // Ten distinct heights: five lines for each of the two staves.
                    QCOMPARE(lines.size(), 10);
                    // Worked: treble lines from y 20 to 52 make a staff 32 high, so the bass
                    // staff's top line must be at y 84 or lower.
                    const int staffHeight = lines.at(4) - lines.at(0);
                    QVERIFY2(lines.at(5) - lines.at(4) >= staffHeight,
                             qPrintable(QStringLiteral("level %1, question %2: the bass staff's top line is %3 below "
                                                       "the treble's bottom line, a staff is %4 high")
                                            .arg(number).arg(i).arg(lines.at(5) - lines.at(4)).arg(staffHeight)));
                }
            }
        }
        // At least one voiced grand staff must have been measured across all levels.
        QVERIFY(grandStaves > 0);
    }

    // A level goes through the database with its sub-tables; keys only while the keys rule is on.
    // The editor keeps every supplied level as it is; the voiced box belongs to jazz chords; the
    // question and start rules enable what they govern; a cancelled fixed pitch falls back to random;
    // an edit is what a reload shows.
    void editor()
    {
        QString error;
        for (int topic : {124, 127}) {
            for (int number : suppliedLevels(topic)) {
                TMChoDrill *drill = drillOn(topic, number, &error);
                QVERIFY2(drill, qPrintable(error));
                auto *level = qobject_cast<TMChoLevel *>(drill->currentLevel());
                // Maps each chord number to the set of its chosen context numbers, so chords and
                // contexts compare regardless of order.
                auto contextsOf = [](const TMChoLevel &l) {
                    QMap<int, QSet<int>> map;
                    for (const TChord *chord : l.chords.chords) {
                        QSet<int> contexts;
                        for (const TChordContext *c : chord->chosenContexts)
                            contexts.insert(c->CHORD_CONTEXT_NUM);
                        map.insert(chord->CHORD_NUM, contexts);
                    }
                    return map;
                };
                // Every field the editor governs is recorded before the controls are filled and
                // read back.
                const QMap<int, QSet<int>> before = contextsOf(*level);
                const bool q1 = level->question1, q2 = level->question2, voiced = level->useVoiced;
                const bool keysRule = level->startFixedNoteNames, fixed = level->startNoteRange.startFixed;
                const bool showSig = level->showKeySignature, hide = level->identifyHideNotation;
                const int keyCount = level->keys.keys.size();
                std::unique_ptr<TMChoLevelEditor> editor(
                    qobject_cast<TMChoLevelEditor *>(manager.createLevelEditor(topic, nullptr)));
                QVERIFY(editor);
                editor->setLevel(drill);
                editor->levelToControls();
                // The editor is never shown, so visibility is asked relative to the editor itself.
                QCOMPARE(editor->use_voiced->isVisibleTo(editor.get()), topic == 127);
                QCOMPARE(editor->selectKeys->isEnabled(), keysRule);
                // Reading the unchanged controls back must leave the level exactly as stored, and
                // still passing check().
                editor->controlsToLevel();
                QCOMPARE(contextsOf(*level), before);
                QCOMPARE(level->question1, q1);
                QCOMPARE(level->question2, q2);
                QCOMPARE(level->useVoiced, voiced);
                QCOMPARE(level->startFixedNoteNames, keysRule);
                QCOMPARE(level->startNoteRange.startFixed, fixed);
                QCOMPARE(level->showKeySignature, showSig);
                QCOMPARE(level->identifyHideNotation, hide);
                QCOMPARE(level->keys.keys.size(), keyCount);
                QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
            }
        }

        const int number = 153005;
        TMChoDrill *drill = drillOn(124, number, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *level = qobject_cast<TMChoLevel *>(drill->currentLevel());
        std::unique_ptr<TMChoLevelEditor> editor(qobject_cast<TMChoLevelEditor *>(manager.createLevelEditor(124, nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        const bool hide = level->identifyHideNotation;
        // The first click turns identify off, which disables the controls that depend on it. The
        // second click turns identify back on, and the hide box keeps its earlier state.
        editor->questionIdentify->click();
        QVERIFY(!editor->identify_hide_notation->isEnabled());
        QVERIFY(!editor->use_voiced->isEnabled());
        editor->questionIdentify->click();
        QVERIFY(editor->identify_hide_notation->isEnabled());
        QCOMPARE(editor->identify_hide_notation->isChecked(), hide);

        // Starting from keys enables the key selector and the chord contexts; starting at random
        // disables both.
        editor->startKeys->click();
        QVERIFY(editor->selectKeys->isEnabled());
        QVERIFY(editor->selectChords->contextGroup()->isEnabled());
        editor->startRandom->click();
        QVERIFY(!editor->selectKeys->isEnabled());
        QVERIFY(!editor->selectChords->contextGroup()->isEnabled());

        // When the start-note dialog opened by startFixed appears, this presses its Cancel button.
        velnor::test::MessageBoxAnswerer cancel([](QWidget *w) {
            auto *form = qobject_cast<TfrmInputStartNote *>(w);
            QVERIFY(form);
            form->buttons()->button(QDialogButtonBox::Cancel)->click();
        });
        editor->startFixed->click();
        QVERIFY(cancel.answered());
        // A cancelled fixed pitch leaves the random start chosen.
        QVERIFY(editor->startRandom->isChecked());
        editor->controlsToLevel();
        QVERIFY(!level->startNoteRange.startFixed);

        // An edit: writing questions added, the treble clef dropped for the bass, the first offered
        // chord left out.
        editor->questionNotate->setChecked(true);
        editor->selectClefs->setClefs([] {
            TLevelClefs clefs;
            clefs.treble = false;
            clefs.bass = true;
            return clefs;
        }());
        // At least three chords are needed, so two remain after one is dropped and identify still
        // passes check().
        QList<int> included = editor->selectChords->chords()->selectedValues();
        QVERIFY(included.size() >= 3);
        const int dropped = included.takeFirst();
        editor->selectChords->chords()->setSelectedValues(included);
        editor->controlsToLevel();
        QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
        QList<int> kept = level->chords.chordNumbers();
        // Both flags are set, so write stores the level row and its sub-tables.
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, drill->topic->DATABASE_NAME));
        // A fresh drillOn reads the level back from db, not from the edited object.
        TMChoDrill *again = drillOn(124, number, &error);
        QVERIFY2(again, qPrintable(error));
        auto *reread = qobject_cast<TMChoLevel *>(again->currentLevel());
        QVERIFY(reread->question2);
        QVERIFY(!reread->clefs.treble && reread->clefs.bass);
        const QList<int> readChords = reread->chords.chordNumbers();
        // Compared as sets, since the order in which the chords are stored is not relied on.
        QCOMPARE(QSet<int>(readChords.begin(), readChords.end()), QSet<int>(kept.begin(), kept.end()));
        QVERIFY(!readChords.contains(dropped));
    }

    void levelRoundTrip()
    {
        // The G_LEVEL and M_JAZCHO rows for 1000901 exist before the level is written.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000901, 15, 127, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_JAZCHO (LEVEL_DEF_NUM) values (1000901)");
        std::unique_ptr<TTopicLevel> created(manager.createLevel(127));
        auto *level = static_cast<TMChoLevel *>(created.get());
        level->levelDefNum = 1000901;
        level->question1 = false;
        level->question2 = true;
        level->identifyHideNotation = true;
        level->showKeySignature = true;
        level->startFixedNoteNames = true;
        level->useVoiced = true;
        level->clefs.treble = false;
        level->clefs.bass = true;
        level->clefs.alto = true;
        level->startNoteRange.startFixed = true;
        // E4 as the fixed start note; it is compared after the read by note number.
        level->startNoteRange.start = TPitch(TNoteNameClass::nnE, 4);
        TChord *major = level->chords.addChord(17);
        QVERIFY(major);
        major->addContext(TChordList::instance()->contexts.findContext(1));
        major->addContext(TChordList::instance()->contexts.findContext(5));
        TChord *minor = level->chords.addChord(1);
        minor->addContext(TChordList::instance()->contexts.findContext(2));
        // Two keys are stored with the keys rule on, and both must come back.
        level->keys.keys = {TKey(TTonalityClass::tonMajor, 2, true), TKey(TTonalityClass::tonMajor, 3, false)};
        level->controllers.setEnabled(0, true);
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_JAZCHO")));

        // Read back through a fresh batch into a new TMChoLevel, the same way drillOn reads a
        // level.
        TTopicLevelBatch batch(db);
        batch.addLevel(1000901, 127, QStringLiteral("M_JAZCHO"));
        VERIFY_OK(result, batch.load(result, false));
        TMChoLevel read;
        read.levelDefNum = 1000901;
        VERIFY_OK(result, read.read(result, batch, QStringLiteral("M_JAZCHO"), TPitchRange()));
        QCOMPARE(read.question1, false);
        QCOMPARE(read.question2, true);
        QCOMPARE(read.identifyHideNotation, true);
        QCOMPARE(read.showKeySignature, true);
        QCOMPARE(read.startFixedNoteNames, true);
        QCOMPARE(read.useVoiced, true);
        // The tenor clef was never set and must stay off.
        QVERIFY(!read.clefs.treble && read.clefs.bass && read.clefs.alto && !read.clefs.tenor);
        QVERIFY(read.startNoteRange.startFixed);
        QCOMPARE(read.startNoteRange.start.noteNumber(), TPitch(TNoteNameClass::nnE, 4).noteNumber());
        const QList<int> readChords = read.chords.chordNumbers();
        QCOMPARE(QSet<int>(readChords.begin(), readChords.end()), (QSet<int>{17, 1}));
        for (const TChord *chord : read.chords.chords) {
            QSet<int> contexts;
            for (const TChordContext *c : chord->chosenContexts)
                contexts.insert(c->CHORD_CONTEXT_NUM);
            // Chord 17 was given contexts 1 and 5, and chord 1 was given context 2.
            QCOMPARE(contexts, (chord->CHORD_NUM == 17 ? QSet<int>{1, 5} : QSet<int>{2}));
        }
        QCOMPARE(read.keys.keys.size(), 2);
        QVERIFY(read.controllers.enabled[0]);
        QVERIFY(read.check().isEmpty());

        // Without the keys rule the stored keys are neither read nor rewritten.
        level->startFixedNoteNames = false;
        level->keys.keys.clear();
        level->rowModified = level->subTablesModified = true;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_JAZCHO")));
        // L_KEY still holds the two rows from the first write.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_KEY where LEVEL_DEF_NUM = 1000901"), 2);
        TTopicLevelBatch again(db);
        again.addLevel(1000901, 127, QStringLiteral("M_JAZCHO"));
        VERIFY_OK(result, again.load(result, false));
        TMChoLevel second;
        second.levelDefNum = 1000901;
        VERIFY_OK(result, second.read(result, again, QStringLiteral("M_JAZCHO"), TPitchRange()));
        // The stored key rows remain, but the reread level has no keys.
        QVERIFY(second.keys.keys.isEmpty());
    }
};

VELNOR_TEST_CLASS(ChordTopicTest);

#include "tst_chords.moc"
