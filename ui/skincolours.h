#pragma once
// Named colours of the skin: drawings ask for "Tap_Late" or "Course_Entry_Test" instead of
// carrying their own colour values. The table is built once and read-only afterwards.
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// Fills the table (34 names, in their fixed order); runs once, on first use.
void buildSkinColours();

// The colour stored under the name (case-sensitive), or an invalid colour.
QColor skinColour(const QString &name);

// The table in insertion order, for the style sheet and for tests.
const QList<QPair<QString, QColor>> &skinColourTable();
