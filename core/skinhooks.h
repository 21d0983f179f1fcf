#pragma once
// The skin's named colours and button icons for code below the user interface (records name a
// colour or icon; the skin owns them). The skin installs the lookups at start-up; until then every
// name gives an invalid colour and a null icon.
#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

namespace skinhooks {
using ColourLookup = std::function<QColor(const QString &name)>;
using IconLookup = std::function<QIcon(const QString &name)>;

void install(ColourLookup colour, IconLookup icon);
QColor colour(const QString &name);
QIcon icon(const QString &name);
} // namespace skinhooks
