#pragma once
// The note the sound system plays (a duration with a pitch, channel, velocity and tie, or a rest, or
// a callback marker) and the ordered list of them that drills build and the play-string language
// reads and writes.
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

    void setNote(TNoteName name, int octave);
    void setPitch(const TPitch &pitch) { setNote(pitch.noteName, pitch.octave); }
    void setNoteNumber(int number, bool preferSharps);

    bool isSounding() const { return !callBack && !rest; }
    bool isRest() const { return rest && !callBack; }
    bool isTupletNote() const { return isSounding() && tupletBase != -1 && tupletLeft > 0 && tupletRight > 0; }
    // (nnNone, 0) for a rest or marker.
    TPitch pitch() const;
    double exactTicks() const;
    int ticks() const { return int(exactTicks()); }
    // "O5C#"; empty for a rest, a marker or no spelling.
    QString playToken() const;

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

void appendNote(TMidiPlayNoteList &list, TNoteName name, int octave, int value, bool isRest, int dots);
void appendPitch(TMidiPlayNoteList &list, const TPitch &pitch, int value, int dots);
void appendRest(TMidiPlayNoteList &list, int value, int dots);
void appendCallback(TMidiPlayNoteList &list);
