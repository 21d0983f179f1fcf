/*
 * Keeps the main window's page tool bar and its stack of pages in step. The constructor builds the
 * tool bar area, and buildToolBar fills the normal bar with one checkable action per page the
 * program and the signed-in user may open. A click goes through actionTriggered to showPage, which
 * creates a page through the page registry on first use, wraps it in a container with addPage and
 * makes it current with selectPage. m_pages, m_pageActions and m_currentPage are shared by all of
 * these, and signInStarting, showStartPage and followSignedInUser rebuild the bar whenever the
 * user or the user's access changes.
 */
#include "pages/mainpages/tmainpages.h"

#include "adminframework/adminpage.h"
#include "app/shellregistry.h"
#include "core/programsettings.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "records/appsession.h"
#include "runtime/activitytoolbar.h"
#include "ui/progressform.h"
#include "uiwidgets/tlabelwidget.h"

#include <QAction>
#include <QIcon>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int NoButton = 0;
// addToolButton adds a button for this id only if the page registry has a registration for it;
// otherwise nothing is added.
const int NotRegisteredHere = 62;

// Edition 1 gets the first folder; any other edition number gets the second.
QString iconFolder()
{
    return TProgramSettings::instance()->appNum() == 1 ? QStringLiteral("tonvale") : QStringLiteral("theorant");
}

// Builds one icon from four files: normal, selected (the checked state), over (the active state)
// and disabled.
QIcon pageIcon(const QString &name)
{
    const QString base = QStringLiteral(":/images/pageicons/%1/%2").arg(iconFolder(), name);
    QIcon icon;
    icon.addFile(base + QStringLiteral("_normal.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(base + QStringLiteral("_selected.png"), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(base + QStringLiteral("_over.png"), QSize(), QIcon::Active, QIcon::Off);
    icon.addFile(base + QStringLiteral("_disabled.png"), QSize(), QIcon::Disabled, QIcon::Off);
    return icon;
}

} // namespace

TMainPages::TMainPages(TAppSession *session, QWidget *parent)
    : TMainPagesBase(session, parent), IMessageRoutines(this)
{
    pageStack()->setObjectName(QStringLiteral("mainPagesStack"));
    buildToolBarArea();
    // The tool bar area goes on top of the base's pages, but only when the base's layout is a
    // vertical box.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(0, m_toolBarArea);

    // The menu must exist before buildToolBar, because addToolButton attaches it to the settings
    // button.
    m_settingsMenu = new TMainPageSettingsMenu(session, this);
    m_settingsMenu->setObjectName(QStringLiteral("mainPageSettingsMenu"));
    connect(m_settingsMenu, &TMainPageSettingsMenu::showAdmin, this, &TMainPagesBase::showAdmin);
    connect(m_settingsMenu, &QMenu::triggered, this, &TMainPages::settingsActionTriggered);
    buildToolBar();
    connect(session, &TAppSession::topicsReloaded, this, &TMainPages::refreshTopics);
    connect(session, &TAppSession::syllabiReloaded, this, &TMainPages::refreshSyllabi);
    connect(session, &TAppSession::currentUserChanged, this, &TMainPages::followSignedInUser);
    // Until the first sign-in lays the pages out for a user, nothing can be chosen.
    pageStack()->setEnabled(false);
    m_normalToolBar->setEnabled(false);
}

TMainPages::~TMainPages() = default;

// Lays out one row: the switchable tool bar stack, a stretching spacer that pushes the logo right,
// then the logo. The stack holds the normal bar and the activity bar, and the show*ToolBar slots
// flip between them.
void TMainPages::buildToolBarArea()
{
    m_toolBarArea = new QWidget(this);
    m_toolBarArea->setObjectName(QStringLiteral("mainPagesToolBarArea"));
    m_toolBarArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_toolBarArea);
    row->setContentsMargins(0, 0, 0, 0);

    m_toolBarStack = new QStackedWidget(m_toolBarArea);
    m_toolBarStack->setObjectName(QStringLiteral("mainPagesToolBarStack"));
    m_toolBarStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_normalToolBar = new QToolBar(m_toolBarStack);
    m_normalToolBar->setObjectName(QStringLiteral("mainPagesToolBar"));
    m_normalToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_normalToolBar->setIconSize(QSize(36, 32));
    m_toolBarStack->addWidget(m_normalToolBar);
    row->addWidget(m_toolBarStack);

    auto *spacer = new QWidget(m_toolBarArea);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(spacer);

    m_logoLabel = new TLabelWidget(m_toolBarArea);
    m_logoLabel->setObjectName(QStringLiteral("mainPagesToolBarLogo"));
    m_logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/logo_%1_colour.png")
                                       .arg(TProgramSettings::instance()->appNum() == 1 ? QStringLiteral("tnv")
                                                                                        : QStringLiteral("thr"))));
    row->addWidget(m_logoLabel);

    m_activityToolBar = new TActivityToolBar(m_toolBarStack);
    m_toolBarStack->addWidget(m_activityToolBar);
}

void TMainPages::buildToolBar()
{
    // The action map is emptied first, so showPage and followSignedInUser never find an action
    // that is about to be deleted.
    m_pageActions.clear();
    const QList<QAction *> old = m_normalToolBar->actions();
    m_normalToolBar->clear();
    // Only page actions created by addToolButton (parented to this object) are scheduled for
    // deletion. deleteLater defers it, so an action whose triggered signal led here is not deleted
    // under its own emission.
    for (QAction *action : old)
        if (action->parent() == this)
            action->deleteLater();

    const TProgramSettings *settings = TProgramSettings::instance();
    const TCloudProgramInfo &cloud = settings->cloudProgram;
    const bool admin = settings->isAdminProgram();
    // Where users sign in, nobody is known to be staff until someone has: behind the sign-in dialog
    // (at start and after signing out) the bar shows only what every user may open.
    const bool signInPending = (settings->isCloud() || settings->securityLevel == 2)
                               && (!session()->currentUser() || session()->currentUser()->userNum < 1);
    // Order here is the left-to-right order that toolBarIds reports. Example: a non-admin program
    // with a student signed in and all cloud flags off gives Home, Practise, the id 62 button if
    // registered, a separator, then Settings.
    if (!admin) {
        addToolButton(HomePage, session()->isUserLoggedIn());
        addToolButton(PractisePage, true);
        addToolButton(NotRegisteredHere, true);
        m_normalToolBar->addSeparator();
    }
    // The administration group appears in the admin program always; elsewhere only when no student
    // is signed in and no sign-in is pending.
    if (admin || (!session()->isStudentLoggedIn() && !signInPending)) {
        addToolButton(ADMIN_USER_CLASS, true);
        if (cloud.showMessages)
            addToolButton(ADMIN_SCHOOL_MESSAGES, true);
        addToolButton(ADMIN_SYLLABUS, true);
        if (cloud.showTests)
            addToolButton(ADMIN_COURSE_TEST, true);
        if (cloud.showCourses)
            addToolButton(ADMIN_COURSE_COURSE, true);
        if (cloud.showReports)
            addToolButton(ADMIN_REPORT, true);
        if (cloud.showLibrary)
            addToolButton(ADMIN_CONTENT_FILE, true);
        // The admin program puts the notation editor between the full course page and the web
        // viewer; other programs put it last in the group.
        if (admin) {
            addToolButton(ADMIN_COURSE_FULL, true);
            if (cloud.showNotationEditor)
                addToolButton(ADMIN_NOTATION_EDITOR, true);
            addToolButton(ADMIN_WEBKIT_VIEWER, true);
        } else if (cloud.showNotationEditor) {
            addToolButton(ADMIN_NOTATION_EDITOR, true);
        }
        m_normalToolBar->addSeparator();
    }
    addToolButton(SettingsPage, true);
    if (cloud.showHelp)
        addToolButton(HelpButton, true);
}

void TMainPages::addToolButton(int pageId, bool enabled)
{
    QString name;
    QString caption;
    // Settings and Help need no registration. Any other id without one gets no action and no map
    // entry, so the user cannot reach that page from the bar.
    if (pageId == SettingsPage) {
        name = QStringLiteral("settings");
        caption = tr("Settings");
    } else if (pageId == HelpButton) {
        name = QStringLiteral("help");
        caption = tr("Help");
    } else {
        const TAdminPageFactory *registration = TAdminPageFactory::find(pageId);
        if (!registration)
            return;
        name = registration->key;
        caption = registration->translatedCaption();
    }
    auto *action = new QAction(pageIcon(name), caption, this);
    action->setIconText(caption.toUpper());
    action->setData(pageId);
    // Help only asks the current page for help and never becomes the current page, so it is not
    // checkable.
    action->setCheckable(pageId != HelpButton);
    action->setEnabled(enabled);
    // Rebuilding the bar, for example on retranslate, keeps the current page's button highlighted.
    action->setChecked(m_currentPage && m_currentPage->pageId == pageId);
    connect(action, &QAction::triggered, this, &TMainPages::actionTriggered);
    m_pageActions.insert(pageId, action);
    m_normalToolBar->addAction(action);
    if (QWidget *button = m_normalToolBar->widgetForAction(action)) {
        button->setObjectName(QStringLiteral("toolbtn_") + name);
        button->setProperty("style", QStringLiteral("mainToolbarButton"));
        // The caption is already shown under the icon.
        button->setToolTip(QString());
        if (pageId == SettingsPage) {
            if (auto *tool = qobject_cast<QToolButton *>(button)) {
                tool->setMenu(m_settingsMenu);
                // With InstantPopup a click opens the menu and does not trigger the action, so
                // showPage's early return for SettingsPage is rarely reached.
                tool->setPopupMode(QToolButton::InstantPopup);
            }
        }
    }
}

QList<int> TMainPages::toolBarIds() const
{
    QList<int> ids;
    for (QAction *action : m_normalToolBar->actions())
        ids << (action->isSeparator() ? NoButton : action->data().toInt());
    return ids;
}

bool TMainPages::showPage(int pageId)
{
    if (pageId == SettingsPage)
        return true;
    if (pageId == HelpButton) {
        if (m_currentPage)
            m_currentPage->helpRequested();
        return true;
    }
    // The progress window below runs the event loop, so a second click could arrive while a page
    // is being created.
    if (m_creating)
        return false;
    QAction *requested = m_pageActions.value(pageId);
    if (m_currentPage && m_currentPage->pageId == pageId) {
        // Clicking an already checked button unchecks it, so the check is put back.
        if (requested)
            requested->setChecked(true);
        emit showCopyright();
        return true;
    }
    if (!canLeaveCurrentPage()) {
        // The click checked the requested button; it is unchecked again because the user stays on
        // the current page.
        if (requested)
            requested->setChecked(false);
        return false;
    }
    if (m_pages.contains(pageId)) {
        selectPage(pageId);
        emit showCopyright();
        return true;
    }

    TAdminPage *page = nullptr;
    TAdminPageFactory *registration = TAdminPageFactory::find(pageId);
    if (registration) {
        // The guard is cleared right after create returns, so a click handled during the progress
        // window's event loop is refused rather than creating a second page.
        m_creating = true;
        TLongRunningTask task(true, this, tr("Loading information"), true,
                              waitAnimationForDatabase(TProgramSettings::instance()->isCloud()), 500);
        page = registration->create(session(), this);
        m_creating = false;
    } else {
        if (requested)
            requested->setChecked(false);
        showWarning(tr("Page id %1 has not been registered.").arg(pageId));
        return false;
    }
    if (!page) {
        if (requested)
            requested->setChecked(false);
        showWarning(tr("Page id %1 has not been created.").arg(pageId));
        return false;
    }
    // A registration that builds a page with another id would put it in m_pages under the wrong
    // key, so the page is thrown away.
    if (page->pageId != pageId) {
        if (requested)
            requested->setChecked(false);
        showWarning(tr("Button id %1 does not match page id %2.").arg(pageId).arg(page->pageId));
        page->hide();
        page->deleteLater();
        return false;
    }
    connect(page, &TAdminPage::showCopyright, this, &TMainPagesBase::showCopyright);
    connect(page, &TAdminPage::showAdmin, this, &TMainPagesBase::showAdmin);
    connect(page, &TAdminPage::showAdminForm, this, &TMainPagesBase::showAdminForm);
    // The whole widget height is passed, so addPage sizes fixed pages against the space the main
    // pages have.
    addPage(page, height());
    QTimer::singleShot(10, this, &TMainPagesBase::showCopyright);
    return true;
}

void TMainPages::addPage(TAdminPage *page, int availableHeight)
{
    // The page's focus widget is read before the page goes into its container, and focus is given
    // back to it once the container is on the stack.
    QWidget *focus = page->focusWidget();
    auto *box = new QVBoxLayout;
    box->setSpacing(0);
    // Expandable pages fill the stack. Other pages get a box frame, a fixed width and centring,
    // with spacers of stretch 30 and 70 that put 30% of the spare height above the page and 70%
    // below.
    if (page->isExpandable()) {
        page->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        box->addWidget(page, 1);
    } else {
        page->setFrameShape(QFrame::Box);
        page->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
        // Margins of -1 bring back the style's default margins.
        if (page->layout())
            page->layout()->setContentsMargins(-1, -1, -1, -1);
        // Example: a height of 1000 gives max(600, 540) = 600, while 800 gives max(0, 540) = 540.
        // Only a page whose own minimum is smaller is raised.
        const int minimum = qMax(availableHeight >= 801 ? availableHeight * 60 / 100 : 0, 540);
        if (page->minimumHeight() < minimum)
            page->setMinimumHeight(minimum);
        auto spacer = [](int stretch) {
            auto *frame = new QFrame;
            QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            policy.setVerticalStretch(stretch);
            frame->setSizePolicy(policy);
            frame->setMinimumSize(1, 1);
            return frame;
        };
        box->addWidget(spacer(30), 0);
        box->addWidget(page, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        box->addWidget(spacer(70), 0);
    }
    auto *container = new QWidget;
    container->setLayout(box);
    pageStack()->addWidget(container);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    m_pages.insert(page->pageId, page);
    if (page->pageId == PractisePage)
        m_practisePage = qobject_cast<TMainPagePractise *>(page);
    selectPage(page->pageId);
}

TAdminPage *TMainPages::selectPage(int pageId)
{
    TAdminPage *page = m_pages.value(pageId);
    if (!page)
        return nullptr;
    if (m_currentPage)
        if (QAction *action = m_pageActions.value(m_currentPage->pageId))
            action->setChecked(false);
    if (QAction *action = m_pageActions.value(pageId))
        action->setChecked(true);
    // The stack holds each page's container, not the page itself.
    pageStack()->setCurrentWidget(page->parentWidget());
    m_currentPage = page;
    setCurrentPageId(pageId);
    return page;
}

void TMainPages::clearPages()
{
    // Current and practice pages are forgotten first, so nothing reaches a page that is being
    // deleted.
    m_currentPage = nullptr;
    m_practisePage = nullptr;
    setCurrentPageId(0);
    // The map is copied and emptied before deletion, so it never lists a page that is already
    // going away.
    const QMap<int, TAdminPage *> pages = m_pages;
    m_pages.clear();
    for (TAdminPage *page : pages) {
        // The container goes with its page.
        QWidget *container = page->parentWidget();
        pageStack()->removeWidget(container);
        container->hide();
        // Deleting the container also deletes the page, which is its child.
        container->deleteLater();
    }
}

void TMainPages::resetPages()
{
    // Nobody is signed in until the start page is shown: no page may be opened for the user who left.
    signInStarting();
    // The stack was disabled by the constructor. The bar stays disabled here, because
    // signInStarting leaves it so until showStartPage.
    pageStack()->setEnabled(true);
}

void TMainPages::signInStarting()
{
    clearPages();
    m_settingsMenu->updateVisibility();
    buildToolBar();
    m_toolBarStack->setCurrentWidget(m_normalToolBar);
    m_normalToolBar->setEnabled(false);
}

void TMainPages::showStartPage(int startMode)
{
    // The signed-in user is loaded now: the tool bar and the settings menu follow that user's access.
    m_settingsMenu->updateVisibility();
    buildToolBar();
    m_toolBarStack->setCurrentWidget(m_normalToolBar);
    m_normalToolBar->setEnabled(true);
    int pageId = startPageFor(*session(), startMode);
    // A start page this program has not registered (yet) is no reason to greet a user with a warning.
    if (!TAdminPageFactory::find(pageId))
        pageId = PractisePage;
    // This goes through showPage, so the page is created on first use and its button is checked.
    showPage(pageId);
}

void TMainPages::setPagesEnabled(bool enabled)
{
    TMainPagesBase::setPagesEnabled(enabled);
    // Whichever bar is showing, normal or activity, follows the enabled state.
    if (QWidget *shown = m_toolBarStack->currentWidget())
        shown->setEnabled(enabled);
    if (enabled) {
        // Enabling always brings the normal bar back, even while the activity bar is showing.
        m_toolBarStack->setCurrentWidget(m_normalToolBar);
        m_normalToolBar->setEnabled(true);
    }
}

bool TMainPages::canLeaveCurrentPage()
{
    // The current page may refuse to be left by failing its own validation or save; with no page
    // nothing blocks.
    return !m_currentPage || m_currentPage->validateAndSave();
}

QString TMainPages::copyrightText() const
{
    return m_currentPage ? m_currentPage->copyright() : QString();
}

void TMainPages::retranslate()
{
    // Rebuilt rather than relabelled, since captions come from the registry's translated captions
    // at creation time.
    buildToolBar();
    for (TAdminPage *page : m_pages)
        page->retranslate();
    m_activityToolBar->retranslate();
    m_settingsMenu->retranslate();
}

void TMainPages::updateSquash()
{
    if (m_practisePage)
        m_practisePage->repolish();
}

QWidget *TMainPages::activityToolBar() const
{
    return m_activityToolBar;
}

void TMainPages::showNormalToolBar()
{
    m_toolBarStack->setCurrentWidget(m_normalToolBar);
}

void TMainPages::showNormalToolBarEnable(bool enabled)
{
    m_toolBarStack->setCurrentWidget(m_normalToolBar);
    m_normalToolBar->setEnabled(enabled);
}

void TMainPages::showActivityToolBar()
{
    m_toolBarStack->setCurrentWidget(m_activityToolBar);
    m_activityToolBar->setEnabled(true);
}

void TMainPages::refreshSyllabi()
{
    if (m_practisePage)
        m_practisePage->refillSyllabusMenu(true);
}

void TMainPages::refreshTopics()
{
    if (m_practisePage)
        m_practisePage->buildTopicGroups();
}

void TMainPages::actionTriggered()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        showPage(action->data().toInt());
}

void TMainPages::followSignedInUser()
{
    m_settingsMenu->updateVisibility();
    const bool enabled = m_normalToolBar->isEnabled();
    buildToolBar();
    // Rebuilding keeps the bar's enabled state, so a bar disabled before sign-in stays disabled.
    m_normalToolBar->setEnabled(enabled);
    // A page the user may no longer open (an administrator who made themselves a student) gives way to
    // the user's start page, once the page's own save has returned.
    if (m_currentPage && !m_pageActions.contains(m_currentPage->pageId))
        QTimer::singleShot(0, this, [this] {
            // The condition is checked again because the user or the current page may have changed
            // before the timer fires.
            if (m_currentPage && !m_pageActions.contains(m_currentPage->pageId)) {
                const int start = startPageFor(*session(), 0);
                showPage(TAdminPageFactory::find(start) ? start : int(PractisePage));
            }
        });
}

void TMainPages::settingsActionTriggered(QAction *action)
{
    // A settings menu entry runs only once the current page has validated and saved.
    if (canLeaveCurrentPage())
        m_settingsMenu->actionTriggered(action);
}

namespace {

// A static instance fills the shell registry's main pages factory before main runs, so the shell
// creates TMainPages without naming the class.
struct TMainPagesInstaller
{
    TMainPagesInstaller()
    {
        TShellRegistry::instance().mainPages = [](TAppSession *session, QWidget *parent) -> TMainPagesBase * {
            return new TMainPages(session, parent);
        };
    }
};

// Nothing refers to this object: the pages target is linked whole, which keeps it.
const TMainPagesInstaller mainPagesInstaller;

} // namespace
