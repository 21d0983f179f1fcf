#pragma once
// The embedded engine's place in the process: the folders it keeps its lock table and temporary files
// in, set up before it starts, and its orderly end before the process exits.
#include <QString>

namespace TEngineSetup {

// Makes the folder (mode 0700) or checks the one there: it must be a folder, not a link, owned by this
// user; wider permissions of the user's own folder are narrowed to 0700. False with the reason when
// the folder cannot be had.
bool ensurePrivateFolder(const QString &path, QString *error);

// The lock folder of this user's embedded engines: "velnor-firebird" in XDG_RUNTIME_DIR when that is
// a folder of this user's alone, else in the user's cache folder. Made and checked; empty with the
// reason when neither place gives a private folder.
QString privateLockFolder(QString *error);

// Sets FIREBIRD_TMP (the temporary-files location) and FIREBIRD_LOCK (the private lock folder) unless
// the environment already names them; false with the reason when no private lock folder can be had.
bool prepareEnvironment(QString *error);

// The embedded engine's first attach in a process loads the engine and looks for its ICU libraries
// under some 240 names the dynamic loader does not find, each miss dearer the busier the machine; none
// of it needs the GUI. So the program has it done on a thread of its own while the GUI starts, and
// joins that thread before it opens its own connection.
struct WarmUp
{
    bool started = false; // false: no warm-up ran (none was started, or it was joined before)
    qint64 tookMs = 0;    // the warm-up's own time
    qint64 waitedMs = 0;  // the time the caller waited for it at the join
    QString error;        // the engine's message when it failed (the program's own open reports its own)
};

// Starts the warm-up, an attach and detach of the embedded database file, when the file is there; a
// first start, which copies it later, has none. Call it once the engine's environment is set
// (prepareEnvironment) and change no environment variable before finishWarmUp.
void startWarmUp(const QString &databasePath);

// Waits for the warm-up to end, at once when none runs, and says what it did. Nothing of the
// database is held afterwards: the engine has detached.
WarmUp finishWarmUp();

// Joins the warm-up, closes every Firebird connection of the process, then lets the engine shut down
// (waiting at most the given time), so that nothing of it is left for the exit handlers.
void shutdown(int timeoutMs = 5000);

} // namespace TEngineSetup
