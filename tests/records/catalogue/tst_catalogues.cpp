// The other catalogues: loading (also from empty tables), lookups and their rules.
#include "records/catalogue/cadencefile.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/country.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/modulation.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/solfege.h"
#include "records/catalogue/solfegesyllables.h"
#include "records/catalogue/songform.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "soundmidi/smf.h"
#include "theory/timesig.h"

#include "cataloguetestutil.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using velnor::test::TestDatabase;

// Checks that every catalogue loads with success from tables that exist but hold no rows, that
// lookups on the resulting empty lists answer with null, a zero or a single placeholder entry, and
// that a failing query comes back as a database error rather than as an empty list.
class EmptyCataloguesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogueLoadsFromEmptyTables()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        // Deleting rows rather than dropping tables keeps every table in place. Each load below
        // then runs its zero-row path, not the missing-table path that
        // failingStatementReportsTheDriverText covers.
        for (const char *table :
             {"C_CHORDSCALE_RELATION", "C_SCALE_HOMEKEYS", "C_CHORD_CONTEXT_L", "G_DRILL_CHORD_SYMBOL", "C_CHORD_SYMBOL",
              "C_CHORD_VOICING", "C_CHORD", "C_CHORD_CONTEXT", "C_CHORD_JAZZ_EXTENSION", "C_SCALE", "C_GUITAR_SYMBOL",
              "C_INSTRUMENT_KNOWLEDGE", "C_INSTRUMENT_ANSWER", "C_INSTRUMENT_QUESTION", "C_INSTRUMENT_BUILT_KEY", "C_INSTRUMENT_KEY_RANGE",
              "C_INSTRUMENT", "C_INSTRUMENT_GROUP", "G_MIDI", "G_MIDIDRUM", "C_SOLFEGE", "C_TERM", "C_CONCEPT", "C_SYMBOL",
              "C_ORNAMENT", "C_COMPOSER", "C_DRUSTI_PATTERN", "C_JAZCHOPRO_MIDI_CHORD", "C_JAZCHOPRO_MIDI",
              "C_MODULATION_MIDI", "C_SONG_FORM_MIDI", "C_DRUMMING", "C_RHYTHMSTYLE"})
            VERIFY_RUN(db, QString("delete from %1").arg(table));
        // One TTaskResult is handed to every load in turn. Each VERIFY_OK checks the call together
        // with this result, so any load that reports an error stops the slot at that catalogue.
        TTaskResult r;
        TChordData chords;
        VERIFY_OK(r, chords.load(r, db));
        QVERIFY(chords.chords.isEmpty());
        TScaleList scales;
        VERIFY_OK(r, scales.load(r, db));
        TChordScaleRelationList relations;
        VERIFY_OK(r, relations.load(r, db));
        TScaleHomeKeyList homeKeys;
        VERIFY_OK(r, homeKeys.load(r, db));
        TJazzProgressionList progressions;
        VERIFY_OK(r, progressions.load(r, db));
        TCadenceMidiFileList cadences;
        VERIFY_OK(r, cadences.load(r, db));
        // With no files loaded, choose gives a null pointer even for a default filter. Callers
        // must check the result before using it.
        QVERIFY(!cadences.choose(TCadenceFilter()));
        TGuitarSymbolList guitar;
        VERIFY_OK(r, guitar.load(r, db));
        TSongFormData songForms;
        VERIFY_OK(r, songForms.load(r, db));
        // TInstrumentData is a singleton, so this load works on the shared instance.
        // instrumentRules calls load on it again, against the full tables, before it checks
        // anything.
        TInstrumentData &instruments = TInstrumentData::instance();
        VERIFY_OK(r, instruments.load(r, db));
        // Even with no instrument rows the choice list is not empty. It holds exactly one entry,
        // the "Not selected" placeholder, so a picker always has something to show.
        QCOMPARE(instruments.instrumentChoices().size(), 1);
        QCOMPARE(instruments.instrumentChoices().first().text, QStringLiteral("Not selected"));
        TMidiInstrument::List programs;
        VERIFY_OK(r, TMidiInstrument::loadAll(programs, r, db));
        // With an empty program list the random pick falls back to 0 instead of indexing into
        // nothing.
        QCOMPARE(getRadomInstrumentNum(programs), 0);
        TMidiDrum::List drums;
        VERIFY_OK(r, TMidiDrum::loadAll(drums, r, db));
        TSolfegeList solfege;
        VERIFY_OK(r, solfege.load(r, db));
        // Lookups by number on an empty list return null. The same holds for terms just below.
        QVERIFY(!solfege.findSolfege(1));
        TTermList terms;
        VERIFY_OK(r, terms.load(r, db));
        QVERIFY(!terms.findTerm(1));
        TConceptList concepts;
        VERIFY_OK(r, concepts.load(r, db));
        TSymbolList symbols;
        VERIFY_OK(r, symbols.load(r, db));
        TOrnamentList ornaments;
        VERIFY_OK(r, ornaments.load(r, db));
        TComposerData composers;
        VERIFY_OK(r, composers.load(r, db));
        // Like the instrument choices, the composer choices keep one entry, of value 0, when no
        // composer rows exist.
        QCOMPARE(composers.choices(true, true).size(), 1);
        QCOMPARE(composers.choices(true, true).first().value, 0);
        TDrumFileList drumFiles;
        // The drum file, sticking, rhythm style and polyrhythm lists take the database first and
        // the result second, the reverse of the other loads above.
        VERIFY_OK(r, drumFiles.load(db, r));
        // A random pick from an empty drum file list returns null.
        QVERIFY(!drumFiles.randomFile(0));
        TDruStiPatternList patterns;
        VERIFY_OK(r, patterns.load(db, r));
        TRhythmStyleData rhythmStyles;
        VERIFY_OK(r, rhythmStyles.load(db, r));
        TPolRhyPatternList polyrhythms;
        VERIFY_OK(r, polyrhythms.load(db, r));
    }

    // Once C_TERM is gone the term query itself fails. load returns false, sets the code to
    // etDatabaseError and builds the message from the fixed "Executing query: " prefix followed by
    // the rest of the report.
    void failingStatementReportsTheDriverText()
    {
        TestDatabase fixture;
        QSqlDatabase db;
        VERIFY_OPEN(fixture, db);
        VERIFY_RUN(db, "drop table C_TERM");
        TTaskResult r;
        TTermList terms;
        QVERIFY(!terms.load(r, db));
        QCOMPARE(r.code, int(TTaskResult::etDatabaseError));
        QVERIFY(r.message.startsWith("Executing query: "));
    }
};
VELNOR_TEST_CLASS(EmptyCataloguesTest);

// Runs lookups, choices and validation rules against one database fixture that stays open for the
// whole class. Qt runs these slots in declaration order. Slots that need particular rows delete
// and insert them first, and those edits stay in place for later slots. Several slots also load or
// change shared singletons, such as the scale, term, ornament and composer lists, in memory.
class CatalogueLookupTest : public QObject
{
    Q_OBJECT

private:
    // The fixture outlives every slot of this class. db is the connection VERIFY_OPEN opens on it
    // once, in initTestCase.
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    // Runs once before the first slot. The chord list singleton must be loaded here because
    // jazzSuffixes, jazzSymbolTextAndComparison and the progression test look chords up by number
    // through TChordList::instance(). The time signature data is read here once as well.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult r;
        VERIFY_OK(r, TChordList::instance()->load(r, db));
        VERIFY_OK(r, TTimeSigData::instance().readDB(r, db));
    }

    void cadenceChoice_data()
    {
        QTest::addColumn<bool>("useNames");
        QTest::addColumn<int>("terminology");
        QTest::addColumn<int>("type1");
        QTest::addColumn<QString>("file");
        // The file ids in cadenceChoice are 3 for the chord number, 4 for UK, 5 for US performance
        // authority and 6 for US authority. With useNames off, type 3 matches through the chord
        // number id even though terminology is 1. With names on, terminology 0 reads the UK id, 1
        // the performance authority id, and 2 and 5 both read the US authority id. Type 9 matches
        // no id, so nothing is chosen.
        QTest::newRow("numbers whatever the terminology") << false << 1 << 3 << "a";
        QTest::newRow("UK") << true << 0 << 4 << "a";
        QTest::newRow("US performance authority") << true << 1 << 5 << "a";
        QTest::newRow("US authority 2") << true << 2 << 6 << "a";
        QTest::newRow("US authority 5") << true << 5 << 6 << "a";
        QTest::newRow("none") << true << 0 << 9 << "";
    }
    // Builds two cadence files that share every id and differ only in name and MELODY. Which file
    // comes back therefore shows how the filter steers the choice: "a" without useMelody and "b"
    // with it.
    void cadenceChoice()
    {
        QFETCH(bool, useNames);
        QFETCH(int, terminology);
        QFETCH(int, type1);
        QFETCH(QString, file);
        TCadenceMidiFileList list;
        for (const char *name : {"a", "b"}) {
            auto *f = new TCadenceMidiFile;
            f->FILENAME = name;
            f->CHORD_NUM_ID_1 = 3;
            f->UK_ID_1 = 4;
            f->USA_PERF_AUTH_ID_1 = 5;
            f->USA_AUTH_ID_1 = 6;
            f->MELODY = QByteArray(name) == "b";
            list.append(f);
        }
        TCadenceFilter filter;
        filter.useNames = useNames;
        filter.terminology = terminology;
        filter.cadType1 = type1;
        const TCadenceMidiFile *chosen = list.choose(filter);
        QCOMPARE(chosen ? chosen->FILENAME : QString(), file);
        filter.useMelody = true;
        // Skipped when no file is expected, since choose would then return null and ->FILENAME
        // would dereference it.
        if (!file.isEmpty())
            QCOMPARE(list.choose(filter)->FILENAME, QStringLiteral("b"));
    }

    // Chord numbers are the catalogue numbers loaded in initTestCase. Each suffix is the exact
    // text suffixText returns, "!" markers included. The major triad is the one chord whose suffix
    // is empty.
    void jazzSuffixes_data()
    {
        QTest::addColumn<int>("chord");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("major triad") << 17 << "";
        QTest::newRow("major sixth") << 16 << "!6";
        QTest::newRow("minor sixth") << 7 << "min!6";
        QTest::newRow("six nine") << 39 << "Maj!6/9";
        QTest::newRow("major seventh sharp eleven") << 29 << "Maj!7(#11)";
        QTest::newRow("major seventh") << 9 << "Maj!7";
        QTest::newRow("major ninth") << 18 << "Maj!9";
        QTest::newRow("altered") << 26 << "!7!alt";
        QTest::newRow("dominant") << 8 << "!7";
        QTest::newRow("minor") << 1 << "min!";
        QTest::newRow("minor seventh") << 10 << "min!7";
        QTest::newRow("minor major seventh") << 13 << "min!(Maj7)";
        QTest::newRow("minor major ninth") << 30 << "min!(Maj9)";
        QTest::newRow("diminished seventh") << 12 << "dim!7";
        QTest::newRow("augmented") << 28 << "aug!";
        QTest::newRow("diminished") << 27 << "dim!";
        QTest::newRow("half-diminished") << 11 << "min!7(b5)";
        QTest::newRow("half-diminished ninth") << 34 << "min!9(b5)";
        QTest::newRow("dominant thirteenth") << 22 << "!13";
        QTest::newRow("added ninth") << 15 << "Maj!(add9)";
        QTest::newRow("suspended") << 4 << "sus4";
        QTest::newRow("seventh suspended") << 32 << "!7sus";
    }
    // suffixText takes an override table keyed by chord number. An empty table gives the built-in
    // suffix. A non-empty override for this chord replaces it outright. An override holding an
    // empty string is ignored, so the built-in suffix comes back.
    void jazzSuffixes()
    {
        QFETCH(int, chord);
        QFETCH(QString, suffix);
        TJazzChord jazz;
        jazz.chord = TChordList::instance()->chords.findChord(chord);
        QCOMPARE(jazz.suffixText({}), suffix);
        QCOMPARE(jazz.suffixText({{chord, QStringLiteral("x")}}), QStringLiteral("x"));
        QCOMPARE(jazz.suffixText({{chord, QString()}}), suffix);
    }

    // In C major, root degree 2 reads as D and slash degree 5 as G. With the last argument false,
    // symbolText keeps "|" between root, suffix and slash part; with true the separators are
    // dropped. A root of degree 0 means no chord, and the text is then empty even though a chord
    // type is set.
    void jazzSymbolTextAndComparison()
    {
        TJazzChord a;
        a.chord = TChordList::instance()->chords.findChord(10);
        a.root = TScaDeg(2, 0);
        const TKey c = TKey::defaultMajor();
        QCOMPARE(a.symbolText(c, {}, false), QStringLiteral("D|min!7"));
        QCOMPARE(a.symbolText(c, {}, true), QStringLiteral("Dmin!7"));
        a.slash = TScaDeg(5, 0);
        QCOMPARE(a.symbolText(c, {}, false), QStringLiteral("D|min!7|/G"));
        a.root = TScaDeg(0, 0);
        QVERIFY(a.symbolText(c, {}, false).isEmpty());

        // Two chords compared, one with a slash, one root error: 12 points, 2 lost.
        TJazzChordComparison comparison;
        // The same comparison object goes to both compare calls, so its point totals add up over
        // them. The first call returns false because the roots differ, degree 1 against degree 2.
        // The second matches both root and slash.
        TJazzChord x, y;
        x.chord = y.chord = a.chord;
        x.root = TScaDeg(1, 0);
        y.root = TScaDeg(2, 0);
        QVERIFY(!x.compare(y, comparison));
        y.root = x.root;
        x.slash = y.slash = TScaDeg(5, 0);
        QVERIFY(x.compare(y, comparison));
        QCOMPARE(comparison.totalPoints(), 12);
        QCOMPARE(comparison.lostPoints(), 2);
        // Raised fourth and lowered fifth sound alike.
        TJazzChordComparison enharmonic;
        // The second argument of TScaDeg is the accidental: +1 raises degree 4 and -1 lowers
        // degree 5. The first compare runs with enharmonic at its default, which therefore treats
        // the two roots as equal; clearing the flag makes the same pair differ.
        x.slash = y.slash = TScaDeg();
        x.root = TScaDeg(4, 1);
        y.root = TScaDeg(5, -1);
        QVERIFY(x.compare(y, enharmonic));
        enharmonic.enharmonic = false;
        QVERIFY(!x.compare(y, enharmonic));
    }

    // The progression "good" gets four chords, each row giving root degree, accidental and chord
    // number: 2/10, 5/8, 1/9 and 6/10, which read in C major as the expected four-chord text.
    // "bad" has one chord row with no DURATION. After load only "good" remains, and
    // findProgression finds it by "GOOD", so the name lookup ignores case.
    void jazzProgressionsLoadAndMakeChoices()
    {
        VERIFY_RUN(db, "delete from C_JAZCHOPRO_MIDI");
        VERIFY_RUN(db, "insert into C_JAZCHOPRO_MIDI (MIDIFILE_NAME, JAZCHOGROUP, MAJOR) values ('good', 1, 1)");
        VERIFY_RUN(db, "insert into C_JAZCHOPRO_MIDI (MIDIFILE_NAME, JAZCHOGROUP, MAJOR) values ('bad', 1, 1)");
        const int rows[][3] = {{2, 0, 10}, {5, 0, 8}, {1, 0, 9}, {6, 0, 10}};
        for (int i = 0; i < 4; ++i)
            VERIFY_RUN(db, QString("insert into C_JAZCHOPRO_MIDI_CHORD (MIDIFILE_NAME, CHORD_POSITION, DURATION, ROOT, "
                                   "ROOT_ACCIDENTAL, CHORD_NUM) values ('good', %1, 1, %2, %3, %4)")
                               .arg(i).arg(rows[i][0]).arg(rows[i][1]).arg(rows[i][2]));
        VERIFY_RUN(db, "insert into C_JAZCHOPRO_MIDI_CHORD (MIDIFILE_NAME, CHORD_POSITION, ROOT, CHORD_NUM) values ('bad', 0, 8, 10)");
        TTaskResult r;
        TJazzProgressionList list;
        VERIFY_OK(r, list.load(r, db));
        QCOMPARE(list.size(), 1);
        TJazzProgression *good = list.findProgression("GOOD");
        QVERIFY(good);
        QCOMPARE(good->text(), QStringLiteral("Dmin!7 G!7 CMaj!7 Amin!7"));
        TJazzProgressionList choices;
        // makeChoices fills choices with four progressions and returns the index at which the
        // original sits. The loop checks that only the entry at that index compares equal to the
        // original, and that no two entries compare equal to each other.
        const int at = list.makeChoices(*good, choices, 50, 3);
        QVERIFY(at >= 0 && at < 4);
        QCOMPARE(choices.size(), 4);
        for (int i = 0; i < 4; ++i) {
            TJazzChordComparison comparison;
            QCOMPARE(choices.at(i)->compare(*good, comparison), i == at);
            for (int j = i + 1; j < 4; ++j) {
                TJazzChordComparison other;
                QVERIFY(!choices.at(i)->compare(*choices.at(j), other));
            }
        }
        good->chords.removeLast();
        good->chords.removeLast();
        // With two chords removed, the shortened progression can no longer yield a set of choices,
        // and makeChoices returns -1.
        QCOMPARE(list.makeChoices(*good, choices, 50, 3), -1);
    }

    // selectByNumbers keeps the order in which numbers are asked for (27 before 1) and silently
    // skips numbers not found, such as 9999. The selection does not own its items; it points into
    // list, so list must outlive it.
    void guitarSymbols()
    {
        TTaskResult r;
        TGuitarSymbolList list;
        VERIFY_OK(r, list.load(r, db));
        QVERIFY(!list.findSymbol(9999));
        TGuitarSymbolList selection;
        list.selectByNumbers({27, 1, 9999}, selection);
        QCOMPARE(selection.size(), 2);
        QVERIFY(!selection.owning);
        QCOMPARE(selection.at(0)->name, QStringLiteral("F (Barre)"));
        QCOMPARE(selection.at(1)->name, QStringLiteral("C"));
    }

    // Scale 1 played up and down gives 15 notes: 8 going up and 7 coming back, with the top note
    // counted once, ending on 60. Played down alone it gives 8 notes starting on 72, an octave
    // above that end. Every note lasts 4.
    void scales()
    {
        TTaskResult r;
        TScaleList &list = *TScaleList::instance();
        VERIFY_OK(r, list.load(r, db));
        TMidiPlayNoteList notes;
        list.findScale(1)->playNotes(notes, TDirectionClass::dirUpDown);
        QCOMPARE(notes.size(), 15);
        QCOMPARE(notes.last().noteNum, 60);
        for (const TMidiPlayNote &note : notes)
            QCOMPARE(note.duration, 4);
        list.findScale(1)->playNotes(notes, TDirectionClass::dirDown);
        QCOMPARE(notes.size(), 8);
        QCOMPARE(notes.first().noteNum, 72);
        list.findScale(3)->playNotes(notes, TDirectionClass::dirUp);
        QCOMPARE(notes.size(), 8);

        TScale scale;
        scale.SCALE_NUM = 1000000;
        scale.shownName = QStringLiteral("Mine");
        scale.NOTES_MP = QStringLiteral("O5CDD");
        // validate returns an empty string for an acceptable scale, and otherwise a message that
        // ends with the scale's shownName.
        QCOMPARE(scale.validate(db), QStringLiteral("Scales must be ascending only.  Please check this scale: Mine"));
        scale.NOTES_MP = QStringLiteral("O5C");
        QVERIFY(scale.validate(db).isEmpty());

        // A supplied scale saves its stored name under another language.
        cataloguetest::ScopedMarkingTranslator marking;
        // translate runs after the marking translator is installed, so the displayed names pick up
        // the trailing "*" that marks translated text.
        list.translate();
        TScale *major = list.findScale(1);
        QCOMPARE(major->displayName(), QStringLiteral("Major*"));
        major->modified = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, db, *major));
        QCOMPARE(velnor::test::scalar(db, "select SCALE_NAME from C_SCALE where SCALE_NUM = 1").toString(), QStringLiteral("Major"));
    }

    // Across 0 to 11, TRANSPOSE converts to an interval of exactly that many semitones. DEGREE can
    // also settle the interval's name: six semitones with DEGREE 4 comes back as a diminished
    // fifth.
    void transposeIntervals()
    {
        TScaleHomeKey homeKey;
        const int expected[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        for (int t = 0; t < 12; ++t) {
            homeKey.TRANSPOSE = t;
            QCOMPARE(intervalSemitones(homeKey.transposeInterval()), expected[t]);
        }
        homeKey.TRANSPOSE = 6;
        homeKey.DEGREE = 4;
        QCOMPARE(homeKey.transposeInterval(), TIntervalNameClass::intDim5);
    }

    // For each of the nine modulation types, every start from lowestStart to highestStart must
    // give a target key that has a tonality and no more than seven accidentals. A negative start
    // counts flats and a positive one sharps: -3 for type 0 is the major key with three flats.
    // Start 0 still counts as a sharp key. loadMidi reports failure as message text, here for file
    // number 99 that does not exist, rather than as a flag.
    void modulationTargetsStayWithinSevenAccidentals()
    {
        const TModulationList &types = TModulationList::instance();
        QCOMPARE(types.count(), 9);
        for (const TModulation &type : types.items()) {
            for (int start = type.lowestStart; start <= type.highestStart; ++start) {
                const TKey target = type.targetKey(type.sourceKey(start));
                QVERIFY2(target.keyTonality != TTonalityClass::tonNone, qPrintable(type.name));
                QVERIFY(target.keySignature.accidentals <= 7);
            }
        }
        const TKey source = types.at(6).sourceKey(4);
        QCOMPARE(types.at(6).targetKey(source), TKey(TTonalityClass::tonMajor, 7, true));
        QCOMPARE(types.at(0).sourceKey(-3), TKey(TTonalityClass::tonMajor, 3, false));
        QVERIFY(types.at(0).sourceKey(0).keySignature.sharps);
        TSMF midi;
        QCOMPARE(types.at(1).loadMidi(midi, db, 99), QStringLiteral("Internal error: Unable to read modulation 1 file id 1 num 99."));
    }

    void songForms()
    {
        // formName gives an empty string when a form number has no name in the chosen set,
        // classical or jazz. Form 4 in the jazz set is "Basic Blues".
        QVERIFY(TSongForm::formName(5, false).isEmpty());
        QVERIFY(TSongForm::formName(12, true).isEmpty());
        QCOMPARE(TSongForm::formName(4, true), QStringLiteral("Basic Blues"));
        VERIFY_RUN(db, "delete from C_SONG_FORM_MIDI");
        // Two files share form 1: one with IS_JAZZ 0 and one with IS_JAZZ 1. load counts both in
        // fileCount and files them under classicalForms and jazzForms respectively.
        VERIFY_RUN(db, "insert into C_SONG_FORM_MIDI (MIDI_NAME, IS_JAZZ, FORM_NUM, TIME_SIG) values ('a.mid', 0, 1, 8)");
        VERIFY_RUN(db, "insert into C_SONG_FORM_MIDI (MIDI_NAME, IS_JAZZ, FORM_NUM, TIME_SIG) values ('b.mid', 1, 1, 8)");
        TTaskResult r;
        TSongFormData data;
        VERIFY_OK(r, data.load(r, db));
        QCOMPARE(data.fileCount, 2);
        QCOMPARE(data.classicalForms.size(), 1);
        QCOMPARE(data.jazzForms.size(), 1);
        TSongFormFile out;
        out.MIDI_NAME = QStringLiteral("unchanged");
        // When no file fits the argument, here 7, chooseFile leaves out exactly as it was. With 0
        // it copies the jazz file into out.
        data.jazzForms.at(0)->chooseFile(out, 7);
        QCOMPARE(out.MIDI_NAME, QStringLiteral("unchanged"));
        data.jazzForms.at(0)->chooseFile(out, 0);
        QCOMPARE(out.MIDI_NAME, QStringLiteral("b.mid"));
    }

    // instrumentForMidi and findByName return whether they found a match and report it through
    // their reference arguments. The second MIDI lookup reuses instrument, so the name check reads
    // the instrument found for 38. An unknown name returns false.
    void instrumentRules()
    {
        TTaskResult r;
        TInstrumentData &data = TInstrumentData::instance();
        VERIFY_OK(r, data.load(r, db));
        int instrument = 0, keyRange = 0, channel = 0, program = 0;
        QVERIFY(data.instrumentForMidi(10, 1, instrument, keyRange));
        QCOMPARE(instrument, 33);
        QCOMPARE(keyRange, 35);
        QVERIFY(data.instrumentForMidi(10, 38, instrument, keyRange));
        QCOMPARE(data.instruments.findInstrument(instrument)->storedName, QStringLiteral("Snare Drum"));
        QVERIFY(data.findByName("clarinet in a", instrument, keyRange, channel, program));
        QCOMPARE(keyRange, 9);
        QCOMPARE(channel, 1);
        QCOMPARE(program, 72);
        QVERIFY(!data.findByName("kazoo", instrument, keyRange, channel, program));
        // pitchFromRangeText reads a note name and octave, so "C4" is note 60 and "Bb3" is note
        // 58. An empty text gives no note name with octave 1 instead of failing.
        QCOMPARE(TInstrumentKeyRange::pitchFromRangeText("Bb3").noteNumber(), 58);
        QCOMPARE(TInstrumentKeyRange::pitchFromRangeText("C4").noteNumber(), 60);
        QCOMPARE(TInstrumentKeyRange::pitchFromRangeText("").octave, 1);
        QCOMPARE(TInstrumentKeyRange::pitchFromRangeText("").noteName, TNoteNameClass::nnNone);
        QCOMPARE(data.keyRange(8)->transpositionInterval, TIntervalNameClass::intMaj2);
        QCOMPARE(data.keyRange(9)->transpositionInterval, TIntervalNameClass::intMin3);
        QCOMPARE(data.keyRange(16)->transpositionInterval, TIntervalNameClass::intPer5);
        QCOMPARE(data.keyRange(11)->transpositionInterval, TIntervalNameClass::intMaj6);
        QCOMPARE(data.keyRange(15)->transpositionInterval, TIntervalNameClass::intMin7);
        QCOMPARE(data.keyRange(1)->transpositionInterval, TIntervalNameClass::intUnison);
        // An unknown key range id does not return null. It returns the address of defaultKeyRange,
        // so callers can dereference keyRange without checking.
        QCOMPARE(data.keyRange(424242), &data.defaultKeyRange);
        TInstrumentKeyRange clefs;
        int upper = 0, lower = 0;
        // A key range with no clef flags set reports treble as its upper staff clef and gives no
        // clef at random. With the alto and tenor flags set, alto becomes the upper and default
        // clef and tenor the lower.
        clefs.staffClefs(upper, lower);
        QCOMPARE(upper, int(TClefTypeClass::ctTreble));
        QCOMPARE(clefs.randomClef(), int(TClefTypeClass::ctNone));
        clefs.CLEF_ALTO = clefs.CLEF_TENOR = true;
        QCOMPARE(clefs.upperClef(), int(TClefTypeClass::ctAlto));
        QCOMPARE(clefs.lowerClef(), int(TClefTypeClass::ctTenor));
        QCOMPARE(clefs.defaultClef(), int(TClefTypeClass::ctAlto));
        const TInstrument *harp = data.instruments.findInstrument(17);
        TInstrumentList strings, main;
        // inGroup and inMainGroup give different lists for group 2: instrument 17 is in the first
        // but not the second.
        data.instruments.inGroup(strings, 2);
        data.instruments.inMainGroup(main, 2);
        QVERIFY(strings.findInstrument(17) && !main.findInstrument(17));
        QByteArray bytes;
        // loadSample rejects both sample number 0 and NUMBER_WAVE_FILES + 1, returning false and
        // leaving the number out of range unread.
        QVERIFY(!harp->loadSample(0, bytes));
        QVERIFY(!harp->loadSample(harp->NUMBER_WAVE_FILES + 1, bytes));
    }

    // Fixed do names the notes themselves: do is C in every key, each letter has its syllable, a sharp
    // or flat adds " #" or " b" to it, and the forms no fixed-do table uses (C flat, E sharp, F flat,
    // B sharp) have none. Written out here from the note names, and read through the set as drills
    // read it: by degree and form, and by note once do is fixed to a key.
    void fixedDoDefaults()
    {
        // Both tables are indexed by degree minus one, so degree 5 picks the letter G and the
        // syllable "Sol".
        const char *const letters = "CDEFGAB";
        const char *const syllables[7] = {"Do", "Re", "Mi", "Fa", "Sol", "La", "Si"};
        const QStringList unused{"Cb", "E#", "Fb", "B#"};
        TSolfegeSyllables set;
        set.doStyle = TSolfegeSyllables::FixedDo;
        // The four keys are C major, the major keys with three flats and with four sharps, and A
        // minor. Fixed do must give the same answers in all of them.
        for (const TKey &key : {TKey(TTonalityClass::tonMajor, 0, true), TKey(TTonalityClass::tonMajor, 3, false),
                                TKey(TTonalityClass::tonMajor, 4, true), TKey::aMinor()}) {
            set.setKey(key, TPitch(TNoteNameClass::nnG, 5), true, 0, 0, TScaDeg(1, 0));
            QCOMPARE(set.doNote, TNoteNameClass::nnC);
            for (int d = 1; d <= 7; ++d)
                for (int form = 0; form < 3; ++form) {
                    // Form 0 is natural, 1 sharp and 2 flat. Degree 5 in form 2 gives the name
                    // "Gb" and the expected syllable "Sol b". Degree 3 in form 1 gives "E#", which
                    // is in the unused list, so its expected syllable is empty.
                    const QString name = QString(QLatin1Char(letters[d - 1])) + (form == 1 ? "#" : form == 2 ? "b" : "");
                    const QString expected = unused.contains(name)
                                                 ? QString()
                                                 : QString::fromLatin1(syllables[d - 1]) + (form == 1 ? " #" : form == 2 ? " b" : "");
                    // The two syllable overloads, one taking a Form and one a plain int, must
                    // agree for every degree and form.
                    QCOMPARE(set.syllable(false, d, TSolfegeSyllables::Form(form)), expected);
                    QCOMPARE(set.syllable(d, form), expected);
                    if (expected.isEmpty())
                        continue;
                    // The note the syllable stands for, and the syllable of that note.
                    const TNoteName note = set.degreeNote(d, form);
                    QCOMPARE(noteNameText(note), name);
                    QCOMPARE(set.syllableForNote(note), expected);
                }
        }
    }

    void solfegeSyllables()
    {
        TSolfegeSyllables set;
        // A default set gives "Do" for degree 1 and nothing for degree 7 sharpened, as fixed do
        // does for B sharp.
        QCOMPARE(set.syllable(1, 0), QStringLiteral("Do"));
        QVERIFY(set.syllable(7, 1).isEmpty());
        set.doStyle = TSolfegeSyllables::MovableDo;
        // In movable do, the lowered second degree is "ra", in lower case.
        QCOMPARE(set.syllable(2, 2), QStringLiteral("ra"));
        // With three flats and E flat given, do becomes E flat, and the seven degrees spell out
        // that major scale.
        set.setKey(TKey(TTonalityClass::tonMajor, 3, false), TPitch(TNoteNameClass::nnEfl, 5), true, 0, 0, TScaDeg(1, 0));
        QCOMPARE(set.doNote, TNoteNameClass::nnEfl);
        const TNoteName expected[7] = {TNoteNameClass::nnEfl, TNoteNameClass::nnF, TNoteNameClass::nnG,
                                       TNoteNameClass::nnAfl, TNoteNameClass::nnBfl, TNoteNameClass::nnC,
                                       TNoteNameClass::nnD};
        for (int d = 1; d <= 7; ++d)
            QCOMPARE(set.degreeNote(d, 0), expected[d - 1]);
        // In the key with one sharp, with D5 given, do lands in octave 4, the G below it. Degree 7
        // natural is F sharp, and its flat form is F.
        set.setKey(TKey(TTonalityClass::tonMajor, 1, true), TPitch(TNoteNameClass::nnD, 5), true, 0, 0, TScaDeg(1, 0));
        QCOMPARE(set.doOctave, 4);
        QCOMPARE(set.degreeNote(7, 0), TNoteNameClass::nnFsh);
        QCOMPARE(set.degreeNote(7, 2), TNoteNameClass::nnF);
        set.setKey(TKey(TTonalityClass::tonMajor, 1, true), TPitch(TNoteNameClass::nnB, 5), false, 1, 1, TScaDeg(1, 0));
        QCOMPARE(set.doOctave, 4);
        QCOMPARE(set.octaves, 2);
        set.doStyle = TSolfegeSyllables::MovableDoLa;
        // With movable do and la, A minor keeps do on C, so the tonic A reads as "la".
        set.setKey(TKey::aMinor(), TPitch(TNoteNameClass::nnA, 5), true, 0, 0, TScaDeg(1, 0));
        QCOMPARE(set.doNote, TNoteNameClass::nnC);
        QCOMPARE(set.syllableForNote(TNoteNameClass::nnA), QStringLiteral("la"));
        set.doStyle = TSolfegeSyllables::FixedDo;
        set.setKey(TKey::aMinor(), TPitch(TNoteNameClass::nnA, 5), true, 0, 0, TScaDeg(1, 0));
        // Fixed do in A minor names F sharp "Fa #". A double sharp has no syllable.
        QCOMPARE(set.syllableForNote(TNoteNameClass::nnFsh), QStringLiteral("Fa #"));
        QVERIFY(set.syllableForNote(TNoteNameClass::nnBshsh).isEmpty());
        // maxSyllableLength reads from the database, not from the set, and its answer of 10
        // depends on the fixture's rows.
        QCOMPARE(TSolfegeSyllables::maxSyllableLength(db), 10);
        TTaskResult r;
        TSolfegeList list;
        VERIFY_OK(r, list.load(r, db));
        QCOMPARE(list.size(), 7);
        QCOMPARE(list.findSolfege(5)->SOLFEGE_NAME, QStringLiteral("Sol"));
    }

    // Each row sets eight ratings, and the expected message prefix shows which rule fires first.
    // The "rating 5" row also holds two answers rated 1, yet it fails on the rating range, so
    // out-of-range ratings are checked before the single-correct-answer rule. Unlike a concept, a
    // term whose ratings are well formed still gets a message, the one beginning "You must select
    // the original".
    void termRules_data()
    {
        QTest::addColumn<QList<int>>("ratings");
        QTest::addColumn<QString>("start");
        QTest::newRow("valid") << QList<int>{1, 2, 2, 2, 3, 3, 4, 4} << QString("You must select the original");
        QTest::newRow("two correct") << QList<int>{1, 1, 2, 2, 3, 3, 4, 4} << QString("You must have one, and only one");
        QTest::newRow("no outrageous") << QList<int>{1, 2, 2, 2, 2, 3, 3, 3} << QString("You must ensure that");
        QTest::newRow("rating 0") << QList<int>{0, 1, 2, 2, 3, 3, 4, 4} << QString("You must fill in all the rating");
        QTest::newRow("rating 5") << QList<int>{5, 1, 1, 2, 3, 3, 4, 4} << QString("You must fill in all the rating");
    }
    void termRules()
    {
        QFETCH(QList<int>, ratings);
        QFETCH(QString, start);
        TTerm term;
        term.QUESTION = QStringLiteral("Allegro");
        for (int i = 0; i < 8; ++i) {
            term.answers[i] = QStringLiteral("a%1").arg(i);
            term.ratings[i] = ratings.at(i);
        }
        // The failing text is passed to QVERIFY2, so a mismatch prints the whole message.
        QVERIFY2(term.validate().startsWith(start), qPrintable(term.validate()));
        // An answer of spaces counts as empty and is reported before any rating rule. A question
        // of spaces is reported before everything else, with an exact message.
        term.answers[3] = QStringLiteral("  ");
        QVERIFY(term.validate().startsWith("You must fill in all the answer fields"));
        term.QUESTION = QStringLiteral("   ");
        QCOMPARE(term.validate(), QStringLiteral("You must fill in the term question text!"));
    }

    // Messages are compared in full, and an empty message means the concept is valid. Every row
    // keeps all ratings between 1 and 4 except the last two. A concept needs exactly one answer at
    // rating 1 and at least one answer at each of ratings 2, 3 and 4, in any order.
    void conceptRules_data()
    {
        QTest::addColumn<QList<int>>("ratings");
        QTest::addColumn<QString>("message"); // empty: valid
        const QString q = QStringLiteral("What is a cadence?");
        QTest::newRow("valid") << QList<int>{1, 2, 2, 2, 3, 3, 4, 4} << QString();
        QTest::newRow("valid in any order") << QList<int>{4, 3, 2, 1, 2, 3, 4, 2} << QString();
        QTest::newRow("two correct") << QList<int>{1, 1, 2, 2, 3, 3, 4, 4}
                                     << "You must have one, and only one, answer at rating 1 for the following concept: \n\n" + q;
        QTest::newRow("none correct") << QList<int>{2, 2, 2, 2, 3, 3, 4, 4}
                                      << "You must have one, and only one, answer at rating 1 for the following concept: \n\n" + q;
        QTest::newRow("no rating 4") << QList<int>{1, 2, 2, 2, 2, 3, 3, 3}
                                     << "You must ensure that there is at least one answer for each rating level for the following concept: \n\n" + q;
        QTest::newRow("no rating 2") << QList<int>{1, 3, 3, 3, 3, 4, 4, 4}
                                     << "You must ensure that there is at least one answer for each rating level for the following concept: \n\n" + q;
        QTest::newRow("rating 0") << QList<int>{0, 1, 2, 2, 3, 3, 4, 4}
                                  << "You must fill in all the rating fields for the following concept: \n\n" + q;
        QTest::newRow("rating 5") << QList<int>{1, 2, 2, 2, 3, 3, 4, 5}
                                  << "You must fill in all the rating fields for the following concept: \n\n" + q;
    }
    void conceptRules()
    {
        QFETCH(QList<int>, ratings);
        QFETCH(QString, message);
        TConcept concept;
        concept.question = QStringLiteral("What is a cadence?");
        for (int i = 0; i < 8; ++i) {
            concept.answers[i] = QStringLiteral("answer %1").arg(i);
            concept.ratings[i] = ratings.at(i);
        }
        QCOMPARE(concept.validate(), message);
        // Only a valid concept has a defined correct answer. Exactly one answer is rated 1, so
        // randomAnswerIndex(1) has a single candidate and must return its index.
        // randomAnswerIndex(4) may pick any index, so only its rating is checked.
        if (message.isEmpty()) {
            // The correct answer is the one rated 1, wherever it stands.
            QCOMPARE(concept.correctAnswer(), QStringLiteral("answer %1").arg(ratings.indexOf(1)));
            QCOMPARE(concept.randomAnswerIndex(1), ratings.indexOf(1));
            QCOMPARE(concept.ratings[concept.randomAnswerIndex(4)], 4);
        }
        // An empty answer, even with every rating right, comes first; an empty question before all.
        for (int i : {0, 7}) {
            // Both the first and the last answer slots are blanked in turn, with whitespace that
            // includes a tab. Each answer is restored so that the next round and the question
            // check start from the original answers.
            const QString kept = concept.answers[i];
            concept.answers[i] = QStringLiteral(" \t");
            QCOMPARE(concept.validate(), "You must fill in all the answer fields for the following concept: \n\n" + concept.question);
            concept.answers[i] = kept;
        }
        concept.question = QStringLiteral("   ");
        QCOMPARE(concept.validate(), QStringLiteral("You must fill in the concept question text!"));
    }

    // A question counts twice whatever its case, unless the other one is deleted; a question is no
    // duplicate of itself.
    void duplicateQuestions_data()
    {
        QTest::addColumn<QStringList>("questions"); // a leading "-" marks a deleted row
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("duplicate");
        // The rows show that matching ignores case but not surrounding spaces ("Tempo " is no
        // duplicate), looks at earlier rows as well as later ones (index 1 finds 0), and skips a
        // deleted row to find a live one further on. An index below 0 or past the end gives -1
        // rather than failing.
        QTest::newRow("none") << QStringList{"Tempo", "Timbre", "Texture"} << 0 << -1;
        QTest::newRow("same text") << QStringList{"Tempo", "Timbre", "Tempo"} << 0 << 2;
        QTest::newRow("other case") << QStringList{"Tempo", "TEMPO"} << 1 << 0;
        QTest::newRow("mixed case") << QStringList{"what is a Cadence?", "Timbre", "What Is A cadence?"} << 2 << 0;
        QTest::newRow("deleted other") << QStringList{"Tempo", "-tempo"} << 0 << -1;
        QTest::newRow("deleted other, a live one later") << QStringList{"Tempo", "-tempo", "TEMPO"} << 0 << 2;
        QTest::newRow("spaces count") << QStringList{"Tempo", "Tempo "} << 0 << -1;
        QTest::newRow("index below") << QStringList{"Tempo", "Tempo"} << -1 << -1;
        QTest::newRow("index beyond") << QStringList{"Tempo", "Tempo"} << 2 << -1;
    }
    // Concepts and terms are built from the same questions, and both lists must give the same
    // index, so the two catalogues share one duplicate rule.
    void duplicateQuestions()
    {
        QFETCH(QStringList, questions);
        QFETCH(int, index);
        QFETCH(int, duplicate);
        TConceptList concepts;
        TTermList terms;
        for (QString q : questions) {
            const bool deleted = q.startsWith(QLatin1Char('-'));
            if (deleted)
                q.remove(0, 1);
            auto *concept = new TConcept;
            concept->question = q;
            concept->deleted = deleted;
            concepts.append(concept);
            auto *term = new TTerm;
            term->QUESTION = q;
            term->deleted = deleted;
            terms.append(term);
        }
        QCOMPARE(concepts.duplicateQuestionIndex(index), duplicate);
        QCOMPARE(terms.duplicateQuestionIndex(index), duplicate);
    }

    // Under the marking translator, correctAnswer returns the answer with the trailing "*" while
    // QUESTION reads back unmarked. The save still writes the stored answer text to ANSWER_1,
    // without the mark.
    void termsTranslateAndSave()
    {
        cataloguetest::ScopedMarkingTranslator marking;
        TTaskResult r;
        TTermList &list = *TTermList::instance();
        VERIFY_OK(r, list.load(r, db));
        TTerm *allegro = list.findTerm(5);
        QCOMPARE(allegro->QUESTION, QStringLiteral("Allegro"));
        QCOMPARE(allegro->correctAnswer(), QStringLiteral("Fast and lively*"));
        allegro->modified = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, db, *allegro));
        QCOMPARE(velnor::test::scalar(db, "select ANSWER_1 from C_TERM where TERM_NUM = 5").toString(), QStringLiteral("Fast and lively"));
        TTermList selection;
        // Unlike the guitar list, this selectByNumbers takes the selection first. It keeps the
        // requested order, 12 before 7, and drops the missing 99.
        list.selectByNumbers(selection, {12, 7, 99});
        QCOMPARE(TTermList::numbers(selection), (QList<int>{12, 7}));
        // Clearing the selection leaves the items in list: term 12 is still found, and the
        // duplicate check on the shared list still runs.
        selection.clear();
        QVERIFY(list.findTerm(12));
        QCOMPARE(list.duplicateQuestionIndex(0), -1);
    }

    void symbolImages()
    {
        // A 400 by 200 black image encoded as PNG is the source for every pixmap size checked
        // below.
        QImage image(400, 200, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        TSymbol symbol;
        symbol.image = png;
        // pixmap(1, 1) gives a quarter of the source size. pixmap(2, 2) doubles the pixels and
        // sets device pixel ratio 2, so the logical size stays 100 by 50. At 4 the full 400 by 200
        // comes back. Bytes that are not an image give a null pixmap rather than an error.
        QCOMPARE(symbol.pixmap(1, 1).size(), QSize(100, 50));
        QCOMPARE(symbol.pixmap(2, 2).size(), QSize(200, 100));
        QCOMPARE(symbol.pixmap(2, 2).devicePixelRatio(), 2.0);
        QCOMPARE(symbol.pixmap(4, 4).size(), QSize(400, 200));
        symbol.image = "not a png";
        QVERIFY(symbol.pixmap(1, 1).isNull());
        const QPixmap odd = QPixmap::fromImage(QImage(301, 100, QImage::Format_ARGB32));
        // fitToScreen at 1 halves a 301 by 100 pixmap, rounding 150.5 up to 151. At 3 it returns
        // the full size with device pixel ratio 2, not 3.
        QCOMPARE(TOrnament::fitToScreen(odd, 1).size(), QSize(151, 50));
        QCOMPARE(TOrnament::fitToScreen(odd, 3).size(), QSize(301, 100));
        QCOMPARE(TOrnament::fitToScreen(odd, 3).devicePixelRatio(), 2.0);
        TOrnament ornament;
        ornament.ANSWER = png;
        QCOMPARE(ornament.answerPixmap(true, true, 2).size(), QSize(400, 200));
    }

    void ornamentGroups()
    {
        TTaskResult r;
        TOrnamentList &list = TOrnamentList::instance();
        VERIFY_OK(r, list.load(r, db));
        // The ornament fixture holds 14 entries. The same-group and other-group selections, 6 and
        // 7 here, need not add up to the list size.
        QCOMPARE(list.size(), 14);
        TOrnamentList same;
        list.selectSameGroup(same, 1, 1);
        QCOMPARE(same.size(), 6);
        TOrnamentList others;
        list.selectOtherGroups(others, 1);
        QCOMPARE(others.size(), 7);
        QVERIFY(!list.findByType(42));
        QCOMPARE(TOrnamentList::typeNames().size(), 7);
    }

    void composers()
    {
        TComposerItem composer;
        composer.firstName = QStringLiteral("Clara");
        composer.lastName = QStringLiteral("Schumann");
        // displayName(true) puts the last name first, followed by a comma; false gives first name
        // then last name.
        QCOMPARE(composer.displayName(true), QStringLiteral("Schumann, Clara"));
        QCOMPARE(composer.displayName(false), QStringLiteral("Clara Schumann"));
        // age counts completed years, so it turns over only on the anniversary: two days short
        // gives 9, the anniversary itself gives 10. An invalid birth date gives -1.
        QCOMPARE(TComposerItem::age(QDate(2000, 1, 1), QDate(2009, 12, 29)), 9);
        QCOMPARE(TComposerItem::age(QDate(2000, 1, 1), QDate(2010, 1, 1)), 10);
        QCOMPARE(TComposerItem::age(QDate(), QDate(2010, 1, 1)), -1);

        TTaskResult r;
        TComposerData &data = TComposerData::instance();
        VERIFY_OK(r, data.load(r, db));
        QVERIFY(data.composerName(0, true).isEmpty());
        QCOMPARE(data.composerName(1, true), QStringLiteral("Bach, Johann Sebastian"));
        auto *mine = new TComposerItem;
        // newComposerNumber hands out numbers from 1000000 upward, apart from the catalogue's own
        // composers.
        mine->COMPOSER_NUM = TComposerData::newComposerNumber(r, db);
        QVERIFY(mine->COMPOSER_NUM >= 1000000);
        mine->lastName = QStringLiteral("Mine");
        mine->EDITABLE = true;
        mine->newRecord = true;
        data.append(mine);
        {
            // saveAll runs inside a transaction that is committed explicitly before the scope
            // closes. The checks then read the committed row.
            TTransaction transaction(db);
            VERIFY_OK(r, data.saveAll(r, db));
            VERIFY_OK(r, transaction.commit(r));
        }
        const QString where = QString(" from C_COMPOSER where COMPOSER_NUM = %1").arg(mine->COMPOSER_NUM);
        // Fields left unset on a new composer are saved as NULL, not as zero or empty text.
        QVERIFY(velnor::test::scalar(db, "select DATE_DEATH" + where).isNull());
        QVERIFY(velnor::test::scalar(db, "select MUSIC_PERIOD" + where).isNull());
        QVERIFY(velnor::test::scalar(db, "select COUNTRY_BIRTH" + where).isNull());
    }

    void countries()
    {
        TTaskResult r;
        TCountryList list;
        VERIFY_OK(r, TCountry::load(list, r, db));
        // The fixture must supply at least 249 countries. findCountry matches the ISO code with
        // case, so "ch" finds nothing.
        QVERIFY(list.size() >= 249);
        QCOMPARE(TCountry::findCountry(list, "CH")->ISO3, QStringLiteral("CHE"));
        QVERIFY(!TCountry::findCountry(list, "ch"));
        TCountry blank;
        blank.ISO = QStringLiteral("   ");
        // An ISO code made only of spaces counts as missing.
        QCOMPARE(blank.validate(), QStringLiteral("Each country must have an ISO (2 character) code!"));
        // countryCodeOf takes the territory part of the locale, so "de_CH" gives "CH".
        QCOMPARE(TCountry::countryCodeOf(QLocale("de_CH")), QStringLiteral("CH"));
    }

    void sticking()
    {
        // Every list in this slot that is given stack-allocated patterns, or pointers taken from
        // another list, is constructed with false.
        TDruStiPatternList pool(false);
        pool.noteValue = 1;
        TDruStiPattern two, three;
        two.pattern = QStringLiteral("RL");
        two.noteValue = 1;
        pool.append(&two);
        TDruStiPattern combined;
        // Repeating "RL" at note value 1 fills a 4/4 bar with 16 strokes. A 17-stroke pattern at
        // note value 2 cannot be made to fit, so combinePatterns returns false.
        QVERIFY(pool.combinePatterns(combined, TTimeSigClass::ts44, 2));
        QCOMPARE(combined.pattern.size(), 16);
        three.pattern = QStringLiteral("RLRLRLRLRLRLRLRLR");
        three.noteValue = 2;
        TDruStiPatternList impossible(false);
        impossible.noteValue = 2;
        impossible.append(&three);
        QVERIFY(!impossible.combinePatterns(combined, TTimeSigClass::ts44, 1));

        TDruStiPattern triplet;
        triplet.pattern = QStringLiteral("RLRX");
        triplet.noteValue = 2;
        TMidiPlayNoteList notes;
        // The four-stroke pattern played with 3 gives 12 notes. The "L" at position 1 sounds 56
        // and the "X" at position 3 sounds 39, the two note numbers passed in. Position 4 begins
        // the next tuplet group.
        TDruStiPatternList::playNotes(triplet, notes, 3, 56, 39);
        QCOMPARE(notes.size(), 12);
        QCOMPARE(notes.at(1).noteNum, 56);
        QCOMPARE(notes.at(3).noteNum, 39);
        QCOMPARE(notes.at(4).tupletPosition, TDuration::npStart);
        QList<TTapItem> taps;
        for (int i = 0; i < 8; ++i)
            taps.append(TTapItem());
        // Over eight taps, positions 0 to 3 follow R L R X, with X taking R from position 2, and
        // positions 4 and 5 start the pattern over as R and L.
        TDruStiPatternList::markHands(triplet, taps, 2);
        QCOMPARE(taps.at(3).key, TTapEnums::tkRight);  // "X" keeps the hand before it
        QCOMPARE(taps.at(5).key, TTapEnums::tkLeft);
        QCOMPARE(taps.at(4).key, TTapEnums::tkRight);

        TTaskResult r;
        TDruStiPatternList &list = TDruStiPatternList::instance();
        VERIFY_OK(r, list.load(db, r));
        // Pattern 1 loads with no time signature, while pattern 5 has 4/4.
        QCOMPARE(list.findPattern(1)->timeSig, TTimeSigClass::tsNone);
        QCOMPARE(list.findPattern(5)->timeSig, TTimeSigClass::ts44);
        TDruStiPatternList right(false);
        // Filtering the loaded list for "R" at note value 1 puts "RL" first. From the second entry
        // on, pattern names rise towards the last.
        TDruStiPatternList::filterPatterns(list, right, QStringLiteral("R"), 1);
        QCOMPARE(right.at(0)->pattern, QStringLiteral("RL"));
        QVERIFY(right.at(right.size() - 1)->patternName > right.at(1)->patternName);
    }

    void drumFiles()
    {
        // The row with style 42 is dropped at load, leaving only the Rock file. findFile ignores
        // case, and part 4 reads as "Kick" with drum key 36.
        VERIFY_RUN(db, "delete from C_DRUMMING");
        VERIFY_RUN(db, "insert into C_DRUMMING (MIDIFILE, STYLE, PART) values ('Rock.mid', 0, 4)");
        VERIFY_RUN(db, "insert into C_DRUMMING (MIDIFILE, STYLE, PART) values ('odd.mid', 42, 4)");
        TTaskResult r;
        TDrumFileList files;
        VERIFY_OK(r, files.load(db, r));
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.findFile("ROCK.MID")->partName(), QStringLiteral("Kick"));
        QCOMPARE(files.findFile("rock.mid")->partDrumKey(), 36);
        // fileAt(0, 1) finds no file and returns null. styleName reads a fixed table and needs no
        // database.
        QVERIFY(!files.fileAt(0, 1));
        QCOMPARE(TDrumFile::styleName(13), QStringLiteral("Merengue"));
    }

    void polyrhythmsStopAtABadScore()
    {
        VERIFY_RUN(db, "delete from C_POLRHY_PATTERN");
        VERIFY_RUN(db, "insert into C_POLRHY_PATTERN (PATTERN_NUM, PATTERN_NAME, NOTATION_XML, SORT_KEY) values (5, 'Five', 'parts=2', 'A')");
        VERIFY_RUN(db, "insert into C_POLRHY_PATTERN (PATTERN_NUM, PATTERN_NAME, NOTATION_XML, SORT_KEY) values (2, 'Two', 'parts=2', 'B')");
        VERIFY_RUN(db, "insert into C_POLRHY_PATTERN (PATTERN_NUM, PATTERN_NAME, NOTATION_XML, SORT_KEY) values (1, 'Three', 'parts=3', 'C')");
        // The notation check is static and replaced here by a stub: it accepts text starting with
        // "parts=" and reads the number after it as the part count. It is reset to nullptr at the
        // end of the slot so later loads go back to the normal check.
        TPolRhyPatternList::setNotationCheck([](const QByteArray &data, int &parts) {
            if (!data.startsWith("parts="))
                return QStringLiteral("not notation");
            parts = data.mid(6).toInt();
            return QString();
        });
        TTaskResult r;
        TPolRhyPatternList &list = TPolRhyPatternList::instance();
        // Rows load in SORT_KEY order, so 5 and then 2 come before 1. Pattern 1 has three parts,
        // and load stops there with a general error while keeping the two patterns loaded before
        // it.
        QVERIFY(!list.load(db, r));
        QCOMPARE(r.code, int(TTaskResult::etGeneralError));
        QCOMPARE(r.message, QStringLiteral("Polyrhythm notation must only have 2 parts.  Pattern number = 1."));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0)->patternNum, 5);
        VERIFY_RUN(db, "update C_POLRHY_PATTERN set NOTATION_XML = 'garbage' where PATTERN_NUM = 1");
        // The result is cleared before reuse so the earlier message cannot remain. When the check
        // rejects the notation, load puts its own text in message and the check's reply in
        // details.
        r.clear();
        QVERIFY(!list.load(db, r));
        QCOMPARE(r.message, QStringLiteral("Unable to load polyrhythm notation for pattern number = 1."));
        QCOMPARE(r.details, QStringLiteral("not notation"));
        TPolRhyPatternList selection;
        // selectPatterns keeps the requested order, 2 before 5, and drops the unknown 77. Clearing
        // the selection leaves pattern 2 in the shared list.
        selection.selectPatterns({2, 5, 77});
        QCOMPARE(selection.size(), 2);
        QCOMPARE(selection.at(0)->patternNum, 2);
        selection.clear();
        QVERIFY(list.findPattern(2));
        TPolRhyPatternList::setNotationCheck(nullptr);
    }
};
VELNOR_TEST_CLASS(CatalogueLookupTest);

#include "tst_catalogues.moc"
