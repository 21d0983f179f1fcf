/*
 * Sets up drill questions and feedback. Both start with translated default button labels. A
 * question takes its tempo and time signature from its attached media, and feedback replaces its
 * tapping counts only when they differ.
 */
#include "topics/framework/drillrecords.h"

#include "theory/timesig.h"

#include <QCoreApplication>

namespace drillrecordsimpl {

bool sameCounts(const QList<TTapCount> &a, const QList<TTapCount> &b)
{
    // Counts are equal only when they have the same size and, entry by entry, the same result and
    // text.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).result != b.at(i).result || a.at(i).text != b.at(i).text)
            return false;
    return true;
}

} // namespace drillrecordsimpl

TDrillQuestion::TDrillQuestion()
    : submitLabel(QCoreApplication::translate("Question", "Submit")),
      replayLabel(QCoreApplication::translate("Question", "Replay"))
{
}

void TDrillQuestion::setTempoFromMedia()
{
    // Falls back to 90 and ts44 when neither the play file nor the metronome file reports a
    // positive tempo; the play file wins when both do.
    tempo = 90;
    TTimeSig timeSig = TTimeSigClass::ts44;
    if (playSMF && playSMF->tempo() > 0) {
        tempo = playSMF->tempo();
        timeSig = playSMF->timeSig();
    } else if (metronomeSMF && metronomeSMF->tempo() > 0) {
        tempo = metronomeSMF->tempo();
        timeSig = metronomeSMF->timeSig();
    }
    // The beat unit, compound flag and beat type all come from the shared time-signature table
    // entry for the chosen signature.
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    tempoNote = item.beatUnit;
    timeSigCompound = item.compound;
    timeSigBeatType = item.beatType;
}

TDrillFeedback::TDrillFeedback() : continueLabel(QCoreApplication::translate("TDrill", "Continue"))
{
}

void TDrillFeedback::setTappingCounts(const QList<TTapCount> &counts)
{
    // The list is assigned only when sameCounts finds a difference in size, result or text.
    if (!drillrecordsimpl::sameCounts(tappingCounts, counts))
        tappingCounts = counts;
}
