// Syllabus, course and test documents exported from a populated database: each file is checked
// against the schema generated from the database, decoded without the exporter's routines, compared
// row by row with the database, and every school number in it resolves to a row written before it.
// Then the export's failures: school library questions, characters XML cannot carry, cancel, files
// that cannot be written, and what is left on disk after each.
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchangetestutil.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "ui/progressform.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

using namespace exchangetest;

namespace {

// Writes the exporter's document to a file and reads it back the independent way.
struct WrittenDocument {
    // The raw bytes read back from disk, before any decoding.
    QByteArray fileBytes;
    // The decoded document text; the schema check reads this, not fileBytes.
    QByteArray text;
    // Filled only when decoding succeeded; after an earlier failure it stays an empty document.
    QDomDocument doc;
    // Empty means every stage passed. The first stage that fails fills it, and the later stages
    // are skipped, so it never mixes two stages' messages.
    QString error;
};

// Runs the exporter's save, then reads the file back with decodeFile and QDomDocument. It returns
// at the first stage that fails: a thrown EXmlError, no file on disk, a decode error, or a parse
// error. Whatever was filled in before that point is kept.
WrittenDocument saveAndRead(TXmlExport &exporter, const QString &fileName)
{
    WrittenDocument written;
    // SaveEncrypted reports failure by throwing EXmlError, so the message is caught and returned
    // rather than escaping the test slot.
    try {
        exporter.SaveEncrypted(fileName);
    } catch (const EXmlError &e) {
        written.error = e.message;
        return written;
    }
    // Reached only when the save did not throw; a file that still cannot be opened is reported as
    // its own failure.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        written.error = QStringLiteral("no file written");
        return written;
    }
    written.fileBytes = file.readAll();
    // decodeFile reports through the error pointer, and the parse on the next line runs only while
    // that pointer's text stays empty.
    written.text = decodeFile(written.fileBytes, &written.error);
    // On failure setContent overwrites error with the parser's message, which then gets a prefix
    // naming the stage.
    if (written.error.isEmpty() && !written.doc.setContent(written.text, &written.error))
        written.error = QStringLiteral("the decoded text does not parse: ") + written.error;
    return written;
}

QString readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<none>");
}

} // namespace

// validateWithSchema returns an error text, empty on success, and sets skipped_ when the validator
// cannot run. A skip only warns, so the check passes without it. The do/while(false) keeps the
// macro a single statement, and QVERIFY2 returns from the calling slot on failure.
#define VERIFY_VALID(text)                                                                           \
    do {                                                                                             \
        bool skipped_ = false;                                                                       \
        const QString invalid_ = validateWithSchema(text, &skipped_);                                \
        if (skipped_)                                                                                \
            qWarning("xmllint is not installed: the file was not checked against the schema");       \
        QVERIFY2(invalid_.isEmpty(), qPrintable(invalid_));                                          \
    } while (false)

// The Qt test framework runs each private slot as a test case; a slot named X_data supplies rows
// for X, which reads each column with QFETCH.
class XmlExportTest : public QObject
{
    Q_OBJECT
    // Shared by the tests that only read; a test that changes rows opens its own.
    std::unique_ptr<ExchangeDatabase> m_data;

private slots:
    // Runs once before every test; a database that fails to build stops the whole class here with
    // its error text.
    void initTestCase()
    {
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));
    }
    // Runs once after the last test and releases the shared database.
    void cleanupTestCase() { m_data.reset(); }

    // Exports Year7 at the exporter's default version. Checks the saved file against the schema,
    // the database rows and the order of references, then pins the exact element sequence and the
    // progress messages.
    void syllabusDocument()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        // A fresh exporter reports version 114; every expected element list in this test assumes
        // that version.
        QCOMPARE(exporter.dbVersion, 114);
        // Attached before any writing, so both the export message and the save message are
        // recorded.
        QSignalSpy messages(&exporter, &TXmlExport::exportMessage);
        exporter.writeSyllabusDocument(Year7);
        QTemporaryDir dir;
        const WrittenDocument file = saveAndRead(exporter, dir.filePath(QStringLiteral("Syllabus.xml")));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        VERIFY_VALID(file.text);
        // Each helper is called twice: once for the verdict and once more to build the failure
        // text, because QVERIFY2 evaluates its message argument.
        QVERIFY2(compareWithDatabase(data.db, file.doc).isEmpty(), qPrintable(compareWithDatabase(data.db, file.doc)));
        QVERIFY2(checkReferencesResolve(file.doc).isEmpty(), qPrintable(checkReferencesResolve(file.doc)));

        const QDomElement root = file.doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("VelnorSyllabus"));
        QCOMPARE(root.attribute(QStringLiteral("DBVersion")), QStringLiteral("114"));
        // The school's rows the levels name, each once: from scale, chord, concept, term, home-key
        // and chord-context levels (not from harmony settings, which name the harmony data's chords),
        // a chord symbol of the drill options, a relation with a used scale, and the source scale of a
        // home key, which goes before the scale whose home key names it.
        QCOMPARE(elementKeys(root, {}, false),
                 QStringList({"C_SCALE 1000001", "C_CHORD 1000010", "C_CONCEPT 1000020", "C_TERM 1000030",
                              "C_SCALE 1000003", "C_SCALE 1000002", "C_CHORD 1000012", "C_CHORD 1000015",
                              "C_CHORD 1000013", "C_CHORDSCALE_RELATION 1/1000001",
                              "C_CHORDSCALE_RELATION 1000010/1000001", "C_CHORDSCALE_RELATION 1000013/1000001",
                              "G_DRILL_OPTIONS 1000200", "G_SYLLABUS 1000100"}));
        // A chord carries its contexts, voicings, symbols and the school's names of it.
        const QDomElement seventh = root.firstChildElement(QStringLiteral("C_CHORD"));
        // elementKeys gives a keyed row as its table name and number, and a row without a number
        // as the bare table name.
        QCOMPARE(elementKeys(seventh, {}, false),
                 QStringList({"C_CHORD_CONTEXT_L", "C_CHORD_CONTEXT_L", "C_CHORD_VOICING", "C_CHORD_VOICING", "C_CHORD_SYMBOL 1000060",
                              "C_CHORD_SYMBOL 1000061", "C_CHORD_USER"}));
        // Drill options carry their chord symbols and groupings; their syllables stand under the syllabus.
        QCOMPARE(elementKeys(root.firstChildElement(QStringLiteral("G_DRILL_OPTIONS")), {}, false),
                 QStringList({"G_DRILL_CHORD_SYMBOL", "G_DRILL_CHORD_SYMBOL", "G_DRILL_TIME_SIG_GROUPING"}));

        // Solfege rows, levels by topic and sequence, then the level tables: main tables topic by
        // topic (the one the database has), then each further table once, in the order first met.
        const QDomElement syllabus = root.lastChildElement();
        // Drops G_LEVEL children and folds runs of one table into a single entry, so "L_SCALE,
        // L_SCALE, L_CHORD" becomes "L_SCALE, L_CHORD". This checks table order only; a table that
        // showed up again after another would appear twice and fail.
        QStringList order;
        for (const QString &key : elementKeys(syllabus, {}, false))
            if (!key.startsWith(QLatin1String("G_LEVEL ")) && (order.isEmpty() || order.last() != key))
                order.append(key);
        QCOMPARE(order, QStringList({"G_DRILL_SOLFEGE", "G_SYLLABUS_COUNTRY", "M_CHOPRO", "L_CONTENT_QUESTION", "L_CONTROLLER", "L_SCALE",
                                     "M_CHOSCAREL_RELATION", "M_SCAHOMKEY_L", "L_CHORD", "L_CHORD_CONTEXT", "L_KEY",
                                     "L_TERM", "L_CONCEPT", "L_HARMONY_CHORD"}));
        // The numbers are not ascending, so this pins the topic-and-sequence order of the levels
        // rather than key order.
        QCOMPARE(elementKeys(syllabus, {"G_LEVEL"}, false),
                 QStringList({"G_LEVEL 1000300", "G_LEVEL 1000307", "G_LEVEL 1000306", "G_LEVEL 1000305",
                              "G_LEVEL 1000301", "G_LEVEL 1000304", "G_LEVEL 1000303", "G_LEVEL 1000302"}));
        // The three level-scale rows that the folded list shows once are counted here.
        QCOMPARE(countElements(syllabus, QStringLiteral("L_SCALE")), 3);
        // awkwardText must come back unchanged after escaping, scrambling and decoding.
        QCOMPARE(syllabus.attribute(QStringLiteral("SYLLABUS_DESC")), awkwardText());

        // One message per exported syllabus, here just Year7, followed by the save message.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Exporting syllabus Year 7 theory"));
        QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("Saving to file"));
    }

    // The version decides which rows a syllabus carries.
    void syllabusByVersion_data()
    {
        // Each row sets the exporter's version, then gives the expected counts. The rows sit
        // either side of the points where counts change: drill options, solfege and chord contexts
        // appear from 50, and controllers from 100.
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("drillOptions");
        QTest::addColumn<int>("solfege");
        QTest::addColumn<int>("contexts");
        QTest::addColumn<int>("controllers");
        QTest::newRow("49") << 49 << 0 << 0 << 0 << 0;
        QTest::newRow("50") << 50 << 1 << 2 << 2 << 0;
        QTest::newRow("99") << 99 << 1 << 2 << 2 << 0;
        QTest::newRow("100") << 100 << 1 << 2 << 2 << 1;
    }
    void syllabusByVersion()
    {
        QFETCH(int, version);
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        // Setting dbVersion after construction is enough to change what is written; nothing is
        // saved, and the counts come from the document in memory.
        exporter.dbVersion = version;
        exporter.writeSyllabusDocument(Year7);
        QFETCH(int, drillOptions);
        QFETCH(int, solfege);
        QFETCH(int, contexts);
        QFETCH(int, controllers);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("G_DRILL_OPTIONS")), drillOptions);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("G_DRILL_SOLFEGE")), solfege);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("C_CHORD_CONTEXT_L")), contexts);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("L_CONTROLLER")), controllers);
        // A school scale carries its home key in every version.
        QCOMPARE(countElements(exporter.doc, QStringLiteral("C_SCALE_HOMEKEYS")), 2);
    }

    // Columns: the course number, the root tag, the ordered top-level drill option, syllabus and
    // course blocks, the ordered catalogue rows, and the export messages. The test itself appends
    // the final save message.
    void courseAndTestDocuments_data()
    {
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("rootName");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("messages");
        // The supplied syllabus and Year7 through the course's entries, Year8 through its test; the
        // test before the course; a drill options row three entries share, once; the course's own.
        QTest::newRow("course") << int(CourseA) << QStringLiteral("VelnorCourse")
                                << QStringList({"G_DRILL_OPTIONS 15", "G_SYLLABUS 15", "G_DRILL_OPTIONS 1000200",
                                                "G_SYLLABUS 1000100", "G_SYLLABUS 1000101", "G_DRILL_OPTIONS 1000201",
                                                "G_COURSE 1000401", "G_DRILL_OPTIONS 1000202", "G_COURSE 1000400"})
                                // Year7's and Year8's rows as their levels name them, then what those rows name.
                                << QStringList({"C_SCALE 1000001", "C_CHORD 1000010", "C_CONCEPT 1000020",
                                                "C_TERM 1000030", "C_SCALE 1000003", "C_SCALE 1000002",
                                                "C_CHORD 1000012", "C_CHORD 1000015", "C_TERM 1000031",
                                                "C_CHORD 1000013"})
                                << QStringList({"Exporting syllabus Music Theory", "Exporting syllabus Year 7 theory",
                                                "Exporting syllabus Year 8", "Exporting course Test B",
                                                "Exporting course Course A"});
        // A test goes through the same routine as a course, under its own root tag, and pulls in
        // only Year8, its options and its own block.
        QTest::newRow("test") << int(TestB) << QStringLiteral("VelnorTest")
                              << QStringList({"G_SYLLABUS 1000101", "G_DRILL_OPTIONS 1000201", "G_COURSE 1000401"})
                              // Year8's term, and the seventh chord whose symbol the entry's options offer.
                              << QStringList{"C_TERM 1000031", "C_CHORD 1000010", "C_SCALE 1000001", "C_CHORD 1000013"}
                              << QStringList({"Exporting syllabus Year 8", "Exporting course Test B"});
    }
    void courseAndTestDocuments()
    {
        QFETCH(int, course);
        QFETCH(QString, rootName);
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, messages);
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        QSignalSpy spy(&exporter, &TXmlExport::exportMessage);
        // The root tag is passed in, which is what lets one routine produce both document kinds.
        exporter.writeCourseDocument(course, rootName);
        QTemporaryDir dir;
        const WrittenDocument file = saveAndRead(exporter, dir.filePath(QStringLiteral("Course.xml")));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        VERIFY_VALID(file.text);
        QVERIFY2(compareWithDatabase(data.db, file.doc).isEmpty(), qPrintable(compareWithDatabase(data.db, file.doc)));
        QVERIFY2(checkReferencesResolve(file.doc).isEmpty(), qPrintable(checkReferencesResolve(file.doc)));

        const QDomElement root = file.doc.documentElement();
        QCOMPARE(root.tagName(), rootName);
        // The top-level blocks in file order; every block must come after the blocks it names.
        QCOMPARE(elementKeys(root, {"G_DRILL_OPTIONS", "G_SYLLABUS", "G_COURSE"}, false), blocks);
        QCOMPARE(elementKeys(root, {"C_SCALE", "C_CHORD", "C_CONCEPT", "C_TERM"}, false), catalogue);
        QStringList texts;
        for (const QList<QVariant> &message : spy)
            texts.append(message.at(0).toString());
        // Each syllabus and course message comes first, in export order, with the save message
        // always last.
        QCOMPARE(texts, messages + QStringList{"Saving to file"});

        // Syllabi inside a course carry level tables only when the school made them.
        for (QDomElement s = root.firstChildElement(QStringLiteral("G_SYLLABUS")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("G_SYLLABUS"))) {
            // Numbers below 1000000 are treated as supplied rows and the rest as the school's. The
            // comparison below requires level or link tables exactly in the school's syllabi.
            const bool supplied = s.attribute(QStringLiteral("SYLLABUS_NUM")).toInt() < 1000000;
            const QStringList children = elementKeys(s, {}, false);
            const bool hasLevelTables = std::any_of(children.begin(), children.end(), [](const QString &key) {
                return key.startsWith(QLatin1String("L_")) || key.startsWith(QLatin1String("M_"));
            });
            // Even a supplied syllabus must have children, so a block written empty fails here.
            QVERIFY(!children.isEmpty());
            QCOMPARE(hasLevelTables, !supplied);
        }
        // Only CourseA's block is inspected for entries and time slots.
        if (course == CourseA) {
            const QDomElement courseElement = root.lastChildElement(QStringLiteral("G_COURSE"));
            QCOMPARE(elementKeys(courseElement, {}, false),
                     QStringList({"G_COURSE_ENTRY", "G_COURSE_ENTRY", "G_COURSE_ENTRY", "G_COURSE_ENTRY", "G_COURSE_ENTRY",
                                  "G_COURSE_ENTRY", "G_COURSE_ENTRY_DRILL", "G_COURSE_ENTRY_DRILL", "G_COURSE_ENTRY_DRILL",
                                  "G_COURSE_ENTRY_QUESTION", "G_COURSE_ENTRY_QUESTION", "G_COURSE_TIMESLOT", "G_COURSE_TIMESLOT"}));
            const QDomElement slot = courseElement.firstChildElement(QStringLiteral("G_COURSE_TIMESLOT"));
            // Pins how a date-only column and a timestamp column are written, including the
            // timestamp's milliseconds.
            QCOMPARE(slot.attribute(QStringLiteral("START_DATE")), QStringLiteral("2024-03-01"));
            QCOMPARE(slot.attribute(QStringLiteral("START_TIME_TO")), QStringLiteral("2024-03-01T09:15:30.250"));
        }
    }

    void missingRows_data()
    {
        QTest::addColumn<bool>("course");
        QTest::newRow("syllabus") << false;
        QTest::newRow("course") << true;
    }
    // 4242 matches no row. The export must not throw and must queue no content keys, leaving only
    // an empty root element.
    void missingRows()
    {
        QFETCH(bool, course);
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        if (course)
            exporter.writeCourseDocument(4242, exchange::kCourseRoot);
        else
            exporter.writeSyllabusDocument(4242);
        // No content keys means no catalogue rows were queued for output.
        QVERIFY(exporter.contentKeys.isEmpty());
        QVERIFY(!exporter.doc.documentElement().isNull());
        QVERIFY(exporter.doc.documentElement().firstChild().isNull());
    }

    // Failures end the document; the file is written only as the last step, so the target keeps
    // what it held before.
    void failuresLeaveTheFileAlone_data()
    {
        // change is run on a private database before the export; message and code are what the
        // thrown EXmlError must carry.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // A level question that points at a school-numbered question is refused with this message.
        QTest::newRow("school library question")
            << "insert into L_CONTENT_QUESTION (LEVEL_DEF_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) values (1000300, 2, 1000000)"
            << "The item that you are exporting contains custom library content or questions, which are not currently supported."
            << 0;
        // ASCII_CHAR(1) puts a control character into the term text; XML 1.0 cannot carry it, not
        // even as a character reference.
        QTest::newRow("character XML cannot carry")
            << "update C_TERM set QUESTION = 'Alle' || ASCII_CHAR(1) || 'gro' where TERM_NUM = 1000030"
            << "OutputRow: Column 'QUESTION' of table 'C_TERM' holds a character that an XML file cannot carry" << 0;
    }
    void failuresLeaveTheFileAlone()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, code);
        // Uses its own database, because the change would otherwise affect every later test that
        // reads the shared one.
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // Applies the row's change before any exporter exists.
        VERIFY_RUN(data.db, change);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Syllabus.xml"));
        // Seeds the target with known content, so any write to it can be detected afterwards.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();
        TXmlExport exporter(data.db, data.topics, nullptr);
        try {
            // Building and saving sit in one try block, so a failure thrown by either call counts.
            exporter.writeSyllabusDocument(Year7);
            exporter.SaveEncrypted(target);
            // QFAIL returns from the slot, so the file checks after the catch are never reached
            // when nothing threw.
            QFAIL("the export went through");
        } catch (const EXmlError &e) {
            QCOMPARE(e.message, message);
            QCOMPARE(e.code, code);
        }
        // The target still holds its old text, and no other file, partial or temporary, is left
        // beside it.
        QCOMPARE(readFile(target), QStringLiteral("earlier export"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Syllabus.xml"});
    }

    // Level table names come from topic rows (a topic's own table and the tables linked to it):
    // only the level tables the database has are read, and any other name adds nothing.
    void topicTableNames_data()
    {
        // Each name is written to three places: topic 112's DATABASE_NAME, the link table list,
        // and a link from topic 112. That covers each source of level table names the exporter
        // reads.
        QTest::addColumn<QString>("name");
        QTest::newRow("no level table") << "G_USER";
        // A name holding statement text must count as a name that matches no level table. The
        // checks below show that no G_USER rows were read and that nothing was changed.
        QTest::newRow("statement text") << "G_USER u, G_LEVEL t --";
        QTest::newRow("missing table") << "M_NOT_THERE";
    }
    void topicTableNames()
    {
        QFETCH(QString, name);
        ExchangeDatabase data;
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // Bound values carry each name into the database unchanged.
        QSqlQuery query(data.db);
        QVERIFY(query.prepare(QStringLiteral("update G_TOPICS set DATABASE_NAME = :name where TOPIC_NUM = 112")));
        query.bindValue(QStringLiteral(":name"), name);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.prepare(QStringLiteral("insert into G_TOPIC_LINK_TABLE (LINK_TABLE_NAME) values (:name)")));
        query.bindValue(QStringLiteral(":name"), name);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.prepare(QStringLiteral("insert into G_TOPIC_LINK (TOPIC_NUM, LINK_TABLE_NAME) values (112, :name)")));
        query.bindValue(QStringLiteral(":name"), name);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        TTaskResult result;
        // The topics are reloaded so the exporter sees the changed names.
        VERIFY_OK(result, data.topics->load(result, data.db, 2));

        TXmlExport exporter(data.db, data.topics, nullptr);
        exporter.writeSyllabusDocument(Year7);
        QTemporaryDir dir;
        const WrittenDocument file = saveAndRead(exporter, dir.filePath(QStringLiteral("Syllabus.xml")));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        VERIFY_VALID(file.text);
        // The file has no G_USER element, the real level scale rows are still exported, and G_USER
        // still holds its three rows.
        QCOMPARE(countElements(file.doc, QStringLiteral("G_USER")), 0);
        QCOMPARE(countElements(file.doc, QStringLiteral("L_SCALE")), 3);
        QCOMPARE(velnor::test::count(data.db, QStringLiteral("select count(*) from G_USER")), 3);
    }

    // The target's folder does not exist, so opening for output fails. The test checks the
    // message, code 0, and that no file appears.
    void unwritableTarget()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        exporter.writeSyllabusDocument(Year7);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("missing/Syllabus.xml"));
        try {
            exporter.SaveEncrypted(target);
            QFAIL("a file was written into a missing folder");
        } catch (const EXmlError &e) {
            QCOMPARE(e.message, QStringLiteral("SaveEncrypted: Unable to open file for output"));
            QCOMPARE(e.code, 0);
        }
        QVERIFY(!QFile::exists(target));
    }

    // Cancel in the progress window stops the export at its next select or before the file is
    // written, with code 3; the window goes when the exporter does.
    void cancel_data()
    {
        // With beforeSave false, cancel is clicked before anything is written, so the export stops
        // at its first select. With true, the document is built first and the save is what stops.
        QTest::addColumn<bool>("beforeSave");
        QTest::newRow("while collecting") << false;
        QTest::newRow("before the file is written") << true;
    }
    void cancel()
    {
        QFETCH(bool, beforeSave);
        ExchangeDatabase &data = *m_data;
        // The exporter is given this widget as parent; the test then requires it to have a task
        // with a progress form.
        QWidget page;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Syllabus.xml"));
        // QPointer becomes null if the form is deleted, so the check after the scope holds whether
        // the form was hidden or destroyed.
        QPointer<TProgressForm> form;
        {
            // Scoped so the exporter is destroyed at the closing brace, before the final checks
            // run.
            TXmlExport exporter(data.db, data.topics, &page);
            QVERIFY(exporter.task);
            form = exporter.task->progressForm();
            QVERIFY(form);
            QVERIFY(form->cancelButton()->isVisibleTo(form));
            form->show();
            try {
                if (beforeSave)
                    exporter.writeSyllabusDocument(Year7);
                // beforeSave decides whether this click comes before or after the document is
                // built.
                QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
                if (!beforeSave)
                    exporter.writeSyllabusDocument(Year7);
                exporter.SaveEncrypted(target);
                QFAIL("the export was not cancelled");
            } catch (const EXmlError &e) {
                QCOMPARE(e.message, QStringLiteral("Cancelled by user"));
                QCOMPARE(e.code, 3);
            }
            // After a cancel the form stays shown for as long as the exporter lives.
            QVERIFY(form->isVisible());
        }
        // Once the exporter is gone, the form is either deleted or hidden, and in neither case was
        // a file written.
        QVERIFY(!form || !form->isVisible());
        QVERIFY(!QFile::exists(target));
    }

    // SaveText writes the document unscrambled: the file must start directly with the root tag,
    // must not be recognised as scrambled, must equal the text of the document in memory, and must
    // pass the schema.
    void plainForm()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        exporter.writeSyllabusDocument(Year7);
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.xml"));
        exporter.SaveText(plain);
        QFile file(plain);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("<VelnorSyllabus"));
        QVERIFY(!exchange::isScrambledFile(bytes));
        QCOMPARE(exchange::plainDocumentText(bytes), exchange::documentText(exporter.doc));
        VERIFY_VALID(bytes);
    }

    // AddContentKey ignores a repeated pair and stores each key as the column name and number. An
    // unknown column is accepted when added and is refused only when OutputContentTables maps keys
    // to tables.
    void unrecognisedContentKey()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        // Starts from an empty document, so createRoot below gives OutputContentTables a fresh
        // root.
        exporter.clearDocument();
        exporter.AddContentKey(QStringLiteral("SCALE_NUM"), BebopScale);
        exporter.AddContentKey(QStringLiteral("SCALE_NUM"), BebopScale);
        exporter.AddContentKey(QStringLiteral("FOO_NUM"), 5);
        // The repeated scale key was stored once, and the unknown key is still queued, in the
        // order added.
        QCOMPARE(exporter.contentKeys, QStringList({"SCALE_NUM 1000001", "FOO_NUM 5"}));
        try {
            exporter.OutputContentTables(exporter.createRoot(exchange::kSyllabusRoot));
            QFAIL("an unknown key column was written");
        } catch (const EXmlError &e) {
            QCOMPARE(e.message, QStringLiteral("OutputContentTables: Unrecognised field 'FOO_NUM'"));
        }
    }

    // Without the older test tables the school syllabi are still listed; a select on a missing
    // table fails with the routine's message and the database's text.
    void withoutOlderTestTables()
    {
        ExchangeDatabase data(false);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        // The single school syllabus added here is the only one GetSyllabi35 is expected to list.
        VERIFY_RUN(data.db, "insert into G_SYLLABUS (SYLLABUS_NUM, SYLLABUS_NAME) values (1000101, 'Mine')");
        TXmlExport exporter(data.db, data.topics, nullptr);
        QCOMPARE(exporter.GetSyllabi35(), QList<int>{1000101});
        exporter.clearDocument();
        try {
            // The test needs only that the select on the missing G_TEST table fails when it is
            // prepared.
            exporter.OutputTest35(exporter.createRoot(exchange::kTransferRoot), 1000700);
            QFAIL("a missing table was read");
        } catch (const EXmlError &e) {
            // Only the prefix is compared; the database's own text follows it and is not pinned.
            QVERIFY2(e.message.startsWith(QStringLiteral("OutputTest35: Unable to prepare select on G_TEST\nPreparing query: ")),
                     qPrintable(e.message));
        }
    }
};

VELNOR_TEST_CLASS(XmlExportTest);
#include "tst_xmlexport.moc"
