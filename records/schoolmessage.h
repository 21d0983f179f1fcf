/*
 * Declares the message records and their lists. A TSchoolMessage holds its recipients' readings in
 * a TUserMessageList and its editions as a plain list of application numbers. editionsChanged
 * records whether those links must be rewritten on save. TSchoolMessageList adds lookups and two
 * loaders: a full one and one limited to a user and edition.
 */
#pragma once
// School messages (G_SCHOOL_MESSAGE) with the editions that show them (G_SCHOOL_MESSAGE_APP) and
// their recipients (G_USER_MESSAGE); the administration reads them all, a student only those
// deliverable now.
#include "core/inttext.h"
#include "core/taskresult.h"
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

template <typename R>
class TColumnTable;

class TUserMessage : public TDataRecord
{
public:
    // The key text puts the user first, e.g. user 7 and message 3 give "7,3", while find and
    // indexOf take the message number first.
    QString keyText() const override { return QStringLiteral("%1,%2").arg(USER_NUM).arg(MESSAGE_NUM); }
    QString tableName() const override { return QStringLiteral("G_USER_MESSAGE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    // Times are stored as UTC clock times.
    static const TColumnTable<TUserMessage> &columns();
    QString viewedText() const;

    int USER_NUM = 0;
    int MESSAGE_NUM = 0;
    QDateTime MESSAGE_VIEWED_UTC;
};

class TUserMessageList : public TDataRecordList<TUserMessage>
{
public:
    TUserMessageList() : TDataRecordList<TUserMessage>(true) {}
    TUserMessage *find(int messageNumber, int userNumber) const;
    int indexOf(int messageNumber, int userNumber) const;
    int indexOfUser(int userNumber) const;
};

class TSchoolMessage : public TDataRecord
{
    Q_DECLARE_TR_FUNCTIONS(TClass)
public:
    bool isChanged() const override;
    [[nodiscard]] bool save(TTaskResult &result, TSqlQuery &query) override;
    QString keyText() const override { return QString::number(MESSAGE_NUM); }
    QString tableName() const override { return QStringLiteral("G_SCHOOL_MESSAGE"); }
    void bindValues(TSqlQuery &query, bool keysOnly) const override;
    static const TColumnTable<TSchoolMessage> &columns();

    QString validate() const;
    QString createdText() const;
    [[nodiscard]] static int newMessageNumber(TTaskResult &result, const QSqlDatabase &connection);
    static int maxNameLength(const QSqlDatabase &connection);
    static int maxTitleLength(const QSqlDatabase &connection);

    // Starts true so that a new message writes its edition links on its first save; both loaders
    // reset it.
    bool editionsChanged = true;
    int MESSAGE_NUM = 0;
    QString MESSAGE_NAME;
    QString MESSAGE_TITLE;
    QString MESSAGE_TEXT;
    QDateTime MESSAGE_CREATED_UTC;
    QDateTime DELIVER_START_UTC;
    QDateTime DELIVER_FINISH_UTC;
    int DELIVER_TYPE = 0;  // 0 always, 1 only between start and finish
    bool SHOW_POPUP = false;
    TUserMessageList userMessages;
    // New messages default to applications 1 and 2; validate refuses an empty list.
    QList<int> editions{1, 2};
};

class TSchoolMessageList : public TDataRecordList<TSchoolMessage>
{
public:
    TSchoolMessageList() : TDataRecordList<TSchoolMessage>(true) {}

    TSchoolMessage *find(int messageNumber) const;
    // skipNumber is the message being edited, so its own name is not counted as a clash.
    int indexOfName(int skipNumber, const QString &name) const;
    TIntTextList messageNames() const;
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] bool loadForUser(TTaskResult &result, const QSqlDatabase &connection, int userNumber, int edition);
    // The unread popup messages joined into one HTML text (titles and texts escaped).
    QString popupText() const;
};
