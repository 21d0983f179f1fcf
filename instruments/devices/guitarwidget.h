#pragma once
// The on-screen guitar: a six-string, twenty-fret fretboard in standard tuning on which the student
// answers by pressing a string at a fret (guitarEvent). Notes given by the drill and notes played on
// other sources show as round marks labelled with the note name; a pitch is shown at the highest
// string that carries it.
//
// TGuitarWidget holds the fretboard model, the marks, the hit test, the press and release logic and
// the painting; TGuitarWidgetDesktop picks its picture for the screen's pixel ratio, scales itself to
// the screen and shows a black mark under the mouse; TGuitarWidgetMobile sits in a scroll area and
// follows the skin's size class.
#include "instruments/devices/toolwindow.h"
#include "sound/front/instrumentdisplay.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>

class QAbstractScrollArea;

struct TGuitarNote {
    bool removable = false;
    // 0 high E ... 5 low E; -1 none.
    int string = -1;
    // 0 open string, 1 to 20; -1 none.
    int fret = -1;
    TPitch pitch = TPitch::none();
    QString name;

    bool samePosition(const TGuitarNote &other) const { return string == other.string && fret == other.fret; }
};

class TGuitarWidget : public TToolWindow, public TInstrumentDisplay
{
    Q_OBJECT
    Q_PROPERTY(bool treatAsSharp READ treatAsSharp WRITE setTreatAsSharp)
public:
    static constexpr int stringCount = 6;
    static constexpr int fretCount = 21;
    // Open-string note numbers relative to middle C, high E first.
    static constexpr int stringOffsets[stringCount] = {4, -1, -5, -10, -15, -20};
    // Right edges of the open-string zone and of frets 1 to 20 on a picture 2386 pixels wide.
    static constexpr int fretTable[fretCount] = {94,   279,  456,  626,  778,  926,  1072, 1204, 1328, 1440, 1552,
                                                 1664, 1762, 1862, 1950, 2034, 2113, 2187, 2259, 2323, 2386};
    static constexpr double fretTableWidth = 2386.0;

    explicit TGuitarWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    virtual void clearHighlights();
    void setNoteSpellings(const TPitchClassSpelling &spellings) override;
    const TPitchClassSpelling &noteSpellings() const { return m_noteSpellings; }
    bool treatAsSharp() const { return m_treatAsSharp; }
    void setTreatAsSharp(bool sharp) override;
    bool sticky() const { return m_sticky; }
    void setSticky(bool sticky) { m_sticky = sticky; }

    // Marks the pitch's position unless it has none or is marked already; the mark keeps the pitch's
    // own spelling.
    void highlightNote(const TPitch &pitch, bool removable);
    void unhighlightNote(const TPitch &pitch);
    void highlightNotes(const TPitchList &pitches, bool firstRemovable);
    // Appends the pitches of the marks that the list does not hold yet.
    void highlightedPitches(TPitchList &pitches) const;
    const QList<TGuitarNote> &marks() const { return m_marks; }

    void pressNote(const TPitch &pitch, bool removable) override { highlightNote(pitch, removable); }
    void releaseNote(const TPitch &pitch) override { unhighlightNote(pitch); }
    TInstrumentEvents *instrumentEvents() override { return m_events; }

    // The position of a pitch (string -1 when it has none): the highest string that carries it.
    static TGuitarNote notePosition(const TPitch &pitch);
    // The pitch at a position, spelled by the map or the sharp flag.
    TGuitarNote spellPosition(int string, int fret) const;
    // The position under a point; string -1 outside the six string bands, fret -1 right of the last.
    TGuitarNote positionAt(int x, int y) const;
    // The note number at a string and a fret below fretLimit, else -1.
    static int noteNumberAt(int string, int fret, int fretLimit = fretCount);
    int indexOfNote(const TGuitarNote &note) const;
    // The rectangle of a mark's button at a position, in widget pixels.
    QRect markRect(int string, int fret) const;

    int fretRight(int index) const { return m_fretRight[index]; }
    float stringSpacing() const { return m_stringSpacing; }
    int stringTop() const { return m_stringTop; }
    QSize buttonSize() const { return m_buttonSize; }

signals:
    void guitarEvent(TNoteName noteName, int octave, bool noteOn);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    void addNote(const TGuitarNote &note);
    void removeNote(const TGuitarNote &note);
    void drawNote(QPainter &painter, const TGuitarNote &note, const QPixmap &button) const;
    void setFretGeometry(int width, double scale);

    TPitchClassSpelling m_noteSpellings;
    bool m_sticky = false;
    bool m_treatAsSharp = false;
    int m_fretRight[fretCount] = {};
    float m_stringSpacing = 0;
    int m_stringTop = 0;
    QPixmap m_picture;
    QSize m_size = QSize(-1, -1);
    QPixmap m_noteButton;
    QPixmap m_hoverButton;
    QSize m_buttonSize = QSize(-1, -1);
    bool m_firstNoteRemovable = false;
    QList<TGuitarNote> m_marks;

private:
    TInstrumentEvents *m_events = nullptr;
};

class TGuitarWidgetDesktop : public TGuitarWidget
{
    Q_OBJECT
public:
    explicit TGuitarWidgetDesktop(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setNoteSpellings(const TPitchClassSpelling &spellings) override;
    void setTreatAsSharp(bool sharp) override;
    const TGuitarNote &hoverNote() const { return m_hoverNote; }

    // Lays the guitar out for the window's screen and pixel ratio (skipped when both are those of the
    // last layout).
    void layoutGuitar();
    // The same for a given screen size (-1 by -1 for none) and pixel ratio.
    void layoutFor(const QSize &screenSize, double pixelRatio);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void respellHover();

    QPixmap m_guitarSource;
    QPixmap m_blueSource;
    QPixmap m_blackSource;
    TGuitarNote m_hoverNote;
    QSize m_screenSize = QSize(-1, -1);
    double m_pixelRatio = 0.0;
};

class TGuitarWidgetMobile : public TGuitarWidget
{
    Q_OBJECT
public:
    TGuitarWidgetMobile(QAbstractScrollArea *scrollArea, QWidget *parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    void setScrollArea(QAbstractScrollArea *scrollArea);
    // Lays the fretboard out again when the picture's width differs from the widget's.
    void layoutGuitar();
    // The x the scroll area is asked to show: the only mark's button, the middle between the outer
    // marks, or the middle of the fretboard.
    int scrollTarget() const;

public slots:
    void screenSizeChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QAbstractScrollArea> m_scrollArea;
};
