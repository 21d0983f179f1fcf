// Keys against the circle of fifths: tonics per signature, scale rows by their interval patterns,
// relative minors, harmonic minor's raised 7th, pentatonics; key codes, respelling, transposition,
// names, and the tonality data loaded from the real database.
#include "tests/support/testmain.h"
#include "tests/support/testdatabase.h"

#include "core/random.h"
#include "core/taskresult.h"
#include "theory/key.h"
#include "theory/keychoices.h"
#include "theory/timesig.h"

#include <QSqlQuery>
#include <QtTest/QTest>

namespace key_test {

using N = TNoteNameClass;
using T = TTonalityClass;

// Pitch class in 0 to 11 from the note number in octave 5, wrapped so that spellings that cross
// the octave, such as Cb (59), come out as 11.
int pcOf(TNoteName n) { return ((noteNumber(n, 5) % 12) + 12) % 12; }

// Oracle: walking the circle of fifths, n sharps put the major tonic n fifths above C, n flats n fifths
// below; the tonic's letter moves 4 letters up (or 3) per fifth.
struct Tonic {
    int letter;
    int pc;
};
// Each fifth moves the tonic 4 letters and 7 semitones up with sharps, or 3 letters and 7
// semitones down with flats. For example, 3 flats gives letter 9 % 7 = 2 (E) and pitch class (-21
// % 12 + 12) % 12 = 3: Eb.
Tonic majorTonic(int count, bool sharps)
{
    if (sharps)
        return {(4 * count) % 7, (7 * count) % 12};
    return {(3 * count) % 7, ((-7 * count) % 12 + 12) % 12};
}

// pattern gives semitones above the tonic and letterSteps the letter offsets. Slots past the
// pattern must be nnNone, because pentatonic rows keep seven slots.
void checkRow(const TNoteNameRow &row, int tonicLetter, int tonicPc, const QList<int> &pattern,
              const QList<int> &letterSteps)
{
    QCOMPARE(row.size(), 7);
    for (int i = 0; i < pattern.size(); ++i) {
        QCOMPARE(noteLetter(row.at(i)), (tonicLetter + letterSteps.at(i)) % 7);
        QCOMPARE(pcOf(row.at(i)), (tonicPc + pattern.at(i)) % 12);
    }
    for (int i = pattern.size(); i < 7; ++i)
        QCOMPARE(row.at(i), N::nnNone);
}

// Clears the tonality singleton when the test leaves scope, including when a failing QCOMPARE
// returns early, so later tests start with no loaded data.
struct TonalityReset {
    ~TonalityReset() { TTonalityData::instance().clear(); }
};

} // namespace key_test

using namespace key_test;

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void scaleRowsFollowTheCircleOfFifths()
    {
        const QList<int> steps7{0, 1, 2, 3, 4, 5, 6};
        for (bool sharps : {true, false}) {
            for (int n = 0; n <= 7; ++n) {
                const Tonic t = majorTonic(n, sharps);
                const TNoteNameRow major = scaleRow(T::tonMajor, sharps, n);
                checkRow(major, t.letter, t.pc, {0, 2, 4, 5, 7, 9, 11}, steps7);
                // The signature: exactly n sharps (or flats), no other accidental.
                int count = 0;
                for (TNoteName note : major) {
                    // Accidental index 2 is taken as natural, so subtracting 2 gives a signed
                    // count from -2 to 2.
                    const int acc = accidentalIndex(note) - 2;
                    QVERIFY(acc == 0 || acc == (sharps ? 1 : -1));
                    count += acc != 0;
                }
                QCOMPARE(count, n);
                // Relative minor: a minor third below the major tonic, on the 6th letter.
                const int minorLetter = (t.letter + 5) % 7;
                const int minorPc = (t.pc + 9) % 12;
                // The melodic-minor row follows the natural-minor pattern with a 10-semitone 7th;
                // harmonic minor raises it to 11.
                checkRow(scaleRow(T::tonMelodicMinor, sharps, n), minorLetter, minorPc, {0, 2, 3, 5, 7, 8, 10}, steps7);
                checkRow(scaleRow(T::tonHarmonicMinor, sharps, n), minorLetter, minorPc, {0, 2, 3, 5, 7, 8, 11}, steps7);
                checkRow(scaleRow(T::tonMinorPentatonic, sharps, n), minorLetter, minorPc, {0, 3, 5, 7, 10}, {0, 2, 3, 4, 6});
                checkRow(scaleRow(T::tonMajorPentatonic, sharps, n), t.letter, t.pc, {0, 2, 4, 7, 9}, {0, 1, 2, 4, 5});
                // The Dorian row is the signature's major row unchanged.
                QCOMPARE(scaleRow(T::tonDorian, sharps, n), major);
                // tonicPitchClass is not wrapped: Cb major gives -1 rather than the oracle's 11.
                // The major tonic class on the next line is wrapped explicitly.
                QCOMPARE(TKey(T::tonMajor, n, sharps).tonicPitchClass(), n == 7 && !sharps ? -1 : t.pc);
                QCOMPARE(((TKey(T::tonHarmonicMinor, n, sharps).majorTonicPitchClass() % 12) + 12) % 12, t.pc);
            }
        }
        QCOMPARE(scaleRow(T::tonMajor, true, 0), scaleRow(T::tonMajor, false, 0));
        QCOMPARE(scaleRow(T::tonMinorPentatonic, false, 7),
                 (TNoteNameRow{N::nnAfl, N::nnCfl, N::nnDfl, N::nnEfl, N::nnGfl, N::nnNone, N::nnNone}));
        // The harmonic minor 7th is raised: G# minor gives F##, C minor gives B, and Ab minor
        // gives G. The melodic-minor A minor keeps G.
        QCOMPARE(TKey(T::tonHarmonicMinor, 5, true).degreeNote(7), N::nnFshsh);
        QCOMPARE(TKey(T::tonHarmonicMinor, 3, false).degreeNote(7), N::nnB);
        QCOMPARE(TKey(T::tonHarmonicMinor, 7, false).degreeNote(7), N::nnG);
        QCOMPARE(TKey::aMinor().degreeNote(7), N::nnGsh);
        QCOMPARE(TKey(T::tonMelodicMinor, 0, true).degreeNote(7), N::nnG);
        // Degrees past the scale's length, and 0, give nnNone.
        QCOMPARE(TKey(T::tonMajorPentatonic, 2, true).degreeNote(6), N::nnNone);
        QCOMPARE(TKey(T::tonMajor, 0, true).degreeNote(8), N::nnNone);
        QCOMPARE(TKey(T::tonMajor, 0, true).degreeNote(0), N::nnNone);
        QCOMPARE(TKey(T::tonMajor, 7, false).tonicPitchClass(), -1);
        QCOMPARE(TKey(T::tonMajor, 5, true).tonicPitchClass(), 11);
        QCOMPARE(TKey(T::tonMajor, 7, true).tonicPitchClass(), 1);
    }

    void keyCodes()
    {
        // Codes of keys that differ only by signature differ by the signed count: C major is 263
        // and Eb major (three flats) 260; A minor is 519 and F# minor (three sharps) 522.
        QCOMPARE(TKey::defaultMajor().toCode(), 263);
        QCOMPARE(TKey::aMinor().toCode(), 519);
        QCOMPARE(TKey(T::tonMajor, 3, false).toCode(), 260);
        QCOMPARE(TKey(T::tonHarmonicMinor, 3, true).toCode(), 522);
        QVERIFY(TKey::fromCode(263).keySignature.sharps);
        QCOMPARE(TKey::fromCode(1030), TKey(T::tonMinorPentatonic, 1, false));
        QCOMPARE(TKey::fromCode(1030).tonic(), N::nnD);
        // Every tonality value from 1 to 5 with every signed count from -7 to 7 must survive
        // encoding and decoding.
        for (int t = 1; t <= 5; ++t)
            for (int s = -7; s <= 7; ++s) {
                const TKey k = TKey::fromSignedCount(s, TTonality(t));
                QCOMPARE(TKey::fromCode(k.toCode()), k);
            }
        // A tonic with no signature of seven or fewer accidentals (D# major) gives tonNone, as
        // does an unsupported mode such as Lydian.
        QCOMPARE(TKey::fromTonic(T::tonMajor, N::nnEfl), TKey(T::tonMajor, 3, false));
        QCOMPARE(TKey::fromTonic(T::tonHarmonicMinor, N::nnFsh), TKey(T::tonHarmonicMinor, 3, true));
        QCOMPARE(TKey::fromTonic(T::tonMajor, N::nnDsh).keyTonality, T::tonNone);
        QCOMPARE(TKey::fromTonic(T::tonLydian, N::nnC).keyTonality, T::tonNone);
        QCOMPARE(TKey(T::tonMajor, 2, true).relativeKey(), TKey(T::tonHarmonicMinor, 2, true));
        // A Dorian key is invalid even though scaleRow fills a row for it.
        QVERIFY(!TKey(T::tonDorian, 0, true).isValid());
        QVERIFY(TKey(T::tonMajorPentatonic, 7, false).isValid());
    }

    void degreeIntervalsOfEveryKey()
    {
        using I = TIntervalNameClass;
        const TIntervalName major[7] = {I::intUnison, I::intMaj2, I::intMaj3, I::intPer4, I::intPer5, I::intMaj6, I::intMaj7};
        const TIntervalName harmonic[7] = {I::intUnison, I::intMaj2, I::intMin3, I::intPer4, I::intPer5, I::intMin6, I::intMaj7};
        const TIntervalName natural[7] = {I::intUnison, I::intMaj2, I::intMin3, I::intPer4, I::intPer5, I::intMin6, I::intMin7};
        for (int s = -7; s <= 7; ++s) {
            for (int d = 1; d <= 7; ++d) {
                QCOMPARE(TKey::fromSignedCount(s, T::tonMajor).degreeInterval(TScaDeg(d, 0)), major[d - 1]);
                QCOMPARE(TKey::fromSignedCount(s, T::tonHarmonicMinor).degreeInterval(TScaDeg(d, 0)), harmonic[d - 1]);
                // Melodic minor here gives the natural minor's degree intervals, including the
                // minor 7th.
                QCOMPARE(TKey::fromSignedCount(s, T::tonMelodicMinor).degreeInterval(TScaDeg(d, 0)), natural[d - 1]);
            }
            // The relative minor's tonic is the major key's 6th degree.
            const TKey major = TKey::fromSignedCount(s, T::tonMajor);
            QCOMPARE(major.relativeKey().tonic(), major.degreeNote(6));
        }
    }

    void degreesAndSpelling()
    {
        const TKey d(T::tonMajor, 2, true);
        const TKey c = TKey::defaultMajor();
        QCOMPARE(d.scaleDegree(N::nnFsh), TScaDeg(3, 0));
        QCOMPARE(c.scaleDegree(N::nnFsh), TScaDeg(4, 1));
        QCOMPARE(c.scaleDegree(N::nnBfl), TScaDeg(7, -1));
        QCOMPARE(c.scaleDegree(N::nnCshsh), TScaDeg(1, 1));
        QCOMPARE(c.scaleDegree(N::nnNone), TScaDeg(0, 0));
        // Gb in D major is respelled to the key's own F# of the same sound.
        QCOMPARE(d.spellInKey(N::nnGfl), N::nnFsh);
        QCOMPARE(c.spellInKey(N::nnFsh), N::nnF);
        QCOMPARE(c.noteName(TScaDeg(4, 1)), N::nnFsh);
        // Degree 7 lowered three times would need more than double flats and gives nnNone.
        QCOMPARE(c.noteName(TScaDeg(7, -3)), N::nnNone);
        QCOMPARE(c.degreeInterval(TScaDeg(3, -1)), TIntervalNameClass::intMin3);
        QCOMPARE(TKey(T::tonMajor, 3, true).degreeInterval(TScaDeg(7, 0)), TIntervalNameClass::intMaj7);
        // With C5 at 60, the degree's note at number 67 is G5.
        QCOMPARE(c.degreePitch(67, TScaDeg(5, 0)), TPitch(N::nnG, 5));
        QVERIFY(c.degreesSoundAlike(TScaDeg(4, 1), TScaDeg(5, -1)));
        int counter = 0;
        QCOMPARE(c.stepNote(N::nnC, 1, true, &counter), N::nnB);
        QCOMPARE(counter, -1);
        // The target keeps the octave number: C5 moved to degree 7 gives B5, not B4, and moving
        // back from B5 gives C5.
        QCOMPARE(c.movePitchToDegree(TPitch(N::nnC, 5), TScaDeg(1, 0), TScaDeg(7, 0)), TPitch(N::nnB, 5));
        QCOMPARE(c.movePitchToDegree(TPitch(N::nnC, 5), TScaDeg(2, 0), TScaDeg(7, 0)), TPitch(N::nnB, 5));
        QCOMPARE(c.movePitchToDegree(TPitch(N::nnB, 5), TScaDeg(7, 0), TScaDeg(1, 0)), TPitch(N::nnC, 5));
        QCOMPARE(c.signatureWithTonic(N::nnC), 0);
        QCOMPARE(TKey(T::tonHarmonicMinor, 0, false).signatureWithTonic(N::nnBfl), 5);
        QCOMPARE(c.signatureWithDegreeNote(N::nnDsh, 1), -1);
    }

    void transpositionAndTonics()
    {
        // The same expectations must hold for twenty seeds, so any random choice inside
        // transposition must not change these results.
        for (unsigned seed = 1; seed <= 20; ++seed) {
            seedRandom(seed);
            // C up a Major 3rd gives E major; another Major 3rd would be G# major with eight
            // sharps, so it comes back as Ab major with four flats.
            const TKey e = TKey::defaultMajor().transpose(TIntervalNameClass::intMaj3, TDirectionClass::dirUp, T::tonNone);
            QCOMPARE(e, TKey(T::tonMajor, 4, true));
            QCOMPARE(e.transpose(TIntervalNameClass::intMaj3, TDirectionClass::dirUp, T::tonNone),
                     TKey(T::tonMajor, 4, false));
            QCOMPARE(TKey::aMinor().transpose(TIntervalNameClass::intMin3, TDirectionClass::dirUp, T::tonNone),
                     TKey(T::tonHarmonicMinor, 3, false));
            // The tonality argument overrides the source: C down a 5th with harmonic minor gives F
            // minor, four flats.
            QCOMPARE(TKey::defaultMajor().transpose(TIntervalNameClass::intPer5, TDirectionClass::dirDown, T::tonHarmonicMinor),
                     TKey(T::tonHarmonicMinor, 4, false));
            TKey k(T::tonMajor, 0, true);
            // D# major would need nine sharps, so setTonic picks Eb, returns it and sets three
            // flats; Db minor would need eight flats and becomes C# minor.
            QCOMPARE(k.setTonic(N::nnDsh, 1), N::nnEfl);
            QCOMPARE(k, TKey(T::tonMajor, 3, false));
            TKey m(T::tonHarmonicMinor, 0, true);
            QCOMPARE(m.setTonic(N::nnDfl, 1), N::nnCsh);
            QCOMPARE(m, TKey(T::tonHarmonicMinor, 4, true));
            TKey a(T::tonMajor, 0, true);
            QCOMPARE(a.setTonic(N::nnC, 1), N::nnC);
            QCOMPARE(a.keySignature.accidentals, 0);
            // Every transposition of every major and minor key lands on a key whose tonic is the moved tonic.
            using I = TIntervalNameClass;
            for (TIntervalName interval : {I::intMin2, I::intMaj2, I::intMin3, I::intMaj3, I::intPer4, I::intAug4,
                                           I::intPer5, I::intMin6, I::intMaj6, I::intMin7, I::intMaj7}) {
                for (TDirection dir : {TDirectionClass::dirUp, TDirectionClass::dirDown}) {
                    const int shift = (dir == TDirectionClass::dirUp ? 1 : -1) * intervalSemitones(interval);
                    for (int s = -7; s <= 7; ++s) {
                        for (TTonality ton : {T::tonMajor, T::tonHarmonicMinor}) {
                            const TKey from = TKey::fromSignedCount(s, ton);
                            const TKey to = from.transpose(interval, dir, T::tonNone);
                            QVERIFY(to.isValid());
                            QCOMPARE(to.keyTonality, ton);
                            // The tonic's pitch class must move by the interval's semitones,
                            // wrapped into 0 to 11, for every key and direction.
                            QCOMPARE(pcOf(to.tonic()), ((pcOf(from.tonic()) + shift) % 12 + 12) % 12);
                        }
                    }
                }
            }
            TKey r;
            r.setRandom();
            QVERIFY(r.isValid() && (r.keyTonality == T::tonMajor || r.keyTonality == T::tonHarmonicMinor));
            // With these arguments the result must be major with at most 2 accidentals.
            r.setRandomLimited(true, 2);
            QVERIFY(r.keySignature.accidentals <= 2 && r.keyTonality == T::tonMajor);
            QVERIFY(TKey::aMinor().prefersSharps());
            QVERIFY(!TKey(T::tonMajor, 1, false).prefersSharps());
        }
    }

    void namesAndLists()
    {
        TIntTextList names;
        keySignatureNames(names);
        // Signature names run from 7 sharps down to 7 flats, 15 entries, with 0 named "None".
        QCOMPARE(names.size(), 15);
        QCOMPARE(names.first().value, 7);
        QCOMPARE(names.first().text, QStringLiteral("7 Sharps"));
        QCOMPARE(names.last().value, -7);
        QCOMPARE(textOfValue(names, 0), QStringLiteral("None"));
        QCOMPARE(textOfValue(names, -1), QStringLiteral("1 Flat"));
        keyNoteNames(names);
        // The 21 entries are seven letters times flat, natural and sharp, from Cb to B#.
        QCOMPARE(names.size(), 21);
        QCOMPARE(names.first().value, int(N::nnCfl));
        QCOMPARE(names.last().text, QStringLiteral("B#"));
        keySearchNames(names);
        QCOMPARE(names.size(), 60);
        QCOMPARE(names.at(0).text, QStringLiteral("Cmajor"));
        QCOMPARE(names.at(1).text, QStringLiteral("C major"));
        QCOMPARE(names.at(3).text, QStringLiteral("A minor"));
        // A search name maps to the same code toCode gives Eb major.
        QCOMPARE(valueOfText(names, QStringLiteral("Eb major"), 0), 260);

        TKeyList keys;
        appendKey(keys, T::tonHarmonicMinor, 2, true);
        appendKey(keys, T::tonMajor, 2, true);
        appendKey(keys, T::tonMajor, 2, false);
        appendKey(keys, T::tonMajor, 0, true);
        QCOMPARE(TKey::countTonality(keys, T::tonMajor), 3);
        // Sorted order puts C major first, 2 flats before 2 sharps, and the minor key last.
        sortKeys(keys);
        QCOMPARE(keys.at(0), TKey(T::tonMajor, 0, true));
        QCOMPARE(keys.at(1), TKey(T::tonMajor, 2, false));
        QCOMPARE(keys.at(3).keyTonality, T::tonHarmonicMinor);
        TKeyList minors;
        keysOfTonality(keys, minors, T::tonHarmonicMinor);
        QCOMPARE(minors.size(), 1);
        // With one candidate the random pick is determined; an empty list gives a tonNone key.
        QCOMPARE(TKey::randomKey(keys, T::tonHarmonicMinor), minors.first());
        QCOMPARE(TKey::randomKey(TKeyList(), T::tonNone), TKey(T::tonNone, 0, false));
        removeTonality(keys, T::tonMajor);
        QCOMPARE(keys.size(), 1);
        const QList<TKeySignature> sigs{TKeySignature(0, true), TKeySignature(2, false), TKeySignature(2, true)};
        // The lookup takes a signed count: 2 finds the two-sharp entry, -2 the two-flat one, and a
        // missing signature gives -1.
        QCOMPARE(indexOfKeySignature(sigs, 2), 2);
        QCOMPARE(indexOfKeySignature(sigs, -2), 1);
        QCOMPARE(indexOfKeySignature(sigs, 0), 0);
        QCOMPARE(indexOfKeySignature(sigs, 3), -1);
    }

    void tonalityDataFromDatabase()
    {
        TonalityReset reset;
        // Before loading every key name falls back to the default item.
        TTonalityData::instance().clear();
        // Before loading, names fall back to the default item, so A minor reads as "A Major" and a
        // pentatonic key has 7 steps.
        QCOMPARE(TKey::aMinor().name(), QStringLiteral("A Major"));
        QCOMPARE(TKey(T::tonMajorPentatonic, 0, true).stepCount(), 7);

        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        TTaskResult result;
        QVERIFY2(TTonalityData::instance().load(result, db.open()), qPrintable(result.message));
        // The loaded table provides 10 tonalities, and names and step counts now come from their
        // rows.
        QCOMPARE(TTonalityData::instance().count(), 10);
        QCOMPARE(TKey::aMinor().name(), QStringLiteral("A Minor"));
        QCOMPARE(TKey(T::tonMelodicMinor, 1, false).name(), QStringLiteral("D Minor"));
        QCOMPARE(TKey(T::tonMajor, 3, false).name(), QStringLiteral("Eb Major"));
        QCOMPARE(TKey(T::tonMinorPentatonic, 0, true).name(), QStringLiteral("A Minor Pentatonic"));
        QCOMPARE(TKey(T::tonMajorPentatonic, 0, true).stepCount(), 5);
        QCOMPARE(TTonalityData::instance().item(T::tonMinorPentatonic).validDegrees, (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(TTonalityData::instance().item(T::tonPhrygian).isMinor);
        QVERIFY(!TTonalityData::instance().item(T::tonLydian).isMinor);
        TIntTextList names;
        TTonalityData::instance().tonalityNames(names);
        // Value 3 is absent from the tonality name list.
        QCOMPARE(indexOfValue(names, 3), -1);
        QCOMPARE(textOfValue(names, 2), QStringLiteral("Minor"));
        QCOMPARE(names.first().value, 1);
        // In a minor pentatonic key only its five degrees count.
        QCOMPARE(TKey(T::tonMinorPentatonic, 0, true).scaleDegree(N::nnB), TScaDeg(-1, -1));

        // A row without valid degrees gets 1 to its step count.
        QSqlQuery q(db.open());
        QVERIFY(q.exec("UPDATE C_TONALITY SET VALID_DEGREES = '' WHERE TONALITY_NUM = 5"));
        // Loading again on the same singleton replaces the earlier data with the edited rows.
        QVERIFY(TTonalityData::instance().load(result, db.open()));
        QCOMPARE(TTonalityData::instance().item(T::tonMajorPentatonic).validDegrees, (QList<int>{1, 2, 3, 4, 5}));

        // A failing statement leaves the data empty and the failure in the result.
        QVERIFY(q.exec("DROP TABLE C_TONALITY"));
        QVERIFY(!TTonalityData::instance().load(result, db.open()));
        QCOMPARE(result.code, 15);
        QCOMPARE(TTonalityData::instance().count(), 0);
        // The failed load also discarded the data loaded before, so names fall back to the default
        // again.
        QCOMPARE(TKey::aMinor().name(), QStringLiteral("A Major"));
    }

    // The tonics a starting pitch offers: flat, natural and sharp of each letter in letter order.
    void tonicChoices()
    {
        // Entry i is letter i/3 with suffix i%3. For example, entry 4 is D natural, and each
        // entry's value must be what parsing its own text gives.
        const TIntTextList list = keyTonicChoices();
        QCOMPARE(list.size(), 21);
        const QString letters = QStringLiteral("CDEFGAB");
        const QStringList suffixes{QStringLiteral("b"), QString(), QStringLiteral("#")};
        for (int i = 0; i < list.size(); ++i) {
            const QString expected = letters.at(i / 3) + suffixes.at(i % 3);
            QCOMPARE(list.at(i).text, expected);
            TNoteName parsed = TNoteNameClass::nnNone;
            QVERIFY(noteNameFromText(expected, parsed));
            QCOMPARE(list.at(i).value, int(parsed));
        }
    }
};
VELNOR_TEST_CLASS(TestKeys);

#include "tst_key.moc"
