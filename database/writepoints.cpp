/*
 * Holds one process-wide watcher and hands it each point reached; with none installed, reach does
 * nothing.
 */
#include "database/writepoints.h"

#include <utility>

namespace writepoints {

namespace {
Watcher &watcher()
{
    static Watcher installed;
    return installed;
}
} // namespace

void setWatcher(Watcher newWatcher)
{
    watcher() = std::move(newWatcher);
}

void reach(const char *point)
{
    if (const Watcher &w = watcher())
        w(point);
}

} // namespace writepoints
