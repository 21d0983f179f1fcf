/*
 * Implements the course record: column mapping, saving with rollback of its flags, validation,
 * display texts, and static helpers that run stored procedures by course and entry number. save
 * writes the drill options first, then the G_COURSE row, whose DRILL_OPTIONS_NUM column is read
 * from those options. It then writes the class links, the timeslots and, if loaded, the entries.
 * Flags such as classesChanged, timeslotsChanged and resultsChecked tie the in-memory state to
 * what has been written or read.
 */
#include "records/curriculum/course.h"

#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/translationcontext.h"
#include "database/schemacache.h"
#include "core/cloudprograminfo.h"
#include "records/curriculum/courselist.h"

#include <QTranslator>

// Marks the entry list as owning its entries.
TCourse::TCourse()
{
    entries.owning = true;
}

// attempts and entrySummaries hold raw pointers this course owns, so both are deleted here.
TCourse::~TCourse()
{
    clearAttempts();
    clearEntrySummaries();
}

void TCourse::clearAttempts()
{
    qDeleteAll(attempts);
    attempts.clear();
}

void TCourse::clearEntrySummaries()
{
    qDeleteAll(entrySummaries);
    entrySummaries.clear();
}

// The row, the class links or the timeslots each count as a change. A lesson set stops there. Any
// other course also counts as changed while its options have never been saved (number 0) or any
// part of them is modified.
bool TCourse::isChanged() const
{
    if (TDataRecord::isChanged() || classesChanged || timeslotsChanged)
        return true;
    if (COURSE_TYPE == ctLessonSet)
        return false;
    return drillOptions.drillOptionsNum == 0 || drillOptions.rowModified || drillOptions.solfegeModified
           || drillOptions.chordSymbolsModified || drillOptions.groupingsModified;
}

bool TCourse::save(TTaskResult &result, TSqlQuery &query)
{
    // The caller rolls its transaction back when a step fails: the course then keeps every flag and
    // its unsaved options, so that saving again writes everything again.
    const bool wasModified = modified, wasNew = newRecord, wasDeleted = deleted;
    const bool hadClassChanges = classesChanged, hadTimeslotChanges = timeslotsChanged;
    const TDrillOptions optionsBefore = drillOptions;
    // Returns false, so each failing step can end with return restore().
    auto restore = [&]() {
        modified = wasModified;
        newRecord = wasNew;
        deleted = wasDeleted;
        classesChanged = hadClassChanges;
        timeslotsChanged = hadTimeslotChanges;
        drillOptions = optionsBefore;
        return false;
    };
    // Taken before the row save, so the check below uses the deleted state the course had when
    // saving began.
    const bool gone = deleted;
    if (!gone && COURSE_TYPE != ctLessonSet) {
        // A course whose options have no row yet is marked modified, so that its own row is
        // written too and picks up the options' number.
        if (drillOptions.drillOptionsNum == 0)
            modified = true;
        if (!drillOptions.save(result, query))
            return restore();
    }
    if (!TDataRecord::save(result, query))
        return restore();
    // A deleted (or never saved) course has no links to write; its rows went with it.
    if (gone)
        return true;
    if (classesChanged && !saveClasses(result, query))
        return restore();
    if (timeslotsChanged && !saveTimeslots(result, query))
        return restore();
    // Entries are written only when loaded. Each first gets this course's number, so entries of a
    // new course point at it.
    if (entries.loaded) {
        for (TCourseEntry *entry : entries)
            entry->COURSE_NUM = COURSE_NUM;
        if (!entries.save(result, query))
            return restore();
    }
    return true;
}

const TColumnTable<TCourse> &TCourse::columns()
{
    // Built once by the lambda on first call. Each text column is paired with the stored field
    // that keeps its untranslated source.
    static const TColumnTable<TCourse> table = [] {
        TColumnTable<TCourse> t;
        t.key("COURSE_NUM", &TCourse::COURSE_NUM);
        t.text("COURSE_NAME", &TCourse::COURSE_NAME).stored(&TCourse::storedName);
        t.text("COURSE_DESC", &TCourse::COURSE_DESC).stored(&TCourse::storedDescription);
        t.text("COPYRIGHT_MESSAGE", &TCourse::COPYRIGHT_MESSAGE).stored(&TCourse::storedCopyright);
        t.text("GROUP_NAME", &TCourse::GROUP_NAME).stored(&TCourse::storedGroupName);
        t.integer("COURSE_TYPE", &TCourse::COURSE_TYPE);
        t.integer("APP_NUM", &TCourse::APP_NUM);
        t.boolean("RESUME", &TCourse::RESUME);
        t.boolean("CAN_DELETE", &TCourse::CAN_DELETE);
        t.integer("TIME_LIMIT", &TCourse::TIME_LIMIT);
        t.integer("RETAKE", &TCourse::RETAKE);
        t.boolean("HIDDEN", &TCourse::HIDDEN);
        t.boolean("TEST_TELLANSWER", &TCourse::TEST_TELLANSWER);
        t.boolean("TEST_TEMPO_CHANGE", &TCourse::TEST_TEMPO_CHANGE);
        t.boolean("RESULTS_SHOW_END", &TCourse::RESULTS_SHOW_END);
        t.boolean("RESULTS_USER_VIEW", &TCourse::RESULTS_USER_VIEW);
        t.boolean("ENTRIES_USER_VIEW", &TCourse::ENTRIES_USER_VIEW);
        t.integer("SCORE_DISPLAY", &TCourse::SCORE_DISPLAY);
        // A topic number of 0 is written as NULL.
        t.integer("LESSON_TOPIC_NUM", &TCourse::LESSON_TOPIC_NUM).nullIf(0);
        t.text("SORT_KEY", &TCourse::SORT_KEY);
        t.boolean("IMPORTED", &TCourse::IMPORTED);
        t.boolean("LOCK_WHEN_IMPORTED", &TCourse::LOCK_WHEN_IMPORTED);
        t.boolean("TRANSLATE", &TCourse::TRANSLATE);
        t.integer("WARNING_TIME_SECS", &TCourse::WARNING_TIME_SECS);
        t.integer("TIMER_ALERT_TYPE", &TCourse::TIMER_ALERT_TYPE);
        // A lesson set has no drill options of its own.
        t.integer("DRILL_OPTIONS_NUM", [](const TCourse &c) { return c.drillOptions.drillOptionsNum; },
                  [](TCourse &c, const int &v) { c.drillOptions.drillOptionsNum = v; })
            .nullWhen([](const TCourse &c) { return c.COURSE_TYPE == ctLessonSet && c.drillOptions.drillOptionsNum == 0; });
        // Options for non-fixed entries are kept as a plain flag on the row.
        t.boolean("USE_OPTIONS_FOR_NON_FIXED", &TCourse::USE_OPTIONS_FOR_NON_FIXED);
        t.integer("LTI_RESULT_ATTEMPT_TYPE", &TCourse::LTI_RESULT_ATTEMPT_TYPE);
        t.integer("TARGET_PLATFORM", &TCourse::TARGET_PLATFORM);
        t.boolean("IS_DEPRECATED", &TCourse::IS_DEPRECATED);
        // Derived by the list's statement, never written.
        t.integer("INITIAL_ENTRY_COUNT", &TCourse::INITIAL_ENTRY_COUNT).readOnly();
        t.integer("TOTAL_ENTRY_TIME", &TCourse::TOTAL_ENTRY_TIME).readOnly();
        return t;
    }();
    return table;
}

void TCourse::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

// replaceLinks sets this course's G_COURSE_CLASS rows to exactly classNumbers.
bool TCourse::saveClasses(TTaskResult &result, TSqlQuery &query)
{
    if (!query.replaceLinks(result, QStringLiteral("G_COURSE_CLASS"), QStringLiteral("COURSE_NUM"), COURSE_NUM,
                            QStringLiteral("CLASS_NUM"), classNumbers))
        return false;
    // Cleared only once written, so that a save after a rollback writes the links again.
    classesChanged = false;
    return true;
}

bool TCourse::saveTimeslots(TTaskResult &result, TSqlQuery &query)
{
    // All rows are deleted and then rewritten, so an empty list leaves the course with no
    // timeslots.
    if (!query.execSql(result, QStringLiteral("delete from G_COURSE_TIMESLOT where COURSE_NUM = %1").arg(COURSE_NUM)))
        return false;
    if (!timeslots.isEmpty()) {
        // The insert is prepared once and rebound for each slot.
        if (!query.prepareInsert(result, QStringLiteral("G_COURSE_TIMESLOT")))
            return false;
        // Each slot is a copy, so setting its COURSE_NUM leaves the list untouched.
        for (TCourseTimeslot slot : qAsConst(timeslots)) {
            slot.COURSE_NUM = COURSE_NUM;
            TCourseTimeslot::columns().bind(query, slot, false);
            if (!query.exec(result))
                return false;
        }
    }
    timeslotsChanged = false;
    return true;
}

// Returns the first problem found, or an empty string when there is none. Only deletable courses
// and tests need a description. Example: with a 200-character limit, a 215-character description
// reports "15 characters too many".
QString TCourse::validate(const QSqlDatabase &connection) const
{
    const QString kind = typeName(COURSE_TYPE, false).toLower();
    const bool lessonSet = COURSE_TYPE == ctLessonSet;
    if (COURSE_NAME.trimmed().isEmpty())
        return tr("Each %1 must have a name!").arg(kind);
    if (CAN_DELETE && COURSE_DESC.trimmed().isEmpty() && !lessonSet)
        return tr("Each %1 must have a description!").arg(kind);
    if (!lessonSet && RETAKE < 0)
        return tr("The number of attempts must be 0 or greater");
    const int descMax = descriptionMaxLength(connection);
    if (COURSE_DESC.length() > descMax)
        return tr("Your %1 description is too long - you have %2 characters too many.")
            .arg(kind)
            .arg(COURSE_DESC.length() - descMax);
    const int copyrightMax = copyrightMaxLength(connection);
    if (COPYRIGHT_MESSAGE.length() > copyrightMax)
        return tr("Your %1 copyright message is too long - you have %2 characters too many.")
            .arg(kind)
            .arg(COPYRIGHT_MESSAGE.length() - copyrightMax);
    return QString();
}

// The limit is the declared length of the G_COURSE column, read through fieldLength.
int TCourse::nameMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_COURSE"), QStringLiteral("COURSE_NAME"));
}

int TCourse::descriptionMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_COURSE"), QStringLiteral("COURSE_DESC"));
}

int TCourse::copyrightMaxLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_COURSE"), QStringLiteral("COPYRIGHT_MESSAGE"));
}

// An unknown type gives an empty string, so validate's messages then have an empty kind.
QString TCourse::typeName(int type, bool plural)
{
    switch (type) {
    case ctCourse: return plural ? tr("Courses") : tr("Course");
    case ctTest: return plural ? tr("Tests") : tr("Test");
    case ctLessonSet: return plural ? tr("Lessons") : tr("Lesson");
    default: return QString();
    }
}

// The numbers are the values stored in TIMER_ALERT_TYPE.
TIntTextList TCourse::timerAlertTypes()
{
    return TIntTextList{TIntText(0, tr("None")), TIntText(1, tr("Highlight timer")),
                        TIntText(2, tr("Show popup alert")), TIntText(3, tr("Highlight and popup"))};
}

// Indexes 0 to 5 select these flags in this order. Any other index reads as false.
bool TCourse::option(int index) const
{
    switch (index) {
    case 0: return RESUME;
    case 1: return TEST_TEMPO_CHANGE;
    case 2: return TEST_TELLANSWER;
    case 3: return RESULTS_SHOW_END;
    case 4: return RESULTS_USER_VIEW;
    case 5: return ENTRIES_USER_VIEW;
    default: return false;
    }
}

// Uses the same index order as option. It returns true and marks the course modified only when a
// flag really changes. An unknown index or an unchanged value returns false.
bool TCourse::setOption(int index, bool value)
{
    bool *field = nullptr;
    switch (index) {
    case 0: field = &RESUME; break;
    case 1: field = &TEST_TEMPO_CHANGE; break;
    case 2: field = &TEST_TELLANSWER; break;
    case 3: field = &RESULTS_SHOW_END; break;
    case 4: field = &RESULTS_USER_VIEW; break;
    case 5: field = &ENTRIES_USER_VIEW; break;
    default: return false;
    }
    if (*field == value)
        return false;
    *field = value;
    modified = true;
    return true;
}

// Courses with a supplied number are always translated. Others are translated only when TRANSLATE
// is set.
bool TCourse::isTranslated() const
{
    return isSuppliedNumber(COURSE_NUM) || TRANSLATE;
}

void TCourse::retranslate()
{
    // Untranslated courses keep their texts as stored.
    if (!isTranslated())
        return;
    // Each text is translated from its stored source, so repeated calls never translate already
    // translated text.
    COURSE_NAME = translateInNamedContext("g_course.course_name", storedName);
    COURSE_DESC = translateInNamedContext("g_course.course_desc", storedDescription);
    COPYRIGHT_MESSAGE = translateInNamedContext("g_course.copyright_message", storedCopyright);
    GROUP_NAME = translateInNamedContext("g_course.group_name", storedGroupName);
    Ti18nSystem *i18n = Ti18nSystem::instance();
    // Without a program translator, nothing counts as untranslated. Otherwise the flag is set when
    // the translator has no entry for the stored name.
    if (!i18n->programTranslator()) {
        untranslated = false;
    } else {
        const QByteArray source = storedName.toLatin1();
        untranslated = i18n->translation("g_course.course_name", source.constData()).isNull();
    }
}

// Drops the group prefix and the spaces and dashes after it. Example: group "Level 1" and name
// "Level 1 - Intervals" give "Intervals". A name holding nothing after the prefix but separators,
// or not starting with the group, is returned whole.
QString TCourse::nameWithoutGroup() const
{
    if (!COURSE_NAME.startsWith(GROUP_NAME))
        return COURSE_NAME;
    for (int i = GROUP_NAME.length(); i < COURSE_NAME.length(); ++i) {
        const QChar c = COURSE_NAME.at(i);
        if (!c.isSpace() && c != QLatin1Char('-'))
            return COURSE_NAME.mid(i);
    }
    return COURSE_NAME;
}

// Both times are seconds, shown as whole minutes. Example: TIME_LIMIT 600 and entries 300 give
// "Whole course 10 minutes, entries 5 minutes". A limit of 0, or one below the entries' total,
// shows only the entries' time. Between 60 and 119 seconds the singular "1 minute" text is used.
QString TCourse::timeLimitText() const
{
    const int whole = TIME_LIMIT;
    const int entriesTime = TOTAL_ENTRY_TIME;
    const bool test = COURSE_TYPE == ctTest;
    if (whole <= 0 || whole < entriesTime) {
        if (entriesTime <= 0)
            return tr("Unlimited");
        if (entriesTime >= 60 && entriesTime < 120)
            return tr("Entries 1 minute");
        return tr("Entries %1 minutes").arg(entriesTime / 60);
    }
    if (entriesTime > 0 && entriesTime != whole)
        return test ? tr("Whole test %1 minutes, entries %2 minutes").arg(whole / 60).arg(entriesTime / 60)
                    : tr("Whole course %1 minutes, entries %2 minutes").arg(whole / 60).arg(entriesTime / 60);
    if (whole >= 60 && whole < 120)
        return test ? tr("Whole test 1 minute") : tr("Whole course 1 minute");
    return test ? tr("Whole test %1 minutes").arg(whole / 60) : tr("Whole course %1 minutes").arg(whole / 60);
}

// Until the entries are loaded, the count comes from the list's statement.
int TCourse::entryCount() const
{
    return entries.loaded ? entries.count() : INITIAL_ENTRY_COUNT;
}

// A positive limit shorter than the entries' total is raised to it and the course marked modified.
// Example: TIME_LIMIT 300 with 420 seconds of entries becomes 420. A limit of 0 stays 0.
void TCourse::setTotalEntryTime(int seconds)
{
    TOTAL_ENTRY_TIME = seconds;
    if (TIME_LIMIT > 0 && TIME_LIMIT < seconds) {
        TIME_LIMIT = seconds;
        modified = true;
    }
}

void TCourse::updateTotalEntryTime()
{
    setTotalEntryTime(entries.totalEntrySeconds());
}

// Looks only at the entries held in memory, besides the course limit.
bool TCourse::hasTimeLimits() const
{
    if (TIME_LIMIT > 0)
        return true;
    for (const TCourseEntry *e : entries)
        if (e->TIME_LIMIT_SECS >= 1)
            return true;
    return false;
}

int TCourse::questionCount() const
{
    int total = 0;
    for (const TCourseEntry *e : entries)
        total += e->questionCount();
    return total;
}

// Gives 0 for a course with no entries.
int TCourse::lastEntryQuestionCount() const
{
    if (entries.isEmpty())
        return 0;
    return entries.at(entries.count() - 1)->questionCount();
}

// Uses the loaded entries. readHasLibraryQuestions asks the database instead.
bool TCourse::hasLibraryQuestions() const
{
    if (COURSE_TYPE == ctLessonSet)
        return false;
    for (const TCourseEntry *e : entries) {
        if (e->ENTRY_TYPE == ceLibraryDrill)
            return true;
        const TCourseEntryDrill *d = e->drill();
        if (e->ENTRY_TYPE == ceDrill && d && d->USE_CONTENT_PERCENTAGE > 0)
            return true;
    }
    return false;
}

bool TCourse::readHasLibraryQuestions(TTaskResult &result, TSqlQuery &query, bool &answer) const
{
    // Only drill entries count: rows left by an entry that is no longer a drill do not.
    if (!query.execSql(result, QStringLiteral("select 1 from G_COURSE c where c.course_num = ") + QString::number(COURSE_NUM)
                                   + QStringLiteral(" and (exists ( select ceq.question_num from "
                                                    "G_COURSE_ENTRY_QUESTION ceq inner join G_COURSE_ENTRY ce on "
                                                    "(ce.course_num = ceq.course_num and ce.entry_num = ceq.entry_num "
                                                    "and ce.entry_type = 4) where ceq.course_num = c.course_num)  or "
                                                    "exists ( select lq.question_num from G_COURSE_ENTRY_DRILL ced "
                                                    "inner join G_COURSE_ENTRY ce2 on (ce2.course_num = ced.course_num "
                                                    "and ce2.entry_num = ced.entry_num and ce2.entry_type in (0, 4)) "
                                                    "inner join L_CONTENT_QUESTION lq on (lq.level_def_num = "
                                                    "ced.level_def_num) where ced.course_num = c.course_num))")))
        return false;
    // answer is true when any row came back. A false return means only that the query failed.
    answer = query.next();
    return true;
}

// Lesson sets always answer true, and an unsaved course (number 0) answers false. Otherwise any
// matching g_course_user row counts. Tests match on test_num, courses on course_num with no
// test_num. The outcome is cached in resultsFound until force is passed.
bool TCourse::hasResults(TTaskResult &result, const QSqlDatabase &connection, bool &answer, bool force)
{
    if (COURSE_TYPE == ctLessonSet) {
        answer = true;
        return true;
    }
    if (COURSE_NUM == 0) {
        answer = false;
        return true;
    }
    if (force || !resultsChecked) {
        TSqlQuery query(connection);
        const QString statement =
            COURSE_TYPE == ctTest
                ? QStringLiteral("select cu.test_num from g_course_user cu    left join g_course_result cr on "
                                 "cu.course_user_num = cr.course_user_num where cu.test_num = :COURSE_NUM ")
                : QStringLiteral("select cu.course_num from g_course_user cu    left join g_course_result cr on "
                                 "cu.course_user_num = cr.course_user_num where cu.course_num = :COURSE_NUM and "
                                 "cu.test_num is null ");
        if (!query.prepare(result, statement))
            return false;
        query.bindInt(QStringLiteral(":COURSE_NUM"), COURSE_NUM);
        if (!query.exec(result))
            return false;
        resultsFound = query.next();
        resultsChecked = true;
    }
    answer = resultsFound;
    return true;
}

// A RETAKE of 0 or less allows unlimited attempts and gives false. Example: RETAKE 3 with 2
// attempts gives true. With 3 attempts, only a last attempt with outcome 0 gives true. Here
// attempts is never empty, as its size is at least RETAKE and RETAKE is above 0.
bool TCourse::hasLimitedAttemptsLeft() const
{
    if (RETAKE <= 0)
        return false;
    if (attempts.size() < RETAKE)
        return true;
    return attempts.last()->outcome == 0;
}

// Codes are compared case-insensitively, so duplicates are not added.
void TCourse::addCountry(const QString &code)
{
    if (!countries.contains(code, Qt::CaseInsensitive))
        countries.append(code);
}

// Only supplied courses with a country list are restricted. All others suit every country.
bool TCourse::isForCountry(const QString &code) const
{
    if (isSuppliedNumber(COURSE_NUM) && !countries.isEmpty())
        return countries.contains(code, Qt::CaseInsensitive);
    return true;
}

// Links belonging to another edition are left alone.
void TCourse::removeClass(int classNumber, int edition)
{
    if (edition == APP_NUM)
        classNumbers.removeAll(classNumber);
}

// Collects, sorted by entry number, the drill entries that use library questions (unless
// keepLibraryEntries) or whose level's topic is not in topicNumbers. It also reports whether the
// course or any entry has a time limit. It returns false only when a query fails.
bool TCourse::unsupportedEntries(TTaskResult &result, const QSqlDatabase &connection, QList<int> &entryNumbers,
                                 bool &hasTimeLimit, bool keepLibraryEntries, const QSet<int> &topicNumbers) const
{
    entryNumbers.clear();
    hasTimeLimit = false;
    const QString n = QString::number(COURSE_NUM);
    QString statement;
    // Drill rows count only for drill entries: an entry that changed its type may have left some.
    if (!keepLibraryEntries)
        statement = QStringLiteral("select distinct ceq.entry_num from g_course_entry_question ceq inner join "
                                   "g_course_entry ce on (ce.course_num = ceq.course_num and ce.entry_num = "
                                   "ceq.entry_num and ce.entry_type = 4) where ceq.course_num = ")
                    + n
                    + QStringLiteral(" union select distinct ced2.entry_num  from G_COURSE_ENTRY_DRILL ced2 inner "
                                     "join g_course_entry ce2 on (ce2.course_num = ced2.course_num and ce2.entry_num "
                                     "= ced2.entry_num and ce2.entry_type in (0, 4)) inner join L_CONTENT_QUESTION lq "
                                     "on (lq.level_def_num = ced2.level_def_num) where ced2.course_num = ")
                    + n;
    if (!topicNumbers.isEmpty()) {
        // Sorted so the statement's number list is the same for the same set.
        QList<int> sorted = topicNumbers.values();
        std::sort(sorted.begin(), sorted.end());
        QStringList numbers;
        for (int t : qAsConst(sorted))
            numbers << QString::number(t);
        if (!statement.isEmpty())
            statement += QStringLiteral(" union ");
        statement += QStringLiteral("select distinct ced.entry_num from g_course_entry_drill ced inner join g_level "
                                    "lev on (lev.level_def_num = ced.level_def_num) inner join g_course_entry ce3 on "
                                    "(ce3.course_num = ced.course_num and ce3.entry_num = ced.entry_num and "
                                    "ce3.entry_type in (0, 4)) where ced.course_num = ")
                     + n + QStringLiteral(" and lev.topic_num not in (") + numbers.join(QLatin1Char(','))
                     + QStringLiteral(")");
    }
    TSqlQuery query(connection);
    // With nothing to look for there is no unsupported entry.
    if (!statement.isEmpty()) {
        if (!query.execSql(result, statement + QStringLiteral(" order by 1")))
            return false;
        while (query.next())
            entryNumbers.append(query.valueIntAt(0));
    }
    // A course limit is enough, so the entry query is skipped.
    if (TIME_LIMIT > 0) {
        hasTimeLimit = true;
        return true;
    }
    if (!query.execSql(result, QStringLiteral("select TIME_LIMIT_SECS from G_COURSE_ENTRY where TIME_LIMIT_SECS > 0 "
                                              "and COURSE_NUM = ")
                                   + n))
        return false;
    hasTimeLimit = query.next();
    return true;
}

// The key comes from getTableKey. copyCourse treats a value of 0 or less as failure.
int TCourse::newCourseNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_COURSE"));
}

int TCourse::newCourseUserNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_COURSE_USER"));
}

// Returns the new course number, the non-positive value from newCourseNumber, or -1 when the copy
// procedure fails.
int TCourse::copyCourse(TTaskResult &result, int sourceNumber, const QSqlDatabase &connection)
{
    const int number = newCourseNumber(result, connection);
    if (number <= 0)
        return number;
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("execute procedure PROC_COURSE_COPY(%1,%2)").arg(sourceNumber).arg(number)))
        return -1;
    return number;
}

// An empty list succeeds without using the query. Entries are deleted from the last in the list to
// the first. The first failure stops the loop and prefixes the message with that entry's number.
bool TCourse::deleteEntries(TTaskResult &result, int courseNumber, const QList<int> &entryNumbers, TSqlQuery &query)
{
    if (entryNumbers.isEmpty())
        return true;
    if (!query.prepare(result, QStringLiteral("execute procedure COURSE_ENTRY_DELETE(:COURSE_NUM,:ENTRY_NUM)")))
        return false;
    for (int i = entryNumbers.size() - 1; i >= 0; --i) {
        query.bindInt(QStringLiteral(":COURSE_NUM"), courseNumber);
        query.bindInt(QStringLiteral(":ENTRY_NUM"), entryNumbers.at(i));
        if (!query.exec(result)) {
            result.prependMessage(tr("Unable to delete entry number %1").arg(entryNumbers.at(i)));
            return false;
        }
    }
    return true;
}

// Shared by moveEntryUp and moveEntryDown. Only the procedure name differs.
static bool courseMoveEntry(TTaskResult &result, const QString &procedure, int courseNumber, int entryNumber,
                            const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("execute procedure %1(:COURSE_NUM,:ENTRY_NUM)").arg(procedure)))
        return false;
    query.bindInt(QStringLiteral(":COURSE_NUM"), courseNumber);
    query.bindInt(QStringLiteral(":ENTRY_NUM"), entryNumber);
    return query.exec(result);
}

bool TCourse::moveEntryUp(TTaskResult &result, int courseNumber, int entryNumber, const QSqlDatabase &connection)
{
    return courseMoveEntry(result, QStringLiteral("COURSE_ENTRY_MOVEUP"), courseNumber, entryNumber, connection);
}

bool TCourse::moveEntryDown(TTaskResult &result, int courseNumber, int entryNumber, const QSqlDatabase &connection)
{
    return courseMoveEntry(result, QStringLiteral("COURSE_ENTRY_MOVEDOWN"), courseNumber, entryNumber, connection);
}

bool TCourse::clearResults(TTaskResult &result, int courseNumber, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.execSql(result, QStringLiteral("execute procedure CLEARRES_COURSE(%1)").arg(courseNumber));
}

bool TCourse::clearAllResults(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.execSql(result, QStringLiteral("execute procedure CLEARRES_COURSE_ALL"));
}

// Adds the link to class 1 only when it is missing, so calling it again changes nothing.
bool TCourse::assignDefaultClass(TTaskResult &result, int courseNumber, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select 1 from G_COURSE_CLASS where COURSE_NUM=%1 and CLASS_NUM=%2")
                                   .arg(courseNumber)
                                   .arg(1)))
        return false;
    if (query.next())
        return true;
    return query.execSql(result, QStringLiteral("insert into G_COURSE_CLASS(COURSE_NUM,CLASS_NUM) values (%1,%2)")
                                     .arg(courseNumber)
                                     .arg(1));
}
