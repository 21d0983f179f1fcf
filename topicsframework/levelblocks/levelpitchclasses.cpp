/*
 * Maps twelve pitch-class flags to one of two sets of boolean columns and draws a note name from
 * the set flags. Also stores the starting-pitch choice, with an optional exchange of 0 and 1
 * between the row and the block.
 */
#include "topicsframework/levelblocks/levelpitchclasses.h"

#include "core/random.h"
#include "database/sqlquery.h"

#include <QList>

namespace levelpitchclassesimpl {

const char *const kNoteColumns[12] = {"NOTE_C", "NOTE_CSH", "NOTE_D", "NOTE_DSH", "NOTE_E", "NOTE_F",
                                      "NOTE_FSH", "NOTE_G", "NOTE_GSH", "NOTE_A", "NOTE_BB", "NOTE_B"};
const char *const kPitchColumns[12] = {"PITCH_C", "PITCH_CSH", "PITCH_D", "PITCH_DSH", "PITCH_E", "PITCH_F",
                                       "PITCH_FSH", "PITCH_G", "PITCH_GSH", "PITCH_A", "PITCH_ASH", "PITCH_B"};
// Index 10 is spelled B flat in both column sets.
const int kNoteNames[12] = {2, 3, 7, 8, 12, 17, 18, 22, 23, 27, 31, 32};

// i must be 0 to 11; every caller in this file loops over exactly that range.
QString column(int i, bool pitchColumns)
{
    return QLatin1String(pitchColumns ? kPitchColumns[i] : kNoteColumns[i]);
}

int swapped(int value, bool swap)
{
    // Only 0 and 1 change places and 2 stays, so applying the swap on both read and bind restores
    // the stored value. With swap on, a stored 0 is held as 1 and bound back as 0.
    if (!swap)
        return value;
    if (value == 0)
        return 1;
    if (value == 1)
        return 0;
    return value;
}

} // namespace levelpitchclassesimpl

using namespace levelpitchclassesimpl;

TLevelPitchClasses::TLevelPitchClasses()
{
    for (bool &on : pitchClasses)
        on = false;
}

void TLevelPitchClasses::readFields(const TSqlQuery &query, bool pitchColumns)
{
    for (int i = 0; i < 12; ++i)
        pitchClasses[i] = query.valueBool(column(i, pitchColumns));
}

void TLevelPitchClasses::bindFields(TSqlQuery &query, bool pitchColumns) const
{
    for (int i = 0; i < 12; ++i)
        query.bindBool(column(i, pitchColumns), pitchClasses[i]);
}

int TLevelPitchClasses::count() const
{
    int n = 0;
    for (bool on : pitchClasses)
        n += on ? 1 : 0;
    return n;
}

TNoteName TLevelPitchClasses::noteNameOf(int pitchClass)
{
    // The double modulo maps any integer into 0 to 11 before the table lookup; for example, -1
    // gives 11 and 14 gives 2.
    return TNoteName(kNoteNames[((pitchClass % 12) + 12) % 12]);
}

TNoteName TLevelPitchClasses::randomNoteName() const
{
    // randomInt picks among the indices of the set pitch classes only.
    QList<int> set;
    for (int i = 0; i < 12; ++i)
        if (pitchClasses[i])
            set << i;
    if (set.isEmpty())
        return TNoteNameClass::nnNone;
    return noteNameOf(set.at(randomInt(set.size())));
}

void TLevelStartingPitch::readFields(const TSqlQuery &query, bool swap)
{
    value = swapped(query.valueInt(QStringLiteral("STARTING_PITCH")), swap);
}

void TLevelStartingPitch::bindFields(TSqlQuery &query, bool swap) const
{
    query.bindInt(QStringLiteral("STARTING_PITCH"), swapped(value, swap));
}
