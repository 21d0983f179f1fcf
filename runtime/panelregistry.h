#pragma once
// The reference panels that lesson pages embed, by the type name of their object element. The panel
// modules register their makers during static initialisation, as topics do; the lesson viewer makes a
// panel through here and sets its parameters as properties. Type names are compared exactly.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace panelregistry {

// Makes a panel without a parent; the duration naming form is the page's rhythm naming, which the
// panels that show catalogue texts use to expand their duration mark-up.
using Factory = std::function<QWidget *(int durationNaming)>;

// Registers the maker of a type name; a second registration of a name is refused (false).
bool registerPanel(const QString &typeName, Factory factory);
// Null for a type name nobody registered.
QWidget *create(const QString &typeName, int durationNaming);
bool isRegistered(const QString &typeName);
QStringList typeNames();

} // namespace panelregistry
