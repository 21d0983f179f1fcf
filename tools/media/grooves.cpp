// Drum styles (C_DRUMMING) and rhythm styles (C_RHYTHMSTYLE): drum-kit grooves on channel 10 and,
// for the rhythm styles, a bass line and chords over a four-bar progression in the same groove.
//
// A groove is written on a grid, one character per step: "X" accented, "x" normal, "o" soft, "."
// silent. A line covers one or two bars and repeats.
#include "media.h"
#include "midibuilder.h"
#include "sqlscript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace media {

namespace {

// General MIDI percussion.
enum Drum {
    // drumTrack gives part numbers to nine of these keys. The other four (clap, claves, lowConga
    // and highTimbale) share a single track.
    kick = 36, sideStick = 37, snare = 38, clap = 39, closedHat = 42, pedalHat = 44, crash = 49, highTom = 50,
    ride = 59, cowbell = 56, claves = 75, lowConga = 64, highTimbale = 65
};

struct Line {
    int key;
    const char *steps;
};

// A meter and a step grid: a bar holds beatCount beats of the note value beatType and is cut into
// stepsPerBar equal steps. Every line's string is read against that grid.
struct Groove {
    int beatCount;
    int beatType;
    // This need not divide the bar evenly in ticks, because stepTick rounds each step to the
    // nearest tick.
    int stepsPerBar;
    int tempo; // quarter notes per minute
    std::vector<Line> lines;

    // The integer division runs before the multiply. A 12/8 bar is twelve times whole / 8, and a
    // 4/4 bar is four times whole / 4.
    int barTicks() const { return beatCount * (whole / beatType); }
    // Offsets are measured from the bar start, so rounding never builds up across steps.
    // stepTick(0) is 0 and stepTick(stepsPerBar) equals barTicks(). On 12 steps in 4/4, step 3
    // gives 3 * barTicks / 12, which is the second beat.
    int stepTick(int step) const { return int(std::lround(double(step) * barTicks() / stepsPerBar)); }
};

// Maps a grid character to a MIDI velocity. A '.' or any other character gives 0, and both writers
// treat 0 as no hit.
int velocity(char c)
{
    switch (c) {
    case 'X': return 108;
    case 'x': return 86;
    case 'o': return 56;
    default: return 0;
    }
}

// Writes `bars` bars of every line as short notes on channel 10 of the given track, with one pass
// per line.
void addGroove(MidiBuilder &midi, int track, const Groove &groove, int bars)
{
    for (const Line &line : groove.lines) {
        // The grid string's length in steps. Through step % length, a one-bar line repeats every
        // bar and a two-bar line alternates its halves.
        const int length = int(std::strlen(line.steps));
        // A line that is not a whole number of bars would drift against the bar line, so it is
        // rejected with an exception.
        if (length % groove.stepsPerBar != 0)
            throw std::runtime_error(std::string("groove line is not whole bars: ") + line.steps);
        for (int step = 0; step < bars * groove.stepsPerBar; ++step) {
            const int v = velocity(line.steps[step % length]);
            if (v == 0)
                continue;
            // The bar offset plus the rounded tick inside the bar; taking the step modulo the grid
            // keeps rounding local to each bar.
            const int at = step / groove.stepsPerBar * groove.barTicks() + groove.stepTick(step % groove.stepsPerBar);
            // The start of the following grid step. For the last step this is stepsPerBar, which
            // lands exactly on the next bar line.
            const int next = step / groove.stepsPerBar * groove.barTicks() + groove.stepTick(step % groove.stepsPerBar + 1);
            // Each hit sounds until 4 ticks before the next grid step, but never for less than 16
            // ticks.
            midi.note(track, 10, line.key, at, std::max(16, next - at - 4), v);
        }
    }
}

// 4/4 on sixteenths, 4/4 on swung eighths (triplets), 3/4 on sixteenths, 12/8 on eighths.
Groove straight(int tempo, std::vector<Line> lines) { return {4, 4, 16, tempo, std::move(lines)}; }
// Twelve steps in 4/4 give three per quarter, so the swung eighths are steps 0 and 2 of each beat.
Groove triplet(int tempo, std::vector<Line> lines) { return {4, 4, 12, tempo, std::move(lines)}; }
// Twelve steps in 3/4 give four sixteenths per beat.
Groove waltz(int tempo, std::vector<Line> lines) { return {3, 4, 12, tempo, std::move(lines)}; }
// Twelve steps in 12/8 give one step per eighth note.
Groove compound(int tempo, std::vector<Line> lines) { return {12, 8, 12, tempo, std::move(lines)}; }

// One C_DRUMMING row: the style number, the part, the file name, and the groove that becomes the
// file's four bars.
struct DrumFile {
    int style;
    // Part numbers match the indexes of partKeys in drumTrack; for example, 4 is the kick and 9
    // the side stick.
    int part; // the part to tap (1 hi-hat pedal ... 9 cross-stick)
    const char *name;
    Groove groove;
};

const std::vector<DrumFile> &drumFiles()
{
    // Built once on the first call and shared by every later call. The 32-character lines are
    // two-bar patterns.
    static const std::vector<DrumFile> files = {
        {0, 4, "drums_rock_1.mid",
         straight(112, {{closedHat, "x.x.x.x.x.x.x.x."}, {snare, "....X.......X..."}, {kick, "X.......x.x....."}})},
        {0, 6, "drums_rock_2.mid",
         straight(116, {{crash, "X..............."}, {closedHat, "..x.x.x.x.x.x.x."}, {snare, "....X.......X..."},
                        {kick, "X......xX......."}})},
        {1, 2, "drums_shuffle_1.mid",
         triplet(104, {{closedHat, "x.ox.ox.ox.o"}, {snare, "...X.....X.."}, {kick, "X.....x....."}})},
        {1, 3, "drums_shuffle_2.mid",
         triplet(100, {{closedHat, "x.xx.xx.xx.x"}, {snare, "...X.....X.o"}, {kick, "X.....X..x.."}})},
        {2, 5, "drums_jazz_1.mid",
         triplet(138, {{ride, "x..x.xx..x.x"}, {pedalHat, "...x.....x.."}, {kick, "o.....o....."}})},
        {2, 1, "drums_jazz_2.mid",
         triplet(126, {{ride, "x..x.xx..x.x"}, {pedalHat, "...x.....x.."}, {snare, "..........o."}})},
        {3, 4, "drums_dance_1.mid",
         straight(124, {{kick, "X...X...X...X..."}, {closedHat, "..x...x...x...x."}, {clap, "....x.......x..."}})},
        {3, 2, "drums_dance_2.mid",
         straight(120, {{kick, "X...X...X...X..."}, {closedHat, "x.x.x.x.x.x.x.x."}, {snare, "....X.......X..."}})},
        {4, 4, "drums_waltz_1.mid", waltz(150, {{kick, "X..........."}, {snare, "....x...x..."}})},
        {4, 3, "drums_waltz_2.mid",
         waltz(144, {{kick, "X..........."}, {snare, "....x...x..."}, {closedHat, "o...x...x..."}})},
        {5, 9, "drums_bossa_nova_1.mid",
         straight(130, {{sideStick, "x..x..x...x..x....x..x...x..x..."}, {kick, "x..x....x..x...."},
                        {closedHat, "x.x.x.x.x.x.x.x."}})},
        {5, 4, "drums_bossa_nova_2.mid",
         straight(126, {{sideStick, "x..x..x...x..x...x..x...x.....x."}, {kick, "X..x....X..x...."},
                        {closedHat, "o.x.o.x.o.x.o.x."}})},
        {6, 7, "drums_cha_cha_1.mid",
         straight(116, {{cowbell, "X...x...X...x..."}, {snare, "............x.x."}, {kick, "x.......x......."}})},
        {6, 3, "drums_cha_cha_2.mid",
         straight(120, {{cowbell, "x.x.x.x.x.x.x.x."}, {snare, "....x.......x.x."}, {kick, "x.......x......."}})},
        {7, 7, "drums_mambo_1.mid",
         straight(180, {{cowbell, "X.x.x.xxX.x.x.x."}, {kick, "......x.....x..."}, {sideStick, "x.....x.....x.......x...x......."}})},
        {7, 9, "drums_mambo_2.mid",
         straight(176, {{cowbell, "X...x...X...x..."}, {kick, "......x.....x..."}, {sideStick, "....x...x.......x.....x.....x..."}})},
        {8, 2, "drums_samba_1.mid",
         straight(100, {{closedHat, "Xxxxxxxxxxxxxxxx"}, {kick, "x..xx..xx..xx..x"}, {sideStick, "x.x..x.x..x.x..x"}})},
        {8, 4, "drums_samba_2.mid",
         straight(104, {{closedHat, "X.x.X.x.X.x.X.x."}, {kick, "X..xX..xX..xX..x"}, {snare, "..x..x....x..x.."}})},
        {9, 3, "drums_calypso_1.mid",
         straight(112, {{snare, "....x..x....x..x"}, {kick, "x..x..x.x..x..x."}, {closedHat, "x.x.x.x.x.x.x.x."}})},
        {9, 8, "drums_calypso_2.mid",
         straight(108, {{highTom, "..x...x...x...x."}, {kick, "x..x..x.x..x..x."}, {closedHat, "x.x.x.x.x.x.x.x."}})},
        {10, 2, "drums_16th_note_1.mid",
         straight(92, {{closedHat, "Xxxxxxxxxxxxxxxx"}, {snare, "....X.......X..."}, {kick, "X.....x.X......."}})},
        {10, 4, "drums_16th_note_2.mid",
         straight(96, {{closedHat, "XxxxXxxxXxxxXxxx"}, {snare, "....X.......X..."}, {kick, "X.x....xX.x....."}})},
        {11, 5, "drums_12_8_1.mid",
         compound(105, {{ride, "xoxxoxxoxxox"}, {snare, "...X.....X.."}, {kick, "X.....x....."}})},
        {11, 3, "drums_12_8_2.mid",
         compound(99, {{closedHat, "xxxxxxxxxxxx"}, {snare, "...X.....X.."}, {kick, "X....xX....."}})},
        {12, 4, "drums_hip_hop_1.mid",
         straight(90, {{kick, "X......x.x......"}, {snare, "....X.......X..."}, {closedHat, "x.x.x.x.x.x.x.x."}})},
        {12, 3, "drums_hip_hop_2.mid",
         straight(86, {{kick, "X..x......x....."}, {snare, "....X.......X..x"}, {closedHat, "x.xxx.x.x.xxx.x."}})},
        {13, 8, "drums_merengue_1.mid",
         straight(128, {{highTom, "x..x.x.xx..x.xx."}, {closedHat, "x.xxx.xxx.xxx.xx"}, {kick, "X...x...X...x..."}})},
        {13, 2, "drums_merengue_2.mid",
         straight(132, {{closedHat, "X.xxX.xxX.xxX.xx"}, {highTom, "x...x..xx...x..x"}, {kick, "X...x...X...x..."}})},
    };
    return files;
}

// ---- rhythm styles -------------------------------------------------------------------------------

struct BarChord {
    // A value from 0 to 11. rhythmStyleFile moves it into the bass and chord ranges through
    // pitchClass.
    int root;                   // pitch class
    // The bass reads index 1 as the third, index 2 as the fifth, and index 3, when present, as the
    // seventh. Every list below has at least three entries.
    std::vector<int> intervals; // above the root
};

// A bass or chord event on the grid: step, length in steps, and for the bass the chord tone:
// 0 root, 1 third, 2 fifth, 3 octave, 4 a semitone below the next bar's root, 5 sixth, 6 seventh.
struct Hit {
    // The grid step inside the bar where the hit starts.
    int step;
    // Measured in steps; rhythmStyleFile cuts it off at the bar line.
    int length;
    int tone = 0;
};

// One C_RHYTHMSTYLE row plus the data for its file: the drum groove, one chord per bar, and bass
// and chord hits that repeat unchanged in every bar.
struct RhythmStyle {
    int type;
    const char *name;
    Groove groove;
    // Indexed by the bar number modulo its size, so a shorter list would cycle. Each list below
    // has four entries.
    std::vector<BarChord> chords; // one per bar, repeated over four bars
    std::vector<Hit> bass;        // per bar
    std::vector<Hit> comp;        // per bar
    // Sent through midi.program to the bass on track 2 before any notes; compProgram goes to the
    // chord track 3 the same way.
    int bassProgram;
    int compProgram;
};

// Interval sets in semitones above a root, shared by the progressions below.
const std::vector<int> majorTriad{0, 4, 7}, minorTriad{0, 3, 7}, dom7{0, 4, 7, 10}, maj7{0, 4, 7, 11}, min7{0, 3, 7, 10},
    maj6{0, 4, 7, 9};

// Each root is a pitch class, so this bass line runs 0, 9, 5, 7.
const std::vector<BarChord> pop{{0, majorTriad}, {9, minorTriad}, {5, majorTriad}, {7, majorTriad}};
const std::vector<BarChord> blues{{0, dom7}, {5, dom7}, {0, dom7}, {7, dom7}};
const std::vector<BarChord> jazz{{2, min7}, {7, dom7}, {0, maj7}, {9, dom7}};
const std::vector<BarChord> latin{{0, maj7}, {2, min7}, {7, dom7}, {0, maj6}};
const std::vector<BarChord> minorLatin{{0, minorTriad}, {5, minorTriad}, {7, dom7}, {0, minorTriad}};
const std::vector<BarChord> waltzChords{{0, majorTriad}, {7, dom7}, {7, dom7}, {0, majorTriad}};
const std::vector<BarChord> reggae{{0, majorTriad}, {5, majorTriad}, {0, majorTriad}, {7, majorTriad}};
// The last chord writes its intervals inline, and they equal min7.
const std::vector<BarChord> hipHop{{9, min7}, {2, min7}, {9, min7}, {4, {0, 3, 7, 10}}};

const std::vector<RhythmStyle> &rhythmStyles()
{
    // Each entry holds the type, file name, groove, chord list, bass hits, chord hits, bass
    // program and chord program. The list is built once on the first call.
    static const std::vector<RhythmStyle> styles = {
        {0, "rhythm_rock_ballad.mid", compound(96, {{ride, "xoxxoxxoxxox"}, {snare, "...X.....X.."}, {kick, "X.....x....."}}),
         pop, {{0, 3}, {3, 3}, {6, 3}, {9, 3, 2}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}, 34, 1},
        {1, "rhythm_rock_even_eighths.mid", straight(120, {{closedHat, "x.x.x.x.x.x.x.x."}, {snare, "....X.......X..."}, {kick, "X.......X.x....."}}),
         pop, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}, 34, 30},
        {2, "rhythm_waltz.mid", waltz(150, {{kick, "X..........."}, {snare, "....x...x..."}}),
         waltzChords, {{0, 4}}, {{4, 4}, {8, 4}}, 33, 1},
        {3, "rhythm_disco_dance.mid", straight(120, {{kick, "X...X...X...X..."}, {closedHat, "..x...x...x...x."}, {clap, "....x.......x..."}}),
         pop, {{0, 2, 0}, {2, 2, 3}, {4, 2, 0}, {6, 2, 3}, {8, 2, 0}, {10, 2, 3}, {12, 2, 0}, {14, 2, 3}}, {{2, 2}, {6, 2}, {10, 2}, {14, 2}}, 34, 5},
        {4, "rhythm_reggae.mid", straight(76, {{closedHat, "x.x.x.x.x.x.x.x."}, {sideStick, "........x......."}, {kick, "........X......."}}),
         reggae, {{0, 3}, {3, 1, 2}, {6, 2, 3}, {8, 4}, {14, 2, 2}}, {{4, 2}, {12, 2}}, 34, 17},
        {5, "rhythm_rock_shuffle.mid", triplet(104, {{closedHat, "x.xx.xx.xx.x"}, {snare, "...X.....X.."}, {kick, "X.....x....."}}),
         blues, {{0, 2, 0}, {2, 1, 0}, {3, 2, 2}, {5, 1, 2}, {6, 2, 5}, {8, 1, 5}, {9, 2, 2}, {11, 1, 2}}, {{0, 2}, {3, 2}, {6, 2}, {9, 2}}, 34, 30},
        {6, "rhythm_early_jazz.mid", straight(184, {{ride, "x...x...x...x..."}, {pedalHat, "....x.......x..."}, {snare, "....o.......o..."}}),
         jazz, {{0, 4, 0}, {8, 4, 2}}, {{4, 4}, {12, 4}}, 33, 1},
        {7, "rhythm_rap_hiphop.mid", straight(90, {{kick, "X......x.x......"}, {snare, "....X.......X..."}, {closedHat, "x.x.x.x.x.x.x.x."}}),
         hipHop, {{0, 6}, {7, 2}, {10, 4, 3}}, {{0, 16}}, 39, 5},
        {8, "rhythm_swing.mid", triplet(140, {{ride, "x..x.xx..x.x"}, {pedalHat, "...x.....x.."}}),
         jazz, {{0, 3, 0}, {3, 3, 1}, {6, 3, 2}, {9, 3, 4}}, {{0, 2}, {5, 4}}, 33, 1},
        {9, "rhythm_bossa_nova.mid", straight(130, {{sideStick, "x..x..x...x..x....x..x...x..x..."}, {kick, "x..x....x..x...."}, {closedHat, "x.x.x.x.x.x.x.x."}}),
         latin, {{0, 3, 0}, {3, 5, 2}, {8, 3, 0}, {11, 5, 2}}, {{0, 3}, {3, 3}, {6, 4}, {10, 3}, {13, 3}}, 33, 25},
        {10, "rhythm_cha_cha.mid", straight(116, {{cowbell, "X...x...X...x..."}, {snare, "............x.x."}, {kick, "x.......x......."}}),
         minorLatin, {{0, 6, 0}, {6, 2, 2}, {8, 6, 0}, {14, 2, 2}}, {{0, 2}, {4, 2}, {8, 2}, {12, 2}, {14, 2}}, 33, 1},
        {11, "rhythm_tango.mid", straight(120, {{sideStick, "x...x...x...x..."}, {kick, "x.......x......."}}),
         minorLatin, {{0, 3, 0}, {4, 3, 2}, {8, 3, 0}, {12, 2, 2}, {14, 2, 0}}, {{0, 2}, {4, 2}, {8, 2}, {12, 2}}, 33, 22},
        {12, "rhythm_jazz_waltz.mid", {3, 4, 9, 150, {{ride, "x..x.xx.."}, {pedalHat, "...x..x.."}}},
         jazz, {{0, 6, 0}, {6, 3, 2}}, {{0, 2}, {5, 4}}, 33, 1},
        {13, "rhythm_samba.mid", straight(100, {{closedHat, "Xxxxxxxxxxxxxxxx"}, {kick, "x..xx..xx..xx..x"}, {sideStick, "x.x..x.x..x.x..x"}}),
         latin, {{0, 3, 0}, {3, 1, 2}, {4, 3, 2}, {8, 3, 0}, {11, 1, 2}, {12, 4, 2}}, {{0, 2}, {3, 2}, {6, 3}, {10, 2}, {13, 3}}, 33, 25},
        {14, "rhythm_rhumba.mid", straight(104, {{claves, "x..x...x....x.x.x..x...x....x.x."}, {kick, "x.......x......."}, {lowConga, "......xx......xx"}}),
         latin, {{0, 6, 0}, {6, 2, 2}, {8, 6, 0}, {14, 2, 2}}, {{0, 3}, {3, 3}, {8, 3}, {11, 3}}, 33, 25},
        {15, "rhythm_caribbean.mid", straight(112, {{snare, "....x..x....x..x"}, {kick, "x..x..x.x..x..x."}, {closedHat, "x.x.x.x.x.x.x.x."}}),
         reggae, {{0, 3, 0}, {3, 3, 0}, {6, 2, 2}, {8, 3, 0}, {11, 3, 0}, {14, 2, 2}}, {{2, 2}, {6, 2}, {10, 2}, {14, 2}}, 34, 25},
        {16, "rhythm_mambo.mid", straight(180, {{cowbell, "X.x.x.xxX.x.x.x."}, {kick, "......x.....x..."}, {highTimbale, "x.....x.....x.......x...x......."}}),
         minorLatin, {{6, 6, 2}, {12, 4, 0}}, {{0, 2}, {3, 2}, {6, 2}, {8, 2}, {11, 2}, {14, 2}}, 33, 1},
    };
    return styles;
}

int pitchClass(int value)
{
    // Folds any integer into 0..11, negatives included: -4 gives ((-4 % 12) + 12) % 12 = 8.
    return ((value % 12) + 12) % 12;
}

QByteArray rhythmStyleFile(const RhythmStyle &style)
{
    const Groove &g = style.groove;
    // Four bars, so each four-chord progression plays through exactly once.
    const int bars = 4;
    MidiBuilder midi(g.beatCount, g.beatType, g.tempo, TKey::defaultMajor());
    // The bass goes on track 2, channel 2, and the chords on track 3, channel 1; addGroove puts
    // the drums on track 1, channel 10.
    midi.program(2, 2, style.bassProgram);
    midi.program(3, 1, style.compProgram);
    addGroove(midi, 1, g, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const BarChord &chord = style.chords[bar % style.chords.size()];
        // Wraps to the first chord after the last bar, so tone 4 in bar 4 leads back to bar 1's
        // root.
        const BarChord &next = style.chords[(bar + 1) % style.chords.size()];
        const int barStart = bar * g.barTicks();
        // Bass between E1 and E3: the root from E1 up.
        const int root = 28 + pitchClass(chord.root - 4);
        for (const Hit &hit : style.bass) {
            int key = root;
            // Tones 1, 2 and 6 follow the chord's own intervals, while tones 3 and 5 are fixed at
            // 12 and 9 semitones above the root. A chord without a fourth interval takes 10 for
            // the seventh.
            switch (hit.tone) {
            case 1: key = root + chord.intervals[1]; break;
            case 2: key = root + chord.intervals[2]; break;
            case 3: key = root + 12; break;
            // Counted from the next bar's bass root, not from this chord: before a root of 5 this
            // gives 28 + 1 - 1 = 28.
            case 4: key = 28 + pitchClass(next.root - 4) - 1; break;
            case 5: key = root + 9; break;
            case 6: key = root + (chord.intervals.size() > 3 ? chord.intervals[3] : 10); break;
            default: break;
            }
            const int at = barStart + g.stepTick(hit.step);
            // A hit that runs past the bar is cut at stepsPerBar, which stepTick maps to the bar
            // line.
            const int end = barStart + g.stepTick(std::min(hit.step + hit.length, g.stepsPerBar));
            // Notes end 8 ticks early, with a 16-tick minimum. A hit on step 0 is accented at 96
            // and every other hit plays at 84.
            midi.note(2, 2, key, at, std::max(16, end - at - 8), hit.step == 0 ? 96 : 84);
        }
        // Chords in close position between G3 and G4.
        const int low = 55 + pitchClass(chord.root - 7);
        for (const Hit &hit : style.comp) {
            const int at = barStart + g.stepTick(hit.step);
            const int end = barStart + g.stepTick(std::min(hit.step + hit.length, g.stepsPerBar));
            // Every interval sounds at once at velocity 64, using the same timing rule as the
            // bass.
            for (int i : chord.intervals)
                midi.note(3, 1, low + i, at, std::max(16, end - at - 8), 64);
        }
    }
    return midi.bytes();
}

// The longest run of grid steps up to `steps` that one note value (dotted or not) covers: on sixteenths
// 1, 2, 3, 4, 6, 8, 12, 16 steps; on triplet eighths 1, 2, 3, 6, 9, 12; on the eighths of 12/8 1, 2, 3,
// 4, 6, 8, 12.
int noteSteps(const Groove &groove, int steps)
{
    static const std::vector<int> sixteenths = {16, 12, 8, 6, 4, 3, 2, 1};
    static const std::vector<int> triplets = {12, 9, 6, 3, 2, 1};
    static const std::vector<int> eighths = {12, 8, 6, 4, 3, 2, 1};
    // Three steps per quarter-note beat counts as a triplet grid, and beatType 8 chooses the 12/8
    // list. Every other meter, including the 3/4 waltz, uses the sixteenth list.
    const bool tripletGrid = groove.beatType == 4 && groove.stepsPerBar == 3 * groove.beatCount;
    const bool compound = groove.beatType == 8;
    const std::vector<int> &values = compound ? eighths : (tripletGrid ? triplets : sixteenths);
    // The lists run from longest to shortest, so the first fit is the longest value. A gap of 5
    // sixteenths gives 4, and a gap of 7 triplet steps gives 6.
    for (int v : values)
        if (v <= steps)
            return v;
    // Reached only when steps is below 1.
    return 1;
}

// One drum line of a drum-style file with notated lengths: each hit lasts until the line's next hit or
// the end of its bar, so that the reader's rhythm of the part (its staff) matches its hits.
void addNotatedLine(MidiBuilder &midi, int track, const Groove &groove, const Line &line, int bars)
{
    const int length = int(std::strlen(line.steps));
    if (length % groove.stepsPerBar != 0)
        throw std::runtime_error(std::string("groove line is not whole bars: ") + line.steps);
    const int steps = bars * groove.stepsPerBar;
    for (int step = 0; step < steps; ++step) {
        const int v = velocity(line.steps[step % length]);
        if (v == 0)
            continue;
        // The first step of the following bar. The search for the next hit stops there, so a note
        // never crosses a bar line.
        const int barEnd = (step / groove.stepsPerBar + 1) * groove.stepsPerBar;
        int next = step + 1;
        // Looks only at this line's own steps, continuing past the end of its string through %
        // length.
        while (next < barEnd && velocity(line.steps[next % length]) == 0)
            ++next;
        // The longest single note value that fits before the next hit; the rest of the span is silence.
        const int span = noteSteps(groove, next - step);
        const int barStart = step / groove.stepsPerBar * groove.barTicks();
        const int first = step % groove.stepsPerBar;
        const int at = barStart + groove.stepTick(first);
        // Unlike addGroove, the length is exact and leaves no gap. In drums_rock_1's kick
        // "X.......x.x.....", step 0 reaches the hit at 8 and gets 8 steps, step 8 gets 2, and
        // step 10 runs to the bar end for 6.
        const int end = barStart + groove.stepTick(first + span);
        midi.note(track, 10, line.key, at, end - at, v);
    }
}

// The track of a drum in a drum-style file: the reader numbers tracks by their chunk, so part P (its
// drum below) sits in chunk P; drums of no part go after the parts and the player's click tracks.
int drumTrack(int key)
{
    // Entry 0 is a placeholder, so a key's index equals its part number.
    static const int partKeys[] = {0, pedalHat, closedHat, snare, kick, ride, crash, cowbell, highTom, sideStick};
    for (int part = 1; part < int(sizeof(partKeys) / sizeof(partKeys[0])); ++part)
        if (partKeys[part] == key)
            return part;
    // Every drum outside the nine parts shares track 12.
    return 12;
}

QByteArray drumFile(const DrumFile &file)
{
    MidiBuilder midi(file.groove.beatCount, file.groove.beatType, file.groove.tempo, TKey::defaultMajor());
    // The writer makes chunks of used tracks only: every track up to the last gets one.
    int last = 1;
    for (const Line &line : file.groove.lines)
        last = std::max(last, drumTrack(line.key));
    // A volume event on every track from 1 to last marks each track as used, so a part's chunk
    // number stays equal to its track even when lower parts have no line. In drums_dance_1, the
    // clap raises last to 12.
    for (int track = 1; track <= last; ++track)
        midi.volume(track, 10, 100);
    for (const Line &line : file.groove.lines)
        addNotatedLine(midi, drumTrack(line.key), file.groove, line, 4);
    return midi.bytes();
}

} // namespace

void writeDrumStyles(SqlScript &sql)
{
    sql.comment(QStringLiteral("Drum styles: four bars of a drum-kit groove on channel 10; PART is the part to tap."));
    for (const DrumFile &file : drumFiles()) {
        const QString name = QString::fromLatin1(file.name);
        // Adds the row with the rendered file as MIDIFILE_BLOB; the final argument is a condition
        // matching MIDIFILE to the same name.
        sql.insertWithBlob(QStringLiteral("C_DRUMMING"), {QStringLiteral("MIDIFILE"), QStringLiteral("STYLE"), QStringLiteral("PART")},
                           {SqlScript::text(name), SqlScript::number(file.style), SqlScript::number(file.part)},
                           QStringLiteral("MIDIFILE_BLOB"), drumFile(file), QStringLiteral("MIDIFILE = %1").arg(SqlScript::text(name)));
    }
    // A single commit after all the rows.
    sql.commit();
}

void writeRhythmStyles(SqlScript &sql)
{
    sql.comment(QStringLiteral("Rhythm styles: drums (track 1, channel 10), bass (track 2) and chords (track 3), four bars."));
    for (const RhythmStyle &style : rhythmStyles()) {
        const QString name = QString::fromLatin1(style.name);
        // Follows the drum-style scheme, with the name in MIDIFILE_NAME and the style type in
        // STYLE_TYPE.
        sql.insertWithBlob(QStringLiteral("C_RHYTHMSTYLE"), {QStringLiteral("MIDIFILE_NAME"), QStringLiteral("STYLE_TYPE")},
                           {SqlScript::text(name), SqlScript::number(style.type)}, QStringLiteral("MIDIFILE_BLOB"),
                           rhythmStyleFile(style), QStringLiteral("MIDIFILE_NAME = %1").arg(SqlScript::text(name)));
    }
    sql.commit();
}

} // namespace media
