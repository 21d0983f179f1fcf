#pragma once
// Translation of texts stored in the database for supplied records: each stored column has its own
// translation context, named after the table and the column.
#include <QString>

// The context of an index from 0 to 73; nullptr outside that range.
const char *translationContextName(int index);
// The translation of the text in the context of the index; empty for an index outside 0 to 73.
QString translateDatabaseText(int index, const QString &text);
