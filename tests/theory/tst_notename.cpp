// Note names and pitches checked against an independent spelling table (letter semitones plus the
// accidental signs of the written name), standard staff positions and the listed edge cases.
#include "support/settingsscope.h"
#include "tests/support/testmain.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "theory/notename.h"

#include <QMap>
#include <QSet>
#include <QtTest/QTest>

namespace notename_test {

using N = TNoteNameClass;

// Oracle: the pitch offset above C of a written name ("C#", "Bbb"), from its letter and signs.
int oracleOffset(const QString &name)
{
    // Semitones above C for each natural letter; any other first character falls back to 0 through
    // QMap::value.
    static const QMap<QChar, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    int offset = letters.value(name.at(0));
    // Each character after the letter counts as one sign: '#' adds 1 and anything else subtracts
    // 1. So "Bbb" gives 11 - 2 = 9, "B#" gives 12 and "Cb" gives -1, which lets offsets leave the
    // 0..11 range.
    for (int i = 1; i < name.size(); ++i)
        offset += name.at(i) == QLatin1Char('#') ? 1 : -1;
    return offset;
}

// Letter index 0..6 in C-D-E-F-G-A-B order, or -1 when the first character is not one of those
// letters.
int oracleLetter(const QString &name)
{
    return QStringLiteral("CDEFGAB").indexOf(name.at(0));
}

// Scientific pitch name (middle C = C4) to this program's pitch (middle C = C5).
TPitch fromScientific(const QString &name)
{
    // The last character is read as the octave digit, so only single-digit octaves parse. For
    // example, "F#4" splits into "F#" and 4, and becomes octave 5 here.
    const QString letter = name.left(name.size() - 1);
    // Starts at nnNone, so text that noteNameFromText rejects (which leaves its argument
    // untouched) yields a none pitch.
    TNoteName n = N::nnNone;
    noteNameFromText(letter, n);
    return TPitch(n, name.right(1).toInt() + 1);
}

} // namespace notename_test

using namespace notename_test;

// Each private slot is one Qt test, and each slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name without the suffix.
class TestNoteNames : public QObject
{
    Q_OBJECT
private slots:
    void noteNumbersAgreeWithSpelling()
    {
        // Every name value 0..34 is checked against the oracle applied to its own written text, so
        // the enum and the text table must agree.
        for (int v = 0; v < 35; ++v) {
            const QString text = noteNameText(TNoteName(v));
            for (int octave = 0; octave <= 9; ++octave)
                QCOMPARE(noteNumber(TNoteName(v), octave), octave * 12 + oracleOffset(text));
            QCOMPARE(noteLetter(TNoteName(v)), oracleLetter(text));
            // The accidental part is the whole offset minus that of the bare letter. For "Bbb"
            // this is 9 - 11 = -2.
            QCOMPARE(accidentalOffset(accidentalIndex(TNoteName(v))), oracleOffset(text) - oracleOffset(text.left(1)));
        }
        // nnNone gives 0 whatever the octave, so no octave term is added for it.
        for (int octave = 0; octave <= 9; ++octave)
            QCOMPARE(noteNumber(N::nnNone, octave), 0);
    }

    // These rows check the octave boundary: the octave argument belongs to the written letter, so
    // Cb5 sounds below C5 and B#5 sounds above B5.
    void noteNumberEdges_data()
    {
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("C5") << int(N::nnC) << 60;
        QTest::newRow("Cb5") << int(N::nnCfl) << 59;
        QTest::newRow("Cbb5") << int(N::nnCflfl) << 58;
        QTest::newRow("B#5") << int(N::nnBsh) << 72;
        QTest::newRow("B##5") << int(N::nnBshsh) << 73;
        QTest::newRow("B5") << int(N::nnB) << 71;
        QTest::newRow("A5") << int(N::nnA) << 69;
    }
    void noteNumberEdges()
    {
        QFETCH(int, name);
        QFETCH(int, number);
        QCOMPARE(noteNumber(TNoteName(name), 5), number);
    }

    void numbersToNamesAndBack()
    {
        // Starting at -1 proves that a negative number still writes octave 0 back through the
        // reference.
        int octave = -1;
        QCOMPARE(noteNameFromNumber(-1, true, octave), N::nnNone);
        QCOMPARE(octave, 0);
        // 61 = 5 * 12 + 1 is spelled C# when sharps are preferred and Db otherwise, in octave 5
        // either way.
        QCOMPARE(noteNameFromNumber(61, true, octave), N::nnCsh);
        QCOMPARE(octave, 5);
        QCOMPARE(noteNameFromNumber(61, false, octave), N::nnDfl);
        QCOMPARE(noteNameFromNumber(70, false, octave), N::nnBfl);
        QCOMPARE(octave, 5);
        // Round trip over 1..127 with both preferences. Generated names never carry double
        // accidentals or cross a letter boundary (B#, Cb, E#, Fb), so octaveFor recovers the same
        // octave from the number and name.
        for (int number = 1; number < 128; ++number) {
            for (bool sharps : {true, false}) {
                const TNoteName n = noteNameFromNumber(number, sharps, octave);
                QCOMPARE(noteNumber(n, octave), number);
                QVERIFY(!isDoubleAccidental(n));
                QVERIFY(n != N::nnBsh && n != N::nnCfl && n != N::nnEsh && n != N::nnFfl);
                QCOMPARE(octaveFor(number, n), octave);
            }
        }
    }

    // octaveFor must invert noteNumber for every spelling in octaves 1..9.
    void octaveForEverySpelling()
    {
        for (int v = 0; v < 35; ++v)
            for (int octave = 1; octave <= 9; ++octave)
                QCOMPARE(octaveFor(noteNumber(TNoteName(v), octave), TNoteName(v)), octave);
        // B# sounding as 60 belongs to octave 4, because 4 * 12 + 12 = 60. Cb sounding as 59
        // belongs to octave 5, because 5 * 12 - 1 = 59.
        QCOMPARE(octaveFor(60, N::nnBsh), 4);
        QCOMPARE(octaveFor(59, N::nnCfl), 5);
        // Number 0 with E, and nnNone with any number, both come back as octave 5.
        QCOMPARE(octaveFor(0, N::nnE), 5);
        QCOMPARE(octaveFor(64, N::nnNone), 5);
        // A name of another pitch class ends at once with a nearby octave.
        const int wrong = octaveFor(61, N::nnD);
        QVERIFY(wrong >= 4 && wrong <= 5);
    }

    void lettersAndEnharmonicSwap()
    {
        // stepLetter moves the letter and keeps the accidental, wrapping B to C and C to B. A
        // stationary direction returns the name unchanged.
        QCOMPARE(stepLetter(N::nnBsh, TDirectionClass::dirUp), N::nnCsh);
        QCOMPARE(stepLetter(N::nnCfl, TDirectionClass::dirDown), N::nnBfl);
        QCOMPARE(stepLetter(N::nnE, TDirectionClass::dirStationary), N::nnE);
        // The swap turns a letter-crossing spelling into its natural and leaves naturals as they
        // are. In every case the pitch class is kept, which the loop below checks for all names.
        QCOMPARE(swapEnharmonic(N::nnEsh), N::nnF);
        QCOMPARE(swapEnharmonic(N::nnF), N::nnF);
        QCOMPARE(swapEnharmonic(N::nnCfl), N::nnB);
        QCOMPARE(swapEnharmonic(N::nnB), N::nnB);
        for (int v = 0; v < 35; ++v) {
            const TNoteName s = swapEnharmonic(TNoteName(v));
            QVERIFY(isSamePitchClass(s, TNoteName(v)));
        }
        // Stepping the natural letter carries the octave: B4 up becomes C5, and stepping back down
        // restores B4.
        TPitch b4(N::nnB, 4);
        b4.stepNaturalLetter(TDirectionClass::dirUp);
        QCOMPARE(b4, TPitch(N::nnC, 5));
        b4.stepNaturalLetter(TDirectionClass::dirDown);
        QCOMPARE(b4, TPitch(N::nnB, 4));
    }

    void textForms()
    {
        velnor::test::SettingsScope settings;
        // German notation is switched off so that "H" is not a valid name and B keeps its English
        // spelling.
        settings->langGermanNotation = false;
        for (int v = 0; v < 35; ++v) {
            TNoteName back = N::nnNone;
            QVERIFY(noteNameFromText(noteNameText(TNoteName(v)), back));
            QCOMPARE(back, TNoteName(v));
            // Play-string text writes '-' for a flat, '=' for a double flat and '*' for a double
            // sharp. The replacements turn it back into written form before parsing.
            QCOMPARE(noteNameFromText(playStringNoteText(TNoteName(v)).replace('-', 'b').replace('=', "bb").replace('*', "##"), back), true);
            QCOMPARE(back, TNoteName(v));
        }
        TNoteName kept = N::nnD;
        // A rejected text returns false and leaves the target untouched.
        QVERIFY(!noteNameFromText(QStringLiteral("H"), kept));
        QCOMPARE(kept, N::nnD);
        // Empty text is accepted and clears the target to nnNone.
        QVERIFY(noteNameFromText(QString(), kept));
        QCOMPARE(kept, N::nnNone);
        // The true argument asks for German spelling regardless of the setting: Bb is written "B"
        // and B natural is written "H".
        QCOMPARE(noteNameText(N::nnBfl, true), QStringLiteral("B"));
        QCOMPARE(noteNameText(N::nnB, true), QStringLiteral("H"));
        QCOMPARE(noteNameText(N::nnNone), QString());
        QCOMPARE(TPitch(N::nnEfl, 4).name(), QStringLiteral("Eb4"));
        QCOMPARE(TPitch::none().name(), QStringLiteral("None"));
        // With the second argument true, naturals get " Natural" appended; nnNone gives an empty
        // string.
        QCOMPARE(noteLongName(N::nnCsh, false), QStringLiteral("C Sharp"));
        QCOMPARE(noteLongName(N::nnG, false), QStringLiteral("G"));
        QCOMPARE(noteLongName(N::nnG, true), QStringLiteral("G Natural"));
        QCOMPARE(noteLongName(N::nnNone, true), QString());
        // An accidental index of 5 has no name and gives an empty string.
        QCOMPARE(accidentalName(5), QString());
    }

    void germanNotation()
    {
        velnor::test::SettingsScope settings;
        settings->langGermanNotation = true;
        // With the setting on, short names and pitch names follow German spelling.
        QCOMPARE(TNoteDesc::name(N::nnBfl), QStringLiteral("B"));
        QCOMPARE(TNoteDesc::name(N::nnB), QStringLiteral("H"));
        QCOMPARE(TPitch(N::nnB, 4).name(), QStringLiteral("H4"));
        // In German, Bbb reads as "B Flat" because German B is Bb. Bb itself gets no " Natural"
        // suffix because its written letter already includes the flat.
        QCOMPARE(noteLongName(N::nnBflfl, false), QStringLiteral("B Flat"));
        QCOMPARE(noteLongName(N::nnBfl, true), QStringLiteral("B"));
        QCOMPARE(noteLongName(N::nnB, true), QStringLiteral("H Natural"));
        QCOMPARE(noteLongName(N::nnBsh, false), QStringLiteral("H Sharp"));
        QCOMPARE(noteLongName(N::nnC, false), QStringLiteral("C"));
    }

    void playStringText()
    {
        // Text form is 'O', the octave, the letter and an optional sign in play-string notation. A
        // none pitch gives an empty string.
        QCOMPARE(TPitch(N::nnFsh, 3).toText(), QStringLiteral("O3F#"));
        QCOMPARE(TPitch(N::nnBflfl, 6).toText(), QStringLiteral("O6B="));
        QCOMPARE(TPitch(N::nnCsh, 5).toText(), QStringLiteral("O5C#"));
        QCOMPARE(TPitch(N::nnBfl, 4).toText(), QStringLiteral("O4B-"));
        QCOMPARE(TPitch::none().toText(), QString());
        // toPlayText puts an "X1L" prefix with the given length in front of the plain text form.
        QCOMPARE(TPitch(N::nnC, 5).toPlayText(8), QStringLiteral("X1L8O5C"));
        for (int v = 0; v < 35; ++v) {
            for (int octave = 0; octave <= 9; ++octave) {
                const TPitch p(TNoteName(v), octave);
                // fromText must read back both forms for every name and octave 0..9.
                QCOMPARE(TPitch::fromText(p.toText()), p);
                QCOMPARE(TPitch::fromText(p.toPlayText(4)), p);
            }
        }
        // "R" and empty text both parse to a none pitch.
        QVERIFY(TPitch::fromText(QStringLiteral("R")).isNone());
        QVERIFY(TPitch::fromText(QString()).isNone());
    }

    void enharmonicSpellingsOverManySeeds()
    {
        // The seed loop shows that the set of spellings does not depend on the random state.
        for (unsigned seed = 1; seed <= 40; ++seed) {
            seedRandom(seed);
            for (int number = 48; number < 72; ++number) {
                const QList<TNoteName> spellings = enharmonicSpellings(number);
                // Oracle: every spelling within double accidentals of the pitch class.
                QSet<int> expected;
                for (int v = 0; v < 35; ++v)
                    if ((oracleOffset(noteNameText(TNoteName(v))) - number) % 12 == 0)
                        expected.insert(v);
                QSet<int> got;
                for (TNoteName n : spellings)
                    got.insert(int(n));
                QCOMPARE(got, expected);
                // Pitch class 8 has only two spellings (G#, Ab); every other class has three.
                QCOMPARE(spellings.size(), number % 12 == 8 ? 2 : 3);
            }
        }
        // The order of the two spellings is not fixed, so only the set of the first two is
        // compared.
        seedRandom(3);
        QCOMPARE(QSet<int>({int(N::nnAfl), int(N::nnGsh)}),
                 QSet<int>({int(enharmonicSpellings(68).value(0)), int(enharmonicSpellings(68).value(1))}));
    }

    void randomEnharmonicsKeepPitchAndChangeLetter()
    {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            seedRandom(seed);
            for (int v = 0; v < 35; ++v) {
                const TNoteName n = TNoteName(v);
                const TNoteName e = randomEnharmonic(n);
                QVERIFY(isSamePitchClass(e, n));
                // A random enharmonic always changes the letter as well as keeping the pitch
                // class.
                QVERIFY(noteLetter(e) != noteLetter(n));
                const QPair<TNoteName, TNoteName> pair = randomEnharmonicPair(n);
                QVERIFY(pair.first != pair.second);
                // For names with a single enharmonic, the pair carries nnNone as its second
                // member.
                if (hasSingleEnharmonic(n))
                    QCOMPARE(pair.second, N::nnNone);
                for (bool dblFlat : {false, true}) {
                    for (bool dblSharp : {false, true}) {
                        const TNoteName c = randomEnharmonicChoice(n, dblFlat, dblSharp);
                        QVERIFY(c != N::nnNone);
                        QVERIFY(isSamePitchClass(c, n));
                        // Disallowed double accidentals appear only for names whose sole
                        // enharmonics are doubles, and those cases are tested below.
                        if (!hasOnlyDoubleEnharmonics(n)) {
                            QVERIFY(dblFlat || !isDoubleFlat(c));
                            QVERIFY(dblSharp || !isDoubleSharp(c));
                        }
                    }
                }
            }
            // The other spellings of C# are Db and B##; with doubles disallowed, only Db remains,
            // whatever the seed.
            QCOMPARE(randomEnharmonicChoice(N::nnCsh, false, false), N::nnDfl);
        }
        // nnNone has no enharmonic and comes back as nnNone.
        QCOMPARE(randomEnharmonic(N::nnNone), N::nnNone);
    }

    // D, G and A have only double-accidental spellings besides their own: with neither kind allowed, both
    // of them still come up, the double sharp as often as the double flat.
    void exemptNotesKeepBothDoubleSpellings_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<int>("doubleSharp");
        QTest::addColumn<int>("doubleFlat");
        QTest::newRow("D") << int(N::nnD) << int(N::nnCshsh) << int(N::nnEflfl);
        QTest::newRow("G") << int(N::nnG) << int(N::nnFshsh) << int(N::nnAflfl);
        QTest::newRow("A") << int(N::nnA) << int(N::nnGshsh) << int(N::nnBflfl);
    }
    void exemptNotesKeepBothDoubleSpellings()
    {
        QFETCH(int, note);
        QFETCH(int, doubleSharp);
        QFETCH(int, doubleFlat);
        // All four flag combinations must give the same result for these names.
        for (bool dblFlat : {false, true}) {
            for (bool dblSharp : {false, true}) {
                QMap<int, int> seen;
                for (unsigned seed = 1; seed <= 40; ++seed) {
                    seedRandom(seed);
                    ++seen[int(randomEnharmonicChoice(TNoteName(note), dblFlat, dblSharp))];
                }
                // Exactly the two double spellings appear, with nothing else.
                QCOMPARE(QSet<int>(seen.keyBegin(), seen.keyEnd()), QSet<int>({doubleSharp, doubleFlat}));
                // Each must appear at least 8 times in 40 draws, and the failure message shows
                // both counts.
                QVERIFY2(seen.value(doubleSharp) >= 8 && seen.value(doubleFlat) >= 8,
                         qPrintable(QStringLiteral("%1 / %2").arg(seen.value(doubleSharp)).arg(seen.value(doubleFlat))));
            }
        }
    }

    void staffLinesOfEveryClef_data()
    {
        QTest::addColumn<int>("clef");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("lowest");
        QTest::addColumn<QString>("highest");
        // Scientific names; the lowest and highest notes lie three ledger lines outside the staff.
        QTest::newRow("treble") << int(TClefTypeClass::ctTreble) << QStringList{"E4", "G4", "B4", "D5", "F5"} << "F3" << "E6";
        QTest::newRow("bass") << int(TClefTypeClass::ctBass) << QStringList{"G2", "B2", "D3", "F3", "A3"} << "A1" << "G4";
        QTest::newRow("alto") << int(TClefTypeClass::ctAlto) << QStringList{"F3", "A3", "C4", "E4", "G4"} << "G2" << "F5";
        QTest::newRow("tenor") << int(TClefTypeClass::ctTenor) << QStringList{"D3", "F3", "A3", "C4", "E4"} << "E2" << "D5";
    }
    void staffLinesOfEveryClef()
    {
        QFETCH(int, clef);
        QFETCH(QStringList, lines);
        QFETCH(QString, lowest);
        QFETCH(QString, highest);
        const TClefType c = TClefType(clef);
        // Each listed line is on a staff line and inside the clef's range.
        for (const QString &line : lines) {
            const TPitch p = fromScientific(line);
            QVERIFY(isOnStaffLine(p.noteName, p.octave));
            QVERIFY(isWithinClefRange(c, p.noteName, p.octave));
        }
        const TPitch low = fromScientific(lowest);
        const TPitch high = fromScientific(highest);
        // Adding -1..1 to the enum value is taken as the flat, natural and sharp of the same
        // letter, so the extreme notes are in range with any single accidental.
        for (int acc = -1; acc <= 1; ++acc) {
            QVERIFY(isWithinClefRange(c, TNoteName(low.noteName + acc), low.octave));
            QVERIFY(isWithinClefRange(c, TNoteName(high.noteName + acc), high.octave));
        }
        // One letter step beyond either extreme must fall outside the range.
        TPitch below = low;
        below.stepNaturalLetter(TDirectionClass::dirDown);
        TPitch above = high;
        above.stepNaturalLetter(TDirectionClass::dirUp);
        QVERIFY(isBelowClefRange(c, below.noteName, below.octave));
        QVERIFY(isAboveClefRange(c, above.noteName, above.octave));
        QVERIFY(!isWithinClefRange(c, below.noteName, below.octave));

        // Random staff notes land on the asked kind of position; with up to three ledger positions
        // they stay inside the clef's range.
        seedRandom(11);
        for (int i = 0; i < 200; ++i) {
            // Even iterations ask for lines and odd ones for spaces. The two ledger counts each
            // cycle 0..3, so all sixteen pairs recur across the 200 draws.
            const bool onLine = i % 2 == 0;
            const TPitch p = randomStaffPitch(c, onLine, i % 4, (i / 4) % 4);
            QCOMPARE(isOnStaffLine(p.noteName, p.octave), onLine);
            QVERIFY(isWithinClefRange(c, p.noteName, p.octave));
        }
    }

    void staffEdges()
    {
        // Program octaves are one above scientific ones, so E5 and D6 are the scientific E4 and D5
        // treble lines. nnNone counts as lying in a space.
        QVERIFY(isOnStaffLine(N::nnE, 5));
        QVERIFY(isOnStaffLine(N::nnD, 6));
        QVERIFY(!isOnStaffLine(N::nnF, 5));
        QVERIFY(isInStaffSpace(N::nnNone, 5));
        // Treble F#4 here is the scientific F#3 inside the range; E4 here is one letter below the
        // lowest F.
        QVERIFY(isWithinClefRange(TClefTypeClass::ctTreble, N::nnFsh, 4));
        QVERIFY(!isWithinClefRange(TClefTypeClass::ctTreble, N::nnE, 4));
        QVERIFY(isWithinClefRange(TClefTypeClass::ctBass, N::nnAfl, 2));
        // The percussion clef accepts even C0.
        QVERIFY(isWithinClefRange(TClefTypeClass::ctPercussion, N::nnC, 0));
    }

    void octaveChoices()
    {
        // withNoteName picks the octave closest to the current pitch: C5 to B drops a semitone to
        // B4, and B4 to C rises to C5. From C1, B stays in octave 1.
        QCOMPARE(TPitch(N::nnC, 5).withNoteName(N::nnB), TPitch(N::nnB, 4));
        QCOMPARE(TPitch(N::nnB, 4).withNoteName(N::nnC), TPitch(N::nnC, 5));
        QCOMPARE(TPitch(N::nnC, 1).withNoteName(N::nnB), TPitch(N::nnB, 1));
        QCOMPARE(TPitch(N::nnE, 5).withNoteName(N::nnG), TPitch(N::nnG, 5));
        // At the edges: a fifth up (7 semitones) goes to the octave below, a tritone (6) stays; a fifth
        // down (-7) goes to the octave above, a tritone down (-6) stays.
        QCOMPARE(TPitch(N::nnC, 5).withNoteName(N::nnG), TPitch(N::nnG, 4));
        QCOMPARE(TPitch(N::nnC, 5).withNoteName(N::nnFsh), TPitch(N::nnFsh, 5));
        QCOMPARE(TPitch(N::nnG, 5).withNoteName(N::nnC), TPitch(N::nnC, 6));
        QCOMPARE(TPitch(N::nnFsh, 5).withNoteName(N::nnC), TPitch(N::nnC, 5));
        // For every spelling, nearestOctave lands within six semitones of the reference.
        for (int v = 0; v < 35; ++v) {
            const TPitch ref(N::nnFsh, 5);
            const TPitch p = TPitch::nearestOctave(ref, TNoteName(v));
            QVERIFY(qAbs(p.noteNumber() - ref.noteNumber()) <= 6);
        }
        // Treble staff: a G nearest B3 (scientific) goes to G4 on the staff rather than G3 below it.
        seedRandom(1);
        // B4 here is scientific B3. The result is program G5, meaning scientific G4 on the treble
        // staff.
        const TPitch g = pitchOnLineOrSpace(TPitch(N::nnB, 4), N::nnG, true, false, TClefTypeClass::ctTreble);
        QCOMPARE(g, TPitch(N::nnG, 5));
        // With no clef, the chosen octave must be odd.
        QVERIFY(pitchOnLineOrSpace(TPitch(N::nnC, 5), N::nnC, true, false, TClefTypeClass::ctNone).octave % 2 == 1);
    }

    void frequencyAndLists()
    {
        // The frequency is equal-tempered relative to 69 at the given reference. 81 is 12 above,
        // giving twice 440; 60 is 9 below, giving 440 * 2^(-9/12) ≈ 261.6256.
        QCOMPARE(noteFrequency(69, 440.0), 440.0);
        QVERIFY(qAbs(noteFrequency(81, 440.0) - 880.0) < 1e-9);
        QVERIFY(qAbs(noteFrequency(60, 440.0) - 261.6255653) < 1e-6);
        TPitchList list{TPitch(N::nnC, 5), TPitch(N::nnCsh, 5), TPitch(N::nnE, 4)};
        QCOMPARE(indexOfNoteName(list, N::nnE), 2);
        // Staff position compares letter and octave only, so Cb5 matches C5 at index 0.
        // indexOfPitch needs the exact spelling.
        QCOMPARE(indexOfStaffPosition(list, TPitch(N::nnCfl, 5)), 0);
        QCOMPARE(indexOfPitch(list, TPitch(N::nnCsh, 5)), 1);
        QCOMPARE(pitchListText(list), QStringLiteral("C5,C#5,E4"));
        // Removing a pitch not in the list returns false and changes nothing; a found pitch is
        // removed and the list shrinks.
        QVERIFY(!removePitch(list, TPitch::none()));
        QVERIFY(removePitch(list, TPitch(N::nnCsh, 5)));
        QCOMPARE(list.size(), 2);
        // The common spelling is a flat for 70 and a sharp for 61.
        QCOMPARE(commonNoteName(70), N::nnBfl);
        QCOMPARE(commonNoteName(61), N::nnCsh);
        TPitch p;
        // A pitch-class spelling entry overrides the sharp or flat preference. Here class 1 is
        // spelled C#, and class 0 spelled B# moves 60 into octave 4.
        p.setNoteNumber(61, false, TPitchClassSpelling{{1, N::nnCsh}});
        QCOMPARE(p, TPitch(N::nnCsh, 5));
        p.setNoteNumber(60, true, TPitchClassSpelling{{0, N::nnBsh}});
        QCOMPARE(p, TPitch(N::nnBsh, 4));
        // A negative number turns the pitch into none.
        p.setNoteNumber(-3, true, TPitchClassSpelling());
        QCOMPARE(p, TPitch::none());
    }
};
VELNOR_TEST_CLASS(TestNoteNames);

#include "tst_notename.moc"
