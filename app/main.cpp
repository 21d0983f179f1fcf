// Program entry of the music-theory edition. Until the application shell exists this opens the local
// embedded database (extracting it on first run) and shows its versions.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QResource>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

QString resourceFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + "/../share/theorant").absolutePath();
}

QString extractDatabase(QString &error)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + "/Velnor Software";
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = folder + "/velnor5.fdb";
    if (QFile::exists(target))
        return target;
    if (!QResource::registerResource(resourceFolder() + "/database.rcc")) {
        error = QObject::tr("The database resource %1 could not be read.").arg(resourceFolder() + "/database.rcc");
        return {};
    }
    if (!QFile::copy(":/database/velnor5.fdb", target)) {
        error = QObject::tr("The database could not be copied to %1.").arg(target);
        return {};
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setOrganizationName("Velnor Software");
    app.setApplicationName(VELNOR_PROGRAM_NAME);

    QMainWindow window;
    window.setWindowTitle(VELNOR_PROGRAM_NAME);
    auto *label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);

    QString error;
    const QString path = extractDatabase(error);
    QString status;
    if (!path.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "local");
        db.setDatabaseName(path);
        db.setUserName("SYSDBA");
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("select VERSION_NUM, CONTENT_VERSION_NUM from G_VERSION") && q.next())
                status = QObject::tr("Database version %1, content version %2")
                             .arg(q.value(0).toInt()).arg(q.value(1).toInt());
            else
                error = q.lastError().text();
        } else {
            error = db.lastError().text();
        }
    }
    label->setText(error.isEmpty() ? QObject::tr("Welcome to %1").arg(VELNOR_PROGRAM_NAME) : error);
    window.statusBar()->showMessage(status);
    window.show();
    return app.exec();
}
