/*
 * The chord-scale level is kept only as a list of chord numbers in M_CHOSCAREL_RELATION; reading
 * resolves them to catalogue relations and writing stores the relations' chord numbers.
 */
#include "topics/harmony/chordscales/choscarellevel.h"

QString TMChoScaRelLevel::check()
{
    if (relations.isEmpty())
        return tr("You must select some chords!");
    // Each chosen relation must differ in scales from at least one other chosen relation; a lone
    // chord finds no other and always fails, as do two chords with identical scales.
    for (const TChordScaleRelation *r : relations) {
        bool distinct = false;
        for (const TChordScaleRelation *s : relations)
            if (s != r && r->scales.countMissingFrom(s->scales) > 0)
                distinct = true;
        if (!distinct)
            return tr("Some of the chords that you have chosen have the same scale relationships, which will mean "
                      "that there is only one answer available.  You need to choose some more chords.");
    }
    return QString();
}

bool TMChoScaRelLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    QList<int> numbers;
    if (!subLevelRead(result, batch, levelDefNum, QStringLiteral("M_CHOSCAREL_RELATION"), QStringLiteral("CHORD_NUM"),
                      numbers))
        return false;
    TChordScaleRelationList::instance()->selectByChordNumbers(numbers, relations);
    return true;
}

bool TMChoScaRelLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return subLevelWrite(result, connection, levelDefNum, QStringLiteral("M_CHOSCAREL_RELATION"),
                         QStringLiteral("CHORD_NUM"), relations.chordNumbers());
}
