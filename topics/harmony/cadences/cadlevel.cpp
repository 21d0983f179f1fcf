/*
 * Holds the cadence vocabulary and the level's storage. Fixed tables give names for three
 * terminologies and labels for eight chord-number pairs, and lookups turn an index into a
 * translated label. choiceList builds the answer choices for a question, check validates a level,
 * and the remaining methods bind fields and read or write the two sub-tables of checked names and
 * numbers. Stored values are positions in these tables, so the same name index means different
 * cadences under different terminologies.
 */
#include "topics/harmony/cadences/cadlevel.h"

#include "database/sqlquery.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Each row is one terminology: rows 0 and 2 hold four names padded with nullptr, and row 1 holds
// five. QT_TRANSLATE_NOOP only marks texts for extraction; cadenceName translates them.
const char *const cadenceNameTexts[3][5] = {
    {QT_TRANSLATE_NOOP("TMCadLevel", "Perfect"), QT_TRANSLATE_NOOP("TMCadLevel", "Plagal"),
     QT_TRANSLATE_NOOP("TMCadLevel", "Imperfect"), QT_TRANSLATE_NOOP("TMCadLevel", "Interrupted"), nullptr},
    {QT_TRANSLATE_NOOP("TMCadLevel", "Perfect Authentic"), QT_TRANSLATE_NOOP("TMCadLevel", "Imperfect Authentic"),
     QT_TRANSLATE_NOOP("TMCadLevel", "Plagal"), QT_TRANSLATE_NOOP("TMCadLevel", "Half"),
     QT_TRANSLATE_NOOP("TMCadLevel", "Deceptive")},
    {QT_TRANSLATE_NOOP("TMCadLevel", "Authentic"), QT_TRANSLATE_NOOP("TMCadLevel", "Plagal"),
     QT_TRANSLATE_NOOP("TMCadLevel", "Half"), QT_TRANSLATE_NOOP("TMCadLevel", "Deceptive"), nullptr}};

const QStringList &chordNumberTexts()
{
    // The chord-number labels are not translated; index 7 is the one allowedInMajor excludes.
    static const QStringList texts = {QStringLiteral("V - I"),  QStringLiteral("IV - I"), QStringLiteral("V - VI"),
                                      QStringLiteral("I - V"),  QStringLiteral("II - V"), QStringLiteral("IV - V"),
                                      QStringLiteral("VI - V"), QStringLiteral("IV6 - V")};
    return texts;
}

} // namespace

QString TMCadLevel::cadenceName(int value, bool useNamesFlag, int term)
{
    if (!useNamesFlag)
        return chordNumberTexts().value(value);
    // The count check also keeps lookups off the nullptr padding: under term 0, value 4 returns
    // empty because cadenceCount(true, 0) is 4.
    if (term < 0 || term > 2 || value < 0 || value >= cadenceCount(true, term))
        return QString();
    return QCoreApplication::translate("TMCadLevel", cadenceNameTexts[term][value]);
}

int TMCadLevel::cadenceCount(bool useNamesFlag, int term)
{
    if (!useNamesFlag)
        return 8;
    static const int counts[3] = {4, 5, 4};
    // An unknown terminology gives a count of 0, so cadenceNames returns an empty list.
    return term >= 0 && term <= 2 ? counts[term] : 0;
}

QStringList TMCadLevel::cadenceNames(bool useNamesFlag, int term)
{
    QStringList list;
    for (int i = 0; i < cadenceCount(useNamesFlag, term); ++i)
        list << cadenceName(i, useNamesFlag, term);
    return list;
}

int TMCadLevel::choiceList(const TMCadLevel &level, QList<TIntText> &choices, int wanted, bool useNamesFlag,
                           bool withFinals, bool major)
{
    // Works on a copy, so adding the finals never changes the level.
    QList<int> values = useNamesFlag ? level.names : level.numbers;
    // Finals are 0 and 1, plus 2 under terminology 1. For example, names {3,4} under terminology 1
    // become {3,4,0,1,2}, which sorts to {0,1,2,3,4}.
    if (withFinals) {
        if (!values.contains(0))
            values << 0;
        if (!values.contains(1))
            values << 1;
        if (useNamesFlag && level.terminology == 1 && !values.contains(2))
            values << 2;
    }
    std::sort(values.begin(), values.end());
    choices.clear();
    int result = -1;
    // The returned index is the wanted value's place after filtering. For example, numbers {2,5,7}
    // in a major key give the choices {2,5}; wanting 7 returns -1 and wanting 5 returns 1.
    for (int v : qAsConst(values)) {
        if (major && !useNamesFlag && !allowedInMajor(v))
            continue;
        if (v == wanted && result < 0)
            result = choices.size();
        choices.append(TIntText(v, cadenceName(v, useNamesFlag, level.terminology)));
    }
    return result;
}

QString TMCadLevel::check()
{
    // Only the first failing rule is reported; an empty string means the level is valid.
    if (!useNames && !useNumbers)
        return tr("You must select to use either cadence names or chord numbers!");
    if (useNames && names.size() < 2)
        return tr("You must select at least two types of cadences in the Cadence Names list.");
    if (useNumbers && numbers.size() < 2)
        return tr("You must select at least two types of cadences in the Chord Numbers list.");
    if (!play[0] && !play[1] && !play[2])
        return tr("You must select at least one method of playing your cadences!");
    if (!major && !minor)
        return tr("You haven't selected either major or minor keys!");
    return QString();
}

void TMCadLevel::bindFields(TSqlQuery &query)
{
    // These field names must match those readFields reads; names and numbers live in sub-tables
    // instead.
    query.bindBool(QStringLiteral("MAJOR"), major);
    query.bindBool(QStringLiteral("MINOR"), minor);
    query.bindBool(QStringLiteral("CADENCE_NAMES"), useNames);
    query.bindBool(QStringLiteral("CADENCE_NUMS"), useNumbers);
    query.bindInt(QStringLiteral("TERMINOLOGY"), terminology);
    query.bindBool(QStringLiteral("PLAY_ONE"), play[0]);
    query.bindBool(QStringLiteral("PLAY_ONE_MELODY"), play[1]);
    query.bindBool(QStringLiteral("PLAY_TWO_MELODY"), play[2]);
}

void TMCadLevel::readFields(const TSqlQuery &query)
{
    major = query.valueBool(QStringLiteral("MAJOR"));
    minor = query.valueBool(QStringLiteral("MINOR"));
    useNames = query.valueBool(QStringLiteral("CADENCE_NAMES"));
    useNumbers = query.valueBool(QStringLiteral("CADENCE_NUMS"));
    terminology = query.valueInt(QStringLiteral("TERMINOLOGY"));
    play[0] = query.valueBool(QStringLiteral("PLAY_ONE"));
    play[1] = query.valueBool(QStringLiteral("PLAY_ONE_MELODY"));
    play[2] = query.valueBool(QStringLiteral("PLAY_TWO_MELODY"));
}

bool TMCadLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // The && means numbers are read only if the name read succeeds.
    return subLevelRead(result, batch, levelDefNum, QStringLiteral("L_CAD_NAME"), QStringLiteral("NAME_INDEX"), names)
           && subLevelRead(result, batch, levelDefNum, QStringLiteral("L_CAD_NUMBER"), QStringLiteral("NUMBER_INDEX"),
                           numbers);
}

bool TMCadLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    // A failed name write skips writing the numbers.
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_CAD_NAME"), QStringLiteral("NAME_INDEX"),
                         names)
           && subLevelWrite(result, connection, levelDefNum, QStringLiteral("L_CAD_NUMBER"),
                            QStringLiteral("NUMBER_INDEX"), numbers);
}
