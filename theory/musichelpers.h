#pragma once
// Small helpers shared by drills, generators and notation: direction names, flag arrays, group
// lists ("3,3,2"), pitch-class spellings, clef lists, note-value comparisons and tick conversion.
#include "theory/notename.h"

#include <QList>
#include <QString>

QString directionName(TDirection direction);

void clearFlags(char *flags, int length);
void setAllFlags(char *flags, int length);
int countFlags(const char *flags, int length);
int randomFlagIndex(const char *flags, int length);

bool parseGrouping(QList<int> &out, const QString &text, int total);
bool isAllThrees(const QList<int> &list);
void removeDuplicateGroups(QList<int> &list);
QString joinGrouping(const QList<int> &list);
void scaleGrouping(QList<int> &list, int factor);
bool fitsLength(const QList<int> &list, int length);
bool runLengths(QList<int> &out, const QString &text);
QString groupingPattern(const QList<int> &list, int total, QChar fill);
TNoteName takeRandomNoteName(QList<TNoteName> &list);

void setPitchClassSpelling(TPitchClassSpelling &map, TNoteName noteName);
void clearPitchClassSpellings(TPitchClassSpelling &map);
TNoteName spellPitch(const TPitchClassSpelling &map, int number, bool sharps);

QList<TClefType> clefCodes(bool treble, bool alto, bool tenor, bool bass);
TClefType randomClefOf(const QList<TClefType> &clefs);

bool isShorterOrEqual(int a, int b);
bool isLongerOrEqual(int a, int b);
int noteValueCount(int longer, int shorter);
int doubleNoteValue(int value);
int halfNoteValue(int value);
// Notation ticks (9600 to a whole note) <-> duration ticks (1024), truncating towards zero.
int ticksFromNotation(int notationTicks);
int ticksToNotation(int ticks);
// Ticks of a note value (5 a breve) with dots when a whole note has wholeTicks: each dot adds half of
// the previous part; 0 for value 0.
int durationTicks(int value, int dots, int wholeTicks);
