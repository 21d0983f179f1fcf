// Chord records and the chord catalogue on the embedded database.
#include "records/catalogue/chordlist.h"

#include "cataloguetestutil.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Builds an unsaved chord for the record tests and appends it to data.chords. The chord gets a
// single three-note play string, a matching voicing with the same number as the chord, and one
// link to context 1. Because newRecord is set, the first save inserts the chord instead of
// updating it. Each caller passes a number no other test uses, because the tests share one
// database and must not write the same rows.
TChord *newSchoolChord(TChordData &data, int number, const QString &name)
{
    auto *chord = new TChord;
    chord->CHORD_NUM = number;
    chord->name = chord->storedName = name;
    chord->NOTES_MP = QStringLiteral("O5CEG");
    chord->newRecord = true;
    auto *voicing = new TChordVoicing;
    voicing->VOICING_NUM = number;
    voicing->NOTES_MP_T = QStringLiteral("O5EGO6C");
    voicing->NOTES_MP_B = QStringLiteral("O4C");
    chord->voicings.append(voicing);
    // findContext(1) looks only in data.contexts, so callers fill those contexts from the loaded
    // catalogue before calling this.
    chord->contextLinks.append({data.contexts.findContext(1), false});
    data.chords.append(chord);
    return chord;
}

} // namespace

// Checks one chord at a time against the shared test database: its validation messages, a save and
// reload round trip, which links a save rewrites, the flags left after a failed save, and how
// context links are replaced and ordered.
class ChordRecordTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;
    // Catalogue loaded once in initTestCase. The other slots borrow its contexts and do not load
    // their own.
    TChordData data;

private slots:
    // Runs once before the other slots, so everything later can rely on the database being open
    // and on data holding the loaded contexts.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, data.load(result, db));
    }

    void validate_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        // In each row, change picks exactly one change that validate makes to an otherwise valid
        // chord. The valid row expects an empty message.
        QTest::newRow("valid") << 0 << QString();
        QTest::newRow("no name") << 1 << "Each chord must have a name!";
        QTest::newRow("no sounding note") << 2 << "The chord 'Test' has no notes!";
        QTest::newRow("no voicing") << 3 << "The chord 'Test' has no voicings!";
        QTest::newRow("no enabled voicing") << 4 << "The chord Test has no enabled voicings!";
        QTest::newRow("no context") << 5 << "The chord 'Test' must have at least one context selected!";
        // These two rows test the length limit on both sides. A description exactly at the limit
        // passes, and one character more is reported as one character too many.
        QTest::newRow("description at the limit") << 6 << QString();
        QTest::newRow("description one too long")
            << 7 << "The chord 'Test' description is too long - you have 1 characters too many.";
    }
    void validate()
    {
        QFETCH(int, change);
        QFETCH(QString, message);
        TChordData local;
        // local takes the same context pointers that data already holds. owning is cleared because
        // data keeps holding those pointers too.
        local.contexts.owning = false;
        local.contexts.items = data.contexts.items;
        TChord *chord = newSchoolChord(local, 1000100, QStringLiteral("Test"));
        // The limit comes from the database, not from a constant. If the limit were 200, the
        // description at the limit would be 200 'x' and pass, while 201 'x' would give the message
        // with 1 character too many.
        const int limit = TChord::descriptionMaxLength(db);
        QVERIFY(limit > 0);
        switch (change) {
        case 1: chord->name.clear(); break;
        case 2: chord->NOTES_MP = QStringLiteral("O5R"); break;
        case 3: chord->voicings.clear(); break;
        case 4: chord->voicings.at(0)->ENABLED = false; break;
        case 5: chord->contextLinks.clear(); break;
        case 6: chord->description = QString(limit, QLatin1Char('x')); break;
        case 7: chord->description = QString(limit + 1, QLatin1Char('x')); break;
        default: break;
        }
        // The other fields are left valid, so the message returned can only come from the one
        // change made above.
        QCOMPARE(chord->validate(db), message);
    }

    void saveRoundTripAndLinks()
    {
        TTaskResult result;
        TChordData local;
        local.contexts.owning = false;
        local.contexts.items = data.contexts.items;
        TChord *chord = newSchoolChord(local, 1000200, QStringLiteral("School chord"));
        chord->classicalName = QStringLiteral("Classical");
        // The second constructor argument is the symbol number. It is set to the chord's own
        // number so that it cannot clash with a symbol that already exists.
        chord->symbols.append(new TChordSymbol(1000200, 1000200, QStringLiteral("sc")));
        chord->symbols.at(0)->newRecord = true;
        // Zero is set on purpose: the check below expects the saved column to be NULL, not 0.
        chord->DEFAULT_CONTEXT_MAJOR = 0;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        // After a successful save the chord must report no pending change, otherwise a second save
        // would write the rows again.
        QVERIFY(!chord->isChanged());
        QVERIFY(velnor::test::scalar(db, "select DEFAULT_CONTEXT_MAJOR from C_CHORD where CHORD_NUM = 1000200").isNull());
        // The classical name is stored in C_CHORD_USER, not in C_CHORD, so that is where this
        // query counts it.
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_USER where CHORD_NUM = 1000200 and CHORD_NAME_CLASSICAL = 'Classical'"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_VOICING where CHORD_NUM = 1000200"), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_CONTEXT_L where CHORD_NUM = 1000200"), 1);

        // Unchanged links are not written again; a changed flag is.
        VERIFY_RUN(db, "delete from C_CHORD_CONTEXT_L where CHORD_NUM = 1000200");
        // The chord is marked modified so that a save runs. Its links still equal the saved copy,
        // so the deleted link row must stay missing. That shows unchanged links are skipped.
        chord->modified = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_CONTEXT_L where CHORD_NUM = 1000200"), 0);
        // Setting NON_STANDARD makes the link differ from the saved copy, so the next save has to
        // write the row again, now with the flag stored as 1.
        chord->contextLinks[0].NON_STANDARD = true;
        chord->modified = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_CONTEXT_L where CHORD_NUM = 1000200 and NON_STANDARD = 1"), 1);

        // Read back equal.
        TChordData reread;
        // A fresh TChordData reads everything back from the tables, so these checks cannot be
        // passed by data still held in memory.
        VERIFY_OK(result, reread.load(result, db));
        const TChord *back = reread.chords.findChord(1000200);
        QVERIFY(back);
        QCOMPARE(back->name, QStringLiteral("School chord"));
        QCOMPARE(back->classicalName, QStringLiteral("Classical"));
        QCOMPARE(back->voicings.size(), 1);
        QCOMPARE(back->voicings.at(0)->NOTES_MP_B, QStringLiteral("O4C"));
        QCOMPARE(back->symbols.size(), 1);
        QCOMPARE(back->symbols.at(0)->SYMBOL, QStringLiteral("sc"));
        QCOMPARE(back->contextLinks.size(), 1);
        QVERIFY(back->contextLinks.at(0).NON_STANDARD);

        // A deleted chord goes by its own row; the schema takes its children with it.
        chord->deleted = true;
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_VOICING where CHORD_NUM = 1000200"), 0);
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD_SYMBOL where CHORD_NUM = 1000200"), 0);
    }

    void suppliedChordSavesStoredTextsAndItsAlterGroup()
    {
        // While marking is in scope, names loaded for supplied chords carry a trailing '*'. The
        // save must still write the stored text without it.
        cataloguetest::ScopedMarkingTranslator marking;
        TTaskResult result;
        TChordData local;
        VERIFY_OK(result, local.load(result, db));
        TChord *chord = local.chords.findChord(8);
        QVERIFY(chord);
        QCOMPARE(chord->name, QStringLiteral("Dominant 7th*"));
        QCOMPARE(chord->JAZZ_TONALITY_ALTER_GROUP, 1);
        chord->modified = true;
        // Nothing has really changed, so this save writes back what it loaded. It must not store
        // the marked name or lose the alter group.
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(velnor::test::scalar(db, "select CHORD_NAME from C_CHORD where CHORD_NUM = 8").toString(),
                 QStringLiteral("Dominant 7th"));
        // This counts the rows the select returns, so it checks that chord 8's row is still there
        // after the save.
        QCOMPARE(velnor::test::count(db, "select JAZZ_TONALITY_ALTER_GROUP from C_CHORD where CHORD_NUM = 8"), 1);
    }

    void failedSaveKeepsItsChanges()
    {
        TTaskResult result;
        TChordData local;
        local.contexts.owning = false;
        local.contexts.items = data.contexts.items;
        TChord *chord = newSchoolChord(local, 1000300, QStringLiteral("Clash"));
        // Symbol 11 belongs to a supplied chord: the unique symbol number refuses the row.
        chord->symbols.append(new TChordSymbol(1000300, 11, QStringLiteral("x")));
        chord->symbols.at(0)->newRecord = true;
        // The insert of the symbol fails, so saveCommitted returns false and result reports a
        // database error.
        QVERIFY(!velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        // After a failed save the chord and its symbol must stay new records, so that a retry
        // inserts them again instead of trying to update rows that were never written.
        QVERIFY(chord->newRecord);
        QVERIFY(chord->symbols.at(0)->newRecord);
        // A free symbol number removes the clash. result is cleared so that the old error does not
        // carry over into the retry.
        chord->symbols.at(0)->SYMBOL_NUM = 1000300;
        result.clear();
        VERIFY_OK(result, velnor::test::saveCommitted(result, db, *chord));
        QCOMPARE(velnor::test::count(db, "select count(*) from C_CHORD where CHORD_NUM = 1000300"), 1);
    }

    void setContextLinks()
    {
        TChord chord;
        TChordContext *major1 = data.contexts.findContext(1);
        TChordContext *major5 = data.contexts.findContext(5);
        TChordContext *minor5 = data.contexts.findContext(15);
        // The chord starts with one link outside the group that the calls below replace (context
        // 15) and one inside it (context 1).
        chord.contextLinks = {{minor5, false}, {major1, false}};
        // Passing the links the chord already has for group 1, with a default of 0, must leave
        // modified unset.
        chord.setContextLinks(1, {{major1, false}}, 0);
        QVERIFY(!chord.modified);
        // This call adds a non-standard context 5 and sets the default to 1. The link to context
        // 15 is kept, which shows that only the links of the group named in the first argument are
        // replaced.
        chord.setContextLinks(1, {{major5, true}, {major1, false}}, 1);
        QVERIFY(chord.modified);
        QCOMPARE(chord.DEFAULT_CONTEXT_MAJOR, 1);
        // Standard first, then degree, accidental and tonality.
        QCOMPARE(chord.contextLinks.size(), 3);
        // Result of the ordering: the standard major 1 comes first, then minor 15, and the
        // non-standard major 5 comes last.
        QCOMPARE(chord.contextLinks.at(0).context, major1);
        QCOMPARE(chord.contextLinks.at(1).context, minor5);
        QCOMPARE(chord.contextLinks.at(2).context, major5);
    }
};
VELNOR_TEST_CLASS(ChordRecordTest);

// Checks the whole catalogue: loading and marking names, finding chords, finding duplicate names,
// the notes a voicing sounds, default contexts, symbol settings, and saving a list that includes
// deleted chords and new symbols.
class ChordCatalogueTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_db, db); }

    void loadsTranslatesAndFinds()
    {
        cataloguetest::ScopedMarkingTranslator marking;
        // The two numbers are chosen one below and one at 1000000. Under the marking translator,
        // only 999999 gets the '*' on its name, as the checks below expect.
        VERIFY_RUN(db, "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (1000000, '000 school', 'O5CEG')");
        VERIFY_RUN(db, "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (999999, 'Zed supplied', 'O5CEG')");
        VERIFY_RUN(db, "insert into C_CHORD_VOICING (CHORD_NUM, VOICING_NUM) values (999999, 5)");
        TTaskResult result;
        TChordData data;
        VERIFY_OK(result, data.load(result, db));
        QCOMPARE(data.chords.findChord(1000000)->name, QStringLiteral("000 school"));
        QCOMPARE(data.chords.findChord(999999)->name, QStringLiteral("Zed supplied*"));
        QCOMPARE(data.chords.findChord(999999)->voicings.size(), 1);
        // The chord named "000 school" is expected at the front of the loaded list.
        QCOMPARE(data.chords.at(0)->CHORD_NUM, 1000000);
        QVERIFY(!data.chords.findChord(424242));
        // findJazzChord(1, 0) must return chord 17, and extension 5 must read as "Maj7". An
        // extension number that does not exist gives empty text.
        QCOMPARE(data.chords.findJazzChord(1, 0)->CHORD_NUM, 17);
        QCOMPARE(data.jazzExtensionText(5), QStringLiteral("Maj7"));
        QVERIFY(data.jazzExtensionText(999).isEmpty());
        // Right after loading, each chord's links must equal its saved copy. Otherwise an
        // unchanged chord would look modified and be written again.
        for (const TChord *chord : data.chords)
            QVERIFY(sameContextLinks(chord->contextLinks, chord->savedContextLinks));
        // These rows are deleted again so that the other slots, which reload the catalogue, see
        // the supplied chords only.
        VERIFY_RUN(db, "delete from C_CHORD where CHORD_NUM in (999999, 1000000)");
    }

    void duplicateNames()
    {
        TChordList list;
        for (const char *name : {"Major", "minor", "MAJOR"}) {
            auto *chord = new TChord;
            chord->name = QString::fromLatin1(name);
            list.append(chord);
        }
        // Names are compared without regard to case: "Major" at index 0 matches "MAJOR" at index
        // 2, and "minor" matches neither.
        QCOMPARE(list.duplicateNameIndex(0), 2);
        list.at(2)->deleted = true;
        // A deleted chord no longer counts as a duplicate. With nothing left to match, the result
        // is -1.
        QCOMPARE(list.duplicateNameIndex(0), -1);
    }

    void voicingNotes()
    {
        TChord chord;
        chord.NOTES_MP = QStringLiteral("O5CEG");
        // With no voicings, the chord's own three notes come back. Only the last of them carries a
        // duration, and that duration is 1.
        TMidiPlayNoteList notes = chord.voicingNotes(false, false, true);
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes.at(0).duration, 0);
        QCOMPARE(notes.at(1).duration, 0);
        QCOMPARE(notes.at(2).duration, 1);
        auto *voicing = new TChordVoicing;
        voicing->NOTES_MP_T = QStringLiteral("O5EGO6C");
        voicing->ENABLED = false;
        chord.voicings.append(voicing);
        // A voicing that is not enabled contributes nothing, so the result is empty.
        QVERIFY(chord.voicingNotes(true, false, true).isEmpty());
        voicing->ENABLED = true;
        notes = chord.voicingNotes(true, false, true);
        QCOMPARE(notes.size(), 3);
        // When enabled, the top part "O5EGO6C" gives three notes, and the first of them is note
        // 64.
        QCOMPARE(notes.first().noteNum, 64);
        voicing->NOTES_MP_B = QStringLiteral("O4C");
        notes = chord.voicingNotes(true, false, true);
        QCOMPARE(notes.size(), 4);
        // Adding the bass "O4C" gives four notes. The bass note 48 comes first, below the top
        // part.
        QCOMPARE(notes.first().noteNum, 48);
    }

    void ensureDefaultContexts()
    {
        TTaskResult result;
        TChordData data;
        VERIFY_OK(result, data.load(result, db));
        TChord *major = data.chords.findChord(17);
        // Chord 17 gets context 1 for its major default and context 15 for its minor default. Its
        // tonalities then come back as 1 and 2.
        major->ensureDefaultContexts();
        QCOMPARE(major->chosenContexts.size(), 2);
        QCOMPARE(major->chosenContexts.at(0)->CHORD_CONTEXT_NUM, 1);
        QCOMPARE(major->chosenContexts.at(1)->CHORD_CONTEXT_NUM, 15);
        QCOMPARE(major->contextTonalities(), (QList<int>{1, 2}));
        TChord *ninth = data.chords.findChord(3);   // no minor default
        ninth->DEFAULT_CONTEXT_MAJOR = 3;           // not among its links
        // The default of 3 is not among chord 3's links, and the chord has no minor default. So
        // exactly one context is chosen, and it is the first linked context.
        ninth->ensureDefaultContexts();
        QCOMPARE(ninth->chosenContexts.size(), 1);
        QCOMPARE(ninth->chosenContexts.at(0)->CHORD_CONTEXT_NUM, ninth->contextLinks.first().contextNumber());
    }

    void symbolsAndSettings()
    {
        TTaskResult result;
        TChordData data;
        VERIFY_OK(result, data.load(result, db));
        // Only symbol number 91 is switched on in these settings.
        QMap<int, bool> settings{{91, true}};
        // With symbol 91 enabled, the map holds a single entry: chord 9 with the text "maj7".
        QCOMPARE(data.chordSymbolMap(settings), (QMap<int, QString>{{9, QStringLiteral("maj7")}}));
        TChord none;
        // A chord with no symbols reports no problem. Chord 9 reports none because its symbol is
        // enabled, while chord 8 does report a problem.
        QVERIFY(none.checkEnabledSymbols(settings).isEmpty());
        QVERIFY(data.chords.findChord(9)->checkEnabledSymbols(settings).isEmpty());
        QVERIFY(!data.chords.findChord(8)->checkEnabledSymbols(settings).isEmpty());
        QVERIFY(!data.checkEnabledSymbols(settings).isEmpty());
        // Every loaded chord is expected to have at least one symbol.
        QVERIFY(data.chordsWithSymbols().size() == data.chords.size());
    }

    void saveChordsAddsDrillRowsForNewSymbols()
    {
        TTaskResult result;
        TChordData data;
        VERIFY_OK(result, data.load(result, db));
        const int before = velnor::test::count(db, "select count(*) from G_DRILL_CHORD_SYMBOL");
        TChord *chord = data.chords.findChord(10);
        // newSymbolNumber takes a number from the database. The check demands at least 1000000 and
        // prints result's text if the number is lower.
        const int number = data.newSymbolNumber(result, db);
        QVERIFY2(number >= 1000000, qPrintable(result.fullText()));
        auto *symbol = new TChordSymbol(10, number, QStringLiteral("mi7"));
        symbol->newRecord = true;
        chord->symbols.append(symbol);
        QList<int> enabled;
        // Collects every symbol number that saveChords passes to the callback, so the test can
        // check which new symbols were reported.
        auto enable = [&enabled](const QList<int> &numbers) { enabled += numbers; };

        // A deleted chord that takes a second new symbol number with it.
        const int dropped = data.newSymbolNumber(result, db);
        TChord *gone = newSchoolChord(data, 1000400, QStringLiteral("Gone"));
        gone->symbols.append(new TChordSymbol(1000400, dropped, QStringLiteral("g")));
        gone->deleted = true;

        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            // saveChords runs inside the transaction, and the transaction is committed before the
            // block closes.
            VERIFY_OK(result, data.saveChords(result, query, enable));
            VERIFY_OK(result, transaction.commit(result));
        }
        // Only the kept symbol's number reaches the callback. After the save, the pending list of
        // new numbers is empty and the deleted chord is gone from the list.
        QCOMPARE(enabled, QList<int>{number});
        QVERIFY(data.newSymbolNumbers.isEmpty());
        QVERIFY(!data.chords.findChord(1000400));
        const int syllabi = velnor::test::count(db, "select count(*) from G_SYLLABUS where DRILL_OPTIONS_NUM is not null");
        // Each syllabus with drill options gets exactly one drill row for the new symbol. If there
        // are 5 such syllabi, the table grows by 5 and all 5 new rows carry that symbol number.
        QCOMPARE(velnor::test::count(db, "select count(*) from G_DRILL_CHORD_SYMBOL"), before + syllabi);
        QCOMPARE(velnor::test::count(db, QString("select count(*) from G_DRILL_CHORD_SYMBOL where SYMBOL_NUM = %1").arg(number)), syllabi);
    }

    void failedSaveChordsKeepsEverything()
    {
        TTaskResult result;
        TChordData data;
        VERIFY_OK(result, data.load(result, db));
        TChord *first = data.chords.findChord(1);
        // Chord 1 is marked modified so the test can check that the flag survives a failed save.
        first->modified = true;
        // The last chord in the list is saved first; make an earlier one fail.
        TChord *failing = data.chords.at(0);
        auto *clash = new TChordSymbol(failing->CHORD_NUM, 11, QStringLiteral("clash"));
        clash->newRecord = true;
        // If the first chord in the list is chord 1, the clashing symbol uses number 21 instead of
        // 11.
        if (failing->CHORD_NUM == 1)
            clash->SYMBOL_NUM = 21;
        failing->symbols.append(clash);
        // A pending new number is planted here. It must still be pending after the failed save.
        data.newSymbolNumbers = {4242};
        {
            TTransaction transaction(db);
            TSqlQuery query(db);
            // The callback is nullptr, and the transaction is never committed.
            QVERIFY(!data.saveChords(result, query, nullptr));
        }
        // A failed save must leave every flag and list as it was, so the user's changes can still
        // be saved later.
        QVERIFY(first->modified);
        QVERIFY(clash->newRecord);
        QCOMPARE(data.newSymbolNumbers, QList<int>{4242});
    }
};
VELNOR_TEST_CLASS(ChordCatalogueTest);

#include "tst_chords.moc"
