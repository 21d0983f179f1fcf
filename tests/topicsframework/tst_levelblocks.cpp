// The level-setting blocks: every block's settings round-trip through its columns or tables on the
// embedded database, and their checks and random picks behave as the drills need them.
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/scale.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "soundmidi/playstring.h"
#include "generators/harmonydata.h"
#include "generators/melody.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/levelchord.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/levelblocks/levelinstrument.h"
#include "topicsframework/levelblocks/levelintervalgroup.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "topicsframework/levelblocks/levelpitchclasses.h"
#include "topicsframework/levelblocks/levelrhythm.h"
#include "topicsframework/levelblocks/levelscale.h"
#include "topicsframework/levelblocks/levelstartnoterange.h"

#include <QTest>

#include <functional>

using velnor::test::TestDatabase;

namespace {

// The one level number every slot writes under. initTestCase creates its M_BLOCKS row, and the
// sub-table slots overwrite their own rows for it.
constexpr int kLevel = 1000401;

// Every column block at once, as a level class holds them.
struct ColumnBlocks
{
    // voiceAllowed is on in every copy, both written and read, so the voice clef case compares
    // like with like.
    ColumnBlocks() { clefs.voiceAllowed = true; }
    // Each block starts at its defaults. The round trip compares a changed copy against a fresh
    // one, so any field a case changes must differ from its default.
    TLevelTrebleBassClefs trebleBass;
    TLevelClefs clefs;
    TLevelKeySignatures keySignatures;
    TLevelPitchClasses notes;
    TLevelPitchClasses pitches;
    TLevelStartingPitch startingPitch;
    TLevelScale scale;
    TLevelChord chord;
    TLevelStartNoteRange range;
    TLevelHarmony harmony;
    TLevelMelodyRhythm melodyRhythm;
};

// One block's round trip. change sets non-default values, bind puts that block's columns on an
// update, read fills a fresh copy from the selected row, and same compares only the fields that
// block covers.
struct ColumnCase
{
    const char *name;
    std::function<void(ColumnBlocks &)> change;
    std::function<void(const ColumnBlocks &, TSqlQuery &)> bind;
    std::function<void(ColumnBlocks &, const TSqlQuery &)> read;
    std::function<bool(const ColumnBlocks &, const ColumnBlocks &)> same;
};

bool sameKeySignatures(const TLevelKeySignatures &a, const TLevelKeySignatures &b)
{
    // Eight entries each for sharps and flats, matching the KEY_SHARP_0..7 and KEY_FLAT_0..7
    // columns that blockColumns creates.
    for (int i = 0; i < 8; ++i)
        if (a.sharps[i] != b.sharps[i] || a.flats[i] != b.flats[i])
            return false;
    return a.showKeySignature == b.showKeySignature;
}

bool samePitchClasses(const TLevelPitchClasses &a, const TLevelPitchClasses &b)
{
    // Twelve pitch classes, one per NOTE_ or PITCH_ column.
    for (int i = 0; i < 12; ++i)
        if (a.pitchClasses[i] != b.pitchClasses[i])
            return false;
    return true;
}

const QList<ColumnCase> &columnCases()
{
    // Built once. A data row refers to its case by index, so the list's order is the row order.
    static const QList<ColumnCase> cases = {
        {"treble and bass clefs", [](ColumnBlocks &c) { c.trebleBass.treble = false; c.trebleBass.bass = true; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.trebleBass.bindFields(q); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.trebleBass.readFields(q); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return a.trebleBass.treble == b.trebleBass.treble && a.trebleBass.bass == b.trebleBass.bass; }},
        {"clefs with the voice clef", [](ColumnBlocks &c) { c.clefs.alto = c.clefs.tenor = c.clefs.voice = true; c.clefs.treble = false; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.clefs.bindFields(q); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.clefs.readFields(q); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) {
             return a.clefs.treble == b.clefs.treble && a.clefs.alto == b.clefs.alto && a.clefs.tenor == b.clefs.tenor
                    && a.clefs.bass == b.clefs.bass && a.clefs.voice == b.clefs.voice;
         }},
        {"key signatures", [](ColumnBlocks &c) { c.keySignatures.sharps[0] = false; c.keySignatures.sharps[5] = true; c.keySignatures.flats[7] = true; c.keySignatures.showKeySignature = false; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.keySignatures.bindFields(q); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.keySignatures.readFields(q); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return sameKeySignatures(a.keySignatures, b.keySignatures); }},
        {"note pitch classes", [](ColumnBlocks &c) { c.notes.pitchClasses[0] = c.notes.pitchClasses[10] = c.notes.pitchClasses[11] = true; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.notes.bindFields(q, false); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.notes.readFields(q, false); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return samePitchClasses(a.notes, b.notes); }},
        {"pitch-column pitch classes", [](ColumnBlocks &c) { c.pitches.pitchClasses[1] = c.pitches.pitchClasses[10] = true; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.pitches.bindFields(q, true); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.pitches.readFields(q, true); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return samePitchClasses(a.pitches, b.pitches); }},
        {"starting pitch swapped", [](ColumnBlocks &c) { c.startingPitch.value = 1; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.startingPitch.bindFields(q, true); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.startingPitch.value = 7; c.startingPitch.readFields(q, true); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return a.startingPitch.value == b.startingPitch.value; }},
        {"scale directions", [](ColumnBlocks &c) { c.scale.scaleUp = false; c.scale.scaleDown = c.scale.scaleUpDown = true; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.scale.bindFields(q); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.scale.readFields(q); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return a.scale.scaleUp == b.scale.scaleUp && a.scale.scaleDown == b.scale.scaleDown && a.scale.scaleUpDown == b.scale.scaleUpDown; }},
        {"chord directions", [](ColumnBlocks &c) { c.chord.chordUp = false; c.chord.chordDown = true; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.chord.bindFields(q, true); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.chord.readFields(q, true); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) { return a.chord.chordUp == b.chord.chordUp && a.chord.chordDown == b.chord.chordDown; }},
        {"start-note range", [](ColumnBlocks &c) {
             c.range.range = TPitchRange(TPitch(TNoteNameClass::nnE, 4), TPitch(TNoteNameClass::nnA, 5), TPitchRange::rtCustom);
             c.range.startFixed = true;
             c.range.start = TPitch(TNoteNameClass::nnF, 4);
         },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.range.bindFields(q); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.range.readFields(q); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) {
             // Besides the pitches and the fixed start, the comparison requires that reading
             // raised no parse error.
             return a.range.range == b.range.range && a.range.range.rangeType == b.range.range.rangeType
                    && a.range.startFixed == b.range.startFixed && a.range.start == b.range.start && b.range.parseError.isEmpty();
         }},
        {"harmony of a progression", [](ColumnBlocks &c) {
             TLevelHarmony &h = c.harmony;
             h.romanStyle = 2; h.figuredBass = false; h.lengthInBars = false; h.numberBars = 8; h.numberChords = 6;
             // Every field here is moved off its default, including the nested starting pitch and
             // a flat key signature. This shows that topic 158's columns carry all of them.
             h.numberCadences = 2; h.tempo = 72; h.timeSig = TTimeSigClass::ts34; h.startingPitch.value = 2;
             h.keySignatures.flats[3] = true;
         },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.harmony.bindFields(q, 158); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.harmony.readFields(q, 158); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) {
             const TLevelHarmony &x = a.harmony, &y = b.harmony;
             return x.romanStyle == y.romanStyle && x.figuredBass == y.figuredBass && x.lengthInBars == y.lengthInBars
                    && x.numberBars == y.numberBars && x.numberChords == y.numberChords && x.numberCadences == y.numberCadences
                    && x.tempo == y.tempo && x.timeSig == y.timeSig && x.startingPitch.value == y.startingPitch.value
                    && sameKeySignatures(x.keySignatures, y.keySignatures);
         }},
        {"harmony of diatonic chords", [](ColumnBlocks &c) { c.harmony.alternateInversionName = true; c.harmony.romanStyle = 1; },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.harmony.bindFields(q, 128); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.harmony.readFields(q, 128); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) {
             return a.harmony.alternateInversionName == b.harmony.alternateInversionName && a.harmony.romanStyle == b.harmony.romanStyle;
         }},
        {"melody rhythm", [](ColumnBlocks &c) {
             TLevelMelodyRhythm &m = c.melodyRhythm;
             // Flag 2 is turned off and flags 3 and 5 on, so the time-signature columns are shown
             // to carry both values.
             m.timeSigFlags[2] = false; m.timeSigFlags[3] = m.timeSigFlags[5] = true; m.numberBars = 4;
             m.simpleRhythmLevel = 2; m.simpleRests = m.simpleQuaverTriplets = true; m.simpleTempo = 80;
             m.compoundRhythmLevel = 4; m.compoundRests = true; m.compoundTempo = 50; m.displayFirstNote = false;
             m.playFirstNote = false; m.studentPlayback = false; m.startingPitch.value = 1; m.clefs.bass = true;
             m.keySignatures.sharps[2] = true;
         },
         [](const ColumnBlocks &c, TSqlQuery &q) { c.melodyRhythm.bindFields(q, 130); },
         [](ColumnBlocks &c, const TSqlQuery &q) { c.melodyRhythm.readFields(q, 130); },
         [](const ColumnBlocks &a, const ColumnBlocks &b) {
             const TLevelMelodyRhythm &x = a.melodyRhythm, &y = b.melodyRhythm;
             for (int i = 0; i < TLevelMelodyRhythm::timeSigCount; ++i)
                 if (x.timeSigFlags[i] != y.timeSigFlags[i])
                     return false;
             return x.numberBars == y.numberBars && x.simpleRhythmLevel == y.simpleRhythmLevel && x.simpleRests == y.simpleRests
                    && x.simpleQuaverTriplets == y.simpleQuaverTriplets && x.simpleTempo == y.simpleTempo
                    && x.compoundRhythmLevel == y.compoundRhythmLevel && x.compoundRests == y.compoundRests
                    && x.compoundTempo == y.compoundTempo && x.displayFirstNote == y.displayFirstNote
                    && x.playFirstNote == y.playFirstNote && x.studentPlayback == y.studentPlayback
                    && x.startingPitch.value == y.startingPitch.value && x.clefs.bass == y.clefs.bass
                    && sameKeySignatures(x.keySignatures, y.keySignatures);
         }},
    };
    return cases;
}

// The schema of M_BLOCKS holds every column the blocks bind. It has the key, plain integer flags
// and counts, sixteen key-signature columns, twelve NOTE_ and twelve PITCH_ columns, and four
// VARCHAR(20) text columns for the range and starting note.
QString blockColumns()
{
    QStringList columns{QStringLiteral("LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY")};
    QStringList ints{"CLEF_TREBLE", "CLEF_ALTO", "CLEF_TENOR", "CLEF_BASS", "CLEF_VOICE", "SHOW_KEY_SIGNATURE",
                     "STARTING_PITCH", "SCALE_UP", "SCALE_DOWN", "SCALE_UP_DOWN", "CHORD_UP", "CHORD_DOWN", "START_FIXED",
                     "CS_ROMAN", "CS_FIGURED_BASS", "ALTERNATE_INVERSION_NAME", "MAJOR", "MINOR", "LENGTH_BAR",
                     "NUMBER_BAR", "NUMBER_CHORD", "NUMBER_CADENCES", "TEMPO_SIMP", "TIME_SIGNATURE", "VOCAB_USEALL",
                     "CADENCE_INTERNAL_USEANY", "CADENCE_FINAL_USEANY", "TIME_2_4", "TIME_3_4", "TIME_4_4", "TIME_6_8",
                     "TIME_9_8", "TIME_12_8", "TIME_3_8", "SIMP_RHYTHM_LEVEL", "SIMP_RHYTHM_REST",
                     "SIMP_RHYTHM_QUAVER_TRIPLETS", "SIMP_RHYTHM_ANACRUSIS", "COMP_RHYTHM_LEVEL", "COMP_RHYTHM_REST",
                     "COMP_RHYTHM_ANACRUSIS", "SIMP_TEMPO", "COMP_TEMPO", "DISPLAY_FIRST_NOTE", "PLAY_FIRST_NOTE",
                     "STUDENT_PLAYBACK"};
    for (int i = 0; i < 8; ++i)
        ints << QString("KEY_SHARP_%1").arg(i) << QString("KEY_FLAT_%1").arg(i);
    for (const char *n : {"C", "CSH", "D", "DSH", "E", "F", "FSH", "G", "GSH", "A", "BB", "B"})
        ints << QString("NOTE_%1").arg(n);
    for (const char *n : {"C", "CSH", "D", "DSH", "E", "F", "FSH", "G", "GSH", "A", "ASH", "B"})
        ints << QString("PITCH_%1").arg(n);
    for (const QString &c : ints)
        columns << c + " INTEGER";
    for (const char *c : {"RANGE", "RANGE_START", "RANGE_FINISH", "STARTING_NOTE"})
        columns << QString("%1 VARCHAR(20)").arg(c);
    // Joined with commas to fit directly into the create table statement in initTestCase.
    return columns.join(", ");
}

// A fixture with a batch over the level's sub-tables.
struct Batch
{
    // The first topic becomes the level's topic through addLevel, and any further topics only add
    // their tables to the batch. The list must hold at least one topic, since takeFirst is called
    // on it.
    explicit Batch(const QSqlDatabase &db, QList<int> topics) : batch(db)
    {
        batch.addLevel(kLevel, topics.takeFirst(), QString());
        for (int topic : topics)
            batch.addTopicTables(topic);
    }
    bool load(TTaskResult &result) { return batch.load(result, false); }
    TTopicLevelBatch batch;
};

// Records the calls the harmony block makes on the chord-progression generator.
struct RecordingGenerator
{
    void setParameters(const THar_GeneratorParams &p) { params = p; calls << "parameters"; }
    void setKey(const TKey &k) { key = k; calls << "key"; }
    void setVocab(const THar_Vocab *v, const QList<int> &chords) { vocab = v; advanced = chords; calls << "vocab"; }
    void setCadences(const QList<int> &i, const QList<int> &f) { internal = i; final = f; calls << "cadences"; }
    THar_GeneratorParams params;
    TKey key;
    const THar_Vocab *vocab = nullptr;
    QList<int> advanced, internal, final;
    QStringList calls;
};

} // namespace

// The blocks look up catalogue singletons (time signatures, tonalities, chords, scales,
// instruments, rhythm fragments and harmony data) that are loaded once. Every slot then works on
// the same M_BLOCKS row and sub-table rows for kLevel.
class LevelBlocksTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, db);
        TTaskResult result;
        // Every catalogue is loaded before any block reads or picks, because the blocks resolve
        // stored numbers through these singletons.
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        VERIFY_OK(result, TTonalityData::instance().load(result, db));
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TScaleList::instance()->load(result, db));
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        VERIFY_OK(result, loadRhythmFragments(rhythmFragments(), result, db));
        QStringList messages;
        // Messages from loading harmony data are collected but not checked.
        loadHarmonyData(THarData::instance(), db, messages);
        VERIFY_RUN(db, "create table M_BLOCKS (" + blockColumns() + ")");
        VERIFY_RUN(db, QString("insert into M_BLOCKS (LEVEL_DEF_NUM) values (%1)").arg(kLevel));
    }

    void columnBlocksRoundTrip_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < columnCases().size(); ++i)
            QTest::newRow(columnCases().at(i).name) << i;
    }
    // Each row binds only its own block's columns onto the shared row, reads the whole row back
    // and compares. The second check fails any case whose change leaves the fields that same
    // compares at their defaults, because such a round trip would pass without proving anything.
    void columnBlocksRoundTrip()
    {
        QFETCH(int, index);
        const ColumnCase &c = columnCases().at(index);
        ColumnBlocks written;
        c.change(written);
        TTaskResult result;
        TSqlQuery update(db);
        VERIFY_OK(result, update.prepareUpdate(result, "M_BLOCKS"));
        update.bindInt(":LEVEL_DEF_NUM", kLevel);
        c.bind(written, update);
        VERIFY_OK(result, update.exec(result));
        TSqlQuery row(db);
        VERIFY_OK(result, row.execSql(result, QString("select * from M_BLOCKS where LEVEL_DEF_NUM = %1").arg(kLevel)));
        QVERIFY(row.next());
        ColumnBlocks read;
        c.read(read, row);
        QVERIFY(c.same(written, read));
        ColumnBlocks defaults;
        QVERIFY(!c.same(defaults, read));
    }

    void melodyRhythmWritesWhatItDoesNotHold()
    {
        TLevelMelodyRhythm block;
        TTaskResult result;
        TSqlQuery update(db);
        VERIFY_OK(result, update.prepareUpdate(result, "M_BLOCKS"));
        update.bindInt(":LEVEL_DEF_NUM", kLevel);
        block.bindFields(update, 130);
        VERIFY_OK(result, update.exec(result));
        // A default block under topic 130 still writes 0 into the 3/8 and both anacrusis columns.
        // count returns the sum selected here, not a row count.
        QCOMPARE(velnor::test::count(db, QString("select TIME_3_8 + SIMP_RHYTHM_ANACRUSIS + COMP_RHYTHM_ANACRUSIS "
                                                 "from M_BLOCKS where LEVEL_DEF_NUM = %1").arg(kLevel)), 0);
        // The topics that swap the starting pitch keep their tempi and exchange 0 and 1.
        VERIFY_RUN(db, QString("update M_BLOCKS set STARTING_PITCH = 0, SIMP_TEMPO = 99 where LEVEL_DEF_NUM = %1").arg(kLevel));
        TSqlQuery row(db);
        VERIFY_OK(result, row.execSql(result, QString("select * from M_BLOCKS where LEVEL_DEF_NUM = %1").arg(kLevel)));
        QVERIFY(row.next());
        // Topic 244 reads the stored 0 as 1, and simpleTempo comes out as 60 instead of the stored
        // 99. Topic 130 then reads the same row as stored.
        block.readFields(row, 244);
        QCOMPARE(block.startingPitch.value, 1);
        QCOMPARE(block.simpleTempo, 60);
        block.readFields(row, 130);
        QCOMPARE(block.startingPitch.value, 0);
        QCOMPARE(block.simpleTempo, 99);
    }

    void startNoteRangeReading_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        // Range types X, U and V are used only as they stand. A reversed custom range is reported
        // in C6/C4 names. A start that is not fixed leaves an unreadable note unparsed and raises
        // no error.
        QTest::newRow("unknown type") << "X" << "" << "" << 1 << "" << "Invalid range type 'X'";
        QTest::newRow("unreadable start") << "C" << "Q" << "Q" << 0 << "" << "Unable to parse custom range_start 'Q'";
        QTest::newRow("unreadable finish") << "C" << "O4C" << "Q" << 0 << "" << "Unable to parse custom range_finish 'Q'";
        QTest::newRow("reversed") << "C" << "O6C" << "O4C" << 0 << "" << "Custom range is invalid start C6 finish C4";
        QTest::newRow("fixed without a note") << "U" << "" << "" << 1 << "" << "Unable to parse fixed starting note ''";
        QTest::newRow("unreadable but free") << "V" << "" << "" << 0 << "Q" << "";
    }
    void startNoteRangeReading()
    {
        QFETCH(QString, range);
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(int, fixed);
        QFETCH(QString, note);
        QFETCH(QString, error);
        TSqlQuery q(db);
        // Writes through plain QSqlQuery with positional values, so that any text, including
        // unreadable pitches, can be stored. The same query is reused for the select.
        QVERIFY(q.QSqlQuery::prepare("update M_BLOCKS set RANGE = ?, RANGE_START = ?, RANGE_FINISH = ?, START_FIXED = ?, "
                                     "STARTING_NOTE = ? where LEVEL_DEF_NUM = ?"));
        q.addBindValue(range);
        q.addBindValue(start);
        q.addBindValue(finish);
        q.addBindValue(fixed);
        q.addBindValue(note);
        q.addBindValue(kLevel);
        QVERIFY(q.QSqlQuery::exec());
        TTaskResult result;
        VERIFY_OK(result, q.execSql(result, QString("select * from M_BLOCKS where LEVEL_DEF_NUM = %1").arg(kLevel)));
        QVERIFY(q.next());
        TLevelStartNoteRange block;
        // Preset to true. A range error stops reading before START_FIXED, so on those rows the
        // flag keeps this value even where the stored value is 0.
        block.startFixed = true;
        block.readFields(q);
        QCOMPARE(block.parseError, error);
        // A range error leaves the starting note unread.
        if (error.startsWith("Invalid") || error.startsWith("Unable to parse custom") || error.startsWith("Custom"))
            QVERIFY(block.startFixed);
    }

    void startingPitchStaysInTheRange()
    {
        TLevelStartNoteRange block;
        // With the range C4 to C6, the assertions show these as note numbers 48 and 72. A span of
        // 7 must therefore start at 65 or below.
        block.range = TPitchRange(TPitch(TNoteNameClass::nnC, 4), TPitch(TNoteNameClass::nnC, 6), TPitchRange::rtCustom);
        for (int i = 0; i < 200; ++i) {
            const TPitch pitch = block.startingPitch(7, true, i % 2 == 0);
            QVERIFY(pitch.noteNumber() >= 48);
            QVERIFY(pitch.noteNumber() + 7 <= 72);
        }
        block.startFixed = true;
        block.start = TPitch(TNoteNameClass::nnD, 5);
        // A fixed start is returned as it is, whatever the span or the other arguments.
        QCOMPARE(block.startingPitch(7, true, true), TPitch(TNoteNameClass::nnD, 5));
    }

    void chordsRoundTrip()
    {
        TLevelChord block;
        // Only chord numbers the chord catalogue knows are added, so 424242 is refused.
        QVERIFY(block.addChord(1));
        QVERIFY(!block.addChord(424242));
        TChord *dim = block.findOrAddChord(27);
        dim->addContext(TChordList::instance()->contexts.findContext(7));
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // Only the explicitly added context is stored. Chord 1 has no chosen contexts to write.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from L_CHORD_CONTEXT where LEVEL_DEF_NUM = %1").arg(kLevel)), 1);
        // Plants a chord number the catalogue lacks, to show that reading drops it.
        VERIFY_RUN(db, QString("insert into L_CHORD (LEVEL_DEF_NUM, CHORD_NUM) values (%1, 424242)").arg(kLevel));
        Batch batch(db, {124});
        VERIFY_OK(result, batch.load(result));
        TLevelChord read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.chordNumbers(), (QList<int>{1, 27}));
        // The chord without stored contexts takes its default ones.
        QCOMPARE(read.chords.findChord(1)->chosenContexts.size(), 2);
        QCOMPARE(read.chords.findChord(27)->chosenContexts.size(), 1);
        QCOMPARE(read.chords.findChord(27)->chosenContexts.at(0)->CHORD_CONTEXT_NUM, 7);
        // Reading again gives the same.
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.chords.size(), 2);
        read.setChordNumbers({});
        QVERIFY(read.chords.isEmpty());
    }

    void chordPicksAndChecks()
    {
        TLevelChord block;
        TChordList out;
        // An empty block picks nothing: it returns -1, adds no chords and has no random chord.
        QCOMPARE(block.chooseChords(out, 6, false), -1);
        QVERIFY(out.isEmpty());
        QVERIFY(!block.randomChord());
        block.setChordNumbers({28, 1, 27});  // augmented, minor and diminished triads
        block.resetContexts();
        // All three chords are offered, because the block has fewer than the 6 requested. The list
        // only borrows them and is sorted by name, ignoring case. The return value is the question
        // chord's place in that list.
        const int question = block.chooseChords(out, 6, true);
        QVERIFY(question >= 0 && question < 3);
        QCOMPARE(out.size(), 3);
        QVERIFY(!out.owning);
        for (int i = 1; i < out.size(); ++i)
            QVERIFY(out.at(i - 1)->name.compare(out.at(i)->name, Qt::CaseInsensitive) <= 0);
        QList<TLevelChord::ChordContext> pairs;
        QVERIFY(block.chooseChordContexts(pairs, 2, false) >= 0);
        QCOMPARE(pairs.size(), 2);

        QVERIFY(block.checkContexts().isEmpty());
        block.chords.at(0)->clearContexts();
        // The first chord without contexts is named in the message.
        QCOMPARE(block.checkContexts(), QString("You must select at least one context for chord %1").arg(block.chords.at(0)->name));
        block.resetContexts();
        const TKeyList majorOnly{TKey(TTonalityClass::tonMajor, 0, true)};
        // The default contexts include a minor one, so a major-only key list is rejected. Giving
        // every chord only context 1 satisfies that list.
        QVERIFY(block.checkContextsAgainstKeys(majorOnly).contains("has a minor context selected"));
        for (TChord *chord : block.chords) {
            chord->clearContexts();
            chord->addContext(TChordList::instance()->contexts.findContext(1));
        }
        QVERIFY(block.checkContextsAgainstKeys(majorOnly).isEmpty());
        const TKeyList both{TKey(TTonalityClass::tonMajor, 0, true), TKey(TTonalityClass::tonHarmonicMinor, 0, true)};
        // With a minor key among the keys, context 1 alone is no longer enough.
        QVERIFY(block.checkContextsAgainstKeys(both).startsWith("You have selected a minor key"));

        // The augmented triad spans a minor 6th.
        QCOMPARE(block.maxSpan(false), 8);
        TStartNoteRange range;
        block.chordDown = true;
        block.fillStartNoteRange(range, true);
        QCOMPARE(range.span, 8);
        // Even with chordDown on, the range reports an upward span of 8 only.
        QVERIFY(range.up && !range.down);
        TMidiPlayNoteList inG;
        // The triad written from C is moved into the key of one sharp. C-E-G becomes G5-B5-D6, and
        // the last note has duration 2.
        parsePlayString(inG, chordPlayStringInKey("O5CEG", TKeySignature(1, true), 2), false);
        QCOMPARE(inG.size(), 3);
        QCOMPARE(inG.at(0).pitch(), TPitch(TNoteNameClass::nnG, 5));
        QCOMPARE(inG.at(1).pitch(), TPitch(TNoteNameClass::nnB, 5));
        QCOMPARE(inG.at(2).pitch(), TPitch(TNoteNameClass::nnD, 6));
        QCOMPARE(inG.at(2).duration, 2);
        block.chordUp = false;
        // With upward chords off, downward is the only direction left.
        QVERIFY(block.randomDown());
    }

    void clefPicks()
    {
        TLevelClefs clefs;
        clefs.treble = false;
        QCOMPARE(clefs.count(), 0);
        // With no clef selected, randomClef falls back to 4.
        QCOMPARE(clefs.randomClef(), 4);
        clefs.bass = true;
        for (int i = 0; i < 20; ++i)
            QCOMPARE(clefs.randomClef(), 1);
        // The voice clef counts only when voiceAllowed is set. The 100 picks then land only on 1
        // and 5, and missing either one has about a 2^-99 chance if picks are even.
        clefs.voice = true;
        QCOMPARE(clefs.count(), 1);
        clefs.voiceAllowed = true;
        QCOMPARE(clefs.count(), 2);
        QSet<int> seen;
        for (int i = 0; i < 100; ++i)
            seen.insert(clefs.randomClef());
        QCOMPARE(seen, (QSet<int>{1, 5}));
        TLevelTrebleBassClefs pair;
        // A default treble/bass pair gives clef 0.
        QCOMPARE(pair.randomClef(), 0);
    }

    void keySignaturesAndKeys()
    {
        TLevelKeySignatures block;
        block.flats[0] = true;
        // A flat flag at index 0 counts once and yields one major key.
        QCOMPARE(block.count(), 1);
        QCOMPARE(block.keyList(TTonalityClass::tonMajor).size(), 1);
        block.sharps[0] = block.flats[0] = false;
        QCOMPARE(block.count(), 0);
        // With every flag off, the random signature falls back to TKeySignature(0, true).
        QCOMPARE(block.randomKeySignature(), TKeySignature(0, true));
        block.sharps[1] = block.flats[2] = true;
        const TKeyList minor = block.keyList(TTonalityClass::tonHarmonicMinor);
        QCOMPARE(minor, (TKeyList{TKey(TTonalityClass::tonHarmonicMinor, 1, true), TKey(TTonalityClass::tonHarmonicMinor, 2, false)}));
        // Only keys of the given tonality are applied. The minor key with three sharps is ignored,
        // and the earlier sharp at index 1 is cleared, so the flags start again from the keys
        // given.
        block.setFromKeys({TKey(TTonalityClass::tonMajor, 4, false), TKey(TTonalityClass::tonHarmonicMinor, 3, true)},
                          TTonalityClass::tonMajor);
        QVERIFY(block.flats[4] && !block.sharps[1] && !block.sharps[3]);

        TLevelKeys keys;
        keys.keys = {TKey(TTonalityClass::tonHarmonicMinor, 0, true), TKey(TTonalityClass::tonMajor, 2, true),
                     TKey(TTonalityClass::tonMajor, 2, false), TKey(TTonalityClass::tonMajor, 0, true)};
        TTaskResult result;
        VERIFY_OK(result, keys.write(result, db, kLevel));
        Batch batch(db, {111});
        VERIFY_OK(result, batch.load(result));
        TLevelKeys read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        // Keys are read back sorted: major before harmonic minor, fewer accidentals first, and for
        // two accidentals the false entry before the true one.
        QCOMPARE(read.keys, (TKeyList{TKey(TTonalityClass::tonMajor, 0, true), TKey(TTonalityClass::tonMajor, 2, false),
                                      TKey(TTonalityClass::tonMajor, 2, true), TKey(TTonalityClass::tonHarmonicMinor, 0, true)}));
    }

    void harmonyRoundTrip_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("cadenceTables");
        QTest::newRow("diatonic chords") << 128 << false;
        QTest::newRow("progressions") << 157 << true;
        QTest::newRow("advanced progressions") << 158 << true;
    }
    void harmonyRoundTrip()
    {
        QFETCH(int, topic);
        QFETCH(bool, cadenceTables);
        // Plants a vocabulary row marked 999. A write for a topic that uses the cadence tables
        // replaces it, and topic 128 leaves it.
        VERIFY_RUN(db, QString("delete from L_HARMONY_VOCAB where LEVEL_DEF_NUM = %1").arg(kLevel));
        VERIFY_RUN(db, QString("insert into L_HARMONY_VOCAB (LEVEL_DEF_NUM, TONALITY, VOCAB_NUM) values (%1, 1, 999)").arg(kLevel));
        TLevelHarmony block;
        TLevelHarmonyTonality *major = block.findOrCreateTonality(TTonalityClass::tonMajor);
        major->chords = {1, 4, 5};
        major->appliedChords[0] = {500};
        major->appliedChords[3] = {501};
        major->vocabs = {10038};
        major->internalCadences = {5};
        major->finalCadences = {1, 2};
        TLevelHarmonyTonality *minor = block.findOrCreateTonality(TTonalityClass::tonHarmonicMinor);
        minor->appliedChords[4] = {502};
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel, topic));
        // A diatonic-chord level leaves the cadence and vocabulary tables alone.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from L_HARMONY_VOCAB where LEVEL_DEF_NUM = %1 and VOCAB_NUM = 999").arg(kLevel)),
                 cadenceTables ? 0 : 1);
        Batch batch(db, {topic});
        VERIFY_OK(result, batch.load(result));
        TLevelHarmony read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel, topic));
        QCOMPARE(read.tonalities.size(), 2);
        // Major (tonality 1) comes back first. Each tonality points back at the block that read
        // it.
        const TLevelHarmonyTonality *m = read.tonalities.at(0);
        QCOMPARE(m->tonality, 1);
        QCOMPARE(m->chords, (QList<int>{1, 4, 5}));
        QCOMPARE(m->appliedChords[0], QList<int>{500});
        QCOMPARE(m->appliedChords[3], QList<int>{501});
        QCOMPARE(read.tonalities.at(1)->appliedChords[4], QList<int>{502});
        QCOMPARE(m->harmony, &read);
        if (cadenceTables) {
            QCOMPARE(m->vocabs, QList<int>{10038});
            QCOMPARE(m->internalCadences, QList<int>{5});
            QCOMPARE(m->finalCadences, (QList<int>{1, 2}));
        } else {
            // Topic 128 does not store vocabularies or cadences, so those lists stay empty even
            // though they were set before writing.
            QVERIFY(m->vocabs.isEmpty() && m->finalCadences.isEmpty());
        }
    }

    void harmonyChecks()
    {
        TLevelHarmony block;
        block.keySignatures.sharps[0] = false;
        block.keySignatures.flats[0] = false;
        // Key signatures are checked first, then tonalities, then each tonality under the topic's
        // own rules.
        QCOMPARE(block.check(157), QStringLiteral("You must select at least one key signature!"));
        block.keySignatures.sharps[0] = true;
        QCOMPARE(block.check(157), QStringLiteral("You must select at least one tonality!"));
        TLevelHarmonyTonality *major = block.findOrCreateTonality(TTonalityClass::tonMajor);
        QCOMPARE(block.check(128), QStringLiteral("You haven't selected any chords for the tonality of Major."));
        major->chords = {1, 2};
        QVERIFY(block.check(128).isEmpty());
        QVERIFY(block.check(157).startsWith(QStringLiteral("You must select some chord vocabulary groups")));
        major->vocabs = {10038};
        QCOMPARE(block.check(157), QStringLiteral("You must select one or more final cadence types for the tonality of Major."));
        major->finalCadences = {1};
        block.numberCadences = 1;
        // With one cadence, no internal cadence type is required. With two, it is.
        const QString fine = block.check(157);
        QVERIFY(!fine.contains(QStringLiteral("internal cadence")));
        block.numberCadences = 2;
        QCOMPARE(block.check(157), QStringLiteral("You must select one or more internal cadence types for the tonality of Major."));
        // Topic 999 has no rules here, so the check passes.
        QCOMPARE(block.check(999), QStringLiteral(""));
        major->chords.clear();
        QCOMPARE(block.check(158), QStringLiteral("You must select some chords for the tonality of Major."));
        // For topic 158, an applied chord also counts as a chord, so the check moves on to the
        // missing internal cadences.
        major->appliedChords[3] = {501};
        QCOMPARE(block.check(158), QStringLiteral("You must select one or more internal cadence types for the tonality of Major."));
        QCOMPARE(block.tonalityWithTooFewChords(), QStringLiteral("Major"));

        // Group 3 maps to chord number 96 and back again. Number 100 belongs to no group and gives
        // -1. For the minor tonality, group 4 maps to 4.
        QCOMPARE(major->appliedChordNumber(3), 96);
        QCOMPARE(major->appliedChordGroup(96), 3);
        QCOMPARE(major->appliedChordGroup(100), -1);
        QCOMPARE(block.findOrCreateTonality(TTonalityClass::tonHarmonicMinor)->appliedChordNumber(4), 4);
        QVERIFY(major->defaultVocab());
        QCOMPARE(major->defaultVocab()->vocabNum, 10038);
        // Either no vocabulary is chosen or it is the default one, 10038.
        QVERIFY(!major->chooseVocab(false) || major->chooseVocab(false)->vocabNum == 10038);
    }

    void harmonySetsUpTheGenerator()
    {
        TLevelHarmony block;
        RecordingGenerator empty;
        block.setupGenerator(empty, true, false, false);
        // With no tonality, only the parameters are set. They keep the defaults of a 2 for
        // maxAltoBelowTenor and 4/4 time.
        QCOMPARE(empty.calls, QStringList{"parameters"});
        QCOMPARE(empty.params.maxAltoBelowTenor, 2);
        QCOMPARE(empty.params.timeSig, TTimeSigClass::ts44);

        TLevelHarmonyTonality *major = block.findOrCreateTonality(TTonalityClass::tonMajor);
        major->chords = {3};
        major->vocabs = {10038};
        major->internalCadences = {5};
        major->finalCadences = {1};
        block.keySignatures.sharps[0] = false;
        block.keySignatures.flats[0] = false;
        block.keySignatures.flats[2] = true;
        block.romanStyle = 2;
        block.lengthInBars = false;
        block.numberChords = 6;
        RecordingGenerator generator;
        block.setupGenerator(generator, true, true, true);
        // The setters are called in this order. The key comes from the single flag at flats index
        // 2 with the major tonality.
        QCOMPARE(generator.calls, (QStringList{"parameters", "key", "vocab", "cadences"}));
        QVERIFY(generator.params.advanced && generator.params.useVoiceLeading && !generator.params.anacrusis);
        // Because lengthInBars is off, the length is numberChords (6) rather than a count of bars.
        QCOMPARE(generator.params.length, 6);
        QCOMPARE(generator.params.chordNaming.romanStyle, 2);
        QCOMPARE(generator.params.maxAltoBelowTenor, 0);
        QCOMPARE(generator.key, TKey(TTonalityClass::tonMajor, 2, false));
        QCOMPARE(generator.vocab->vocabNum, 10038);
        QCOMPARE(generator.advanced, QList<int>{3});
        QCOMPARE(generator.final, QList<int>{1});
    }

    void instrumentsRoundTrip()
    {
        TLevelInstrument block;
        // Instruments are picked by number from the catalogue. Three are found for {2, 1, 8}.
        TInstrumentData::instance().instrumentsByNumbers(block, {2, 1, 8});
        QCOMPARE(block.count(), 3);
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // Plants an instrument number the catalogue lacks. It is dropped on reading, so the count
        // stays 3.
        VERIFY_RUN(db, QString("insert into L_INSTRUMENT (LEVEL_DEF_NUM, INSTRUMENT_NUM) values (%1, 424242)").arg(kLevel));
        Batch batch(db, {142});
        VERIFY_OK(result, batch.load(result));
        TLevelInstrument read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.count(), 3);
        QCOMPARE(read.at(0)->INSTRUMENT_NUM, 1);
        // The list read back is sorted with instrument 1 first. It does not own the entries it
        // holds.
        QVERIFY(!read.owning);
        // The message names the minimum asked for, and no selection gives the singular message.
        QCOMPARE(read.check(4), QStringLiteral("You must select at least 4 instruments!"));
        TLevelInstrument none;
        QCOMPARE(none.check(1), QStringLiteral("You must select at least one instrument!"));
        QVERIFY(read.check(2).isEmpty());

        // Violin and viola are built in C only: no other key is ever found.
        TLevelInstrument strings;
        TInstrumentData::instance().instrumentsByNumbers(strings, {1, 2});
        const TInstrumentKeyRange *violin = strings.at(0)->keyRanges.first();
        QVERIFY(!strings.randomOtherKeyRange(*violin));
        QVERIFY(!none.randomOtherKeyRange(*violin));
        // The block holding instrument 8 as well finds a key range in another key than the
        // violin's.
        const TInstrumentKeyRange *other = read.randomOtherKeyRange(*violin);
        QVERIFY(other);
        QVERIFY(other->key != violin->key);
    }

    void intervalsRoundTripAndChoices()
    {
        TLevelIntervalGroup block;
        block.allowedGroups = {4, 5};
        block.allowedIntervals = {3, 4, 5, 24, 34, 43, 147};
        // Group 9 is not in allowedGroups, so it is not kept after the round trip.
        block.selected = {{4, 3}, {5, 5}, {4, 24}, {9, 24}};
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        Batch batch(db, {114});
        VERIFY_OK(result, batch.load(result));
        // Reads back into the same block. The written selection is replaced by what the batch
        // holds.
        VERIFY_OK(result, block.read(result, batch.batch, kLevel));
        // In the batch's row order (level, then group); the group the topic does not offer is dropped.
        QCOMPARE(block.selected, (QList<TLevelIntervalGroup::Pair>{{4, 3}, {4, 24}, {5, 5}}));
        // Diminished and augmented unison are one sound.
        QCOMPARE(block.countDistinct(4, 5), 2);
        QCOMPARE(block.countDistinctAll(), 3);
        QCOMPARE(block.countInGroup(4), 2);
        QCOMPARE(TLevelIntervalGroup::groupName(3), QStringLiteral("Harmonic"));
        QVERIFY(TLevelIntervalGroup::groupName(10).isEmpty());

        TLevelIntervalGroup unisons;
        unisons.selected = {{4, 4}, {5, 4}};
        QList<int> choices;
        // The two unison entries leave fewer than two distinct answers, so no question is made and
        // no choices are filled.
        QCOMPARE(unisons.chooseQuestion(4, 5, choices, 26, false, false), TLevelIntervalGroup::emptyPair());
        QVERIFY(choices.isEmpty());

        TLevelIntervalGroup wide;
        for (int i = 1; i <= 100; ++i)
            wide.selected.append({4, i});
        for (int round = 0; round < 20; ++round) {
            const TLevelIntervalGroup::Pair question = wide.chooseQuestion(4, 5, choices, 26, true, false);
            // Each round is capped at 26 choices. The choices include the question and its
            // inversion and are kept in intervalOrderLess order.
            QCOMPARE(choices.size(), 26);
            QVERIFY(choices.contains(question.second));
            QVERIFY(choices.contains(intervalInversion(question.second)));
            for (int i = 1; i < choices.size(); ++i)
                QVERIFY(!intervalOrderLess(choices.at(i), choices.at(i - 1)));
        }
        TStartNoteRange range;
        block.selected = {{2, 24}};
        block.fillStartNoteRange(range);
        QVERIFY(range.down && !range.up);
        QCOMPARE(range.span, 4);
        // With only one pair selected, there is no other pair to return.
        QCOMPARE(block.randomOtherPair({2, 24}, false), TLevelIntervalGroup::emptyPair());
    }

    void intervalOrder()
    {
        QList<int> fourthsAndFifths{44, 147, 34};
        std::sort(fourthsAndFifths.begin(), fourthsAndFifths.end(), intervalOrderLess);
        QCOMPARE(fourthsAndFifths, (QList<int>{34, 147, 44}));
        QList<int> elevenths{112, 148, 103};
        std::sort(elevenths.begin(), elevenths.end(), intervalOrderLess);
        QCOMPARE(elevenths, (QList<int>{103, 148, 112}));
        // Returns false for equal values, as std::sort needs from a comparator.
        QVERIFY(!intervalOrderLess(147, 147));
    }

    void melodyRoundTripAndChoice()
    {
        TLevelMelody block;
        auto *major = new TLevelMelodyTonality;
        major->intervalMax = 12;
        major->scaDegSelection = 2;
        major->intervalReq1 = 3;
        major->scaDegs = {1, 3, 5};
        major->noteSets = {10, 35};
        block.tonalities.append(major);
        auto *minor = new TLevelMelodyTonality;
        minor->tonality = 2;
        block.tonalities.append(minor);
        // Tonality 2 has no scale degrees, so the check names it through the tonality catalogue.
        QCOMPARE(block.check(), QStringLiteral("You haven't selected any scale degree GROUPs for the tonality of %1.")
                                    .arg(TTonalityData::instance().item(2).name));
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // Plants a scale degree for tonality 7, which the level does not hold. Reading does not
        // create a tonality for it.
        VERIFY_RUN(db, QString("insert into L_MELODY_SCADEG (LEVEL_DEF_NUM, TONALITY_NUM, SCA_DEG_NUM) values (%1, 7, 1)").arg(kLevel));
        Batch batch(db, {130});
        VERIFY_OK(result, batch.load(result));
        TLevelMelody read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.tonalities.size(), 2);
        QCOMPARE(read.tonalities.at(0)->scaDegs, (QList<int>{1, 3, 5}));
        QCOMPARE(read.tonalities.at(0)->noteSets, (QList<int>{10, 35}));
        QCOMPARE(read.tonalities.at(0)->intervalMax, 12);
        QCOMPARE(read.tonalities.at(0)->scaDegSelection, 2);
        QCOMPARE(read.tonalities.at(0)->intervalReq1, 3);
        QCOMPARE(read.indexOfTonality(7), -1);

        TMel_Melody generator;
        QString error;
        // Tries up to 20 times until the empty minor tonality is picked and reports its error.
        // Missing it in all 20 tries has about a 2^-20 chance if picks are even.
        for (int i = 0; i < 20 && error.isEmpty(); ++i)
            error = read.chooseMelody(generator);
        QVERIFY(error.startsWith(QStringLiteral("TLevelMelody.chooseMelody: No scale degree group")));
        delete read.tonalities.takeLast();
        QVERIFY(read.chooseMelody(generator).isEmpty());
        // With only the major tonality left, intervalMax 12 becomes a perfect octave, and the note
        // set is one of the two stored. An intervalMax of 0 gives no limit.
        QCOMPARE(generator.maxInterval, TIntervalNameClass::intPer8);
        QVERIFY(generator.noteSetNum == 10 || generator.noteSetNum == 35);
        read.tonalities.first()->intervalMax = 0;
        QVERIFY(read.chooseMelody(generator).isEmpty());
        QCOMPARE(generator.maxInterval, TIntervalNameClass::intNone);
        TLevelMelody none;
        QCOMPARE(none.check(), QStringLiteral("You must select at least one tonality for your melodies!"));
        QVERIFY(!none.chooseMelody(generator).isEmpty());
    }

    void melodyRhythmChecksAndChoice()
    {
        TLevelMelodyRhythm block;
        block.clefs.treble = false;
        block.keySignatures.sharps[0] = block.keySignatures.flats[0] = false;
        block.timeSigFlags[2] = false;
        // Checks run in order: clef, key signature, tonality, then time signature.
        QCOMPARE(block.check(), QStringLiteral("You must select at least one clef for your melodies!"));
        block.clefs.treble = true;
        QCOMPARE(block.check(), QStringLiteral("You must select at least one key signature!"));
        block.keySignatures.sharps[0] = true;
        QCOMPARE(block.check(), QStringLiteral("You must select at least one tonality for your melodies!"));
        auto *major = new TLevelMelodyTonality;
        major->noteSets = {10};
        major->intervalMax = 7;
        block.melody.tonalities.append(major);
        QCOMPARE(block.check(), QStringLiteral("You must select at least one time signature for your melodies!"));
        block.timeSigFlags[3] = true;
        QVERIFY(block.check().isEmpty());
        block.simpleQuaverTriplets = true;
        block.compoundRhythmLevel = 5;
        block.compoundRests = true;
        TMel_Melody generator;
        QVERIFY(block.chooseMelody(generator).isEmpty());
        // Only flag 3 is on, which the generator receives as 6/8 time. It therefore gets the
        // compound rhythm level and rests, and the simple triplet setting is not passed on.
        QCOMPARE(generator.timeSig, TTimeSigClass::ts68);
        QCOMPARE(generator.rhythmLevel, 5);
        QVERIFY(generator.useRests);
        QVERIFY(!generator.useTripletQuavers);
        QCOMPARE(generator.voiceRange, 0);
        // intervalMax 7 becomes a perfect fifth.
        QCOMPARE(generator.maxInterval, TIntervalNameClass::intPer5);
    }

    void rhythmRoundTrip()
    {
        TLevelRhythm block;
        auto *fourFour = new TLevelRhythmTimeSig;
        fourFour->notes = {TDuration(4), TDuration(8), TDuration(4, 0, true), TDuration(4, 1)};
        fourFour->fragments = {12};
        fourFour->tupletFragments = {27};
        fourFour->minBars = 3;
        fourFour->maxBars = 5;
        fourFour->minTempo = 70;
        fourFour->maxTempo = 100;
        fourFour->accuracy = 4;
        fourFour->playPercussive = true;
        fourFour->syncopated = true;
        fourFour->useSpecificFragments = true;
        block.timeSigs.append(fourFour);
        auto *sixEight = new TLevelRhythmTimeSig;
        sixEight->timeSig = TTimeSigClass::ts68;
        block.timeSigs.append(sixEight);
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // Plants a rhythm number that the fragment catalogue lacks. It is dropped, leaving the
        // fragments at {12}.
        VERIFY_RUN(db, QString("insert into L_RHYTHM_FRAGMENT (LEVEL_DEF_NUM, TIME_SIG_NUM, RHYTHM_NUM) values (%1, %2, 424242)")
                           .arg(kLevel).arg(fourFour->timeSigNumber()));
        // Stores the 6/8 row with minimum above maximum. After reading, the maximum holds the
        // larger of each pair: 4 bars and tempo 100.
        VERIFY_RUN(db, QString("update L_RHYTHM_TIME set NUMBER_BAR = 4, NUMBER_BAR_MAX = 2, TEMPO = 100, TEMPO_MAX = 80 "
                               "where LEVEL_DEF_NUM = %1 and TIME_SIG_NUM = %2").arg(kLevel).arg(sixEight->timeSigNumber()));
        Batch batch(db, {122});
        VERIFY_OK(result, batch.load(result));
        TLevelRhythm read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.timeSigs.size(), 2);
        const TLevelRhythmTimeSig *a = read.timeSigs.at(read.indexOfTimeSig(TTimeSigClass::ts44));
        // The notes come back complete but in no promised order, so they are compared with
        // contains.
        QCOMPARE(a->notes.size(), fourFour->notes.size());
        for (const TDuration &d : fourFour->notes)
            QVERIFY(a->notes.contains(d));
        QCOMPARE(a->fragments, QList<int>{12});
        QCOMPARE(a->tupletFragments, QList<int>{27});
        QCOMPARE(a->minBars, 3);
        QCOMPARE(a->maxBars, 5);
        QCOMPARE(a->maxTempo, 100);
        QCOMPARE(a->accuracy, 4);
        // playMelodic is on by default, and the flags that were written round-trip.
        QVERIFY(a->playPercussive && a->playMelodic && a->syncopated && a->useSpecificFragments && !a->anacrusis);
        const TLevelRhythmTimeSig *b = read.timeSigs.at(read.indexOfTimeSig(TTimeSigClass::ts68));
        QCOMPARE(b->maxBars, 4);
        QCOMPARE(b->maxTempo, 100);
        QVERIFY(read.containsTimeSig(TTimeSigClass::ts68));
    }

    void rhythmChecks_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("expected");
        // Rows are ordered by the case index used in the switch. The specific-fragments message
        // comes before the empty-notes message.
        QTest::newRow("specific fragments first") << 0 << 1 << "You have selected to use specific fragments for the time signature of 4/4, but haven't chosen any fragments.";
        QTest::newRow("nothing selected") << 1 << 1 << "You haven't selected any notes or rests or tuplets for the time signature of 4/4.";
        QTest::newRow("two needed") << 2 << 2 << "You must select at least 2 notes or rests or tuplets for the time signature of 3/4.";
        QTest::newRow("only rests") << 3 << 1 << "You haven't selected any NOTES for the time signature of 4/4.  You have only chosen rests!";
        QTest::newRow("no way to play") << 4 << 1 << "You must select either percussive or melodic rhythms for the time signature of 4/4.";
        QTest::newRow("bars reversed") << 5 << 1 << "The number of bars minimum 4 is greater than the maximum 2 for the time signature of 4/4.";
        QTest::newRow("tempo reversed") << 6 << 1 << "The tempo minimum 100 is greater than the maximum 80 for the time signature of 4/4.";
        QTest::newRow("fine") << 7 << 1 << "";
        QTest::newRow("rest and tuplet") << 8 << 1 << "";
    }
    void rhythmChecks()
    {
        QFETCH(int, case_);
        QFETCH(int, minimum);
        QFETCH(QString, expected);
        TLevelRhythmTimeSig entry;
        // Two plain notes make a valid entry when left unchanged (case 7).
        entry.notes = {TDuration(4), TDuration(8)};
        switch (case_) {
        case 0: entry.useSpecificFragments = true; entry.notes.clear(); break;
        case 1: entry.notes.clear(); break;
        case 2: entry.timeSig = TTimeSigClass::ts34; entry.notes = {TDuration(4)}; break;
        case 3: entry.notes = {TDuration(4, 0, true)}; break;
        case 4: entry.playMelodic = false; break;
        case 5: entry.minBars = 4; entry.maxBars = 2; break;
        case 6: entry.minTempo = 100; entry.maxTempo = 80; break;
        // A rest with a tuplet fragment passes, so tuplets count as more than rests.
        case 8: entry.notes = {TDuration(4, 0, true)}; entry.tupletFragments = {27}; break;
        default: break;
        }
        QCOMPARE(entry.check(minimum), expected);
    }

    void rhythmPicks()
    {
        TLevelRhythmTimeSig entry;
        entry.notes = {TDuration(4), TDuration(4, 0, true)};
        entry.playPercussive = true;
        TRhythmGenerator generator;
        // Without the second flag, the rest is left out of the durations. With it, both are kept.
        entry.rhythmParams(generator, false);
        QCOMPARE(generator.durations, QList<TDuration>{TDuration(4)});
        QCOMPARE(generator.grouping, QStringLiteral("S"));
        entry.rhythmParams(generator, true);
        QCOMPARE(generator.durations.size(), 2);
        entry.playMelodic = false;
        entry.playPercussive = false;
        QVERIFY(!entry.chooseMelodic());
        // Worked values: accuracy 5 at 96 gives 48, accuracy 3 with 0 gives 96, and accuracy 9
        // gives 0.
        QCOMPARE(TLevelRhythmTimeSig::accuracyTicks(5, 96), 48);
        QCOMPARE(TLevelRhythmTimeSig::accuracyTicks(3, 0), 96);
        QCOMPARE(TLevelRhythmTimeSig::accuracyTicks(9, 0), 0);
        entry.notes = {TDuration(5), TDuration(4), TDuration(16, 0, true), TDuration(8)};
        // The entries are compared by note value only, so the 16 counts as the shortest even
        // though it is a rest.
        QCOMPARE(entry.shortestNote(), 16);
        entry.notes = {TDuration(8)};
        // With only eighth notes, the default tempo sets both bounds to 80.
        QVERIFY(entry.setDefaultTempo());
        QCOMPARE(entry.minTempo, 80);
        QCOMPARE(entry.maxTempo, 80);

        TLevelRhythm block;
        QVERIFY(!block.randomTimeSig());
        QCOMPARE(block.check(1, 1), QStringLiteral("You must select at least one time signature!"));
        // The message uses the number asked for and switches between singular and plural.
        QCOMPARE(block.check(2, 1), QStringLiteral("You must select at least 2 time signatures!"));
        for (int type : {TTimeSigClass::ts22, TTimeSigClass::ts44, TTimeSigClass::ts34}) {
            auto *e = new TLevelRhythmTimeSig;
            e->timeSig = type;
            block.timeSigs.append(e);
        }
        QStringList texts;
        for (int round = 0; round < 10; ++round) {
            // Asking for 2 of 3 time signatures gives 3/4 and 4/4 in every round, with the correct
            // one at place 1. 2/2 is never offered.
            const int correct = block.timeSigChoices(texts, 2, TTimeSigClass::ts44);
            QCOMPARE(texts, (QStringList{"3/4", "4/4"}));
            QCOMPARE(correct, 1);
        }
        QCOMPARE(block.offeredTimeSigs.size(), 15);
    }

    void controllersRoundTripAndResolving()
    {
        TLevelControllers block;
        block.setEnabled(TLevelControllers::Guitar, true);
        block.setEnabled(TLevelControllers::MidiDevice, true);
        block.disableOtherEntry = true;
        // Enabling entries leaves the default controller at 1.
        QCOMPARE(block.defaultController, 1);
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        block.defaultController = 3;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // A second write replaces the level's controller row rather than adding another.
        QCOMPARE(velnor::test::count(db, QString("select count(*) from L_CONTROLLER where LEVEL_DEF_NUM = %1").arg(kLevel)), 1);
        // Topic 1000001 only adds its tables to the batch.
        Batch batch(db, {112, 1000001});
        VERIFY_OK(result, batch.load(result));
        TLevelControllers read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QVERIFY(read.enabled[1] && read.enabled[3] && !read.enabled[0] && read.disableOtherEntry);
        QCOMPARE(read.defaultController, 3);
        QVERIFY(!read.otherEntryAllowed());
        TLevelControllers none;
        // A level with no controller row reads as no default (-1) and allows other entry.
        VERIFY_OK(result, none.read(result, batch.batch, kLevel + 1));
        QCOMPARE(none.defaultController, -1);
        QVERIFY(none.otherEntryAllowed());

        TClass cls;
        cls.USE_GUITAR = false;
        TLevelControllers level;
        level.setEnabled(0, true);
        level.setEnabled(1, true);
        level.defaultController = 1;
        TLevelControllers resolved;
        // The class has no guitar, so the resolved default moves from 1 to 0 and only "keyboard"
        // is named. The last flag extends the text to "keyboard or guitar".
        QCOMPARE(TLevelControllers::resolveForClass(resolved, &cls, level, false), QStringLiteral("keyboard"));
        QCOMPARE(resolved.defaultController, 0);
        QVERIFY(resolved.hasController && !resolved.entryEnabled);
        QCOMPARE(TLevelControllers::resolveForClass(resolved, &cls, level, true), QStringLiteral("keyboard or guitar"));
        TLevelControllers empty;
        // A level with no controllers resolves to empty text and no controller at all.
        QVERIFY(TLevelControllers::resolveForClass(resolved, &cls, empty, false).isEmpty());
        QCOMPARE(resolved.defaultController, -1);
        QVERIFY(!resolved.hasController);
    }

    void durationsRoundTrip()
    {
        const QList<TDuration> values{TDuration(2), TDuration(4, 1), TDuration(8, 0, true)};
        TTaskResult result;
        VERIFY_OK(result, writeDurations(values, result, db, kLevel));
        Batch batch(db, {121});
        VERIFY_OK(result, batch.load(result));
        QList<TDuration> read;
        VERIFY_OK(result, readDurations(read, result, batch.batch, kLevel));
        // Values come back complete but in no promised order, so they are compared with contains.
        QCOMPARE(read.size(), 3);
        for (const TDuration &d : values)
            QVERIFY(read.contains(d));
        // count returns the REST value here: 1 for the eighth-note rest.
        QCOMPARE(velnor::test::count(db, QString("select REST from L_DURATION where LEVEL_DEF_NUM = %1 and DURATION = 8").arg(kLevel)), 1);
        // Writing an empty list deletes the level's stored durations.
        VERIFY_OK(result, writeDurations({}, result, db, kLevel));
        QCOMPARE(velnor::test::count(db, QString("select count(*) from L_DURATION where LEVEL_DEF_NUM = %1").arg(kLevel)), 0);
    }

    void scalesRoundTripAndChoices()
    {
        TLevelScale block;
        TScaleList::instance()->selectByNumbers({3, 1, 2, 4}, block.scales);
        TTaskResult result;
        VERIFY_OK(result, block.write(result, db, kLevel));
        // Plants a scale number the catalogue lacks. It is dropped, and the rest come back sorted.
        VERIFY_RUN(db, QString("insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (%1, 424242)").arg(kLevel));
        Batch batch(db, {112});
        VERIFY_OK(result, batch.load(result));
        TLevelScale read;
        VERIFY_OK(result, read.read(result, batch.batch, kLevel));
        QCOMPARE(read.scales.numbers(), (QList<int>{1, 2, 3, 4}));

        TScaleList choices;
        TScale *correct = read.scales.at(1);
        // All four scales are offered because fewer than 5 are selected. The return value is the
        // correct scale's place in the list.
        const int at = read.scaleChoices(choices, TLevelScale::Up, 5, correct);
        QCOMPARE(choices.size(), 4);
        QCOMPARE(choices.at(at), correct);
        QCOMPARE(read.scaleChoices(choices, TLevelScale::Down, 5, nullptr) >= 0, true);
        // Scale 3 is never offered for downward questions.
        QVERIFY(!choices.numbers().contains(3));

        TLevelScale onlyThree;
        TScaleList::instance()->selectByNumbers({3}, onlyThree.scales);
        onlyThree.scaleUp = false;
        onlyThree.scaleDown = true;
        int direction = -5;
        // With only downward questions allowed, scale 3 cannot be chosen, and direction keeps its
        // earlier value.
        QVERIFY(!onlyThree.chooseScale(direction, true));
        QCOMPARE(direction, -5);
        onlyThree.scaleDown = false;
        onlyThree.scaleUpDown = true;
        QVERIFY(!onlyThree.chooseScale(direction, false));
        // With up-and-down allowed, scale 3 is chosen only when the flag is true, and the
        // direction is set to UpDown.
        QCOMPARE(onlyThree.chooseScale(direction, true), onlyThree.scales.at(0));
        QCOMPARE(direction, int(TLevelScale::UpDown));
        onlyThree.scaleUpDown = false;
        QVERIFY(onlyThree.check().startsWith(QStringLiteral("You haven't selected a direction for your scales!  Scales")));
        // With no direction selected, Up is the fallback.
        QCOMPARE(onlyThree.randomDirection(), int(TLevelScale::Up));
        TStartNoteRange range;
        TLevelScale empty;
        empty.fillStartNoteRange(range);
        QCOMPARE(range.span, 0);
    }

    void pitchClassPicks()
    {
        TLevelPitchClasses block;
        // Empty classes give nnNone. With only index 10 set, the pick is always TNoteName(31).
        QCOMPARE(block.randomNoteName(), TNoteNameClass::nnNone);
        block.pitchClasses[10] = true;
        QCOMPARE(block.randomNoteName(), TNoteName(31));
        QCOMPARE(block.count(), 1);
        QCOMPARE(TLevelPitchClasses::noteNameOf(14), TNoteName(7));
    }
};
VELNOR_TEST_CLASS(LevelBlocksTest);

#include "tst_levelblocks.moc"
