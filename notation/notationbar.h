#pragma once
// One bar across all parts: it refers to the measures the parts hold at its index (in part order, not
// owned), owns the settings shared by every part (time signature, groupings, irregular length, bar line),
// the bar chords written above it and the row of spacing columns that lays it out horizontally.
#include "notation/notationmeasure.h"

#include <QPointer>
#include <QVector>

class INotationReader;
class INotationWriter;
class TNotationPartList;
class TNotationSpacingList;
class TNotationSystem;

// A figured-bass or jazz chord symbol of a bar.
class TNotationBarChord : public TNotationSymbol
{
public:
    TNotationBarChord();
    // Hides the editor and has it deleted later.
    ~TNotationBarChord() override;
    TNotationBarChord(const TNotationBarChord &) = delete;
    TNotationBarChord &operator=(const TNotationBarChord &) = delete;

    // Releases this chord's editor, then copies the chord's data (not the editor).
    void assign(const TNotationBarChord &other);
    static TNotationBarChord *clone(const TNotationBarChord &other);
    void clear();
    bool isSet() const { return chordNumber > 0; }
    // The text, passed on to the editor when there is one.
    void setText(const QString &value);
    bool lacksEditor() const { return !editor; }
    bool isEditorEnabled() const;
    void setEditorEnabled(bool on);
    bool isEditorSelected() const;
    void setEditorSelected(bool on);
    void setEditorMinimumWidth(int width);
    int editorHeight() const;
    int editorWidth() const;
    void setEditor(QObject *widget) { editor = widget; }

    // ---- notation file ("chord") -----------------------------------------------------------------
    QString readElement(INotationReader *reader);
    QString readAttributes(INotationReader *reader);
    void writeElement(INotationWriter *writer) const;

    QString text;
    qint32 barIndex = 0;
    // The chord-symbol frame that edits the chord (owned; made by the score view).
    QPointer<QObject> editor;
    qint32 chordNumber = 0;
    bool isCorrect = true;
    bool isJazz = false;
    qint32 jazzRootDegree = 1;
    qint32 jazzRootAccidental = 0;
    qint32 jazzSlashDegree = 0;
    qint32 jazzSlashAccidental = 0;
    // The nearest earlier chord of the same kind and row (set at every layout).
    TNotationBarChord *previousInRow = nullptr;
    qint32 row = 0;
};

class TNotationBar : public TNotationSymbolRefList
{
public:
    TNotationBar();
    // Leaves its system first.
    ~TNotationBar() override;
    TNotationBar(const TNotationBar &) = delete;
    TNotationBar &operator=(const TNotationBar &) = delete;

    void draw(TCanvas *canvas, int x, int y) override;

    // Settings and copies of the other's chords after its own; no measures, colours or layout fields.
    void assign(const TNotationBar &other);
    TNotationBar *clone() const;
    // Takes the system; the previous one forgets the bar.
    void setSystem(TNotationSystem *newSystem);
    bool hasSettingsToStore(int barIndex, bool automaticBarLines) const;

    // ---- notation file ("bar") -------------------------------------------------------------------
    QString readElement(INotationReader *reader);
    QString readAttributes(INotationReader *reader);
    // A "tempo" child: its offset and quarter notes per minute.
    QString readTempo(INotationReader *reader);
    void writeElement(INotationWriter *writer, int barIndex, bool automaticBarLines) const;

    // ---- measures -------------------------------------------------------------------------------
    int measureCount() const { return count(); }
    TNotationMeasure *measure(int i) const { return static_cast<TNotationMeasure *>(at(i)); }
    void addMeasure(TNotationMeasure *measure) { append(measure); }
    void clearMeasures() { clear(); }
    void setMeasuresX();
    int longestMeasure(bool includeLength) const;
    int shortestLength() const;
    void addToPlayTracks(TMidiPlayTracks &tracks, const TNotationPartList *parts) const;
    int firstSelectedMeasure(const TNotationPartList *parts) const;
    void setSelected(bool selected, const TNotationPartList *parts, int style, bool all);

    // ---- time signature and length --------------------------------------------------------------
    int barLength() const { return notation::barLength(effectiveTimeSigCode()); }
    int effectiveLength() const { return irregularLength != 0 ? irregularLength : barLength(); }
    int beatCount() const { return notation::timeSigCount(effectiveTimeSigCode()); }
    int beatUnit() const { return notation::timeSigUnit(effectiveTimeSigCode()); }
    int beatLength() const { return notationWholeTicks / beatUnit(); }
    int effectiveTimeSigCode(int fallback = TTimeSigClass::ts44) const
    {
        return timeSigCode == TTimeSigClass::tsNone ? fallback : timeSigCode;
    }

    // ---- rhythm-only display --------------------------------------------------------------------
    // Every measure of an editable part shows its rhythm only.
    bool isRhythmOnly(const TNotationPartList *parts) const;
    // The measures of the editable parts; with askMeasures only those that allow it.
    void setRhythmOnly(bool on, const TNotationPartList *parts, int style, bool askMeasures);

    // ---- chords ---------------------------------------------------------------------------------
    int chordCount() const { return chords->count(); }
    TNotationBarChord *chord(int i) const { return static_cast<TNotationBarChord *>(chords->at(i)); }
    int insertChord(TNotationBarChord *c);
    TNotationBarChord *findChord(int offset, bool jazz, int chordRow) const;
    int chordIndex(int offset, bool jazz, int chordRow) const;
    void deleteChord(int i) { chords->removeAt(i); }
    TNotationBarChord *takeChord(int i) { return static_cast<TNotationBarChord *>(chords->take(i)); }
    void clearChords() { chords->clear(); }
    int numberedChordCount() const;
    void clearChordTexts(bool jazz);
    void clearChordRange(bool jazz, int fromTick, int toTick);

    // ---- tempo changes ---------------------------------------------------------------------------
    // Sets the tempo from an offset on, replacing one at the same offset; the list stays in offset order.
    void setTempo(int offset, double quarterTempo);

    // ---- bar line -------------------------------------------------------------------------------
    int barLineX() const { return barLine->position.x; }
    int barLineWidth() const { return barLine->bounds.width(); }
    // The bar line's vertical extent, then its layout.
    void setBarLineExtent(int top, int bottom);
    void barLineExtent(int &top, int &bottom) const;

    // ---- spacing columns ------------------------------------------------------------------------
    int columnCount() const { return divisions->count(); }
    TNotationDivision *column(int i) const { return divisions->division(i); }
    TNotationDivision *nextColumn(int &index) const;
    int eventColumnCount() const;
    TNotationDivision *eventColumn(int n) const;
    TNotationDivision *eventColumnAt(int tick, int &ordinal) const;
    TNotationDivision *columnAfterTick(int tick) const;
    TNotationDivision *promptColumn(TNotationDivision *c, bool groupStart) const;
    void addSpacingColumns(TNotationSpacingList &spacing) const;
    void shiftTrailing(int dx);
    void spreadEvents(int dx);
    void shiftAfterKeySignature(int dx);
    void applyExtraSpace();
    void finishLayout(bool keepBarRests);

    // ---- layout ---------------------------------------------------------------------------------
    void layout(const TNotationPartList *parts, bool addEndColumn, bool widenEmpty, int fixedWidth, int minimumGap);
    using TNotationSymbolRefList::layout;
    // The spacing of the laid-out columns (proportional, or fixed columns of width fixedWidth).
    void spaceColumns(bool widenEmpty, int fixedWidth, int minimumGap);

    // ---- hit testing ----------------------------------------------------------------------------
    void hitTest(int x, int y, TNotationHit &hit);
    bool measureAtY(int y, int gap, int &index, bool &betweenStaves) const;

    TNotationBarLine *barLine;
    TNotationSymbolList *chords;
    // In offset order, one at an offset.
    QVector<TNotationTempo> tempos;
    TNotationBarDivisionList *divisions;
    TNotationDivision *endColumn = nullptr;
    TNotationSystem *system = nullptr;
    qint32 notesStartX = 0;
    qint32 endX = 0;
    qint32 barLineType = blSingle;
    QString beamGrouping;
    QString beatGrouping;
    qint32 irregularLength = 0;
    bool timeSigCopyPrev = true;
    qint32 timeSigCode = TTimeSigClass::ts44;
    qint32 actualLength = 0;
    bool drawClefs = false;
    bool clefsChanged = false;
    bool drawKeys = false;
    bool keysChanged = false;
    bool repeatLeft = false;
    bool repeatRight = false;
    // How often the passage that ends with the right repeat is played; 0 the usual twice.
    qint32 repeatTimes = 0;
    // An ending (a volta bracket) that starts with this bar, with its numbers ("1", "1, 2"), and one that
    // ends with it, closed by a hook unless it is left open (the last ending).
    bool endingStarts = false;
    QString endingStartNumber;
    bool endingStops = false;
    QString endingStopNumber;
    bool endingOpen = false;
    bool tiesOut = false;
    bool drawTimeSig = false;
    bool timeSigChanged = false;
};
