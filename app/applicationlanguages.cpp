// The application languages of the translation system, read with the database layer's query wrapper.
#include "core/i18nsystem.h"

#include "database/sqlquery.h"

// Replaces the application languages with the code and name of each row for the edition. When the
// query fails, the result holds the reason and the languages are left as they were.
bool Ti18nSystem::loadApplicationLanguages(TTaskResult &result, const QSqlDatabase &connection, int edition)
{
    TSqlQuery query(connection);
    // Through the left join, a language code with no g_language row still appears, its name empty.
    if (!query.execSql(result, QStringLiteral("select l.language_code, l.language_name  from g_application_language al "
                                              "   left join g_language l on al.language_code = l.language_code "
                                              "where al.app_num = %1")
                                   .arg(edition)))
        return false;
    QList<QPair<QString, QString>> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    setApplicationLanguages(rows);
    return true;
}
