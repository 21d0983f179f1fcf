/*
 * Holds a level's key choices in two forms: TLevelKeySignatures keeps per-count flags for sharps
 * and flats in columns of the level row, and TLevelKeys keeps an explicit list of keys in the
 * L_KEY sub-table. keyList and setFromKeys convert between the flags and the keys of one tonality.
 * randomKeySignature draws from the flags by way of keyList. TLevelKeys::read loads and sorts the
 * list, and write replaces the level's rows with it.
 */
#include "topicsframework/levelblocks/levelkeys.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"
#include "topicsframework/levelblocks/sublevel.h"

#include <algorithm>

namespace levelkeysimpl {

QString sharpColumn(int i)
{
    return QStringLiteral("KEY_SHARP_%1").arg(i);
}

QString flatColumn(int i)
{
    return QStringLiteral("KEY_FLAT_%1").arg(i);
}

// Tonality, then number of accidentals, then flats before sharps.
bool keyLess(const TKey &a, const TKey &b)
{
    // Example: two major keys with 2 accidentals, one flat and one sharp. The flat one is less,
    // because the last test is true only for a flat a and a sharp b. Two keys equal in all three
    // fields compare as neither less.
    if (a.keyTonality != b.keyTonality)
        return a.keyTonality < b.keyTonality;
    if (a.keySignature.accidentals != b.keySignature.accidentals)
        return a.keySignature.accidentals < b.keySignature.accidentals;
    return !a.keySignature.sharps && b.keySignature.sharps;
}

} // namespace levelkeysimpl

using namespace levelkeysimpl;

TLevelKeySignatures::TLevelKeySignatures()
{
    // Only index 0 starts selected in both arrays, so a new block offers just the signature
    // without accidentals.
    for (int i = 0; i < 8; ++i)
        sharps[i] = flats[i] = i == 0;
}

void TLevelKeySignatures::readFields(const TSqlQuery &query)
{
    for (int i = 0; i < 8; ++i) {
        sharps[i] = query.valueBool(sharpColumn(i));
        flats[i] = query.valueBool(flatColumn(i));
    }
    showKeySignature = query.valueBool(QStringLiteral("SHOW_KEY_SIGNATURE"));
}

void TLevelKeySignatures::bindFields(TSqlQuery &query) const
{
    for (int i = 0; i < 8; ++i)
        query.bindBool(sharpColumn(i), sharps[i]);
    for (int i = 0; i < 8; ++i)
        query.bindBool(flatColumn(i), flats[i]);
    query.bindBool(QStringLiteral("SHOW_KEY_SIGNATURE"), showKeySignature);
}

int TLevelKeySignatures::count() const
{
    // Index 0 counts as one signature whether it is flagged as sharps, flats or both; for example,
    // sharps[0], flats[0] and sharps[2] give 2.
    int n = (sharps[0] || flats[0]) ? 1 : 0;
    for (int i = 1; i < 8; ++i)
        n += (sharps[i] ? 1 : 0) + (flats[i] ? 1 : 0);
    return n;
}

TKeyList TLevelKeySignatures::keyList(TTonality tonality) const
{
    TKeyList keys;
    // The key without accidentals is appended once, as a sharp key.
    if (sharps[0] || flats[0])
        appendKey(keys, tonality, 0, true);
    for (int i = 1; i < 8; ++i) {
        if (sharps[i])
            appendKey(keys, tonality, i, true);
        if (flats[i])
            appendKey(keys, tonality, i, false);
    }
    return keys;
}

void TLevelKeySignatures::setFromKeys(const TKeyList &keys, TTonality tonality)
{
    for (int i = 0; i < 8; ++i)
        sharps[i] = flats[i] = false;
    // Keys of another tonality and accidental counts outside 0 to 7 are skipped. A flat key with 0
    // accidentals sets flats[0], which count and keyList treat like sharps[0].
    for (const TKey &key : keys) {
        if (key.keyTonality != tonality)
            continue;
        const int n = key.keySignature.accidentals;
        if (n < 0 || n > 7)
            continue;
        if (key.keySignature.sharps)
            sharps[n] = true;
        else
            flats[n] = true;
    }
}

TKeySignature TLevelKeySignatures::randomKeySignature() const
{
    // Major keys serve only to list the signatures; the tonality is dropped from the result.
    const TKeyList keys = keyList(TTonalityClass::tonMajor);
    if (keys.isEmpty())
        return TKeySignature(0, true);
    const TKeySignature chosen = keys.at(randomInt(keys.size())).keySignature;
    // A signature without accidentals always comes back marked as sharps, whichever flag it came
    // from.
    return TKeySignature(chosen.accidentals, chosen.accidentals == 0 || chosen.sharps);
}

bool TLevelKeys::read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber)
{
    // Cleared first, so a failed query leaves no keys from an earlier read.
    keys.clear();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, QStringLiteral("L_KEY")))
        return false;
    while (rows.next())
        appendKey(keys, TTonality(rows.valueInt(QStringLiteral("TONALITY"))), rows.valueInt(QStringLiteral("ACCIDENTALS")),
                  rows.valueBool(QStringLiteral("SHARPS")));
    // stable_sort keeps the table's row order among keys that keyLess ranks equal.
    std::stable_sort(keys.begin(), keys.end(), keyLess);
    return true;
}

bool TLevelKeys::write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const
{
    // The level's old rows are removed before the list is inserted, so writing replaces the rows
    // rather than adding to them.
    if (!sublevel::remove(result, connection, levelNumber, QStringLiteral("L_KEY")))
        return false;
    TSqlQuery query(connection);
    if (!query.prepare(result, QStringLiteral("insert into L_KEY (LEVEL_DEF_NUM, TONALITY, ACCIDENTALS, SHARPS) "
                                              "values (:ldn, :ton, :acc, :sha)")))
        return false;
    for (const TKey &key : keys) {
        query.bindInt(QStringLiteral(":ldn"), levelNumber);
        query.bindInt(QStringLiteral(":ton"), key.keyTonality);
        query.bindInt(QStringLiteral(":acc"), key.keySignature.accidentals);
        query.bindBool(QStringLiteral(":sha"), key.keySignature.sharps);
        if (!query.exec(result))
            return false;
    }
    return true;
}
