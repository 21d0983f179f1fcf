#pragma once
// Looking up the translation contexts of database texts by their "table.column" names.
#include <QString>

// The index (0 to 73) of the named database text context; -1 when the name is none of them.
int translationContextIndex(const char *name);
// The text translated in the named context; the text itself when the name is no context.
QString translateInNamedContext(const char *name, const QString &text);
