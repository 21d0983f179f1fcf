/*
 * Reads courses, tests and lesson sets from the G_COURSE tables into a TCourseList, together with
 * their countries, drill options, solfege and chord-symbol rows, timeslots and class links.
 * Lookups, sorting and SQL filter fragments work on that list. read builds a single where clause
 * and reuses it for every child query. Each child query is ordered by course number, so a
 * TCourseRowMatcher can attach consecutive rows to one course with a single lookup. The filter
 * builders return text that begins with " and", and TCourse::matchesFilter applies similar rules
 * in memory to a course that is already loaded.
 */
#include "records/curriculum/courselist.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "core/cloudprograminfo.h"
#include "records/catalogue/country.h"

#include <QSqlRecord>
#include <algorithm>

namespace {
// Editions 0, 3 and 4 see the courses of every edition. Any other edition sees only rows whose
// APP_NUM equals it. read, filterSql, translatedCourseNumbers, retakeByCourse and
// courseListNumbers all share this rule.
bool courseListEditionReadsAll(int edition)
{
    return edition == 0 || edition == 3 || edition == 4;
}

// Finds the course of a row by number, reusing the previous match while the number repeats.
class TCourseRowMatcher
{
public:
    explicit TCourseRowMatcher(const TCourseList &list) : m_list(list) {}
    TCourse *match(int number)
    {
        // The first call always does a lookup, even for number 0. A miss caches nullptr, so later
        // rows for the same unknown number are skipped without another linear find. With rows
        // ordered by number, each distinct course is looked up once.
        if (!m_started || number != m_number) {
            m_started = true;
            m_number = number;
            m_course = m_list.find(number);
        }
        return m_course;
    }

private:
    const TCourseList &m_list;
    bool m_started = false;
    int m_number = 0;
    TCourse *m_course = nullptr;
};

// A country code goes into the SQL text of the filters: only two letters pass, anything else becomes
// a code that no course has.
QString courseListSafeCountry(const QString &code)
{
    return TCountry::isCountryCode(code) ? code : QString();
}
} // namespace

// Only editions 0 and 3 show hidden courses. Edition 4 reads every edition but still hides them.
void TCourseFilter::applyEditionDefaults()
{
    const int edition = TProgramSettings::instance()->appNum();
    hideHidden = !(edition == 0 || edition == 3);
}

// ---------------------------------------------------------------------------------------------- reading

QString TCourseList::entryCountColumns()
{
    // Two correlated subqueries give each course its highest entry number and the sum of its entry
    // time limits. Both come back NULL for a course with no entries.
    return QStringLiteral("  (SELECT MAX(ce.entry_num)    FROM g_course_entry ce    where ce.course_num = "
                          "c.course_num) as INITIAL_ENTRY_COUNT,  (SELECT SUM(ce.time_limit_secs)    FROM "
                          "g_course_entry ce    where ce.course_num = c.course_num) as TOTAL_ENTRY_TIME");
}

bool TCourseList::load(TTaskResult &result, const QSqlDatabase &connection, int edition, const QString &countryCode,
                       int courseNumber, int userNumber, int courseType)
{
    // Clearing first makes the list hold only this read. Sorting runs even after a failed read, so
    // any partial rows are still ordered. The read's success is what gets returned.
    clear();
    const bool ok = read(result, connection, edition, countryCode, courseNumber, userNumber, courseType);
    sort();
    return ok;
}

bool TCourseList::read(TTaskResult &result, const QSqlDatabase &connection, int edition, const QString &countryCode,
                       int courseNumber, int userNumber, int courseType)
{
    QString where;
    // The branches are tried in order: a given course number wins over a user, and a user wins
    // over the edition restriction. The number branch ignores edition and country.
    if (courseNumber != 0) {
        where = QStringLiteral(" where (c.course_num = %1)").arg(courseNumber);
    } else if (userNumber != 0) {
        where = QStringLiteral(" where c.COURSE_TYPE = ") + QString::number(courseType)
                + (courseType == ctTest ? testFilterSql(QStringLiteral("c"), countryCode, edition, userNumber)
                                        : courseFilterSql(QStringLiteral("c"), countryCode, edition, userNumber));
    } else if (!courseListEditionReadsAll(edition)) {
        where = QStringLiteral(" where (c.app_num = %1)").arg(edition)
                + QStringLiteral(" and (c.course_num not between 900000 and 999999)");
    }
    // Every later query appends " and ..." to this text, so it must always start with a where
    // clause.
    if (where.isEmpty())
        where = QStringLiteral(" where (1 = 1)");

    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select c.*, %1 from G_COURSE c %2 order by c.COURSE_NUM")
                                   .arg(entryCountColumns(), where)))
        return false;
    // Column positions are resolved once from the result layout and reused for every row.
    const TColumnTable<TCourse>::Positions positions = TCourse::columns().positions(query.record());
    while (query.next()) {
        auto *c = new TCourse;
        TCourse::columns().read(query, positions, *c);
        // The RETAKE value as read is kept beside the field before anything else touches the
        // course.
        c->storedRetake = c->RETAKE;
        c->retranslate();
        append(c);
    }
    // On the user path only timeslots are added. Countries and drill options are not read, and the
    // timeslot query covers every course, with the matcher skipping those not in the list.
    if (userNumber != 0)
        return readTimeslots(result, query);

    // Each child query joins its table to the same where clause and orders by course number, so a
    // course's rows arrive together for the matcher.
    if (!query.execSql(result, QStringLiteral("select c.COURSE_NUM, cc.COUNTRY from G_COURSE c, G_COURSE_COUNTRY cc") + where
                                   + QStringLiteral(" and cc.course_num = c.course_num order by c.COURSE_NUM, cc.COUNTRY")))
        return false;
    {
        TCourseRowMatcher matcher(*this);
        while (query.next())
            if (TCourse *c = matcher.match(query.valueIntAt(0)))
                c->addCountry(query.valueStringAt(1));
    }
    if (!query.execSql(result, QStringLiteral("select c.COURSE_NUM, gdo.* from G_COURSE c, G_DRILL_OPTIONS gdo") + where
                                   + QStringLiteral(" and gdo.DRILL_OPTIONS_NUM = c.DRILL_OPTIONS_NUM")
                                   + QStringLiteral(" order by COURSE_NUM")))
        return false;
    {
        // The drill-option column positions are taken from the query once, before its rows are
        // walked.
        const TDrillOptionsColumns columns = TDrillOptions::readFields(query);
        TCourseRowMatcher matcher(*this);
        while (query.next())
            if (TCourse *c = matcher.match(query.valueIntAt(0)))
                c->drillOptions.readRow(query, columns);
    }
    if (!query.execSql(result, QStringLiteral("select c.COURSE_NUM, gss.* from G_COURSE c, G_DRILL_SOLFEGE gss") + where
                                   + QStringLiteral(" and gss.DRILL_OPTIONS_NUM = c.DRILL_OPTIONS_NUM order by "
                                                    "c.COURSE_NUM, gss.SYLLABLES_MOVABLE")))
        return false;
    {
        const TDrillSolfegeColumns columns = TDrillOptions::readSolfegeFields(query);
        TCourseRowMatcher matcher(*this);
        while (query.next())
            if (TCourse *c = matcher.match(query.valueIntAt(0)))
                c->drillOptions.readSolfegeRow(query, columns);
    }
    if (!query.execSql(result, QStringLiteral("select c.COURSE_NUM, cs.* from G_COURSE c, G_DRILL_CHORD_SYMBOL cs") + where
                                   + QStringLiteral(" and cs.DRILL_OPTIONS_NUM = c.DRILL_OPTIONS_NUM order by "
                                                    "c.COURSE_NUM, cs.SYMBOL_NUM")))
        return false;
    {
        const TDrillChordSymbolColumns columns = TDrillOptions::readChordSymbolFields(query);
        TCourseRowMatcher matcher(*this);
        while (query.next())
            if (TCourse *c = matcher.match(query.valueIntAt(0)))
                c->drillOptions.readChordSymbolRow(query, columns);
    }
    return true;
}

std::unique_ptr<TCourse> TCourseList::readCourse(TTaskResult &result, const QSqlDatabase &connection,
                                                 int courseNumber, const QString &countryCode)
{
    // The temporary list owns what it reads. takeAt passes the single course to the returned
    // pointer.
    TCourseList temporary(true);
    if (!temporary.read(result, connection, TProgramSettings::instance()->appNum(), countryCode, courseNumber, 0,
                        ctCourse))
        return nullptr;
    temporary.sort();
    // read's number branch yields zero rows or one. Zero rows gives the "not on file" error with a
    // null result.
    if (temporary.count() == 1)
        return std::unique_ptr<TCourse>(temporary.takeAt(0));
    result.set(tr("Course %1 is not on file.").arg(courseNumber), TTaskResult::etGeneralError);
    return nullptr;
}

// Courses whose numbers are not supplied numbers sort first. Ties are broken by case-folded
// GROUP_NAME, then SORT_KEY, then COURSE_NAME, and finally by number. For example, two supplied
// courses in group "Aural" with keys "b" and "A" order as "A" then "b".
bool TCourseList::courseLess(const TCourse *a, const TCourse *b)
{
    const bool schoolA = !isSuppliedNumber(a->COURSE_NUM);
    const bool schoolB = !isSuppliedNumber(b->COURSE_NUM);
    if (schoolA != schoolB)
        return schoolA;
    const QString groupA = a->GROUP_NAME.toCaseFolded(), groupB = b->GROUP_NAME.toCaseFolded();
    if (groupA != groupB)
        return groupA < groupB;
    const QString keyA = a->SORT_KEY.toCaseFolded(), keyB = b->SORT_KEY.toCaseFolded();
    if (keyA != keyB)
        return keyA < keyB;
    const QString nameA = a->COURSE_NAME.toCaseFolded(), nameB = b->COURSE_NAME.toCaseFolded();
    if (nameA != nameB)
        return nameA < nameB;
    return a->COURSE_NUM < b->COURSE_NUM;
}

void TCourseList::sort()
{
    // std::sort is not stable. The final COURSE_NUM comparison makes the order total as long as
    // numbers are unique.
    std::sort(items.begin(), items.end(), courseLess);
}

bool TCourseList::readClassLinks(TTaskResult &result, TSqlQuery &query)
{
    // Links are cleared first, so calling this again replaces them instead of adding to them.
    for (TCourse *c : qAsConst(items))
        c->classNumbers.clear();
    if (!query.execSql(result, QStringLiteral("select COURSE_NUM, CLASS_NUM from G_COURSE_CLASS order by COURSE_NUM, CLASS_NUM")))
        return false;
    TCourseRowMatcher matcher(*this);
    while (query.next()) {
        TCourse *c = matcher.match(query.valueIntAt(0));
        const int classNumber = query.valueIntAt(1);
        // Rows for courses not in the list are dropped, and a class listed twice is stored once.
        if (c && !c->classNumbers.contains(classNumber))
            c->classNumbers.append(classNumber);
    }
    return true;
}

bool TCourseList::readTimeslots(TTaskResult &result, TSqlQuery &query)
{
    // Slots are appended to each course's existing timeslots. Nothing is cleared here.
    if (!query.execSql(result, QStringLiteral("select * from G_COURSE_TIMESLOT order by COURSE_NUM, TIMESLOT_SEQ")))
        return false;
    // The course number column is located by name, because "select *" fixes no column order.
    const int cCourse = query.record().indexOf(QStringLiteral("COURSE_NUM"));
    const TColumnTable<TCourseTimeslot>::Positions positions = TCourseTimeslot::columns().positions(query.record());
    TCourseRowMatcher matcher(*this);
    while (query.next()) {
        TCourse *c = matcher.match(query.valueIntAt(cCourse));
        if (!c)
            continue;
        TCourseTimeslot slot;
        TCourseTimeslot::columns().read(query, positions, slot);
        c->timeslots.append(slot);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------- lookups

TCourse *TCourseList::find(int courseNumber) const
{
    // The search is linear through indexOf and returns the first course with the number, or
    // nullptr.
    const int i = indexOf(courseNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TCourseList::indexOf(int courseNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->COURSE_NUM == courseNumber)
            return i;
    return -1;
}

// An unknown number yields an empty name.
QString TCourseList::courseName(int courseNumber) const
{
    const TCourse *c = find(courseNumber);
    return c ? c->COURSE_NAME : QString();
}

int TCourseList::countOfType(int courseType) const
{
    return int(std::count_if(items.begin(), items.end(), [&](const TCourse *c) { return c->COURSE_TYPE == courseType; }));
}

int TCourseList::indexOfDuplicateName(const TCourse *course) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TCourse *c = items.at(i);
        // A clash needs a different number, the same type, a course not marked deleted, and a name
        // equal without regard to case. For example, "Scales" and "SCALES" of the same type clash.
        if (c->COURSE_NUM != course->COURSE_NUM && c->COURSE_TYPE == course->COURSE_TYPE && !c->deleted
            && c->COURSE_NAME.compare(course->COURSE_NAME, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TCourseList::translatedCourseNumbers(QList<int> &numbers, int edition) const
{
    numbers.clear();
    for (const TCourse *c : items)
        if (c->isTranslated() && (courseListEditionReadsAll(edition) || c->APP_NUM == edition))
            numbers.append(c->COURSE_NUM);
}

void TCourseList::clearAttempts()
{
    for (TCourse *c : qAsConst(items))
        c->clearAttempts();
}

void TCourseList::removeClass(int classNumber, int edition)
{
    // Only courses of the given edition are asked to drop the class.
    for (TCourse *c : qAsConst(items))
        if (c->APP_NUM == edition)
            c->removeClass(classNumber, edition);
}

void TCourseList::retranslate()
{
    for (TCourse *c : qAsConst(items))
        c->retranslate();
}

// ---------------------------------------------------------------------------------------------- filters

QString TCourseList::filterSql(const QString &alias, const QString &countryCode, int edition, int userNumber,
                               bool tests)
{
    // Only tests under the alias "v" are filtered on test_num. Every other case uses course_num.
    const QString column = (tests && alias == QLatin1String("v")) ? alias + QStringLiteral(".test_num")
                                                                   : alias + QStringLiteral(".course_num");
    // Every fragment starts by excluding numbers 900000 to 999999, and each clause starts with "
    // and" for appending after a where.
    QString sql = QStringLiteral(" and (%1 not between 900000 and 999999)").arg(column);
    const TCloudProgramInfo &cloud = TProgramSettings::instance()->cloudProgram;
    const bool restricted = tests ? cloud.restrictsTests() : cloud.restrictsCourses();
    // When the cloud program restricts this kind, its allowed-number list replaces the country,
    // hidden and edition clauses. The edition is still applied unless the edition reads
    // everything.
    if (restricted) {
        sql += tests ? cloud.allowedTestsSql(column) : cloud.allowedCoursesSql(column);
        if (!courseListEditionReadsAll(edition))
            sql += QStringLiteral(" and %1.APP_NUM = %2").arg(alias).arg(edition);
    } else if (edition != 4) {
        // A course passes if it has no country rows at all, or if it lists this country. Since a
        // rejected code becomes empty, such a code lets only countryless courses through.
        sql += QStringLiteral(" and (%2 not in (select distinct gcc.course_num from g_course_country gcc)      or "
                              "%2 in (select gcc.course_num from g_course_country gcc where gcc.country = '%1'))")
                   .arg(courseListSafeCountry(countryCode), column);
        // For example, edition 2 with country "NZ" gives the range exclusion, the country clause,
        // " and (c.hidden = 0)" and " and c.APP_NUM = 2".
        if (edition != 0 && edition != 3) {
            sql += QStringLiteral(" and (%1.hidden = 0)").arg(alias);
            sql += QStringLiteral(" and %1.APP_NUM = %2").arg(alias).arg(edition);
        }
    }
    // Only a positive user number limits the result to that user's distinct courses. Zero or a
    // negative number adds nothing.
    if (userNumber > 0)
        sql += QStringLiteral(" and (%1 in (select udc.course_num from VIEW_USERS_DISTINCT_COURSES udc where "
                              "udc.user_num = %2))")
                   .arg(column)
                   .arg(userNumber);
    return sql;
}

QString TCourseList::courseFilterSql(const QString &alias, const QString &countryCode, int edition, int userNumber)
{
    return filterSql(alias, countryCode, edition, userNumber, false);
}

QString TCourseList::testFilterSql(const QString &alias, const QString &countryCode, int edition, int userNumber)
{
    return filterSql(alias, countryCode, edition, userNumber, true);
}

bool TCourse::matchesFilter(const TCourseFilter &filter) const
{
    return matchesFilter(filter, TProgramSettings::instance()->cloudProgram);
}

bool TCourse::matchesFilter(const TCourseFilter &filter, const TCloudProgramInfo &cloud) const
{
    const bool supplied = isSuppliedNumber(COURSE_NUM);
    // Origin 1 keeps only supplied numbers and origin 2 only the others. Any other origin value
    // keeps both.
    if (filter.origin == 1 && !supplied)
        return false;
    if (filter.origin == 2 && supplied)
        return false;
    // A course's HIDDEN flag matters only when the filter asks to hide hidden courses.
    const bool hiddenPasses = !filter.hideHidden || !HIDDEN;
    switch (COURSE_TYPE) {
    case ctLessonSet:
        return filter.allowLessonSets && hiddenPasses;
    case ctTest:
        if (!filter.allowTests)
            return false;
        // For a test whose number is not a supplied number, the cloud's customTests flag alone
        // decides. Hidden and country are not checked.
        if (!supplied)
            return cloud.customTests;
        // Under a cloud restriction, the allowed list alone decides for a supplied test.
        if (cloud.restrictsTests())
            return cloud.isTestAllowed(COURSE_NUM);
        // The country check applies only to supplied tests. A test with no countries passes for
        // every country.
        if (!filter.ignoreCountry && !countries.isEmpty() && !countries.contains(filter.country, Qt::CaseInsensitive))
            return false;
        return hiddenPasses;
    case ctCourse:
        if (!filter.allowCourses)
            return false;
        if (!supplied)
            return cloud.customCourses;
        if (cloud.restrictsCourses())
            return cloud.isCourseAllowed(COURSE_NUM);
        return hiddenPasses;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------- number lists

static bool courseListNumberNames(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &list,
                                  const QString &statement)
{
    // The list is emptied first, so it stays empty when the query fails.
    list.clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, statement))
        return false;
    while (query.next())
        list.append(TIntText(query.valueIntAt(0), query.valueStringAt(1)));
    return true;
}

bool TCourseList::userCourses(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &list, int userNumber)
{
    // %2 fills in course type 0. %3 appends the cloud program's allowed-course condition on
    // t.course_num.
    return courseListNumberNames(
        result, connection, list,
        QStringLiteral("select distinct t.COURSE_NUM, t.COURSE_NAME from g_course t, g_course_user cu where "
                       "t.COURSE_NUM = cu.COURSE_NUM and cu.USER_NUM = %1 and t.COURSE_TYPE = %2 %3 order by "
                       "upper(t.SORT_KEY), UPPER(t.COURSE_NAME)")
            .arg(userNumber)
            .arg(0)
            .arg(TProgramSettings::instance()->cloudProgram.allowedCoursesSql(QStringLiteral("t.course_num"))));
}

bool TCourseList::userTests(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &list, int userNumber)
{
    // The join is on the user row's TEST_NUM, not COURSE_NUM, and the course type is 1.
    return courseListNumberNames(
        result, connection, list,
        QStringLiteral("select distinct t.COURSE_NUM, t.COURSE_NAME from g_course t, g_course_user cu where "
                       "t.COURSE_NUM = cu.TEST_NUM and cu.USER_NUM = %1 and t.COURSE_TYPE = %2 %3 order by "
                       "upper(t.SORT_KEY), UPPER(t.COURSE_NAME)")
            .arg(userNumber)
            .arg(1)
            .arg(TProgramSettings::instance()->cloudProgram.allowedTestsSql(QStringLiteral("t.course_num"))));
}

QMap<int, int> TCourseList::retakeByCourse(TTaskResult &result, const QSqlDatabase &connection, int edition)
{
    QMap<int, int> map;
    // Rows of course type 2 are left out. A failed query returns the map empty, the same as a
    // query that finds no rows.
    QString statement = QStringLiteral("select course_num, retake from g_course where course_type <> %1").arg(2);
    if (!courseListEditionReadsAll(edition))
        statement += QStringLiteral(" and app_num = %1 ").arg(edition);
    TSqlQuery query(connection);
    if (!query.execSql(result, statement))
        return map;
    while (query.next())
        map.insert(query.valueIntAt(0), query.valueIntAt(1));
    return map;
}

// The statement must already end in a where clause on alias c, because " and c.APP_NUM" is
// appended to it.
static QList<int> courseListNumbers(TTaskResult &result, const QSqlDatabase &connection, QString statement, int edition)
{
    QList<int> numbers;
    if (!courseListEditionReadsAll(edition))
        statement += QStringLiteral(" and c.APP_NUM = %1").arg(edition);
    statement += QStringLiteral(" order by COURSE_NUM");
    TSqlQuery query(connection);
    if (!query.execSql(result, statement))
        return numbers;
    while (query.next())
        numbers.append(query.valueIntAt(0));
    return numbers;
}

QList<int> TCourseList::hiddenResultNumbers(TTaskResult &result, const QSqlDatabase &connection, int edition)
{
    // Selects types 0 and 1 with RESULTS_USER_VIEW = 0, limited by edition.
    return courseListNumbers(result, connection,
                             QStringLiteral("select c.COURSE_NUM from G_COURSE c where c.COURSE_TYPE in (%1, %2) and "
                                            "c.RESULTS_USER_VIEW = 0")
                                 .arg(0)
                                 .arg(1),
                             edition);
}

QList<int> TCourseList::translateMarkedNumbers(TTaskResult &result, const QSqlDatabase &connection, int edition)
{
    // Selects types 0 and 1 with TRANSLATE = 1, limited by edition.
    return courseListNumbers(result, connection,
                             QStringLiteral("select c.COURSE_NUM from G_COURSE c where c.COURSE_TYPE in (%1, %2) and "
                                            "c.TRANSLATE = 1")
                                 .arg(0)
                                 .arg(1),
                             edition);
}
