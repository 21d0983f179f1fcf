#pragma once
// Pitches, accidentals and notes of the notation model, in three layers: a pitch (note name, octave and the
// staff position its clef gives it), an accidental (the accidental glyph shown before the head, or none) and
// a note (editable flag, tie and the layout results of its head, dots and tie). Each layer has an owning
// list; an event owns a note list and a key signature is an accidental list.
//
// The accidental state of a measure decides which accidentals are shown: one accidental index per octave
// and letter, reset from the key signature and updated by every note.
#include "notation/notationsymbol.h"
#include "theory/notename.h"

class TNotationCompareResult;

namespace notation {

// 0 for no note; else reference(clef) - letter * 5 - octave * 35 + 175 (B5 on a treble staff gives 0).
int staffPositionOf(int noteName, int octave, int clef);
// The natural note whose head lies nearest to h units above the middle line (ties go upward), within
// C1 ... B9. The clef None reads as treble.
void pitchAtHeight(int h, int clef, int &noteName, int &octave);
// The middle line's reference of a clef: treble 30, bass -30, alto 0, tenor -10, percussion 0.
int clefReference(int clef);

} // namespace notation

class TNotationPitch : public TNotationSymbol
{
public:
    TNotationPitch();

    // The staff position for a clef; 0 when unpitched.
    virtual void setStaffPosition(int clef, bool unpitched);

    // Copies the current colour, highlighted flag, note name, octave and staff position.
    void assign(const TNotationPitch &other);
    TNotationPitch *clone() const;

    TPitch pitch() const { return TPitch(TNoteName(noteName), octave); }
    void setPitch(const TPitch &p)
    {
        noteName = p.noteName;
        octave = p.octave;
    }
    bool hasNoteName() const { return noteName != notationNoNoteName; }
    int semitone() const { return noteNumber(TNoteName(noteName), octave); }
    int diatonicStep() const { return octave * 7 + noteName / 5; }
    // The head sits in a space.
    bool inSpace() const { return staffPosition % 10 != 0; }
    // By semitone (pitch class when the octave is ignored) under sounding pitch, else by note name and,
    // unless ignored, octave.
    bool equals(const TNotationPitch &other, const TNotationCompareResult &compare) const;

    qint32 staffPosition = 0;
    qint32 noteName = 2;
    qint32 octave = 5;
};

// The accidentals in force in a measure: an accidental index (0 double flat ... 4 double sharp) for each
// octave 0 ... 9 and letter C ... B.
class TNotationAccidentalState
{
public:
    TNotationAccidentalState() { reset(kkNone, 0); }
    // Naturals, and the key's accidental on the letters of a key signature of count sharps or flats.
    void reset(int keyKind, int count);
    void assign(const TNotationAccidentalState &other) { *this = other; }

    int at(int octave, int letter) const;
    void set(int octave, int letter, int accidentalIndex);

    qint32 state[10][7];
};

class TNotationAccidental : public TNotationPitch
{
public:
    TNotationAccidental();

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;
    // Clears the glyph, then places the pitch.
    void setStaffPosition(int clef, bool unpitched) override;

    void assign(const TNotationAccidental &other);
    TNotationAccidental *clone() const;

    // The accidental to show against the state (the state then holds this note's accidental); with
    // everyAccidental every sharp, flat and double accidental is shown.
    void chooseAccidental(TNotationAccidentalState &state, bool everyAccidental);
    // The note's own accidental, a natural showing nothing.
    void chooseAccidentalPlain();
    // The glyph record's glyph and y from the accidental type and staff position; x is the caller's.
    void updateGlyph();

    TNotationGlyph accidentalGlyph;
    qint32 accidentalType = acNone;
    // The accidental shows even where the key and the bar make it go without saying: a courtesy or
    // cautionary accidental that an imported file writes.
    bool courtesy = false;
};

class TNotationNote : public TNotationAccidental
{
public:
    TNotationNote();

    // Clears the dots and tie targets, turns a continuing tie back into a plain one, places the accidental
    // and puts the tie below the head on or below the middle line.
    void setStaffPosition(int clef, bool unpitched) override;

    void assign(const TNotationNote &other);
    TNotationNote *clone() const;

    // ---- notation file ("note") ------------------------------------------------------------------
    QString readElement(INotationReader *reader);
    QString readAttributes(INotationReader *reader);
    void writeElement(INotationWriter *writer, bool writePitch) const;
    // A colour or a highlight to keep.
    bool needsSaving() const;

    // The head's bounds, 2 wider on each side when the note lies on or beyond the first ledger line.
    TNotationRect headBoundsWithLedger() const;

    bool editable = true;
    // 0 not tied, 1 tied to the same pitch in the next event, 2 a tie continuing on the next system,
    // 3 a tie that is ignored.
    qint32 tieKind = 0;
    qint32 dotCount = 0;
    TNotationRect dotsRect;
    TNotationPoint dotsPosition;
    TNotationGlyph head;
    qint32 tieBelow = 0;
    bool tiedFromPrevious = false;
    TNotationNote *tieTarget = nullptr;
};

class TNotationPitchList : public TNotationSymbolList
{
public:
    TNotationPitch *pitch(int i) const { return static_cast<TNotationPitch *>(at(i)); }
    // Member i; i equal to the count appends a default pitch (C in octave 5).
    TNotationPitch *pitchAt(int i);
    TNotationPitch *addPitch(int noteName, int octave);
    bool contains(const TNotationPitch &p, const TNotationCompareResult &compare) const;
    int indexOfPitch(int noteName, int octave) const;
    // The first member of the same letter and octave, whatever its accidental.
    int indexOfLetter(int noteName, int octave) const;
    int indexOfSemitone(int n) const;
};

class TNotationAccidentalList : public TNotationPitchList
{
public:
    TNotationAccidental *accidental(int i) const { return static_cast<TNotationAccidental *>(at(i)); }
    TNotationAccidental *accidentalAt(int i);
    TNotationAccidental *addAccidental(int noteName, int octave);
    int findAccidental(int staffPosition, int type) const;
    // In order, so that earlier members change the state later ones see.
    void chooseAccidentals(TNotationAccidentalState &state, bool everyAccidental);
    void chooseAccidentalsPlain();
};

class TNotationNoteList : public TNotationAccidentalList
{
public:
    TNotationNote *note(int i) const { return static_cast<TNotationNote *>(at(i)); }
    // Note i; i equal to the count appends C in octave 5.
    TNotationNote *noteAt(int i);
    TNotationNote *addNote(int noteName, int octave, bool tied);
    // In a list sorted by step and accidental: two neighbours of one letter and octave that show different
    // accidentals both show theirs (so a C beside a C sharp shows a natural).
    void showClashingAccidentals();
};
