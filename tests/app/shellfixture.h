#pragma once
// A user's world for one start of the main window in this process: own data, config and cache folders,
// the machine's ini file, and a recorder of the start-up's step texts, message boxes and quits.
#include "app/shellregistry.h"
#include <QMessageBox>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTimer;
class TVelnorMain;

namespace velnor::test {

// A message box seen on screen: its title, text and details, and whether it was fatal.
struct SeenBox
{
    QString title;
    QString text;
    QString details;
};

class ShellFixture
{
public:
    // `ini` holds "program/..." and "database/..." keys of the user's ini file. With `ownSignIn` the
    // administration's sign-in dialogs stay, as the program has them; otherwise the shell's own
    // local sign-in stands in for them. The user's folders are under `home` when one is given (a home
    // that another process of the test uses too), else in a temporary folder of the fixture's own.
    explicit ShellFixture(const QVariantMap &ini = defaultIni(), bool ownSignIn = false, const QString &home = QString());
    ~ShellFixture();
    ShellFixture(const ShellFixture &) = delete;
    ShellFixture &operator=(const ShellFixture &) = delete;

    static QVariantMap defaultIni();

    QString dataFolder() const;            // "<data>/Velnor Software/data5cloud"
    QString databasePath() const;          // the local database of this user
    QString iniPath() const;
    QString home() const { return m_root; }
    QVariant iniValue(const QString &key) const;

    // Puts a copy of the built initial database at the user's database path, changed by `sql`
    // statements first; false with the reason.
    bool installDatabase(const QStringList &sql, QString *error);

    // Waits until the window has signed a user in, the program has quit or a fatal box has shown;
    // true when a user signed in and no box showed (each box seen is printed).
    bool waitForSignIn(const TVelnorMain &window, int timeoutMs = 120000) const;

    // What the run showed.
    QStringList steps() const { return *m_steps; }
    QList<SeenBox> boxes() const { return *m_boxes; }
    int quits() const { return *m_quits; }
    int fatalBoxes() const { return *m_fatal; }
    // The answer given to the next boxes (Ok when the list is empty).
    void answerBoxesWith(const QList<QMessageBox::StandardButton> &answers) { *m_answers = answers; }

private:
    QTemporaryDir m_home;
    QString m_root;
    QByteArray m_savedData, m_savedConfig, m_savedCache;
    std::shared_ptr<QStringList> m_steps = std::make_shared<QStringList>();
    std::shared_ptr<QList<SeenBox>> m_boxes = std::make_shared<QList<SeenBox>>();
    std::shared_ptr<QList<QMessageBox::StandardButton>> m_answers =
        std::make_shared<QList<QMessageBox::StandardButton>>();
    std::shared_ptr<int> m_quits = std::make_shared<int>(0);
    std::shared_ptr<int> m_fatal = std::make_shared<int>(0);
    QTimer *m_boxTimer = nullptr;
    // The administration's sign-in dialogs, set aside while the shell runs with its own.
    TShellRegistry m_savedSignIn;
};

// Closes and forgets the program's named connections and their schemas (between two starts).
void dropProgramConnections();

} // namespace velnor::test
