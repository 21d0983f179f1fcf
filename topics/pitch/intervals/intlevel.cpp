/*
 * Holds the interval level's settings, validates them and maps them to and from the database.
 * check tests its rules in a fixed order and returns the first failing message, or an empty string
 * when every rule passes. checkTonality applies the same counting rules to one tonality's group
 * pair. Scalar options go through bindFields and readFields under fixed column names. Controllers,
 * intervals and keys are read and written as sub-tables, in that order.
 */
#include "topics/pitch/intervals/intlevel.h"

#include "database/sqlquery.h"

TMIntLevel::TMIntLevel()
{
    // Allows every interval value from intQuadDim1 up to 146 inclusive. Groups 4-9 are the three
    // pairs that check uses: 4-5 for random starts, 6-7 for major and 8-9 for harmonic minor.
    for (int i = TIntervalNameClass::intQuadDim1; i <= 146; ++i)
        intervals.allowedIntervals << i;
    intervals.allowedGroups = {4, 5, 6, 7, 8, 9};
}

QString TMIntLevel::checkTonality(TTonality tonality, int group1, int group2)
{
    const bool major = tonality == TTonalityClass::tonMajor;
    const int k = TKey::countTonality(keys.keys, tonality);
    const int a = intervals.countInGroup(group1) + intervals.countInGroup(group2);
    const int d = intervals.countDistinct(group1, group2);
    // If the level has no keys of this tonality, any interval selected for it is an error, and
    // none selected passes.
    if (k == 0) {
        if (a > 0)
            return major ? tr("You have selected some intervals for Major tonality, but no keys.")
                         : tr("You have selected some intervals for Minor tonality, but no keys.");
        return QString();
    }
    // a counts the selected pairs in both groups, while d counts distinct intervals as
    // countDistinct reports them. Choosing the same interval in both groups can give a = 2 with d
    // = 1, so both counts are checked.
    if (a <= 1 && identify)
        return major ? tr("You must select at least two intervals for the Major tonality with the Multiple Choice question type!")
                     : tr("You must select at least two intervals for the Minor tonality with the Multiple Choice question type!");
    if (d <= 1 && identify)
        return major ? tr("You have chosen the Multiple Choice quesiton type.  You must select at least two DISTINCT "
                          "intervals for the Major tonality.\n\nYou have probably selected the same interval both "
                          "ascending and descending.")
                     : tr("You have chosen the Multiple Choice quesiton type.  You must select at least two DISTINCT "
                          "intervals for the Minor tonality.\n\nYou have probably selected the same interval both "
                          "ascending and descending.");
    // Without multiple choice, a single selected interval is enough.
    if (a == 0 && !identify)
        return major ? tr("You must select at least one interval for the Major tonality!")
                     : tr("You must select at least one interval for the Minor tonality!");
    // The notate question is rejected only when the one distinct interval is unison.
    if (d == 1 && enter && intervals.distinctIntervals(group1, group2).value(0) == TIntervalNameClass::intUnison)
        return tr("You cannot select just Unison with the Notate question type.");
    return QString();
}

QString TMIntLevel::check()
{
    if (!identify && !enter && !inverse)
        return tr("You must select at least one question type!");
    if (clefs.count() == 0)
        return tr("You must select at least one clef!");
    if (!startRandom && !startTonic)
        return tr("You must select either random or tonic starting note!");
    if (startTonic && keys.keys.isEmpty())
        return tr("You must select at least one tonality and some key signatures and intervals!");
    // A random start checks only groups 4 and 5 and returns here, so selections for the tonic
    // groups are not validated.
    if (startRandom) {
        const int a = intervals.countInGroup(4) + intervals.countInGroup(5);
        const int d = intervals.countDistinct(4, 5);
        if (a <= 1 && identify)
            return tr("You must select at least two intervals with the Multiple Choice question type!");
        if (d <= 1 && identify)
            return tr("You have chosen the Multiple Choice quesiton type.  You must select at least two DISTINCT "
                      "intervals.\n\nYou have probably selected the same interval both ascending and descending, or "
                      "unison equivalents.");
        if (a == 0 && !identify)
            return tr("You must select at least one interval!");
        if (d == 1 && enter && intervals.distinctIntervals(4, 5).value(0) == TIntervalNameClass::intUnison)
            return tr("You cannot select just Perfect Unison with the Notate question type.");
        return QString();
    }
    // Major is checked first, and harmonic minor is checked only when major passes.
    const QString major = checkTonality(TTonalityClass::tonMajor, 6, 7);
    if (!major.isEmpty())
        return major;
    return checkTonality(TTonalityClass::tonHarmonicMinor, 8, 9);
}

void TMIntLevel::bindFields(TSqlQuery &query)
{
    // The column names match readFields exactly, so a bound value reads back into the same field.
    query.bindBool(QStringLiteral("QUESTION_1"), identify);
    query.bindBool(QStringLiteral("QUESTION_2"), enter);
    query.bindBool(QStringLiteral("QUESTION_3"), inverse);
    clefs.bindFields(query);
    query.bindBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"), hideNotation);
    query.bindBool(QStringLiteral("START_RANDOM"), startRandom);
    query.bindBool(QStringLiteral("START_TONIC"), startTonic);
    query.bindBool(QStringLiteral("SHOW_KEY_SIGNATURE"), showKeySignature);
}

void TMIntLevel::readFields(const TSqlQuery &query)
{
    identify = query.valueBool(QStringLiteral("QUESTION_1"));
    enter = query.valueBool(QStringLiteral("QUESTION_2"));
    inverse = query.valueBool(QStringLiteral("QUESTION_3"));
    clefs.readFields(query);
    hideNotation = query.valueBool(QStringLiteral("IDENTIFY_HIDE_NOTATION"));
    startRandom = query.valueBool(QStringLiteral("START_RANDOM"));
    startTonic = query.valueBool(QStringLiteral("START_TONIC"));
    showKeySignature = query.valueBool(QStringLiteral("SHOW_KEY_SIGNATURE"));
}

bool TMIntLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // The && stops at the first failing read, so later sub-tables are not read after an error.
    return controllers.read(result, batch, levelDefNum) && intervals.read(result, batch, levelDefNum)
           && keys.read(result, batch, levelDefNum);
}

bool TMIntLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    // Writes stop at the first failure in the same order, so a failure can leave earlier
    // sub-tables written and later ones not.
    return controllers.write(result, connection, levelDefNum) && intervals.write(result, connection, levelDefNum)
           && keys.write(result, connection, levelDefNum);
}
