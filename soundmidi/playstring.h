#pragma once
// The play-string language: the compact text form of a note list ("X1L4O5CDE", "T8:3:2CDE").
// The reader is lenient (unknown characters are skipped, missing numbers read as 0); the writer
// gives text the reader reads back.
#include "soundmidi/midiplaynote.h"

#include <QString>

// Reads the text into the list from place (-1 appends).
void readPlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps, int place);
// Clears the list and reads the text.
void parsePlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps);
void appendPlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps);
void insertPlayString(TMidiPlayNoteList &list, const QString &text, bool preferSharps, int index);

// Decimal digits at pos (moving pos past them); the default when there is none.
int readNumber(const QString &text, int &pos, int end, int defaultValue);
// The note name of a spelling at the start of the text ("C#", "B-"); nnNone when it is no letter.
TNoteName noteNameFromText(const QString &text);

QString writePlayString(const TMidiPlayNoteList &list, bool byNumber, bool withChannelAndLength,
                        bool relativeOctaves, int first, int last);
QString notesToPlayString(const TMidiPlayNoteList &list, bool byNumber);
QString notesToPlainPlayString(const TMidiPlayNoteList &list, bool byNumber);
QString notesRangeToPlayString(const TMidiPlayNoteList &list, bool byNumber, int first, int last);
QString notesToRelativePlayString(const TMidiPlayNoteList &list, bool withChannelAndLength);
