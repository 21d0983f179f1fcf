// Jazz progressions (C_JAZCHOPRO_MIDI and their chord rows) and the band that plays them.
#include "jazz.h"

#include "media.h"
#include "midibuilder.h"
#include "sqlscript.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace media {

namespace {

int pitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}

// The pitch nearest to a reference with the given pitch class inside [low, high].
int nearest(int pc, int reference, int low, int high)
{
    // best stays -1 until a match. Candidates are scanned upward and only a strictly closer pitch
    // replaces the current one, so a tie keeps the lower pitch. For pc 0 near 42 in 33..52, both
    // 36 and 48 are 6 away, and 36 is kept.
    int best = -1;
    for (int p = low; p <= high; ++p)
        if (pitchClass(p) == pc && (best < 0 || std::abs(p - reference) < std::abs(best - reference)))
            best = p;
    // A range narrower than an octave can miss the pitch class, and then this throws.
    if (best < 0)
        throw std::runtime_error("no pitch in range");
    return best;
}

int chordTicks(const JazzChord &chord)
{
    // value divides a whole note: 1 fills a 4/4 bar and 2 fills half of it.
    return whole / chord.value;
}

struct Voicing {
    // Absolute MIDI keys from lowest to highest. An empty list means no voicing has been placed
    // yet.
    std::vector<int> notes;
};

// Rootless voicing: the chord without its root, and without its fifth when four notes remain;
// triads keep their root. Among the placements in the middle of the keyboard the one nearest the
// previous voicing wins.
Voicing voiceLead(const std::vector<int> &intervals, int rootPc, const Voicing &previous)
{
    std::vector<int> pcs;
    // Drops every interval whose pitch class is 0 (the root and any octave of it) and turns the
    // rest into the chord's pitch classes.
    for (int i : intervals)
        if (pitchClass(i) != 0)
            pcs.push_back(pitchClass(rootPc + i));
    // The fifth goes only when at least four tones remain. {0, 4, 7, 10, 14} on root 0 leaves 4,
    // 7, 10, 2, and then 4, 10, 2.
    if (pcs.size() >= 4) {
        const auto fifth = std::find(pcs.begin(), pcs.end(), pitchClass(rootPc + 7));
        if (fifth != pcs.end())
            pcs.erase(fifth);
    }
    // A triad without its root has two tones, so the root goes back in front and {0, 4, 7} is
    // again root, third and fifth.
    if (pcs.size() < 3)
        pcs.insert(pcs.begin(), rootPc);
    Voicing best;
    int bestCost = INT_MAX;
    const int count = int(pcs.size());
    // Each rotation puts a different tone on the bottom. The bottom note ranges over the twelve
    // keys 52..63, so each rotation gets exactly one candidate.
    for (int rotation = 0; rotation < count; ++rotation) {
        for (int bottom = 52; bottom <= 63; ++bottom) {
            if (pitchClass(bottom) != pcs[rotation])
                continue;
            std::vector<int> notes{bottom};
            for (int k = 1; k < count; ++k) {
                // Each further tone is the next key above the previous note that has the wanted
                // pitch class, which gives close position.
                int p = notes.back() + 1;
                while (pitchClass(p) != pcs[(rotation + k) % count])
                    ++p;
                notes.push_back(p);
            }
            // Candidates that reach above 77 are skipped; if every candidate is skipped, the
            // result stays empty.
            if (notes.back() > 77)
                continue;
            int cost = 0;
            if (previous.notes.empty()) {
                // The first voicing has no predecessor, so it is judged by the distance of its
                // bottom note from 57.
                cost = std::abs(notes.front() - 57);
            } else {
                for (int k = 0; k < count; ++k)
                    cost += std::abs(notes[k] - previous.notes[std::min(k, int(previous.notes.size()) - 1)]);
            }
            // The strict < keeps the earliest candidate on ties, which means the lower rotation
            // and then the lower bottom note.
            if (cost < bestCost) {
                bestCost = cost;
                best.notes = notes;
            }
        }
    }
    return best;
}

struct Progression {
    const char *name;
    int group;
    // Chooses C major or A minor in writeJazzProgressions and sets the MAJOR column.
    bool major;
    std::vector<JazzChord> chords;
};

// Groups follow the jazz form numbers: 0 major and 1 minor II-V-I, 2 major and 3 minor turnarounds,
// 4 basic, 5 jazz and 6 minor blues. Minor progressions are in A minor.
const std::vector<Progression> &progressions()
{
    // Built once on the first call and shared by every later call.
    static const std::vector<Progression> list = {
        {"jazz_major_ii_v_i.mid", 0, true, {{2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 9, 1}, {1, 0, 9, 1}}},
        {"jazz_major_ii_v_i_extended.mid", 0, true, {{2, 0, 19, 2}, {5, 0, 22, 2}, {1, 0, 18, 1}}},
        {"jazz_minor_ii_v_i.mid", 1, false, {{2, 0, 11, 1}, {5, 0, 23, 1}, {1, 0, 7, 1}, {1, 0, 7, 1}}},
        {"jazz_minor_ii_v_i_short.mid", 1, false, {{2, 0, 11, 2}, {5, 0, 23, 2}, {1, 0, 10, 1}}},
        {"jazz_major_turnaround.mid", 2, true, {{1, 0, 9, 2}, {6, 0, 10, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}, {1, 0, 9, 1}}},
        {"jazz_major_turnaround_passing.mid", 2, true,
         {{1, 0, 17, 2, 3, 0}, {3, -1, 12, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}, {1, 0, 39, 1}}},
        {"jazz_minor_turnaround.mid", 3, false, {{1, 0, 10, 2}, {6, 0, 8, 2}, {2, 0, 11, 2}, {5, 0, 23, 2}, {1, 0, 10, 1}}},
        {"jazz_basic_blues.mid", 4, true,
         {{1, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {1, 0, 8, 1}, {4, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {1, 0, 8, 1},
          {5, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {5, 0, 8, 1}}},
        {"jazz_jazz_blues.mid", 5, true,
         {{1, 0, 8, 1}, {4, 0, 8, 1}, {1, 0, 8, 1}, {5, 0, 10, 2}, {1, 0, 8, 2}, {4, 0, 8, 1}, {4, 1, 12, 1}, {1, 0, 8, 1},
          {6, 0, 23, 1}, {2, 0, 10, 1}, {5, 0, 8, 1}, {1, 0, 8, 2}, {6, 0, 23, 2}, {2, 0, 10, 2}, {5, 0, 8, 2}}},
        {"jazz_minor_blues.mid", 6, false,
         {{1, 0, 10, 1}, {4, 0, 10, 1}, {1, 0, 10, 1}, {1, 0, 10, 1}, {4, 0, 10, 1}, {4, 0, 10, 1}, {1, 0, 10, 1},
          {1, 0, 10, 1}, {6, 0, 8, 1}, {5, 0, 23, 1}, {1, 0, 10, 1}, {5, 0, 23, 1}}},
    };
    return list;
}

} // namespace

// Returns the semitones above the root for each supported chord number; entries above 12 are tones
// an octave up. Any other number throws runtime_error naming it.
std::vector<int> chordIntervals(int chordNum)
{
    switch (chordNum) {
    case 1: return {0, 3, 7};
    case 3: return {0, 4, 7, 10, 14};
    case 7: return {0, 3, 7, 9};
    case 8: return {0, 4, 7, 10};
    case 9: return {0, 4, 7, 11};
    case 10: return {0, 3, 7, 10};
    case 11: return {0, 3, 6, 10};
    case 12: return {0, 3, 6, 9};
    case 13: return {0, 3, 7, 11};
    case 16: return {0, 4, 7, 9};
    case 17: return {0, 4, 7};
    case 18: return {0, 4, 7, 11, 14};
    case 19: return {0, 3, 7, 10, 14};
    case 22: return {0, 4, 7, 10, 14, 21};
    case 23: return {0, 4, 7, 10, 13};
    case 39: return {0, 4, 7, 9, 14};
    default: throw std::runtime_error("unknown chord " + std::to_string(chordNum));
    }
}

// Expects degree 1..7. The minor table uses the flat sixth (8) and the raised seventh (11); for
// example, in A minor, tonic 9 and degree 5 give 9 + 7 = 16, which folds to 4.
int degreePitchClass(const JazzKey &key, int degree, int accidental)
{
    static const int majorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorSteps[7] = {0, 2, 3, 5, 7, 8, 11};
    // The accidental adds semitones after the scale step, so -1 lowers the note and 1 raises it.
    return pitchClass(key.tonic + (key.minor ? minorSteps : majorSteps)[degree - 1] + accidental);
}

QByteArray jazzBandFile(const JazzKey &key, const std::vector<JazzChord> &chords, int tempo)
{
    // The signature count comes from key.signature, and minor keys are tagged as harmonic minor.
    const TKey fileKey = TKey::fromSignedCount(key.signature, key.minor ? TTonalityClass::tonHarmonicMinor
                                                                         : TTonalityClass::tonMajor);
    MidiBuilder midi(4, 4, tempo, fileKey);
    // Tracks 1 to 5 each get a program on their own channel. Track 6 plays on channel 10 and gets
    // no program call.
    midi.program(1, 1, 1);
    midi.program(2, 2, 1);
    midi.program(3, 3, 33);
    midi.program(4, 4, 1);
    midi.program(5, 5, 12);
    // Two thirds of a quarter, which puts the off-beat on the last triplet eighth of the beat.
    const int swing = quarter * 2 / 3;

    int tick = 0;
    // Starting points carried from chord to chord: the walking bass begins near 43, the guide-tone
    // line near 67, and the voicing empty.
    int bass = 43;
    int guide = 67;
    Voicing voicing;
    const int count = int(chords.size());
    for (int c = 0; c < count; ++c) {
        const JazzChord &chord = chords[c];
        const int length = chordTicks(chord);
        const bool last = c == count - 1;
        const int rootPc = degreePitchClass(key, chord.degree, chord.accidental);
        // A slash degree above 0 replaces the root as the bass note.
        const int bassPc = chord.slash > 0 ? degreePitchClass(key, chord.slash, chord.slashAccidental) : rootPc;
        const std::vector<int> intervals = chordIntervals(chord.chordNum);

        // Tracks 1 and 2: the chord in root position as the symbol writes it, and its bass note.
        for (int i : intervals)
            midi.note(1, 1, 48 + rootPc + i, tick, length, 72);
        // The notated bass note sits one octave below track 1's root.
        midi.note(2, 2, 36 + bassPc, tick, length, 72);

        // Track 3: a walking bass that starts each chord on its bass note and approaches the next
        // chord by a semitone.
        bass = nearest(bassPc, bass, 33, 52);
        // A whole-note chord gives 4 beats and a half-note chord 2. For 1 to 4 beats, the line
        // below holds exactly one note per beat.
        const int beats = length / quarter;
        if (last) {
            // The last chord holds its bass note for its whole length.
            midi.note(3, 3, bass, tick, length, 90);
        } else {
            const JazzChord &next = chords[c + 1];
            const int nextPc = next.slash > 0 ? degreePitchClass(key, next.slash, next.slashAccidental)
                                              : degreePitchClass(key, next.degree, next.accidental);
            // Aims at the next chord's own bass note, whether that is a slash note or the root.
            const int target = nearest(nextPc, bass, 33, 52);
            std::vector<int> line{bass};
            // intervals[1] and intervals[2] are taken as the third and fifth and are searched near
            // 4 and 7 above the bass, within 33..55.
            const int third = nearest(pitchClass(rootPc + intervals[1]), bass + 4, 33, 55);
            const int fifth = nearest(pitchClass(rootPc + intervals[2]), bass + 7, 33, 55);
            if (beats >= 4) {
                line.push_back(third);
                line.push_back(fifth);
            } else if (beats == 3) {
                line.push_back(fifth);
            }
            if (beats >= 2) {
                // A semitone below the target when the target lies above the previous note,
                // otherwise a semitone above: previous 45 and target 48 give 47.
                int approach = target + (target > line.back() ? -1 : 1);
                // If the approach would repeat the previous note, it moves to the other side of
                // the target: previous 45 and target 44 give 45 at first, then 43.
                if (approach == line.back())
                    approach = target + (approach < target ? 1 : -1);
                line.push_back(approach);
            }
            // A whole-note chord plays root, third, fifth and approach; a half-note chord plays
            // root and approach. Beat one is accented at 92, later beats play at 82, and each note
            // ends 8 ticks short of a quarter.
            for (int b = 0; b < beats; ++b)
                midi.note(3, 3, line[b], tick + b * quarter, quarter - 8, b == 0 ? 92 : 82);
        }

        // Track 4: rootless voicings on the beat and, in a whole bar, again on the swung "and" of 2.
        voicing = voiceLead(intervals, rootPc, voicing);
        std::vector<std::pair<int, int>> hits;
        // Two stabs happen only in a whole-note chord that is not last. The first ends 16 ticks
        // before the swung "and" of 2 at quarter + swing, and the second lasts until the chord
        // ends.
        if (length >= whole && !last)
            hits = {{0, quarter + swing - 16}, {quarter + swing, length - quarter - swing}};
        else
            hits = {{0, length}};
        for (const auto &hit : hits)
            for (int n : voicing.notes)
                midi.note(4, 4, n, tick + hit.first, hit.second, 66);

        // Track 5: the guide-tone line, the third or seventh nearest the previous note.
        std::vector<int> guides{pitchClass(rootPc + intervals[1])};
        // Chords with four or more intervals also offer index 3, the seventh.
        if (intervals.size() >= 4)
            guides.push_back(pitchClass(rootPc + intervals[3]));
        int bestGuide = -1;
        for (int pc : guides) {
            const int p = nearest(pc, guide, 62, 77);
            // The strict < keeps the third when both candidates are equally near.
            if (bestGuide < 0 || std::abs(p - guide) < std::abs(bestGuide - guide))
                bestGuide = p;
        }
        guide = bestGuide;
        midi.note(5, 5, guide, tick, length, 70);

        // Track 6: ride cymbal in swing with the hi-hat pedal on 2 and 4; the last chord rings.
        for (int beat = 0; beat < beats; ++beat) {
            const int at = tick + beat * quarter;
            // The last chord sounds only its first beat, using key 49 instead of 51.
            if (last && beat > 0)
                break;
            // A ride stroke on every beat, louder on beats 1 and 3.
            midi.note(6, 10, last ? 49 : 51, at, quarter / 2, beat % 2 == 0 ? 72 : 60);
            if (beat % 2 == 1) {
                midi.note(6, 10, 44, at, quarter / 2, 64);
                // A softer ride stroke on the swung "and" after beats 2 and 4, lasting until the
                // next beat.
                midi.note(6, 10, 51, at + swing, quarter - swing, 52);
            }
        }
        // Chords follow back to back, and tick is the running start.
        tick += length;
    }
    return midi.bytes();
}

void writeJazzProgressions(SqlScript &sql)
{
    sql.comment(QStringLiteral("Jazz progressions: C major, or A minor when MAJOR is 0; chord rows by CHORD_POSITION."));
    for (const Progression &p : progressions()) {
        const QString name = QString::fromLatin1(p.name);
        // The tonic is 0 for major or 9 for minor, which matches the C major and A minor in the
        // script comment.
        const JazzKey key{p.major ? 0 : 9, !p.major, 0};
        // Every progression is rendered at tempo 132.
        sql.insertWithBlob(QStringLiteral("C_JAZCHOPRO_MIDI"),
                           {QStringLiteral("MIDIFILE_NAME"), QStringLiteral("JAZCHOGROUP"), QStringLiteral("MAJOR")},
                           {SqlScript::text(name), SqlScript::number(p.group), SqlScript::number(p.major ? 1 : 0)},
                           QStringLiteral("MIDIFILE_BLOB"), jazzBandFile(key, p.chords, 132),
                           QStringLiteral("MIDIFILE_NAME = %1").arg(SqlScript::text(name)));
        // CHORD_POSITION counts from 1 in chord order.
        int position = 0;
        for (const JazzChord &c : p.chords) {
            ++position;
            sql.statement(QStringLiteral("INSERT INTO C_JAZCHOPRO_MIDI_CHORD (MIDIFILE_NAME, CHORD_POSITION, DURATION, "
                                         "ROOT, ROOT_ACCIDENTAL, CHORD_NUM, SLASH, SLASH_ACCIDENTAL) "
                                         "VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                              .arg(SqlScript::text(name))
                              .arg(position)
                              .arg(c.value)
                              .arg(c.degree)
                              .arg(c.accidental)
                              .arg(c.chordNum)
                              .arg(c.slash)
                              .arg(c.slashAccidental));
        }
    }
    // A single commit after all the progressions and their chord rows.
    sql.commit();
}

} // namespace media
