// Harmony data: the records and their queries in memory, the supplied data checked against theory
// computed here independently, and the load's checks reporting each fault planted in a database copy.
#include "tests/support/dbtestutil.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testmain.h"
#include "tests/generators/generatorfixture.h"

#include "core/programsettings.h"
#include "generators/harmonydata.h"
#include "generators/hargeneratorparams.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest/QTest>

#include <memory>

namespace harmony_test {

// Pitch classes of the degrees in C major and C harmonic minor.
const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
// Harmonic minor keeps the raised seventh at 11 semitones, so degree 7 stays a semitone under the
// tonic and triadQuality finds a major V and a diminished vii in minor, as in major.
const int minorScale[7] = {0, 2, 3, 5, 7, 8, 11};

// Each third is two letter steps, and the result wraps inside 1..7 for a root in that range. For
// example, root 5 with 3 thirds gives (4 + 6) % 7 + 1 = 4, the seventh of V, and root 7 with 1
// third gives 2.
int degreeAbove(int root, int thirds)
{
    return (root - 1 + 2 * thirds) % 7 + 1;
}

// "M", "m", "d" or "A" from the semitones of the chord's third and fifth in the key.
QString triadQuality(int root, bool minor)
{
    // The quality comes only from the two scale tables and ignores accidentals, so it is the
    // diatonic quality of the degree in C major or C harmonic minor.
    const int *scale = minor ? minorScale : majorScale;
    const int r = scale[root - 1];
    // Adding 12 before the modulo keeps an interval positive when the upper pitch class lies below
    // the root's. Root 7 in minor has r = 11 and its third on degree 2, so the third is (2 - 11 +
    // 12) % 12 = 3.
    const int third = (scale[degreeAbove(root, 1) - 1] - r + 12) % 12;
    const int fifth = (scale[degreeAbove(root, 2) - 1] - r + 12) % 12;
    if (third == 4 && fifth == 7)
        return QStringLiteral("M");
    if (third == 3 && fifth == 7)
        return QStringLiteral("m");
    // With that third of 3 and a fifth of (5 - 11 + 12) % 12 = 6, root 7 in minor lands here as
    // "d". Root 3 in minor gives 4 and 8 and matches "A" below.
    if (third == 3 && fifth == 6)
        return QStringLiteral("d");
    if (third == 4 && fifth == 8)
        return QStringLiteral("A");
    // Every root from 1 to 7 in either table matches one of the four cases above.
    return QStringLiteral("?");
}

// These are upper-case numerals indexed by degree minus one. chordsAreTheChordsTheyName
// lower-cases them itself for minor and diminished qualities.
const QStringList numerals{"I", "II", "III", "IV", "V", "VI", "VII"};

// The caller takes over the heap chord, either through a unique_ptr or by appending it to a list.
// Root and bass carry no accidental, and inversion indexes the chord tones, so it must lie in
// 0..3.
THar_DBChord *makeChord(int number, int root, int inversion = 0, bool seventh = false)
{
    auto *c = new THar_DBChord;
    c->chordNum = number;
    c->root = TScaDeg(root, 0);
    c->isSeventh = seventh;
    c->inversion = inversion;
    // All four tones are computed even when seventh is false, so a triad given inversion 3 would
    // take the seventh degree as its bass. For example, makeChord(30, 5, 1, true) builds {5, 7, 2,
    // 4} with bass 7.
    const int tones[4] = {root, degreeAbove(root, 1), degreeAbove(root, 2), degreeAbove(root, 3)};
    c->bass = TScaDeg(tones[inversion], 0);
    return c;
}

// At most four degrees are copied into the voices in order, without accidentals, and voices with
// no degree given keep their default. Voicing number 0 is how these tests mark a pure
// construction, so ordinary constructions get other numbers.
THar_DBConstruction *makeConstruction(int number, const QList<int> &degrees, int ranking = 1, bool valid = true)
{
    auto *c = new THar_DBConstruction;
    c->voicingNum = number;
    c->ranking = ranking;
    c->valid = valid;
    // The bound of four stops extra degrees from being written past the last voice.
    for (int i = 0; i < 4 && i < degrees.size(); ++i)
        c->notes[i] = TScaDeg(degrees.at(i), 0);
    return c;
}

// A sequence over chords of the list, each in its first group.
THar_Sequence *makeSequence(int number, int cadence, const QList<THar_DBChord *> &chords)
{
    // Every sequence made here serves both key modes, and each of its chords reads that chord's
    // first group. startingWith in sequenceQueries depends on these group indexes.
    auto *s = new THar_Sequence;
    s->sequenceNum = number;
    s->cadence = cadence;
    s->major = s->minor = true;
    for (THar_DBChord *c : chords) {
        s->chords.append(c);
        // One index per chord keeps chordGroupIndexes the same length as chords.
        s->chordGroupIndexes << 0;
    }
    return s;
}

} // namespace harmony_test

using namespace harmony_test;

// ---- records and queries in memory ----------------------------------------------------------------

class TestHarmonyModel : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a text, a roman style, a tonality (1 for major and 2 for minor, as the other
    // tests use them) and the text expected after the case fix.
    void fixRomanCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("tonality");
        QTest::addColumn<QString>("expected");
        // Style 2 raises the lower-case "iv" in a major key. The minor rows below lower the "V" in
        // front of "min" or "mix" and keep the word after it.
        QTest::newRow("iv style 2 major") << "iv" << 2 << 1 << "IV";
        // Style 1 upper-cases the numeral whatever the tonality or the quality word that follows,
        // as the "vmin" and "viidim" rows also show.
        QTest::newRow("iv style 1 minor") << "iv" << 1 << 2 << "IV";
        QTest::newRow("Vmin style 2 minor") << "Vmin" << 2 << 2 << "vmin";
        QTest::newRow("vmin style 1") << "vmin" << 1 << 1 << "Vmin";
        QTest::newRow("viidim style 1") << "viidim" << 1 << 2 << "VIIdim";
        // Style 0 returns the text unchanged.
        QTest::newRow("style 0 keeps") << "viidim" << 0 << 1 << "viidim";
        QTest::newRow("mix kept") << "Vmix" << 2 << 2 << "vmix";
    }
    // The free function is called through :: because this slot, which has the same name, hides it
    // inside the class.
    void fixRomanCase()
    {
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(int, tonality);
        QFETCH(QString, expected);
        TChordNaming naming;
        naming.romanStyle = style;
        // The naming object starts from its defaults, and only romanStyle varies between rows.
        QCOMPARE(::fixRomanCase(text, naming, tonality), expected);
    }

    // Slots 0 to 3 serve tonality 1 and slot 4 starts the minor texts. The test then shows which
    // slot each naming option reads.
    void symbolTexts()
    {
        THar_DBChord chord;
        chord.chordNum = 42;
        chord.symbolTexts[0] = QStringLiteral("V|6|5");
        chord.symbolTexts[1] = QStringLiteral("V7b");
        chord.symbolTexts[2] = QStringLiteral("V|6|5");
        chord.symbolTexts[3] = QStringLiteral("V7b");
        chord.symbolTexts[4] = QStringLiteral("v|6|5");
        TChordNaming naming;
        naming.figuredBass = true;
        // In figured-bass form the stored bars become figures: the first bar is dropped and each
        // later bar becomes a slash, so "V|6|5" shows as "V6/5".
        QCOMPARE(chord.symbol(false, naming, 1), QStringLiteral("V6/5"));
        // Passing true returns the stored text itself, bars included.
        QCOMPARE(chord.symbol(true, naming, 1), QStringLiteral("V|6|5"));
        naming.figuredBass = false;
        // Without figured bass, the letter form in slot 1 is used.
        QCOMPARE(chord.symbol(false, naming, 1), QStringLiteral("V7b"));
        // An empty text, or a tonality without texts, shows the number.
        QCOMPARE(chord.symbol(false, naming, 2), QStringLiteral("[42]"));
        QCOMPARE(chord.symbol(false, naming, 0), QStringLiteral("[42]"));
        naming.figuredBass = true;
        naming.romanStyle = 2;
        // In minor, roman style 2 ignores slot 4 even though it holds "v|6|5". Slot 6 is still
        // empty here, so the number shows.
        QCOMPARE(chord.symbol(false, naming, 2), QStringLiteral("[42]"));
        chord.symbolTexts[6] = QStringLiteral("Vmin|6|5");
        // Once slot 6 holds a text, that text is cased as in the style 2 minor rows ("Vmin"
        // becomes "vmin") and then given figures.
        QCOMPARE(chord.symbol(false, naming, 2), QStringLiteral("vmin6/5"));
    }

    // Inversion names depend on the current language in the program settings. The test swaps it
    // and puts the saved value back at the end.
    void inversionNames()
    {
        TProgramSettings *settings = TProgramSettings::instance();
        const QString language = settings->langCurrent;
        TChordNaming naming;
        // Here alternateInversionName changes only the German output: en_US still answers "2nd
        // Inversion".
        naming.alternateInversionName = true;
        settings->langCurrent = QStringLiteral("en_US");
        QCOMPARE(THar_DBChord::inversionName(2, false, naming), QStringLiteral("2nd Inversion"));
        settings->langCurrent = QStringLiteral("de_DE");
        // With the alternate names in de_DE, a triad's second inversion and a seventh chord's
        // first inversion get their German names. A triad's inversion 3 has no name and gives an
        // empty string.
        QCOMPARE(THar_DBChord::inversionName(2, false, naming), QStringLiteral("Quartsextakkord"));
        QCOMPARE(THar_DBChord::inversionName(1, true, naming), QStringLiteral("Quintsextakkord"));
        QCOMPARE(THar_DBChord::inversionName(3, false, naming), QString());
        naming.alternateInversionName = false;
        // Without the alternate option, the English name comes back even in de_DE, and an
        // inversion of 4 gives an empty string.
        QCOMPARE(THar_DBChord::inversionName(2, false, naming), QStringLiteral("2nd Inversion"));
        QCOMPARE(THar_DBChord::inversionName(4, false, naming), QString());
        settings->langCurrent = language;
    }

    // Terminology 0 joins the chord's name and the inversion name. Terminology 1 builds a generic
    // text from the seventh flag and the root degree, 2 uses the figured symbol plus " chord", and
    // 3 gives nothing.
    void descriptions()
    {
        // The chord has root 5, first inversion and a seventh, so makeChord sets its bass to
        // degree 7, and the stored figured text is "V|6|5".
        std::unique_ptr<THar_DBChord> chord(makeChord(30, 5, 1, true));
        chord->name = QStringLiteral("Dominant Seventh");
        chord->symbolTexts[0] = QStringLiteral("V|6|5");
        TChordNaming naming;
        naming.figuredBass = true;
        QCOMPARE(chord->description(naming, 1), QStringLiteral("Dominant Seventh, 1st Inversion"));
        naming.terminology = 1;
        QCOMPARE(chord->description(naming, 1), QStringLiteral("Seventh chord based on scale degree 5, 1st Inversion"));
        naming.terminology = 2;
        QCOMPARE(chord->description(naming, 1), QStringLiteral("V6/5 chord"));
        naming.terminology = 3;
        QCOMPARE(chord->description(naming, 1), QString());
    }

    // One construction of 1, 3, a flattened 5 and 1 is enough to show the difference between exact
    // matching and matching by degree alone.
    void constructions()
    {
        std::unique_ptr<THar_DBConstruction> c(makeConstruction(3, {1, 3, 5, 1}));
        c->notes[2] = TScaDeg(5, -1);
        // An accidental is written in brackets after its degree, while a natural note is just the
        // digit.
        QCOMPARE(c->text(), QStringLiteral("135(-1)1"));
        // indexOfDegree ignores the accidental and finds the flattened 5 in voice 2. indexOf also
        // needs the accidental to match, so it finds nothing.
        QCOMPARE(c->indexOfDegree(5), 2);
        QCOMPARE(c->indexOf(TScaDeg(5, 0)), -1);
        QCOMPARE(c->countOf(TScaDeg(1, 0)), 2);
        QCOMPARE(c->voiceCount(), 4);
        // containsAll counts repeats: two tonics are present but three are not, and an empty
        // request is always met.
        QVERIFY(c->containsAll({TScaDeg(1, 0), TScaDeg(1, 0)}));
        QVERIFY(!c->containsAll({TScaDeg(1, 0), TScaDeg(1, 0), TScaDeg(1, 0)}));
        QVERIFY(c->containsAll({}));
        const bool used[4] = {true, false, false, false};
        // Voice 0 is marked used, so the search moves on to the next tonic, in voice 3.
        QCOMPARE(c->indexOfUnused(TScaDeg(1, 0), used), 3);
        std::unique_ptr<THar_DBConstruction> copy(c->copy());
        QCOMPARE(copy->text(), c->text());

        const bool someFree[4] = {true, false, true, false};
        QSet<int> seen;
        // A true entry marks a used voice, so only voices 1 and 3 can come back. Over 200 draws,
        // the chance of never seeing one of the two is 2 in 2^200.
        for (int i = 0; i < 200; ++i)
            seen << THar_DBConstruction::randomFreeVoice(someFree);
        QCOMPARE(seen, (QSet<int>{1, 3}));
        const bool allUsed[4] = {true, true, true, true};
        // With every voice used there is no free voice, and -1 comes back.
        QCOMPARE(THar_DBConstruction::randomFreeVoice(allUsed), -1);

        THar_DBConstructionList list;
        // The rankings are 2, 3 and an invalid 2. countRanking counts the invalid one only when
        // its second argument is false, and countValid leaves it out.
        list.append(makeConstruction(1, {1, 3, 5, 5}, 2));
        list.append(makeConstruction(2, {1, 3, 5, 1}, 3));
        list.append(makeConstruction(3, {1, 3, 3, 5}, 2, false));
        QCOMPARE(list.countRanking(2, false), 2);
        QCOMPARE(list.countRanking(2, true), 1);
        QCOMPARE(list.countValid(), 2);
        // While a valid ranking-2 construction is on offer, randomByRanking never picks the
        // ranking-3 one in twenty tries.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(list.randomByRanking()->ranking, 2);
        // Only valid constructions count: voicing 1 doubles the fifth and matches, while voicing 3
        // is the only one that doubles the third, and it is invalid.
        QVERIFY(list.anyValidContainsAll({TScaDeg(5, 0), TScaDeg(5, 0)}));
        QVERIFY(!list.anyValidContainsAll({TScaDeg(3, 0), TScaDeg(3, 0)}));
        QVERIFY(list.find(2));
        QVERIFY(!list.find(9));
        THar_DBConstructionList other;
        other.append(makeConstruction(1, {1, 3, 5, 5}));
        QVERIFY(list.missingFrom(other)); // number 3 (ranking 2) has no partner
    }

    // A chord's percentage records are looked up by group. The dominant triad here gets two
    // records that both carry 2 in values[0].
    void chordRecords()
    {
        std::unique_ptr<THar_DBChord> chord(makeChord(13, 5));
        auto *first = new THar_GroupPercentages;
        first->values[0] = 2;
        first->values[1] = 10;
        auto *second = new THar_GroupPercentages;
        second->values[0] = 2;
        second->values[1] = 20;
        chord->groupPercentages.append(first);
        chord->groupPercentages.append(second);
        // With both records showing 2, the second record is the one returned, and nothing answers
        // for group 1.
        QCOMPARE(chord->groupPercentagesFor(2), second);
        QVERIFY(!chord->groupPercentagesFor(1));
        // Pairing bans are kept per key mode: 10 is barred only in the minor list and 4 only in
        // the major one.
        chord->noPairMinor << 10;
        chord->noPairMajor << 4;
        std::unique_ptr<THar_DBChord> four(makeChord(4, 2)), ten(makeChord(10, 4));
        // Tonality 1 reads the major list, so chord 4 is refused and chord 10 allowed. A null
        // partner is always allowed.
        QVERIFY(!chord->pairAllowed(four.get(), 1));
        QVERIFY(chord->pairAllowed(ten.get(), 1));
        QVERIFY(!chord->pairAllowed(ten.get(), 3)); // any key but major reads the minor list
        QVERIFY(chord->pairAllowed(nullptr, 1));
        chord->noRepeatAfter << 10;
        // A chord always counts as a repeat of itself. Other chords count only when their number
        // is in noRepeatAfter, and null never counts.
        QVERIFY(chord->noRepeatWith(chord.get()));
        QVERIFY(chord->noRepeatWith(ten.get()));
        QVERIFY(!chord->noRepeatWith(four.get()));
        QVERIFY(!chord->noRepeatWith(nullptr));
        // supportsTonality reads the mode flags: tonality 1 needs major, and tonality 3 is still
        // refused after major is set.
        QVERIFY(!chord->supportsTonality(1));
        chord->major = true;
        QVERIFY(chord->supportsTonality(1));
        QVERIFY(!chord->supportsTonality(3));
    }

    void percentagesBySet()
    {
        THar_GroupPercentages p;
        for (int i = 0; i < 20; ++i)
            p.values[size_t(i)] = i;
        std::array<int, 5> out{};
        // Filling values with 0 to 19 shows where each set reads from. The set of groups 1, 2 and
        // 4 takes entries 8 to 10 in group order, and the slots of unavailable groups stay 0.
        QVERIFY(p.percentagesFor({true, true, false, true, false}, out));
        QCOMPARE(out, (std::array<int, 5>{8, 9, 0, 10, 0}));
        // All five groups take the last run, entries 15 to 19.
        QVERIFY(p.percentagesFor({true, true, true, true, true}, out));
        QCOMPARE(out, (std::array<int, 5>{15, 16, 17, 18, 19}));
        // The set of groups 2 and 3 has no run of its own, so percentagesFor fails and leaves the
        // whole output at zero.
        QVERIFY(!p.percentagesFor({false, true, true, false, false}, out));
        QCOMPARE(out, (std::array<int, 5>{}));
    }

    // playNotes sounds the pure construction in a key. Scale degree 0 in the last voice marks an
    // empty voice, which gives no note.
    void playNotesRiseFromOctaveFive()
    {
        THar_DBChord chord;
        chord.pureConstruction->notes = {TScaDeg(5, 0), TScaDeg(3, 0), TScaDeg(1, 0), TScaDeg(0, 0)};
        TMidiPlayNoteList notes;
        // The first note sits in octave 5 and the others come above it. For example, E and C lie
        // below G inside octave 5, so they are placed in octave 6, above G5.
        chord.playNotes(TKey::defaultMajor(), notes);
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes.at(0).noteName, TNoteNameClass::nnG);
        QCOMPARE(notes.at(0).octave, 5);
        QCOMPARE(notes.at(1).noteName, TNoteNameClass::nnE);
        QCOMPARE(notes.at(1).octave, 6);
        QCOMPARE(notes.at(2).noteName, TNoteNameClass::nnC);
        QCOMPARE(notes.at(2).octave, 6);
        QCOMPARE(notes.at(2).duration, 1);
    }

    // Each row gives a root, the seventh that check should find, and the degrees a step below and
    // a step above that seventh. In the tonic row, the step above 7 wraps round to 1.
    void checkDerivesSevenths_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<int>("seventh");
        QTest::addColumn<int>("below");
        QTest::addColumn<int>("above");
        QTest::newRow("dominant") << 5 << 4 << 3 << 5;
        QTest::newRow("tonic") << 1 << 7 << 6 << 1;
    }
    // The chord's only construction is copied into the pure one with voicing 0, so check has a
    // complete seventh chord to derive from and nothing else to report.
    void checkDerivesSevenths()
    {
        QFETCH(int, root);
        QFETCH(int, seventh);
        QFETCH(int, below);
        QFETCH(int, above);
        THarData data;
        auto *chord = makeChord(1, root, 0, true);
        chord->constructions.append(makeConstruction(1, {root, degreeAbove(root, 1), degreeAbove(root, 2), seventh}));
        chord->pureConstruction->voicingNum = 0;
        chord->pureConstruction->notes = chord->constructions.at(0)->notes;
        data.chords.append(chord);
        QStringList messages;
        // check is the call that fills the seventh and its step fields; makeChord leaves them
        // unset.
        chord->check(messages, &data);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(chord->seventh, TScaDeg(seventh, 0));
        QCOMPARE(chord->seventhStepBelow, TScaDeg(below, 0));
        // For these diatonic roots, the alternative step below is the same degree as the step
        // below.
        QCOMPARE(chord->seventhStepBelowAlt, TScaDeg(below, 0));
        QCOMPARE(chord->seventhStepAbove, TScaDeg(above, 0));
    }

    // One THarData holds two chords. Chord 7 is standalone and has nothing else, while chord 8 has
    // a bass of degree 0.
    void chordCheckMessages()
    {
        THarData data;
        auto *bare = makeChord(7, 1);
        bare->standalone = true;
        data.chords.append(bare);
        auto *noBass = makeChord(8, 1);
        noBass->bass = TScaDeg(0, 0); // no bass given: no bass messages
        // Chord 8 holds a single construction of degrees 3 and 5, and the expected list below has
        // no line for it.
        noBass->constructions.append(makeConstruction(1, {3, 5, 3, 5}));
        data.chords.append(noBass);
        QStringList messages;
        for (THar_DBChord *c : data.chords)
            c->check(messages, &data);
        // Chord 7's pure construction is left as built, without the bass. Its groups are unset,
        // which is why the last message names group 0 twice.
        QCOMPARE(messages, (QStringList{
                               "Chord 7 is useInProgression, but has no constructions",
                               "Chord 7 is useInProgression, but has no constructions of ranking 1",
                               "Chord 7, pure construction does not have the bass note scale_degree 1, accidental 0 in "
                               "it.Check that the bass note is valid before changing the construction",
                               "Chord 7 is standalone, but niether group 0 nor 0 found",
                           }));
    }

    // The four chords are in unsorted order. Chords 5 and 1 are standalone and 3 is a sequence
    // start, while 13 sits in groups 2 and 4 but is only sequence-internal.
    void chordLists()
    {
        THar_DBChordList all;
        all.append(makeChord(5, 2, 1));
        all.append(makeChord(1, 1));
        all.append(makeChord(13, 5));
        all.append(makeChord(3, 1, 2));
        all.at(0)->groups[0] = 3;
        all.at(0)->standalone = true;
        all.at(1)->groups[0] = 1;
        all.at(1)->standalone = true;
        all.at(2)->groups[0] = 2;
        all.at(2)->groups[1] = 4;
        all.at(2)->sequenceInternal = true;
        all.at(3)->groups[0] = 2;
        all.at(3)->sequenceStart = true;
        // Only standalone or sequence-start chords make a group a starting group, so group 4,
        // which only chord 13 reaches, stays false.
        QCOMPARE(all.startGroups(), (std::array<bool, 5>{true, true, true, false, false}));
        THar_DBChordList group(true);
        // The group list comes back non-owning although it was built owning. It keeps only chord
        // 3, because chord 13 is also in group 2 but is not a start.
        all.chordsOfGroup(group, 2);
        QVERIFY(!group.owning);
        QCOMPARE(group.chordNumbers(), (QList<int>{3}));
        THar_DBChordList picked(false);
        // Numbers with no chord, such as 99, are skipped, and the result follows the source list's
        // order rather than the order asked for.
        all.selectByNumbers({13, 1, 99}, picked);
        QCOMPARE(picked.chordNumbers(), (QList<int>{1, 13}));
        QVERIFY(all.containsAll(picked));
        QVERIFY(!picked.containsAll(all));
        THar_DBChordList chosen(false);
        // Chords 1 and 3 share root 1 and are ordered by inversion 0 then 2, followed by chord 5
        // on root 2 and chord 13 on root 5. The value returned is an index into that order, and an
        // empty source gives -1.
        const int index = chosen.chooseRandom(all, 10);
        QCOMPARE(chosen.chordNumbers(), (QList<int>{1, 3, 5, 13})); // by root, then inversion
        QVERIFY(index >= 0 && index < 4);
        THar_DBChordList none(false);
        QCOMPARE(none.chooseRandom(THar_DBChordList(false), 3), -1);
        THar_DBChordList owningCopy(true);
        owningCopy.appendAll(all); // both own: nothing appended
        QVERIFY(owningCopy.isEmpty());

        QStringList messages;
        // Group 4 is used by chord 13 but has no chord that can start it, so one message comes
        // back, with the caller's label appended directly after the text.
        checkChordGroupStarts(all, QStringLiteral("Vocab number 1"), messages);
        QCOMPARE(messages, (QStringList{"There are no chords in group 4 that are marked standalone or sequence_start.  "
                                        "This will almost certainly cause looping in chooseChord, as it won't be able "
                                        "to move on after the group has been chosen.Vocab number 1"}));
    }

    // A sign applies to the next degree and a second sign replaces the first. "_" is a placeholder
    // that leaves a pending sign for the digit after it.
    void voiceLeadingLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("notes");
        QTest::newRow("signs and placeholder") << "+4-7_5" << true << "4(1) 7(-1) _ 5";
        QTest::newRow("second sign replaces") << "+-3" << true << "3(-1)";
        QTest::newRow("placeholder keeps sign") << "+_3" << true << "_ 3(1)";
        QTest::newRow("invalid letter") << "4x" << false << "";
        QTest::newRow("empty") << "" << true << "";
    }
    void voiceLeadingLines()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, notes);
        THar_VoiceLeading line;
        line.text = text;
        QCOMPARE(line.parse(), valid);
        if (!valid)
            return;
        // Placeholders parse to a negative scale degree and are printed as "_"; other notes show
        // any accidental in brackets.
        QStringList texts;
        for (const TScaDeg &d : line.notes)
            texts << (d.scaleDegree < 0 ? QStringLiteral("_")
                                        : d.accidental ? QStringLiteral("%1(%2)").arg(d.scaleDegree).arg(d.accidental)
                                                       : QString::number(d.scaleDegree));
        QCOMPARE(texts.join(' '), notes);
    }

    // notesBefore counts the notes that start ahead of the sequence, notesInside those that fall
    // on its chords, and notesAfter the rest. With length 3 and position -1, "1234" has one note
    // before, three inside and none after; at position 2, "123" has one inside and two after.
    void voiceLeadingExtents_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("inside");
        QTest::addColumn<int>("after");
        QTest::newRow("starts before") << -1 << "1234" << 1 << 3 << 0;
        QTest::newRow("runs on") << 2 << "123" << 0 << 1 << 2;
        QTest::newRow("inside") << 0 << "71" << 0 << 2 << 0;
    }
    void voiceLeadingExtents()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(int, before);
        QFETCH(int, inside);
        QFETCH(int, after);
        THar_VoiceLeadingList lines;
        auto *line = new THar_VoiceLeading;
        line->position = position;
        line->text = text;
        QVERIFY(line->parse());
        // The extents need the sequence length, so setSequenceLength comes after parse and before
        // the counts are read.
        line->setSequenceLength(3);
        lines.append(line);
        QCOMPARE(line->notesBefore, before);
        QCOMPARE(line->notesInside, inside);
        QCOMPARE(line->notesAfter, after);
        // With one line in the list, the maxima equal that line's own counts.
        lines.updateExtents();
        QCOMPARE(lines.maxBefore, before);
        QCOMPARE(lines.maxAfter, after);
    }

    // A closed bar counts 1, and an open piece before the first or after the last bar line counts
    // 0.5 whatever its length. A run of bar lines counts as one, and only the letters W, M and C
    // count as chords.
    void phraseBars_data()
    {
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<double>("bars");
        QTest::addColumn<int>("chords");
        QTest::newRow("two bars") << "|CCCC|CCCC|" << 2.0 << 8;
        // "|CCCC|CC" is one closed bar plus half an open one, making 1.5 bars with six C chords.
        QTest::newRow("open end") << "|CCCC|CC" << 1.5 << 6;
        QTest::newRow("open start") << "CC|CCCC|" << 1.5 << 6;
        QTest::newRow("both open") << "CC|CCCC|CC" << 2.0 << 8;
        QTest::newRow("runs of lines") << "||CC||" << 1.0 << 2;
        QTest::newRow("single line") << "|" << 0.0 << 0;
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("other letters") << "|QQQQ|" << 1.0 << 0;
        // A dot is not a chord, so M, C and W make three.
        QTest::newRow("dotted") << "|M.C|W|" << 2.0 << 3;
    }
    void phraseBars()
    {
        QFETCH(QString, rhythm);
        QFETCH(double, bars);
        QFETCH(int, chords);
        QCOMPARE(THar_Phrase::barsOf(rhythm), bars);
        QCOMPARE(THar_Phrase::chordsOf(rhythm), chords);
    }

    // check takes bars and chordCount as already computed, so the lambda fills them from barsOf
    // and chordsOf first.
    void phraseChecks()
    {
        auto check = [](const QString &rhythm) {
            THar_Phrase p;
            p.phraseNum = 7;
            p.rhythm = rhythm;
            p.bars = THar_Phrase::barsOf(rhythm);
            p.chordCount = THar_Phrase::chordsOf(rhythm);
            QStringList messages;
            p.check(messages);
            return messages;
        };
        QCOMPARE(check("|CC||CC|"), (QStringList{"Phrase 7 has double bar lines in rhythm"}));
        // A lone bar line gives the no-bars message and then the no-chords message.
        QCOMPARE(check("|"), (QStringList{"Phrase 7 has no bars in rhythm |", "Phrase 7 has no chords in rhythm |"}));
        QCOMPARE(check("|QQQQ|"), (QStringList{"Phrase 7 has no chords in rhythm |QQQQ|"}));
        QVERIFY(check("|CCCC|").isEmpty());
    }

    // Chords 1, 3, 4 and 5 have root 1 and chord 13 has root 5. The seven sequences include a
    // repeated chord list, several cadence types, a cadence of 0 and an empty sequence.
    void sequenceQueries()
    {
        THar_DBChordList chords;
        for (int n : {1, 3, 4, 5, 13})
            chords.append(makeChord(n, n == 13 ? 5 : 1));
        // find looks chords up by chord number, not by position.
        auto chord = [&](int n) { return chords.find(n); };
        THar_SequenceList sequences;
        sequences.append(makeSequence(1, 1, {chord(13), chord(1)}));
        sequences.append(makeSequence(2, 2, {chord(4), chord(1)}));
        sequences.append(makeSequence(3, 1, {chord(13), chord(1)}));
        sequences.append(makeSequence(4, 4, {chord(1), chord(13)}));
        sequences.append(makeSequence(5, 6, {chord(5), chord(1)}));
        sequences.append(makeSequence(6, 0, {chord(3), chord(13), chord(1)}));
        sequences.append(makeSequence(7, 3, {}));

        QCOMPARE(sequences.distinctCadences().count(), 5); // 3 has the chords of 1
        THar_SequenceList distinct(false);
        // The overload that fills a list keeps the first sequence of each chord list, so sequence
        // 1 stands for 3 and comes first.
        sequences.distinctCadences(distinct);
        QCOMPARE(distinct.at(0)->sequenceNum, 1);
        QCOMPARE(distinct.at(1)->sequenceNum, 2);

        THar_Vocab vocab;
        vocab.chords.append(chord(1));
        vocab.chords.append(chord(13));
        vocab.chords.append(chord(5));
        THar_SequenceList finals(false), internals(false);
        // The vocabulary holds chords 1, 13 and 5 but not 3 or 4, so sequence 2 (chords 4 and 1)
        // lands in neither list, and sequence 6 is left out as well.
        sequences.splitCadencesForVocab(&vocab, finals, internals);
        auto numbers = [](const THar_SequenceList &l) {
            QList<int> n;
            for (const THar_Sequence *s : l)
                n << s->sequenceNum;
            return n;
        };
        // 4 is inside only, 5 (type 6) neither, 7 (no chords) fits every vocabulary.
        QCOMPARE(numbers(finals), (QList<int>{1, 3, 7}));
        QCOMPARE(numbers(internals), (QList<int>{1, 3, 4, 7}));
        QCOMPARE(numbers(sequences.finalCadencesForVocab(&vocab)), numbers(finals));
        QCOMPARE(numbers(sequences.internalCadencesForVocab(&vocab)), numbers(internals));
        // cadencesForVocab takes every cadence type that fits, including sequence 5 with type 6.
        // It still drops 2, whose chord 4 is missing, and drops 6.
        QCOMPARE(numbers(sequences.cadencesForVocab(&vocab)), (QList<int>{1, 3, 4, 5, 7}));
        // byCadenceTypes selects on type alone, without a vocabulary.
        QCOMPARE(numbers(sequences.byCadenceTypes({4, 6})), (QList<int>{4, 5}));

        // anyFitsVocab takes sequence numbers. An empty list counts as fitting, and sequence 1
        // makes a list pass even when it also holds the unfitting 2.
        QVERIFY(sequences.anyFitsVocab({}, &vocab));
        QVERIFY(!sequences.anyFitsVocab({2}, &vocab));
        QVERIFY(sequences.anyFitsVocab({2, 1}, &vocab));
        // allContainChord fails on an empty list but skips numbers that have no sequence, so {99}
        // passes. Sequence 7 has no chords, which makes {6, 7} fail.
        QVERIFY(!sequences.allContainChord({}, 3));
        QVERIFY(sequences.allContainChord({99}, 3));
        QVERIFY(sequences.allContainChord({6}, 3));
        QVERIFY(!sequences.allContainChord({6, 7}, 3));
        QVERIFY(sequences.anyContainsChord({1, 6}, 3));
        // Sequence 7 has no chords, so the shortest length is 0, and an empty list also answers 0.
        QCOMPARE(sequences.shortestLength(), 0);
        QCOMPARE(THar_SequenceList(false).shortestLength(), 0);
        // indexOfSameChords gives the position of the first sequence with the same chords: for
        // sequence 3, that is sequence 1 at index 0.
        QCOMPARE(sequences.indexOfSameChords(sequences.at(2)), 0);
        QList<int> same{3};
        // Numbers already in the list are not added again, and the sequence's own number is
        // included, so 1 is appended after the 3 given in advance.
        sequences.numbersWithSameChords(sequences.at(0), same);
        QCOMPARE(same, (QList<int>{3, 1}));

        chord(13)->groups[0] = 2;
        chord(13)->groups[1] = 4;
        // startingWith matches the first chord in the group that its chordGroupIndexes entry
        // selects. With index 0, chord 13 is in group 2, so only sequences 1 and 3 match, and
        // group 4 finds none.
        QCOMPARE(numbers(sequences.startingWith(chord(13), 2, -1)), (QList<int>{1, 3}));
        QCOMPARE(numbers(sequences.startingWith(chord(13), 4, -1)), QList<int>());
        sequences.at(0)->chordGroupIndexes[0] = 1;
        // After sequence 1's first index moves to 1, chord 13 stands in group 4 there. The third
        // argument keeps that two-chord sequence at 2 and drops it at 1, while -1 above filtered
        // nothing.
        QCOMPARE(numbers(sequences.startingWith(chord(13), 4, 2)), (QList<int>{1}));
        QCOMPARE(numbers(sequences.startingWith(chord(13), 4, 1)), QList<int>());
        QCOMPARE(numbers(sequences.containing(3)), (QList<int>{6}));

        THar_Sequence empty;
        // An empty sequence fits any vocabulary, but an empty list of vocabularies gives nothing
        // to fit.
        QVERIFY(empty.fitsAnyVocab({&vocab}));
        QVERIFY(!empty.fitsAnyVocab({}));
        THar_Vocab none;
        QVERIFY(!sequences.at(0)->fitsVocab(&none));
        // The extra chord numbers count as if they were in the vocabulary, so sequence 2 fits once
        // chord 4 is supplied, in either form of the query.
        QVERIFY(sequences.at(1)->fitsVocabWith(&vocab, {4}));
        QVERIFY(sequences.at(1)->fitsAnyVocabWith({&none, &vocab}, {4}));
    }

    // The list is built in the order 10, 30, 20, and none of these vocabularies holds a chord.
    void vocabularyQueries()
    {
        THar_VocabList vocabs;
        for (int n : {10, 30, 20}) {
            auto *v = new THar_Vocab;
            v->vocabNum = n;
            vocabs.append(v);
        }
        THar_VocabList selected(false);
        // The selection follows the list's order, so 10 comes before 30 although 30 was asked for
        // first.
        vocabs.selectByNumbers({30, 10}, selected);
        QCOMPARE(selected.at(0)->vocabNum, 10);
        QCOMPARE(selected.at(1)->vocabNum, 30);
        QCOMPARE(vocabs.find(20), vocabs.at(2));
        QVERIFY(!vocabs.find(40));
        QVERIFY(!vocabs.findContaining(1));
    }

    // Two plain chords and two applied ones go into hand-built maps. Chord 500 applies chord 7 to
    // chord 5, while 501 names a base chord 77 that does not exist and gets no baseChord.
    void chordTexts()
    {
        THarData data;
        auto *five = makeChord(5, 5);
        five->symbolTexts[0] = QStringLiteral("V");
        auto *seven = makeChord(7, 2);
        seven->symbolTexts[0] = QStringLiteral("ii");
        data.chords.append(five);
        data.chords.append(seven);
        data.chordMap.insert(5, five);
        data.chordMap.insert(7, seven);
        auto *applied = new THar_AppliedChord;
        applied->chordNum = 500;
        applied->chordNumApplied = 7;
        applied->chordNumBase = 5;
        applied->appliedChord = seven;
        applied->baseChord = five;
        auto *orphan = new THar_AppliedChord;
        orphan->chordNum = 501;
        orphan->chordNumApplied = 5;
        orphan->chordNumBase = 77;
        orphan->appliedChord = five;
        // Each applied chord goes into the list, into the map under its own number, and into the
        // pair map keyed by applied and base number, which appliedChordNum reads.
        for (THar_AppliedChord *a : {applied, orphan}) {
            data.appliedChords.append(a);
            data.appliedMap.insert(a->chordNum, a);
            data.appliedPairMap.insert(qMakePair(a->chordNumApplied, a->chordNumBase), a->chordNum);
        }
        TChordNaming naming;
        naming.figuredBass = true;
        // A number of 0 or below gives an empty string, and an unknown chord number gives the
        // number in brackets.
        QCOMPARE(data.chordText(0, false, naming, 1), QString());
        QCOMPARE(data.chordText(-3, false, naming, 1), QString());
        QCOMPARE(data.chordText(499, false, naming, 1), QStringLiteral("[499]"));
        QCOMPARE(data.chordText(5, false, naming, 1), QStringLiteral("V"));
        // An applied chord prints as the applied chord's symbol, a slash and the base chord's
        // symbol. A missing base falls back to its number in brackets, and 502 is not in the
        // applied map at all.
        QCOMPARE(data.chordText(500, false, naming, 1), QStringLiteral("ii/V"));
        QCOMPARE(data.chordText(501, false, naming, 1), QStringLiteral("V/[77]"));
        QCOMPARE(data.chordText(502, false, naming, 1), QStringLiteral("[502]"));
        // The pair key is ordered with the applied chord first, so the reversed pair finds nothing
        // and gives 0.
        QCOMPARE(data.appliedChordNum(7, 5), 500);
        QCOMPARE(data.appliedChordNum(5, 7), 0);
        // isApplied is static and decides from the number alone: 500 is applied and 499 is not, in
        // line with the supplied applied chords, which all number 500 or more.
        QVERIFY(THarData::isApplied(500));
        QVERIFY(!THarData::isApplied(499));

        // These lists are already present in a fresh THarData with nothing loaded. The minor
        // exclusions are chords 110 to 117, and clear() empties the lists along with the maps.
        QCOMPARE(data.baseChordNumbers.size(), 33);
        QCOMPARE(data.paletteExcludedMajor.size(), 24);
        QCOMPARE(data.paletteExcludedMinor, (QList<int>{110, 111, 112, 113, 114, 115, 116, 117}));
        data.clear();
        QVERIFY(data.baseChordNumbers.isEmpty());
        QVERIFY(data.chordMap.isEmpty());
    }

    // A default-constructed parameter set is checked field by field, so a change to any default
    // shows up here.
    void generatorParameterDefaults()
    {
        const THar_GeneratorParams p;
        QVERIFY(!p.advanced && !p.anacrusis && p.aural && !p.lengthInBars && !p.useVoiceLeading);
        QCOMPARE(p.cadenceCount, 0);
        QCOMPARE(p.length, 0);
        QCOMPARE(p.timeSig, TTimeSigClass::tsNone);
        QCOMPARE(p.maxAltoBelowTenor, 2);
        QCOMPARE(p.chordNaming.terminology, 0);
        QCOMPARE(p.chordNaming.romanStyle, 0);
        QVERIFY(p.chordNaming.figuredBass);
        QVERIFY(!p.chordNaming.alternateInversionName);
    }
};

// ---- the supplied data ----------------------------------------------------------------------------

class TestHarmonyContent : public QObject
{
    Q_OBJECT
private:
    // While the fixture lives, from initTestCase to cleanupTestCase, the slots below read the
    // loaded data through the THarData singleton.
    std::unique_ptr<velnor::test::GeneratorContent> content;
    THarData &data() { return THarData::instance(); }

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    // A clean load produces no harmony messages, and the lower bounds catch a load that reads
    // almost nothing.
    void loadsAndValidatesClean()
    {
        QVERIFY2(content->harmonyMessages.isEmpty(), qPrintable(content->harmonyMessages.join('\n')));
        QVERIFY(data().rowsRead > 500);
        QVERIFY(data().chords.count() > 60);
    }

    // Each list of chord numbers that THarData keeps must resolve to a loaded chord of the right
    // kind.
    void numbersTheCodeReliesOn()
    {
        for (int n : data().baseChordNumbers)
            QVERIFY2(data().chord(n), qPrintable(QString::number(n)));
        // What the palettes withhold in a key mode are chords of the other key mode only.
        for (int n : data().paletteExcludedMajor)
            QVERIFY2(data().chord(n) && !data().chord(n)->major && data().chord(n)->minor, qPrintable(QString::number(n)));
        for (int n : data().paletteExcludedMinor)
            QVERIFY2(data().chord(n) && data().chord(n)->major && !data().chord(n)->minor, qPrintable(QString::number(n)));
        // The tonic triad, the cadential six-four and the chords a progression may begin with.
        const THar_DBChord *tonic = data().chord(1);
        QCOMPARE(tonic->root, TScaDeg(1, 0));
        QCOMPARE(tonic->inversion, 0);
        // The tonic triad needs at least one ranking-1 construction that writes its bass, the
        // tonic, twice.
        bool doubledBass = false;
        for (const THar_DBConstruction *c : tonic->constructions)
            doubledBass = doubledBass || (c->ranking == 1 && c->countOf(tonic->bass) == 2);
        QVERIFY(doubledBass);
        // Chord 3 is the tonic in second inversion; cadencesAreWhatTheySay requires it to move on
        // to a chord on degree 5.
        QCOMPARE(data().chord(3)->root, TScaDeg(1, 0));
        QCOMPARE(data().chord(3)->inversion, 2);
        // Vocabulary 10038 must exist as a major one and 20038 as a minor one.
        QVERIFY(data().vocabs.find(10038) && data().vocabs.find(10038)->major);
        QVERIFY(data().vocabs.find(20038) && data().vocabs.find(20038)->minor);
        // Each vocabulary must hold one of chords 1, 2, 13 or 14 for a progression to begin with.
        for (const THar_Vocab *v : data().vocabs) {
            bool starts = false;
            for (int n : {1, 2, 13, 14})
                starts = starts || v->chords.find(n);
            QVERIFY2(starts, qPrintable(QString::number(v->vocabNum)));
            // Every vocabulary gives a set of groups that has percentages.
            THar_GroupPercentages probe;
            // percentagesFor succeeds or fails by the set of groups alone, so a blank record shows
            // whether the vocabulary's starting groups form a supported set.
            std::array<int, 5> out{};
            QVERIFY2(probe.percentagesFor(v->chords.startGroups(), out), qPrintable(QString::number(v->vocabNum)));
        }
        for (const THar_AppliedChord *a : data().appliedChords) {
            // Applied numbers start at 500, where isApplied draws its line, and the load must
            // resolve both chords of each.
            QVERIFY(a->chordNum >= 500);
            QVERIFY(a->baseChord && a->appliedChord);
        }
    }

    // Constructions and symbols of the diatonic triads and sevenths against the chord each row
    // describes, computed here from root and inversion in C major and C harmonic minor (the chromatic
    // chords are checked note by note in TestHarmonyChordSpelling).
    void chordsAreTheChordsTheyName()
    {
        // Only numbers up to 33 are checked here: the diatonic triads 1 to 21 and the sevenths 22
        // to 33.
        for (const THar_DBChord *c : data().chords) {
            if (c->chordNum > 33)
                continue;
            const QString name = QString::number(c->chordNum);
            const int root = c->root.scaleDegree;
            QVERIFY2(root >= 1 && root <= 7, qPrintable(name));
            // Chord tones are stacked in thirds from the root, with the seventh added for a
            // seventh chord, so tones.at(inversion) must be the bass.
            QList<int> tones{root, degreeAbove(root, 1), degreeAbove(root, 2)};
            if (c->isSeventh)
                tones << degreeAbove(root, 3);
            // The inversion must index the tones: 0 to 2 for a triad and 0 to 3 for a seventh
            // chord.
            QVERIFY2(c->inversion >= 0 && c->inversion < tones.size(), qPrintable(name));
            QCOMPARE(c->bass.scaleDegree, tones.at(c->inversion));
            for (const THar_DBConstruction *k : c->constructions) {
                QSet<int> present;
                for (const TScaDeg &d : k->notes) {
                    QVERIFY2(tones.contains(d.scaleDegree), qPrintable(name + " " + k->text()));
                    present << d.scaleDegree;
                }
                // The lowest voice of every construction must be the bass, accidental included,
                // because the TScaDeg values are compared whole.
                QCOMPARE(k->notes.at(0), c->bass);
                // Root and third always sound; a seventh chord's seventh too.
                QVERIFY2(present.contains(tones.at(0)) && present.contains(tones.at(1)), qPrintable(name + " " + k->text()));
                if (c->isSeventh)
                    QVERIFY2(present.contains(tones.at(3)), qPrintable(name + " " + k->text()));
                // The leading note is never doubled in a usable construction.
                QVERIFY2(k->countOf(TScaDeg(7, 0)) <= 1, qPrintable(name + " " + k->text()));
                // A ranking-1 seventh chord must be complete. Because root, third and seventh are
                // required above, a lower-ranked one can only omit the fifth.
                if (c->isSeventh && k->ranking == 1)
                    QCOMPARE(present.size(), 4);
            }
            // Tonality 1 reads symbol slots 0 and 1 and tonality 2 reads slots 4 and 5. A mode the
            // chord does not support is skipped.
            for (int tonality : {1, 2}) {
                if (!c->supportsTonality(tonality))
                    continue;
                const QString sym = c->symbolTexts[tonality == 1 ? 0 : 4];
                const QString letters = c->symbolTexts[tonality == 1 ? 1 : 5];
                QVERIFY2(!sym.isEmpty() && !letters.isEmpty(), qPrintable(name));
                const QString numeral = numerals.at(root - 1);
                const QString quality = triadQuality(root, tonality == 2);
                // Upper case goes with major and augmented qualities. For example, degree 3 in
                // minor is augmented, so its symbol must begin "III", while degree 2 there is
                // diminished, so it begins "ii" and carries a degree sign.
                const bool upper = quality == "M" || quality == "A";
                QVERIFY2(sym.startsWith(upper ? numeral : numeral.toLower()), qPrintable(name + " " + sym));
                // The ° and + checks apply only to triads, because seventh-chord symbols carry
                // their own quality signs.
                if (!c->isSeventh) {
                    QCOMPARE(sym.contains(QStringLiteral("°")), quality == "d");
                    QCOMPARE(sym.contains('+'), quality == "A");
                }
                static const QStringList triadFigures{"", "|6", "|6|4"};
                static const QStringList seventhFigures{"|7", "|6|5", "|4|3", "|4|2"};
                // Figures follow the inversion. A root-position triad has an empty figure, so its
                // symbol must then contain no bar at all.
                const QString figure = (c->isSeventh ? seventhFigures : triadFigures).at(c->inversion);
                QVERIFY2(sym.endsWith(figure) && (figure.isEmpty() ? !sym.contains('|') : true), qPrintable(name + " " + sym));
            }
        }
    }

    // Percentages are checked for six sets of available groups, each of which percentagesFor must
    // accept, and each run must add up to 100.
    void groupPercentagesAddUp()
    {
        static const QList<QList<int>> sets{{1, 2}, {1, 3}, {1, 2, 3}, {1, 2, 4}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}};
        for (const THar_DBChord *c : data().chords) {
            for (const THar_GroupPercentages *p : c->groupPercentages) {
                // A record may only exist for one of the chord's two groups.
                QVERIFY(p->groupNum() == c->groups[0] || p->groupNum() == c->groups[1]);
                for (const QList<int> &set : sets) {
                    std::array<bool, 5> available{};
                    for (int g : set)
                        available[size_t(g - 1)] = true;
                    std::array<int, 5> out{};
                    QVERIFY(p->percentagesFor(available, out));
                    int sum = 0;
                    for (int v : out)
                        sum += v;
                    QVERIFY2(sum == 100, qPrintable(QStringLiteral("chord %1 group %2").arg(c->chordNum).arg(p->groupNum())));
                }
            }
        }
    }

    // Cadences end where their kind ends: authentic and imperfect on the tonic triad in root position,
    // plagal from the subdominant, half cadences on the dominant, interrupted ones on the submediant.
    void cadencesAreWhatTheySay()
    {
        // A cadence of 0 marks a sequence without a cadence, which is skipped. Every other
        // sequence must end the way its type says.
        int finals = 0, internals = 0;
        for (const THar_Sequence *s : data().sequences) {
            if (s->cadence == 0)
                continue;
            QVERIFY(s->chords.count() >= 2);
            const THar_DBChord *last = s->chords.last();
            const QString name = QString::number(s->sequenceNum);
            switch (s->cadence) {
            case 1:
            case 3:
                QVERIFY2(last->root.scaleDegree == 1 && last->inversion == 0, qPrintable(name));
                // Authentic and imperfect cadences also need the chord before the last one to be
                // in group 2.
                QCOMPARE(s->chords.at(s->chords.count() - 2)->groups[0], 2);
                break;
            case 2:
                // A plagal cadence is judged by its first chord, which must be rooted on degree 4,
                // rather than by the chord before the last.
                QVERIFY2(last->root.scaleDegree == 1 && s->chords.at(0)->root.scaleDegree == 4, qPrintable(name));
                break;
            case 4:
                QVERIFY2(last->root.scaleDegree == 5 && last->inversion == 0, qPrintable(name));
                break;
            case 5:
                QVERIFY2(last->root.scaleDegree == 6, qPrintable(name));
                break;
            default:
                QFAIL(qPrintable(name));
            }
            // Types 1 to 3 count as final cadences and every cadence counts as internal, matching
            // the split seen in sequenceQueries, where type 4 was internal only.
            finals += s->cadence <= 3;
            internals += 1;
        }
        // The supplied data must offer at least three final cadences and at least five cadence
        // sequences in all.
        QVERIFY(finals >= 3);
        QVERIFY(internals >= 5);
        // The cadential six-four comes before the dominant.
        for (const THar_Sequence *s : data().sequences)
            for (int i = 0; i + 1 < s->chords.count(); ++i)
                if (s->chords.at(i)->chordNum == 3)
                    QCOMPARE(s->chords.at(i + 1)->root.scaleDegree, 5);
    }

    // Each vocabulary needs final and internal cadences it can use, and exactly one key mode.
    void vocabulariesWorkWithCadences()
    {
        TChordNaming naming;
        naming.figuredBass = true;
        for (const THar_Vocab *v : data().vocabs) {
            QVERIFY(!data().sequences.finalCadencesForVocab(v).isEmpty());
            QVERIFY(!data().sequences.internalCadencesForVocab(v).isEmpty());
            QVERIFY(v->major != v->minor);
        }
        // vocabsHaveCadences takes vocabulary numbers, final cadence types and internal types. An
        // empty vocabulary list or an empty set of internal types fails. Vocabulary 10003 passes
        // with no final types and internal type 5, but not with internal type 1.
        QVERIFY(data().vocabsHaveCadences({10004}, {1}, {1}));
        QVERIFY(!data().vocabsHaveCadences({10003}, {}, {1}));
        QVERIFY(data().vocabsHaveCadences({10003}, {}, {5}));
        QVERIFY(!data().vocabsHaveCadences({}, {}, {1}));
        QVERIFY(!data().vocabsHaveCadences({10004}, {1}, {}));
        // cadencesAllUseI64 holds for types 3 and 4 together, fails once type 1 joins them, and
        // fails on an empty list.
        QVERIFY(data().cadencesAllUseI64({3, 4}));
        QVERIFY(!data().cadencesAllUseI64({3, 1}));
        QVERIFY(!data().cadencesAllUseI64({}));
        // A vocabulary's description is each chord symbol followed by a space, so the text ends in
        // a space.
        QCOMPARE(data().vocabs.find(10001)->description(naming, 1), QStringLiteral("I V "));
        QCOMPARE(data().vocabs.find(20003)->description(naming, 2), QStringLiteral("i iv "));
        // Fewer chords first.
        for (int i = 1; i < data().vocabs.count(); ++i)
            QVERIFY(data().vocabs.at(i - 1)->chords.count() <= data().vocabs.at(i)->chords.count());
    }

    // Each bar of a phrase lasts exactly a bar of its time signature.
    void phrasesFillTheirBars()
    {
        // A dot adds half the previous letter's ticks: "M." counts 512 + 256 = 768, so "M.C" makes
        // 1024, the same as "W".
        static const QHash<QChar, int> ticks{{'W', 1024}, {'M', 512}, {'C', 256}};
        // There is one set per time signature. The index subtracts ts24, so it relies on ts24,
        // ts34 and ts44 being consecutive values.
        QSet<int> standaloneChordCounts[3];
        for (const THar_Phrase *p : data().phrases) {
            QVERIFY(p->timeSignature == TTimeSigClass::ts24 || p->timeSignature == TTimeSigClass::ts34
                    || p->timeSignature == TTimeSigClass::ts44);
            const int barTicks = TTimeSigData::instance().item(p->timeSignature).barTicks;
            // Empty pieces between bar lines are dropped, and the count must equal bars, so a
            // supplied phrase cannot have an open start or end. For example, "CC|CCCC|" splits
            // into two pieces while barsOf gives 1.5.
            const QStringList bars = p->rhythm.split('|', Qt::SkipEmptyParts);
            QCOMPARE(double(bars.size()), p->bars);
            for (const QString &bar : bars) {
                int total = 0;
                int last = 0;
                for (const QChar c : bar) {
                    // A dot extends the last letter and is not a chord. Because last starts at 0
                    // in each bar, a dot at the start of a bar adds nothing.
                    if (c == '.') {
                        total += last / 2;
                        continue;
                    }
                    QVERIFY2(ticks.contains(c), qPrintable(p->rhythm));
                    last = ticks.value(c);
                    total += last;
                }
                QVERIFY2(total == barTicks, qPrintable(QStringLiteral("phrase %1 %2").arg(p->phraseNum).arg(p->rhythm)));
            }
            // Standalone phrases are collected by chord count, and every time signature must offer
            // each count from 2 to 10.
            if (p->standalone)
                standaloneChordCounts[p->timeSignature - TTimeSigClass::ts24] << p->chordCount;
        }
        for (const QSet<int> &counts : standaloneChordCounts)
            for (int n = 2; n <= 10; ++n)
                QVERIFY(counts.contains(n));
        // Short progressions of one and two bars, and a start, internal and final phrase for longer ones.
        for (TTimeSig ts : {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44}) {
            // For each time signature there must be standalone phrases of one bar and of two bars,
            // plus start, internal and filtered phrases for longer progressions.
            const THar_PhraseList standalone = THar_PhraseList::standalonePhrases(data().phrases, ts, false);
            bool one = false, two = false;
            for (const THar_Phrase *p : standalone) {
                one = one || p->bars == 1.0;
                two = two || p->bars == 2.0;
            }
            QVERIFY(one && two);
            QVERIFY(!THar_PhraseList::startPhrases(data().phrases, ts, false).isEmpty());
            QVERIFY(!THar_PhraseList::internalPhrases(data().phrases, ts, false, true).isEmpty());
            QVERIFY(!THar_PhraseList::filtered(data().phrases, ts, false, false, false, true, true, true).isEmpty());
        }
    }

    void equivalentsAndNames()
    {
        // Every number names one chord: none stands in for another.
        for (const THar_DBChord *c : data().chords)
            QCOMPARE(c->equivChordNum, 0);
        QCOMPARE(data().chord(13)->name, QStringLiteral("Dominant"));
        // Chord 13 keeps exactly one construction in its invalid list.
        QCOMPARE(data().chord(13)->invalidConstructions.count(), 1);
        TChordNaming naming;
        naming.figuredBass = true;
        // The supplied applied chord 501 shows as "V7/V" in major, and 503 as "V/iv" in minor.
        QCOMPARE(data().chordText(501, false, naming, 1), QStringLiteral("V7/V"));
        QCOMPARE(data().chordText(503, false, naming, 2), QStringLiteral("V/iv"));
        // Chord 33 is the dominant seventh in third inversion, so its figured form is "V4/2" and
        // its letter form is "V7d".
        QCOMPARE(data().chord(33)->symbol(false, naming, 1), QStringLiteral("V4/2"));
        naming.figuredBass = false;
        QCOMPARE(data().chord(33)->symbol(false, naming, 1), QStringLiteral("V7d"));
    }
};

// ---- faults planted in a copy of the database --------------------------------------------------------

class TestHarmonyChecks : public QObject
{
    Q_OBJECT
private:
    // Each call opens a new TestDatabase, runs the statements in order and loads the result into a
    // local THarData, so rows never affect each other or the singleton. A fixture failure comes
    // back as one message starting "fixture: ", so the comparison shows it.
    QStringList loadWith(const QStringList &statements)
    {
        velnor::test::TestDatabase db;
        if (!db.ok())
            return {QStringLiteral("fixture: ") + db.error()};
        QSqlDatabase connection = db.open();
        for (const QString &sql : statements) {
            QString error;
            if (!velnor::test::run(connection, sql, &error))
                return {QStringLiteral("fixture: ") + error};
        }
        THarData data;
        QStringList messages;
        loadHarmonyData(data, connection, messages);
        // The number of rows read and vocabularies loaded is kept for the slots that check how far
        // a failed load got.
        lastRows = data.rowsRead;
        lastVocabs = data.vocabs.count();
        return messages;
    }
    // Both counts keep the values from the most recent loadWith call.
    int lastRows = 0;
    int lastVocabs = 0;

private slots:
    // The time-signature table is read once from a test database before any load, and it is
    // cleared after the last slot.
    void initTestCase()
    {
        TTaskResult result;
        velnor::test::TestDatabase db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db.open()));
    }
    void cleanupTestCase() { TTimeSigData::instance().clear(); }

    // Each row lists SQL planted before the load and the exact messages expected, in the order the
    // load reports them.
    void plantedFaults_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("expected");
        // Deleting chord 22's constructions leaves only its pure one, and the lack of a ranking-1
        // construction is reported as well.
        QTest::newRow("only a pure construction")
            << QStringList{"delete from C_CHOPRO_CHORD_CONS where CHORD_NUM = 22"}
            << QStringList{"Chord 22 is useInProgression, but only has a pure construction",
                           "Chord 22 is useInProgression, but has no constructions of ranking 1"};
        QTest::newRow("no ranking 1") << QStringList{"update C_CHOPRO_CHORD_CONS set RANKING = 2 where CHORD_NUM = 10"}
                                      << QStringList{"Chord 10 is useInProgression, but has no constructions of ranking 1"};
        QTest::newRow("construction without bass")
            << QStringList{"update C_CHOPRO_CHORD_CONS set NOTE_1 = 3, NOTE_4 = 3 where CHORD_NUM = 16 and VOICING_NUM = 1"}
            << QStringList{"Chord 16, construction 1 does not have the bass note scale_degree 6, accidental 0 in it.Check "
                           "that the bass note is valid before changing the construction"};
        QTest::newRow("pure construction without bass")
            << QStringList{"update C_CHOPRO_CHORD_CONS_PURE set NOTE_1 = 3 where CHORD_NUM = 8"}
            << QStringList{"Chord 8, pure construction does not have the bass note scale_degree 5, accidental 0 in "
                           "it.Check that the bass note is valid before changing the construction"};
        QTest::newRow("seventh missing")
            << QStringList{"update C_CHOPRO_CHORD_CONS set NOTE_4 = 5 where CHORD_NUM = 30 and VOICING_NUM = 1"}
            << QStringList{"Chord 30, first construction 1, does not have seventh scale degree 4.  Root is scale degree 5"};
        // Losing chord 16's percentages also reports sequences 14 and 15, which end on that chord.
        QTest::newRow("standalone without percentages")
            << QStringList{"delete from C_CHOPRO_CHORD_GROUP_PERC where CHORD_NUM = 16"}
            << QStringList{"Chord 16 is standalone, but niether group 4 nor 0 found",
                           "Sequence 14 chord 16 at the end isn't represented in our C_CHOPRO_GROUP_PERC table.  Either "
                           "add the chord to the table, or put a chord on the end of the sequence that is in the table.",
                           "Sequence 15 chord 16 at the end isn't represented in our C_CHOPRO_GROUP_PERC table.  Either "
                           "add the chord to the table, or put a chord on the end of the sequence that is in the table."};
        // Sequences 3, 4 and 13 are deleted together, after which chord 3 is reported as a
        // sequence start that no sequence begins with.
        QTest::newRow("sequence start unused")
            << QStringList{"delete from C_CHOPRO_SEQ where SEQUENCE_NUM in (3, 4, 13)"}
            << QStringList{"Chord 3 is sequence_start, not standalone, but no sequences begin with it.  Group 1 = 2.  "
                           "Please add some... or, mark it as NOT sequence_start in the CHOPRO_CHORD table."};
        // Removing sequence 20 leaves chord 15 in no sequence.
        QTest::newRow("sequence internal unused")
            << QStringList{"delete from C_CHOPRO_SEQ where SEQUENCE_NUM = 20"}
            << QStringList{"Chord 15 is sequence_internal, not sequence_start, not standalone, but no sequences use "
                           "it.  Please add some... or, mark it as NOT sequence_int in the CHOPRO_CHORD table."};
        QTest::newRow("advanced chord in no vocabulary")
            << QStringList{"delete from C_CHOPRO_VOCAB_CHORD where CHORD_NUM = 34"}
            << QStringList{"Chord 34 is advanced and useInProgression, but is not in any vocab."};
        QTest::newRow("sequence without chords") << QStringList{"delete from C_CHOPRO_SEQ_L where SEQUENCE_NUM = 10"}
                                                 << QStringList{"Sequence 10 does not have any chords."};
        QTest::newRow("unsupported voice leading")
            << QStringList{"update C_CHOPRO_SEQ_VOICE set VOICELEADING = '76' where SEQUENCE_NUM = 1"}
            << QStringList{"Sequence 1 chord 1 at position 2 has voiceleading that isn't supported by any of the "
                           "available constructions for the chord: 6 1"};
        // A new sequence 90 runs from chord 31 to chord 1, with a line for voice -1, the bass, on
        // a seventh chord. VL_POSITION 0 is reported as position 1, and the first chord lacks the
        // sequence-start mark.
        QTest::newRow("seventh chord bass in a line")
            << QStringList{"insert into C_CHOPRO_SEQ (SEQUENCE_NUM, CADENCE) values (90, 0)",
                           "insert into C_CHOPRO_SEQ_L (SEQUENCE_NUM, CHORD_POSITION, CHORD_NUM) values (90, 0, 31)",
                           "insert into C_CHOPRO_SEQ_L (SEQUENCE_NUM, CHORD_POSITION, CHORD_NUM) values (90, 1, 1)",
                           "insert into C_CHOPRO_SEQ_VOICE (SEQUENCE_NUM, VL_POSITION, VOICE, VOICELEADING) values (90, 0, -1, '71')"}
            << QStringList{"Sequence 90 chord 31 at position 1 has voiceleading specified for a seventh chord, that uses "
                           "the bass notes.  This isn't necessary, as the bass line is fixed by the grammar of the sequence!",
                           "Sequence 90 chord 31 at position 1 has voiceleading that isn't supported by any of the "
                           "available constructions for the chord: 7 7",
                           "Sequence 90 chord 31 at the start is not marked 'sequence_start'."};
        // Sequence 91 ends on chord 3, which has no group percentages.
        QTest::newRow("sequence ends off the table")
            << QStringList{"insert into C_CHOPRO_SEQ (SEQUENCE_NUM, CADENCE) values (91, 0)",
                           "insert into C_CHOPRO_SEQ_L (SEQUENCE_NUM, CHORD_POSITION, CHORD_NUM) values (91, 0, 1)",
                           "insert into C_CHOPRO_SEQ_L (SEQUENCE_NUM, CHORD_POSITION, CHORD_NUM) values (91, 1, 3)"}
            << QStringList{"Sequence 91 chord 3 at the end isn't represented in our C_CHOPRO_GROUP_PERC table.  Either add "
                           "the chord to the table, or put a chord on the end of the sequence that is in the table."};
        QTest::newRow("vocabulary without chords") << QStringList{"insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR) values (10099, 1)"}
                                                   << QStringList{"Vocab 10099 has no chords"};
        QTest::newRow("vocabulary without cadences")
            << QStringList{"insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR) values (10098, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10098, 16)"}
            << QStringList{"Vocab 10098 won't work with any final cadences", "Vocab 10098 won't work with any internal cadences"};
        // Chord 107 is a new chord, alone in group 5 and neither standalone nor a sequence start.
        // Vocabulary 10097 therefore activates a group it can never leave, and two messages
        // follow.
        QTest::newRow("group without a chord to move on with")
            << QStringList{"insert into C_CHOPRO_CHORD (CHORD_NUM, GROUP_NUM_1, ROOT, BASS, MAJOR) values (107, 5, 3, 3, 1)",
                           "insert into C_CHOPRO_CHORD_CONS_PURE (CHORD_NUM, NOTE_1, NOTE_2, NOTE_3) values (107, 3, 5, 7)",
                           "insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR) values (10097, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10097, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10097, 13)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10097, 107)"}
            << QStringList{"There are no chords in group 5 that are marked standalone or sequence_start.  This will almost "
                           "certainly cause looping in chooseChord, as it won't be able to move on after the group has "
                           "been chosen.Vocab number 10097",
                           "Vocab 10097 has chord groups active that cannot be used, as there are no chords in that group "
                           "that are standalone or sequence_start"};
        // Vocabulary 10096 is marked for both modes and holds chord 133, which serves minor only,
        // so the major check reports it.
        QTest::newRow("chord of the other mode")
            << QStringList{"insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR, MINOR) values (10096, 1, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10096, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10096, 13)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10096, 133)"}
            << QStringList{"Vocab 10096 has chord 133 that isn't active in MAJOR.  Perhaps remove the chord from the vocab."};
        // Phrases from both phrase tables are checked on load with the same messages that
        // THar_Phrase::check gives in phraseChecks.
        QTest::newRow("phrase faults")
            << QStringList{"insert into C_CHOPRO_PHRASE (PHRASE_NUM, RHYTHM, TIME_SIGNATURE) values (900, '|CC||CC|', 8)",
                           "insert into C_CHOPRO_PHRASE_STANDALONE (PHRASE_NUM, RHYTHM, TIME_SIGNATURE) values (901, '|', 8)"}
            << QStringList{"Phrase 900 has double bar lines in rhythm", "Phrase 901 has no bars in rhythm |",
                           "Phrase 901 has no chords in rhythm |"};
        // The new vocabularies hold the same chords as 10001 and 20001, so they get the same
        // descriptions and are reported against those, each in its own mode.
        QTest::newRow("descriptions that clash")
            << QStringList{"insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR) values (10090, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10090, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10090, 13)",
                           "insert into C_CHOPRO_VOCAB (VOCAB_NUM, MAJOR) values (10091, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10091, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (10091, 13)",
                           "insert into C_CHOPRO_VOCAB (VOCAB_NUM, MINOR) values (20090, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (20090, 1)",
                           "insert into C_CHOPRO_VOCAB_CHORD (VOCAB_NUM, CHORD_NUM) values (20090, 13)"}
            << QStringList{"Major vocab 10090 has the same description I V  as vocab 10001",
                           "Major vocab 10091 has the same description I V  as vocab 10001",
                           "Minor vocab 20090 has the same description i V  as vocab 20001"};
    }
    void plantedFaults()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, expected);
        // Comparing the whole list checks both that nothing else is reported and that the messages
        // come in order.
        const QStringList messages = loadWith(statements);
        QCOMPARE(messages, expected);
    }

    // An empty voice-leading string and an unparseable one are both reported, and the load then
    // stops before any vocabulary is read.
    void voiceLeadingProblemsEndTheLoad()
    {
        const QStringList messages = loadWith(
            {"update C_CHOPRO_SEQ_VOICE set VOICELEADING = '' where SEQUENCE_NUM = 1",
             "update C_CHOPRO_SEQ_VOICE set VOICELEADING = '9' where SEQUENCE_NUM = 14"});
        QCOMPARE(messages, (QStringList{"At least one voice leading string is empty", "Unable to parse voice leading string '9'"}));
        QCOMPARE(lastVocabs, 0);
    }

    // A table that cannot be selected from ends the load with that single message, again before
    // any vocabulary is read.
    void missingTableStopsTheLoad()
    {
        const QStringList messages = loadWith({"drop table C_CHOPRO_NO_PAIR_MIN"});
        QCOMPARE(messages, (QStringList{"Unable to select from C_CHOPRO_NO_PAIR_MIN"}));
        QCOMPARE(lastVocabs, 0);
    }

    // Rows that refer to chords, sequences or vocabularies are deleted before those tables
    // themselves. With every table empty, the load reads no rows and reports nothing.
    void emptyTablesLoadClean()
    {
        QStringList statements;
        for (const char *table : {"C_CHOPRO_CHORD_APPLIED", "C_CHOPRO_PHRASE_STANDALONE", "C_CHOPRO_PHRASE",
                                  "C_CHOPRO_VOCAB_CHORD", "C_CHOPRO_VOCAB", "C_CHOPRO_SEQ_VOICE", "C_CHOPRO_SEQ_L",
                                  "C_CHOPRO_SEQ", "C_CHOPRO_CHORD_GROUP_PERC", "C_CHOPRO_NO_PAIR_MIN",
                                  "C_CHOPRO_NO_PAIR_MAJ", "C_CHOPRO_NO_REPEAT_WS", "C_CHOPRO_CHORD_CONS_PURE",
                                  "C_CHOPRO_CHORD_CONS", "C_CHOPRO_CHORD_EQUIV", "C_CHOPRO_CHORD"})
            statements << QStringLiteral("delete from %1").arg(QLatin1String(table));
        QCOMPARE(loadWith(statements), QStringList());
        QCOMPARE(lastRows, 0);
    }

    void closedConnection()
    {
        THarData data;
        QStringList messages;
        // A default QSqlDatabase is not open, so the load reports that and nothing more.
        loadHarmonyData(data, QSqlDatabase(), messages);
        QCOMPARE(messages, (QStringList{"loadHarmonyData: Database is not open"}));
    }
};

VELNOR_TEST_CLASS(TestHarmonyModel);
VELNOR_TEST_CLASS(TestHarmonyContent);
VELNOR_TEST_CLASS(TestHarmonyChecks);

#include "tst_harmonydata.moc"
