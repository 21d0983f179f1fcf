/*
 * Builds the process-wide time-signature table from four database tables and answers lookups
 * against it. When a key is missing, lookups fall back to built-in 4/4, simple-quadruple and
 * Moderato records. readDB reads meters first, then items keyed by type along with a
 * number-to-type index, then attaches validated groupings to those items, then tempo ranges, and
 * last adds a Mixed item cloned from 4/4. Each item derives its tick and beam sizes in
 * deriveFields, and grouping parsing uses those sizes, so that call must come first. The table
 * owns every item, meter and range, and each item owns its groupings.
 */
#include "theory/timesig.h"

#include "core/taskresult.h"
#include "database/translationcontext.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"
#include "theory/key.h"
#include "theory/musichelpers.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QStringList>

namespace timesig_detail {

// Translates under the TTimeSigData context, the one the QT_TRANSLATE_NOOP markers below use, so
// marked strings are found at run time.
QString dataText(const char *text)
{
    return QCoreApplication::translate("TTimeSigData", text);
}

// Column positions of a result, looked up once; false when one is missing.
bool columnPositions(const TSqlQuery &query, const QStringList &names, QList<int> &positions)
{
    // Cleared first so that positions[i] always belongs to names[i]; on a missing column the list
    // keeps only the columns found before it.
    positions.clear();
    const QSqlRecord record = query.record();
    for (const QString &name : names) {
        const int index = record.indexOf(name);
        if (index < 0)
            return false;
        positions << index;
    }
    return true;
}

} // namespace timesig_detail

using namespace timesig_detail;

QString TTempoRange::rangeText() const
{
    return displayName + QStringLiteral(" %1-%2").arg(tempoFrom).arg(tempoTo);
}

void TTimeSigGrouping::buildBeamPicture()
{
    beamPicture.clear();
    // Only ASCII digits count, since other Unicode digits pass isDigit but their code minus '0' is
    // not their value; beaming "3,2" becomes "QQQ QQ".
    for (const QChar c : beamingText) {
        if (c.isDigit() && c.unicode() < 128)
            beamPicture += QString(c.unicode() - '0', QLatin1Char('Q'));
        else
            beamPicture += QLatin1Char(' ');
    }
}

// ---- TTimeSigItem --------------------------------------------------------------------------------

TTimeSigItem::~TTimeSigItem()
{
    clearGroupings();
}

// Members start from their defaults, so the list is empty and the assignment below has nothing to
// clear before deep-copying.
TTimeSigItem::TTimeSigItem(const TTimeSigItem &other)
{
    *this = other;
}

TTimeSigItem &TTimeSigItem::operator=(const TTimeSigItem &other)
{
    // Without this guard clearGroupings would delete the source's own groupings before they were
    // copied.
    if (this == &other)
        return *this;
    clearGroupings();
    type = other.type;
    beatCount = other.beatCount;
    beatType = other.beatType;
    timeSigNum = other.timeSigNum;
    meterTypeNum = other.meterTypeNum;
    // Each grouping is cloned, since two items holding the same pointers would both delete them.
    for (const TTimeSigGrouping *g : other.groupings)
        groupings << new TTimeSigGrouping(*g);
    beamUnitsPerBar = other.beamUnitsPerBar;
    beamUnitsPerBeatType = other.beamUnitsPerBeatType;
    irregular = other.irregular;
    compound = other.compound;
    text = other.text;
    beatsPerBar = other.beatsPerBar;
    beatUnit = other.beatUnit;
    dottedBeat = other.dottedBeat;
    barTicks = other.barTicks;
    beatTypeTicks = other.beatTypeTicks;
    beatTicks = other.beatTicks;
    return *this;
}

void TTimeSigItem::clearGroupings()
{
    qDeleteAll(groupings);
    groupings.clear();
}

// Ticks count 1024 to a whole note. For 6/8, beatTypeTicks is 128 and barTicks 768, and because 6
// divides by 3 the bar is compound with 2 dotted beats of 384 ticks. A beat type of 0 gives 0
// ticks instead of dividing by zero.
void TTimeSigItem::deriveFields()
{
    const int c = beatCount;
    const int t = beatType;
    beatTypeTicks = t > 0 ? 1024 / t : 0;
    barTicks = beatTypeTicks * c;
    compound = false;
    irregular = false;
    beatsPerBar = c;
    beatTicks = beatTypeTicks;
    beatUnit = t;
    dottedBeat = false;
    // Only counts of 4 or more are reclassified: 6, 9 and 12 become compound, 5, 7 and 11
    // irregular, and 4, 8 and 10 stay simple, as do 2/4 and 3/8.
    if (c >= 4) {
        compound = c % 3 == 0;
        irregular = c % 3 != 0 && c % 2 == 1;
        if (compound) {
            beatsPerBar = c / 3;
            beatTicks = 3 * beatTypeTicks;
            beatUnit = doubleNoteValue(t);
            dottedBeat = true;
        }
    }
    // A beam unit is an eighth for beat types 2, 4 and 8 and the beat type itself otherwise, so
    // 4/4 gets 2 units per beat and 8 per bar.
    beamUnitsPerBeatType = t == 4 ? 2 : (t == 2 ? 4 : 1);
    beamUnitsPerBar = beamUnitsPerBeatType * c;
    // Common and cut time show C and CC; every other type shows count/type, such as "7/8".
    if (type == TTimeSigClass::tsCC)
        text = QStringLiteral("CC");
    else if (type == TTimeSigClass::tsC)
        text = QStringLiteral("C");
    else
        text = QStringLiteral("%1/%2").arg(c).arg(t);
}

// deriveFields must run before setGroupingText, which scales by beatTypeTicks; the strengths
// "1323" are stored as 5, 3, 4, 3.
void TTimeSigItem::setDefault()
{
    clearGroupings();
    type = TTimeSigClass::ts44;
    beatCount = 4;
    beatType = 4;
    timeSigNum = 8;
    meterTypeNum = 4;
    deriveFields();
    auto *g = new TTimeSigGrouping;
    g->groupingNum = -1;
    g->isDefault = true;
    g->beamingText = QStringLiteral("4,4");
    setGroupingText(*g, QStringLiteral("2,2"));
    setBeatStrengths(*g, QStringLiteral("1323"));
    groupings << g;
}

TGroupingPair TTimeSigItem::groupingPair(int groupingNum) const
{
    for (const TTimeSigGrouping *g : groupings)
        if (g->groupingNum == groupingNum)
            return TGroupingPair(g->beamingText, g->groupingText);
    return TGroupingPair();
}

QString TTimeSigItem::defaultGrouping() const
{
    const int index = defaultGroupingIndex();
    return index >= 0 ? groupings.at(index)->groupingText : QString();
}

QString TTimeSigItem::defaultBeaming() const
{
    const int index = defaultGroupingIndex();
    return index >= 0 ? groupings.at(index)->beamingText : QString();
}

int TTimeSigItem::groupingIndex(const QString &groupingText) const
{
    // Empty text and "S" both stand for the default grouping; any other text must match
    // groupingText exactly, otherwise the result is -1.
    if (groupingText.isEmpty() || groupingText == QLatin1String("S"))
        return defaultGroupingIndex();
    for (int i = 0; i < groupings.size(); ++i)
        if (groupings.at(i)->groupingText == groupingText)
            return i;
    return -1;
}

int TTimeSigItem::defaultGroupingIndex() const
{
    // Returns the first flagged grouping; readDB sorts each signature's rows default first, so
    // this is normally index 0.
    for (int i = 0; i < groupings.size(); ++i)
        if (groupings.at(i)->isDefault)
            return i;
    return -1;
}

int TTimeSigItem::defaultGroupingNum() const
{
    const int index = defaultGroupingIndex();
    // Returns -1 both when there is no default and when the default's own groupingNum is -1, as in
    // the built-in 4/4.
    return index >= 0 ? groupings.at(index)->groupingNum : -1;
}

int TTimeSigItem::groupingIndexOfNum(int groupingNum) const
{
    for (int i = 0; i < groupings.size(); ++i)
        if (groupings.at(i)->groupingNum == groupingNum)
            return i;
    return -1;
}

bool TTimeSigItem::isAllThrees(int index) const
{
    return index >= 0 && index < groupings.size() && groupings.at(index)->allThrees;
}

int TTimeSigItem::groupingBeatStrength(int groupingIndex, int unitIndex) const
{
    if (groupingIndex < 0 || groupingIndex >= groupings.size())
        return 0;
    // Either index out of range gives 0, a value no stored strength can have, since stored ones
    // run from 1 to 5.
    return groupings.at(groupingIndex)->beatStrengths.value(unitIndex, 0);
}

bool TTimeSigItem::groupingTicks(QList<int> &out, const QString &groupingText) const
{
    // A known grouping returns its precomputed ticks; any other text is parsed against beatCount
    // and scaled on the spot, and out is written only on success.
    const int index = groupingIndex(groupingText);
    if (index >= 0) {
        out = groupings.at(index)->groupTicks;
        return true;
    }
    QList<int> counts;
    if (!parseGrouping(counts, groupingText, beatCount))
        return false;
    scaleGrouping(counts, beatTypeTicks);
    out = counts;
    return true;
}

bool TTimeSigItem::fitsGrouping(int length, const QList<int> &groups) const
{
    if (fitsLength(groups, length))
        return true;
    // Compound and irregular bars get a second try at one and a half times the length, truncated:
    // 256 becomes 384, 3 becomes 4.
    return (compound || irregular) && fitsLength(groups, length * 3 / 2);
}

bool TTimeSigItem::anyGroupingFits(int length) const
{
    // Unlike fitsGrouping, this tests the plain length only, with no 3/2 retry.
    for (const TTimeSigGrouping *g : groupings)
        if (fitsLength(g->groupTicks, length))
            return true;
    return false;
}

TIntTextList TTimeSigItem::groupingChoices(bool markDefaults) const
{
    TIntTextList list;
    for (const TTimeSigGrouping *g : groupings) {
        QString text = g->beamingText;
        if (markDefaults && g->isDefault)
            text += QCoreApplication::translate("TTimeSigItem", " (default)");
        list << TIntText(g->groupingNum, text);
    }
    return list;
}

TIntTextList TTimeSigItem::groupingPictures() const
{
    TIntTextList list;
    for (const TTimeSigGrouping *g : groupings)
        list << TIntText(g->groupingNum, g->beamPicture);
    return list;
}

// allThrees is taken from the unscaled counts, before scaleGrouping turns them into ticks; on a
// parse failure the grouping is left untouched.
bool TTimeSigItem::setGroupingText(TTimeSigGrouping &grouping, const QString &groupingText) const
{
    QList<int> counts;
    if (!parseGrouping(counts, groupingText, beatCount))
        return false;
    grouping.groupingText = groupingText;
    grouping.allThrees = ::isAllThrees(counts);
    scaleGrouping(counts, beatTypeTicks);
    grouping.groupTicks = counts;
    return true;
}

bool TTimeSigItem::setBeatStrengths(TTimeSigGrouping &grouping, const QString &strengths) const
{
    // Needs exactly one digit per beat, each from 1 to 5, stored as 6 minus the digit so '1'
    // becomes 5; any other character rejects the whole string and leaves the grouping unchanged.
    if (strengths.size() != beatCount)
        return false;
    QList<int> values;
    for (const QChar c : strengths) {
        if (c < QLatin1Char('1') || c > QLatin1Char('5'))
            return false;
        values << 6 - (c.unicode() - '0');
    }
    grouping.beatStrengths = values;
    grouping.beatStrengthsText = strengths;
    return true;
}

bool TTimeSigItem::lessThan(const TTimeSigItem &other) const
{
    // Sorts by beat type first, so 3/4 comes before 2/8, then by count; equal signatures are not
    // less than each other.
    if (beatType != other.beatType)
        return beatType < other.beatType;
    return beatCount < other.beatCount;
}

// ---- TTimeSigData --------------------------------------------------------------------------------

TTimeSigData &TTimeSigData::instance()
{
    static TTimeSigData data;
    return data;
}

TTimeSigData::TTimeSigData()
{
    // These fallbacks are returned whenever a lookup misses, so callers never get a null record,
    // before or after readDB.
    defaultMeter.meterTypeNum = 4;
    defaultMeter.name = QCoreApplication::translate("TMeterItem", "Simple Quadruple");
    defaultMeter.displayName = defaultMeter.name;
    defaultTempoRange.tempoRangeNum = 11;
    defaultTempoRange.name = QCoreApplication::translate("TTempoRange", "Moderato");
    defaultTempoRange.displayName = defaultTempoRange.name;
    defaultTempoRange.sequence = 11;
    defaultTempoRange.tempoFrom = 86;
    defaultTempoRange.tempoTo = 97;
    defaultItem.setDefault();
}

TTimeSigData::~TTimeSigData()
{
    clear();
}

void TTimeSigData::clear()
{
    // m_tempoRangeList shares its pointers with m_tempoRanges, so only the hash deletes them;
    // m_typesByNum holds plain numbers.
    qDeleteAll(m_meters);
    m_meters.clear();
    qDeleteAll(m_tempoRanges);
    m_tempoRanges.clear();
    m_tempoRangeList.clear();
    qDeleteAll(m_items);
    m_items.clear();
    m_typesByNum.clear();
}

bool TTimeSigData::fail(TTaskResult &result, const char *message, int timeSigNum, const QString &text)
{
    // The number fills %1; %2 is filled only if the translation still contains it, so for messages
    // without it, text is ignored.
    QString translated = dataText(message).arg(timeSigNum);
    if (translated.contains(QLatin1String("%2")))
        translated = translated.arg(text);
    return result.set(translated, TTaskResult::etGeneralError);
}

bool TTimeSigData::readDB(TTaskResult &result, const QSqlDatabase &connection)
{
    // Starts from empty tables, so a failure part way leaves only the tables read so far filled;
    // loadedCount sums rows over all four tables.
    clear();
    loadedCount = 0;
    TSqlQuery query(connection);
    QList<int> col;
    const auto missingColumn = [&result](const char *table) {
        return result.set(QStringLiteral("TimeSigData.readDB: %1 lacks a column").arg(QLatin1String(table)),
                          TTaskResult::etGeneralError);
    };

    if (!query.execSql(result, QStringLiteral("select * FROM c_meter_type mt ORDER BY mt.meter_type_num")))
        return false;
    if (!columnPositions(query, {QStringLiteral("METER_TYPE_NUM"), QStringLiteral("METER_TYPE_NAME")}, col))
        return missingColumn("c_meter_type");
    while (query.next()) {
        ++loadedCount;
        auto *meter = new TMeterItem;
        meter->meterTypeNum = query.valueIntAt(col[0]);
        meter->name = query.valueStringAt(col[1]);
        meter->displayName = meter->name;
        // A repeated number replaces the earlier meter, which is deleted first; value() gives
        // nullptr when the number is absent.
        delete m_meters.value(meter->meterTypeNum, nullptr);
        m_meters.insert(meter->meterTypeNum, meter);
    }

    if (!query.execSql(result, QStringLiteral("select * FROM c_time_sig ts ORDER BY ts.code_time_sig_num")))
        return false;
    if (!columnPositions(query, {QStringLiteral("TIME_SIG_NUM"), QStringLiteral("CODE_TIME_SIG_NUM"),
                                 QStringLiteral("BEAT_COUNT"), QStringLiteral("BEAT_TYPE"),
                                 QStringLiteral("METER_TYPE_NUM")}, col))
        return missingColumn("c_time_sig");
    while (query.next()) {
        ++loadedCount;
        auto *item = new TTimeSigItem;
        item->timeSigNum = query.valueIntAt(col[0]);
        // CODE_TIME_SIG_NUM becomes the enumeration key for m_items, while TIME_SIG_NUM is the key
        // that grouping rows refer to; m_typesByNum links the two.
        item->type = TTimeSig(query.valueIntAt(col[1]));
        item->beatCount = query.valueIntAt(col[2]);
        item->beatType = query.valueIntAt(col[3]);
        item->meterTypeNum = query.valueIntAt(col[4]);
        // Must run here, because grouping parsing below needs beatTypeTicks, beamUnitsPerBeatType
        // and beamUnitsPerBar.
        item->deriveFields();
        delete m_items.value(item->type, nullptr);
        m_items.insert(item->type, item);
        m_typesByNum.insert(item->timeSigNum, item->type);
    }

    // Sorting by default_grouping descending puts each signature's default row first, which
    // beatStrength relies on when it reads the first grouping.
    if (!query.execSql(result, QStringLiteral("select * FROM c_time_sig_grouping ts "
                                              "ORDER BY ts.time_sig_num, ts.default_grouping desc")))
        return false;
    if (!columnPositions(query, {QStringLiteral("TIME_SIG_NUM"), QStringLiteral("GROUPING_NUM"),
                                 QStringLiteral("DEFAULT_GROUPING"), QStringLiteral("TIME_SIG_GROUPING"),
                                 QStringLiteral("TIME_SIG_BEAMING"), QStringLiteral("BEAT_STRENGTHS")}, col))
        return missingColumn("c_time_sig_grouping");
    while (query.next()) {
        ++loadedCount;
        const int timeSigNum = query.valueIntAt(col[0]);
        const auto typeIt = m_typesByNum.constFind(timeSigNum);
        // Rows whose number was not loaded above are skipped silently.
        if (typeIt == m_typesByNum.constEnd())
            continue;
        TTimeSigItem *item = m_items.value(typeIt.value(), nullptr);
        if (!item)
            continue;
        // Built on the stack and copied to the heap only after all three checks pass, so a
        // rejected row leaves nothing to free.
        TTimeSigGrouping grouping;
        grouping.groupingNum = query.valueIntAt(col[1]);
        grouping.isDefault = query.valueIntAt(col[2]) != 0;
        const QString groupingText = query.valueStringAt(col[3]);
        if (!item->setGroupingText(grouping, groupingText))
            return fail(result, QT_TRANSLATE_NOOP("TTimeSigData",
                                                  "TimeSigData.readDB: Invalid beat grouping '%2' for db time sig num %1"),
                        item->timeSigNum, groupingText);
        const QString beaming = query.valueStringAt(col[4]);
        // With no stored beaming, one is derived from a grouping text scaled to beam units: the
        // item's last grouping so far, or else this row's own. This matches the built-in 4/4,
        // which pairs grouping 2,2 with beaming 4,4.
        if (beaming.isEmpty()) {
            const QString source = item->groupings.isEmpty() ? groupingText : item->groupings.last()->groupingText;
            QList<int> counts;
            parseGrouping(counts, source, 0);
            scaleGrouping(counts, item->beamUnitsPerBeatType);
            grouping.beamingText = joinGrouping(counts);
        } else {
            QList<int> counts;
            // A stored beaming counts beam units, so it is checked against beamUnitsPerBar, which
            // is 8 for 4/4.
            if (!parseGrouping(counts, beaming, item->beamUnitsPerBar))
                return fail(result, QT_TRANSLATE_NOOP("TTimeSigData",
                                                      "TimeSigData.readDB: Invalid beam grouping '%2' for db time sig num %1"),
                            item->timeSigNum, beaming);
            grouping.beamingText = beaming;
        }
        const QString strengths = query.valueStringAt(col[5]);
        if (!item->setBeatStrengths(grouping, strengths))
            return fail(result, QT_TRANSLATE_NOOP("TTimeSigData",
                                                  "TimeSigData.readDB: Invalid beat strengths '%2' for db time sig num %1"),
                        item->timeSigNum, strengths);
        item->groupings << new TTimeSigGrouping(grouping);
    }
    // Each loaded item needs at least one grouping; the check does not require one to be flagged
    // default.
    for (const TTimeSigItem *item : qAsConst(m_items)) {
        if (item->groupings.isEmpty())
            return fail(result, QT_TRANSLATE_NOOP("TTimeSigData", "TimeSigData.readDB: No default grouping for db time sig num %1"),
                        item->timeSigNum, QString());
    }

    // m_tempoRangeList keeps the descending sequence order, so where ranges overlap, tempoRangeFor
    // answers with the highest sequence.
    if (!query.execSql(result, QStringLiteral("select * FROM c_tempo_range tr ORDER BY tr.tempo_range_sequence desc")))
        return false;
    if (!columnPositions(query, {QStringLiteral("TEMPO_RANGE_NUM"), QStringLiteral("TEMPO_RANGE_NAME"),
                                 QStringLiteral("TEMPO_RANGE_SEQUENCE"), QStringLiteral("TEMPO_RANGE_FROM"),
                                 QStringLiteral("TEMPO_RANGE_TO")}, col))
        return missingColumn("c_tempo_range");
    while (query.next()) {
        ++loadedCount;
        auto *range = new TTempoRange;
        range->tempoRangeNum = query.valueIntAt(col[0]);
        range->name = query.valueStringAt(col[1]);
        range->displayName = range->name;
        range->sequence = query.valueIntAt(col[2]);
        range->tempoFrom = query.valueIntAt(col[3]);
        range->tempoTo = query.valueIntAt(col[4]);
        // A repeated number also removes the old range from the list, keeping list and hash in
        // step before it is deleted.
        if (TTempoRange *old = m_tempoRanges.value(range->tempoRangeNum, nullptr)) {
            m_tempoRangeList.removeOne(old);
            delete old;
        }
        m_tempoRanges.insert(range->tempoRangeNum, range);
        m_tempoRangeList << range;
    }

    // Mixed is a deep copy of 4/4, or of the built-in default when 4/4 was not loaded, so it
    // shares that beat layout and those groupings; retranslate sets its text.
    auto *mixed = new TTimeSigItem(*m_items.value(TTimeSigClass::ts44, &defaultItem));
    mixed->type = TTimeSigClass::tsMixed;
    mixed->timeSigNum = TTimeSigClass::tsMixed;
    mixed->irregular = true;
    // Unless a meter numbered 0 was loaded, meterName answers with the default meter for Mixed.
    mixed->meterTypeNum = 0;
    delete m_items.value(TTimeSigClass::tsMixed, nullptr);
    m_items.insert(TTimeSigClass::tsMixed, mixed);
    m_typesByNum.insert(TTimeSigClass::tsMixed, TTimeSigClass::tsMixed);

    retranslate();
    // Tonality data loads only after a successful time-signature load, and its outcome becomes
    // readDB's result.
    return TTonalityData::instance().load(result, connection);
}

void TTimeSigData::retranslate()
{
    // Context indices are looked up once per process; later calls only refresh display names, so
    // this can run again after a language change.
    static const int meterContext = translationContextIndex("c_meter_type.meter_type_name");
    static const int tempoContext = translationContextIndex("c_tempo_range.tempo_range_name");
    defaultMeter.displayName = translateDatabaseText(meterContext, defaultMeter.name);
    for (TMeterItem *meter : qAsConst(m_meters))
        meter->displayName = translateDatabaseText(meterContext, meter->name);
    defaultTempoRange.displayName = translateDatabaseText(tempoContext, defaultTempoRange.name);
    for (TTempoRange *range : qAsConst(m_tempoRanges))
        range->displayName = translateDatabaseText(tempoContext, range->name);
    if (TTimeSigItem *mixed = m_items.value(TTimeSigClass::tsMixed, nullptr))
        mixed->text = dataText(QT_TRANSLATE_NOOP("TTimeSigData", "Mixed"));
}

const TTimeSigItem &TTimeSigData::item(TTimeSig type) const
{
    const TTimeSigItem *found = m_items.value(type, nullptr);
    // Never fails: an unknown type, tsNone included, gets the built-in 4/4 unless that type was
    // loaded.
    return found ? *found : defaultItem;
}

TTimeSig TTimeSigData::typeFor(int beatCount, int beatType) const
{
    // 4/4 and 2/2 are answered first, so common and cut time, if stored with the same counts,
    // never win; after that the hash is scanned in no set order.
    if (beatCount == 4 && beatType == 4)
        return TTimeSigClass::ts44;
    if (beatCount == 2 && beatType == 2)
        return TTimeSigClass::ts22;
    for (const TTimeSigItem *item : m_items)
        if (item->type != TTimeSigClass::tsMixed && item->beatCount == beatCount && item->beatType == beatType)
            return item->type;
    return TTimeSigClass::tsNone;
}

TTimeSig TTimeSigData::typeOfTimeSigNum(int timeSigNum) const
{
    return TTimeSig(m_typesByNum.value(timeSigNum, TTimeSigClass::tsNone));
}

QString TTimeSigData::meterName(TTimeSig type) const
{
    // A missing item falls back to the default item's meter number 4, and a missing meter to the
    // default meter's name.
    const TMeterItem *meter = m_meters.value(item(type).meterTypeNum, nullptr);
    return meter ? meter->displayName : defaultMeter.displayName;
}

int TTimeSigData::beatStrength(TTimeSig type, int tickPosition) const
{
    // The downbeat is strongest for every type, even an unknown one.
    if (tickPosition == 0)
        return 5;
    const TTimeSigItem &i = item(type);
    // Off-beat, negative or beyond-bar ticks give 0. In 4/4 with strengths 1323, tick 256 gives
    // index 1 and strength 3, and tick 512 gives index 2 and strength 4.
    if (tickPosition < 0 || i.beatTypeTicks <= 0 || tickPosition % i.beatTypeTicks != 0 || tickPosition >= i.barTicks)
        return 0;
    if (i.groupings.isEmpty())
        return 0;
    return i.groupings.first()->beatStrengths.value(tickPosition / i.beatTypeTicks, 0);
}

bool TTimeSigData::defaultTempo(TTimeSig type, int shortestValue, int &tempo, int &noteRate) const
{
    int column;
    // The shortest value picks the column and note rate: 0, 1, 2, 4, 5 and 8 share column 0, while
    // 16 and 32 have their own; anything else returns false with both outputs unset.
    if (shortestValue == 0 || shortestValue == 8 || shortestValue == 4 || shortestValue == 2 || shortestValue == 1
        || shortestValue == 5) {
        column = 0;
        noteRate = 160;
    } else if (shortestValue == 16) {
        column = 1;
        noteRate = 280;
    } else if (shortestValue == 32) {
        column = 2;
        noteRate = 300;
    } else {
        return false;
    }
    using T = TTimeSigClass;
    const int *row = nullptr;
    static const int halves[3] = {40, 35, 18};
    static const int quarters[3] = {80, 70, 35};
    static const int sixFour[3] = {27, 23, 12};
    static const int eighths[3] = {160, 140, 70};
    static const int compoundEighths[3] = {53, 47, 23};
    // Rows group signatures by beat type, with 6/4 and the compound eighths kept apart; 6/8 with
    // shortest 16 gives tempo 47 and note rate 280. Other types return false with noteRate already
    // written but tempo unset.
    switch (type) {
    case T::ts22: case T::ts32: case T::ts42: row = halves; break;
    case T::ts24: case T::ts34: case T::ts44: case T::ts54: case T::ts74: row = quarters; break;
    case T::ts64: row = sixFour; break;
    case T::ts38: case T::ts58: case T::ts78: row = eighths; break;
    case T::ts68: case T::ts98: case T::ts128: row = compoundEighths; break;
    default: return false;
    }
    tempo = row[column];
    return true;
}

int TTimeSigData::tempoRangeFor(int tempo) const
{
    // Bounds are inclusive, the first range in list order wins, and 0 means no range; a range
    // 86-97 matches both 86 and 97.
    for (const TTempoRange *range : m_tempoRangeList)
        if (range->tempoFrom <= tempo && tempo <= range->tempoTo)
            return range->tempoRangeNum;
    return 0;
}

QString TTimeSigData::tempoRangeName(int number) const
{
    const TTempoRange *range = m_tempoRanges.value(number, nullptr);
    // An unknown number gives an empty string, not the default range's name.
    return range ? range->displayName : QString();
}

TIntTextList TTimeSigData::tempoRangeNames() const
{
    TIntTextList list;
    for (const TTempoRange *range : m_tempoRangeList)
        list << TIntText(range->tempoRangeNum, range->displayName);
    return list;
}

TIntTextList TTimeSigData::tempoRangeTexts() const
{
    TIntTextList list;
    for (const TTempoRange *range : m_tempoRangeList)
        list << TIntText(range->tempoRangeNum, range->rangeText());
    return list;
}

TIntTextList TTimeSigData::timeSigNames() const
{
    TIntTextList list;
    // Covers every value from ts22 through tsCC, loaded or not; an unloaded type shows the default
    // item's text "4/4".
    for (int t = 0; t <= TTimeSigClass::tsCC; ++t) {
        if (t == TTimeSigClass::tsC)
            list << TIntText(t, dataText(QT_TRANSLATE_NOOP("TTimeSigData", "Common")));
        else if (t == TTimeSigClass::tsCC)
            list << TIntText(t, dataText(QT_TRANSLATE_NOOP("TTimeSigData", "Cut common")));
        else
            list << TIntText(t, timeSigText(TTimeSig(t)));
    }
    return list;
}

TIntTextList TTimeSigData::timeSigNamesWithMixed() const
{
    TIntTextList list = timeSigNames();
    // The label comes from a translation, not from the Mixed item, so it exists before readDB.
    list << TIntText(TTimeSigClass::tsMixed, dataText(QT_TRANSLATE_NOOP("TTimeSigData", "Mixed")));
    return list;
}

// ---- options check -------------------------------------------------------------------------------

QString TTimeSigOptions::check(const TTimeSigGroupingOptions &options, TTimeSig type)
{
    // tsNone needs no grouping; any other type passes only with a non-empty list, so a type
    // missing from the map fails.
    if (type == TTimeSigClass::tsNone)
        return QString();
    if (!options.value(type).isEmpty())
        return QString();
    return QCoreApplication::translate("TTimeSigOptions", "You must enable at least one grouping for the %1 time signature!")
        .arg(TTimeSigData::instance().timeSigText(type));
}

QString TTimeSigOptions::checkAll(const TTimeSigGroupingOptions &options)
{
    // Every type from ts22 through tsCC needs an entry, loaded or not; the first failure's message
    // is returned, and tsMixed is never checked.
    for (int t = 0; t <= TTimeSigClass::tsCC; ++t) {
        const QString message = check(options, TTimeSig(t));
        if (!message.isEmpty())
            return message;
    }
    return QString();
}
