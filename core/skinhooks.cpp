/*
 * Keeps two process-wide lookup functions that install replaces; colour and icon forward a name to
 * them, or give a default value while none is set.
 */
#include "core/skinhooks.h"

namespace {
skinhooks::ColourLookup &colourLookup()
{
    static skinhooks::ColourLookup lookup;
    return lookup;
}

skinhooks::IconLookup &iconLookup()
{
    static skinhooks::IconLookup lookup;
    return lookup;
}
} // namespace

namespace skinhooks {
void install(ColourLookup colour, IconLookup icon)
{
    colourLookup() = std::move(colour);
    iconLookup() = std::move(icon);
}

QColor colour(const QString &name)
{
    return colourLookup() ? colourLookup()(name) : QColor();
}

QIcon icon(const QString &name)
{
    return iconLookup() ? iconLookup()(name) : QIcon();
}
} // namespace skinhooks
