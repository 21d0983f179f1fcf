#pragma once
// The selection of a notation extract: which parts a question plays, shows, lets the student edit or shows
// as rhythm only, which display elements it hides, and which bars or stretches of bars it selects. Library
// questions store it with the extract as a short ";"-separated text (parsed by the constructor, written by
// toText); the score view builds one from its part buttons and marked measures.
#include <QString>
#include <QVector>

// One selected stretch: whole bars barIndex ... end when startOffset is negative, else the positions from
// startOffset to end (ticks) within the one bar.
struct TNotationSelectionItem {
    TNotationSelectionItem() = default;
    TNotationSelectionItem(int part, int bar, int start, int endValue)
        : partIndex(part), barIndex(bar), startOffset(start), end(endValue)
    {
    }
    bool isBarRange() const { return startOffset < 0; }
    bool operator==(const TNotationSelectionItem &o) const
    {
        return partIndex == o.partIndex && barIndex == o.barIndex && startOffset == o.startOffset && end == o.end;
    }

    int partIndex = 0;
    int barIndex = 0;
    int startOffset = -1;
    int end = 0;
};

class TNotationSelection
{
public:
    TNotationSelection() = default;
    // Parses a selection text; error receives the first item that cannot be parsed (empty when all could),
    // and parsing stops there, the items before it having taken effect.
    explicit TNotationSelection(const QString &text, QString *error = nullptr);

    QString toText() const;
    void addBarRange(int part, int firstBar, int lastBar) { positions.append({part, firstBar, -1, lastBar}); }
    void addRange(int part, int bar, int startOffset, int endOffset)
    {
        positions.append({part, bar, startOffset, endOffset});
    }

    // How the positions are applied to a score; not part of the text.
    int applyMode = 0;
    bool showFiguredChords = true;
    bool showJazzChords = true;
    bool showFinalBarLine = true;
    bool showBarLines = true;
    bool showClefs = true;
    bool showKeySignatures = true;
    bool showPartNames = true;
    bool showStaffLines = true;
    bool showTimeSignatures = true;
    bool hasEditableParts = false;
    bool hasPercussionParts = false;
    bool hasPlayedParts = false;
    bool hasVisibleParts = false;
    QVector<int> editableParts;
    QVector<int> percussionParts;
    QVector<int> playedParts;
    QVector<int> visibleParts;
    QVector<TNotationSelectionItem> positions;
    // Set when a selected stretch built from a score begins or ends inside a tie; not part of the text.
    bool tieCut = false;
};

// The counts and switches of comparing highlighted answers; fail() marks a mismatch and returns false.
class TNotationHighlightCompare
{
public:
    bool fail()
    {
        mismatch = true;
        return false;
    }

    bool compareEvents = false;
    bool compareParts = false;
    int expected = 0;
    int correct = 0;
    int wrong = 0;
    bool mismatch = false;
};
