/*
 * Registers the polyrhythms topic and makes its drill, level, drill window and level editor. A
 * level keeps its question types as bits of questionTypes and a list of pattern entries, each with
 * accuracy, repetitions and a tempo range. check rejects a level with no type or no pattern. In
 * the database the two types are bool fields of the level row, and the patterns are rows of
 * L_POLRHY_PATTERN keyed by levelDefNum, read back only if the catalogue still has them.
 */
#include "topics/rhythm/polyrhythms/polrhytopic.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "records/catalogue/polrhypattern.h"
#include "topics/rhythm/polyrhythms/polrhydrill.h"
#include "topics/rhythm/polyrhythms/polrhydrillform.h"
#include "topics/rhythm/polyrhythms/polrhyeditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMPolRhyTopic s_polyrhythms;
} // namespace

TDrill *TMPolRhyTopic::createDrill(QObject *parent)
{
    return new TMPolRhyDrill(this, parent);
}

TTopicLevel *TMPolRhyTopic::createLevel()
{
    return new TMPolRhyLevel;
}

QWidget *TMPolRhyTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new TMPolRhyDrillForm(qobject_cast<TMPolRhyDrill *>(drill), parent);
}

TLevelEditor *TMPolRhyTopic::createLevelEditor(QWidget *parent)
{
    return new TMPolRhyLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

QString TMPolRhyLevel::check()
{
    if (questionTypeCount() == 0)
        return tr("You haven't chosen a question type.");
    if (patterns.isEmpty())
        return tr("You haven't chosen any patterns.");
    return QString();
}

void TMPolRhyLevel::setQuestionType(int type, bool on)
{
    // One bit per type: type 1 sets or clears mask 2 and leaves the other bits alone.
    if (on)
        questionTypes |= quint64(1) << type;
    else
        questionTypes &= ~(quint64(1) << type);
}

int TMPolRhyLevel::questionTypeCount() const
{
    // Only the two known types are counted.
    return int(hasQuestionType(qtRightHand)) + int(hasQuestionType(qtBothHands));
}

int TMPolRhyLevel::randomQuestionType() const
{
    const int count = questionTypeCount();
    if (count == 0)
        return 0;
    // k picks the k-th enabled type, and k is counted down only on enabled types. With both on and
    // k = 1, type 0 takes k to 0 and type 1 is returned; with only type 1 on, k = 0 and type 1 is
    // returned.
    int k = randomInt(count);
    for (int type = 0; type < 2; ++type)
        if (hasQuestionType(type) && k-- == 0)
            return type;
    return 0;
}

const TPolRhyLevelPattern &TMPolRhyLevel::randomPattern() const
{
    // The pattern list must not be empty; check reports an empty list.
    return patterns.at(randomInt(patterns.size()));
}

TPolRhyLevelPattern TMPolRhyLevel::patternEntry(int number) const
{
    for (const TPolRhyLevelPattern &p : patterns)
        if (p.patternNum == number)
            return p;
    // An unknown number gives the first entry, or a default entry when the list is empty.
    return patterns.isEmpty() ? TPolRhyLevelPattern() : patterns.first();
}

void TMPolRhyLevel::setPatternEntry(const TPolRhyLevelPattern &entry)
{
    // Every entry with a matching number is replaced; a number with no entry changes nothing.
    for (TPolRhyLevelPattern &p : patterns)
        if (p.patternNum == entry.patternNum)
            p = entry;
}

QList<int> TMPolRhyLevel::fillAllPatterns(const TMPolRhyLevel &level)
{
    // One entry per catalogue pattern with its default tempos. Level entries whose pattern is not
    // in the catalogue add no entry, but their numbers are still returned.
    patterns.clear();
    for (const TPolRhyPattern *p : TPolRhyPatternList::instance()) {
        TPolRhyLevelPattern entry;
        entry.patternNum = p->patternNum;
        entry.tempoMin = p->defaultTempoMin;
        entry.tempoMax = p->defaultTempoMax;
        patterns << entry;
    }
    QList<int> numbers;
    for (const TPolRhyLevelPattern &entry : level.patterns) {
        setPatternEntry(entry);
        numbers << entry.patternNum;
    }
    return numbers;
}

void TMPolRhyLevel::setPatternsFrom(const TMPolRhyLevel &working, const QList<int> &numbers)
{
    // The entries follow the order of numbers, with duplicates kept.
    patterns.clear();
    for (int number : numbers)
        patterns << working.patternEntry(number);
}

void TMPolRhyLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("QTYPE_SINGLE"), hasQuestionType(qtRightHand));
    query.bindBool(QStringLiteral("QTYPE_BOTH"), hasQuestionType(qtBothHands));
}

void TMPolRhyLevel::readFields(const TSqlQuery &query)
{
    setQuestionType(qtRightHand, query.valueBool(QStringLiteral("QTYPE_SINGLE")));
    setQuestionType(qtBothHands, query.valueBool(QStringLiteral("QTYPE_BOTH")));
}

bool TMPolRhyLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    patterns.clear();
    TSqlQuery rows;
    // Reads only this level's rows; a failed query returns false with the list left empty.
    if (!batch.tableQuery(result, rows, levelDefNum, QStringLiteral("L_POLRHY_PATTERN")))
        return false;
    while (rows.next()) {
        TPolRhyLevelPattern entry;
        entry.patternNum = rows.valueInt(QStringLiteral("PATTERN_NUM"));
        // Patterns no longer in the catalogue are dropped.
        if (!TPolRhyPatternList::instance().findPattern(entry.patternNum))
            continue;
        entry.accuracy = rows.valueInt(QStringLiteral("ACCURACY"));
        entry.repetitions = rows.valueInt(QStringLiteral("REPETITIONS"));
        entry.tempoMin = rows.valueInt(QStringLiteral("TEMPO_MIN"));
        entry.tempoMax = rows.valueInt(QStringLiteral("TEMPO_MAX"));
        patterns << entry;
    }
    return true;
}

bool TMPolRhyLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    // All of the level's rows are deleted, then every entry is inserted again; a failure stops at
    // once and returns false, with rows written so far left as they are.
    if (!subLevelDelete(result, connection, levelDefNum, QStringLiteral("L_POLRHY_PATTERN")))
        return false;
    TSqlQuery insert(connection);
    if (!insert.prepare(result, QStringLiteral("insert into L_POLRHY_PATTERN (LEVEL_DEF_NUM, PATTERN_NUM, ACCURACY, "
                                               "REPETITIONS, TEMPO_MIN, TEMPO_MAX) values (:LEVEL_DEF_NUM, :PATTERN_NUM, "
                                               ":ACCURACY, :REPETITIONS, :TEMPO_MIN, :TEMPO_MAX)")))
        return false;
    for (const TPolRhyLevelPattern &p : patterns) {
        insert.bindInt(QStringLiteral(":LEVEL_DEF_NUM"), levelDefNum);
        insert.bindInt(QStringLiteral(":PATTERN_NUM"), p.patternNum);
        insert.bindInt(QStringLiteral(":ACCURACY"), p.accuracy);
        insert.bindInt(QStringLiteral(":REPETITIONS"), p.repetitions);
        insert.bindInt(QStringLiteral(":TEMPO_MIN"), p.tempoMin);
        insert.bindInt(QStringLiteral(":TEMPO_MAX"), p.tempoMax);
        if (!insert.exec(result))
            return false;
    }
    return true;
}
