#pragma once
// The rhythm generator: joins stored rhythm fragments bar by bar and beat group by beat group under a
// request (time signature, grouping, allowed note and rest values, syncopation, a teacher's chosen
// fragments, tuplet fragments that must turn up). A bounded random search of at most 1000 tries; the
// trace records the start values, the first ten failed tries and why it gave up. The result can be
// played, written into a MIDI file and varied bar by bar.
#include "soundmidi/midiplaynote.h"
#include "theory/duration.h"
#include "generators/melodynotes.h"
#include "generators/rhythmfragment.h"
#include "theory/timesigtype.h"

#include <QList>
#include <QString>

class TSMF;

class TRhythmGenerator
{
public:
    TRhythmGenerator();
    ~TRhythmGenerator();
    TRhythmGenerator(const TRhythmGenerator &) = delete;
    TRhythmGenerator &operator=(const TRhythmGenerator &) = delete;

    void clear();
    // Rebuilds the candidates for the request; generation uses the chosen fragments (true), the
    // level editor's chooser every fragment that fits (false).
    void selectFragments(bool useSelection);
    void selectTupletFragments();
    int fragmentCount() const { return candidates.count(); }
    TRhythmFragmentChoice *fragmentAt(int index) const { return candidates.value(index); }
    void fragmentPlayNotes(TMidiPlayNoteList &out, int index, int noteNumber) const;
    bool generate();
    bool allNotesAllowed(const TMidiPlayNoteList &notes) const;
    // Groups the choice covers when it starts at the first of `boundaries` (running sums of the
    // groups from the current one); 0 when it cannot span them.
    int spanOf(const TRhythmFragmentChoice &choice, const QList<int> &boundaries) const;

    // ---- output
    void barToPlayNotes(TMidiPlayNoteList &out, const TMel_NoteList &bar, int noteNumber) const;
    void appendPlayNotes(TMidiPlayNoteList &out, int noteNumber) const;
    void barPlayNotes(TMidiPlayNoteList &out, int barIndex, int noteNumber) const;
    QString playString(int noteNumber) const;
    QString rhythmText() const;
    QString noteLengthsText() const;
    void toSMF(TSMF &file, bool countIn, bool metronome, int noteNumber, int accent, int beat) const;
    TRhythmFragmentChoiceList *choicesOfBar(int barIndex) const { return barChoices.value(barIndex); }
    QString numberedChoicesText() const;
    void setPitches(const TMidiPlayNoteList &pitches);

    // ---- variation
    void varyBars(int count);
    void varyBar(int barIndex);
    // `innerBoundaries`: ticks from the choice's start of the beat-group boundaries it spans, which a
    // replacement must not hold a note across.
    TRhythmFragmentChoice *findReplacement(const TRhythmFragmentChoice &choice, bool sameLengths, bool dottedAllowed,
                                           int minimum, int maximum, const QList<int> &innerBoundaries = QList<int>());
    void replaceChoice(int barIndex, int position, TRhythmFragmentChoice *choice);
    void regenerateBar(int barIndex);

    TRhythmFragmentChoiceList candidates{true};
    TRhythmFragmentChoiceList tupletCandidates{false};
    TGenPointerList<TRhythmFragmentChoiceList> barChoices{true};
    TRhythmFragmentChoiceList replacementChoices{false};
    int anacrusisTicks = 0;
    int beatsPerBar = 0;
    int ticksPerBeatUnit = 0;

    // ---- request
    TTimeSig timeSig = TTimeSigClass::ts44;
    QString grouping;
    int barCount = 2;
    bool anacrusis = false;
    bool syncopation = false;
    QList<TDuration> durations;
    bool useSpecificFragments = false;
    QList<int> fragmentNumbers;
    QList<int> tupletFragmentNumbers;

    // ---- result
    QString trace;
    TMel_BarList bars{true};

    static const int maxTries = 1000;

private:
    bool fillBar(const QList<int> &groups);
    bool checkResult() const;
    bool usesCompoundColumns() const;
    QList<int> spannedBoundaries(int barIndex, int position) const;
};
