// Round trips compared row by row over everything an object owns, as the schema says: a syllabus, a
// course, a test and the users of a transfer, exported from a school's database and imported into an
// empty one, own there the same rows in every table, keys translated through the import's key maps.
// The supplied syllabi travel the same way once a school copies them, in a course on the copy.
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchange/xmlimport.h"
#include "exchangetestutil.h"
#include "importtestutil.h"
#include "ownedrows.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace exchangetest;
using velnor::test::count;
using velnor::test::scalar;

namespace {

std::unique_ptr<TXmlImport> importInto(const QSqlDatabase &db, const QString &fileName, const QString &root, QString *message)
{
    auto importer = std::make_unique<TXmlImport>(db, nullptr);
    // No replacement; the Default Class as a user would take it.
    importer->answerQuestion = [](const QString &title, const QString &, bool defaultYes) {
        return title.startsWith(QLatin1String("Replace")) ? false : defaultYes;
    };
    *message = importer->ImportFile(fileName, root);
    return importer;
}

QString exportTo(const ExchangeDatabase &data, const QString &root, int number, const QString &fileName)
{
    if (root == exchange::kSyllabusRoot)
        return TXmlExport::exportSyllabusFile(data.db, number, fileName, data.topics, nullptr);
    if (root == exchange::kTestRoot)
        return TXmlExport::exportTestFile(data.db, number, fileName, data.topics, nullptr);
    return TXmlExport::exportCourseFile(data.db, number, fileName, data.topics, nullptr);
}

QString rootTable(const QString &root)
{
    return root == exchange::kSyllabusRoot ? QStringLiteral("G_SYLLABUS") : QStringLiteral("G_COURSE");
}

QString keyColumn(const QString &root)
{
    return root == exchange::kSyllabusRoot ? QStringLiteral("SYLLABUS_NUM") : QStringLiteral("COURSE_NUM");
}

} // namespace

class OwnedRowsRoundTripTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<ExchangeDatabase> m_source;
    QTemporaryDir m_dir;

    // Exports the object from `a`, imports it into a fresh database and compares what each owns;
    // `owned` receives the rows the object owns in `a`.
    void roundTrip(const ExchangeDatabase &a, const QString &root, int number, const QString &name, OwnedRows *owned = nullptr)
    {
        const QString file = m_dir.filePath(name + QStringLiteral(".xml"));
        const QString exported = exportTo(a, root, number, file);
        QVERIFY2(exported.isEmpty(), qPrintable(exported));
        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        QString message;
        const std::unique_ptr<TXmlImport> importer = importInto(b.db, file, root, &message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const int imported = importer->importedNumber;
        QVERIFY(imported >= 1000000);
        const OwnedRows before = ownedRows(a.db, rootTable(root), keyColumn(root), number, followedMaps());
        const OwnedRows after = ownedRows(b.db, rootTable(root), keyColumn(root), imported, followedMaps());
        const QString difference = compareOwnedRows(before, after, *importer);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        qInfo("%s: %d rows in %s", qPrintable(name), before.count(), qPrintable(before.tables().join(QStringLiteral(", "))));
        if (owned)
            *owned = before;
    }

private slots:
    void initTestCase()
    {
        m_source = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_source->ok(), qPrintable(m_source->error()));
    }
    void cleanupTestCase() { m_source.reset(); }

    // Each kind owns rows in the tables its Parts give it; the walk reaches every one of them, so
    // that an equal comparison says something.
    void objectKinds_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("reached");
        QTest::newRow("syllabus") << QString(exchange::kSyllabusRoot) << int(Year7)
                                  << QStringList({"G_SYLLABUS", "G_SYLLABUS_COUNTRY", "G_LEVEL", "L_SCALE", "L_HARMONY_CHORD",
                                                  "G_DRILL_OPTIONS", "G_DRILL_SOLFEGE", "G_DRILL_CHORD_SYMBOL",
                                                  "G_DRILL_TIME_SIG_GROUPING", "C_CHORD", "C_CHORD_VOICING", "C_CHORD_SYMBOL",
                                                  "C_CHORD_USER", "C_CHORD_CONTEXT_L", "C_SCALE", "C_SCALE_HOMEKEYS"});
        QTest::newRow("course") << QString(exchange::kCourseRoot) << int(CourseA)
                                << QStringList({"G_COURSE", "G_COURSE_ENTRY", "G_COURSE_ENTRY_DRILL", "G_COURSE_ENTRY_QUESTION",
                                                "G_COURSE_TIMESLOT", "G_DRILL_OPTIONS", "G_DRILL_SOLFEGE",
                                                "G_DRILL_TIME_SIG_GROUPING", "G_SYLLABUS", "G_LEVEL", "C_CHORD_SYMBOL"});
        QTest::newRow("test") << QString(exchange::kTestRoot) << int(TestB)
                              << QStringList({"G_COURSE", "G_COURSE_ENTRY", "G_COURSE_ENTRY_DRILL", "G_DRILL_OPTIONS",
                                              "G_DRILL_CHORD_SYMBOL", "C_CHORD", "C_CHORD_SYMBOL", "G_SYLLABUS", "L_TERM"});
    }
    void objectKinds()
    {
        QFETCH(QString, root);
        QFETCH(int, number);
        QFETCH(QStringList, reached);
        OwnedRows owned;
        roundTrip(*m_source, root, number, QStringLiteral("kind_%1").arg(number), &owned);
        if (QTest::currentTestFailed())
            return;
        for (const QString &table : reached)
            QVERIFY2(owned.rows.contains(table), qPrintable(table));
    }

    // The users of a transfer keep their own rows: classes, editions, instrument and drill options.
    void transferredUsers()
    {
        ExchangeDatabase &a = *m_source;
        TXmlExport exporter(a.db, a.topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QCOMPARE(exporter.loadSyllabi(QString()), QString());
        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        TXmlImport importer(b.db, nullptr);
        importer.answerQuestion = [](const QString &, const QString &, bool defaultYes) { return defaultYes; };
        const QString text = importer.TransferXml(exporter.doc);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        const QStringList follow{"DRILL_OPTIONS_NUM", "SYMBOL_NUM", "CHORD_NUM"};
        QStringList tables;
        for (int user : {int(Zoe), int(Adam), int(Mia)}) {
            OwnedRows before = ownedRows(a.db, QStringLiteral("G_USER"), QStringLiteral("USER_NUM"), user, follow);
            const OwnedRows after = ownedRows(b.db, QStringLiteral("G_USER"), QStringLiteral("USER_NUM"),
                                              importer.keyMap(QStringLiteral("USER_NUM")).value(user), follow);
            // Only class 1 and the school's classes travel; a user of another supplied class joins class 1.
            QList<QMap<QString, QString>> &memberships = before.rows[QStringLiteral("G_USER_CLASS")];
            for (int i = memberships.size() - 1; i >= 0; --i) {
                const int classNum = memberships.at(i).value(QStringLiteral("CLASS_NUM")).toInt();
                if (classNum != 1 && classNum < 1000000)
                    memberships.removeAt(i);
            }
            if (memberships.isEmpty())
                before.rows.remove(QStringLiteral("G_USER_CLASS"));
            const QString difference = compareOwnedRows(before, after, importer, {QStringLiteral("G_USER.CLASS_NUM")});
            QVERIFY2(difference.isEmpty(), qPrintable(QString::number(user) + QLatin1Char('\n') + difference));
            for (const QString &t : before.tables())
                if (!tables.contains(t))
                    tables.append(t);
        }
        tables.sort();
        qInfo("users: %s", qPrintable(tables.join(QStringLiteral(", "))));
        for (const char *table : {"G_USER", "G_USER_CLASS", "G_USER_APP", "G_USER_INSTRUMENT_KEY_RANGE", "G_DRILL_OPTIONS",
                                  "G_DRILL_CHORD_SYMBOL", "C_CHORD_SYMBOL", "C_CHORD"})
            QVERIFY2(tables.contains(QString::fromLatin1(table)), table);
    }

    // A matched user keeps its own editions and instrument; a user the transfer adds gets the file's.
    void matchedUserKeepsItsRows()
    {
        ExchangeDatabase a;
        QVERIFY2(a.ok(), qPrintable(a.error()));
        VERIFY_RUN(a.db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (5, 'teacher', 1)");
        VERIFY_RUN(a.db, "insert into G_USER_APP (USER_NUM, APP_NUM) values (5, 1)");
        VERIFY_RUN(a.db, "insert into G_USER_INSTRUMENT_KEY_RANGE (USER_NUM, INSTRUMENT_KEY_RANGE_NUM) values (5, 2)");
        TXmlExport exporter(a.db, a.topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QCOMPARE(exporter.loadSyllabi(QString()), QString());
        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        VERIFY_RUN(b.db, "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) values (5, 'teacher', 1)");
        VERIFY_RUN(b.db, "insert into G_USER_APP (USER_NUM, APP_NUM) values (5, 2)");
        TXmlImport importer(b.db, nullptr);
        importer.answerQuestion = [](const QString &, const QString &, bool defaultYes) { return defaultYes; };
        QCOMPARE(importer.TransferXml(exporter.doc), QString());
        QCOMPARE(count(b.db, "select count(*) from G_USER_APP where USER_NUM = 5"), 1);
        QCOMPARE(count(b.db, "select APP_NUM from G_USER_APP where USER_NUM = 5"), 2);
        QCOMPARE(count(b.db, "select count(*) from G_USER_INSTRUMENT_KEY_RANGE where USER_NUM = 5"), 0);
        const int adam = importer.keyMap(QStringLiteral("USER_NUM")).value(Adam);
        QCOMPARE(count(b.db, QStringLiteral("select count(*) from G_USER_APP where USER_NUM = %1").arg(adam)), 2);
    }

    // A chord matched by one of the receiving school's own takes that chord's symbols by their text;
    // a symbol it lacks is left out, with the options that offer it.
    void matchedChordSymbols()
    {
        ExchangeDatabase &a = *m_source;
        const QString file = m_dir.filePath(QStringLiteral("matched.xml"));
        QCOMPARE(TXmlExport::exportTestFile(a.db, TestB, file, a.topics, nullptr), QString());
        ExchangeDatabase b(true, false);
        QVERIFY2(b.ok(), qPrintable(b.error()));
        VERIFY_RUN(b.db, "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (1000077, 'SCHOOL SEVENTH', 'C E G Bb')");
        VERIFY_RUN(b.db, "insert into C_CHORD_SYMBOL (CHORD_NUM, SYMBOL_NUM, SYMBOL) values (1000077, 1000078, 'dom7')");
        QString message;
        std::unique_ptr<TXmlImport> importer = importInto(b.db, file, exchange::kTestRoot, &message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(importer->keyMap(QStringLiteral("CHORD_NUM")).value(SeventhChord), 1000077);
        QCOMPARE(importer->keyMap(QStringLiteral("SYMBOL_NUM")).value(SeventhDom7), 1000078);
        // The matched chord is not changed: no symbol, voicing or name of the file's chord is added.
        QCOMPARE(count(b.db, "select count(*) from C_CHORD_SYMBOL where CHORD_NUM = 1000077"), 1);
        QCOMPARE(count(b.db, "select count(*) from C_CHORD_VOICING where CHORD_NUM = 1000077"), 0);
        const int options = importer->keyMap(QStringLiteral("DRILL_OPTIONS_NUM")).value(EntryOptions);
        QCOMPARE(count(b.db, QStringLiteral("select count(*) from G_DRILL_CHORD_SYMBOL where DRILL_OPTIONS_NUM = %1 and SYMBOL_NUM = 1000078")
                                 .arg(options)),
                 1);

        // Without a symbol of that text the options lose the symbol, and nothing is refused.
        ExchangeDatabase c(true, false);
        QVERIFY2(c.ok(), qPrintable(c.error()));
        VERIFY_RUN(c.db, "insert into C_CHORD (CHORD_NUM, CHORD_NAME, NOTES_MP) values (1000077, 'School seventh', 'C E G Bb')");
        VERIFY_RUN(c.db, "insert into C_CHORD_SYMBOL (CHORD_NUM, SYMBOL_NUM, SYMBOL) values (1000077, 1000078, 'Dom7')");
        importer = importInto(c.db, file, exchange::kTestRoot, &message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        const int optionsC = importer->keyMap(QStringLiteral("DRILL_OPTIONS_NUM")).value(EntryOptions);
        QCOMPARE(count(c.db, QStringLiteral("select count(*) from G_DRILL_CHORD_SYMBOL where DRILL_OPTIONS_NUM = %1").arg(optionsC)), 0);
    }

    // The supplied syllabi, copied by a school, travel whole in a course and test on each copy: every
    // level setting names a row the receiving database has (harmony settings name the harmony data).
    void suppliedSyllabusCopies()
    {
        ExchangeDatabase a(false, false);
        QVERIFY2(a.ok(), qPrintable(a.error()));
        const QList<QVariant> supplied = [&] {
            QList<QVariant> numbers;
            QSqlQuery query(a.db);
            query.exec(QStringLiteral("select SYLLABUS_NUM from G_SYLLABUS where SYLLABUS_NUM < 1000000 order by 1"));
            while (query.next())
                numbers.append(query.value(0));
            return numbers;
        }();
        QVERIFY(!supplied.isEmpty());
        int copy = 1000800;
        int course = 1000900;
        for (const QVariant &number : supplied) {
            ++copy;
            ++course;
            VERIFY_RUN(a.db, QStringLiteral("execute procedure PROC_SYLLABUS_COPY(%1, %2)").arg(number.toInt()).arg(copy));
            const int levels = count(a.db, QStringLiteral("select count(*) from G_LEVEL where SYLLABUS_NUM = %1").arg(copy));
            if (levels == 0)
                continue;

            // A course with a test, each with a drill on the copy's first and last level.
            const int first = scalar(a.db, QStringLiteral("select min(LEVEL_DEF_NUM) from G_LEVEL where SYLLABUS_NUM = %1").arg(copy)).toInt();
            const int last = scalar(a.db, QStringLiteral("select max(LEVEL_DEF_NUM) from G_LEVEL where SYLLABUS_NUM = %1").arg(copy)).toInt();
            const int test = course + 50;
            const QStringList statements{
                "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values ({test}, 'Test on {copy}', 1, 2)",
                "insert into G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) values ({course}, 'Course on {copy}', 0, 2)",
                "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values ({test}, 1, 0)",
                "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS) values ({test}, 1, {last}, 5)",
                "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values ({course}, 1, 0)",
                "insert into G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM) values ({course}, 1, {first})",
                "insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, TEST_NUM) values ({course}, 2, 2, {test})"};
            for (QString statement : statements) {
                statement.replace(QLatin1String("{test}"), QString::number(test))
                    .replace(QLatin1String("{course}"), QString::number(course))
                    .replace(QLatin1String("{copy}"), QString::number(copy))
                    .replace(QLatin1String("{first}"), QString::number(first))
                    .replace(QLatin1String("{last}"), QString::number(last));
                VERIFY_RUN(a.db, statement);
            }
            // The course carries the copy whole, with every level's settings.
            OwnedRows owned;
            roundTrip(a, exchange::kCourseRoot, course, QStringLiteral("course_on_copy_%1").arg(number.toInt()), &owned);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(owned.rows.value(QStringLiteral("G_LEVEL")).size(), levels);
            QVERIFY(owned.rows.value(QStringLiteral("G_SYLLABUS")).size() == 1);
        }
    }
};

VELNOR_TEST_CLASS(OwnedRowsRoundTripTest);
#include "tst_ownedrowsroundtrip.moc"
