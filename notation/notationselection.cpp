/*
 * Converts a notation extract's selection to and from its ";"-separated text, and rewrites such
 * texts for particular question uses. The constructor reads each item in turn as one of three
 * things: a part list (a prefix followed by numbers), a display switch tag that hides one element,
 * or a run of three or four numbers that adds a position. toText writes the lists first, then the
 * hidden switches, then the positions. Each selectiontexts helper parses a text, changes some
 * fields and writes the text back.
 */
#include "notation/notationselection.h"
#include "notation/selectiontexts.h"

#include "core/texthelpers.h"

namespace {

// The display switches in the order of their tags in the text.
struct SwitchTag {
    const char *tag;
    bool TNotationSelection::*field;
};

// A tag present in the text turns its field off, and toText writes a tag only for a field that is
// false, so switches left at their default true produce no text.
const SwitchTag kSwitchTags[] = {
    {"XJaz", &TNotationSelection::showJazzChords},
    {"XFig", &TNotationSelection::showFiguredChords},
    {"XBLF", &TNotationSelection::showFinalBarLine},
    {"XBLN", &TNotationSelection::showBarLines},
    {"XCLF", &TNotationSelection::showClefs},
    {"XKSG", &TNotationSelection::showKeySignatures},
    {"XPNM", &TNotationSelection::showPartNames},
    {"XSLN", &TNotationSelection::showStaffLines},
    {"XTSG", &TNotationSelection::showTimeSignatures},
};

struct ListTag {
    const char *prefix;
    bool TNotationSelection::*flag;
    QVector<int> TNotationSelection::*list;
};

// Prefixes end with a space and are tried before the switch tags and before the number fallback. A
// repeated prefix replaces the earlier list.
const ListTag kListTags[] = {
    {"Play ", &TNotationSelection::hasPlayedParts, &TNotationSelection::playedParts},
    {"View ", &TNotationSelection::hasVisibleParts, &TNotationSelection::visibleParts},
    {"Edit ", &TNotationSelection::hasEditableParts, &TNotationSelection::editableParts},
    {"Percussion ", &TNotationSelection::hasPercussionParts, &TNotationSelection::percussionParts},
};

} // namespace

TNotationSelection::TNotationSelection(const QString &text, QString *error)
{
    if (error)
        error->clear();
    const QStringList items = text.split(QLatin1Char(';'));
    for (const QString &item : items) {
        // Empty items come from the trailing ';' that toText writes and from doubled separators.
        if (item.isEmpty())
            continue;
        bool done = false;
        for (const ListTag &t : kListTags) {
            const QLatin1String prefix(t.prefix);
            if (item.startsWith(prefix)) {
                this->*t.flag = true;
                this->*t.list = textToNumbers(item.mid(prefix.size()));
                done = true;
                break;
            }
        }
        if (done)
            continue;
        for (const SwitchTag &t : kSwitchTags) {
            if (item.startsWith(QLatin1String(t.tag))) {
                this->*t.field = false;
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // Any other item must be a position: four numbers are part, bar, start offset and end
        // offset, and three are part, first bar and last bar.
        const QVector<int> n = textToNumbers(item);
        if (n.size() == 4) {
            addRange(n[0], n[1], n[2], n[3]);
        } else if (n.size() == 3) {
            addBarRange(n[0], n[1], n[2]);
        } else {
            if (error)
                *error = item;
            return;
        }
    }
}

QString TNotationSelection::toText() const
{
    QString text;
    // A list is written only when its flag is set, so an empty Play, View or Edit list still
    // yields its bare prefix.
    for (const ListTag &t : kListTags) {
        if (!(this->*t.flag))
            continue;
        // An empty percussion list says nothing the absent item does not.
        if (t.list == &TNotationSelection::percussionParts && percussionParts.isEmpty())
            continue;
        text += QLatin1String(t.prefix) + numbersToText(this->*t.list) + QLatin1Char(';');
    }
    for (const SwitchTag &t : kSwitchTags)
        if (!(this->*t.field))
            text += QLatin1String(t.tag) + QLatin1Char(';');
    for (const TNotationSelectionItem &p : positions) {
        text += QString::number(p.partIndex) + QLatin1Char(',') + QString::number(p.barIndex) + QLatin1Char(',');
        // A negative start offset marks a bar range and leaves out one number, matching the
        // parser's three-number case. Part 0, bars 2 to 5 gives "0,2,5;", while part 1, bar 3,
        // offsets 0 to 480 gives "1,3,0,480;".
        if (p.startOffset >= 0)
            text += QString::number(p.startOffset) + QLatin1Char(',');
        text += QString::number(p.end) + QLatin1Char(';');
    }
    return text;
}

QString selectiontexts::playFromQuestion(const QString &text)
{
    if (text.isEmpty())
        return text;
    TNotationSelection s(text);
    // The question's View list becomes the Play list, and every other list and all positions are
    // dropped. The display switches are kept.
    s.hasPlayedParts = s.hasVisibleParts;
    s.playedParts = s.visibleParts;
    s.hasVisibleParts = s.hasEditableParts = s.hasPercussionParts = false;
    s.visibleParts.clear();
    s.editableParts.clear();
    s.percussionParts.clear();
    s.positions.clear();
    return s.toText();
}

QString selectiontexts::correctFromQuestion(const QString &text)
{
    if (text.isEmpty())
        return text;
    TNotationSelection s(text);
    // Keeps the View and Edit lists and the switches, and drops Play, Percussion and the
    // positions.
    s.hasPlayedParts = s.hasPercussionParts = false;
    s.playedParts.clear();
    s.percussionParts.clear();
    s.positions.clear();
    return s.toText();
}

QString selectiontexts::tappingCorrectFrom(const QString &source, const QString &previous)
{
    if (source.isEmpty())
        return source;
    TNotationSelection s(source);
    if (s.hasPlayedParts)
        s.visibleParts = s.playedParts;
    const TNotationSelection before(previous);
    // Without a View list every part is shown.
    auto shown = [&s](int part) { return !s.hasVisibleParts || s.visibleParts.contains(part); };
    QVector<int> tapped;
    // The tapped part is the previous text's first editable part when that part is shown.
    // Otherwise it is the first visible part, or part 0 when there is no View list. The Edit list
    // may end up empty and is still written.
    if (before.hasEditableParts && !before.editableParts.isEmpty()) {
        if (shown(before.editableParts.first()))
            tapped << before.editableParts.first();
    } else if (s.hasVisibleParts) {
        if (!s.visibleParts.isEmpty())
            tapped << s.visibleParts.first();
    } else {
        tapped << 0;
    }
    s.hasEditableParts = true;
    s.editableParts = tapped;
    return s.toText();
}

QString selectiontexts::withChordSymbolsShown(const QString &text)
{
    if (text.isEmpty())
        return text;
    TNotationSelection s(text);
    // When both chord kinds are already shown, the input is returned as given rather than
    // rewritten.
    if (s.showFiguredChords && s.showJazzChords)
        return text;
    s.showFiguredChords = s.showJazzChords = true;
    return s.toText();
}

QString selectiontexts::withoutPositions(const QString &text)
{
    if (text.isEmpty())
        return text;
    TNotationSelection s(text);
    // As above, a text with no positions comes back exactly as given.
    if (s.positions.isEmpty())
        return text;
    s.positions.clear();
    return s.toText();
}
