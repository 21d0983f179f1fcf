// The interval table and interval arithmetic against a brute-force computation from letter names and
// accidentals: letter steps, semitones, and the quality by its distance from the major or perfect size.
#include "tests/support/testmain.h"

#include "core/random.h"
#include "theory/interval.h"

#include <QtTest/QTest>

namespace interval_test {

using I = TIntervalNameClass;
using N = TNoteNameClass;

// Semitones above C of each natural letter, C to B; the same numbers are the major or perfect size
// of a simple interval of that many letter steps. For example, entry 4 (G, or a 5th) is 7.
const int majorOrPerfect[7] = {0, 2, 4, 5, 7, 9, 11};
// Indexed by letter steps from 0 to 14, so entry 7 is the octave and entry 14 the double octave;
// oracleName ends each long name with the entry for its step count.
const char *const numbers[15] = {"Unison", "2nd", "3rd", "4th", "5th", "6th", "7th", "Octave",
                                 "9th", "10th", "11th", "12th", "13th", "14th", "15th"};

// A pitch broken into a letter index, a signed accidental count and an octave, read from the
// printed note name rather than from the enumeration values.
struct Spelled {
    int letter;     // 0 C .. 6 B
    int accidental; // -2 .. 2
    int octave;
};

// Takes the first character of the name as the letter and counts each further character as +1 for
// '#' and -1 for anything else. For example, a name printed "Ebb" gives letter 2 and accidental
// -2.
Spelled spelled(const TPitch &p)
{
    const QString text = noteNameText(p.noteName);
    Spelled s{int(QStringLiteral("CDEFGAB").indexOf(text.at(0))), 0, p.octave};
    for (int i = 1; i < text.size(); ++i)
        s.accidental += text.at(i) == QLatin1Char('#') ? 1 : -1;
    return s;
}

// Absolute semitone number: 12 per octave, plus the letter's natural offset, plus the accidentals.
// For example, C#5 is 60+0+1 = 61 and Cb5 is 59, which equals B4 (48+11); enharmonic pitches
// across an octave boundary therefore agree.
int oracleSemitones(const Spelled &s)
{
    return s.octave * 12 + majorOrPerfect[s.letter] + s.accidental;
}

// Unisons, 4ths, 5ths and their compounds (steps modulo 7 equal to 0, 3 or 4) take perfect
// qualities; all other sizes take major and minor. For example, 7 steps (the octave) and 10 steps
// (the 11th) both count as perfect.
bool isPerfectKind(int steps)
{
    const int k = steps % 7;
    return k == 0 || k == 3 || k == 4;
}

// The long name a brute-force reading gives to a generic interval of that many steps and semitones.
QString oracleName(int steps, int semitones)
{
    // The major or perfect size, plus 12 for each whole octave of letter steps. For example, 9
    // steps (a 10th) gives 4+12 = 16.
    const int reference = majorOrPerfect[steps % 7] + 12 * (steps / 7);
    int deviation = semitones - reference;
    static const char *const multiples[6] = {"", "", "Double ", "Triple ", "Quadruple ", "Quintuple "};
    QString quality;
    // A perfect kind reads the deviation directly: 0 is perfect, and plus or minus n is n-fold
    // augmented or diminished. An imperfect kind uses 0 for major and -1 for minor; it shifts
    // lower values up by one, so -2 becomes a single diminution and -3 a double one.
    if (isPerfectKind(steps)) {
        if (deviation == 0)
            quality = QStringLiteral("Perfect");
    } else {
        if (deviation == 0)
            quality = QStringLiteral("Major");
        else if (deviation == -1)
            quality = QStringLiteral("Minor");
        else if (deviation < -1)
            deviation += 1; // below minor, each further semitone is one more degree of diminution
    }
    // An empty quality means the size is augmented or diminished. Entries 0 and 1 of multiples are
    // blank, so a single alteration gets no prefix. For example, 2 steps with 1 semitone has
    // deviation -3, shifted to -2, which reads "Double Diminished 3rd". The ranges the tests walk
    // keep the absolute deviation at 5 or less.
    if (quality.isEmpty())
        quality = QLatin1String(multiples[qAbs(deviation)]) + (deviation > 0 ? "Augmented" : "Diminished");
    return quality + QLatin1Char(' ') + QLatin1String(numbers[steps]);
}

// The table keeps a historical spelling in the long names of the diminished ninths.
QString normalised(QString name)
{
    // Replaces every occurrence, and a name already spelled "Diminished" passes through unchanged,
    // so it can be applied to every row.
    return name.replace(QStringLiteral("Diminshed"), QStringLiteral("Diminished"));
}

// Maps a quality to the one an inversion gives. Major and minor swap by rewriting the first five
// characters; augmented becomes diminished, and otherwise diminished becomes augmented. Any
// Double/Triple prefix and the number are kept, and a "Perfect" name matches no case and comes
// back unchanged.
QString swappedQuality(QString name)
{
    if (name.startsWith(QLatin1String("Major")))
        return name.replace(0, 5, QStringLiteral("Minor"));
    if (name.startsWith(QLatin1String("Minor")))
        return name.replace(0, 5, QStringLiteral("Major"));
    if (name.contains(QLatin1String("Augmented")))
        return name.replace(QStringLiteral("Augmented"), QStringLiteral("Diminished"));
    return name.replace(QStringLiteral("Diminished"), QStringLiteral("Augmented"));
}

// Everything before the last space. For example, "Double Augmented 4th" gives "Double Augmented";
// a name with no space has no space index (-1), and QString::left then returns the whole string.
QString qualityOf(const QString &name)
{
    return name.left(name.lastIndexOf(QLatin1Char(' ')));
}

} // namespace interval_test

using namespace interval_test;

// Checks the interval table row by row against the oracle, then the interval between every pair of
// spellings, adding intervals to pitches, conversions, note-name lookup and the conflict rules for
// interval lists.
class TestIntervals : public QObject
{
    Q_OBJECT
private slots:
    void everyRowAgreesWithTheory()
    {
        // Counts table rows as the loops produce them. The table must therefore list groups by
        // ascending step count and, within a group, every semitone size in ascending order with no
        // gaps; the check after the loops requires the tritone row to follow directly.
        int expectedRow = 0;
        for (int steps = 0; steps <= 14; ++steps) {
            // Every size a perfect or imperfect interval can take from quadruply diminished to
            // quadruply augmented (quintuple for 4ths/5ths and 11ths/12ths), ascending.
            const int reference = majorOrPerfect[steps % 7] + 12 * (steps / 7);
            // A perfect kind spans -4 to +4 around its reference; an imperfect kind spans -5 to
            // +4, because minor takes one extra semitone below major. 4ths widen to +5 and 5ths to
            // -5. For example, the 4th has reference 5, low 1 (Quadruple Diminished) and high 10
            // (Quintuple Augmented), which gives 10 rows.
            int low = isPerfectKind(steps) ? reference - 4 : reference - 5;
            int high = reference + 4;
            if (steps % 7 == 3)
                high = reference + 5;
            if (steps % 7 == 4)
                low = reference - 5;
            // The group's first row must be the row the walk has reached before the group starts.
            QCOMPARE(int(intervalGroupFirst(steps)), expectedRow);
            for (int semis = low; semis <= high; ++semis, ++expectedRow) {
                QCOMPARE(intervalSteps(expectedRow), steps);
                QCOMPARE(intervalSemitones(expectedRow), semis);
                // The stored long name, with the historical misspelling normalised, must equal the
                // name the oracle builds from steps and semitones.
                QCOMPARE(normalised(intervalSourceName(expectedRow)), oracleName(steps, semis));
                // Lookup by steps and semitones must find the same row, so it is the exact inverse
                // of the two accessors above.
                QCOMPARE(intervalForSteps(steps, semis), TIntervalName(expectedRow));
                // Inversion: simple intervals complement to the octave with the quality swapped;
                // compound ones give their simple form.
                const TIntervalName inv = intervalInversion(expectedRow);
                // Simple intervals include the octave here. For example, a Major 3rd (2 steps, 4
                // semitones) must invert to 5 steps and 8 semitones, and the octave (7, 12)
                // inverts to the unison (0, 0).
                if (steps <= 7) {
                    QCOMPARE(intervalSteps(inv), 7 - steps);
                    QCOMPARE(intervalSemitones(inv), 12 - semis);
                    const QString q = qualityOf(oracleName(steps, semis));
                    const QString invQ = qualityOf(normalised(intervalSourceName(inv)));
                    // Perfect stays perfect; any other quality is swapped. A dummy " x" is
                    // appended so that swappedQuality sees a full name and qualityOf strips it off
                    // again. For example, "Double Diminished" becomes "Double Diminished x", then
                    // "Double Augmented x", then "Double Augmented".
                    QCOMPARE(invQ, q == QLatin1String("Perfect") ? q : qualityOf(swappedQuality(q + " x")));
                    // Inverting twice must return the starting row.
                    QCOMPARE(intervalInversion(inv), TIntervalName(expectedRow));
                } else {
                    // For compounds, the inversion is the same interval an octave lower (7 steps
                    // and 12 semitones less). It must equal intervalToSimple, and
                    // intervalToCompound must undo it.
                    QCOMPARE(intervalSteps(inv), steps - 7);
                    QCOMPARE(intervalSemitones(inv), semis - 12);
                    QCOMPARE(intervalToSimple(TIntervalName(expectedRow)), inv);
                    QCOMPARE(intervalToCompound(inv), TIntervalName(expectedRow));
                }
            }
            // After the inner loop expectedRow is one past the group, so the group's last row is
            // one less.
            QCOMPARE(int(intervalGroupLast(steps)), expectedRow - 1);
        }
        // The 15 step groups end exactly where the tritone row begins, so the two tritone rows sit
        // after all spelled intervals.
        QCOMPARE(expectedRow, int(I::intTritone));
        QCOMPARE(intervalSemitones(I::intTritone), 6);
        QCOMPARE(intervalSemitones(I::intCompTritone), 18);
        QCOMPARE(intervalInversion(I::intCompTritone), I::intTritone);
        // The tritone inverts to itself, and the compound tritone, like other compounds, inverts
        // to its simple form.
        QCOMPARE(intervalInversion(I::intTritone), I::intTritone);
        // The long name keeps the historical misspelling while the short name spells it out
        // correctly, which is why only long names go through normalised.
        QCOMPARE(intervalSourceName(I::intDim9), QStringLiteral("Diminshed 9th"));
        QCOMPARE(intervalSourceShortName(I::intDim9), QStringLiteral("Diminished 9th"));
        QCOMPARE(intervalSourceShortName(I::intQuinAug4), QStringLiteral("Quin. Aug. 4th"));
        QCOMPARE(intervalSourceShortName(I::intCompTritone), QStringLiteral("Comp. Tritone"));
        // Indexes outside the table (149 is one past the compound tritone's stored value of 148)
        // name as "None", and inverting one gives intNone.
        QCOMPARE(intervalName(149), QStringLiteral("None"));
        QCOMPARE(intervalName(-1), QStringLiteral("None"));
        QCOMPARE(intervalInversion(-1), I::intNone);
    }

    void intervalBetweenEveryPairOfSpellings()
    {
        // All spellings within double accidentals, from each note of octave 5 to every note up to
        // two octaves above it (b at or above a in staff order).
        int checked = 0;
        // Note-name values 0 to 34 are taken as every spelling from double flat to double sharp of
        // the seven letters; the final count check fails if the walk is empty.
        for (int a = 0; a < 35; ++a) {
            const TPitch pa(TNoteName(a), 5);
            const Spelled sa = spelled(pa);
            for (int octave = 5; octave <= 7; ++octave) {
                for (int b = 0; b < 35; ++b) {
                    const TPitch pb(TNoteName(b), octave);
                    // Pairs below the first pitch in staff order are skipped so that steps are
                    // never negative. The same letter with a lower accidental still runs, as a
                    // diminished unison with negative semitones.
                    if (TPitch::staffLess(pb, pa))
                        continue;
                    const Spelled sb = spelled(pb);
                    // Letter positions count 7 per octave, using the octave as stored, the same
                    // octave oracleSemitones uses. For example, A5 to C6 is (42+0) - (35+5) = 2.
                    const int steps = (sb.octave * 7 + sb.letter) - (sa.octave * 7 + sa.letter);
                    // Beyond 14 steps the table has no row; the folding of such sizes is checked
                    // in intervalBetweenEdges.
                    if (steps > 14)
                        continue;
                    const int semis = oracleSemitones(sb) - oracleSemitones(sa);
                    QCOMPARE(letterSteps(pa, pb), steps);
                    const TIntervalName i = intervalBetween(pa, pb);
                    // On failure the message is the check text for the interval the oracle
                    // expected, so the log names the pair being checked.
                    QVERIFY2(intervalSteps(i) == steps && intervalSemitones(i) == semis,
                             qPrintable(intervalCheckText(pa, pb, intervalForSteps(steps, semis))));
                    // An empty check text means the right interval passed for this pair.
                    QCOMPARE(intervalCheckText(pa, pb, i), QString());
                    ++checked;
                    // The exact spelling a major/perfect step above gives back the same interval.
                    const TPitch back = pitchPlusInterval(pa, i, TDirectionClass::dirUp);
                    QCOMPARE(back, pb);
                    QCOMPARE(pitchPlusInterval(pb, i, TDirectionClass::dirDown), pa);
                }
            }
        }
        QVERIFY(checked > 2000);
    }

    void intervalBetweenEdges_data()
    {
        QTest::addColumn<TPitch>("a");
        QTest::addColumn<TPitch>("b");
        QTest::addColumn<int>("interval");
        QTest::newRow("C-D") << TPitch(N::nnC, 5) << TPitch(N::nnD, 5) << int(I::intMaj2);
        QTest::newRow("C-C") << TPitch(N::nnC, 5) << TPitch(N::nnC, 5) << int(I::intUnison);
        QTest::newRow("C-C#") << TPitch(N::nnC, 5) << TPitch(N::nnCsh, 5) << int(I::intAug1);
        QTest::newRow("C-Cb") << TPitch(N::nnC, 5) << TPitch(N::nnCfl, 5) << int(I::intDim1);
        // C## to Dbb is 1 letter step and 0-2 = -2 semitones. The 2nd's reference is 2, so the
        // deviation is -4, shifted to -3: Triple Diminished.
        QTest::newRow("C##-Dbb") << TPitch(N::nnCshsh, 5) << TPitch(N::nnDflfl, 5) << int(I::intTripDim2);
        QTest::newRow("C-B") << TPitch(N::nnC, 5) << TPitch(N::nnB, 5) << int(I::intMaj7);
        QTest::newRow("F-B") << TPitch(N::nnF, 5) << TPitch(N::nnB, 5) << int(I::intAug4);
        // 4 letter steps and 6-1 = 5 semitones, against a perfect 5th of 7: a deviation of -2
        // gives Double Diminished.
        QTest::newRow("C#-Gb") << TPitch(N::nnCsh, 5) << TPitch(N::nnGfl, 5) << int(I::intDblDim5);
        QTest::newRow("F4-C5") << TPitch(N::nnF, 4) << TPitch(N::nnC, 5) << int(I::intPer5);
        QTest::newRow("C-F") << TPitch(N::nnC, 5) << TPitch(N::nnF, 5) << int(I::intPer4);
        // Fbb is 3 and B## is 13, so 10 semitones over 3 steps is 5 above the perfect 4th: the
        // quintuple row.
        QTest::newRow("Fbb-B##") << TPitch(N::nnFflfl, 5) << TPitch(N::nnBshsh, 5) << int(I::intQuinAug4);
        // B##4 is 48+13 = 61 and Fbb5 is 60+3 = 63; that is 2 semitones over 38-34 = 4 steps, 5
        // below the perfect 5th.
        QTest::newRow("B##4-Fbb5") << TPitch(N::nnBshsh, 4) << TPitch(N::nnFflfl, 5) << int(I::intQuinDim5);
        // Beyond 14 letter steps the interval folds back by two octaves (C to E, 16 steps).
        QTest::newRow("C5-E7") << TPitch(N::nnC, 5) << TPitch(N::nnE, 7) << int(I::intMaj3);
    }
    void intervalBetweenEdges()
    {
        QFETCH(TPitch, a);
        QFETCH(TPitch, b);
        QFETCH(int, interval);
        QCOMPARE(int(intervalBetween(a, b)), interval);
    }

    void letterStepEdges()
    {
        // Letter steps ignore accidentals: C to Cb is 0 and Cbb to A# is 5, the same as C to A.
        QCOMPARE(letterSteps(TPitch(N::nnC, 5), TPitch(N::nnD, 5)), 1);
        QCOMPARE(letterSteps(TPitch(N::nnC, 5), TPitch(N::nnCfl, 5)), 0);
        QCOMPARE(letterSteps(TPitch(N::nnC, 5), TPitch(N::nnB, 5)), 6);
        QCOMPARE(letterSteps(TPitch(N::nnF, 5), TPitch(N::nnB, 5)), 3);
        QCOMPARE(letterSteps(TPitch(N::nnCflfl, 5), TPitch(N::nnAsh, 5)), 5);
        QCOMPARE(letterSteps(TPitch(N::nnCflfl, 5), TPitch(N::nnBshsh, 5)), 6);
        QCOMPARE(letterSteps(TPitch(N::nnA, 5), TPitch(N::nnC, 6)), 2);
        TIntervalName i;
        TDirection d;
        // The interval size comes back independent of direction: E down to C is still a Major 3rd,
        // with direction down; equal pitches report stationary.
        pitchInterval(TPitch(N::nnE, 5), TPitch(N::nnC, 5), i, d);
        QCOMPARE(i, I::intMaj3);
        QCOMPARE(d, TDirectionClass::dirDown);
        pitchInterval(TPitch(N::nnE, 5), TPitch(N::nnE, 5), i, d);
        QCOMPARE(d, TDirectionClass::dirStationary);
    }

    void addIntervalMatchesExactSpellingOrRespells()
    {
        // Wherever the exact spelling exists (octaves 2..8 keep results inside 1..9), addInterval
        // gives it; otherwise a pitch of the same sound within double accidentals.
        for (int a = 0; a < 35; ++a) {
            for (int interval = 0; interval < I::NUM_INTERVALS; ++interval) {
                for (TDirection dir : {TDirectionClass::dirUp, TDirectionClass::dirDown}) {
                    const TPitch p(TNoteName(a), 5);
                    const TPitch added = p.addInterval(TIntervalName(interval), dir);
                    const TPitch exact = pitchPlusInterval(p, TIntervalName(interval), dir);
                    const int sign = dir == TDirectionClass::dirUp ? 1 : -1;
                    QVERIFY(!added.isNone());
                    // Whatever spelling is chosen, the sounding result is exact: the note number
                    // moves by the interval's semitones in the chosen direction.
                    QCOMPARE(added.noteNumber(), p.noteNumber() + sign * intervalSemitones(interval));
                    // The two tritone rows are checked only for sound, not for spelling.
                    if (!exact.isNone() && interval != I::intTritone && interval != I::intCompTritone)
                        QCOMPARE(added, exact);
                }
            }
        }
    }

    void addIntervalEdges()
    {
        using D = TDirectionClass;
        QCOMPARE(TPitch(N::nnC, 5).addInterval(I::intMaj3, D::dirUp), TPitch(N::nnE, 5));
        QCOMPARE(TPitch(N::nnC, 5).addInterval(I::intMaj3, D::dirDown), TPitch(N::nnAfl, 4));
        // The exact answer, C###, is past double sharps. It is respelled to the same sound: B##5
        // is 73 and D#6 is 75.
        QCOMPARE(TPitch(N::nnBshsh, 5).addInterval(I::intMaj2, D::dirUp), TPitch(N::nnDsh, 6));
        // The exact answer is D###. E##5 (66) minus 1 gives 65, which is E#5.
        QCOMPARE(TPitch(N::nnEshsh, 5).addInterval(I::intMin2, D::dirDown), TPitch(N::nnEsh, 5));
        QCOMPARE(TPitch(N::nnBshsh, 5).addInterval(I::intPer4, D::dirDown), TPitch(N::nnGsh, 5));
        // Cbb5 is 58, and a Quadruple Diminished 2nd is 2-5 = -3 semitones, so the result is 55,
        // G4.
        QCOMPARE(TPitch(N::nnCflfl, 5).addInterval(I::intQuadDim2, D::dirUp), TPitch(N::nnG, 4));
        QCOMPARE(TPitch(N::nnC, 5).addInterval(I::intPer8, D::dirDown), TPitch(N::nnC, 4));
        QCOMPARE(TPitch(N::nnC, 5).addInterval(I::intMaj9, D::dirDown), TPitch(N::nnBfl, 3));
        QCOMPARE(TPitch(N::nnC, 5).addInterval(I::intAug1, D::dirDown), TPitch(N::nnCfl, 5));
        // E5 is 64, and 64-18 = 46 gives Bb3.
        QCOMPARE(TPitch(N::nnE, 5).addInterval(I::intCompTritone, D::dirDown), TPitch(N::nnBfl, 3));
        // The exact move yields none when it leaves octaves 1 to 9 (C10, Bb0) or needs more than
        // double accidentals (C### from B##), while C9 up to D9 stays inside.
        QCOMPARE(pitchPlusInterval(TPitch(N::nnC, 9), I::intPer8, D::dirUp), TPitch::none());
        QCOMPARE(pitchPlusInterval(TPitch(N::nnC, 1), I::intMaj2, D::dirDown), TPitch::none());
        QCOMPARE(pitchPlusInterval(TPitch(N::nnC, 9), I::intMaj2, D::dirUp), TPitch(N::nnD, 9));
        QCOMPARE(pitchPlusInterval(TPitch(N::nnBshsh, 5), I::intMaj2, D::dirUp), TPitch::none());
    }

    void conversions()
    {
        // The sign is ignored: -7 gives a perfect 5th. 25 and 36 come back as the minor 2nd and
        // the unison, the sizes those numbers have modulo 12.
        QCOMPARE(intervalFromSemitones(-7), I::intPer5);
        QCOMPARE(intervalFromSemitones(0), I::intUnison);
        QCOMPARE(intervalFromSemitones(6), I::intTritone);
        QCOMPARE(intervalFromSemitones(18), I::intCompTritone);
        QCOMPARE(intervalFromSemitones(25), I::intMin2);
        QCOMPARE(intervalFromSemitones(36), I::intUnison);
        // Every size from 1 to 24 semitones maps to an interval of exactly that size.
        for (int n = 1; n <= 24; ++n)
            QCOMPARE(intervalSemitones(intervalFromSemitones(n)), n);
        QCOMPARE(intervalToCompound(I::intAug1), I::intAug8);
        QCOMPARE(intervalToCompound(I::intTritone), I::intCompTritone);
        QCOMPARE(intervalToCompound(I::intNone), I::intNone);
        // The octave counts as simple and stays itself; the double octave reduces to it.
        QCOMPARE(intervalToSimple(I::intPer8), I::intPer8);
        QCOMPARE(intervalToSimple(I::intPer15), I::intPer8);
        QCOMPARE(intervalInversion(I::intMaj9), I::intMaj2);
        QVERIFY(!intervalIsCompound(I::intPer8));
        QVERIFY(!intervalIsCompound(I::intTritone));
        QVERIFY(intervalIsCompound(I::intMin9));
        QVERIFY(intervalIsCompound(I::intCompTritone));
        QCOMPARE(mainInterval(-1), I::intNone);
        QCOMPARE(mainInterval(16), I::intMaj3);
        // Read upward from C in the same octave: Cbb is a double diminished unison and B## a
        // double augmented 7th.
        QCOMPARE(intervalFromC(N::nnCflfl), I::intDblDim1);
        QCOMPARE(intervalFromC(N::nnDfl), I::intMin2);
        QCOMPARE(intervalFromC(N::nnFflfl), I::intDblDim4);
        QCOMPARE(intervalFromC(N::nnBshsh), I::intDblAug7);
        // Letter 6 with 13 gives B##, two above B's 11; letter 0 with 3 would need three sharps on
        // C and gives none.
        QCOMPARE(noteNameByLetterOffset(0, 3), N::nnNone);
        QCOMPARE(noteNameByLetterOffset(6, 13), N::nnBshsh);
    }

    void noteNamesBySimpleIntervals()
    {
        using D = TDirectionClass;
        // Works on octave-free note names: Eb down a Major 3rd is Cb, an octave returns the same
        // name, and a stationary direction leaves the note unchanged.
        QCOMPARE(noteNameByInterval(N::nnEfl, I::intMaj3, D::dirUp), N::nnG);
        QCOMPARE(noteNameByInterval(N::nnEfl, I::intMaj3, D::dirDown), N::nnCfl);
        QCOMPARE(noteNameByInterval(N::nnG, I::intPer8, D::dirUp), N::nnG);
        QCOMPARE(noteNameByInterval(N::nnG, I::intMaj2, D::dirStationary), N::nnG);
        // Every single-accidental note moved by every interval of the table agrees with the exact spelling.
        const TIntervalName columns[] = {I::intMin2, I::intMaj2, I::intMin3, I::intMaj3, I::intPer4, I::intAug4,
                                         I::intDim5, I::intPer5, I::intMin6, I::intMaj6, I::intMin7, I::intMaj7};
        for (int v = 0; v < 35; ++v) {
            // Only single-accidental and natural names are compared; double accidentals are
            // skipped.
            if (isDoubleAccidental(TNoteName(v)))
                continue;
            for (TIntervalName i : columns) {
                const TPitch up = pitchPlusInterval(TPitch(TNoteName(v), 5), i, D::dirUp);
                if (!up.isNone())
                    QCOMPARE(noteNameByInterval(TNoteName(v), i, D::dirUp), up.noteName);
                const TPitch down = pitchPlusInterval(TPitch(TNoteName(v), 5), i, D::dirDown);
                if (!down.isNone())
                    QCOMPARE(noteNameByInterval(TNoteName(v), i, D::dirDown), down.noteName);
            }
        }
        // The tritone has two spellings and the result may be either one, so the seed only fixes
        // the sequence; any seed must give F# or Gb.
        seedRandom(5);
        for (int k = 0; k < 20; ++k) {
            const TNoteName t = noteNameByInterval(N::nnC, I::intTritone, D::dirUp);
            QVERIFY(t == N::nnFsh || t == N::nnGfl);
        }
    }

    void conflictingIntervals()
    {
        // Thirty seeds are tried because the outcome can depend on a random choice. After the five
        // additions with the tritone passed as the third argument, neither Aug4 nor Dim5 may
        // remain and the tritone must be in the list.
        for (unsigned seed = 1; seed <= 30; ++seed) {
            seedRandom(seed);
            TIntervalList list;
            for (TIntervalName i : {I::intAug4, I::intDim5, I::intDim4, I::intMaj3, I::intTritone})
                addIntervalAvoidingConflicts(list, i, I::intTritone);
            QVERIFY(!list.contains(I::intAug4));
            QVERIFY(!list.contains(I::intDim5));
            QVERIFY(list.contains(I::intTritone));

            TIntervalList two{I::intDim2};
            addIntervalAvoidingConflicts(two, I::intAug2, I::intNone);
            // Dim2 and Aug2 share a letter distance; the list must end with exactly one of them,
            // whichever the seed picks.
            QVERIFY(two == TIntervalList{I::intDim2} || two == TIntervalList{I::intAug2});
        }
        TIntervalList kept{I::intMaj3};
        // Adding an interval already present returns false and leaves a single entry; dropping for
        // Per5 finds nothing to remove and returns false.
        QVERIFY(!addIntervalAvoidingConflicts(kept, I::intMaj3, I::intNone));
        QCOMPARE(kept.size(), 1);
        QVERIFY(!dropConflictingInterval(kept, I::intPer5));
    }
};
VELNOR_TEST_CLASS(TestIntervals);

#include "tst_interval.moc"
