#include "sound/analysis/waveanalyser.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

TWaveAnalyser::TWaveAnalyser(QObject *parent) : QObject(parent), m_refiner(this), m_tracker(this)
{
    // Receivers connect by signatures that spell float parameters "Float32"; buffers travel queued.
    qRegisterMetaType<float>("Float32");
    qRegisterMetaType<TWaveMono>("TWaveMono");
    qRegisterMetaType<TFloat32Vect>("TFloat32Vect");
    configure(4096, 2048);
    connect(&m_tracker, &CPitchTracker::noteChanged, this, &TWaveAnalyser::noteChanged);
}

void TWaveAnalyser::connectInput(TWaveInput *input)
{
    m_active = false;
    if (!input)
        return;
    connect(input, &TWaveInput::recordingStarted, this, qOverload<uint>(&TWaveAnalyser::recordingStarted),
            Qt::QueuedConnection);
    connect(input, &TWaveInput::recordingStopped, this, &TWaveAnalyser::recordingStopped, Qt::QueuedConnection);
    connect(input, &TWaveInput::bufferIn, this, &TWaveAnalyser::bufferIn, Qt::QueuedConnection);
}

void TWaveAnalyser::disconnectInput(TWaveInput *input)
{
    m_active = false;
    if (!input)
        return;
    disconnect(input, &TWaveInput::recordingStarted, this, qOverload<uint>(&TWaveAnalyser::recordingStarted));
    disconnect(input, &TWaveInput::recordingStopped, this, &TWaveAnalyser::recordingStopped);
    disconnect(input, &TWaveInput::bufferIn, this, &TWaveAnalyser::bufferIn);
}

void TWaveAnalyser::configure(int bufferSize, int bufferStepping)
{
    if (bufferSize < 64 || bufferSize > 65536 || !isPowerOfTwo(bufferSize) || bufferStepping < 1
        || bufferStepping > bufferSize)
        return;
    if (m_active)
        stopAnalysis();
    m_bufferSize = bufferSize;
    m_bufferStepping = bufferStepping;
    m_window.resize(bufferSize);
    m_stepBuffer.assign(size_t(bufferStepping), 0.0f);
    m_stepCount = 0;
    m_totalSamples = 0;
}

void TWaveAnalyser::setNoteRange(int low, int high)
{
    m_detector.setNoteRange(unsigned(std::max(low, 0)), unsigned(std::max(high, 0)));
}

void TWaveAnalyser::setExpectedNote(int note, int lengthMsecs)
{
    m_tracker.setNextExpectedNote(note);
    m_tracker.setNextExpectedNoteLength(uint(std::max(lengthMsecs, 0)), false);
}

void TWaveAnalyser::setExpectedNoteLength(bool enabled, int lengthMsecs, bool autoUpdate)
{
    if (enabled)
        m_tracker.setNextExpectedNoteLength(uint(std::max(lengthMsecs, 0)), autoUpdate);
    else
        m_tracker.setAutoNoteLength(false);
}

void TWaveAnalyser::setExpectedNoteTolerance(int cents)
{
    m_tracker.setExpectedNoteTolerance(cents);
}

void TWaveAnalyser::setOptions(const TWaveAnalysisOptions &options)
{
    m_detector.setOptions(options);
    m_smoother.setOptions(options);
    m_tracker.setOptions(options);
    useRefiner = options.useRefiner;
    useSmoother = options.useSmoother;
}

void TWaveAnalyser::getOptions(TWaveAnalysisOptions &options) const
{
    m_detector.getOptions(options);
    m_smoother.getOptions(options);
    m_tracker.getOptions(options);
    options.useRefiner = useRefiner;
    options.useSmoother = useSmoother;
}

int TWaveAnalyser::streamMsecs() const
{
    if (m_sampleRate <= 0.0f)
        return 0;
    return int(double(m_totalSamples + quint64(m_stepCount)) * 1000.0 / double(m_sampleRate));
}

void TWaveAnalyser::recordingStarted(uint sampleRate)
{
    // A rate of 0 would make every time meaningless: such a start is not analysed.
    if (sampleRate == 0) {
        m_active = false;
        return;
    }
    m_sampleRate = float(sampleRate);
    m_stepCount = 0;
    m_totalSamples = 0;
    m_window.fill(0.0f);
    m_detector.setup(m_bufferSize, m_sampleRate);
    m_clapDetector.reset(m_sampleRate);
    m_refiner.setSampleRate(m_sampleRate);
    m_smoother.reset();
    m_clearPitch = 0.0f;
    m_clearPeriod = 0.0f;
    m_spectrum.clear();
    m_previousSpectrum.clear();
    m_heldSpectrum.clear();
    m_stepsSinceSilence = 0;
    m_tracker.StartRecording();
    m_tracker.setInputTiming(m_sampleRate, m_bufferStepping);
    m_active = true;
}

void TWaveAnalyser::recordingStarted(uint sampleRate, uint bufferSize, uint bufferStepping)
{
    configure(int(bufferSize), int(bufferStepping));
    recordingStarted(sampleRate);
}

void TWaveAnalyser::recordingStopped()
{
    stopAnalysis();
}

void TWaveAnalyser::stopAnalysis()
{
    m_active = false;
    m_stepCount = 0;
    m_detector.stop();
    m_tracker.FinishRecording();
}

void TWaveAnalyser::bufferIn(TWaveMono buffer)
{
    if (!m_active)
        return;
    const float *samples = buffer.constData();
    int remaining = buffer.size();
    while (remaining > 0 && m_active) {
        const int take = std::min(remaining, m_bufferStepping - m_stepCount);
        std::copy(samples, samples + take, m_stepBuffer.begin() + m_stepCount);
        m_stepCount += take;
        samples += take;
        remaining -= take;
        if (m_stepCount == m_bufferStepping)
            completeHop();
    }
}

void TWaveAnalyser::completeHop()
{
    m_window.pushBlock(m_stepBuffer.data(), m_stepCount);
    // Only the hop's new samples go to the clap detector, so every sample is looked at once and
    // clap times count real samples.
    if (analysisMode == ClapMode)
        m_clapDetector.process(m_stepBuffer.data(), m_stepCount);
    else
        m_clapDetector.skip(m_stepCount);
    m_totalSamples += quint64(m_stepCount);
    m_stepCount = 0;
    if (m_totalSamples >= quint64(m_bufferSize))
        analysisStep();
}

TWaveAnalyser::Periodicity TWaveAnalyser::periodicity(int note, float refined, float &fractionalNote) const
{
    // Beyond the detector's choice, a note counts only where the window is periodic at it. The
    // cepstrum also rises over noise: hissed consonants ("s", "sh") give it a peak up high, and
    // without this check they became notes. Two measures:
    // - the refiner's single periods, about four per period of the window (peak to peak and zero
    //   crossing to zero crossing, both polarities) around the note's fundamental: noise gives few
    //   of them, and those few disagree;
    // - the window's normalised difference at the note's period, for tones whose fundamental is
    //   weak or missing, where the refiner's band around the fundamental holds nothing to measure.
    // A refined pitch more than a semitone from the note measured something else than the note's
    // fundamental (the start of a tone whose fundamental is missing shows a low thump there). Single
    // periods enough but spread are a voice gliding or noise: the window's own period is then no
    // reason to take the note; it speaks only where there was next to nothing to measure.
    fractionalNote = 0.0f;
    const float period = m_sampleRate / noteToFrequency(float(note));
    const float expected = 4.0f * (float(m_bufferSize) - 2.0f * period) / period;
    const bool measured = float(m_refiner.periodCount()) >= minPeriodShare * expected;
    const bool aroundNote = measured && std::fabs(refined - float(note)) <= 1.0f;
    if (aroundNote && m_refiner.periodSpread() <= maxPeriodSpread)
        return PeriodicAroundFundamental;
    // An organ's quint stop also spreads the single periods (its partial falls between the key's
    // periods); the detector has then found the window repeating at twice the note's period. So do a
    // fundamental fading far below its octave (a bass string) and a note's release: a window that
    // repeats all but exactly still counts, which no glide or noise does.
    float aperiodicity = 1.0f;
    const bool near = m_detector.periodNear(float(note), aperiodicity, fractionalNote);
    if (aroundNote && !m_detector.aboveSilentPeriod() && !(near && aperiodicity <= exactPeriodicity))
        return NotPeriodic;
    if (near && aperiodicity <= m_detector.periodThreshold)
        return PeriodicWindow;
    // A note the detector kept an octave above a silent period (an organ's quint stop): the window
    // repeats at twice the note's period, and that period gives the fraction.
    if (m_detector.aboveSilentPeriod()
        && m_detector.periodNear(float(note - 12), aperiodicity, fractionalNote)
        && aperiodicity <= m_detector.periodThreshold) {
        fractionalNote += 12.0f;
        return PeriodicWindow;
    }
    fractionalNote = 0.0f;
    return NotPeriodic;
}

bool TWaveAnalyser::supportsPitch(float windowPitch, float smoothedPitch) const
{
    // The median carries a pitch on through steps whose own window has another pitch or none (a
    // consonant, a voice gliding on). Such a step is no evidence of a held note: only a window
    // that shows the pitch itself counts towards one. A sung note, vibrato included, stays within
    // the tracker's tolerance of its median; speech glides and breaks at every syllable. Without
    // this, the smoother's median turned a spoken sentence into notes.
    if (!(smoothedPitch > 0.0f))
        return true;
    return windowPitch > 0.0f && std::fabs(windowPitch - smoothedPitch) <= m_tracker.stabilityTolerance();
}

float TWaveAnalyser::keepHeldOctave(float pitch)
{
    // A held note whose sound goes on is not left for its octave: an organ's pipes an octave apart, or a
    // string dying away to its octave, make the detector read the octave now and then, while the
    // window still repeats at the note's period with its first and odd partials sounding, or its
    // spectrum is still the one the note had. A voice leaping an octave leaves neither behind.
    const int held = m_tracker.currentNote();
    if (held <= 0) {
        m_heldSpectrum.clear();
        return pitch;
    }
    if (!(pitch > 0.0f))
        return pitch;
    const int read = int(std::floor(pitch - m_tracker.tuningOffset() + 0.5f));
    if (std::abs(read - held) <= 1) {
        m_heldSpectrum = m_spectrum;
        return pitch;
    }
    if (std::abs(read - held) != 12)
        return pitch;
    float aperiodicity = 1.0f;
    float fractional = 0.0f;
    if (m_detector.holdsNote(held) && m_detector.periodNear(float(held), aperiodicity, fractional))
        return fractional;
    if (likeness(m_spectrum, m_heldSpectrum) >= heldSpectrumLikeness)
        return pitch + float(held - read);
    return pitch;
}

float TWaveAnalyser::likeness(const TFloat32Vect &a, const TFloat32Vect &b) const
{
    // The cosine of two magnitude spectra from 70 Hz to 5 kHz, where an instrument's or a voice's
    // partials and formants lie; 0 when either is missing.
    if (a.size() != b.size() || a.size() < 2)
        return 0.0f;
    const float binWidth = m_sampleRate / float(2 * (a.size() - 1));
    const size_t from = size_t(std::max(1.0f, 70.0f / binWidth));
    const size_t to = std::min(a.size(), size_t(5000.0f / binWidth));
    double both = 0.0, first = 0.0, second = 0.0;
    for (size_t i = from; i < to; ++i) {
        both += double(a[i]) * double(b[i]);
        first += double(a[i]) * double(a[i]);
        second += double(b[i]) * double(b[i]);
    }
    return first > 0.0 && second > 0.0 ? float(both / std::sqrt(first * second)) : 0.0f;
}

bool TWaveAnalyser::startsNoteQuickly(float pitch, bool silent)
{
    // The smoother's run and the tracker's candidates hold a new note back for nine steps, near
    // half a second: a short note ended before it was heard. Two successive windows that both
    // repeat clearly at the same pitch are evidence enough; a transient, a consonant or a
    // gliding voice does not give that, and is still left to the longer rule.
    // Successive windows are compared by their periods, which a note's start leaves steady; the pitch
    // measured around the fundamental can still swing there (a low piano string).
    // The later window must repeat as clearly as the first threshold says; one that repeats only to the
    // looser one counts where its spectrum is all but the earlier one's: a voice's vowel moving on from
    // its consonant repeats as well, but changes its spectrum.
    float clear = 0.0f;
    float period = 0.0f;
    float aperiodicity = 1.0f;
    if (pitch > 0.0f && quickStartTolerance > 0.0f) {
        const float note = std::floor(pitch + 0.5f);
        const float octave = m_detector.aboveSilentPeriod() ? 12.0f : 0.0f;
        if (m_detector.periodNear(note - octave, aperiodicity, period) && aperiodicity <= quickStartLooserPeriodicity)
            clear = pitch;
    }
    const float previous = m_clearPitch;
    const float previousPeriod = m_clearPeriod;
    m_clearPitch = clear;
    m_clearPeriod = clear > 0.0f ? period : 0.0f;
    m_stepsSinceSilence = silent ? 0 : std::min(m_stepsSinceSilence + 1, 1000);
    if (!(clear > 0.0f) || !(previous > 0.0f) || std::fabs(period - previousPeriod) > quickStartTolerance
        || std::floor(clear + 0.5f) != std::floor(previous + 0.5f))
        return false;
    if (aperiodicity > quickStartPeriodicity && likeness(m_spectrum, m_previousSpectrum) < quickStartLikeness)
        return false;
    // Only a note that starts out of silence, within five steps of it (two or three while the note
    // fills the window and its attack settles, then two clear ones): a singer moving from note to note
    // scoops into the next one, and the scoop's first windows agree as well; a voiced syllable after a
    // consonant can hold its pitch for two windows.
    if (m_stepsSinceSilence > 5)
        return false;
    const float mean = 0.5f * (clear + previous);
    if (int(std::floor(mean - m_tracker.tuningOffset() + 0.5f)) == m_tracker.currentNote())
        return false;
    m_tracker.startNote({previous, clear});
    m_smoother.settle(mean);
    return true;
}

void TWaveAnalyser::analysisStep()
{
    const int mode = analysisMode;
    const TFloat32Vect &window = m_window.data();
    // The detector runs in every mode: it measures the level too.
    const int note = m_detector.detect(window);
    const float soundDB = 20.0f * std::log10(std::max(m_detector.rms(), 1.0f / 32767.0f));
    const int time = int(float((m_totalSamples - quint64(m_bufferSize / 2)) * 1000) / m_sampleRate);
    const float fall = fallCoefficient * soundDB + (1.0f - fallCoefficient) * m_smoothDB;
    const float rise = riseCoefficient * soundDB + (1.0f - riseCoefficient) * m_smoothDB;
    m_smoothDB = rise > fall ? rise : fall;
    emit soundDetected(time, soundDB, m_smoothDB);

    if (mode == ClapMode) {
        int clapTime = 0;
        float clapLevel = 0.0f;
        if (m_clapDetector.nextClap(clapTime, clapLevel))
            emit clapEvent(clapTime, clapLevel);
        return;
    }
    if (mode != PitchMode)
        return;
    // The magnitude spectrum of this window and the last one, for comparing them.
    m_previousSpectrum.swap(m_spectrum);
    const TFloat32Vect &power = m_detector.windowSpectrum();
    m_spectrum.resize(power.size());
    for (size_t i = 0; i < power.size(); ++i)
        m_spectrum[i] = std::sqrt(power[i]);
    float p = float(note);
    if (useRefiner) {
        p = m_refiner.refinePitch(window, note);
        if (note > 0) {
            float fractional = 0.0f;
            switch (periodicity(note, p, fractional)) {
            case NotPeriodic: p = -1.0f; break;
            // Nothing to measure around a weak or missing fundamental: the period gives the fraction.
            case PeriodicWindow: p = fractional; break;
            case PeriodicAroundFundamental: {
                // Where the window repeats, its period is a second measure of the pitch. Where the single
                // periods around the fundamental stray from it (the first windows of a low piano
                // string), the period is the better one; where the window repeats only roughly (a choir's
                // voices beating), each measure wavers and their mean wavers less.
                float aperiodicity = 1.0f;
                float period = 0.0f;
                if (m_detector.periodNear(float(note), aperiodicity, period)
                    && aperiodicity <= m_detector.periodThreshold) {
                    if (std::fabs(p - period) > maxRefinerStray)
                        p = period;
                    else if (aperiodicity > roughPeriodicity)
                        p = 0.5f * (p + period);
                }
                break;
            }
            }
        }
    }
    p = keepHeldOctave(p);
    if (p > 0.0f) {
        const int noteNum = int(std::floor(p + 0.5f));
        emit pitchDetected(time, noteNum, p - float(noteNum),
                           m_detector.peakContrast() + 0.5f * m_detector.neighbourContrast());
    }
    startsNoteQuickly(p, note == 0);
    if (useSmoother) {
        const float smoothed = m_smoother.smooth(p);
        p = supportsPitch(p, smoothed) ? smoothed : -1.0f;
    }
    m_tracker.pushNext(time, p, m_detector.peakContrast(), m_detector.rms());
}
