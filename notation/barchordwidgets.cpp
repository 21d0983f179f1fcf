/*
 * Keeps the installed bar-chord widget factory in one file-scope pointer that the setter replaces
 * and the getter returns.
 */
#include "notation/barchordwidgets.h"

namespace {
IBarChordWidgetFactory *g_factory = nullptr;
}

namespace notation {

void setBarChordWidgetFactory(IBarChordWidgetFactory *factory)
{
    g_factory = factory;
}

IBarChordWidgetFactory *barChordWidgetFactory()
{
    return g_factory;
}

} // namespace notation
