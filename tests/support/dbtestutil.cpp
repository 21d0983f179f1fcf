/*
 * Thin helpers over QSqlQuery on a connection the caller passes. Each helper makes its own query
 * object, so calls share no state and the results of one never affect another.
 */
#include "support/dbtestutil.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velnor::test {

// On failure the error reads as the driver's message followed by the statement in brackets, e.g.
// "... [select 1 from X]".
bool run(const QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
    return false;
}

// A failed statement and a statement that gives no row both return an invalid QVariant, so the
// caller cannot tell them apart.
QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

int count(const QSqlDatabase &db, const QString &sql)
{
    const QVariant v = scalar(db, sql);
    return v.isValid() ? v.toInt() : -1;
}

QList<int> suppliedLevels(const QSqlDatabase &db, int topicNumber)
{
    QList<int> numbers;
    QSqlQuery q(db);
    // Rows come in LEVEL_SEQ_NUM order; a failed query leaves the list empty.
    q.exec(QStringLiteral("select LEVEL_DEF_NUM from G_LEVEL where SYLLABUS_NUM = 15 and TOPIC_NUM = %1 "
                          "and LEVEL_DEF_NUM < 1000000 order by LEVEL_SEQ_NUM").arg(topicNumber));
    while (q.next())
        numbers << q.value(0).toInt();
    return numbers;
}

QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Forward-only lets the driver fetch rows one by one without keeping them for scrolling back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']')};
    QStringList all;
    // Taken once: the driver builds a record by asking the catalogue about each of its columns.
    const int columns = q.record().count();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns; ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
        all << values.join(QLatin1Char('|'));
    }
    return all;
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // The name is bound, not spliced, and compared exactly, so a lower-case name finds nothing.
    if (!q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME")))
        return false;
    q.bindValue(QStringLiteral(":NAME"), table);
    return q.exec() && q.next();
}

QStringList shortQuestionExtractOptions()
{
    // The order matters: the procedure that names OPTIONS is replaced by an empty one before the
    // column is dropped and added again as a short text.
    return {QStringLiteral("create or alter procedure PROC_CONTENT_QUESTION_COPY (SOURCE_NUM integer, TARGET_NUM integer) "
                           "as begin end"),
            QStringLiteral("alter table C_QUESTION_EXTRACT drop OPTIONS"),
            QStringLiteral("alter table C_QUESTION_EXTRACT add OPTIONS varchar(2000) default '' not null")};
}

} // namespace velnor::test
