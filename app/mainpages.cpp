/*
 * Implements the main window's plain page stack, which create() falls back to when no other stack
 * is registered. The constructor fills the widget with a margin-free QStackedWidget and hands the
 * session a hidden frame to use as the parent of forms. showPage makes one empty, captioned
 * placeholder page per id on first request and keeps it in m_pages, so retranslate can re-caption
 * every page made so far. startPageFor picks the first page from the program settings and the
 * session's user, and showStartPage shows that page. The tool-bar, squash and syllabus slots are
 * empty here and are left for subclasses.
 */
#include "app/mainpages.h"

#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "records/appsession.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

TMainPagesBase::TMainPagesBase(TAppSession *session, QWidget *parent)
    : QWidget(parent), m_session(session), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("mainPages"));
    m_stack->setObjectName(QStringLiteral("pageArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Forms opened by pages hang off this hidden frame, so they close with the page stack.
    auto *formFrame = new QFrame(this);
    formFrame->setObjectName(QStringLiteral("formParent"));
    formFrame->hide();
    // A null session gets no form parent, but the hidden frame is still made as a child of this
    // widget.
    if (m_session)
        m_session->setFormParent(formFrame);
}

TMainPagesBase::~TMainPagesBase() = default;

TMainPagesBase *TMainPagesBase::create(TAppSession *session, QWidget *parent)
{
    // A registered factory that returns a stack wins. If the factory is unset or returns null, the
    // plain stack is built, so callers always get an object.
    if (const auto &factory = TShellRegistry::instance().mainPages)
        if (TMainPagesBase *pages = factory(session, parent))
            return pages;
    return new TMainPagesBase(session, parent);
}

QString TMainPagesBase::pageCaption(int pageId)
{
    switch (pageId) {
    case PeoplePage:
        return tr("People");
    case SettingsPage:
        return tr("Settings");
    case HomePage:
        return tr("Home");
    case PractisePage:
        return tr("Practice");
    default:
        return QString();
    }
}

bool TMainPagesBase::showPage(int pageId)
{
    // Asking for the page already shown succeeds without calling canLeaveCurrentPage, so that
    // request can never be vetoed.
    if (pageId == m_currentPageId)
        return true;
    if (!canLeaveCurrentPage())
        return false;
    // value() gives null for an id not seen before, and that triggers making the page. An id
    // outside PageId gets a page with an empty accessible name.
    QWidget *page = m_pages.value(pageId);
    if (!page) {
        page = new QWidget(m_stack);
        page->setObjectName(QStringLiteral("page%1").arg(pageId));
        page->setAccessibleName(pageCaption(pageId));
        m_stack->addWidget(page);
        m_pages.insert(pageId, page);
    }
    m_stack->setCurrentWidget(page);
    m_currentPageId = pageId;
    return true;
}

void TMainPagesBase::setPagesEnabled(bool enabled)
{
    m_stack->setEnabled(enabled);
    // Only enabling touches the tool bar; disabling leaves the tool bar's state as it was.
    if (enabled)
        showNormalToolBarEnable(true);
}

bool TMainPagesBase::pagesEnabled() const
{
    return m_stack->isEnabled();
}

QWidget *TMainPagesBase::pageArea() const
{
    return m_stack;
}

bool TMainPagesBase::canLeaveCurrentPage()
{
    return true;
}

void TMainPagesBase::resetPages() {}

int TMainPagesBase::startPageFor(const TAppSession &session, int startMode)
{
    const TProgramSettings *settings = TProgramSettings::instance();
    if (settings->isAdminProgram())
        return PeoplePage;
    const QSharedPointer<TUser> user = session.currentUser();
    // For example, securityLevel 2, userNum 5, userAccess 0 and startMode 0 make signedIn true.
    // The staff test then fails on access, and the next test holds, giving HomePage (60). With
    // startMode 1 the result would be PractisePage.
    const bool signedIn = (settings->securityLevel == 2 || settings->securityLevel == 3) && user && user->userNum > 0;
    if (signedIn && user->userAccess >= 1 && (settings->isCloud() || startMode == 2))
        return PeoplePage;
    if (signedIn && settings->securityLevel == 2 && user->userAccess == 0 && startMode != 1)
        return HomePage;
    return PractisePage;
}

void TMainPagesBase::showStartPage(int startMode)
{
    showPage(startPageFor(*m_session, startMode));
}

void TMainPagesBase::retranslate()
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        it.value()->setAccessibleName(pageCaption(it.key()));
}

QString TMainPagesBase::copyrightText() const
{
    return QString();
}

void TMainPagesBase::updateSquash() {}
void TMainPagesBase::showNormalToolBar() {}
void TMainPagesBase::showNormalToolBarEnable(bool) {}
void TMainPagesBase::showActivityToolBar() {}
void TMainPagesBase::refreshSyllabi() {}
