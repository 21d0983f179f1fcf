// The media loaders on fixture folders against the built database: what each stores, the messages for
// missing files, the rebuilds giving the same rows, and folders that must change nothing.
#include "devtools/medialoaders.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Creates any missing parent folders first. Because QVERIFY2 returns only from this helper, a
// failed open marks the test failed but the calling slot keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Returns one string per row, with the row's values joined by '|'. If the SQL fails, the list
// holds a single "error: …" entry, so any comparison against it fails and the error shows in the
// output.
QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QStringList values;
    QSqlQuery query(db);
    if (!query.exec(sql))
        return {QStringLiteral("error: ") + query.lastError().text()};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        values << row.join(QLatin1Char('|'));
    }
    return values;
}

// A digest of a whole table's rows, blobs included, in key order.
QByteArray tableDigest(const QSqlDatabase &db, const QString &sql)
{
    // A null value adds "<null>" rather than nothing, and a '|' follows every value. As a result,
    // a null and an empty value, or a shift of bytes between columns, give different digests.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QSqlQuery query(db);
    if (!query.exec(sql))
        return "error: " + query.lastError().text().toUtf8();
    while (query.next()) {
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant v = query.value(i);
            hash.addData(v.isNull() ? QByteArray("<null>") : v.toByteArray());
            hash.addData("|", 1);
        }
    }
    // Returns the hex text, so QCOMPARE prints readable values when two digests differ.
    return hash.result().toHex();
}

// The file contents depend on the file name alone, so a test can predict the exact bytes a loader
// should store for each row.
QByteArray fileBytes(const QString &name)
{
    return "bytes of " + name.toUtf8();
}

// Each test gets a fresh built database and an empty temporary folder. folder ends with '/'
// because the tests add file names to it directly.
struct Fixture
{
    TestDatabase database;
    QSqlDatabase db;
    QTemporaryDir dir;
    QString folder;
    Fixture()
    {
        // database is declared before db, so it already exists when open() is called.
        db = database.open();
        folder = dir.path() + QLatin1Char('/');
    }
};

} // namespace

class MediaLoadersTest : public QObject
{
    Q_OBJECT

private slots:
    // Covers the two failure messages of bindFileData: one for a file that does not exist and one
    // for a file that exists but cannot be opened.
    void bindsFiles()
    {
        QTemporaryDir dir;
        QStringList messages;
        QSqlQuery query;
        QVERIFY(!bindFileData(dir.filePath("none.png"), query, ":x", messages));
        QCOMPARE(messages, QStringList{QStringLiteral("Couldn't find file ") + dir.filePath("none.png")});
        messages.clear();
        const QString locked = dir.filePath("locked.png");
        writeFile(locked, "x");
        // Only the owner-write permission remains, so a normal user can no longer read the file.
        // If the read still succeeds, the process can read any file and the second case is
        // skipped.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        if (QFile(locked).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        QVERIFY(!bindFileData(locked, query, ":x", messages));
        QCOMPARE(messages, QStringList{QStringLiteral("Couldn't open file (it does exist)") + locked});
    }

    // Update loaders: every row's file but one, then the stored bytes and the one message.
    void updatesRowsFromFiles_data()
    {
        // Each row gives one loader, the query listing each key with its file base name, the
        // extension, the query showing the stored media, and the message expected for the file
        // left out.
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("keys");      // key, file base name
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stored");    // key, stored media
        QTest::addColumn<QString>("missingMessage");
        QTest::newRow("symbols") << "symbols" << "SELECT symbol_num, 'symbol_' || symbol_num FROM c_symbol"
                                 << ".png" << "SELECT symbol_num, question FROM c_symbol" << "No image for symbol # %1";
        // Scale degrees shared by several solfege rows are excluded, so that each remaining file
        // name belongs to exactly one row.
        QTest::newRow("solfege") << "solfege"
                                 << "SELECT solfege_num, 'solfege_' || scale_degree || '_1' FROM c_solfege WHERE scale_degree NOT IN "
                                    "(SELECT scale_degree FROM c_solfege GROUP BY scale_degree HAVING COUNT(*) > 1)"
                                 << ".png" << "SELECT solfege_num, pic_1 FROM c_solfege" << "No image for solfege # %1";
        // Polyrhythm files are named by pattern_num plus 1000; for example, pattern 5 is read from
        // "1005.xml". The message template uses %2, the full missing path, instead of the key.
        QTest::newRow("polyrhythms") << "polyrhythms" << "SELECT pattern_num, pattern_num + 1000 FROM c_polrhy_pattern"
                                     << ".xml" << "SELECT pattern_num, notation_xml FROM c_polrhy_pattern"
                                     << "No file for polyrhythm %2";
    }
    void updatesRowsFromFiles()
    {
        QFETCH(QString, loader);
        QFETCH(QString, keys);
        QFETCH(QString, extension);
        QFETCH(QString, stored);
        QFETCH(QString, missingMessage);
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        const QStringList rows = column(f.db, keys);
        // At least two rows are needed: the first row gets no file, and the others must be stored.
        QVERIFY2(rows.size() >= 2, qPrintable(rows.join(',')));
        // section(1) takes everything after the first '|', so a base name containing '|' would
        // still stay whole.
        const QString missingKey = rows.first().section('|', 0, 0);
        const QString missingPath = f.folder + rows.first().section('|', 1) + extension;
        // Every row except the first gets its file. The stray file matches no row and must not
        // produce a message.
        for (const QString &row : rows.mid(1))
            writeFile(f.folder + row.section('|', 1) + extension, fileBytes(row.section('|', 1)));
        writeFile(f.folder + "stray" + extension, "not a row");
        const QStringList before = column(f.db, stored);

        QStringList messages;
        if (loader == "symbols")
            messages = loadSymbolImages(f.db, false, f.folder);
        else if (loader == "solfege")
            messages = loadSolfegeImages(f.db, false, f.folder);
        else
            messages = loadPolyrhythmXml(f.db, false, f.folder);
        // Both placeholders are replaced; each template contains only one of them, so the other
        // replace does nothing.
        QCOMPARE(messages, QStringList{QString(missingMessage).replace("%1", missingKey).replace("%2", missingPath)});
        const QStringList values = column(f.db, stored);
        for (const QString &row : rows) {
            const QString key = row.section('|', 0, 0);
            if (key == missingKey) {
                // The pattern is anchored and includes '|', so key 1 does not also pick up key 12.
                // The row whose file is missing must keep exactly the value it had before the
                // load.
                const QStringList kept = before.filter(QRegularExpression("^" + key + "\\|"));
                QCOMPARE(values.filter(QRegularExpression("^" + key + "\\|")), kept);
            } else {
                QVERIFY2(values.contains(key + '|' + QString::fromUtf8(fileBytes(row.section('|', 1)))), qPrintable(key));
            }
        }
    }

    // A wrong folder changes nothing: missing, or holding none of the files looked for.
    void refusesWrongFolders_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("table");
        for (const char *loader : {"symbols", "ornaments", "drum-waves", "cadences", "reports", "instrument-waves",
                                   "modulations", "song-forms", "content-files"})
            QTest::newRow(loader) << QString::fromLatin1(loader);
    }
    // Each loader runs twice: once on a folder that does not exist, and once on an existing folder
    // that holds only an unrelated file. Both runs must report a single "nothing was changed"
    // message and leave all eight tables byte-for-byte as before.
    void refusesWrongFolders()
    {
        QFETCH(QString, loader);
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        // The lambda takes digests of every table that any of these loaders writes, so a loader
        // that touches another loader's table is also caught.
        auto digests = [&] {
            return QList<QByteArray>{tableDigest(f.db, "SELECT * FROM c_symbol ORDER BY 1"),
                                     tableDigest(f.db, "SELECT * FROM c_ornament ORDER BY 1"),
                                     tableDigest(f.db, "SELECT drum_number, drum_wave FROM g_mididrum ORDER BY 1"),
                                     tableDigest(f.db, "SELECT * FROM c_instrument_wave ORDER BY 1, 2"),
                                     tableDigest(f.db, "SELECT * FROM c_modulation_midi ORDER BY 1, 2"),
                                     tableDigest(f.db, "SELECT * FROM c_song_form_midi ORDER BY 1"),
                                     tableDigest(f.db, "SELECT * FROM c_content_file_data ORDER BY 1"),
                                     tableDigest(f.db, "SELECT * FROM c_cadence_midi_files ORDER BY 1")};
        };
        // Rows that a careless run would clear.
        QVERIFY(velnor::test::run(f.db, "UPDATE OR INSERT INTO c_instrument_wave (instrument_num, wave_num, wave_blob) VALUES (1, 1, 'old')"));
        // Each of these tables is given at least one row, so a loader that deletes before it
        // checks its folder would change a digest.
        QVERIFY(velnor::test::run(f.db, "UPDATE OR INSERT INTO c_modulation_midi (modulation_id, file_id, midifile_blob) VALUES (1, 1, 'old')"));
        QVERIFY(velnor::test::run(f.db, "UPDATE OR INSERT INTO c_song_form_midi (midi_name, is_jazz, form_num) VALUES ('for4b001.mid', 0, 0)"));
        QVERIFY(velnor::test::run(f.db, "UPDATE g_mididrum SET drum_wave = 'old'"));
        QVERIFY(velnor::test::run(f.db, "UPDATE OR INSERT INTO c_cadence_midi_files (filename, xml_blob) VALUES ('cad1', 'old') MATCHING (filename)"));
        const auto before = digests();
        writeFile(f.folder + "unrelated.txt", "x");
        // The absent folder runs first; the existing folder then holds only unrelated.txt.
        for (const QString &folder : {f.folder + "absent/", f.folder}) {
            QStringList messages;
            if (loader == "symbols") messages = loadSymbolImages(f.db, false, folder);
            else if (loader == "ornaments") messages = loadOrnamentImages(f.db, false, folder);
            else if (loader == "drum-waves") messages = loadDrumWaves(f.db, false, folder);
            else if (loader == "cadences") messages = loadCadenceXml(f.db, false, folder);
            else if (loader == "reports") messages = loadAllReportXml(f.db, false, folder);
            else if (loader == "instrument-waves") messages = loadInstrumentWaves(f.db, false, folder);
            else if (loader == "modulations") messages = loadModulationMidi(f.db, false, folder);
            else if (loader == "song-forms") messages = loadSongFormMidi(f.db, false, folder, false);
            else messages = loadContentFileData(f.db, false, folder);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().contains(QStringLiteral("nothing was changed")), qPrintable(messages.first()));
        }
        QCOMPARE(digests(), before);
    }

    // A row whose required question picture is missing is skipped whole. Its optional columns keep
    // "old", and it causes the only message. Rows that do have both required pictures get their
    // optional columns replaced, or cleared when no optional file exists.
    void ornamentsClearOnlyOptionalPictures()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        const QStringList keys = column(f.db, "SELECT ornament_num FROM c_ornament ORDER BY 1");
        QVERIFY(keys.size() >= 3);
        QVERIFY(velnor::test::run(f.db, "UPDATE c_ornament SET question_acc = 'old', answer_acc = 'old', answer_turn = 'old'"));
        for (const QString &k : keys) {
            if (k != keys.at(2))   // the third ornament's question picture is missing
                writeFile(f.folder + "orn_q_" + k + ".png", "q" + k.toUtf8());
            writeFile(f.folder + "orn_a_" + k + ".png", "a" + k.toUtf8());
        }
        writeFile(f.folder + "orn_q_" + keys.at(1) + "_acc.png", "qacc");
        writeFile(f.folder + "orn_a_" + keys.at(1) + "_acc.png", "aacc");
        writeFile(f.folder + "orn_a_" + keys.at(1) + "_turn.png", "turn");
        const QStringList messages = loadOrnamentImages(f.db, false, f.folder);
        QCOMPARE(messages, QStringList{"Couldn't find file " + f.folder + "orn_q_" + keys.at(2) + ".png"});
        const QString select = "SELECT question, answer, coalesce(question_acc, '-'), coalesce(answer_acc, '-'), "
                               "coalesce(answer_turn, '-') FROM c_ornament WHERE ornament_num = ";
        // The first ornament has no optional files, so all three optional columns end up NULL,
        // shown as '-'.
        QCOMPARE(column(f.db, select + keys.at(0)), QStringList{"q" + keys.at(0) + "|a" + keys.at(0) + "|-|-|-"});
        QCOMPARE(column(f.db, select + keys.at(1)), QStringList{"q" + keys.at(1) + "|a" + keys.at(1) + "|qacc|aacc|turn"});
        QCOMPARE(column(f.db, select + keys.at(2)).first().section('|', 2), QStringLiteral("old|old|old"));

        // Names without extension: an absent optional picture keeps what the row holds.
        QVERIFY(velnor::test::run(f.db, "UPDATE c_ornament SET answer_turn = 'kept'"));
        QTemporaryDir bare;
        const QString folder = bare.path() + '/';
        writeFile(folder + "orn_q_" + keys.at(0), "Q");
        writeFile(folder + "orn_a_" + keys.at(0), "A");
        // Only the first ornament has files, so the others must produce messages.
        QVERIFY(!loadOrnamentImages(f.db, true, folder).isEmpty());   // the others have no files
        QCOMPARE(column(f.db, select + keys.at(0)), QStringList{"Q|A|-|-|kept"});
    }

    // Drum 35 has all three waves and gets all of them. Drum 36 lacks its -12 wave, so it keeps
    // its old values and causes the only message. Drum 37 has no main wave, so all three of its
    // columns are cleared with no message.
    void drumWavesNeedAllThreeOrClear()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        QVERIFY(velnor::test::run(f.db, "UPDATE g_mididrum SET drum_wave = 'old', drum_wave_6 = 'old', drum_wave_12 = 'old'"));
        // 35: all three; 36: the -12 missing; the rest: no main wave.
        for (const char *name : {"35", "35-6", "35-12", "36", "36-6"})
            writeFile(f.folder + name + ".wav", QByteArray("w") + name);
        const QStringList messages = loadDrumWaves(f.db, false, f.folder);
        QCOMPARE(messages, QStringList{"Couldn't find file " + f.folder + "36-12.wav"});
        const QString select = "SELECT coalesce(drum_wave, '-'), coalesce(drum_wave_6, '-'), coalesce(drum_wave_12, '-') "
                               "FROM g_mididrum WHERE drum_number = ";
        QCOMPARE(column(f.db, select + "35"), QStringList{"w35|w35-6|w35-12"});
        QCOMPARE(column(f.db, select + "36"), QStringList{"old|old|old"});
        QCOMPARE(column(f.db, select + "37"), QStringList{"-|-|-"});
    }

    // The en_US report rows are copied into de_DE and fr_FR. en_US files sit at the folder root,
    // de_DE misses the first file, fr_FR is complete, and es-ES names a folder with no matching
    // language rows.
    void reportsStopAtFirstLanguageWithProblems()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        const QStringList files = column(f.db, "SELECT report_filename FROM g_report_xml WHERE language_code = 'en_US'");
        QVERIFY(files.size() > 1);
        QVERIFY(velnor::test::run(f.db, "INSERT INTO g_report_xml (report_type_num, report_type_index, language_code, "
                                        "report_filename) SELECT report_type_num, report_type_index, 'de_DE', report_filename "
                                        "FROM g_report_xml WHERE language_code = 'en_US'"));
        QVERIFY(velnor::test::run(f.db, "INSERT INTO g_report_xml (report_type_num, report_type_index, language_code, "
                                        "report_filename) SELECT report_type_num, report_type_index, 'fr_FR', report_filename "
                                        "FROM g_report_xml WHERE language_code = 'en_US'"));
        for (const QString &file : files) {
            writeFile(f.folder + file + ".xml", "<report lang=\"en\"/>" + file.toUtf8());
            if (file != files.first())
                writeFile(f.folder + "de_DE/" + file + ".xml", "<report lang=\"de\"/>");
            writeFile(f.folder + "fr_FR/" + file + ".xml", "<report lang=\"fr\"/>");
        }
        writeFile(f.folder + "es-ES/" + files.first() + ".xml", "not a language folder");
        // The single message names only the missing de_DE file; the es-ES folder produces none.
        QCOMPARE(loadAllReportXml(f.db, false, f.folder),
                 QStringList{"No file for report filename " + files.first() + " language de_DE"});
        // Every en_US row gets its XML.
        QCOMPARE(velnor::test::count(f.db, "SELECT COUNT(*) FROM g_report_xml WHERE language_code = 'en_US' AND report_xml IS NULL"), 0);
        // Exactly one de_DE row, the one without a file, stays NULL, so the other de_DE files were
        // stored.
        QCOMPARE(velnor::test::count(f.db, "SELECT COUNT(*) FROM g_report_xml WHERE language_code = 'de_DE' AND report_xml IS NULL"), 1);
        // No fr_FR row is stored even though all its files exist, so loading stops after the
        // language that had a problem.
        QCOMPARE(velnor::test::count(f.db, "SELECT COUNT(*) FROM g_report_xml WHERE language_code = 'fr_FR' AND report_xml IS NOT NULL"), 0);
    }

    // Each instrument with a prefix, a wave count above zero and a group from 0 to 9 gets files
    // named prefix plus 1..count in its group's folder. For example, instrument 7 with prefix "pn"
    // and two waves gets "pn1.wav" and "pn2.wav" holding "7/1" and "7/2".
    void rebuildsInstrumentWaves()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        const QStringList instruments = column(f.db, "SELECT instrument_num, instrument_group, wave_file_prefix, number_wave_files "
                                                     "FROM c_instrument WHERE wave_file_prefix <> '' AND number_wave_files > 0 "
                                                     "AND instrument_group BETWEEN 0 AND 9");
        QVERIFY(!instruments.isEmpty());
        int expected = 0;
        for (const QString &row : instruments) {
            const QStringList v = row.split('|');
            // expected is incremented for each file written, so it must equal the rebuilt row
            // count.
            for (int n = 1; n <= v[3].toInt(); ++n, ++expected)
                writeFile(f.folder + instrumentGroupFolders().at(v[1].toInt()) + v[2] + QString::number(n) + ".wav",
                          (v[0] + '/' + QString::number(n)).toUtf8());
        }
        QCOMPARE(loadInstrumentWaves(f.db, false, f.folder), QStringList());
        QCOMPARE(velnor::test::count(f.db, "SELECT COUNT(*) FROM c_instrument_wave"), expected);
        const QStringList v = instruments.first().split('|');
        QCOMPARE(column(f.db, "SELECT wave_blob FROM c_instrument_wave WHERE instrument_num = " + v[0] + " AND wave_num = 1"),
                 QStringList{v[0] + "/1"});
        // A second run on the same files must give an identical table, so the rebuild is
        // repeatable.
        const QByteArray first = tableDigest(f.db, "SELECT * FROM c_instrument_wave ORDER BY 1, 2");
        QCOMPARE(loadInstrumentWaves(f.db, false, f.folder), QStringList());
        QCOMPARE(tableDigest(f.db, "SELECT * FROM c_instrument_wave ORDER BY 1, 2"), first);

        // One instrument's files all gone: the rebuild rolls back rather than lose its waves.
        const QString group = instrumentGroupFolders().at(v[1].toInt());
        // All of the first instrument's files are removed. The rebuild must then report "nothing
        // was changed" in its last message and keep the earlier table digest.
        for (int n = 1; n <= v[3].toInt(); ++n)
            QVERIFY(QFile::remove(f.folder + group + v[2] + QString::number(n) + ".wav"));
        const QStringList messages = loadInstrumentWaves(f.db, false, f.folder);
        QVERIFY2(messages.last().contains("nothing was changed"), qPrintable(messages.join('\n')));
        QCOMPARE(tableDigest(f.db, "SELECT * FROM c_instrument_wave ORDER BY 1, 2"), first);
    }

    // File names are "mod" followed by the modulation id and a three-digit file id, so "mod3007"
    // is modulation 3, file 7. The grid of 9 modulations × 24 files is 216 files; 2 exist, which
    // leaves 214 messages. "mod10001" lies outside the grid and is ignored.
    void rebuildsModulationsOnFixedGrid()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        writeFile(f.folder + "mod1001.mid", "m11");
        writeFile(f.folder + "mod3007.mid", "m37");
        writeFile(f.folder + "mod10001.mid", "beyond the grid");
        const QStringList messages = loadModulationMidi(f.db, false, f.folder);
        QCOMPARE(messages.size(), 214);
        QCOMPARE(messages.first(), "No midi file for mod_id 1 file_id - 2 " + f.folder + "mod1002.mid");
        QCOMPARE(messages.last(), "No midi file for mod_id 9 file_id - 24 " + f.folder + "mod9024.mid");
        // Only files that exist become rows, and the old table contents are gone.
        QCOMPARE(column(f.db, "SELECT modulation_id, file_id, midifile_blob FROM c_modulation_midi ORDER BY 1, 2"),
                 (QStringList{"1|1|m11", "3|7|m37"}));
    }

    // The single jazz row must survive untouched when non-jazz forms are rebuilt (last argument
    // false). Each file name gives a time signature digit, a form letter and a three-digit number.
    void rebuildsSongFormsOfOneKind()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        QVERIFY(velnor::test::run(f.db, "DELETE FROM c_song_form_midi"));
        QVERIFY(velnor::test::run(f.db, "INSERT INTO c_song_form_midi (midi_name, is_jazz, form_num) VALUES ('jazfor_a_001.mid', 1, 0)"));
        writeFile(f.folder + "for3B001.MID", "b3");
        writeFile(f.folder + "for4r002.mid", "r4");
        writeFile(f.folder + "for4z003.mid", "unknown letter");
        writeFile(f.folder + "for4b0004.mid", "nine characters");
        // An unknown letter ('z') and a base name with a four-digit number are both refused with a
        // message.
        QCOMPARE(loadSongFormMidi(f.db, false, f.folder, false),
                 (QStringList{"No form_num from filename - for4b0004", "No form_num from filename - for4z003"}));
        // "for3B001.MID" is stored with a lowercase extension, time_sig 3 and form_num 0. Letter r
        // gives form_num 2. The jazz row still has no blob.
        QCOMPARE(column(f.db, "SELECT midi_name, is_jazz, form_num, time_sig, midi_blob FROM c_song_form_midi ORDER BY is_jazz, midi_name"),
                 (QStringList{"for3B001.mid|0|0|3|b3", "for4r002.mid|0|2|4|r4", "jazfor_a_001.mid|1|0|0|"}));
    }

    // A file whose name carries a braced uuid is stored under that uuid; a name without braces is
    // skipped with no message. Loading the same uuid again replaces its blob instead of adding a
    // second row.
    void contentFileDataUpdatesByUuid()
    {
        Fixture f;
        QVERIFY2(f.db.isOpen(), qPrintable(f.database.error()));
        const QString uuid = "{0b6c8e44-1111-4c7e-9d0e-000000000001}";
        writeFile(f.folder + "score " + uuid + ".xml", "first");
        writeFile(f.folder + "no braces.xml", "skipped");
        const int before = velnor::test::count(f.db, "SELECT COUNT(*) FROM c_content_file_data");
        QCOMPARE(loadContentFileData(f.db, false, f.folder), QStringList());
        writeFile(f.folder + "score " + uuid + ".xml", "second");
        QCOMPARE(loadContentFileData(f.db, false, f.folder), QStringList());
        // Only one row is added across both runs, and it holds the second run's content.
        QCOMPARE(velnor::test::count(f.db, "SELECT COUNT(*) FROM c_content_file_data"), before + 1);
        QCOMPARE(column(f.db, "SELECT file_blob FROM c_content_file_data WHERE uuid = '" + uuid + "'"), QStringList{"second"});
    }
};
VELNOR_TEST_CLASS(MediaLoadersTest);

#include "tst_medialoaders.moc"
