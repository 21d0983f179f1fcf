#pragma once
// Outcome of an operation that can fail: passed by reference down a call chain, filled by the step
// that fails, and shown by the message routines (message as text, details behind "Copy Details").
#include <QLoggingCategory>
#include <QMetaType>
#include <QObject>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcTaskResult)

class TTaskResult
{
    Q_GADGET
public:
    // The numbers are part of the cloud protocol: never renumber.
    enum ErrorType {
        etNoError = 0,
        etUserCancelled = 1,
        etTransactionLogic = 2,
        etClientLogic = 3,
        etNetworkError = 4,
        etInvalidRequestHeaders = 5,
        etInvalidRequest = 6,
        etInvalidServerResponse = 7,
        etInvalidSchoolCode = 8,
        etSchoolDisabled = 9,
        etProgramDisabled = 11,
        etLoginFailed = 12,
        etThreadException = 14,
        etDatabaseError = 15,
        etGeneralError = 16,
        etNetworkKilled = 17,
        etSqlErrorConnection = 18,
        etSqlErrorStatement = 19,
        etSqlErrorUnknown = 20,
        etUserNoProgram = 21,
        etSoftError = 22,
        etSessionTimeout = 24,
        etProgramNoStudents = 25,
        etEndOfData = 26,
        etEndOfAvailable = 27,
        etUserDisabled = 28,
        etUserDisabledCrm = 29,
        etCourseExpired = 30,
        etEntryExpired = 31,
        etResourceNotFound = 33,
        ErrorTypeCount = 34
    };
    Q_ENUM(ErrorType)

    TTaskResult() = default;
    TTaskResult(const QString &message, int code, const QString &details = QString());

    // Every setter returns whether the stored code is 0.
    bool set(const QString &message, int code, const QString &details = QString());
    bool set(const TTaskResult &other);
    bool setSqlError(const QString &message, const QString &details);
    bool setCancelled();
    bool setCourseExpired();
    bool setEntryExpired();
    void clear();

    // Puts a new message in front; the old message (and old details) move into the details.
    bool prependMessage(const QString &message);
    bool prependMessage(const QString &message, int code);

    bool isOk() const { return code == etNoError; }
    bool isOkOrCancelled() const { return code == etNoError || code == etUserCancelled; }
    bool isNetworkError() const { return code == etNetworkError || code == etNetworkKilled; }
    QString fullText() const;

    // A code from a peer (the cloud service): anything outside the table's range is "invalid reply".
    static int codeFromPeer(int code);
    // The registered name of a code ("etDatabaseError"), empty for an unknown one.
    static QString codeName(int code);

    QString details;
    qint32 code = etNoError;
    QString message;
};

Q_DECLARE_METATYPE(TTaskResult)
