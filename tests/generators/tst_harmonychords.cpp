// Every supplied chord of the harmony data against the chord its number stands for, spelled here from
// a roman numeral, a quality and an inversion with plain interval arithmetic, in two major and two
// minor keys.
#include "tests/support/testmain.h"
#include "tests/generators/generatorfixture.h"

#include "generators/harmonydata.h"
#include "theory/key.h"
#include "theory/notename.h"

#include <QtTest/QTest>

#include <memory>

namespace {

// One group of consecutive chord numbers, root position first (or one chord in a fixed inversion).
// Numerals are read against the major scale of the tonic ("bVI" is a major triad on the lowered
// sixth degree, in either key mode); the quality of a seventh chord is named, that of a triad is read
// from the numeral's case and sign. The augmented sixths are named by their nationality.
struct ChordFamily {
    int first;
    int count;
    const char *modes;   // "M" major, "N" minor
    const char *numeral; // as a major or minor key both spell it; "" when the key modes differ
    const char *major;
    const char *minor;
    const char *seventh; // "" for triads; "M7", "Mm7", "m7", "ø7", "o7", "+M7"
    const char *seventhMinor;
    int inversion = -1; // a fixed inversion for the chords without a numeral of their own
};

const ChordFamily families[] = {
    {1, 3, "MN", nullptr, "I", "i", "", ""},
    {4, 3, "MN", nullptr, "ii", "ii°", "", ""},
    {7, 3, "MN", nullptr, "iii", "bIII+", "", ""},
    {10, 3, "MN", nullptr, "IV", "iv", "", ""},
    {13, 3, "MN", nullptr, "V", "V", "", ""},
    {16, 3, "MN", nullptr, "vi", "bVI", "", ""},
    {19, 3, "MN", nullptr, "vii°", "vii°", "", ""},
    {22, 4, "MN", nullptr, "ii", "iiø", "m7", "ø7"},
    {26, 4, "MN", nullptr, "IV", "iv", "M7", "m7"},
    {30, 4, "MN", nullptr, "V", "V", "Mm7", "Mm7"},
    {34, 4, "M", nullptr, "viiø", nullptr, "ø7", ""},
    {38, 3, "N", nullptr, nullptr, "I", "", ""},
    {41, 3, "MN", nullptr, "v", "v", "", ""},
    {44, 3, "N", nullptr, nullptr, "bVII", "", ""},
    {47, 3, "N", nullptr, nullptr, "IV", "", ""},
    {50, 3, "N", nullptr, nullptr, "ii", "", ""},
    {53, 4, "N", nullptr, nullptr, "ii", "", "m7"},
    {57, 3, "N", nullptr, nullptr, "bII", "", ""},
    {60, 3, "M", nullptr, "bII", nullptr, "", ""},
    {63, 1, "N", "It", nullptr, nullptr, "", "", 1},
    {64, 1, "N", "Fr", nullptr, nullptr, "", "", 2},
    {65, 1, "N", "Ger", nullptr, nullptr, "", "", 1},
    {66, 1, "M", "It", nullptr, nullptr, "", "", 1},
    {67, 1, "M", "Fr", nullptr, nullptr, "", "", 2},
    {68, 1, "M", "Ger", nullptr, nullptr, "", "", 1},
    {69, 2, "M", nullptr, "I+", nullptr, "", ""},
    {71, 2, "M", nullptr, "V+", nullptr, "", ""},
    {73, 3, "M", nullptr, "i", nullptr, "", ""},
    {76, 3, "M", nullptr, "ii°", nullptr, "", ""},
    {79, 3, "M", nullptr, "iv", nullptr, "", ""},
    {82, 3, "M", nullptr, "bVI", nullptr, "", ""},
    {85, 3, "M", nullptr, "bVII", nullptr, "", ""},
    {88, 4, "M", nullptr, "iiø", nullptr, "ø7", ""},
    {92, 4, "M", nullptr, "iv", nullptr, "m7", ""},
    {96, 4, "M", nullptr, "vii°", nullptr, "o7", ""},
    {100, 4, "N", nullptr, nullptr, "vii°", "", "o7"},
    {104, 3, "N", nullptr, nullptr, "bIII", "", ""},
    {110, 4, "M", nullptr, "I", nullptr, "M7", ""},
    {114, 4, "M", nullptr, "iii", nullptr, "m7", ""},
    {118, 4, "N", nullptr, nullptr, "bIII", "", "M7"},
    {122, 4, "MN", nullptr, "vi", "bVI", "m7", "M7"},
    {133, 4, "N", nullptr, nullptr, "i", "", "m7"},
    {137, 4, "N", nullptr, nullptr, "bIII+", "", "+M7"},
    {141, 4, "N", nullptr, nullptr, "IV", "", "Mm7"},
    {145, 4, "N", nullptr, nullptr, "v", "", "m7"},
    {149, 3, "M", nullptr, "bIII", nullptr, "", ""},
};

const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};

// A spelled note relative to the tonic: letter steps above it and semitones above it.
struct Spelled {
    int steps;
    int semitones;
    bool operator==(const Spelled &o) const { return (steps - o.steps) % 7 == 0 && (semitones - o.semitones) % 12 == 0; }
};

struct Expected {
    QList<Spelled> tones; // from the root up; the bass first for the augmented sixths
    int bassIndex = 0;
    QString symbol; // figured-bass symbol as stored
};

int romanValue(const QString &roman)
{
    static const QStringList values{"I", "II", "III", "IV", "V", "VI", "VII"};
    return values.indexOf(roman.toUpper()) + 1;
}

// Spells a numeral family in a key mode; false when it does not parse.
bool spell(const ChordFamily &f, int inversion, bool minor, Expected &out)
{
    const QString name = QString::fromUtf8(f.numeral ? f.numeral : (minor ? f.minor : f.major));
    const QString seventh = QString::fromUtf8(minor ? f.seventhMinor : f.seventh);
    out = Expected();
    if (name == "It" || name == "Fr" || name == "Ger") {
        // The lowered submediant, the tonic and the raised subdominant, with the supertonic (French)
        // or the lowered mediant (German); the bass is the lowered submediant.
        out.tones = {{5, 8}, {0, 12}, {3, 6}};
        if (name == "Fr")
            out.tones.insert(2, {1, 2});
        else if (name == "Ger")
            out.tones.insert(2, {2, 3});
        static const QHash<QString, QString> symbols{{"It", "It|+6"}, {"Fr", "Fr|+4|3"}, {"Ger", "Ger|+6|5"}};
        out.symbol = symbols.value(name);
        return true;
    }
    QString core = name;
    int alteration = 0;
    if (core.startsWith('b')) {
        alteration = -1;
        core.remove(0, 1);
    }
    QString sign;
    if (core.endsWith(QStringLiteral("°")) || core.endsWith(QStringLiteral("ø")) || core.endsWith('+')) {
        sign = core.right(1);
        core.chop(1);
    }
    const int degree = romanValue(core);
    if (degree < 1)
        return false;
    const bool upper = core.at(0).isUpper();
    QList<int> intervals;
    if (seventh.isEmpty()) {
        if (sign == "°")
            intervals = {0, 3, 6};
        else if (sign == "+")
            intervals = {0, 4, 8};
        else
            intervals = upper ? QList<int>{0, 4, 7} : QList<int>{0, 3, 7};
    } else {
        static const QHash<QString, QList<int>> sevenths{{"M7", {0, 4, 7, 11}}, {"Mm7", {0, 4, 7, 10}},
                                                         {"m7", {0, 3, 7, 10}}, {"ø7", {0, 3, 6, 10}},
                                                         {"o7", {0, 3, 6, 9}},  {"+M7", {0, 4, 8, 11}}};
        intervals = sevenths.value(seventh);
        if (intervals.isEmpty())
            return false;
    }
    const int root = majorScale[degree - 1] + alteration;
    for (int k = 0; k < intervals.size(); ++k)
        out.tones.append({degree - 1 + 2 * k, root + intervals.at(k)});
    out.bassIndex = inversion;
    // A minor key writes its own third, sixth and seventh degrees without the flat.
    QString written = name;
    if (minor && alteration < 0 && (degree == 3 || degree == 6 || degree == 7))
        written.remove(0, 1);
    static const QStringList triadFigures{"", "|6", "|6|4"};
    static const QStringList seventhFigures{"|7", "|6|5", "|4|3", "|4|2"};
    out.symbol = written + (seventh.isEmpty() ? triadFigures : seventhFigures).value(inversion);
    return true;
}

Spelled spelledIn(const TKey &key, const TScaDeg &degree)
{
    const TNoteName tonic = key.tonic();
    const TNoteName note = key.noteName(degree);
    const int steps = (noteLetter(note) - noteLetter(tonic) + 7) % 7;
    const int semitones = ((noteNumber(note, 5) - noteNumber(tonic, 5)) % 12 + 12) % 12;
    return {steps, semitones};
}

} // namespace

class TestHarmonyChordSpelling : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<velnor::test::GeneratorContent> content;

private slots:
    void initTestCase()
    {
        content.reset(new velnor::test::GeneratorContent);
        QVERIFY2(content->ok(), qPrintable(content->error));
    }
    void cleanupTestCase() { content.reset(); }

    void chordSpelling_data()
    {
        QTest::addColumn<int>("chordNum");
        QTest::addColumn<int>("inversion");
        QTest::addColumn<QString>("modes");
        QTest::addColumn<int>("family");
        for (int i = 0; i < int(sizeof families / sizeof families[0]); ++i) {
            const ChordFamily &f = families[i];
            for (int k = 0; k < f.count; ++k) {
                const int num = f.first + k;
                QTest::newRow(qPrintable(QString::number(num)))
                    << num << (f.inversion >= 0 ? f.inversion : k) << QString::fromLatin1(f.modes) << i;
            }
        }
    }

    // Notes, bass, root, flags and symbols of each chord in every key mode it serves.
    void chordSpelling()
    {
        QFETCH(int, chordNum);
        QFETCH(int, inversion);
        QFETCH(QString, modes);
        QFETCH(int, family);
        const THar_DBChord *chord = THarData::instance().chord(chordNum);
        QVERIFY(chord);
        QCOMPARE(chord->major, modes.contains('M'));
        QCOMPARE(chord->minor, modes.contains('N'));
        QCOMPARE(chord->inversion, inversion);
        QCOMPARE(chord->rootChordNum, families[family].inversion >= 0 ? chordNum : families[family].first);
        const QList<TKey> keys{TKey(TTonalityClass::tonMajor, 0, true), TKey(TTonalityClass::tonMajor, 3, false),
                               TKey(TTonalityClass::tonHarmonicMinor, 3, false),
                               TKey(TTonalityClass::tonHarmonicMinor, 3, true)};
        for (const TKey &key : keys) {
            const bool minor = key.keyTonality == TTonalityClass::tonHarmonicMinor;
            if (!(minor ? chord->minor : chord->major))
                continue;
            const QString where = QStringLiteral("%1 in %2").arg(chordNum).arg(key.name());
            Expected expected;
            QVERIFY2(spell(families[family], inversion, minor, expected), qPrintable(where));
            QCOMPARE(chord->isSeventh, expected.tones.size() == 4);

            // The pure construction: the bass, then every other chord tone once.
            const THar_DBConstruction *pure = chord->pureConstruction;
            QVERIFY(pure && pure->voicingNum == 0);
            QList<Spelled> pureNotes;
            for (const TScaDeg &d : pure->notes)
                if (d.scaleDegree != 0)
                    pureNotes.append(spelledIn(key, d));
            QCOMPARE(pureNotes.size(), expected.tones.size());
            const Spelled bass = expected.tones.at(expected.bassIndex);
            QVERIFY2(pureNotes.first() == bass, qPrintable(where));
            for (const Spelled &tone : expected.tones)
                QVERIFY2(pureNotes.contains(tone), qPrintable(where));
            QVERIFY2(spelledIn(key, chord->bass) == bass, qPrintable(where));
            if (families[family].numeral == nullptr)
                QVERIFY2(spelledIn(key, chord->root) == expected.tones.first(), qPrintable(where));

            // Every usable construction: the bass below, chord tones only, root and third sounding, a
            // seventh chord complete in its preferred spacing; no raised note or leading note doubled,
            // a lowered note doubled only as the root.
            QVERIFY2(!chord->constructions.isEmpty(), qPrintable(where));
            for (const THar_DBConstruction *c : chord->constructions) {
                const QString at = where + QStringLiteral(" construction ") + c->text();
                QList<Spelled> notes;
                for (const TScaDeg &d : c->notes)
                    notes.append(spelledIn(key, d));
                QVERIFY2(notes.first() == bass, qPrintable(at));
                for (const Spelled &n : notes)
                    QVERIFY2(expected.tones.contains(n), qPrintable(at));
                int present = 0;
                for (const Spelled &tone : expected.tones)
                    present += notes.contains(tone) ? 1 : 0;
                QVERIFY2(present >= expected.tones.size() - 1, qPrintable(at));
                if (expected.tones.size() == 4 && c->ranking == 1)
                    QCOMPARE(present, 4);
                for (int i = 0; i < 4; ++i) {
                    if (c->countOf(c->notes.at(i)) < 2)
                        continue;
                    const Spelled n = notes.at(i);
                    const int natural = majorScale[n.steps % 7];
                    const int offset = ((n.semitones - natural) % 12 + 12 + 6) % 12 - 6;
                    QVERIFY2(offset <= 0 && !(n.steps == 6 && offset == 0), qPrintable(at));
                    if (offset < 0 && !minor)
                        QVERIFY2(n == expected.tones.first(), qPrintable(at));
                }
            }

            // The stored symbol in figured-bass form and in letter form.
            const int base = minor ? 4 : 0;
            QCOMPARE(chord->symbolTexts[base], expected.symbol);
            QVERIFY2(!chord->symbolTexts[base + 1].isEmpty() && !chord->symbolTexts[base + 2].isEmpty()
                         && !chord->symbolTexts[base + 3].isEmpty(),
                     qPrintable(where));
        }
        // A key mode the chord does not serve has no symbol.
        for (int i : {0, 4})
            if (!(i == 0 ? chord->major : chord->minor))
                QVERIFY(chord->symbolTexts[i].isEmpty());
    }

    // Every supplied chord is one of the families above; the numbers between them hold no chord.
    void everyChordIsDescribed()
    {
        QSet<int> described;
        for (const ChordFamily &f : families)
            for (int k = 0; k < f.count; ++k)
                described.insert(f.first + k);
        for (const THar_DBChord *c : THarData::instance().chords)
            QVERIFY2(described.contains(c->chordNum), qPrintable(QString::number(c->chordNum)));
        for (int n : {107, 108, 109, 126, 127, 128, 129, 130, 131, 132})
            QVERIFY(!THarData::instance().chord(n));
    }

    // Applied chords: a dominant or leading-note chord taken relative to a major or minor triad of the
    // key that can stand as a tonic of its own, in the key modes both chords serve.
    void appliedChordsTonicizeTheirBase()
    {
        QVERIFY(THarData::instance().appliedChords.count() > 100);
        for (const THar_AppliedChord *a : THarData::instance().appliedChords) {
            const QString name = QString::number(a->chordNum);
            QVERIFY2(a->appliedChord && a->baseChord, qPrintable(name));
            QVERIFY2(a->major || a->minor, qPrintable(name));
            for (bool minor : {false, true}) {
                if (!(minor ? a->minor : a->major))
                    continue;
                const TKey key = minor ? TKey(TTonalityClass::tonHarmonicMinor, 3, false)
                                       : TKey(TTonalityClass::tonMajor, 0, true);
                const int tonality = minor ? 2 : 1;
                QVERIFY2(a->appliedChord->supportsTonality(tonality) && a->baseChord->supportsTonality(tonality),
                         qPrintable(name));
                const Spelled fn = spelledIn(key, a->appliedChord->root);
                QVERIFY2((fn.steps == 4 && fn.semitones == 7) || (fn.steps == 6 && fn.semitones == 11), qPrintable(name));
                const THar_DBChord *base = a->baseChord;
                QVERIFY2(base->inversion == 0 && !base->isSeventh, qPrintable(name));
                const Spelled root = spelledIn(key, base->pureConstruction->notes.at(0));
                const Spelled third = spelledIn(key, base->pureConstruction->notes.at(1));
                const Spelled fifth = spelledIn(key, base->pureConstruction->notes.at(2));
                const int thirdSize = ((third.semitones - root.semitones) % 12 + 12) % 12;
                const int fifthSize = ((fifth.semitones - root.semitones) % 12 + 12) % 12;
                QVERIFY2((thirdSize == 3 || thirdSize == 4) && fifthSize == 7, qPrintable(name));
            }
        }
    }
};

VELNOR_TEST_CLASS(TestHarmonyChordSpelling);

#include "tst_harmonychords.moc"
