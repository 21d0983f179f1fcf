#pragma once
// The events of one voice inside one measure, in time order. The voice keeps what its events share at
// layout (event colour, stem direction, the percussive flag) and the beaming context of its measure; it
// computes the events' start times, prepares them for layout, fills itself with rests, beams its events
// and groups its tuplets, takes note entries, converts to and from play notes and compares an answer
// with the expected voice.
#include "notation/notationentry.h"
#include "notation/notationevent.h"

#include <functional>

class TNotationCompareResult;
class TNotationEventDivisionList;
class TNotationPrompt;

// What beam editing with the mouse needs of the score.
struct TNotationBeamEditContext {
    qint32 mouseMode = mmEditingBeamingEasy;
    // The system's x and the staff's y: the pointer is made relative to the measure with them.
    qint32 systemX = 0;
    qint32 staffY = 0;
    // The voice as it was before the edit (easy mode and normalisation need it); may be null.
    const class TNotationVoice *reference = nullptr;
};

// One entry of a voice's rhythm cells (answer comparison).
struct TNotationRhythmCell {
    int first = 0;
    int count = 1;
    double length = 0;
    double start = 0;
    bool rest = false;
    bool tiedToNext = false;
    bool tiedFromPrevious = false;
    bool editable = true;
    int notes = 0;
    bool used = false;
};
using TNotationRhythmCells = QList<TNotationRhythmCell>;

class TNotationVoice : public TNotationSymbolList
{
public:
    TNotationVoice();
    ~TNotationVoice() override;
    TNotationVoice(const TNotationVoice &) = delete;
    TNotationVoice &operator=(const TNotationVoice &) = delete;

    // ---- copying, splitting ---------------------------------------------------------------------
    // The settings and, with copyEvents, clones of the events whose beams reach the copy's neighbours.
    void assign(const TNotationVoice &other, bool copyEvents, bool skipGroupLink = false, bool skipBeams = false);
    TNotationVoice *clone(bool copyEvents, bool skipGroupLink = false, bool skipBeams = false) const;
    // A new voice with this one's settings holding the events from tick on.
    TNotationVoice *splitAt(int tick, bool regroup);
    // Moves the events from tick on to the end of target; target's length.
    int moveEventsTo(TNotationVoice *target, int tick, bool regroup);
    // Moves the other voice's events into rests of this voice that they fit exactly; the number of note
    // events that found no place.
    int merge(TNotationVoice *other);

    // ---- notation file ("voice") -----------------------------------------------------------------
    QString readElement(INotationReader *reader, TNotationScore *score);
    QString readAttributes(INotationReader *reader);
    void writeElement(INotationWriter *writer, bool writeBeams) const;
    // Every tuplet group starts with its Start event and fills its span exactly: a play string holds it.
    bool fitsPlayString() const;

    // ---- events ---------------------------------------------------------------------------------
    int addEvent(TNotationEvent *event) { return append(event); }
    int eventCount() const { return count(); }
    TNotationEvent *event(int i) const { return static_cast<TNotationEvent *>(at(i)); }
    void insertEvent(int i, TNotationEvent *event) { insert(i, event); }
    // Removes and deletes event i; the other events forget it first.
    void deleteEvent(int i);
    // Removes event i without deleting it; the other events forget it.
    TNotationEvent *takeEvent(int i);
    void clearEvents();

    // ---- times ----------------------------------------------------------------------------------
    // Every event's start tick; the voice's length. A tuplet group's End jumps to the group's span.
    int updateEventTimes();
    int endTick() const;
    int eventIndexAt(int tick) const;
    int shortestLength() const;
    int restTicks() const;
    bool spanMatchesValue(int first, int last, int code, int dots, int &next) const;
    bool spanMatchesTicks(int first, int last, int ticks, int &next) const;

    // ---- editable flags -------------------------------------------------------------------------
    void setEditable(bool on, bool firstOnly);
    void setAllEditable(bool on);
    bool hasMixedEditable() const;
    // Every editable event becomes a rest of its own value (its tuplet kept), and a fixed note tied to one
    // loses its tie: what is left to fill in shows nothing of the answer.
    void blankEditableEvents();
    // Every event of other (with all, else its fixed events) is here at its start tick with its rhythm and
    // its notes.
    bool holdsEventsOf(const TNotationVoice &other, bool all) const;
    bool firstChordIndex(int &index) const;
    int editableNoteCount() const;

    // ---- filling and conversion -----------------------------------------------------------------
    // One rest per group of the grouping text (cycling) until beatCount units of unitCode are used.
    void fillRestsByGrouping(int beatCount, const QString &groupingText, int unitCode);
    // Rests of the value code and shorter ones filling length; less than a thirty-second stays empty.
    void fillRests(int length, int code);
    void makePercussive();
    void tieToNextVoice(TNotationVoice *next, int systemDistance);
    // The accidentals of the first event's notes that are tied in from the previous bar's event taken back,
    // with the state as it was before them.
    static void dropTiedInAccidentals(TNotationEvent *first, const TNotationEvent *tiedFrom,
                                      const TNotationAccidentalState &before, TNotationAccidentalState &state);

    // ---- layout ---------------------------------------------------------------------------------
    void prepareLayout(TNotationEventDivisionList *divisions, int clef, const TNotationAccidentalState &keyAccidentals,
                       const QList<int> &beatGrouping, const QList<int> &beamGrouping, int timeSignature,
                       int beatUnitClass, int beatTicks, bool percussive, bool everyAccidental, bool beamAuto,
                       bool tupletAuto, bool shortStems, const std::function<bool(int)> &middleLineAt = {},
                       const TNotationEvent *tiedFrom = nullptr);
    void updateBeatGroups(const QList<int> &beatGrouping);

    // ---- beaming --------------------------------------------------------------------------------
    void autoBeam(int timeSignature, int beatUnitClass, const QList<int> &beamGrouping);
    void rebeam();
    void numberBeamGroups(bool sixteenthUnit, const QList<int> &beamGrouping);
    // A run of events of value or shorter from first (at most to last) with one group key; end receives
    // the run's last index. True when it is a run worth beaming.
    bool findBeamRun(int first, int last, int value, int &end, int span) const;
    bool findRunFrom(int first, int last, int value, int &end) const { return findBeamRun(first, last, value, end, 0); }
    bool beamsAcrossBeats(int level, int value, int first, int last) const;
    bool isShortLongShort(int value, int first, int last) const;
    bool isDottedPairs(int value, int first, int last) const;
    bool isDottedPair(int value, int a, int b) const;
    // Every event a plain value, a dotted value or a plain value of half its length.
    bool isPlainDottedOrHalf(int value, int first, int last) const;
    bool anyPlainOf(int value, int first, int last) const;
    bool hasShortRest(int value, int first, int last) const;
    bool hasPlainValueAt(int value, int index) const;
    bool allBeamedRight(int first, int last) const;
    bool groupStemsUp(int first, int last) const;
    void beamRun(int level, int first, int last, int value);
    void alignGroupStems(int first, int last);
    void clearBeams();
    void clearBeamColours();
    bool hasBeams() const;
    void drawBeams(TCanvas *canvas, int x, int y);

    // ---- beam editing ---------------------------------------------------------------------------
    // The level band (0 ... 2) of y against a stem end; -1 outside the bands.
    static int stemSideLevel(int y, int stemEnd, int stemDirection);
    void trackBeamEdit(int x, int y, const TNotationBeamEditContext &context, TNotationPrompt *prompt);
    bool previewBeamHard(int x, int y, TNotationPrompt *prompt);
    bool previewBeamEasy(int x, int y, const TNotationVoice *reference, TNotationPrompt *prompt);
    bool commitBeamEditHard(TNotationPrompt *prompt);
    bool commitBeamEditEasy(const TNotationVoice *reference, TNotationPrompt *prompt);
    void normaliseBeams(const TNotationVoice *reference);
    void normaliseRun(const TNotationVoice *reference, int first, int last);

    // ---- tuplets --------------------------------------------------------------------------------
    void regroupTuplets();
    void autoTuplets();
    // Splits an even tuplet group in halves of the next shorter base; the last group number used.
    int splitEvenTuplet(int first, int last, bool &changed);
    void placeTupletNumbers();
    void placeTupletNumbersTo(int limit);
    void placeTupletNumber(int first, int last);

    // ---- note entry -----------------------------------------------------------------------------
    bool enterNote(TNotationEntryRequest &request);
    void insertRest(TNotationEntryRequest &request, int length, int &runningTick, bool inTuplet, int groupSpan);
    void fillRestsTo(TNotationEntryRequest &request, int limit, int &runningTick, bool inTuplet, int groupSpan);
    // Enters the events (with all, else the fixed ones) at their start ticks into target, a voice of rests.
    bool enterEventsInto(TNotationVoice *target, TNotationEntryRequest &request, bool all);

    // ---- play notes -----------------------------------------------------------------------------
    void toPlayNotes(TMidiPlayNoteList &list) const;
    void appendPlayNotes(TMidiPlayNoteList &list, int barLength) const;
    QString playString() const;
    // Events from play notes first ... last (0-based, inclusive); the index after the last one used.
    int addPlayNotes(const TMidiPlayNoteList &list, int first, int last, int stemDirection);
    void addAllPlayNotes(const TMidiPlayNoteList &list, int stemDirection);
    void addPlayString(const QString &text, int stemDirection);

    // ---- answer comparison ----------------------------------------------------------------------
    bool compare(const TNotationVoice *expected, TNotationCompareResult &result);
    int rhythmCells(TNotationRhythmCells &cells, const TNotationCompareResult &result) const;
    static int findRhythmCell(const TNotationRhythmCells &cells, const TNotationRhythmCell &cell, bool startOnly);
    bool beamsMatch(const TNotationVoice &expected, TNotationBeamTally &tally);
    bool highlightsMatch(const TNotationVoice &expected, TNotationMarkTally &tally);

    QColor eventColour = Qt::black;
    bool percussive = false;
    qint32 stemDirection = sdEither;
    qint32 voiceNumber = 0;
    bool tiesOut = false;
    // 0 half-note beat, 1 quarter (and others), 2 eighth, 3 sixteenth.
    qint32 beatUnitClass = 1;
    // Beam group sizes in eighths (sixteenths for class 3), used cyclically.
    QList<int> beamGrouping;
    qint32 beamGroupingCount = 0;
    qint32 timeSignature = TTimeSigClass::ts44;

private:
    // Clears every reference other events hold to event e (beams, tuplet ends, tie targets).
    void forgetReferences(const TNotationEvent *e);
    void beamLevel(int level, int first, int last);
    int beamGroupingEntry(int groupNumber) const;
};
