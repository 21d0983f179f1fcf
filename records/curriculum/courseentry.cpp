/*
 * Reads, edits and writes course entries and their optional drill parts, which are stored in
 * G_COURSE_ENTRY, G_COURSE_ENTRY_DRILL and G_COURSE_ENTRY_QUESTION. TCourseEntryList::read fills
 * the list from one joined query and gives each drill or library drill entry a TCourseEntryDrill,
 * then attaches library question numbers from a second query. Column tables map fields to columns
 * for both reading and binding. TCourseEntry::save writes the entry first and then its drill part,
 * which rewrites question rows only when its question list differs from savedQuestions. A change
 * of type marks the drill part deleted rather than dropping it, so the next save removes its rows.
 */
#include "records/curriculum/courseentry.h"

#include "core/texthelpers.h"
#include "database/columntable.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "records/library/contentquestion.h"
#include "core/skinhooks.h"

#include <QSqlRecord>

namespace {
// The context index is looked up once, on first call. When the lookup gives a negative index, the
// stored text is returned unchanged.
QString translatedEntryTitle(const QString &stored)
{
    static const int context = translationContextIndex("g_course_entry.entry_title");
    return context >= 0 ? translateDatabaseText(context, stored) : stored;
}

// Column lengths are read from the schema once. Zero means not read yet, so a length that really
// reads as 0 is looked up again on every call.
int entryTitleLengthCache = 0;
int entryDisplayLengthCache = 0;
} // namespace

// Any value outside the enum gives an empty string.
QString courseEntryTypeName(int type)
{
    switch (type) {
    case ceDrill: return TCourseEntry::tr("Level Drill");
    case ceLesson: return TCourseEntry::tr("Lesson");
    case ceTest: return TCourseEntry::tr("Test");
    case ceDisplay: return TCourseEntry::tr("Display");
    case ceLibraryDrill: return TCourseEntry::tr("Library Drill");
    default: return QString();
    }
}

// Lesson, test and display entries have their own colours; drill, library drill and any unknown
// value share the drill colour.
QColor courseEntryTypeColour(int type)
{
    switch (type) {
    case ceLesson: return skinhooks::colour(QStringLiteral("Course_Entry_Lesson"));
    case ceTest: return skinhooks::colour(QStringLiteral("Course_Entry_Test"));
    case ceDisplay: return skinhooks::colour(QStringLiteral("Course_Entry_Display"));
    default: return skinhooks::colour(QStringLiteral("Course_Entry_Drill"));
    }
}

QIcon courseEntryTypeIcon(int type)
{
    // The array is indexed by type value, so library drill (4) reuses the drill button. A value
    // outside 0..4 gives a null icon.
    static const char *const names[] = {"btnDrill", "btnLesson", "btnTest", "btnDisplay", "btnDrill"};
    if (type < 0 || type >= int(sizeof names / sizeof *names))
        return QIcon();
    return skinhooks::icon(QLatin1String(names[type]));
}

// Numbers outside 0..4 give an empty string.
QString courseEntryEndReasonName(int reason)
{
    switch (reason) {
    case 0: return TCourseEntry::tr("User quit");
    case 1: return TCourseEntry::tr("Not passed");
    case 2: return TCourseEntry::tr("Completed");
    case 3: return TCourseEntry::tr("Test expired");
    case 4: return TCourseEntry::tr("Entry expired");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------------- drill part

TCourseEntryDrill::~TCourseEntryDrill() = default;

// The question list is not a column, so it is compared separately against the list as last read or
// written.
bool TCourseEntryDrill::isChanged() const
{
    return TDataRecord::isChanged() || questions != savedQuestions;
}

const TColumnTable<TCourseEntryDrill> &TCourseEntryDrill::columns()
{
    // The table is built once, on first call, and then shared by bind and read.
    static const TColumnTable<TCourseEntryDrill> table = [] {
        using D = TCourseEntryDrill;
        TColumnTable<D> t;
        t.key("COURSE_NUM", &D::COURSE_NUM);
        t.key("ENTRY_NUM", &D::ENTRY_NUM);
        t.integer("PLAYS", &D::PLAYS);
        t.integer("PLAYS_2", &D::PLAYS_2);
        t.integer("QUESTIONS", &D::QUESTIONS);
        t.integer("LEVEL_DEF_NUM", &D::LEVEL_DEF_NUM).nullIf(0);
        t.integer("MARKS_PER_QUESTION", &D::MARKS_PER_QUESTION);
        t.boolean("CONTENT_QUESTIONS_RANDOM", &D::CONTENT_QUESTIONS_RANDOM);
        t.boolean("USE_ASSESSMENT_PERCENTAGES", &D::USE_ASSESSMENT_PERCENTAGES);
        t.integer("PERC_FORWARD", &D::PERC_FORWARD);
        t.integer("PERC_BACKWARD", &D::PERC_BACKWARD);
        // Questions are always asked again after a step back.
        t.integer("PERC_RESET_QUESTIONS", [](const D &) { return 1; }, [](D &, const int &) {}).bindOnly();
        t.boolean("PERC_F_REPEAT", &D::PERC_F_REPEAT);
        t.boolean("PERC_F_LESSONS", &D::PERC_F_LESSONS);
        t.boolean("PERC_F_CONTINUE", &D::PERC_F_CONTINUE);
        t.boolean("PERC_B_REPEAT", &D::PERC_B_REPEAT);
        t.boolean("PERC_B_LESSONS", &D::PERC_B_LESSONS);
        t.boolean("PERC_B_CONTINUE", &D::PERC_B_CONTINUE);
        t.boolean("PERC_S_REPEAT", &D::PERC_S_REPEAT);
        t.boolean("PERC_S_LESSONS", &D::PERC_S_LESSONS);
        t.boolean("PERC_S_CONTINUE", &D::PERC_S_CONTINUE);
        // The level's own columns, joined in by the entry list's statement.
        t.integer("SYLLABUS_NUM", &D::SYLLABUS_NUM).readOnly();
        t.integer("TOPIC_NUM", &D::TOPIC_NUM).readOnly();
        t.integer("USE_CONTENT_PERCENTAGE", &D::USE_CONTENT_PERCENTAGE).readOnly();
        return t;
    }();
    return table;
}

void TCourseEntryDrill::bindValues(TSqlQuery &query, bool keysOnly) const
{
    // With keysOnly set, only the key columns are bound.
    columns().bind(query, *this, keysOnly);
}

bool TCourseEntryDrill::save(TTaskResult &result, TSqlQuery &query)
{
    // Question rows are deleted first, and only for a row that was ever written. savedQuestions is
    // then cleared so the deleted part no longer reports a question change.
    if (deleted) {
        // A drill part that is gone takes its library questions along.
        if (!newRecord && !query.execSql(result, QStringLiteral("delete from G_COURSE_ENTRY_QUESTION where "
                                                                "course_num = %1 and entry_num = %2")
                                                     .arg(COURSE_NUM)
                                                     .arg(ENTRY_NUM)))
            return false;
        if (!TDataRecord::save(result, query))
            return false;
        savedQuestions.clear();
        return true;
    }
    if (newRecord || modified) {
        // Insert or update by key: a drill entry read without its row (left out by an older program)
        // gets one instead of an update that changes nothing.
        const bool ok = query.prepareInsert(result, tableName(), true, excludedFields());
        // Binding happens only after a successful prepare; on any failure the table and key are
        // appended to the message, e.g. "G_COURSE_ENTRY_DRILL key=7,3".
        if (ok)
            bindValues(query, false);
        if (!ok || !query.exec(result)) {
            result.message += QLatin1Char('\n') + tableName() + QStringLiteral(" key=") + keyText();
            return false;
        }
        // The flags are cleared only after the statement succeeds, so a failed write is tried
        // again on the next save.
        newRecord = false;
        modified = false;
    }
    // An unchanged list writes no question rows.
    if (questions == savedQuestions)
        return true;
    // savedQuestions is updated before writing. The old count is passed on so that rows past the
    // new end can be removed.
    const QList<int> previous = savedQuestions;
    savedQuestions = questions;
    if (!saveQuestions(result, query, previous.size())) {
        // Keep the difference, so that a save after the caller's rollback writes the rows again.
        savedQuestions = previous;
        return false;
    }
    return true;
}

bool TCourseEntryDrill::saveQuestions(TTaskResult &result, TSqlQuery &query, int previousCount)
{
    // Rows are written with sequence numbers 1..n in list order, replacing any row with the same
    // key. For example, with 5 rows before and 3 questions now, rows 1 to 3 are written and the
    // delete below removes 4 and 5.
    const int n = questions.size();
    if (n > 0) {
        // The statement is prepared once and bound again for each row.
        if (!query.prepareInsert(result, QStringLiteral("G_COURSE_ENTRY_QUESTION"), true))
            return false;
        for (int i = 1; i <= n; ++i) {
            query.bindInt(QStringLiteral(":COURSE_NUM"), COURSE_NUM);
            query.bindInt(QStringLiteral(":ENTRY_NUM"), ENTRY_NUM);
            query.bindInt(QStringLiteral(":QUESTION_SEQ_NUM"), i);
            query.bindInt(QStringLiteral(":QUESTION_NUM"), questions.at(i - 1));
            if (!query.exec(result))
                return false;
        }
    }
    // The delete runs only when the list shrank. With an empty list it removes every row, because
    // the condition becomes question_seq_num > 0.
    if (n < previousCount
        && !query.execSql(result, QStringLiteral("delete from G_COURSE_ENTRY_QUESTION where course_num = %1 and "
                                                 "entry_num = %2 and question_seq_num > %3")
                                      .arg(COURSE_NUM)
                                      .arg(ENTRY_NUM)
                                      .arg(n)))
        return false;
    return true;
}

QString TCourseEntryDrill::validate(int entryType, bool checkLibraryQuestions) const
{
    // Checks run in order and the first failure's message is returned; an empty string means
    // valid. Library questions are required only when the caller asks for that check.
    if (entryType == ceLibraryDrill && checkLibraryQuestions && questions.isEmpty())
        return tr("You must select one or more library questions!");
    if (entryType == ceDrill) {
        if (SYLLABUS_NUM <= 0)
            return tr("You must select a syllabus for each drill entry!");
        if (TOPIC_NUM <= 0)
            return tr("You must select a topic for each drill entry!");
        // A level number of 0 passes this check; only a negative number is rejected.
        if (LEVEL_DEF_NUM < 0)
            return tr("You must select a level for each drill entry!");
    }
    if (QUESTIONS <= 0)
        return tr("The number of questions must be 1 or greater");
    // The assessment rules apply only when percentages are in use.
    if (USE_ASSESSMENT_PERCENTAGES)
        return validateAssessment();
    return QString();
}

QString TCourseEntryDrill::validateAssessment() const
{
    // The comparison is strict, so equal values such as 80 and 80 fail. For each direction, repeat
    // or continue must be on; the lessons flag alone is not enough.
    if (!(PERC_BACKWARD < PERC_FORWARD))
        return tr("Your backwards percentage must be smaller than your forward pecentage!");
    if (!PERC_B_REPEAT && !PERC_B_CONTINUE)
        return tr("You have not enabled any backward actions!");
    if (!PERC_S_REPEAT && !PERC_S_CONTINUE)
        return tr("You have not enabled any stationary actions!");
    if (!PERC_F_REPEAT && !PERC_F_CONTINUE)
        return tr("You have not enabled any forward actions!");
    return QString();
}

// Copies both percentages and all nine action flags, but not USE_ASSESSMENT_PERCENTAGES.
void TCourseEntryDrill::copyAssessment(const TCourseEntryDrill &other)
{
    PERC_FORWARD = other.PERC_FORWARD;
    PERC_BACKWARD = other.PERC_BACKWARD;
    PERC_B_REPEAT = other.PERC_B_REPEAT;
    PERC_B_LESSONS = other.PERC_B_LESSONS;
    PERC_B_CONTINUE = other.PERC_B_CONTINUE;
    PERC_S_REPEAT = other.PERC_S_REPEAT;
    PERC_S_LESSONS = other.PERC_S_LESSONS;
    PERC_S_CONTINUE = other.PERC_S_CONTINUE;
    PERC_F_REPEAT = other.PERC_F_REPEAT;
    PERC_F_LESSONS = other.PERC_F_LESSONS;
    PERC_F_CONTINUE = other.PERC_F_CONTINUE;
}

// ---------------------------------------------------------------------------------------------- entry

TCourseEntry::TCourseEntry(const TCourseEntry &other)
    : TDataRecord(),
      ENTRY_TYPE(other.ENTRY_TYPE),
      COURSE_NUM(other.COURSE_NUM),
      ENTRY_NUM(other.ENTRY_NUM),
      ENTRY_TITLE(other.ENTRY_TITLE),
      storedTitle(other.storedTitle),
      ENTRY_TITLE_IS_AUTO(other.ENTRY_TITLE_IS_AUTO),
      ENTRY_INDENT(other.ENTRY_INDENT),
      TIME_LIMIT_SECS(other.TIME_LIMIT_SECS),
      WARNING_TIME_SECS(other.WARNING_TIME_SECS),
      TIMER_ALERT_TYPE(other.TIMER_ALERT_TYPE),
      LESSON_NUM(other.LESSON_NUM),
      LESSON_PLAYBACK_AUTO(other.LESSON_PLAYBACK_AUTO),
      TEST_NUM(other.TEST_NUM),
      TEST_PASS_REQUIRED(other.TEST_PASS_REQUIRED),
      TEST_PASS_PERCENTAGE(other.TEST_PASS_PERCENTAGE),
      TEST_USE_MAX_ATTEMPTS(other.TEST_USE_MAX_ATTEMPTS),
      TEST_MAX_ATTEMPTS(other.TEST_MAX_ATTEMPTS),
      DISPLAY_DESC(other.DISPLAY_DESC),
      hasResults(other.hasResults),
      m_drill(other.m_drill ? std::make_unique<TCourseEntryDrill>(*other.m_drill) : nullptr)
{
}

TCourseEntry::~TCourseEntry() = default;

// Any previous part is destroyed; passing nullptr leaves the entry without one.
void TCourseEntry::setDrillPart(std::unique_ptr<TCourseEntryDrill> drill)
{
    m_drill = std::move(drill);
}

// A drill part counts only while the type has a drill or the part is waiting to be deleted. A part
// that is neither is ignored.
bool TCourseEntry::isChanged() const
{
    if (TDataRecord::isChanged())
        return true;
    if (m_drill && (hasDrill() || m_drill->deleted))
        return m_drill->isChanged();
    return false;
}

const TColumnTable<TCourseEntry> &TCourseEntry::columns()
{
    static const TColumnTable<TCourseEntry> table = [] {
        using E = TCourseEntry;
        TColumnTable<E> t;
        t.key("COURSE_NUM", &E::COURSE_NUM);
        t.key("ENTRY_NUM", &E::ENTRY_NUM);
        t.integer("ENTRY_TYPE", &E::ENTRY_TYPE);
        // A supplied course keeps its source title; the shown one may be a translation.
        t.text("ENTRY_TITLE", &E::ENTRY_TITLE).stored(&E::storedTitle);
        t.boolean("ENTRY_TITLE_IS_AUTO", &E::ENTRY_TITLE_IS_AUTO);
        t.integer("ENTRY_INDENT", &E::ENTRY_INDENT);
        t.integer("TIME_LIMIT_SECS", &E::TIME_LIMIT_SECS);
        t.integer("WARNING_TIME_SECS", &E::WARNING_TIME_SECS);
        t.integer("TIMER_ALERT_TYPE", &E::TIMER_ALERT_TYPE);
        // Only a lesson entry names a lesson (a typed NULL otherwise).
        t.custom("LESSON_NUM",
                 [](const E &e) { return e.ENTRY_TYPE == ceLesson ? QVariant(e.LESSON_NUM) : QVariant(QVariant::Int); },
                 [](E &e, const QVariant &v) { e.LESSON_NUM = v.toInt(); });
        t.boolean("LESSON_PLAYBACK_AUTO", &E::LESSON_PLAYBACK_AUTO);
        t.integer("TEST_NUM", &E::TEST_NUM).nullIf(0);
        t.boolean("TEST_PASS_REQUIRED", &E::TEST_PASS_REQUIRED);
        t.integer("TEST_PASS_PERCENTAGE", &E::TEST_PASS_PERCENTAGE);
        t.boolean("TEST_USE_MAX_ATTEMPTS", &E::TEST_USE_MAX_ATTEMPTS);
        t.integer("TEST_MAX_ATTEMPTS", &E::TEST_MAX_ATTEMPTS);
        t.text("DISPLAY_DESC", &E::DISPLAY_DESC);
        return t;
    }();
    return table;
}

void TCourseEntry::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TCourseEntry::save(TTaskResult &result, TSqlQuery &query)
{
    // The flag is taken before the base save, so the choice below rests on the state the entry had
    // when save began.
    const bool gone = deleted;
    if (!TDataRecord::save(result, query))
        return false;
    // A deleted entry's drill row and questions go with it (cascading keys); nothing more to write.
    if (gone || !m_drill)
        return true;
    // Only a part marked deleted is saved here, and its keys are copied first so that the delete
    // hits this entry's rows. Afterwards the part is dropped. A part not marked deleted is left
    // untouched.
    if (!hasDrill()) {
        // The type left drill and library drill: remove the drill part's rows, so that nothing reads
        // the entry as a drill any more.
        if (!m_drill->deleted)
            return true;
        m_drill->COURSE_NUM = COURSE_NUM;
        m_drill->ENTRY_NUM = ENTRY_NUM;
        if (!m_drill->save(result, query))
            return false;
        setDrillPart(nullptr);
        return true;
    }
    // If the entry was renumbered, the drill part follows it and is marked modified so its row is
    // written under the new key.
    if (m_drill->COURSE_NUM != COURSE_NUM || m_drill->ENTRY_NUM != ENTRY_NUM) {
        m_drill->COURSE_NUM = COURSE_NUM;
        m_drill->ENTRY_NUM = ENTRY_NUM;
        m_drill->modified = true;
    }
    // A plain drill keeps no library questions. For example, a library drill with 4 questions
    // changed to a drill has an empty list against 4 saved ones, so saveQuestions deletes all of
    // its question rows.
    if (ENTRY_TYPE == ceDrill)
        m_drill->questions.clear();
    // The drill save may have cleared its flags before failing. They are restored here, with
    // modified forced on for a row that already existed.
    const bool wasModified = m_drill->modified, wasNew = m_drill->newRecord;
    if (!m_drill->save(result, query)) {
        // The caller rolls back; the drill part must write again on the next save.
        m_drill->modified = wasModified || !wasNew;
        m_drill->newRecord = wasNew;
        return false;
    }
    return true;
}

void TCourseEntry::setEntryType(int type)
{
    // Setting the same type changes nothing and does not mark the entry modified.
    if (type == ENTRY_TYPE)
        return;
    // Leaving a drill type marks the part deleted. If the new type also has a drill (drill to
    // library drill), it is undeleted below and keeps its settings. If there was no part, a new
    // one is created with the entry's keys.
    if (hasDrill() && m_drill)
        m_drill->deleted = true;
    ENTRY_TYPE = type;
    if (hasDrill()) {
        if (m_drill) {
            m_drill->deleted = false;
        } else {
            m_drill = std::make_unique<TCourseEntryDrill>();
            m_drill->COURSE_NUM = COURSE_NUM;
            m_drill->ENTRY_NUM = ENTRY_NUM;
            m_drill->newRecord = true;
        }
    }
    // The entry is marked modified so that the new type is written.
    modified = true;
}

std::unique_ptr<TCourseEntry> TCourseEntry::duplicate(int newEntryNumber) const
{
    // The copy constructor deep-copies the drill part. The copy gets the new number, no result
    // marks and a new-record flag, but keeps COURSE_NUM.
    auto copy = std::make_unique<TCourseEntry>(*this);
    copy->ENTRY_NUM = newEntryNumber;
    copy->hasResults = false;
    copy->newRecord = true;
    // The copied drill part clears savedQuestions so that all its questions are written as new
    // rows. A part kept for a non-drill type, including one waiting to be deleted, is dropped.
    if (copy->hasDrill() && copy->m_drill) {
        copy->m_drill->ENTRY_NUM = newEntryNumber;
        copy->m_drill->newRecord = true;
        copy->m_drill->deleted = false;
        copy->m_drill->savedQuestions.clear();
    } else if (copy->m_drill) {
        copy->setDrillPart(nullptr);
    }
    return copy;
}

// Gives zero for non-drill types, even when a drill part is still held.
int TCourseEntry::questionCount() const
{
    const TCourseEntryDrill *d = drill();
    return d ? d->QUESTIONS : 0;
}

// A library drill always uses library questions. A plain drill uses them only when its level's
// USE_CONTENT_PERCENTAGE, read from the join, is positive.
bool TCourseEntry::usesLibraryQuestions() const
{
    if (ENTRY_TYPE == ceLibraryDrill)
        return true;
    const TCourseEntryDrill *d = drill();
    return ENTRY_TYPE == ceDrill && d && d->USE_CONTENT_PERCENTAGE > 0;
}

// Rebuilds the shown title from the stored source title.
void TCourseEntry::retranslateTitle()
{
    ENTRY_TITLE = translatedEntryTitle(storedTitle);
}

QString TCourseEntry::newEntryTitle()
{
    return tr("< NEW ENTRY >");
}

// An entry with a drill part is checked by that part. Display entries are checked against the
// column length: for example, with a maximum of 200 and a 215-character text the message says 15
// characters too many. Other cases pass.
QString TCourseEntry::validate(const QSqlDatabase &connection, bool checkLibraryQuestions) const
{
    if (const TCourseEntryDrill *d = drill())
        return d->validate(ENTRY_TYPE, checkLibraryQuestions);
    if (ENTRY_TYPE == ceDisplay) {
        const int maxLength = displayTextLength(connection);
        if (DISPLAY_DESC.length() > maxLength)
            return tr("Entry number %1 display text is too long - you have %2 characters too many.")
                .arg(ENTRY_NUM)
                .arg(DISPLAY_DESC.length() - maxLength);
    }
    return QString();
}

// After the first non-zero read, the cached value is returned without querying the database.
int TCourseEntry::titleLength(const QSqlDatabase &connection)
{
    if (entryTitleLengthCache == 0)
        entryTitleLengthCache = fieldLength(connection, QStringLiteral("G_COURSE_ENTRY"), QStringLiteral("ENTRY_TITLE"));
    return entryTitleLengthCache;
}

int TCourseEntry::displayTextLength(const QSqlDatabase &connection)
{
    if (entryDisplayLengthCache == 0)
        entryDisplayLengthCache =
            fieldLength(connection, QStringLiteral("G_COURSE_ENTRY"), QStringLiteral("DISPLAY_DESC"));
    return entryDisplayLengthCache;
}

// ---------------------------------------------------------------------------------------------- list

void TCourseEntryList::clear()
{
    // Result marks belong to the list as well as to the entries, so the list's mark is reset too.
    TDataRecordList<TCourseEntry>::clear();
    hasResults = false;
}

bool TCourseEntryList::read(TTaskResult &result, TSqlQuery &query, int courseNumber, bool translateTitles)
{
    // loaded becomes true only after both queries succeed. On failure the list may hold the
    // entries read so far, with loaded still false.
    clear();
    owning = true;
    loaded = false;
    // The LEFT JOINs give non-drill entries, and drill entries without a drill row, NULL drill and
    // level columns instead of dropping them.
    if (!query.execSql(result,
                       QStringLiteral("SELECT ge.*, ged.*, gl.syllabus_num, gl.topic_num, gl.use_content_percentage "
                                      "FROM g_course_entry ge  LEFT JOIN g_course_entry_drill ged    ON "
                                      "(ge.course_num = ged.course_num AND ge.entry_num = ged.entry_num)  LEFT JOIN "
                                      "g_level gl    ON (ged.level_def_num = gl.level_def_num) WHERE ge.course_num "
                                      "= %1 ORDER BY ge.entry_num")
                           .arg(courseNumber)))
        return false;
    // Both parts read the same joined row: the entry's columns come first, so a name both tables
    // have (COURSE_NUM, ENTRY_NUM) is found in the entry's part.
    const TColumnTable<TCourseEntry>::Positions entryPositions = TCourseEntry::columns().positions(query.record());
    const TColumnTable<TCourseEntryDrill>::Positions drillPositions = TCourseEntryDrill::columns().positions(query.record());
    while (query.next()) {
        auto *e = new TCourseEntry;
        TCourseEntry::columns().read(query, entryPositions, *e);
        // COURSE_NUM is forced to the number asked for.
        e->COURSE_NUM = courseNumber;
        // Without translation, ENTRY_TITLE keeps what the column table read.
        if (translateTitles)
            e->ENTRY_TITLE = translatedEntryTitle(e->storedTitle);
        // A drill part is made only for drill types, so drill rows joined to other types are
        // ignored. Its keys are set from the entry, because the shared column names resolve to the
        // entry's part of the row.
        if (e->hasDrill()) {
            auto d = std::make_unique<TCourseEntryDrill>();
            TCourseEntryDrill::columns().read(query, drillPositions, *d);
            d->COURSE_NUM = courseNumber;
            d->ENTRY_NUM = e->ENTRY_NUM;
            e->setDrillPart(std::move(d));
        }
        append(e);
    }
    // Ordering by entry and sequence makes the appends below follow QUESTION_SEQ_NUM order.
    if (!query.execSql(result, QStringLiteral("SELECT entry_num, question_num FROM g_course_entry_question WHERE "
                                              "course_num = %1 ORDER BY entry_num, question_seq_num")
                                   .arg(courseNumber)))
        return false;
    bool anyQuestion = false;
    while (query.next()) {
        anyQuestion = true;
        // Rows for unknown entries or non-drill entries are skipped. A question number that
        // findQuestion does not find is dropped from the list.
        const int i = indexOfEntry(query.valueIntAt(0));
        if (i < 0)
            continue;
        TCourseEntryDrill *d = items.at(i)->drill();
        if (!d)
            continue;
        const int questionNumber = query.valueIntAt(1);
        if (TContentQuestionList::findQuestion(questionNumber))
            d->questions.append(questionNumber);
    }
    // Copying after filtering means freshly read lists, including any dropped questions, do not
    // count as changes.
    if (anyQuestion)
        for (TCourseEntry *e : qAsConst(items))
            if (TCourseEntryDrill *d = e->drillPart())
                d->savedQuestions = d->questions;
    loaded = true;
    return true;
}

bool TCourseEntryList::markEntriesWithResults(TTaskResult &result, TSqlQuery &query, int courseNumber, int courseType)
{
    // For course type 2 nothing is queried, and the existing marks are left as they are.
    if (courseType == 2)
        return true;
    clearResultMarks();
    // Type 1 matches course users by test_num; any other type matches by course_num with no
    // test_num.
    const QString statement =
        courseType == 1
            ? QStringLiteral("select distinct(r.entry_num) from g_course_user cu, g_course_result r where cu.test_num "
                             "= :COURSE_NUM and r.course_user_num = cu.course_user_num")
            : QStringLiteral("select distinct(r.entry_num) from g_course_user cu, g_course_result r where "
                             "cu.course_num = :COURSE_NUM and cu.test_num is null and r.course_user_num = "
                             "cu.course_user_num");
    if (!query.prepare(result, statement))
        return false;
    query.bindInt(QStringLiteral(":COURSE_NUM"), courseNumber);
    if (!query.exec(result))
        return false;
    while (query.next()) {
        const int i = indexOfEntry(query.valueIntAt(0));
        if (i < 0)
            continue;
        TCourseEntry *e = items.at(i);
        // Only drill, test and library drill entries are marked; results for lessons and display
        // entries are ignored.
        if (e->ENTRY_TYPE == ceDrill || e->ENTRY_TYPE == ceTest || e->ENTRY_TYPE == ceLibraryDrill) {
            e->hasResults = true;
            hasResults = true;
        }
    }
    return true;
}

void TCourseEntryList::clearResultMarks()
{
    for (TCourseEntry *e : qAsConst(items))
        e->hasResults = false;
    hasResults = false;
}

int TCourseEntryList::indexOfEntry(int entryNumber) const
{
    // A linear search that returns the first match, or -1 when there is none.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->ENTRY_NUM == entryNumber)
            return i;
    return -1;
}

int TCourseEntryList::indexOfDuplicateTitle(int position) const
{
    // Matching ignores case, so "Unit 1" matches "UNIT 1". Deleted entries and the entry itself
    // are skipped, and an out-of-range position gives -1.
    if (position < 0 || position >= items.size())
        return -1;
    const QString &title = items.at(position)->ENTRY_TITLE;
    for (int i = 0; i < items.size(); ++i)
        if (i != position && !items.at(i)->deleted && items.at(i)->ENTRY_TITLE.compare(title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCourseEntryList::totalMarks() const
{
    // Only drill parts of drill types count; for example, 2 marks times 10 questions adds 20.
    int total = 0;
    for (const TCourseEntry *e : items)
        if (const TCourseEntryDrill *d = e->drill())
            total += d->MARKS_PER_QUESTION * d->QUESTIONS;
    return total;
}

int TCourseEntryList::totalEntrySeconds() const
{
    // Negative limits are skipped and zero adds nothing.
    int total = 0;
    for (const TCourseEntry *e : items)
        if (e->TIME_LIMIT_SECS >= 0)
            total += e->TIME_LIMIT_SECS;
    return total;
}

bool TCourseEntryList::hasLibraryQuestions() const
{
    // Goes through drill(), so parts held by non-drill types are ignored; returns true at the
    // first drill part with any question.
    for (const TCourseEntry *e : items)
        if (const TCourseEntryDrill *d = e->drill())
            if (!d->questions.isEmpty())
                return true;
    return false;
}
