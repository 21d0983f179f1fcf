#pragma once
// The item data role in which every item view of the widget kit (combo box, list, table, tree) keeps
// an item's integer value; one constant, so that a value written by one view reads back in another.
#include <QtGlobal>

constexpr int TItemValueRole = Qt::UserRole;
static_assert(TItemValueRole == 256, "stored values and delegates rely on role 256");
