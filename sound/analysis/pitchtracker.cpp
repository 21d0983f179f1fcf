/*
 * Turns the per-step pitch stream from pushNext into note events. A pitch within
 * m_noteChangeThreshold of the current note's mean extends that note; any other pitch collects as
 * a candidate. Once enough candidates of one kind (silence or pitch) agree, takeCandidates either
 * folds them into the same note or closes it, records its length and makes them the new note.
 * commitNote rounds the mean, minus the tuning offset, to a note number and emits noteChanged.
 * StartRecording clears this state, and the constructor runs it once.
 */
#include "sound/analysis/pitchtracker.h"

#include "sound/analysis/pitchsmoother.h"
#include "sound/analysis/waveanalysisoptions.h"

#include <algorithm>
#include <cmath>

CPitchTracker::CPitchTracker(QObject *parent) : QObject(parent)
{
    StartRecording();
}

void CPitchTracker::StartRecording()
{
    m_candidatePitches.clear();
    m_currentNotePitches.clear();
    m_currentNoteMean = 0.0f;
    m_currentNote = 0;
    m_gapFrames = 0;
    // Only automatic tuning forgets the offset, so the first note of the recording estimates it
    // again; a manual offset survives.
    if (m_autoTuning) {
        m_tuningOffsetKnown = false;
        m_tuningOffset = 0.0f;
    }
    m_noteHistory.clear();
    m_noteLengths.clear();
    m_splitCarry = 0;
    if (m_autoUpdateLength)
        m_expectedNoteSteps = 0;
}

void CPitchTracker::FinishRecording() {}

void CPitchTracker::setInputTiming(float sampleRate, int bufferStepSize)
{
    m_sampleRate = sampleRate;
    m_bufferStepSize = bufferStepSize;
}

void CPitchTracker::setExpectedNoteTolerance(int toleranceCents)
{
    if (unsigned(toleranceCents) <= 799u)
        m_expectedNoteTolerance = float(toleranceCents) / 100.0f;
}

void CPitchTracker::setNextExpectedNote(int note)
{
    m_expectedNote = note;
    m_expectedNoteSet = true;
}

int CPitchTracker::msecsToSteps(int msecs) const
{
    if (m_sampleRate <= 0.0f || m_bufferStepSize <= 0)
        return 0;
    const float stepMs = float(double(m_bufferStepSize) * 1000.0 / double(m_sampleRate));
    // At the defaults a step is 2048 * 1000 / 44100 ≈ 46.44 ms, so 500 ms gives 10.77, rounded to
    // 11 steps. Timing of zero or less gives 0, which turns note splitting off.
    return int(std::floor(double(float(msecs) / stepMs) + 0.5));
}

void CPitchTracker::setNextExpectedNoteLength(uint numFrames, bool autoUpdate)
{
    m_autoUpdateLength = autoUpdate;
    // numFrames is converted here as milliseconds.
    m_expectedNoteSteps = msecsToSteps(int(numFrames));
}

void CPitchTracker::setNextExpectedNoteLength(uint numFrames)
{
    setNextExpectedNoteLength(numFrames, false);
}

void CPitchTracker::setAutoNoteLength(bool autoUpdate)
{
    m_autoUpdateLength = autoUpdate;
    m_expectedNoteSteps = 0;
}

void CPitchTracker::setNoteChangeThreshold(unsigned cents)
{
    if (cents < 400)
        m_noteChangeThreshold = float(cents) / 100.0f;
}

void CPitchTracker::setStabilityTolerance(unsigned cents)
{
    if (cents < 800)
        m_stabilityTolerance = float(cents) / 100.0f;
}

void CPitchTracker::setMinNoteFrames(unsigned frames)
{
    if (frames < 100)
        m_minNoteFrames = frames;
}

void CPitchTracker::setMinSilenceFrames(unsigned frames)
{
    if (frames < 100)
        m_minSilenceFrames = frames;
}

void CPitchTracker::setAutoTuning(bool on)
{
    m_autoTuning = on;
    m_tuningOffsetKnown = !on;
}

void CPitchTracker::setTuningOffset(int cents)
{
    m_tuningOffset = float(cents) / 100.0f;
    m_tuningOffsetKnown = true;
}

void CPitchTracker::setOptions(const TWaveAnalysisOptions &options)
{
    // Negative option values wrap to large unsigned ones, and the setters' upper bounds reject
    // them.
    setNoteChangeThreshold(unsigned(options.noteChangeThresholdCents));
    setStabilityTolerance(unsigned(options.stabilityToleranceCents));
    setMinNoteFrames(unsigned(options.minNoteFrames));
    setMinSilenceFrames(unsigned(options.minSilenceFrames));
    m_autoTuning = options.autoTuning;
    m_tuningOffsetKnown = !options.autoTuning;
}

void CPitchTracker::getOptions(TWaveAnalysisOptions &options) const
{
    options.noteChangeThresholdCents = int(m_noteChangeThreshold * 100.0f);
    options.stabilityToleranceCents = int(m_stabilityTolerance * 100.0f);
    options.minNoteFrames = int(m_minNoteFrames);
    options.minSilenceFrames = int(m_minSilenceFrames);
    options.autoTuning = m_autoTuning;
}

void CPitchTracker::pushNext(int time, float x, float hnr, float vol)
{
    if (x == -1.0f) {
        // Up to three unpitched steps in a row keep the candidates, and the fourth and later clear
        // them. These steps never end the current note.
        if (++m_gapFrames > maxGapFrames)
            m_candidatePitches.clear();
        return;
    }
    m_gapFrames = 0;
    // With the note at mean 60.0 and the default threshold 0.5, a pitch of 60.4 extends the note,
    // while 62.0 or 0 starts or joins the candidates.
    if (std::fabs(m_currentNoteMean - x) > m_noteChangeThreshold) {
        // Possibly a new note (or silence after a note).
        if (m_candidatePitches.empty()) {
            m_candidatePitches.push_back(x);
            return;
        }
        const float m = meanOf(m_candidatePitches);
        if (std::fabs(x - m) <= m_stabilityTolerance) {
            m_candidatePitches.push_back(x);
        } else if (m_candidatePitches.size() < 3) {
            m_candidatePitches.clear();
            m_candidatePitches.push_back(x);
            return;
        } else {
            const TFloat32Vect rest(m_candidatePitches.begin() + 1, m_candidatePitches.end());
            if (std::fabs(x - meanOf(rest)) <= m_stabilityTolerance) {
                m_candidatePitches.clear();
                m_candidatePitches.push_back(x);
                return;
            }
            m_candidatePitches.push_back(x);
        }
        if (m_candidatePitches.size() > 2) {
            const TFloat32Vect rest(m_candidatePitches.begin() + 1, m_candidatePitches.end());
            // The oldest candidate is dropped if it disagrees with the mean of the rest, so a run
            // that began on a stray value can still settle.
            if (std::fabs(m_candidatePitches.front() - meanOf(rest)) > m_stabilityTolerance)
                m_candidatePitches.erase(m_candidatePitches.begin());
        }
        // Silence and pitches can meet in the candidates (a pitch that did not fit is still kept);
        // only those of x's kind count and make the new state, so a voice that stops is never
        // averaged with its last pitches into a note that nobody sang.
        const bool silent = x == 0.0f;
        auto sameKind = [silent](float c) { return silent ? c == 0.0f : c > 1.0f; };
        const size_t held = size_t(std::count_if(m_candidatePitches.begin(), m_candidatePitches.end(), sameKind));
        // At the defaults a note needs more than 5 pitches above 1.0 and silence more than 3
        // zeros. Pitches between 0 and 1 are neither kind and never get accepted.
        const bool accepted = (silent && held > m_minSilenceFrames) || (x > 1.0f && held > m_minNoteFrames);
        if (!accepted)
            return;
        m_candidatePitches.erase(std::remove_if(m_candidatePitches.begin(), m_candidatePitches.end(),
                                                [&](float c) { return !sameKind(c); }),
                                 m_candidatePitches.end());
        takeCandidates();
        return;
    }

    m_currentNotePitches.push_back(x);
    // A pitch back on the note clears candidates that gathered away from it, so an excursion
    // shorter than the acceptance count is forgotten.
    if (m_candidatePitches.empty() || std::fabs(x - meanOf(m_candidatePitches)) >= m_stabilityTolerance)
        m_candidatePitches.clear();
    // A note held beyond the expected length counts again as a new note of the same pitch.
    if (!(x > 0.0f) || m_expectedNoteSteps == 0
        || m_currentNotePitches.size() <= size_t(m_minNoteFrames) + size_t(std::max(m_expectedNoteSteps, 0)))
        return;
    // With 11 expected steps and minNoteFrames 5, the 17th pitch removes the first 11 and carries
    // them in m_splitCarry. commitNote then finds the same note and emits it off and on again.
    m_currentNotePitches.erase(m_currentNotePitches.begin(), m_currentNotePitches.begin() + m_expectedNoteSteps);
    m_splitCarry += m_expectedNoteSteps;
    m_candidatePitches.clear();
    commitNote();
}

void CPitchTracker::startNote(const TFloat32Vect &pitches)
{
    if (pitches.empty() || !(meanOf(pitches) > 1.0f))
        return;
    m_gapFrames = 0;
    m_candidatePitches = pitches;
    takeCandidates();
}

void CPitchTracker::takeCandidates()
{
    // Pitches that strayed from the held note's mean and settled again on the same note are that
    // note going on (a struck string settling a little flat of its attack, a wide vibrato): the note
    // takes them, and its mean follows them, without being reported again.
    const float candidateMean = meanOf(m_candidatePitches);
    if (m_currentNote != 0 && candidateMean >= 1.0f
        && int(std::floor(double(candidateMean) - double(m_tuningOffset) + 0.5)) == m_currentNote) {
        m_currentNotePitches.insert(m_currentNotePitches.end(), m_candidatePitches.begin(), m_candidatePitches.end());
        m_candidatePitches.clear();
        // The mean becomes the candidates' mean alone, not the mean of all the note's pitches, so
        // pushNext's threshold test follows the settled pitch.
        m_currentNoteMean = candidateMean;
        return;
    }
    if (m_currentNote != 0) {
        m_noteHistory.push_back(m_currentNote);
        // The recorded length adds the steps already split off, so a note held across splits
        // counts as one long note.
        m_noteLengths.push_back(int(m_currentNotePitches.size()) + m_splitCarry);
        if (m_autoUpdateLength && m_noteLengths.size() >= 3) {
            std::vector<int> sorted = m_noteLengths;
            std::sort(sorted.begin(), sorted.end());
            // Takes the upper median of the recorded lengths: lengths 9, 12, 10 sort to 9, 10, 12
            // and give 10 steps.
            m_expectedNoteSteps = sorted[sorted.size() / 2];
        }
        // At most 12 lengths and notes are kept. The median above is taken before the oldest is
        // dropped, so it can see 13.
        if (m_noteLengths.size() >= 13) {
            m_noteLengths.erase(m_noteLengths.begin());
            m_noteHistory.erase(m_noteHistory.begin());
        }
    }
    m_splitCarry = 0;
    m_currentNotePitches = m_candidatePitches;
    m_candidatePitches.clear();
    commitNote();
}

void CPitchTracker::commitNote()
{
    m_currentNoteMean = meanOf(m_currentNotePitches);
    if (m_currentNoteMean >= 1.0f) {
        // A mean of 60.3 with offset 0.4 gives floor(60.4) = 60. With automatic tuning, no known
        // offset and an offset of 0, a first note of mean 60.3 becomes 60 and sets the offset to
        // 0.3.
        const int note = int(std::floor(double(m_currentNoteMean) - double(m_tuningOffset) + 0.5));
        if (note == m_currentNote) {
            // A split in pushNext arrives here with the same note, and the off-on pair reports it
            // again.
            emit noteChanged(note, false);
            emit noteChanged(note, true);
        } else {
            if (m_currentNote != 0)
                emit noteChanged(m_currentNote, false);
            m_currentNote = note;
            emit noteChanged(note, true);
            if (m_autoTuning && !m_tuningOffsetKnown) {
                m_tuningOffset = m_currentNoteMean - float(note);
                m_tuningOffsetKnown = true;
                emit pitchTuningOffsetUpdated(m_tuningOffset);
            }
        }
        return;
    }
    // A mean below 1 (silence, or no pitches) ends the note; the optional (0, true) reports the
    // silence as a note.
    if (m_currentNote != 0) {
        emit noteChanged(m_currentNote, false);
        if (m_silenceAsNote)
            emit noteChanged(0, true);
    }
    m_currentNote = 0;
}
