#pragma once
// One rhythmic event of a voice: a note, a chord or a rest with its note value, dots, tuplet membership,
// stem request, beams to its neighbours, colours and the notes of the chord. Voices own their events in
// time order; the event knows its start in the measure (the symbol's bar offset) and computes its length
// in ticks. Its layout relative to its own position, its drawing, its answer comparison and its
// conversion to and from play notes are here too.
#include "notation/notationpitch.h"
#include "soundmidi/midiplaynote.h"

#include <QVector>

class TNotationCompareResult;
class TNotationEvent;
class TNotationEventDivision;
class TNotationHit;

// One beam entry: per side (0 left, 1 right) and level (0 the primary beam, 1 and 2 secondary).
struct TNotationBeamEntry {
    qint32 colour = bcNormal;
    qint32 style = bsNone;
    // The event a Full beam reaches (not owned).
    TNotationEvent *other = nullptr;
};

// The tally of the beaming drill's comparison.
struct TNotationBeamTally {
    int matched = 0;
    int extra = 0;
    int wrong = 0;
    bool markErrors = true;
};

// The tally of a comparison of highlight marks.
struct TNotationMarkTally {
    bool perNote = false;
    bool marking = false;
    int expected = 0;
    int extra = 0;
    int missed = 0;
    bool notComparable = false;
};

namespace notation {
// Note value codes compared by length: a breve is the longest.
bool valueShorterOrEqual(int a, int b);
bool valueLongerOrEqual(int a, int b);
// The next shorter value code (breve, whole ... 32nd, then 0).
int nextShorterValue(int value);
} // namespace notation

class TNotationEvent : public TNotationSymbol
{
public:
    TNotationEvent();
    ~TNotationEvent() override;
    TNotationEvent(const TNotationEvent &) = delete;
    TNotationEvent &operator=(const TNotationEvent &) = delete;

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;

    // ---- copying --------------------------------------------------------------------------------
    // Colours, flags, value, tuplet and stem fields and (unless the copy is a rest) deep copies of the
    // notes; the group link (tuplet group and end) unless skipped. The normal colour is not copied.
    void assign(const TNotationEvent &other, bool skipGroupLink = false);
    TNotationEvent *clone(bool skipGroupLink = false) const;
    void copyNotes(const TNotationEvent &other);

    // ---- rhythm (ticks, 9600 to a whole note) ---------------------------------------------------
    int startTick() const { return barOffset; }
    // The value's length with dots; with the tuplet when asked (quotient, remainder in *remainder).
    int length(bool withTuplet = true, int *remainder = nullptr) const;
    double exactLength(bool withTuplet = true) const;
    int endTick(int *remainder = nullptr) const;
    bool containsTick(int tick) const { return barOffset <= tick && tick < endTick(); }
    // The start divided by span, or the beam group number for span 0.
    int groupKey(int span) const { return span != 0 ? barOffset / span : beamGroup; }
    bool startsOnSubdivision() const;
    bool hasPlainDuration(int code, int dots) const
    {
        return duration == code && dotCount == dots && !hasTuplet();
    }
    bool hasTuplet() const { return tupletLeft != 0 && tupletRight != 0 && tupletBase != -1; }
    bool sameTuplet(const TNotationEvent &other) const
    {
        return tupletEquals(other.tupletBase, other.tupletLeft, other.tupletRight);
    }
    bool tupletEquals(int base, int left, int right) const;
    // tupletRight (tupletLeft) times the length of the tuplet base; 0 without a tuplet.
    int tupletSpanTicks() const;
    int tupletNotatedTicks() const;
    void clearTuplet();
    // Middle or End of a tuplet, or joined to the left by a primary beam.
    bool continuesGroup() const;

    // ---- notes ----------------------------------------------------------------------------------
    int noteCount() const { return notes.count(); }
    // Note i; i equal to the count appends C in octave 5.
    TNotationNote *note(int i) { return notes.noteAt(i); }
    const TNotationNote *note(int i) const { return notes.note(i); }
    // Appends the note unless one of that name and octave exists.
    void addNote(int noteName, int octave);
    // Appends the note the semitone names unless a note of that semitone exists.
    void addNoteFromPitch(int semitone, bool preferSharps);
    int firstNoteName() const;
    int firstNoteOctave() const;
    // The first note's semitone (C5's without notes), 0 for a rest.
    int firstPitch() const;
    void setFirstNoteName(int noteName);
    void setFirstNoteOctave(int octave);
    // By diatonic step, then accidental.
    void sortNotes();
    int editableNoteCount() const;
    void setNotesEditable(bool on);
    bool isRestOrEmpty() const { return rest || notes.count() == 0; }
    bool hasNoNotes() const { return !rest && notes.count() == 0; }
    int noteSlots(bool countNotes, int restValue) const;
    // The first note has a pitch (a note or chord that draws heads).
    bool hasPitchedNotes() const { return !rest && notes.count() > 0 && notes.note(0)->hasNoteName(); }

    // ---- beams ----------------------------------------------------------------------------------
    void setBeam(int side, int level, int style, int colour, TNotationEvent *other);
    void setBeamColour(int side, int level, int colour);
    void setBeams(int side, const TNotationBeamEntry entries[3]);
    bool beamsEqual(int side, const TNotationBeamEntry entries[3]) const;
    void clearBeams(int side);
    void clearAllBeams();
    void updateFlag();
    bool hasFullBeam(int side) const;
    // 2, 1, 0, or -1 without a Full beam on the side.
    int deepestFullBeam(int side) const;
    bool hasBeam(int side) const;
    // The beaming drill: this (the answer) against the expected event, after the answer's previous one.
    bool compareBeaming(const TNotationEvent &expected, const TNotationEvent *previous, TNotationBeamTally &tally);

    // ---- answer comparison ----------------------------------------------------------------------
    bool compare(const TNotationEvent &expected, TNotationCompareResult &result);
    bool compareHighlight(const TNotationEvent &expected, TNotationMarkTally &tally, bool countMarked);

    // ---- play notes -----------------------------------------------------------------------------
    TMidiPlayNote playNote(int i) const;
    // One play note per note (one for a rest or an empty event); all but the last of a chord get value 0.
    void appendPlayNotes(TMidiPlayNoteList &list) const;
    QString playString(bool withDetails) const;
    QString pitchString() const;
    void applyPlayNote(const TMidiPlayNote &playNote, int i);
    // Play notes first ... last (1-based, inclusive) as notes 0, 1, 2 ...
    void setFromPlayNotes(const TMidiPlayNoteList &list, int first, int last, int stemDirection);
    void setFromPlayString(const QString &text, int stemDirection);
    void addPlayNote(const TMidiPlayNote &playNote);

    // ---- ties -----------------------------------------------------------------------------------
    // Links the tied notes to equal notes of the next event; a positive system distance makes the ties
    // continue on the next system. True when any tie was found.
    bool resolveTies(TNotationEvent *next, int systemDistance);

    // ---- layout ---------------------------------------------------------------------------------
    void prepareLayout(bool middleLine, bool clearBeams, bool resetTuplet, bool shortStems);
    void layoutParts();
    void collectNotePositions(TNotationStats &stats) const;
    void layoutStandalone(TNotationAccidentalState &state);
    void layoutTupletNumber();
    TNotationPoint beamPoint(int x, int y, int level) const;
    int leftEdge(bool allNotes, bool withMinWidth) const;
    int rightEdge(bool allNotes, bool withMinWidth) const;
    using TNotationSymbol::moveBy;
    // Shifts the laid-out parts horizontally.
    void moveBy(int dx);
    // rect is relative to the event's position.
    bool overlapsRect(const TNotationRect &rect, bool includeLedger) const;
    // Every part of this event, moved by offset, against the other event.
    bool overlapsEvent(const TNotationEvent &other, const TNotationPoint &offset, bool includeLedger) const;
    // x, y relative to the event's parent; a hit stores the event in the hit record.
    bool hitTest(int x, int y, TNotationHit &hit, bool precise);
    int topExtent() const;
    int bottomExtent() const;
    void setTupletTextPosition(int y, int textKind);
    int tupletTextX() const { return tupletText.x; }
    int headY() const;
    // The rest's block or glyph box, relative to the event's position.
    TNotationRect restRect() const { return restGlyph.bounds; }
    bool isWholeOrBreve() const { return duration == 1 || duration == 5; }
    bool stemsUp() const { return drawnStemDirection == sdUp; }

    // ---- notation file ("event") -----------------------------------------------------------------
    QString readElement(INotationReader *reader, TNotationScore *score);
    QString readAttributes(INotationReader *reader, TNotationScore *score);
    void writeElement(INotationWriter *writer, bool writeBeams, bool writeRhythm) const;
    // Something a play string cannot hold: colours, highlight, editable flag, widths or offset, or a note
    // that needs saving.
    bool needsSaving() const;

    // ---- drawing --------------------------------------------------------------------------------
    void drawLedgerLines(TCanvas *canvas, int x, int y);
    void drawBeamStub(TCanvas *canvas, int x, int y, int level, bool toRight, const QColor &c, bool crossed) const;
    void drawBeamTo(TCanvas *canvas, int x, int y, int level, const TNotationEvent *other, const QColor &c,
                    bool crossed) const;
    QColor mainColour() const { return eventColour.isValid() ? eventColour : colour; }
    QColor secondaryColour() const { return eventColour.isValid() ? eventColour : QColor(Qt::black); }

    // ---- fields ---------------------------------------------------------------------------------
    QVector<TNotationHLine> ledgerAbove;
    qint32 ledgerAboveCount = 0;
    QVector<TNotationHLine> ledgerBelow;
    qint32 ledgerBelowCount = 0;
    // A rest's glyph; for the whole, half and breve rests the glyph is 0 and the bounds are the block.
    TNotationGlyph restGlyph;
    TNotationPoint restDotPosition;
    TNotationVLine stem;
    TNotationGlyph flagGlyph;
    // The tuplet number; its text kind is the placement (TupletAbove, TupletBelow or TupletStem).
    TNotationTextElement tupletText;
    qint32 clef = TClefTypeClass::ctTreble;
    qint32 dotCount = 0;
    qint32 duration = 1;
    bool editable = true;
    qint32 minWidthLeft = 0;
    qint32 minWidthRight = 0;
    TNotationNoteList notes;
    qint32 offsetXSpecial = 0;
    bool onMiddleLine = false;
    bool rest = false;
    QColor eventColour;
    qint32 drawnStemDirection = sdEither;
    qint32 tupletBase = -1;
    qint32 tupletLeft = 0;
    qint32 tupletRight = 0;
    qint32 tupletPosition = gpNone;
    qint32 stemDirection = sdEither;
    bool restTakesStemDirection = true;
    qint32 beamGroup = 0;
    TNotationBeamEntry beams[2][3];
    bool promptLinked[2] = {false, false};
    qint32 beatNumber = 0;
    qint32 beatGroup = 0;
    // The spacing division that holds the event (not owned; it forgets the event when it goes).
    TNotationEventDivision *division = nullptr;
    qint32 stemLength = 0;
    TNotationPoint stemOffset;
    bool hasFlag = false;
    bool flagMismatch = false;
    qint32 flagShift = 0;
    qint32 tieOffset = 0;
    bool tiedToNext = false;
    bool tiedFromPrevious = false;
    TNotationEvent *tieTarget = nullptr;
    qint32 tupletGroup = 0;
    TNotationEvent *tupletEnd = nullptr;
    // 0 none, 1 number over this event only, 2 number over a beamed group, 3 bracket starting here.
    qint32 tupletBracket = 0;
    // The grace notes that lead into the event, in order, then those after it (only after a voice's
    // last event). Kept for the files they come from; they take no time and are not drawn or played.
    QVector<TNotationGrace> graces;

private:
    void layoutRest();
    void layoutHeads();
    void layoutStemUp();
    void layoutStemDown();
    void placeTupletTextAt(int x, int y);
    // The parts' rectangles relative to the event's position.
    void collectPartRects(QVector<TNotationRect> &rects, bool includeLedger) const;
    // The x of this event's origin in the coordinates of another event's origin.
    int originDistanceTo(const TNotationEvent *other) const;
    void drawTies(TCanvas *canvas, int x, int y, int ox, int oy, const QColor &secondary);
    void drawTupletNumber(TCanvas *canvas, int ox, int oy, const QColor &secondary);

    // Heads on the side away from the stem need ledger lines of their own.
    qint32 m_displacedAbove = 0;
    qint32 m_displacedBelow = 0;
};
