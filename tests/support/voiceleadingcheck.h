#pragma once
// The rules of four-part writing, stated here on their own: a checker that reads nothing but the
// pitches of a chord progression (MIDI note numbers of bass, tenor, alto and soprano per chord) and
// names every fault it finds. It shares no code with the generators, so a test can hold whatever
// they write against it: chord progressions, cadences, a student's written answer.
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace velnor::test {

// Bass, tenor, alto, soprano; 0 where the voice has no note (the chord is then left out of the
// checks that compare it with its neighbours).
using FourPartChord = std::array<int, 4>;

struct VoiceLeadingFault
{
    enum Kind {
        ParallelOctaves,  // two voices a unison or (compound) octave apart move the same way to another
        ParallelFifths,   // the same for (compound) perfect fifths
        ContraryOctaves,  // octaves or unisons reached by contrary motion from octaves or unisons
        ContraryFifths,   // fifths reached by contrary motion from fifths
        HiddenOuter,      // bass and soprano move the same way into an octave or fifth, the soprano by leap
        Crossing,         // a lower voice above a higher one
        Overlap,          // a voice passes the note its neighbour just left
        Spacing,          // adjacent upper voices more than an octave apart, or bass and tenor wider than allowed
    };
    Kind kind;
    int chord;      // index of the chord (of the second chord for faults between two chords)
    int lowerVoice; // 0 bass .. 3 soprano
    int upperVoice;
    QString text() const;
};

struct VoiceLeadingOptions
{
    // Which kinds count; by default the faults every textbook of four-part writing forbids.
    bool parallels = true;
    bool contraryPerfects = false;
    bool hiddenOuter = false;
    bool crossing = true;
    // The alto may lie below the tenor (a crossing some styles allow).
    bool tenorAltoCrossing = false;
    bool overlap = false;
    bool spacing = true;
    int maxBassTenor = 19;
    int maxTenorAlto = 12;
    int maxAltoSoprano = 12;
};

QList<VoiceLeadingFault> voiceLeadingFaults(const std::vector<FourPartChord> &chords,
                                            const VoiceLeadingOptions &options = VoiceLeadingOptions());

// "chord 3, tenor and soprano: parallel fifths" and the like, one fault a line.
QString voiceLeadingReport(const QList<VoiceLeadingFault> &faults);

} // namespace velnor::test
