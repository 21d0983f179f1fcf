#pragma once
// One staff of the score across all bars: the measures in bar order and the settings every new measure of
// the part takes (clef, key signature, staff lines, stem directions, event colours), the instrument and play
// channel, the name label and drawing switches, and the switches of automatic beaming and tuplets. Parts
// convert to and from play notes and compare a student's answer with the expected part.
#include "notation/notationmeasure.h"
#include "notation/notationsyllables.h"
#include "soundmidi/tapitem.h"
#include "theory/timesig.h"

#include <QPointer>

class INotationReader;
class INotationWriter;
class TNotationCompareResult;
class TNotationScore;

class TNotationPart : public TNotationSymbolList
{
public:
    TNotationPart();
    // Hides the answer widgets and has them deleted later.
    ~TNotationPart() override;
    TNotationPart(const TNotationPart &) = delete;
    TNotationPart &operator=(const TNotationPart &) = delete;

    // The name label left of the staff.
    void layout(bool recurse) override;

    // ---- copying --------------------------------------------------------------------------------
    void assign(const TNotationPart &other, bool copyMeasures, bool copyEditable, bool skipGroupLink = false);
    TNotationPart *clone(bool copyMeasures, bool copyEditable, bool skipGroupLink = false) const;

    // ---- notation file ("part") ------------------------------------------------------------------
    QString readElement(INotationReader *reader, TNotationScore *score);
    QString readAttributes(INotationReader *reader);
    void writeElement(INotationWriter *writer, const TNotationScore *score) const;

    // ---- measures -------------------------------------------------------------------------------
    int measureCount() const { return count(); }
    TNotationMeasure *measureAt(int i) const { return static_cast<TNotationMeasure *>(at(i)); }
    TNotationMeasure *measureOrNull(int i) const { return i >= 0 && i < count() ? measureAt(i) : nullptr; }
    // Measure i; i equal to the count appends one.
    TNotationMeasure *measure(int i);
    // A measure with the part's settings, inserted at index (appended for a negative or too large one).
    TNotationMeasure *addMeasure(int index);
    void appendMeasure(TNotationMeasure *m) { append(m); }
    TNotationMeasure *takeMeasure(int i) { return static_cast<TNotationMeasure *>(take(i)); }
    void deleteMeasure(int i) { removeAt(i); }
    void clearMeasures() { clear(); }
    void splitMeasure(int i, int tick);
    void mergeMeasureIntoPrevious(int i);
    void updateEventTimes();
    void clearRestOnlyVoices();
    // The measures' voices that mix editable and fixed events keep their fixed events only, regrouped
    // against the metre: the editable events become rests to fill in.
    void refillMeasures();
    int maxVoiceCount() const;
    bool findEventsMeasure(int voice, int &index) const;
    bool findChordMeasure(int voice, int &index) const;
    bool findBeamedMeasure(int voice, int &index) const;
    bool firstSelectedMeasure(int &index) const;
    int countEventSlots(bool countNotes, int restValue) const;

    // ---- clef, staff, key signature, stems ------------------------------------------------------
    void setClefType(int type);
    void setClef(int type, int shift, int measureIndex);
    void makePercussion();
    void setStaffLines(int lines, int measureIndex);
    bool isOneLine() const { return staffLines == 1; }
    TKeySignature keySignature() const { return TKeySignature(keySigCount, keySigType == kkSharps); }
    void setKeySignature(const TKeySignature &key);
    int keySignatureValue() const { return notation::signedKeyCount(keySigCount, keySigType); }
    bool setKeySignatureValue(int value);
    void setKeySignatureAt(const TKeySignature &key, int measureIndex);
    void setVoiceStemDirection(int slot, int direction);

    // ---- colours, selection, editing ------------------------------------------------------------
    QColor eventColour(int i) const;
    void setEventColour(int i, const QColor &c);
    void setMeasureBackground(const QColor &c);
    void setSelected(bool on, int style);
    void setAllEditable(bool on);
    void setVoiceEditable(int voice, bool on, bool firstOnly);

    // ---- rhythm-only display --------------------------------------------------------------------
    void setRhythmOnly(bool on, int style);
    bool hasRhythmOnlyMeasure() const;

    // ---- layout and misc ------------------------------------------------------------------------
    void prepareLayout(bool fillBeatGrid, bool everyAccidental, bool shortStems);
    QString displayName(int index) const;
    int widgetWidth() const;
    void resolveInstrument();
    QString beamGroupingText() const;
    void setUpBeamingBar(int timeSignature, const QString &groupingText);
    void clearVoiceBeams(int voice);
    void clearVoiceBeamColours(int voice);

    // ---- play notes -----------------------------------------------------------------------------
    void toPlayNotes(TMidiPlayNoteList &list, int voice) const;
    QString playString(int voice) const;
    // Play notes first ... last into the voice's measures, split by the score's bars or by a time
    // signature; a note longer than the rest of its bar continues tied in the next one. The index after
    // the last play note used.
    int addPlayNotesInBars(const TMidiPlayNoteList &list, int first, int last, TNotationScore *score, int timeSignature,
                           int voice, int stemDirection, bool clearFirst, const TGroupingPair &grouping,
                           bool copyBarSettings);
    void addPlayNotes(const TMidiPlayNoteList &list, TNotationScore *score, int voice, int stemDirection, bool clearFirst);
    void addPlayNotesWithTimeSig(const TMidiPlayNoteList &list, int timeSignature, int voice, int stemDirection,
                                 bool clearFirst);
    void addPlayString(const QString &text, TNotationScore *score, int voice, int stemDirection, bool clearFirst);
    void fillTrackHeader(TMidiPlayTrack &track, int index) const;
    // The octaves the part's notes sound away from where they are written: the instrument key range's
    // when the catalogue knows it, else the clef's (none on a percussion staff).
    int playOctaveShift() const;
    void appendPlayTrack(TMidiPlayTracks &tracks, int index) const;
    void toPlayTracks(TMidiPlayTracks &tracks) const;

    // ---- answer comparison ----------------------------------------------------------------------
    bool compareVoice(const TNotationPart &expected, int voice, TNotationCompareResult &result);
    bool beamsMatch(TNotationPart &expected, int voice, TNotationBeamTally &tally);
    bool highlightsMatch(TNotationPart &expected, TNotationMarkTally &tally);
    bool highlightsMatchVoice(TNotationPart &expected, int voice, TNotationMarkTally &tally);

    // ---- fields ---------------------------------------------------------------------------------
    TNotationTextElement nameLabel;
    bool clefDraw = true;
    bool editable = false;
    bool hasBrace = false;
    qint32 instrumentNumber = 33;
    qint32 instrumentKeyRangeNumber = 35;
    bool keySigDraw = true;
    qint32 playChannel = 1;
    qint32 playChannelVolume = -1;
    qint32 playInstrument = 1;
    qint32 partGroup = 0;
    QString partName;
    QColor partNameColour = Qt::black;
    bool partNameDraw = true;
    qint32 partNameFont = tkPartName;
    bool playable = true;
    TNotationSyllables syllables;
    QList<TTapItem> taps;
    bool timeSigDraw = true;
    bool paletteFirstButton = false;
    bool paletteSecondButton = false;
    bool beamAuto = true;
    qint32 clefShift = 0;
    qint32 clefType = TClefTypeClass::ctTreble;
    QList<QColor> eventColours;
    qint32 keySigCount = 0;
    qint32 keySigType = kkNone;
    qint32 staffLines = 5;
    qint32 voiceStemDirections[4] = {sdEither, sdEither, sdEither, sdEither};
    bool tupletAuto = true;
    // The widget the score view places beside the part's staff (not owned).
    QPointer<QObject> partWidget;
    // Per-event answer widgets the score view makes for the part (owned; at most three).
    QList<QPointer<QObject>> answerWidgets;
    qint32 answerVoiceCount = 0;
    // The number of events a question asks the student to fill in.
    qint32 markedEventCount = 0;
};

class TNotationPartList : public TNotationSymbolList
{
public:
    TNotationPart *part(int i) const { return static_cast<TNotationPart *>(at(i)); }
    bool firstBracedPart(int &index) const;
    int widgetWidth() const;
    // Switches off the names of second parts of braced pairs; whether any part needs the name column.
    bool needsNameColumn();
};
