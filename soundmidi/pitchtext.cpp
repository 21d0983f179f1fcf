// The text forms of a pitch are play-string notes, so they are defined beside the play-string reader
// and writer rather than with the pitch type.
#include "soundmidi/midiplaynote.h"
#include "soundmidi/playstring.h"
#include "theory/notename.h"

QString TPitch::toText() const
{
    if (isNone())
        return QString();
    TMidiPlayNoteList list;
    appendPitch(list, *this, 4, 0);
    return notesToPlainPlayString(list, false);
}

QString TPitch::toPlayText(int durationValue) const
{
    if (isNone())
        return QString();
    TMidiPlayNoteList list;
    appendPitch(list, *this, durationValue, 0);
    return notesToPlayString(list, false);
}

TPitch TPitch::fromText(const QString &text, bool parserFlag)
{
    TMidiPlayNoteList list;
    parsePlayString(list, text, parserFlag);
    for (const TMidiPlayNote &note : list) {
        if (note.isSounding() && note.noteName != TNoteNameClass::nnNone)
            return note.pitch();
    }
    return TPitch::none();
}
