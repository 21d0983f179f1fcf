#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/fbengine.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QTemporaryDir>

#include <memory>

namespace velnor::test {

static QAtomicInt s_counter;

// Unpacking the database resource costs most of a second (a 15 MB entry inflated); many tests make a
// copy per test function. The first copy of a process is extracted exactly as the program does it
// and kept as a template; later copies of the same resource are plain file copies of it.
namespace {
struct ExtractedTemplates
{
    QMutex mutex;
    std::unique_ptr<QTemporaryDir> dir;
    QHash<QString, QString> files; // resource path and its time stamp -> template file
};

ExtractedTemplates &templates()
{
    static ExtractedTemplates t;
    return t;
}

bool copyFromTemplate(const QString &resource, const QString &target, QString *error)
{
    const QFileInfo info(resource);
    const QString key = info.absoluteFilePath() + QLatin1Char('|')
                        + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|')
                        + QString::number(info.size());
    ExtractedTemplates &t = templates();
    QMutexLocker lock(&t.mutex);
    QString file = t.files.value(key);
    if (file.isEmpty() || !QFile::exists(file)) {
        if (!t.dir)
            t.dir = std::make_unique<QTemporaryDir>();
        if (!t.dir->isValid()) {
            *error = QStringLiteral("no temporary folder: %1").arg(t.dir->errorString());
            return false;
        }
        file = t.dir->filePath(QStringLiteral("template-%1.fdb").arg(t.files.size()));
        TTaskResult result;
        if (!TDatabase::extractDatabase(result, file, localDatabaseFileName, true)) {
            *error = result.fullText();
            return false;
        }
        t.files.insert(key, file);
    }
    if (!QFile::copy(file, target)) {
        *error = QStringLiteral("could not copy the initial database to %1").arg(target);
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
} // namespace

bool TestDatabase::turnForcedWritesOff(const QString &path, QString *error)
{
    const QString host = TDatabase::serverHost();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), firebirdUser.toUtf8());
    if (!host.isEmpty())
        add(char(isc_dpb_password), firebirdPassword().toUtf8());
    add(char(isc_dpb_force_write), QByteArray(1, '\0'));
    const QByteArray name = QFile::encodeName(host.isEmpty() ? path : host + QLatin1Char(':') + path);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_attach_database(status, 0, name.constData(), &handle, short(dpb.size()), dpb.constData());
    if (status[0] == 1 && status[1] != 0) {
        if (error) {
            char text[512];
            const ISC_STATUS *vector = status;
            QString message;
            while (fb_interpret(text, sizeof text, &vector) > 0)
                message += QString::fromUtf8(text) + QLatin1Char(' ');
            *error = message.trimmed();
        }
        return false;
    }
    isc_detach_database(status, &handle);
    return true;
}

QString TestDatabase::initialDatabasePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("VELNOR_INIT_DB"));
    return env.isEmpty() ? QStringLiteral(VELNOR_INIT_DB_DEFAULT) : env;
}

QString TestDatabase::databaseResourcePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("VELNOR_DATABASE_RCC"));
    return env.isEmpty() ? QStringLiteral(VELNOR_DATABASE_RCC_DEFAULT) : env;
}

TestDatabase::TestDatabase()
{
    const QString resource = databaseResourcePath();
    if (resource.isEmpty() || !QFile::exists(resource)) {
        m_error = QStringLiteral("database resource not found (VELNOR_DATABASE_RCC=%1)").arg(resource);
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    setResourceFolder(QFileInfo(resource).absolutePath());
    m_path = m_dir.path() + "/" + localDatabaseFileName;
    copyFromTemplate(resource, m_path, &m_error);
}

TestDatabase::~TestDatabase()
{
    if (!m_connection.isEmpty()) {
        dropSchema(m_connection);
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase TestDatabase::open()
{
    if (!m_connection.isEmpty())
        return QSqlDatabase::database(m_connection);
    m_connection = QStringLiteral("testdb_%1").arg(s_counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = TDatabase::addFirebirdConnection(m_connection, TDatabase::serverHost(), m_path, firebirdUser,
                                                       TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
    if (!db.open())
        m_error = db.lastError().text();
    return db;
}

} // namespace velnor::test
