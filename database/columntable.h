#pragma once
// A record's columns described once: each column names its member, its null rule and, for texts that
// supplied records translate, where the stored text is kept. The one table reads a result row into the
// record and binds the record's values to a generated statement, so the two never disagree.
//
//     static const TColumnTable<TCourse> columns = [] {
//         TColumnTable<TCourse> t;
//         t.key("COURSE_NUM", &TCourse::COURSE_NUM);
//         t.text("COURSE_NAME", &TCourse::COURSE_NAME).stored(&TCourse::storedName);
//         t.integer("LESSON_TOPIC_NUM", &TCourse::LESSON_TOPIC_NUM).nullIf(0);
//         return t;
//     }();
//     columns.read(query, positions, *course);      // positions found once per result
//     columns.bind(query, *course, keysOnly);        // in bindValues
#include "core/texthelpers.h"
#include "database/sqlquery.h"
#include "database/translationcontext.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <utility>
#include <vector>

// Where each column of a table sits in one result; -1 for a column the result lacks (its member is
// kept). Found once per result.
struct TColumnPositions
{
    QVector<int> index;
};

template <typename R>
class TColumnTable
{
public:
    template <typename V>
    using Getter = std::function<V(const R &)>;
    template <typename V>
    using Setter = std::function<void(R &, const V &)>;

    // One column; the modifiers return the column, so a description reads as one line.
    class Column
    {
    public:
        // Bound as NULL when the value equals `value` (ints and bools).
        Column &nullIf(QVariant value)
        {
            m_nullValue = std::move(value);
            return *this;
        }
        // Texts: an empty text is bound as NULL.
        Column &nullWhenEmpty()
        {
            m_nullWhenEmpty = true;
            return *this;
        }
        // Bound as NULL whenever the record says so.
        Column &nullWhen(std::function<bool(const R &)> rule)
        {
            m_nullWhen = std::move(rule);
            return *this;
        }
        // Texts of supplied records: `storedMember` keeps the text as stored (the translation source),
        // the column's member what the program shows. Reading fills both (the shown text translated
        // in `context` when one is given, "table.column"); binding writes the stored text of a
        // supplied record and the shown text of a school's own.
        Column &stored(QString R::*storedMember, const char *context = nullptr)
        {
            m_stored = storedMember;
            m_context = context;
            return *this;
        }
        // Read from results but never bound (a derived or read-only column).
        Column &readOnly()
        {
            m_bound = false;
            return *this;
        }
        // Bound but not read back (a column the record writes and never reads).
        Column &bindOnly()
        {
            m_read = false;
            return *this;
        }
        // Date-times: the stored clock time is UTC, so a value read is marked as UTC.
        Column &utc()
        {
            auto set = m_set;
            m_set = [set](R &r, const QVariant &v) {
                QDateTime t = v.toDateTime();
                if (!t.isNull())
                    t.setTimeSpec(Qt::UTC);
                set(r, QVariant(t));
            };
            return *this;
        }

    private:
        friend class TColumnTable;
        QString m_name;
        QString m_bindName;
        bool m_key = false;
        bool m_bound = true;
        bool m_read = true;
        bool m_nullWhenEmpty = false;
        QVariant m_nullValue;
        std::function<bool(const R &)> m_nullWhen;
        QString R::*m_stored = nullptr;
        QString R::*m_shown = nullptr;
        const char *m_context = nullptr;
        std::function<void(R &, const QVariant &)> m_set;
        std::function<QVariant(const R &)> m_get;
    };

    using Positions = TColumnPositions;

    // ---- describing
    Column &key(const char *name, int R::*member) { return markKey(integer(name, member)); }
    Column &key(const char *name, QString R::*member) { return markKey(text(name, member)); }
    Column &key(const char *name, Getter<int> get, Setter<int> set)
    {
        return markKey(integer(name, std::move(get), std::move(set)));
    }
    Column &integer(const char *name, int R::*member)
    {
        return integer(name, [member](const R &r) { return r.*member; }, [member](R &r, const int &v) { r.*member = v; });
    }
    Column &integer(const char *name, Getter<int> get, Setter<int> set)
    {
        return add(name, [set](R &r, const QVariant &v) { set(r, v.toInt()); },
                   [get](const R &r) { return QVariant(get(r)); });
    }
    // Booleans are stored as 0 and 1.
    Column &boolean(const char *name, bool R::*member)
    {
        return boolean(name, [member](const R &r) { return r.*member; }, [member](R &r, const bool &v) { r.*member = v; });
    }
    Column &boolean(const char *name, Getter<bool> get, Setter<bool> set)
    {
        return add(name, [set](R &r, const QVariant &v) { set(r, v.toInt() != 0); },
                   [get](const R &r) { return QVariant(get(r) ? 1 : 0); });
    }
    Column &text(const char *name, QString R::*member)
    {
        Column &c = text(name, [member](const R &r) { return r.*member; },
                         [member](R &r, const QString &v) { r.*member = v; });
        c.m_shown = member;
        return c;
    }
    Column &text(const char *name, Getter<QString> get, Setter<QString> set)
    {
        return add(name, [set](R &r, const QVariant &v) { set(r, v.toString()); },
                   [get](const R &r) { return QVariant(get(r)); });
    }
    Column &real(const char *name, double R::*member)
    {
        return add(name, [member](R &r, const QVariant &v) { r.*member = v.toDouble(); },
                   [member](const R &r) { return QVariant(r.*member); });
    }
    // Invalid dates and null date-times are bound as NULL.
    Column &date(const char *name, QDate R::*member)
    {
        return add(name, [member](R &r, const QVariant &v) { r.*member = v.toDate(); },
                   [member](const R &r) { return (r.*member).isValid() ? QVariant(r.*member) : QVariant(); });
    }
    Column &dateTime(const char *name, QDateTime R::*member)
    {
        return add(name, [member](R &r, const QVariant &v) { r.*member = v.toDateTime(); },
                   [member](const R &r) { return (r.*member).isNull() ? QVariant() : QVariant(r.*member); });
    }
    Column &bytes(const char *name, QByteArray R::*member)
    {
        return add(name, [member](R &r, const QVariant &v) { r.*member = v.toByteArray(); },
                   [member](const R &r) { return QVariant(r.*member); });
    }
    // Anything else: the record converts its own value.
    Column &custom(const char *name, Getter<QVariant> get, Setter<QVariant> set)
    {
        return add(name, [set](R &r, const QVariant &v) { set(r, v); }, std::move(get));
    }

    // Whether a record is supplied with the program (its texts are translated and saved as stored);
    // by default its first key is a supplied number (below 1000000).
    void setSupplied(std::function<bool(const R &)> supplied) { m_supplied = std::move(supplied); }

    // ---- using
    QStringList names() const
    {
        QStringList list;
        for (const Column &c : m_columns)
            list << c.m_name;
        return list;
    }

    Positions positions(const QSqlRecord &record) const
    {
        Positions p;
        p.index.reserve(int(m_columns.size()));
        for (const Column &c : m_columns)
            p.index.append(c.m_read ? record.indexOf(c.m_name) : -1);
        return p;
    }

    void read(const QSqlQuery &query, const Positions &positions, R &record) const
    {
        for (int i = 0; i < int(m_columns.size()); ++i) {
            const int at = positions.index.at(i);
            if (at < 0)
                continue;
            const Column &c = m_columns[size_t(i)];
            const QVariant value = query.value(at);
            c.m_set(record, value);
            if (c.m_stored) {
                const QString storedText = value.toString();
                record.*(c.m_stored) = storedText;
                if (c.m_context && c.m_shown && isSupplied(record))
                    record.*(c.m_shown) = translateInNamedContext(c.m_context, storedText);
            }
        }
    }
    void read(const QSqlQuery &query, R &record) const { read(query, positions(query.record()), record); }

    void bind(TSqlQuery &query, const R &record, bool keysOnly) const
    {
        int supplied = -1; // found on the first stored text
        for (const Column &c : m_columns) {
            if (!c.m_bound || (keysOnly && !c.m_key))
                continue;
            if (c.m_stored && supplied < 0)
                supplied = isSupplied(record) ? 1 : 0;
            QVariant value = (c.m_stored && supplied == 1) ? QVariant(record.*(c.m_stored)) : c.m_get(record);
            if ((c.m_nullWhen && c.m_nullWhen(record)) || (c.m_nullWhenEmpty && value.toString().isEmpty())
                || (c.m_nullValue.isValid() && value == c.m_nullValue))
                value = QVariant();
            query.QSqlQuery::bindValue(c.m_bindName, value);
        }
    }

    // The named columns' values copied from one record into another; other columns are untouched.
    void copy(const R &from, R &to, const QStringList &names) const
    {
        for (const Column &c : m_columns)
            if (names.contains(c.m_name, Qt::CaseInsensitive))
                c.m_set(to, c.m_get(from));
    }
    // Whether any of the named columns holds another value in the two records.
    bool differ(const R &a, const R &b, const QStringList &names) const
    {
        for (const Column &c : m_columns)
            if (names.contains(c.m_name, Qt::CaseInsensitive) && c.m_get(a) != c.m_get(b))
                return true;
        return false;
    }

    bool isSupplied(const R &record) const
    {
        if (m_supplied)
            return m_supplied(record);
        for (const Column &c : m_columns)
            if (c.m_key)
                return isSuppliedNumber(c.m_get(record).toInt());
        return false;
    }

private:
    Column &add(const char *name, std::function<void(R &, const QVariant &)> set, std::function<QVariant(const R &)> get)
    {
        Column c;
        c.m_name = QLatin1String(name);
        c.m_bindName = QLatin1Char(':') + c.m_name;
        c.m_set = std::move(set);
        c.m_get = std::move(get);
        m_columns.push_back(std::move(c));
        return m_columns.back();
    }
    Column &markKey(Column &c)
    {
        c.m_key = true;
        return c;
    }

    // Columns live in a vector that only grows while the table is described; the references the
    // describing calls return are used before the next column is added.
    std::vector<Column> m_columns;
    std::function<bool(const R &)> m_supplied;
};
