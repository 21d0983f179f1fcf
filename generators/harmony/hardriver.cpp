// One generation: the parameter checks, the sequence and phrase lists, then grammar cycles each
// followed (when voices are asked for) by sequence voice placement and attempts of the voice-leading
// search, until a progression with voices stands or the bounds are used up.
#include "generators/harmony/hargenerator.h"

#include "theory/timesig.h"

namespace hardriver_detail {

// Spelled out in lower case so that parameter dumps read the same whatever locale the log is
// viewed in.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString chordsListText(const THar_DBChordList &chords, const TChordNaming &naming, int tonality)
{
    return chords.symbols(naming, tonality);
}

// Each range prints as note numbers, comfortable bounds first and then full bounds, as "low:high
// low:high" after the label.
QString rangeLine(const char *label, const TPitchRange &nice, const TPitchRange &max)
{
    return QLatin1String(label)
           + QStringLiteral("%1:%2    %3:%4")
                 .arg(nice.low.noteNumber())
                 .arg(nice.high.noteNumber())
                 .arg(max.low.noteNumber())
                 .arg(max.high.noteNumber());
}

// An empty list writes only the one empty-line text. Otherwise a header is written, then one line
// per sequence with its list index, number and cadence right-aligned in widths 2, 3 and 4,
// followed by its chord description in the given naming and tonality.
void sequenceLines(THar_ProgressLog &log, const THar_SequenceList &list, const char *empty, const char *header,
                   const char *line, const TChordNaming &naming, int tonality)
{
    if (list.isEmpty()) {
        log.write(QLatin1String(empty));
        return;
    }
    log.write(QLatin1String(header));
    for (int i = 0; i < list.count(); ++i) {
        const THar_Sequence *s = list.at(i);
        log.write(QString::fromLatin1(line)
                      .arg(i, 2)
                      .arg(s->sequenceNum, 3)
                      .arg(s->cadence, 4)
                      .arg(s->description(naming, tonality)));
    }
}

} // namespace hardriver_detail

using namespace hardriver_detail;

// Every check runs even after one has failed, so a single call logs each missing setting. Messages
// are written only when the log is enabled, but the result is false either way.
bool THar_Generator::checkParameters(THar_ProgressLog &log)
{
    bool ok = true;
    auto fail = [&](const QString &text) {
        if (log.enabled)
            log.write(text);
        ok = false;
    };
    if (params.timeSig == TTimeSigClass::tsNone)
        fail(QStringLiteral("Please set a time signature before generating... call setParameters."));
    if (!vocab)
        fail(QStringLiteral("Please set a vocab before generating... call setVocab."));
    if (finalCadences.isEmpty())
        fail(QStringLiteral("You don't have any final cadences in your cadence list!  Ensure that you're calling "
                            "setCadence or setCadences before generating"));
    // Internal cadences are required only when more than one cadence is asked for; a single
    // cadence is always the final one.
    if (params.cadenceCount > 1 && internalCadences.isEmpty())
        fail(QStringLiteral("You don't have any internal cadences in your cadence list, and you are wanting more than "
                            "one cadence!  Ensure that you're calling setCadence or setCadences before generating"));
    return ok;
}

bool THar_Generator::voiceLeadingAttempts(THar_ProgressLog &log)
{
    // The attempt count grows with the vocabulary and is capped at 10. For example, 3 vocabulary
    // chords give 6 attempts and 8 chords give 10. An empty vocabulary gives no attempts and a
    // false result. Each attempt's number is passed to voiceLeading.
    const int attempts = qMin(2 * vocabChords.count(), 10);
    for (int a = 1; a <= attempts; ++a) {
        if (voiceLeading(log, a))
            return true;
        // A spent step budget ends the attempts at once, rather than starting another search that
        // would stop immediately.
        if (budgetExhausted())
            return false;
    }
    return false;
}

bool THar_Generator::generate(THar_ProgressLog &log)
{
    // The voice-leading search reads the key and writes its trace through vlParams, so both are
    // set before any stage runs.
    vlParams.key = key;
    vlParams.log = &log;
    // The budget and its one-time report flag are renewed for each run, so a previous run's
    // exhaustion does not carry over.
    stepsLeft = stepBudget;
    budgetReported = false;
    log.write(QStringLiteral("------------------------------ Generate harmony started -------------"));
    if (log.isTracing())
        dumpParameters(log);
    // A failed parameter check returns before the timer starts, so stats.totalMs keeps its earlier
    // value.
    if (!checkParameters(log))
        return false;
    QElapsedTimer total;
    total.start();
    // Sequences are built here only when the list is empty, so a sequence chosen by setSequence is
    // kept.
    if (sequences.isEmpty()) {
        if (log.isTracing())
            log.write(QStringLiteral("setSequences"));
        setSequences();
    }
    if (log.isTracing())
        log.write(QStringLiteral("setPhrases"));
    if (!setPhrases(log))
        return false;
    if (log.isTracing())
        dumpSequences(log);
    QStringList groupMessages;
    // Any message from the group-start check aborts generation, and the messages are logged on one
    // line.
    checkChordGroupStarts(allChords, QString(), groupMessages);
    if (!groupMessages.isEmpty()) {
        if (log.enabled)
            log.write(groupMessages.join(QStringLiteral("  :  ")));
        return false;
    }
    markCounter = 0;

    bool grammarOk = true;
    bool voicesOk = true;
    // With voice leading on, up to 50 grammar cycles run. Each cycle places sequence voices and
    // runs the attempt series up to twice, so in the worst case there are 50 × 2 × attempts
    // searches. A grammar failure ends the loop and is reported as a grammar failure, not a voice
    // failure.
    if (params.useVoiceLeading) {
        voicesOk = false;
        for (int cycle = 1; cycle <= 50 && !voicesOk; ++cycle) {
            if (log.isTracing())
                log.write(QStringLiteral("------------- generateGrammar #%1").arg(cycle));
            if (!generateGrammar(log)) {
                grammarOk = false;
                break;
            }
            for (int pass = 1; pass <= 2 && !voicesOk; ++pass) {
                // The timer is restarted before each stage so that stageDone adds only that
                // stage's time.
                stageTimer.start();
                if (log.atLevel(1))
                    log.write(QStringLiteral("voiceLeading #%1").arg(pass));
                placeSequenceVoices(log);
                stageDone(THar_GenStats::vlAllocation);
                stageTimer.start();
                voicesOk = voiceLeadingAttempts(log);
                stageDone(THar_GenStats::voiceLeading);
                // Budget exhaustion has to break both loops; this break leaves the pass loop and
                // the check after it leaves the cycle loop.
                if (budgetExhausted())
                    break;
            }
            if (budgetExhausted())
                break;
        }
    } else {
        // Without voice leading, voicesOk stays true, so the result rests on the grammar alone.
        grammarOk = generateGrammar(log);
    }
    stats.totalMs = total.elapsed();
    if (log.enabled) {
        // A grammar failure is reported ahead of the voice outcome, because voices are never tried
        // on a failed grammar.
        const QString outcome = !grammarOk ? QStringLiteral("Generate grammar failed")
                                : voicesOk ? QStringLiteral("Generation OK")
                                           : QStringLiteral("Generate voice leading failed");
        log.write(outcome + QStringLiteral("  Time: ") + timeText());
    }
    return grammarOk && voicesOk;
}

// ---- parameter and sequence dumps ---------------------------------------------------------------

void THar_Generator::dumpParameters(THar_ProgressLog &log) const
{
    // The naming and tonality are taken once and shared by every chord and sequence listing below.
    const TChordNaming &naming = params.chordNaming;
    const int ton = tonality();
    log.write(QStringLiteral("Parameters:"));
    log.write(QStringLiteral("  advanced     = ") + boolText(params.advanced));
    log.write(QStringLiteral("  anacrusis    = ") + boolText(params.anacrusis));
    log.write(QStringLiteral("  aural        = ") + boolText(params.aural));
    log.write(QStringLiteral("  voiceleading = ") + boolText(params.useVoiceLeading));
    log.write(QStringLiteral("  timesig      = ") + TTimeSigData::instance().timeSigText(params.timeSig));
    log.write(QStringLiteral("  length       = %1 %2")
                  .arg(params.length)
                  .arg(params.lengthInBars ? QStringLiteral("bars") : QStringLiteral("chords")));
    log.write(QStringLiteral("  cadences     = %1").arg(params.cadenceCount));
    log.write(QStringLiteral("  keysig       = ") + key.name());
    log.write(QStringLiteral("  maxAlto<Tenor= %1").arg(vlParams.maxAltoBelowTenor));
    log.write(QStringLiteral("  maxAltoSop   = %1").arg(vlParams.maxAltoSop));
    log.write(QStringLiteral("  maxTenorAlto = %1").arg(vlParams.maxTenorAlto));
    log.write(QStringLiteral("  maxBassTenor = %1").arg(vlParams.maxBassTenor));
    log.write(QStringLiteral("  range          nice     max"));
    // Ranges are stored bass-first, in index order 0 bass to 3 soprano, but are printed top voice
    // first.
    log.write(rangeLine("  soprano      = ", vlParams.niceRanges[3], vlParams.maxRanges[3]));
    log.write(rangeLine("  alto         = ", vlParams.niceRanges[2], vlParams.maxRanges[2]));
    log.write(rangeLine("  tenor        = ", vlParams.niceRanges[1], vlParams.maxRanges[1]));
    log.write(rangeLine("  bass         = ", vlParams.niceRanges[0], vlParams.maxRanges[0]));
    if (vocab)
        log.write(QStringLiteral("  vocab        = %1 %2").arg(vocab->vocabNum).arg(vocab->description(naming, ton)));
    else
        log.write(QStringLiteral("  vocab        = NULL"));
    // Groups are numbered 1 to 5 in the log and stored at index g - 1.
    for (int g = 1; g <= 5; ++g)
        log.write(QStringLiteral("  group[%1]     =       %2").arg(g).arg(chordsListText(groupChords[size_t(g - 1)], naming, ton)));
    // Advanced chord lists are filled only when advanced is set, so they are dumped only then.
    if (params.advanced) {
        log.write(QStringLiteral("  adv_chords   =       %1").arg(chordsListText(advancedChords, naming, ton)));
        for (int g = 1; g <= 5; ++g)
            log.write(QStringLiteral("  group[%1]     =       %2")
                          .arg(g)
                          .arg(chordsListText(groupAdvancedChords[size_t(g - 1)], naming, ton)));
    }
    sequenceLines(log, finalCadences, "  cad_finals    = count 0", "  cad_finals    = num type chords",
                  "  cad_final[%1] = %2 %3 %4", naming, ton);
    sequenceLines(log, internalCadences, "  cad_ints      = count 0", "  cad_ints:     = num type chords",
                  "  cad_int[%1]   = %2 %3 %4", naming, ton);
}

// Dumps the sequence list as it stands after setSequences, when the list was empty, and after
// setPhrases.
void THar_Generator::dumpSequences(THar_ProgressLog &log) const
{
    sequenceLines(log, sequences, "  sequences    = count 0", "  sequences    = num type chords",
                  "  sequence[%1] = %2 %3 %4", params.chordNaming, tonality());
}
