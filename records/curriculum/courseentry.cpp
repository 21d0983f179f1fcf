#include "records/curriculum/courseentry.h"

#include "core/texthelpers.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "records/library/contentquestion.h"
#include "core/skinhooks.h"

#include <QSqlRecord>

namespace {
QString translatedEntryTitle(const QString &stored)
{
    static const int context = translationContextIndex("g_course_entry.entry_title");
    return context >= 0 ? translateDatabaseText(context, stored) : stored;
}

int entryTitleLengthCache = 0;
int entryDisplayLengthCache = 0;
} // namespace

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
    static const char *const names[] = {"btnDrill", "btnLesson", "btnTest", "btnDisplay", "btnDrill"};
    if (type < 0 || type >= int(sizeof names / sizeof *names))
        return QIcon();
    return skinhooks::icon(QLatin1String(names[type]));
}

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

bool TCourseEntryDrill::isChanged() const
{
    return TDataRecord::isChanged() || questions != savedQuestions;
}

void TCourseEntryDrill::bindValues(TSqlQuery &query, bool keysOnly) const
{
    query.bindInt(QStringLiteral(":COURSE_NUM"), COURSE_NUM);
    query.bindInt(QStringLiteral(":ENTRY_NUM"), ENTRY_NUM);
    if (keysOnly)
        return;
    query.bindInt(QStringLiteral(":PLAYS"), PLAYS);
    query.bindInt(QStringLiteral(":PLAYS_2"), PLAYS_2);
    query.bindInt(QStringLiteral(":QUESTIONS"), QUESTIONS);
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), LEVEL_DEF_NUM, true, 0);
    query.bindInt(QStringLiteral(":MARKS_PER_QUESTION"), MARKS_PER_QUESTION);
    query.bindBool(QStringLiteral(":CONTENT_QUESTIONS_RANDOM"), CONTENT_QUESTIONS_RANDOM);
    query.bindBool(QStringLiteral(":USE_ASSESSMENT_PERCENTAGES"), USE_ASSESSMENT_PERCENTAGES);
    query.bindInt(QStringLiteral(":PERC_FORWARD"), PERC_FORWARD);
    query.bindInt(QStringLiteral(":PERC_BACKWARD"), PERC_BACKWARD);
    query.bindInt(QStringLiteral(":PERC_RESET_QUESTIONS"), 1);
    query.bindInt(QStringLiteral(":PERC_F_REPEAT"), PERC_F_REPEAT ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_F_LESSONS"), PERC_F_LESSONS ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_F_CONTINUE"), PERC_F_CONTINUE ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_B_REPEAT"), PERC_B_REPEAT ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_B_LESSONS"), PERC_B_LESSONS ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_B_CONTINUE"), PERC_B_CONTINUE ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_S_REPEAT"), PERC_S_REPEAT ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_S_LESSONS"), PERC_S_LESSONS ? 1 : 0);
    query.bindInt(QStringLiteral(":PERC_S_CONTINUE"), PERC_S_CONTINUE ? 1 : 0);
}

bool TCourseEntryDrill::save(TTaskResult &result, TSqlQuery &query)
{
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
        if (ok)
            bindValues(query, false);
        if (!ok || !query.exec(result)) {
            result.message += QLatin1Char('\n') + tableName() + QStringLiteral(" key=") + keyText();
            return false;
        }
        newRecord = false;
        modified = false;
    }
    if (questions == savedQuestions)
        return true;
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
    const int n = questions.size();
    if (n > 0) {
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
    if (entryType == ceLibraryDrill && checkLibraryQuestions && questions.isEmpty())
        return tr("You must select one or more library questions!");
    if (entryType == ceDrill) {
        if (SYLLABUS_NUM <= 0)
            return tr("You must select a syllabus for each drill entry!");
        if (TOPIC_NUM <= 0)
            return tr("You must select a topic for each drill entry!");
        if (LEVEL_DEF_NUM < 0)
            return tr("You must select a level for each drill entry!");
    }
    if (QUESTIONS <= 0)
        return tr("The number of questions must be 1 or greater");
    if (USE_ASSESSMENT_PERCENTAGES)
        return validateAssessment();
    return QString();
}

QString TCourseEntryDrill::validateAssessment() const
{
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
      m_drill(other.m_drill ? new TCourseEntryDrill(*other.m_drill) : nullptr)
{
}

TCourseEntry::~TCourseEntry()
{
    delete m_drill;
}

void TCourseEntry::setDrillPart(TCourseEntryDrill *drill)
{
    if (drill != m_drill)
        delete m_drill;
    m_drill = drill;
}

bool TCourseEntry::isChanged() const
{
    if (TDataRecord::isChanged())
        return true;
    if (m_drill && (hasDrill() || m_drill->deleted))
        return m_drill->isChanged();
    return false;
}

void TCourseEntry::bindValues(TSqlQuery &query, bool keysOnly) const
{
    query.bindInt(QStringLiteral(":COURSE_NUM"), COURSE_NUM);
    query.bindInt(QStringLiteral(":ENTRY_NUM"), ENTRY_NUM);
    if (keysOnly)
        return;
    query.bindInt(QStringLiteral(":ENTRY_TYPE"), ENTRY_TYPE);
    // A supplied course keeps its source title; the shown one may be a translation.
    query.bindString(QStringLiteral(":ENTRY_TITLE"), isSuppliedNumber(COURSE_NUM) ? storedTitle : ENTRY_TITLE);
    query.bindBool(QStringLiteral(":ENTRY_TITLE_IS_AUTO"), ENTRY_TITLE_IS_AUTO);
    query.bindInt(QStringLiteral(":ENTRY_INDENT"), ENTRY_INDENT);
    query.bindInt(QStringLiteral(":TIME_LIMIT_SECS"), TIME_LIMIT_SECS);
    query.bindInt(QStringLiteral(":WARNING_TIME_SECS"), WARNING_TIME_SECS);
    query.bindInt(QStringLiteral(":TIMER_ALERT_TYPE"), TIMER_ALERT_TYPE);
    if (ENTRY_TYPE == ceLesson)
        query.bindInt(QStringLiteral(":LESSON_NUM"), LESSON_NUM);
    else
        query.bindValue(QStringLiteral(":LESSON_NUM"), QVariant(QVariant::Int));
    query.bindBool(QStringLiteral(":LESSON_PLAYBACK_AUTO"), LESSON_PLAYBACK_AUTO);
    query.bindInt(QStringLiteral(":TEST_NUM"), TEST_NUM, true, 0);
    query.bindBool(QStringLiteral(":TEST_PASS_REQUIRED"), TEST_PASS_REQUIRED);
    query.bindInt(QStringLiteral(":TEST_PASS_PERCENTAGE"), TEST_PASS_PERCENTAGE);
    query.bindBool(QStringLiteral(":TEST_USE_MAX_ATTEMPTS"), TEST_USE_MAX_ATTEMPTS);
    query.bindInt(QStringLiteral(":TEST_MAX_ATTEMPTS"), TEST_MAX_ATTEMPTS);
    query.bindString(QStringLiteral(":DISPLAY_DESC"), DISPLAY_DESC);
}

bool TCourseEntry::save(TTaskResult &result, TSqlQuery &query)
{
    const bool gone = deleted;
    if (!TDataRecord::save(result, query))
        return false;
    // A deleted entry's drill row and questions go with it (cascading keys); nothing more to write.
    if (gone || !m_drill)
        return true;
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
    if (m_drill->COURSE_NUM != COURSE_NUM || m_drill->ENTRY_NUM != ENTRY_NUM) {
        m_drill->COURSE_NUM = COURSE_NUM;
        m_drill->ENTRY_NUM = ENTRY_NUM;
        m_drill->modified = true;
    }
    if (ENTRY_TYPE == ceDrill)
        m_drill->questions.clear();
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
    if (type == ENTRY_TYPE)
        return;
    if (hasDrill() && m_drill)
        m_drill->deleted = true;
    ENTRY_TYPE = type;
    if (hasDrill()) {
        if (m_drill) {
            m_drill->deleted = false;
        } else {
            m_drill = new TCourseEntryDrill;
            m_drill->COURSE_NUM = COURSE_NUM;
            m_drill->ENTRY_NUM = ENTRY_NUM;
            m_drill->newRecord = true;
        }
    }
    modified = true;
}

TCourseEntry *TCourseEntry::duplicate(int newEntryNumber) const
{
    auto *copy = new TCourseEntry(*this);
    copy->ENTRY_NUM = newEntryNumber;
    copy->hasResults = false;
    copy->newRecord = true;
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

int TCourseEntry::questionCount() const
{
    const TCourseEntryDrill *d = drill();
    return d ? d->QUESTIONS : 0;
}

bool TCourseEntry::usesLibraryQuestions() const
{
    if (ENTRY_TYPE == ceLibraryDrill)
        return true;
    const TCourseEntryDrill *d = drill();
    return ENTRY_TYPE == ceDrill && d && d->USE_CONTENT_PERCENTAGE > 0;
}

void TCourseEntry::retranslateTitle()
{
    ENTRY_TITLE = translatedEntryTitle(storedTitle);
}

QString TCourseEntry::newEntryTitle()
{
    return tr("< NEW ENTRY >");
}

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
    TDataRecordList<TCourseEntry>::clear();
    hasResults = false;
}

bool TCourseEntryList::read(TTaskResult &result, TSqlQuery &query, int courseNumber, bool translateTitles)
{
    clear();
    owning = true;
    loaded = false;
    if (!query.execSql(result,
                       QStringLiteral("SELECT ge.*, ged.*, gl.syllabus_num, gl.topic_num, gl.use_content_percentage "
                                      "FROM g_course_entry ge  LEFT JOIN g_course_entry_drill ged    ON "
                                      "(ge.course_num = ged.course_num AND ge.entry_num = ged.entry_num)  LEFT JOIN "
                                      "g_level gl    ON (ged.level_def_num = gl.level_def_num) WHERE ge.course_num "
                                      "= %1 ORDER BY ge.entry_num")
                           .arg(courseNumber)))
        return false;
    const QSqlRecord r = query.record();
    auto col = [&](const char *name) { return r.indexOf(QLatin1String(name)); };
    const int cNum = col("ENTRY_NUM"), cType = col("ENTRY_TYPE"), cTitle = col("ENTRY_TITLE"),
              cAuto = col("ENTRY_TITLE_IS_AUTO"), cIndent = col("ENTRY_INDENT"), cLimit = col("TIME_LIMIT_SECS"),
              cWarn = col("WARNING_TIME_SECS"), cAlert = col("TIMER_ALERT_TYPE"), cDisplay = col("DISPLAY_DESC"),
              cLesson = col("LESSON_NUM"), cLessonAuto = col("LESSON_PLAYBACK_AUTO"), cTest = col("TEST_NUM"),
              cPassReq = col("TEST_PASS_REQUIRED"), cPassPerc = col("TEST_PASS_PERCENTAGE"),
              cUseMax = col("TEST_USE_MAX_ATTEMPTS"), cMax = col("TEST_MAX_ATTEMPTS"), cPlays = col("PLAYS"),
              cPlays2 = col("PLAYS_2"), cQuestions = col("QUESTIONS"), cLevel = col("LEVEL_DEF_NUM"),
              cMarks = col("MARKS_PER_QUESTION"), cRandom = col("CONTENT_QUESTIONS_RANDOM"),
              cUseAssess = col("USE_ASSESSMENT_PERCENTAGES"), cFwd = col("PERC_FORWARD"), cBack = col("PERC_BACKWARD"),
              cFR = col("PERC_F_REPEAT"), cFL = col("PERC_F_LESSONS"), cFC = col("PERC_F_CONTINUE"),
              cBR = col("PERC_B_REPEAT"), cBL = col("PERC_B_LESSONS"), cBC = col("PERC_B_CONTINUE"),
              cSR = col("PERC_S_REPEAT"), cSL = col("PERC_S_LESSONS"), cSC = col("PERC_S_CONTINUE"),
              cSyl = col("SYLLABUS_NUM"), cTopic = col("TOPIC_NUM"), cPerc = col("USE_CONTENT_PERCENTAGE");
    while (query.next()) {
        auto *e = new TCourseEntry;
        e->COURSE_NUM = courseNumber;
        e->ENTRY_NUM = query.valueIntAt(cNum);
        e->ENTRY_TYPE = query.valueIntAt(cType);
        e->storedTitle = e->ENTRY_TITLE = query.valueStringAt(cTitle);
        if (translateTitles)
            e->ENTRY_TITLE = translatedEntryTitle(e->storedTitle);
        e->ENTRY_TITLE_IS_AUTO = query.valueBoolAt(cAuto);
        e->ENTRY_INDENT = query.valueIntAt(cIndent);
        e->TIME_LIMIT_SECS = query.valueIntAt(cLimit);
        e->WARNING_TIME_SECS = query.valueIntAt(cWarn);
        e->TIMER_ALERT_TYPE = query.valueIntAt(cAlert);
        e->DISPLAY_DESC = query.valueStringAt(cDisplay);
        e->LESSON_NUM = query.valueIntAt(cLesson);
        e->LESSON_PLAYBACK_AUTO = query.valueBoolAt(cLessonAuto);
        e->TEST_NUM = query.valueIntAt(cTest);
        e->TEST_PASS_REQUIRED = query.valueBoolAt(cPassReq);
        e->TEST_PASS_PERCENTAGE = query.valueIntAt(cPassPerc);
        e->TEST_USE_MAX_ATTEMPTS = query.valueBoolAt(cUseMax);
        e->TEST_MAX_ATTEMPTS = query.valueIntAt(cMax);
        if (e->hasDrill()) {
            auto *d = new TCourseEntryDrill;
            d->COURSE_NUM = courseNumber;
            d->ENTRY_NUM = e->ENTRY_NUM;
            d->PLAYS = query.valueIntAt(cPlays);
            d->PLAYS_2 = query.valueIntAt(cPlays2);
            d->QUESTIONS = query.valueIntAt(cQuestions);
            d->LEVEL_DEF_NUM = query.valueIntAt(cLevel);
            d->MARKS_PER_QUESTION = query.valueIntAt(cMarks);
            d->CONTENT_QUESTIONS_RANDOM = query.valueBoolAt(cRandom);
            d->USE_ASSESSMENT_PERCENTAGES = query.valueBoolAt(cUseAssess);
            d->PERC_FORWARD = query.valueIntAt(cFwd);
            d->PERC_BACKWARD = query.valueIntAt(cBack);
            d->PERC_F_REPEAT = query.valueBoolAt(cFR);
            d->PERC_F_LESSONS = query.valueBoolAt(cFL);
            d->PERC_F_CONTINUE = query.valueBoolAt(cFC);
            d->PERC_B_REPEAT = query.valueBoolAt(cBR);
            d->PERC_B_LESSONS = query.valueBoolAt(cBL);
            d->PERC_B_CONTINUE = query.valueBoolAt(cBC);
            d->PERC_S_REPEAT = query.valueBoolAt(cSR);
            d->PERC_S_LESSONS = query.valueBoolAt(cSL);
            d->PERC_S_CONTINUE = query.valueBoolAt(cSC);
            d->SYLLABUS_NUM = query.valueIntAt(cSyl);
            d->TOPIC_NUM = query.valueIntAt(cTopic);
            d->USE_CONTENT_PERCENTAGE = query.valueIntAt(cPerc);
            e->setDrillPart(d);
        }
        append(e);
    }
    if (!query.execSql(result, QStringLiteral("SELECT entry_num, question_num FROM g_course_entry_question WHERE "
                                              "course_num = %1 ORDER BY entry_num, question_seq_num")
                                   .arg(courseNumber)))
        return false;
    bool anyQuestion = false;
    while (query.next()) {
        anyQuestion = true;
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
    if (anyQuestion)
        for (TCourseEntry *e : qAsConst(items))
            if (TCourseEntryDrill *d = e->drillPart())
                d->savedQuestions = d->questions;
    loaded = true;
    return true;
}

bool TCourseEntryList::markEntriesWithResults(TTaskResult &result, TSqlQuery &query, int courseNumber, int courseType)
{
    if (courseType == 2)
        return true;
    clearResultMarks();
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
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->ENTRY_NUM == entryNumber)
            return i;
    return -1;
}

int TCourseEntryList::indexOfDuplicateTitle(int position) const
{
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
    int total = 0;
    for (const TCourseEntry *e : items)
        if (const TCourseEntryDrill *d = e->drill())
            total += d->MARKS_PER_QUESTION * d->QUESTIONS;
    return total;
}

int TCourseEntryList::totalEntrySeconds() const
{
    int total = 0;
    for (const TCourseEntry *e : items)
        if (e->TIME_LIMIT_SECS >= 0)
            total += e->TIME_LIMIT_SECS;
    return total;
}

bool TCourseEntryList::hasLibraryQuestions() const
{
    for (const TCourseEntry *e : items)
        if (const TCourseEntryDrill *d = e->drill())
            if (!d->questions.isEmpty())
                return true;
    return false;
}
