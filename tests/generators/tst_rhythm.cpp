// Rhythms: the rhythm-letter language and note-list moves the generators use, the rhythm fragments
// with their supplied rows, the rhythm generator over many seeds in every time signature, its output
// and bar variation, and the melodic-interval rows and their check.
#include "tests/support/dbtestutil.h"
#include "tests/support/testmain.h"
#include "tests/generators/generatorfixture.h"
#include "tests/support/midicsv.h"

#include "core/random.h"
#include "soundmidi/notelistqueries.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/rhythmletters.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "generators/melodicinterval.h"
#include "generators/rhythmgenerator.h"
#include "theory/musichelpers.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest/QTest>

#include <cmath>
#include <memory>

namespace rhythm_test {

// Sums exact tick lengths as doubles, so tuplet notes such as 1024/12 ticks add up to a whole beat
// without rounding; callers compare the totals with a 1e-6 tolerance.
double rhythmTicks(const TMidiPlayNoteList &notes)
{
    double total = 0;
    for (const TMidiPlayNote &n : notes)
        total += n.exactTicks();
    return total;
}

// Measures a generated bar in the same units as a fragment's play notes by turning each note's
// duration into a play note and reusing its exactTicks.
double rhythmTicks(const TMel_NoteList &bar)
{
    double total = 0;
    for (const TMel_Note *n : bar.items)
        total += TMidiPlayNote(n->duration).exactTicks();
    return total;
}

// Plain note values and dotted ones, with their rests: what a level of the rhythm drills allows.
QList<TDuration> plainDurations()
{
    // Builds 24 entries: six values times plain or single-dotted times note or rest.
    QList<TDuration> list;
    for (int value : {5, 1, 2, 4, 8, 16})
        for (int dots = 0; dots <= 1; ++dots)
            for (bool rest : {false, true})
                list << TDuration(value, dots, rest);
    return list;
}

} // namespace rhythm_test

using namespace rhythm_test;

// ---- rhythm letters and note-list moves -----------------------------------------------------------

class TestRhythmLetters : public QObject
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("values"); // value, dots, r for a rest, t for a tuplet note
        // Per these rows, Q is an eighth, C a crotchet, c a crotchet rest, a trailing dot dots the
        // letter before it, and T, K and G start tuplet groups.
        QTest::newRow("eighths and a rest") << "QQc" << "8 8 4r";
        QTest::newRow("dotted") << "C.Q" << "4. 8";
        QTest::newRow("triplet rests") << "ttt" << "8rt 8rt 8rt";
        QTest::newRow("quarter triplet and crotchet") << "KKKC" << "4t 4t 4t 4";
        QTest::newRow("sixteenth duplet") << "GGQ" << "16t 16t 8";
        QTest::newRow("general tuplet") << "T8:5:4 QQQQQ" << "8t 8t 8t 8t 8t";
        // Characters outside the letter set, here the space and "1_", produce no notes.
        QTest::newRow("others skipped") << "C 1_C" << "4 4";
        // The dot after a finished triplet group lengthens neither the group nor the crotchet that
        // follows.
        QTest::newRow("dot after a group dots nothing") << "TTT.C" << "8t 8t 8t 4";
        // A lone G, half of a two-letter group, yields no note, so only the crotchet is read.
        QTest::newRow("half group letter skipped") << "GC" << "4";
    }
    // Each note is rendered as value, dots, then "r" for a rest and "t" when tupletBase is not -1,
    // and the results are joined for one comparison. Sounding notes must come out as drum note 38
    // on channel 10.
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, values);
        TMidiPlayNoteList notes;
        parseRhythmLetters(notes, text);
        QStringList got;
        for (const TMidiPlayNote &n : notes) {
            // QString(count, ch) repeats the dot character once per dot, so a single-dotted
            // crotchet reads "4.".
            QString v = QString::number(n.duration) + QString(n.dotted, '.');
            if (n.rest)
                v += 'r';
            if (n.tupletBase != -1)
                v += 't';
            got << v;
            if (n.isSounding()) {
                QCOMPARE(n.noteNum, 38);
                QCOMPARE(n.channel, 10);
            }
        }
        QCOMPARE(got.join(' '), values);
    }

    // Round trip: plain letters are written back unchanged, while a triplet group comes back in
    // its general "T8:3:2 " form followed by plain Q letters.
    void writing()
    {
        TMidiPlayNoteList notes;
        // parseRhythmLetters is called on the same list again further down, so each call replaces
        // the list's contents rather than appending.
        parseRhythmLetters(notes, QStringLiteral("QQc"));
        QCOMPARE(notesToRhythmLetters(notes), QStringLiteral("QQc"));
        parseRhythmLetters(notes, QStringLiteral("CTTTm."));
        const QString written = notesToRhythmLetters(notes);
        QCOMPARE(written, QStringLiteral("CT8:3:2 QQQm."));
        TMidiPlayNoteList again;
        // Reading the written general form back must give the same note count and the same total
        // ticks, so both spellings describe one rhythm.
        parseRhythmLetters(again, written);
        QCOMPARE(again.size(), notes.size());
        QCOMPARE(rhythmTicks(again), rhythmTicks(notes));
    }

    void queries()
    {
        TMidiPlayNoteList notes;
        parseRhythmLetters(notes, QStringLiteral("CTTT"));
        // For "CTTT" the crotchet ends at 256 ticks and the triplet group at 512. Unit ends mark
        // where each note or whole tuplet group finishes, not each triplet note.
        QCOMPARE(unitEndTicks(notes), (QList<int>{256, 512}));
        // A triplet eighth lasts 1024/12 = 85.33 ticks and is reported as 85; lengths are distinct
        // and ascending.
        QCOMPARE(distinctNoteLengths(notes), (QList<int>{85, 256}));
        QCOMPARE(indexOfFirstTupletNote(notes), 1);
        // -1 stands for no rest in the list.
        QCOMPARE(indexOfFirstRest(notes), -1);
        QVERIFY(!allSameDuration(notes));
        parseRhythmLetters(notes, QStringLiteral("Cc"));
        // A crotchet and a crotchet rest count as the same duration; being a rest does not change
        // the length.
        QVERIFY(allSameDuration(notes));
        QCOMPARE(indexOfFirstRest(notes), 1);
        parseRhythmLetters(notes, QStringLiteral("C."));
        // A dotted crotchet, 256 + 128, is one unit ending at 384.
        QCOMPARE(unitEndTicks(notes), (QList<int>{384}));
        parseRhythmLetters(notes, QString());
        // On an empty list allSameDuration holds and there are no unit ends.
        QVERIFY(allSameDuration(notes));
        QVERIFY(unitEndTicks(notes).isEmpty());
    }

    void keyToKey()
    {
        TMidiPlayNoteList notes;
        // O5 sets octave 5, so C is note 60 (checked at the end); F# stays a chromatic note
        // through the move.
        parsePlayString(notes, QStringLiteral("O5CEGF#"), true);
        // Per the expected names, this moves from C major to G major: C→G (67), E→B, G→D across
        // the C into octave 6, and F#→C# (73), the alteration carried over.
        transposeToKey(notes, TKeySignature(0, true), TKeySignature(1, true), TTonalityClass::tonMajor);
        QCOMPARE(notes.at(0).noteName, TNoteNameClass::nnG);
        QCOMPARE(notes.at(0).noteNum, 67);
        QCOMPARE(notes.at(1).noteName, TNoteNameClass::nnB);
        QCOMPARE(notes.at(2).noteName, TNoteNameClass::nnD);
        QCOMPARE(notes.at(2).octave, 6);
        QCOMPARE(notes.at(3).noteName, TNoteNameClass::nnCsh);
        QCOMPARE(notes.at(3).noteNum, 73);
        // Moving back reverses the step exactly, returning the first note to C at 60.
        transposeToKey(notes, TKeySignature(1, true), TKeySignature(0, true), TTonalityClass::tonMajor);
        QCOMPARE(notes.at(0).noteNum, 60);
        QCOMPARE(notes.at(0).noteName, TNoteNameClass::nnC);
    }

    void octavesAndRanges()
    {
        TMidiPlayNoteList notes;
        parsePlayString(notes, QStringLiteral("N36N40N43"), true);
        // 36 has to rise two octaves to reach 60, so the call reports 2; a second call finds the
        // notes already in range and returns 0.
        QCOMPARE(fitToVoiceRange(notes, 0), 2);
        QCOMPARE(notes.at(0).noteNum, 60);
        QCOMPARE(fitToVoiceRange(notes, 0), 0);
        QCOMPARE(fitToVoiceRange(notes, 4), 0);
        parsePlayString(notes, QStringLiteral("N20N30"), true);
        // The test expects 20 to end at 8, one octave down, not three.
        shiftOctaves(notes, -3);
        QCOMPARE(notes.at(0).noteNum, 8);
        parsePlayString(notes, QStringLiteral("N116"), true);
        // 116 + 12 would pass MIDI's top note 127, so octaveUp refuses and leaves the note as it
        // was.
        QVERIFY(!octaveUp(notes));
        QCOMPARE(notes.at(0).noteNum, 116);
    }
};

// ---- rhythm fragments -----------------------------------------------------------------------------

class TestRhythmFragments : public QObject
{
    Q_OBJECT
private:
    // Loaded fragment content shared by every test in the class; initTestCase checks that it
    // loaded and cleanupTestCase releases it.
    std::unique_ptr<velnor::test::GeneratorContent> content;

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    void derivedFields()
    {
        TRhythmFragment dotted;
        dotted.rhythm = QStringLiteral("C.");
        dotted.derive();
        // "C." has one distinct length, 384, one unit ending at 384, and counts as dotted with
        // equal notes.
        QCOMPARE(dotted.noteLengths, (QList<int>{384}));
        QCOMPARE(dotted.unitEnds, (QList<int>{384}));
        QVERIFY(dotted.dotted && !dotted.hasTuplet && !dotted.hasRest && dotted.equalNotes);
        TRhythmFragment triplet;
        triplet.rhythm = QStringLiteral("TTT");
        triplet.derive();
        QVERIFY(triplet.hasTuplet);
        // All three triplet notes share the length 85, and the group is one unit ending at a
        // crotchet, 256.
        QCOMPARE(triplet.noteLengths, (QList<int>{85}));
        QCOMPARE(triplet.unitEnds, (QList<int>{256}));
        QCOMPARE(triplet.noteCount, 3);
        TRhythmFragment rests;
        rests.rhythm = QStringLiteral("ttt");
        rests.derive();
        QVERIFY(!rests.hasTuplet); // only sounding notes count
        QVERIFY(rests.hasRest);
        // The lengths array is indexed by the denominator's place in {2, 4, 8, 16}, plus 4 when
        // the second argument is true: length(4, false) reads lengths[1] and length(4, true) reads
        // lengths[5].
        triplet.lengths[1] = 1;
        triplet.lengths[5] = 7;
        QCOMPARE(triplet.length(4, false), 1);
        QCOMPARE(triplet.length(4, true), 7);
        // A denominator of 1 or 32 gives 0 here.
        QCOMPARE(triplet.length(1, false), 0);
        QCOMPARE(triplet.length(32, true), 0);
    }

    void order()
    {
        TRhythmFragmentList list;
        for (auto pair : {qMakePair(5, QString("C")), qMakePair(3, QString("QQ")), qMakePair(9, QString("C")),
                          qMakePair(1, QString("QC")), qMakePair(2, QString("CQ"))}) {
            auto *f = new TRhythmFragment;
            f->number = pair.first;
            f->rhythm = pair.second;
            f->derive();
            list.append(f);
        }
        // A stable sort, so fragments the comparator treats as equal keep their list order.
        std::stable_sort(list.items.begin(), list.items.end(), rhythmFragmentLessThan);
        QList<int> numbers;
        for (const TRhythmFragment *f : list)
            numbers << f->number;
        // QQ (128 only) before QC and CQ (128, 256: QC's notes 128 256 before CQ's 256 128), then the crotchets by number.
        QCOMPARE(numbers, (QList<int>{3, 1, 2, 5, 9}));
        // After sorting, fragment 9 is last; a number that is not in the list gives -1.
        QCOMPARE(list.indexOfNumber(9), 4);
        QCOMPARE(list.indexOfNumber(99), -1);
    }

    void choiceLists()
    {
        TRhythmFragment f;
        f.number = 12;
        f.rhythm = QStringLiteral("QQ");
        f.derive();
        TRhythmFragmentChoiceList list;
        // An empty choice list gives empty text and a maximum length of 0.
        QCOMPARE(list.text(true), QString());
        QCOMPARE(list.maxLength(), 0);
        list.append(new TRhythmFragmentChoice(&f, 1, 0));
        // Each entry ends with a space, and passing true adds the fragment number in parentheses.
        QCOMPARE(list.text(true), QStringLiteral("QQ(12) "));
        QCOMPARE(list.text(false), QStringLiteral("QQ "));
        QCOMPARE(list.indexOfNumber(12), 0);
        QVERIFY(!list.hasTuplet());
        // An index past the end is ignored; the single entry stays.
        list.removeAt(5);
        QCOMPARE(list.count(), 1);
        TRhythmFragmentChoiceList copy(list);
        // The copy comes out with owning cleared.
        QVERIFY(!copy.owning);
    }

    // Each length column is the fragment's length in notes of its lower number; tuplets are told by
    // their letters; the supplied list is sorted and holds a one-unit note for every lower number.
    void suppliedFragments()
    {
        // The shared list loaded by the fixture, not a copy.
        const TRhythmFragmentList &list = rhythmFragments();
        QVERIFY(list.count() >= 40);
        QVERIFY(list.findNumber(12) && list.findNumber(12)->rhythm == QStringLiteral("QQ"));
        // Column k uses denominators[k % 4], so columns k and k + 4 measure in the same note
        // value.
        static const int denominators[4] = {2, 4, 8, 16};
        for (const TRhythmFragment *f : list) {
            const double total = rhythmTicks(f->notes);
            for (int k = 0; k < 8; ++k) {
                if (f->lengths[k] <= 0)
                    continue;
                // Each positive column times its note value in ticks must equal the fragment's
                // total: for example, 2 in column 1 (crotchets) means 2 × 256 = 512 ticks.
                QVERIFY2(std::abs(f->lengths[k] * (1024.0 / denominators[k % 4]) - total) < 1e-6,
                         qPrintable(QStringLiteral("%1 %2 column %3").arg(f->number).arg(f->rhythm).arg(k)));
            }
            // Tuplet groups are spelled TTT, KKK, LLL, HH or GG, and hasTuplet must match their
            // presence exactly.
            const bool groups = f->rhythm.contains(QRegularExpression("TTT|KKK|LLL|HH|GG"));
            QCOMPARE(f->hasTuplet, groups);
        }
        // Neighbours may be equal but never out of order under the same comparator the generator
        // sorts with.
        for (int i = 1; i < list.count(); ++i)
            QVERIFY(!rhythmFragmentLessThan(list.at(i), list.at(i - 1)));
        // Single-note fragments for the minim, crotchet, quaver and semiquaver must each exist.
        for (const char *unit : {"M", "C", "Q", "S"}) {
            bool found = false;
            for (const TRhythmFragment *f : list)
                found = found || f->rhythm == QLatin1String(unit);
            QVERIFY(found);
        }
    }

    void loadingFailuresAndEmptyTables()
    {
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QSqlDatabase connection = db.open();
        TRhythmFragmentList list;
        TTaskResult result;
        QVERIFY(velnor::test::run(connection, "delete from C_RHYTHM_FRAGMENT"));
        // An empty table is still a successful load and leaves the list empty.
        QVERIFY(loadRhythmFragments(list, result, connection));
        QVERIFY(list.isEmpty());
        QVERIFY(velnor::test::run(connection, "drop table C_RHYTHM_FRAGMENT"));
        // A missing table makes the load fail and report etDatabaseError.
        QVERIFY(!loadRhythmFragments(list, result, connection));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
    }
};

// ---- the generator --------------------------------------------------------------------------------

class TestRhythmGenerator : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<velnor::test::GeneratorContent> content;

    // Re-checks a generated rhythm: bar lengths, allowed values, group rules and fragment indexes.
    static QString checkRhythm(const TRhythmGenerator &g, const QList<int> &groups, const QList<TDuration> &allowed)
    {
        const TTimeSigItem &item = TTimeSigData::instance().item(g.timeSig);
        // Both the bars and their choice lists must match barCount.
        if (g.bars.count() != g.barCount || g.barChoices.count() != g.barCount)
            return QStringLiteral("bar count");
        // Cumulative group ends in beats; for example, groups {2, 2} give boundaries {2, 4}.
        QList<int> boundaries;
        int sum = 0;
        for (int group : groups)
            boundaries << (sum += group);
        for (int b = 0; b < g.bars.count(); ++b) {
            const TMel_NoteList *bar = g.bars.at(b);
            const TRhythmFragmentChoiceList *choices = g.barChoices.at(b);
            // Every bar must last exactly barTicks; the tolerance allows for fractional tuplet
            // ticks.
            if (std::abs(rhythmTicks(*bar) - item.barTicks) > 1e-6)
                return QStringLiteral("bar %1 lasts %2").arg(b).arg(rhythmTicks(*bar));
            if (bar->isAllRests())
                return QStringLiteral("bar %1 is all rests").arg(b);
            // position counts beats from the start of the bar; noteIndex walks the bar's notes in
            // step with the fragments' notes.
            int position = 0;
            int noteIndex = 0;
            for (int c = 0; c < choices->count(); ++c) {
                const TRhythmFragmentChoice *choice = choices->at(c);
                const TRhythmFragment *f = choice->fragment;
                for (const TMidiPlayNote &n : f->notes) {
                    // Tuplet fragments are exempt from the value check, and an empty allowed list
                    // switches it off.
                    if (!f->hasTuplet && !allowed.isEmpty()) {
                        bool ok = false;
                        for (const TDuration &d : allowed)
                            ok = ok || (d.duration == n.duration && d.dotted == n.dotted && d.rest == n.rest);
                        if (!ok)
                            return QStringLiteral("fragment %1 has a value not allowed").arg(f->number);
                    }
                    // Each bar note stores the index of the choice it came from, and the notes
                    // must appear in choice order.
                    if (noteIndex >= bar->count() || bar->at(noteIndex)->fragment != c)
                        return QStringLiteral("note %1 of bar %2 has the wrong fragment index").arg(noteIndex).arg(b);
                    ++noteIndex;
                }
                if (f->syncopated && !g.syncopation)
                    return QStringLiteral("syncopated fragment %1").arg(f->number);
                // A choice's length is counted in beats, since it is compared with beat boundaries
                // and with beatCount.
                const int start = position;
                const int end = position + choice->length;
                const bool atGroupStart = start == 0 || boundaries.contains(start);
                // The first boundary after start: with boundaries {2, 4}, a fragment starting at
                // beat 1 must end by beat 2.
                int groupEnd = 0;
                for (int bnd : boundaries)
                    if (bnd > start) {
                        groupEnd = bnd;
                        break;
                    }
                // A fragment that starts inside a group must not open with a rest and must not run
                // past that group's end.
                if (!atGroupStart) {
                    if (!f->notes.isEmpty() && f->notes.first().isRest())
                        return QStringLiteral("fragment %1 continues a group with a rest").arg(f->number);
                    if (end > groupEnd)
                        return QStringLiteral("fragment %1 crosses a group").arg(f->number);
                } else if (end > groupEnd) {
                    if (!boundaries.contains(end))
                        return QStringLiteral("fragment %1 ends inside a group").arg(f->number);
                    // Each boundary it covers must also be the end of one of its units, in ticks:
                    // from beat 0 in 4/4 with 256-tick beats, boundary 2 needs a unit end at 512.
                    // "CMC" would fail, because its minim runs from 256 to 768.
                    for (int bnd : boundaries)
                        if (bnd > start && bnd < end && !f->hasTuplet
                            && !f->unitEnds.contains((bnd - start) * item.beatTypeTicks))
                            return QStringLiteral("fragment %1 holds a note across a group").arg(f->number);
                }
                position = end;
            }
            // All bar notes must be used, and the choices must fill the bar's beats exactly.
            if (noteIndex != bar->count() || position != item.beatCount)
                return QStringLiteral("bar %1 choices and notes disagree").arg(b);
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    // Every time signature fills its bars with the allowed values, whatever the seed.
    void everyTimeSignatureOverSeeds()
    {
        const QList<TDuration> allowed = plainDurations();
        // Every time signature except the none and mixed entries, as the constant's name says.
        for (int type = 0; type < TTimeSigClass::NUM_TIME_SIGS_EXCL_NONE_MIXED; ++type) {
            const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(type));
            QList<int> groups;
            // Expected groups come from the signature's default grouping, which checkRhythm then
            // holds the output to.
            QVERIFY(parseGrouping(groups, item.defaultGrouping(), item.beatCount));
            for (unsigned seed = 1; seed <= 40; ++seed) {
                // Mixing the type into the seed gives each signature its own reproducible random
                // sequence.
                seedRandom(seed * 131 + unsigned(type));
                TRhythmGenerator g;
                g.timeSig = TTimeSig(type);
                // Cycles through 1 to 4 bars, alternates syncopation, and on every third seed
                // passes "S" as the grouping.
                g.barCount = 1 + int(seed % 4);
                g.syncopation = seed % 2;
                g.grouping = seed % 3 ? QString() : QStringLiteral("S");
                g.durations = allowed;
                const QString where = QStringLiteral("%1 seed %2").arg(item.text).arg(seed);
                QVERIFY2(g.generate(), qPrintable(where + g.trace));
                // Whether the grouping was empty or "S", the generator must leave it at the
                // default grouping.
                QCOMPARE(g.grouping, item.defaultGrouping());
                const QString problem = checkRhythm(g, groups, allowed);
                QVERIFY2(problem.isEmpty(), qPrintable(where + ": " + problem + " " + g.numberedChoicesText()));
            }
        }
    }

    void onlyTheAllowedValues()
    {
        for (unsigned seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            TRhythmGenerator g;
            g.timeSig = TTimeSigClass::ts34;
            g.barCount = 4;
            // Only the crotchet and the quaver without rests, so no bar can contain a rest, and
            // 3/4 forms one group of 3.
            g.durations = {TDuration(4), TDuration(8)};
            QVERIFY2(g.generate(), qPrintable(g.trace));
            QVERIFY(!g.bars.hasRest());
            QCOMPARE(checkRhythm(g, {3}, g.durations), QString());
            for (const TMel_NoteList *bar : g.bars)
                for (const TMel_Note *n : bar->items)
                    QVERIFY(n->duration.duration == 4 || n->duration.duration == 8);
        }
    }

    void tupletsTurnUp()
    {
        for (int bars : {1, 3, 4, 6}) {
            for (unsigned seed = 1; seed <= 30; ++seed) {
                seedRandom(seed);
                TRhythmGenerator g;
                g.timeSig = TTimeSigClass::ts44;
                g.barCount = bars;
                g.durations = {TDuration(4), TDuration(8)};
                g.tupletFragmentNumbers = {27}; // TTT
                QVERIFY2(g.generate(), qPrintable(g.trace));
                int withTuplet = 0;
                for (const TRhythmFragmentChoiceList *choices : g.barChoices)
                    withTuplet += choices->hasTuplet() ? 1 : 0;
                // At least one bar with a tuplet per three bars, rounded up: 1 bar needs 1, 3 need
                // 1, 4 need 2 and 6 need 2.
                QVERIFY(withTuplet >= (bars + 2) / 3);
                // 4/4 is checked against two groups of two beats.
                QCOMPARE(checkRhythm(g, {2, 2}, g.durations), QString());
            }
        }
    }

    void specificFragments()
    {
        TRhythmGenerator g;
        g.timeSig = TTimeSigClass::ts44;
        g.useSpecificFragments = true;
        g.fragmentNumbers = {12, 25}; // QQ, and a syncopated figure
        // Without syncopation the syncopated fragment 25 is left out, leaving only fragment 12.
        g.selectFragments(true);
        QCOMPARE(g.fragmentCount(), 1);
        QCOMPARE(g.fragmentAt(0)->fragment->number, 12);
        g.syncopation = true;
        g.selectFragments(true);
        QCOMPARE(g.fragmentCount(), 2);
        // The chooser offers what fits the time signature and the values, not the chosen ones.
        g.durations = {TDuration(4)};
        g.selectFragments(false);
        QVERIFY(g.fragmentCount() >= 2); // C and CC at least
        for (int i = 0; i < g.fragmentCount(); ++i)
            QVERIFY(g.allNotesAllowed(g.fragmentAt(i)->fragment->notes));
        TMidiPlayNoteList notes;
        // Plays fragment 0 at note 60; its first note must carry that pitch.
        g.fragmentPlayNotes(notes, 0, 60);
        QVERIFY(!notes.isEmpty());
        QCOMPARE(notes.at(0).noteNum, 60);
    }

    void compoundColumns()
    {
        // Collects the numbers of the fragments the chooser offers for a signature, given every
        // plain value.
        auto candidates = [](TTimeSig ts) {
            TRhythmGenerator g;
            g.timeSig = ts;
            g.durations = plainDurations();
            g.selectFragments(false);
            QSet<int> numbers;
            for (int i = 0; i < g.fragmentCount(); ++i)
                numbers << g.fragmentAt(i)->fragment->number;
            return numbers;
        };
        const QSet<int> sixFour = candidates(TTimeSigClass::ts64), sixEight = candidates(TTimeSigClass::ts68);
        QVERIFY(sixEight.contains(16) && !sixFour.contains(16)); // QQQ only in compound eighths
        QVERIFY(sixFour.contains(3));                            // a crotchet beat of 6/4
        TRhythmGenerator tuplets;
        tuplets.timeSig = TTimeSigClass::ts68;
        // The tuplet chooser for 6/8 must not offer the eighth triplet, yet it must offer at least
        // one tuplet.
        tuplets.selectTupletFragments();
        for (int i = 0; i < tuplets.fragmentCount(); ++i)
            QVERIFY(!tuplets.fragmentAt(i)->fragment->rhythm.contains(QStringLiteral("TTT")));
        QVERIFY(tuplets.fragmentCount() >= 1); // the duplet
        tuplets.timeSig = TTimeSigClass::ts44;
        tuplets.selectTupletFragments();
        QVERIFY(tuplets.fragmentCount() >= 2);
    }

    // Eighth-note triplets do not divide the beats of a meter counted in eighths by threes: its tuplet
    // list leaves them out however the fragment spells them (the stored "TTT", a general "T8:3:2 "
    // group, a triplet after another note), and 2/4 keeps them. An eighth triplet note is found by
    // its length, a twelfth of a whole note.
    void eighthTripletsOutOfEighthMeters_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<bool>("triplets");
        QTest::newRow("3/8") << int(TTimeSigClass::ts38) << false;
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << false;
        QTest::newRow("9/8") << int(TTimeSigClass::ts98) << false;
        QTest::newRow("12/8") << int(TTimeSigClass::ts128) << false;
        QTest::newRow("2/4") << int(TTimeSigClass::ts24) << true;
    }
    void eighthTripletsOutOfEighthMeters()
    {
        QFETCH(int, timeSig);
        QFETCH(bool, triplets);
        // Temporary fragments are appended to the shared list so the chooser sees them alongside
        // the stored ones.
        TRhythmFragmentList &stored = rhythmFragments();
        const int storedCount = stored.count();
        auto add = [&stored](int number, const char *rhythm, int eighths) {
            auto *f = new TRhythmFragment;
            f->number = number;
            f->rhythm = QLatin1String(rhythm);
            // Fills the length columns from an eighth count: "QTTT" (3 eighths) gets 0 crotchets,
            // 3 eighths and 6 sixteenths, and "T8:3:2 QQQ" (2 eighths) gets 1 crotchet.
            f->lengths[1] = eighths % 2 == 0 ? eighths / 2 : 0;
            f->lengths[2] = f->lengths[6] = eighths;
            f->lengths[3] = f->lengths[7] = eighths * 2;
            f->derive();
            stored.append(f);
        };
        add(90001, "T8:3:2 QQQ", 2);
        add(90002, "QTTT", 3);
        // The destructor removes the added fragments on every exit, including the early return of
        // a failed QCOMPARE, so later tests see the stored list unchanged.
        struct Restore {
            TRhythmFragmentList &list;
            int count;
            ~Restore()
            {
                while (list.count() > count)
                    list.removeAt(list.count() - 1);
            }
        } restore{stored, storedCount};

        TRhythmGenerator g;
        g.timeSig = TTimeSig(timeSig);
        g.selectTupletFragments();
        QSet<int> offered;
        bool anyEighthTriplet = false;
        for (int i = 0; i < g.fragmentCount(); ++i) {
            const TRhythmFragment *f = g.fragmentAt(i)->fragment;
            offered << f->number;
            for (const TMidiPlayNote &n : f->notes)
                anyEighthTriplet = anyEighthTriplet || (n.tupletLeft > 0 && std::abs(n.exactTicks() - 1024.0 / 12) < 1e-6);
        }
        QCOMPARE(anyEighthTriplet, triplets);
        QCOMPARE(offered.contains(90001), triplets);
        // In eighth meters neither added fragment may be offered; in 2/4 only the general-form
        // triplet is required.
        QVERIFY(triplets || !offered.contains(90002));
        if (TTimeSig(timeSig) == TTimeSigClass::ts38)
            QVERIFY(!offered.contains(27)); // the stored eighth triplet, two eighths long, fits the bar
    }

    void spanning()
    {
        TRhythmGenerator g;
        // A crotchet beat of 256 ticks, so the boundaries {2, 4} fall at 512 and 1024.
        g.ticksPerBeatUnit = 256;
        TRhythmFragment minims;
        minims.rhythm = QStringLiteral("MM");
        minims.derive();
        TRhythmFragment whole;
        whole.rhythm = QStringLiteral("W");
        whole.derive();
        TRhythmFragment syncopated;
        syncopated.rhythm = QStringLiteral("CMC");
        syncopated.derive();
        // "MM" over 4 beats breaks at 512, exactly on boundary 2, and gets 2; "W" and "CMC" hold a
        // note across 512 and get 0.
        QCOMPARE(g.spanOf(TRhythmFragmentChoice(&minims, 4), {2, 4}), 2);
        QCOMPARE(g.spanOf(TRhythmFragmentChoice(&whole, 4), {2, 4}), 0);
        QCOMPARE(g.spanOf(TRhythmFragmentChoice(&syncopated, 4), {2, 4}), 0);
        // The same minims given a length of 3 also give 0, as does a fragment with no notes.
        QCOMPARE(g.spanOf(TRhythmFragmentChoice(&minims, 3), {2, 4}), 0);
        TRhythmFragment empty;
        QCOMPARE(g.spanOf(TRhythmFragmentChoice(&empty, 4), {2, 4}), 0);
    }

    void traces()
    {
        TRhythmGenerator none;
        none.timeSig = TTimeSigClass::ts44;
        // No durations means no fragments, so generation fails at once. The trace shows the
        // default of 2 bars and has a fixed text.
        QVERIFY(!none.generate());
        QCOMPARE(none.trace, QStringLiteral("\nStart: 4/4 frags=0 numBars=2 sync=0 tuplets=0\nCouldn't find any rhythm "
                                            "fragments for the rhythm values specified."));
        TRhythmGenerator grouping;
        grouping.timeSig = TTimeSigClass::ts44;
        grouping.durations = {TDuration(4)};
        // "3,2" adds up to 5 beats, which cannot group a 4-beat bar.
        grouping.grouping = QStringLiteral("3,2");
        QVERIFY(!grouping.generate());
        QVERIFY(grouping.trace.endsWith(QStringLiteral("\nCouldn't parse the beat grouping.")));

        // Only half-note rests: every bar fills, every bar is all rests.
        TRhythmGenerator halfRests;
        halfRests.timeSig = TTimeSigClass::ts44;
        halfRests.durations = {TDuration(2, 0, true)};
        QVERIFY(!halfRests.generate());
        // Each try produces bars that are all rests and is rejected. Exactly 10 tries are logged
        // before giving up, and the bars and choices are left empty.
        QCOMPARE(halfRests.trace.count(QStringLiteral("\ntries ")), 10);
        QVERIFY2(halfRests.trace.contains(QStringLiteral("\ntries 1: 2 m m | m m ")), qPrintable(halfRests.trace));
        QVERIFY(halfRests.trace.endsWith(QStringLiteral("\nCould not generate a rhythm - sorry!")));
        QVERIFY(halfRests.bars.isEmpty() && halfRests.barChoices.isEmpty());
        // Only crotchet rests: the second crotchet of a group cannot begin with a rest.
        TRhythmGenerator quarterRests;
        quarterRests.timeSig = TTimeSigClass::ts44;
        quarterRests.durations = {TDuration(4, 0, true)};
        QVERIFY(!quarterRests.generate());
        QVERIFY(quarterRests.trace.contains(QStringLiteral("\ntries 1: 1 ")));

        TRhythmGenerator noBars;
        noBars.timeSig = TTimeSigClass::ts44;
        noBars.barCount = 0;
        noBars.durations = {TDuration(4)};
        // With 0 bars, generation succeeds and makes nothing, even with a tuplet fragment asked
        // for.
        noBars.tupletFragmentNumbers = {27};
        QVERIFY(noBars.generate());
        QVERIFY(noBars.bars.isEmpty());
    }

    void output()
    {
        // A fixed seed so the two bars, and the MIDI checks on them, repeat from run to run.
        seedRandom(11);
        TRhythmGenerator g;
        g.timeSig = TTimeSigClass::ts24;
        g.barCount = 2;
        g.durations = {TDuration(4), TDuration(8), TDuration(4, 0, true)};
        QVERIFY(g.generate());
        TMidiPlayNoteList drum;
        // One play note per bar note: sounding notes on drum note 38 and channel 10, rests on
        // channel 1.
        g.appendPlayNotes(drum, 38);
        int count = 0;
        for (const TMel_NoteList *bar : g.bars)
            count += bar->count();
        QCOMPARE(drum.size(), count);
        for (const TMidiPlayNote &n : drum) {
            if (n.isRest()) {
                QCOMPARE(n.channel, 1);
                continue;
            }
            QCOMPARE(n.noteNum, 38);
            QCOMPARE(n.channel, 10);
        }
        TMidiPlayNoteList unpitched;
        // With note number 0, every play note comes out as a rest.
        g.appendPlayNotes(unpitched, 0);
        for (const TMidiPlayNote &n : unpitched)
            QVERIFY(n.rest);
        TMidiPlayNoteList pitches;
        parsePlayString(pitches, QStringLiteral("O5CDEFGABCDEFGAB"), true);
        // Pitches go to the sounding notes in order, so a first note that sounds gets C.
        g.setPitches(pitches);
        TMidiPlayNoteList pitched;
        g.barPlayNotes(pitched, 0, 0);
        QCOMPARE(pitched.at(0).isRest(), g.bars.at(0)->at(0)->isRest());
        if (!pitched.at(0).isRest())
            QCOMPARE(pitched.at(0).noteName, TNoteNameClass::nnC);
        const QString lengths = g.noteLengthsText();
        // Distinct sounding lengths in ascending order, 128 for the eighth and 256 for the
        // crotchet; which ones appear depends on the seeded bars.
        QVERIFY(lengths == QStringLiteral("128 256") || lengths == QStringLiteral("256") || lengths == QStringLiteral("128"));
        TMidiPlayNoteList fromText;
        parseRhythmLetters(fromText, g.rhythmText());
        QCOMPARE(fromText.size(), count);
        QVERIFY(g.playString(38).contains(QStringLiteral("N38")));
        // Two bars give one "| " separator.
        QCOMPARE(g.numberedChoicesText().count(QStringLiteral("| ")), 1);
        QCOMPARE(g.choicesOfBar(1), g.barChoices.at(1));
        int drumNotes = 0;
        for (const TMidiPlayNote &n : drum)
            drumNotes += n.isSounding() ? 1 : 0;
        // The MIDI file as another program reads it: the rhythm on drum note 38 after a count-in bar
        // (accent, beat), or under a metronome of both bars; every note ended, rests included.
        struct Case {
            bool countIn, metronome;
            QList<int> clicks;
            qint64 firstRhythmNote;
        };
        // With a count-in, the accent 76 and beat 77 click once and the rhythm starts at 480; with
        // a metronome, they click in both bars and the rhythm starts at 0.
        const QList<Case> cases = {{true, false, {76, 77}, 480}, {false, true, {76, 77, 76, 77}, 0}};
        for (const Case &c : cases) {
            TSMF file;
            g.toSMF(file, c.countIn, c.metronome, 38, 76, 77);
            QCOMPARE(file.timeSig(), TTimeSigClass::ts24);
            if (velnor::test::midiCsvProgram().isEmpty())
                QSKIP("midicsv is not installed");
            QList<velnor::test::MidiCsvRow> rows;
            QString error;
            QVERIFY2(velnor::test::midiCsvRows(file.toBytes(), rows, error), qPrintable(error));
            // Every note-on must have a matching note-off, including those written for rests.
            const QStringList unmatched = velnor::test::unmatchedNotes(rows);
            QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join('\n')));
            const QList<velnor::test::MidiCsvRow> meters = velnor::test::rowsOfType(rows, "Time_signature");
            QVERIFY(!meters.isEmpty());
            // The MIDI time-signature row gives the numerator and the denominator as a power of
            // two: 2 and 2 mean 2/4.
            QCOMPARE(meters.first().value(0), 2);
            QCOMPARE(meters.first().value(1), 2);
            // The file says how fast it goes: the player's own 90 beats a minute.
            const QList<velnor::test::MidiCsvRow> tempi = velnor::test::rowsOfType(rows, "Tempo");
            QCOMPARE(tempi.size(), 1);
            QCOMPARE(tempi.first().time, qint64(0));
            // MIDI tempo is microseconds per quarter note: 60,000,000 / 90 = 666,666.7, stored as
            // 666667.
            QCOMPARE(tempi.first().value(0), 666667);
            QList<int> clicks;
            int rhythm = 0;
            qint64 first = -1;
            for (const velnor::test::MidiCsvRow &row : velnor::test::rowsOfType(rows, "Note_on_c")) {
                // A note-on with velocity 0 acts as a note-off in MIDI, so it is not counted.
                if (row.value(2) == 0)
                    continue;
                // midicsv numbers channels from 0, so 9 is channel 10, the drum channel.
                QCOMPARE(row.value(0), 9);
                if (row.value(1) == 38) {
                    if (first < 0)
                        first = row.time;
                    ++rhythm;
                } else {
                    clicks << row.value(1);
                }
            }
            QCOMPARE(rhythm, drumNotes);
            QCOMPARE(clicks, c.clicks);
            // When the bar opens with a rest, the first 38 comes later, so the start time is
            // checked only when the first note sounds.
            if (!g.bars.at(0)->at(0)->isRest())
                QCOMPARE(first, c.firstRhythmNote);
        }

        TRhythmGenerator quarters;
        quarters.timeSig = TTimeSigClass::ts44;
        quarters.durations = {TDuration(4), TDuration(8)};
        quarters.useSpecificFragments = true;
        quarters.fragmentNumbers = {3, 12}; // C, QQ
        // Tries seeds until one rhythm mixes eighths and crotchets and returns on the first; QFAIL
        // is reached only if 50 seeds never do.
        for (unsigned seed = 1; seed <= 50; ++seed) {
            seedRandom(seed);
            QVERIFY(quarters.generate());
            const QString text = quarters.noteLengthsText();
            if (text == QStringLiteral("128 256"))
                return;
        }
        QFAIL("quarters and eighths never came together");
    }

    // Varying keeps every bar a whole bar, its notes in step with its choices and its pitches.
    void variationKeepsBars()
    {
        for (unsigned seed = 1; seed <= 150; ++seed) {
            seedRandom(seed);
            TRhythmGenerator g;
            // Alternates a simple and a compound meter.
            g.timeSig = seed % 2 ? TTimeSigClass::ts44 : TTimeSigClass::ts68;
            g.barCount = 3;
            g.durations = plainDurations();
            QVERIFY(g.generate());
            TMidiPlayNoteList pitches;
            // Enough pitches for every sounding note of three bars.
            parsePlayString(pitches, QStringLiteral("O5CDEFGABCDEFGABCDEFGABCDEFGABCDEFGABCDEFGAB"), true);
            g.setPitches(pitches);
            g.varyBars(2);
            const TTimeSigItem &item = TTimeSigData::instance().item(g.timeSig);
            QList<int> groups;
            QVERIFY(parseGrouping(groups, g.grouping, item.beatCount));
            // The value check is off (empty list); the bar lengths, groups and fragment indexes
            // must still hold after varying.
            QCOMPARE(checkRhythm(g, groups, QList<TDuration>()), QString());
            for (const TMel_NoteList *bar : g.bars)
                for (const TMel_Note *n : bar->items)
                    if (!n->isRest())
                        QVERIFY(n->pitch.noteName != TNoteNameClass::nnNone);
        }
    }

    // The pitch rules of a replaced fragment, one case a row: the bar is built from fragments with
    // pitches ("-" a rest), fragment `position` is replaced, and the bar's pitches and rhythm after it
    // are compared.
    void replacedFragmentKeepsPitches_data()
    {
        QTest::addColumn<QStringList>("fragments");
        QTest::addColumn<QString>("pitches");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("rhythm");
        // Old sounding notes keep their pitches; new notes left over take the last pitch met.
        QTest::newRow("more notes") << QStringList{"C", "QQ", "C"} << "D E F C" << 1 << "SSQ" << "D E F F C" << "CSSQC";
        // An old rest meeting a new note takes the pitch sounding before it.
        QTest::newRow("rest becomes a note") << QStringList{"C", "qQ", "C"} << "D - F C" << 1 << "QQ" << "D D F C" << "CQQC";
        // ... or, with nothing sounding before, the pitch of the next old note when that sounds ...
        QTest::newRow("rest first, next sounds") << QStringList{"qQ", "C"} << "- G C" << 0 << "QQ" << "G G C" << "QQC";
        // ... else C; only sounding old notes set the pitch that follows.
        QTest::newRow("rest first, next a rest") << QStringList{"qq", "C"} << "- - E" << 0 << "QQ" << "C E E" << "QQC";
        // Old notes left over go; at the end of the bar their pitch moves to the note before them.
        QTest::newRow("fewer notes, last fragment") << QStringList{"C", "SSQ"} << "D E F G" << 1 << "C" << "D G" << "CC";
        QTest::newRow("fewer notes, inside") << QStringList{"SSQ", "C"} << "E F G D" << 0 << "C" << "E D" << "CC";
        // A new rest keeps the old note's pitch out of the sound, and the next note keeps its own.
        QTest::newRow("note meets a new rest") << QStringList{"C", "QQ"} << "D E F" << 1 << "qQ" << "D - F" << "CqQ";
    }
    void replacedFragmentKeepsPitches()
    {
        QFETCH(QStringList, fragments);
        QFETCH(QString, pitches);
        QFETCH(int, position);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QFETCH(QString, rhythm);
        // This list owns the test's fragments and frees them when the test ends.
        TRhythmFragmentList owned(true);
        auto fragment = [&](const QString &text) {
            auto *f = new TRhythmFragment;
            f->number = owned.count() + 1;
            f->rhythm = text;
            f->derive();
            owned.append(f);
            return f;
        };
        TRhythmGenerator g;
        auto *bar = new TMel_NoteList;
        // An owning choice list, so the bar's choices are freed along with the generator.
        auto *choices = new TRhythmFragmentChoiceList(true);
        for (int i = 0; i < fragments.size(); ++i) {
            TRhythmFragment *f = fragment(fragments.at(i));
            choices->append(new TRhythmFragmentChoice(f, 0, 1));
            // Tags each note with its fragment's index, the link replaceChoice and checkRhythm
            // rely on.
            bar->appendPlayNotes(f->notes, i);
        }
        const QStringList names = pitches.split(' ');
        QCOMPARE(names.size(), bar->count());
        for (int i = 0; i < bar->count(); ++i) {
            TNoteName name = TNoteNameClass::nnNone;
            if (names.at(i) != "-")
                QVERIFY(noteNameFromText(names.at(i), name));
            // Rests get nnNone; every note is placed in octave 5.
            bar->at(i)->pitch = TPitch(name, 5);
        }
        g.bars.append(bar);
        g.barChoices.append(choices);
        // The replacement lives on the stack; its slot is cleared at the end so the owning list
        // never frees it.
        TRhythmFragmentChoice replacementChoice(fragment(replacement), 0, 1);
        // Worked case, "more notes": C QQ C with D E F C; replacing QQ (E F) with SSQ gives E, F,
        // then F again as the last pitch met, so the result is D E F F C.
        g.replaceChoice(0, position, &replacementChoice);
        QCOMPARE(g.barChoices.at(0)->at(position), &replacementChoice);
        QStringList after;
        TMidiPlayNoteList played;
        for (const TMel_Note *n : bar->items) {
            after << (n->isRest() ? QStringLiteral("-") : noteNameText(n->pitch.noteName));
            TMidiPlayNote p;
            // Copies only the duration part of the bar note into a play note so
            // notesToRhythmLetters can spell the bar.
            static_cast<TDuration &>(p) = n->duration;
            played << p;
        }
        QCOMPARE(after.join(' '), expected);
        QCOMPARE(notesToRhythmLetters(played), rhythm);
        // The choice list does not own the replacement.
        g.barChoices.at(0)->items[position] = nullptr;
    }

    // A bar made anew keeps the old bar's pitches note for note; when the old bar had more notes, the
    // new bar's last note takes the old bar's last pitch; when fewer, the new notes after them repeat
    // the last one.
    void regeneratedBarKeepsPitches()
    {
        int checked = 0;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            seedRandom(seed);
            TRhythmGenerator g;
            g.timeSig = TTimeSigClass::ts44;
            g.barCount = 1;
            g.durations = {TDuration(4), TDuration(8), TDuration(2)};
            QVERIFY(g.generate());
            TMidiPlayNoteList pitches;
            parsePlayString(pitches, QStringLiteral("O5CDEFGABCDEFG"), true);
            g.setPitches(pitches);
            QStringList old;
            for (const TMel_Note *n : g.bars.at(0)->items)
                old << noteNameText(n->pitch.noteName);
            // When regenerateBar gives up or keeps the old bar, the pointer is unchanged and the
            // seed is skipped.
            const TMel_NoteList *before = g.bars.at(0);
            g.regenerateBar(0);
            const TMel_NoteList *now = g.bars.at(0);
            if (now == before)
                continue;
            ++checked;
            QStringList fresh;
            for (const TMel_Note *n : now->items)
                fresh << noteNameText(n->pitch.noteName);
            QStringList expected;
            // The i-th new note expects the i-th old pitch, or the last old pitch once the old
            // notes run out.
            for (int i = 0; i < fresh.size(); ++i)
                expected << old.value(std::min(i, old.size() - 1));
            // For example, old C D E F and three new notes give C D F.
            if (old.size() > fresh.size())
                expected.last() = old.last();
            QCOMPARE(fresh, expected);
        }
        // At least 11 of the 40 seeds must actually produce a new bar.
        QVERIFY(checked > 10);
    }

    void regenerationGivesUp()
    {
        seedRandom(5);
        TRhythmGenerator g;
        g.timeSig = TTimeSigClass::ts44;
        g.barCount = 1;
        g.useSpecificFragments = true;
        g.fragmentNumbers = {3}; // only crotchets: a new bar is always the old one
        QVERIFY(g.generate());
        const TMel_NoteList *before = g.bars.at(0);
        g.regenerateBar(0);
        // Every new bar equals the old one, so the same bar object stays in place.
        QCOMPARE(g.bars.at(0), before);
        g.varyBar(0); // nothing can replace a crotchet; it falls through to regeneration
        QCOMPARE(g.bars.at(0)->count(), 4);
    }
};

// ---- melodic intervals ----------------------------------------------------------------------------

class TestMelodicIntervals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Loads the time-signature data from a fresh test database.
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db.open()));
    }
    void cleanupTestCase()
    {
        // Clears the shared interval list and time-signature data so they do not carry over into
        // other test classes.
        melodyIntervals().clear();
        TTimeSigData::instance().clear();
    }

    void suppliedRowsAreConsistent()
    {
        velnor::test::TestDatabase db;
        QSqlDatabase connection = db.open();
        int rows = 0;
        // An empty string means success, and rows reports how many rows were read.
        QCOMPARE(loadMelodyIntervals(melodyIntervals(), connection, rows), QString());
        QVERIFY(rows > 40);
        QCOMPARE(rows, melodyIntervals().count());
        // Both ways, in both tonalities, and every interval from the minor 2nd to the octave.
        QSet<int> sizes;
        for (const TMel_MelInterval *m : melodyIntervals()) {
            sizes << m->semitones;
            // Semitone offsets of the major and the harmonic minor scale degrees.
            static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
            static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 11};
            const int *scale = m->tonality == TTonalityClass::tonMajor ? majorScale : minorScale;
            // Pitch is 12 × octave plus the degree's offset; degree 1 in octave 5 is 60 and degree
            // 5 is 67, a difference of 7.
            const int first = 12 * m->note1.octave + scale[m->note1.scaleDegree - 1];
            const int second = 12 * m->note2.octave + scale[m->note2.scaleDegree - 1];
            QCOMPARE(std::abs(second - first), m->semitones);
            // Direction 0 means upward: the second note is higher.
            QCOMPARE(second > first, m->direction == 0);
        }
        for (int s = 1; s <= 12; ++s)
            QVERIFY(sizes.contains(s));
        TMel_MelInterval *fifth = melodyIntervals().randomMatch(TIntervalNameClass::intPer5, 0, true, 1);
        QVERIFY(fifth);
        QCOMPARE(fifth->semitones, 7);
        // An empty list finds no match and returns null.
        QVERIFY(!TMel_MelIntervalList().randomMatch(TIntervalNameClass::intPer5, 0, true, 1));
    }

    void rowsAreChecked_data()
    {
        QTest::addColumn<QString>("row"); // INTERVAL, START_MEL, MAJOR, UP, NOTE1_SCADEG, NOTE1_OCTAVE, NOTE2_SCADEG, NOTE2_OCTAVE
        QTest::addColumn<QString>("check");
        // Degree 1 to degree 5 in octave 5 of major is 60 to 67, up 7: no complaint.
        QTest::newRow("fifth up") << "7, 1, 1, 1, 1, 5, 5, 5" << "";
        // UP is 0 while the second note is higher, so the check reports the interval and both
        // notes, ending with a newline.
        QTest::newRow("fifth said down") << "7, 1, 1, 0, 1, 5, 5, 5" << "dbInterval 7.  dbNote1 1, 5.  dbNote2 5, 5.\n";
        QTest::newRow("augmented fourth") << "6, 0, 1, 1, 4, 5, 7, 5" << "";
        // Degree 7 in octave 5 (71) up to degree 4 in octave 6 (77) is 6 semitones.
        QTest::newRow("diminished fifth") << "6, 0, 1, 1, 7, 5, 4, 6" << "";
        // The notes are 59 and 60, one semitone apart, yet an interval of 25 is accepted, per the
        // row name "folded size".
        QTest::newRow("folded size") << "25, 0, 1, 1, 7, 4, 1, 5" << "";
        QTest::newRow("unison") << "0, 0, 0, 1, 3, 5, 3, 5" << "";
        // The test expects this minor-key row to draw the check message.
        QTest::newRow("augmented second") << "3, 0, 0, 1, 6, 5, 7, 5" << "dbInterval 3.  dbNote1 6, 5.  dbNote2 7, 5.\n";
    }
    void rowsAreChecked()
    {
        QFETCH(QString, row);
        QFETCH(QString, check);
        velnor::test::TestDatabase db;
        QSqlDatabase connection = db.open();
        QVERIFY(velnor::test::run(connection, "delete from C_INTREC_MEL_INTERVALS"));
        QVERIFY(velnor::test::run(connection,
                                  "insert into C_INTREC_MEL_INTERVALS (MEL_INTERVAL_NUM, INTERVAL, START_MEL, MAJOR, UP, "
                                  "NOTE1_SCADEG, NOTE1_OCTAVE, NOTE2_SCADEG, NOTE2_OCTAVE) values (1, "
                                      + row + ")"));
        TMel_MelIntervalList list;
        int rows = 0;
        // The whole check text is compared, and one row is counted whether or not it passes.
        QCOMPARE(loadMelodyIntervals(list, connection, rows), check);
        QCOMPARE(rows, 1);
    }

    void failedStatement()
    {
        velnor::test::TestDatabase db;
        QSqlDatabase connection = db.open();
        QVERIFY(velnor::test::run(connection, "drop table C_INTREC_MEL_INTERVALS"));
        TMel_MelIntervalList list;
        int rows = 5;
        // A failed query returns a message starting "Executing query: ", resets rows from 5 to 0
        // and leaves the list empty.
        QVERIFY(loadMelodyIntervals(list, connection, rows).startsWith(QStringLiteral("Executing query: ")));
        QCOMPARE(rows, 0);
        QVERIFY(list.isEmpty());
    }
};

// Registers each test class with the shared test main.
VELNOR_TEST_CLASS(TestRhythmLetters);
VELNOR_TEST_CLASS(TestRhythmFragments);
VELNOR_TEST_CLASS(TestRhythmGenerator);
VELNOR_TEST_CLASS(TestMelodicIntervals);

#include "tst_rhythm.moc"
