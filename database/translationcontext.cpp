/*
 * Finds a context's index by comparing the name with contexts 0 to 73 in turn, then translates
 * text in that context; an unknown name returns the text unchanged.
 */
#include "database/translationcontext.h"

#include "database/dbtranslate.h"

#include <QByteArray>

int translationContextIndex(const char *name)
{
    for (int i = 0; i <= 73; ++i) {
        const char *context = translationContextName(i);
        if (context && qstrcmp(context, name) == 0)
            return i;
    }
    return -1;
}

QString translateInNamedContext(const char *name, const QString &text)
{
    const int index = translationContextIndex(name);
    return index >= 0 ? translateDatabaseText(index, text) : text;
}
