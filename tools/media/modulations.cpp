// The modulation examples: short two-voice passages (melody on track 1, bass on track 2) in C major
// or C harmonic minor that establish the old key, turn on a pivot chord both keys share, and close
// with a perfect cadence in the new key. Chord sequences are built from phrase models; the two
// voices are found by a search under the rules of two-part writing (consonant intervals on the
// beat, no parallel or direct fifths and octaves, no augmented or tritone leaps, leaps recovered by
// step, leading notes rising and sevenths falling), so every example is correct by construction.
#include "media.h"
#include "midibuilder.h"
#include "sqlscript.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace media {
namespace {

const int majorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
const int minorSteps[7] = {0, 2, 3, 5, 7, 8, 11};

int pitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}

struct Key {
    int tonic = 0;
    bool minor = false;

    int pc(int degree) const
    {
        const int d = ((degree - 1) % 7 + 7) % 7;
        return pitchClass(tonic + (minor ? minorSteps : majorSteps)[d]);
    }
    bool has(int value) const
    {
        for (int d = 1; d <= 7; ++d)
            if (pc(d) == pitchClass(value))
                return true;
        return false;
    }
    // 1 to 7, 0 when the pitch class is not in the key.
    int degreeOf(int value) const
    {
        for (int d = 1; d <= 7; ++d)
            if (pc(d) == pitchClass(value))
                return d;
        return 0;
    }
    bool operator==(const Key &o) const { return tonic == o.tonic && minor == o.minor; }
};

struct Chord {
    Key key;
    int degree = 1;
    int inversion = 0; // 0 root, 1 third, 2 fifth in the bass
    bool seventh = false;

    std::vector<int> pcs() const
    {
        std::vector<int> out{key.pc(degree), key.pc(degree + 2), key.pc(degree + 4)};
        if (seventh)
            out.push_back(key.pc(degree + 6));
        return out;
    }
    int bassPc() const { return pcs().at(inversion); }
    int seventhPc() const { return seventh ? key.pc(degree + 6) : -1; }
    // 0 major, 1 minor, 2 diminished, 3 augmented
    int quality() const
    {
        const int third = pitchClass(key.pc(degree + 2) - key.pc(degree));
        const int fifth = pitchClass(key.pc(degree + 4) - key.pc(degree));
        if (fifth == 7)
            return third == 4 ? 0 : 1;
        return fifth == 6 ? 2 : 3;
    }
    bool operator==(const Chord &o) const
    {
        return key == o.key && degree == o.degree && inversion == o.inversion && seventh == o.seventh;
    }
};

struct ModulationType {
    int modulationId;
    bool fromMajor;
    bool toMajor;
    int targetTonic; // pitch class of the new tonic from C
};

// The nine types with their MODULATION_ID, from C major or C minor.
const ModulationType types[] = {
    {2, true, true, 5},    // major tonic to major subdominant
    {1, true, true, 7},    // major tonic to major dominant
    {3, true, false, 9},   // major tonic to relative minor
    {8, true, false, 2},   // major tonic to minor supertonic
    {7, false, false, 7},  // minor tonic to minor dominant
    {6, false, false, 5},  // minor tonic to minor subdominant
    {5, false, true, 0},   // minor tonic to major tonic
    {4, false, true, 3},   // minor tonic to relative major
    {9, false, true, 10},  // minor tonic to the relative major of the dominant
};

// Positions: 0-7 are half notes, 8 the closing whole note; 5 bars of 4/4. Positions 0-4 (the old
// key and the pivot) fill the first half of the passage, 5-8 (the cadence) the second.
const int positionCount = 9;
const int pivotPosition = 4;

using Sequence = std::array<Chord, positionCount>;

struct Degree {
    int degree;
    int inversion;
};

// Phrase openings in the old key (four half notes).
const std::vector<std::vector<Degree>> openings = {
    {{1, 0}, {4, 0}, {5, 0}, {1, 0}}, {{1, 0}, {6, 0}, {4, 0}, {5, 0}}, {{1, 0}, {2, 1}, {5, 0}, {1, 0}},
    {{1, 0}, {4, 0}, {1, 1}, {5, 0}}, {{1, 0}, {5, 1}, {1, 0}, {4, 0}}, {{1, 0}, {6, 0}, {2, 1}, {5, 0}},
};

// Cadences in the new key (positions 5-8): predominant(s), dominant, tonic. A degree of 0 at
// position 6 means the dominant holds for both positions.
struct Cadence {
    Degree first;
    Degree second; // degree 1 inversion 2: the cadential six-four
    bool seventh;  // the chord at position 7 is a dominant seventh
};

std::vector<Cadence> cadences(bool minor)
{
    std::vector<Cadence> out;
    const std::vector<Degree> predominants = minor ? std::vector<Degree>{{4, 0}, {4, 1}, {2, 1}, {6, 0}}
                                                   : std::vector<Degree>{{2, 0}, {2, 1}, {4, 0}, {4, 1}};
    for (const Degree &pd : predominants) {
        out.push_back({pd, {5, 0}, false});
        out.push_back({pd, {5, 0}, true});
        out.push_back({pd, {1, 2}, true});
    }
    if (minor) {
        out.push_back({{6, 0}, {4, 0}, true});
        out.push_back({{4, 0}, {2, 1}, true});
    } else {
        out.push_back({{4, 0}, {2, 1}, true});
        out.push_back({{6, 0}, {2, 1}, true});
    }
    return out;
}

bool usable(const Chord &chord)
{
    const int q = chord.quality();
    if (q == 3)
        return false;
    // Diminished triads only in first inversion.
    return q != 2 || chord.inversion == 1;
}

std::vector<Sequence> sequences(const Key &from, const Key &to)
{
    // Pivot chords: major or minor triads of both keys.
    std::vector<Chord> pivots;
    for (int degree = 1; degree <= 6; ++degree) {
        for (int inversion = 0; inversion <= 1; ++inversion) {
            Chord chord{from, degree, inversion, false};
            if (chord.quality() > 1)
                continue;
            bool shared = true;
            for (int pc : chord.pcs())
                shared = shared && to.has(pc);
            if (!shared)
                continue;
            const Chord inNew{to, to.degreeOf(chord.pcs().front()), inversion, false};
            if (inNew.quality() != chord.quality())
                continue;
            pivots.push_back(chord);
        }
    }
    std::vector<Sequence> out;
    for (const auto &opening : openings) {
        for (const Chord &pivot : pivots) {
            for (const Cadence &cadence : cadences(to.minor)) {
                Sequence s;
                for (int i = 0; i < 4; ++i)
                    s[i] = Chord{from, opening[i].degree, opening[i].inversion, false};
                s[4] = pivot;
                s[5] = Chord{to, cadence.first.degree, cadence.first.inversion, false};
                s[6] = Chord{to, cadence.second.degree, cadence.second.inversion, false};
                s[7] = Chord{to, 5, 0, cadence.seventh};
                s[8] = Chord{to, 1, 0, false};
                bool ok = true;
                for (int i = 0; i < positionCount && ok; ++i)
                    ok = usable(s[i]) || (i == 6 && s[i].degree == 1 && s[i].inversion == 2);
                // The pivot follows a chord other than itself and leads on to another chord.
                ok = ok && s[3].pcs() != s[4].pcs() && s[4].pcs() != s[5].pcs();
                if (ok)
                    out.push_back(s);
            }
        }
    }
    return out;
}

// ---- the two voices ----------------------------------------------------------------------------

const int sopranoLow = 62, sopranoHigh = 77;
const int bassLow = 40, bassHigh = 57;

bool consonant(int interval)
{
    const int ic = pitchClass(interval);
    return ic == 0 || ic == 3 || ic == 4 || ic == 7 || ic == 8 || ic == 9;
}

bool perfect(int interval)
{
    const int ic = pitchClass(interval);
    return ic == 0 || ic == 7;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The augmented second between the sixth and the raised seventh of a minor key.
bool augmentedSecond(const Key &key, int a, int b)
{
    if (!key.minor || std::abs(a - b) != 3)
        return false;
    const int x = pitchClass(a), y = pitchClass(b);
    return (x == key.pc(6) && y == key.pc(7)) || (x == key.pc(7) && y == key.pc(6));
}

class VoiceSearch
{
public:
    VoiceSearch(const Sequence &seq, const Key &from, const Key &to, std::mt19937 &rng)
        : m_seq(seq), m_from(from), m_to(to), m_rng(rng)
    {
    }

    // Up to a bounded number of solutions; the smoothest one is kept.
    bool run(std::array<int, positionCount> &soprano, std::array<int, positionCount> &bass)
    {
        m_found = 0;
        m_nodes = 0;
        m_bestCost = 1 << 30;
        place(0);
        if (m_found == 0)
            return false;
        soprano = m_bestSoprano;
        bass = m_bestBass;
        return true;
    }

private:
    const Key &keyAt(int i) const { return m_seq[i].key; }

    std::vector<int> sopranoChoices(int i) const
    {
        std::vector<int> out;
        const std::vector<int> pcs = m_seq[i].pcs();
        for (int p = sopranoLow; p <= sopranoHigh; ++p)
            if (std::find(pcs.begin(), pcs.end(), pitchClass(p)) != pcs.end())
                out.push_back(p);
        return out;
    }

    std::vector<int> bassChoices(int i) const
    {
        std::vector<int> out;
        const int pc = m_seq[i].bassPc();
        for (int p = bassLow; p <= bassHigh; ++p)
            if (pitchClass(p) == pc)
                out.push_back(p);
        return out;
    }

    bool melodicOk(const Key &a, const Key &b, int from, int to, bool bassLine) const
    {
        const int leap = std::abs(to - from);
        if (bassLine) {
            if (leap == 6 || leap == 10 || leap == 11 || leap > 12 || (leap == 9))
                return false;
        } else if (leap == 6 || leap > 7) {
            return false;
        }
        return !augmentedSecond(a, from, to) && !augmentedSecond(b, from, to);
    }

    bool fits(int i) const
    {
        const int s = m_sop[i], b = m_bass[i];
        const int vertical = s - b;
        const Chord &chord = m_seq[i];
        const bool chordSeventh = chord.seventh && pitchClass(s) == chord.seventhPc();
        if (vertical < 3 || vertical > 28)
            return false;
        if (!consonant(vertical) && !chordSeventh)
            return false;
        if (pitchClass(vertical) == 0 && vertical < 12)
            return false;
        if (i == 0) {
            const int pc = pitchClass(s);
            return pc == m_from.pc(1) || pc == m_from.pc(3) || pc == m_from.pc(5);
        }
        const int ms = s - m_sop[i - 1], mb = b - m_bass[i - 1];
        if (!melodicOk(keyAt(i - 1), keyAt(i), m_sop[i - 1], s, false)
            || !melodicOk(keyAt(i - 1), keyAt(i), m_bass[i - 1], b, true))
            return false;
        // No overlapping of the voices.
        if (s <= m_bass[i - 1] || b >= m_sop[i - 1])
            return false;
        // No consecutive perfect intervals unless both voices hold.
        const int previous = m_sop[i - 1] - m_bass[i - 1];
        if (perfect(vertical) && perfect(previous) && (ms != 0 || mb != 0))
            return false;
        // No direct fifths or octaves: similar motion into a perfect interval only with a step above.
        if (perfect(vertical) && sign(ms) == sign(mb) && ms != 0 && std::abs(ms) > 2)
            return false;
        // A note is not struck three times running.
        if (ms == 0 && i >= 2 && m_sop[i - 2] == s)
            return false;
        // A leap of a fourth or more is followed by a step the other way.
        if (i >= 2) {
            const int before = m_sop[i - 1] - m_sop[i - 2];
            if (std::abs(before) >= 5 && !(std::abs(ms) >= 1 && std::abs(ms) <= 2 && sign(ms) == -sign(before)))
                return false;
        }
        // No more than three parallel thirds or sixths in a row.
        if (i >= 3) {
            int run = 0;
            for (int k = i; k >= 1; --k) {
                const int v = m_sop[k] - m_bass[k], v0 = m_sop[k - 1] - m_bass[k - 1];
                const int dk = m_sop[k] - m_sop[k - 1], bk = m_bass[k] - m_bass[k - 1];
                if (pitchClass(v) == pitchClass(v0) && !perfect(v) && dk != 0 && sign(dk) == sign(bk))
                    ++run;
                else
                    break;
            }
            if (run >= 3)
                return false;
        }
        // Tendency notes of a dominant resolving to its tonic (or submediant).
        const Chord &prev = m_seq[i - 1];
        if (prev.degree == 5 && prev.inversion != 2 && prev.key == chord.key && (chord.degree == 1 || chord.degree == 6)) {
            if (pitchClass(m_sop[i - 1]) == prev.key.pc(7) && ms != 1)
                return false;
            if (prev.seventh && pitchClass(m_sop[i - 1]) == prev.seventhPc() && !(ms == -1 || ms == -2))
                return false;
        }
        // A dissonant seventh is approached by step or held.
        if (chordSeventh && std::abs(ms) > 2)
            return false;
        // The cadential six-four resolves its upper notes down by step.
        if (prev.degree == 1 && prev.inversion == 2 && !(ms == 0 || ms == -1 || ms == -2 || ms == 1))
            return false;
        if (i == positionCount - 1) {
            // Closing: the new tonic in the melody, reached by step.
            if (pitchClass(s) != m_to.pc(1) || std::abs(ms) > 2)
                return false;
            // The passage really leaves the old key: the cadence sounds a note foreign to it.
            bool foreign = false;
            for (int k = pivotPosition + 1; k < positionCount; ++k)
                foreign = foreign || !m_from.has(m_sop[k]) || !m_from.has(m_bass[k]);
            if (!foreign)
                return false;
        }
        return true;
    }

    int cost() const
    {
        int c = 0;
        for (int i = 1; i < positionCount; ++i) {
            const int ms = std::abs(m_sop[i] - m_sop[i - 1]);
            c += ms <= 2 ? ms : 2 * ms;
            if (ms == 0)
                c += 3;
            const int mb = m_bass[i] - m_bass[i - 1], sm = m_sop[i] - m_sop[i - 1];
            if (sign(mb) == -sign(sm) && sm != 0)
                c -= 2;
        }
        // A melody that rises to one high point sings better than one that stays level.
        const int top = *std::max_element(m_sop.begin(), m_sop.end());
        const int low = *std::min_element(m_sop.begin(), m_sop.end());
        if (top - low < 5)
            c += 10;
        return c;
    }

    void place(int i)
    {
        if (m_found >= 60 || ++m_nodes > 400000)
            return;
        if (i == positionCount) {
            ++m_found;
            const int c = cost() + int(m_rng() % 4);
            if (c < m_bestCost) {
                m_bestCost = c;
                m_bestSoprano = m_sop;
                m_bestBass = m_bass;
            }
            return;
        }
        std::vector<int> basses = bassChoices(i);
        std::vector<int> sops = sopranoChoices(i);
        std::shuffle(sops.begin(), sops.end(), m_rng);
        std::shuffle(basses.begin(), basses.end(), m_rng);
        if (i == 0) {
            basses = {48 + m_from.tonic};
        } else if (i == positionCount - 1) {
            // The closing bass falls a fifth or rises a fourth from the dominant.
            std::vector<int> closing;
            for (int b : basses)
                if (b - m_bass[i - 1] == -7 || b - m_bass[i - 1] == 5)
                    closing.push_back(b);
            basses = closing;
        }
        for (int b : basses) {
            m_bass[i] = b;
            for (int s : sops) {
                m_sop[i] = s;
                if (fits(i))
                    place(i + 1);
            }
        }
    }

    const Sequence &m_seq;
    Key m_from, m_to;
    std::mt19937 &m_rng;
    std::array<int, positionCount> m_sop{}, m_bass{};
    std::array<int, positionCount> m_bestSoprano{}, m_bestBass{};
    int m_found = 0;
    int m_nodes = 0;
    int m_bestCost = 0;
};

struct Example {
    std::array<int, positionCount> soprano;
    std::array<int, positionCount> bass;
};

// Some steps of a third in the melody are filled with a passing note of the key in force.
QByteArray midiFile(const Example &example, const Sequence &seq, const Key &from, std::mt19937 &rng)
{
    const int tempo = std::array<int, 4>{72, 80, 88, 96}[rng() % 4];
    const TKey key = from.minor ? TKey::defaultMinor() : TKey::defaultMajor();
    MidiBuilder midi(4, 4, tempo, key);
    midi.program(1, 1, 1);
    midi.program(2, 2, 1);
    for (int i = 0; i < positionCount; ++i) {
        const int start = i * half;
        const int length = i == positionCount - 1 ? whole : half;
        midi.note(2, 2, example.bass[i], start, length, 68);
        const int s = example.soprano[i];
        if (i < positionCount - 1) {
            const int next = example.soprano[i + 1];
            const int gap = next - s;
            int passing = 0;
            if (std::abs(gap) == 3 || std::abs(gap) == 4) {
                for (int step = 1; step <= 2 && passing == 0; ++step) {
                    const int p = s + sign(gap) * step;
                    const int rest = std::abs(next - p);
                    if (seq[i].key.has(p) && rest >= 1 && rest <= 2)
                        passing = p;
                }
            }
            if (passing != 0 && rng() % 2 == 0) {
                midi.note(1, 1, s, start, quarter, 82);
                midi.note(1, 1, passing, start + quarter, quarter, 74);
                continue;
            }
        }
        midi.note(1, 1, s, start, length, 82);
    }
    return midi.bytes();
}

} // namespace

void writeModulations(SqlScript &sql)
{
    sql.comment(QStringLiteral("Modulation examples: MODULATION_ID, FILE_ID 1 to 24, a two-voice MIDI file each."));
    for (const ModulationType &type : types) {
        const Key from{0, !type.fromMajor};
        const Key to{type.targetTonic, !type.toMajor};
        std::mt19937 rng(1000u + unsigned(type.modulationId));
        std::vector<Sequence> all = sequences(from, to);
        std::shuffle(all.begin(), all.end(), rng);
        std::set<std::vector<int>> seen;
        int fileId = 0;
        for (const Sequence &seq : all) {
            if (fileId == 24)
                break;
            Example example;
            VoiceSearch search(seq, from, to, rng);
            if (!search.run(example.soprano, example.bass))
                continue;
            std::vector<int> lines(example.soprano.begin(), example.soprano.end());
            lines.insert(lines.end(), example.bass.begin(), example.bass.end());
            if (!seen.insert(lines).second)
                continue;
            ++fileId;
            sql.insertWithBlob(QStringLiteral("C_MODULATION_MIDI"), {QStringLiteral("MODULATION_ID"), QStringLiteral("FILE_ID")},
                               {SqlScript::number(type.modulationId), SqlScript::number(fileId)},
                               QStringLiteral("MIDIFILE_BLOB"), midiFile(example, seq, from, rng),
                               QStringLiteral("MODULATION_ID = %1 AND FILE_ID = %2").arg(type.modulationId).arg(fileId));
        }
        if (fileId < 24)
            throw std::runtime_error("too few modulation examples for MODULATION_ID " + std::to_string(type.modulationId));
    }
    sql.commit();
}

} // namespace media
