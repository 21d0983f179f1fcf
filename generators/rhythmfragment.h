#pragma once
// Stored rhythm fragments (C_RHYTHM_FRAGMENT) from which the rhythm generator assembles bars: the
// rhythm letters, the length in beat units for each beat type in simple and compound meter, and
// values derived from the parsed notes. Loaded once into one process-wide list, sorted shortest
// note values first.
#include "core/taskresult.h"
#include "soundmidi/midiplaynote.h"
#include "generators/pointerlist.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TRhythmFragment
{
public:
    // Length in units of the beat type (2, 4, 8 or 16) from the compound or simple column; 0 for
    // any other beat type.
    int length(int beatType, bool compound) const;
    // Parses the rhythm into notes and derives the values below from them.
    void derive();

    int number = 0;
    QString rhythm;
    bool tie = false;
    bool syncopated = false;
    // LENGTH_2_SIMP, LENGTH_4_SIMP, LENGTH_8_SIMP, LENGTH_16_SIMP, then the four _COMP columns.
    int lengths[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    QString defaultGrouping;
    QList<int> noteLengths;
    int noteCount = 0;
    bool dotted = false;
    bool hasRest = false;
    bool hasTuplet = false;
    bool equalNotes = false;
    QList<int> unitEnds;
    TMidiPlayNoteList notes;
};

class TRhythmFragmentList : public TGenPointerList<TRhythmFragment>
{
public:
    explicit TRhythmFragmentList(bool owning = true) : TGenPointerList<TRhythmFragment>(owning) {}
    int indexOfNumber(int number) const;
    TRhythmFragment *findNumber(int number) const { return value(indexOfNumber(number)); }
};

// The process-wide list, empty until loadRhythmFragments fills it.
TRhythmFragmentList &rhythmFragments();

// Fills the list from C_RHYTHM_FRAGMENT (emptied first); false with the query error when it fails.
bool loadRhythmFragments(TRhythmFragmentList &list, TTaskResult &result, const QSqlDatabase &connection);
// Fragment order: shorter note values first, then the notes' lengths in turn, then the number.
bool rhythmFragmentLessThan(const TRhythmFragment *a, const TRhythmFragment *b);

// A fragment as usable in one time signature.
class TRhythmFragmentChoice
{
public:
    TRhythmFragmentChoice(TRhythmFragment *f = nullptr, int len = 0, int spanCount = 0)
        : fragment(f), length(len), span(spanCount)
    {
    }
    TRhythmFragment *fragment = nullptr;
    int length = 0;
    int span = 0;
};

class TRhythmFragmentChoiceList : public TGenPointerList<TRhythmFragmentChoice>
{
public:
    explicit TRhythmFragmentChoiceList(bool owning = true) : TGenPointerList<TRhythmFragmentChoice>(owning) {}

    int maxLength() const;
    bool hasTuplet() const;
    int indexOfNumber(int number) const;
    // The rhythms in order, each followed by a blank; with numbers as "QQ(12) ".
    QString text(bool withNumbers) const;
};
