#pragma once
// A session database with the edition's settings read, users with passwords, and the fatal boxes
// counted instead of ending the test program.
#include "core/programsettings.h"
#include "records/user.h"
#include "support/sessiondatabase.h"
#include "ui/messageroutines.h"

#include <QSqlQuery>
#include <QWidget>
#include <QTest>

#include <memory>

namespace velnor::test {

// The child widget of that object name (null, with a warning, when there is none).
template <typename W>
W *child(QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

struct UsersWorld
{
    UsersWorld()
    {
        TTaskResult result;
        loaded = db.ok() && TProgramSettings::instance()->loadDatabaseSettings(result, db.main());
        error = db.ok() ? result.fullText() : db.error();
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = false;
        settings->securityLevel = 2;
        settings->userLoginFriendly = false;
        auto fatal = fatalBoxes;
        velnor::ui::setFatalQuitHandler([fatal] { ++*fatal; });
    }
    ~UsersWorld() { velnor::ui::setFatalQuitHandler(nullptr); }

    // A stored user with a password (hashed as the program stores it).
    int addUser(const QString &login, const QString &password, int access = 0, const QList<int> &classes = {1})
    {
        std::unique_ptr<TUser> user = TUser::newUser(0, classes.first());
        user->loginName = login;
        user->firstName = QStringLiteral("ADA");
        user->lastName = login;
        user->userAccess = access;
        user->classes = classes;
        user->newPassword = password;
        TTaskResult result;
        if (!user->insertNew(result, db.main())) {
            qWarning() << result.fullText();
            return 0;
        }
        return user->userNum;
    }
    bool load(TUser &user, int number)
    {
        user = TUser();
        user.userNum = number;
        TUserList list;
        TTaskResult result;
        return list.load(result, db.main(), 0, false, TUser::AllParts, &user);
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(db.main());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    bool passwordIs(int number, const QString &password)
    {
        TTaskResult result;
        return verifyUserPassword(result, db.main(), number, password);
    }

    SessionDatabase db;
    bool loaded = false;
    QString error;
    std::shared_ptr<int> fatalBoxes = std::make_shared<int>(0);
};

} // namespace velnor::test
