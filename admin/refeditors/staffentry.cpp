/*
 * Sets up a score with one editable part per clef and reads or replaces the notes of a part's
 * first measure (voice 0) as play strings. setUpStaff must run before the others, which look parts
 * up by index and, when none is found, return an empty string or do nothing. sameSpelling and
 * staffPlayString both parse play strings into MIDI note lists, so comparing and stripping rests
 * work on notes rather than on text.
 */
#include "admin/refeditors/staffentry.h"

#include "notation/notationentry.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationscore.h"
#include "notation/notationtypes.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/playstring.h"

namespace refeditors {

void setUpStaff(TNotation *notation, const QList<int> &clefs, bool chords)
{
    TNotationScore *score = notation->score();
    // With chords, the content is centred and the last event gets no trailing space; single notes
    // start from the left.
    score->justified = chords ? bkSingleMiddle : bkSingleLeft;
    score->spaceLastEvent = !chords;
    if (chords) {
        score->setOption(eoChordBaseNotes, true);
        score->defaultTimeSig = 8;
    } else {
        // The bar-length check is turned off only for single notes; chord mode leaves it as the
        // score has it.
        score->setOption(eoCheckBarLength, false);
    }
    score->setOption(eoFillEmptyWithRests, false);
    score->setOption(eoAllowDelete, true);
    // Each clef adds its own part, so an empty list adds none and the other functions then find no
    // part.
    for (int clef : clefs) {
        TNotationPart *part = score->addPart(-1);
        part->setClefType(clef);
        part->timeSigDraw = false;
        part->editable = true;
    }
    // The bar and the refresh come after every option and part is in place.
    score->addBar(-1);
    score->refresh();
}

QString staffPlayString(TNotation *notation, int part)
{
    TNotationPart *p = notation->score()->part(part);
    if (!p)
        return QString();
    // The rests that complete a bar are no notes of a scale or chord.
    const QString text = p->playString(0);
    TMidiPlayNoteList notes;
    appendPlayString(notes, text, false);
    bool rests = false;
    // Walks backwards so that removing an entry does not shift the entries still to be checked.
    for (int i = notes.size() - 1; i >= 0; --i)
        if (notes.at(i).isRest()) {
            notes.removeAt(i);
            rests = true;
        }
    // The string is rebuilt only when a rest was dropped, so text without rests comes back exactly
    // as the score gave it. For example, two notes followed by a filling rest come back as just
    // the two notes.
    return rests ? notesToPlayString(notes, false) : text;
}

void setStaffPlayString(TNotation *notation, int part, const QString &playString)
{
    TNotationPart *p = notation->score()->part(part);
    // A part without measures has nowhere to put the notes.
    if (!p || p->count() == 0)
        return;
    TNotationMeasure *measure = p->measureAt(0);
    // Clearing first makes this a replacement; without it the notes would be added after those
    // already shown.
    measure->voice(0)->clear();
    measure->voice(0)->addPlayString(playString, 0);
    notation->score()->refresh();
}

void setStaffEditable(TNotation *notation, bool editable, bool chords)
{
    // Entry off turns off the mouse mode as well as the widget itself.
    notation->setMouseMode(editable ? (chords ? mmEditingChords : mmEditingNotes) : mmNothing, true);
    if (TNotationPrompt *prompt = notation->score()->prompt()) {
        prompt->duration = 1;
        prompt->visible = editable;
    }
    notation->setEnabled(editable);
}

bool sameSpelling(const QString &a, const QString &b)
{
    TMidiPlayNoteList first;
    TMidiPlayNoteList second;
    appendPlayString(first, a, false);
    appendPlayString(second, b, false);
    return notesEqual(first, second, false);
}

} // namespace refeditors
