// The shell asks the administration registry for forms, menus and captions through its hooks; they
// are installed while the program's static objects are made, before its entry runs.
#include "adminframework/adminmanager.h"
#include "app/shellregistry.h"
#include "records/appsession.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

namespace {
bool installAdminHooks()
{
    TShellRegistry &shell = TShellRegistry::instance();
    // No lambda captures anything. Each call goes through TAdminManager::instance, so after
    // destroyAdminManager the next call gets a new, empty registry.
    shell.loadAdminMenus = [](TTaskResult &result, const QSqlDatabase &connection, int edition) {
        return TAdminManager::instance()->loadMenus(result, connection, edition);
    };
    shell.translateAdminCaptions = [] { TAdminManager::instance()->translateCaptions(); };
    shell.destroyAdminManager = [] { TAdminManager::destroyInstance(); };
    shell.createAdminForm = [](int formId, qulonglong showPage, int currentNum, TAppSession *session,
                               QWidget *parent) {
        return TAdminManager::instance()->createAdminForm(formId, showPage, currentNum, session, parent);
    };
    shell.showAdminMenus = [](QMenuBar *bar, QMenu *helpMenu, QWidget *mainWindow, bool show) {
        // The menus this hook put in before go first, whoever signed in then.
        for (QMenu *menu : bar->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->property("adminMenu").toBool()) {
                // Removing the action takes the menu off the bar at once, while deleteLater frees
                // it only after the current event has been handled.
                bar->removeAction(menu->menuAction());
                menu->deleteLater();
            }
        if (!show)
            return;
        for (const auto &top : TAdminManager::instance()->menus()) {
            // A top-level item with no children gets no menu at all.
            if (top->children.empty())
                continue;
            auto *menu = new QMenu(top->caption, bar);
            menu->setObjectName(QStringLiteral("adminMenu%1").arg(top->MENU_ID));
            menu->setProperty("adminMenu", true);
            for (const auto &child : top->children) {
                QAction *action = menu->addAction(child->caption + QStringLiteral("..."));
                action->setObjectName(QStringLiteral("adminMenuItem%1").arg(child->MENU_ID));
                const int formId = child->ADMIN_FORM_ID;
                // A negative FORM_TAB_INDEX becomes tab 0 before the unsigned conversion; without
                // this, -1 would wrap to the largest qulonglong.
                const qulonglong tab = qulonglong(qMax(0, child->FORM_TAB_INDEX));
                QObject::connect(action, &QAction::triggered, mainWindow, [mainWindow, formId, tab] {
                    // The call is made by name: the main window needs an invokable
                    // adminFormShow(int, qulonglong, int), and a mismatch shows up only at run
                    // time. The record number passed is always 0.
                    QMetaObject::invokeMethod(mainWindow, "adminFormShow", Q_ARG(int, formId), Q_ARG(qulonglong, tab),
                                              Q_ARG(int, 0));
                });
            }
            // With no help menu, the null action makes insertMenu append the menu at the end of
            // the bar.
            bar->insertMenu(helpMenu ? helpMenu->menuAction() : nullptr, menu);
        }
    };
    return true;
}

// Initialising this constant runs installAdminHooks during static initialisation; nothing reads
// the value itself.
const bool adminHooksInstalled = installAdminHooks();
} // namespace
