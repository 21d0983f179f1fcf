/*
 * Wraps Firebird's C client API in a few RAII classes. A Transaction refers to a Database, and
 * Blob and Statement refer to a Transaction, so the referenced objects must outlive them. Each
 * engine call fills an ISC_STATUS_ARRAY; fbCheck or fbThrow turns an error status into an Error
 * exception. Statement keeps two XSQLDA descriptors, with their value buffers and null flags in
 * QVectors that it owns, and frees all of them in release.
 */
#include "database/fbengine.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

namespace FbEngine {

namespace {

// fb_interpret moves p forward through the status vector, one message per call, and the messages
// are joined with newlines; status[1] is the engine code and isc_sqlcode gives the SQL code.
[[noreturn]] void fbThrow(const ISC_STATUS *status)
{
    std::string message;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!message.empty())
            message += '\n';
        message += buffer;
    }
    throw Error(message, long(status[1]), long(isc_sqlcode(status)));
}

void fbCheck(const ISC_STATUS *status)
{
    // By the status-vector convention, an error is status[0] == 1 with a nonzero status[1];
    // anything else, warnings included, passes.
    if (status[0] == 1 && status[1] != 0)
        fbThrow(status);
}

// Doubles single quotes for use inside an SQL string literal: a'b becomes a''b, written as 'a''b'.
QByteArray fbQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted.toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------------

Database::Database(const QString &host, const QString &databaseName, const QString &user, const QString &password)
    : m_host(host), m_name(databaseName), m_user(user), m_password(password)
{
}

Database::~Database()
{
    // A detach failure is ignored here, because a destructor cannot throw.
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &m_handle);
        m_handle = 0;
    }
}

QString Database::connectionString() const
{
    // With no host the name is a local path; host "srv" and name "/d/x.fdb" give "srv:/d/x.fdb".
    return m_host.isEmpty() ? m_name : m_host + QLatin1Char(':') + m_name;
}

void Database::connect(const QByteArray &moreParameters)
{
    // Connecting while already attached does nothing.
    if (m_handle)
        return;
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // Each item is tag, one length byte and value, so a value is cut at 255 bytes: a 300-byte user
    // name is sent as its first 255 bytes.
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(qMin(value.size(), 255)));
        dpb.append(value.left(255));
    };
    add(char(isc_dpb_user_name), m_user.toUtf8());
    if (!m_password.isEmpty())
        add(char(isc_dpb_password), m_password.toUtf8());
    add(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
    // Appended raw, so the caller must encode its items in the same tag-length-value form.
    dpb.append(moreParameters);
    const QByteArray path = QFile::encodeName(connectionString());
    ISC_STATUS_ARRAY status;
    isc_attach_database(status, 0, path.constData(), &m_handle, short(dpb.size()), dpb.constData());
    if (status[0] == 1 && status[1] != 0) {
        // Cleared so that isConnected is false and the destructor does not detach a handle that
        // failed.
        m_handle = 0;
        fbThrow(status);
    }
}

void Database::disconnect()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &m_handle);
    // m_handle is cleared only after a successful detach; on failure the exception is thrown
    // first.
    if (status[0] == 1 && status[1] != 0)
        fbThrow(status);
    m_handle = 0;
}

void Database::create(const QString &createParameters)
{
    // Dialect 3 goes to execute_immediate below; the file path, user and password are quoted
    // string literals, while createParameters are appended unquoted.
    QByteArray sql = "CREATE DATABASE '" + fbQuoted(connectionString()) + "' USER '" + fbQuoted(m_user) + "'";
    if (!m_password.isEmpty())
        sql += " PASSWORD '" + fbQuoted(m_password) + "'";
    if (!createParameters.isEmpty())
        sql += ' ' + createParameters.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    // CREATE DATABASE through execute_immediate needs a zero handle; on success the engine leaves
    // the new database attached through it.
    m_handle = 0;
    isc_dsql_execute_immediate(status, &m_handle, &tr, 0, sql.constData(), 3, nullptr);
    fbCheck(status);
}

// ---------------------------------------------------------------------------------------------

Transaction::~Transaction()
{
    // A transaction neither committed nor rolled back is rolled back when destroyed, with errors
    // ignored.
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_handle);
        m_handle = 0;
    }
}

void Transaction::start()
{
    if (m_handle)
        return;
    static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    ISC_STATUS_ARRAY status;
    // Starts a transaction over one database: the count 1 is followed by that database's handle,
    // then the parameter block.
    isc_start_transaction(status, &m_handle, 1, m_db.handle(), long(sizeof tpb), tpb);
    if (status[0] == 1 && status[1] != 0) {
        m_handle = 0;
        fbThrow(status);
    }
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &m_handle);
    // fbCheck throws before the handle is cleared, so isStarted still holds after a failed commit.
    fbCheck(status);
    m_handle = 0;
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    fbCheck(status);
    m_handle = 0;
}

// ---------------------------------------------------------------------------------------------

ISC_QUAD Blob::write(const QByteArray &bytes)
{
    // The blob is created in this transaction's context, so the transaction must already be
    // running.
    if (!m_tr.isStarted())
        throw LogicError("Blob::write: the transaction is not started");
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id;
    std::memset(&id, 0, sizeof id);
    isc_create_blob2(status, m_tr.database().handle(), m_tr.handle(), &blob, &id, 0, nullptr);
    fbCheck(status);
    // Segments are limited to 65535 bytes; a blob of any size is written in several.
    const int segment = 32768;
    for (int at = 0; at < bytes.size(); at += segment) {
        const int length = qMin(segment, bytes.size() - at);
        isc_put_segment(status, &blob, static_cast<unsigned short>(length), bytes.constData() + at);
        if (status[0] == 1 && status[1] != 0) {
            // A separate status array keeps the put_segment error intact for fbThrow while the
            // half-written blob is cancelled.
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &blob);
            fbThrow(status);
        }
    }
    isc_close_blob(status, &blob);
    fbCheck(status);
    return id;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Transaction &transaction) : m_tr(transaction)
{
}

Statement::~Statement()
{
    release();
}

XSQLDA *Statement::allocate(int count)
{
    // Asks for at least one slot; calloc zeroes every field, and release frees the block with
    // std::free.
    const int n = count < 1 ? 1 : count;
    auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

void Statement::release()
{
    // Safe to call repeatedly; prepare calls it first, so one Statement can be prepared again for
    // another text.
    if (m_handle) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        m_handle = 0;
    }
    std::free(m_in);
    std::free(m_out);
    m_in = m_out = nullptr;
    m_inData.clear();
    m_inNull.clear();
    m_outData.clear();
    m_outNull.clear();
    m_cursorOpen = false;
    m_hasRows = false;
}

void Statement::executeImmediate(const QString &sql)
{
    if (!m_tr.isStarted())
        m_tr.start();
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, m_tr.database().handle(), m_tr.handle(), 0, text.constData(), 3, nullptr);
    fbCheck(status);
}

void Statement::prepare(const QString &sql)
{
    release();
    // The prepare needs a running transaction, so one is started here if none is.
    if (!m_tr.isStarted())
        m_tr.start();
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, m_tr.database().handle(), &m_handle);
    fbCheck(status);
    // Prepared with a one-slot descriptor; the engine puts the real column count into sqld, and
    // describeOutput grows the descriptor when more are needed.
    m_out = allocate(1);
    const QByteArray text = sql.toUtf8();
    isc_dsql_prepare(status, m_tr.handle(), &m_handle, 0, text.constData(), 3, m_out);
    fbCheck(status);
    describeOutput();
    describeInput();

    char items[] = {isc_info_sql_stmt_type};
    char buffer[16];
    isc_dsql_sql_info(status, &m_handle, sizeof items, items, sizeof buffer, buffer);
    fbCheck(status);
    int type = 0;
    // The info answer is the item byte, a 2-byte little-endian length, then the value in that many
    // bytes, which isc_vax_integer decodes.
    if (buffer[0] == isc_info_sql_stmt_type) {
        const short length = short(isc_vax_integer(buffer + 1, 2));
        type = int(isc_vax_integer(buffer + 3, length));
    }
    // Decides in execute between opening a cursor (execute) and getting at most one output row
    // (execute2).
    m_hasRows = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

void Statement::describeOutput()
{
    ISC_STATUS_ARRAY status;
    if (m_out->sqld > m_out->sqln) {
        const int count = m_out->sqld;
        std::free(m_out);
        m_out = allocate(count);
        isc_dsql_describe(status, &m_handle, 3, m_out);
        fbCheck(status);
    }
    const int count = m_out->sqld;
    m_outData.resize(count);
    m_outNull.resize(count);
    for (int i = 0; i < count; ++i) {
        XSQLVAR &var = m_out->sqlvar[i];
        const int type = var.sqltype & ~1;
        // VARYING values start with a 2-byte length, hence the extra 2; for example, sqllen 40
        // gives 42 + 8 = 50 bytes.
        const int size = type == SQL_VARYING ? var.sqllen + 2 : var.sqllen;
        m_outData[i] = QByteArray(qMax(size, 1) + 8, '\0');
        // The nullable bit makes the engine report NULL through sqlind instead of failing on a
        // NULL value.
        var.sqltype = short(var.sqltype | 1);
    }
    for (int i = 0; i < count; ++i) {
        // The engine writes fetched values straight into these buffers and the null flags into
        // m_outNull, so neither may be resized until release.
        m_out->sqlvar[i].sqldata = m_outData[i].data();
        m_out->sqlvar[i].sqlind = &m_outNull[i];
    }
}

void Statement::describeInput()
{
    ISC_STATUS_ARRAY status;
    m_in = allocate(1);
    isc_dsql_describe_bind(status, &m_handle, 3, m_in);
    fbCheck(status);
    if (m_in->sqld > m_in->sqln) {
        const int count = m_in->sqld;
        std::free(m_in);
        m_in = allocate(count);
        isc_dsql_describe_bind(status, &m_handle, 3, m_in);
        fbCheck(status);
    }
    const int count = m_in->sqld;
    m_inData.resize(count);
    m_inNull.resize(count);
    for (int i = 0; i < count; ++i) {
        // Every parameter starts as NULL, so a parameter that is never set is sent as NULL.
        m_inNull[i] = -1;
        m_in->sqlvar[i].sqltype = short(m_in->sqlvar[i].sqltype | 1);
        m_in->sqlvar[i].sqlind = &m_inNull[i];
    }
}

static XSQLVAR &fbInputVar(XSQLDA *in, int index)
{
    // Rejects index 0, any index above the parameter count, and any call before a prepare.
    if (!in || index < 1 || index > in->sqld)
        throw LogicError("Statement: parameter index out of range");
    return in->sqlvar[index - 1];
}

void Statement::setNull(int index)
{
    fbInputVar(m_in, index);
    // Keeps the parameter's type and buffer; only the null flag changes.
    m_inNull[index - 1] = -1;
}

void Statement::setInt(int index, qint32 value)
{
    XSQLVAR &var = fbInputVar(m_in, index);
    QByteArray &data = m_inData[index - 1];
    data = QByteArray(reinterpret_cast<const char *>(&value), int(sizeof value));
    // The described type is replaced by a 32-bit integer, which the engine converts to the
    // parameter's declared type.
    var.sqltype = SQL_LONG | 1;
    var.sqllen = sizeof(ISC_LONG);
    var.sqlscale = 0;
    var.sqlsubtype = 0;
    var.sqldata = data.data();
    m_inNull[index - 1] = 0;
}

void Statement::setString(int index, const QString &value)
{
    XSQLVAR &var = fbInputVar(m_in, index);
    QByteArray &data = m_inData[index - 1];
    data = value.toUtf8();
    // The UTF-8 byte length counts, not characters; a longer text throws LogicError.
    if (data.size() > 32765)
        throw LogicError("Statement: text parameter too long");
    data.append('\0');
    var.sqltype = SQL_TEXT | 1;
    // The added '\0' is not counted: the value is sent as fixed text of exactly the UTF-8 bytes.
    var.sqllen = short(data.size() - 1);
    var.sqlscale = 0;
    var.sqlsubtype = 4; // UTF8
    var.sqldata = data.data();
    m_inNull[index - 1] = 0;
}

void Statement::setBlob(int index, const ISC_QUAD &blob)
{
    XSQLVAR &var = fbInputVar(m_in, index);
    QByteArray &data = m_inData[index - 1];
    // The 8-byte id returned by Blob::write is copied, so the caller's ISC_QUAD need not stay
    // alive.
    data = QByteArray(reinterpret_cast<const char *>(&blob), int(sizeof blob));
    var.sqltype = SQL_BLOB | 1;
    var.sqllen = sizeof(ISC_QUAD);
    var.sqldata = data.data();
    m_inNull[index - 1] = 0;
}

void Statement::execute()
{
    if (!m_handle)
        throw LogicError("Statement::execute: nothing prepared");
    if (!m_tr.isStarted())
        m_tr.start();
    ISC_STATUS_ARRAY status;
    // A cursor still open from the last execute is closed first, because executing again with a
    // select open fails.
    if (m_cursorOpen) {
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
    }
    if (m_hasRows) {
        // A null descriptor is passed when the statement takes no parameters.
        isc_dsql_execute(status, m_tr.handle(), &m_handle, 3, m_in->sqld > 0 ? m_in : nullptr);
        fbCheck(status);
        m_cursorOpen = true;
    } else {
        // Other statements return their single output row, if any, straight into m_out.
        isc_dsql_execute2(status, m_tr.handle(), &m_handle, 3, m_in->sqld > 0 ? m_in : nullptr,
                          m_out->sqld > 0 ? m_out : nullptr);
        fbCheck(status);
    }
}

void Statement::execute(const QString &sql)
{
    prepare(sql);
    execute();
}

bool Statement::fetch()
{
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_handle, 3, m_out);
    // 100 means no more rows; the cursor is then closed, and later calls return false until the
    // next execute.
    if (rc == 100) {
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
        return false;
    }
    fbCheck(status);
    return true;
}

int Statement::columnCount() const
{
    return m_out ? m_out->sqld : 0;
}

QString Statement::columnName(int index) const
{
    if (index < 1 || index > columnCount())
        return QString();
    const XSQLVAR &var = m_out->sqlvar[index - 1];
    // The alias is the label the select gives the column, compared byte for byte in columnIndex.
    return QString::fromUtf8(var.aliasname, var.aliasname_length);
}

int Statement::columnIndex(const QString &name) const
{
    // A linear, case-sensitive search; with duplicate labels the first column wins.
    for (int i = 1; i <= columnCount(); ++i)
        if (columnName(i) == name)
            return i;
    return 0;
}

bool Statement::isNull(int index) const
{
    // An index out of range counts as NULL, so intValue gives 0 and stringValue an empty string.
    if (index < 1 || index > columnCount())
        return true;
    return m_outNull[index - 1] < 0;
}

qint64 Statement::intValue(int index) const
{
    if (isNull(index))
        return 0;
    const XSQLVAR &var = m_out->sqlvar[index - 1];
    const char *data = var.sqldata;
    qint64 value = 0;
    switch (var.sqltype & ~1) {
    case SQL_SHORT: { short v; std::memcpy(&v, data, sizeof v); value = v; break; }
    case SQL_LONG: { ISC_LONG v; std::memcpy(&v, data, sizeof v); value = v; break; }
    case SQL_INT64: { ISC_INT64 v; std::memcpy(&v, data, sizeof v); value = v; break; }
    case SQL_TEXT: case SQL_VARYING:
        // Text is trimmed and parsed, so " 42 " gives 42 and text that is not a number gives 0.
        return stringValue(index).trimmed().toLongLong();
    default:
        return 0;
    }
    // Removes the decimal digits by truncating toward zero: a NUMERIC value of 12345 with scale -2
    // gives 123, and -12345 gives -123.
    for (int s = var.sqlscale; s < 0; ++s)
        value /= 10;
    return value;
}

QString Statement::stringValue(int index) const
{
    if (isNull(index))
        return QString();
    const XSQLVAR &var = m_out->sqlvar[index - 1];
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        // Fixed text keeps its trailing pad spaces, since the whole declared byte length is read.
        return QString::fromUtf8(var.sqldata, var.sqllen);
    case SQL_VARYING: {
        short length;
        std::memcpy(&length, var.sqldata, sizeof length);
        return QString::fromUtf8(var.sqldata + 2, length);
    }
    default:
        // Any other type is formatted through intValue, so a type intValue does not read comes
        // back as "0".
        return QString::number(intValue(index));
    }
}

} // namespace FbEngine
