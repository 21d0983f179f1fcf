#pragma once
// The base of every page: a panel that stands in the main window's page stack, inside another page
// or alone in a host form (TAdminFormGeneric). A page never opens windows itself; it asks through
// showAdmin/showAdminForm, which its container forwards to the main window.
//
// What a page implements:
//     retranslate()       re-applies its translated texts (refills lists that show them);
//     validateAndSave()   checks and stores pending edits; false keeps the page shown, after the page
//                         told the user why. Containers ask it before leaving the page or closing.
//     helpPage()          the path of its own help page ("/admin/..."); empty: the g_admin address
//                         of its id with helpContext() for "%1".
//
// Registering a page (one static registrar named after the page class and the id's name):
//
//     VELNOR_REGISTER_ADMIN_PAGE(TAdminSyllabusPage, ADMIN_SYLLABUS, "syllabus",
//                                QT_TRANSLATE_NOOP("TAdminPage", "Syllabus"));
//
// builds `new TAdminSyllabusPage(pageId, owner, parent)`; the last registrar of an id wins.
#include "adminframework/adminids.h"
#include "core/scopeguards.h"
#include "ui/messageroutines.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class TAdminForm;
class TAppSession;

class TAdminPage : public QFrame, public IMessageRoutines
{
    Q_OBJECT
    Q_PROPERTY(bool expandable READ isExpandable WRITE setExpandable)
public:
    // `owner` is the session object (TAppSession); the page is the owner of its own message boxes.
    TAdminPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminPage() override;

    virtual QString copyright() const { return m_copyrightText; }
    virtual int helpContext() const { return 0; }
    virtual QString helpPage() const { return QString(); }
    virtual void retranslate() = 0;
    [[nodiscard]] virtual bool validateAndSave() = 0;

    // Stores the copyright text and announces it (also when unchanged).
    void setCopyright(const QString &text);

    const int pageId;
    QObject *owner() const { return m_owner; }
    // The owner as the session; null when the owner is something else or gone.
    TAppSession *session() const;

    // The page stack lets an expandable page fill its area and boxes the others.
    bool isExpandable() const { return m_expandable; }
    void setExpandable(bool expandable) { m_expandable = expandable; }

signals:
    void setFormTitle(const QString &title);
    void showAdmin(int adminID, qulonglong tab, int currentNum);
    void showAdminForm(TAdminForm *form, bool needsConnect);
    void showCopyright();

public slots:
    // Shows helpPage(), else the g_admin address of the page id.
    void helpRequested();

protected:
    bool event(QEvent *e) override;

    // For subclasses, e.g. set (TRecursionGuard) while they fill their own controls.
    TRecursionFlag recursionFlag;

private:
    QString m_copyrightText;
    bool m_expandable = true;
    QPointer<QObject> m_owner;
};

class TAdminPageFactory
{
public:
    // Registers the registrar; a registrar already there under the id is replaced.
    TAdminPageFactory(int pageId, const QString &key, const char *caption);
    virtual ~TAdminPageFactory();
    TAdminPageFactory(const TAdminPageFactory &) = delete;
    TAdminPageFactory &operator=(const TAdminPageFactory &) = delete;

    // A new page with the registrar's id; the caller owns it.
    virtual TAdminPage *create(QObject *owner, QWidget *parent) = 0;

    // The registrar of the id, null when none.
    static TAdminPageFactory *find(int pageId);
    // Every registered id, ascending.
    static QList<int> registeredIds();
    // Ids that more than one registrar claimed (a programming error: the last one is used).
    static QList<int> duplicateIds();

    // The caption translated in the context "TAdminPage".
    QString translatedCaption() const;

    const QString key;       // names the tool button "toolbtn_" + key and its icon files
    const char *const caption;  // untranslated
    const int pageId;
};

template <typename Page>
class TAdminPageFactoryOf : public TAdminPageFactory
{
public:
    using TAdminPageFactory::TAdminPageFactory;
    TAdminPage *create(QObject *owner, QWidget *parent) override { return new Page(pageId, owner, parent); }
};

#define VELNOR_REGISTER_ADMIN_PAGE(Page, IdName, Key, Caption)                                      \
    namespace {                                                                                    \
    class Page##IdName final : public TAdminPageFactoryOf<Page>                                     \
    {                                                                                              \
    public:                                                                                        \
        Page##IdName() : TAdminPageFactoryOf<Page>(IdName, QStringLiteral(Key), Caption) {}         \
    };                                                                                             \
    const Page##IdName velnorAdminPageRegistrar_##Page##IdName;                                    \
    }                                                                                              \
    static_assert(true, "")
