#pragma once
// User CSV files: the import of students (TUserImport). Lines are read and split by the core CSV
// helpers (core/filehelpers.h); the export is TUserList::exportCsv (records/user.h).
#include "core/filehelpers.h"
#include "core/inttext.h"
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

// A cell that a spreadsheet would run as a formula (text starting with =, +, - or @; numbers such as
// "-5" stay as they are) is written with a leading apostrophe; the import removes exactly that one.
QString spreadsheetSafeCell(const QString &cell);
QString spreadsheetCellText(const QString &cell);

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

    [[nodiscard]] bool readFile(TTaskResult &result, const QString &fileName);
    // The first problem of the header line, empty when it is usable.
    QString checkHeader();
    // Checks every line first and reports every bad one; only a file without bad lines creates
    // users, all in one transaction.
    [[nodiscard]] bool importUsers(TTaskResult &result, const QSqlDatabase &connection);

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

private:
    static QString quotingProblem(int lineNumber, const TCsvLineProblem &problem);
};
