/*
 * Maps one G_LEVEL row to a TLevel and back through a column table built once. Reads keep the
 * source texts in stored fields, and translate() derives the shown ones from them. Static helpers
 * fetch keys, run the copy and move stored procedures, and read column lengths once into
 * file-level caches. Saving a new level also writes its row in the topic's own level table.
 * TLevelList loads a syllabus's or a user's levels as owned objects, looks them up by number,
 * sequence or name, marks deletions while closing sequence gaps, and can fill another list with
 * borrowed practice levels.
 */
#include "records/curriculum/level.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/columntable.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "theory/duration.h"

#include <QSqlRecord>

namespace {
// Translation contexts of the level texts.
const char kLevelNameContext[] = "g_level.level_name";
const char kLevelDescContext[] = "g_level.level_desc";

// 0 means the length has not been read yet. The first call fills it for the whole process, and
// later calls never consult their connection.
int levelNameLengthCache = 0;
int levelDescLengthCache = 0;
} // namespace

TLevel::~TLevel() = default;

const TColumnTable<TLevel> &TLevel::columns()
{
    static const TColumnTable<TLevel> table = [] {
        TColumnTable<TLevel> t;
        t.key("LEVEL_DEF_NUM", &TLevel::LEVEL_DEF_NUM);
        t.integer("SYLLABUS_NUM", &TLevel::SYLLABUS_NUM).nullIf(0);
        t.integer("USER_NUM", &TLevel::USER_NUM).nullIf(0);
        t.integer("TOPIC_NUM", &TLevel::TOPIC_NUM);
        t.integer("LEVEL_SEQ_NUM", &TLevel::LEVEL_SEQ_NUM);
        t.boolean("TEST_ONLY", &TLevel::TEST_ONLY);
        t.integer("USE_CONTENT_PERCENTAGE", &TLevel::USE_CONTENT_PERCENTAGE);
        t.boolean("IS_DEPRECATED", &TLevel::IS_DEPRECATED);
        // Texts are translated by the caller's choice (translate()), not on every read.
        t.text("LEVEL_NAME", &TLevel::LEVEL_NAME).stored(&TLevel::storedName);
        t.text("LEVEL_DESC", &TLevel::LEVEL_DESC).stored(&TLevel::storedDescription);
        // Supplied syllabi keep their source texts; the shown ones may be translations. A user's own
        // level belongs to no syllabus and is never translated: its shown texts are what the user typed.
        t.setSupplied([](const TLevel &l) {
            // The second test leaves out a user's own level (SYLLABUS_NUM 0 with a USER_NUM set),
            // even when 0 counts as a supplied number.
            return isSuppliedNumber(l.SYLLABUS_NUM) && !(l.SYLLABUS_NUM == 0 && l.USER_NUM != 0);
        });
        return t;
    }();
    return table;
}

void TLevel::readRow(const TSqlQuery &query, const TColumnTable<TLevel>::Positions &positions, bool translateTexts)
{
    // The read fills the shown texts and the stored ones. translate() then replaces the shown
    // texts from the stored ones.
    columns().read(query, positions, *this);
    if (translateTexts)
        translate();
}

void TLevel::translate()
{
    // Any setting other than American falls back to British.
    translate(TProgramSettings::instance()->langRhythm == TDuration::American ? TDuration::American
                                                                                : TDuration::British);
}

void TLevel::translate(int terminology)
{
    static const int nameIndex = translationContextIndex(kLevelNameContext);
    static const int descIndex = translationContextIndex(kLevelDescContext);
    // A negative context index leaves the stored text untranslated. Only the name is expanded
    // here.
    const QString name = nameIndex >= 0 ? translateDatabaseText(nameIndex, storedName) : storedName;
    // Supplied names name note values and bars through markup, as descriptions do; descriptions keep
    // theirs, which their callers expand in the terminology of the syllabus they show.
    LEVEL_NAME = TDuration::expandMarkup(name, terminology);
    LEVEL_DESC = descIndex >= 0 ? translateDatabaseText(descIndex, storedDescription) : storedDescription;
}

bool TLevel::readByNumber(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, bool translateTexts)
{
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("select * from G_LEVEL where LEVEL_DEF_NUM = :LEVEL_DEF_NUM")))
        return false;
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelNumber);
    if (!query.exec(result))
        return false;
    // An unknown number is reported through result as a general error, and the level keeps its old
    // values.
    if (!query.next())
        return result.set(QStringLiteral("Level %1 not on file").arg(levelNumber), TTaskResult::etGeneralError);
    // Positions are computed for each call, since only one row is read.
    readRow(query, columns().positions(query.record()), translateTexts);
    return true;
}

void TLevel::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TLevel::save(TTaskResult &result, TSqlQuery &query)
{
    // The base save may change these flags, so whether this is an insert is taken first. A new
    // level that is also deleted is not inserted and gets no topic row.
    const bool inserting = newRecord && !deleted;
    if (!TDataRecord::save(result, query))
        return false;
    // A failure here fails the list's save, whose rollback undoes the G_LEVEL row and its marks.
    return !inserting || insertTopicRow(result, query.database);
}

// The level editor and the drills read a level's settings from the row of its topic's own level table;
// a new level gets that row with the table's defaults. Copies and imports bring their own row, which
// the match leaves as it is.
bool TLevel::insertTopicRow(TTaskResult &result, const QSqlDatabase &connection) const
{
    TSqlQuery topic(connection);
    if (!topic.prepare(result, QStringLiteral("SELECT DATABASE_NAME FROM G_TOPICS WHERE TOPIC_NUM = :TOPIC_NUM")))
        return false;
    topic.bindInt(QStringLiteral(":TOPIC_NUM"), TOPIC_NUM);
    if (!topic.exec(result))
        return false;
    // The table name is trimmed and uppercased. A missing G_TOPICS row gives an empty name, which
    // counts as a topic without its own table.
    const QString table = topic.next() ? topic.valueStringAt(0).trimmed().toUpper() : QString();
    if (table.isEmpty())
        return true;  // a topic without a level table of its own
    // The name is pasted into the SQL text rather than bound, so it must be a table the schema
    // cache knows. An unknown name fails as a database error.
    if (!TSchemaCache::instance().knownTable(connection, table))
        return result.set(tr("Unknown level table %1.").arg(table), TTaskResult::etDatabaseError);
    TSqlQuery insert(connection);
    // Firebird's UPDATE OR INSERT with MATCHING adds a row only when none has this LEVEL_DEF_NUM.
    if (!insert.prepare(result, QStringLiteral("UPDATE OR INSERT INTO %1 (LEVEL_DEF_NUM) VALUES (:LEVEL_DEF_NUM) "
                                               "MATCHING (LEVEL_DEF_NUM)").arg(table)))
        return false;
    insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), LEVEL_DEF_NUM);
    return insert.exec(result);
}

QString TLevel::validate(const QSqlDatabase &connection) const
{
    if (LEVEL_NAME.trimmed().isEmpty())
        return tr("Each level must have a name!");
    // The limit is the G_LEVEL column length, read once and cached. Names are checked only for
    // being blank.
    const int maxLength = descriptionLength(connection);
    // For example, with a limit of 200 and a 215-character description, the message reports 15
    // characters too many.
    if (LEVEL_DESC.length() > maxLength)
        return tr("Your level description is too long - you have %1 characters too many.")
            .arg(LEVEL_DESC.length() - maxLength);
    return QString();
}

int TLevel::descriptionLength(const QSqlDatabase &connection)
{
    if (levelDescLengthCache == 0)
        levelDescLengthCache = fieldLength(connection, QStringLiteral("G_LEVEL"), QStringLiteral("LEVEL_DESC"));
    return levelDescLengthCache;
}

int TLevel::nameLength(const QSqlDatabase &connection)
{
    if (levelNameLengthCache == 0)
        levelNameLengthCache = fieldLength(connection, QStringLiteral("G_LEVEL"), QStringLiteral("LEVEL_NAME"));
    return levelNameLengthCache;
}

int TLevel::newKey(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    return query.getTableKey(result, QStringLiteral("G_LEVEL"));
}

int TLevel::runCopy(TTaskResult &result, const QSqlDatabase &connection, const QString &statement, int sourceLevel,
                    int newSequence, int targetSyllabus, const QString &newName)
{
    // A key below 1 is passed back as it is. Once the key is taken, a prepare or execute failure
    // returns -1 and the key stays used.
    const int key = newKey(result, connection);
    if (key < 1)
        return key;
    TSqlQuery query(connection);
    if (!query.prepare(result, statement))
        return -1;
    query.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), sourceLevel);
    query.bindInt(QStringLiteral(":NEW_SEQ_NUM"), newSequence);
    query.bindInt(QStringLiteral(":NEW_DEF_NUM"), key);
    // Only copyToSyllabus passes a target above 0, and only its statement has the syllabus and
    // name parameters.
    if (targetSyllabus > 0) {
        query.bindInt(QStringLiteral(":NEW_SYLLABUS_NUM"), targetSyllabus);
        query.bindString(QStringLiteral(":NEW_LEVEL_NAME"), newName);
    }
    if (!query.exec(result))
        return -1;
    return key;
}

int TLevel::copyLevel(TTaskResult &result, int sourceLevel, int newSequence, const QSqlDatabase &connection)
{
    return runCopy(result, connection,
                   QStringLiteral("execute procedure PROC_LEVEL_COPY(:LEVEL_DEF_NUM,:NEW_SEQ_NUM,:NEW_DEF_NUM)"),
                   sourceLevel, newSequence, 0, QString());
}

int TLevel::copyToSyllabus(TTaskResult &result, int sourceLevel, int newSequence, int targetSyllabus,
                           const QString &newName, const QSqlDatabase &connection)
{
    return runCopy(result, connection,
                   QStringLiteral("execute procedure PROC_LEVEL_COPY_TO_SYLLABUS(:LEVEL_DEF_NUM,:NEW_SEQ_NUM,"
                                  ":NEW_DEF_NUM,:NEW_SYLLABUS_NUM,:NEW_LEVEL_NAME)"),
                   sourceLevel, newSequence, targetSyllabus, newName);
}

int TLevel::nextUserSequence(TTaskResult &result, TSqlQuery &query, int topicNumber)
{
    // Only the topic's user levels (no syllabus) count. Any failure returns 0. For example, a
    // highest sequence of 4 gives 5.
    if (!query.prepare(result, QStringLiteral("select max(LEVEL_SEQ_NUM) from G_LEVEL where TOPIC_NUM = :TOPIC "
                                              "and SYLLABUS_NUM is null")))
        return 0;
    query.bindInt(QStringLiteral(":TOPIC"), topicNumber);
    if (!query.exec(result) || !query.next())
        return 0;
    return query.valueIntAt(0) + 1;
}

bool TLevel::runMove(TTaskResult &result, const QString &procedure, int syllabusNumber, int topicNumber,
                     int sequence, const QSqlDatabase &connection)
{
    TSqlQuery query(connection);
    // The procedure name is pasted into the statement text. moveUp and moveDown pass only their
    // two literals.
    if (!query.prepare(result, QStringLiteral("execute procedure %1(:SYLLABUS_NUM,:TOPIC_NUM,:LEVEL_SEQ_NUM)")
                                   .arg(procedure)))
        return false;
    query.bindInt(QStringLiteral(":SYLLABUS_NUM"), syllabusNumber);
    query.bindInt(QStringLiteral(":TOPIC_NUM"), topicNumber);
    query.bindInt(QStringLiteral(":LEVEL_SEQ_NUM"), sequence);
    return query.exec(result);
}

bool TLevel::moveUp(TTaskResult &result, int syllabusNumber, int topicNumber, int sequence,
                    const QSqlDatabase &connection)
{
    return runMove(result, QStringLiteral("LEVEL_MOVEUP"), syllabusNumber, topicNumber, sequence, connection);
}

bool TLevel::moveDown(TTaskResult &result, int syllabusNumber, int topicNumber, int sequence,
                      const QSqlDatabase &connection)
{
    return runMove(result, QStringLiteral("LEVEL_MOVEDOWN"), syllabusNumber, topicNumber, sequence, connection);
}

// ---------------------------------------------------------------------------------------------- list

TLevelList::TLevelList(const TLevelList &other) : TDataRecordList<TLevel>(true)
{
    // A deep copy: each level is copied into a new object that this list owns.
    assign(other);
}

TLevelList &TLevelList::operator=(const TLevelList &other)
{
    if (this != &other)
        assign(other);
    return *this;
}

void TLevelList::assign(const TLevelList &other)
{
    if (this == &other)
        return;
    // clear() runs under the old ownership flag, so a borrowing list drops its pointers without
    // deleting them. Only then does the list own the new copies.
    clear();
    owning = true;
    for (const TLevel *level : other)
        append(new TLevel(*level));
    // The list's own syllabus and topic numbers are copied too; the loaders do not set them.
    SYLLABUS_NUM = other.SYLLABUS_NUM;
    TOPIC_NUM = other.TOPIC_NUM;
}

bool TLevelList::loadWith(TTaskResult &result, const QSqlDatabase &connection, const QString &statement,
                          const QString &parameter, int value, bool translateTexts)
{
    clear();
    // Loading always makes the list owning, even when it borrowed before, because the levels it
    // creates are its own.
    owning = true;
    TSqlQuery query(connection);
    if (!query.prepare(result, statement))
        return false;
    query.bindInt(parameter, value);
    if (!query.exec(result))
        return false;
    // Positions come from the record once per query and serve every row.
    const TColumnTable<TLevel>::Positions positions = TLevel::columns().positions(query.record());
    while (query.next()) {
        auto *level = new TLevel;
        level->readRow(query, positions, translateTexts);
        append(level);
    }
    return true;
}

bool TLevelList::loadSyllabusLevels(TTaskResult &result, const QSqlDatabase &connection, int syllabusNumber,
                                    bool translateTexts)
{
    return loadWith(result, connection,
                    QStringLiteral("select * from G_LEVEL") + QStringLiteral(" where SYLLABUS_NUM = :SYLLABUS_NUM")
                        + QStringLiteral(" order by TOPIC_NUM, LEVEL_SEQ_NUM"),
                    QStringLiteral(":SYLLABUS_NUM"), syllabusNumber, translateTexts);
}

bool TLevelList::loadUserLevels(TTaskResult &result, const QSqlDatabase &connection, int userNumber)
{
    // User levels are never translated: their shown texts are what the user typed.
    return loadWith(result, connection,
                    QStringLiteral("select * from G_LEVEL") + QStringLiteral(" where USER_NUM = :USER_NUM")
                        + QStringLiteral(" order by LEVEL_NAME"),
                    QStringLiteral(":USER_NUM"), userNumber, false);
}

void TLevelList::translate()
{
    for (TLevel *level : qAsConst(items))
        level->translate();
}

void TLevelList::translate(int terminology)
{
    for (TLevel *level : qAsConst(items))
        level->translate(terminology);
}

TLevel *TLevelList::find(int levelNumber) const
{
    const int i = indexOfLevel(levelNumber);
    return i < 0 ? nullptr : items.at(i);
}

int TLevelList::indexOfLevel(int levelNumber) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->LEVEL_DEF_NUM == levelNumber)
            return i;
    return -1;
}

int TLevelList::indexOfSequence(int sequence) const
{
    // This returns the first match in list order. In a list that holds several topics, sequences
    // repeat.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->LEVEL_SEQ_NUM == sequence)
            return i;
    return -1;
}

int TLevelList::indexOfName(const QString &name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TLevel *level = items.at(i);
        // Deleted levels are skipped, so a name freed by a deletion can be used again.
        if (!level->deleted && level->LEVEL_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TLevelList::indexOfDuplicateName(int position) const
{
    // A position out of range returns -1, as when no duplicate is found.
    if (position < 0 || position >= items.size())
        return -1;
    const QString &name = items.at(position)->LEVEL_NAME;
    for (int i = 0; i < items.size(); ++i) {
        const TLevel *level = items.at(i);
        if (i != position && !level->deleted && level->LEVEL_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TLevelList::findByTopicAndName(int topicNumber, const QString &name) const
{
    // Unlike the name lookups above, this counts deleted levels and returns the level number, not
    // an index.
    for (const TLevel *level : items)
        if (level->TOPIC_NUM == topicNumber && level->LEVEL_NAME.compare(name, Qt::CaseInsensitive) == 0)
            return level->LEVEL_DEF_NUM;
    return -1;
}

TIntTextList TLevelList::levelNames() const
{
    TIntTextList names(items.size());
    for (const TLevel *level : items)
        names.append(TIntText(level->LEVEL_DEF_NUM, level->LEVEL_NAME));
    return names;
}

int TLevelList::maxSequence() const
{
    // An empty list gives 0. Deleted levels still count.
    int highest = 0;
    for (const TLevel *level : items)
        highest = qMax(highest, level->LEVEL_SEQ_NUM);
    return highest;
}

void TLevelList::deleteLevelAt(int position)
{
    if (position < 0 || position >= items.size())
        return;
    const TLevel *gone = items.at(position);
    // The level is only marked; the list's save removes the row later.
    items.at(position)->deleted = true;
    // Only the sequence the level belonged to closes its gap: a list may hold several topics.
    for (int i = position + 1; i < items.size(); ++i) {
        TLevel *level = items.at(i);
        if (level->TOPIC_NUM != gone->TOPIC_NUM || level->SYLLABUS_NUM != gone->SYLLABUS_NUM)
            continue;
        level->LEVEL_SEQ_NUM -= 1;
        level->modified = true;
    }
}

int TLevelList::practiceLevelsFrom(TLevelList &target, int startLevelNumber, int currentLevelNumber) const
{
    // The target is cleared under its own ownership first. It then borrows this list's pointers,
    // so it must not outlive this list.
    target.clear();
    target.owning = false;
    const TLevel *start = find(startLevelNumber);
    // An unknown start level means starting from sequence 1. Levels of every topic in the list are
    // compared by sequence alone.
    const int startSequence = start ? start->LEVEL_SEQ_NUM : 1;
    for (TLevel *level : items)
        if (level->LEVEL_SEQ_NUM >= startSequence && !level->TEST_ONLY)
            target.append(level);
    const int current = target.indexOfLevel(currentLevelNumber);
    // The current level's index in the target, or 0 when the current level is not there, for
    // example because it is test-only.
    return current < 0 ? 0 : current;
}
