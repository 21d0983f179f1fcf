// Imports refused before anything is written: a file that would write nothing of its own, one that
// names a supplied row this database lacks or carries columns no table has on rows the import matches
// instead of writing, and one of more rows than an import takes. Each leaves every table as it was.
#include "exchange/exchangedocument.h"
#include "exchangetestutil.h"
#include "importtestutil.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

using namespace exchangetest;

// One database serves every slot, opened in initTestCase and dropped in cleanupTestCase, so rows
// written by manyRepeatsImportOnce stay for later slots; refusals are therefore judged by an
// unchanged snapshot rather than by empty tables.
class XmlImportRefusalTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_data;

    // Builds the filler for the row-cap case: piece joined to itself times times, with no
    // separator.
    static QString repeated(const QString &piece, int times) { return piece.repeated(times); }

    // Shared body of the data-driven slots; it may run only from a slot whose _data function added
    // the file, root and expected columns, since each QFETCH fails the case otherwise.
    void runCase()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, root);
        QFETCH(QString, expected);
        // Taken before the import so that any row the refused import added, changed or removed
        // shows up in difference below.
        const QString before = tableSnapshot(m_data->db);
        const ImportRun run = importBytes(m_data->db, file, root);
        // A substring match, so the expected text may be only part of the message, and the full
        // message is printed when it is missing.
        QVERIFY2(run.message.contains(expected), qPrintable(run.message));
        // Any value above zero fails the case, so a refusal may report zero or a negative number
        // but never an import number.
        QVERIFY(run.importedNumber <= 0);
        const QString difference = snapshotDifference(before, tableSnapshot(m_data->db));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

private slots:
    void initTestCase()
    {
        // If the database cannot be opened, initTestCase fails and Qt Test skips every other slot
        // of the class.
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));
    }
    void cleanupTestCase() { m_data.reset(); }

    // A file that would write nothing of its own, that names a supplied row this database lacks, or
    // whose matched rows carry columns no table has, is refused and hands back no number.
    void importsNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expected");
        const QString syllabus = QStringLiteral("VelnorSyllabus");
        const QString course = QStringLiteral("VelnorCourse");
        // Syllabus 5 is a number the database lacks; %1 sits inside the G_SYLLABUS tag and is
        // filled with a forged attribute or with nothing, giving two cases from one file.
        const QByteArray ghost("<VelnorSyllabus DBVersion=\"114\">\n"
                               " <G_SYLLABUS SYLLABUS_NUM=\"5\" SYLLABUS_NAME=\"Ghost\"%1>\n"
                               "  <G_LEVEL LEVEL_DEF_NUM=\"50001\" SYLLABUS_NUM=\"5\" TOPIC_NUM=\"112\" LEVEL_NAME=\"L\"/>\n"
                               " </G_SYLLABUS>\n</VelnorSyllabus>\n");
        QTest::newRow("syllabus root with no children") << QByteArray("<VelnorSyllabus DBVersion=\"114\"/>") << syllabus
                                                        << "The file holds no row of its own to import";
        QTest::newRow("syllabus root with drill options only")
            << QByteArray("<VelnorSyllabus DBVersion=\"114\"><G_DRILL_OPTIONS DRILL_OPTIONS_NUM=\"1000900\"/></VelnorSyllabus>")
            << syllabus << "The file holds no row of its own to import: a VelnorSyllabus file needs its G_SYLLABUS row.";
        QTest::newRow("course root with no children") << QByteArray("<VelnorCourse DBVersion=\"114\"></VelnorCourse>") << course
                                                      << "a VelnorCourse file needs its G_COURSE row";
        // Only the missing SYLLABUS_NUM must be named; the message is not required to mention
        // EVIL.
        QTest::newRow("syllabus without its number, with an unknown column")
            << QByteArray("<VelnorSyllabus DBVersion=\"114\"><G_SYLLABUS SYLLABUS_NAME=\"Nameless\" EVIL=\"1\"/></VelnorSyllabus>")
            << syllabus << "The row 'G_SYLLABUS' on line 1 has no key column 'SYLLABUS_NUM'";
        // Number 0 with a forged column is expected to fail on the unknown EVIL column.
        QTest::newRow("syllabus numbered 0") << QByteArray("<VelnorSyllabus DBVersion=\"114\"><G_SYLLABUS SYLLABUS_NUM=\"0\" "
                                                           "SYLLABUS_NAME=\"Zero\" EVIL=\"1\"/></VelnorSyllabus>")
                                             << syllabus << "Unknown column 'EVIL' of table 'G_SYLLABUS'";
        QTest::newRow("supplied syllabus the database lacks, with a forged column and a level")
            << QString::fromUtf8(ghost).arg(QStringLiteral(" EVIL=\"1\"")).toUtf8() << syllabus
            << "Unknown column 'EVIL' of table 'G_SYLLABUS'";
        // With an empty argument the forged column is gone, so the syllabus number this database
        // lacks is left as the reason to refuse.
        QTest::newRow("supplied syllabus the database lacks")
            << QString::fromUtf8(ghost).arg(QString()).toUtf8() << syllabus
            << "G_SYLLABUS.SYLLABUS_NUM names SYLLABUS_NUM 5, which this database does not have";
        // QByteArray::replace edits every match in the returned bytes; if the text is not found,
        // the file stays valid and the case fails on its message.
        QTest::newRow("supplied syllabus of a course with a forged level column")
            << courseFile(QString()).replace("LEVEL_NAME=\"Level 1\"", "LEVEL_NAME=\"Level 1\" EVIL=\"1\"") << course
            << "Unknown column 'EVIL' of table 'G_LEVEL'";
        // Turns the course's syllabus 15 into 5, one the database lacks.
        QTest::newRow("supplied syllabus of a course that the database lacks")
            << courseFile(QString()).replace("SYLLABUS_NUM=\"15\"", "SYLLABUS_NUM=\"5\"") << course
            << "G_SYLLABUS.SYLLABUS_NUM names SYLLABUS_NUM 5, which this database does not have";
        QTest::newRow("supplied course the database lacks")
            << courseFile(QString(), QString()).replace("COURSE_NUM=\"1000950\"", "COURSE_NUM=\"999999\"") << course
            << "G_COURSE.COURSE_NUM names COURSE_NUM 999999, which this database does not have";
        // Two chords with the same name and notes but different numbers; only the second carries
        // EVIL, and the refusal must still name it.
        QTest::newRow("chord of the file matched twice, the second with a forged column")
            << syllabusFile(QString(), " <C_CHORD CHORD_NUM=\"1000911\" CHORD_NAME=\"One\" NOTES_MP=\"O5CEG\"/>\n"
                                       " <C_CHORD CHORD_NUM=\"1000912\" CHORD_NAME=\"One\" NOTES_MP=\"O5CEG\" EVIL=\"1\"/>\n")
            << syllabus << "Unknown column 'EVIL' of table 'C_CHORD'";
    }
    void importsNothing() { runCase(); }

    // More rows than one import takes: refused before any is looked at.
    void rowCap_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expected");
        // Read from a default TReadLimits, so this case follows the limit if it changes.
        const int most = exchange::TReadLimits().maxRows;
        // most filler elements on top of the rows syllabusFile writes itself take the count past
        // most.
        QTest::newRow("one row more than the cap")
            << syllabusFile(QString(), QString(), repeated(QStringLiteral("<X/>"), most)) << "VelnorSyllabus"
            << QStringLiteral("The file holds more than %1 rows, the most one import takes.").arg(most);
    }
    void rowCap() { runCase(); }

    // Identical repeats are dropped in one pass, the rows between them kept in their order.
    void manyRepeatsImportOnce()
    {
        const QSqlDatabase &db = m_data->db;
        QString rows;
        // 5000 rows: 4999 identical L_SCALE rows, with one L_CONTROLLER at index 2500 splitting
        // them into two runs.
        for (int i = 0; i < 5000; ++i)
            rows += i == 2500 ? QStringLiteral("  <L_CONTROLLER LEVEL_DEF_NUM=\"1000901\" DEFAULT_CONTROLLER=\"1\"/>\n")
                              : QStringLiteral("  <L_SCALE LEVEL_DEF_NUM=\"1000901\" SCALE_NUM=\"5\"/>\n");
        const ImportRun run = importBytes(db, syllabusFile(rows), QStringLiteral("VelnorSyllabus"));
        QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
        // Limits both counts to levels of the syllabus this import created, found through
        // run.importedNumber, so rows from other slots in the shared database are not counted.
        const QString levels = QStringLiteral("(select LEVEL_DEF_NUM from G_LEVEL where SYLLABUS_NUM = %1)").arg(run.importedNumber);
        // The 4999 identical scales, though split by the controller, are expected to land as one
        // row.
        QCOMPARE(velnor::test::count(db, "select count(*) from L_SCALE where LEVEL_DEF_NUM in " + levels), 1);
        QCOMPARE(velnor::test::count(db, "select count(*) from L_CONTROLLER where LEVEL_DEF_NUM in " + levels), 1);
    }

};

// The class is declared in this .cpp with Q_OBJECT, so the moc include that follows must stay for
// its slots to be found.
VELNOR_TEST_CLASS(XmlImportRefusalTest);

#include "tst_xmlimportrefusals.moc"
