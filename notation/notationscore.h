#pragma once
// The notation document. It sets up the notation fonts, keeps the highlighted symbols, the hit record,
// the mouse mode and the zoom, and plays its play tracks on the MIDI player.
#include "notation/notationhit.h"
#include "notation/notationsymbol.h"

#include <QObject>

class TNotationScore : public QObject
{
    Q_OBJECT
public:
    explicit TNotationScore(QObject *parent = nullptr);
    ~TNotationScore() override;

    // Events of the play tracks of all parts and their length in milliseconds.
    void setPlayEvents(int eventCount, int lengthMs);
    int playEventCount() const { return m_eventCount; }

    // Plays every part from the start on the MIDI player, after stopping MIDI and wave playback,
    // with the score as the player's notation receiver. False when there was no event (nothing plays).
    virtual bool playAll();

    int lastNotationTicks() const { return m_lastTicks; }

    int mouseMode() const { return m_mouseMode; }
    void setMouseMode(int mode) { m_mouseMode = mode; }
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

private:
    void notationCallback(int ticks);

    int m_eventCount = 0;
    int m_lengthMs = 0;
    int m_lastTicks = -1;
    int m_mouseMode = mmNothing;
    QColor m_highlightColour = Qt::blue;
    TNotationSymbolRefList m_highlights;
    TNotationHit m_hit;
    int m_zoom = 100;
    int m_editOptions = 11;
};
