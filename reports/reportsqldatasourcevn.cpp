/*
 * An SQL data source for reports that, once bound to report parameters, runs their statement and
 * reshapes what it returns. Chosen columns are translated, level names and listed columns get
 * rhythm markup expanded in US or other note naming, and up to four named columns the query lacks
 * are added after its own. open resolves every column position and the added list afresh;
 * columnCount, columnIndexByName, columnName and value then present own and added columns as one
 * row. Unbound, open, columnCount, columnName and value defer to the base.
 */
#include "reports/reportsqldatasourcevn.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/dbconstants.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "records/curriculum/courseentry.h"
#include "theory/duration.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

RKReportSQLDataSourceVN::RKReportSQLDataSourceVN(QObject *parent)
    : RKReportSQLDataSource(parent), m_rhythmUS(defaultRhythmUS())
{
}

// A setting of 0 or more wins, 0 giving 0 and any positive value 1; a negative setting leaves it
// to the system locale, where the United States or Canada give 1.
int RKReportSQLDataSourceVN::defaultRhythmUS()
{
    const int setting = TProgramSettings::instance()->langRhythm;
    if (setting >= 0)
        return setting ? 1 : 0;
    const QLocale::Country country = QLocale::system().country();
    return country == QLocale::UnitedStates || country == QLocale::Canada ? 1 : 0;
}

// Binding marks the source as the program's and sets both spec text and statement; a null params
// gives an empty statement.
void RKReportSQLDataSourceVN::setQuery(TReportParams *params, const QString &connectionName)
{
    m_params = params;
    m_bound = true;
    setConnectionMode(InternalConnection);
    setConnectionID(connectionName.isEmpty() ? mainConnectionName : connectionName);
    const QString sql = params ? params->sql : QString();
    setSpecText(sql);
    setStatement(sql);
}

// The copy keeps the source's parent and settings, but the final setQuery replaces its connection
// mode, connection id and spec text: the result always runs the parameters' statement on the main
// connection.
RKReportSQLDataSourceVN *RKReportSQLDataSourceVN::createFrom(const RKReportSQLDataSource *source, TReportParams *params)
{
    auto *made = new RKReportSQLDataSourceVN(source->parent());
    made->setConnectionMode(source->connectionMode());
    made->setDataSourceType(source->dataSourceType());
    made->setAllowEmpty(source->allowEmpty());
    made->setId(source->id());
    made->setLocationType(source->locationType());
    made->setOpenRole(source->openRole());
    made->setSpecText(source->specText());
    made->setRecordFilter(source->recordFilter());
    made->setLocation(source->location());
    made->setParentID(source->parentID());
    made->setDescription(source->description());
    made->setEncoding(source->encoding());
    made->setEnabled(source->isEnabled());
    made->setForwardOnly(source->isForwardOnly());
    made->setErrorHandler(source->errorHandler());
    made->setConnectionID(source->connectionID());
    made->setHost(source->host());
    made->setDatabaseName(source->databaseName());
    made->setUserName(source->userName());
    made->setPassword(source->password());
    made->setPort(source->port());
    made->setDriver(source->driver());
    made->setConnectOptions(source->connectOptions());
    made->setQuery(params, QString());
    return made;
}

// Asks the base alone, so an added column never matches; open uses it to learn whether the query
// itself has a column.
int RKReportSQLDataSourceVN::ownIndex(const char *name) const
{
    return RKReportSQLDataSource::columnIndexByName(QLatin1String(name));
}

bool RKReportSQLDataSourceVN::open()
{
    // Everything cached from an earlier open is reset, so a reopen never uses stale positions.
    m_rhythmUS = defaultRhythmUS();
    m_rhythmColumns.clear();
    m_translatedColumns.clear();
    m_derivedNames.clear();
    m_derivedKinds.clear();
    m_ownCount = 0;
    m_syllabusNum = m_syllabusName = m_levelName = m_entryType = m_topicNum = -1;
    m_classNameColumn = m_topicNameColumn = m_entryTypeDescColumn = m_numberColumn = m_rhythmUSColumn = -1;
    // Unbound sources open as the base opens them, with no added columns.
    if (!m_bound)
        return RKReportSQLDataSource::open();
    // The statement is read from params again at each open, so a change to params->sql after
    // setQuery still takes effect.
    if (m_params) {
        setSpecText(m_params->sql);
        setStatement(m_params->sql);
    }
    if (!RKReportSQLDataSource::open() || !query())
        return false;
    m_ownCount = RKReportSQLDataSource::columnCount();
    m_rhythmUSColumn = ownIndex("RHYTHM_US");
    if (m_params)
        for (const QString &name : qAsConst(m_params->rhythmColumns))
            m_rhythmColumns << RKReportSQLDataSource::columnIndexByName(name);
    m_syllabusNum = ownIndex("SYLLABUS_NUM");
    m_syllabusName = ownIndex("SYLLABUS_NAME");
    m_levelName = ownIndex("LEVEL_NAME");
    m_entryType = ownIndex("ENTRY_TYPE");
    m_topicNum = ownIndex("TOPIC_NUM");
    m_classNameColumn = ownIndex("CLASS_NAME");
    m_topicNameColumn = ownIndex("TOPIC_NAME");
    m_entryTypeDescColumn = ownIndex("ENTRY_TYPE_DESC");
    m_numberColumn = ownIndex("COURSE_NUM");
    // COURSE_NUM is preferred; TEST_NUM is used only when the query has no COURSE_NUM.
    if (m_numberColumn < 0)
        m_numberColumn = ownIndex("TEST_NUM");
    // Names the query does not return are dropped.
    if (m_params)
        for (auto it = m_params->translatedColumns.cbegin(); it != m_params->translatedColumns.cend(); ++it) {
            const int position = RKReportSQLDataSource::columnIndexByName(it.key());
            if (position >= 0)
                m_translatedColumns.insert(position, it.value());
        }
    // A column is added only when the query lacks it, in call order: ten own columns without
    // SYLLABUS_NAME and TOPIC_NAME put SYLLABUS_NAME at 10 and TOPIC_NAME at 11.
    auto derive = [&](const char *name, int kind) {
        if (ownIndex(name) < 0) {
            m_derivedNames << QLatin1String(name);
            m_derivedKinds << kind;
        }
    };
    derive("SYLLABUS_NAME", dvSyllabusName);
    derive("LEVEL_NAME", dvLevelName);
    derive("ENTRY_TYPE_DESC", dvEntryTypeDesc);
    derive("TOPIC_NAME", dvTopicName);
    m_topicNames.clear();
    // Topic names load only when the query has TOPIC_NUM and G_TOPICS exists; a failed select
    // leaves the map empty, and added topic names then come out empty.
    if (m_topicNum >= 0) {
        const QSqlDatabase connection = QSqlDatabase::database(connectionID(), false);
        if (tableExists(connection, QStringLiteral("G_TOPICS"))) {
            QSqlQuery topics(connection);
            // Shown as the program shows topic names: translated.
            if (topics.exec(QStringLiteral("select TOPIC_NUM, TOPIC_NAME from G_TOPICS")))
                while (topics.next())
                    m_topicNames.insert(topics.value(0).toInt(),
                                        translateInNamedContext("g_topics.topic_name", topics.value(1).toString()));
        }
    }
    return true;
}

int RKReportSQLDataSourceVN::columnCount() const
{
    if (!m_bound)
        return RKReportSQLDataSource::columnCount();
    return m_ownCount + m_derivedNames.size();
}

// Own columns are looked up first, so a query column wins; added names match after upper-casing,
// so "topic_name" finds TOPIC_NAME.
int RKReportSQLDataSourceVN::columnIndexByName(const QString &name) const
{
    const int own = RKReportSQLDataSource::columnIndexByName(name);
    if (own >= 0)
        return own;
    const int derived = m_derivedNames.indexOf(name.toUpper());
    return derived < 0 ? -1 : m_ownCount + derived;
}

QString RKReportSQLDataSourceVN::columnName(int column) const
{
    if (!m_bound || column < m_ownCount)
        return RKReportSQLDataSource::columnName(column);
    return m_derivedNames.value(column - m_ownCount);
}

// Reads the number from the current row of the query.
QVariant RKReportSQLDataSourceVN::derivedValue(int kind) const
{
    switch (kind) {
    case dvEntryTypeDesc:
        return m_entryType >= 0 ? courseEntryTypeName(RKReportSQLDataSource::value(m_entryType).toInt()) : QString();
    case dvTopicName:
        return m_topicNum >= 0 ? m_topicNames.value(RKReportSQLDataSource::value(m_topicNum).toInt()) : QString();
    // Other kinds, the added syllabus and level names among them, give an empty string.
    default:
        return QString();
    }
}

QVariant RKReportSQLDataSourceVN::value(int column, bool *ok, int role) const
{
    if (!m_bound)
        return RKReportSQLDataSource::value(column, ok, role);
    // The header role asks for the column's name.
    if (role == -5)
        return columnName(column);
    // An added position past the list gives ok false and an empty string.
    if (column >= m_ownCount) {
        if (ok)
            *ok = column - m_ownCount < m_derivedNames.size();
        return derivedValue(m_derivedKinds.value(column - m_ownCount, -1));
    }
    const int position = column;
    const QVariant raw = RKReportSQLDataSource::value(position, ok, role);
    // Null or invalid values come back untouched, with no translation or expansion.
    if (!raw.isValid() || raw.isNull())
        return raw;
    // Level names name their note values and bars through markup, in the syllabus's terms.
    const bool rhythm = m_rhythmColumns.contains(position) || (position == m_levelName && m_levelName >= 0);
    // Columns listed for translation go first; supplied syllabus and level names next; otherwise
    // only rhythm expansion applies.
    if (m_translatedColumns.contains(position)) {
        const QVariant text = translated(position, raw);
        return rhythm ? rhythmExpanded(text) : text;
    }
    // Names of supplied syllabi and their levels are shown translated.
    if ((position == m_syllabusName || position == m_levelName) && m_syllabusNum >= 0) {
        const QVariant number = RKReportSQLDataSource::value(m_syllabusNum);
        if (!number.isNull() && isSuppliedNumber(number.toInt())) {
            // The two context indexes are looked up once, on the first call, and then kept.
            static const int syllabusContext = translationContextIndex("g_syllabus.syllabus_name");
            static const int levelContext = translationContextIndex("g_level.level_name");
            const int context = position == m_syllabusName ? syllabusContext : levelContext;
            if (context >= 0) {
                const QVariant text = translateDatabaseText(context, raw.toString());
                return rhythm ? rhythmExpanded(text) : text;
            }
        }
    }
    return rhythm ? rhythmExpanded(raw) : raw;
}

// Name columns are always translated; otherwise a course or test number must be in
// translatedCourseTests, else a syllabus number in translatedSyllabi, else the column is always
// translated. A number that is not an integer stops translation.
QVariant RKReportSQLDataSourceVN::translated(int column, const QVariant &raw) const
{
    if (!raw.isValid() || raw.isNull() || !m_params)
        return raw;
    auto numberIn = [this](int position, const QList<int> &numbers) {
        bool isNumber = false;
        const int number = RKReportSQLDataSource::value(position).toInt(&isNumber);
        return isNumber && numbers.contains(number);
    };
    bool translate;
    if (column == m_classNameColumn || column == m_topicNameColumn || column == m_entryTypeDescColumn
        || column == m_syllabusName || column == m_levelName)
        translate = true;
    else if (m_numberColumn >= 0)
        translate = numberIn(m_numberColumn, m_params->translatedCourseTests);
    else if (m_syllabusNum >= 0)
        translate = numberIn(m_syllabusNum, m_params->translatedSyllabi);
    else
        translate = true;
    return translate ? QVariant(translateDatabaseText(m_translatedColumns.value(column), raw.toString())) : raw;
}

// m_rhythmUS changes with the rows: a syllabus number in syllabusRhythmUS sets it, or, without
// SYLLABUS_NUM, a RHYTHM_US value does. When neither applies the last value stays: with {3: true},
// a row of syllabus 3 sets 1 and a following row of syllabus 5 keeps 1.
QVariant RKReportSQLDataSourceVN::rhythmExpanded(const QVariant &value) const
{
    auto integerAt = [this](int position, int *number) {
        const QVariant v = RKReportSQLDataSource::value(position);
        bool isNumber = false;
        *number = v.isNull() ? 0 : v.toInt(&isNumber);
        return !v.isNull() && isNumber;
    };
    int number = 0;
    if (m_syllabusNum >= 0) {
        if (m_params && integerAt(m_syllabusNum, &number) && m_params->syllabusRhythmUS.contains(number))
            m_rhythmUS = m_params->syllabusRhythmUS.value(number) ? 1 : 0;
    } else if (m_rhythmUSColumn >= 0 && integerAt(m_rhythmUSColumn, &number)) {
        m_rhythmUS = number != 0 ? 1 : 0;
    }
    return TDuration::expandMarkup(value.toString(), m_rhythmUS);
}
