// Voice allocation: which voice of a slot sings which degree of a construction, and at what pitch.
// The bass takes the chord's bass degree, sequence marks take their voices, a previous leading note
// or seventh pulls its voice to its resolution; the other voices are dealt at random, up to 20 times,
// until a voicing keeps the spacing limits and passes the rules.
#include "generators/harmony/hargenerator.h"

#include "core/random.h"

// Looks for a construction note equal to `degree` through indexOfUnused. On a match it marks both
// the slot's voice and that construction note as used, then writes the degree into the voice. It
// returns false, with both flag arrays unchanged, for a voice outside 0..3, a null construction or
// no match.
bool THar_ProgChord::isScaDegInConstructionAdvanced(int voice, const TScaDeg &degree, bool slotUsed[4],
                                                    bool consUsed[4], const THar_DBConstruction *construction,
                                                    bool fromSequence, const THar_VLParams &params)
{
    if (voice < 0 || voice > 3 || !construction)
        return false;
    const int at = construction->indexOfUnused(degree, consUsed);
    if (at < 0)
        return false;
    if (consUsed[at] && params.logEnabled())
        params.writeLog(QStringLiteral("Voice already assigned!  Must be bug in isScaDegInConstructionAdvanced"));
    slotUsed[voice] = true;
    consUsed[at] = true;
    setVoice(voice, degree, fromSequence, params);
    return true;
}

// An invalid degree is only logged: it is still written into the voice. Voices outside 0..3 are
// ignored.
void THar_ProgChord::setVoice(int voice, const TScaDeg &degree, bool fromSequence, const THar_VLParams &params)
{
    if (voice < 0 || voice > 3)
        return;
    if (!degree.isValid() && params.logEnabled())
        params.writeLog(QStringLiteral("Your scale degree %1 accidental %2 is invalid!").arg(degree.scaleDegree).arg(degree.accidental));
    THar_VoiceNote &v = voices[size_t(voice)];
    v.scaleDegree = degree.scaleDegree;
    v.accidental = degree.accidental;
    v.fromSequence = fromSequence;
}

// The lower bound is the pitch of the voice just below, or -1 for the bass. Voices must therefore
// be placed from 0 up to 3, each after the one beneath it. The nice range is tried first when
// niceFirst is set, and the maximal range is the fallback.
void THar_ProgChord::placeVoicePitch(int voice, const THar_VLParams &params, bool niceFirst)
{
    THar_VoiceNote &v = voices[size_t(voice)];
    const int lower = voice == 0 ? -1 : voices[size_t(voice - 1)].pitch;
    const int pitchClass = params.pitchClassOf(v);
    // A range without the degree fails every call alike, so one call decides.
    if (niceFirst && v.choosePitchOfClass(params.niceRanges[size_t(voice)], pitchClass, lower))
        return;
    v.choosePitchOfClass(params.maxRanges[size_t(voice)], pitchClass, lower);
}

// Fills the four voices in a fixed order: bass, sequence marks, resolution of a previous leading
// note, resolution of a previous seventh, then the rest at random. Returns a THar_VLOutcome code.
// Any outcome other than voicing_OK leaves the voices reset.
int THar_ProgChord::allocateVoices(const THar_DBConstruction *construction, const THar_History &history,
                                   const THar_VLParams &params, int tonality)
{
    resetVoices();
    const THar_DBChord *chord = dbChord;
    if (!chord || !construction)
        return THar_VLOutcome::invalid_scadeg;
    bool slotUsed[4] = {false, false, false, false};
    bool consUsed[4] = {false, false, false, false};

    // 1-2. The bass sings the chord's bass degree.
    const int bassAt = construction->indexOf(chord->bass);
    if (bassAt < 0) {
        if (params.logEnabled())
            params.writeLog(QStringLiteral("    *** Can't find the bass scale degree in construction # %1").arg(construction->voicingNum));
        return THar_VLOutcome::baseDegreeMissing;
    }
    setVoice(0, chord->bass, false, params);
    slotUsed[0] = true;
    consUsed[bassAt] = true;

    // 3. Sequence marks take their voices.
    for (const THar_VLMark *mark : vlMarks) {
        // A mark whose target is outside 0..3 is passed over and takes no voice.
        const int target = mark->targetVoice();
        if (target < 0 || target > 3)
            continue;
        if (!isScaDegInConstructionAdvanced(target, mark->degree, slotUsed, consUsed, construction, true, params)) {
            if (params.logEnabled())
                params.writeLog(QStringLiteral("    *** Couldn't find scaDeg %1 %2 in chord %3 - construction %4 - # of "
                                               "voiceleading %5 - from sequence %6")
                                    .arg(mark->degree.scaleDegree)
                                    .arg(mark->degree.accidental)
                                    .arg(chord->chordNum)
                                    .arg(construction->voicingNum)
                                    .arg(vlMarks.count())
                                    .arg(vlMarks.at(0)->sequence ? vlMarks.at(0)->sequence->sequenceNum : 0));
            resetVoices();
            return THar_VLOutcome::voiceLeadingMissing;
        }
        if (params.logLevelAtLeast(4))
            params.writeLog(QStringLiteral("    Seq VL Allocated - Voice %1 ScaDeg %2").arg(target).arg(mark->degree.scaleDegree));
    }

    // history[0] is the slot just before this one. It may be null, and then steps 4 and 5 are
    // skipped.
    const THar_ProgChord *previous = history[0];
    // 4. A leading note above the bass in the previous slot goes to the tonic when this construction
    // holds the leading note too.
    if (previous) {
        const int voice = previous->firstVoiceWith(THarData::leadingNote);
        // The check only applies when the construction contains the tonic at all; a construction
        // without it does not fail here. The bass (voice 0) and any voice already set by a mark
        // are exempt.
        if (voice >= 1 && !slotUsed[voice] && construction->indexOf(THarData::tonic) >= 0
            && !isScaDegInConstructionAdvanced(voice, THarData::tonic, slotUsed, consUsed, construction, false, params)) {
            if (params.logLevelAtLeast(4))
                params.writeLog(QStringLiteral("    *** Cannot resolve previous leading note in voice %3").arg(voice));
            resetVoices();
            return THar_VLOutcome::previousLeadingNote;
        }
    }

    // 5. The previous chord's seventh above the bass falls a step, unless this chord has the same seventh.
    if (previous && previous->dbChord && previous->dbChord->isSeventh && chord->seventh != previous->dbChord->seventh) {
        const THar_DBChord *before = previous->dbChord;
        const int voice = previous->firstVoiceWith(before->seventh);
        if (voice >= 1 && !slotUsed[voice]
            && !isScaDegInConstructionAdvanced(voice, before->seventhStepBelow, slotUsed, consUsed, construction, false, params)) {
            if (params.logLevelAtLeast(4))
                params.writeLog(QStringLiteral("    *** Cannot resolve previous seventh note in voice %3").arg(voice));
            resetVoices();
            return THar_VLOutcome::previousSeventh;
        }
    }

    // 6. The other voices at random, then pitches, spacing and the rules.
    const std::array<THar_VoiceNote, 4> fixedVoices = voices;
    int result = THar_VLOutcome::invalid_scadeg;
    for (int tryNumber = 0; tryNumber < 20; ++tryNumber) {
        voices = fixedVoices;
        bool slotTaken[4], consTaken[4];
        std::copy(slotUsed, slotUsed + 4, slotTaken);
        std::copy(consUsed, consUsed + 4, consTaken);
        for (int voice = 0; voice < 4; ++voice) {
            if (slotTaken[voice])
                continue;
            int free = 0;
            for (int k = 0; k < 4; ++k)
                if (!consTaken[k])
                    ++free;
            if (free == 0) {
                if (params.logEnabled())
                    params.writeLog(QStringLiteral("    *** Chord note not assigned, but construction notes all assigned."));
                continue;
            }
            // The chosen rank counts only the free notes. For example, with k0 and k1 free and
            // rank 2, k0 lowers the rank to 1 and is passed over, and k1 lowers it to 0 and is
            // taken. A taken note is skipped by short-circuit without a decrement.
            int rank = randomBetween(1, free);
            for (int k = 0; k < 4; ++k) {
                if (consTaken[k] || --rank > 0)
                    continue;
                setVoice(voice, construction->notes.at(k), false, params);
                slotTaken[voice] = true;
                consTaken[k] = true;
                break;
            }
        }
        int outcome = THar_VLOutcome::voicing_OK;
        if (!hasValidDegrees()) {
            outcome = THar_VLOutcome::invalid_scadeg;
        } else {
            // Tries 0 to 10 prefer the nice ranges. The remaining nine tries use only the maximal
            // ranges.
            const bool niceFirst = tryNumber <= 10;
            for (int voice = 0; voice < 4; ++voice)
                placeVoicePitch(voice, params, niceFirst);
            // Each gap is measured upward between neighbouring voices: tenor minus bass, alto
            // minus tenor, soprano minus alto.
            if (voices[1].pitch - voices[0].pitch > params.maxBassTenor
                || voices[2].pitch - voices[1].pitch > params.maxTenorAlto
                || voices[3].pitch - voices[2].pitch > params.maxAltoSop)
                outcome = THar_VLOutcome::spacing;
            else
                outcome = checkVoiceLeading(history, params, tonality);
        }
        // Across failed tries, the numerically largest outcome code is kept, starting from
        // invalid_scadeg. A voicing_OK result replaces it and ends the loop.
        result = outcome == THar_VLOutcome::voicing_OK ? outcome : qMax(result, outcome);
        if (params.logLevelAtLeast(4))
            params.writeLog(QStringLiteral("      Voicing notes: %1  Result: %2").arg(voicingText(params.key), reasonName(outcome)));
        if (outcome == THar_VLOutcome::voicing_OK)
            break;
    }
    if (result != THar_VLOutcome::voicing_OK)
        resetVoices();
    return result;
}
