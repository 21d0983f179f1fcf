#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/fbengine.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "support/dbtestutil.h"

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
// and kept as a template; later copies of the same resource are plain file copies of it. So are the
// copies of a preparation (the tables and rows a test's cases all start from, each statement a
// commit of its own): the last few preparations used are kept.
namespace {
constexpr int kKeptPreparations = 4;

struct ExtractedTemplates
{
    QMutex mutex;
    std::unique_ptr<QTemporaryDir> dir;
    QHash<QString, QString> files; // resource path, its time stamp (and preparation) -> template file
    QStringList prepared;          // the keys of the prepared templates, the latest used last
    int made = 0;
};

ExtractedTemplates &templates()
{
    static ExtractedTemplates t;
    return t;
}

// A prepared template: a copy of the extracted one, prepared on a connection that is closed again
// before the file is copied. The preparation's commits do not wait for the disk; the template gets
// forced writes back, as the built database has them, before any copy is made of it.
QString prepareTemplate(const QString &file, const TestDatabase::Preparation &prepare)
{
    const QString connection = QStringLiteral("testdb_template_%1").arg(s_counter.fetchAndAddRelaxed(1));
    QString error;
    if (!TestDatabase::setForcedWrites(file, false, &error))
        return error;
    {
        QSqlDatabase db = TDatabase::addFirebirdConnection(connection, TDatabase::serverHost(), file, firebirdUser,
                                                           TDatabase::serverHost().isEmpty() ? QString()
                                                                                             : firebirdPassword());
        if (!db.open())
            error = QStringLiteral("cannot open the database to prepare: %1").arg(db.lastError().text());
        else
            error = prepare(db);
        db.close();
    }
    dropSchema(connection);
    QSqlDatabase::removeDatabase(connection);
    QString restored;
    if (!TestDatabase::setForcedWrites(file, true, &restored) && error.isEmpty())
        error = restored;
    return error;
}

// The template file of a resource (and preparation), made when the process has none yet.
QString templateFile(ExtractedTemplates &t, const QString &resource, const QString &preparationName,
                     const TestDatabase::Preparation &prepare, QString *error)
{
    const QFileInfo info(resource);
    const QString base = info.absoluteFilePath() + QLatin1Char('|')
                         + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|')
                         + QString::number(info.size());
    const QString key = preparationName.isEmpty() ? base : base + QLatin1Char('|') + preparationName;
    QString file = t.files.value(key);
    if (!file.isEmpty() && QFile::exists(file)) {
        if (!preparationName.isEmpty())
            t.prepared.move(t.prepared.indexOf(key), t.prepared.size() - 1);
        return file;
    }
    // A preparation starts from the extracted template.
    const QString extracted =
        preparationName.isEmpty() ? QString() : templateFile(t, resource, QString(), TestDatabase::Preparation(), error);
    if (!preparationName.isEmpty() && extracted.isEmpty())
        return QString();
    if (!t.dir)
        t.dir = std::make_unique<QTemporaryDir>();
    if (!t.dir->isValid()) {
        *error = QStringLiteral("no temporary folder: %1").arg(t.dir->errorString());
        return QString();
    }
    file = t.dir->filePath(QStringLiteral("template-%1.fdb").arg(++t.made));
    if (preparationName.isEmpty()) {
        TTaskResult result;
        if (!TDatabase::extractDatabase(result, file, localDatabaseFileName, true)) {
            *error = result.fullText();
            return QString();
        }
    } else {
        if (!QFile::copy(extracted, file)) {
            *error = QStringLiteral("could not copy the initial database to %1").arg(file);
            return QString();
        }
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        *error = prepareTemplate(file, prepare);
        if (!error->isEmpty()) {
            QFile::remove(file);
            return QString();
        }
        t.prepared.removeAll(key);
        t.prepared.append(key);
        while (t.prepared.size() > kKeptPreparations)
            QFile::remove(t.files.take(t.prepared.takeFirst()));
    }
    t.files.insert(key, file);
    return file;
}

bool copyFromTemplate(const QString &resource, const QString &target, QString *error,
                      const QString &preparationName = QString(),
                      const TestDatabase::Preparation &prepare = TestDatabase::Preparation())
{
    ExtractedTemplates &t = templates();
    QMutexLocker lock(&t.mutex);
    const QString file = templateFile(t, resource, preparationName, prepare, error);
    if (file.isEmpty())
        return false;
    if (!QFile::copy(file, target)) {
        *error = QStringLiteral("could not copy the initial database to %1").arg(target);
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
} // namespace

bool TestDatabase::setForcedWrites(const QString &path, bool on, QString *error)
{
    const QString host = TDatabase::serverHost();
    FbEngine::Database database(host, path, firebirdUser, host.isEmpty() ? QString() : firebirdPassword());
    const char forcedWrites[] = {char(isc_dpb_force_write), 1, on ? '\1' : '\0'};
    try {
        database.connect(QByteArray(forcedWrites, sizeof forcedWrites));
        database.disconnect();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

TestDatabase::Preparation TestDatabase::statements(const QStringList &sql)
{
    return [sql](const QSqlDatabase &db) {
        QString error;
        for (const QString &statement : sql)
            if (!run(db, statement, &error))
                break;
        return error;
    };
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

TestDatabase::TestDatabase() : TestDatabase(QString(), Preparation())
{
}

TestDatabase::TestDatabase(const QString &preparationName, const Preparation &prepare)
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
    copyFromTemplate(resource, m_path, &m_error, preparationName, prepare);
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
