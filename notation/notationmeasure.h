#pragma once
// One part's share of one bar: the voices of that part in that bar and the per-staff settings that can
// change from bar to bar (clef, key signature, staff lines, time signature and groupings, labels, repeat
// signs, colours, spacing). The measure's own symbol list is refilled at every layout with what the bar
// shows (repeat signs, clef, key and time signature, event divisions); its y is its staff's middle line.
#include "notation/notationdivision.h"
#include "notation/notationlabel.h"
#include "notation/notationsigns.h"
#include "notation/notationvoice.h"
#include "soundmidi/playtracks.h"

#include <QVector>

class INotationReader;
class INotationWriter;
class TNotationBar;
class TNotationBarDivisionList;
class TNotationPart;
class TNotationPrompt;
class TNotationScore;
class TNotationSelection;
class TNotationSyllables;

class TNotationMeasure : public TNotationSymbolRefList
{
public:
    TNotationMeasure();
    ~TNotationMeasure() override;
    TNotationMeasure(const TNotationMeasure &) = delete;
    TNotationMeasure &operator=(const TNotationMeasure &) = delete;

    void draw(TCanvas *canvas, int x, int y) override;
    void layout(bool recurse) override;
    // The symbols to show in this bar, into the bar's columns when spacing is given.
    virtual void collectSymbols(TNotationBarDivisionList *spacing, int barEnd);

    // ---- copying --------------------------------------------------------------------------------
    // Settings (not the background, spacing copy, selection or layout fields) and, with copyVoices,
    // clones of the voices.
    void copySettings(const TNotationMeasure &other, bool copyVoices, bool skipGroupLink = false,
                      bool skipBeams = false);
    TNotationMeasure *clone(bool copyVoices, bool skipGroupLink = false, bool skipBeams = false) const;
    // A new measure with this one's settings holding the events from tick on.
    TNotationMeasure *splitAt(int tick, bool regroup);
    // Groupings, irregular length and time signature of the bar.
    void copyBarSettings(const TNotationBar &bar);

    // ---- notation file ("measure") ---------------------------------------------------------------
    QString readElement(INotationReader *reader, TNotationScore *score);
    QString readAttributes(INotationReader *reader);
    QString readLabels(INotationReader *reader);
    void writeElement(INotationWriter *writer, int index, bool writeBeams, const TNotationScore *score) const;

    // ---- voices ---------------------------------------------------------------------------------
    int voiceCount() const { return voices->count(); }
    TNotationVoice *voiceAt(int i) const { return static_cast<TNotationVoice *>(voices->at(i)); }
    TNotationVoice *voiceOrNull(int i) const { return i >= 0 && i < voiceCount() ? voiceAt(i) : nullptr; }
    // Voice i, creating the voices up to it.
    TNotationVoice *voice(int i);
    void addVoice(TNotationVoice *v) { voices->append(v); }
    void clearVoices() { voices->clear(); }
    void setVoiceStemDirection(int i, int direction);
    QColor eventColour(int i) const;
    void setEventColour(int i, const QColor &c);
    void setVoiceEditable(int i, bool on, bool firstOnly);
    void moveEventsTo(TNotationMeasure *target, bool regroup);
    void moveVoice(int from, int to, bool addToChord);
    // Enters the events of source into voice targetIndex (as note entries of the bar's rhythm).
    bool overlayVoice(const TNotationVoice *source, int targetIndex, bool addToChord);
    // Voice 0 becomes percussive; the other voices' rhythm merges into it where it fits and they go.
    void makePercussive();
    void updateEventTimes();
    void setAllEditable(bool editable);
    void clearFullRestVoices();
    void clearIfOnlyRests();
    bool hasEvents(int i) const;
    int longestVoice() const;
    int shortestLength() const;
    void tieToNextMeasure(TNotationMeasure *next, int systemDistance);

    // ---- time signature -------------------------------------------------------------------------
    int barLength() const;
    int beatCount() const;
    int beatUnit() const;
    int beatLength() const;
    int effectiveTimeSigCode(int fallback = TTimeSigClass::ts44) const;
    QString beamGroupingText() const;
    QString beatGroupingText() const;

    // ---- key signature --------------------------------------------------------------------------
    TKeySignature keySignature() const { return notation::keySignatureValue(keyCount, keyKind); }
    void setKeySignature(const TKeySignature &key) { notation::fromKeySignatureValue(key, keyCount, keyKind); }
    bool prefersSharps() const { return keyCount == 0 || keyKind != kkFlats; }

    // A new label with the text in the labels above (0) or below (1).
    TNotationLabel *addLabel(const QString &text, int listIndex);

    // ---- play notes -----------------------------------------------------------------------------
    void addPlayNotes(const TMidiPlayNoteList &notes, int voiceIndex, int stemDirection);
    void addPlayNotesRange(const TMidiPlayNoteList &notes, int first, int last, int voiceIndex, int stemDirection);
    void addPlayString(const QString &text, int voiceIndex, int stemDirection);
    void setVoicePlayNotes(int voiceIndex, const TMidiPlayNoteList &notes);
    void setVoiceFromTemplate(int voiceIndex, const TNotationVoice *source);
    // Rests for the bar: one per beat group, or filling an irregular length.
    void fillBarRests(TNotationVoice *v) const;
    void toPlayNotes(TMidiPlayNoteList &notes, int voiceIndex) const;
    void playNotesOf(TMidiPlayNoteList &notes, int voiceIndex) const;
    QString playString(int voiceIndex) const;
    void addToPlayTracks(TMidiPlayTracks &tracks, const TNotationPart *part, int partIndex) const;
    void toPlayTracks(TMidiPlayTracks &tracks, const TNotationPart *part, int partIndex) const;

    // ---- entry and editing ----------------------------------------------------------------------
    bool enterNote(TNotationHit &hit, TNotationPrompt *prompt, int options, int *pitchOut = nullptr);
    bool entryTarget(TNotationHit &hit, TNotationPrompt *prompt, int options, int &promptX, int &index, int &time,
                     int &pitch);
    bool applyBeamEdit(TNotationHit &hit, TNotationPrompt *prompt, const TNotationVoice *reference);
    void trackBeamEdit(int x, int y, TNotationHit &hit, TNotationPrompt *prompt, const TNotationBeamEditContext &context);
    bool mergeRests();
    // Rebuilds every voice (all) or only the voices mixing editable and fixed events as fresh rests of
    // the bar's metre with the kept events entered into them; without all the editable events go, to be
    // filled in.
    bool regroupVoices(bool all);
    bool compareDivisions(TNotationMeasure &expected, TNotationMarkTally &tally);
    bool makeDivisionsEditable(int fromTick, int toTick, int &maxEvents, bool lockNotes);

    // ---- layout ---------------------------------------------------------------------------------
    // previous: the part's measure before this one, whose voices may tie into this one's.
    void prepareLayout(bool fillBeatGrid, bool everyAccidental, bool beamAuto, bool tupletAuto, bool shortStems,
                       const TNotationSyllables *syllables, const TNotationMeasure *previous = nullptr);
    void placeLabels(int yBelow, int yAbove);
    TNotationEventDivision *eventDivisionAt(int tick) { return eventDivisions->getOrCreate(tick); }
    void setFixedExtent(int bottom, int top);
    void setMeasureX(int x) { eventDivisions->setMeasureX(x); }
    // The staff's top line (the line itself on a one-line staff) and one below its bottom line.
    int staffTop() const { return position.y - (isSingleLine() ? 10 : 20); }
    int staffBottom() const { return position.y + (isSingleLine() ? 11 : 21); }
    bool isSingleLine() const { return staffLines == 1; }
    void setDefaultSpacing();
    void addSymbol(TNotationSymbolList &list, TNotationBarDivisionList *spacing, TNotationSymbol *symbol, int kind);
    void makeSyllableLabels(TNotationVoice *v, const TNotationSyllables &syllables);
    void eventPositions(QList<int> &positions, int percent, int offset) const;

    // ---- rhythm-only display --------------------------------------------------------------------
    // Events shown by their rhythm alone: note heads on the middle line, without accidentals.
    bool isRhythmOnly() const;
    void setRhythmOnly(bool on, int style);
    // From fromTick to toTick (-1: the end); a range covering the measure switches the whole measure.
    void setRangeRhythmOnly(int fromTick, int toTick, bool on, int style);
    bool isOffsetRhythmOnly(int tick) const;
    // The voice has notes and the staff has pitches to leave out.
    bool allowsRhythmOnly(int voiceIndex) const;

    // ---- selection ------------------------------------------------------------------------------
    void setSelected(bool selected, int style);
    bool selectDivisions(int fromTick, int toTick, bool add, int style);
    bool isSelected() const { return highlighted || !selectedDivisions.isEmpty(); }
    bool hasPartialSelection() const { return !selectedDivisions.isEmpty(); }
    bool isDivisionSelected(int tick) const;
    void applySelectionStyle(int style);
    void addSelectionRanges(TNotationSelection &selection, int partIndex, int barIndex, int style) const;

    // ---- hit testing ----------------------------------------------------------------------------
    void hitTest(int x, int y, TNotationHit &hit);

    // ---- fields ---------------------------------------------------------------------------------
    TNotationClef *clef;
    TNotationEventDivisionList *eventDivisions;
    TNotationKeySig *keySigSymbol;
    TNotationRepeat *leftRepeat;
    TNotationRepeat *rightRepeat;
    TNotationTimeSig *timeSigSymbol;
    TNotationSymbolList *voices;
    bool systemPlaced = true;
    qint32 selectionStyle = 3;
    QVector<int> selectedDivisions;
    qint32 fixedTop = 0;
    qint32 fixedBottom = 0;
    // Transparent: the part group starting at this measure draws no bar line.
    QColor barLineColour = Qt::black;
    bool barRestMarked = false;
    QColor barRestMarkColour;
    QString beamGrouping;
    QString beatGrouping;
    bool clefCopyPrev = true;
    qint32 clefShift = 0;
    qint32 clefType = TClefTypeClass::ctTreble;
    QColor divisionColour = Qt::black;
    QList<QColor> eventColours;
    qint32 irregularLength = 0;
    bool keySigCopyPrev = true;
    qint32 keyCount = 0;
    qint32 keyKind = kkNone;
    TNotationLabelList labelsAbove;
    TNotationLabelList labelsBelow;
    qint32 extraBelow = 0;
    qint32 extraAbove = 0;
    qint32 minimumAbove = 0;
    qint32 minimumBelow = 0;
    // Consecutive parts of one group share one bar line.
    qint32 partGroup = 0;
    bool repeatLeft = false;
    bool repeatRight = false;
    // Clef changes after the measure's start, in offset order (the clef fields are the clef it starts in).
    QVector<TNotationClefChange> clefChanges;
    bool spacingCopy = true;
    qint32 staffLines = 5;
    qint32 staffWidth = 0;
    bool timeSigCopyBar = true;
    qint32 timeSigCode = TTimeSigClass::ts44;
    qint32 voiceStemDirections[4] = {sdEither, sdEither, sdEither, sdEither};
    bool drawBarRest = false;
    qint32 barRestX = 0;
    bool showClef = true;
    bool showKeySignature = true;
    bool showTaps = false;
    bool tiesOut = false;
    bool showTimeSignature = false;
    bool rhythmOnly = false;
    qint32 rhythmOnlyStyle = 0;
    // Sorted, apart from one another: [from, to) in ticks.
    QVector<QPair<int, int>> rhythmOnlyRanges;

private:
    TNotationAccidentalState keyAccidentals() const;
};

namespace notation {
// The time signature's default beam and beat grouping texts; the loaded time-signature data when it holds
// the code, else the groupings the program supplies.
QString defaultBeamGrouping(int timeSigCode);
QString defaultBeatGrouping(int timeSigCode);
// 0 half-note beat, 1 quarter (and any other), 2 eighth, 3 sixteenth.
int beatUnitClassOf(int unit);
// The teal of selection highlights.
QColor selectionTeal();
} // namespace notation
