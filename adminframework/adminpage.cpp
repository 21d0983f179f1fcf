/*
 * Gives administration pages their shared behaviour and keeps the page factory registry. A page
 * holds its owner, which session returns as a TAppSession, and on each Show event it runs
 * keepTextsWhole after the frame has handled that event. For help, a page uses its own helpPage,
 * or else the registry's g_admin address for its id and helpContext. Factories register by id in a
 * hash that keeps the latest factory of each id and notes every id claimed twice.
 */
#include "adminframework/adminpage.h"

#include "adminframework/adminmanager.h"
#include "app/helpsystem.h"
#include "records/appsession.h"
#include "ui/textfit.h"
#include <QEvent>

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {
struct PageRegistry
{
    QHash<int, TAdminPageFactory *> byId;
    QList<int> duplicates;
};

PageRegistry &pageRegistry()
{
    static PageRegistry registry;
    return registry;
}
} // namespace

// ---- pages

TAdminPage::TAdminPage(int pageId, QObject *owner, QWidget *parent)
    : QFrame(parent), IMessageRoutines(this), pageId(pageId), m_owner(owner)
{
}

TAdminPage::~TAdminPage() = default;

bool TAdminPage::event(QEvent *e)
{
    const bool result = QFrame::event(e);
    // Filled by now: its column headers get the room their texts need.
    if (e->type() == QEvent::Show)
        keepTextsWhole(this);
    return result;
}

TAppSession *TAdminPage::session() const
{
    // qobject_cast returns null when the owner is null or is not a TAppSession.
    return qobject_cast<TAppSession *>(m_owner.data());
}

void TAdminPage::setCopyright(const QString &text)
{
    m_copyrightText = text;
    emit showCopyright();
}

void TAdminPage::helpRequested()
{
    QString page = helpPage();
    if (page.isEmpty())
        page = TAdminManager::instance()->helpUrl(pageId, helpContext());
    THelpSystem::instance()->showHelp(page, QString());
}

// ---- page registrars

TAdminPageFactory::TAdminPageFactory(int pageId, const QString &key, const char *caption)
    : key(key), caption(caption), pageId(pageId)
{
    PageRegistry &registry = pageRegistry();
    // An id claimed by a second factory is noted once. insert then replaces the earlier factory,
    // so the latest one wins: with two factories for 40, find returns the second.
    if (registry.byId.contains(pageId) && !registry.duplicates.contains(pageId))
        registry.duplicates.append(pageId);
    registry.byId.insert(pageId, this);
}

TAdminPageFactory::~TAdminPageFactory()
{
    PageRegistry &registry = pageRegistry();
    const auto it = registry.byId.find(pageId);
    // The entry is erased only while it still points to this factory, so destroying a factory that
    // was replaced leaves the newer registration in place.
    if (it != registry.byId.end() && it.value() == this)
        registry.byId.erase(it);
}

TAdminPageFactory *TAdminPageFactory::find(int pageId)
{
    return pageRegistry().byId.value(pageId, nullptr);
}

QList<int> TAdminPageFactory::registeredIds()
{
    QList<int> ids = pageRegistry().byId.keys();
    // Hash keys come out in no set order, so they are sorted ascending here.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<int> TAdminPageFactory::duplicateIds()
{
    return pageRegistry().duplicates;
}

QString TAdminPageFactory::translatedCaption() const
{
    return QCoreApplication::translate("TAdminPage", caption);
}
