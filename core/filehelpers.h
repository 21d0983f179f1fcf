#pragma once
// CSV lines, the root element name of XML data, and small file and folder helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Support folder on the vendor's download host, and the licence and privacy pages (fill %1 with
// the language code).
extern const QString supportSiteAddress;
extern const QString licencePageAddress;
extern const QString privacyPageAddress;

QString csvLine(const QStringList &fields);
QStringList splitCsvLine(const QString &line);

QString xmlRootName(QIODevice *device, bool *ok);
QString xmlDataRootName(const QByteArray &data, bool *ok);
QString xmlFileRootName(const QString &fileName, bool *ok);

QByteArray readFileBytes(const QString &fileName);
// Lines of a UTF-8 (or BOM-marked Unicode) text file; returns an empty text or the error message.
QString readUtf8File(const QString &fileName, QStringList &lines, bool loneCrIsLineEnd = false);

bool makeFileFolder(const QString &filePath);
// Empties the folder (never following a symbolic link out of it); the folder itself stays.
bool removeFolderContents(const QString &folderPath);
QString expandHomePath(const QString &path);
QString withFileSuffix(const QString &path, const QString &suffix);
QString documentsFolder();
QString documentsFilePath(const QString &fileName);
