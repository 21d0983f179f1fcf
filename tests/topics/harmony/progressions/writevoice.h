#pragma once
// Writing a student's answer into a chord progression window, as the tests of its drill do.
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "topics/harmony/progressions/choprodrillform.h"

// The student's notes of a voice (0 bass .. 3 soprano) written over the rests the grid left for it.
inline void writeVoice(TChoProDrillForm *form, int voice, const TMidiPlayNoteList &notes)
{
    TNotationScore *score = form->progression->score();
    const bool upper = voice >= 2;
    const int slot = voice == 3 || voice == 1 ? 0 : 1;
    for (int p = 0; p < score->partCount(); ++p) {
        TNotationPart *part = score->part(p);
        if ((part->clefType == TClefTypeClass::ctTreble) != upper)
            continue;
        for (int m = 0; m < part->measureCount(); ++m)
            if (TNotationVoice *v = part->measure(m)->voiceOrNull(slot))
                v->clearEvents();
        part->addPlayNotes(notes, score, slot, voice % 2 ? sdUp : sdDown, false);
        break;
    }
    form->progression->refresh();
}
