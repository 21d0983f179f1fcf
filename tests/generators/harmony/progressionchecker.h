/*
 * Turns generator slots into plain records and checks them with RuleChecker, which tests slot i
 * only against the slots before it. checkedSlots copies each slot's four pitches, spelt degrees,
 * sequence flags, chord, group and the marks that resolve to a voice. breaks runs one rule code;
 * firstBroken tries codes 3 to 23 in order and returns the first that fires. h(i, k) reaches back
 * through the history, with k = 0 being the previous slot. Most rules fire only when the history
 * they need exists and is voiced. RuleChecker keeps a reference to the slot vector, so the vector
 * must outlive it.
 */
#pragma once
// Checks a generated four-part progression against the rules of four-part writing as the rule table
// states them, written out here apart from the generator: it reads only the finished slots (pitches,
// degrees, chords, groups and marks) and reports every problem as a text.
#include "generators/harmony/hargenerator.h"
#include "theory/key.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <vector>

namespace velnor::test {

// One voice's note; a pitch of 0 marks the voice as unvoiced.
struct CheckedNote {
    int pitch = 0;
    // Scale degree together with its accidental, so a raised 7 and a plain 7 compare unequal.
    TScaDeg degree;
    // True for notes set by a sequence's voice leading; consecutives and falseRelation excuse such
    // notes.
    bool fromSequence = false;
};

// Four voices from lowest (0) to highest (3), plus the slot's chord and group; crossing requires
// the pitches to ascend in this order.
struct CheckedSlot {
    CheckedNote v[4];
    const THar_DBChord *chord = nullptr;
    int group = 0;
    // Voice and degree of every mark that names a voice.
    QList<QPair<int, TScaDeg>> marks;
    // Only voice 0 is looked at, so a slot with a bass pitch counts as voiced.
    bool voiced() const { return v[0].pitch != 0; }
};

// Slots in order.
inline std::vector<CheckedSlot> checkedSlots(const QList<THar_ProgChord *> &slotList)
{
    std::vector<CheckedSlot> out;
    // Keeps the list order, so index i in the result matches slot i of the progression.
    for (const THar_ProgChord *slot : slotList) {
        CheckedSlot s;
        for (int i = 0; i < 4; ++i) {
            s.v[i].pitch = slot->voices[size_t(i)].pitch;
            s.v[i].degree = TScaDeg(slot->voices[size_t(i)].scaleDegree, slot->voices[size_t(i)].accidental);
            s.v[i].fromSequence = slot->voices[size_t(i)].fromSequence;
        }
        s.chord = slot->dbChord;
        s.group = slot->group;
        for (const THar_VLMark *m : slot->vlMarks) {
            // A mark without a fixed voice falls back to its chosen voice; when both are negative
            // the mark is dropped and excuses nothing.
            const int voice = m->voice >= 0 ? m->voice : m->chosenVoice;
            if (voice >= 0)
                s.marks << qMakePair(voice, m->degree);
        }
        out.push_back(s);
    }
    return out;
}

inline std::vector<CheckedSlot> checkedSlots(const TGenPointerList<THar_ProgChord> &slotList)
{
    // Same conversion applied to the items of a pointer list.
    return checkedSlots(slotList.items);
}

inline std::vector<CheckedSlot> checkedSlots(const THar_Generator &g)
{
    // Checks the generator's current chord list.
    return checkedSlots(g.newChordList());
}

class RuleChecker
{
public:
    // tonality 1 and 2 pick the major or minor diminished-fifth allowance in melodicInterval and
    // seventhPreparation. maxAltoBelowTenor caps how many recent slots may have voice 2 below
    // voice 1.
    RuleChecker(const std::vector<CheckedSlot> &slotList, int tonality, int maxAltoBelowTenor)
        : s(slotList), tonality(tonality), maxAltoBelowTenor(maxAltoBelowTenor)
    {
    }

    // The code of the first rule (3..23) slot i breaks against the slots before it, 0 when none; only
    // the codes whose switch is on count.
    int firstBroken(int i, const bool *enabled = nullptr) const
    {
        // The loop order sets the priority among the codes. A non-null enabled array is indexed by
        // code, so it needs at least 24 entries; a null array switches every code on.
        for (int code = 3; code <= 23; ++code)
            if ((!enabled || enabled[code]) && breaks(i, code))
                return code;
        // Also 0 for slot 0, where every rule that needs a previous slot stays quiet.
        return 0;
    }

    bool breaks(int i, int code) const
    {
        // pv says the previous slot exists and is voiced; p1v adds the slot before it.
        const CheckedSlot &c = s[size_t(i)];
        const CheckedSlot *p = h(i, 0);
        const bool pv = p && p->voiced();
        const bool p1v = pv && h(i, 1) && h(i, 1)->voiced();
        switch (code) {
        case 3: return pv && consecutives(c, *p);
        case 4: return pv && basic(i);
        case 5: return crossing(i);
        case 6: return pv && overlap(c, *p);
        case 7: return pv && hidden(c, *p);
        case 8: return p1v && leaps(i);
        // Four leaps in a row in any direction, so slots back to h(i, 3) must be voiced.
        case 9: return voicedUpTo(i, 3) && leapRun(i, 4, false);
        // Three leaps all in the latest step's direction.
        case 10: return voicedUpTo(i, 2) && leapRun(i, 3, true);
        case 11: return alternating(i);
        case 12: return stepwise(i);
        case 13: return held(i);
        case 14: return pv && melodicInterval(c, *p);
        case 15: return pv && leadingNote(c, *p);
        case 16: return pv && p->chord && p->chord->isSeventh && seventhResolution(c, *p);
        // Codes 17 and 18 run the same preparation test.
        case 17:
        case 18: return pv && c.chord && c.chord->isSeventh && seventhPreparation(c, *p);
        // Needs only a previous slot, voiced or not.
        case 19: return p && falseRelation(c, *p);
        case 20: return p1v && turnAfterLeap(i, 1);
        case 21: return p1v && turnAfterLeap(i, 3);
        case 22: return p1v && outerVoicesTogether(i);
        case 23: return pv && sameVoicing(c, *p);
        default: return false;
        }
    }

private:
    // Returns -1, 0 or 1.
    static int sign(int x) { return (x > 0) - (x < 0); }
    // Semitone distance folded into one octave, e.g. 48 and 67 give 19 % 12 = 7.
    static int cls(int a, int b) { return std::abs(a - b) % 12; }
    static bool stepClass(int c) { return c == 1 || c == 2; }
    // Steps are 1 or 2 semitones and leaps 3 to 11; moves by whole octaves fold to 0 and count as
    // neither.
    static bool leapClass(int c) { return c >= 3 && c <= 11; }

    const CheckedSlot *h(int i, int k) const
    {
        // k = 0 gives slot i - 1 and k = 1 gives slot i - 2; before the list's start the result is
        // null.
        const int j = i - 1 - k;
        return j >= 0 ? &s[size_t(j)] : nullptr;
    }
    // Slot i itself for k = -1, its history entry k otherwise.
    const CheckedSlot *at(int i, int k) const { return k < 0 ? &s[size_t(i)] : h(i, k); }
    bool voicedUpTo(int i, int last) const
    {
        // Every history entry from 0 to last must exist and be voiced.
        for (int k = 0; k <= last; ++k)
            if (!h(i, k) || !h(i, k)->voiced())
                return false;
        return true;
    }
    // Motion of voice v from history entry k to the next newer slot (k = 0: previous to current).
    int move(int i, int k, int v) const { return at(i, k - 1)->v[v].pitch - at(i, k)->v[v].pitch; }

    bool consecutives(const CheckedSlot &c, const CheckedSlot &p) const
    {
        // Each ordered voice pair is tested, so every pair is seen twice with its roles swapped.
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j) {
                if (k == j)
                    continue;
                const int a = cls(c.v[k].pitch, c.v[j].pitch);
                // Only unisons or octaves (class 0) and fifths (class 7) kept in both slots count
                // as parallels.
                if (a != cls(p.v[k].pitch, p.v[j].pitch) || (a != 0 && a != 7))
                    continue;
                // A held note in voice k is not a parallel motion.
                if (c.v[k].pitch == p.v[k].pitch)
                    continue;
                const bool bassSoprano = (k == 0 && j == 3) || (k == 3 && j == 0);
                // Between any pair other than the outer voices, fifths reached in contrary motion
                // are allowed. Example: voices 0 and 3 going from 48/67 to 50/69 keep class 7 and
                // break the rule.
                if (a == 7 && !bassSoprano
                    && sign(c.v[k].pitch - p.v[k].pitch) != sign(c.v[j].pitch - p.v[j].pitch))
                    continue;
                // Excused only when all four notes involved came from a sequence.
                if (c.v[k].fromSequence && c.v[j].fromSequence && p.v[k].fromSequence && p.v[j].fromSequence)
                    continue;
                return true;
            }
        return false;
    }

    bool basic(int i) const
    {
        // Degree distance between voices 0 and 3 in the five previous slots; a missing or unvoiced
        // slot gives 0.
        int d[5];
        for (int k = 0; k < 5; ++k) {
            const CheckedSlot *e = h(i, k);
            d[k] = e && e->voiced() ? std::abs(e->v[0].degree.scaleDegree - e->v[3].degree.scaleDegree) : 0;
        }
        // All five distances must be nonzero and equal.
        for (int k = 0; k < 5; ++k)
            if (d[k] == 0 || d[k] != d[0])
                return false;
        // The latest step must move the outer voices in the same direction; the four steps before
        // it only need equal directions.
        const int b = sign(move(i, 0, 0));
        if (b == 0 || sign(move(i, 0, 3)) != b)
            return false;
        for (int k = 1; k <= 4; ++k)
            if (sign(move(i, k, 0)) != sign(move(i, k, 3)))
                return false;
        return true;
    }

    bool crossing(int i) const
    {
        const CheckedSlot &c = s[size_t(i)];
        // Voice 0 at or above voice 1, or voice 2 at or above voice 3, always breaks.
        if (c.v[0].pitch >= c.v[1].pitch || c.v[2].pitch >= c.v[3].pitch)
            return true;
        if (c.v[2].pitch >= c.v[1].pitch)
            return false;
        // The count starts at 1 for the current slot and adds each of up to five earlier slots
        // with voice 2 below voice 1. With maxAltoBelowTenor 2, the current slot plus two such
        // slots gives 3 and breaks.
        int count = 1;
        for (int k = 0; k < 5 && h(i, k); ++k)
            if (h(i, k)->voiced() && h(i, k)->v[2].pitch < h(i, k)->v[1].pitch)
                ++count;
        return count > maxAltoBelowTenor;
    }

    static bool overlap(const CheckedSlot &c, const CheckedSlot &p)
    {
        // Breaks when a voice moves past where a neighbouring voice stood in the previous slot.
        return c.v[0].pitch > p.v[1].pitch || c.v[1].pitch < p.v[0].pitch || c.v[1].pitch > p.v[2].pitch
               || c.v[2].pitch < p.v[1].pitch || c.v[2].pitch > p.v[3].pitch || c.v[3].pitch < p.v[2].pitch;
    }

    static bool hidden(const CheckedSlot &c, const CheckedSlot &p)
    {
        // Skipped when the chord repeats or the current chord's noRepeatAfter lists the previous
        // chord.
        if (c.chord && p.chord
            && (c.chord->chordNum == p.chord->chordNum || c.chord->noRepeatAfter.contains(p.chord->chordNum)))
            return false;
        int lo = 1000, hi = -1;
        for (const CheckedNote &n : c.v) {
            lo = std::min(lo, n.pitch);
            hi = std::max(hi, n.pitch);
        }
        // The outer span must fold to a fifth, or to an octave that is not a unison. Example:
        // lowest 48 and highest 67 give 19 % 12 = 7.
        const int span = (hi - lo) % 12;
        if (!((span == 0 && hi != lo) || span == 7))
            return false;
        const int b = sign(c.v[0].pitch - p.v[0].pitch);
        const int sp = c.v[3].pitch - p.v[3].pitch;
        // Breaks when voice 0 and voice 3 move the same way and voice 3 does not arrive by step.
        return b == sign(sp) && !stepClass(std::abs(sp) % 12);
    }

    bool leaps(int i) const
    {
        // The lowest voice is not checked here.
        for (int v = 1; v < 4; ++v) {
            const int now = move(i, 0, v), before = move(i, 1, v);
            // Only two successive moves in the same direction count; a held note or a turn skips
            // the voice.
            if (now == 0 || sign(now) != sign(before))
                continue;
            const int c = std::abs(now) % 12, q = std::abs(before) % 12;
            if (stepClass(c) || stepClass(q))
                continue;
            // now is the latest step and before is the earlier one. Example: a fifth (7) after a
            // fifth breaks, and a third (3 or 4) after a leap wider than 10 semitones breaks.
            if ((c == q && (c == 3 || c == 4 || c == 5 || c == 7)) || ((c == 3 || c == 4) && q > 10)
                || (c == 5 && q > 7) || (c == 7 && q > 5) || ((c == 8 || c == 9) && q > 4))
                return true;
        }
        return false;
    }

    bool leapRun(int i, int count, bool oneWay) const
    {
        for (int v = 1; v < 4; ++v) {
            bool all = true;
            for (int k = 0; k < count; ++k) {
                const int m = move(i, k, v);
                // Every one of the count steps ending at slot i must be a leap. With oneWay set,
                // each must also go the same way as the latest step.
                all = all && leapClass(std::abs(m) % 12) && (!oneWay || sign(m) == sign(move(i, 0, v)));
            }
            if (all)
                return true;
        }
        return false;
    }

    bool alternating(int i) const
    {
        const CheckedSlot &c = s[size_t(i)];
        // For voices 0 to 2, five slots must alternate A B A B A: the current slot equals h1 and
        // h3, and h0 equals h2 and h4.
        for (int v = 0; v < 3; ++v)
            if (voicedUpTo(i, 4) && c.v[v].pitch == h(i, 1)->v[v].pitch && c.v[v].pitch == h(i, 3)->v[v].pitch
                && h(i, 0)->v[v].pitch == h(i, 2)->v[v].pitch && h(i, 0)->v[v].pitch == h(i, 4)->v[v].pitch)
                return true;
        // Voice 3 is caught after only three slots.
        return voicedUpTo(i, 2) && c.v[3].pitch == h(i, 1)->v[3].pitch && h(i, 0)->v[3].pitch == h(i, 2)->v[3].pitch;
    }

    bool stepwise(int i) const
    {
        for (int v = 0; v < 4; ++v) {
            // Voice 3 is caught after four stepwise moves, the other voices after five.
            const int count = v == 3 ? 4 : 5;
            if (!voicedUpTo(i, count - 1))
                continue;
            const int way = sign(move(i, 0, v));
            bool run = true;
            for (int k = 0; k < count; ++k)
                run = run && stepClass(std::abs(move(i, k, v)) % 12) && sign(move(i, k, v)) == way;
            if (run)
                return true;
        }
        return false;
    }

    bool held(int i) const
    {
        const CheckedSlot &c = s[size_t(i)];
        for (int v = 0; v < 4; ++v) {
            // Voice 3 may hold a note over two slots at most; a hold over three breaks. The other
            // voices are caught once they hold over four.
            const int last = v == 3 ? 1 : 2;
            if (!voicedUpTo(i, last))
                continue;
            bool same = true;
            for (int k = 0; k <= last; ++k)
                same = same && h(i, k)->v[v].pitch == c.v[v].pitch;
            if (same)
                return true;
        }
        return false;
    }

    bool melodicInterval(const CheckedSlot &c, const CheckedSlot &p) const
    {
        for (int v = 0; v < 4; ++v) {
            const int diff = c.v[v].pitch - p.v[v].pitch;
            const int g = std::abs(diff);
            // Degree distance measured in the direction of motion and wrapped into 0..6, so 1
            // means the next degree.
            int steps = diff >= 0 ? c.v[v].degree.scaleDegree - p.v[v].degree.scaleDegree
                                  : p.v[v].degree.scaleDegree - c.v[v].degree.scaleDegree;
            if (steps < 0)
                steps += 7;
            // Breaks on 3 semitones over one degree, 4 over three degrees going up, and 6 over
            // three degrees. Example: pitch 68 on degree 6 up to 71 on degree 7 gives g 3 and
            // steps 1.
            if ((g == 3 && steps == 1) || (g == 4 && steps == 3 && diff > 0) || (g == 6 && steps == 3))
                return true;
            if (g == 6) {
                // Other 6-semitone moves pass only in voices 1 or 2, between chords with the same
                // root number, when the current chord allows the diminished fifth in this
                // tonality.
                const bool allowed = (v == 1 || v == 2) && c.chord && p.chord
                                     && c.chord->rootChordNum == p.chord->rootChordNum
                                     && ((tonality == 1 && c.chord->allowDim5Major)
                                         || (tonality == 2 && c.chord->allowDim5Minor));
                if (!allowed)
                    return true;
                continue;
            }
            // Also breaks on 8 over four degrees, 9 over six, on 10 and 11, and on anything wider
            // than an octave.
            if ((g == 8 && steps == 4) || (g == 9 && steps == 6) || g == 10 || g == 11 || g > 12)
                return true;
        }
        return false;
    }

    static int firstVoiceHolding(const CheckedSlot &slot, const TScaDeg &d)
    {
        // Degrees are compared with their accidental; -1 when no voice holds the degree.
        for (int v = 0; v < 4; ++v)
            if (slot.v[v].degree == d)
                return v;
        return -1;
    }

    static bool leadingNote(const CheckedSlot &c, const CheckedSlot &p)
    {
        const TScaDeg seven(7, 0), one(1, 0);
        // Applies only when the previous slot is in group 2. Only the lowest voice holding a plain
        // degree 7 is followed, and a mark on that voice excuses it.
        if (p.group != 2)
            return false;
        const int v = firstVoiceHolding(p, seven);
        if (v < 0 || p.marks.contains(qMakePair(v, seven)))
            return false;
        if (c.group == 2)
            return firstVoiceHolding(c, seven) < 0;
        // Otherwise the same voice must move to degree 1.
        return !(c.v[v].degree == one);
    }

    static bool seventhResolution(const CheckedSlot &c, const CheckedSlot &p)
    {
        const TScaDeg &seventh = p.chord->seventh;
        const TScaDeg &below = p.chord->seventhStepBelow;
        // The lowest voice holding the previous chord's seventh is followed; a mark on it excuses
        // it.
        const int v = firstVoiceHolding(p, seventh);
        if (v < 0 || p.marks.contains(qMakePair(v, seventh)))
            return false;
        // A seventh in voice 0 must always fall to the step below.
        if (v == 0 && !(c.v[0].degree == below))
            return true;
        if (p.group != c.group)
            return !(c.v[v].degree == below);
        // Within one group the seventh may stay in some voice, but only if the new chord has the
        // same seventh degree.
        return !c.chord || !(c.chord->seventh == seventh) || firstVoiceHolding(c, seventh) < 0;
    }

    bool seventhPreparation(const CheckedSlot &c, const CheckedSlot &p) const
    {
        const THar_DBChord *ch = c.chord;
        // The caller ensures the current chord is a seventh chord. Preparation is waived after a
        // chord with the same root number whenever the tonality is neither 1 nor 2. It is also
        // waived when the chord allows the diminished fifth in that tonality.
        if (p.chord && p.chord->rootChordNum == ch->rootChordNum
            && ((tonality != 1 && tonality != 2) || (tonality == 1 && ch->allowDim5Major)
                || (tonality == 2 && ch->allowDim5Minor)))
            return false;
        const int v = firstVoiceHolding(c, ch->seventh);
        if (v < 0)
            return false;
        const TScaDeg &before = p.v[v].degree;
        // The voice that now holds the seventh must have held the seventh itself or a step above
        // or below it.
        return !(before == ch->seventh || before == ch->seventhStepAbove || before == ch->seventhStepBelow);
    }

    static bool falseRelation(const CheckedSlot &c, const CheckedSlot &p)
    {
        // Both directions are tested: an altered note in one slot against the other slot.
        const CheckedSlot *pairs[2][2] = {{&p, &c}, {&c, &p}};
        for (const auto &pair : pairs)
            for (int v = 0; v < 4; ++v) {
                const CheckedNote &n = pair[0]->v[v];
                if (n.degree.accidental == 0 || n.fromSequence)
                    continue;
                // An altered note not set by a sequence breaks when the other slot has the plain
                // form of its degree in a different voice. Example: raised 7 in voice 2, then
                // plain 7 in voice 3.
                const int other = firstVoiceHolding(*pair[1], TScaDeg(n.degree.scaleDegree, 0));
                if (other >= 0 && other != v)
                    return true;
            }
        return false;
    }

    bool turnAfterLeap(int i, int firstVoice) const
    {
        for (int v = firstVoice; v < 4; ++v) {
            // leap is the earlier step and now the latest.
            const int leap = move(i, 1, v), now = move(i, 0, v);
            // Only an earlier leap of at least 7 semitones counts, and a held note afterwards
            // passes.
            if (std::abs(leap) < 7 || now == 0)
                continue;
            // After such a leap the voice must turn back by at most 4 semitones. Code 20 checks
            // voices 1 to 3; code 21 checks voice 3 only.
            if (sign(now) == sign(leap) || std::abs(now) > 4)
                return true;
        }
        return false;
    }

    bool outerVoicesTogether(int i) const
    {
        // Over the last two steps, voices 0 and 3 moved in the same direction each time; both held
        // also counts.
        for (int k = 0; k < 2; ++k)
            if (sign(move(i, k, 0)) != sign(move(i, k, 3)))
                return false;
        return true;
    }

    static bool sameVoicing(const CheckedSlot &c, const CheckedSlot &p)
    {
        // Every pitch is repeated exactly.
        for (int v = 0; v < 4; ++v)
            if (c.v[v].pitch != p.v[v].pitch)
                return false;
        return true;
    }

    // A reference into the caller's vector, which is not copied.
    const std::vector<CheckedSlot> &s;
    int tonality;
    int maxAltoBelowTenor;
};

} // namespace velnor::test
