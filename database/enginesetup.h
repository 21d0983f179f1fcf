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

// The threads this process runs now (0 where the system does not tell). The embedded engine's first
// attach in a process looks for its ICU libraries under some 240 names the dynamic loader does not
// find; each failed search costs the loader more the more threads run beside it, so the program
// attaches before it starts threads of its own.
int runningThreads();

// Closes every Firebird connection of the process, then lets the engine shut down (waiting at most
// the given time), so that nothing of it is left for the exit handlers.
void shutdown(int timeoutMs = 5000);

} // namespace TEngineSetup
