// Reading the harmony data from the C_CHOPRO_ tables of a connection.
#include "generators/harmonydata.h"

#include "core/taskresult.h"
#include "database/columntable.h"
#include "database/sqlquery.h"
#include "theory/timesig.h"

#include <algorithm>
#include <functional>

namespace harmonyload_detail {

// The eight symbol and text columns fill symbolTexts indexes 0 to 7 in this order, so the array
// order decides which field each column reaches.
const char *const symbolColumns[8] = {"CS_SYM_1_MAJ", "CS_SYM_2_MAJ", "CS_TXT_1_MAJ", "CS_TXT_2_MAJ",
                                      "CS_SYM_1_MIN", "CS_SYM_2_MIN", "CS_TXT_1_MIN", "CS_TXT_2_MIN"};
const char *const noteColumns[4] = {"NOTE_1", "NOTE_2", "NOTE_3", "NOTE_4"};
const char *const noteAccColumns[4] = {"NOTE_1_ACC", "NOTE_2_ACC", "NOTE_3_ACC", "NOTE_4_ACC"};
// The nineteen group-percentage columns fill values indexes 1 to 19 in this order; index 0 holds
// GROUP_NUM (see percentColumnTable).
const char *const percentColumns[19] = {"G_1_12",    "G_2_12",    "G_1_13",    "G_3_13",    "G_1_123",
                                        "G_2_123",   "G_3_123",   "G_1_124",   "G_2_124",   "G_4_124",
                                        "G_1_1234",  "G_2_1234",  "G_3_1234",  "G_4_1234",  "G_1_12345",
                                        "G_2_12345", "G_3_12345", "G_4_12345", "G_5_12345"};

// Registers a degree column and an accidental column that read and write the scaleDegree and
// accidental of the TScaDeg member the pointer-to-member names, so bass and root share one
// definition.
template <typename R>
void scaDegColumns(TColumnTable<R> &t, const char *degree, const char *accidental, TScaDeg R::*member)
{
    t.integer(degree, [member](const R &r) { return (r.*member).scaleDegree; },
              [member](R &r, const int &v) { (r.*member).scaleDegree = v; });
    t.integer(accidental, [member](const R &r) { return (r.*member).accidental; },
              [member](R &r, const int &v) { (r.*member).accidental = v; });
}

// Built once, on the first call, as a function-local static and shared by every load; each
// registration ties a column name to a getter and a setter on THar_DBChord, with CHORD_NUM as the
// key.
const TColumnTable<THar_DBChord> &chordColumns()
{
    static const TColumnTable<THar_DBChord> table = [] {
        using R = THar_DBChord;
        TColumnTable<R> t;
        t.key("CHORD_NUM", &R::chordNum);
        // The lambdas capture i by value, so each column keeps its own index after the loop ends.
        for (int i = 0; i < 8; ++i)
            t.text(symbolColumns[i], [i](const R &r) { return r.symbolTexts[i]; },
                   [i](R &r, const QString &v) { r.symbolTexts[i] = v; });
        t.integer("GROUP_NUM_1", [](const R &r) { return r.groups[0]; }, [](R &r, const int &v) { r.groups[0] = v; });
        t.integer("GROUP_NUM_2", [](const R &r) { return r.groups[1]; }, [](R &r, const int &v) { r.groups[1] = v; });
        // The stored base name is the translation source; the shown name starts as the stored text.
        t.text("CHORD_NAME_BASE", [](const R &r) { return r.baseName; },
               [](R &r, const QString &v) {
                   r.baseName = v;
                   r.name = v;
               });
        t.text("CHORD_NAME_1", &R::name1);
        t.text("CHORD_NAME_2", &R::name2);
        t.integer("ROOT_CHORD_NUM", &R::rootChordNum);
        scaDegColumns(t, "BASS", "BASS_ACC", &R::bass);
        scaDegColumns(t, "ROOT", "ROOT_ACC", &R::root);
        t.integer("INVERSION", &R::inversion);
        t.boolean("SEVENTH", &R::isSeventh);
        t.boolean("SEQUENCE_START", &R::sequenceStart);
        t.boolean("SEQUENCE_INT", &R::sequenceInternal);
        t.boolean("STANDALONE", &R::standalone);
        t.boolean("ADVANCED", &R::advanced);
        t.boolean("MAJOR", &R::major);
        t.boolean("MINOR", &R::minor);
        t.boolean("ALLOW_DIM5_MAJOR", &R::allowDim5Major);
        t.boolean("ALLOW_DIM5_MINOR", &R::allowDim5Minor);
        return t;
    }();
    return table;
}

// Row buffer for the two-column tables; pairTable registers both columns as keys.
struct PairRow {
    int first = 0;
    int second = 0;
};

// Builds a new table on each call; the three callers below each keep their copy in a
// function-local static.
TColumnTable<PairRow> pairTable(const char *first, const char *second)
{
    TColumnTable<PairRow> t;
    t.key(first, &PairRow::first);
    t.key(second, &PairRow::second);
    return t;
}

// The tables of chord pairs, of equivalent chords and of a vocabulary's chords.
const TColumnTable<PairRow> &chordPairColumns()
{
    static const TColumnTable<PairRow> table = pairTable("CHORD_1", "CHORD_2");
    return table;
}

const TColumnTable<PairRow> &equivalentColumns()
{
    static const TColumnTable<PairRow> table = pairTable("CHORD_NUM_1", "CHORD_NUM_2");
    return table;
}

const TColumnTable<PairRow> &vocabChordColumns()
{
    static const TColumnTable<PairRow> table = pairTable("VOCAB_NUM", "CHORD_NUM");
    return table;
}

// A construction row as read: CHORD_NUM picks the chord, and the remaining columns become the
// THar_DBConstruction.
struct ConstructionRow {
    int chordNum = 0;
    THar_DBConstruction construction;
};

const TColumnTable<ConstructionRow> &constructionColumns()
{
    static const TColumnTable<ConstructionRow> table = [] {
        using R = ConstructionRow;
        TColumnTable<R> t;
        t.key("CHORD_NUM", &R::chordNum);
        t.key("VOICING_NUM", [](const R &r) { return r.construction.voicingNum; },
              [](R &r, const int &v) { r.construction.voicingNum = v; });
        t.integer("LESSONS_OCTAVE_ADJUST", [](const R &r) { return r.construction.octaveAdjust; },
                  [](R &r, const int &v) { r.construction.octaveAdjust = v; });
        t.integer("RANKING", [](const R &r) { return r.construction.ranking; },
                  [](R &r, const int &v) { r.construction.ranking = v; });
        t.boolean("VALID", [](const R &r) { return r.construction.valid; },
                  [](R &r, const bool &v) { r.construction.valid = v; });
        // The four note and accidental column pairs fill notes[0] to notes[3] of the construction
        // in turn.
        for (int i = 0; i < 4; ++i) {
            t.integer(noteColumns[i], [i](const R &r) { return r.construction.notes.at(i).scaleDegree; },
                      [i](R &r, const int &v) { r.construction.notes[i].scaleDegree = v; });
            t.integer(noteAccColumns[i], [i](const R &r) { return r.construction.notes.at(i).accidental; },
                      [i](R &r, const int &v) { r.construction.notes[i].accidental = v; });
        }
        return t;
    }();
    return table;
}

struct PercentRow {
    int chordNum = 0;
    THar_GroupPercentages percentages;
};

const TColumnTable<PercentRow> &percentColumnTable()
{
    static const TColumnTable<PercentRow> table = [] {
        using R = PercentRow;
        TColumnTable<R> t;
        t.key("CHORD_NUM", &R::chordNum);
        // GROUP_NUM is a key stored in values[0], and the nineteen percentages follow at indexes 1
        // to 19, so one row fills indexes 0 to 19.
        t.key("GROUP_NUM", [](const R &r) { return r.percentages.values[0]; },
              [](R &r, const int &v) { r.percentages.values[0] = v; });
        for (int i = 0; i < 19; ++i)
            t.integer(percentColumns[i], [i](const R &r) { return r.percentages.values[size_t(i + 1)]; },
                      [i](R &r, const int &v) { r.percentages.values[size_t(i + 1)] = v; });
        return t;
    }();
    return table;
}

const TColumnTable<THar_Sequence> &sequenceColumns()
{
    static const TColumnTable<THar_Sequence> table = [] {
        using R = THar_Sequence;
        TColumnTable<R> t;
        t.key("SEQUENCE_NUM", &R::sequenceNum);
        t.integer("CADENCE", &R::cadence);
        t.boolean("MAJOR", &R::major);
        t.boolean("MINOR", &R::minor);
        t.boolean("START_BEAT_STRONG", &R::startBeatStrong);
        t.boolean("START_BEAT_WEAK", &R::startBeatWeak);
        return t;
    }();
    return table;
}

// One C_CHOPRO_SEQ_L row; CHORD_POSITION only orders the rows and is not kept on the sequence.
struct SequenceChordRow {
    int sequenceNum = 0;
    int position = 0;
    int chordNum = 0;
    int groupIndex = 0;
};

const TColumnTable<SequenceChordRow> &sequenceChordColumns()
{
    static const TColumnTable<SequenceChordRow> table = [] {
        using R = SequenceChordRow;
        TColumnTable<R> t;
        t.key("SEQUENCE_NUM", &R::sequenceNum);
        t.key("CHORD_POSITION", &R::position);
        t.integer("CHORD_NUM", &R::chordNum);
        t.integer("CHORD_GROUP_INDEX", &R::groupIndex);
        return t;
    }();
    return table;
}

struct VoiceRow {
    int sequenceNum = 0;
    int position = 0;
    int voice = 0;
    QString text;
};

const TColumnTable<VoiceRow> &voiceColumns()
{
    static const TColumnTable<VoiceRow> table = [] {
        using R = VoiceRow;
        TColumnTable<R> t;
        t.key("SEQUENCE_NUM", &R::sequenceNum);
        t.integer("VL_POSITION", &R::position);
        t.integer("VOICE", &R::voice);
        t.text("VOICELEADING", &R::text);
        return t;
    }();
    return table;
}

const TColumnTable<THar_Vocab> &vocabColumns()
{
    static const TColumnTable<THar_Vocab> table = [] {
        using R = THar_Vocab;
        TColumnTable<R> t;
        t.key("VOCAB_NUM", &R::vocabNum);
        t.boolean("MAJOR", &R::major);
        t.boolean("MINOR", &R::minor);
        t.boolean("ALLOWREPEATPAIRS", &R::allowRepeatPairs);
        return t;
    }();
    return table;
}

// The columns both phrase tables share and those of C_CHOPRO_PHRASE alone (absent in the standalone
// table, whose rows keep the values set before reading).
const TColumnTable<THar_Phrase> &phraseColumns()
{
    static const TColumnTable<THar_Phrase> table = [] {
        using R = THar_Phrase;
        TColumnTable<R> t;
        t.key("PHRASE_NUM", &R::phraseNum);
        t.text("RHYTHM", &R::rhythm);
        t.boolean("START_EXERCISE", &R::startExercise);
        t.boolean("START_EXERCISE_ONLY_AURAL", &R::startExerciseOnlyAural);
        t.boolean("END_PHRASE", &R::endPhrase);
        t.boolean("END_PHRASE_AURAL", &R::endPhraseAural);
        t.boolean("END_EXERCISE", &R::endExercise);
        t.boolean("ANACRUSIS", &R::anacrusis);
        // The column holds a time-signature number: reading maps it to a time-signature type
        // through TTimeSigData, and writing maps the type back to its number.
        t.integer("TIME_SIGNATURE", [](const R &r) { return TTimeSigData::instance().item(r.timeSignature).timeSigNum; },
                  [](R &r, const int &v) { r.timeSignature = TTimeSigData::instance().typeOfTimeSigNum(v); });
        return t;
    }();
    return table;
}

const TColumnTable<THar_AppliedChord> &appliedColumns()
{
    static const TColumnTable<THar_AppliedChord> table = [] {
        using R = THar_AppliedChord;
        TColumnTable<R> t;
        t.key("CHORD_NUM", &R::chordNum);
        t.integer("CHORD_NUM_BASE", &R::chordNumBase);
        t.integer("CHORD_NUM_APPLIED", &R::chordNumApplied);
        t.boolean("MAJOR", &R::major);
        t.boolean("MINOR", &R::minor);
        return t;
    }();
    return table;
}

// Lookups that keep the record found while the following rows name the same number.
template <typename T, typename List>
struct RunningFind {
    explicit RunningFind(const List &l) : list(l) {}
    // The lookup is repeated only when the number changes or the last lookup found nothing. Rows
    // sorted by number therefore cost one find per record, and a miss is looked up again on the
    // next row.
    T *operator()(int number)
    {
        if (!last || lastNumber != number) {
            last = list.find(number);
            lastNumber = number;
        }
        return last;
    }
    // Held by reference, so the list must outlive the finder.
    const List &list;
    T *last = nullptr;
    int lastNumber = 0;
};

// Message for a row whose referenced record is missing: table C_CHOPRO_SEQ_L, what "sequence" and
// number 12 give "…names sequence 12, which does not exist".
QString missingText(const char *table, const char *what, int number)
{
    return QStringLiteral("loadHarmonyData: a row of %1 names %2 %3, which does not exist").arg(QLatin1String(table),
                                                                                               QLatin1String(what))
        .arg(number);
}

} // namespace harmonyload_detail

using namespace harmonyload_detail;

// Reads the harmony tables in a fixed order, each step relying on earlier ones: chords, then what
// hangs on chords, then sequences, vocabularies, phrases and applied chords. Once messages is
// non-empty, no further statement runs, so one missing reference ends the load after the current
// table. rowsRead counts every row fetched.
void loadHarmonyData(THarData &data, const QSqlDatabase &connection, QStringList &messages)
{
    // rowsRead is reset even when the connection is closed; the data loaded earlier then stays as
    // it was.
    data.rowsRead = 0;
    if (!connection.isOpen()) {
        messages << QStringLiteral("loadHarmonyData: Database is not open");
        return;
    }
    // The lists and maps that point at chords (sequences, vocabularies, applied chords, chordMap)
    // are emptied before data.chords itself.
    data.appliedChords.clear();
    data.phrases.clear();
    data.vocabs.clear();
    data.sequences.clear();
    data.chordMap.clear();
    data.appliedMap.clear();
    data.appliedPairMap.clear();
    data.chords.clear();
    // The constants are filled only on the first load, while baseChordNumbers is still empty.
    if (data.baseChordNumbers.isEmpty())
        data.fillConstants();

    // One transaction for all the reads instead of one per statement.
    TTransaction transaction(connection);
    TSqlQuery query(connection);
    // Runs the next statement unless an earlier step reported a problem; a failure is reported with
    // the query's message or the given text.
    auto run = [&](const QString &statement, const QString &failure = QString()) {
        // Messages the caller passed in also count, so a non-empty list on entry stops the load
        // before the first query.
        if (!messages.isEmpty())
            return false;
        TTaskResult result;
        if (!query.execSql(result, statement)) {
            messages << (failure.isEmpty() ? result.message : failure);
            return false;
        }
        return true;
    };
    // Every fetched row counts toward rowsRead, including rows that are later skipped.
    auto nextRow = [&]() {
        if (!query.next())
            return false;
        ++data.rowsRead;
        return true;
    };
    // Looks up a chord by number through chordMap; an unknown number gives null.
    auto findChord = [&](int number) { return data.chordMap.value(number, nullptr); };

    // 1. chords
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD order by CHORD_NUM")))
        return;
    {
        const auto &t = chordColumns();
        // Column positions are taken once from the result's record and reused for every row.
        const auto p = t.positions(query.record());
        while (nextRow()) {
            auto *chord = new THar_DBChord;
            t.read(query, p, *chord);
            data.chords.append(chord);
            // With a duplicate CHORD_NUM, both records stay in data.chords, while chordMap keeps
            // the later one.
            data.chordMap.insert(chord->chordNum, chord);
        }
    }
    // 2. equivalent chords
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD_EQUIV order by CHORD_NUM_1, CHORD_NUM_2")))
        return;
    {
        const auto &t = equivalentColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            PairRow row;
            t.read(query, p, row);
            THar_DBChord *first = findChord(row.first);
            THar_DBChord *second = findChord(row.second);
            if (!first || !second) {
                // Reports one missing number: row.first when it is unknown, otherwise row.second.
                messages << missingText("C_CHOPRO_CHORD_EQUIV", "chord", first ? row.second : row.first);
                continue;
            }
            // The link is set both ways, so each chord of the pair names the other.
            first->equivChordNum = row.second;
            second->equivChordNum = row.first;
        }
    }
    // 3. constructions
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD_CONS order by CHORD_NUM, VOICING_NUM")))
        return;
    {
        const auto &t = constructionColumns();
        const auto p = t.positions(query.record());
        // Rows come ordered by CHORD_NUM, so consecutive rows of one chord reuse the chord found
        // for the first of them.
        RunningFind<THar_DBChord, THar_DBChordList> chordOf(data.chords);
        while (nextRow()) {
            ConstructionRow row;
            t.read(query, p, row);
            THar_DBChord *chord = chordOf(row.chordNum);
            if (!chord) {
                messages << missingText("C_CHOPRO_CHORD_CONS", "chord", row.chordNum);
                continue;
            }
            // The chord keeps a copy, not the row buffer; VALID decides whether the copy joins
            // constructions or invalidConstructions.
            THar_DBConstruction *c = row.construction.copy();
            c->octaveAdjust = row.construction.octaveAdjust;
            (c->valid ? chord->constructions : chord->invalidConstructions).append(c);
        }
    }
    // 4. pure constructions
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD_CONS_PURE order by CHORD_NUM")))
        return;
    {
        const auto &t = constructionColumns();
        const auto p = t.positions(query.record());
        RunningFind<THar_DBChord, THar_DBChordList> chordOf(data.chords);
        while (nextRow()) {
            ConstructionRow row;
            t.read(query, p, row);
            THar_DBChord *chord = chordOf(row.chordNum);
            if (!chord) {
                messages << missingText("C_CHOPRO_CHORD_CONS_PURE", "chord", row.chordNum);
                continue;
            }
            // The pure construction is filled in place rather than appended. Its voicing is fixed
            // at 0, RANKING and VALID are not used, and a later row for the same chord overwrites
            // an earlier one.
            THar_DBConstruction *pure = chord->pureConstruction;
            pure->voicingNum = 0;
            pure->octaveAdjust = row.construction.octaveAdjust;
            pure->notes = row.construction.notes;
        }
    }
    // 5.-8. what may follow what
    struct PairTable {
        const char *statement;
        const char *table;
        const char *failure;
        bool reversed;
        std::function<void(THar_DBChord *, int)> apply;
    };
    // C_CHOPRO_NO_REPEAT_WS is read twice. Ordered by CHORD_1, it fills each CHORD_1's
    // noRepeatAfter with CHORD_2; ordered by CHORD_2, it fills each CHORD_2's noRepeatBefore with
    // CHORD_1.
    const PairTable pairTables[] = {
        {"select * from C_CHOPRO_NO_REPEAT_WS order by CHORD_1, CHORD_2", "C_CHOPRO_NO_REPEAT_WS", nullptr, false,
         [](THar_DBChord *c, int other) { c->noRepeatAfter << other; }},
        {"select * from C_CHOPRO_NO_REPEAT_WS order by CHORD_2, CHORD_1", "C_CHOPRO_NO_REPEAT_WS",
         "Unable to select from C_CHOPRO_NO_REPEAT_WS (reversed)", true,
         [](THar_DBChord *c, int other) { c->noRepeatBefore << other; }},
        {"select * from C_CHOPRO_NO_PAIR_MAJ order by CHORD_1, CHORD_2", "C_CHOPRO_NO_PAIR_MAJ", nullptr, false,
         [](THar_DBChord *c, int other) {
             // A row whose chord is not flagged major is read and dropped without a message; the
             // minor table works the same way with the minor flag.
             if (c->major)
                 c->noPairMajor << other;
         }},
        {"select * from C_CHOPRO_NO_PAIR_MIN order by CHORD_1, CHORD_2", "C_CHOPRO_NO_PAIR_MIN",
         "Unable to select from C_CHOPRO_NO_PAIR_MIN", false,
         [](THar_DBChord *c, int other) {
             if (c->minor)
                 c->noPairMinor << other;
         }},
    };
    for (const PairTable &pt : pairTables) {
        if (!run(QLatin1String(pt.statement), pt.failure ? QLatin1String(pt.failure) : QString()))
            return;
        const auto &t = chordPairColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            PairRow row;
            t.read(query, p, row);
            // With CHORD_1 = 4 and CHORD_2 = 9, the forward reads give chord 4 the number 9, and
            // the reversed read gives chord 9 the number 4.
            const int own = pt.reversed ? row.second : row.first;
            const int other = pt.reversed ? row.first : row.second;
            // A missing own chord is reported even where apply would have ignored the row.
            THar_DBChord *chord = findChord(own);
            if (!chord) {
                messages << missingText(pt.table, "chord", own);
                continue;
            }
            pt.apply(chord, other);
        }
    }
    // 9. group percentages
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD_GROUP_PERC order by CHORD_NUM, GROUP_NUM")))
        return;
    {
        const auto &t = percentColumnTable();
        const auto p = t.positions(query.record());
        RunningFind<THar_DBChord, THar_DBChordList> chordOf(data.chords);
        while (nextRow()) {
            PercentRow row;
            t.read(query, p, row);
            THar_DBChord *chord = chordOf(row.chordNum);
            if (!chord) {
                messages << missingText("C_CHOPRO_CHORD_GROUP_PERC", "chord", row.chordNum);
                continue;
            }
            // Each row adds one THar_GroupPercentages copied from the row buffer.
            chord->groupPercentages.append(new THar_GroupPercentages(row.percentages));
        }
    }
    // Runs even when step 9 reported a missing chord; the next run call then ends the load.
    data.translateChordNames();
    // 10. sequences
    if (!run(QStringLiteral("select * from C_CHOPRO_SEQ order by SEQUENCE_NUM")))
        return;
    {
        const auto &t = sequenceColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            auto *sequence = new THar_Sequence;
            t.read(query, p, *sequence);
            data.sequences.append(sequence);
        }
    }
    // 11. their chords
    if (!run(QStringLiteral("select * from C_CHOPRO_SEQ_L order by SEQUENCE_NUM, CHORD_POSITION")))
        return;
    {
        const auto &t = sequenceChordColumns();
        const auto p = t.positions(query.record());
        RunningFind<THar_Sequence, THar_SequenceList> sequenceOf(data.sequences);
        while (nextRow()) {
            SequenceChordRow row;
            t.read(query, p, row);
            THar_Sequence *sequence = sequenceOf(row.sequenceNum);
            THar_DBChord *chord = findChord(row.chordNum);
            // A row that cannot be used is left out whole, so chords and group indexes stay in step.
            if (!sequence || !chord) {
                // Names the sequence when it is missing, otherwise the chord.
                messages << (sequence ? missingText("C_CHOPRO_SEQ_L", "chord", row.chordNum)
                                      : missingText("C_CHOPRO_SEQ_L", "sequence", row.sequenceNum));
                continue;
            }
            // Rows arrive by CHORD_POSITION, so chords are appended in position order, with each
            // group index at the same index as its chord.
            sequence->chords.append(chord);
            sequence->chordGroupIndexes << row.groupIndex;
        }
    }
    // 12. voice-leading lines
    if (!run(QStringLiteral("select * from C_CHOPRO_SEQ_VOICE order by SEQUENCE_NUM, VL_POSITION, VOICE, VOICELEADING")))
        return;
    {
        const auto &t = voiceColumns();
        const auto p = t.positions(query.record());
        RunningFind<THar_Sequence, THar_SequenceList> sequenceOf(data.sequences);
        while (nextRow()) {
            VoiceRow row;
            t.read(query, p, row);
            THar_Sequence *sequence = sequenceOf(row.sequenceNum);
            // Unlike the other steps, a voice row for an unknown sequence is skipped without a
            // message.
            if (!sequence)
                continue;
            if (row.text.isEmpty()) {
                messages << QStringLiteral("At least one voice leading string is empty");
                continue;
            }
            auto *line = new THar_VoiceLeading;
            line->text = row.text;
            // A line that fails to parse is deleted and its text reported; as with an empty text,
            // this stops the load at the next statement.
            if (!line->parse()) {
                messages << QStringLiteral("Unable to parse voice leading string '") + row.text + QLatin1Char('\'');
                delete line;
                continue;
            }
            line->voice = row.voice;
            line->position = row.position;
            // Uses the chord count from step 11, which is why voice leadings are read after the
            // sequence chords.
            line->setSequenceLength(sequence->chords.count());
            sequence->voiceLeadings.append(line);
        }
    }
    // 13. vocabularies
    if (!run(QStringLiteral("select * from C_CHOPRO_VOCAB order by VOCAB_NUM")))
        return;
    {
        const auto &t = vocabColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            auto *vocab = new THar_Vocab;
            t.read(query, p, *vocab);
            data.vocabs.append(vocab);
        }
    }
    // 14. their chords
    if (!run(QStringLiteral("select * from C_CHOPRO_VOCAB_CHORD order by VOCAB_NUM, CHORD_NUM")))
        return;
    {
        const auto &t = vocabChordColumns();
        const auto p = t.positions(query.record());
        RunningFind<THar_Vocab, THar_VocabList> vocabOf(data.vocabs);
        while (nextRow()) {
            PairRow row;
            t.read(query, p, row);
            THar_Vocab *vocab = vocabOf(row.first);
            if (!vocab) {
                messages << missingText("C_CHOPRO_VOCAB_CHORD", "vocabulary", row.first);
                continue;
            }
            // An unknown chord is skipped silently here, while an unknown vocabulary is reported.
            if (THar_DBChord *chord = findChord(row.second))
                vocab->chords.append(chord);
        }
        // Once all chords are attached, vocabularies are ordered by chord count, smallest first,
        // with ties by vocabNum. Counts 5 (vocab 2), 3 (vocab 7) and 3 (vocab 1) become vocab 1,
        // 7, 2.
        std::stable_sort(data.vocabs.items.begin(), data.vocabs.items.end(), [](const THar_Vocab *a, const THar_Vocab *b) {
            if (a->chords.count() != b->chords.count())
                return a->chords.count() < b->chords.count();
            return a->vocabNum < b->vocabNum;
        });
    }
    // 15., 16. phrases, then the standalone ones
    for (const bool standalone : {false, true}) {
        if (!run(standalone ? QStringLiteral("select * from C_CHOPRO_PHRASE_STANDALONE order by PHRASE_NUM")
                            : QStringLiteral("select * from C_CHOPRO_PHRASE order by PHRASE_NUM")))
            return;
        const auto &t = phraseColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            auto *phrase = new THar_Phrase;
            t.read(query, p, *phrase);
            // bars and chordCount are derived from the rhythm text alone.
            phrase->bars = THar_Phrase::barsOf(phrase->rhythm);
            phrase->chordCount = THar_Phrase::chordsOf(phrase->rhythm);
            if (standalone) {
                phrase->standalone = true;
                // A standalone phrase starts and ends both an exercise and a phrase, whatever its
                // row held, and is open at neither end.
                phrase->startExercise = phrase->startExerciseOnlyAural = phrase->endExercise = true;
                phrase->endPhrase = phrase->endPhraseAural = true;
                phrase->openEnd = phrase->openStart = false;
            } else {
                // A rhythm not bounded by '|' on a side is open on that side: "|x" is closed at
                // the start and open at the end.
                phrase->openEnd = !phrase->rhythm.endsWith(QLatin1Char('|'));
                phrase->openStart = !phrase->rhythm.startsWith(QLatin1Char('|'));
            }
            data.phrases.append(phrase);
        }
    }
    // 17. applied chords
    if (!run(QStringLiteral("select * from C_CHOPRO_CHORD_APPLIED order by CHORD_NUM")))
        return;
    {
        const auto &t = appliedColumns();
        const auto p = t.positions(query.record());
        while (nextRow()) {
            auto *applied = new THar_AppliedChord;
            t.read(query, p, *applied);
            // A base or applied number with no chord leaves that pointer null, without a message.
            applied->baseChord = findChord(applied->chordNumBase);
            applied->appliedChord = findChord(applied->chordNumApplied);
            data.appliedChords.append(applied);
            data.appliedMap.insert(applied->chordNum, applied);
            // Keyed by the pair (applied number, base number), giving the number of the applied
            // chord that combines them.
            data.appliedPairMap.insert(qMakePair(applied->chordNumApplied, applied->chordNumBase), applied->chordNum);
        }
    }
    // The final consistency check runs only when no step reported anything.
    if (messages.isEmpty())
        data.check(messages);
}
