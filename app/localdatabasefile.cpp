/*
 * Handles the local database file at start-up. needsCopy decides whether a copy must be taken from
 * the packed database and records whether the file found is a cut-short first copy. makeCopy moves
 * any file in the way aside and extracts a new copy, and its notice depends on that recorded flag.
 * foundCutShort, used after a failed open, clears the flag. The failure methods pick a message by
 * probing the file or by matching the system's error wording in the engine's or the extractor's
 * text, and they put the raw text under the details.
 */
#include "app/localdatabasefile.h"

#include "core/localfiles.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "ui/messageroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString programName()
{
    return TProgramSettings::instance()->programName();
}

QString systemText(int error)
{
    // strerror gives its text in the process's locale, so matching works only when the text
    // searched was written in the same language.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether a text carries the system's words for one of the errors.
bool tellsOf(const QString &text, std::initializer_list<int> errors)
{
    // This is a case-insensitive substring match, and the first error whose wording appears
    // decides the result.
    for (int error : errors)
        if (text.contains(systemText(error), Qt::CaseInsensitive))
            return true;
    return false;
}

// The engine's complaint about a file that ends before its pages do.
bool tellsOfShortFile(const QString &text)
{
    return text.contains(QLatin1String("File size is less than expected"), Qt::CaseInsensitive);
}

// Whether another process holds the file the way a database engine does while it has it open.
bool heldByAnotherProcess(const QString &path)
{
    // A file that cannot be opened counts as not held, so the checks after this one decide the
    // message.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A non-blocking exclusive lock fails with EWOULDBLOCK only when another open file holds a
    // lock on it. If the lock is obtained, close releases it again, so the probe leaves nothing
    // behind.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString engineText(const QSqlError &error)
{
    // Builds text like "text (code 335544344)", which keeps the engine's native code in the
    // details.
    return QStringLiteral("%1 (code %2)").arg(error.text(), error.nativeErrorCode());
}

} // namespace

TLocalDatabaseFile::TLocalDatabaseFile(const QString &path, QWidget *noticeParent)
    : m_path(path), m_noticeParent(noticeParent)
{
}

bool TLocalDatabaseFile::tellsOfFullDisk(const QString &text)
{
    // EFBIG and EDQUOT count as full too, for a size limit or a quota that has been reached.
    return tellsOf(text, {ENOSPC, EFBIG, EDQUOT});
}

bool TLocalDatabaseFile::needsCopy()
{
    const QFileInfo info(m_path);
    // A dangling symlink does not exist but still counts as a file in the way, so it is copied
    // over only when isCutShortCopy says so. A missing path with no link always needs a copy.
    m_firstCopyCutShort = (info.exists() || info.isSymLink()) && TDatabase::isCutShortCopy(m_path, localDatabaseFileName);
    return m_firstCopyCutShort || (!info.exists() && !info.isSymLink());
}

bool TLocalDatabaseFile::foundCutShort(const QSqlError &error)
{
    // All three conditions must hold: the engine's short-file wording, a known packed size, and a
    // file smaller than that size. With a 64 MB packed database and a 12 MB file it is true. The
    // flag is cleared either way, so makeCopy then uses the wording for a file that may have been
    // opened.
    const qint64 packed = TDatabase::packedDatabaseSize(localDatabaseFileName);
    m_firstCopyCutShort = false;
    return tellsOfShortFile(error.text()) && packed > 0 && QFileInfo(m_path).size() < packed;
}

bool TLocalDatabaseFile::makeCopy(TTaskResult &result)
{
    // This is cleared first so that copyFailed never mentions a file set aside by an earlier call.
    m_keptAside.clear();
    const QFileInfo info(m_path);
    if (info.exists() || info.isSymLink()) {
        TTaskResult cause;
        // An empty name means the move failed. Nothing is extracted over the old file, and the
        // failure reads as a failed copy.
        const QString aside = TDatabase::setAsideDatabaseFile(cause, m_path);
        if (aside.isEmpty())
            return copyFailed(result, cause);
        m_keptAside = aside;
    }
    TTaskResult cause;
    if (!TDatabase::extractDatabase(cause, m_path, localDatabaseFileName, true))
        return copyFailed(result, cause);
    // A first copy with nothing in the way shows no notice.
    if (m_keptAside.isEmpty())
        return true;
    const QString program = programName();
    const QString kept = QFileInfo(m_keptAside).fileName();
    // A file that is the packed database's beginning was never opened, so it cannot have held results.
    showInformationBox(m_noticeParent, tr("Your database was incomplete"),
                       m_firstCopyCutShort
                           ? tr("An earlier start of %1 was stopped, or the disk was full, while it made your "
                                "database, and the file was left incomplete. It held no results.\n\n"
                                "%1 has kept the incomplete file as \"%2\" in the same folder, and has made your "
                                "database again. You may delete the incomplete file.")
                                 .arg(program, kept)
                           : tr("Your database file was incomplete: a start of %1 was stopped, or the disk was full, "
                                "while the file was made or written.\n\n"
                                "%1 has kept the incomplete file as \"%2\" in the same folder, and has made a new "
                                "database in its place. Should the incomplete file have held results you want to "
                                "keep, restore your database from a backup.")
                                 .arg(program, kept));
    return true;
}

bool TLocalDatabaseFile::copyFailed(TTaskResult &result, const TTaskResult &cause) const
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
    const QString program = programName();
    QString message;
    if (tellsOfFullDisk(cause.details)) {
        const qint64 packed = TDatabase::packedDatabaseSize(localDatabaseFileName);
        // Rounds up to whole MiB. A packed size of 10,485,761 bytes (10 MiB plus one byte) gives
        // (10,485,761 + 1,048,575) >> 20 = 11. An unknown size gives 0.
        const qint64 megabytes = packed > 0 ? (packed + (1 << 20) - 1) >> 20 : 0;
        message = tr("%1 could not make your database, because the disk is full.\n\n"
                     "It needs %2 MB of free space in the folder \"%3\". Free some space on the disk (or ask your "
                     "administrator for more), then start %1 again.")
                      .arg(program)
                      .arg(megabytes)
                      .arg(folder);
    } else if (tellsOf(cause.details, {EACCES, EPERM, EROFS})) {
        message = tr("%1 could not make your database in the folder \"%2\", because it may not write there.\n\n"
                     "Make sure that your account may write to this folder and that the disk is not read-only "
                     "(your administrator can see to it), then start %1 again.")
                      .arg(program, folder);
    } else {
        message = tr("%1 could not make your database in the folder \"%2\".\n\n"
                     "Make sure that the disk is working and has free space, then start %1 again.")
                      .arg(program, folder);
    }
    // The note is added to whichever cause was found, so the user learns where the earlier file
    // went even when the new copy failed.
    if (!m_keptAside.isEmpty())
        message += QStringLiteral("\n\n")
                   + tr("An incomplete database file that an earlier start left there has been kept as \"%1\".")
                         .arg(QFileInfo(m_keptAside).fileName());
    result.set(message, TTaskResult::etDatabaseError, cause.fullText());
    return false;
}

bool TLocalDatabaseFile::openFailed(TTaskResult &result, const QSqlError &error) const
{
    const QString file = QDir::toNativeSeparators(m_path);
    const QString program = programName();
    const QString text = error.text();
    QString message;
    // The checks run in order of certainty. The lock probe and the access check look at the file
    // itself and come before the two that match text. errno is read directly after access, before
    // any other call can change it.
    if (heldByAnotherProcess(m_path)) {
        message = tr("Your database \"%2\" is in use by another program: another copy of %1, perhaps started from "
                     "another account or session on this computer, or a program that copies or backs up files.\n\n"
                     "Close the other program, then start %1 again.")
                      .arg(program, file);
    } else if (::access(QFile::encodeName(m_path).constData(), W_OK) != 0
               && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        message = tr("%1 may not change your database \"%2\": the file, or the disk it is on, is read-only.\n\n"
                     "Give your account permission to change the file (your administrator can see to it), then "
                     "start %1 again.")
                      .arg(program, file);
    } else if (tellsOfFullDisk(text)) {
        message = tr("%1 cannot write to your database \"%2\", because the disk is full.\n\n"
                     "Free some space on the disk, then start %1 again.")
                      .arg(program, file);
    } else if (tellsOfShortFile(text)) {
        message = tr("%1 cannot read your database \"%2\": the file is damaged or incomplete.\n\n"
                     "%1 has left the file as it is. Restore your database from a backup (your administrator may "
                     "have one), then start %1 again.")
                      .arg(program, file);
    } else {
        message = tr("%1 cannot open your database \"%2\".\n\n"
                     "%1 has left the file as it is. Restart the computer and start %1 again; should that not "
                     "help, restore your database from a backup.")
                      .arg(program, file);
    }
    // The engine's text with its native code goes into the details, not into the message.
    result.set(message, TTaskResult::etDatabaseError, engineText(error));
    return false;
}

bool TLocalDatabaseFile::cannotUpgrade(TTaskResult &result, int version, int contentVersion, int programVersion,
                                       const QString &missingStep, const QString &supportAddress) const
{
    const QString program = programName();
    // The message names the support address. The details carry the version numbers and the missing
    // upgrade step.
    result.set(tr("Your database \"%2\" was made by an older version of %1, and this version of %1 cannot bring it "
                  "up to date.\n\n"
                  "Your database has not been changed. To go on using it, install the version of %1 that made it, "
                  "or an update that can bring it up to date, from:\n\n%3")
                   .arg(program, QDir::toNativeSeparators(m_path), supportAddress),
               TTaskResult::etDatabaseError,
               tr("Database version %1 (content version %2); this version of %3 works with database version %4 "
                  "and has no upgrade to it from there: %5 is missing.")
                   .arg(version)
                   .arg(contentVersion)
                   .arg(program)
                   .arg(programVersion)
                   .arg(missingStep));
    return false;
}

TTaskResult TLocalDatabaseFile::engineCannotStart(const QString &engineError)
{
    const QString program = programName();
    QString message;
    if (tellsOfFullDisk(engineError))
        message = tr("%1 cannot start its database, because the disk that holds your home folder is full.\n\n"
                     "Free some space on the disk, then start %1 again.")
                      .arg(program);
    else
        message = tr("%1 cannot start its database, because it cannot make a folder of its own in your home "
                     "folder. Your home folder may be read-only.\n\n"
                     "Make sure that your account may write to your home folder (your administrator can see to it), "
                     "then start %1 again.")
                      .arg(program);
    // This reports a general error, not a database error, because no database file is involved
    // yet.
    return TTaskResult(message, TTaskResult::etGeneralError, engineError);
}
