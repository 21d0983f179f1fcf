#pragma once
// Shared by the MusicXML tests: documents built around measure contents, and a compact text of what a
// score holds, so that tables can state the expected result of an import in one line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "soundmidi/midievent.h"
#include "theory/timesigtype.h"

#include <QVector>

class TNotationScore;
class TNotationVoice;

namespace musicxmltest {

// A score-partwise document of one part "P1" (the score-part's children given) whose measures are the
// given texts, numbered from firstNumber.
QByteArray partwise(const QStringList &measures, const QString &scorePartChildren = QString(), int firstNumber = 1);
// The attributes of a first measure: divisions, key (fifths), time and a treble clef.
QString firstAttributes(int divisions = 1, const QString &time = QStringLiteral("4/4"), int fifths = 0);
// A note element: pitch text ("C4", "F#5", "Bb3", or "r" for a rest), duration, type and extra children.
QString xmlNote(const QString &pitch, int duration, const QString &type, const QString &extra = QString());

// Per part "[clef key lines{brace}]" and its measures separated by " / "; a measure's voices by " ; ",
// each voice's stem ("^" up, "v" down) before its events; an event is its value, dots as ".", then
// "r" for a rest, "s" for a spacer or its notes joined by "+", a tuplet as "(3:2)" and a tie as "~".
// Parts are separated by " | ".
QString describe(const TNotationScore &score);
// Fills a voice from the event texts describe gives ("4.C#5+E5~ 8r 2s 8D5(3:2)"); false on a text it
// cannot read.
bool fillVoice(TNotationVoice *voice, const QString &events);
// A score of the given parts, each a list of measures, each measure's voices separated by " ; "; every bar
// in the time signature given.
void buildScore(TNotationScore &score, const QList<QStringList> &parts, int timeSig = TTimeSigClass::ts44);

// The MIDI file the score's play tracks make, and its events as read back from the file (empty when it does
// not read).
QByteArray midiFile(const TNotationScore &score);
QVector<TMidiEvent> midiFileEvents(const TNotationScore &score);
// The key number of a note-on event that sounds (velocity above 0), else -1.
int soundingKey(const TMidiEvent &event);

// The first line of an error text.
QString xmlErrorMessage(const QString &error);
// The error's line number ("Line N" of the location), -1 without one.
int errorLine(const QString &error);

// Where the external corpus lies; empty when it or its MusicXML suite is not there.
QString corpusRoot();
// xmllint over the files against the corpus's 2.0 schema (schema true) or its DTD, offline; its exit
// code, with its merged output in output when given.
int xmllint(const QString &root, const QStringList &files, bool schema, QString *output, int timeoutMs);

} // namespace musicxmltest
