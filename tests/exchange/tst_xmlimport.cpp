// Hostile and broken exchange files: each is refused with a clear message and leaves every table of
// the database as it was, on embedded Firebird and through the cloud tunnel (a loopback tunnel
// service that runs the statements on its own database).
#include "exchange/exchangedocument.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "exchangetestutil.h"
#include "httpibase/cloudfixture.h"
#include "importtestutil.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include "core/programsettings.h"

#include <QTest>

#include <memory>

using namespace exchangetest;

namespace {

// Concatenates `piece` `times` times, so a zero or negative count gives an empty string; the tests
// use it to build oversized values, long runs of nodes and padding.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Wraps seven `M_SCAHOMKEY` elements inside one another and hands them to `syllabusFile` as level
// content, so the nesting of the whole document goes past the depth the "too deep" row expects the
// reader to refuse.
QByteArray deepFile()
{
    // Root, syllabus, level and six more levels of nesting: nine in all.
    QString open;
    QString close;
    for (int i = 0; i < 7; ++i) {
        open += QStringLiteral("<M_SCAHOMKEY LEVEL_DEF_NUM=\"1000901\">");
        // The closing tags are prepended, so the tag opened last is closed first and the markup
        // stays well formed; only its depth is at fault.
        close.prepend(QStringLiteral("</M_SCAHOMKEY>"));
    }
    return syllabusFile(open + close);
}

} // namespace

// A data-driven Qt Test class. `hostileFiles` and `hostileFilesThroughTunnel` run the same rows
// against embedded Firebird and the tunnel. The other functions check the reader's caps, single
// transactions over the tunnel, the transfer of a whole school, and the edition check. The
// embedded database and the cloud fixture are built once in `initTestCase` and shared by every
// function that does not make its own `ExchangeDatabase`.
class XmlImportHostileTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_data;
    // Owns the tunnel service and a client connection (`db`) that reaches it. Statements sent on
    // `db` run on `service.database()`, so checks and snapshots read that connection.
    std::unique_ptr<velnor::test::CloudFixture> m_cloud;
    // The tables as the last row of a test function left them, and of which function and database:
    // nothing else writes between two rows, so it stands for the next row's before.
    QString m_lastSnapshot;
    // Holds the key `function|connection` of `m_lastSnapshot`. For example, `hostileFiles|` plus
    // the embedded connection name lets a row of `hostileFiles` reuse the snapshot its previous
    // row took. A row of the tunnel function never reuses it.
    QString m_lastSnapshotOf;

    // Runs one refused row. It takes the tables of `storage` before the import, imports through
    // `target` and snapshots `storage` again. It then requires a message containing the row's
    // `expected` text, no imported number above zero, and an empty difference between the two
    // snapshots. `target` and `storage` are the same connection on embedded Firebird. Through the
    // tunnel they differ, because the rows land in the service's database.
    void runCase(const QSqlDatabase &target, const QSqlDatabase &storage)
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, root);
        QFETCH(QString, expected);
        // The key ties a saved snapshot to both the test function and the storage connection, so a
        // snapshot of one database never stands for another.
        const QString of = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('|') + storage.connectionName();
        // Reusing the previous row's after-snapshot saves one full read of every table per row. It
        // holds only because no row writes anything once refused.
        const QString before = m_lastSnapshotOf == of ? m_lastSnapshot : tableSnapshot(storage);
        // Cleared before importing so that, if this row stops before the new snapshot is recorded,
        // the next row reads the tables afresh rather than trusting a snapshot older than this
        // import.
        m_lastSnapshotOf.clear();
        const ImportRun run = importBytes(target, file, root);
        // Taken right after the import and before any check, so the next row gets an accurate
        // before even when a check below fails and returns early.
        m_lastSnapshot = tableSnapshot(storage);
        m_lastSnapshotOf = of;
        // An empty message is how a successful import shows itself (see `templatesImport`), so a
        // refused file must report something.
        QVERIFY2(!run.message.isEmpty(), "the file was imported");
        QVERIFY2(run.message.contains(expected), qPrintable(run.message));
        // A successful import reports a number of 1000000 or more in `templatesImport`; a refused
        // one must report none above zero.
        QVERIFY(run.importedNumber <= 0);
        const QString difference = snapshotDifference(before, m_lastSnapshot);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    // Each step stops the whole test case with the error text it returns. The service is put in
    // execute mode and given a high request cap, and its database is prepared, all before `start`
    // is called.
    void initTestCase()
    {
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));

        velnor::test::installCloudTestUi();
        m_cloud = std::make_unique<velnor::test::CloudFixture>();
        QString error;
        QVERIFY2(m_cloud->service.enableExecuteMode(&error), qPrintable(error));
        // Every select of the import goes to the service: far more requests than its default cap.
        m_cloud->service.server().setMaxRequests(1000000);
        // `prepareExchangeDatabase` returns an empty string on success; the second argument is
        // passed as `true` for the service's database.
        error = prepareExchangeDatabase(m_cloud->service.database(), true);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(m_cloud->start(&error), qPrintable(error));
    }
    // The fixture and the database are released in the reverse order of their creation.
    void cleanupTestCase()
    {
        m_cloud.reset();
        m_data.reset();
    }

    // The templates themselves import, so each refusal below is the hostile part's doing.
    void templatesImport_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("root");
        // The same `syllabusFile` and `courseFile` templates underlie the hostile rows, so a
        // template that imports here shows a refusal there comes from the added part.
        QTest::newRow("syllabus") << syllabusFile(QStringLiteral("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n"))
                                  << "VelnorSyllabus";
        // With an empty argument, `courseFile` gives the bare course template the later course
        // rows build on.
        QTest::newRow("course") << courseFile(QString()) << "VelnorCourse";
        // Harmony settings name chords of the harmony data, which the chord catalogue lacks (35: viiø6/5).
        QTest::newRow("harmony chords") << syllabusFile(QStringLiteral("  <L_HARMONY_CHORD LEVEL_DEF_NUM=\"1000902\" TONALITY=\"1\" CHORD_NUM=\"35\"/>\n"
                                                                       "  <L_HARMONY_CHORD LEVEL_DEF_NUM=\"1000902\" TONALITY=\"2\" CHORD_NUM=\"104\"/>\n"))
                                        << "VelnorSyllabus";
        // A library entry of supplied questions, drill options with what belongs to them.
        QTest::newRow("course with library questions and options")
            << QByteArray(courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" ENTRY_TYPE=\"4\"/>\n"
                                     "  <G_COURSE_ENTRY_QUESTION COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" QUESTION_SEQ_NUM=\"1\" QUESTION_NUM=\"7\"/>\n",
                                     " <G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000951\">"
                                     "<G_DRILL_SOLFEGE DRILL_OPTIONS_NUM=\"1000951\" SYLLABLES_MOVABLE=\"1\" BASE1=\"do\"/>"
                                     "<G_DRILL_CHORD_SYMBOL DRILL_OPTIONS_NUM=\"1000951\" SYMBOL_NUM=\"11\" ENABLED=\"1\"/>"
                                     "<G_DRILL_TIME_SIG_GROUPING DRILL_OPTIONS_NUM=\"1000951\" TIME_SIG_NUM=\"1\" GROUPING_NUM=\"11\"/>"
                                     "</G_DRILL_OPTIONS>\n")
                              .replace("APP_NUM=\"2\"", "APP_NUM=\"2\" DRILL_OPTIONS_NUM=\"1000951\""))
            << "VelnorCourse";
    }
    // Each row gets its own fresh `ExchangeDatabase`, so no earlier import shares the database. A
    // good template must return an empty message and an imported number of at least 1000000.
    void templatesImport()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, root);
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        const ImportRun run = importBytes(data.db, file, root);
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QVERIFY(run.importedNumber >= 1000000);
    }

    // Each row holds the file bytes, the root the import is run with, and a piece of text the
    // refusal message must contain. `hostileFilesThroughTunnel_data` calls this function, so both
    // back ends see every row.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expected");
        const QString syllabus = QStringLiteral("VelnorSyllabus");
        const QString course = QStringLiteral("VelnorCourse");

        // Nothing in a file decides where it is written.
        QTest::newRow("results table in a syllabus")
            << syllabusFile("  <G_STATS LEVEL_DEF_NUM=\"1000901\" USER_NUM=\"1\" STATS_DATE=\"2024-01-01\"/>\n") << syllabus
            << "Unknown table 'G_STATS'";
        QTest::newRow("another course's entry drill in a syllabus")
            << syllabusFile("  <G_COURSE_ENTRY_DRILL LEVEL_DEF_NUM=\"1000901\" COURSE_NUM=\"1000400\" ENTRY_NUM=\"1\"/>\n")
            << syllabus << "Unknown table 'G_COURSE_ENTRY_DRILL'";
        // Unlike `G_STATS` in the row before, `L_CHORD` is a known level table. It is refused
        // because the level's topic holds no such settings.
        QTest::newRow("level table of another topic")
            << syllabusFile("  <L_CHORD LEVEL_DEF_NUM=\"1000901\" CHORD_NUM=\"3\"/>\n") << syllabus
            << "holds no settings of the topic of level";
        // Level 1000300 is not defined in the file, so the refusal comes from remapping the file's
        // keys rather than from any check of the table.
        QTest::newRow("level row of a level outside the syllabus")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000300\" SCALE_NUM=\"5\"/>\n") << syllabus
            << "FixupReference: Old key for node 'L_SCALE' field 'LEVEL_DEF_NUM' value 1000300 not found";
        QTest::newRow("forged column") << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\" EVIL=\"1\"/>\n")
                                       << syllabus << "Unknown column 'EVIL' of table 'L_SCALE'";
        // Column names are matched case-sensitively: the lower-case column is reported as unknown,
        // not folded to `SCALE_NUM`.
        QTest::newRow("column in lower case")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" scale_num=\"5\"/>\n") << syllabus
            << "Unknown column 'scale_num' of table 'L_SCALE'";
        // The same holds for table names: `l_scale` is an unknown table.
        QTest::newRow("table in lower case") << syllabusFile("  <l_scale LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n")
                                             << syllabus << "Unknown table 'l_scale'";
        // The third argument of `syllabusFile` places a block whose element the syllabus root does
        // not allow. The refusal names the element and the file kind.
        QTest::newRow("users in a syllabus file")
            << syllabusFile(QString(), QString(),
                            " <USERS><G_USER USER_NUM=\"1000990\" LOGIN_NAME=\"intruder\" USER_ACCESS=\"9\" PASS_WORD=\"x\"/></USERS>\n")
            << syllabus << "The element 'USERS' may not stand in a VelnorSyllabus file.";
        QTest::newRow("classes in a course file")
            << courseFile(QString(), " <CLASSES><G_CLASS CLASS_NUM=\"1000990\" CLASS_NAME=\"Intruders\"/></CLASSES>\n") << course
            << "The element 'CLASSES' may not stand in a VelnorCourse file.";
        // `courseFile`'s third argument sets the file's root to `VelnorTest`. The message names
        // that root even though the import is run with `VelnorCourse`.
        QTest::newRow("users in a test file")
            << courseFile(QString(), " <USERS><G_USER USER_NUM=\"1000990\" LOGIN_NAME=\"intruder\"/></USERS>\n",
                          QStringLiteral("VelnorTest"))
            << course << "The element 'USERS' may not stand in a VelnorTest file.";
        // Through the second argument, the same kind of `G_USER` row is refused as an unknown top
        // node rather than as an element the file kind forbids.
        QTest::newRow("user row at the top") << syllabusFile(QString(), " <G_USER USER_NUM=\"1000990\" LOGIN_NAME=\"intruder\"/>\n")
                                             << syllabus << "Unknown top node 'G_USER'";
        QTest::newRow("user row inside a syllabus")
            << syllabusFile("  <G_USER USER_NUM=\"1000990\" LOGIN_NAME=\"intruder\" LEVEL_DEF_NUM=\"1000901\"/>\n") << syllabus
            << "Unknown table 'G_USER'";
        QTest::newRow("course in a syllabus file")
            << syllabusFile(QString(), QString(), " <G_COURSE COURSE_NUM=\"1000990\" COURSE_NAME=\"X\"/>\n") << syllabus
            << "The element 'G_COURSE' may not stand in a VelnorSyllabus file.";

        // Every reference resolves, or nothing is written.
        QTest::newRow("school scale the file lacks")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"1000999\"/>\n") << syllabus
            << "FixupReference: Old key for node 'L_SCALE' field 'SCALE_NUM' value 1000999 not found";
        // Unlike the row before, 999999 is not sought among the file's own keys but in the
        // database, and the message names the column that refers to it.
        QTest::newRow("supplied scale the database lacks")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"999999\"/>\n") << syllabus
            << "L_SCALE.SCALE_NUM names SCALE_NUM 999999, which this database does not have";
        // The chord number is refused as naming a row of the school, with a message of its own
        // that names table and column.
        QTest::newRow("school harmony chord")
            << syllabusFile("  <L_HARMONY_CHORD LEVEL_DEF_NUM=\"1000902\" TONALITY=\"1\" CHORD_NUM=\"1000998\"/>\n") << syllabus
            << "Column 'CHORD_NUM' of table 'L_HARMONY_CHORD' names the school's row 1000998";
        QTest::newRow("harmony chord the harmony data lacks")
            << syllabusFile("  <L_HARMONY_CHORD LEVEL_DEF_NUM=\"1000902\" TONALITY=\"1\" CHORD_NUM=\"999\"/>\n") << syllabus
            << "L_HARMONY_CHORD.CHORD_NUM names CHORD_NUM 999, which this database does not have";
        // The second argument adds a scale whose home-key row refers to a source scale that
        // nothing in the file defines.
        QTest::newRow("source scale of a home key the file lacks")
            << syllabusFile(QString(), " <C_SCALE SCALE_NUM=\"1000910\" SCALE_NAME=\"Borrowed mode\" NOTES_MP=\"O5CDE\">"
                                       "<C_SCALE_HOMEKEYS SCALE_NUM=\"1000910\" SOURCE_SCALE_NUM=\"1000997\" DEGREE=\"2\"/></C_SCALE>\n")
            << syllabus << "node 'C_SCALE_HOMEKEYS' field 'SOURCE_SCALE_NUM' value 1000997 not found";
        // Only the text `DRILL_OPTIONS_NUM="1000900">` is replaced, which matches where the
        // attribute ends its tag. The drill-options element itself is followed by another
        // attribute, so it keeps 1000900, and the reference alone points to 1000996.
        QTest::newRow("drill options the file lacks")
            << QByteArray(syllabusFile(QString()).replace("DRILL_OPTIONS_NUM=\"1000900\">", "DRILL_OPTIONS_NUM=\"1000996\">"))
            << syllabus << "field 'DRILL_OPTIONS_NUM' value 1000996 not found";
        // The attribute is added to the element that carries `APP_NUM="2"`, which the message
        // shows to be `G_COURSE`.
        QTest::newRow("course options the file lacks")
            << courseFile(QString()).replace("APP_NUM=\"2\"", "APP_NUM=\"2\" DRILL_OPTIONS_NUM=\"1000995\"") << course
            << "node 'G_COURSE' field 'DRILL_OPTIONS_NUM' value 1000995 not found";
        // An `ENTRY_TYPE` 0 entry with a drill row on level 1000300, which the course file does
        // not define.
        QTest::newRow("entry on a level the file lacks")
            << courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" ENTRY_TYPE=\"0\"/>\n"
                          "  <G_COURSE_ENTRY_DRILL COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" LEVEL_DEF_NUM=\"1000300\"/>\n")
            << course << "field 'LEVEL_DEF_NUM' value 1000300 not found";
        QTest::newRow("entry on a test the file lacks")
            << courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" ENTRY_TYPE=\"2\" TEST_NUM=\"1000401\"/>\n")
            << course << "field 'TEST_NUM' value 1000401 not found";
        QTest::newRow("school lesson") << courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" LESSON_NUM=\"1000123\"/>\n")
                                       << course << "names the school's row 1000123";
        QTest::newRow("school library question")
            << syllabusFile("  <L_CONTENT_QUESTION LEVEL_DEF_NUM=\"1000901\" QUESTION_SEQ_NUM=\"1\" QUESTION_NUM=\"1000077\"/>\n")
            << syllabus << "names the school's row 1000077";
        // Both faults must appear in one message, the scale's "not found" followed on the next
        // line by the chord's: the import collects every missing row before refusing.
        QTest::newRow("every missing row is listed")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"1000999\"/>\n"
                            "  <L_HARMONY_CHORD LEVEL_DEF_NUM=\"1000902\" TONALITY=\"1\" CHORD_NUM=\"1000998\"/>\n")
            << syllabus << "not found\nColumn 'CHORD_NUM' of table 'L_HARMONY_CHORD'";
        // The replacement turns the reference into 15. The solfege row is placed on options 15 as
        // well, so it hangs on drill options the file does not define itself.
        QTest::newRow("solfege rows on supplied drill options")
            << QByteArray(syllabusFile("  <G_DRILL_SOLFEGE DRILL_OPTIONS_NUM=\"15\" SYLLABLES_MOVABLE=\"0\" BASE1=\"x\"/>\n")
                              .replace("DRILL_OPTIONS_NUM=\"1000900\">", "DRILL_OPTIONS_NUM=\"15\">"))
            << syllabus << "needs drill options of the syllabus in the file";

        // The rows that belong to drill options, chords and course entries.
        const QByteArray options("<G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\" INSTRUMENT_NUMBER=\"3\"/>");
        // Swaps the self-closing drill-options element of the syllabus template for an open one
        // holding `rows`. `options` must match the template's bytes exactly for `replace` to find
        // it.
        auto withOptionRows = [&](const QString &rows) {
            // The rows are put in through `%1` and the result converted to UTF-8 to match the
            // `QByteArray` being searched.
            return syllabusFile(QString()).replace(
                options, QStringLiteral("<G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\" INSTRUMENT_NUMBER=\"3\">%1</G_DRILL_OPTIONS>")
                             .arg(rows)
                             .toUtf8());
        };
        QTest::newRow("school chord symbol the file lacks")
            << withOptionRows("<G_DRILL_CHORD_SYMBOL DRILL_OPTIONS_NUM=\"1000900\" SYMBOL_NUM=\"1000998\" ENABLED=\"1\"/>") << syllabus
            << "node 'G_DRILL_CHORD_SYMBOL' field 'SYMBOL_NUM' value 1000998 not found";
        QTest::newRow("supplied chord symbol the database lacks")
            << withOptionRows("<G_DRILL_CHORD_SYMBOL DRILL_OPTIONS_NUM=\"1000900\" SYMBOL_NUM=\"999\" ENABLED=\"1\"/>") << syllabus
            << "G_DRILL_CHORD_SYMBOL.SYMBOL_NUM names SYMBOL_NUM 999, which this database does not have";
        QTest::newRow("grouping the database lacks")
            << withOptionRows("<G_DRILL_TIME_SIG_GROUPING DRILL_OPTIONS_NUM=\"1000900\" TIME_SIG_NUM=\"1\" GROUPING_NUM=\"99999\"/>")
            << syllabus << "G_DRILL_TIME_SIG_GROUPING.GROUPING_NUM names GROUPING_NUM 99999, which this database does not have";
        // A row of a table the import knows elsewhere is still refused inside drill options, by
        // the reader of that block.
        QTest::newRow("another row inside drill options")
            << withOptionRows("<G_USER USER_NUM=\"1000990\" LOGIN_NAME=\"intruder\"/>") << syllabus
            << "InputDrillOptions: Has unexpected sub-nodes";
        // A chord accepts only its own sub-nodes; a scale's home-key row inside it is refused by
        // name.
        QTest::newRow("another row inside a chord")
            << syllabusFile(QString(), " <C_CHORD CHORD_NUM=\"1000911\" CHORD_NAME=\"One\" NOTES_MP=\"O5CEG\">"
                                       "<C_SCALE_HOMEKEYS SCALE_NUM=\"5\" SOURCE_SCALE_NUM=\"1\"/></C_CHORD>\n")
            << syllabus << "Unexpected chord sub-node 'C_SCALE_HOMEKEYS'";
        QTest::newRow("library question of the school's library")
            << courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" ENTRY_TYPE=\"4\"/>\n"
                          "  <G_COURSE_ENTRY_QUESTION COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" QUESTION_SEQ_NUM=\"1\" QUESTION_NUM=\"1000077\"/>\n")
            << course << "Column 'QUESTION_NUM' of table 'G_COURSE_ENTRY_QUESTION' names the school's row 1000077";
        QTest::newRow("library question the database lacks")
            << courseFile("  <G_COURSE_ENTRY COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" ENTRY_TYPE=\"4\"/>\n"
                          "  <G_COURSE_ENTRY_QUESTION COURSE_NUM=\"1000950\" ENTRY_NUM=\"2\" QUESTION_SEQ_NUM=\"1\" QUESTION_NUM=\"999\"/>\n")
            << course << "G_COURSE_ENTRY_QUESTION.QUESTION_NUM names QUESTION_NUM 999, which this database does not have";
        // No `G_COURSE_ENTRY` with `ENTRY_NUM` 9 is in the file's course, so the question row
        // hangs on nothing.
        QTest::newRow("library question of an entry the course lacks")
            << courseFile("  <G_COURSE_ENTRY_QUESTION COURSE_NUM=\"1000950\" ENTRY_NUM=\"9\" QUESTION_SEQ_NUM=\"1\" QUESTION_NUM=\"7\"/>\n")
            << course << "names entry 9, which its course in the file does not have";

        // A row that defines a number must carry it.
        QTest::newRow("level without its key")
            << QByteArray(syllabusFile(QString()).replace("LEVEL_DEF_NUM=\"1000902\" ", "")) << syllabus
            << "The row 'G_LEVEL' on line 5 has no key column 'LEVEL_DEF_NUM'";
        QTest::newRow("syllabus without its key")
            << QByteArray(syllabusFile(QString()).replace("SYLLABUS_NUM=\"1000900\" SYLLABUS_NAME", "SYLLABUS_NAME")) << syllabus
            << "The row 'G_SYLLABUS' on line 3 has no key column 'SYLLABUS_NUM'";
        // A voicing must carry `VOICING_NUM` even when it sits inside its chord and its
        // `CHORD_NUM` is present.
        QTest::newRow("chord voicing without its key")
            << syllabusFile(QString(), " <C_CHORD CHORD_NUM=\"1000911\" CHORD_NAME=\"One\" NOTES_MP=\"O5CEG\">"
                                       "<C_CHORD_VOICING CHORD_NUM=\"1000911\" VOICING_NAME=\"Close\"/></C_CHORD>\n")
            << syllabus << "has no key column 'VOICING_NUM'";

        // Scrambled text that ends in half a byte: damaged, whatever the whole bytes before it say.
        QTest::newRow("scrambled text ending in half a byte")
            << exchange::scrambleDocumentText(syllabusFile(QString())).chopped(1) << syllabus
            << "LoadFile: Unable to read the scrambled file\nThe scrambled text ends in half a byte";

        // Repeats.
        QTest::newRow("repeated key with other content")
            << syllabusFile(QString(), " <C_CHORD CHORD_NUM=\"1000911\" CHORD_NAME=\"One\" NOTES_MP=\"O5CEG\"/>\n"
                                       " <C_CHORD CHORD_NUM=\"1000911\" CHORD_NAME=\"Two\" NOTES_MP=\"O5CEG\"/>\n")
            << syllabus << "Old key 1000911 already in map for field 'C_CHORD.CHORD_NUM' ";
        // Two `L_CONTROLLER` rows on the same level with different `DEFAULT_CONTROLLER` values are
        // refused as a repeat, while the `L_SCALE` row beside them is fine.
        QTest::newRow("repeated level row with other content")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n"
                            "  <L_CONTROLLER LEVEL_DEF_NUM=\"1000901\" DEFAULT_CONTROLLER=\"1\"/>\n"
                            "  <L_CONTROLLER LEVEL_DEF_NUM=\"1000901\" DEFAULT_CONTROLLER=\"2\"/>\n")
            << syllabus << "is repeated with other values";

        // What the reader refuses.
        QTest::newRow("document type with an entity")
            << QByteArray("<!DOCTYPE VelnorSyllabus [<!ENTITY name \"Injected\">]>\n")
                   + syllabusFile(QString()).replace("\"Hostile\"", "\"&name;\"")
            << syllabus << "An exchange file may not contain a document type declaration.";
        // If expanded, `c` would become ten `b`s, each of ten `a`s of ten characters: 1000
        // characters from three short declarations. The refusal comes at the declaration, before
        // any expansion.
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n")
                   + syllabusFile(QString()).replace("\"Hostile\"", "\"&c;\"")
            << syllabus << "document type declaration";
        // A system identifier in the declaration is refused by the same rule, so nothing outside
        // the file is read.
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE VelnorSyllabus SYSTEM \"file:///etc/passwd\">\n") + syllabusFile(QString()) << syllabus
            << "document type declaration";
        // Without a declaration `&secret;` names no entity, and the XML parser itself fails.
        QTest::newRow("undeclared entity") << QByteArray(syllabusFile(QString()).replace("\"Hostile\"", "\"&secret;\""))
                                           << syllabus << "LoadFile: Unable to parse XML";
        // The message gives the cap as 8 levels of nesting.
        QTest::newRow("too deep") << deepFile() << syllabus << "nested deeper than 8 levels";
        // 40000 characters against the 32765 the message gives as the longest value.
        QTest::newRow("value too long")
            << syllabusFile(QString(), QString(), QString()).replace("\"Hostile\"", "\"" + repeated("x", 40000).toUtf8() + "\"")
            << syllabus << "longer than 32765 characters";
        // The file breaks off inside a tag; the parse error carries the line where it failed.
        QTest::newRow("not XML") << QByteArray("<VelnorSyllabus DBVersion=\"114\"><G_SYLLABUS") << syllabus
                                 << "LoadFile: Unable to parse XML\nLine 1";
        // No bytes at all fails at parsing, not at any later check.
        QTest::newRow("empty file") << QByteArray() << syllabus << "LoadFile: Unable to parse XML";
        // Text inside a row element counts as a sub-node, and rows may have none.
        QTest::newRow("text in a row")
            << syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\">free text</L_SCALE>\n") << syllabus
            << "InsertSubLevel: Node 'L_SCALE' has unexpected sub-nodes";
        // The comment is read as a top node with an empty name, hence the empty quotes in the
        // message.
        QTest::newRow("comment at the top") << syllabusFile(QString(), " <!-- a note -->\n") << syllabus << "Unknown top node ''";

        // Versions and roots.
        QTest::newRow("newer database") << syllabusFile(QString(), {}, {}, syllabus, 999) << syllabus
                                        << "XML has incompatible DB version 999, expected 114";
        // Older versions are refused just as newer ones are: only version 114 is accepted.
        QTest::newRow("too old") << syllabusFile(QString(), {}, {}, syllabus, 25) << syllabus
                                 << "XML has incompatible DB version 25, expected 114";
        // A missing `DBVersion` reads as version 0.
        QTest::newRow("no version") << QByteArray(syllabusFile(QString()).replace(" DBVersion=\"114\"", "")) << syllabus
                                    << "XML has incompatible DB version 0, expected 114";
        // The root is compared with the one the import is run with before anything in the file is
        // read.
        QTest::newRow("wrong root") << courseFile(QString()) << syllabus
                                    << "XML has root node VelnorCourse, expected VelnorSyllabus";

        // Values.
        QTest::newRow("key that is no number") << QByteArray(syllabusFile(QString()).replace("SYLLABUS_NUM=\"1000900\" SYLLABUS_NAME",
                                                                                              "SYLLABUS_NUM=\"x1\" SYLLABUS_NAME"))
                                               << syllabus << "is not a number";
        // Month 13 and day 45 make the value no date, and the message quotes it as given.
        QTest::newRow("date that is no date")
            << courseFile("  <G_COURSE_TIMESLOT COURSE_NUM=\"1000950\" TIMESLOT_SEQ=\"1\" START_DATE=\"2024-13-45\"/>\n") << course
            << "Column 'START_DATE' of table 'G_COURSE_TIMESLOT' holds '2024-13-45', which is not a date";
        // The topic is checked against the database; the message names the level by its name,
        // `Harmony`.
        QTest::newRow("level of a topic the database lacks")
            << QByteArray(syllabusFile(QString()).replace("TOPIC_NUM=\"157\"", "TOPIC_NUM=\"99999\"")) << syllabus
            << "Level 'Harmony' is of topic 99999, which this database does not have";
        // Found only by the database, at the last row: the whole document goes back.
        QTest::newRow("database refuses the last row")
            << courseFile("  <G_COURSE_TIMESLOT COURSE_NUM=\"1000950\" TIMESLOT_SEQ=\"1\" TIME_ZONE_NUM=\"999999\"/>\n") << course
            << "G_COURSE_TIMESLOT";
    }
    // Embedded Firebird: the import and the snapshots use the same connection.
    void hostileFiles() { runCase(m_data->db, m_data->db); }

    // Qt Test finds the `_data` function by name, so the tunnel function reuses every row above.
    void hostileFilesThroughTunnel_data() { hostileFiles_data(); }
    // The import goes through the tunnel's client connection, while the snapshots read the
    // service's own database, where the statements run.
    void hostileFilesThroughTunnel() { runCase(m_cloud->db, m_cloud->service.database()); }

    // A good file through the tunnel arrives as one transaction.
    void tunnelImportIsOneTransaction()
    {
        // The count of `transaction` entries the service has logged so far; the change after the
        // import must be exactly one.
        const int before = m_cloud->service.kinds().count(QStringLiteral("transaction"));
        // A level row and a top-level chord added to the template, so the transaction carries rows
        // of several tables.
        const ImportRun run = importBytes(m_cloud->db, syllabusFile("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n",
                                                                    " <C_CHORD CHORD_NUM=\"1000915\" CHORD_NAME=\"Tunnel chord\" "
                                                                    "NOTES_MP=\"O5CEG\"/>\n"),
                                          QStringLiteral("VelnorSyllabus"));
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        QCOMPARE(m_cloud->service.kinds().count(QStringLiteral("transaction")), before + 1);
        const QSqlDatabase storage = m_cloud->service.database();
        // `importedNumber` is the new number of the syllabus; exactly one row must carry it.
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select count(*) from G_SYLLABUS where SYLLABUS_NUM = %1")
                                                  .arg(run.importedNumber)),
                 1);
        // Both levels of the template must end up under the new syllabus number.
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select count(*) from G_LEVEL where SYLLABUS_NUM = %1")
                                                  .arg(run.importedNumber)),
                 2);
        QCOMPARE(velnor::test::count(storage, "select count(*) from C_CHORD where CHORD_NAME = 'Tunnel chord'"), 1);
    }

    // The service reads the columns' defaults too: an empty number takes its column's default there.
    void tunnelEmptyValuesTakeDefaults()
    {
        // Empty values for `RETAKE`, `COURSE_DESC` and `PLAYS`. `PLAYS` sits on the course's entry
        // drill row, the others on the course row.
        const QByteArray file = courseFile(QString())
                                    .replace("APP_NUM=\"2\"", "APP_NUM=\"2\" RETAKE=\"\" COURSE_DESC=\"\"")
                                    .replace("PLAYS=\"2\"", "PLAYS=\"\"");
        const ImportRun run = importBytes(m_cloud->db, file, QStringLiteral("VelnorCourse"));
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        const QSqlDatabase storage = m_cloud->service.database();
        // `count` returns the first value of the query, so this compares the stored `RETAKE` with
        // 1, the default the test expects.
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select RETAKE from G_COURSE where COURSE_NUM = %1").arg(run.importedNumber)), 1);
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select PLAYS from G_COURSE_ENTRY_DRILL where COURSE_NUM = %1")
                                                  .arg(run.importedNumber)),
                 1);
    }

    // A transfer through the tunnel: the school's rows the service holds are replaced by those of the
    // document in one transaction (the service still shows the old rows to selects until then), and
    // the older results follow in a second one.
    void transferThroughTunnel()
    {
        // Loads content tables, syllabi and tests from the embedded database into `exporter.doc`;
        // each load returns an empty string on success.
        TXmlExport exporter(m_data->db, m_data->topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QCOMPARE(exporter.loadSyllabi(QString()), QString());
        QCOMPARE(exporter.loadTests(QString()), QString());
        const QSqlDatabase storage = m_cloud->service.database();
        // The number of users before the transfer; the same count must hold after, under new
        // numbers.
        const int users = velnor::test::count(storage, "select count(*) from G_USER");
        const int transactions = m_cloud->service.kinds().count(QStringLiteral("transaction"));

        TXmlImport importer(m_cloud->db, nullptr);
        // Gives the default answer to every question, so the transfer runs without anyone
        // answering.
        importer.answerQuestion = [](const QString &, const QString &, bool defaultYes) { return defaultYes; };
        // An empty return means the whole document was transferred; exactly one more transaction
        // must be logged.
        const QString text = importer.TransferXml(exporter.doc);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(m_cloud->service.kinds().count(QStringLiteral("transaction")), transactions + 1);
        // The same users, under new numbers; the old school rows are gone.
        QCOMPARE(velnor::test::count(storage, "select count(*) from G_USER"), users);
        // The old user and syllabus numbers of the service must be gone once the document's rows
        // replace them.
        QCOMPARE(velnor::test::count(storage, "select count(*) from G_USER where USER_NUM in (1000600, 1000601, 1000602)"), 0);
        QCOMPARE(velnor::test::count(storage, "select count(*) from G_SYLLABUS where SYLLABUS_NUM in (1000100, 1000101)"), 0);
        // Compares every imported row with the document, mapping keys through `importer`, except
        // `G_USER.CLASS_NUM`, which the next check looks up through the class key map.
        const QString difference = compareImportedRows(exporter.doc, storage, importer, {QStringLiteral("G_USER.CLASS_NUM")});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // `keyMap` maps a document number to the number the transfer gave it. The user's stored
        // `CLASS_NUM` must equal the class's mapped number.
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select CLASS_NUM from G_USER where USER_NUM = %1")
                                                  .arg(importer.keyMap(QStringLiteral("USER_NUM")).value(Zoe))),
                 importer.keyMap(QStringLiteral("CLASS_NUM")).value(BandClass));

        // Results of the older installation, copied in one more transaction.
        QString error = runFixtureScript(m_data->db, QStringLiteral("olderstats.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_RUN(m_data->db, "insert into G_TESTRESULT values (1000700, 1000601, 1, 1, '2021-06-01 09:00:00', 4, 6)");
        VERIFY_RUN(m_data->db, "insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (1000601, 1000100, 112, 1000300)");
        // The `TIME_SPENT` of 1234 here must reach the service's `TIME_SPENT_MSECS` unchanged.
        VERIFY_RUN(m_data->db, "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, TIME_SPENT) "
                               "values (1000300, 1000601, '2021-06-01', 8, 1234)");
        // Reads the results from the embedded database and writes them in one further transaction,
        // which makes two in all since `transactions` was taken.
        QCOMPARE(importer.TransferResults(m_data->db), QString());
        QCOMPARE(m_cloud->service.kinds().count(QStringLiteral("transaction")), transactions + 2);
        // The G_COURSE_USER, G_STATS and G_PROGRESS rows are looked up under the number the
        // transfer gave this user.
        const int adam = importer.keyMap(QStringLiteral("USER_NUM")).value(Adam);
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select count(*) from G_COURSE_USER where USER_NUM = %1").arg(adam)), 1);
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select TIME_SPENT_MSECS from G_STATS where USER_NUM = %1").arg(adam)), 1234);
        // The progress row's level must be the mapped level number, so results are translated with
        // the key maps that `TransferXml` built.
        QCOMPARE(velnor::test::count(storage, QStringLiteral("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(adam)),
                 importer.keyMap(QStringLiteral("LEVEL_DEF_NUM")).value(ScalesLevel));
    }

    // The caps of the reader, on small limits.
    void readerCaps_data()
    {
        // Each row sets one cap low and takes the default for the others from `TReadLimits`, so
        // only the cap under test can trip.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("maxNodes");
        QTest::addColumn<int>("maxAttributes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("expected");
        const int nodes = exchange::TReadLimits().maxNodes;
        const int attributes = exchange::TReadLimits().maxAttributes;
        const qint64 bytes = exchange::TReadLimits().maxFileBytes;
        // Twenty `L_SCALE` elements against a cap of 10 nodes.
        QTest::newRow("elements") << syllabusFile(repeated("<L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>", 20)) << 10
                                  << attributes << bytes << "more than 10 nodes (elements, texts, comments and processing instructions)";
        // Nodes of every kind count, outside the root too.
        QTest::newRow("comments") << syllabusFile(repeated("<!-- note -->", 20)) << 10 << attributes << bytes << "more than 10 nodes";
        // The comments come before the root element and still count.
        QTest::newRow("comments before the root") << repeated("<!-- note -->", 20).toUtf8() + syllabusFile(QString()) << 10
                                                  << attributes << bytes << "more than 10 nodes";
        // Processing instructions appended after the root's end tag count as well.
        QTest::newRow("processing instructions")
            << syllabusFile(QString()) + repeated("<?pi x?>", 20).toUtf8() << 10 << attributes << bytes << "more than 10 nodes";
        // The root, six `A` elements and six texts make 13 nodes, more than 10.
        QTest::newRow("text") << "<VelnorSyllabus DBVersion=\"114\">" + repeated("<A>t</A>", 6).toUtf8() + "</VelnorSyllabus>" << 10
                              << attributes << bytes << "more than 10 nodes";
        // Attributes are counted before the XML reader compares each with those before it: an
        // element of 200,000 (2 MB) is refused at once.
        auto wide = [](int count) {
            QByteArray text("<VelnorSyllabus DBVersion=\"114\">\n <G_SYLLABUS");
            for (int i = 0; i < count; ++i)
                text += " A" + QByteArray::number(i) + "='1'";
            return text + "/>\n</VelnorSyllabus>\n";
        };
        QTest::newRow("attributes of one element") << wide(200000) << nodes << attributes << bytes
                                                   << "LoadFile: An element on line 2 has more than 1000 attributes.";
        // Six attributes against a cap of 5.
        QTest::newRow("attributes at a small cap") << wide(6) << nodes << 5 << bytes << "has more than 5 attributes";
        // The attribute cap also applies to a scrambled file, after its text is unscrambled.
        QTest::newRow("attributes of the scrambled form")
            << exchange::scrambleDocumentText(wide(6)) << nodes << 5 << bytes << "has more than 5 attributes";
        // 5000 spaces push the file past the 1000-byte cap while its nodes stay under 1000.
        QTest::newRow("size") << syllabusFile(repeated(" ", 5000)) << 1000 << attributes << qint64(1000) << "larger than";
        QByteArray scrambled = syllabusFile(QString());
        scrambled = exchange::scrambleDocumentText(scrambled);
        // A cap one byte below the scrambled bytes' size is refused, so the size check applies to
        // the file as read, before unscrambling.
        QTest::newRow("size of the scrambled form") << scrambled << 1000 << attributes << qint64(scrambled.size() - 1) << "larger than";
    }
    // On any refusal the root passed in must keep an empty name; the reader fills it only on
    // success.
    void readerCaps()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, maxNodes);
        QFETCH(int, maxAttributes);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, expected);
        exchange::TReadLimits limits;
        limits.maxNodes = maxNodes;
        limits.maxAttributes = maxAttributes;
        limits.maxFileBytes = maxBytes;
        exchange::TExchangeNode root;
        const QString error = exchange::readExchangeBytes(file, limits, root);
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(root.name.isEmpty());
    }

    // Markup the attribute count passes over, and elements at the caps, read as before.
    void readerCapsLeaveGoodFilesAlone()
    {
        // Tight caps that the good file below just meets.
        exchange::TReadLimits limits;
        limits.maxAttributes = 3;
        limits.maxNodes = 6;
        // The `name=value` text inside the comment, the quoted values, the CDATA and the
        // processing instruction must not be counted as attributes.
        const QByteArray file("<?xml version=\"1.0\"?><!-- a=1 b=2 c=3 d=4 -->\n"
                              "<VelnorSyllabus DBVersion=\"114\" a=\"x=y\" b='>=x'>"
                              "<![CDATA[ e=1 f=2 g=3 h=4 ]]><?pi k=1 l=2 m=3 n=4?><G_LEVEL A=\"1\" B=\"2\" C=\"3\"/>"
                              "</VelnorSyllabus>");
        exchange::TExchangeNode root;
        const QString error = exchange::readExchangeBytes(file, limits, root);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // `DBVersion`, `a` and `b` are exactly the cap of 3, which passes: only more than the cap
        // is refused.
        QCOMPARE(root.attributes.size(), 3);
        // The CDATA, the processing instruction and `G_LEVEL` are the root's children; the comment
        // before the root is not one of them.
        QCOMPARE(root.children.size(), size_t(3));
        QCOMPARE(root.children[2].attributes.size(), 3);
    }

    // The file size limit is a program setting.
    void fileSizeSetting()
    {
        // The limit is changed on the shared settings object. The saved value is put back before
        // any check, so a failure cannot leave the limit at 1 MiB for later tests.
        TProgramSettings *settings = TProgramSettings::instance();
        QVERIFY(settings);
        const quint32 saved = settings->exchangeFileSizeLimitMiB;
        settings->exchangeFileSizeLimitMiB = 1;
        // Sixteen spaces 70000 times is 1,120,000 characters, above the 1,048,576 bytes of 1 MiB.
        const QByteArray file = syllabusFile(repeated(QStringLiteral("                "), 70000));
        const ImportRun run = importBytes(m_data->db, file, QStringLiteral("VelnorSyllabus"));
        settings->exchangeFileSizeLimitMiB = saved;
        QVERIFY2(run.message.contains(QStringLiteral("LoadFile: The file is larger than 1 MiB.")), qPrintable(run.message));
        // The same file under the default limit imports.
        const ImportRun again = importBytes(m_data->db, file, QStringLiteral("VelnorSyllabus"));
        QVERIFY2(again.message.isEmpty(), qPrintable(again.message));
    }

    // A scrambled file with line breaks in its hexadecimal text reads like a plain one.
    void scrambledWithLineBreaks()
    {
        QByteArray scrambled = exchange::scrambleDocumentText(syllabusFile(QString()));
        // After each insert the next position is 65 further. The first break lands at 64 and the
        // next at 129, leaving runs of 64 characters between breaks.
        for (int at = 64; at < scrambled.size(); at += 65)
            scrambled.insert(at, '\n');
        exchange::TExchangeNode root;
        QVERIFY2(exchange::readExchangeBytes(scrambled, exchange::TReadLimits(), root).isEmpty(), "scrambled file refused");
        QCOMPARE(root.name, QStringLiteral("VelnorSyllabus"));
        // The template's root has two children, the second being the syllabus whose name is
        // `Hostile`.
        QCOMPARE(root.children.size(), size_t(2));
        QCOMPARE(root.children[1].attribute(QStringLiteral("SYLLABUS_NAME")), QStringLiteral("Hostile"));
    }

    // In the music-theory edition, a course or test of another edition stops the import before
    // anything is written; other editions make no such check.
    void editionCheck_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("courseType");
        QTest::addColumn<QString>("appNum");
        QTest::addColumn<QString>("expected");
        // Edition 2 with `COURSE_TYPE` 0 and `APP_NUM` 1 is refused as a course; type 1 in the
        // next row is refused as a test.
        QTest::newRow("course of the ear-training edition") << 2 << "0" << "1" << "The Course that you are wanting to import";
        QTest::newRow("test of the ear-training edition") << 2 << "1" << "1" << "The Test that you are wanting to import";
        // An `APP_NUM` that is no number draws no edition refusal.
        QTest::newRow("edition that is no number") << 2 << "0" << "x" << QString();
        QTest::newRow("administration edition") << 0 << "0" << "1" << QString();
    }
    // Each row uses a fresh database and sets the program's edition for the import only. The saved
    // edition is restored before any check, so a failure cannot leave it changed. Rows without
    // expected text only check that the edition refusal is absent; refused rows must leave every
    // table as it was.
    void editionCheck()
    {
        QFETCH(int, edition);
        QFETCH(QString, courseType);
        QFETCH(QString, appNum);
        QFETCH(QString, expected);
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        TProgramSettings *settings = TProgramSettings::instance();
        const int saved = settings->appNum();
        settings->setAppNum(edition);
        // Rewrites the template's `COURSE_TYPE="0" APP_NUM="2"` pair with the row's values.
        const QByteArray file = courseFile(QString())
                                    .replace("COURSE_TYPE=\"0\" APP_NUM=\"2\"",
                                             QStringLiteral("COURSE_TYPE=\"%1\" APP_NUM=\"%2\"").arg(courseType, appNum).toUtf8());
        const QString before = tableSnapshot(data.db);
        const ImportRun run = importBytes(data.db, file, QStringLiteral("VelnorCourse"));
        settings->setAppNum(saved);
        if (expected.isEmpty()) {
            QVERIFY2(!run.message.contains(QStringLiteral("wanting to import")), qPrintable(run.message));
            return;
        }
        QVERIFY2(run.message.contains(expected), qPrintable(run.message));
        QCOMPARE(snapshotDifference(before, tableSnapshot(data.db)), QString());
    }
};

VELNOR_TEST_CLASS(XmlImportHostileTest);
#include "tst_xmlimport.moc"
