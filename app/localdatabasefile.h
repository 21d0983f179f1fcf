#pragma once
// The local database file at start-up: its first copy out of the packed database, a first copy that an
// earlier start left cut short (kept aside under a dated name, never deleted, and copied again), and
// what the user is told, in the program's own words, when the file cannot be made, opened or brought
// up to date. The engine's or the system's own text goes under the details; a file that fails is left
// as it is.
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QString>

class QSqlError;
class QWidget;

class TLocalDatabaseFile
{
    Q_DECLARE_TR_FUNCTIONS(TLocalDatabaseFile)
public:
    // The notice of a file kept aside is shown over the parent.
    TLocalDatabaseFile(const QString &path, QWidget *noticeParent);

    // Whether a copy is to be made: no file is there, or the one there is the beginning of the packed
    // database and no more.
    bool needsCopy();
    // Whether a failed open found the file shorter than the engine expects, and shorter than the packed
    // database: a first copy cut short by another release of the program.
    bool foundCutShort(const QSqlError &error);
    // Makes the first copy; a file in the way is first moved aside and the user told so. False with the
    // message in the task result.
    bool makeCopy(TTaskResult &result);
    // Where makeCopy kept the file it found, empty when it found none.
    QString keptAside() const { return m_keptAside; }

    // The messages of the failures; each returns false.
    bool openFailed(TTaskResult &result, const QSqlError &error) const;
    bool cannotUpgrade(TTaskResult &result, int version, int contentVersion, int programVersion,
                       const QString &missingStep, const QString &supportAddress) const;
    // The engine cannot have its folders (a read-only or full home).
    static TTaskResult engineCannotStart(const QString &engineError);

    // Whether a system's or the engine's text tells of a full disk (or a file size limit reached).
    static bool tellsOfFullDisk(const QString &text);

private:
    bool copyFailed(TTaskResult &result, const TTaskResult &cause) const;
    QString m_path;
    QWidget *m_noticeParent;
    QString m_keptAside;
    // The file in the way is the packed database's beginning (found so before any open).
    bool m_firstCopyCutShort = false;
};
