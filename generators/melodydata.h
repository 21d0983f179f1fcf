#pragma once
// The melody generator's reference data, read once at start-up: melody rhythm fragments (one bar of
// rhythm letters each, classed by role, level and time signature) and note sets (the scale degrees
// with octaves a melody may use in one tonality), with the whole-bar rhythm of each time signature.
#include "generators/melodynotes.h"
#include "theory/key.h"
#include "theory/timesigtype.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Role of a melody rhythm fragment in a phrase (values of RHYTHM_TYPE).
enum TMel_RhythmType {
    mrtAnacrusisStart = 1,
    mrtAnacrusisEnd = 2,
    mrtRegularEnd = 3,
    mrtRegular = 4
};

class TMel_RhythmFragment
{
public:
    int melodyRhythmNum = 0;
    int rhythmType = 0;
    int rhythmLevel = 0;
    QString rhythm;
    TTimeSig timeSig = TTimeSigClass::tsNone;
    bool tripletQuaver = false;
    bool rest = false;
};

class TMel_RhythmList : public TGenPointerList<TMel_RhythmFragment>
{
public:
    explicit TMel_RhythmList(bool owning = true) : TGenPointerList<TMel_RhythmFragment>(owning) {}

    // Fills `target` (made non-owning) with the fragments of that type, level and time signature in
    // source order; fragments with rests or triplet quavers only when allowed.
    static void select(const TMel_RhythmList &source, TMel_RhythmList &target, int type, int level, TTimeSig timeSig,
                       bool allowTripletQuavers, bool allowRests);
};

class TMel_NoteSet
{
public:
    int tonality = TTonalityClass::tonMajor;
    int noteSetNum = 0;
    TMel_ScaDegList degrees;
    QString text;
};

class TMel_NoteSetList : public TGenPointerList<TMel_NoteSet>
{
public:
    explicit TMel_NoteSetList(bool owning = true) : TGenPointerList<TMel_NoteSet>(owning) {}

    TMel_NoteSet *find(int noteSetNum) const;
    // The number of a note set drawn at random; -1 for an empty list.
    int randomNoteSetNum() const;
    // Note sets of the tonality whose degree numbers are exactly `numbers` (octaves ignored).
    static void withDegrees(const TMel_NoteSetList &source, TMel_NoteSetList &target, int tonality,
                            const QList<int> &numbers);
    // Note sets of the tonality without degrees or whose degree numbers all lie in `numbers`.
    static void withinDegrees(const TMel_NoteSetList &source, TMel_NoteSetList &target, int tonality,
                              const QList<int> &numbers);
};

// The process-wide lists, empty until loadMelodyData fills them.
TMel_RhythmList &melodyRhythms();
TMel_NoteSetList &melodyNoteSets();

// Clears both process-wide lists and reads c_melody_rhythm, c_melody_noteset and
// c_melody_noteset_scadeg; returns the problems found (empty when all is well). `rowCount` counts the
// rows read for progress.
QStringList loadMelodyData(const QSqlDatabase &connection, int &rowCount);
QStringList loadMelodyRhythms(const QSqlDatabase &connection, TMel_RhythmList &target, int &rowCount);
QString loadMelodyNoteSets(const QSqlDatabase &connection, TMel_NoteSetList &target, int &rowCount);

// Rhythm letters of notes filling one bar of the time signature; empty for those without one.
QString wholeBarRhythm(TTimeSig timeSig);
