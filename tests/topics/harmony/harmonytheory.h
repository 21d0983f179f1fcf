#pragma once
// Shared by the harmony-data topics' tests: the chords of a key worked out here from the key signature,
// the scale and the chord's root, inversion and alterations (never from the harmony data's tables), and
// the rules of resolving a leading note and a chordal seventh, which the voice-leading checker of the test
// support leaves to its callers.
#include "soundmidi/midiplaynote.h"
#include "support/chordsymbolnotes.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <vector>

namespace harmonytest {

// Letter 0 (C) .. 6 (B) and accidental -2 .. 2 of a note name.
inline int letterOf(int noteName) { return noteName / 5; }
inline int alterOf(int noteName) { return noteName % 5 - 2; }
inline int positiveMod(int a, int n) { return ((a % n) + n) % n; }

// A chord of the harmony data as theory names it: root degree 1..7, inversion, seventh, and the
// alterations of its tones (root, third, fifth, seventh) against the key's own scale.
struct ChordShape
{
    int root = 1;
    int inversion = 0;
    bool seventh = false;
    std::array<int, 4> alter{{0, 0, 0, 0}};
};

// Every chord the supplied levels of these topics use.
inline QMap<int, ChordShape> chordShapes()
{
    QMap<int, ChordShape> map;
    for (int n = 1; n <= 21; ++n)
        map.insert(n, {(n - 1) / 3 + 1, (n - 1) % 3, false, {{0, 0, 0, 0}}});
    for (int n = 22; n <= 25; ++n)
        map.insert(n, {2, n - 22, true, {{0, 0, 0, 0}}});
    for (int n = 26; n <= 29; ++n)
        map.insert(n, {4, n - 26, true, {{0, 0, 0, 0}}});
    for (int n = 30; n <= 33; ++n)
        map.insert(n, {5, n - 30, true, {{0, 0, 0, 0}}});
    // The leading-note seventh, root position and first inversion: half-diminished on the major key's
    // degrees, diminished on the harmonic minor's (its sixth degree a minor sixth above the tonic).
    map.insert(34, {7, 0, true, {{0, 0, 0, 0}}});
    map.insert(35, {7, 1, true, {{0, 0, 0, 0}}});
    map.insert(100, {7, 0, true, {{0, 0, 0, 0}}});
    map.insert(101, {7, 1, true, {{0, 0, 0, 0}}});
    // Minor-key variations: the major tonic, the subtonic on the lowered seventh, the major
    // subdominant and the minor supertonic on the raised sixth, the mediant on the lowered seventh.
    map.insert(38, {1, 0, false, {{0, 1, 0, 0}}});
    map.insert(44, {7, 0, false, {{-1, 0, 0, 0}}});
    map.insert(47, {4, 0, false, {{0, 1, 0, 0}}});
    map.insert(50, {2, 0, false, {{0, 0, 1, 0}}});
    map.insert(104, {3, 0, false, {{0, 0, -1, 0}}});
    return map;
}

// A note of a key: letter and semitone (pitch class) of a scale degree with an alteration.
struct KeyNote
{
    int letter;
    int pitchClass;
};

// Tonic letter and pitch class from the signed signature: a fifth up per sharp; the minor tonic a sixth above.
inline KeyNote degreeInKey(int signedSignature, bool major, int degree, int alter)
{
    static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int harmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};
    int tonicLetter = positiveMod(4 * signedSignature, 7);
    int tonicPc = positiveMod(7 * signedSignature, 12);
    if (!major) {
        tonicLetter = positiveMod(tonicLetter + 5, 7);
        tonicPc = positiveMod(tonicPc + 9, 12);
    }
    const int *scale = major ? majorScale : harmonicMinor;
    return {positiveMod(tonicLetter + degree - 1, 7), positiveMod(tonicPc + scale[degree - 1] + alter, 12)};
}

// The chord's tones from its bass upward in cyclic order (root, third, fifth, seventh from the inversion).
inline QList<KeyNote> chordTones(const ChordShape &shape, int signedSignature, bool major)
{
    const int count = shape.seventh ? 4 : 3;
    QList<KeyNote> tones;
    for (int k = 0; k < count; ++k) {
        const int tone = (shape.inversion + k) % count;
        const int degree = (shape.root - 1 + 2 * tone) % 7 + 1;
        tones << degreeInKey(signedSignature, major, degree, shape.alter[size_t(tone)]);
    }
    return tones;
}

// Empty when the notes, lowest first and rising, spell the chord's tones from its bass upward.
inline QString checkChordNotes(const TMidiPlayNoteList &notes, const ChordShape &shape, int signedSignature, bool major)
{
    const QList<KeyNote> tones = chordTones(shape, signedSignature, major);
    if (notes.size() != tones.size())
        return QStringLiteral("%1 notes for a chord of %2").arg(notes.size()).arg(tones.size());
    for (int i = 0; i < tones.size(); ++i) {
        const TMidiPlayNote &n = notes.at(i);
        if (letterOf(n.noteName) != tones.at(i).letter || positiveMod(n.noteNum, 12) != tones.at(i).pitchClass)
            return QStringLiteral("note %1 (%2) is not the chord's tone %3").arg(i).arg(n.pitch().name()).arg(i);
        if (i > 0 && n.noteNum <= notes.at(i - 1).noteNum)
            return QStringLiteral("note %1 does not rise").arg(i);
    }
    return QString();
}

// Semitones of the third and fifth above the root: 4/7 major, 3/7 minor, 3/6 diminished, 4/8 augmented.
inline QString triadQuality(const ChordShape &shape, int signedSignature, bool major)
{
    ChordShape rootPosition = shape;
    rootPosition.inversion = 0;
    const QList<KeyNote> t = chordTones(rootPosition, signedSignature, major);
    const QString kind = velnor::test::triadKind(positiveMod(t.at(1).pitchClass - t.at(0).pitchClass, 12),
                                                 positiveMod(t.at(2).pitchClass - t.at(0).pitchClass, 12));
    return kind.isEmpty() ? QStringLiteral("other") : kind;
}

// Leading notes and chordal sevenths of a progression: for each chord, the pitch class of the key's
// leading note (every chord) and of the chord's seventh (seventh chords only), -1 where none.
struct ResolutionFault
{
    int chord;
    int voice;
    QString text;
};

// A leading note in the soprano of a dominant chord that moves straight to a tonic chord rises a semitone to
// the tonic; a chordal seventh falls by step (or is held) into the next harmony. Inner-voice leading notes
// may fall to the fifth of the tonic, as the rules allow.
inline QList<ResolutionFault> resolutionFaults(const std::vector<std::array<int, 4>> &pitches, const QList<int> &roots,
                                               const QList<int> &sevenths, int leadingNotePc, int tonicPc)
{
    QList<ResolutionFault> faults;
    for (int i = 0; i + 1 < int(pitches.size()); ++i) {
        const std::array<int, 4> &a = pitches[size_t(i)];
        const std::array<int, 4> &b = pitches[size_t(i + 1)];
        const bool dominantToTonic = (roots.value(i) == 5 || roots.value(i) == 7) && roots.value(i + 1) == 1;
        if (dominantToTonic && positiveMod(a[3], 12) == leadingNotePc && b[3] - a[3] != 1)
            faults << ResolutionFault{i + 1, 3, QStringLiteral("the leading note in the soprano does not rise to the tonic")};
        Q_UNUSED(tonicPc)
        // A repeated seventh chord may move its seventh; it resolves when the harmony changes.
        if (sevenths.value(i) < 0 || roots.value(i + 1) == roots.value(i))
            continue;
        for (int v = 0; v < 4; ++v) {
            if (positiveMod(a[size_t(v)], 12) != sevenths.value(i))
                continue;
            const int step = b[size_t(v)] - a[size_t(v)];
            if (step > 0 || step < -2)
                faults << ResolutionFault{i + 1, v, QStringLiteral("the seventh moves by %1 semitones").arg(step)};
        }
    }
    return faults;
}

} // namespace harmonytest
