#pragma once
// The 51 one-beat rhythm elements by element index (0 to 50): 18 fill a beat of simple time (a
// crotchet: 0-9 and 26-33), 33 a beat of compound time (a dotted crotchet: 10-25 and 34-50); 26 to 50
// begin with a rest. Codes spell the beat: C crotchet, Q quaver, S semiquaver, lower case the rest of
// that value, "." dots the value before it, "TTT" a quaver triplet ("tTT" with a rest first), "T5" and
// "T7" five and seven notes in the beat. Each element has an image ":/topics/a_rhyele/element_<n>.png"
// (and "@2x"), compiled in from the rhythm-element resource.
#include "soundmidi/midiplaynote.h"

#include <QString>

namespace rhythmelements {

const int elementCount = 51;

// Empty outside 0 to 50.
QString code(int index);
bool isSimpleTime(int index);
bool isCompoundTime(int index);
// ":/topics/a_rhyele/element_<n><suffix>.png".
QString imagePath(int index, const QString &suffix = QString());
// The element's notes (tuplets and dots included), every note at the semitone number given; empty for
// an index outside 0 to 50. 60 (middle C) sits on the middle line of the percussion clef.
TMidiPlayNoteList notes(int index, int noteNumber = 60);
// Registers the compiled-in element images (once).
void ensureImages();

} // namespace rhythmelements
