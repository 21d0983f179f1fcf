// The rules of four-part writing a voiced slot is judged by against the slots before it. They run in
// the order of their outcome codes; the first enabled rule that fails gives the result.
#include "generators/harmony/hargenerator.h"

#include <cstdlib>

namespace harrules_detail {

using History = THar_History;

// A null slot, or one whose voice 0 has pitch 0, counts as not yet voiced; pitchOf has no null
// check, so rules test this before reading a slot.
static bool voiced(const THar_ProgChord *slot)
{
    return slot && slot->voices[0].pitch != 0;
}

static int pitchOf(const THar_ProgChord *slot, int voice)
{
    return slot->voices[size_t(voice)].pitch;
}

// 1 up, -1 down, 0 kept.
static int direction(int from, int to)
{
    return to > from ? 1 : (to < from ? -1 : 0);
}

static int pitchClassDistance(int a, int b)
{
    // Semitone gap folded into one octave: 60 and 79 give 7, and a unison or any octave gives 0,
    // which is neither a step nor a leap.
    return std::abs(a - b) % 12;
}

static bool isStepClass(int c)
{
    return c == 1 || c == 2;
}

static bool isLeapClass(int c)
{
    return c >= 3 && c <= 11;
}

// The motion of a voice from `from` to `to`: direction and class.
struct Motion {
    int dir;
    int cls;
};

static Motion motion(const THar_ProgChord *from, const THar_ProgChord *to, int voice)
{
    return {direction(pitchOf(from, voice), pitchOf(to, voice)), pitchClassDistance(pitchOf(from, voice), pitchOf(to, voice))};
}

static bool allVoiced(const History &h, int last)
{
    // Entries 0 through last must all be voiced, so the history must hold at least last + 1
    // entries.
    for (int i = 0; i <= last; ++i)
        if (!voiced(h[size_t(i)]))
            return false;
    return true;
}

// The slot itself for index -1, history entries from 0.
static const THar_ProgChord *at(const THar_ProgChord *self, const History &h, int index)
{
    // Pairing h[i] with at(cur, h, i - 1) walks motions from the newest, h[0] to the slot,
    // backwards in time.
    return index < 0 ? self : h[size_t(index)];
}

// ---- the rules; each returns true when it fails --------------------------------------------------

static bool consecutivesFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    // Every ordered pair of voices is tried. Example: voices 0 and 3 at 48 and 55 moving to 50 and
    // 57 keep class 7 and fail.
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) {
            if (k == j)
                continue;
            const int now = pitchClassDistance(pitchOf(cur, k), pitchOf(cur, j));
            const int before = pitchClassDistance(pitchOf(prev, k), pitchOf(prev, j));
            // Only a class kept from one chord to the next, and only 0 or 7, is considered.
            if (now != before || (now != 0 && now != 7))
                continue;
            if (pitchOf(cur, k) == pitchOf(prev, k))
                continue;
            const bool outer = (k == 0 && j == 3) || (k == 3 && j == 0);
            // Fifths in contrary or oblique motion pass except between voices 0 and 3; repeated
            // octaves and unisons fail whatever the directions.
            if (now == 7 && direction(pitchOf(prev, k), pitchOf(cur, k)) != direction(pitchOf(prev, j), pitchOf(cur, j)) && !outer)
                continue;
            // Only two lines a stored sequence prescribes together are let through (the supplied data
            // is checked for parallels between them). A free voice beside a sequence's line, or a
            // line joining the chords around the sequence, keeps the rule like any other voice.
            if (cur->voices[size_t(k)].fromSequence && cur->voices[size_t(j)].fromSequence
                && prev->voices[size_t(k)].fromSequence && prev->voices[size_t(j)].fromSequence)
                continue;
            return true;
        }
    }
    return false;
}

static bool basicVoiceLeadingFail(const THar_ProgChord *cur, const History &h)
{
    // Reads h[0] to h[4]. Fails only when the degree distance between voices 0 and 3 is the same
    // non-zero value in all five slots, and those two voices move the same way in the new motion
    // and in each of the four motions between the slots; five unvoiced slots give 0 and pass.
    int distances[5];
    for (int i = 0; i < 5; ++i)
        distances[i] = voiced(h[size_t(i)]) ? std::abs(h[size_t(i)]->voices[0].scaleDegree - h[size_t(i)]->voices[3].scaleDegree) : 0;
    for (int i = 1; i < 5; ++i)
        if (distances[i] != distances[0])
            return false;
    if (distances[0] == 0)
        return false;
    const THar_ProgChord *prev = h[0];
    const int bassNow = direction(pitchOf(prev, 0), pitchOf(cur, 0));
    if (bassNow == 0 || direction(pitchOf(prev, 3), pitchOf(cur, 3)) != bassNow)
        return false;
    for (int i = 0; i < 4; ++i) {
        const THar_ProgChord *from = h[size_t(i + 1)];
        const THar_ProgChord *to = h[size_t(i)];
        if (direction(pitchOf(from, 0), pitchOf(to, 0)) != direction(pitchOf(from, 3), pitchOf(to, 3)))
            return false;
    }
    return true;
}

static bool voiceCrossingFail(const THar_ProgChord *cur, const History &h, int maxAltoBelowTenor)
{
    // Voice 0 must lie strictly below voice 1 and voice 2 strictly below voice 3; breaking that
    // fails whatever maxAltoBelowTenor says.
    if (!(pitchOf(cur, 0) < pitchOf(cur, 1)) || !(pitchOf(cur, 2) < pitchOf(cur, 3)))
        return true;
    if (!(pitchOf(cur, 2) < pitchOf(cur, 1)))
        return false;
    // The slot counts as one; the scan stops at the first null entry and counts every voiced slot
    // with voice 2 below voice 1, adjacent or not. With a maximum of 2, the slot and two such
    // slots give 3 and fail.
    int count = 1;
    for (const THar_ProgChord *slot : h) {
        if (!slot)
            break;
        if (voiced(slot) && pitchOf(slot, 2) < pitchOf(slot, 1))
            ++count;
    }
    return count > maxAltoBelowTenor;
}

static bool overlappingFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    const int b = pitchOf(cur, 0), t = pitchOf(cur, 1), a = pitchOf(cur, 2), s = pitchOf(cur, 3);
    const int pb = pitchOf(prev, 0), pt = pitchOf(prev, 1), pa = pitchOf(prev, 2), ps = pitchOf(prev, 3);
    // Equal pitches pass. Example: tenor at 55 before and bass rising to 57 now fails through b >
    // pt.
    return b > pt || t < pb || t > pa || a < pt || a > ps || s < pa;
}

static bool parallelApproachesFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    // When the slot's chord reports noRepeatWith the previous chord, the rule does not apply.
    if (cur->dbChord && cur->dbChord->noRepeatWith(prev->dbChord))
        return false;
    // The span runs from the lowest to the highest of the four pitches, whichever voices hold
    // them; four equal pitches make no octave.
    int low = pitchOf(cur, 0), high = pitchOf(cur, 0);
    for (int v = 1; v < 4; ++v) {
        low = qMin(low, pitchOf(cur, v));
        high = qMax(high, pitchOf(cur, v));
    }
    const int c = (high - low) % 12;
    const bool octave = c == 0 && high != low;
    const bool fifth = c == 7;
    if (!octave && !fifth)
        return false;
    const Motion bass = motion(prev, cur, 0);
    const Motion soprano = motion(prev, cur, 3);
    // Voices 0 and 3 both held count as the same direction, and a held top voice has class 0, not
    // a step, so that case fails too.
    return bass.dir == soprano.dir && !isStepClass(soprano.cls);
}

static bool leapsFail(const THar_ProgChord *cur, const History &h)
{
    for (int v = 1; v < 4; ++v) {
        const Motion now = motion(h[0], cur, v);
        const Motion before = motion(h[1], h[0], v);
        // Upper voices only; the two latest motions must share a non-zero direction, and a step in
        // either lets them pass.
        if (now.dir == 0 || now.dir != before.dir)
            continue;
        const int c = now.cls, p = before.cls;
        if (isStepClass(c) || isStepClass(p))
            continue;
        // A leap of class 9 followed by one of class 5 fails through c == 5 && p > 7, two leaps of
        // 4 fail as equal, and 4 after 7 passes.
        if (c == p && (c == 3 || c == 4 || c == 5 || c == 7))
            return true;
        if (((c == 3 || c == 4) && p > 10) || (c == 5 && p > 7) || (c == 7 && p > 5) || ((c == 8 || c == 9) && p > 4))
            return true;
    }
    return false;
}

// Rule 9 (four leaps) and rule 10 (three leaps in one direction) of an upper voice.
static bool leapRunFail(const THar_ProgChord *cur, const History &h, int motions, bool sameDirection)
{
    // Every one of the latest `motions` motions of an upper voice must be a leap of class 3 to 11,
    // so a held note or an octave breaks the run; with sameDirection all must also match the
    // newest direction. Example: top voice 50, 55, 60, 65 over three motions fails.
    for (int v = 1; v < 4; ++v) {
        bool allLeaps = true;
        bool oneDirection = true;
        int firstDir = 0;
        for (int i = 0; i < motions; ++i) {
            const Motion m = motion(h[size_t(i)], at(cur, h, i - 1), v);
            if (i == 0)
                firstDir = m.dir;
            allLeaps = allLeaps && isLeapClass(m.cls);
            oneDirection = oneDirection && m.dir == firstDir;
        }
        if (allLeaps && (!sameDirection || oneDirection))
            return true;
    }
    return false;
}

static bool twoNotesRepeatedFail(const THar_ProgChord *cur, const History &h)
{
    // Voices 0 to 2 fail on p q p q p q over h[4] to the slot; voice 3 fails on four slots, such
    // as 67, 69, 67, 69. With p equal to q, a voice held that long fails too.
    for (int v = 0; v < 3; ++v) {
        if (!allVoiced(h, 4))
            continue;
        const int p = pitchOf(cur, v);
        const int q = pitchOf(h[0], v);
        if (p == pitchOf(h[1], v) && p == pitchOf(h[3], v) && q == pitchOf(h[2], v) && q == pitchOf(h[4], v))
            return true;
    }
    if (allVoiced(h, 2)) {
        const int p = pitchOf(cur, 3);
        if (p == pitchOf(h[1], 3) && pitchOf(h[0], 3) == pitchOf(h[2], 3))
            return true;
    }
    return false;
}

static bool stepwiseFail(const THar_ProgChord *cur, const History &h)
{
    for (int v = 0; v < 4; ++v) {
        // Voice 3 fails after four steps in one direction, the others after five; a step is class
        // 1 or 2 of the folded gap, so 13 semitones count. Example: top voice 60, 62, 64, 65, 67
        // fails.
        const int motions = v == 3 ? 4 : 5;
        if (!allVoiced(h, motions - 1))
            continue;
        const int newest = motion(h[0], cur, v).dir;
        bool run = true;
        for (int i = 0; i < motions && run; ++i) {
            const Motion m = motion(h[size_t(i)], at(cur, h, i - 1), v);
            run = isStepClass(m.cls) && m.dir == newest;
        }
        if (run)
            return true;
    }
    return false;
}

static bool noRepeatFail(const THar_ProgChord *cur, const History &h)
{
    for (int v = 0; v < 4; ++v) {
        // Voice 3 fails when held over h[1], h[0] and the slot; the other voices over four slots.
        const int last = v == 3 ? 1 : 2;
        if (!allVoiced(h, last))
            continue;
        bool held = true;
        for (int i = 0; i <= last; ++i)
            held = held && pitchOf(h[size_t(i)], v) == pitchOf(cur, v);
        if (held)
            return true;
    }
    return false;
}

static bool intervalFail(const THar_ProgChord *cur, const THar_ProgChord *prev, const THar_VLParams &params, int tonality)
{
    for (int v = 0; v < 4; ++v) {
        const int from = pitchOf(prev, v), to = pitchOf(cur, v);
        const int g = std::abs(to - from);
        const int dir = direction(from, to);
        // g is the semitone gap, s the scale steps in the direction of motion wrapped into 0..6,
        // so s + 1 is the interval number; a held voice counts as upward. Degree 7 rising to 1
        // gives 1 - 7 + 7 = 1.
        const int d0 = prev->voices[size_t(v)].scaleDegree, d1 = cur->voices[size_t(v)].scaleDegree;
        int s = dir >= 0 ? d1 - d0 : d0 - d1;
        if (s < 0)
            s += 7;
        // Three semitones over a second fail, four over a fourth only upward, six over a fourth
        // always.
        if (g == 3 && s == 1)
            return true;
        if (g == 4 && s == 3 && dir > 0)
            return true;
        if (g == 6 && s == 3)
            return true;
        // Any other six-semitone move passes only in voice 1 or 2, between chords of equal
        // rootChordNum, with the current chord's flag for the tonality set; other tonalities never
        // allow it. The log names the first condition that blocks it.
        if (g == 6) {
            const bool inner = v == 1 || v == 2;
            const bool sameRoot = cur->dbChord && prev->dbChord && cur->dbChord->rootChordNum == prev->dbChord->rootChordNum;
            bool tonalityAllows = false;
            if (cur->dbChord && tonality == TTonalityClass::tonMajor)
                tonalityAllows = cur->dbChord->allowDim5Major;
            else if (cur->dbChord && tonality == TTonalityClass::tonHarmonicMinor)
                tonalityAllows = cur->dbChord->allowDim5Minor;
            if (params.logEnabled()) {
                if (!inner)
                    params.writeLog(QStringLiteral("      Dim 5th disallowed in voice %1").arg(v));
                else if (!sameRoot)
                    params.writeLog(QStringLiteral("      Dim 5th disallowed in non-repeating chord"));
                else if (!tonalityAllows)
                    params.writeLog(QStringLiteral("      Dim 5th disallowed in this tonality"));
                else
                    params.writeLog(QStringLiteral("      Dim 5th allowed in voice %1").arg(v));
            }
            if (!(inner && sameRoot && tonalityAllows))
                return true;
            continue;
        }
        // Eight semitones over a fifth, nine over a seventh, and 10, 11 or more than 12 semitones
        // fail; an exact octave passes.
        if ((g == 8 && s == 4) || (g == 9 && s == 6))
            return true;
        if (g == 10 || g == 11 || g > 12)
            return true;
    }
    return false;
}

static bool leadingNoteResolveFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    // Only a previous slot in group 2 is checked; a negative firstVoiceWith result is taken as no
    // voice, and a matching voice-leading mark exempts the voice.
    if (prev->group != 2)
        return false;
    const int v = prev->firstVoiceWith(THarData::leadingNote);
    if (v < 0)
        return false;
    for (const THar_VLMark *m : prev->vlMarks)
        if (m->targetVoice() == v && m->degree == THarData::leadingNote)
            return false;
    // If the slot is again in group 2, some voice must keep the leading note; otherwise the same
    // voice must reach the tonic.
    if (cur->group == 2)
        return cur->firstVoiceWith(THarData::leadingNote) < 0;
    return !(cur->voices[size_t(v)] == THarData::tonic);
}

static bool seventhResolveDownFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    const THar_DBChord *before = prev->dbChord;
    const int v = prev->firstVoiceWith(before->seventh);
    if (v < 0)
        return false;
    for (const THar_VLMark *m : prev->vlMarks)
        if (m->targetVoice() == v && m->degree == before->seventh)
            return false;
    // A seventh in voice 0 must go to the step below even when the group stays.
    if (v == 0 && !(cur->voices[0] == before->seventhStepBelow))
        return true;
    if (prev->group != cur->group)
        return !(cur->voices[size_t(v)] == before->seventhStepBelow);
    // Within one group the slot's chord must share the seventh degree and hold it in some voice.
    if (!cur->dbChord || cur->dbChord->seventh != before->seventh)
        return true;
    return cur->firstVoiceWith(before->seventh) < 0;
}

static bool seventhPreparedFail(const THar_ProgChord *cur, const THar_ProgChord *prev, int tonality)
{
    const THar_DBChord *chord = cur->dbChord;
    // Between chords of one rootChordNum the check runs only in major or harmonic minor, and only
    // where the chord's flag for that tonality is clear.
    if (prev->dbChord && prev->dbChord->rootChordNum == chord->rootChordNum) {
        if (tonality != TTonalityClass::tonMajor && tonality != TTonalityClass::tonHarmonicMinor)
            return false;
        if (tonality == TTonalityClass::tonMajor && chord->allowDim5Major)
            return false;
        if (tonality == TTonalityClass::tonHarmonicMinor && chord->allowDim5Minor)
            return false;
    }
    const int v = cur->firstVoiceWith(chord->seventh);
    if (v < 0)
        return false;
    const TScaDeg &held = prev->voices[size_t(v)];
    // The voice now holding the seventh must have held the seventh or a step next to it in the
    // previous slot.
    return !(held == chord->seventh || held == chord->seventhStepAbove || held == chord->seventhStepBelow);
}

static bool falseRelationFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    // An altered note, unless from a sequence, fails when the other chord holds the same degree
    // unaltered in another voice; the same voice may carry both. Both directions are checked.
    auto crosses = [](const THar_ProgChord *from, const THar_ProgChord *to) {
        for (int i = 0; i < 4; ++i) {
            const THar_VoiceNote &note = from->voices[size_t(i)];
            if (note.accidental == 0 || note.fromSequence)
                continue;
            const int v = to->firstVoiceWith(TScaDeg(note.scaleDegree, 0));
            if (v >= 0 && v != i)
                return true;
        }
        return false;
    };
    return crosses(prev, cur) || crosses(cur, prev);
}

static bool changeDirectionFail(const THar_ProgChord *cur, const History &h, int firstVoice)
{
    for (int v = firstVoice; v < 4; ++v) {
        const int before = pitchOf(h[1], v), prev = pitchOf(h[0], v), now = pitchOf(cur, v);
        // After a leap of 7 or more semitones, a held note passes and a move must turn back within
        // 4 semitones: 60 to 67, then 69 fails, 62 fails, 64 passes.
        if (std::abs(prev - before) < 7 || now == prev)
            continue;
        if (direction(prev, now) == direction(before, prev) || std::abs(now - prev) > 4)
            return true;
    }
    return false;
}

static bool sopBassMotionFail(const THar_ProgChord *cur, const History &h)
{
    // Fails when voices 0 and 3 share a direction in both of the last two motions, both held
    // included.
    for (int i = 0; i < 2; ++i) {
        const THar_ProgChord *from = h[size_t(i)];
        const THar_ProgChord *to = at(cur, h, i - 1);
        if (direction(pitchOf(from, 0), pitchOf(to, 0)) != direction(pitchOf(from, 3), pitchOf(to, 3)))
            return false;
    }
    return true;
}

static bool sameVoicingFail(const THar_ProgChord *cur, const THar_ProgChord *prev)
{
    for (int v = 0; v < 4; ++v)
        if (pitchOf(cur, v) != pitchOf(prev, v))
            return false;
    return true;
}

} // namespace harrules_detail

int THar_ProgChord::checkVoiceLeading(const THar_History &history, const THar_VLParams &params, int tonality) const
{
    using namespace harrules_detail;
    using O = THar_VLOutcome;
    // ruleEnabled is indexed by outcome code; prevVoiced and twoVoiced guard rules reading
    // history[0] or history[1], and rules reaching further back check allVoiced themselves.
    const auto on = [&params](int code) { return params.ruleEnabled[size_t(code)]; };
    const THar_ProgChord *prev = history[0];
    const bool prevVoiced = voiced(prev);
    const bool twoVoiced = prevVoiced && voiced(history[1]);

    // The first enabled failure is returned, so a slot breaking several rules reports only the
    // earliest; reordering these checks changes the codes callers see.
    if (on(O::consecutives) && prevVoiced && consecutivesFail(this, prev))
        return O::consecutives;
    if (on(O::basic_voiceleading) && prevVoiced && basicVoiceLeadingFail(this, history))
        return O::basic_voiceleading;
    if (on(O::voicecrossing) && voiceCrossingFail(this, history, params.maxAltoBelowTenor))
        return O::voicecrossing;
    if (on(O::overlapping) && prevVoiced && overlappingFail(this, prev))
        return O::overlapping;
    if (on(O::parallelApproaches) && prevVoiced && parallelApproachesFail(this, prev))
        return O::parallelApproaches;
    if (on(O::mel_leaps) && twoVoiced && leapsFail(this, history))
        return O::mel_leaps;
    if (on(O::mel_SATleap3) && allVoiced(history, 3) && leapRunFail(this, history, 4, false))
        return O::mel_SATleap3;
    if (on(O::mel_SATleapdir2) && allVoiced(history, 2) && leapRunFail(this, history, 3, true))
        return O::mel_SATleapdir2;
    if (on(O::mel_2notesrepeated) && twoNotesRepeatedFail(this, history))
        return O::mel_2notesrepeated;
    if (on(O::mel_stepwise) && stepwiseFail(this, history))
        return O::mel_stepwise;
    if (on(O::mel_norepeat) && noRepeatFail(this, history))
        return O::mel_norepeat;
    if (on(O::mel_interval) && prevVoiced && intervalFail(this, prev, params, tonality))
        return O::mel_interval;
    if (on(O::mel_leadingNoteResolve) && prevVoiced && leadingNoteResolveFail(this, prev))
        return O::mel_leadingNoteResolve;
    const bool prevSeventh = prevVoiced && prev->dbChord && prev->dbChord->isSeventh;
    if (on(O::mel_seventhResolveDown) && prevSeventh && seventhResolveDownFail(this, prev))
        return O::mel_seventhResolveDown;
    const bool seventh = prevVoiced && dbChord && dbChord->isSeventh;
    // Rule 18 is the test of rule 17 under its own code, as the rule table has it.
    if (on(O::mel_seventhPrepared) && seventh && seventhPreparedFail(this, prev, tonality))
        return O::mel_seventhPrepared;
    if (on(O::mel_seventhPrepared_exceptDom7) && seventh && seventhPreparedFail(this, prev, tonality))
        return O::mel_seventhPrepared_exceptDom7;
    if (on(O::false_relation) && prev && falseRelationFail(this, prev))
        return O::false_relation;
    if (on(O::mel_changeDirection) && twoVoiced && changeDirectionFail(this, history, 1))
        return O::mel_changeDirection;
    if (on(O::mel_changeDirection_sopOnly) && twoVoiced && changeDirectionFail(this, history, 3))
        return O::mel_changeDirection_sopOnly;
    if (on(O::mel_sopBassMotion) && twoVoiced && sopBassMotionFail(this, history))
        return O::mel_sopBassMotion;
    if (on(O::mel_noRepeatChordVoicing) && prevVoiced && sameVoicingFail(this, prev))
        return O::mel_noRepeatChordVoicing;
    return O::voicing_OK;
}
