#pragma once
// TSelectNoteWidget, the note picker: a one-staff score on which a click writes the note under the
// pointer (mouse mode 3; with allowChords, mode 4 edits the chord of the event under the pointer), three
// accidental buttons that spell the next note flat, natural or sharp (ids 2, 0, 4 of the prompt's
// accidental code) and "Switch Clef" between treble and bass. It works on the first event of the first
// voice of the first measure of its one part.
//
// The range and starting-note forms show a TStartNoteRange with setStartNoteRange (clef 4: chosen from
// the range) or a note list with setNotes (clef 4: treble or bass by distance to their centres), follow
// noteClicked and read currentNote (which also becomes the range's starting note). With autoColor the
// note turns red while TStartNoteRange::validateStart finds fault with it, and the clef switch is
// enabled only while the range crosses middle C; setLowNote / setHighNote re-check at once.
#include "theory/notename.h"
#include "theory/pitchrange.h"
#include "soundmidi/midiplaynote.h"
#include "uiwidgets/tbuttongroup.h"

#include <QColor>
#include <QGroupBox>
#include <QString>

class QPushButton;
class QToolButton;
class TNotation;
class TNotationEvent;
class TNotationPart;

class TSelectNoteWidget : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool autoColor READ autoColor WRITE setAutoColor)
    Q_PROPERTY(bool allowClefChange READ allowClefChange WRITE setAllowClefChange)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool allowChords READ allowChords WRITE setAllowChords)
    Q_PROPERTY(bool mobileStyle READ mobileStyle WRITE setMobileStyle)
public:
    enum { AccidentalNone = 0, AccidentalFlat = 2, AccidentalSharp = 4 };

    explicit TSelectNoteWidget(QWidget *parent = nullptr);
    ~TSelectNoteWidget() override;

    // Shows the range's starting note on a new staff; clef 4 (ctNone) lets the picker choose.
    void setStartNoteRange(const TStartNoteRange &range, int clef);
    // Shows a chord or a line of notes on a new staff; the range goes back to its defaults.
    void setNotes(const TMidiPlayNoteList &notes, int clef);
    // The first note of the first event (nnNone, octave 0 without one); stored as the starting note.
    TPitch currentNote();
    void notes(TMidiPlayNoteList &out) const;
    void addNote(TNoteName noteName, int octave);
    void addNoteNumber(int number, bool sharps);
    void clearNotes();
    // Stores the current note as the starting note and returns the range's check, empty when it fits.
    QString startNoteError();
    void setLowNote(const TPitch &pitch);
    void setHighNote(const TPitch &pitch);
    void setNoteColor(const QColor &colour);
    // The space kept above and below the staff (the score's minimums; 40 by default); no relayout.
    void setStaffMargin(int margin);
    // Re-applies the colour and the clef switch's state, then lays out and repaints.
    void updateNote();

    const TStartNoteRange &startNoteRange() const { return m_range; }
    TNotation *notation() const { return m_note; }
    int clefType() const;
    QColor noteColor() const;

    bool autoColor() const { return m_autoColor; }
    void setAutoColor(bool on);
    bool allowClefChange() const { return m_allowClefChange; }
    void setAllowClefChange(bool allow);
    QString title() const { return QGroupBox::title(); }
    void setTitle(const QString &text) { QGroupBox::setTitle(text); }
    bool allowChords() const;
    void setAllowChords(bool on);
    bool mobileStyle() const { return m_mobileStyle; }
    void setMobileStyle(bool on);

    QToolButton *accidentalButton(int id) const;
    QPushButton *clefButton() const { return m_btnClef; }

signals:
    void noteClicked(TNoteName noteName, int octave);

private slots:
    void acc_clicked(int acc);
    void on_btnClef_clicked();
    void on_note_Clicked();

private:
    // The first event of the first voice of the first measure; with create, an empty one is made.
    TNotationEvent *firstEvent(bool create) const;
    // A cleared score with one new editable part drawn in black.
    TNotationPart *newPart();
    void setAccidentalCode(int code);

    TButtonGroup m_accidentals;
    bool m_allowClefChange = true;
    bool m_autoColor = false;
    bool m_mobileStyle = false;
    TStartNoteRange m_range;
    TNotationPart *m_part = nullptr;
    TNotation *m_note = nullptr;
    QPushButton *m_btnClef = nullptr;
};
