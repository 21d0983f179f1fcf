#pragma once
// The notation document: it owns the parts, the bars and the systems of the latest layout, the highlighted
// symbols, the hit record and the input prompt; it lays the score out into systems (bar defaults, bar
// spacing, line breaking and justification), paints the laid-out score on a canvas, resolves pointer
// positions into the hit record, and plays its play tracks on the MIDI player.
#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationsystem.h"

#include <QObject>

#include <climits>

class TNotationScore : public QObject
{
    Q_OBJECT
public:
    // System layout: one system with no, left, middle or full justification, or several.
    enum Justification { jSingleNone = bkSingleNone, jSingleLeft, jSingleMiddle, jSingle, jMulti };

    explicit TNotationScore(QObject *parent = nullptr);
    ~TNotationScore() override;

    // ---- contents -------------------------------------------------------------------------------
    TNotationPartList *parts() const { return m_parts; }
    int partCount() const { return m_parts->count(); }
    TNotationPart *part(int i) const { return m_parts->part(i); }
    // A part with the score's part defaults at index (appended for a negative or too large one).
    TNotationPart *addPart(int index = -1);
    int barCount() const { return m_bars->count(); }
    TNotationSymbolList *bars() const { return m_bars; }
    TNotationBar *barAt(int i) const { return static_cast<TNotationBar *>(m_bars->at(i)); }
    // Bar i, appending bars as needed (the first with the score's defaults, later ones like the previous).
    TNotationBar *bar(int index);
    int systemCount() const { return m_systems->count(); }
    TNotationSystem *system(int i) const { return static_cast<TNotationSystem *>(m_systems->at(i)); }
    TNotationSymbolList *systems() const { return m_systems; }
    TNotationPrompt *prompt() const { return m_prompt; }
    // Removes the parts, the bars and the systems; settings stay.
    void clear();

    // ---- layout and painting --------------------------------------------------------------------
    // Lays the score out; the pixel height and width of the result.
    virtual void layout(int &heightOut, int &widthOut);
    void refresh();
    // Every bar refers to the measure of its index in every part (measures are made where missing).
    void alignBarsAndParts();
    void applyBarDefaults();
    void layoutSystems(int width);
    void layoutBar(TNotationBar *bar, int index);
    void justifySystem(TNotationSystem *system, int extra);
    void distributeSpace(TNotationSystem *system, int extra);
    void paint(TCanvas *canvas, int visibleTop = INT_MIN / 2, int visibleBottom = INT_MAX / 2,
               int visibleLeft = INT_MIN / 2, int visibleRight = INT_MAX / 2);
    int toUnits(int pixels) const;
    int toPixels(int units) const;
    int pixelHeight() const;
    int pixelWidth() const;
    int totalBarWidth() const { return m_totalBarWidth; }
    void setViewportSize(int width, int height)
    {
        m_viewportWidth = width;
        m_viewportHeight = height;
    }

    // Resolves a point of the score (units) into the hit record.
    TNotationHit &resolve(int x, int y);

    // ---- playback -------------------------------------------------------------------------------
    // The play tracks of every playable part.
    void toPlayTracks(TMidiPlayTracks &tracks) const;
    // Events of the play tracks of all parts and their length in milliseconds.
    void setPlayEvents(int eventCount, int lengthMs);
    int playEventCount() const { return m_eventCount; }
    // Plays every part from the start on the MIDI player, after stopping MIDI and wave playback,
    // with the score as the player's notation receiver. False when there was no event (nothing plays).
    virtual bool playAll();
    int lastNotationTicks() const { return m_lastTicks; }

    // ---- view state -----------------------------------------------------------------------------
    int mouseMode() const { return m_mouseMode; }
    void setMouseMode(int mode);
    // Every highlighted symbol loses its highlight (in the foreground form while the mouse mode
    // highlights in the foreground) and leaves the list.
    void clearHighlights();
    TNotationSymbolRefList &highlights() { return m_highlights; }
    QColor highlightColour() const { return m_highlightColour; }
    void setHighlightColour(const QColor &colour) { m_highlightColour = colour; }
    TNotationHit &hit() { return m_hit; }

    // Per cent; 0 counts as 100.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom) { m_zoom = zoom; }
    void zoomIn();
    void zoomOut();

    // The edit option word note entry reads.
    int editOptions() const { return m_editOptions; }
    void setEditOptions(int options) { m_editOptions = options; }

    // ---- settings -------------------------------------------------------------------------------
    int margin = 10;
    int leftIndent = 0;
    int defaultTimeSig = TTimeSigClass::ts44;
    QString defaultBeamGrouping;
    QString defaultBeatGrouping;
    int defaultBarLineType = blSingle;
    int defaultClefType = TClefTypeClass::ctTreble;
    int defaultClefShift = 0;
    int defaultKeySigCount = 0;
    int defaultKeySigKind = kkNone;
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
    int justified = jSingleNone;
    bool spaceLastEvent = false;
    int measureMarginTop = 10;
    int measureMarginBottom = 10;
    int measureMinimumAbove = 40;
    int measureMinimumBelow = 40;
    int systemMarginTop = 10;
    int systemMarginBottom = 10;

private:
    void notationCallback(int ticks);
    TNotationSystem *newSystem(bool showNames);
    void layoutAllSystems(bool showNames, int width, int nameSpace);
    void layoutSingleSystem(bool showNames, int width);
    void breakSystems(bool showNames, int width);
    void evenOutLastSystem(int width);
    // Shows the clef and key at the start of a system (or restores the saved flags); lays the bar out again
    // when that changed them.
    void setBarStartFlags(TNotationBar *bar, bool clefs, bool keys);
    int barWidth(const TNotationBar *bar) const { return bar->endX; }

    TNotationPartList *m_parts;
    TNotationSymbolList *m_bars;
    TNotationSymbolList *m_systems;
    TNotationPrompt *m_prompt;
    int m_eventCount = 0;
    int m_lengthMs = 0;
    int m_lastTicks = -1;
    int m_mouseMode = mmNothing;
    QColor m_highlightColour = Qt::red;
    TNotationSymbolRefList m_highlights;
    TNotationHit m_hit;
    int m_zoom = 100;
    int m_editOptions = eoDefault;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_firstLeft = 0;
    int m_laterLeft = 0;
    int m_totalBarWidth = 0;
    bool m_laidOut = false;
};
