#pragma once
// User CSV files: the import of students (TUserImport) and the line splitting both directions share.
// The export is TUserList::exportCsv (records/user.h).
#include "core/inttext.h"
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

// Splits one CSV line into its fields: commas separate fields, a field may be enclosed in double
// quotes (a doubled quote inside stands for one), blanks around a field are dropped. It reads what
// the writer (csvLine) writes: an empty quoted field is a field, blanks after a closing quote add
// nothing, and a comma at the end gives an empty last field. An empty or blank line gives no fields.
QStringList splitUserCsvLine(const QString &line);

class TUserImport
{
    Q_DECLARE_TR_FUNCTIONS(TUserImport)
public:
    enum Column { LoginName = 0, Password, ClassName, FirstName, LastName, Email, Voice, Tonvale, Theorant,
                  ExternalId, ColumnCount };

    TUserImport() : maximumLengths(ColumnCount, 0) {}

    static QString columnName(int column);
    QStringList columnNames() const;
    static bool isCloudOnlyColumn(int column);
    static int columnOfHeader(const QString &header);

    bool readFile(TTaskResult &result, const QString &fileName);
    QString checkHeader();
    // Checks every line first and reports every bad one; only a file without bad lines creates
    // users, all in one transaction.
    bool importUsers(TTaskResult &result, const QSqlDatabase &connection);

    TIntTextList classNames;
    QVector<int> columns;
    int defaultClass = 1;
    bool tonvaleDefault = true;
    bool theorantDefault = true;
    bool mustChangePassword = false;
    QStringList lines;
    bool useInstrumentForDrills = false;
    QVector<int> maximumLengths;
    int ignored = 0;
    int inserted = 0;
};
