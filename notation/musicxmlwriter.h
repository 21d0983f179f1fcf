#pragma once
// The MusicXML exporter: a notation score as a MusicXML 2.0 score-partwise document, one MusicXML part of
// one staff per model part, in the model's own time base (2400 divisions to the quarter note, so every
// duration is the event's length in ticks). It writes notes, grace notes, rests, chords, voices, ties,
// tuplets, beams, clefs (changes inside a measure too), keys, time signatures, staff lines, octave
// transpositions, repeats, endings and the tempi; the rest of the model has no place there.
#include "notation/notationtypes.h"
#include "notation/notationxml.h"

#include <QVector>

class TNotationBar;
class TNotationEvent;
class TNotationMeasure;
class TNotationPart;
class TNotationScore;
class TNotationVoice;

class TMusicXmlWriter : public TNotationXmlWriter
{
public:
    // The device is opened and owned by the caller.
    explicit TMusicXmlWriter(QIODevice *device);
    ~TMusicXmlWriter() override;

    // Writes the whole document; false when the device did not take all of it. Beams, shown accidentals and
    // dot places are layout's work: they come from shown, a laid-out copy of the score (the score itself
    // when none is given).
    bool write(const TNotationScore *score, const TNotationScore *shown = nullptr);

private:
    void writeScorePart(const TNotationPart *part, int index);
    void writePart(const TNotationPart *part, int index);
    void writeMeasure(int partIndex, const TNotationMeasure *measure, int measureIndex,
                      const TNotationMeasure *previous);
    void writeAttributes(const TNotationMeasure *measure, const TNotationMeasure *previous);
    void writeClef(int clefType, int clefShift);
    // The measure's clef changes where they stand, with the cursor (divisions) at the end of its last voice.
    void writeClefChanges(const TNotationMeasure *measure, int cursor);
    // The repeat and ending of the bar's start (left) or end.
    void writeBarline(const TNotationBar &bar, bool left);
    // The grace notes of an event that stand before it, or after it.
    void writeGraces(const TNotationMeasure *measure, const TNotationEvent *event, const QString &voiceText,
                     bool after);
    // The octaves a measure's clef writes its notes away from where the model places them (its 8).
    static int writtenOctaveShift(const TNotationMeasure *measure);
    // The octaves the part sounds away from the written notes of a measure.
    int soundingOctaves(const TNotationMeasure *measure) const;
    // The first measure of the first part carries the tempo the score starts in.
    void writeOpeningTempo(const TNotationMeasure *measure);
    // The bar's tempo changes before a point of the measure (ticks), with the cursor at position.
    void writePendingTempi(int position, int before);
    // A metronome mark of quarter notes at an offset into the measure (ticks, which are divisions here),
    // with the sound element's exact tempo when asked.
    void writeTempo(double quarterTempo, int offset, bool exact);
    void writeVoice(int partIndex, const TNotationMeasure *measure, const TNotationVoice *voice, int voiceIndex,
                    int &runningLength);
    void writeEvent(int partIndex, const TNotationMeasure *measure, const TNotationVoice *voice, int eventIndex,
                    int voiceIndex, int &runningLength);
    // The event before one of a voice: the voice's previous event or the last of the same voice in the
    // part's previous measure.
    const TNotationEvent *previousEvent(const TNotationMeasure *measure, int voiceIndex, int eventIndex) const;

    // The event of the laid-out score at the same place, or the event itself.
    const TNotationEvent *shownEvent(int partIndex, int voiceIndex, int eventIndex,
                                     const TNotationEvent *event) const;

    const TNotationScore *m_score = nullptr;
    const TNotationScore *m_shown = nullptr;
    const TNotationPart *m_part = nullptr;
    int m_measureIndex = 0;
    int m_partIndex = 0;
    // The tempo changes of the current bar not written yet, in offset order.
    QVector<TNotationTempo> m_pendingTempi;
};

namespace notation {
// The MusicXML note type of a model note value; empty for value 0 and codes without one.
QString musicXmlTypeText(int value);
} // namespace notation
