/*
 * Keeps the form and host registrars in lists that last for the whole process, and the registry
 * behind a pointer that instance creates and destroyInstance frees. Each registrar adds itself
 * when it is constructed. A registrar whose id, or id and showPage, is already listed goes to a
 * duplicates list, which only the duplicate queries read. loadMenus reads the help records once,
 * rebuilds the menu tree on each call and links each item to the form registrar of its id.
 * createAdminForm tries the host registrars before it falls back to createForm.
 */
#include "adminframework/adminmanager.h"

#include "database/sqlquery.h"
#include "database/translationcontext.h"

#include <QPair>

namespace {
// Registrars are static objects that outlive any one registry (a registry ends with the start-up
// object, the registrars with the process), so they are listed apart from it.
struct Registrars
{
    QList<TRegisteredAdmin *> forms;
    QList<TRegisteredAdmin *> formDuplicates;
    QList<TAdminHostRegistrar *> hosts;
    QList<TAdminHostRegistrar *> hostDuplicates;
};

// As a function-local static, the lists are created on first call, so registrars in other files
// that are built before this file's statics still find them ready.
Registrars &registrarLists()
{
    static Registrars lists;
    return lists;
}

TAdminManager *&currentManager()
{
    static TAdminManager *manager = nullptr;
    return manager;
}

const char *const menuCaptionContext = "g_admin_menu.caption";
} // namespace

// ---- form registrars

TRegisteredAdmin::TRegisteredAdmin(int formId, int kind) : kind(kind), formId(formId)
{
    // This creates the registry if none exists yet, so it is there from the first registration on.
    TAdminManager::instance();
    Registrars &lists = registrarLists();
    // The first registrar of an id keeps it. Later ones are recorded only so that duplicateFormIds
    // can report them.
    for (const TRegisteredAdmin *r : qAsConst(lists.forms)) {
        if (r->formId == formId) {
            lists.formDuplicates.append(this);
            return;
        }
    }
    lists.forms.append(this);
}

TRegisteredAdmin::~TRegisteredAdmin()
{
    // Only registrars made for a while (tests) end before the process does.
    Registrars &lists = registrarLists();
    lists.forms.removeAll(this);
    lists.formDuplicates.removeAll(this);
}

// ---- host registrars

TAdminHostRegistrar::TAdminHostRegistrar(int formId, qulonglong showPage, Creator creator)
    : formId(formId), showPage(showPage), creator(std::move(creator))
{
    Registrars &lists = registrarLists();
    // find searches only the accepted hosts, so a second registrar for the same pair goes to the
    // duplicates.
    if (find(formId, showPage))
        lists.hostDuplicates.append(this);
    else
        lists.hosts.append(this);
}

TAdminHostRegistrar::~TAdminHostRegistrar()
{
    Registrars &lists = registrarLists();
    lists.hosts.removeAll(this);
    lists.hostDuplicates.removeAll(this);
}

const TAdminHostRegistrar *TAdminHostRegistrar::find(int formId, qulonglong showPage)
{
    for (const TAdminHostRegistrar *r : qAsConst(registrarLists().hosts))
        if (r->formId == formId && r->showPage == showPage)
            return r;
    return nullptr;
}

// ---- the registry

TAdminManager *TAdminManager::instance()
{
    TAdminManager *&manager = currentManager();
    if (!manager)
        manager = new TAdminManager;
    return manager;
}

void TAdminManager::destroyInstance()
{
    TAdminManager *&manager = currentManager();
    // Registrars are untouched, and the next instance call makes a fresh registry with no help
    // records and no menu.
    delete manager;
    manager = nullptr;
}

const QList<TRegisteredAdmin *> &TAdminManager::registrars()
{
    return registrarLists().forms;
}

QList<int> TAdminManager::duplicateFormIds()
{
    QList<int> ids;
    // An id registered three times leaves two entries in formDuplicates but is reported only once.
    for (const TRegisteredAdmin *r : qAsConst(registrarLists().formDuplicates))
        if (!ids.contains(r->formId))
            ids.append(r->formId);
    return ids;
}

QList<QPair<int, qulonglong>> TAdminManager::duplicateHosts()
{
    QList<QPair<int, qulonglong>> pairs;
    for (const TAdminHostRegistrar *r : qAsConst(registrarLists().hostDuplicates))
        if (!pairs.contains(qMakePair(r->formId, r->showPage)))
            pairs.append(qMakePair(r->formId, r->showPage));
    return pairs;
}

bool TAdminManager::loadMenus(TTaskResult &result, const QSqlDatabase &connection, int edition)
{
    TSqlQuery query(connection);
    // Help records are read only while none are held, so a g_admin table with no rows is queried
    // again on every call.
    if (m_helpRecords.isEmpty()) {
        if (!query.execSql(result, QStringLiteral("SELECT * FROM g_admin g ORDER by g.admin_form_id")))
            return false;
        QList<TAdminHelpRecord> records;
        while (query.next()) {
            TAdminHelpRecord record;
            record.ADMIN_FORM_ID = query.valueInt(QStringLiteral("ADMIN_FORM_ID"));
            record.HELP_URL = query.valueString(QStringLiteral("HELP_URL"));
            records.append(record);
        }
        m_helpRecords = records;
        query.finish();
    }
    // The menu is cleared before the query runs, so a failed query leaves it empty.
    m_menus.clear();
    if (!query.execSql(result, QStringLiteral("select * from G_ADMIN_MENU where APP_NUM = %1 order by PARENT_ID, MENU_ID")
                                   .arg(edition)))
        return false;
    while (query.next()) {
        auto item = std::make_unique<TAdminMenuItem>();
        item->APP_NUM = query.valueInt(QStringLiteral("APP_NUM"));
        item->MENU_ID = query.valueInt(QStringLiteral("MENU_ID"));
        item->PARENT_ID = query.valueInt(QStringLiteral("PARENT_ID"));
        item->sourceCaption = query.valueString(QStringLiteral("CAPTION"));
        item->caption = item->sourceCaption;
        item->ADMIN_FORM_ID = query.valueInt(QStringLiteral("ADMIN_FORM_ID"));
        item->FORM_TAB_INDEX = query.valueInt(QStringLiteral("FORM_TAB_INDEX"));
        // The item links to the first registrar with its form id, or stays null when no registrar
        // has that id.
        for (TRegisteredAdmin *r : registrars()) {
            if (r->formId == item->ADMIN_FORM_ID) {
                item->registrar = r;
                break;
            }
        }
        // PARENT_ID 0 marks a top-level item.
        if (item->PARENT_ID == 0) {
            m_menus.push_back(std::move(item));
            continue;
        }
        // Rows come ordered by parent: every top-level item is there before its children.
        for (const auto &top : m_menus) {
            // Only a match moves the item; a child whose parent matches no top-level item is freed
            // when the item goes out of scope.
            if (top->MENU_ID == item->PARENT_ID) {
                top->children.push_back(std::move(item));
                break;
            }
        }
    }
    translateCaptions();
    return true;
}

void TAdminManager::translateCaptions()
{
    for (const auto &top : m_menus) {
        // Translating from sourceCaption rather than caption lets this run again after a language
        // change without translating text that is already translated.
        top->caption = translateInNamedContext(menuCaptionContext, top->sourceCaption);
        for (const auto &child : top->children)
            child->caption = translateInNamedContext(menuCaptionContext, child->sourceCaption);
    }
}

QString TAdminManager::helpUrl(int id, int number) const
{
    for (const TAdminHelpRecord &record : m_helpRecords) {
        if (record.ADMIN_FORM_ID != id)
            continue;
        QString url = record.HELP_URL;
        // Only the first record with the id counts. For example, "help/%1.html" with number 3
        // becomes "help/3.html", and an address without %1 is returned as stored.
        if (url.contains(QLatin1String("%1")))
            url = url.arg(number);
        return url;
    }
    return QString();
}

TAdminForm *TAdminManager::createForm(int formId, int tab, int currentNum, QObject *owner, QWidget *parent) const
{
    for (TRegisteredAdmin *r : registrars())
        if (r->formId == formId)
            return r->create(tab, owner, parent, currentNum);
    return nullptr;
}

TAdminForm *TAdminManager::createAdminForm(int formId, qulonglong showPage, int currentNum, QObject *owner,
                                           QWidget *parent) const
{
    // A host with an empty creator yields null and does not fall back to createForm. For instance,
    // ADMIN_SCORING with showPage 1 goes to its host, while showPage 0 goes to createForm with tab
    // 0.
    if (const TAdminHostRegistrar *host = TAdminHostRegistrar::find(formId, showPage))
        return host->creator ? host->creator(formId, currentNum, owner, parent) : nullptr;
    return createForm(formId, int(showPage), currentNum, owner, parent);
}

TAdminMenuItem *TAdminManager::findMenuItem(int menuId) const
{
    // Only the two levels that loadMenus builds are searched.
    for (const auto &top : m_menus) {
        if (top->MENU_ID == menuId)
            return top.get();
        for (const auto &child : top->children)
            if (child->MENU_ID == menuId)
                return child.get();
    }
    return nullptr;
}
