/*
 * Gives each shell test a home of its own. It points the XDG data, config and cache folders at a
 * private root, writes the program's ini there, and records the startup category's "step" log
 * messages. It counts fatal-quit and quit calls and answers each message box from a queue of
 * answers. Unless the test asks otherwise, it swaps the administration's plain-function sign-in
 * hooks for the local sign-in. The destructor undoes these changes and drops the program's
 * database connections, so the next fixture starts afresh. installDatabase places a prepared
 * database copy in the home before the window opens.
 */
#include "shellfixture.h"

#include "app/localsignin.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "ui/messageroutines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <utility>

namespace velnor::test {

namespace {
// The message handler is a plain function, so it reaches the current fixture's list only through
// these globals; only one fixture may be alive at a time.
QStringList *g_steps = nullptr;
QtMessageHandler g_previous = nullptr;

// "step open database" in the startup category is stored as "open database". Info messages are not
// passed on, so the startup info enabled by the fixture does not reach the previous handler; every
// other type is passed on.
void recordSteps(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_steps && context.category && qstrcmp(context.category, "velnor.startup") == 0
        && message.startsWith(QLatin1String("step ")))
        g_steps->append(message.mid(5));
    if (g_previous && type != QtInfoMsg)
        g_previous(type, context, message);
}
} // namespace

namespace {
// Moves a hook into `saved` when it is a plain function (the administration's installers).
template <typename F>
bool setAside(std::function<F> &hook, std::function<F> &saved)
{
    // target<F *>() is non-null only when the function holds a plain function pointer. Lambdas,
    // such as a test's own fakes, return null and stay in place.
    if (!hook || !hook.template target<F *>())
        return false;
    saved = std::exchange(hook, nullptr);
    return true;
}

template <typename F>
void putBack(std::function<F> &hook, std::function<F> &saved)
{
    // Restores only what setAside took. A hook that was left in place is not touched.
    if (saved)
        hook = std::exchange(saved, nullptr);
}

void setAsideAdminSignIn(TShellRegistry &saved)
{
    TShellRegistry &shell = TShellRegistry::instance();
    // A test that wants the cloud road turns it on itself.
    saved.cloudSignIn = std::exchange(shell.cloudSignIn, false);
    if (setAside(shell.signInDialog, saved.signInDialog)) {
        shell.signInDialog = [](bool, bool, const QSqlDatabase &main, const QSqlDatabase &, QWidget *parent, bool) {
            return TLocalSignIn::run(main, parent);
        };
    }
    setAside(shell.newUserDialog, saved.newUserDialog);
    setAside(shell.showAgreement, saved.showAgreement);
    setAside(shell.changeDetails, saved.changeDetails);
    setAside(shell.mustChangePassword, saved.mustChangePassword);
}

void restoreAdminSignIn(TShellRegistry &saved)
{
    TShellRegistry &shell = TShellRegistry::instance();
    // The flag is saved and restored in every case, unlike the function hooks.
    shell.cloudSignIn = saved.cloudSignIn;
    putBack(shell.signInDialog, saved.signInDialog);
    putBack(shell.newUserDialog, saved.newUserDialog);
    putBack(shell.showAgreement, saved.showAgreement);
    putBack(shell.changeDetails, saved.changeDetails);
    putBack(shell.mustChangePassword, saved.mustChangePassword);
}
} // namespace

QVariantMap ShellFixture::defaultIni()
{
    // No sound card here: the MIDI output is the null device.
    return {{"program/programRunOnce", true}, {"program/fluidsynth_load_fonts", false},
            {"program/midi_output_device", "Null output"}};
}

ShellFixture::ShellFixture(const QVariantMap &ini, bool ownSignIn, const QString &home)
    : m_root(home.isEmpty() ? m_home.path() : home)
{
    m_savedData = qgetenv("XDG_DATA_HOME");
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    m_savedCache = qgetenv("XDG_CACHE_HOME");
    // Everything the program resolves through these variables now lands under the root.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_root + "/cache"));
    // Created up front so installDatabase can copy into it before the program runs.
    QDir().mkpath(dataFolder());

    // The shell's tests run the shell as it is without the administration's sign-in dialogs, which
    // are linked into this program (installed as plain functions; the tests' own fakes, installed
    // as lambdas, stay): they are set aside until the fixture ends, and the shell's own local
    // sign-in stands in for the dialog as it does in a program without them.
    if (!ownSignIn)
        setAsideAdminSignIn(m_savedSignIn);
    TProgramSettings::instance()->setAppNum(2);
    QSettings file(iniPath(), QSettings::IniFormat);
    for (auto it = ini.cbegin(); it != ini.cend(); ++it)
        file.setValue(it.key(), it.value());
    // Written out now, so the window reads these values when it starts.
    file.sync();

    // The list pointer is set before the handler is installed, so no step message is dropped.
    g_steps = m_steps.get();
    // Without this rule, the startup category's info messages are filtered out before they reach
    // the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("velnor.startup.info=true"));
    g_previous = qInstallMessageHandler(recordSteps);

    auto boxes = m_boxes;
    auto answers = m_answers;
    auto fatal = m_fatal;
    auto quits = m_quits;
    velnor::ui::setFatalQuitHandler([fatal] { ++*fatal; });
    TVelnorMain::setQuitHandler([quits] { ++*quits; });
    m_boxTimer = new QTimer;
    m_boxTimer->setInterval(10);
    // Polls every 10 ms. Each box is handled once, through its "seen" property. It gets the next
    // queued answer, or Ok when the queue is empty; if the box lacks that button it gets Ok, and
    // with no Ok button it is rejected. The click is deferred to the event loop instead of being
    // made inside this slot.
    QObject::connect(m_boxTimer, &QTimer::timeout, [boxes, answers] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || box->property("seen").toBool())
                continue;
            box->setProperty("seen", true);
            boxes->append({box->windowTitle(), box->text(), box->detailedText()});
            QMessageBox::StandardButton answer = answers->isEmpty() ? QMessageBox::Ok : answers->takeFirst();
            QAbstractButton *button = box->button(answer);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                QTimer::singleShot(0, button, &QAbstractButton::click);
            else
                QTimer::singleShot(0, box, &QDialog::reject);
        }
    });
    m_boxTimer->start();
}

ShellFixture::~ShellFixture()
{
    // Deleted first, so no box is answered while the rest is taken down.
    delete m_boxTimer;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_steps = nullptr;
    QLoggingCategory::setFilterRules(QString());
    velnor::ui::setFatalQuitHandler(nullptr);
    TVelnorMain::setQuitHandler(nullptr);
    // Closes the connections so the next fixture's home opens its own database files.
    dropProgramConnections();
    // The window's loader replaced the style-sheet option with the compiled sheet; the next window
    // starts from no option, as the program does.
    qApp->setStyleSheet(QString());
    qputenv("XDG_DATA_HOME", m_savedData);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
    qputenv("XDG_CACHE_HOME", m_savedCache);
    restoreAdminSignIn(m_savedSignIn);
}

QString ShellFixture::dataFolder() const
{
    return m_root + "/data" + QStringLiteral("/Velnor Software/data5cloud");
}

QString ShellFixture::databasePath() const
{
    return dataFolder() + QLatin1Char('/') + localDatabaseFileName;
}

QString ShellFixture::iniPath() const
{
    return m_root + "/data" + QStringLiteral("/Velnor Software/") + TProgramSettings::iniFileName(true);
}

QVariant ShellFixture::iniValue(const QString &key) const
{
    QSettings file(iniPath(), QSettings::IniFormat);
    return file.value(key);
}

bool ShellFixture::waitForSignIn(const TVelnorMain &window, int timeoutMs) const
{
    // The wait ends early on a quit or a fatal box. Success needs both a signed-in window and no
    // message box at all; each box seen is logged to explain a failure.
    const bool ok = QTest::qWaitFor([&] { return window.isLoggedIn() || quits() > 0 || fatalBoxes() > 0; }, timeoutMs);
    for (const SeenBox &box : boxes())
        qWarning() << "box at start:" << box.title << box.text << box.details;
    return ok && window.isLoggedIn() && boxes().isEmpty();
}

bool ShellFixture::installDatabase(const QStringList &sql, QString *error)
{
    {
        // The statements are run once a process; homes given the same ones get copies.
        TestDatabase copy(sql.isEmpty() ? QString() : QStringLiteral("statements:\n") + sql.join(QStringLiteral(";\n")),
                          TestDatabase::statements(sql));
        if (!copy.ok()) {
            *error = copy.error();
            return false;
        }
        // QFile::copy does not overwrite an existing file, so any old database is removed first.
        QFile::remove(databasePath());
        if (!QFile::copy(copy.path(), databasePath())) {
            *error = QStringLiteral("cannot copy the database to %1").arg(databasePath());
            return false;
        }
    }
    // Copying keeps the source's permissions, so the owner's read and write access is set
    // explicitly.
    QFile::setPermissions(databasePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void dropProgramConnections()
{
    for (const QString &name : {mainConnectionName, localConnectionName}) {
        dropSchema(name);
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace velnor::test
