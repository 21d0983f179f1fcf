#pragma once
// Jazz chord changes played by a small band: the chords as written (tracks 1 and 2), a walking
// bass, rootless piano voicings, a guide-tone line and a swing ride pattern. Lesson pages play
// tracks 3 to 6 (the second pair, 4 and 5, softened); drills that show the chords keep 1 and 2.
#include <QByteArray>

#include <vector>

namespace media {

// A chord as the chord rows of a progression give it: root and slash bass as scale degrees (1 to 7)
// with an accidental, the chord catalogue's CHORD_NUM and a note value (1 whole, 2 half, 4 quarter).
struct JazzChord {
    int degree;
    int accidental;
    int chordNum;
    int value;
    int slash = 0;
    int slashAccidental = 0;
};

struct JazzKey {
    int tonic;  // pitch class
    bool minor; // harmonic minor
    int signature; // signed count of the key signature written into the file
};

// Semitones above the root of the catalogue's chord; throws for a chord the band does not know.
std::vector<int> chordIntervals(int chordNum);
int degreePitchClass(const JazzKey &key, int degree, int accidental);

QByteArray jazzBandFile(const JazzKey &key, const std::vector<JazzChord> &chords, int tempo);

} // namespace media
