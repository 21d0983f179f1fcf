#pragma once
// The note the sound system plays (a duration with a pitch, channel, velocity and tie, or a rest, or
// a callback marker that makes the player report the moment it is reached) and the ordered list of
// them that drills build, the play-string language reads and writes and the event list plays.
//
// Lengths count 1024 ticks to a whole note. A note of duration value 0 has no length and starts with
// the next note, so a chord is a list whose members all have value 0 but the last.
#include "theory/duration.h"
#include "theory/notename.h"

#include <QList>
#include <QMetaType>
#include <QString>

class TMidiPlayNote : public TDuration
{
    Q_GADGET
    Q_PROPERTY(bool callBack MEMBER callBack)
    Q_PROPERTY(int channel MEMBER channel)
    Q_PROPERTY(int noteNum MEMBER noteNum)
    Q_PROPERTY(TNoteNameClass::Type noteName MEMBER noteName)
    Q_PROPERTY(int octave MEMBER octave)
    Q_PROPERTY(bool tied MEMBER tied)
    Q_PROPERTY(int velocity MEMBER velocity)
    Q_PROPERTY(int duration MEMBER duration)
    Q_PROPERTY(int dotted MEMBER dotted)
    Q_PROPERTY(bool rest MEMBER rest)
    Q_PROPERTY(int tupletBase MEMBER tupletBase)
    Q_PROPERTY(int tupletRight MEMBER tupletRight)
    Q_PROPERTY(int tupletLeft MEMBER tupletLeft)
    Q_PROPERTY(TDuration::NotationPosition tupletPosition MEMBER tupletPosition)
public:
    TMidiPlayNote() = default;
    explicit TMidiPlayNote(const TDuration &length) : TDuration(length) {}
    TMidiPlayNote(TNoteName name, int octave, int value, bool isRest, int dots, int tupletBase = -1,
                  int tupletLeft = 0, int tupletRight = 0, NotationPosition position = npNone);

    // nnNone makes a rest (number 0, the octave kept); any other name clears the rest flag.
    void setNote(TNoteName name, int octave);
    void setPitch(const TPitch &pitch) { setNote(pitch.noteName, pitch.octave); }
    // 0 or less makes a rest in octave 0.
    void setNoteNumber(int number, bool preferSharps);
    // The other note's spelling of this note's number (the octave follows across the B/C border).
    void takeNoteName(const TMidiPlayNote &other);

    bool isSounding() const { return !callBack && !rest; }
    bool isRest() const { return rest && !callBack; }
    bool isTupletNote() const { return isSounding() && tupletBase != -1 && tupletLeft > 0 && tupletRight > 0; }
    // (nnNone, 0) for a rest or marker.
    TPitch pitch() const;
    // 0 double flat ... 4 double sharp; 2 for a rest or marker.
    int accidental() const;
    bool prefersSharps(bool defaultValue) const;
    double exactTicks() const;
    int ticks() const { return int(exactTicks()); }
    // "O5C#"; empty for a rest, a marker or no spelling.
    QString playToken() const;
    QString debugText() const;
    // -1, 0 or 1: sounding notes rank above the rest; by number or by octave and spelling.
    int compare(const TMidiPlayNote &other, bool byNumber) const;

    bool operator==(const TMidiPlayNote &other) const;
    bool operator!=(const TMidiPlayNote &other) const { return !(*this == other); }

    bool callBack = false;
    int channel = 1;
    int noteNum = 0;
    TNoteName noteName = TNoteNameClass::nnNone;
    int octave = 5;
    bool tied = false;
    int velocity = 80;
};
Q_DECLARE_METATYPE(TMidiPlayNote)

using TMidiPlayNoteList = QList<TMidiPlayNote>;

// ---- building ---------------------------------------------------------------------------------
void appendNote(TMidiPlayNoteList &list, TNoteName name, int octave, int value, bool isRest, int dots);
void insertNote(TMidiPlayNoteList &list, int index, TNoteName name, int octave, int value, bool isRest, int dots);
void appendPitch(TMidiPlayNoteList &list, const TPitch &pitch, int value, int dots);
void appendPitches(TMidiPlayNoteList &list, const TPitchList &pitches, int value);
void setPitches(TMidiPlayNoteList &list, const TPitchList &pitches, int value);
void appendChord(TMidiPlayNoteList &list, const TPitchList &pitches, int value);
void setChord(TMidiPlayNoteList &list, const TPitchList &pitches, int value);
// 0 appends a rest.
void appendNoteNumber(TMidiPlayNoteList &list, int number, int value, int dots, bool preferSharps);
// One note by number (0 a rest) with a tie.
void appendPlayNote(TMidiPlayNoteList &list, int number, int value, bool tied, bool preferSharps);
void appendRest(TMidiPlayNoteList &list, int value, int dots);
void appendCallback(TMidiPlayNoteList &list);
// Rests filling a span of notation ticks (9600 to a whole note); less than a thirty-second is dropped.
void appendRestsForSpan(TMidiPlayNoteList &list, int notationTicks);
void appendNotes(TMidiPlayNoteList &list, const TMidiPlayNoteList &other);
void appendNoteCopies(TMidiPlayNoteList &list, const TMidiPlayNoteList &other);
void prependNotes(TMidiPlayNoteList &list, const TMidiPlayNoteList &other);
void insertNotes(TMidiPlayNoteList &list, int index, const TMidiPlayNoteList &other);
// A list holding a copy of the first note; empty for an empty list.
TMidiPlayNoteList firstNoteList(const TMidiPlayNoteList &list);

// ---- queries (sounding notes only unless said otherwise) ----------------------------------------
int firstSoundingIndex(const TMidiPlayNoteList &list);
int firstRestIndex(const TMidiPlayNoteList &list);
int firstTupletIndex(const TMidiPlayNoteList &list);
int firstNoteNumber(const TMidiPlayNoteList &list);
int countNotesAbove(const TMidiPlayNoteList &list, int number);
int countNotesBelow(const TMidiPlayNoteList &list, int number);
// Notes of any kind with that accidental index (rests and markers count as natural).
int countAccidental(const TMidiPlayNoteList &list, int accidentalIndex);
int pitchSpan(const TMidiPlayNoteList &list);
int octaveSpan(const TMidiPlayNoteList &list);
int highestNoteNumber(const TMidiPlayNoteList &list);
int highestNoteIndex(const TMidiPlayNoteList &list);
int lowestNoteNumber(const TMidiPlayNoteList &list);
int lowestNoteIndex(const TMidiPlayNoteList &list);
int longestTiedLength(const TMidiPlayNoteList &list);
int shortestTiedLength(const TMidiPlayNoteList &list);
int shortestNoteLength(const TMidiPlayNoteList &list);
TPitchList notePitches(const TMidiPlayNoteList &list);
QList<int> distinctLengths(const TMidiPlayNoteList &list);
QList<int> rhythmPositions(const TMidiPlayNoteList &list);
bool isStrictlyAscending(const TMidiPlayNoteList &list);
bool allSameDuration(const TMidiPlayNoteList &list);
bool notesPreferSharps(const TMidiPlayNoteList &list, bool defaultValue);
TMidiPlayNoteList notesAbove(const TMidiPlayNoteList &list, int number);
TMidiPlayNoteList notesBelow(const TMidiPlayNoteList &list, int number);
int indexOfNoteNumber(const TMidiPlayNoteList &list, int number, bool byPitchClass);
int indexOfPitch(const TMidiPlayNoteList &list, const TPitch &pitch, bool byNameOnly);
int findDuration(const TMidiPlayNoteList &list, int value, int dots, bool isRest);
QString pitchNamesText(const TMidiPlayNoteList &list);

// ---- edits ------------------------------------------------------------------------------------
void setNotesChannel(TMidiPlayNoteList &list, int channel);
void replaceChannel(TMidiPlayNoteList &list, int from, int to);
void setDurationValues(TMidiPlayNoteList &list, int value);
void setAllDurationValues(TMidiPlayNoteList &list, int value);
void setAllPitches(TMidiPlayNoteList &list, int number, bool preferSharps);
void reverseNotes(TMidiPlayNoteList &list);
// C D E F becomes C D E F E D C.
void appendMirror(TMidiPlayNoteList &list);
inline void appendReturnNotes(TMidiPlayNoteList &list) { appendMirror(list); }
void sortByPitch(TMidiPlayNoteList &list);
void sortByPitchDescending(TMidiPlayNoteList &list);
