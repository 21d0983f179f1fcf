#pragma once
// The chords a level drills, each a copy of the chord catalogue's record narrowed to the contexts
// (scale degree and tonality) the level allows, in L_CHORD and L_CHORD_CONTEXT; and two direction
// flags (CHORD_UP, CHORD_DOWN) for the levels that store them. Drills pick a question's chords from it.
#include "core/taskresult.h"
#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "theory/key.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSqlDatabase>

class TSqlQuery;
class TStartNoteRange;
class TTopicLevelBatch;

class TLevelChord
{
    Q_DECLARE_TR_FUNCTIONS(TLevelChord)
public:
    using ChordContext = QPair<TChord *, TChordContext *>;

    TLevelChord() = default;
    TLevelChord(const TLevelChord &) = delete;
    TLevelChord &operator=(const TLevelChord &) = delete;

    void readFields(const TSqlQuery &query, bool withDirections);
    void bindFields(TSqlQuery &query, bool withDirections) const;
    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    // A copy of the catalogue chord with no contexts selected; null when the catalogue lacks it.
    TChord *addChord(int chordNumber);
    TChord *findOrAddChord(int chordNumber);
    QList<int> chordNumbers() const;
    void setChordNumbers(const QList<int> &numbers);
    void assignChords(const TChordList &other);
    void resetContexts();
    QString checkContexts() const;
    QString checkContextsAgainstKeys(const TKeyList &keys) const;
    // Up to count distinct chords sorted by name; the index of the question chord, -1 when none.
    int chooseChords(TChordList &out, int count, bool voicedOnly) const;
    int chooseChordContexts(QList<ChordContext> &out, int count, bool voicedOnly) const;
    TChord *randomChord() const;
    ChordContext randomChordContext() const;
    bool randomDown() const;
    bool randomUp() const { return !randomDown(); }
    bool hasDirection() const { return chordUp || chordDown; }
    int maxSpan(bool useVoicings) const;
    void fillStartNoteRange(TStartNoteRange &range, bool upOnly) const;

    TChordList chords{true};
    bool chordUp = true;
    bool chordDown = false;
};

// A play text written in C major, moved to the major key of the signature with every sounding note
// given the duration value.
QString chordPlayStringInKey(const QString &playText, const TKeySignature &keySignature, int durationValue);
