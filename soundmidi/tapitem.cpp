/*
 * Turns tap results into display text and colours and tallies them. Names and colour keys sit in
 * three tables indexed by result, and colours are read from the skin on first use and cached.
 * TTapCounts keeps one count per result, merges tallies and builds the labelled lines shown to the
 * student; it registers the tap types with the meta-object system when constructed.
 */
#include "soundmidi/tapitem.h"

#include "core/skinhooks.h"

#include <QCoreApplication>

namespace tapitem_detail {

// Indexed by TTapEnums::TTapResult; the empty first entry gives Tap_Unknown no name.
const char *const resultNames[TTapEnums::NUM_TAP_RESULT] = {
    "", QT_TRANSLATE_NOOP("TTapItem", "In time"), QT_TRANSLATE_NOOP("TTapItem", "Wrong side"),
    QT_TRANSLATE_NOOP("TTapItem", "Early"), QT_TRANSLATE_NOOP("TTapItem", "Late"),
    QT_TRANSLATE_NOOP("TTapItem", "Missed"), QT_TRANSLATE_NOOP("TTapItem", "Extra")};
// Alternative labels; an empty entry means the result has no alternative name.
const char *const alternativeNames[TTapEnums::NUM_TAP_RESULT] = {
    "", QT_TRANSLATE_NOOP("TTapItem", "Correct"), "", QT_TRANSLATE_NOOP("TTapItem", "Missed"), "", "",
    QT_TRANSLATE_NOOP("TTapItem", "Extra")};
// Skin colour names per result; Tap_Unknown takes the faint line colour.
const char *const colourKeys[TTapEnums::NUM_TAP_RESULT] = {"Tap_FaintLine", "Tap_OnTime", "Tap_WrongSide",
                                                           "Tap_Early",     "Tap_Late",   "Tap_Missed",
                                                           "Tap_Extra"};

// Filled on first use from the skin; a key the skin lacks stays an invalid colour.
QColor colourOf(int result)
{
    // The table is loaded whenever its Tap_OnTime entry is not yet valid.
    static QColor table[TTapEnums::NUM_TAP_RESULT];
    if (!table[TTapEnums::Tap_OnTime].isValid()) {
        for (int i = 0; i < TTapEnums::NUM_TAP_RESULT; ++i)
            table[i] = skinhooks::colour(QString::fromLatin1(colourKeys[i]));
    }
    // A result out of range gets an invalid colour.
    return result >= 0 && result < TTapEnums::NUM_TAP_RESULT ? table[result] : QColor();
}

} // namespace tapitem_detail

using namespace tapitem_detail;

QColor TTapItem::color() const
{
    return colourOf(int(result));
}

QColor TTapItem::faintLineColor()
{
    return colourOf(TTapEnums::Tap_Unknown);
}

QString TTapItem::resultText() const
{
    return resultName(int(result), false);
}

QString TTapItem::resultName(int result, bool alternative)
{
    if (result < 0 || result >= TTapEnums::NUM_TAP_RESULT)
        return QString();
    const char *text = alternative ? alternativeNames[result] : resultNames[result];
    // An empty table entry gives an empty string instead of a translation lookup.
    return *text ? QCoreApplication::translate("TTapItem", text) : QString();
}

// One zero count per result.
TTapCounts::TTapCounts() : counts(TTapEnums::NUM_TAP_RESULT, 0)
{
    registerTapTypes();
}

void TTapCounts::clear()
{
    counts.fill(0);
}

void TTapCounts::add(const TTapCounts &other)
{
    // Bounded by both sizes, so a shorter tally adds only its own entries.
    for (int i = 0; i < TTapEnums::NUM_TAP_RESULT && i < other.counts.size(); ++i)
        counts[i] += other.counts.at(i);
}

int TTapCounts::errorCount() const
{
    return counts.at(TTapEnums::Tap_WrongSide) + counts.at(TTapEnums::Tap_Early) + counts.at(TTapEnums::Tap_Late)
           + counts.at(TTapEnums::Tap_Missed) + counts.at(TTapEnums::Tap_Extra);
}

QList<TTapCount> TTapCounts::countTexts() const
{
    static const TTapEnums::TTapResult order[] = {TTapEnums::Tap_OnTime, TTapEnums::Tap_WrongSide,
                                                  TTapEnums::Tap_Early,  TTapEnums::Tap_Late,
                                                  TTapEnums::Tap_Extra,  TTapEnums::Tap_Missed};
    QList<TTapCount> lines;
    for (TTapEnums::TTapResult r : order) {
        const int n = counts.at(r);
        // Results with no count give no line.
        if (n <= 0)
            continue;
        TTapCount line;
        line.result = r;
        // For example, "Early: 3 ", using the alternative label when alternativeNames is set.
        line.text = QStringLiteral("%1: %2 ").arg(TTapItem::resultName(r, alternativeNames)).arg(n);
        // Each line after the first gets three leading spaces, which separate the lines when they
        // are shown in a row.
        if (!lines.isEmpty())
            line.text.prepend(QStringLiteral("   "));
        lines << line;
    }
    return lines;
}

void registerTapTypes()
{
    // A static flag makes repeated calls, one per TTapCounts, register only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<TTapItem>();
    qRegisterMetaType<TTapCount>();
    qRegisterMetaType<QList<TTapItem>>();
    qRegisterMetaType<QList<TTapCount>>();
}
