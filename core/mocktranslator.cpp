/*
 * Gives a translator that swaps letter case and ignores context, disambiguation and count.
 */
#include "core/mocktranslator.h"

TMockTranslator::~TMockTranslator() = default;

QString TMockTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    return swapCase(sourceText);
}

QString TMockTranslator::swapCase(const char *sourceText)
{
    if (!sourceText)
        return QString();
    QString text = QString::fromLatin1(sourceText);
    for (QChar &c : text) {
        // Only ASCII letters change: "Open File" becomes "oPEN fILE", while Latin-1 letters above
        // 127 stay as they are.
        const ushort u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = QChar(u + ('a' - 'A'));
        else if (u >= 'a' && u <= 'z')
            c = QChar(u - ('a' - 'A'));
    }
    return text;
}
