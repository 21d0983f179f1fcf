/*
 * Registers the drum sticking topic through a file-level object and provides its drill, level,
 * drill window and editor factories. The rest implements the level: validation, the scalar
 * database fields, and the pattern sub-table. Patterns are stored as a flat list of pattern
 * numbers. Reading sorts each number back into the group of its pattern's stroke value and marks
 * that group chosen. Writing collects patterns only from chosen groups.
 */
#include "topics/rhythm/drumsticking/drustitopic.h"

#include "database/sqlquery.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/drumsticking/drustidrillform.h"
#include "topics/rhythm/drumsticking/drustieditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMDruStiTopic s_drumSticking;
} // namespace

TDrill *TMDruStiTopic::createDrill(QObject *parent)
{
    return new TMDruStiDrill(this, parent);
}

TTopicLevel *TMDruStiTopic::createLevel()
{
    return new TMDruStiLevel;
}

QWidget *TMDruStiTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // qobject_cast gives null when drill is not a drum sticking drill.
    return new TMDruStiDrillForm(qobject_cast<TMDruStiDrill *>(drill), parent);
}

TLevelEditor *TMDruStiTopic::createLevelEditor(QWidget *parent)
{
    return new TMDruStiLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

TMDruStiLevel::TMDruStiLevel()
{
    // Each of the four groups starts as an empty list. group() dereferences without a check, so
    // every slot has to be filled here.
    for (auto &g : m_groups)
        g = std::make_unique<TDruStiPatternList>(false);
}

// Returns the first problem found, or an empty string when the level is usable. Example: combining
// patterns with one bar while any chosen group holds a long eighth pattern is rejected.
QString TMDruStiLevel::check()
{
    if (!patternSingle && !patternCombine)
        return tr("You must choose to use Single Patterns or Combined Patterns.");
    bool any = false;
    // Only chosen groups (note value not negative) are checked, and each must hold at least one
    // pattern.
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        const TDruStiPatternList &g = group(n);
        if (g.noteValue < 0)
            continue;
        any = true;
        if (g.isEmpty())
            return tr("You haven't chosen any patterns for note value: %1.").arg(TDruStiPattern::noteValueName(n + 1));
        if (patternCombine && patternCombineBars == 1 && g.hasLongEighthPattern())
            return tr("You cannot select Triple Paradiddle and combine patterns with only one bar.");
    }
    if (!any)
        return tr("You must choose at least one note value, and some patterns for it.");
    return QString();
}

void TMDruStiLevel::bindFields(TSqlQuery &query)
{
    query.bindInt(QStringLiteral("REPETITIONS"), repetitions);
    query.bindBool(QStringLiteral("PATTERN_SINGLE"), patternSingle);
    query.bindBool(QStringLiteral("PATTERN_COMBINE"), patternCombine);
    query.bindInt(QStringLiteral("PATTERN_COMBINE_BAR"), patternCombineBars);
    for (int n = 0; n < drumsticking::noteValueCount; ++n)
        query.bindInt(QStringLiteral("TEMPO_NV_%1").arg(n + 1), group(n).tempo);
    query.bindInt(QStringLiteral("ACCURACY"), accuracy);
}

void TMDruStiLevel::readFields(const TSqlQuery &query)
{
    repetitions = query.valueInt(QStringLiteral("REPETITIONS"));
    patternSingle = query.valueBool(QStringLiteral("PATTERN_SINGLE"));
    patternCombine = query.valueBool(QStringLiteral("PATTERN_COMBINE"));
    patternCombineBars = query.valueInt(QStringLiteral("PATTERN_COMBINE_BAR"));
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        TDruStiPatternList &g = group(n);
        g.tempo = query.valueInt(QStringLiteral("TEMPO_NV_%1").arg(n + 1));
        // Only the tempo comes from the main row. Patterns and the chosen mark are filled by
        // readSubTables.
        g.clear();
        g.noteValue = -1;
    }
    accuracy = query.valueInt(QStringLiteral("ACCURACY"));
}

// Empties every group before reading, so reading twice does not add patterns twice. On a failed
// read the groups stay empty.
bool TMDruStiLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        group(n).clear();
        group(n).noteValue = -1;
    }
    QList<int> numbers;
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("L_DRUSTI_PATTERN"), QStringLiteral("PATTERN_NUM"),
                      numbers))
        return false;
    for (int number : numbers) {
        TDruStiPattern *pattern = TDruStiPatternList::instance().findPattern(number);
        // Patterns no longer in the catalogue, or of no stroke value, are dropped.
        if (!pattern || pattern->noteValue < 1 || pattern->noteValue > drumsticking::noteValueCount)
            continue;
        // A pattern of stroke value 3 goes into group 2 and marks that group chosen with note
        // value 3.
        TDruStiPatternList &g = group(pattern->noteValue - 1);
        g.append(pattern);
        g.noteValue = pattern->noteValue;
    }
    return true;
}

// Only chosen groups are written. Patterns left in an unchosen group are therefore gone after the
// level is saved and read again.
bool TMDruStiLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    QList<int> numbers;
    for (int n = 0; n < drumsticking::noteValueCount; ++n) {
        const TDruStiPatternList &g = group(n);
        if (g.noteValue < 0)
            continue;
        for (const TDruStiPattern *p : g)
            numbers << p->patternNum;
    }
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_DRUSTI_PATTERN"),
                         QStringLiteral("PATTERN_NUM"), numbers);
}
