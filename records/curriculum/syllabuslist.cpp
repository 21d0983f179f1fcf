/*
 * Fills the syllabus list from the database and answers which syllabi to offer. load runs loadFrom
 * once, or twice in cloud mode with local content: supplied syllabi from the local connection,
 * then school syllabi from the main one. Each loadFrom reads the syllabus rows first. It then
 * attaches drill options, solfege, chord symbols, groupings, levels and countries from separate
 * joined statements through TSyllabusRowMatcher. The offer filters share offeredWithoutPlace and
 * read the running edition and cloud entry from TProgramSettings. Copying runs a database
 * procedure, rereads the new row with readSyllabus and appends it before sorting by SORT_KEY.
 */
#include "records/curriculum/syllabuslist.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "core/cloudprograminfo.h"
#include "records/curriculum/topicdirectory.h"

#include <QSqlRecord>
#include <algorithm>

namespace {
// Finds the syllabus of a row by number, reusing the previous match while the number repeats.
class TSyllabusRowMatcher
{
public:
    // Holds the list by reference; it is only made on the stack inside loadFrom, while the list it
    // searches is being filled.
    explicit TSyllabusRowMatcher(const TSyllabusList &list) : m_list(list) {}
    // Returns the cached syllabus when the number equals the previous call's, so rows ordered by
    // syllabus number cost one linear find per syllabus. A number not in the list yields null, and
    // that null is cached too, so every following row of the same unknown syllabus is skipped
    // without a search.
    TSyllabus *match(int number)
    {
        // m_started forces a lookup on the first call even when the number equals the initial
        // m_number of 0.
        if (!m_started || number != m_number) {
            m_started = true;
            m_number = number;
            m_syllabus = m_list.find(number);
        }
        return m_syllabus;
    }

private:
    const TSyllabusList &m_list;
    bool m_started = false;
    int m_number = 0;
    TSyllabus *m_syllabus = nullptr;
};

// A HIDDEN syllabus is hidden from every edition except 0 and 3; a syllabus without HIDDEN is
// never hidden here.
bool syllabusEditionHides(const TSyllabus *syllabus)
{
    const int edition = TProgramSettings::instance()->appNum();
    return syllabus->HIDDEN && edition != 0 && edition != 3;
}
} // namespace

// Builds the filter shared by the load statements, joining its conditions with and. With keyword
// "where", number 5, includeThree false and origin roAll the result is " where (s.SYLLABUS_NUM =
// 5) and (s.SYLLABUS_NUM <> 3) ".
QString TSyllabusList::syllabusWhereClause(const QString &keyword, bool includeThree, int origin, int number)
{
    QStringList conditions;
    if (number != 0)
        conditions << QStringLiteral("(s.SYLLABUS_NUM = %1)").arg(number);
    if (!includeThree)
        conditions << QStringLiteral("(s.SYLLABUS_NUM <> %1)").arg(3);
    if (origin == roSupplied)
        conditions << suppliedNumberFilter(QStringLiteral("s.SYLLABUS_NUM"));
    else if (origin == roSchool)
        conditions << userNumberFilter(QStringLiteral("s.SYLLABUS_NUM"));
    // No conditions give an empty string and drop the keyword too, so callers can append the
    // result unconditionally without leaving a bare "where".
    if (conditions.isEmpty())
        return QString();
    const QString joined = conditions.join(QStringLiteral(" and "));
    // An empty keyword gives the bare conditions, still padded with spaces.
    if (keyword.isEmpty())
        return QStringLiteral(" ") + joined + QStringLiteral(" ");
    return QStringLiteral(" ") + keyword + QStringLiteral(" ") + joined + QStringLiteral(" ");
}

// Clears the list before reading, so earlier syllabi and their levels are dropped. ok reflects the
// first failing pass, and translate runs even when a read failed.
bool TSyllabusList::load(TTaskResult &result, const QSqlDatabase &mainConnection, const ITopicDirectory *topics,
                         bool includeThree)
{
    clear();
    owning = true;
    bool ok;
    TProgramSettings *settings = TProgramSettings::instance();
    // Each pass is ordered on its own, so sort merges the local supplied syllabi and the main
    // school syllabi by SORT_KEY. The second pass runs only if the first succeeded.
    if (settings->cloudWithLocalContent()) {
        const QSqlDatabase local = QSqlDatabase::database(QStringLiteral("velnor5local"));
        ok = loadFrom(result, local, topics, includeThree, roSupplied, 0);
        if (ok)
            ok = loadFrom(result, mainConnection, topics, includeThree, roSchool, 0);
        sort();
    } else {
        // Otherwise one pass reads every syllabus, supplied and school, from the main connection.
        ok = loadFrom(result, mainConnection, topics, includeThree, roAll, 0);
    }
    translate();
    return ok;
}

// Appends to the list without clearing it, which lets load call it twice. Each child statement is
// ordered by syllabus number so the row matcher finds each syllabus once. Rows whose syllabus is
// not in the list are ignored. Any failing statement returns false at once and keeps whatever was
// already appended.
bool TSyllabusList::loadFrom(TTaskResult &result, const QSqlDatabase &connection, const ITopicDirectory *topics,
                             bool includeThree, int origin, int syllabusNumber)
{
    TSqlQuery query(connection);
    // Syllabus rows.
    if (!query.execSql(result, QStringLiteral("select s.* from G_SYLLABUS s")
                                   + syllabusWhereClause(QStringLiteral("where"), includeThree, origin, syllabusNumber)
                                   + QStringLiteral(" order by upper(s.SORT_KEY), upper(s.SYLLABUS_NAME)")))
        return false;
    {
        // Column positions are looked up once from the result record and reused for every row.
        const TColumnTable<TSyllabus>::Positions positions = TSyllabus::columns().positions(query.record());
        while (query.next()) {
            auto *s = new TSyllabus;
            TSyllabus::columns().read(query, positions, *s);
            s->translate();
            append(s);
        }
    }

    // Drill options and their children (the supplied syllabi's from the main connection as well).
    if (origin != roSupplied) {
        // The drill option statements filter with roAll rather than the pass's origin. The school
        // pass on the main connection therefore also fills the drill options of supplied syllabi
        // read earlier from the local connection, while the supplied pass skips them entirely.
        const QString condition = syllabusWhereClause(QStringLiteral("and"), includeThree, roAll, syllabusNumber);
        if (!query.execSql(result, QStringLiteral("select s.SYLLABUS_NUM, gdo.* from G_SYLLABUS s, G_DRILL_OPTIONS gdo "
                                                  "where gdo.DRILL_OPTIONS_NUM = s.DRILL_OPTIONS_NUM")
                                       + condition + QStringLiteral(" order by SYLLABUS_NUM")))
            return false;
        {
            // Each of the four child statements reads its column positions first, then hands each
            // row to the syllabus it belongs to.
            const TDrillOptionsColumns columns = TDrillOptions::readFields(query);
            TSyllabusRowMatcher matcher(*this);
            while (query.next())
                if (TSyllabus *s = matcher.match(query.valueIntAt(0)))
                    s->drillOptions.readRow(query, columns);
        }
        // Within a syllabus, solfege rows arrive ordered by SYLLABLES_MOVABLE.
        if (!query.execSql(result, QStringLiteral("select s.SYLLABUS_NUM, gss.* from G_SYLLABUS s, G_DRILL_SOLFEGE gss "
                                                  "where gss.DRILL_OPTIONS_NUM = s.DRILL_OPTIONS_NUM")
                                       + condition + QStringLiteral(" order by s.SYLLABUS_NUM, gss.SYLLABLES_MOVABLE")))
            return false;
        {
            const TDrillSolfegeColumns columns = TDrillOptions::readSolfegeFields(query);
            TSyllabusRowMatcher matcher(*this);
            while (query.next())
                if (TSyllabus *s = matcher.match(query.valueIntAt(0)))
                    s->drillOptions.readSolfegeRow(query, columns);
        }
        if (!query.execSql(result, QStringLiteral("select s.SYLLABUS_NUM, cs.* from G_SYLLABUS s, G_DRILL_CHORD_SYMBOL cs "
                                                  "where cs.DRILL_OPTIONS_NUM = s.DRILL_OPTIONS_NUM")
                                       + condition + QStringLiteral(" order by s.SYLLABUS_NUM, cs.SYMBOL_NUM")))
            return false;
        {
            const TDrillChordSymbolColumns columns = TDrillOptions::readChordSymbolFields(query);
            TSyllabusRowMatcher matcher(*this);
            while (query.next())
                if (TSyllabus *s = matcher.match(query.valueIntAt(0)))
                    s->drillOptions.readChordSymbolRow(query, columns);
        }
        if (!query.execSql(result,
                           QStringLiteral("select s.SYLLABUS_NUM, tg.* from G_SYLLABUS s, G_DRILL_TIME_SIG_GROUPING tg "
                                          "where tg.DRILL_OPTIONS_NUM = s.DRILL_OPTIONS_NUM")
                               + condition + QStringLiteral(" order by s.SYLLABUS_NUM, tg.TIME_SIG_NUM, tg.GROUPING_NUM")))
            return false;
        {
            const TDrillGroupingColumns columns = TDrillOptions::readGroupingFields(query);
            TSyllabusRowMatcher matcher(*this);
            while (query.next())
                if (TSyllabus *s = matcher.match(query.valueIntAt(0)))
                    s->drillOptions.readGroupingRow(query, columns);
        }
    }

    // Levels of the topics in the edition's topic groups (editions 3 and 4 use those of edition 0).
    int edition = TProgramSettings::instance()->appNum();
    // Editions 3 and 4 read the topic groups of edition 0; any other edition uses its own number.
    if (edition == 3 || edition == 4)
        edition = 0;
    // Only shared levels (USER_NUM null) of topics in the edition's topic groups are read. The
    // where clause is built for alias s, so its column names are rewritten to the S alias of this
    // statement, including those from the number filters.
    if (!query.execSql(result, QStringLiteral("select L.* from G_SYLLABUS S, G_LEVEL L,  G_TOPIC_GROUPS TG where "
                                              "L.SYLLABUS_NUM = S.SYLLABUS_NUM and L.USER_NUM is null and "
                                              "TG.TOPIC_NUM = L.TOPIC_NUM and TG.APP_NUM = ")
                                   + QString::number(edition)
                                   + syllabusWhereClause(QStringLiteral("and"), includeThree, origin, syllabusNumber)
                                       .replace(QStringLiteral("s.SYLLABUS_NUM"), QStringLiteral("S.SYLLABUS_NUM"))
                                   + QStringLiteral(" order by L.SYLLABUS_NUM, L.TOPIC_NUM, L.LEVEL_SEQ_NUM")))
        return false;
    {
        const TColumnTable<TLevel>::Positions positions = TLevel::columns().positions(query.record());
        const int cSyllabus = query.record().indexOf(QStringLiteral("SYLLABUS_NUM"));
        const int cTopic = query.record().indexOf(QStringLiteral("TOPIC_NUM"));
        const int cLevel = query.record().indexOf(QStringLiteral("LEVEL_DEF_NUM"));
        TSyllabusRowMatcher matcher(*this);
        TLevelList *topicList = nullptr;
        TSyllabus *topicOwner = nullptr;
        int topicNumber = 0;
        while (query.next()) {
            TSyllabus *s = matcher.match(query.valueIntAt(cSyllabus));
            if (!s)
                continue;
            const int topic = query.valueIntAt(cTopic);
            // A new level list is fetched when the syllabus or topic changes. It is fetched again
            // on every row while the previous fetch returned null, since ensureTopicLevels gives
            // null for a topic the directory does not know.
            if (s != topicOwner || topic != topicNumber || !topicList) {
                topicOwner = s;
                topicNumber = topic;
                topicList = s->ensureTopicLevels(topic, topics);
            }
            // Rows of a topic the directory does not know are skipped.
            if (!topicList)
                continue;
            const int levelNumber = query.valueIntAt(cLevel);
            // A level number already in the topic's list is read again into the same TLevel, so
            // repeated rows never add a second level with that number.
            TLevel *level = topicList->find(levelNumber);
            if (!level) {
                level = new TLevel;
                topicList->append(level);
            }
            level->readRow(query, positions, false);
        }
    }

    // Countries.
    if (origin != roSchool) {
        // Countries are skipped on the school pass, so in cloud mode they come only from the local
        // connection. Rows are ordered by COUNTRY, which keeps each syllabus's countries in that
        // order.
        if (!query.execSql(result, QStringLiteral("select s.SYLLABUS_NUM, sc.COUNTRY from G_SYLLABUS s, "
                                                  "G_SYLLABUS_COUNTRY sc where sc.SYLLABUS_NUM = s.SYLLABUS_NUM")
                                       + syllabusWhereClause(QStringLiteral("and"), includeThree, roAll, syllabusNumber)
                                       + QStringLiteral(" order by s.SYLLABUS_NUM, sc.COUNTRY")))
            return false;
        TSyllabusRowMatcher matcher(*this);
        while (query.next())
            if (TSyllabus *s = matcher.match(query.valueIntAt(0)))
                s->countries.append(query.valueStringAt(1));
    }
    return true;
}

void TSyllabusList::translate()
{
    // Retranslates every syllabus in place; load runs it after reading.
    for (TSyllabus *s : qAsConst(items))
        s->translate();
}

// Linear search by SYLLABUS_NUM; returns null when indexOf gives -1.
TSyllabus *TSyllabusList::find(int number) const
{
    const int i = indexOf(number);
    return i < 0 ? nullptr : items.at(i);
}

// Returns the first matching position, or -1; if two syllabi share a number, the earlier one wins.
int TSyllabusList::indexOf(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->SYLLABUS_NUM == number)
            return i;
    return -1;
}

// Gives an empty string for an unknown number.
QString TSyllabusList::syllabusName(int number) const
{
    const TSyllabus *s = find(number);
    return s ? s->SYLLABUS_NAME : QString();
}

// Searches syllabi in list order and returns the first level with that number in any of their
// topics, or null.
TLevel *TSyllabusList::findLevel(int levelNumber) const
{
    for (const TSyllabus *s : items)
        if (TLevel *level = s->findLevelInAnyTopic(levelNumber))
            return level;
    return nullptr;
}

// Finds a name clash: the compare ignores case, the caller's own number and syllabi marked
// deleted. Returns the clashing position, or -1.
int TSyllabusList::indexOfDuplicateName(int ownNumber, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TSyllabus *s = items.at(i);
        if (s->SYLLABUS_NUM != ownNumber && !s->deleted && s->SYLLABUS_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Applies every offer rule except the country one. School numbers are offered only when the cloud
// entry allows custom syllabi and origin is not roSupplied. A supplied syllabus under a cloud
// restriction depends only on the cloud's allow list, ignoring origin, HIDDEN and translation.
// Otherwise it must not be edition-hidden, must be translated when hideUntranslated is set, and
// origin must not be roSchool.
bool TSyllabusList::offeredWithoutPlace(const TSyllabus *s, const TCloudProgramInfo &cloud, int origin,
                                        bool hideUntranslated) const
{
    if (!isSuppliedNumber(s->SYLLABUS_NUM))
        return origin != roSupplied && cloud.customSyllabi;
    if (cloud.restrictsSyllabi())
        return cloud.allowsSyllabus(s->SYLLABUS_NUM);
    return !syllabusEditionHides(s) && !(hideUntranslated && s->untranslated) && origin != roSchool;
}

// Adds the country and topic tests to offeredWithoutPlace. For example, a supplied syllabus with
// countries "AU" and "NZ" is left out for country "US" unless the cloud entry restricts syllabi. A
// topicNumber of 0 or less skips the topic test.
TIntTextList TSyllabusList::availableSyllabi(const TCloudProgramInfo &cloud, const QString &countryCode, int origin,
                                             int topicNumber, bool hideUntranslated) const
{
    TIntTextList list;
    for (const TSyllabus *s : items) {
        bool ok = offeredWithoutPlace(s, cloud, origin, hideUntranslated);
        // Supplied syllabi outside a cloud restriction are offered only in their countries.
        if (ok && isSuppliedNumber(s->SYLLABUS_NUM) && !cloud.restrictsSyllabi())
            ok = s->countries.contains(countryCode);
        // The topic test needs a level list for that topic, and loadFrom makes one only for a
        // topic with at least one level row.
        if (ok && topicNumber > 0)
            ok = s->topicLevels(topicNumber) != nullptr;
        if (ok)
            list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    }
    return list;
}

// Same filter, using the running program's cloud entry.
TIntTextList TSyllabusList::availableSyllabi(const QString &countryCode, int origin, int topicNumber,
                                             bool hideUntranslated) const
{
    return availableSyllabi(TProgramSettings::instance()->cloudProgram, countryCode, origin, topicNumber,
                            hideUntranslated);
}

// Applies only offeredWithoutPlace, so there is no country or topic test.
TIntTextList TSyllabusList::offeredSyllabusNames(int origin, bool hideUntranslated) const
{
    TIntTextList list;
    for (const TSyllabus *s : items)
        if (offeredWithoutPlace(s, TProgramSettings::instance()->cloudProgram, origin, hideUntranslated))
            list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    return list;
}

// Matches the single SYLLABUS_COUNTRY field, ignoring case, rather than the countries list that
// availableSyllabi uses. isOffered adds the edition and cloud rule.
TIntTextList TSyllabusList::syllabiForCountry(const QString &countryCode) const
{
    TIntTextList list;
    for (const TSyllabus *s : items)
        if (s->isOffered(TProgramSettings::instance()->cloudProgram)
            && s->SYLLABUS_COUNTRY.compare(countryCode, Qt::CaseInsensitive) == 0)
            list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    return list;
}

// School syllabi other than leaveOut that the running edition and cloud entry offer.
TIntTextList TSyllabusList::otherSchoolSyllabi(int leaveOut) const
{
    TIntTextList list;
    for (const TSyllabus *s : items)
        if (!isSuppliedNumber(s->SYLLABUS_NUM) && s->SYLLABUS_NUM != leaveOut
            && s->isOffered(TProgramSettings::instance()->cloudProgram))
            list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    return list;
}

// Returns a one-entry list, or an empty one when the number is unknown or not offered.
TIntTextList TSyllabusList::offeredSyllabus(int number) const
{
    TIntTextList list;
    const TSyllabus *s = find(number);
    if (s && s->isOffered(TProgramSettings::instance()->cloudProgram))
        list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    return list;
}

// Unknown numbers are dropped, and a positive topicNumber also drops syllabi without a level list
// for that topic. The result is sorted by sortNumberNames, not kept in input order.
TIntTextList TSyllabusList::namesOfSyllabi(const QList<int> &numbers, int topicNumber) const
{
    TIntTextList list;
    for (int number : numbers) {
        const TSyllabus *s = find(number);
        if (s && (topicNumber <= 0 || s->topicLevels(topicNumber)))
            list.append(TIntText(s->SYLLABUS_NUM, s->SYLLABUS_NAME));
    }
    sortNumberNames(list);
    return list;
}

// Clears numbers first, then adds in list order those for which isTranslated holds.
void TSyllabusList::translatedSyllabusNumbers(QList<int> &numbers) const
{
    numbers.clear();
    for (const TSyllabus *s : items)
        if (s->isTranslated())
            numbers.append(s->SYLLABUS_NUM);
}

// Clears the map and records each syllabus's rhythmUS option under its number.
void TSyllabusList::rhythmUSBySyllabus(QMap<int, bool> &map) const
{
    map.clear();
    for (const TSyllabus *s : items)
        map.insert(s->SYLLABUS_NUM, s->drillOptions.rhythmUS());
}

// Appends each syllabus's lists for the topic to output, which is not cleared, and returns the sum
// of the counts each syllabus reports.
int TSyllabusList::collectTopicLevels(QList<TLevelList *> &output, int topicNumber) const
{
    int total = 0;
    for (const TSyllabus *s : items)
        total += s->collectTopicLevels(output, topicNumber);
    return total;
}

// Returns the name of the first syllabus, in list order, whose level list for the topic holds at
// least one level; returns empty when none does.
QString TSyllabusList::firstSyllabusWithTopic(int topicNumber) const
{
    QList<TLevelList *> entries;
    collectTopicLevels(entries, topicNumber);
    for (const TLevelList *entry : qAsConst(entries)) {
        if (entry->isEmpty())
            continue;
        if (const TSyllabus *s = find(entry->SYLLABUS_NUM))
            return s->SYLLABUS_NAME;
    }
    return QString();
}

// Asks the database for the next G_SYLLABUS key through getTableKey.
int TSyllabusList::newKey(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_SYLLABUS"));
}

// Reserves a key and has PROC_SYLLABUS_COPY copy sourceNumber into it. A key below 1 from newKey
// is passed back unchanged; a failing procedure call returns -1; success returns the new key.
int TSyllabusList::runCopyProcedure(TTaskResult &result, const QSqlDatabase &connection, int sourceNumber)
{
    const int key = newKey(result, connection);
    if (key < 1)
        return key;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("execute procedure PROC_SYLLABUS_COPY(%1,%2)").arg(sourceNumber).arg(key)))
        return -1;
    return key;
}

// Reads one syllabus into a temporary list with origin roSchool, includeThree false and a number
// filter, so no countries are read. Anything but exactly one row sets an error. On success takeAt
// moves the syllabus out of the temporary list into the returned pointer.
std::unique_ptr<TSyllabus> TSyllabusList::readSyllabus(TTaskResult &result, const QSqlDatabase &connection,
                                                       const ITopicDirectory *topics, int number)
{
    TSyllabusList temporary;
    if (!temporary.loadFrom(result, connection, topics, false, roSchool, number))
        return nullptr;
    if (temporary.count() != 1) {
        result.set(tr("Syllabus %1 is not on file.").arg(number), TTaskResult::etGeneralError);
        return nullptr;
    }
    return std::unique_ptr<TSyllabus>(temporary.takeAt(0));
}

// Returns the copy's new number, or 0 on any failure. The copy is appended and the list resorted,
// so positions taken before the call may change. When the copy exists but cannot be read, the
// message names its number.
int TSyllabusList::copySyllabus(TTaskResult &result, const QSqlDatabase &connection, const ITopicDirectory *topics,
                                int sourceNumber)
{
    const int number = runCopyProcedure(result, connection, sourceNumber);
    if (!result.isOk() || number < 1)
        return 0;
    std::unique_ptr<TSyllabus> copy = readSyllabus(result, connection, topics, number);
    if (result.isOk() && copy) {
        append(copy.release());
        sort();
        return number;
    }
    result.prependMessage(tr("Unable to read copied syllabus %1.").arg(number));
    return 0;
}

// Orders by SORT_KEY ignoring case; names are not compared, so equal keys tie.
bool TSyllabusList::sortKeyLess(const TSyllabus *a, const TSyllabus *b)
{
    return a->SORT_KEY.compare(b->SORT_KEY, Qt::CaseInsensitive) < 0;
}

// stable_sort keeps tied syllabi in loaded order: keys "b", "a", "a" loaded as X, Y, Z give Y, Z,
// X. After a cloud-mode load, ties keep supplied syllabi before school ones, each group in the
// name order the statements used.
void TSyllabusList::sort()
{
    std::stable_sort(items.begin(), items.end(), sortKeyLess);
}

// Rewrites terminology for every syllabus with allow_terminology_change = 1, first in the database
// and then in memory. A failing statement stops the method, leaving earlier updates applied and
// the loaded syllabi unchanged.
bool TSyllabusList::setTerminology(TTaskResult &result, const QSqlDatabase &connection, int rhythmTerminology,
                                   bool chordSymbolRoman, int oldCadenceTerminology, int newCadenceTerminology)
{
    TSqlQuery query(connection);
    // rhythmTerminology 1 sets rhythm_us 1 and rhythm_uk 0, 0 sets the reverse, and any other
    // value clears both.
    const bool us = rhythmTerminology == 1;
    if (!query.execSql(result, QStringLiteral("update g_drill_options d set   d.rhythm_us = %1,   d.rhythm_uk = %2 "
                                              "where d.drill_options_num in   (select s.drill_options_num from "
                                              "g_syllabus s where s.allow_terminology_change = 1) ")
                                   .arg(us ? 1 : 0)
                                   .arg(rhythmTerminology == 0 ? 1 : 0)))
        return false;
    // Subquery of those syllabi's level numbers, appended after "in" in each following statement.
    const QString levels = QStringLiteral("  (select l.level_def_num    from g_level l left join g_syllabus s on "
                                          "s.syllabus_num = l.syllabus_num    where s.allow_terminology_change = 1)");
    // chordSymbolRoman sets exactly one of cs_roman and cs_figured_bass.
    const QString setChords = QStringLiteral("  t.cs_roman = %1,   t.cs_figured_bass = %2 where t.level_def_num in ")
                                  .arg(chordSymbolRoman ? 1 : 0)
                                  .arg(chordSymbolRoman ? 0 : 1);
    for (const char *table : {"a_chopro", "a_advchopro", "m_chopro", "m_advchopro", "m_diacho"})
        if (!query.execSql(result, QStringLiteral("update %1 t set ").arg(QLatin1String(table)) + setChords + levels))
            return false;
    // Both cadence tables take the new terminology value as given.
    for (const char *table : {"a_cad", "m_cad"})
        if (!query.execSql(result, QStringLiteral("update %1 a set a.terminology = %2 where a.level_def_num in ")
                                           .arg(QLatin1String(table))
                                           .arg(newCadenceTerminology)
                                       + levels))
            return false;
    // l_cad_name indexes only move when cadence terminology changes to or from 1.
    if (oldCadenceTerminology != newCadenceTerminology) {
        // Leaving 1 drops name_index 1 and closes the gap: indexes 0,1,2,3 become 0,2,3 and then
        // 0,1,2.
        if (oldCadenceTerminology == 1) {
            if (!query.execSql(result, QStringLiteral("delete from l_cad_name where name_index = 1 and level_def_num in ")
                                           + levels)
                || !query.execSql(result, QStringLiteral("update l_cad_name set name_index = name_index - 1 where "
                                                         "name_index > 0 and level_def_num in ")
                                              + levels))
                return false;
        } else if (newCadenceTerminology == 1) {
            // Entering 1 shifts indexes above 0 up, highest first, so no two rows of a level share
            // an index midway. It then inserts index 1 for each level with an index 0 row: 0,1,2
            // becomes 0,2,3 and then 0,1,2,3.
            if (!query.execSql(result, QStringLiteral("update l_cad_name set name_index = name_index + 1 where "
                                                      "name_index > 0 and level_def_num in ")
                                           + levels + QStringLiteral(" order by name_index desc "))
                || !query.execSql(result,
                                  QStringLiteral("insert into l_cad_name (name_index, level_def_num)  select 1, "
                                                 "l.level_def_num from g_level l     left join g_syllabus s on "
                                                 "s.syllabus_num = l.syllabus_num     left join l_cad_name lc on "
                                                 "l.level_def_num = lc.level_def_num  where "
                                                 "s.allow_terminology_change = 1 and lc.name_index = 0 ")))
                return false;
        }
    }
    // Only the rhythm flags are copied into the loaded syllabi with ALLOW_TERMINOLOGY_CHANGE,
    // using the same mapping as the first update.
    for (TSyllabus *s : qAsConst(items)) {
        if (!s->ALLOW_TERMINOLOGY_CHANGE)
            continue;
        s->drillOptions.rhythmUSFlag = us;
        s->drillOptions.rhythmUKFlag = rhythmTerminology == 0;
        // Its level names name their note values and bars in the new terms.
        s->translate();
    }
    return true;
}
