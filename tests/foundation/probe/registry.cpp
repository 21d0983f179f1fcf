/*
 * Keeps the one shared list that static registrar objects append names to while the program
 * starts.
 */
#include "probe/registry.h"

QStringList &probeRegistry()
{
    static QStringList names;
    return names;
}
