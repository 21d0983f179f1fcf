/*
 * Base of a topic's level settings: the level number, name, content percentage, start-note range
 * and library questions, with hooks a topic's subclass overrides to read, write and check its own
 * data. read loads the main-table row through readFields, the library questions, then
 * readSubTables, applies the vocal range and sets validationText. write saves only what changed,
 * in one transaction: the row through bindFields, the sub tables through writeSubTables, then the
 * library questions. storedLibraryQuestions mirrors the database, so a change is seen by comparing
 * the two lists.
 */
#include "topicsframework/topiclevel.h"

#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "records/curriculum/level.h"
#include "topicsframework/levelblocks/sublevel.h"
#include "topicsframework/topic.h"


namespace topiclevelimpl {

const QString kLibraryTable = QStringLiteral("L_CONTENT_QUESTION");

} // namespace topiclevelimpl

using namespace topiclevelimpl;

TTopicLevel::TTopicLevel() = default;
TTopicLevel::~TTopicLevel() = default;

QString TTopicLevel::check()
{
    // The base text is never empty, so a level whose class doesn't override check fails
    // checkLibraryQuestions unless useContentPercentage is above 99.
    return tr("TopicLevel.check has not been overridden");
}

// The hooks below do nothing by default; read and write call them at fixed points.
void TTopicLevel::bindFields(TSqlQuery &)
{
}

void TTopicLevel::initCustomLevel()
{
}

void TTopicLevel::readFields(const TSqlQuery &)
{
}

bool TTopicLevel::readSubTables(TTaskResult &, TTopicLevelBatch &)
{
    // Returning true lets a topic with no sub tables read and write with success.
    return true;
}

bool TTopicLevel::writeSubTables(TTaskResult &, const QSqlDatabase &)
{
    return true;
}

void TTopicLevel::setLevel(const TLevel &level)
{
    levelDefNum = level.LEVEL_DEF_NUM;
    levelName = level.LEVEL_NAME;
    useContentPercentage = level.USE_CONTENT_PERCENTAGE;
}

void TTopicLevel::setTopic(const TTopic &topic)
{
    topicNum = topic.TOPIC_NUM;
    // The type and both ends are copied one by one, leaving the rest of startNoteRange, such as
    // parseError, as it was.
    startNoteRange.range.low = topic.defaultRange.low;
    startNoteRange.range.high = topic.defaultRange.high;
    startNoteRange.range.rangeType = topic.defaultRange.rangeType;
}

void TTopicLevel::setVocalRange(const TPitchRange &vocalRange)
{
    // Only a vocal range takes the student's ends; every other type keeps the ends it has.
    if (startNoteRange.range.rangeType != TPitchRange::rtVocal)
        return;
    startNoteRange.range.low = vocalRange.low;
    startNoteRange.range.high = vocalRange.high;
}

QString TTopicLevel::errorText() const
{
    // A parse error in the start-note range is shown in place of the validation text.
    return startNoteRange.parseError.isEmpty() ? validationText : startNoteRange.parseError;
}

QString TTopicLevel::checkLibraryQuestions(bool withLibraryTest)
{
    QString text;
    // Example: at 100 the topic's check is skipped, and at 0 the library test is skipped; at 50
    // with check passing and no library questions, the result is the library question message.
    if (useContentPercentage <= 99)
        text = check();
    if (withLibraryTest && text.isEmpty() && useContentPercentage > 0 && libraryQuestions.isEmpty())
        text = tr("You must specify at least one library question.");
    return text;
}

bool TTopicLevel::isModified() const
{
    // Modified when either flag is set or the question list differs from the one last read or
    // written.
    return subTablesModified || rowModified || libraryQuestions != storedLibraryQuestions;
}

bool TTopicLevel::read(TTaskResult &result, TTopicLevelBatch &batch, const QString &mainTable,
                       const TPitchRange &vocalRange)
{
    // An empty main table means the topic has no row of its own; only library questions and sub
    // tables are read.
    if (!mainTable.isEmpty()) {
        TSqlQuery rows;
        if (!batch.tableQuery(result, rows, levelDefNum, mainTable))
            return false;
        // A key with no row in the main table fails with a general error.
        if (!rows.next())
            return result.set(tr("Topic level record missing for key %1").arg(levelDefNum), TTaskResult::etGeneralError);
        readFields(rows);
    }
    if (!subLevelRead(result, batch, levelDefNum, kLibraryTable, QStringLiteral("QUESTION_NUM"), libraryQuestions))
        return false;
    // Copied right after reading, so isModified and write see no change until the questions are
    // edited.
    storedLibraryQuestions = libraryQuestions;
    if (!readSubTables(result, batch))
        return false;
    // Applied after readFields and readSubTables, so it acts on the range type they leave.
    setVocalRange(vocalRange);
    validationText = checkLibraryQuestions(true);
    return true;
}

bool TTopicLevel::write(TTaskResult &result, const QSqlDatabase &connection, const QString &mainTable)
{
    // With nothing changed, no transaction is opened.
    if (!rowModified && !subTablesModified && libraryQuestions == storedLibraryQuestions)
        return true;
    // A failed write is rolled back whole, so the level keeps everything it still has to write.
    const bool wasRowModified = rowModified;
    const bool wereSubTablesModified = subTablesModified;
    const QList<int> wasStored = storedLibraryQuestions;
    auto fail = [&]() {
        rowModified = wasRowModified;
        subTablesModified = wereSubTablesModified;
        storedLibraryQuestions = wasStored;
        return false;
    };

    TTransaction transaction(connection);
    TSqlQuery query(connection);
    if (rowModified) {
        if (!mainTable.isEmpty()) {
            bool prepared = false;
            // The table name is checked before prepareUpdate builds the statement from it; either
            // failure gets a message naming the table and key.
            if (!checkIdentifier(result, connection, mainTable)
                || !query.prepareUpdate(result, mainTable, prepared)) {
                result.prependMessage(tr("Unable to prepare update on %1 key %2.").arg(mainTable).arg(levelDefNum));
                return fail();
            }
            // When prepareUpdate succeeds without preparing a statement, no update runs and the
            // row still counts as written.
            if (prepared) {
                query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelDefNum);
                bindFields(query);
                if (!query.exec(result)) {
                    result.prependMessage(tr("Unable to execute update on %1 key %2.").arg(mainTable).arg(levelDefNum));
                    return fail();
                }
            }
        }
        // Each flag is cleared as its part succeeds; fail() puts all of them back, so the next
        // write tries every part again.
        rowModified = false;
    }
    if (subTablesModified) {
        if (!writeSubTables(result, connection))
            return fail();
        subTablesModified = false;
    }
    if (libraryQuestions != storedLibraryQuestions) {
        // The stored count tells writeLibraryQuestions how many old rows may need deleting.
        if (!writeLibraryQuestions(result, query, levelDefNum, storedLibraryQuestions.size(), libraryQuestions))
            return fail();
        storedLibraryQuestions = libraryQuestions;
    }
    if (!transaction.commit(result)) {
        result.prependMessage(tr("Unable to commit update on %1 key %2.").arg(mainTable).arg(levelDefNum));
        return fail();
    }
    return true;
}

bool TTopicLevel::checkIdentifier(TTaskResult &result, const QSqlDatabase &connection, const QString &table,
                                  const QString &column)
{
    // These wrappers forward to sublevel, so subclasses reach the helpers as members.
    return sublevel::checkIdentifier(result, connection, table, column);
}

bool TTopicLevel::subLevelRead(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber, const QString &table,
                               const QString &column, QList<int> &values)
{
    return sublevel::read(result, batch, levelNumber, table, column, values);
}

bool TTopicLevel::subLevelWrite(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                const QString &table, const QString &column, const QList<int> &values)
{
    return sublevel::write(result, connection, levelNumber, table, column, values);
}

bool TTopicLevel::subLevelDelete(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                 const QString &table)
{
    return sublevel::remove(result, connection, levelNumber, table);
}

bool TTopicLevel::readLibraryQuestions(TTaskResult &result, const QSqlDatabase &connection, int levelNumber,
                                       QList<int> &questions)
{
    // Cleared first, so the list never mixes old entries with the rows read.
    questions.clear();
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select QUESTION_NUM from L_CONTENT_QUESTION where LEVEL_DEF_NUM = :level "
                                              "order by LEVEL_DEF_NUM, QUESTION_SEQ_NUM")))
        return false;
    query.bindInt(QStringLiteral(":level"), levelNumber);
    if (!query.exec(result))
        return false;
    // Rows come in QUESTION_SEQ_NUM order, so list position i holds sequence number i + 1.
    while (query.next())
        questions.append(query.valueIntAt(0));
    return true;
}

bool TTopicLevel::writeLibraryQuestions(TTaskResult &result, TSqlQuery &query, int levelNumber, int storedCount,
                                        const QList<int> &questions)
{
    // Example: with 5 stored questions and 3 now, rows with sequence numbers 1 to 3 are written
    // through the prepared insert, and rows above 3 are deleted, leaving 3.
    const int n = questions.size();
    if (n > 0) {
        if (!query.prepareInsert(result, kLibraryTable, true))
            return false;
        for (int i = 0; i < n; ++i) {
            query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
            query.bindInt(QStringLiteral(":QUESTION_SEQ_NUM"), i + 1);
            query.bindInt(QStringLiteral(":QUESTION_NUM"), questions.at(i));
            if (!query.exec(result))
                return false;
        }
    }
    // An empty list with stored rows runs only the delete, which removes every row above sequence
    // 0.
    if (n < storedCount) {
        if (!query.prepare(result, QStringLiteral("delete from L_CONTENT_QUESTION where LEVEL_DEF_NUM = :level "
                                                  "and QUESTION_SEQ_NUM > :count")))
            return false;
        query.bindInt(QStringLiteral(":level"), levelNumber);
        query.bindInt(QStringLiteral(":count"), n);
        if (!query.exec(result))
            return false;
    }
    return true;
}

bool TTopicLevel::copyLevel(TTaskResult &result, int oldLevel, int newLevel, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // The copy is done by the database procedure PROC_TOPIC_LEVEL_COPY, from the old level number
    // to the new one.
    if (!query.prepare(result, QStringLiteral("execute procedure PROC_TOPIC_LEVEL_COPY(:OLD_NUM,:NEW_NUM)")))
        return false;
    query.bindInt(QStringLiteral(":OLD_NUM"), oldLevel);
    query.bindInt(QStringLiteral(":NEW_NUM"), newLevel);
    return query.exec(result);
}

int TTopicLevel::indexOfLevel(const TOwnedPointerList<TTopicLevel> &list, int levelNumber)
{
    // The first level with the number, or -1 when none has it.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->levelDefNum == levelNumber)
            return i;
    return -1;
}

bool TTopicLevel::anyModified(const TOwnedPointerList<TTopicLevel> &list)
{
    // Stops at the first modified level; an empty list gives false.
    for (const TTopicLevel *level : list)
        if (level->isModified())
            return true;
    return false;
}
