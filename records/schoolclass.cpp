/*
 * Loads, edits and saves school classes of G_CLASS together with three kinds of child rows:
 * per-topic levels (G_CLASSLEVELS), per-topic settings (G_CLASSTOPIC) and syllabus links
 * (G_CLASS_SYLLABUS). TClassList::load first reads the class rows. When details are asked for, it
 * then reads each child table ordered by CLASS_NUM and sends its rows to their classes through
 * readClassDetailRows. It also repairs missing default syllabi and tries to write those repairs.
 * Edits set the modified, newRecord and deleted marks; TClass::save then writes the class row, its
 * course offers, its syllabus links and its children, and restores the marks if any step fails. A
 * topic-settings row that holds only default values is not needed, so the setters do not create
 * one and removeDefaultRows marks such rows deleted.
 */
#include "records/schoolclass.h"

#include "database/columntable.h"
#include "database/dbtranslate.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "core/texthelpers.h"
#include "records/catalogue/country.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace schoolclassimpl {
// Passed to translateDatabaseText as the context when the default class's name is translated.
constexpr int kClassNameContext = 45;  // g_class.class_name
// The class whose name is stored untranslated; classNumberOfName also returns it when no name
// matches.
constexpr int kDefaultClass = 1;
// Given to any class that is read without a default syllabus.
constexpr int kDefaultSyllabus = 15;

TClass *classForRow(const TClassList &list, TClass *refill, TClass *previous, int classNumber)
{
    // Child rows come ordered by CLASS_NUM, so consecutive rows of one class reuse the previous
    // match instead of searching. For rows of classes 3, 3 and 5, only the first 3 and the 5
    // search.
    if (previous && previous->CLASS_NUM == classNumber)
        return previous;
    // A single-class reload fills `refill` without adding it to the list, so it must be checked
    // before the list search, which would find nothing.
    if (refill && refill->CLASS_NUM == classNumber)
        return refill;
    return list.find(classNumber);
}

// Reads one detail table of the classes (rows ordered by CLASS_NUM) into the classes it names; rows of
// classes not in the list are skipped. `prepare` looks up its columns in the result's record once and
// returns the function that takes one row into its class.
template <class Prepare>
bool readClassDetailRows(TTaskResult &result, TSqlQuery &query, const TClassList &list, TClass *refill,
                         const QString &statement, Prepare prepare)
{
    if (!query.execSql(result, statement))
        return false;
    const QSqlRecord r = query.record();
    // The class column is looked up once, like the positions that `prepare` looks up.
    const int cNum = r.indexOf(QStringLiteral("CLASS_NUM"));
    const auto takeRow = prepare(r);
    TClass *previous = nullptr;
    while (query.next()) {
        TClass *c = classForRow(list, refill, previous, query.valueIntAt(cNum));
        if (!c)
            continue;
        // `previous` moves only on a match, so skipped rows never replace the last class that was
        // found.
        previous = c;
        takeRow(c);
    }
    return true;
}
} // namespace schoolclassimpl

using namespace schoolclassimpl;

// ------------------------------------------------------------------------------------------------

const TColumnTable<TClassLevel> &TClassLevel::columns()
{
    static const TColumnTable<TClassLevel> table = [] {
        TColumnTable<TClassLevel> t;
        // The three key columns together identify a level row; LEVEL_DEF_NUM is its only data
        // column.
        t.key("CLASS_NUM", &TClassLevel::CLASS_NUM);
        t.key("TOPIC_NUM", &TClassLevel::TOPIC_NUM);
        t.key("SYLLABUS_NUM", &TClassLevel::SYLLABUS_NUM);
        t.integer("LEVEL_DEF_NUM", &TClassLevel::LEVEL_DEF_NUM);
        return t;
    }();
    return table;
}

void TClassLevel::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

const TColumnTable<TClassTopic> &TClassTopic::columns()
{
    static const TColumnTable<TClassTopic> table = [] {
        TColumnTable<TClassTopic> t;
        t.key("CLASS_NUM", &TClassTopic::CLASS_NUM);
        t.key("TOPIC_NUM", &TClassTopic::TOPIC_NUM);
        t.integer("PERC_UP", &TClassTopic::PERC_UP);
        t.integer("PERC_DOWN", &TClassTopic::PERC_DOWN);
        t.integer("MIN_ATTEMPTED", &TClassTopic::MIN_ATTEMPTED);
        t.boolean("TOPIC_ACTIVE", &TClassTopic::TOPIC_ACTIVE);
        t.integer("TIME_ALLOWED", &TClassTopic::TIME_ALLOWED);
        t.integer("NUMRETRIES", &TClassTopic::NUMRETRIES);
        return t;
    }();
    return table;
}

void TClassTopic::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

bool TClassTopic::isDefault() const
{
    // These are the values that setTopicActiveAndRetries and setTopicThresholds treat as needing
    // no row: 80, 30 and 15 for the thresholds, active, no time limit and one retry.
    return PERC_UP == 80 && PERC_DOWN == 30 && MIN_ATTEMPTED == 15 && TOPIC_ACTIVE && TIME_ALLOWED == 0
           && NUMRETRIES == 1;
}

TClassLevel *TClassLevelList::find(int classNumber, int topicNumber, int syllabusNumber) const
{
    const int i = indexOf(classNumber, topicNumber, syllabusNumber);
    return i < 0 ? nullptr : items.at(i);
}

TClassLevel *TClassLevelList::find(int classNumber, int syllabusNumber) const
{
    // Matches the first row of the class and syllabus, whatever its topic.
    const int i = indexOf(classNumber, syllabusNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TClassLevelList::indexOf(int classNumber, int topicNumber, int syllabusNumber) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TClassLevel *l = items.at(i);
        if (l->CLASS_NUM == classNumber && l->TOPIC_NUM == topicNumber && l->SYLLABUS_NUM == syllabusNumber)
            return i;
    }
    return -1;
}

int TClassLevelList::indexOf(int classNumber, int syllabusNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->CLASS_NUM == classNumber && items.at(i)->SYLLABUS_NUM == syllabusNumber)
            return i;
    return -1;
}

TClassTopic *TClassTopicList::find(int classNumber, int topicNumber) const
{
    const int i = indexOf(classNumber, topicNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TClassTopicList::indexOf(int classNumber, int topicNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->CLASS_NUM == classNumber && items.at(i)->TOPIC_NUM == topicNumber)
            return i;
    return -1;
}

void TClassTopicList::setTopicActive(int classNumber, int topicNumber, bool active)
{
    if (TClassTopic *row = find(classNumber, topicNumber)) {
        // Assigning the same value leaves the modified mark as it was, so a no-op edit does not
        // make the class count as changed.
        if (row->TOPIC_ACTIVE != active) {
            row->TOPIC_ACTIVE = active;
            row->modified = true;
        }
        return;
    }
    // Without a row, a topic counts as active (inactiveTopics lists only rows), so activating
    // needs no new row.
    if (active)
        return;
    auto *row = new TClassTopic;
    row->CLASS_NUM = classNumber;
    row->TOPIC_NUM = topicNumber;
    row->TOPIC_ACTIVE = false;
    row->newRecord = true;
    append(row);
}

void TClassTopicList::setTopicActiveAndRetries(int classNumber, int topicNumber, bool active, int retries)
{
    if (TClassTopic *row = find(classNumber, topicNumber)) {
        if (row->NUMRETRIES != retries) {
            row->NUMRETRIES = retries;
            row->modified = true;
        }
        if (row->TOPIC_ACTIVE != active) {
            row->TOPIC_ACTIVE = active;
            row->modified = true;
        }
        return;
    }
    // No row is created for the default state, which is active with one retry.
    if (active && retries == 1)
        return;
    auto *row = new TClassTopic;
    row->CLASS_NUM = classNumber;
    row->TOPIC_NUM = topicNumber;
    row->TOPIC_ACTIVE = active;
    row->NUMRETRIES = retries;
    row->newRecord = true;
    append(row);
}

void TClassTopicList::setTopicThresholds(int classNumber, int topicNumber, int levelUp, int levelDown,
                                         int minimumAttempted)
{
    if (TClassTopic *row = find(classNumber, topicNumber)) {
        // All three thresholds are written together when any one of them differs.
        if (row->PERC_DOWN != levelDown || row->PERC_UP != levelUp || row->MIN_ATTEMPTED != minimumAttempted) {
            row->PERC_DOWN = levelDown;
            row->PERC_UP = levelUp;
            row->MIN_ATTEMPTED = minimumAttempted;
            row->modified = true;
        }
        return;
    }
    // Defaults need no row; any other combination, such as 90/30/15, creates one.
    if (levelUp == 80 && levelDown == 30 && minimumAttempted == 15)
        return;
    auto *row = new TClassTopic;
    row->CLASS_NUM = classNumber;
    row->TOPIC_NUM = topicNumber;
    row->PERC_UP = levelUp;
    row->PERC_DOWN = levelDown;
    row->MIN_ATTEMPTED = minimumAttempted;
    row->newRecord = true;
    append(row);
}

void TClassTopicList::removeDefaultRows()
{
    for (TClassTopic *row : qAsConst(items))
        if (row->isDefault())
            row->deleted = true;
}

// ------------------------------------------------------------------------------------------------

TClass::~TClass() = default;

bool TClass::isChanged() const
{
    // A change in any level or topic row counts, so a class whose only edit is one level is still
    // saved.
    if (TDataRecord::isChanged())
        return true;
    for (const TClassLevel *l : classLevels)
        if (l->isChanged())
            return true;
    for (const TClassTopic *t : classTopics)
        if (t->isChanged())
            return true;
    return false;
}

const TColumnTable<TClass> &TClass::columns()
{
    static const TColumnTable<TClass> table = [] {
        TColumnTable<TClass> t;
        t.key("CLASS_NUM", &TClass::CLASS_NUM);
        // The default class is stored under its untranslated name whatever it shows.
        t.text("CLASS_NAME", [](const TClass &c) { return c.CLASS_NUM == kDefaultClass ? defaultClassName : c.CLASS_NAME; },
               [](TClass &c, const QString &v) { c.CLASS_NAME = v; });
        t.text("EXTERNAL_ID", &TClass::EXTERNAL_ID);
        t.integer("USER_NUM", &TClass::USER_NUM);
        t.boolean("RETRYWRONG", &TClass::RETRYWRONG);
        t.integer("PERC_UP", &TClass::PERC_UP);
        t.integer("PERC_DOWN", &TClass::PERC_DOWN);
        t.integer("MIN_ATTEMPTED", &TClass::MIN_ATTEMPTED);
        t.boolean("USE_PROFESSOR", &TClass::USE_PROFESSOR);
        t.boolean("USE_GENERAL", &TClass::USE_GENERAL);
        t.boolean("IGNORE_PROFESSOR", &TClass::IGNORE_PROFESSOR);
        // A class with no default syllabus (0) stores NULL.
        t.integer("SYLLABUS_NUM", &TClass::SYLLABUS_NUM).nullIf(0);
        t.boolean("SYLLABUS_CHANGE", &TClass::SYLLABUS_CHANGE);
        t.boolean("USE_KEYBOARD", &TClass::USE_KEYBOARD);
        t.boolean("USE_MIDI_KEYBOARD", &TClass::USE_MIDI_KEYBOARD);
        t.boolean("USE_GUITAR", &TClass::USE_GUITAR);
        t.boolean("USE_SOLFEGE", &TClass::USE_SOLFEGE);
        t.boolean("USE_METRO", &TClass::USE_METRO);
        t.boolean("USER_CHG_METRO", &TClass::USER_CHG_METRO);
        t.boolean("CAN_DELETE", &TClass::CAN_DELETE);
        t.boolean("HIDDEN", &TClass::HIDDEN);
        return t;
    }();
    return table;
}

void TClass::bindValues(TSqlQuery &q, bool keysOnly) const
{
    columns().bind(q, *this, keysOnly);
}

bool TClass::save(TTaskResult &result, TSqlQuery &query)
{
    // A class marked deleted (or new and deleted) writes no links or child rows: the database
    // removes the children of a deleted class itself.
    const bool isDeleted = deleted;
    // These values are taken before TDataRecord::save, because that save may clear the marks they
    // depend on.
    const bool isNewClass = newRecord && !isDeleted;
    const bool writeSyllabi = !isDeleted && (newRecord || modified);
    const bool before[3] = {modified, newRecord, deleted};
    // Puts the marks back after any failed step, so a later save tries the same writes again.
    auto fail = [&]() {
        modified = before[0];
        newRecord = before[1];
        deleted = before[2];
        return false;
    };
    if (!TDataRecord::save(result, query))
        return fail();
    // A deleted class stops after its own row is written.
    if (isDeleted)
        return true;
    if (isNewClass) {
        // Every course and test (not lesson sets) without a country list, or offered in this
        // machine's country, is offered to the new class.
        if (!query.prepare(result, QStringLiteral("insert into g_course_class(course_num, class_num) select gc.course_num, %1 "
                                                  "from g_course gc where (gc.course_type = 0 or gc.course_type = 1) and "
                                                  "(gc.course_num not in (select distinct gcc.course_num from g_course_country gcc)"
                                                  "      or gc.course_num in (select gcc.course_num from g_course_country gcc "
                                                  "where gcc.country = :country))")
                                       .arg(CLASS_NUM))) {
            // The prepare error text comes from the query's last error and is stored in the task
            // result.
            result.setSqlError(QStringLiteral("insert into g_course_class  ") + query.lastError().text(), QString());
            return fail();
        }
        query.bindString(QStringLiteral(":country"), systemCountryCode());
        // Runs through the base QSqlQuery::exec, so the error handling here, rather than
        // TSqlQuery's, fills the task result.
        if (!query.QSqlQuery::exec()) {
            result.setSqlError(QStringLiteral("insert into g_course_class  ") + query.lastError().text(), QString());
            return fail();
        }
    }
    // Syllabus links are rewritten only for a new or modified class, which covers setSyllabi and
    // the load repair.
    if (writeSyllabi
        && !query.replaceLinks(result, QStringLiteral("G_CLASS_SYLLABUS"), QStringLiteral("CLASS_NUM"), CLASS_NUM,
                               QStringLiteral("SYLLABUS_NUM"), syllabi))
        return fail();
    // Children are saved after the class row and its links; a failure in either list restores the
    // class's marks.
    if (!classLevels.save(result, query) || !classTopics.save(result, query))
        return fail();
    return true;
}

bool TClass::reload(TTaskResult &result, TSqlQuery &query, int classNumber)
{
    return reload(result, query.database, classNumber);
}

bool TClass::reload(TTaskResult &result, const QSqlDatabase &connection, int classNumber)
{
    // Passing `this` as `refill` makes the load read the class's row and children straight into
    // this object.
    TClassList list(false);
    return list.load(result, connection, true, QList<int>{classNumber}, this);
}

void TClass::translateName()
{
    // Only the default class's shown name is translated; every other name stays as stored.
    if (CLASS_NUM == kDefaultClass)
        CLASS_NAME = translateDatabaseText(kClassNameContext, defaultClassName);
}

QString TClass::validate() const
{
    if (CLASS_NAME.trimmed().isEmpty())
        return tr("Each class must have a name!");
    // Both a default syllabus and a non-empty syllabus list are required.
    if (SYLLABUS_NUM == 0 || syllabi.isEmpty())
        return tr("Each class must use at least one syllabus.");
    return QString();
}

int TClass::maxNameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_CLASS"), QStringLiteral("CLASS_NAME"));
}

TClassLevel *TClass::findLevel(int topicNumber, int syllabusNumber) const
{
    return classLevels.find(CLASS_NUM, topicNumber, syllabusNumber);
}

int TClass::levelOf(int topicNumber, int syllabusNumber) const
{
    const TClassLevel *row = findLevel(topicNumber, syllabusNumber);
    // A missing row reads as level 0, and so does a row that setLevel marked deleted.
    return row ? row->LEVEL_DEF_NUM : 0;
}

void TClass::setLevel(int topicNumber, int syllabusNumber, int level)
{
    TClassLevel *row = findLevel(topicNumber, syllabusNumber);
    if (level > 0) {
        if (row) {
            // Setting a positive level on a row marked deleted brings it back instead of adding a
            // second row with the same key.
            row->deleted = false;
            if (row->LEVEL_DEF_NUM != level) {
                row->LEVEL_DEF_NUM = level;
                row->modified = true;
            }
            return;
        }
        row = new TClassLevel;
        row->CLASS_NUM = CLASS_NUM;
        row->TOPIC_NUM = topicNumber;
        row->SYLLABUS_NUM = syllabusNumber;
        row->LEVEL_DEF_NUM = level;
        row->newRecord = true;
        classLevels.append(row);
    } else if (row) {
        // Zeroing the level keeps levelOf at 0 while the deleted row is still in the list.
        row->deleted = true;
        row->LEVEL_DEF_NUM = 0;
    }
}

TClassTopic *TClass::findTopic(int topicNumber) const
{
    return classTopics.find(CLASS_NUM, topicNumber);
}

QList<int> TClass::inactiveTopics() const
{
    QList<int> list;
    for (const TClassTopic *t : classTopics)
        if (!t->TOPIC_ACTIVE)
            list.append(t->TOPIC_NUM);
    return list;
}

void TClass::setTopicActiveAndRetries(int topicNumber, bool active, int retries)
{
    classTopics.setTopicActiveAndRetries(CLASS_NUM, topicNumber, active, retries);
}

void TClass::setTopicThresholds(int topicNumber, int levelUp, int levelDown, int minimumAttempted)
{
    classTopics.setTopicThresholds(CLASS_NUM, topicNumber, levelUp, levelDown, minimumAttempted);
}

void TClass::setSyllabi(const QList<int> &syllabusNumbers, int defaultSyllabus)
{
    QList<int> sorted = syllabusNumbers;
    // Sorting makes the comparison ignore input order: {15, 3} against a stored {3, 15} with the
    // same default changes nothing.
    std::sort(sorted.begin(), sorted.end());
    if (sorted != syllabi || defaultSyllabus != SYLLABUS_NUM) {
        syllabi = sorted;
        SYLLABUS_NUM = defaultSyllabus;
        modified = true;
    }
}

bool TClass::flag(int index) const
{
    // Only index 0 (HIDDEN) exists; any other index reads false.
    return index == 0 ? HIDDEN : false;
}

bool TClass::setFlag(int index, bool value)
{
    // Returns true only when the value really changes, and only then sets the modified mark.
    if (index != 0 || HIDDEN == value)
        return false;
    HIDDEN = value;
    modified = true;
    return true;
}

bool TClass::usesController(int controller) const
{
    switch (controller) {
    // Controller numbers map to 0 keyboard, 1 guitar, 2 solfege and 3 MIDI keyboard; any other
    // number reads false.
    case 0: return USE_KEYBOARD;
    case 1: return USE_GUITAR;
    case 2: return USE_SOLFEGE;
    case 3: return USE_MIDI_KEYBOARD;
    default: return false;
    }
}

bool TClass::setUsesController(int controller, bool value)
{
    bool *field = nullptr;
    switch (controller) {
    case 0: field = &USE_KEYBOARD; break;
    case 1: field = &USE_GUITAR; break;
    case 2: field = &USE_SOLFEGE; break;
    case 3: field = &USE_MIDI_KEYBOARD; break;
    default: return false;
    }
    // As with setFlag, an unchanged value returns false and leaves the modified mark alone.
    if (*field == value)
        return false;
    *field = value;
    modified = true;
    return true;
}

bool TClass::clearPracticeResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // The class number is put into the procedure call as text; the other two clear functions work
    // the same way.
    return query.execSql(result, QStringLiteral("execute procedure CLEARRES_PRAC_CLASS(%1)").arg(classNumber));
}

bool TClass::clearTestResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.execSql(result, QStringLiteral("execute procedure CLEARRES_TEST_CLASS(%1)").arg(classNumber));
}

bool TClass::clearCourseResults(TTaskResult &result, int classNumber, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.execSql(result, QStringLiteral("execute procedure CLEARRES_COURSE_CLASS(%1)").arg(classNumber));
}

int TClass::copyClass(TTaskResult &result, int sourceClassNumber, const QSqlDatabase &connection)
{
    const int newNumber = nextClassNumber(result, connection);
    // A key below 1 is passed back as it is, before anything is copied.
    if (newNumber < 1)
        return newNumber;
    TSqlQuery query(connection);
    // A copy that fails after the key was taken still returns -1.
    if (!query.execSql(result, QStringLiteral("execute procedure PROC_CLASS_COPY(%1,%2)").arg(sourceClassNumber).arg(newNumber)))
        return -1;
    return newNumber;
}

int TClass::nextClassNumber(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_CLASS"));
}

// ------------------------------------------------------------------------------------------------

bool TClassList::load(TTaskResult &result, const QSqlDatabase &connection, bool withDetails,
                      const QList<int> &classNumbers, TClass *refill)
{
    // Clearing first means a failure leaves only the rows read before it.
    clear();
    // The same condition applies to every child table, because each of them has class_num.
    const QString condition = classNumbers.isEmpty()
                                  ? QString()
                                  : QStringLiteral("where class_num in (%1)").arg(numbersToText(classNumbers.toVector()));
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_CLASS ") + condition + QStringLiteral(" order by upper(CLASS_NAME)")))
        return false;
    {
        const TColumnTable<TClass>::Positions positions = TClass::columns().positions(query.record());
        while (query.next()) {
            // With `refill`, each row is read into that one object. Its child lists are cleared
            // first so that the reads below do not add to old rows.
            TClass *c = refill;
            if (c) {
                c->classLevels.clear();
                c->classTopics.clear();
                c->syllabi.clear();
            } else {
                c = new TClass;
            }
            TClass::columns().read(query, positions, *c);
            // The default class's name is translated here, which can change its place in the
            // database's name order.
            c->translateName();
            if (!refill)
                append(c);
        }
    }
    if (!withDetails) {
        // Sorting again after translation keeps the list in the order of the shown names.
        sortByName();
        return true;
    }

    // The ORDER BY CLASS_NUM lets classForRow reuse the previous class for consecutive rows.
    const bool levelsRead = readClassDetailRows(
        result, query, *this, refill,
        QStringLiteral("select * from G_CLASSLEVELS ") + condition
            + QStringLiteral(" order by CLASS_NUM, SYLLABUS_NUM, LEVEL_DEF_NUM"),
        [&query](const QSqlRecord &r) {
            const TColumnTable<TClassLevel>::Positions positions = TClassLevel::columns().positions(r);
            return [&query, positions](TClass *c) {
                auto *level = new TClassLevel;
                TClassLevel::columns().read(query, positions, *level);
                // The class's own number is set on every child row that is added.
                level->CLASS_NUM = c->CLASS_NUM;
                c->classLevels.append(level);
            };
        });
    if (!levelsRead)
        return false;
    const bool syllabiRead = readClassDetailRows(
        result, query, *this, refill,
        QStringLiteral("select * from G_CLASS_SYLLABUS ") + condition + QStringLiteral(" order by CLASS_NUM, SYLLABUS_NUM"),
        [&query](const QSqlRecord &r) {
            const int cSyl = r.indexOf(QStringLiteral("SYLLABUS_NUM"));
            // The syllabus rows come ordered by SYLLABUS_NUM, so each list ends up sorted, as
            // setSyllabi expects.
            return [&query, cSyl](TClass *c) { c->syllabi.append(query.valueIntAt(cSyl)); };
        });
    if (!syllabiRead)
        return false;

    // Repair classes that name no default syllabus, or one outside their list. The repair is kept in
    // memory and written when the database allows it; a refused write (a student's session) does not
    // fail the read, and the classes stay marked for the next save by an administrator.
    QList<TClass *> repaired;
    for (TClass *c : qAsConst(items)) {
        bool changed = false;
        // For example, a class with SYLLABUS_NUM 0 and syllabi {3} becomes 15 with {3, 15}.
        if (c->SYLLABUS_NUM <= 0) {
            c->SYLLABUS_NUM = kDefaultSyllabus;
            changed = true;
        }
        if (!c->syllabi.contains(c->SYLLABUS_NUM)) {
            c->syllabi.append(c->SYLLABUS_NUM);
            std::sort(c->syllabi.begin(), c->syllabi.end());
            changed = true;
        }
        if (changed) {
            c->modified = true;
            repaired.append(c);
        }
    }
    if (!repaired.isEmpty()) {
        // A separate task result keeps a refused repair write out of the caller's result.
        TTaskResult repairResult;
        TTransaction transaction(connection);
        TSqlQuery repairQuery(connection);
        // TClass::save restores the marks of a class whose own save fails; only a failed commit
        // needs the loop below.
        if (TDataRecordList<TClass>::save(repairResult, repairQuery) && !transaction.commit(repairResult)) {
            // The save cleared the marks of a write the commit then lost: mark the repairs again.
            for (TClass *c : qAsConst(repaired))
                c->modified = true;
        }
    }

    // Topic rows are read after the repair save, so that save finds no topic rows loaded yet.
    const bool topicsRead = readClassDetailRows(
        result, query, *this, refill,
        QStringLiteral("select * from G_CLASSTOPIC ") + condition + QStringLiteral(" order by CLASS_NUM, TOPIC_NUM"),
        [&query](const QSqlRecord &r) {
            const TColumnTable<TClassTopic>::Positions positions = TClassTopic::columns().positions(r);
            return [&query, positions](TClass *c) {
                auto *topic = new TClassTopic;
                TClassTopic::columns().read(query, positions, *topic);
                topic->CLASS_NUM = c->CLASS_NUM;
                c->classTopics.append(topic);
            };
        });
    if (!topicsRead)
        return false;
    sortByName();
    return true;
}

TClass *TClassList::find(int classNumber) const
{
    const int i = indexOf(classNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TClassList::indexOf(int classNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->CLASS_NUM == classNumber)
            return i;
    return -1;
}

int TClassList::indexOfName(const QString &name) const
{
    // The name comparison ignores case, and classes marked deleted are included.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->CLASS_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TClassList::indexOfOtherName(int classNumber, const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TClass *c = items.at(i);
        // Skipping deleted classes and the class itself lets a duplicate-name check accept a class
        // that keeps its own name.
        if (!c->deleted && c->CLASS_NUM != classNumber && c->CLASS_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TIntTextList TClassList::classNames(bool includeHidden) const
{
    TIntTextList list;
    for (const TClass *c : items)
        if (includeHidden || !c->HIDDEN)
            list.append(TIntText(c->CLASS_NUM, c->CLASS_NAME));
    return list;
}

QSet<int> TClassList::syllabusNumbers(const QList<int> &classNumbers) const
{
    QSet<int> numbers;
    for (int number : classNumbers)
        if (const TClass *c = find(number))
            for (int s : c->syllabi)
                numbers.insert(s);
    return numbers;
}

bool TClassList::anyChanged() const
{
    return std::any_of(items.begin(), items.end(), [](const TClass *c) { return c->isChanged(); });
}

void TClassList::sortByName()
{
    // A stable sort keeps the current order of names that compare equal when case is ignored.
    std::stable_sort(items.begin(), items.end(), [](const TClass *a, const TClass *b) {
        return a->CLASS_NAME.compare(b->CLASS_NAME, Qt::CaseInsensitive) < 0;
    });
}

void TClassList::translateNames()
{
    for (TClass *c : qAsConst(items))
        c->translateName();
    // Translation can rename the default class, so the list is sorted again.
    sortByName();
}

int classNumberOfName(TTaskResult &result, const QSqlDatabase &connection, const QString &name)
{
    // A failed statement gives -1 (the task result holds why), so it cannot pass for the default class.
    TSqlQuery query(connection);
    // Applying upper() to both sides makes the match ignore case.
    if (!query.prepare(result, QStringLiteral("select CLASS_NUM from G_CLASS where upper(CLASS_NAME) = upper(:name)")))
        return -1;
    query.bindString(QStringLiteral(":name"), name);
    if (!query.exec(result))
        return -1;
    // A name that matches no class gives the default class.
    if (!query.next())
        return kDefaultClass;
    // When several classes match, the first returned row decides.
    return query.valueIntAt(0);
}
