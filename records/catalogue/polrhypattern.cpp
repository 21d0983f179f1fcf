/*
 * Loads the polyrhythm pattern catalogue into a process-wide list. Table columns are mapped to
 * pattern fields through a column table, and each pattern's notation is checked with a function
 * the program installs beforehand. A selection list can borrow patterns from the catalogue without
 * owning them.
 */
#include "records/catalogue/polrhypattern.h"

#include "core/taskresult.h"
#include "database/columntable.h"
#include "database/translationcontext.h"

namespace {

TPolRhyPatternList::NotationCheck &installedCheck()
{
    // Holds whatever setNotationCheck last stored; until then it is empty and load skips checking,
    // so the check must be installed before load.
    static TPolRhyPatternList::NotationCheck check;
    return check;
}

const TColumnTable<TPolRhyPattern> &patternColumns()
{
    // Built once on first use; load maps these column names to positions in each result's record.
    static const TColumnTable<TPolRhyPattern> table = [] {
        TColumnTable<TPolRhyPattern> t;
        t.key("PATTERN_NUM", &TPolRhyPattern::patternNum);
        t.text("PATTERN_NAME", &TPolRhyPattern::patternName).stored(&TPolRhyPattern::storedName);
        t.bytes("NOTATION_XML", &TPolRhyPattern::notationData);
        t.integer("DEFAULT_TEMPO_MIN", &TPolRhyPattern::defaultTempoMin);
        t.integer("DEFAULT_TEMPO_MAX", &TPolRhyPattern::defaultTempoMax);
        return t;
    }();
    return table;
}

} // namespace

void TPolRhyPattern::translateName()
{
    patternName = translateInNamedContext("c_polrhy_pattern.pattern_name", storedName);
}

void TPolRhyPatternList::setNotationCheck(NotationCheck check)
{
    installedCheck() = std::move(check);
}

const TPolRhyPatternList::NotationCheck &TPolRhyPatternList::notationCheck()
{
    return installedCheck();
}

TPolRhyPatternList &TPolRhyPatternList::instance()
{
    static TPolRhyPatternList list;
    return list;
}

bool TPolRhyPatternList::load(const QSqlDatabase &connection, TTaskResult &result)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_POLRHY_PATTERN ORDER BY SORT_KEY")))
        return false;
    const auto positions = patternColumns().positions(query.record());
    const NotationCheck &check = notationCheck();
    while (query.next()) {
        auto *pattern = new TPolRhyPattern;
        patternColumns().read(query, positions, *pattern);
        if (check) {
            // The check reports the part count through this reference; it starts at 0, so a check
            // that never sets it fails the two-part test below.
            int parts = 0;
            const QString error = check(pattern->notationData, parts);
            if (!error.isEmpty()) {
                result.set(tr("Unable to load polyrhythm notation for pattern number = %1.").arg(pattern->patternNum),
                           TTaskResult::etGeneralError, error);
                // The rejected pattern has not been appended, so it is deleted here; patterns
                // appended before it stay in the list.
                delete pattern;
                return false;
            }
            if (parts != 2) {
                result.set(tr("Polyrhythm notation must only have 2 parts.  Pattern number = %1.").arg(pattern->patternNum),
                           TTaskResult::etGeneralError, QString());
                delete pattern;
                return false;
            }
        }
        append(pattern);
    }
    translateNames();
    return true;
}

void TPolRhyPatternList::translateNames()
{
    for (TPolRhyPattern *pattern : items)
        pattern->translateName();
}

TPolRhyPattern *TPolRhyPatternList::findPattern(int number) const
{
    for (TPolRhyPattern *pattern : items)
        if (pattern->patternNum == number)
            return pattern;
    return nullptr;
}

void TPolRhyPatternList::selectPatterns(const QList<int> &numbers)
{
    // The list is cleared under its current ownership before it turns non-owning, so the borrowed
    // catalogue patterns are not deleted through this list; unknown numbers are skipped and a
    // repeated number appears repeatedly.
    clear();
    owning = false;
    const TPolRhyPatternList &catalogue = instance();
    for (int number : numbers)
        if (TPolRhyPattern *pattern = catalogue.findPattern(number))
            append(pattern);
}
