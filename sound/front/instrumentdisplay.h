#pragma once
// What the note-input hub needs of an on-screen instrument (piano, guitar, solfege ladder), declared
// here so that the sound layer never includes the instruments: the instrument shows notes played
// elsewhere and spells its labels as the question expects (TInstrumentDisplay), and it reports what the
// student plays through an events object it owns (TInstrumentEvents), which the hub connects to.
#include "theory/notename.h"

#include <QObject>

class TInstrumentEvents : public QObject
{
    Q_OBJECT
public:
    explicit TInstrumentEvents(QObject *parent = nullptr) : QObject(parent) {}

signals:
    // The piano: velocity 0 is a release.
    void pianoEvent(TNoteName noteName, int octave, int velocity);
    void guitarEvent(TNoteName noteName, int octave, bool noteOn);
    void solfegeEvent(TNoteName noteName, int octave, bool noteOn);
};

class TInstrumentDisplay
{
public:
    virtual ~TInstrumentDisplay();

    // Shows and removes a pressed key, fret or step for a note played on another source.
    virtual void pressNote(const TPitch &pitch, bool pressed) = 0;
    virtual void releaseNote(const TPitch &pitch) = 0;
    // Spelling of the labels: pitch class -> note name, and sharps or flats for the rest.
    virtual void setNoteSpellings(const TPitchClassSpelling &spellings) { Q_UNUSED(spellings) }
    virtual void setTreatAsSharp(bool sharp) { Q_UNUSED(sharp) }
    // The events object the instrument emits through; it must live as long as the instrument (a child
    // of the instrument's widget), so that the hub forgets the instrument when it goes.
    virtual TInstrumentEvents *instrumentEvents() = 0;
};
