#pragma once
// The embedded engine looks for the ICU libraries by trying every version name it knows (some 240 of
// them) before it reaches the installed one. Each name the dynamic loader does not find costs it a map
// and unmap of its cache, about 2 ms apiece on a virtual machine: most of a second of every start. The
// process's dlopen answers such a name at once when no file of that name is in any folder the loader
// searches; every other call goes on to the loader untouched, its caller unchanged.
#include <string>
#include <vector>

namespace TEngineLibraries {

// The folders the dynamic loader looks in for a library named without a path: LD_LIBRARY_PATH, the
// folders of /etc/ld.so.conf (and its includes) and the system's default ones. Read once.
const std::vector<std::string> &searchFolders();
// The same from a given library path (folders separated by ':' or ';', may be null) and loader
// configuration file.
std::vector<std::string> readSearchFolders(const char *libraryPath, const std::string &configFile);

// Whether a name (no path) would reach the loader: it is not an ICU library name, or a file of that
// name is in one of the folders.
bool reachesLoader(const char *name, const std::vector<std::string> &folders);

// True when dlopen calls of this process pass through the shortcut (this executable's definition is
// the one the loader binds).
bool shortcutActive();

} // namespace TEngineLibraries
