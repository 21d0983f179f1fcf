// Note lists: the note's lengths and spellings, list building and queries, transposition and ranges,
// comparison of answers, chords, cadences and click patterns, rhythm letters and play tracks.
#include "tests/support/testmain.h"
#include "tests/support/testdatabase.h"

#include "core/taskresult.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/rhythmletters.h"
#include "theory/timesig.h"

#include <QtTest/QTest>

namespace notelists_test {
using N = TNoteNameClass;

// Builds a note list by running the play-string parser over the text, with false as its third
// argument. Every test below writes its inputs this way: "N60" is note number 60, "L8" sets the
// length, "<" and ">" move an octave, and "R" is a rest.
TMidiPlayNoteList notes(const QString &text)
{
    TMidiPlayNoteList list;
    parsePlayString(list, text, false);
    return list;
}

// Collects each note's noteNum in list order. Rests show up as 0, and expectations such as the
// sorted list ending in 0 rely on that.
QList<int> numbers(const TMidiPlayNoteList &list)
{
    QList<int> out;
    for (const TMidiPlayNote &n : list)
        out << n.noteNum;
    return out;
}

// Collects the duration code, not the ticks. Chord members therefore read 0, while the last member
// of a chord holds the length code.
QList<int> values(const TMidiPlayNoteList &list)
{
    QList<int> out;
    for (const TMidiPlayNote &n : list)
        out << n.duration;
    return out;
}
} // namespace notelists_test
using namespace notelists_test;

// Tests single notes and the list helpers that need no loaded data. TestNoteListMoves below loads
// the time-signature and tonality tables first.
class TestPlayNotes : public QObject
{
    Q_OBJECT
private slots:
    // Ticks come from the duration code and the dots. Code 4 with two dots gives 448, which is 256
    // + 128 + 64, since code 4 alone is 256 ticks (the NL field in debugText).
    void lengths()
    {
        QCOMPARE(TMidiPlayNote(N::nnC, 5, 5, false, 0).ticks(), 2048);
        QCOMPARE(TMidiPlayNote(N::nnC, 5, 4, false, 2).ticks(), 448);
        const TMidiPlayNote triplet(N::nnC, 5, 8, false, 0, 8, 3, 2, TDuration::npStart);
        // Exact ticks keep the fraction: an eighth of 128 ticks under a 3:2 tuplet is 128 × 2/3 =
        // 85.333..., checked to 1e-5. ticks() drops the fraction and gives 85.
        QVERIFY(qAbs(triplet.exactTicks() - 85.333333) < 1e-5);
        QCOMPARE(triplet.ticks(), 85);
        TMidiPlayNote marker;
        marker.callBack = true;
        marker.duration = 4;
        // A callback marker takes no time, even though its duration code is 4.
        QCOMPARE(marker.ticks(), 0);
        QVERIFY(TMidiPlayNote().isSounding());
    }

    void spellings()
    {
        // A rest set through setNote keeps the octave it was given (6). A rest set from note
        // number 0 gets octave 0.
        TMidiPlayNote note;
        note.setNote(N::nnNone, 6);
        QVERIFY(note.isRest());
        QCOMPARE(note.octave, 6);
        note.setNoteNumber(0, true);
        QVERIFY(note.isRest());
        QCOMPARE(note.octave, 0);
        note.setNoteNumber(61, false);
        // Number 61 spelled without sharp preference becomes D flat, and the note then reports
        // that it does not prefer sharps.
        QCOMPARE(note.noteName, N::nnDfl);
        QVERIFY(!note.prefersSharps(true));
        TMidiPlayNote b(N::nnB, 4, 4, false, 0);
        TMidiPlayNote cFlat(N::nnCfl, 5, 4, false, 0);
        // Only the name and octave are taken from C flat 5. noteNum stays 59, the enharmonic B4.
        b.takeNoteName(cFlat);
        QCOMPARE(b.noteName, N::nnCfl);
        QCOMPARE(b.octave, 5);
        QCOMPARE(b.noteNum, 59);
        QCOMPARE(TMidiPlayNote(N::nnCsh, 5, 4, false, 0).playToken(), QStringLiteral("O5C#"));
        // Writing the noteName property stores only that field.
        TMidiPlayNote c(N::nnC, 5, 4, false, 0);
        QVERIFY(TMidiPlayNote::staticMetaObject.property(TMidiPlayNote::staticMetaObject.indexOfProperty("noteName"))
                    .writeOnGadget(&c, QVariant::fromValue(N::nnD)));
        QCOMPARE(c.noteName, N::nnD);
        QCOMPARE(c.noteNum, 60);
        // Pins the property count, so adding or removing a gadget property fails here until the
        // test is updated.
        QCOMPARE(TMidiPlayNote::staticMetaObject.propertyCount(), 14);
    }

    void compareAndDebugText()
    {
        const TMidiPlayNote c(N::nnC, 5, 4, false, 0);
        const TMidiPlayNote bSharp(N::nnBsh, 4, 4, false, 0);
        TMidiPlayNote rest(N::nnNone, 0, 4, true, 0);
        // With true, C5 and B#4 compare equal by number. With false their spellings differ and the
        // result is 1.
        QCOMPARE(c.compare(bSharp, true), 0);
        QCOMPARE(c.compare(bSharp, false), 1);
        QCOMPARE(c.compare(rest, true), 1);
        // Two rests compare equal even though their octave, length code and dots differ.
        QCOMPARE(rest.compare(TMidiPlayNote(N::nnNone, 3, 2, true, 1), false), 0);
        // The debug text lists every field as an abbreviated label and value, separated by spaces;
        // NL is the length in ticks.
        QCOMPARE(c.debugText(), QStringLiteral(" CB: false CH: 1 DOT: 0 NNUM: 60 NOTE: C OCT: 5 RST: false NL: 256 "
                                               "TB: -1 TL: 0 TR: 0 TP: none VEL: 80 TIED: false"));
    }

    void building()
    {
        TMidiPlayNoteList list;
        // appendChord gives every member but the last code 0, so only the final member carries the
        // chord's length code 2.
        appendChord(list, {TPitch(N::nnC, 5), TPitch(N::nnE, 5), TPitch(N::nnG, 5)}, 2);
        QCOMPARE(values(list), (QList<int>{0, 0, 2}));
        list.clear();
        // A span of 14400 is filled by two rests coded 1 and 2. A span of 299 gets no rest at all.
        appendRestsForSpan(list, 14400);
        QCOMPARE(values(list), (QList<int>{1, 2}));
        list.clear();
        appendRestsForSpan(list, 299);
        QVERIFY(list.isEmpty());
        list = notes("CDEF");
        // Mirroring appends the notes back down without repeating the top. CDEF becomes C D E F E
        // D C, seven notes, and a single note is left unchanged.
        appendMirror(list);
        QCOMPARE(numbers(list), (QList<int>{60, 62, 64, 65, 64, 62, 60}));
        list = notes("C");
        appendMirror(list);
        QCOMPARE(list.size(), 1);
        QVERIFY(firstNoteList(TMidiPlayNoteList()).isEmpty());
        list.clear();
        // Note number 0 is stored as a rest. 61 with sharp preference is spelled C sharp and keeps
        // the tied flag.
        appendNoteNumber(list, 0, 4, 0, true);
        appendPlayNote(list, 61, 8, true, true);
        QVERIFY(list.at(0).isRest());
        QCOMPARE(list.at(1).noteName, N::nnCsh);
        QVERIFY(list.at(1).tied);
        // Inserting at index 1 puts D and E after the rest and before the tied C sharp.
        insertNotes(list, 1, notes("DE"));
        QCOMPARE(numbers(list), (QList<int>{0, 62, 64, 61}));
    }

    void queries()
    {
        // The span rounds up to whole octaves: 60 to 72 is 12 semitones and gives 1, 60 to 73
        // gives 2, and a single note gives 0.
        QCOMPARE(octaveSpan(notes("N60N72")), 1);
        QCOMPARE(octaveSpan(notes("N60N73")), 2);
        QCOMPARE(octaveSpan(notes("C")), 0);
        QCOMPARE(rhythmPositions(notes("L0CEL4G")), (QList<int>{256}));
        QCOMPARE(rhythmPositions(notes("CDT8:3:2EFG")), (QList<int>{256, 512, 768}));
        // The rest at index 0 is skipped and G, the highest, is at index 2. A list of only rests
        // gives lowest number 0, and an empty list gives index -1.
        QCOMPARE(highestNoteIndex(notes("RCGE")), 2);
        QCOMPARE(lowestNoteNumber(notes("RR")), 0);
        QCOMPARE(highestNoteIndex(TMidiPlayNoteList()), -1);
        // Tied notes add up: three quarters joined by "_" give 3 × 256 = 768, which is longer than
        // the lone D.
        QCOMPARE(longestTiedLength(notes("C_C_CD")), 768);
        // D and the final tied-onward E are eighths of 128, which is shorter than the tied C pair
        // of 512.
        QCOMPARE(shortestTiedLength(notes("C_CL8DE_")), 128);
        // The sixteenth rest counts (64 ticks). The zero-length chord member C does not.
        QCOMPARE(shortestNoteLength(notes("L0CL2DRL16R")), 64);
        // The result is sorted and has no duplicates: the twelfth-note triplet value 85, the
        // eighth 128 and the quarter 256.
        QCOMPARE(distinctLengths(notes("L8CL4DL8ZRL12E")), (QList<int>{85, 128, 256}));
        QVERIFY(isStrictlyAscending(notes("CEG")));
        QVERIFY(!isStrictlyAscending(notes("CEE")));
        QVERIFY(allSameDuration(notes("CRD")));
        QVERIFY(!allSameDuration(notes("CL8D")));
        // The first accidental in the list decides, over the given default: F# before B- means
        // sharps, and B- before F# means flats.
        QVERIFY(notesPreferSharps(notes("CF#B-"), false));
        QVERIFY(!notesPreferSharps(notes("CB-F#"), true));
        // Only E (64) and G (67) lie above 62; the rest does not count.
        QCOMPARE(countNotesAbove(notes("CEGR"), 62), 2);
        QCOMPARE(countAccidental(notes("CF#RB-G#"), 2), 2);
        // With true, the C at index 0 matches 84, which is two octaves above it.
        QCOMPARE(indexOfNoteNumber(notes("CEG>C"), 72 + 12, true), 0);
        // With false, the octave matters, so only the E raised to octave 6 at index 2 matches.
        QCOMPARE(indexOfPitch(notes("CE>E"), TPitch(N::nnE, 6), false), 2);
        QCOMPARE(findDuration(notes("CRL8D"), 4, 0, true), 1);
        // Repeated pitches collapse, so C E C yields two pitches.
        QCOMPARE(notePitches(notes("CEC")).size(), 2);
        // Names are joined with commas and carry their octave; "<" put G in octave 4.
        QCOMPARE(pitchNamesText(notes("C<G")), QStringLiteral("C5,G4"));
    }

    void edits()
    {
        TMidiPlayNoteList list = notes("L0CEL2GRZ");
        // Only nonzero codes change: the two chord members and the Z entry keep 0.
        setDurationValues(list, 8);
        QCOMPARE(values(list), (QList<int>{0, 0, 8, 8, 0}));
        // Chord members are now set too, while the Z entry still stays 0.
        setAllDurationValues(list, 16);
        QCOMPARE(values(list), (QList<int>{16, 16, 16, 16, 0}));
        setAllPitches(list, 0, false);
        QCOMPARE(firstSoundingIndex(list), -1);
        list = notes("GRCE<E");
        // Rests sort after every sounding note in both directions. E4 is 52, lower than C5.
        sortByPitch(list);
        QCOMPARE(numbers(list), (QList<int>{52, 60, 64, 67, 0}));
        sortByPitchDescending(list);
        QCOMPARE(numbers(list), (QList<int>{67, 64, 60, 52, 0}));
        // Notes on channel 1 move to channel 3.
        replaceChannel(list, 1, 3);
        QCOMPARE(list.first().channel, 3);
    }
};

// Transposition, ranges, answer comparison, cadences, clicks, rhythm letters and play tracks.
// These need the time-signature and tonality singletons filled from the test database.
class TestNoteListMoves : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase *m_db = nullptr;

private slots:
    void initTestCase()
    {
        // Both tables are read from connections opened from the same test database. A failed setup
        // reports the database's own error text.
        m_db = new velnor::test::TestDatabase;
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY(TTimeSigData::instance().readDB(result, m_db->open()));
        QVERIFY(TTonalityData::instance().load(result, m_db->open()));
    }
    void cleanupTestCase()
    {
        // Both singletons are cleared before the database is deleted, so no loaded table outlives
        // this class.
        TTimeSigData::instance().clear();
        TTonalityData::instance().clear();
        delete m_db;
    }

    void octaves()
    {
        TMidiPlayNoteList list = notes("N116");
        // 116 + 12 = 128 lies past the MIDI top of 127, so the move is refused and the note keeps
        // 116.
        QVERIFY(!octaveUp(list));
        QCOMPARE(list.first().noteNum, 116);
        list = notes("N20N40");
        // The list moves as one block and only as far as its lowest note allows. Three octaves
        // down would take 20 below 0, and two would give -4, so both notes drop one octave to 8
        // and 28.
        shiftOctaves(list, -3);
        QCOMPARE(numbers(list), (QList<int>{8, 28}));
    }

    void semitonesAndKeys()
    {
        TMidiPlayNoteList list = notes("F#B-");
        // Up two semitones, F# becomes G# and B flat becomes C, which crosses into octave 6.
        transposeBySemitones(list, 2);
        QCOMPARE(list.at(0).noteName, N::nnGsh);
        QCOMPARE(list.at(1).noteName, N::nnC);
        QCOMPARE(list.at(1).octave, 6);
        list = notes("CEGF#");
        // C major to G major moves every note up 7 semitones: 60 becomes 67, 64 becomes 71, 67
        // becomes 74, and F# 66 becomes 73, spelled C sharp in the new key.
        transposeToKey(list, TKeySignature(0, true), TKeySignature(1, true), TTonalityClass::tonMajor);
        QCOMPARE(numbers(list), (QList<int>{67, 71, 74, 73}));
        QCOMPARE(list.at(3).noteName, N::nnCsh);
        QCOMPARE(list.at(2).noteName, N::nnD);
        // Going back down 7 restores 60, 64, 67, 66, and 66 is spelled F sharp again.
        transposeToKey(list, TKeySignature(1, true), TKeySignature(0, true), TTonalityClass::tonMajor);
        QCOMPARE(numbers(list), (QList<int>{60, 64, 67, 66}));
        QCOMPARE(list.at(3).noteName, N::nnFsh);
    }

    void startPitch()
    {
        TMidiPlayNoteList list = notes("CEG");
        // The return value is the new first note name. C to E is up 4 semitones, so G becomes G
        // sharp and B follows.
        QCOMPARE(transposeToStartPitch(list, TPitch(N::nnE, 5)), N::nnE);
        QCOMPARE(list.at(1).noteName, N::nnGsh);
        QCOMPARE(list.at(2).noteName, N::nnB);
        list = notes("CEG");
        // Starting on the same pitch leaves the numbers unchanged.
        QCOMPARE(transposeToStartPitch(list, TPitch(N::nnC, 5)), N::nnC);
        QCOMPARE(numbers(list), (QList<int>{60, 64, 67}));
    }

    void scaleDegree()
    {
        // Started on D as the second degree: the key with D as its second degree is C major, and the
        // list moves up by the interval from its tonic to that degree.
        TMidiPlayNoteList list = notes("CDE");
        const TKeySignature signature = transposeToScaleDegree(list, TPitch(N::nnD, 5), TScaDeg(2, 0));
        QCOMPARE(signature.accidentals, 0);
        // The notes end up two semitones higher.
        QCOMPARE(numbers(list), (QList<int>{62, 64, 66}));
        // Started on A as the first degree: A major, three sharps, in the octave of the pitch.
        list = notes("CEG");
        const TKeySignature aMajor = transposeToScaleDegree(list, TPitch(N::nnA, 4), TScaDeg(1, 0));
        QCOMPARE(aMajor.accidentals, 3);
        QVERIFY(aMajor.sharps);
        // The list moves down three semitones, from 60 to 57, to land in octave 4. E becomes C
        // sharp, as in A major.
        QCOMPARE(numbers(list), (QList<int>{57, 61, 64}));
        QCOMPARE(list.at(1).noteName, N::nnCsh);
        list = notes("CDE");
        // The first degree of G major (one sharp) lifts C D E up 7 semitones to G A B.
        transposeToKeyDegree(list, TKey(TTonalityClass::tonMajor, 1, true), TScaDeg(1, 0));
        QCOMPARE(numbers(list), (QList<int>{67, 69, 71}));
    }

    void respelling()
    {
        TMidiPlayNoteList list = notes("G-");
        // G flat is respelled as F sharp in G major. The note number 66 does not change.
        respellInKey(list, TKey(TTonalityClass::tonMajor, 1, true));
        QCOMPARE(list.first().noteName, N::nnFsh);
        QCOMPARE(list.first().noteNum, 66);
        list = notes("F");
        // The key signature raises F to F sharp, so both name and number change to 66.
        applyKeySignature(list, TKeySignature(1, true), TTonalityClass::tonMajor);
        QCOMPARE(list.first().noteName, N::nnFsh);
        QCOMPARE(list.first().noteNum, 66);
        list = notes("F");
        // Only the name is copied: the note reads F sharp but keeps number 65.
        copyAccidentals(list, notes("F#"));
        QCOMPARE(list.first().noteName, N::nnFsh);
        QCOMPARE(list.first().noteNum, 65);
    }

    void ranges()
    {
        TMidiPlayNoteList list = notes("N36N38N40N43");
        // 36 to 43 are moved up two octaves for the treble clef, so the return is 2 and the first
        // note becomes 60.
        QCOMPARE(fitToClefRange(list, TClefTypeClass::ctTreble), 2);
        QCOMPARE(list.first().noteNum, 60);
        QCOMPARE(bestClefForNotes(notes("N46N48N50"), true, false, false, true), 1);
        QCOMPARE(bestClefForNotes(notes("N46N48N50"), false, false, false, false), 4);
        // An empty list gives clef 0.
        QCOMPARE(bestClefForNotes(TMidiPlayNoteList(), true, false, false, true), 0);
        QCOMPARE(clefDistance(notes("N70N72"), 0), 2);
        // For clef 0, 60 and 81 lie inside the range, while 59 and 82 lie outside it.
        QCOMPARE(countInClefRange(notes("N59N60N81N82"), 0), 2);
        int asIs = 0, up = 0, down = 0;
        // Each count is the number of notes outside 60..71 for one placement. As they are, 59 is
        // out (1). One octave up, 71 fits but 72 does not (1). One octave down, 47 and 48 are both
        // out (2).
        countOutsideRange(notes("N59N60"), asIs, up, down, 60, 71);
        QCOMPARE(asIs, 1);
        QCOMPARE(up, 1);
        QCOMPARE(down, 2);
    }

    void comparisons()
    {
        TMidiPlayComparePitch exact;
        QVERIFY(comparePitches(notes("CEG"), notes("CEG"), exact));
        QCOMPARE(exact.exact, 3);
        TMidiPlayComparePitch octave;
        // Every answer note is one octave high, so all three count as octave errors with offset 1,
        // and nothing else is wrong.
        QVERIFY(!comparePitches(notes("CEG"), notes(">CEG"), octave));
        QCOMPARE(octave.octaveWrong, 3);
        QCOMPARE(octave.octaveOffset, 1);
        QVERIFY(octave.onlyOctaveWrong());
        QCOMPARE(octave.octaveText(), QStringLiteral("1 octave too high."));
        TMidiPlayComparePitch spelling;
        // With byNoteNumber false, F flat for E counts as one spelling error instead of a match.
        spelling.byNoteNumber = false;
        QVERIFY(!comparePitches(notes("CEG"), notes("CF-G"), spelling));
        QCOMPARE(spelling.spellingWrong, 1);
        QVERIFY(spelling.onlySpellingWrong());
        TMidiPlayComparePitch extra;
        // An extra trailing note counts in extraNotes, while a missing note counts in wrong.
        QVERIFY(!comparePitches(notes("CEG"), notes("CEGC"), extra));
        QCOMPARE(extra.extraNotes, 1);
        TMidiPlayComparePitch missing;
        QVERIFY(!comparePitches(notes("CEG"), notes("CE"), missing));
        QCOMPARE(missing.wrong, 1);
        TMidiPlayComparePitch skip;
        // With skipFirst, the wrong first note is ignored and only the two remaining notes are
        // totalled.
        skip.skipFirst = true;
        QVERIFY(comparePitches(notes("CEG"), notes("DEG"), skip));
        QCOMPARE(skip.total, 2);
        TMidiPlayComparePitch any;
        // A whole answer one octave low is accepted, with offset -1. If the notes split across
        // octaves, one of them counts as wrong.
        QVERIFY(comparePitchesAnyOctave(notes("CE"), notes("<CE"), any));
        QCOMPARE(any.octaveOffset, -1);
        TMidiPlayComparePitch anyWrong;
        QVERIFY(!comparePitchesAnyOctave(notes("CE"), notes("<C>E"), anyWrong));
        QCOMPARE(anyWrong.wrong, 1);
        TMidiPlayComparePitch chord;
        // Chord comparison ignores order. With G one octave low, two notes are exact and one is an
        // octave error with offset -1.
        QVERIFY(compareChordPitches(notes("CEG"), notes("GCE"), chord));
        TMidiPlayComparePitch chordOctave;
        QVERIFY(!compareChordPitches(notes("CEG"), notes("<G>CE"), chordOctave));
        QCOMPARE(chordOctave.exact, 2);
        QCOMPARE(chordOctave.octaveWrong, 1);
        QCOMPARE(chordOctave.octaveOffset, -1);
        TMidiPlayComparePitch low;
        low.octaveOffset = -2;
        // An offset of -2 gives the plural text for notes that are too low.
        QCOMPARE(low.octaveText(), QStringLiteral("2 octaves too low."));
        QVERIFY(notesEqual(TMidiPlayNoteList(), TMidiPlayNoteList(), true));
        // C5 and B#4 are equal by number but not by spelling.
        QVERIFY(notesEqual(notes("C"), notes("<B#"), true));
        QVERIFY(!notesEqual(notes("C"), notes("<B#"), false));
    }

    void chordsAndCadences()
    {
        TMidiPlayNoteList list = notes("CEG");
        // Three notes become eleven. The chord (0, 0, 2) comes first, then five entries of code 4
        // beginning with a rest, then the chord again.
        applyChordPlayStyle(list, 4);
        QCOMPARE(list.size(), 11);
        QCOMPARE(values(list), (QList<int>{0, 0, 2, 4, 4, 4, 4, 4, 0, 0, 2}));
        QVERIFY(list.at(3).isRest());
        list = notes("CEG");
        // The order is reversed to descending pitch, and each note gets code 8.
        makeChord(list, true, false, 8);
        QCOMPARE(numbers(list), (QList<int>{67, 64, 60}));
        QCOMPARE(values(list), (QList<int>{8, 8, 8}));
        list = notes("L0CEL2G");
        // The root C moves up an octave to 72, and the chord's pattern of length codes is kept.
        invertChord(list);
        QCOMPARE(numbers(list), (QList<int>{64, 67, 72}));
        QCOMPARE(values(list), (QList<int>{0, 0, 2}));
        TMidiPlayNoteList empty;
        // Inverting an empty list must not fail.
        invertChord(empty);
        // The list is replaced by two four-note chords, each closed by a member of code 4. The
        // return value is -4800.
        QCOMPARE(buildKeyCadence(list, TKey::defaultMajor(), 3, false, 4), -4800);
        QCOMPARE(numbers(list), (QList<int>{55, 59, 65, 74, 48, 60, 64, 72}));
        QCOMPARE(values(list), (QList<int>{0, 0, 0, 4, 0, 0, 0, 4}));
        // For D major with true, the cadence starts on 57, ends with a rest, and returns -7200.
        QCOMPARE(buildKeyCadence(list, TKey(TTonalityClass::tonMajor, 2, true), 3, true, 4), -7200);
        QCOMPARE(list.first().noteNum, 57);
        QVERIFY(list.last().isRest());
        // A minor with type 0 starts with the triad A, C, E.
        buildKeyCadence(list, TKey::aMinor(), 0, false, 2);
        QCOMPARE(list.at(0).noteName, N::nnA);
        QCOMPARE(list.at(1).noteName, N::nnC);
        QCOMPARE(list.at(2).noteName, N::nnE);
    }

    void clicks()
    {
        // Two bars of 3/4 give one click per beat: 37 on each downbeat and 42 on the other beats,
        // all code 4, on MIDI percussion channel 10.
        const TMidiPlayNoteList metronome = metronomePattern(TTimeSigClass::ts34, 2, 37, 42);
        QCOMPARE(numbers(metronome), (QList<int>{37, 42, 42, 37, 42, 42}));
        QCOMPARE(values(metronome), (QList<int>{4, 4, 4, 4, 4, 4}));
        QCOMPARE(metronome.first().channel, 10);
        // Zero bars give an empty metronome pattern.
        QVERIFY(metronomePattern(TTimeSigClass::ts34, 0, 37, 42).isEmpty());
        // One bar of 6/8 gives two dotted-quarter clicks. Zero bars still give one click, and 3/8
        // gives three.
        const TMidiPlayNoteList countIn = countInPattern(TTimeSigClass::ts68, 1, 42);
        QCOMPARE(values(countIn), (QList<int>{4, 4}));
        QCOMPARE(countIn.first().dotted, 1);
        QCOMPARE(countInPattern(TTimeSigClass::ts68, 0, 42).size(), 1);
        QCOMPARE(countInPattern(TTimeSigClass::ts38, 1, 42).size(), 3);
    }

    void rhythmLetters_data()
    {
        // The columns are the letters parsed, the expected ticks of each note, and the text
        // written back from the parsed list.
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QString>("written");
        // A dotted quarter is 256 × 1.5 = 384. Quarter triplets are 256 × 2/3, cut to 170. Duplet
        // sixteenths are 64 × 3/2 = 96. An eighth at 5:4 is 128 × 4/5 = 102.4, cut to 102.
        QTest::newRow("dotted") << "C.Q" << QList<int>{384, 128} << "C.Q";
        QTest::newRow("dot after group") << "ttt." << QList<int>{85, 85, 85} << "T8:3:2 qqq";
        QTest::newRow("quarter triplets") << "KKKC" << QList<int>{170, 170, 170, 256} << "T4:3:2 CCCC";
        QTest::newRow("duplet sixteenths") << "GGQ" << QList<int>{96, 96, 128} << "T16:2:3 SSQ";
        QTest::newRow("general tuplet") << "T8:5:4 QQQQQ" << QList<int>{102, 102, 102, 102, 102} << "T8:5:4 QQQQQ";
        // Characters that are not rhythm letters are dropped, and only Q and c are parsed.
        QTest::newRow("stray characters") << "Q_ 9Gc" << QList<int>{128, 256} << "Qc";
        QTest::newRow("notes and rest") << "QQc" << QList<int>{128, 128, 256} << "QQc";
    }
    // Each parsed note is on channel 10 and is either a rest or note 38. Parsing the written text
    // again must give an equal list, so the written form round-trips.
    void rhythmLetters()
    {
        QFETCH(QString, letters);
        QFETCH(QList<int>, ticks);
        QFETCH(QString, written);
        TMidiPlayNoteList list;
        parseRhythmLetters(list, letters);
        QList<int> got;
        for (const TMidiPlayNote &n : list) {
            got << n.ticks();
            QCOMPARE(n.channel, 10);
            QVERIFY(n.isRest() || n.noteNum == 38);
        }
        QCOMPARE(got, ticks);
        QCOMPARE(notesToRhythmLetters(list), written);
        TMidiPlayNoteList again;
        parseRhythmLetters(again, written);
        QCOMPARE(again, list);
    }

    void rhythmLettersSkipValuesWithoutLetters()
    {
        // Code 0 and the sixty-fourth have no letter and are left out, so only the quarter E is
        // written as "C".
        QCOMPARE(notesToRhythmLetters(notes("L0CL64DL4E")), QStringLiteral("C"));
    }

    void playTracks()
    {
        TMidiPlayTrack low(notes("<C<G"), 1, 1, 3);
        QCOMPARE(low.clef, 1);
        QCOMPARE(low.notes.first().channel, 1);
        // On channel 10, each sounding note becomes the program's drum, 38, spelled D3, while the
        // rest stays a rest.
        TMidiPlayTrack drums(notes("CRD"), 10, 38, 4);
        QCOMPARE(drums.notes.at(0).noteNum, 38);
        QCOMPARE(drums.notes.at(0).noteName, N::nnD);
        QCOMPARE(drums.notes.at(0).octave, 3);
        QVERIFY(drums.notes.at(1).isRest());
        // On the drum channel, resetProgram keeps 38, and setInstrument(0) leaves no sounding
        // note.
        drums.resetProgram();
        QCOMPARE(drums.program, 38);
        drums.setInstrument(0);
        QCOMPARE(firstSoundingIndex(drums.notes), -1);
        TMidiPlayTracks record;
        record.appendTrack(TMidiPlayTrack(notes("C_CL8D"), 1, 1, 1));
        record.appendTrack(TMidiPlayTrack(notes("L16CD"), 2, 1, 2));
        record.appendTrack(TMidiPlayTrack(1, 1, 3));
        // Across all tracks, the shortest value is the sixteenth of 64 from the second track. The
        // empty third track does not change the result.
        QCOMPARE(tracksShortestTiedLength(record), 64);
    }

    // The channel operations of play tracks, step by step on a melody with a rest: the channel
    // reaches every note, a drum channel makes every sounding note the drum of its program, and
    // nothing else changes a pitch or a program.
    void playTrackChannels_data()
    {
        // Each row starts from two tracks built from "CRD" on channel 3 with program 5. Per-track
        // steps act on both tracks, and "list" steps run once on the pair.
        QTest::addColumn<QStringList>("steps");  // operation and value; "list" steps act on a list of two
        QTest::addColumn<int>("channel");        // of every note afterwards
        QTest::addColumn<QList<int>>("pitches"); // note numbers of the notes, rests 0
        QTest::addColumn<int>("program");
        const QList<int> melody{60, 0, 62};
        QTest::newRow("made on a melodic channel") << QStringList() << 3 << melody << 5;
        QTest::newRow("set channel") << QStringList{"setChannel 7"} << 7 << melody << 5;
        QTest::newRow("instrument on a melodic channel") << QStringList{"setInstrument 42"} << 3 << melody << 42;
        QTest::newRow("to the drum channel, then a drum")
            << QStringList{"setChannel 10", "setInstrument 38"} << 10 << QList<int>{38, 0, 38} << 38;
        QTest::newRow("channel field applied") << QStringList{"field 4", "applyChannel 0"} << 4 << melody << 5;
        QTest::newRow("channel 0 leaves the notes") << QStringList{"field 0", "applyChannel 0"} << 3 << melody << 5;
        QTest::newRow("drum channel applied with its program")
            << QStringList{"program 40", "field 10", "applyChannel 0"} << 10 << QList<int>{40, 0, 40} << 40;
        QTest::newRow("drum channel without a program keeps pitches")
            << QStringList{"program 0", "field 10", "applyChannel 0"} << 10 << melody << 0;
        // After resetProgram, a melodic track reads program 1.
        QTest::newRow("melodic program reset") << QStringList{"setInstrument 42", "resetProgram 0"} << 3 << melody << 1;
        QTest::newRow("drum program kept")
            << QStringList{"setChannel 10", "setInstrument 38", "resetProgram 0"} << 10 << QList<int>{38, 0, 38} << 38;
        QTest::newRow("list channels applied") << QStringList{"field 9", "list applyTrackChannels"} << 9 << melody << 5;
        QTest::newRow("list programs reset") << QStringList{"program 30", "list resetTrackPrograms"} << 3 << melody << 1;
    }
    void playTrackChannels()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, channel);
        QFETCH(QList<int>, pitches);
        QFETCH(int, program);
        TMidiPlayTrackList list{TMidiPlayTrack(notes("CRD"), 3, 5, 1), TMidiPlayTrack(notes("CRD"), 3, 5, 2)};
        // Each step is split into an operation and an argument. A "list" step matches none of the
        // per-track branches, so it falls through them and then runs once on the whole list.
        for (const QString &step : steps) {
            const QString op = step.section(' ', 0, 0);
            const QString arg = step.section(' ', 1, 1);
            for (TMidiPlayTrack &track : list) {
                const int value = arg.toInt();
                if (op == "setChannel")
                    track.setChannel(value);
                else if (op == "setInstrument")
                    track.setInstrument(value);
                else if (op == "field")
                    track.channel = value;
                else if (op == "program")
                    track.program = value;
                else if (op == "applyChannel")
                    track.applyChannel();
                else if (op == "resetProgram")
                    track.resetProgram();
            }
            if (op == "list" && arg == "applyTrackChannels")
                applyTrackChannels(list);
            else if (op == "list" && arg == "resetTrackPrograms")
                resetTrackPrograms(list);
        }
        // Each track is checked: its program, its note count, the channel of every note, and the
        // pitch of every sounding note. A rest must sit exactly where the expected pitch is 0.
        for (const TMidiPlayTrack &track : list) {
            QCOMPARE(track.program, program);
            QCOMPARE(track.notes.size(), pitches.size());
            for (int i = 0; i < pitches.size(); ++i) {
                QCOMPARE(track.notes.at(i).channel, channel);
                QCOMPARE(track.notes.at(i).isRest(), pitches.at(i) == 0);
                if (pitches.at(i) != 0)
                    QCOMPARE(track.notes.at(i).noteNum, pitches.at(i));
            }
        }
    }
};

VELNOR_TEST_CLASS(TestPlayNotes);
VELNOR_TEST_CLASS(TestNoteListMoves);

#include "tst_notelists.moc"
