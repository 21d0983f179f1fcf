/*
 * Reads, writes and uses the pitch range and starting note held in a level row. Reading fills
 * parseError rather than failing, and a range error stops the starting note from being read.
 * Writing binds the range and the start separately, so callers can store just one part. Drills
 * call startingPitch to get the first note of a melodic question.
 */
#include "topicsframework/levelblocks/levelstartnoterange.h"

#include "database/sqlquery.h"

TLevelStartNoteRange::TLevelStartNoteRange()
{
    startFixed = false;
}

void TLevelStartNoteRange::bindRange(TSqlQuery &query) const
{
    query.bindString(QStringLiteral("RANGE"), range.typeCode());
    // Only custom ranges store their bounds; every other range type writes empty start and finish
    // texts.
    const bool custom = range.rangeType == TPitchRange::rtCustom;
    query.bindString(QStringLiteral("RANGE_START"), custom ? range.low.toText() : QString());
    query.bindString(QStringLiteral("RANGE_FINISH"), custom ? range.high.toText() : QString());
}

void TLevelStartNoteRange::bindStart(TSqlQuery &query) const
{
    query.bindBool(QStringLiteral("START_FIXED"), startFixed);
    // The note text is written even when the start is not fixed.
    query.bindString(QStringLiteral("STARTING_NOTE"), start.toText());
}

void TLevelStartNoteRange::bindFields(TSqlQuery &query) const
{
    bindRange(query);
    bindStart(query);
}

void TLevelStartNoteRange::readRange(const TSqlQuery &query)
{
    parseError.clear();
    // The range is reset first, so a failed read leaves the default range, keeping the type once
    // that has parsed.
    range = TPitchRange();
    const QString typeText = query.valueString(QStringLiteral("RANGE")).trimmed();
    TPitchRange read;
    if (!read.setTypeFromCode(typeText)) {
        parseError = tr("Invalid range type '%1'").arg(typeText);
        return;
    }
    range.rangeType = read.rangeType;
    // Range types other than custom have no bounds to read.
    if (read.rangeType != TPitchRange::rtCustom)
        return;
    const QString startText = query.valueString(QStringLiteral("RANGE_START"));
    range.low = TPitch::fromText(startText);
    if (range.low.isNone()) {
        parseError = tr("Unable to parse custom range_start '%1'").arg(startText);
        return;
    }
    const QString finishText = query.valueString(QStringLiteral("RANGE_FINISH"));
    range.high = TPitch::fromText(finishText);
    if (range.high.isNone()) {
        parseError = tr("Unable to parse custom range_finish '%1'").arg(finishText);
        return;
    }
    if (!range.isValid())
        parseError = tr("Custom range is invalid start %1 finish %2").arg(range.low.name(), range.high.name());
}

void TLevelStartNoteRange::readStart(const TSqlQuery &query)
{
    parseError.clear();
    startFixed = query.valueBool(QStringLiteral("START_FIXED"));
    const QString text = query.valueString(QStringLiteral("STARTING_NOTE"));
    start = TPitch::fromText(text);
    // An unreadable note is an error only when the start is fixed. When it is not fixed, `start`
    // is simply left as none.
    if (startFixed && start.isNone())
        parseError = tr("Unable to parse fixed starting note '%1'").arg(text);
}

void TLevelStartNoteRange::readFields(const TSqlQuery &query)
{
    readRange(query);
    // After a range error, startFixed and start keep the values they had before this call.
    if (parseError.isEmpty())
        readStart(query);
}

TPitch TLevelStartNoteRange::startingPitch(int contentSpan, bool fromBottom, bool sharps) const
{
    // A fixed start that holds no pitch falls back to a random pitch of the range.
    if (startFixed && !start.isNone())
        return start;
    return range.randomPitch(contentSpan, fromBottom, sharps);
}
