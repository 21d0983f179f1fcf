/*
 * Builds drill note lists by rewriting durations. A note with duration 0 takes no time (exactTicks
 * gives 0), so it starts together with the note after it: a block chord is all zeros with the
 * value on its last note, and a broken chord gives every note the value. The play styles splice
 * block and broken copies of one chord around quarter rests. The cadence turns play strings
 * written in C into the key, and the click patterns read beat counts and note values from the
 * time-signature table.
 */
#include "soundmidi/chordpatterns.h"

#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "theory/musichelpers.h"
#include "theory/timesig.h"

// Callback markers keep their duration in both layouts. In block layout the value goes on the last
// entry, so C-E-G with value 2 becomes 0, 0, 2.
void makeChord(TMidiPlayNoteList &list, bool broken, bool ascending, int value)
{
    if (broken) {
        if (!ascending)
            reverseNotes(list);
        for (TMidiPlayNote &note : list)
            if (!note.callBack)
                note.duration = value;
        return;
    }
    for (TMidiPlayNote &note : list)
        if (!note.callBack)
            note.duration = 0;
    if (!list.isEmpty())
        list.last().duration = value;
}

void makeBlockChord(TMidiPlayNoteList &list)
{
    makeChord(list, false, true, 1);
}

TMidiPlayNoteList blockChordCopy(const TMidiPlayNoteList &list)
{
    TMidiPlayNoteList copy = list;
    makeBlockChord(copy);
    return copy;
}

void applyChordPlayStyle(TMidiPlayNoteList &list, int style)
{
    if (style == 0) {
        // Style 0 is the block chord as a half note; style 1 gives every note a quarter, in list
        // order.
        makeChord(list, false, true, 2);
        return;
    }
    if (style == 1) {
        setAllDurationValues(list, 4);
        return;
    }
    // Any other style leaves the list untouched.
    if (style < 2 || style > 5)
        return;
    // Both copies are taken before the list is cleared. For C-E-G, style 2 yields C, E and G as
    // quarters, a quarter rest, then C and E at 0 with G a half.
    TMidiPlayNoteList block = list;
    makeChord(block, false, true, 2);
    TMidiPlayNoteList broken = list;
    setAllDurationValues(broken, 4);
    list.clear();
    auto rest = [&] { appendRest(list, 4, 0); };
    switch (style) {
    case 2: list << broken; rest(); list << block; break;
    case 3: list << block; rest(); list << broken; break;
    case 4: list << block; rest(); list << broken; rest(); list << block; break;
    case 5: list << broken; rest(); list << block; rest(); list << broken; break;
    default: break;
    }
}

TMidiPlayNoteList chordPlayStyleCopy(const TMidiPlayNoteList &list, int style)
{
    TMidiPlayNoteList copy = list;
    applyChordPlayStyle(copy, style);
    return copy;
}

// The last note's value moves to the new last note, so block C4 E4 G4 (0, 0, 2) becomes E4 G4 C5
// (0, 0, 2). The raised note keeps its name; only its number rises by 12 and its octave by one.
void invertChord(TMidiPlayNoteList &list)
{
    if (list.isEmpty())
        return;
    const int value = list.last().duration;
    list.last().duration = 0;
    TMidiPlayNote moved = list.takeFirst();
    moved.noteNum += 12;
    ++moved.octave;
    moved.duration = value;
    list.append(moved);
}

int buildKeyCadence(TMidiPlayNoteList &list, const TKey &key, int type, bool trailingRest, int value)
{
    // Each figure (one per play string, the tonic note, the trailing rest) is counted as one
    // length, which is what the return value adds up.
    const int length = durationTicks(value, 0, 9600);
    list.clear();
    int count = 0;
    const bool minor = key.keyTonality == TTonalityClass::tonHarmonicMinor;
    QStringList texts;
    switch (type) {
    case 0:
        // The minor forms differ only in writing E- where the major ones write E; %1 receives
        // value.
        texts << (minor ? QStringLiteral("L0CE-L%1G") : QStringLiteral("L0CEL%1G"));
        break;
    case 1:
        appendPitch(list, TPitch(key.tonic(), 5), value, 0);
        count = 1;
        break;
    case 2:
        texts << QStringLiteral("L0<GB>G>L%1D ") << (minor ? QStringLiteral("L0<C>CE->L%1C") : QStringLiteral("L0<C>CE>L%1C"));
        break;
    case 3:
        texts << QStringLiteral("L0<GB>F>L%1D ") << (minor ? QStringLiteral("L0<C>CE->L%1C") : QStringLiteral("L0<C>CE>L%1C"));
        break;
    default:
        break;
    }
    if (!texts.isEmpty()) {
        for (const QString &text : texts)
            appendPlayString(list, text.arg(value), true);
        count = texts.size();
        // Only the play-string figures, written in C, are shifted up by the tonic's pitch class.
        // The tonic note of type 1 is already built in the key and is not moved, because this
        // block runs only when strings were added.
        transposeBySemitones(list, key.tonicPitchClass());
    }
    if (trailingRest) {
        appendRest(list, value, 0);
        ++count;
    }
    // Type 2 with a trailing rest counts 3, so the result is -3 * length. An unknown type without
    // a rest leaves the list empty and returns 0.
    return -count * length;
}

// Each bar has beatCount notes of value beatType, the first strong and the rest weak. Bars of 0 or
// less give an empty list.
TMidiPlayNoteList metronomePattern(TTimeSig timeSig, int bars, int strongNote, int weakNote)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    TMidiPlayNoteList bar;
    for (int beat = 0; beat < item.beatCount; ++beat)
        appendNoteNumber(bar, beat == 0 ? strongNote : weakNote, item.beatType, 0, false);
    setNotesChannel(bar, 10);
    TMidiPlayNoteList list;
    for (int i = 0; i < bars; ++i)
        list << bar;
    return list;
}

TMidiPlayNoteList countInPattern(TTimeSig timeSig, int bars, int note)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    // There is at least one click even when bars is 0. Unlike the metronome, the clicks use
    // beatUnit and are dotted when the table marks a dotted beat.
    const int clicks = qMax(1, bars * item.beatsPerBar);
    TMidiPlayNoteList list;
    for (int i = 0; i < clicks; ++i)
        appendNoteNumber(list, note, item.beatUnit, item.dottedBeat ? 1 : 0, false);
    setNotesChannel(list, 10);
    return list;
}
