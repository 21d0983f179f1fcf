/*
 * Builds a test fixture: the constructor adds classes 2 and 3, their syllabus rows and users 50 to
 * 52 to the session database, then creates a TAppSession signed in as user 1 in class 1, loads
 * topics and reads syllabi, classes and users. ok() is true only when every step succeeded;
 * otherwise error holds the first failure's text. open() asks the shell registry for the class
 * admin form and returns the host together with its typed page.
 */
#pragma once
// A session over the real database with two extra classes, a teacher and two students, the
// edition's topics and syllabi read, and a signed-in System Administrator.
#include "app/shellregistry.h"
#include "adminframework/adminformgeneric.h"
#include "records/appsession.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "topicsframework/topicmanager.h"

#include <memory>

namespace velnor::test {

struct ClassWorld
{
    ClassWorld()
    {
        // When the database cannot be opened, ready stays false, so a test's QVERIFY2(world.ok())
        // fails and shows the database's own error text.
        if (!db.ok()) {
            error = db.error();
            return;
        }
        const QSqlDatabase main = db.main();
        // User 50 has access 1 and users 51 and 52 have access 0. User 51 belongs only to class 2,
        // while 52 belongs to classes 2 and 3; the delete tests depend on that difference.
        const QStringList rows = {
            "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) values (2, 'Brass', 15)",
            "insert into G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM, HIDDEN) values (3, 'Strings', 15, 1)",
            "insert into G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) values (2, 15)",
            "insert into G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) values (3, 15)",
            "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, FIRST_NAME, LAST_NAME, PASS_WORD) "
            "values (50, 'TUTOR', 1, 1, 'TINA', 'TUTOR', 'stored')",
            "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (50, 1)",
            "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, FIRST_NAME, LAST_NAME, PASS_WORD) "
            "values (51, 'ANNA', 2, 0, 'ANNA', 'ABLE', 'stored')",
            "insert into G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, FIRST_NAME, LAST_NAME, PASS_WORD) "
            "values (52, 'BEN', 3, 0, 'BEN', 'BOLD', 'stored')",
            "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (51, 2)",
            "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (52, 2)",
            "insert into G_USER_CLASS (USER_NUM, CLASS_NUM) values (52, 3)",
        };
        // run() fills error on the first failing insert, and the later rows and the session are
        // then skipped.
        for (const QString &sql : rows)
            if (!run(main, sql, &error))
                return;
        TTopicManager::installInSession();
        session = std::make_unique<TAppSession>();
        session->attachDatabases();
        session->currentUser()->userNum = 1;
        session->currentUser()->userAccess = 3;
        session->currentUser()->classNum = 1;
        TTaskResult result;
        // When TTopicManager::of returns null, the topic load is skipped and construction carries
        // on.
        if (auto manager = TTopicManager::of(*session); manager && !manager->load(result, main, 2)) {
            error = result.fullText();
            return;
        }
        // Short-circuits: the first read that fails leaves its message in session->result().
        if (!session->readSyllabi(true) || !session->readClasses(true) || !session->readUsers(true, 0)) {
            error = session->result().fullText();
            return;
        }
        ready = true;
    }
    bool ok() const { return ready; }
    QSqlDatabase rows() const { return db.main(); }

    // The host form the main window opens for form 13 with the tab and class.
    template <typename Page>
    std::unique_ptr<TAdminFormGeneric> open(qulonglong tab, int classNum, Page *&page)
    {
        // When the created form is not a TAdminFormGeneric, page is set to null and the returned
        // pointer is empty.
        TAdminForm *form = TShellRegistry::instance().createAdminForm(ADMIN_CLASS, tab, classNum, session.get(), nullptr);
        auto *host = qobject_cast<TAdminFormGeneric *>(form);
        page = host ? qobject_cast<Page *>(host->page()) : nullptr;
        if (host)
            host->show();
        return std::unique_ptr<TAdminFormGeneric>(host);
    }

    // Declared before session, so members are destroyed in reverse order: the session goes first
    // and the database it uses goes last.
    SessionDatabase db;
    std::unique_ptr<TAppSession> session;
    bool ready = false;
    QString error;
};

} // namespace velnor::test
