#pragma once
// What the reference panels of lesson pages share: their number-list parameters, the guard under which
// they refill a list, catalogue texts that may be rich text, how their staves are set up, and how they
// stop and start what they play.
#include "soundmidi/midiplaynote.h"
#include "ui/uiutils.h"

#include <QList>
#include <QString>

class QTextEdit;
class TListWidget;
class TNotation;

namespace panels {

// The numbers of a number-list parameter: parts separated by ",", blanks around a part ignored, parts
// that are not whole numbers dropped.
QList<int> parseNumbers(const QString &text);
// The numbers joined by "," without blanks; empty for none.
QString joinNumbers(const QList<int> &numbers);

// A list being refilled: repainting suspended and the list's `updating` flag set for the scope, so that
// the panel's handlers that follow the list's current row can tell a refill from a choice. Signals
// still flow; the refill shows its result once, after the guard.
class ListRefill
{
public:
    explicit ListRefill(TListWidget *list);
    ~ListRefill();
    ListRefill(const ListRefill &) = delete;
    ListRefill &operator=(const ListRefill &) = delete;

private:
    TListWidget *m_list;
    bool m_wasUpdating;
    TUpdatesDisabler m_updates;
};

// The rhythm naming setting of the program (0 UK names, 1 US names; 0 when unset).
int rhythmNaming();

// Shows a catalogue text in a text view: as rich text when it looks like rich text, else as it stands.
void setCatalogueText(QTextEdit *view, const QString &text);

// A panel's staff: one system with the given justification and no time signature; a select-to-play
// staff plays what is clicked by itself.
void setUpStaff(TNotation *staff, int justification, bool selectToPlay);

// Stops the MIDI player.
void stopMidi();
// Stops MIDI and wave playback. The input devices, which other listeners may use, stay as they are.
void stopSound();
// Stops the MIDI player and plays the notes from their start with the staff (may be null) following
// the play position.
void playNotes(const TMidiPlayNoteList &notes, TNotation *follower);

} // namespace panels
