#pragma once
// The solfege ladder: a vertical ladder of six-sided rungs, one per syllable, from the top of the range
// down to do, the chromatic syllables set half-way between the natural ones. Each rung stands for a
// pitch in the current key; clicking one sends that pitch as solfegeEvent, and rungs light up when
// the drill or another note source shows a note.
#include "instruments/devices/toolwindow.h"
#include "records/catalogue/solfegesyllables.h"
#include "sound/front/instrumentdisplay.h"

#include <QColor>
#include <QList>
#include <QPolygon>
#include <QRect>

// The syllable set a ladder is built from, with the ladder window's three display flags.
struct TSolfegeLadderOptions {
    TSolfegeLadderOptions();
    explicit TSolfegeLadderOptions(const TSolfegeSyllables &syllables);

    // do's note name, the octave of the lowest do (doOctave), the octave count (octaves), the do style
    // and the note names of each degree form in the current key.
    TSolfegeSyllables syllables;
    bool ladderShown = false;
    bool ladderEnabled = true;
    bool ladderSticky = false;
};

struct TSolfegeRung {
    enum State { Normal = 0, Hover = 1, Down = 2 };

    bool natural = true;
    // A click may release the rung when it is down.
    bool removable = true;
    QPolygon shape;
    int state = Normal;
    TPitch pitch = TPitch::none();
    QString text;
    QRect bounds;
};

class TSolfegeWidget : public TToolWindow, public TInstrumentDisplay
{
    Q_OBJECT
public:
    explicit TSolfegeWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Releases every rung, takes the set, its enabled and shown flags, and rebuilds the rungs.
    void setSolfegeOptions(const TSolfegeLadderOptions &options);
    const TSolfegeLadderOptions &solfegeOptions() const { return m_options; }

    void clearHighlights();
    void highlightNote(const TPitch &pitch, bool removable);
    void unhighlightNote(const TPitch &pitch);
    void highlightNotes(const TPitchList &pitches, bool firstNoteRemovable);
    // Empties the list, then the pitches of the rungs down in the order they went down.
    void highlightedPitches(TPitchList &pitches) const;

    void pressNote(const TPitch &pitch, bool removable) override { highlightNote(pitch, removable); }
    void releaseNote(const TPitch &pitch) override { unhighlightNote(pitch); }
    TInstrumentEvents *instrumentEvents() override { return m_events; }

    const QList<TSolfegeRung> &rungs() const { return m_rungs; }
    const QList<int> &downRungs() const { return m_downRungs; }
    int hoverRung() const { return m_hoverRung; }
    // The first rung whose hexagon holds the point, -1 for none.
    int rungAt(const QPoint &point) const;

    static const QColor downColour;
    static const QColor greyColour;
    static const QColor lightGreyColour;

signals:
    void solfegeEvent(TNoteName noteName, int octave, bool noteOn);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildRungs();
    void addRung(int degree, int form, int octave, int x, int y);
    void hoverAt(const QPoint &point);
    void endHover();
    void releaseAll();
    int indexOfPitch(const TPitch &pitch) const;
    void putDown(int index);
    void release(int index);

    int m_hoverRung = -1;
    TSolfegeLadderOptions m_options;
    int m_rungWidth;
    int m_rungHalfHeight;
    int m_rungSpacing = 2;
    QPolygon m_rungShape;
    QList<TSolfegeRung> m_rungs;
    QList<int> m_downRungs;
    TInstrumentEvents *m_events = nullptr;
};
