// Syllabus, course and test blocks of an exchange document, and tests of the older test tables.
#include "core/texthelpers.h"
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "topicsframework/topic.h"
#include "topicsframework/topicmanager.h"
#include "ui/progressform.h"

// Writes the syllabus's drill options row to parent first, then the G_SYLLABUS row. Under that row
// go its solfege rows, its country rows (school-made syllabi only), its G_LEVEL rows and the level
// tables of each topic it uses. When OutputQuery gives back a null element, nothing under the
// syllabus is written. levelTables false leaves out the topic tables only for a supplied syllabus;
// a school syllabus carries them either way.
void TXmlExport::OutputSyllabus(QDomNode parent, int syllabusNumber, bool levelTables)
{
    // Each select below is prepared anew on the shared query, so this parameter is bound again
    // after every prepareOrThrow.
    const QString syllabusParameter = QStringLiteral(":syllabus_num");
    // A school syllabus carries what belongs to it; a supplied one is matched by the reader, which
    // has it already.
    const bool schoolMade = !isSuppliedNumber(syllabusNumber);
    // Databases older than kDrillOptionsVersion have no drill options, so both drill selects are
    // skipped there. This row goes to parent ahead of the G_SYLLABUS row, so it comes before that
    // row in the document.
    if (dbVersion >= exchange::kDrillOptionsVersion) {
        prepareOrThrow(QStringLiteral("select DLO.* from G_DRILL_OPTIONS DLO, G_SYLLABUS SYL where SYL.SYLLABUS_NUM = :syllabus_num "
                                      "and DLO.DRILL_OPTIONS_NUM = SYL.DRILL_OPTIONS_NUM"),
                       tr("OutputSyllabus: Unable to prepare select on G_DRILL_OPTIONS"));
        query.bindInt(syllabusParameter, syllabusNumber);
        // The solfege rows stand under the syllabus.
        outputDrillOptions(parent, false, schoolMade);
    }

    prepareOrThrow(QStringLiteral("select * from G_SYLLABUS where SYLLABUS_NUM = :syllabus_num"),
                   tr("OutputSyllabus: Unable to prepare select on G_SYLLABUS"));
    query.bindInt(syllabusParameter, syllabusNumber);
    // The returned element is the parent of every row written below; the progress text reads the
    // syllabus name from it.
    QDomElement syllabus = OutputQuery(parent, QStringLiteral("G_SYLLABUS"), true);
    if (syllabus.isNull())
        return;
    ShowProgress(tr("Exporting syllabus %1").arg(syllabus.attribute(QStringLiteral("SYLLABUS_NAME"))));

    if (dbVersion >= exchange::kDrillOptionsVersion) {
        prepareOrThrow(QStringLiteral("select DS.* from G_SYLLABUS S, G_DRILL_SOLFEGE DS where S.SYLLABUS_NUM = :syllabus_num "
                                      "and DS.DRILL_OPTIONS_NUM = S.DRILL_OPTIONS_NUM"),
                       tr("OutputSyllabus: Unable to prepare select on G_DRILL_SOLFEGE"));
        query.bindInt(syllabusParameter, syllabusNumber);
        // They belong to the drill options row, which two syllabi may share.
        OutputQuery(syllabus, QStringLiteral("G_DRILL_SOLFEGE"), true);
    }
    // A supplied syllabus has the same number everywhere, so only a school-made one needs its
    // country rows written.
    if (schoolMade)
        outputChildRows(syllabus, QStringLiteral("G_SYLLABUS_COUNTRY"), QStringLiteral("SYLLABUS_NUM"), syllabusNumber,
                        QStringLiteral("COUNTRY"), "OutputSyllabus");

    // The syllabus's own G_LEVEL rows are written in every case, even when the topic tables are
    // left out below.
    LevelSubTable(syllabus, syllabusNumber, QStringLiteral("G_LEVEL"));

    // Supplied syllabi are the same everywhere: inside a course they travel without level tables.
    if (!levelTables && isSuppliedNumber(syllabusNumber))
        return;
    // Two loops with two progress ranges. The first writes each topic's main level table and
    // gathers link-table names into tables. The second writes each gathered table once, after all
    // the main tables. For example, two topics sharing one link table give one entry in tables.
    const QList<int> topics = GetSyllabusTopics(syllabusNumber);
    QStringList tables;
    // task may be null, so every progress call is guarded.
    if (task)
        task->setProgressRange(0, topics.size());
    for (int i = 0; i < topics.size(); ++i) {
        if (task)
            task->setProgressValue(i);
        OutputTopicTables(syllabus, syllabusNumber, topics.at(i), tables);
    }
    if (task)
        task->setProgressRange(0, tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        if (task)
            task->setProgressValue(i);
        LevelSubTable(syllabus, syllabusNumber, tables.at(i));
    }
    if (task)
        task->hideProgressBar();
}

// Looks the topic up among all topics the manager holds. It writes that topic's main level table
// at once and only collects its link tables into the caller's list. It returns without output when
// there is no topic manager or the number is not found.
void TXmlExport::OutputTopicTables(QDomElement syllabusElement, int syllabusNumber, int topicNumber,
                                   QStringList &tables)
{
    if (!topicManager)
        return;
    // Every topic row the manager read, run by this program or not: its level tables are data.
    const TTopicRef topic = findTopicInList(topicManager->allTopics, topicNumber);
    if (!topic)
        return;
    // The name is trimmed and upper-cased before use; a blank name means the topic has no main
    // table, and only its link tables count.
    const QString mainTable = topic->DATABASE_NAME.trimmed().toUpper();
    if (!mainTable.isEmpty())
        LevelSubTable(syllabusElement, syllabusNumber, mainTable);
    for (const TTopicLinkTable &link : qAsConst(topic->linkTables)) {
        // A link table is taken only once the database has reached its dbVersionFrom and only if
        // it is not listed yet. For example, with dbVersion 5, a link from 3 is added and a link
        // from 9 is not.
        if (dbVersion >= link.dbVersionFrom && !tables.contains(link.linkTableName))
            tables.append(link.linkTableName);
    }
}

// With dependencies, the course's syllabi and tests are written first, then its drill options,
// then the G_COURSE row with its entries, entry drills, entry questions and timeslots nested under
// it. Stops after the options when OutputQuery gives back a null course element.
void TXmlExport::OutputCourse(QDomNode parent, int courseNumber, bool dependencies)
{
    if (dependencies) {
        const QList<int> syllabi = GetCourseSyllabi(courseNumber);
        for (int syllabus : syllabi)
            OutputSyllabus(parent, syllabus, false);
        const QList<int> tests = GetCourseTests(courseNumber);
        for (int test : tests)
            OutputCourse(parent, test, false);
    }

    const QString courseParameter = QStringLiteral(":course_num");
    // One options row per course entry that has drill options, in entry order, written to parent
    // before the course row.
    prepareOrThrow(QStringLiteral("select DLO.* from G_DRILL_OPTIONS DLO, G_COURSE_ENTRY_DRILL CED where CED.COURSE_NUM = :course_num "
                                  "and DLO.DRILL_OPTIONS_NUM = CED.DRILL_OPTIONS_NUM order by CED.ENTRY_NUM"),
                   tr("OutputCourse: Unable to prepare select on G_DRILL_OPTIONS"));
    query.bindInt(courseParameter, courseNumber);
    outputDrillOptions(parent, true, true);
    // The course's own options travel with it, so that its row names nothing the file lacks.
    if (dbVersion >= exchange::kDrillOptionsVersion) {
        prepareOrThrow(QStringLiteral("select DLO.* from G_DRILL_OPTIONS DLO, G_COURSE C where C.COURSE_NUM = :course_num "
                                      "and DLO.DRILL_OPTIONS_NUM = C.DRILL_OPTIONS_NUM"),
                       tr("OutputCourse: Unable to prepare select on G_DRILL_OPTIONS"));
        query.bindInt(courseParameter, courseNumber);
        outputDrillOptions(parent, true, true);
    }

    prepareOrThrow(QStringLiteral("select * from G_COURSE where COURSE_NUM = :course_num"),
                   tr("OutputCourse: Unable to prepare select on G_COURSE"));
    query.bindInt(courseParameter, courseNumber);
    // Entries, entry drills, questions and timeslots are nested under this element, each rebinding
    // the course number after its own prepare.
    QDomElement course = OutputQuery(parent, QStringLiteral("G_COURSE"), true);
    if (course.isNull())
        return;
    ShowProgress(tr("Exporting course %1").arg(course.attribute(QStringLiteral("COURSE_NAME"))));

    prepareOrThrow(QStringLiteral("select * from G_COURSE_ENTRY where COURSE_NUM = :course_num order by ENTRY_NUM"),
                   tr("OutputCourse: Unable to prepare select on G_COURSE_ENTRY"));
    query.bindInt(courseParameter, courseNumber);
    OutputQuery(course, QStringLiteral("G_COURSE_ENTRY"));
    prepareOrThrow(QStringLiteral("select * from G_COURSE_ENTRY_DRILL where COURSE_NUM = :course_num order by ENTRY_NUM"),
                   tr("OutputCourse: Unable to prepare select on G_COURSE_ENTRY_DRILL"));
    query.bindInt(courseParameter, courseNumber);
    OutputQuery(course, QStringLiteral("G_COURSE_ENTRY_DRILL"));
    // The library questions of the course's entries.
    if (hasTable(QStringLiteral("G_COURSE_ENTRY_QUESTION"))) {
        prepareOrThrow(QStringLiteral("select * from G_COURSE_ENTRY_QUESTION where COURSE_NUM = :course_num "
                                      "order by ENTRY_NUM, QUESTION_SEQ_NUM"),
                       tr("OutputCourse: Unable to prepare select on G_COURSE_ENTRY_QUESTION"));
        query.bindInt(courseParameter, courseNumber);
        OutputQuery(course, QStringLiteral("G_COURSE_ENTRY_QUESTION"));
    }
    prepareOrThrow(QStringLiteral("select * from G_COURSE_TIMESLOT where COURSE_NUM = :course_num order by TIMESLOT_SEQ"),
                   tr("OutputCourse: Unable to prepare select on G_COURSE_TIMESLOT"));
    query.bindInt(courseParameter, courseNumber);
    OutputQuery(course, QStringLiteral("G_COURSE_TIMESLOT"));
}

// Writes a G_TEST row with its entries and classes nested under it. It stops after the test select
// when OutputQuery gives back a null element.
void TXmlExport::OutputTest35(QDomNode parent, int testNumber)
{
    const QString testParameter = QStringLiteral(":test_num");
    prepareOrThrow(QStringLiteral("select * from G_TEST where TEST_NUM = :test_num"),
                   tr("OutputTest35: Unable to prepare select on G_TEST"));
    query.bindInt(testParameter, testNumber);
    QDomElement test = OutputQuery(parent, QStringLiteral("G_TEST"), true);
    if (test.isNull())
        return;
    // The test name for the progress text is read from the written element.
    ShowProgress(tr("Exporting 3.5 test %1").arg(test.attribute(QStringLiteral("TEST_NAME"))));

    prepareOrThrow(QStringLiteral("select * from G_TESTENTRIES where TEST_NUM = :test_num order by ENTRY_NUM"),
                   tr("OutputTest35: Unable to prepare select on G_TESTENTRIES"));
    query.bindInt(testParameter, testNumber);
    OutputQuery(test, QStringLiteral("G_TESTENTRIES"));
    // Class 1 and the school's classes; the other supplied classes stay behind.
    prepareOrThrow(QStringLiteral("select * from G_TESTCLASS where TEST_NUM = :test_num and (CLASS_NUM = 1 or")
                       + userNumberFilter(QStringLiteral("CLASS_NUM")) + QStringLiteral(") order by CLASS_NUM"),
                   tr("OutputTest35: Unable to prepare select on G_TESTCLASS"));
    query.bindInt(testParameter, testNumber);
    OutputQuery(test, QStringLiteral("G_TESTCLASS"));
}
