// Texts of the chord-progression generator: outcome names, voicings, slot chords, chord symbols, the
// tracing texts of the progression and summaries over several generators.
#include "generators/harmony/hargenerator.h"

namespace hartexts_detail {

// Names are indexed by outcome code and read by reasonName. The array is sized by codeCount, so
// its order must follow the codes of THar_VLOutcome.
const char *const outcomeNames[THar_VLOutcome::codeCount] = {
    "voicing_OK", "invalid_scadeg", "spacing", "consecutives", "basic_voiceleading", "voicecrossing", "overlapping",
    "parallelApproaches", "mel_leaps", "mel_SATleap3", "mel_SATleapdir2", "mel_2notesrepeated", "mel_stepwise",
    "mel_norepeat", "mel_interval", "mel_leadingNoteResolve", "mel_seventhResolveDown", "mel_seventhPrepared",
    "mel_seventhPrepared_exceptDom7", "false_relation", "mel_changeDirection", "mel_changeDirection_sopOnly",
    "mel_sopBassMotion", "mel_noRepeatChordVoicing", "baseDegreeMissing", "voiceLeadingMissing", "previousLeadingNote",
    "previousSeventh", "input_error", "no_valid_constructions", "baseDBChord_missing"};

// Each slot of the progression through `text`, slots after two blanks, bars joined by "  |".
template <typename F>
QString barsText(const TGenPointerList<THar_Bar> &bars, F text)
{
    // Example: bars [I, V] and [I] give "  I  V  |  I".
    QStringList parts;
    for (const THar_Bar *b : bars) {
        QString bar;
        for (const THar_ProgChord *slot : *b)
            bar += QStringLiteral("  ") + text(slot);
        parts << bar;
    }
    return parts.join(QStringLiteral("  |"));
}

void appendDistinct(THar_DBChordList &list, THar_DBChord *chord)
{
    // Chords are told apart by chordNum. A null chord, or one whose number is already listed, is
    // left out, so the first one seen is kept.
    if (chord && !list.find(chord->chordNum))
        list.append(chord);
}

} // namespace hartexts_detail

using namespace hartexts_detail;

QString reasonName(int code)
{
    // Codes outside the table give an empty string.
    if (code < 0 || code >= THar_VLOutcome::codeCount)
        return QString();
    return QLatin1String(outcomeNames[code]);
}

QString THar_ProgChord::voicingText(const TKey &key) const
{
    QString text;
    // Each voice is written as its note name in the key followed by its pitch, with two trailing
    // spaces. For example, a voice whose name text is C and pitch is 60 gives "C(60)  ".
    for (const THar_VoiceNote &v : voices)
        text += QStringLiteral("%1(%2)  ").arg(noteNameText(key.noteName(v))).arg(v.pitch);
    return text;
}

QString THar_ProgChord::chordText(const TChordNaming &naming, int tonality, bool prefix) const
{
    QString text;
    // Only the slot that opens a sequence gets the prefix: "Cad:" for a fixed slot, "Seq:"
    // otherwise, then the sequence number and its chord count, e.g. "Seq:3(4)  " before the
    // symbol. A slot without a chord shows NC.
    if (prefix && sequenceFirst && sequence)
        text = (fixed ? QStringLiteral("Cad:") : QStringLiteral("Seq:"))
               + QStringLiteral("%1(%2)  ").arg(sequence->sequenceNum).arg(sequence->chords.count());
    text += dbChord ? dbChord->symbol(false, naming, tonality) : QStringLiteral("NC");
    return text;
}

QString THar_Generator::chordSymbolText(const THar_DBChord *chord, bool figures)
{
    static const char *const numerals[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    // The result is three fields joined by '|': numeral, upper figure and lower figure. A null
    // chord gives just the two separators.
    if (!chord)
        return QStringLiteral("||");
    // The numeral is taken from the bass's scale degree and is empty outside 1 to 7.
    const int degree = chord->bass.scaleDegree;
    const QString numeral = degree >= 1 && degree <= 7 ? QLatin1String(numerals[degree - 1]) : QString();
    QString upper, lower;
    const bool seventh = chord->isSeventh;
    if (figures) {
        // In figured style a first-inversion seventh gives 6 over 5 and a triad 6 over 3. A second
        // inversion gives 4 over 3 or 6 over 4, and a third inversion gives 4 over 2 only for a
        // seventh. A root-position triad has no figures. With bass degree 5 and a first-inversion
        // seventh the text is "V|6|5".
        switch (chord->inversion) {
        case 0: upper = seventh ? QStringLiteral("7") : QString(); break;
        case 1: upper = QStringLiteral("6"); lower = seventh ? QStringLiteral("5") : QStringLiteral("3"); break;
        case 2:
            upper = seventh ? QStringLiteral("4") : QStringLiteral("6");
            lower = seventh ? QStringLiteral("3") : QStringLiteral("4");
            break;
        case 3:
            if (seventh) {
                upper = QStringLiteral("4");
                lower = QStringLiteral("2");
            }
            break;
        default: break;
        }
    } else {
        // In letter style a seventh gives 7, followed by b, c or d for inversions 1 to 3. So a
        // second-inversion seventh on degree 2 gives "II|7c|".
        static const char *const letters[4] = {"", "b", "c", "d"};
        const int inversion = chord->inversion;
        const QString letter = inversion >= 1 && inversion <= 3 ? QLatin1String(letters[inversion]) : QString();
        upper = (seventh ? QStringLiteral("7") : QString()) + letter;
    }
    return numeral + QLatin1Char('|') + upper + QLatin1Char('|') + lower;
}

QString THar_Generator::chordsText(bool prefix) const
{
    return barsText(bars, [this, prefix](const THar_ProgChord *slot) { return slotText(slot, prefix); });
}

QString THar_Generator::slotText(const THar_ProgChord *slot, bool prefix) const
{
    // A null slot gives an empty string.
    return slot ? slot->chordText(params.chordNaming, tonality(), prefix) : QString();
}

QString THar_Generator::groupsText() const
{
    return barsText(bars, [](const THar_ProgChord *slot) {
        // A group of 0 or below is shown as NO_GROUP.
        return slot->group > 0 ? QString::number(slot->group) : QStringLiteral("NO_GROUP");
    });
}

QString THar_Generator::activeGroupsText() const
{
    QString text;
    for (bool active : activeGroups)
        text += active ? QStringLiteral(" On ") : QStringLiteral(" Off ");
    return text;
}

QString THar_Generator::marksText() const
{
    return barsText(bars, [](const THar_ProgChord *slot) {
        // The mark count is shown only for slots with a chord.
        return slot->dbChord ? QString::number(slot->vlMarks.count()) : QStringLiteral("NO_CHORD");
    });
}

QString THar_Generator::sequencesText() const
{
    QString text;
    for (int b = 0; b < bars.count(); ++b)
        for (int c = 0; c < bars.at(b)->count(); ++c) {
            const THar_ProgChord *slot = bars.at(b)->at(c);
            // Only slots that open a sequence are listed, with 1-based bar and chord and a "Cad:"
            // prefix for fixed slots.
            if (!slot->sequenceFirst || !slot->sequence)
                continue;
            text += (slot->fixed ? QStringLiteral("  Cad: B") : QStringLiteral("  B"))
                    + QStringLiteral("%1C%2 #%3").arg(b + 1).arg(c + 1).arg(slot->sequence->sequenceNum);
        }
    return text;
}

QString THar_Generator::chordNumbersText() const
{
    return barsText(bars, [](const THar_ProgChord *slot) {
        return slot->dbChord ? QString::number(slot->dbChord->chordNum) : QStringLiteral("NO_CHORD");
    });
}

// ---- summaries over several generators ------------------------------------------------------------

THar_DBChordList usedChordsOf(const QList<THar_Generator *> &generators)
{
    // Builds the union of every generator's newly used chords, deduplicated by chordNum.
    THar_DBChordList list(false);
    for (const THar_Generator *g : generators)
        for (THar_DBChord *c : g->newUsedChords())
            appendDistinct(list, c);
    return list;
}

THar_DBChordList usableChordsOf(const QList<THar_Generator *> &generators)
{
    THar_DBChordList list(false);
    for (const THar_Generator *g : generators)
        for (THar_DBChord *c : g->allChords)
            appendDistinct(list, c);
    return list;
}

THar_DBChordList unusedChordsOf(const QList<THar_Generator *> &generators)
{
    // A chord is listed when some generator reports it unused and no generator used it.
    const THar_DBChordList used = usedChordsOf(generators);
    THar_DBChordList list(false);
    for (const THar_Generator *g : generators)
        for (THar_DBChord *c : g->unusedChords())
            if (!used.find(c->chordNum))
                appendDistinct(list, c);
    return list;
}

THar_GenStats averageStats(const QList<THar_Generator *> &generators)
{
    THar_GenStats average;
    // With no generators the default stats are returned unchanged.
    if (generators.isEmpty())
        return average;
    const qint64 n = generators.size();
    for (const THar_Generator *g : generators) {
        average.totalMs += g->stats.totalMs;
        for (int i = 0; i < THar_GenStats::stageCount; ++i) {
            average.stageMs[size_t(i)] += g->stats.stageMs[size_t(i)];
            average.stageRuns[size_t(i)] += g->stats.stageRuns[size_t(i)];
        }
    }
    average.totalMs /= n;
    for (int i = 0; i < THar_GenStats::stageCount; ++i) {
        average.stageMs[size_t(i)] /= n;
        average.stageRuns[size_t(i)] = int(average.stageRuns[size_t(i)] / n);
    }
    return average;
}

QString averageStatsText(const QList<THar_Generator *> &generators)
{
    return THar_Generator::statsText(averageStats(generators));
}

QPair<qint64, qint64> averageTime(const QList<THar_Generator *> &generators)
{
    if (generators.isEmpty())
        return qMakePair(qint64(0), qint64(0));
    qint64 total = 0;
    for (const THar_Generator *g : generators)
        total += g->stats.totalMs;
    // Returns the quotient and remainder of the total: totals of 10 and 5 ms over two generators
    // give (7, 1).
    return qMakePair(total / generators.size(), total % generators.size());
}

QString averageTimeText(const QList<THar_Generator *> &generators)
{
    // The average in milliseconds, the remainder carried into the decimals.
    const QPair<qint64, qint64> t = averageTime(generators);
    // Continuing that example, 7 + 1/2 gives "7.500 ms".
    const double ms = generators.isEmpty() ? 0.0 : double(t.first) + double(t.second) / double(generators.size());
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 3);
}

void deleteGenerators(QList<THar_Generator *> &generators)
{
    // The generators are deleted and the list emptied, so the list holds no dangling pointers.
    qDeleteAll(generators);
    generators.clear();
}
