#pragma once
// Note reading tests: the registered topics, a drill on a level, the supplied levels read from the
// database, and staff theory computed here from the clefs (not from the program's tables).
#include "tests/topics/reading/readingtestutil.h"

#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "theory/notename.h"
#include "topicsframework/registeredtopic.h"
#include "topics/reading/notereading/notreadrill.h"
#include "topics/reading/notereading/notreatopic.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

namespace notereadingtest {

inline TRegisteredTopic *topic(int number)
{
    return readingtest::topic(number);
}

inline QString mainTable(int topicNumber)
{
    return topicNumber == notereading::advancedTopicNumber ? QStringLiteral("M_ADVNOTREA") : QStringLiteral("M_NOTREA");
}

// The drill of a topic on a level it does not own.
inline std::unique_ptr<TMNotReaDrill> drillOn(TMNotReaLevel *level, int topicNumber = notereading::topicNumber)
{
    return readingtest::drillOn<TMNotReaDrill>(level, topicNumber);
}

// The supplied levels of a topic in syllabus 15, in sequence order.
inline QList<int> suppliedLevels(const QSqlDatabase &db, int topicNumber)
{
    return readingtest::suppliedLevels(db, topicNumber);
}

// Reads one stored level of a topic; null with the result set when it cannot.
inline std::unique_ptr<TMNotReaLevel> readLevel(TTaskResult &result, const QSqlDatabase &db, int number,
                                                int topicNumber)
{
    return readingtest::readLevel<TMNotReaLevel>(result, db, number, topicNumber, mainTable(topicNumber));
}

// ---- staff theory ---------------------------------------------------------------------------------
// Octave numbers as the program counts them: middle C is C in octave 5.

// Diatonic step of a note: letters counted from C in octave 0.
inline int diatonicStep(TNoteName name, int octave)
{
    return octave * 7 + int(name) / 5;
}

// The step of each clef's bottom line: treble E above middle C, bass G two octaves below the treble
// G, alto F below middle C, tenor D below middle C.
inline int bottomLineStep(TClefType clef)
{
    switch (clef) {
    case TClefTypeClass::ctBass: return 3 * 7 + 4;  // G3
    case TClefTypeClass::ctAlto: return 4 * 7 + 3;  // F4
    case TClefTypeClass::ctTenor: return 4 * 7 + 1; // D4
    default: return 5 * 7 + 2;                      // E5
    }
}

// Staff position counted in steps from the bottom line: lines are even, 0 to 8 on the staff.
inline int staffPosition(const TPitch &pitch, TClefType clef)
{
    return diatonicStep(pitch.noteName, pitch.octave) - bottomLineStep(clef);
}

inline bool liesOnLine(const TPitch &pitch, TClefType clef)
{
    return staffPosition(pitch, clef) % 2 == 0;
}

// Semitone number from letter and accidental, C5 = 60.
inline int semitone(TNoteName name, int octave)
{
    static const int letterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    const int letter = int(name) / 5;
    const int accidental = int(name) % 5 - 2;
    return octave * 12 + letterSemitones[letter] + accidental;
}

} // namespace notereadingtest
