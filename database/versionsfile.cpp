/*
 * Parses the versions document and answers its lookups. Each lookup finds a direct child of the
 * root by an attribute whose text equals a given number, then reads attributes or child element
 * texts: a database version gives a content range, a content version a package address and digest,
 * and a program edition its release details. Lookups take the document as a parameter;
 * versionsDocument is only defined here.
 */
#include "database/versionsfile.h"

QDomDocument versionsDocument;

namespace {
// Content packages are platform-neutral resource files and keep the "_mac" address; program updates
// are read from this platform's own entry.
const char *const versionsPlatformSuffix = "_mac";
const char *const versionsProgramSuffix = "_linux";
const char *const versionsSupportFolder = "https://support.velnorsoftware.com/theorant/";

QString versionsChildText(const QDomElement &parent, const QString &tagName)
{
    return parent.firstChildElement(tagName).text();
}
} // namespace

bool loadVersionsDocument(QDomDocument &document, const QByteArray &bytes)
{
    // Malformed XML returns false, and so does well-formed XML whose root is not program_info.
    if (!document.setContent(bytes, false))
        return false;
    return isProgramInfo(document);
}

bool isProgramInfo(const QDomDocument &document)
{
    return document.documentElement().tagName() == QLatin1String("program_info");
}

// Only direct children named tagName are searched, in document order; the first exact match wins.
QDomElement findElementByAttribute(const QDomElement &parent, const QString &tagName, const QString &attributeName,
                                   const QString &value)
{
    for (QDomElement e = parent.firstChildElement(tagName); !e.isNull(); e = e.nextSiblingElement(tagName))
        if (e.attribute(attributeName) == value)
            return e;
    return QDomElement();
}

QDomElement findElementByAttribute(const QDomElement &parent, const QString &tagName, const QString &attributeName,
                                   int value)
{
    // The number becomes decimal text: 7 matches "7" but not "07" or " 7".
    return findElementByAttribute(parent, tagName, attributeName, QString::number(value));
}

// On failure value keeps what it held.
bool intAttribute(const QDomElement &element, const QString &attributeName, int &value)
{
    bool ok = false;
    const int v = element.attribute(attributeName).toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

bool dbVersionContentRange(const QDomDocument &document, int databaseVersion, int &content, int &contentMax)
{
    // Zeroed first, so a failed lookup never leaves older numbers behind; content_upg_max is
    // optional and stays 0 when absent.
    content = 0;
    contentMax = 0;
    const QDomElement e = findElementByAttribute(document.documentElement(), QStringLiteral("db_version"),
                                                 QStringLiteral("version"), databaseVersion);
    if (e.isNull() || !intAttribute(e, QStringLiteral("content"), content))
        return false;
    intAttribute(e, QStringLiteral("content_upg_max"), contentMax);
    return true;
}

QString contentVersionUrl(const QDomDocument &document, int contentVersion)
{
    const QDomElement e = findElementByAttribute(document.documentElement(), QStringLiteral("content_version"),
                                                 QStringLiteral("content"), contentVersion);
    return e.isNull() ? QString() : versionsChildText(e, QStringLiteral("url") + QLatin1String(versionsPlatformSuffix));
}

QString contentVersionSha256(const QDomDocument &document, int contentVersion)
{
    const QDomElement e = findElementByAttribute(document.documentElement(), QStringLiteral("content_version"),
                                                 QStringLiteral("content"), contentVersion);
    // A missing element needs no check: its attribute text is empty, so the result is empty.
    return e.attribute(QStringLiteral("sha256")).trimmed().toLower();
}

bool programVersionInfo(const QDomDocument &document, int edition, QString &currentVersion, QString &releaseDate,
                        QString &updateUrl, QString &whatsNewUrl)
{
    const QDomElement e = findElementByAttribute(document.documentElement(), QStringLiteral("program"),
                                                 QStringLiteral("id"), edition);
    if (e.isNull())
        return false;
    currentVersion = versionsChildText(e, QStringLiteral("current_version"));
    releaseDate = versionsChildText(e, QStringLiteral("release_date"));
    // The second argument is empty, so this reads "url_update" plus the program suffix; a missing
    // or empty text falls back to url_download, since a missing child's text is empty.
    updateUrl = versionsChildText(e, QStringLiteral("url_update%1%2").arg(QLatin1String(versionsProgramSuffix), QString()));
    if (updateUrl.isEmpty())
        updateUrl = versionsChildText(e, QStringLiteral("url_download"));
    whatsNewUrl = versionsChildText(e, QStringLiteral("whats_new_url"));
    return true;
}

QString versionsFileUrl()
{
    return QLatin1String(versionsSupportFolder) + QStringLiteral("versions.xml");
}
