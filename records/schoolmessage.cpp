/*
 * Implements school messages, their per-application editions and their per-user readings on top of
 * TColumnTable, which maps each record's fields to columns for reading and binding.
 * TSchoolMessageList::load reads the three tables in turn and attaches edition and reading rows to
 * messages by number. loadForUser instead runs one joined query for a single user and builds each
 * message with exactly one reading. TSchoolMessage::save writes the message row first, then its
 * edition links, then its readings, and times are kept as UTC clock values that become local text
 * only for display.
 */
#include "records/schoolmessage.h"

#include "core/texthelpers.h"
#include "database/columntable.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "records/curriculum/coursetimeslot.h"

#include <QSqlRecord>

namespace schoolmessageimpl {

// A stored time carries no zone, so it is first relabelled as UTC without moving the clock and
// then converted: 12:00 stored, shown on a UTC+2 machine, reads 14:00. A null time gives an empty
// text.
QString localTimeText(const QDateTime &utc)
{
    if (utc.isNull())
        return QString();
    QDateTime stamp = utc;
    stamp.setTimeSpec(Qt::UTC);
    return stamp.toLocalTime().toString(dayDateTimeFormat());
}

// Link rows arrive sorted by message number, so consecutive rows usually hit the previous message
// and skip the linear find; a number not in the list gives null.
TSchoolMessage *messageForRow(const TSchoolMessageList &list, TSchoolMessage *previous, int number)
{
    if (previous && previous->MESSAGE_NUM == number)
        return previous;
    return list.find(number);
}

// Zero in the cache means not yet fetched: the first call asks the schema and stores the length,
// and later calls reuse it. A lookup that yields zero is asked again on the next call.
int cachedLength(int &cache, const QSqlDatabase &connection, const char *column)
{
    if (cache == 0)
        cache = fieldLength(connection, QStringLiteral("G_SCHOOL_MESSAGE"), QLatin1String(column));
    return cache;
}

} // namespace schoolmessageimpl

// Built once, on first use, from a lambda; both key columns are registered, and the viewed time is
// marked utc().
const TColumnTable<TUserMessage> &TUserMessage::columns()
{
    static const TColumnTable<TUserMessage> table = [] {
        TColumnTable<TUserMessage> t;
        t.key("MESSAGE_NUM", &TUserMessage::MESSAGE_NUM);
        t.key("USER_NUM", &TUserMessage::USER_NUM);
        t.dateTime("MESSAGE_VIEWED_UTC", &TUserMessage::MESSAGE_VIEWED_UTC).utc();
        return t;
    }();
    return table;
}

void TUserMessage::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

QString TUserMessage::viewedText() const
{
    return schoolmessageimpl::localTimeText(MESSAGE_VIEWED_UTC);
}

// Null when no reading matches both numbers.
TUserMessage *TUserMessageList::find(int messageNumber, int userNumber) const
{
    const int i = indexOf(messageNumber, userNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TUserMessageList::indexOf(int messageNumber, int userNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->MESSAGE_NUM == messageNumber && items.at(i)->USER_NUM == userNumber)
            return i;
    return -1;
}

// Several messages can hold readings of the same user; only the earliest index is returned, or -1
// when there is none.
int TUserMessageList::indexOfUser(int userNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->USER_NUM == userNumber)
            return i;
    return -1;
}

// The message counts as changed when its edition links are marked, its own row reports a change,
// or any one reading does; the loop stops at the first changed reading.
bool TSchoolMessage::isChanged() const
{
    if (editionsChanged || TDataRecord::isChanged())
        return true;
    for (const TUserMessage *m : userMessages)
        if (m->isChanged())
            return true;
    return false;
}

// Built once; MESSAGE_NUM is the only key, and the three times are marked utc().
const TColumnTable<TSchoolMessage> &TSchoolMessage::columns()
{
    static const TColumnTable<TSchoolMessage> table = [] {
        TColumnTable<TSchoolMessage> t;
        t.key("MESSAGE_NUM", &TSchoolMessage::MESSAGE_NUM);
        t.text("MESSAGE_NAME", &TSchoolMessage::MESSAGE_NAME);
        t.text("MESSAGE_TITLE", &TSchoolMessage::MESSAGE_TITLE);
        t.text("MESSAGE_TEXT", &TSchoolMessage::MESSAGE_TEXT);
        t.dateTime("MESSAGE_CREATED_UTC", &TSchoolMessage::MESSAGE_CREATED_UTC).utc();
        t.dateTime("DELIVER_START_UTC", &TSchoolMessage::DELIVER_START_UTC).utc();
        t.dateTime("DELIVER_FINISH_UTC", &TSchoolMessage::DELIVER_FINISH_UTC).utc();
        t.integer("DELIVER_TYPE", &TSchoolMessage::DELIVER_TYPE);
        t.boolean("SHOW_POPUP", &TSchoolMessage::SHOW_POPUP);
        return t;
    }();
    return table;
}

void TSchoolMessage::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

bool TSchoolMessage::save(TTaskResult &result, TSqlQuery &query)
{
    // A deleted message writes only its own row (the database removes its editions and
    // recipients); the edition mark stays set when a step fails, so a retry writes it again.
    const bool wasDeleted = deleted;
    // The mark as it stood before the base save, so a failure in the readings puts it back.
    const bool hadEditionsChanged = editionsChanged;
    if (!TDataRecord::save(result, query))
        return false;
    if (wasDeleted)
        return true;
    // The edition links are replaced as a whole set for this message number, taken from the
    // editions list.
    if (editionsChanged) {
        if (!query.replaceLinks(result, QStringLiteral("G_SCHOOL_MESSAGE_APP"), QStringLiteral("MESSAGE_NUM"), MESSAGE_NUM,
                                QStringLiteral("APP_NUM"), editions))
            return false;
    }
    if (!userMessages.save(result, query)) {
        editionsChanged = hadEditionsChanged;
        return false;
    }
    // The mark is cleared only after the row, the links and the readings have all been written.
    editionsChanged = false;
    return true;
}

// The rules are checked in order and the first broken one is returned as a translated message; an
// empty string means valid. For DELIVER_TYPE 0 the window times are not checked.
QString TSchoolMessage::validate() const
{
    if (MESSAGE_NAME.trimmed().isEmpty() || MESSAGE_TEXT.trimmed().isEmpty())
        return tr("Each message must have a name and some text!");
    if (DELIVER_TYPE == 1 && DELIVER_FINISH_UTC < DELIVER_START_UTC)
        return tr("The display finish time must be after the start time.");
    // A window that is not given at both ends would never deliver the message.
    if (DELIVER_TYPE == 1 && (DELIVER_START_UTC.isNull() || DELIVER_FINISH_UTC.isNull()))
        return tr("Please give both the display start and finish times.");
    if (editions.isEmpty())
        return tr("The message must be enabled for at least one application.");
    return QString();
}

QString TSchoolMessage::createdText() const
{
    return schoolmessageimpl::localTimeText(MESSAGE_CREATED_UTC);
}

// A fresh query on the given connection asks getTableKey for a key of G_SCHOOL_MESSAGE; failures
// go into result.
int TSchoolMessage::newMessageNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_SCHOOL_MESSAGE"));
}

// Each limit has its own function-local cache, so the name and title lengths are fetched
// separately and then kept for the rest of the run, whatever connection is passed later.
int TSchoolMessage::maxNameLength(const QSqlDatabase &connection)
{
    static int length = 0;
    return schoolmessageimpl::cachedLength(length, connection, "MESSAGE_NAME");
}

int TSchoolMessage::maxTitleLength(const QSqlDatabase &connection)
{
    static int length = 0;
    return schoolmessageimpl::cachedLength(length, connection, "MESSAGE_TITLE");
}

// Linear search by number; null when absent.
TSchoolMessage *TSchoolMessageList::find(int messageNumber) const
{
    for (TSchoolMessage *m : items)
        if (m->MESSAGE_NUM == messageNumber)
            return m;
    return nullptr;
}

// Finds a clash with another message's name: deleted messages and the one numbered skipNumber are
// ignored, and the match ignores case, e.g. "Exam" matches "EXAM". Returns -1 when no other
// message has the name.
int TSchoolMessageList::indexOfName(int skipNumber, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TSchoolMessage *m = items.at(i);
        if (!m->deleted && m->MESSAGE_NUM != skipNumber && m->MESSAGE_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Pairs number and name in list order, deleted messages included.
TIntTextList TSchoolMessageList::messageNames() const
{
    TIntTextList list;
    for (const TSchoolMessage *m : items)
        list.append(TIntText(m->MESSAGE_NUM, m->MESSAGE_NAME));
    return list;
}

bool TSchoolMessageList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // The list is emptied first; a failing statement returns false with the messages read so far
    // left in the list and the failure in result.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_SCHOOL_MESSAGE order by MESSAGE_CREATED_UTC desc")))
        return false;
    {
        const TColumnTable<TSchoolMessage>::Positions positions = TSchoolMessage::columns().positions(query.record());
        while (query.next()) {
            auto *m = new TSchoolMessage;
            TSchoolMessage::columns().read(query, positions, *m);
            // A new message starts with editions {1, 2} and editionsChanged true, so both are
            // reset; the loaded message then holds only its link rows and counts as unchanged.
            m->editions.clear();
            m->editionsChanged = false;
            append(m);
        }
    }
    if (!query.execSql(result, QStringLiteral("select * from G_SCHOOL_MESSAGE_APP order by MESSAGE_NUM, APP_NUM")))
        return false;
    {
        const int cNum = query.record().indexOf(QStringLiteral("MESSAGE_NUM"));
        const int cApp = query.record().indexOf(QStringLiteral("APP_NUM"));
        TSchoolMessage *previous = nullptr;
        while (query.next()) {
            TSchoolMessage *m = schoolmessageimpl::messageForRow(*this, previous, query.valueIntAt(cNum));
            // Link rows of a message that is not in the list are skipped.
            if (!m)
                continue;
            m->editions.append(query.valueIntAt(cApp));
            previous = m;
        }
    }
    if (!query.execSql(result, QStringLiteral("select * from G_USER_MESSAGE order by MESSAGE_NUM, USER_NUM")))
        return false;
    {
        const int cNum = query.record().indexOf(QStringLiteral("MESSAGE_NUM"));
        const TColumnTable<TUserMessage>::Positions positions = TUserMessage::columns().positions(query.record());
        TSchoolMessage *previous = nullptr;
        while (query.next()) {
            TSchoolMessage *m = schoolmessageimpl::messageForRow(*this, previous, query.valueIntAt(cNum));
            if (!m)
                continue;
            // Each reading row becomes a new TUserMessage appended to its message's readings.
            auto *um = new TUserMessage;
            TUserMessage::columns().read(query, positions, *um);
            m->userMessages.append(um);
            previous = m;
        }
    }
    return true;
}

bool TSchoolMessageList::loadForUser(TTaskResult &result, const QSqlDatabase &connection, int userNumber, int edition)
{
    clear();
    // An edition below zero joins every edition; otherwise only link rows of that edition are
    // joined, so a message appears only when it has that edition.
    const QString editionFilter = edition >= 0 ? QStringLiteral(" and ma.app_num = %1").arg(edition) : QString();
    TSqlQuery query(connection);
    // A message qualifies when the user has a reading row for it and it either always delivers
    // (deliver_type 0) or the current time lies in its window; rows come newest first.
    if (!query.prepare(result, QStringLiteral("select sm.message_num, sm.message_title, sm.message_text, sm.show_popup, "
                                              "um.message_viewed_utc, ma.app_num from G_SCHOOL_MESSAGE sm inner join "
                                              "G_USER_MESSAGE um on (um.message_num = sm.message_num) inner join "
                                              "G_SCHOOL_MESSAGE_APP ma on (ma.message_num = sm.message_num) where "
                                              "um.user_num = :user_num and (sm.deliver_type = %1 or      :time_now "
                                              "between sm.deliver_start_utc and sm.deliver_finish_utc) %2 order by "
                                              "sm.message_created_utc desc, sm.message_num")
                                   .arg(0)
                                   .arg(editionFilter)))
        return false;
    query.bindInt(QStringLiteral(":user_num"), userNumber);
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The stored times are UTC clock times without a zone: compare clock to clock.
    now.setTimeSpec(Qt::LocalTime);
    // At 14:30 UTC the bound value is 14:30 whatever the local zone, matching how the window times
    // are stored.
    query.bindDateTime(QStringLiteral(":time_now"), QDateTime(now.date(), now.time()));
    if (!query.exec(result))
        return false;
    // One row per message and edition: the message's own columns, its reading by the user and the
    // edition.
    const TColumnPositions messagePositions = TSchoolMessage::columns().positions(query.record());
    const TColumnPositions readingPositions = TUserMessage::columns().positions(query.record());
    TSchoolMessage *previous = nullptr;
    while (query.next()) {
        // Column 0 is sm.message_num and column 5 is ma.app_num, in the order the select lists
        // them.
        const int number = query.valueIntAt(0);
        TSchoolMessage *m = schoolmessageimpl::messageForRow(*this, previous, number);
        // The first row of a message builds it together with its single reading; later rows of the
        // same message only add an edition.
        if (!m) {
            m = new TSchoolMessage;
            TSchoolMessage::columns().read(query, messagePositions, *m);
            m->editions.clear();
            m->editionsChanged = false;
            append(m);
            auto *um = new TUserMessage;
            TUserMessage::columns().read(query, readingPositions, *um);
            // The select has no user column, so the reading takes its user number from the
            // argument.
            um->USER_NUM = userNumber;
            m->userMessages.append(um);
        }
        m->editions.append(query.valueIntAt(5));
        previous = m;
    }
    return true;
}

QString TSchoolMessageList::popupText() const
{
    QString text;
    for (const TSchoolMessage *m : items) {
        // Only popup messages whose first reading has no viewed time are used; in a list from
        // loadForUser that reading is the user's own. Entries are separated by <br/>, and a title
        // is written only when it is not empty.
        if (!m->SHOW_POPUP || m->userMessages.isEmpty() || !m->userMessages.at(0)->MESSAGE_VIEWED_UTC.isNull())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("<br/>");
        if (!m->MESSAGE_TITLE.isEmpty())
            text += QStringLiteral("<h2>") + escapeHtml(m->MESSAGE_TITLE) + QStringLiteral("</h2>");
        text += QStringLiteral("<p>") + escapeHtml(m->MESSAGE_TEXT) + QStringLiteral("</p>");
    }
    return text;
}
