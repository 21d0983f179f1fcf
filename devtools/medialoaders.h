#pragma once
// Developer loaders that store prepared media files into the content tables. Each runs on the given
// connection, reads the files behind `folder` (a prefix ending with a path separator), writes in one
// transaction and returns the problems it met, one text each; an empty list means everything found was
// stored. `skipFiles` makes the loaders look for names without their extension. A loader whose folder
// does not exist, or holds none of the files it looks for, changes nothing and says so.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

// Binds the whole content of the file under the bind name; false (with a message) when it is missing or
// cannot be read.
bool bindFileData(const QString &path, QSqlQuery &query, const QString &bindName, QStringList &messages);

// Update loaders: the rows exist already and only their media columns are written.
QStringList loadSymbolImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadSolfegeImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadOrnamentImages(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadRhythmStyleMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadJazzProgressionMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadDrumStyleMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadDrumWaves(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadCadenceXml(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadPolyrhythmXml(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
// The report definitions of one language; loadAllReportXml loads English from the folder itself, then
// each "??_??" language sub-folder in name order, stopping at the first language with problems.
QStringList loadReportXml(const QSqlDatabase &connection, const QString &folder, const QString &languageCode);
QStringList loadAllReportXml(const QSqlDatabase &connection, bool skipFiles, const QString &folder);

// Rebuild loaders: the rows are deleted and inserted again from the files found.
QStringList loadInstrumentWaves(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadModulationMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder);
QStringList loadSongFormMidi(const QSqlDatabase &connection, bool skipFiles, const QString &folder, bool jazz);
// Library file data keyed by the braced UUID in each file name; each file is its own statement.
QStringList loadContentFileData(const QSqlDatabase &connection, bool skipFiles, const QString &folder);

// Sub-folder of each instrument group's wave files (group 0 lies in the folder itself).
const QStringList &instrumentGroupFolders();
