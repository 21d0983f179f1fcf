/*
 * Turns what the program and a script worker send each other into frame bodies and back. A request
 * is a 4-byte time limit followed by the code's raw UTF-16 units, with no length of its own, since
 * the body's end ends it. A reply is one kind byte, followed for Value and Thrown by a tree of
 * tagged values that putValue writes recursively. Reader walks a received body and checks every
 * read against the bytes left, while getValue rebuilds the tree and refuses unknown tags and
 * nesting past kMaxDepth. Numbers are copied in host byte order, so both ends must share one
 * layout.
 */
#include "reportkit/reportscriptwire.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <cstring>

namespace RKScriptWire {

namespace {

// Each tag is the first byte of a written value; getValue maps the same numbers back, so the two
// switches must change together.
enum Tag : quint8 {
    InvalidTag = 0,
    NullTag = 1,
    FalseTag = 2,
    TrueTag = 3,
    IntTag = 4,
    LongTag = 5,
    DoubleTag = 6,
    StringTag = 7,
    ListTag = 8,
    MapTag = 9,
    DateTimeTag = 10,
    PatternTag = 11,
    BytesTag = 12
};

template <typename T>
void put(QByteArray &out, T value)
{
    // Appends the value's raw bytes, so a qint32 always takes 4 bytes and a double 8.
    out.append(reinterpret_cast<const char *>(&value), int(sizeof value));
}

void putString(QByteArray &out, const QString &text)
{
    // The length counts UTF-16 code units, not bytes: "ab" writes 2, then 4 bytes of text.
    put<quint32>(out, quint32(text.size()));
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

void putValue(QByteArray &out, const QVariant &value)
{
    switch (int(value.userType())) {
    case QMetaType::Nullptr:
        put<quint8>(out, NullTag);
        return;
    case QMetaType::Bool:
        put<quint8>(out, value.toBool() ? TrueTag : FalseTag);
        return;
    case QMetaType::Int:
        put<quint8>(out, IntTag);
        put<qint32>(out, value.toInt());
        return;
    // Every UInt fits a qint64 exactly and travels as a long; a ULongLong may not, so it becomes a
    // double and loses precision above 2^53.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        put<quint8>(out, LongTag);
        put<qint64>(out, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        put<quint8>(out, DoubleTag);
        put<double>(out, value.toDouble());
        return;
    case QMetaType::QString:
        put<quint8>(out, StringTag);
        putString(out, value.toString());
        return;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        put<quint8>(out, ListTag);
        put<quint32>(out, quint32(list.size()));
        for (const QVariant &item : list)
            putValue(out, item);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        put<quint8>(out, MapTag);
        put<quint32>(out, quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            putString(out, it.key());
            putValue(out, it.value());
        }
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        put<quint8>(out, DateTimeTag);
        // An invalid date still writes all four fields, so the record always takes 1+1+8+1+4 bytes
        // after its tag.
        put<quint8>(out, time.isValid() ? 1 : 0);
        put<qint64>(out, time.isValid() ? time.toMSecsSinceEpoch() : 0);
        // Dates come as local time or as UTC; a fixed offset is kept as one.
        const Qt::TimeSpec spec = time.timeSpec();
        // Codes are 0 for local time, 1 for UTC and 2 for a fixed offset; any other spec is
        // written as local time, and getValue refuses codes above 2.
        put<quint8>(out, spec == Qt::UTC ? 1 : spec == Qt::OffsetFromUTC ? 2 : 0);
        put<qint32>(out, spec == Qt::OffsetFromUTC ? time.offsetFromUtc() : 0);
        return;
    }
    case QMetaType::QRegularExpression: {
        const QRegularExpression pattern = value.toRegularExpression();
        put<quint8>(out, PatternTag);
        putString(out, pattern.pattern());
        put<quint32>(out, quint32(pattern.patternOptions()));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        put<quint8>(out, BytesTag);
        put<quint32>(out, quint32(bytes.size()));
        out.append(bytes);
        return;
    }
    // Types without a case, an invalid QVariant included, are read back as an invalid QVariant.
    default:
        put<quint8>(out, InvalidTag);
        return;
    }
}

// Reads from a body, never past its end.
class Reader
{
public:
    explicit Reader(const QByteArray &body) : m_data(body.constData()), m_left(size_t(body.size())) {}

    template <typename T>
    bool get(T *value)
    {
        if (m_left < sizeof(T))
            return false;
        std::memcpy(value, m_data, sizeof(T));
        skip(sizeof(T));
        return true;
    }
    bool getString(QString *text)
    {
        quint32 length = 0;
        // Comparing against half the remaining bytes ignores an odd trailing byte: with 5 bytes
        // left, a length of 3 is refused and a length of 2 is accepted.
        if (!get(&length) || m_left / 2 < length)
            return false;
        *text = QString(reinterpret_cast<const QChar *>(m_data), int(length));
        skip(size_t(length) * 2);
        return true;
    }
    bool getBytes(QByteArray *bytes)
    {
        quint32 length = 0;
        if (!get(&length) || m_left < length)
            return false;
        *bytes = QByteArray(m_data, int(length));
        skip(length);
        return true;
    }
    // Every element takes at least one byte: a count can be checked before anything is made.
    bool getCount(quint32 *count)
    {
        // A count is checked before any list is reserved. For example, a count of 1000 with 10
        // bytes left is refused, so a forged count cannot cause a huge allocation.
        return get(count) && *count <= m_left;
    }
    bool atEnd() const { return m_left == 0; }

private:
    void skip(size_t n)
    {
        m_data += n;
        m_left -= n;
    }

    const char *m_data;
    size_t m_left;
};

ReadStatus getValue(Reader &in, QVariant *value, int depth)
{
    // Depth 0 is the reply's top value and each list or map level adds one, so a tree of kMaxDepth
    // + 2 levels is refused rather than recursing further.
    if (depth > kMaxDepth)
        return ReadTooDeep;
    quint8 tag = 0;
    if (!in.get(&tag))
        return ReadBroken;
    switch (tag) {
    case InvalidTag:
        *value = QVariant();
        return ReadOk;
    case NullTag:
        *value = QVariant::fromValue(nullptr);
        return ReadOk;
    case FalseTag:
    case TrueTag:
        *value = tag == TrueTag;
        return ReadOk;
    case IntTag: {
        qint32 n = 0;
        if (!in.get(&n))
            return ReadBroken;
        *value = int(n);
        return ReadOk;
    }
    case LongTag: {
        qint64 n = 0;
        if (!in.get(&n))
            return ReadBroken;
        *value = qlonglong(n);
        return ReadOk;
    }
    case DoubleTag: {
        double d = 0;
        if (!in.get(&d))
            return ReadBroken;
        *value = d;
        return ReadOk;
    }
    case StringTag: {
        QString text;
        if (!in.getString(&text))
            return ReadBroken;
        *value = text;
        return ReadOk;
    }
    case ListTag: {
        quint32 count = 0;
        if (!in.getCount(&count))
            return ReadBroken;
        QVariantList list;
        // This is bounded by getCount, which rules out a count larger than the bytes left.
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            const ReadStatus status = getValue(in, &item, depth + 1);
            if (status != ReadOk)
                return status;
            list.append(item);
        }
        *value = list;
        return ReadOk;
    }
    case MapTag: {
        quint32 count = 0;
        if (!in.getCount(&count))
            return ReadBroken;
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant item;
            if (!in.getString(&key))
                return ReadBroken;
            const ReadStatus status = getValue(in, &item, depth + 1);
            if (status != ReadOk)
                return status;
            // A repeated key replaces the earlier entry, so the map can end up with fewer entries
            // than count.
            map.insert(key, item);
        }
        *value = map;
        return ReadOk;
    }
    case DateTimeTag: {
        quint8 valid = 0;
        qint64 msecs = 0;
        quint8 spec = 0;
        qint32 offset = 0;
        // All four fields are read before anything is checked, so an invalid date is consumed at
        // the same size it was written with.
        if (!in.get(&valid) || !in.get(&msecs) || !in.get(&spec) || !in.get(&offset) || spec > 2)
            return ReadBroken;
        if (!valid)
            *value = QDateTime();
        else if (spec == 2)
            *value = QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
        else
            *value = QDateTime::fromMSecsSinceEpoch(msecs, spec == 1 ? Qt::UTC : Qt::LocalTime);
        return ReadOk;
    }
    case PatternTag: {
        QString pattern;
        quint32 options = 0;
        if (!in.getString(&pattern) || !in.get(&options))
            return ReadBroken;
        *value = QRegularExpression(pattern, QRegularExpression::PatternOptions(int(options)));
        return ReadOk;
    }
    case BytesTag: {
        QByteArray bytes;
        if (!in.getBytes(&bytes))
            return ReadBroken;
        *value = bytes;
        return ReadOk;
    }
    default:
        return ReadBroken;
    }
}

} // namespace

QByteArray request(int timeLimitMs, const QString &code)
{
    QByteArray body;
    // This reserves the 4-byte limit plus 2 bytes per code unit, with a little room to spare.
    body.reserve(8 + code.size() * 2);
    put<qint32>(body, qint32(timeLimitMs));
    body.append(reinterpret_cast<const char *>(code.utf16()), code.size() * 2);
    return body;
}

bool readRequest(const QByteArray &body, int *timeLimitMs, QString *code)
{
    Reader in(body);
    qint32 limit = 0;
    // The request is refused when the limit is zero or negative, or when the code part has an odd
    // byte count; a 9-byte body, for instance, leaves 5 code bytes, which do not make whole
    // characters.
    if (!in.get(&limit) || limit <= 0 || (body.size() - 4) % 2 != 0)
        return false;
    *timeLimitMs = limit;
    *code = QString(reinterpret_cast<const QChar *>(body.constData() + 4), (body.size() - 4) / 2);
    return true;
}

QByteArray reply(Reply kind, const QVariant &value)
{
    QByteArray body;
    put<quint8>(body, kind);
    // All other kinds are the kind byte alone, and the value passed in is ignored.
    if (kind == Value || kind == Thrown)
        putValue(body, value);
    return body;
}

ReadStatus readReply(const QByteArray &body, Reply *kind, QVariant *value)
{
    Reader in(body);
    quint8 k = 0;
    // Kinds outside Ready..TooLarge, 0 included, make the reply broken before anything else is
    // read.
    if (!in.get(&k) || k < Ready || k > TooLarge)
        return ReadBroken;
    *kind = Reply(k);
    *value = QVariant();
    if (k == Value || k == Thrown) {
        const ReadStatus status = getValue(in, value, 0);
        if (status != ReadOk)
            return status;
    }
    // The body must be used up exactly; any byte left after the value marks the reply as broken.
    return in.atEnd() ? ReadOk : ReadBroken;
}

QByteArray frameHeader(quint32 length)
{
    QByteArray header;
    // Like every number here, the length is in host order; it is not compared with kMaxFrame on
    // this side.
    put<quint32>(header, length);
    return header;
}

// The header must point at 4 readable bytes. The length is returned unchecked, so callers compare
// it with their own limit before reading the body.
quint32 frameLength(const char *header)
{
    quint32 length = 0;
    std::memcpy(&length, header, sizeof length);
    return length;
}

} // namespace RKScriptWire
