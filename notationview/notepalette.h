#pragma once
// The note palette: tool buttons that choose what the next note entered into a score will be (duration,
// dots, rest, accidental, tie, tuplet, voice) plus two zoom requests. It never edits a score: every change
// ends in selectionChanged, which the notation widget turns into its input prompt.
//
// Hosts: build it embedded (parent only) or floating (options, parent, window flags: it then follows its
// parent window), choose a layout with setButtonLayout, enable buttons with setOptions and start each
// question with selectDuration; attach it with TNotation::setNotePalette.
//
//     auto *palette = new TfrmNotePalette(this);
//     palette->setButtonLayout(TfrmNotePalette::V5Horizontal);
//     palette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
//     notation->setNotePalette(palette);
//     palette->selectDuration(1);                 // per question
#include "notationview/notationwidget.h"
#include "ui/velnorform.h"

class INotationReader;
class INotationWriter;
class QButtonGroup;
class QGridLayout;
class QToolButton;

// The palette's buttons as a mask (one bit per button) and the tuplet ratio. A mask describes either the
// enabled or the checked buttons. In the notation format each bit is the yes/no attribute of its name.
class TNotePaletteOptions
{
public:
    enum Bit : qint32 {
        Rest = 0x00001,        // "rest"
        Dot1 = 0x00002,        // "dot-1"
        Dot2 = 0x00004,        // "dot-2"
        Voice1 = 0x00008,      // "voice-1"
        Voice2 = 0x00010,      // "voice-2"
        Tie = 0x00020,         // "tie"
        Tuplet = 0x00040,      // "tuplet"
        Zoom = 0x00080,        // "zoom": both zoom buttons
        Natural = 0x00100,     // "natural"
        Sharp = 0x00200,       // "sharp"
        Flat = 0x00400,        // "flat"
        DoubleSharp = 0x00800, // "double-sharp"
        DoubleFlat = 0x01000,  // "double-flat"
        Breve = 0x02000,       // "note-5"
        Whole = 0x04000,       // "note-1"
        Half = 0x08000,        // "note-2"
        Quarter = 0x10000,     // "note-4"
        Eighth = 0x20000,      // "note-8"
        Sixteenth = 0x40000,   // "note-16"
        ThirtySecond = 0x80000, // "note-32"
        Accidentals = 0x01f00,
        Durations = 0xfe000
    };
    // The masks hosts enable.
    enum HostMask : qint32 {
        // Whole note, the five accidentals, voice 1: most drill windows, the chord and scale catalogue editors.
        DefaultMask = 0x5f08,
        // Clef transposition: every button but voice 2, tie and zoom.
        OneVoiceMask = 0xfff4f,
        // Chord progression: as OneVoiceMask without the thirty-second; its grid adds the voices per question.
        ChordProgressionMask = 0x7ff4f,
        // Instrument transposition with melodies: breve to sixteenth, the single dot (the melodies' rhythms
        // hold dotted notes), rest, voice 1, tuplet, accidentals.
        MelodyMask = 0x7ff4b,
        // Library questions and the administrators' notation editor: every button but zoom.
        AllButZoomMask = 0xfff7f,
        // The content authors' notation editor.
        AllMask = 0xfffff
    };

    TNotePaletteOptions() = default;
    // The mask with the ratio 3:2.
    explicit TNotePaletteOptions(qint32 mask) : mask(mask) {}

    // True when any of the bits is set.
    bool isSet(qint32 bits) const { return (mask & bits) != 0; }
    void set(qint32 bits, bool on) { mask = on ? (mask | bits) : (mask & ~bits); }
    // Voice 2 tests Voice2, any other voice Voice1.
    bool voiceEnabled(int voice) const { return isSet(voice == 2 ? Voice2 : Voice1); }
    void setVoiceEnabled(int voice, bool on) { set(voice == 2 ? Voice2 : Voice1, on); }
    bool isVoice2Only() const { return isSet(Voice2) && !isSet(Voice1); }

    // Reads the element the reader stands on (its attributes, then on to its end); an error text, empty on
    // success. Unknown attributes and a tuplet number outside 2 to 16 are errors.
    QString read(INotationReader *reader, const QString &elementName);
    // Writes the element: the set bits as "yes", the ratio when the tuplet bit is set.
    void write(INotationWriter *writer, const QString &elementName) const;

    bool operator==(const TNotePaletteOptions &o) const
    {
        return mask == o.mask && tupletLeft == o.tupletLeft && tupletRight == o.tupletRight;
    }
    bool operator!=(const TNotePaletteOptions &o) const { return !(*this == o); }

    qint32 mask = 0;
    // tupletLeft notes in the time of tupletRight.
    qint32 tupletLeft = 3;
    qint32 tupletRight = 2;
};

class TfrmNotePalette : public TVelnorShowForm, public INotePalette
{
    Q_OBJECT
    Q_PROPERTY(Layout buttonLayout READ buttonLayout WRITE setButtonLayout)
public:
    enum Layout {
        // Six rows of four with the zoom buttons (also for any value above 4).
        V4Vertical = 0,
        // Two rows of ten: durations, dots and rest; accidentals, breve, tie, tuplet and voices.
        V5Horizontal = 1,
        // V5Horizontal showing only the five accidentals.
        V5AccsAll = 2,
        // Only sharp, flat, double sharp and double flat.
        V5AccsNoNatural = 3,
        // The five accidentals and the two voices.
        V5AccsAllVoices = 4
    };
    Q_ENUM(Layout)

    // Embedded in its host's layout; options DefaultMask.
    explicit TfrmNotePalette(QWidget *parent = nullptr);
    // Floating: a window beside its parent that moves, shows and hides with it.
    TfrmNotePalette(const TNotePaletteOptions &options, QWidget *parent, Qt::WindowFlags flags);
    ~TfrmNotePalette() override;

    Layout buttonLayout() const { return m_layout; }
    void setButtonLayout(Layout layout);

    // Enables exactly the buttons of the mask and takes the ratio; checks the first enabled duration (whole,
    // half ... thirty-second, breve; whole when none) and voice 2 only when it alone is enabled. Accidentals,
    // dots, rest, tie and tuplet keep their state. Emits nothing.
    void setOptions(const TNotePaletteOptions &options);
    // Clears every choice and checks the duration (1 whole ... 32, 5 breve), enabled or not; an id without
    // a button (-1) leaves none, which switches note entry off. Emits.
    void selectDuration(int duration);
    // Shows a duration and dot count chosen in the score: the duration only when its button is enabled,
    // the dot when enabled (0 unchecks). Emits.
    void setDurationAndDots(int duration, int dots);
    // Enables the voice buttons; voice 2 is checked exactly when it alone is allowed. Emits when the
    // checked voice changed.
    void setVoicesEnabled(bool voice1, bool voice2);
    void setRestEnabled(bool on);
    // Unchecks tie and tuplet; emits nothing.
    void clearTieAndTuplet() override;
    // Enables the durations whose plain length fits the beat groups of the meter (a time-signature code;
    // a grouping text that gives no groups means the meter's default grouping); keeps the checked duration
    // when it fits, else checks the longest fitting one up to the whole note. Emits.
    void enableDurationsForTimeSignature(int timeSig, const QString &grouping);
    // Keypad keys (with Qt::KeypadModifier) and Ctrl with +, =, - or 3; true when the key is one of them.
    bool handleKey(QKeyEvent *event) override;

    // The enabled, or the checked, buttons with the current ratio (zoom never counts as checked).
    TNotePaletteOptions enabledOptions() const;
    TNotePaletteOptions pressedOptions() const;
    // Checks the enabled buttons a pressed mask names (after an emitted selectDuration(-1)) and takes its
    // ratio when it presses the tuplet; emits nothing.
    void setPressed(const TNotePaletteOptions &options);
    void emitSelection();

    // The elements "palette-enabled" and "palette-pressed" as children of the element the reader stands
    // on; an error text, empty on success. writeState also ends the element the caller started.
    QString readState(INotationReader *reader);
    void writeState(INotationWriter *writer) const;

    bool isEmbedded() const { return m_embedded; }
    QToolButton *button(const char *objectName) const;

    // INotePalette
    QWidget *paletteWidget() override { return this; }
    void reportSelection() override { emitSelection(); }
    void selectDurationAndDots(int noteValue, int dots) override { setDurationAndDots(noteValue, dots); }
    void enableVoices(bool first, bool second) override { setVoicesEnabled(first, second); }
    bool keepsOwnVisibility() const override { return m_embedded; }

    void retranslate() override;

signals:
    // voice 1 or 2; notePressed the checked duration or -1; dots 0-2; accPressed 1 double flat ... 5 double
    // sharp or 0; the ratio while the tuplet is checked, else 0 and 0.
    void selectionChanged(int voice, int notePressed, int dots, bool restPressed, int accPressed, int tupletLeft,
                          int tupletRight, bool tied);
    void zoomIn();
    void zoomOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void accReleased(int id);
    void dotReleased(int id);
    void noteReleased();
    void voiceReleased();
    void on_btnRest_toggled();
    void on_btnTie_toggled();
    void on_btnTuplet_released();
    void on_btnZoomIn_released();
    void on_btnZoomOut_released();

private:
    void construct(const TNotePaletteOptions &options);
    QToolButton *makeButton(const char *name, bool checkable);
    void arrange();
    void applyNoteRules();
    // Enabled unless the button itself was disabled (the palette's own enabled state does not count).
    bool isOn(const QToolButton *b) const;
    int checkedDuration() const;
    void pressAccidentalKey(QToolButton *b);
    void followParent();

    QButtonGroup *m_accidentalGroup;
    QButtonGroup *m_dotGroup;
    QButtonGroup *m_durationGroup;
    QButtonGroup *m_voiceGroup;
    int m_previousNote = 0;
    int m_tupletLeft = 3;
    int m_tupletRight = 2;
    bool m_updating = false;
    bool m_skipNextParentShow = true;
    bool m_embedded = true;
    Layout m_layout = V4Vertical;

    QGridLayout *m_grid = nullptr;
    QToolButton *btnRest, *btnDot1, *btnDot2, *btnVoice1, *btnVoice2, *btnTie, *btnTuplet, *btnZoomIn,
        *btnZoomOut, *btnNatural, *btnSharp, *btnFlat, *btnDblSharp, *btnDblFlat, *btnDur5, *btnDur1, *btnDur2,
        *btnDur4, *btnDur8, *btnDur16, *btnDur32, *btnHideSizeGrip;
};
