#pragma once
// The 149 interval names with their compiled-in table (semitones, letter steps, quality, inversion,
// names), the interval between two pitches, pitches and note names moved by an interval, and the
// interval lists of interval drills.
#include "musicvalues/intervalname.h"
#include "theory/notename.h"

#include <QList>
#include <QString>

int intervalSemitones(int interval);
int intervalSteps(int interval);
int intervalQuality(int interval);
TIntervalName intervalInversion(int interval);
// Translated in "c_interval.interval_name" / "c_interval.short_name"; "None" outside the table.
QString intervalName(int interval);
QString intervalShortName(int interval);
// Untranslated source texts.
QString intervalSourceName(int interval);
QString intervalSourceShortName(int interval);
bool intervalIsCompound(int interval);

TIntervalName intervalToCompound(TIntervalName interval);
TIntervalName intervalToSimple(TIntervalName interval);
TIntervalName mainInterval(int steps);
TIntervalName intervalForSteps(int steps, int semitones);
TIntervalName intervalFromSemitones(int semitones);
TIntervalName intervalFromC(TNoteName noteName);
TNoteName noteNameByLetterOffset(int letter, int offset);
// First and last interval of the group of a step count (0..14); intNone outside.
TIntervalName intervalGroupFirst(int steps);
TIntervalName intervalGroupLast(int steps);

int letterSteps(const TPitch &a, const TPitch &b);
TIntervalName intervalBetween(const TPitch &a, const TPitch &b);
TIntervalName intervalBetween(TNoteName a, int octaveA, TNoteName b, int octaveB);
void pitchInterval(const TPitch &a, const TPitch &b, TIntervalName &interval, TDirection &direction);

TPitch pitchPlusInterval(const TPitch &pitch, TIntervalName interval, TDirection direction);
TNoteName noteNameByInterval(TNoteName noteName, TIntervalName interval, TDirection direction);

using TIntervalList = QList<TIntervalName>;
// Appends the interval unless the list (or keep) already holds a spelling that would clash with it
// (augmented 4th / diminished 5th / tritone and the like); returns whether it was appended.
bool addIntervalAvoidingConflicts(TIntervalList &list, TIntervalName interval, TIntervalName keep);
bool dropConflictingInterval(TIntervalList &list, TIntervalName partner);

QString intervalCheckText(const TPitch &a, const TPitch &b, TIntervalName expected);
