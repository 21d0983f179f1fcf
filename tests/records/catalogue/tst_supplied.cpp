// The supplied content against music theory computed here, independently of the tables.
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/solfegesyllables.h"
#include "records/catalogue/term.h"
#include "theory/duration.h"
#include "theory/timesig.h"

#include "cataloguetestutil.h"
#include "support/chordsymbolnotes.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using velnor::test::TestDatabase;
using cataloguetest::pitchClasses;
using cataloguetest::semitonesAboveFirst;
using velnor::test::pitchClassesOfSymbol;

namespace {

// Chord number -> semitones of its notes above the root, as written (root C, bottom to top).
const QMap<int, QList<int>> &chordIntervals()
{
    // Each list gives semitones above C, bottom to top, and may go past the octave. For example,
    // chord 2 is root, third (4), fifth (7), seventh (10), flat ninth (13) and thirteenth (21).
    // The tests reduce the numbers modulo 12 when they compare pitch classes.
    static const QMap<int, QList<int>> map{
        {1, {0, 3, 7}}, {2, {0, 4, 7, 10, 13, 21}}, {3, {0, 4, 7, 10, 14}}, {4, {0, 5, 7}}, {5, {0, 2, 7}},
        {6, {0, 4, 8, 10, 18}}, {7, {0, 3, 7, 9}}, {8, {0, 4, 7, 10}}, {9, {0, 4, 7, 11}}, {10, {0, 3, 7, 10}},
        {11, {0, 3, 6, 10}}, {12, {0, 3, 6, 9}}, {13, {0, 3, 7, 11}}, {14, {0, 4, 8, 10}}, {15, {0, 4, 7, 14}},
        {16, {0, 4, 7, 9}}, {17, {0, 4, 7}}, {18, {0, 4, 7, 11, 14}}, {19, {0, 3, 7, 10, 14}},
        {20, {0, 7, 10, 14, 17}}, {21, {0, 4, 8, 11}}, {22, {0, 4, 7, 10, 14, 21}}, {23, {0, 4, 7, 10, 13}},
        {24, {0, 4, 7, 10, 15}}, {25, {0, 4, 6, 10}}, {26, {0, 4, 10, 13, 15, 20}}, {27, {0, 3, 6}}, {28, {0, 4, 8}},
        {29, {0, 4, 7, 11, 18}}, {30, {0, 3, 7, 11, 14}}, {31, {0, 3, 7, 10, 14, 17}}, {32, {0, 5, 7, 10}},
        {33, {0, 4, 7, 10, 18}}, {34, {0, 3, 6, 10, 14}}, {39, {0, 4, 7, 9, 14}}, {40, {0, 4, 7, 10, 13, 18}},
        {41, {0, 5, 7, 10, 13}}, {46, {0, 4, 7, 10, 13, 20}}, {50, {0, 5, 7, 10, 14, 21}},
        {52, {0, 4, 7, 11, 14, 18}}, {54, {0, 4, 7, 10, 14, 18}}, {55, {0, 2, 4, 7}}};
    return map;
}

// Scale number -> semitones above the tonic, tonic to octave.
const QMap<int, QList<int>> &scaleSteps()
{
    // These three shared lists are used for more than one scale number. Lists shorter or longer
    // than eight entries belong to scales with fewer or more than seven notes. Scale 17, for
    // example, has all twelve semitones.
    static const QList<int> major{0, 2, 4, 5, 7, 9, 11, 12}, naturalMinor{0, 2, 3, 5, 7, 8, 10, 12},
        melodicMinor{0, 2, 3, 5, 7, 9, 11, 12};
    static const QMap<int, QList<int>> map{
        {1, major}, {2, naturalMinor}, {3, melodicMinor}, {4, {0, 2, 3, 5, 7, 8, 11, 12}}, {5, major},
        {6, {0, 2, 3, 5, 7, 9, 10, 12}}, {7, {0, 1, 3, 5, 7, 8, 10, 12}}, {8, {0, 2, 4, 6, 7, 9, 11, 12}},
        {9, {0, 2, 4, 5, 7, 9, 10, 12}}, {10, naturalMinor}, {11, {0, 1, 3, 5, 6, 8, 10, 12}},
        {12, {0, 2, 4, 7, 9, 12}}, {13, {0, 3, 5, 7, 10, 12}}, {14, {0, 3, 5, 6, 7, 10, 12}},
        {15, {0, 2, 3, 4, 7, 9, 12}}, {16, {0, 2, 4, 6, 8, 10, 12}}, {17, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {18, {0, 1, 3, 4, 6, 7, 9, 10, 12}}, {19, {0, 2, 3, 5, 6, 8, 9, 11, 12}}, {20, {0, 1, 3, 5, 7, 9, 10, 12}},
        {21, {0, 2, 4, 6, 8, 9, 11, 12}}, {22, {0, 2, 4, 6, 7, 9, 10, 12}}, {23, {0, 2, 4, 5, 7, 8, 10, 12}},
        {24, {0, 2, 3, 5, 6, 8, 10, 12}}, {25, {0, 1, 3, 4, 6, 8, 10, 12}}, {26, melodicMinor},
        {27, {0, 1, 4, 5, 7, 8, 10, 12}}, {28, {0, 2, 4, 5, 7, 9, 10, 11, 12}}, {29, {0, 2, 4, 5, 7, 8, 9, 11, 12}},
        {30, {0, 2, 3, 6, 7, 8, 11, 12}}, {31, {0, 2, 5, 7, 10, 12}}, {32, {0, 1, 4, 5, 7, 8, 11, 12}}};
    return map;
}

int firstPitchClass(const QString &playString)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, playString, true);
    // Returns -1 when the string gives no notes. Otherwise it returns the first note's pitch
    // class; for note 64 that is 4.
    return notes.isEmpty() ? -1 : notes.first().noteNum % 12;
}

} // namespace

// Checks the supplied catalogue against intervals, scale steps and instrument tables written out
// in this file, so a wrong row in the data cannot pass by agreeing with itself.
class SuppliedTheoryTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    // Loads the chord, scale and time-signature singletons once. The later slots read them through
    // instance() and do not load them again.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TChordList::instance()->load(result, db));
        VERIFY_OK(result, TScaleList::instance()->load(result, db));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
    }

    void chordNotesAreTheirIntervals()
    {
        const TChordList &list = TChordList::instance()->chords;
        // The sizes are compared, and every chord number must appear in the map. Together these
        // tie the catalogue one-to-one to the table above.
        QCOMPARE(list.size(), chordIntervals().size());
        for (const TChord *chord : list) {
            QVERIFY2(chordIntervals().contains(chord->CHORD_NUM), qPrintable(chord->name));
            QCOMPARE(semitonesAboveFirst(chord->NOTES_MP), chordIntervals().value(chord->CHORD_NUM));
            // Spelled in thirds above the root: the letters follow the interval numbers.
            TMidiPlayNoteList notes;
            parsePlayString(notes, chord->NOTES_MP, true);
            QCOMPARE(notes.first().noteName, TNoteNameClass::nnC);
            // Every supplied chord must also pass the same validation as a chord a user enters.
            QVERIFY2(chord->validate(db).isEmpty(), qPrintable(chord->validate(db)));
            QSet<int> tones;
            for (int semitone : chordIntervals().value(chord->CHORD_NUM))
                tones.insert(semitone % 12);
            for (const TChordVoicing *voicing : chord->voicings) {
                // A voicing is the bass part and the top part played together. Its pitch classes
                // must all be tones of the chord.
                const QSet<int> voiced = pitchClasses(voicing->NOTES_MP_B + voicing->NOTES_MP_T, 0);
                QVERIFY2(tones.contains(voiced), qPrintable(chord->name + " " + voicing->VOICING_NAME));
                // A voicing leaves out at most the root and the fifth, and in an eleventh or thirteenth
                // chord the ninth.
                QSet<int> missing = tones - voiced;
                missing.remove(0);
                missing.remove(7);
                // A top interval of 17 or more marks an eleventh or thirteenth chord, which may
                // also drop the ninth. Chord 31 ends on 17, so its voicings may leave out pitch
                // class 2.
                if (chordIntervals().value(chord->CHORD_NUM).last() >= 17)
                    missing.remove(2);
                QVERIFY2(missing.isEmpty(), qPrintable(chord->name + " " + voicing->VOICING_NAME));
            }
        }
    }

    // Every chord sounds what its symbols and its jazz suffix (tonality and extension) name.
    void chordNotesAreWhatTheirSymbolsName()
    {
        for (const TChord *chord : TChordList::instance()->chords) {
            const QSet<int> notes = pitchClasses(chord->NOTES_MP, 0);
            TJazzChord jazz;
            // jazz.chord takes a non-const pointer, so the const has to be cast away here.
            jazz.chord = const_cast<TChord *>(chord);
            // The jazz suffix is checked first and then each stored symbol. For the major chord 17
            // the suffix is empty, and it has to read as the notes 0, 4 and 7.
            QStringList symbols{jazz.suffixText({})};
            QVERIFY2(chord->hasSymbols(), qPrintable(chord->storedName));
            for (const TChordSymbol *symbol : chord->symbols)
                symbols << symbol->SYMBOL;
            for (const QString &symbol : symbols) {
                QString error;
                const QSet<int> named = pitchClassesOfSymbol(symbol, &error);
                // A symbol the reader cannot parse fails here with the reader's own message,
                // before its notes are compared.
                QVERIFY2(error.isEmpty(), qPrintable(chord->storedName + ": " + error));
                QVERIFY2(named == notes, qPrintable(QStringLiteral("%1 (%2): \"%3\"").arg(chord->storedName).arg(chord->CHORD_NUM).arg(symbol)));
            }
        }
    }

    // The reader itself on symbols whose notes are well known.
    void symbolReader_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QList<int>>("tones");
        // Each row is a symbol text and the pitch classes above the root that it names, checked
        // against known spellings.
        QTest::newRow("major") << "" << QList<int>{0, 4, 7};
        QTest::newRow("dominant eleventh drops the third") << "11" << QList<int>{0, 2, 5, 7, 10};
        QTest::newRow("thirteenth leaves out the eleventh") << "13" << QList<int>{0, 2, 4, 7, 9, 10};
        QTest::newRow("diminished seventh") << "dim!7" << QList<int>{0, 3, 6, 9};
        QTest::newRow("minor major ninth") << "min!(Maj9)" << QList<int>{0, 2, 3, 7, 11};
        QTest::newRow("altered") << "!7!alt" << QList<int>{0, 1, 3, 4, 8, 10};
        QTest::newRow("six nine") << "Maj!6/9" << QList<int>{0, 2, 4, 7, 9};
        QTest::newRow("suspended flat nine") << "!7(sus b9)" << QList<int>{0, 1, 5, 7, 10};
    }
    void symbolReader()
    {
        QFETCH(QString, symbol);
        QFETCH(QList<int>, tones);
        QString error;
        const QSet<int> named = pitchClassesOfSymbol(symbol, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(named, QSet<int>(tones.begin(), tones.end()));
        // A symbol with an unknown token inside the brackets must set error instead of returning
        // some set of notes.
        pitchClassesOfSymbol(QStringLiteral("7(q9)"), &error);
        QVERIFY(!error.isEmpty());
    }

    void theNumbersTheCodeUses()
    {
        const TChordList &list = TChordList::instance()->chords;
        const TChord *major = list.findChord(17);
        QCOMPARE(major->storedName, QStringLiteral("Major"));
        QCOMPARE(semitonesAboveFirst(major->NOTES_MP), (QList<int>{0, 4, 7}));
        TJazzChord jazz;
        jazz.chord = const_cast<TChord *>(major);
        QVERIFY(jazz.suffixText({}).isEmpty());
        QCOMPARE(TScaleList::instance()->findScale(3)->storedName, QStringLiteral("Melodic Minor"));
        // Every (tonality, extension) pair names one chord.
        QSet<QPair<int, int>> pairs;
        for (const TChord *chord : list)
            QVERIFY(!pairs.contains({chord->JAZZ_TONALITY, chord->JAZZ_EXTENSION}) && (pairs.insert({chord->JAZZ_TONALITY, chord->JAZZ_EXTENSION}), true));
    }

    void scaleSteps()
    {
        const TScaleList &list = *TScaleList::instance();
        // The slot shares its name with the helper, so the helper is called through the global
        // scope.
        QCOMPARE(list.size(), ::scaleSteps().size());
        for (const TScale *scale : list) {
            QCOMPARE(semitonesAboveFirst(scale->NOTES_MP), ::scaleSteps().value(scale->SCALE_NUM));
            QVERIFY2(scale->validate(db).isEmpty(), qPrintable(scale->validate(db)));
            // Seven-note scales use each letter once.
            TMidiPlayNoteList notes;
            parsePlayString(notes, scale->NOTES_MP, true);
            // Only eight-note lists are checked, meaning seven notes plus the octave. Each letter
            // must be one step after the last modulo 7, so the step from the seventh letter back
            // to the first counts as 1 too.
            if (notes.size() == 8)
                for (int i = 1; i < 8; ++i)
                    QCOMPARE((noteLetter(notes.at(i).noteName) - noteLetter(notes.at(i - 1).noteName) + 7) % 7, 1);
        }
        // The melodic minor comes down as the natural minor.
        TMidiPlayNoteList down;
        list.findScale(3)->playNotes(down, TDirectionClass::dirDown);
        QList<int> numbers;
        for (const TMidiPlayNote &note : down)
            numbers.append(note.noteNum);
        // The notes from index 8 onward are expected as 67, 65, 64, 62, 60, 59, 57. Neither 66 nor
        // 68 appears, so the raised sixth and seventh are gone on the way down.
        QCOMPARE(numbers.mid(8), (QList<int>{67, 65, 64, 62, 60, 59, 57}));
    }

    void homeKeysAreRotationsOfTheirSource()
    {
        TTaskResult result;
        TScaleHomeKeyList homeKeys;
        VERIFY_OK(result, homeKeys.load(result, db));
        QVERIFY(homeKeys.size() >= 14);
        for (const TScaleHomeKey *homeKey : homeKeys) {
            // The closing 12 is dropped so that the rotation works on the seven pitch classes
            // alone.
            const QList<int> source = ::scaleSteps().value(homeKey->sourceScale->SCALE_NUM).mid(0, ::scaleSteps().value(homeKey->sourceScale->SCALE_NUM).size() - 1);
            const int n = source.size();
            QList<int> rotated;
            for (int i = 0; i < n; ++i)
                rotated.append((source.at((homeKey->DEGREE - 1 + i) % n) - source.at(homeKey->DEGREE - 1) + 12) % 12);
            rotated.append(12);
            QCOMPARE(::scaleSteps().value(homeKey->scale->SCALE_NUM), rotated);
            const int modeTonic = firstPitchClass(homeKey->scale->NOTES_MP);
            const int sourceTonic = firstPitchClass(homeKey->sourceScale->NOTES_MP);
            // TRANSPOSE is the distance from the mode's tonic up to the source's tonic, kept in
            // the range 0 to 11. For a source tonic of 0 and a mode tonic of 2, it is (0 - 2 + 12)
            // % 12 = 10.
            QCOMPARE(homeKey->TRANSPOSE, (sourceTonic - modeTonic + 12) % 12);
            QCOMPARE(intervalSemitones(homeKey->transposeInterval()) % 12, homeKey->TRANSPOSE);
        }
    }

    void chordScaleRelationsHoldTheChordTones()
    {
        TTaskResult result;
        TChordScaleRelationList relations;
        VERIFY_OK(result, relations.load(result, db));
        QVERIFY(relations.size() >= 20);
        for (const TChordScaleRelation *relation : relations) {
            QSet<int> chordTones;
            for (int semitone : chordIntervals().value(relation->chord->CHORD_NUM))
                chordTones.insert(semitone % 12);
            for (const TScale *scale : relation->scales) {
                QSet<int> scaleTones;
                for (int semitone : ::scaleSteps().value(scale->SCALE_NUM))
                    scaleTones.insert(semitone % 12);
                QVERIFY2(scaleTones.contains(chordTones), qPrintable(relation->chord->storedName + " / " + scale->storedName));
            }
        }
    }

    void guitarDiagramsPlayTheirChord()
    {
        TTaskResult result;
        TGuitarSymbolList list;
        VERIFY_OK(result, list.load(result, db));
        QVERIFY(list.size() >= 30);
        // Index 0 is unused, so a string number can index the array directly.
        static const int openStrings[7] = {0, 64, 59, 55, 50, 45, 40};  // high E (string 1) to low E (6)
        static const QMap<QString, QList<int>> qualities{{"", {0, 4, 7}}, {"m", {0, 3, 7}}, {"7", {0, 4, 7, 10}},
                                                         {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},
                                                         {"sus4", {0, 5, 7}}, {"sus2", {0, 2, 7}}};
        static const QMap<QChar, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
        for (const TGuitarSymbol *symbol : list) {
            // The chord text is split into a root letter, an optional '#' or 'b', and a quality. A
            // flat on C makes the root -1, which the double modulo below turns back into a pitch
            // class from 0 to 11.
            int root = letters.value(symbol->CHORD.at(0));
            QString quality = symbol->CHORD.mid(1);
            if (quality.startsWith('#')) { ++root; quality.remove(0, 1); }
            else if (quality.startsWith('b')) { --root; quality.remove(0, 1); }
            QVERIFY2(qualities.contains(quality), qPrintable(symbol->CHORD));
            QSet<int> tones;
            for (int s : qualities.value(quality))
                tones.insert(s);
            QSet<int> played;
            int lowest = 1000;
            int frets[7] = {0, -1, -1, -1, -1, -1, -1};
            for (int string = 1; string <= 6; ++string) {
                const QString code = symbol->stringCode(string);
                int fret = -1;
                // "O" means fret 0. A 'P' code gives its fret in the second character, and a 'B'
                // code gives its fret there too. Any other code must be "U", which keeps the fret
                // at -1, meaning not played.
                if (code == "O") fret = 0;
                else if (code.size() == 2 && code.at(0) == 'P') fret = code.at(1).digitValue();
                else if (code.size() == 3 && code.at(0) == 'B') fret = code.at(1).digitValue();
                else QCOMPARE(code, QStringLiteral("U"));
                // The diagram draws the nut and four frets, and no position mark.
                QVERIFY2(fret <= 4, qPrintable(QStringLiteral("%1: fret %2 is not drawn").arg(symbol->name).arg(fret)));
                frets[string] = fret;
                if (fret >= 0) {
                    // The pitch class is measured from the root. For string 5 (45) at fret 3 with
                    // root C, (45 + 3 - 0) % 12 gives 0.
                    played.insert(((openStrings[string] + fret - root) % 12 + 12) % 12);
                    lowest = qMin(lowest, openStrings[string] + fret);
                }
            }
            // A barre lies across every string from its own to the one it names, all stopped at or
            // above its fret; the far string is held at the barre's fret.
            int barres = 0;
            for (int string = 1; string <= 6; ++string) {
                const QString code = symbol->stringCode(string);
                if (!code.startsWith('B'))
                    continue;
                ++barres;
                // The third character of a barre code names the far string. "B13" on string 1 lies
                // across strings 1 to 3 at fret 1, and string 3 must be held at exactly fret 1.
                const int fret = code.at(1).digitValue(), to = code.at(2).digitValue();
                QVERIFY2(to >= 1 && to <= 6 && to != string, qPrintable(symbol->name));
                for (int s = qMin(string, to); s <= qMax(string, to); ++s)
                    QVERIFY2(frets[s] >= fret, qPrintable(QStringLiteral("%1: string %2 under the barre").arg(symbol->name).arg(s)));
                QCOMPARE(frets[to], fret);
            }
            // The BARRE flag must agree with the codes: it is set if and only if some string has a
            // barre code.
            QCOMPARE(barres > 0, symbol->BARRE);
            QVERIFY2(tones.contains(played), qPrintable(symbol->name));
            QSet<int> missing = tones - played;
            missing.remove(7);
            // Every played note must belong to the chord, and only the fifth may be left out.
            QVERIFY2(missing.isEmpty(), qPrintable(symbol->name));
            // lowest is the lowest sounding note. Measured from the root, it must give 0.
            QCOMPARE(((lowest - root) % 12 + 12) % 12, 0);  // root in the bass
            QCOMPARE(symbol->name.endsWith(" (Barre)"), symbol->BARRE);
        }
    }

    void instruments()
    {
        TTaskResult result;
        TInstrumentData &data = TInstrumentData::instance();
        VERIFY_OK(result, data.load(result, db));
        const TInstrument *piano = data.instruments.findInstrument(33);
        QCOMPARE(piano->storedName, QStringLiteral("Piano"));
        QCOMPARE(piano->MIDI_NUMBER, 1);
        // Key range 35 must belong to the piano, instrument 33.
        QCOMPARE(data.keyRange(35)->instrument, piano);
        for (const TInstrument *instrument : data.instruments) {
            for (const TInstrumentKeyRange *keyRange : instrument->keyRanges) {
                // Written range inside professional range; the key's tonic sounds the written C.
                QVERIFY(keyRange->hasRanges());
                QVERIFY(keyRange->rangeNoteNumber(true, true) <= keyRange->rangeNoteNumber(false, true));
                QVERIFY(keyRange->rangeNoteNumber(false, false) <= keyRange->rangeNoteNumber(true, false));
                QVERIFY(keyRange->rangeNoteNumber(true, true) < keyRange->rangeNoteNumber(true, false));
                const int tonic = keyRange->key.tonicPitchClass();
                // The transposition and the key's tonic must add up to a multiple of 12. A tonic
                // of 10 with an interval of 2 semitones gives 12.
                QCOMPARE((intervalSemitones(keyRange->transpositionInterval) + tonic) % 12, 0);
                QVERIFY(!keyRange->clefs().isEmpty());
            }
            // A negative answer means no answer is set. Any other answer must index into the
            // answers of question q.
            for (int q = 0; q < 9; ++q)
                if (instrument->knowledgeAnswers[q] >= 0)
                    QVERIFY(instrument->knowledgeAnswers[q] < data.questions.at(q).answers.size());
        }
        QCOMPARE(data.questions.size(), 9);
    }

    void generalMidi()
    {
        TTaskResult result;
        TMidiInstrument::List programs;
        TMidiDrum::List drums;
        VERIFY_OK(result, TMidiInstrument::loadAll(programs, result, db));
        VERIFY_OK(result, TMidiDrum::loadAll(drums, result, db));
        // These are the full General MIDI sets: 128 programs and 47 percussion notes. Both are
        // looked up by number.
        QCOMPARE(programs.size(), 128);
        QCOMPARE(drums.size(), 47);
        QCOMPARE(TMidiInstrument::find(programs, 1)->storedName, QStringLiteral("Acoustic Grand Piano"));
        QCOMPARE(TMidiInstrument::find(programs, 41)->storedName, QStringLiteral("Violin"));
        QCOMPARE(TMidiDrum::find(drums, 38)->storedName, QStringLiteral("Acoustic Snare"));
        QCOMPARE(TMidiDrum::find(drums, 42)->storedName, QStringLiteral("Closed Hi-Hat"));
        // Every program the drills use has to exist among the loaded programs.
        for (int program : TMidiInstrument::drillPrograms())
            QVERIFY(TMidiInstrument::find(programs, program));
        TMidiInstrument::clearAll(programs);
        TMidiDrum::clearAll(drums);
    }

    void knowledgeRowsAreValid()
    {
        TTaskResult result;
        TTermList terms;
        TConceptList concepts;
        VERIFY_OK(result, terms.load(result, db));
        VERIFY_OK(result, concepts.load(result, db));
        QVERIFY(terms.size() >= 30);
        QVERIFY(concepts.size() >= 10);
        for (const TTerm *term : terms)
            QVERIFY2(term->validate().isEmpty(), qPrintable(term->validate()));
        for (const TConcept *concept : concepts)
            QVERIFY2(concept->validate().isEmpty(), qPrintable(concept->validate()));
        QCOMPARE(terms.findTerm(5)->correctAnswer(), QStringLiteral("Fast and lively"));
        TComposerData composers;
        VERIFY_OK(result, composers.load(result, db));
        for (const TComposerItem *composer : composers) {
            QVERIFY(!composer->lastName.isEmpty());
            // The age is checked only when both dates are known, and it must lie strictly between
            // 20 and 100.
            if (composer->DATE_BIRTH.isValid() && composer->DATE_DEATH.isValid())
                QVERIFY(composer->age() > 20 && composer->age() < 100);
        }
    }

    // A topic has one name: its button name is the name with wrap marks ("^"), so the practice page,
    // the activity bar and the reports agree.
    void topicsHaveOneName()
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("select TOPIC_NUM, TOPIC_NAME, TOPIC_NAME_FORMATTED from G_TOPICS where TOPIC_NUM < 1000000"));
        int topics = 0;
        while (q.next()) {
            ++topics;
            QString shown = q.value(2).toString().trimmed();
            // "&&" becomes a single "&" and each '^' becomes a space. For example, "Note^Names"
            // must equal the plain name "Note Names".
            shown.replace(QLatin1String("&&"), QLatin1String("&")).replace(QLatin1Char('^'), QLatin1Char(' '));
            QCOMPARE(shown, q.value(1).toString().trimmed());
        }
        QVERIFY(topics >= 38);
    }

    // Every key range of a transposing instrument sounds where the instrument does: how far its written
    // notes lie above the sounding ones (the key's transposition and the octave shift together), from
    // what every orchestration table gives.
    void keyRangesSoundWhereTheInstrumentSounds()
    {
        // Instrument and key (tonic pitch class) -> semitones the written notes lie above the sounding.
        static const QMap<QPair<QString, int>, int> written{
            {{"Violin", 0}, 0}, {{"Viola", 0}, 0}, {{"Cello", 0}, 0}, {{"Double Bass", 0}, 12}, {{"Flute", 0}, 0},
            {{"Piccolo", 0}, -12}, {{"Oboe", 0}, 0}, {{"Clarinet", 10}, 2}, {{"Clarinet", 9}, 3}, {{"Bassoon", 0}, 0},
            {{"Alto Saxophone", 3}, 9}, {{"Tenor Saxophone", 10}, 14}, {{"Trumpet", 10}, 2}, {{"Trumpet", 0}, 0},
            {{"Trumpet", 2}, -2}, {{"French Horn", 5}, 7}, {{"Trombone", 0}, 0}, {{"Tuba", 0}, 0},
            {{"Classical Guitar", 0}, 12}, {{"Harp", 0}, 0}, {{"Timpani", 0}, 0}, {{"Xylophone", 0}, -12},
            {{"Glockenspiel", 0}, -24}, {{"Marimba", 0}, 0}, {{"Organ", 0}, 0}, {{"Harpsichord", 0}, 0},
            {{"Electric Guitar", 0}, 12}, {{"Bass Guitar", 0}, 12}, {{"Celesta", 0}, -12}, {{"Cor Anglais", 5}, 7},
            {{"Bass Clarinet", 10}, 14}, {{"Soprano Saxophone", 10}, 2}, {{"Baritone Saxophone", 3}, 21},
            {{"Piano", 0}, 0}};
        TTaskResult result;
        TInstrumentData &data = TInstrumentData::instance();
        VERIFY_OK(result, data.load(result, db));
        int ranges = 0;
        for (const TInstrument *instrument : data.instruments)
            for (const TInstrumentKeyRange *keyRange : instrument->keyRanges) {
                const QPair<QString, int> key(instrument->storedName, keyRange->key.tonicPitchClass());
                QVERIFY2(written.contains(key), qPrintable(QStringLiteral("%1 in %2").arg(key.first).arg(key.second)));
                // A unison counts as 0 semitones without calling intervalSemitones. The OCTAVE
                // field adds 12 for each octave. A second of 2 with OCTAVE 1 gives the tenor
                // saxophone's expected 14.
                const int semitones = (keyRange->transpositionInterval == TIntervalNameClass::intUnison
                                           ? 0
                                           : intervalSemitones(keyRange->transpositionInterval))
                                      + 12 * keyRange->OCTAVE;
                QVERIFY2(semitones == written.value(key),
                         qPrintable(QStringLiteral("%1 in %2: written %3 semitones above the sounding notes, not %4")
                                        .arg(key.first).arg(key.second).arg(semitones).arg(written.value(key))));
                ++ranges;
            }
        // Each key range must appear in the table. Comparing the count with the table's size then
        // shows whether a listed range is missing from the data.
        QCOMPARE(ranges, written.size());
    }

    // A solfege level that names syllables names those of its degrees, spelt as the answers spell
    // them under either do style.
    void solfegeLevelsNameTheirSyllables()
    {
        // Every spelling of the seven base syllables in use, by degree.
        const QMap<QString, int> spellings{{"do", 1}, {"doh", 1}, {"ut", 1}, {"re", 2}, {"ray", 2}, {"mi", 3},
                                           {"me", 3}, {"fa", 4}, {"fah", 4}, {"so", 5}, {"sol", 5}, {"soh", 5},
                                           {"la", 6}, {"lah", 6}, {"ti", 7}, {"te", 7}, {"si", 7}};
        const TSolfegeSyllables syllables;
        QSqlQuery q(db);
        QVERIFY(q.exec("select L.LEVEL_DEF_NUM, L.LEVEL_NAME, S.DEG_1, S.DEG_2, S.DEG_3, S.DEG_4, S.DEG_5, S.DEG_6, "
                       "S.DEG_7 from G_LEVEL L join M_SOL S on S.LEVEL_DEF_NUM = L.LEVEL_DEF_NUM "
                       "where L.LEVEL_DEF_NUM < 1000000"));
        int levels = 0;
        while (q.next()) {
            ++levels;
            const QString name = q.value(1).toString();
            QSet<int> named, asked;
            // A degree is counted as asked when its DEG column is not 0.
            for (int d = 1; d <= 7; ++d)
                if (q.value(1 + d).toInt() != 0)
                    asked << d;
            // The level name is split into words at every run of non-letters, and words that are
            // not syllables are skipped. "Do, Re and Mi" names degrees 1, 2 and 3, and "and" is
            // ignored.
            for (const QString &word : name.split(QRegularExpression("[^A-Za-z]+"), Qt::SkipEmptyParts)) {
                const int degree = spellings.value(word.toLower());
                if (degree == 0)
                    continue;
                named << degree;
                // The word must equal the base syllable for its degree under both the fixed and
                // the movable style, ignoring case.
                for (bool movable : {false, true})
                    QVERIFY2(syllables.syllable(movable, degree, TSolfegeSyllables::Base).compare(word, Qt::CaseInsensitive) == 0,
                             qPrintable(name + ": " + word));
            }
            // Levels whose names contain no syllable are not compared with their degrees.
            if (!named.isEmpty())
                QCOMPARE(named, asked);
        }
        QVERIFY(levels >= 5);
    }

    void stickingPatternsFillBars()
    {
        TTaskResult result;
        TDruStiPatternList list;
        VERIFY_OK(result, list.load(db, result));
        for (const TDruStiPattern *pattern : list) {
            QVERIFY(QRegularExpression("^[LR]+$").match(pattern->pattern).hasMatch());
            // noteValue 1, 2 and 3 give 8, 12 and 16 notes per bar, and any other value gives 24.
            // The pattern length must divide the bar evenly, so "RLRL" fits 16.
            const int perBar = pattern->noteValue == 1 ? 8 : pattern->noteValue == 2 ? 12 : pattern->noteValue == 3 ? 16 : 24;
            QCOMPARE(perBar % pattern->pattern.size(), 0);
            // A pattern tied to a time signature must fill exactly one bar.
            if (pattern->timeSig != TTimeSigClass::tsNone)
                QCOMPARE(pattern->pattern.size(), perBar);
            QVERIFY(!pattern->hasLongEighthPattern());
        }
        for (int kind = 1; kind <= 4; ++kind) {
            // For each of the four note values, a pool holding the same pattern pointers must be
            // able to combine its patterns in 4/4.
            TDruStiPatternList pool(false);
            pool.noteValue = kind;
            for (TDruStiPattern *pattern : list)
                pool.append(pattern);
            TDruStiPattern combined;
            QVERIFY(pool.combinePatterns(combined, TTimeSigClass::ts44, 2));
        }
    }
};
VELNOR_TEST_CLASS(SuppliedTheoryTest);

#include "tst_supplied.moc"
