#pragma once
// User CSV files: the import of students (TUserImport). Lines are read and split by the core CSV
// helpers (core/filehelpers.h); the export is TUserList::exportCsv (records/user.h), which writes the
// columns the import reads (never a password), so that an exported file imports again.
#include "core/filehelpers.h"
#include "core/inttext.h"
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

class TUser;
namespace usercsvimpl {
struct CheckedLines;
}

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
    // Also the headers of files exported before the export wrote the import's names (CLASS_NAME,
    // VOICE_NAME).
    static int columnOfHeader(const QString &header);

    // Caps on a user file, far above a school's list of students: its size, and its lines with the
    // header. A file beyond one is refused before anything of it is shown or written.
    static constexpr qint64 MaxFileBytes = 10 * 1024 * 1024;
    static constexpr int MaxLines = 50000;

    [[nodiscard]] bool readFile(TTaskResult &result, const QString &fileName);
    // The first problem of the header line, empty when it is usable. LOGIN_NAME is the one column
    // every file needs; a password is needed only for a user who is not on file yet.
    QString checkHeader();
    // The CLASS texts of the file (after the header) that name no class of `classNames`, each once,
    // in file order; empty when the header is not usable.
    QStringList unknownClasses() const;
    // A line the import will refuse: its number in the file (the header is line 1) and the message
    // that names it ("Line %1:  ..."); `needsPassword` when the reason is a new user without a password.
    struct TRefusal
    {
        int line = 0;
        QString text;
        bool needsPassword = false;
    };
    // The lines importUsers would refuse, found as it finds them but writing nothing, into
    // `refusals` (file order); none when the header is not usable (checkHeader tells why). False
    // with the reason when the users on file cannot be read.
    [[nodiscard]] bool findRefusals(TTaskResult &result, const QSqlDatabase &connection);
    // Checks every line first and reports every bad one; only a file without bad lines writes, all
    // in one transaction. A login name not on file creates a student (it needs a password); one of a
    // student on file updates that student from the line's non-empty fields (never the password);
    // one of another user, or one an earlier line named, is passed over (`ignored`).
    [[nodiscard]] bool importUsers(TTaskResult &result, const QSqlDatabase &connection);
    // What importUsers did, as the users page reports it.
    QString summary() const;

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
    int updated = 0;
    // The unknown CLASS texts met by the last importUsers.
    QStringList classesNotFound;
    // Filled by findRefusals.
    QVector<TRefusal> refusals;

private:
    // The first pass of importUsers: the header and every line checked against the users on file.
    [[nodiscard]] bool checkLines(TTaskResult &result, const QSqlDatabase &connection, usercsvimpl::CheckedLines &checked);
    static QString quotingProblem(int lineNumber, const TCsvLineProblem &problem);
    // Writes a line's fields into a student on file; true when anything changed.
    bool updateStudent(TUser &student, const QString *fields, const bool *hasField,
                       const TIntTextList &voiceNames) const;
};
