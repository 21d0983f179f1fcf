#pragma once
// versions.xml: which database versions, content versions and program releases exist and how they
// belong together. Lookups compare numbers as text, exactly as written in the file.
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The one document of the process; each load replaces what it held (GUI thread only).
extern QDomDocument versionsDocument;

bool loadVersionsDocument(QDomDocument &document, const QByteArray &bytes);
bool isProgramInfo(const QDomDocument &document);
QDomElement findElementByAttribute(const QDomElement &parent, const QString &tagName, const QString &attributeName,
                                   const QString &value);
QDomElement findElementByAttribute(const QDomElement &parent, const QString &tagName, const QString &attributeName,
                                   int value);
bool intAttribute(const QDomElement &element, const QString &attributeName, int &value);
bool dbVersionContentRange(const QDomDocument &document, int databaseVersion, int &content, int &contentMax);
QString contentVersionUrl(const QDomDocument &document, int contentVersion);
// The lower-case hexadecimal SHA-256 digest that the file gives for a content update package (the
// optional attribute "sha256" of "content_version"); empty when none is given.
QString contentVersionSha256(const QDomDocument &document, int contentVersion);
bool programVersionInfo(const QDomDocument &document, int edition, QString &currentVersion, QString &releaseDate,
                        QString &updateUrl, QString &whatsNewUrl);
// The download server's support folder (ends with "/") + "versions.xml".
QString versionsFileUrl();
