/*
 * Keeps a process-wide map from exact type names to panel makers. Registration refuses an empty
 * name, an empty maker or a name already taken. Creation calls the name's maker with the page's
 * duration naming, and the names are listed sorted.
 */
#include "runtime/panelregistry.h"

#include <QHash>

#include <algorithm>

namespace panelregistry {
namespace {
// A function-local static is built on first use, so a registration running during static
// initialisation finds the map whatever order the translation units initialise in.
QHash<QString, Factory> &factories()
{
    // Filled during static initialisation, read afterwards on the GUI thread only.
    static QHash<QString, Factory> map;
    return map;
}
} // namespace

bool registerPanel(const QString &typeName, Factory factory)
{
    if (typeName.isEmpty() || !factory || factories().contains(typeName))
        return false;
    factories().insert(typeName, std::move(factory));
    return true;
}

QWidget *create(const QString &typeName, int durationNaming)
{
    const auto it = factories().constFind(typeName);
    return it == factories().constEnd() ? nullptr : it.value()(durationNaming);
}

bool isRegistered(const QString &typeName)
{
    return factories().contains(typeName);
}

QStringList typeNames()
{
    QStringList names = factories().keys();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace panelregistry
