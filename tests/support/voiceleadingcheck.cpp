/*
 * Checks a list of four-part chords against the rules switched on in VoiceLeadingOptions and turns
 * the faults into readable lines. voiceLeadingFaults walks the chords once. Chords with a silent
 * voice are skipped. Each voiced chord is checked alone for crossing and spacing, and when the
 * chord before is also voiced the pair is checked for parallels, contrary perfects, hidden outer
 * perfects and overlap. Faults come out in chord order, and voiceLeadingReport formats them one
 * per line through VoiceLeadingFault::text.
 */
#include "support/voiceleadingcheck.h"

#include <QStringList>

#include <cstdlib>

namespace velnor::test {

namespace {

// Indexed by voice number, 0 bass to 3 soprano, in the same order as the chord array.
const char *const voiceNames[4] = {"bass", "tenor", "alto", "soprano"};

bool voiced(const FourPartChord &c)
{
    // Any value of 0 or below counts as a silent voice.
    return c[0] > 0 && c[1] > 0 && c[2] > 0 && c[3] > 0;
}

int sign(int x)
{
    // Returns -1, 0 or 1.
    return (x > 0) - (x < 0);
}

// 0 for unisons and octaves, 7 for fifths, whichever voice is higher.
int perfectClass(int a, int b)
{
    // For example, 48 and 67 give 19 % 12 = 7, a compound fifth.
    return std::abs(a - b) % 12;
}

} // namespace

QString VoiceLeadingFault::text() const
{
    // Kept in the same order as the Kind enum, because kind indexes this table.
    static const char *const names[] = {"parallel octaves", "parallel fifths", "octaves by contrary motion",
                                        "fifths by contrary motion", "hidden octave or fifth", "crossing", "overlap",
                                        "spacing"};
    // The chord index is 0-based and printed one higher: chord 2, voices 1 and 3, ParallelFifths
    // reads "chord 3, tenor and soprano: parallel fifths".
    return QStringLiteral("chord %1, %2 and %3: %4")
        .arg(chord + 1)
        .arg(QLatin1String(voiceNames[lowerVoice]), QLatin1String(voiceNames[upperVoice]), QLatin1String(names[kind]));
}

QList<VoiceLeadingFault> voiceLeadingFaults(const std::vector<FourPartChord> &chords, const VoiceLeadingOptions &options)
{
    QList<VoiceLeadingFault> faults;
    auto add = [&](VoiceLeadingFault::Kind kind, int chord, int lower, int upper) {
        faults.append(VoiceLeadingFault{kind, chord, lower, upper});
    };
    for (int n = 0; n < int(chords.size()); ++n) {
        const FourPartChord &b = chords[size_t(n)];
        if (!voiced(b))
            continue;
        // The chord on its own.
        if (options.crossing)
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    if (b[size_t(i)] > b[size_t(j)] && !(options.tenorAltoCrossing && i == 1 && j == 2))
                        add(VoiceLeadingFault::Crossing, n, i, j);
        if (options.spacing) {
            // limits[i] caps the gap between voice i and voice i + 1. For example, bass 36 and
            // tenor 57 are 21 apart, which exceeds 19 and is a Spacing fault.
            const int limits[3] = {options.maxBassTenor, options.maxTenorAlto, options.maxAltoSoprano};
            for (int i = 0; i < 3; ++i)
                if (b[size_t(i + 1)] - b[size_t(i)] > limits[i])
                    add(VoiceLeadingFault::Spacing, n, i, i + 1);
        }
        // Pair checks need a voiced previous chord, and chord 0 has none.
        if (n == 0 || !voiced(chords[size_t(n - 1)]))
            continue;
        // The way from the chord before.
        const FourPartChord &a = chords[size_t(n - 1)];
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                const int moveI = b[size_t(i)] - a[size_t(i)];
                const int moveJ = b[size_t(j)] - a[size_t(j)];
                const int before = perfectClass(a[size_t(i)], a[size_t(j)]);
                const int after = perfectClass(b[size_t(i)], b[size_t(j)]);
                const bool perfect = after == 0 || after == 7;
                // Both voices must move and keep the same perfect class. For example, 48/55 to
                // 50/57 both rise 2 with class 7 before and after, which is parallel fifths. A
                // pair caught here skips the hidden-outer test.
                if (moveI != 0 && moveJ != 0 && before == after && perfect) {
                    const bool octave = after == 0;
                    if (sign(moveI) == sign(moveJ)) {
                        if (options.parallels)
                            add(octave ? VoiceLeadingFault::ParallelOctaves : VoiceLeadingFault::ParallelFifths, n, i, j);
                    } else if (options.contraryPerfects) {
                        add(octave ? VoiceLeadingFault::ContraryOctaves : VoiceLeadingFault::ContraryFifths, n, i, j);
                    }
                    continue;
                }
                // Bass and soprano only: they reach a perfect class they did not have, moving the
                // same way, with the soprano leaping more than 2 semitones.
                if (options.hiddenOuter && i == 0 && j == 3 && perfect && before != after && moveI != 0
                    && sign(moveI) == sign(moveJ) && std::abs(moveJ) > 2)
                    add(VoiceLeadingFault::HiddenOuter, n, i, j);
            }
        // A lower voice overlaps when it rises above where its upper neighbour was, or the upper
        // one falls below where the lower one was.
        if (options.overlap)
            for (int i = 0; i < 3; ++i)
                if (b[size_t(i)] > a[size_t(i + 1)] || b[size_t(i + 1)] < a[size_t(i)])
                    add(VoiceLeadingFault::Overlap, n, i, i + 1);
    }
    return faults;
}

QString voiceLeadingReport(const QList<VoiceLeadingFault> &faults)
{
    QStringList lines;
    for (const VoiceLeadingFault &f : faults)
        lines << f.text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace velnor::test
