// The cadence topic on the initial database: every supplied notated cadence reads in a key of its mode,
// keeps the rules of four-part writing (checked by the independent checker of the test support) and ends
// in the cadence its id columns name, worked out here from the last two chords' roots, qualities and bass
// notes and the soprano's last note; every supplied level makes questions whose correct choice names the
// cadence the passage holds and whose choices are cadences the question's key has, each one showable; the drill window takes right and wrong answers through its radio buttons
// and builds the result page; a level goes through the database with its sub-tables, and the editor
// saves a supplied level unchanged and an edit that a reload shows. A recorded question is judged by the
// cadence assessor as the drill judges it, and the chord track of a passage is brought forward by the
// chord-emphasis setting.
#include "cadencetestbase.h"
#include "core/random.h"
#include "database/topiclevelbatch.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/curriculum/level.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/voiceleadingcheck.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/cadences/caddrill.h"
#include "topics/harmony/cadences/caddrillform.h"
#include "topics/harmony/cadences/cadeditor.h"
#include "topics/harmony/cadences/cadlevel.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using velnor::test::FourPartChord;
using velnor::test::TestDatabase;

namespace {

// Turns a list into a set so comparisons ignore order and duplicates, as the level tests below
// need for stored lists.
template <class T>
QSet<T> asSet(const QList<T> &list)
{
    return QSet<T>(list.begin(), list.end());
}

int mod12(int v)
{
    // C++ % keeps the sign of the dividend, so the +12 lifts negatives: -3 % 12 is -3, plus 12 is
    // 9, and 9 % 12 stays 9.
    return ((v % 12) + 12) % 12;
}

// A key's tonic pitch class from its signed signature: a fifth per sharp, the minor tonic a third below.
int tonicOf(const TKey &key)
{
    // Seven semitones per sharp, negative per flat, and minor adds 9. Three flats in minor: 7 * -3
    // + 9 = -12, giving 0; two sharps in major: 14, giving 2.
    return mod12(7 * key.keySignature.signedCount() + (key.keyTonality == TTonalityClass::tonMajor ? 0 : 9));
}

// A triad of the key: degree 1..7 and inversion, or degree 0 when the notes are no triad of the key's
// scale (major, or harmonic minor).
struct Triad {
    // 1..7 for the scale degree of the root; 0 when no triad matched.
    int degree = 0;
    // 0 for root position, 1 for the third in the bass, 2 for the fifth in the bass.
    int inversion = 0;
};

Triad triadOf(const FourPartChord &chord, int tonic, bool major)
{
    // Both scales are semitones above the tonic; the minor one is harmonic, with 11 as the raised
    // seventh.
    static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 11};
    const int *scale = major ? majorScale : minorScale;
    QSet<int> pcs;
    // Pitch classes relative to the tonic; the set collapses doubled notes.
    for (int n : chord)
        pcs << mod12(n - tonic);
    for (int pc : pcs) {
        bool inScale = false;
        for (int i = 0; i < 7; ++i)
            inScale = inScale || scale[i] == pc;
        // A single note outside the scale means no triad of the key.
        if (!inScale)
            return {};
    }
    for (int d = 0; d < 7; ++d) {
        const int root = scale[d], third = scale[(d + 2) % 7], fifth = scale[(d + 4) % 7];
        // Exact set equality: a doubled note still matches, but a missing fifth or an added
        // seventh matches no degree. In C major, G B D G gives {7, 11, 2}, which is degree 5's
        // root, third and fifth.
        if (pcs != QSet<int>{root, third, fifth})
            continue;
        // chord[0] is the bass, as chordsOf orders the voices.
        const int bass = mod12(chord[0] - tonic);
        // A bass that is neither root nor third counts as the fifth, inversion 2.
        return {d + 1, bass == root ? 0 : bass == third ? 1 : 2};
    }
    return {};
}

// The chord-number kind of two chords: 0 V-I, 1 IV-I, 2 V-VI, 3 I-V, 4 II-V, 5 IV-V, 6 VI-V, 7 IV6-V; -1 none.
int kindOf(const Triad &a, const Triad &b)
{
    if (a.degree == 5 && b.degree == 1)
        return 0;
    if (a.degree == 4 && b.degree == 1)
        return 1;
    if (a.degree == 5 && b.degree == 6)
        return 2;
    if (b.degree != 5 || b.inversion != 0)
        return -1;
    if (a.degree == 1)
        return 3;
    if (a.degree == 2)
        return 4;
    // IV with its third in the bass is IV6 - V, kind 7; any other IV is kind 5.
    if (a.degree == 4)
        return a.inversion == 1 ? 7 : 5;
    if (a.degree == 6)
        return 6;
    return -1;
}

// The name of a cadence kind as each convention calls it.
QString expectedName(int kind, bool tonicSoprano, bool useNames, int terminology)
{
    // Indexed by kind, so kind must lie in 0..7.
    static const char *const numbers[8] = {"V - I", "IV - I", "V - VI", "I - V", "II - V", "IV - V", "VI - V", "IV6 - V"};
    if (!useNames)
        return QLatin1String(numbers[kind]);
    // The first convention calls every half-cadence kind, 3 through 7, Imperfect.
    if (terminology == 0)
        return kind == 0 ? "Perfect" : kind == 1 ? "Plagal" : kind == 2 ? "Interrupted" : "Imperfect";
    if (terminology == 1)
        return kind == 0 ? (tonicSoprano ? "Perfect Authentic" : "Imperfect Authentic")
                         : kind == 1 ? "Plagal" : kind == 2 ? "Deceptive" : "Half";
    // Any other terminology value uses these names.
    return kind == 0 ? "Authentic" : kind == 1 ? "Plagal" : kind == 2 ? "Deceptive" : "Half";
}

// Bass, tenor, alto, soprano of every chord: soprano and alto are the voices of the upper staff, tenor
// and bass those of the lower one.
std::vector<FourPartChord> chordsOf(const TNotationScore &score, QString *error)
{
    std::vector<FourPartChord> chords;
    // error must not be null. On either failure the returned vector is empty, which callers catch
    // by testing its size.
    if (score.partCount() != 2) {
        *error = QStringLiteral("%1 parts").arg(score.partCount());
        return chords;
    }
    QList<int> lines[4];
    // Per voice, {part, voice within part}: bass is part 1 voice 1, tenor part 1 voice 0, alto
    // part 0 voice 1, soprano part 0 voice 0, so each chord reads from low to high.
    const int where[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int v = 0; v < 4; ++v) {
        TMidiPlayNoteList notes;
        score.part(where[v][0])->toPlayNotes(notes, where[v][1]);
        // Rests are skipped, so the i-th sounding note of each voice forms the i-th chord.
        for (const TMidiPlayNote &n : qAsConst(notes))
            if (n.isSounding())
                lines[v] << n.noteNum;
    }
    // Chords are built only when all four voices have as many notes as the bass.
    for (int v = 1; v < 4; ++v)
        if (lines[v].size() != lines[0].size()) {
            *error = QStringLiteral("voices of unequal length");
            return chords;
        }
    for (int i = 0; i < lines[0].size(); ++i)
        chords.push_back({lines[0].at(i), lines[1].at(i), lines[2].at(i), lines[3].at(i)});
    return chords;
}

struct Heard {
    // -1 when the pair is no known cadence, as kindOf returns it.
    int kind = -1;
    bool tonicSoprano = false;
};

// index and index + 1 must both be valid, since at() throws otherwise; element [3] of the second
// chord is its soprano.
Heard cadenceAt(const std::vector<FourPartChord> &chords, int index, const TKey &key)
{
    const int tonic = tonicOf(key);
    const bool major = key.keyTonality == TTonalityClass::tonMajor;
    const Triad a = triadOf(chords.at(size_t(index)), tonic, major);
    const Triad b = triadOf(chords.at(size_t(index) + 1), tonic, major);
    return {kindOf(a, b), mod12(chords.at(size_t(index) + 1)[3] - tonic) == 0};
}

} // namespace

// Runs against the manager and database that the shared base opens in openContent.
class CadenceTest : public CadenceTestBase
{
    Q_OBJECT

    static void grab(QWidget *widget, const char *name)
    {
        // Saves the widget's image under the directory given at build time by
        // VELNOR_CADENCE_GRAB_DIR.
        widget->grab().save(QStringLiteral(VELNOR_CADENCE_GRAB_DIR "/") + QLatin1String(name));
    }

private slots:
    void initTestCase() { openContent(); }

    void topicIsRegistered()
    {
        // Each factory for topic 137 must yield the cadence class; the drill is parented to owner,
        // the form to a local widget.
        std::unique_ptr<TTopicLevel> level(manager.createLevel(137));
        QVERIFY(qobject_cast<TMCadLevel *>(level.get()));
        TDrill *drill = manager.createDrill(137, &owner);
        QVERIFY(qobject_cast<TMCadDrill *>(drill));
        QWidget parent;
        QVERIFY(qobject_cast<TMCadDrillForm *>(manager.createDrillForm(drill, &parent)));
        std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(137, nullptr));
        QVERIFY(qobject_cast<TMCadLevelEditor *>(editor.get()));
        // A fresh level has chosen neither names nor numbers, so check returns that message.
        QCOMPARE(level->check(), QStringLiteral("You must select to use either cadence names or chord numbers!"));
    }

    void levelCheck_data()
    {
        QTest::addColumn<bool>("names");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QList<int>>("nameList");
        QTest::addColumn<QList<int>>("numberList");
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("major");
        QTest::addColumn<QString>("message");
        // The rows set the order of the checks: names before numbers, play methods before keys.
        // The second row fails on names even though its number list is empty too.
        QTest::newRow("numbers short") << true << true << QList<int>{0, 1} << QList<int>{3} << true << true
                                       << "You must select at least two types of cadences in the Chord Numbers list.";
        QTest::newRow("names short") << true << true << QList<int>{0} << QList<int>{} << true << true
                                     << "You must select at least two types of cadences in the Cadence Names list.";
        QTest::newRow("no play before no keys") << true << false << QList<int>{0, 1} << QList<int>{} << false << false
                                                << "You must select at least one method of playing your cadences!";
        QTest::newRow("no keys") << false << true << QList<int>{} << QList<int>{0, 7} << true << false
                                 << "You haven't selected either major or minor keys!";
        // Names off, two numbers, a play method and major keys: check returns an empty string.
        QTest::newRow("valid") << false << true << QList<int>{} << QList<int>{0, 7} << true << true << "";
    }

    void levelCheck()
    {
        QFETCH(bool, names);
        QFETCH(bool, numbers);
        QFETCH(QList<int>, nameList);
        QFETCH(QList<int>, numberList);
        QFETCH(bool, play);
        QFETCH(bool, major);
        QFETCH(QString, message);
        TMCadLevel level;
        level.useNames = names;
        level.useNumbers = numbers;
        level.names = nameList;
        level.numbers = numberList;
        level.play[1] = play;
        level.major = major;
        QCOMPARE(level.check(), message);
    }

    void choiceList_data()
    {
        QTest::addColumn<bool>("useNames");
        QTest::addColumn<int>("terminology");
        QTest::addColumn<QList<int>>("list");
        QTest::addColumn<bool>("finals");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("major");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("index");
        // choiceList replaces the list, returns where wanted landed or -1, and orders the choices
        // its own way rather than in list order; with finals it adds choices the list does not
        // hold.
        QTest::newRow("UK inner") << true << 0 << QList<int>{3, 2} << false << 3 << false
                                  << QStringList{"Imperfect", "Interrupted"} << 1;
        QTest::newRow("UK finals") << true << 0 << QList<int>{3, 2} << true << 1 << true
                                   << QStringList{"Perfect", "Plagal", "Imperfect", "Interrupted"} << 1;
        QTest::newRow("US finals") << true << 1 << QList<int>{4} << true << 2 << false
                                   << QStringList{"Perfect Authentic", "Imperfect Authentic", "Plagal", "Deceptive"} << 2;
        QTest::newRow("numbers finals") << false << 1 << QList<int>{7, 5} << true << 0 << false
                                        << QStringList{"V - I", "IV - I", "IV - V", "IV6 - V"} << 0;
        // A major key has no IV6 - V to offer.
        QTest::newRow("numbers in major") << false << 1 << QList<int>{7, 5, 6} << false << 5 << true
                                          << QStringList{"IV - V", "VI - V"} << 0;
        // wanted is not among the choices, so the index is -1.
        QTest::newRow("absent") << true << 2 << QList<int>{0, 2} << false << 3 << false
                                << QStringList{"Authentic", "Half"} << -1;
    }

    void choiceList()
    {
        QFETCH(bool, useNames);
        QFETCH(int, terminology);
        QFETCH(QList<int>, list);
        QFETCH(bool, finals);
        QFETCH(int, wanted);
        QFETCH(QStringList, texts);
        QFETCH(int, index);
        TMCadLevel level;
        level.terminology = terminology;
        (useNames ? level.names : level.numbers) = list;
        // A stale entry shows that choiceList clears the list rather than appending to it.
        QList<TIntText> choices{TIntText(9, QStringLiteral("stale"))};
        QFETCH(bool, major);
        QCOMPARE(TMCadLevel::choiceList(level, choices, wanted, useNames, finals, major), index);
        QStringList got;
        for (const TIntText &c : choices)
            got << c.text;
        QCOMPARE(got, texts);
        // Terminology 5 is out of range: the name is empty and the count 0.
        QCOMPARE(TMCadLevel::cadenceName(2, true, 5), QString());
        QCOMPARE(TMCadLevel::cadenceCount(true, 5), 0);
    }

    // Every supplied cadence reads in a key of its mode, keeps the rules of four-part writing and ends in
    // the cadence its ids name; one-cadence files say so with -1.
    void suppliedCadenceFiles()
    {
        const TCadenceMidiFileList &files = TCadenceMidiFileList::instance();
        // At least 32 supplied files.
        QVERIFY(files.count() >= 32);
        QSet<QString> combinations;
        for (int i = 0; i < files.count(); ++i) {
            const TCadenceMidiFile *file = files.at(i);
            const QString where = file->FILENAME;
            // Each file is read twice, once with three flats and once with two sharps, in its own
            // mode.
            for (int signature : {-3, 2}) {
                const TKey key(file->MAJOR ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor,
                               qAbs(signature), signature >= 0);
                TNotationScore score;
                const QString error = score.loadMusicXmlData(file->XML_BLOB, key);
                QVERIFY2(error.isEmpty(), qPrintable(where + ": " + error));
                QString shape;
                const std::vector<FourPartChord> chords = chordsOf(score, &shape);
                QVERIFY2(chords.size() >= 2, qPrintable(where + ": " + shape));
                // The support checker's report is printed when any fault is found.
                const auto faults = velnor::test::voiceLeadingFaults(chords);
                QVERIFY2(faults.isEmpty(), qPrintable(where + ":\n" + velnor::test::voiceLeadingReport(faults)));
                // Every chord must be a triad of the key's scale, not just the cadence chords.
                for (size_t c = 0; c < chords.size(); ++c)
                    QVERIFY2(triadOf(chords[c], tonicOf(key), file->MAJOR).degree > 0,
                             qPrintable(QStringLiteral("%1: chord %2 is no triad of %3").arg(where).arg(c).arg(key.name())));
                // Eight chords mean two cadences, two chords a bare cadence, and anything above
                // two a melody passage.
                const bool two = chords.size() == 8;
                QCOMPARE(file->MELODY, chords.size() > 2);
                // The last cadence is always the final two chords; in an eight-chord file the
                // first is chords 2 and 3.
                const Heard last = cadenceAt(chords, int(chords.size()) - 2, key);
                const Heard first = two ? cadenceAt(chords, 2, key) : last;
                QVERIFY2(first.kind >= 0 && last.kind >= 0, qPrintable(where));
                QCOMPARE(file->CHORD_NUM_ID_1, first.kind);
                // A one-cadence file keeps -1 in its second chord-number id.
                QCOMPARE(file->CHORD_NUM_ID_2, two ? last.kind : -1);
                QCOMPARE(TMCadLevel::cadenceName(file->UK_ID_1, true, 0), expectedName(first.kind, first.tonicSoprano, true, 0));
                QCOMPARE(TMCadLevel::cadenceName(file->USA_PERF_AUTH_ID_1, true, 1),
                         expectedName(first.kind, first.tonicSoprano, true, 1));
                QCOMPARE(TMCadLevel::cadenceName(file->USA_AUTH_ID_1, true, 2), expectedName(first.kind, first.tonicSoprano, true, 2));
                if (two) {
                    QVERIFY(last.kind <= 1);
                    QCOMPARE(TMCadLevel::cadenceName(file->USA_PERF_AUTH_ID_2, true, 1),
                             expectedName(last.kind, last.tonicSoprano, true, 1));
                    QCOMPARE(TMCadLevel::cadenceName(file->UK_ID_2, true, 0), expectedName(last.kind, last.tonicSoprano, true, 0));
                } else {
                    QCOMPARE(file->UK_ID_2, -1);
                    QCOMPARE(file->USA_PERF_AUTH_ID_2, -1);
                    QCOMPARE(file->USA_AUTH_ID_2, -1);
                }
                QVERIFY(file->MAJOR || first.kind != 7 || !file->MAJOR);
                // No major-key file holds IV6 - V.
                QVERIFY(!(file->MAJOR && first.kind == 7));
            }
            // Records mode, melody flag and both kinds in the same form that the lookups below
            // build, so the strings match.
            combinations << QStringLiteral("%1 %2 %3 %4").arg(file->MAJOR).arg(file->MELODY).arg(file->CHORD_NUM_ID_1).arg(file->CHORD_NUM_ID_2);
        }
        // Every kind a student can name has a file in both modes and all three presentations.
        for (bool major : {true, false})
            for (int kind = 0; kind < (major ? 7 : 8); ++kind) {
                // Bare cadences: MELODY 0 and no second cadence. Major keys need kinds 0..6, minor
                // keys 0..7.
                QVERIFY(combinations.contains(QStringLiteral("%1 0 %2 -1").arg(major).arg(kind)));
                // The same kind as a single cadence inside a melody passage.
                QVERIFY(combinations.contains(QStringLiteral("%1 1 %2 -1").arg(major).arg(kind)));
                // And as the first of two cadences, followed by each of the two final kinds.
                for (int final : {0, 1})
                    QVERIFY(combinations.contains(QStringLiteral("%1 1 %2 %3").arg(major).arg(kind).arg(final)));
            }
    }

    // Every supplied cadence is written in C major or C minor and says so in MusicXML's terms: a key's
    // <fifths> is that of its relative major (C minor shares three flats with E flat major), <mode>
    // follows the file's MAJOR flag, and every note is spelled in the key's scale (the harmonic minor's
    // raised seventh included). Read without a question key, as a lesson page reads it, the score keeps
    // that signature and mode.
    void suppliedCadenceFilesStateTheirKey()
    {
        const TCadenceMidiFileList &files = TCadenceMidiFileList::instance();
        QVERIFY(files.count() > 0);
        // Step letter to pitch class above C; an <alter> shifts it by semitones.
        static const QMap<QString, int> steps{{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5}, {"G", 7}, {"A", 9}, {"B", 11}};
        static const QSet<int> majorScale{0, 2, 4, 5, 7, 9, 11}, minorScale{0, 2, 3, 5, 7, 8, 11};
        QSet<bool> modes;
        for (int i = 0; i < files.count(); ++i) {
            const TCadenceMidiFile *file = files.at(i);
            const QString where = file->FILENAME;
            // The relative major's tonic lies a minor third above a minor tonic (C here); its fifths count
            // n is the one whose n fifths up from C reach that tonic.
            const int relativeMajor = file->MAJOR ? 0 : 3;
            // C major's relative major is itself (pitch class 0); C minor's lies three semitones
            // up. Searching from -6: mod12(7 * n) first hits 3 at n = -3 (-21 gives 3) and 0 at n
            // = 0. Since 7 and 12 are coprime, some n within twelve steps matches.
            int fifths = -6;
            while (mod12(7 * fifths) != relativeMajor)
                ++fifths;
            QXmlStreamReader xml(file->XML_BLOB);
            QStringList keys;
            QString step;
            int alter = 0;
            int notes = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("fifths")) {
                    // Each <fifths> starts a key entry and the <mode> after it is appended, so the
                    // check relies on <fifths> coming before <mode>.
                    keys << xml.readElementText();
                } else if (xml.name() == QLatin1String("mode")) {
                    keys.last() += QLatin1Char(' ') + xml.readElementText();
                } else if (xml.name() == QLatin1String("step")) {
                    step = xml.readElementText();
                    // <alter> is optional, so each new step resets it.
                    alter = 0;
                } else if (xml.name() == QLatin1String("alter")) {
                    alter = xml.readElementText().toInt();
                } else if (xml.name() == QLatin1String("octave")) {
                    // <octave> completes a pitch, so each one counts as a note and is checked
                    // against the mode's scale.
                    ++notes;
                    const int pitchClass = mod12(steps.value(step, -100) + alter);
                    QVERIFY2((file->MAJOR ? majorScale : minorScale).contains(pitchClass),
                             qPrintable(QStringLiteral("%1: %2 %3").arg(where, step).arg(alter)));
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(where + ": " + xml.errorString()));
            QVERIFY2(notes > 0, qPrintable(where));
            QCOMPARE(keys.size(), 2); // one key for each staff
            for (const QString &key : qAsConst(keys))
                QCOMPARE(key, QStringLiteral("%1 %2").arg(fifths).arg(file->MAJOR ? "major" : "minor"));
            TNotationScore score;
            // Read with no question key, the score must keep the file's own signature and
            // tonality.
            QVERIFY2(score.loadFromData(file->XML_BLOB).isEmpty(), qPrintable(where));
            QCOMPARE(score.keySignatureValue().signedCount(), fifths);
            QCOMPARE(score.keyTonality, int(file->MAJOR ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor));
            modes << file->MAJOR;
        }
        // Both major and minor files must be present.
        QCOMPARE(modes.size(), 2);
    }

    // Every supplied level makes questions whose correct choices name the cadences the passage holds.
    void suppliedLevelsMakeRightQuestions()
    {
        const QList<int> levels = suppliedLevels();
        // At least six supplied levels.
        QVERIFY(levels.size() >= 6);
        for (int number : levels) {
            QString error;
            TMCadDrill *drill = drillOn(number, &error);
            QVERIFY2(drill, qPrintable(error));
            auto *level = static_cast<TMCadLevel *>(drill->currentLevel());
            QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
            QSet<int> modes;
            // 60 questions per level; each must use an allowed presentation and an allowed mode.
            for (int i = 0; i < 60; ++i) {
                error = drill->generateQuestion();
                QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("level %1: %2").arg(number).arg(error)));
                QVERIFY(level->play[drill->playMode]);
                modes << drill->playMode;
                // No question key has more than three accidentals.
                QVERIFY(drill->key.keySignature.accidentals <= 3);
                const bool major = drill->key.keyTonality == TTonalityClass::tonMajor;
                QVERIFY(major ? level->major : level->minor);
                QVERIFY(major || drill->key.keyTonality == TTonalityClass::tonHarmonicMinor);
                QString shape;
                const std::vector<FourPartChord> chords = chordsOf(drill->questionScore, &shape);
                // Chord counts by presentation: mode 0 gives two, mode 1 four, mode 2 eight.
                QCOMPARE(int(chords.size()), drill->playMode == 0 ? 2 : drill->playMode == 1 ? 4 : 8);
                const bool useNames = drill->cadenceFilter.useNames;
                // The first cadence is chords 2 and 3 in a two-cadence passage, otherwise the
                // final pair.
                const Heard first = cadenceAt(chords, drill->playMode == 2 ? 2 : int(chords.size()) - 2, drill->key);
                QCOMPARE(drill->firstChoices.value(drill->firstCorrect).text,
                         expectedName(first.kind, first.tonicSoprano, useNames, level->terminology));
                if (drill->playMode == 2) {
                    const Heard last = cadenceAt(chords, 6, drill->key);
                    QCOMPARE(drill->secondChoices.value(drill->secondCorrect).text,
                             expectedName(last.kind, last.tonicSoprano, useNames, level->terminology));
                    QCOMPARE(drill->instructions, QStringLiteral("Identify both cadences."));
                } else {
                    QCOMPARE(drill->secondCorrect, -1);
                    QVERIFY(!drill->drillInfo().contains(QStringLiteral("cadence2")));
                }
                QVERIFY(drill->questionSequence.endTick() > 0);
                QVERIFY(drill->questionTimeSig != TTimeSigClass::tsNone);
            }
            int allowed = 0;
            for (bool p : level->play)
                allowed += p ? 1 : 0;
            // Across the 60 questions every allowed presentation must have come up at least once.
            QCOMPARE(modes.size(), allowed);
        }
    }

    // Every supplied level, 500 seeded questions: each offered cadence is one the question's key has (the
    // Phrygian half cadence, iv6 - V with the bass falling a semitone from the minor sixth degree, exists in
    // minor keys only), and each one chosen as a wrong answer is shown in the question's key.
    void suppliedLevelsOfferCadencesTheKeyHas_data()
    {
        QTest::addColumn<int>("level");
        for (int number : suppliedLevels())
            QTest::addRow("%d", number) << number;
    }

    void suppliedLevelsOfferCadencesTheKeyHas()
    {
        QFETCH(int, level);
        static const QStringList minorOnly{QStringLiteral("IV6 - V")};
        QString error;
        TMCadDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        // Seeding with the level number makes each row's question sequence repeatable.
        seedRandom(velnor::test::testSeed() + unsigned(level));
        // Each chosen answer is prepared once per presentation, mode and names or numbers.
        QSet<QString> shown;
        for (int i = 0; i < 500; ++i) {
            error = drill->generateQuestion();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const bool major = drill->key.keyTonality == TTonalityClass::tonMajor;
            const QString where = QStringLiteral("%1 in %2").arg(drill->drillInfo(), drill->key.name());
            // In a major key no choice in either list may read IV6 - V.
            for (const QList<TIntText> *list : {&drill->firstChoices, &drill->secondChoices})
                for (const TIntText &choice : *list)
                    QVERIFY2(!major || !minorOnly.contains(choice.text),
                             qPrintable(QStringLiteral("%1 offers %2").arg(where, choice.text)));
            for (int c = 0; c < drill->firstChoices.size(); ++c) {
                if (c == drill->firstCorrect)
                    continue;
                // Presentation, mode, names flag and choice text; only the first question with
                // each combination tries that wrong answer.
                const QString combination = QStringLiteral("%1 %2 %3 %4")
                                                .arg(drill->playMode).arg(major).arg(drill->cadenceFilter.useNames)
                                                .arg(drill->firstChoices.at(c).text);
                if (shown.contains(combination))
                    continue;
                shown << combination;
                drill->firstAnswer = c;
                // The second answer is kept right, so only the first choice makes the answer
                // wrong.
                drill->secondAnswer = drill->secondCorrect;
                QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Incorrect."));
                // A wrong answer must come with a playable sequence and a score of the named
                // cadence.
                QVERIFY2(drill->answerSequence.endTick() > 0 && drill->answerScore.partCount() > 0,
                         qPrintable(QStringLiteral("%1: %2 cannot be shown").arg(where, drill->firstChoices.at(c).text)));
            }
        }
    }

    // A major-only level never asks the minor-key IV6-V; with nothing else to ask it says so.
    void majorOnlyLevels()
    {
        QString error;
        TMCadDrill *drill = drillOn(155005, &error);
        QVERIFY2(drill, qPrintable(error));
        auto *level = static_cast<TMCadLevel *>(drill->currentLevel());
        // Minor keys off and numbers 5 and 7: a major key cannot host 7, so every question asks 5.
        level->minor = false;
        level->numbers = {5, 7};
        for (int i = 0; i < 40; ++i) {
            QVERIFY2(drill->generateQuestion().isEmpty(), "generation failed");
            QCOMPARE(drill->firstCadence, 5);
        }
        level->numbers = {7};
        // With only 7 left and no minor keys, generation reports that nothing can be asked.
        QCOMPARE(drill->generateQuestion(), QStringLiteral("TMCadDrill.generateQuestion: No cadence can be asked in a major key"));
        // With both modes on and only 7 left, every question must fall in a minor key.
        level->minor = true;
        level->major = true;
        for (int i = 0; i < 40; ++i) {
            QVERIFY2(drill->generateQuestion().isEmpty(), "generation failed");
            QCOMPARE(drill->key.keyTonality, int(TTonalityClass::tonHarmonicMinor));
        }
    }

    // A file the reader refuses leaves no half-read score behind and names the file.
    void unreadableFileClearsScore()
    {
        TCadenceMidiFileList list;
        auto *file = new TCadenceMidiFile;
        file->FILENAME = QStringLiteral("broken");
        file->UK_ID_2 = -1;
        file->XML_BLOB = TCadenceMidiFileList::instance().at(0)->XML_BLOB;
        // Borrowing a real file's XML and turning every </measure> into <measure> gives the reader
        // a document it refuses.
        file->XML_BLOB.replace("</measure>", "<measure>");
        list.append(file);
        TMCadDrill drill(nullptr, nullptr);
        drill.files = &list;
        // -1 asks for a single cadence.
        drill.cadenceFilter.cadType2 = -1;
        TNotationScore score;
        // The score starts with one part so that its clearing to zero parts can be seen.
        score.addPart();
        TSMF midi;
        QString name;
        const QString error = drill.prepareCadence(midi, score, name, TKey::defaultMajor());
        // The error must end by naming the file.
        QVERIFY(error.endsWith(QStringLiteral(" in file broken")));
        QCOMPARE(score.partCount(), 0);
        // Asking for first cadence type 3 leaves the drill no file to prepare, and it says so.
        drill.cadenceFilter.cadType1 = 3;
        QCOMPARE(drill.prepareCadence(midi, score, name, TKey::defaultMajor()), QStringLiteral("Unable to choose a cadence to prepare."));
    }

    // A recorded question judged by the assessor agrees with the drill's own judgement; a wrong answer
    // brings the cadence the student named, in the question's key.
    void assessorJudgesLikeTheDrill_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("firstRight");
        QTest::addColumn<bool>("secondRight");
        QTest::newRow("alone, right") << 155002 << 0 << true << true;
        QTest::newRow("alone, wrong") << 155002 << 0 << false << true;
        QTest::newRow("numbers in a phrase, wrong") << 155005 << 1 << false << true;
        QTest::newRow("two, both right") << 155003 << 2 << true << true;
        QTest::newRow("two, second wrong") << 155003 << 2 << true << false;
        QTest::newRow("two, both wrong") << 155003 << 2 << false << false;
    }

    void assessorJudgesLikeTheDrill()
    {
        QFETCH(int, level);
        QFETCH(int, mode);
        QFETCH(bool, firstRight);
        QFETCH(bool, secondRight);
        QString error;
        TMCadDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        // generateInMode forces the presentation, so each row tests the mode it names.
        QVERIFY2(generateInMode(drill, mode, &error), qPrintable(error));

        TDrillQuestion question;
        TMCadAssessor assessor;
        // Without an assessor to fill, prepareAssessment refuses.
        QVERIFY(!drill->prepareAssessment(question, nullptr));
        QVERIFY(drill->prepareAssessment(question, &assessor));
        QCOMPARE(question.instructions, drill->instructions);
        QVERIFY(question.choices);
        QCOMPARE(question.choices->fixed, 4);
        QCOMPARE(question.choices->title, mode == 2 ? QStringLiteral("First cadence") : QStringLiteral("Cadence"));
        QCOMPARE(question.choices->list.size(), drill->firstChoices.size());
        QCOMPARE(bool(question.choices2), mode == 2);
        if (mode == 2)
            QCOMPARE(question.choices2->title, QStringLiteral("Second cadence"));
        QCOMPARE(question.notation->partCount(), 2);
        // A bare cadence is laid out as bkSingleNone, a phrase or two cadences as bkMulti.
        QCOMPARE(question.notation->justified, mode == 0 ? int(bkSingleNone) : int(bkMulti));
        QCOMPARE(assessor.questionType, mode);
        QCOMPARE(assessor.questionKey, drill->key);
        QCOMPARE(assessor.cadenceFilter, drill->cadenceFilter);
        QCOMPARE(assessor.questionSMF->eventCount(), drill->questionSequence.eventCount());
        // The record's properties go through the meta-object system as a stored assessor's would.
        QCOMPARE(assessor.property("cadenceFilter").value<TCadenceFilter>(), drill->cadenceFilter);
        QCOMPARE(assessor.property("questionGrouping").value<TGroupingPair>().beat, drill->questionGrouping.beat);

        // Wrong answers name cadences that have a passage in the question's mode and presentation: no
        // IV6-V in a major key, and a final cadence of the two that end passages.
        TDrillUserAnswer answer;
        answer.choice = assessor.choice;
        if (!firstRight) {
            const int n = question.choices->list.size();
            // The next choice, wrapping at the end: with four choices and the right one at 3, the
            // answer becomes 0.
            answer.choice = (answer.choice + 1) % n;
            // In a major key, a step onto value 7 moves one further, since IV6 - V has no passage
            // there.
            if (drill->cadenceFilter.useMajor && assessor.values.at(answer.choice) == 7)
                answer.choice = (answer.choice + 1) % n;
        }
        if (mode == 2) {
            // The second list begins with kinds 0 and 1, so swapping 0 and 1 picks the other final
            // cadence.
            QCOMPARE(assessor.values2.mid(0, 2), (QVector<int>{0, 1}));
            answer.choice2 = secondRight ? assessor.choice2 : assessor.choice2 == 0 ? 1 : 0;
        }
        TDrillFeedback feedback;
        TTaskResult result;
        VERIFY_OK(result, assessor.assess(answer, feedback, result));

        // The same answer goes through the drill, so both judgements can be compared field by
        // field.
        drill->firstAnswer = answer.choice;
        drill->secondAnswer = answer.choice2;
        drill->checkAnswer();
        QCOMPARE(feedback.correct, drill->correct);
        // Assessor and drill must agree with each other and with what the row intends.
        QCOMPARE(feedback.correct, firstRight && secondRight);
        QCOMPARE(feedback.complexExpected, drill->answerComplexExpected);
        QCOMPARE(feedback.complexCorrect, drill->answerComplexCorrect);
        QCOMPARE(feedback.complexIncorrect, drill->answerComplexIncorrect);
        // Two cadences score one point per right cadence: one right and one wrong gives 1.
        if (mode == 2)
            QCOMPARE(feedback.complexCorrect, int(firstRight) + int(secondRight));
        QCOMPARE(feedback.questionCaption, drill->correctText);
        QCOMPARE(feedback.questionSMF, assessor.questionSMF);
        QCOMPARE(feedback.questionNotation->mouseMode(), int(mmSelectToPlay));
        QCOMPARE(feedback.questionNotation->justified, int(bkSingle));
        QCOMPARE(feedback.questionNotation->partCount(), 2);
        if (feedback.correct) {
            // A right answer carries no answer score or sequence.
            QVERIFY(!feedback.answerNotation);
            QVERIFY(!feedback.answerSMF);
            return;
        }
        QCOMPARE(feedback.answerCaption, drill->answerText);
        QVERIFY(feedback.answerNotation && feedback.answerSMF);
        QVERIFY(feedback.answerSMF->endTick() > 0);
        QCOMPARE(feedback.answerNotation->mouseMode(), int(mmSelectToPlay));
        QString shape;
        const std::vector<FourPartChord> chords = chordsOf(*feedback.answerNotation, &shape);
        QVERIFY2(chords.size() >= 2, qPrintable(shape));
        // The shown answer, analysed like the question, must be the cadence the wrong choice
        // names.
        const Heard named = cadenceAt(chords, mode == 2 ? 2 : int(chords.size()) - 2, drill->key);
        QCOMPARE(expectedName(named.kind, named.tonicSoprano, drill->cadenceFilter.useNames, drill->cadenceFilter.terminology),
                 question.choices->list.at(answer.choice));

        // Without a file for the named cadence the answer is still wrong, with nothing to show or play.
        TCadenceMidiFileList none;
        // An empty file list leaves the assessor nothing to show for the named cadence.
        assessor.files = &none;
        TDrillFeedback bare;
        VERIFY_OK(result, assessor.assess(answer, bare, result));
        QVERIFY(!bare.correct);
        QVERIFY(!bare.answerNotation && !bare.answerSMF);
    }

    void assessorRefusesMalformedRecords_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Code 16 pairs with a faulty record, code 6 with a faulty user answer.
        QTest::newRow("no choices") << "no choices" << 16 << "Invalid answer data";
        QTest::newRow("values apart from the texts") << "short values" << 16 << "Invalid answer data";
        QTest::newRow("nothing chosen") << "choice -1" << 6 << "Invalid user answer";
        QTest::newRow("chosen beyond the list") << "choice past" << 6 << "Invalid user answer";
        QTest::newRow("two cadences, one list") << "no choices2" << 16 << "Invalid answer data";
        QTest::newRow("two cadences, one chosen") << "choice2 -1" << 6 << "Invalid user answer";
    }

    void assessorRefusesMalformedRecords()
    {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QString, message);
        TMCadAssessor assessor;
        // Rows about the second cadence contain a '2' and run as a two-cadence question.
        assessor.questionType = fault.contains('2') ? 2 : 0;
        auto list = QSharedPointer<TDrillChoices>::create();
        // A well-formed record: two texts, matching values, one list shared by both, right choice
        // 0 and answer 1; each row then breaks exactly one thing.
        list->list = QStringList{QStringLiteral("Perfect"), QStringLiteral("Plagal")};
        assessor.choices = list;
        assessor.choices2 = list;
        assessor.values = {0, 1};
        assessor.values2 = {0, 1};
        assessor.choice = assessor.choice2 = 0;
        TDrillUserAnswer answer;
        answer.choice = answer.choice2 = 1;
        if (fault == "no choices")
            assessor.choices.reset();
        else if (fault == "short values")
            assessor.values = {0};
        else if (fault == "choice -1")
            answer.choice = -1;
        else if (fault == "choice past")
            answer.choice = 2;
        else if (fault == "no choices2")
            assessor.choices2.reset();
        else if (fault == "choice2 -1")
            answer.choice2 = -1;
        TDrillFeedback feedback;
        TTaskResult result;
        QVERIFY(!assessor.assess(answer, feedback, result));
        QCOMPARE(result.code, code);
        QCOMPARE(result.message, message);
    }

    // The third track (the chords under melody and bass of a three-part passage) is brought forward by the
    // chord-emphasis setting; the other tracks, and every track with the setting at 0, keep their velocities.
    void chordEmphasisOnTheThirdTrack()
    {
        velnor::test::SettingsScope settings;
        // The default setting is 0, no emphasis.
        QCOMPARE(TProgramSettings::defaultSettings()->midiEmphCho, 0);
        auto velocities = [](int emphasis) {
            TProgramSettings::instance()->midiEmphCho = emphasis;
            TNotationScore score;
            // Three parts of four notes each, in order, give the note-on events of tracks 1 to 3.
            for (const char *line : {"L4E F G A", "L4C D E F", "L4G, B, C D"})
                score.addPart(-1)->addPlayString(QLatin1String(line), &score, 0, 0, true);
            TSMF midi;
            TDrillCadence::fillCadenceMidi(midi, score, false);
            QMap<int, QList<int>> byTrack;
            // The velocity is the third byte of the packed message, masked to 7 bits.
            for (const TMidiEvent &event : midi.events())
                if (event.type == TMidiEventClass::meNoteOn)
                    byTrack[event.track] << int((event.message >> 16) & 0x7F);
            return byTrack;
        };
        // Emphasis shifts only the chord track: +20 turns 100 into 120 and 115 into 127, the cap;
        // -200 below brings every note down to the floor of 5.
        const QMap<int, QList<int>> plain = velocities(0);
        const QMap<int, QList<int>> emphasised = velocities(20);
        QCOMPARE(plain.keys(), (QList<int>{1, 2, 3}));
        QCOMPARE(emphasised.value(1), plain.value(1));
        QCOMPARE(emphasised.value(2), plain.value(2));
        QCOMPARE(plain.value(3).size(), 4);
        // The shift is capped at 127.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(emphasised.value(3).at(i), qMin(127, plain.value(3).at(i) + 20));
        // A softened chord track stays audible.
        for (int velocity : velocities(-200).value(3))
            QCOMPARE(velocity, 5);
    }

    void windowAnswers_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("mode");
        QTest::newRow("alone") << 155002 << 0;
        QTest::newRow("in a phrase") << 155003 << 1;
        QTest::newRow("two cadences") << 155003 << 2;
    }

    void windowAnswers()
    {
        QFETCH(int, level);
        QFETCH(int, mode);
        QString error;
        TMCadDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        QVERIFY2(generateInMode(drill, mode, &error), qPrintable(error));
        QWidget parent;
        std::unique_ptr<TMCadDrillForm> form(qobject_cast<TMCadDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        // The form is shown so that isVisible reflects what showDrill hides.
        form->show();
        form->showDrill();
        QCOMPARE(form->instructions->text(), drill->instructions);
        QCOMPARE(form->cad2->isVisible(), mode == 2);
        QCOMPARE(form->cad1->title(), mode == 2 ? QStringLiteral("First Cadence") : QStringLiteral("Cadence"));
        // Eight radio buttons per list; only as many as there are choices are visible, each with
        // its choice's text.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(form->buttons[0][i]->isVisible(), i < drill->firstChoices.size());
            if (i < drill->firstChoices.size())
                QCOMPARE(form->buttons[0][i]->text(), drill->firstChoices.at(i).text);
        }
        QCOMPARE(form->notation->score()->partCount(), 2);
        QCOMPARE(form->isAnswerComplete(),
                 mode == 2 ? QStringLiteral("You must select an answer for both cadences.") : QStringLiteral("You must select an answer."));
        // Clicks land 5 px inside each button; with two cadences, one click still leaves the
        // answer incomplete.
        QTest::mouseClick(form->buttons[0][drill->firstCorrect], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        if (mode == 2) {
            QCOMPARE(form->isAnswerComplete(), QStringLiteral("You must select an answer for both cadences."));
            QTest::mouseClick(form->buttons[1][drill->secondCorrect], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        QVERIFY(form->isAnswerComplete().isEmpty());
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY2(drill->correct, qPrintable(drill->answerMessage));
        // answerComplexExpected is 2 for two cadences and 0 for one.
        QCOMPARE(drill->answerComplexExpected, mode == 2 ? 2 : 0);
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        // A right answer hides the lower score.
        QVERIFY(page->scoreTwoBottom()->isHidden());
        QCOMPARE(page->scoreTwoTop()->score()->partCount(), 2);

        // The next choice along, wrapping, is always a wrong one.
        const int wrong = (drill->firstCorrect + 1) % drill->firstChoices.size();
        QTest::mouseClick(form->buttons[0][wrong], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        // "Incorrect." is the framework's marker of a wrong answer without a message of its own.
        QVERIFY(drill->answerMessage.isEmpty());
        // For two cadences, correctText joins both right choices with a comma.
        QCOMPARE(drill->correctText, drill->playMode == 2 ? QStringLiteral("%1, %2").arg(drill->firstChoices.at(drill->firstCorrect).text,
                                                                                            drill->secondChoices.at(drill->secondCorrect).text)
                                                          : drill->firstChoices.at(drill->firstCorrect).text);
        if (mode == 2) {
            QCOMPARE(drill->answerComplexExpected, 2);
            QCOMPARE(drill->answerComplexCorrect, 1);
            QCOMPARE(drill->answerComplexIncorrect, 1);
        }
        // The named cadence is shown in the question's key.
        QCOMPARE(drill->answerScore.partCount(), 2);
        QString shape;
        const std::vector<FourPartChord> answer = chordsOf(drill->answerScore, &shape);
        const Heard named = cadenceAt(answer, mode == 2 ? 2 : int(answer.size()) - 2, drill->key);
        QCOMPARE(expectedName(named.kind, named.tonicSoprano, drill->cadenceFilter.useNames, 0), drill->firstChoices.at(wrong).text);
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        const QByteArray suffix = QByteArray::number(mode) + ".png";
        grab(form.get(), ("cadence_window_" + suffix).constData());
        // The result page is sized 700 by 800 before its picture is taken.
        page->resize(700, 800);
        grab(page, ("cadence_result_" + suffix).constData());
        // After a retry the earlier choice stays and Submit has the focus.
        form->showDrill();
        // A check set before resetAnswer must survive it.
        form->buttons[0][1]->setChecked(true);
        form->resetAnswer();
        QVERIFY(form->buttons[0][1]->isChecked());
        if (mode == 2) {
            drill->secondAnswer = -1;
            drill->firstAnswer = 0;
            // Each missing answer has its own message; clearing only the second gives the second
            // one's message.
            QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Second answer not selected."));
        }
        drill->firstAnswer = -1;
        QCOMPARE(drill->isAnswerCorrect(), QStringLiteral("Answer not selected."));
    }

    void levelRoundTrip()
    {
        // The G_LEVEL row and a bare M_CAD row are both in place before the level writes its
        // values.
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000971, 15, 137, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_CAD (LEVEL_DEF_NUM) values (1000971)");
        TMCadLevel level;
        level.topicNum = 137;
        level.levelDefNum = 1000971;
        level.minor = true;
        level.useNames = level.useNumbers = true;
        level.terminology = 2;
        level.play[2] = true;
        level.names = {3, 0};
        level.numbers = {7, 6, 1};
        // Both flags are set, so write stores the row and the sub-tables.
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_CAD")));
        QString error;
        auto read = readLevel(1000971, &error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY(!read->major && read->minor && read->useNames && read->useNumbers);
        QCOMPARE(read->terminology, 2);
        QVERIFY(!read->play[0] && !read->play[1] && read->play[2]);
        // Compared as sets, since the stored lists may come back in another order.
        QCOMPARE(asSet(read->names), (QSet<int>{0, 3}));
        QCOMPARE(asSet(read->numbers), (QSet<int>{1, 6, 7}));
    }

    void editorKeepsAndSaves()
    {
        QString error;
        for (int number : suppliedLevels()) {
            auto level = readLevel(number, &error);
            QVERIFY2(level, qPrintable(error));
            const TMCadLevel before;
            // Captures every field the editor handles before a round trip through it.
            const QSet<int> names = asSet(level->names), numbers = asSet(level->numbers);
            const int term = level->terminology;
            const bool major = level->major, minor = level->minor;
            const bool p0 = level->play[0], p1 = level->play[1], p2 = level->play[2];
            std::unique_ptr<TDrill> drill(manager.createDrill(137, nullptr));
            drill->useTopicLevel(level.get(), {});
            std::unique_ptr<TMCadLevelEditor> editor(qobject_cast<TMCadLevelEditor *>(manager.createLevelEditor(137, nullptr)));
            editor->setLevel(drill.get());
            editor->levelToControls();
            QCOMPARE(editor->cadenceNameList->isEnabled(), level->useNames);
            QCOMPARE(editor->terminologyBox->isEnabled(), level->useNames);
            // levelToControls followed by controlsToLevel must give every field back unchanged.
            editor->controlsToLevel();
            QCOMPARE(asSet(level->names), names);
            QCOMPARE(asSet(level->numbers), numbers);
            QCOMPARE(level->terminology, term);
            QCOMPARE(level->major, major);
            QCOMPARE(level->minor, minor);
            QVERIFY(level->play[0] == p0 && level->play[1] == p1 && level->play[2] == p2);
        }

        auto level = readLevel(155001, &error);
        QVERIFY2(level, qPrintable(error));
        std::unique_ptr<TDrill> drill(manager.createDrill(137, nullptr));
        drill->useTopicLevel(level.get(), {});
        std::unique_ptr<TMCadLevelEditor> editor(qobject_cast<TMCadLevelEditor *>(manager.createLevelEditor(137, nullptr)));
        editor->setLevel(drill.get());
        editor->levelToControls();
        // Another terminology refills the names, none checked.
        editor->term_us_perf_auth->click();
        // The US perfect-authentic terminology offers five names, none checked, and saves as
        // terminology 1.
        QCOMPARE(editor->cadenceNameList->count(), 5);
        QVERIFY(editor->cadenceNameList->checkedValues().isEmpty());
        editor->cadenceNameList->setCheckedValues({0, 1, 4});
        editor->identifyNumbers->click();
        QCOMPARE(editor->cadenceNumList->count(), 8);
        QVERIFY(!editor->keyMinor->isChecked());
        // Checking row 7, the minor-only IV6 - V, turns on minor keys; turning minor keys off
        // unchecks it again.
        editor->cadenceNumList->setRowChecked(7, true);
        QVERIFY(editor->keyMinor->isChecked());
        editor->keyMinor->click();
        QVERIFY(!editor->cadenceNumList->isRowChecked(7));
        editor->keyMinor->click();
        editor->cadenceNumList->setCheckedValues({2, 7});
        editor->play_two_melody->setChecked(true);
        editor->controlsToLevel();
        QVERIFY2(level->check().isEmpty(), qPrintable(level->check()));
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_CAD")));
        auto again = readLevel(155001, &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->terminology, 1);
        QCOMPARE(asSet(again->names), (QSet<int>{0, 1, 4}));
        QCOMPARE(asSet(again->numbers), (QSet<int>{2, 7}));
        QVERIFY(again->useNumbers && again->minor && again->play[2]);
        // A level without names drops its stored names when written back.
        again->useNames = false;
        std::unique_ptr<TDrill> drill2(manager.createDrill(137, nullptr));
        drill2->useTopicLevel(again.get(), {});
        editor->setLevel(drill2.get());
        editor->levelToControls();
        // With names off, the name list is disabled and empty, and controlsToLevel clears the
        // stored names.
        QVERIFY(!editor->cadenceNameList->isEnabled());
        QCOMPARE(editor->cadenceNameList->count(), 0);
        editor->controlsToLevel();
        QVERIFY(again->names.isEmpty());
    }
};

VELNOR_TEST_CLASS(CadenceTest);

#include "tst_cadences.moc"
