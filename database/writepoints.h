#pragma once
// The points at which the program's data reaches its files: the steps of the first copy of the local
// database and each commit of a transaction guard, just before it and once it is done. A watcher
// installed here sees each point as it is reached; the fault tests end the process at each in turn to
// show that whatever a stop there leaves is whole. The program installs none.
#include <functional>

namespace writepoints {

using Watcher = std::function<void(const char *point)>;

// Replaces the watcher (an empty one removes it).
void setWatcher(Watcher watcher);
void reach(const char *point);

} // namespace writepoints
