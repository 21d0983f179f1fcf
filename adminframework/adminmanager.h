#pragma once
// The form registry: administration forms register a creator under their id before the program's
// entry runs, the main window creates them by id (TAdminManager::createForm); pages that open in a
// host form by (id, showPage) register a host creator. The registry also keeps the help addresses of
// g_admin and the edition's two-level administration menu of G_ADMIN_MENU.
//
// Registering a form (one static registrar named after the form class and the id's name):
//
//     VELNOR_REGISTER_ADMIN_FORM(TfrmAdminGeneral, ADMIN_SECURITY, 3);
//
// builds `new TfrmAdminGeneral(formId, owner, parent)`; a form that needs the tab or the record
// number derives its registrar from TRegisteredAdmin and overrides create. A host form:
//
//     VELNOR_REGISTER_ADMIN_HOST(TScoringSystemSettings, ADMIN_SCORING, 1,
//         [](int id, int, QObject *owner, QWidget *parent) { return createHostForm(id, owner, parent); });
#include "adminframework/adminids.h"
#include "app/adminform.h"
#include "core/taskresult.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TRegisteredAdmin
{
public:
    // Registers the registrar; the first registrar of an id wins, a later one is not used.
    TRegisteredAdmin(int formId, int kind);
    virtual ~TRegisteredAdmin();
    TRegisteredAdmin(const TRegisteredAdmin &) = delete;
    TRegisteredAdmin &operator=(const TRegisteredAdmin &) = delete;

    // A new form with the registrar's id, the owner (the session) and the parent; `tab` and
    // `currentNum` are for the forms that open on a tab or a record.
    virtual TAdminForm *create(int tab, QObject *owner, QWidget *parent, int currentNum) = 0;

    const int kind;  // stored, read by nothing
    const int formId;
};

// The registrar of a form built as Form(formId, owner, parent).
template <typename Form>
class TRegisteredAdminOf : public TRegisteredAdmin
{
public:
    using TRegisteredAdmin::TRegisteredAdmin;
    TAdminForm *create(int, QObject *owner, QWidget *parent, int) override { return new Form(formId, owner, parent); }
};

#define VELNOR_REGISTER_ADMIN_FORM(Form, IdName, Kind)                                              \
    namespace {                                                                                    \
    class Form##IdName final : public TRegisteredAdminOf<Form>                                      \
    {                                                                                              \
    public:                                                                                        \
        Form##IdName() : TRegisteredAdminOf<Form>(IdName, Kind) {}                                  \
    };                                                                                             \
    const Form##IdName velnorAdminFormRegistrar_##Form##IdName;                                    \
    }                                                                                              \
    static_assert(true, "")

// A page that the main window opens in a host form for (formId, showPage); `currentNum` is the record
// to open (a class or course number). The host creator returns the form, or null when it cannot.
class TAdminHostRegistrar
{
public:
    using Creator = std::function<TAdminForm *(int formId, int currentNum, QObject *owner, QWidget *parent)>;
    TAdminHostRegistrar(int formId, qulonglong showPage, Creator creator);
    ~TAdminHostRegistrar();
    TAdminHostRegistrar(const TAdminHostRegistrar &) = delete;
    TAdminHostRegistrar &operator=(const TAdminHostRegistrar &) = delete;

    // The first registrar of (formId, showPage), or null.
    static const TAdminHostRegistrar *find(int formId, qulonglong showPage);

    const int formId;
    const qulonglong showPage;
    const Creator creator;
};

#define VELNOR_REGISTER_ADMIN_HOST(PageClass, IdName, ShowPage, ...)                                 \
    namespace {                                                                                    \
    const TAdminHostRegistrar velnorAdminHostRegistrar_##PageClass##IdName(IdName, ShowPage, __VA_ARGS__); \
    }                                                                                              \
    static_assert(true, "")

// One g_admin row.
struct TAdminHelpRecord
{
    int ADMIN_FORM_ID = 0;
    QString HELP_URL;
};

// One G_ADMIN_MENU row; top-level items hold their children.
struct TAdminMenuItem
{
    int APP_NUM = 0;
    int MENU_ID = 0;
    int PARENT_ID = 0;
    QString caption;        // translated
    QString sourceCaption;  // CAPTION as read
    int ADMIN_FORM_ID = 0;
    int FORM_TAB_INDEX = 0;
    TRegisteredAdmin *registrar = nullptr;
    std::vector<std::unique_ptr<TAdminMenuItem>> children;
};

class TAdminManager
{
public:
    // The registry, created empty on first use.
    static TAdminManager *instance();
    // Frees the help records and the menu; the registrars stay registered.
    static void destroyInstance();

    // Reads g_admin (only while no help record is held) and rebuilds the edition's menu tree; rows
    // whose parent is missing or is itself a child are dropped. False with the statement's error.
    [[nodiscard]] bool loadMenus(TTaskResult &result, const QSqlDatabase &connection, int edition);
    // Captions from the stored texts in the current language.
    void translateCaptions();
    // The g_admin address of the id with "%1" replaced by the number; empty without a row.
    QString helpUrl(int id, int number) const;
    // A new form of the first registrar of the id (the caller owns it); null when none has it.
    TAdminForm *createForm(int formId, int tab, int currentNum, QObject *owner, QWidget *parent) const;
    // The form or host form for a request of the main window: a host registered for (formId,
    // showPage) first, else the registered form with showPage as its tab.
    TAdminForm *createAdminForm(int formId, qulonglong showPage, int currentNum, QObject *owner, QWidget *parent) const;
    TAdminMenuItem *findMenuItem(int menuId) const;

    const QList<TAdminHelpRecord> &helpRecords() const { return m_helpRecords; }
    const std::vector<std::unique_ptr<TAdminMenuItem>> &menus() const { return m_menus; }
    // Registrars in registration order, later duplicates left out.
    static const QList<TRegisteredAdmin *> &registrars();
    // Ids that more than one form registrar claimed (a programming error: the first one is used).
    static QList<int> duplicateFormIds();
    // The (formId, showPage) pairs claimed by more than one host registrar.
    static QList<QPair<int, qulonglong>> duplicateHosts();

private:
    TAdminManager() = default;
    QList<TAdminHelpRecord> m_helpRecords;
    std::vector<std::unique_ptr<TAdminMenuItem>> m_menus;
};
