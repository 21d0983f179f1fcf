#pragma once
// The on-screen piano: a keyboard drawn from key images on which the student answers by clicking
// keys. Presses and releases leave as pianoEvent (velocity 0 is a release), which the note-input hub
// turns into note events; keys are drawn down while they are among the keys down, which the drill
// (through the screen devices) and the hub (notes from other sources) fill.
//
// TPianoWidget holds the key model, the hit test, the mouse handling and the drawing;
// TPianoWidgetDesktop loads the key images for the screen, scales the keyboard to the screen and has
// a one-octave mode; TPianoWidgetMobile is the touch form inside a scroll area, laid out by the
// skin's size class.
#include "instruments/devices/toolwindow.h"
#include "sound/front/instrumentdisplay.h"
#include "sound/front/keynote.h"

#include <QFont>
#include <QPointer>
#include <QImage>
#include <QSize>
#include <QVector>

class QScrollArea;

class TPianoWidget : public TToolWindow, public TInstrumentDisplay
{
    Q_OBJECT
    Q_PROPERTY(bool treatAsSharp READ treatAsSharp WRITE setTreatAsSharp)
    Q_PROPERTY(bool sticky READ sticky WRITE setSticky)
public:
    explicit TPianoWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    bool treatAsSharp() const { return m_treatAsSharp; }
    void setTreatAsSharp(bool sharp) override;
    bool sticky() const { return m_sticky; }
    void setSticky(bool sticky) { m_sticky = sticky; }
    void setNoteSpellings(const TPitchClassSpelling &spellings) override;
    const TPitchClassSpelling &noteSpellings() const { return m_noteSpellings; }

    void clearHighlights();
    // A key given by the drill or the hub; removable false: the student's click cannot release it.
    void highlightNote(const TPitch &pitch, bool removable);
    void unhighlightNote(const TPitch &pitch);
    void highlightNotes(const TPitchList &pitches, bool firstNoteRemovable);
    // Appends the pitches of the keys down that the list does not hold yet.
    void highlightedPitches(TPitchList &pitches) const;
    // The keys down in the order they went down; a key's latched flag is its removable flag.
    const TKeyNoteList &keysDown() const { return m_keysDown; }

    // TInstrumentDisplay: notes played on another source.
    void pressNote(const TPitch &pitch, bool pressed) override { highlightNote(pitch, pressed); }
    void releaseNote(const TPitch &pitch) override { unhighlightNote(pitch); }
    TInstrumentEvents *instrumentEvents() override { return m_events; }

    int lowKey() const { return m_lowKey; }
    int highKey() const { return m_highKey; }
    // The white keys from the lowest to the highest key (50 for the full keyboard, 8 for an octave).
    int whiteKeyCount() const;
    int whiteKeyWidth() const { return m_whiteKeyWidth; }
    int whiteKeyHeight() const { return m_whiteKeyHeight; }
    int blackKeyWidth() const { return m_blackKeyWidth; }
    int blackKeyHeight() const { return m_blackKeyHeight; }
    // Pixels by which a black key starts left of the white key above it.
    int blackKeyOffset(int noteNumber) const;
    // Where a key is drawn, in widget pixels (an empty rectangle for a key not shown).
    QRect keyRect(int noteNumber) const;
    // The key under a point of the widget with the velocity of a click there.
    TKeyNote keyAt(int x, int y) const;

    static bool isWhiteKey(int noteNumber) { return (2741 >> (noteNumber % 12)) & 1; }

signals:
    void pianoEvent(TNoteName noteName, int octave, int velocity);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    int keyDownIndex(int noteNumber) const;
    // The key numbers of the white keys shown, left to right.
    QVector<int> whiteKeys() const;

    int m_highKey = TKeyNote::highestKey;
    int m_lowKey = TKeyNote::lowestKey;
    TPitchClassSpelling m_noteSpellings;
    bool m_oneOctave = false;
    bool m_sticky = false;
    bool m_treatAsSharp = false;
    QImage m_blackDownImage;
    QImage m_blackUpImage;
    QImage m_whiteDownImage;
    QImage m_whiteUpImage;
    int m_blackKeyWidth = 0;
    int m_blackKeyHeight = 0;
    int m_whiteKeyWidth = 0;
    int m_whiteKeyHeight = 0;
    int m_keyGap = 0;
    QFont m_labelFont;
    TKeyNoteList m_keysDown;

private:
    TInstrumentEvents *m_events = nullptr;
};

class TPianoWidgetDesktop : public TPianoWidget
{
    Q_OBJECT
    Q_PROPERTY(bool oneOctave READ oneOctave WRITE setOneOctave)
public:
    explicit TPianoWidgetDesktop(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    bool oneOctave() const { return m_oneOctave; }
    void setOneOctave(bool oneOctave);

    // Lays the keyboard out for the screen the window is on (skipped when screen and scale are those
    // of the last layout, unless forced).
    void updateLayout(bool force);
    // The same for a given screen size and image scale; what updateLayout does once they are known.
    void layoutFor(const QSize &screenSize, double scale, bool force);
    double layoutFactor() const { return m_factor; }
    // The factor by which a keyboard of that width is shrunk to fit a screen of that size: 75 % of a
    // screen wider than 1280 pixels, else the screen width less 50; the key picture no taller than a
    // quarter of the screen. Never more than 1.
    static double fitFactor(const QSize &screenSize, int keyboardWidth, int whiteKeyImageHeight);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadImages(double scale);

    QImage m_sourceBlackDown;
    QImage m_sourceBlackUp;
    QImage m_sourceWhiteDown;
    QImage m_sourceWhiteUp;
    QSize m_screenSize = QSize(-1, -1);
    double m_scale = 0.0;
    double m_factor = 1.0;
    bool m_shownOnce = false;
};

class TPianoWidgetMobile : public TPianoWidget
{
    Q_OBJECT
public:
    explicit TPianoWidgetMobile(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setScrollArea(QScrollArea *scrollArea);
    // The x the scroll area is asked to show: the middle key with no key down, the only key down, or
    // the middle of the keys down when they fit the viewport (else the lowest).
    int scrollTarget(int viewportWidth) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutKeys();

    QPointer<QScrollArea> m_scrollArea;
};
