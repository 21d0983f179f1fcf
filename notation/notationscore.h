#pragma once
// The notation document: one score of parts (a staff each) and bars (time slices across all parts) with
// every setting that governs how it is drawn, edited and played. It owns the parts, the bars and the
// systems of the latest layout, the highlighted symbols, the hit record and the input prompt; it lays the
// score out into systems (bar defaults, bar spacing, line breaking, justification, tap spacing), paints the
// laid-out score with its overlays on a canvas, keeps bars and parts in step when they are added or removed,
// reads and writes the program's own notation file, and plays its play tracks on the MIDI player.
//
// The view hooks (repaint, scroll, laid-out, bar-chord and note-entry notices) do nothing here; the
// notation widget overrides them, so that a score without a view works.
#include "core/chordnaming.h"
#include "notation/notationentry.h"
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationsystem.h"
#include "soundmidi/tapitem.h"

#include <QMap>
#include <QSize>
#include <QObject>
#include <QVector>

#include <climits>

class INotationReader;
class INotationWriter;
class QIODevice;
class QWidget;
class TNotationSelection;
class TNotationVoice;
class TCanvas;
class TTaskResult;

// A selection range: first part, bar and offset to last part, bar and offset (ticks into the bar; a last
// offset of -1 runs to the end of the bar).
struct TNotationRange {
    bool operator==(const TNotationRange &o) const
    {
        return firstPart == o.firstPart && firstBar == o.firstBar && firstOffset == o.firstOffset
               && lastPart == o.lastPart && lastBar == o.lastBar && lastOffset == o.lastOffset;
    }
    bool operator!=(const TNotationRange &o) const { return !(*this == o); }

    qint32 firstPart = -1;
    qint32 firstBar = 0;
    qint32 firstOffset = 0;
    qint32 lastPart = -1;
    qint32 lastBar = 0;
    qint32 lastOffset = 0;
};

// One beat of the score: the bar's number (0 for the anacrusis), its beat count and the beat's number.
struct TNotationBeatPosition {
    bool operator==(const TNotationBeatPosition &o) const
    {
        return bar == o.bar && beats == o.beats && beat == o.beat;
    }
    qint32 bar = 0;
    qint32 beats = 0;
    qint32 beat = 0;
};

// A cross drawn at a point of the score when both coordinates are non-zero.
struct TNotationCrossMarker {
    qint32 x = 0;
    qint32 y = 0;
    QColor colour = Qt::green;
    qint32 halfSize = 8;
    qint32 penWidth = 3;
};

// The score's settings with their defaults; reset restores them, copyFrom copies most of them.
struct TNotationScoreSettings {
    int margin = 10;
    int leftIndent = 0;
    // Room kept left of every system (leftIndent is the first system's alone), for texts placed there.
    int systemIndent = 0;
    int baseZoom = 100;
    bool fitToViewport = false;
    // A result page keeps the systems of such a score (it otherwise shows the music on one line).
    bool keepSystems = false;
    int loadedMouseMode = mmNothing;
    int anacrusisLength = 0;
    bool anacrusisCompensating = false;
    int extractStartOffset = 0;
    int defaultTimeSig = TTimeSigClass::ts44;
    QString defaultBeamGrouping;
    QString defaultBeatGrouping;
    int defaultBarLineType = blSingle;
    int defaultClefType = TClefTypeClass::ctTreble;
    int defaultClefShift = 0;
    int defaultKeySigCount = 0;
    int defaultKeySigKind = kkNone;
    int keyTonality = TTonalityClass::tonMajor;
    bool jazzKeyUse = false;
    int jazzKeyValue = 0;
    bool clefDraw = true;
    bool keySigDraw = true;
    bool timeSigDraw = true;
    bool barRestsDraw = true;
    bool bracesDraw = true;
    bool partNamesDraw = true;
    bool systemLineDraw = true;
    bool partNamesEverySystem = false;
    bool addPureBeats = false;
    bool showAllAccidentals = false;
    bool partLayoutFlag = false;
    bool evenLastSystem = true;
    bool barLineTypesAuto = true;
    bool proportionalJustify = true;
    int justified = bkSingleNone;
    bool spaceLastEvent = false;
    int measureMarginTop = 10;
    int measureMarginBottom = 10;
    int measureMinimumAbove = 40;
    int measureMinimumBelow = 40;
    int systemMarginTop = 10;
    int systemMarginBottom = 10;
    int systemsVAlign = vpMiddle;
    bool promptFollowsDurations = false;
    bool snapToEvents = true;
    // Simple beaming: the expected beaming whose secondary beams a clicked-in primary beam takes over
    // (not owned; null for none).
    const TNotationPart *beamReference = nullptr;
    int playMode = slPart;
    int playCountIn = 0;
    bool playMetronome = false;
    int playTempo = 90;
    bool playUseScoreTempo = true;
    bool playPianoOnly = false;
    int positionMultiplier = 1;
    bool showPlayPosition = true;
    int stickyLevels = 0;
    int rhythmDisplayStyle = 1;
    bool stickyRestricted = false;
    int tapScale = 0;
    TNotationCrossMarker crossMarker;
    QString description;
    int userValue = 0;
    // Passed unchanged to the naming of figured chords.
    TChordNaming chordTextOptions = defaultChordTextOptions();
    // Chord-symbol suffix texts by chord kind.
    QMap<int, QString> chordSymbolSuffixes;
    int selectionLevel = 0;
    TNotationRange selectionRange;
    // The last hover position in score units (-1 none).
    TNotationPoint hoverPosition{-1, -1};
    TTapCounts tapCounts;

    static TChordNaming defaultChordTextOptions()
    {
        TChordNaming n;
        n.figuredBass = true;
        return n;
    }
};

namespace notation {
// Loads notation bytes (own format or MusicXML) into a score of its own: the load's error text, empty on
// success, and the score's part count. The shape of the check the catalogue of polyrhythms takes.
QString checkNotationData(const QByteArray &data, int &partCount);
} // namespace notation

class TNotationScore : public QObject, public TNotationScoreSettings
{
    Q_OBJECT
public:
    // System layout: one system with no, left, middle or full justification, or several.
    enum Justification { jSingleNone = bkSingleNone, jSingleLeft, jSingleMiddle, jSingle, jMulti };
    // Room kept left of the longest part name, in layout units.
    static constexpr int partNameMargin = 4;

    // The owner is the object's parent; it is not the score's to delete.
    explicit TNotationScore(QObject *owner = nullptr);
    ~TNotationScore() override;

    // ---- view hooks (empty here; the notation widget overrides them) -----------------------------
    virtual void repaint() {}
    virtual void scrollTo(int x, int y)
    {
        Q_UNUSED(x)
        Q_UNUSED(y)
    }
    virtual void laidOut() {}
    // Called before each layout pass at the pass's zoom (fitting to the viewport tries several); true
    // when the view changed the score's margins, which the bars then take again.
    virtual bool beforeLayoutPass() { return false; }
    virtual void barChordCreated(TNotationBarChord *chord) { Q_UNUSED(chord) }
    virtual void barChordsChanged() {}
    virtual void notesEntered() {}
    virtual double deviceScale() const { return 1.0; }

    // ---- creation, copying, clearing ------------------------------------------------------------
    // Un-highlights, clears the selection range and hit, deletes every bar and part; settings stay.
    virtual void clear();
    // clear, then every default back (margin, viewport size, minimum-size switch and user value stay).
    virtual void reset();
    // reset, then the other's settings; with contents also copies of its parts (the editable ones only when
    // asked; copyFlag keeps the parts' editable flags) and bars, laid out.
    void copyFrom(const TNotationScore &other, bool copyFlag, bool editableOnly, bool withContents);
    TNotationScore *clone(bool copyFlag, bool editableOnly, bool withContents) const;
    // Lays out and repaints.
    void refresh();
    // After a change inside one measure (a note entered or edited): prepares that measure alone for layout,
    // the others keeping their preparation, then lays out and repaints as refresh does. The whole score is
    // prepared when it was not laid out yet or the part numbers its syllables.
    void relayoutMeasure(int partIndex, int barIndex);

    // ---- options and view state -----------------------------------------------------------------
    bool hasOption(int bits) const { return (m_editOptions & bits) != 0; }
    void setOption(int bits, bool on) { m_editOptions = notation::setFlag(m_editOptions, bits, on); }
    int editOptions() const { return m_editOptions; }
    void setEditOptions(int options) { m_editOptions = options; }

    // Per cent; 0 counts as 100. Each switches fit-to-viewport off and lays out when the zoom changed.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    void zoomIn();
    void zoomOut();
    virtual void setMargin(int value);

    // Whether it changed.
    bool setMinimumSizeFromContents(bool on);
    bool minimumSizeFromContents() const { return m_minimumSizeFromContents; }
    bool isModified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }
    // Non-positive values become the laid-out pixel width and height.
    void setRequiredSize(int width, int height);
    QSize requiredSize() const { return m_requiredSize; }

    int mouseMode() const { return m_mouseMode; }
    // Clears the highlights first when asked; the prompt is shown exactly in the modes above 2.
    virtual void setMouseMode(int mode, bool clearHighlights = false);
    // Inverts one symbol's highlight in the highlight colour (foreground or background) and repaints.
    virtual void toggleHighlight(TNotationSymbol *symbol, bool foreground);
    // Every highlighted symbol loses its highlight (in the foreground form while the mouse mode
    // highlights in the foreground) and leaves the list; then a repaint.
    void clearHighlights();
    TNotationSymbolRefList &highlights() { return m_highlights; }
    TNotationSymbolRefList &highlightList() { return m_highlights; }
    QColor highlightColour() const { return m_highlightColour; }
    void setHighlightColour(const QColor &colour) { m_highlightColour = colour; }
    void setAnswerBackground(bool on);
    bool hasAnswerBackground() const;
    TNotationHit &hit() { return m_hit; }

    // ---- parts ----------------------------------------------------------------------------------
    TNotationPartList *parts() const { return m_parts; }
    int partCount() const { return m_parts->count(); }
    // Callers keep 0 <= i < partCount().
    TNotationPart *part(int i) const { return m_parts->part(i); }
    TNotationPart *partOrNull(int i) const { return i >= 0 && i < partCount() ? part(i) : nullptr; }
    TNotationPart *lastPart() const { return static_cast<TNotationPart *>(m_parts->last()); }
    void appendPart(TNotationPart *p) { m_parts->append(p); }
    // Removes part i without deleting it; the part above it no longer braces it.
    TNotationPart *takePart(int i);
    void deletePart(int i) { delete takePart(i); }
    void movePart(int from, int to);
    // A part with the score's part defaults at index (appended for a negative or too large one); no measures.
    TNotationPart *addPart(int index = -1);
    int firstEditablePart() const;
    int editablePartCount() const;
    void setAllPartsEditable(bool on);
    // Each part's name, or "Part %1" for a part without one.
    void partNames(QStringList &names) const;
    // The lowest channel 1 ... 15 no part plays on, never the percussion channel 10; 0 when all are taken.
    int nextFreeChannel() const;
    void hideStaffLines();
    void clearPartContents();
    // The voices of measure i of every part that has it.
    void clearBarMeasures(int i);
    // Exactly the listed parts become editable; the view uses apply.
    virtual bool setEditableParts(const QVector<int> &indexes, bool apply);
    virtual void setPercussionParts(const QVector<int> &indexes);
    virtual void setPlayedParts(const QVector<int> &indexes);
    // Appends to out every part index not in shown and not in out.
    virtual void hiddenParts(const QVector<int> &shown, QVector<int> &out) const;
    // The left and/or right minimum width of every event of one part's voice in every bar.
    virtual void setEventMinWidths(int width, bool left, bool right, int partIndex, int voiceIndex);

    // ---- bars -----------------------------------------------------------------------------------
    int barCount() const { return m_bars->count(); }
    TNotationSymbolList *bars() const { return m_bars; }
    // Callers keep 0 <= i < barCount().
    TNotationBar *barAt(int i) const { return static_cast<TNotationBar *>(m_bars->at(i)); }
    TNotationBar *barOrNull(int i) const { return i >= 0 && i < barCount() ? barAt(i) : nullptr; }
    TNotationBar *lastBar() const { return static_cast<TNotationBar *>(m_bars->last()); }
    void appendBar(TNotationBar *b) { m_bars->append(b); }
    // Bar i, appending bars up to it: the first with the score's defaults, later ones continuing the last.
    TNotationBar *bar(int index);
    // A bar with the score's bar defaults inserted at index (each part getting a measure there), or appended.
    TNotationBar *addBar(int index);
    // Splits bar i at the offset: a copy of it follows, taking every part's events and the bar's chords from
    // the offset on.
    void insertBarAfter(int i, int offset);
    // Merges bar i (1 ... count - 1) into the bar before it; any other index does nothing.
    void deleteBarAt(int i);
    TNotationBar *takeBar(int i);
    void deleteBar(int i) { delete takeBar(i); }
    int barCountWithoutAnacrusis() const;
    void removeLastBar();
    void appendBarBeforeCompensation();
    // Rebuilds the bars after the owner changed the anacrusis length or the bar count.
    void setBarCount(int bars, int previousAnacrusisLength);
    void barNames(QStringList &names) const;
    void barPositions(QVector<TNotationBeatPosition> &positions) const;
    // Every bar refers to the measure of its index in every part (bars and measures made where missing).
    void alignBarsAndParts();
    // After loading: bars and parts aligned, defaults from the first bar and part, the anacrusis found.
    void normalizeAfterLoad();
    int firstNoteValue() const;

    // ---- key and key signature ------------------------------------------------------------------
    TKey key() const;
    TKeySignature keySignatureValue() const;
    void setKeySignature(const TKeySignature &signature);
    void setKey(const TKey &k);
    int keySignatureAccidentals() const;
    // -7 ... 7 (0 none); false and nothing changed for other values.
    bool setKeySignatureAccidentals(int n);
    TKey chordSymbolKey() const;
    void useJazzKeySignature();

    // ---- bar chords -----------------------------------------------------------------------------
    void insertBarChord(int barIndex, TNotationBarChord *chord);
    int barChordCount(bool jazz) const;
    TNotationBarChord *selectBarChord(int barIndex, int offset, bool jazz);
    void removeBarChords(bool jazz, bool keepFirst);
    virtual void showBarChordRows(bool jazzShown, bool figuredShown, bool keepOne, bool keepJazz);
    void setBarChordRowsShown(bool jazzShown, bool figuredShown);
    // The keep flags the view's sticky bar-chord display stores and setBarChordRowsShown passes back.
    void setBarChordKeepFlags(bool keepFirst, bool firstIsJazz)
    {
        m_keepFirstChord = keepFirst;
        m_keepFirstJazz = firstIsJazz;
    }
    bool keepsFirstChord() const { return m_keepFirstChord; }
    bool keepsFirstJazz() const { return m_keepFirstJazz; }
    void updateBarChordTexts();
    int jazzRowCount() const { return m_jazzRows; }
    int figuredRowCount() const { return m_figuredRows; }

    // ---- layout ---------------------------------------------------------------------------------
    // Lays the score out; the pixel height and width of the result.
    virtual void layout(int &heightOut, int &widthOut);
    void applyBarDefaults();
    void countChordRows();
    void prepareParts();
    void preparePartLayout(TNotationPart *p);
    void layoutSystems(int width);
    void layoutBar(TNotationBar *bar, int index);
    void justifySystem(TNotationSystem *system, int extra);
    void distributeSpace(TNotationSystem *system, int extra);
    void spaceTappedBars(int width);
    void setViewportSize(int width, int height)
    {
        m_viewportWidth = width;
        m_viewportHeight = height;
    }
    int viewportWidth() const { return m_viewportWidth; }
    int viewportHeight() const { return m_viewportHeight; }
    bool isLaidOut() const { return m_laidOut; }
    int firstLeft() const { return m_firstLeft; }
    int laterLeft() const { return m_laterLeft; }
    int totalBarWidth() const { return m_totalBarWidth; }
    int tapSpacing() const { return m_tapSpacing; }

    int toUnits(int pixels) const;
    int toPixels(int units) const;
    int pixelHeight() const;
    int pixelWidth() const;
    int systemCount() const { return m_systems->count(); }
    TNotationSystem *system(int i) const { return static_cast<TNotationSystem *>(m_systems->at(i)); }
    TNotationSymbolList *systems() const { return m_systems; }
    void appendSystem(TNotationSystem *s) { m_systems->append(s); }
    // Pixel top and bottom of the lowest staff of system i (-1: the last); 0 without systems.
    int systemTop(int i) const;
    int systemBottom(int i) const;
    int firstSystemPixelHeight() const;

    // ---- taps -----------------------------------------------------------------------------------
    // 24 * ticksB / ticksA.
    void setTapScale(int ticksA, int ticksB);
    // The tap scale that spaces the shortest gap between event columns; unchanged without such a gap.
    void computeTapScale();
    // Callers keep 0 <= i < partCount().
    void setPartTaps(int i, const QList<TTapItem> &taps);

    // ---- painting -------------------------------------------------------------------------------
    // The systems reaching into the visible rows (all of a one-system score), the prompt, the cross marker,
    // the selection, the taps and the play line.
    void paint(TCanvas *canvas, int visibleTop = INT_MIN / 2, int visibleBottom = INT_MAX / 2,
               int visibleLeft = INT_MIN / 2, int visibleRight = INT_MAX / 2);
    void paintSelection(TCanvas *canvas);
    void paintPlayPosition(TCanvas *canvas);
    void paintPartTaps(TCanvas *canvas, int partIndex);
    void paintTaps(TCanvas *canvas);

    // ---- selection and play position --------------------------------------------------------------
    bool rangeIsValid(const TNotationRange &range) const;
    bool hasSelection() const { return rangeIsValid(selectionRange); }
    void setSelectionRange(const TNotationRange &range);
    void clearSelectionRange();
    // The play position in ticks (-1 none) and the parts it runs over.
    void setPlayPosition(int ticks) { m_playPosition = ticks; }
    int playPosition() const { return m_playPosition; }
    void setPlayRange(int firstPart, int lastPart, int startOffset = 0)
    {
        m_playFirstPart = firstPart;
        m_playLastPart = lastPart;
        m_playStartOffset = startOffset;
    }
    int inputPart() const { return m_inputPart; }
    void setInputPart(int i) { m_inputPart = i; }

    // Resolves a point of the score (units) into the hit record.
    TNotationHit &resolve(int x, int y);

    // ---- pointer, prompt and mouse modes ----------------------------------------------------------
    // Clears the hit record, keeping the mouse mode, the point and whether there is one system.
    virtual void resetHit(int x, int y);
    // Fills the hit record for a point in score units.
    void hitTest(int x, int y);
    // Hit test, then the prompt or selection of the mouse mode at a point in score units.
    void hover(int x, int y);
    // Pixels; the view's pointer.
    virtual void mouseMoved(int x, int y);
    // Performs the action of the mouse mode at the latest hit, then hovers again.
    virtual void mouseClicked();
    // A click at a point in pixels, for a score with or without a view.
    void clickAt(int x, int y);
    void refreshSelection();
    // Forgets the hover position, the prompt's targets and (in the selection modes) the range.
    void clearSelection();
    virtual void updatePrompt();
    virtual void setPromptDuration(int noteValue, int dots);
    void placeBarLinePrompt();
    void placeKeySigPrompt();
    void placeBeamPrompt();
    const TNotationVoice *beamReferenceVoice() const;
    void placeChordPrompt();
    void placeJazzChordPrompt();
    void placeFiguredAnswerPrompt();
    void placeJazzAnswerPrompt();
    // Selects among the allowed levels (TNotationSelectLevel bits) at a point; whether the range changed.
    bool selectLevel(int x, int y, int allowed);
    bool selectForPlay(int x, int y) { return selectLevel(x, y, playMode); }
    bool selectForDelete(int x, int y) { return selectLevel(x, y, slBar); }
    bool selectForClear(int x, int y) { return selectLevel(x, y, slAll | slPart | slBar | slMeasure); }
    bool selectSticky(int x, int y);
    // "part,bar.offset;part,bar.offset" of the range.
    QString selectionRangeText() const;

    // Click actions of the mouse modes; each acts on the latest hit and does nothing without what it needs.
    bool enterNote();
    bool editBarLines();
    bool editKeySignature();
    bool editBeaming();
    void selectTimeSignature();
    // Plays what the selection level finds under the pointer.
    virtual void playSelection();
    void deleteSelection() {}
    void toggleSelection();
    void selectAnswerPart();
    virtual TNotationBarChord *selectFiguredChord() { return selectAnswerChord(false); }
    virtual TNotationBarChord *selectJazzChord() { return selectAnswerChord(true); }
    virtual TNotationBarChord *editFiguredChord() { return editBarChord(false); }
    virtual TNotationBarChord *editJazzChord() { return editBarChord(true); }

    // ---- extract selections, answer checks and chord drills ---------------------------------------
    // False when a position does not fit the score; the parts the selection hides are removed all the same.
    bool applySelection(const TNotationSelection &selection, bool keepOneChord, bool keepJazz, bool editableOnly);
    void setPartEditable(int index, bool editable);
    QString selectionTextForParts(bool played, bool shown, bool editable) const;
    static QString mergeSelectionText(const QString &text, const QString &other);
    static QString clearSelectionPositions(const QString &text);
    static QString showAllChords(const QString &text);
    static QString selectionForDisplay(const QString &text);
    static QString selectionForListening(const QString &text);
    // Mismatched bar lines of part b against part a, coloured red; a split adds a transparent line.
    int compareBarLines(int a, int b);
    // The bar chords of one kind in order; with makeWidgets, answer frames over them (the first kept as shown
    // unless askFirst) and the asked ones blanked. Frames need a parent: chordWidgetParent.
    void prepareChordDrill(bool makeWidgets, bool jazz, bool askFirst, QList<TNotationBarChord *> &out);
    virtual QWidget *chordWidgetParent() const { return nullptr; }

    // ---- notation files -------------------------------------------------------------------------
    // Loads bytes of the own format (compressed or plain notation XML) or MusicXML; the error text (with
    // line and column where the document is damaged), empty on success; topElement gets the name of the
    // document's top element ("score-partwise" for a compressed MusicXML archive).
    QString loadFromData(const QByteArray &bytes, QString *topElement = nullptr);
    QString loadFromFile(const QString &fileName, QString *topElement = nullptr);
    QString loadXmlData(const QByteArray &xml);
    // Reads the "notation" top element and everything below it; the score is reset first.
    QString readNotation(INotationReader *reader);
    // The own format: "VNML", then the qCompress'ed notation XML.
    QByteArray toData() const;
    // The notation XML, uncompressed.
    QByteArray toXml() const;
    void writeNotation(INotationWriter *writer) const;
    // Written whole or not at all; the error text, empty on success.
    QString saveFile(const QString &fileName) const;
    QString saveXmlFile(const QString &fileName) const;
    static bool isOwnFormat(const QByteArray &bytes);
    // The XML of own-format bytes (inflated with a cap; empty with the reason in error when refused or
    // damaged), or the bytes themselves when they lack the magic.
    static QByteArray ownFormatPayload(const QByteArray &bytes, QString *error = nullptr);
    // MusicXML, plain and compressed; the key's tonality 0 keeps the written key.
    virtual QString loadMusicXml(QIODevice *device, const TKey &key);
    virtual QString loadCompressedMusicXml(QIODevice *device, const TKey &key);
    QString loadMusicXmlData(const QByteArray &bytes, const TKey &key);
    QString loadMusicXmlFile(const QString &fileName);
    QString loadCompressedMusicXmlFile(const QString &fileName, const TKey &key);
    // The score as a MusicXML 2.0 document; empty when it could not be written.
    QByteArray toMusicXml() const;
    // Written whole or not at all; the error text, empty on success.
    QString saveMusicXmlFile(const QString &fileName) const;

    // ---- playback -------------------------------------------------------------------------------
    // Clears the record and gives it the score's anacrusis, extract start, key, tempo and time signature.
    void playTracksHeader(TMidiPlayTracks &tracks) const;
    // The header as it stands at a point of the score (notation ticks), for music played from there: the
    // changes up to it become the time signature, key and tempo the music starts with; later ones count
    // from the point.
    void startPlayTracksAt(TMidiPlayTracks &tracks, int fromTick) const;
    // The header, then one track per voice of every part (only of part partIndex when it is 0 or more),
    // channels applied.
    void toPlayTracks(TMidiPlayTracks &tracks, int partIndex = -1) const;
    // Replaces the score's contents by one part per track (settings kept).
    void fromPlayTracks(const TMidiPlayTracks &tracks);
    // Stops MIDI and wave playback, then plays the tracks with metronomeBars of metronome (when the
    // score's metronome is on), the score receiving the play positions.
    void playTracks(const TMidiPlayTracks &tracks, int metronomeBars, int firstPart, int lastPart, int startOffset);
    // Every part from the beginning; false when there was no track.
    virtual bool playAll();
    void playPart(int i);
    void playPlayedParts();
    // A negative bar plays the played part (or all parts); otherwise that bar of the played parts.
    void playBar(int bar);
    // The play position in the player's ticks (1024 to a whole note) and the bar (0 for an anacrusis),
    // beat from 1 and tick in the beat it falls on; false outside the score.
    bool playPositionToBeat(int ticks, int &bar, int &beat, int &tickInBeat) const;
    int playFirstPart() const { return m_playFirstPart; }
    int playLastPart() const { return m_playLastPart; }
    int playStartOffset() const { return m_playStartOffset; }

    // ---- extracts and fallbacks -------------------------------------------------------------------
    // Cuts the score to bars first..last (the anacrusis counts as bar 0) from beat firstBeat of the
    // first to beat lastBeat of the last; 0 leaves an end as it is.
    void extract(int firstBar, int lastBar, int firstBeat, int lastBeat);
    // Cuts the first bar before beat n (fromStart) or the last bar after beat n; false when a rest
    // could not be entered (the changes made stay).
    bool trimBarBeats(int beat, bool fromStart);
    // Loads the bytes, keeping the zoom ratio to the base zoom; bytes that do not load leave one part
    // with a whole-note C, and the error goes to the log and, when given, to result. The load's error.
    QString loadOrDefault(const QByteArray &bytes, TTaskResult *result = nullptr);
    // Compressed MusicXML held in memory.
    QString loadCompressedMusicXmlData(const QByteArray &bytes, const TKey &key);

public slots:
    // The player's position (1024 ticks to a whole note); negative hides the play line.
    void PlayPositionChanged(int ticks);

private:
    // Applies resetTrackPrograms when the score plays on the piano only.
    void preparePrograms(TMidiPlayTracks &tracks) const;
    // Before the music up to a point of a bar is cut away: the tempo in force there becomes the play tempo
    // (in beats of that bar's meter), the changes up to it go, and the bar's later ones count from the cut.
    void cutTempoBefore(int barIndex, int offset);
    // The bar's tracks across all parts, or measure bar of part partIndex.
    void barTracks(TMidiPlayTracks &tracks, int bar, int partIndex) const;
    int barStart(int bar) const;
    TNotationBarChord *selectAnswerChord(bool jazz);
    TNotationBarChord *editBarChord(bool jazz);
    void placeChordMarker(bool jazz, bool answerOnly);
    bool hitPartEditable() const { return m_hit.part && m_hit.part->editable; }
    TNotationSystem *newSystem(bool showNames);
    void layoutAllSystems(bool showNames, int width, int nameSpace);
    void layoutSingleSystem(bool showNames, int width);
    void breakSystems(bool showNames, int width);
    void layoutTappedSystems(bool showNames, int width);
    void evenOutLastSystem(int width);
    void linkSystems();
    // Shows the clef and key at the start of a system (or restores the saved flags); lays the bar out again
    // when that changed them.
    void setBarStartFlags(TNotationBar *bar, bool clefs, bool keys);
    int barWidth(const TNotationBar *bar) const { return bar->endX; }
    // The laid-out duration of a bar, or its length before layout.
    int barDuration(const TNotationBar *bar) const;
    int systemIndexOf(const TNotationBar *bar) const;
    // A bar continuing the last one (or the first with the defaults).
    TNotationBar *continuationBar();
    void fillRestsOfEmptyMeasures(TNotationBar *b);
    QString readNotationAttributes(INotationReader *reader);
    QString readBars(INotationReader *reader);
    QString readParts(INotationReader *reader);
    QString readPrompt(INotationReader *reader);
    void writeBoolSettings(INotationWriter *writer, int group) const;
    // Before parts, bars or measures go: forgets everything that points into them.
    void dropLayout();

    TNotationPartList *m_parts;
    TNotationSymbolList *m_bars;
    TNotationSymbolList *m_systems;
    TNotationPrompt *m_prompt;
    int m_mouseMode = mmNothing;
    QColor m_highlightColour = Qt::red;
    TNotationSymbolRefList m_highlights;
    TNotationHit m_hit;
    int m_zoom = 100;
    int m_editOptions = eoDefault;
    bool m_minimumSizeFromContents = false;
    bool m_modified = false;
    QSize m_requiredSize{-1, -1};
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_firstLeft = 0;
    int m_laterLeft = 0;
    int m_totalBarWidth = 0;
    int m_tapSpacing = 0;
    int m_jazzRows = 0;
    int m_figuredRows = 0;
    bool m_laidOut = false;
    // Set while relayoutMeasure runs: the one measure layout prepares.
    TNotationMeasure *m_onlyMeasure = nullptr;
    TNotationPart *m_onlyMeasurePart = nullptr;
    // Every measure was prepared by the latest layout.
    bool m_prepared = false;
    // Parts and bars when every measure was prepared.
    QSize m_preparedShape;
    bool m_keepFirstChord = false;
    bool m_keepFirstJazz = false;
    int m_playPosition = -1;
    int m_playFirstPart = 0;
    int m_playLastPart = 0;
    int m_playStartOffset = 0;
    int m_inputPart = -1;
    bool m_oneSystemHover = false;

public:
    TNotationPrompt *prompt() const { return m_prompt; }
};
