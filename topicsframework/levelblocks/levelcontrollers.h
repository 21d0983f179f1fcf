#pragma once
// The answer devices on which a level's notes may be entered (on-screen piano 0, guitar 1, solfege
// ladder 2, MIDI device 3), one L_CONTROLLER row per level; and the note-value list of a level, one
// L_DURATION row per value or rest.
#include "core/taskresult.h"
#include "theory/duration.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TClass;
class TTopicLevelBatch;

class TLevelControllers
{
    Q_DECLARE_TR_FUNCTIONS(TLevelControllers)
public:
    enum Controller { Keyboard = 0, Guitar = 1, Solfege = 2, MidiDevice = 3, ControllerCount = 4 };

    [[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber);
    [[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber) const;
    int count() const;
    int firstEnabled() const;
    int resetDefault();
    void setEnabled(int controller, bool on);
    bool otherEntryAllowed() const;
    // The copy the current question uses: the level's controllers less those the class (unless the
    // drill is not bound to the class) or the installation switches off. Returns the phrase naming
    // the remaining controllers ("keyboard or guitar"), empty when none is left.
    static QString resolveForClass(TLevelControllers &resolved, const TClass *cls, const TLevelControllers &level,
                                   bool notClassBound);
    // Whether the question takes notes from the screen instruments. Entry and latching go together:
    // a key that sounded only while held would take its note off the answer again when released.
    void setNoteEntry(bool on) { entryEnabled = latchingKeys = on; }

    bool enabled[ControllerCount] = {false, false, false, false};
    int defaultController = -1;
    bool disableOtherEntry = false;
    bool hasController = false;
    bool entryEnabled = false;
    bool latchingKeys = false;
};

[[nodiscard]] bool readDurations(QList<TDuration> &durations, TTaskResult &result, TTopicLevelBatch &batch,
                                 int levelNumber);
[[nodiscard]] bool writeDurations(const QList<TDuration> &durations, TTaskResult &result,
                                  const QSqlDatabase &connection, int levelNumber);
