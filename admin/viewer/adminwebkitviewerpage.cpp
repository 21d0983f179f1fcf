/*
 * An admin page that shows HTML pages in a lesson widget that may load local files, driven by a
 * File button whose menu holds three actions: open a file, open an address and refresh. Each
 * action first emits selectWebKitViewerPage, then loads through openAddress. openAddress keeps the
 * address in m_url, which refresh reloads and the address dialog offers as its starting text.
 */
#include "admin/viewer/adminwebkitviewerpage.h"

#include "pages/lesson/tlessonwidget.h"
#include "ui/filechooser.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Looks up every page text in the one context "adminWebKitViewerPage", so their translations must
// be filed under that context.
QString viewerText(const char *source)
{
    return QCoreApplication::translate("adminWebKitViewerPage", source);
}
} // namespace

TAdminWebKitViewerPage::TAdminWebKitViewerPage(int pageId, QObject *owner, QWidget *parent)
    : TAdminPage(pageId, owner, parent)
{
    setObjectName(QStringLiteral("adminWebKitViewerPage"));
    resize(723, 469);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    btnFileMenu = new QPushButton(this);
    btnFileMenu->setObjectName(QStringLiteral("btnFileMenu"));
    btnFileMenu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    viewer = new TLessonWidget(this);
    viewer->setObjectName(QStringLiteral("viewer"));
    viewer->setLocalFilesAllowed(true);
    verticalLayout->addWidget(btnFileMenu);
    verticalLayout->addWidget(viewer, 1);
    auto *menu = new QMenu(btnFileMenu);
    actionOpen = menu->addAction(QString(), this, &TAdminWebKitViewerPage::open);
    actionOpenUrl = menu->addAction(QString(), this, &TAdminWebKitViewerPage::openUrl);
    actionRefresh = menu->addAction(QString(), this, &TAdminWebKitViewerPage::refresh);
    btnFileMenu->setMenu(menu);
    // Runs only after the three actions exist, since it sets their texts and shortcuts.
    retranslate();
    setExpandable(true);
    setMinimumWidth(800);
    // The page starts blank: building it fetches nothing from the network.
}

TAdminWebKitViewerPage::~TAdminWebKitViewerPage() = default;

void TAdminWebKitViewerPage::retranslate()
{
    btnFileMenu->setText(viewerText("&File"));
    actionOpen->setText(viewerText("&Open HTML file..."));
    actionOpen->setShortcut(QKeySequence(viewerText("Ctrl+O")));
    actionOpen->setStatusTip(viewerText("Open an existing HTML file"));
    actionOpenUrl->setText(viewerText("Open &URL..."));
    actionOpenUrl->setStatusTip(viewerText("Open a page by its address"));
    actionRefresh->setText(viewerText("&Refresh page..."));
    actionRefresh->setShortcut(QKeySequence(viewerText("Ctrl+R")));
    actionRefresh->setStatusTip(viewerText("Refresh current file"));
}

void TAdminWebKitViewerPage::openFile(const QString &path)
{
    // An empty path loads nothing and leaves m_url as it was.
    if (path.isEmpty())
        return;
    openAddress(QStringLiteral("file:///") + path);
}

void TAdminWebKitViewerPage::openAddress(const QString &address)
{
    if (address.isEmpty())
        return;
    // Stored before loading so refresh and the address dialog reuse it.
    m_url = address;
    viewer->loadPage(m_url);
}

void TAdminWebKitViewerPage::open()
{
    emit selectWebKitViewerPage();
    openFile(velnor::ui::chooseOpenFile(this, viewerText("Open html file"), QString(),
                                        viewerText("HTML files (*.htm *.html);;All files (*.*)")));
}

void TAdminWebKitViewerPage::openUrl()
{
    emit selectWebKitViewerPage();
    bool ok = false;
    const QString address =
        QInputDialog::getText(this, viewerText("Enter a URL"), viewerText("URL:"), QLineEdit::Normal, m_url, &ok);
    // Cancelling leaves ok false, so nothing loads; an empty address is ignored by openAddress.
    if (ok)
        openAddress(address);
}

void TAdminWebKitViewerPage::refresh()
{
    emit selectWebKitViewerPage();
    // Until something has been opened m_url is empty, so refresh does nothing.
    if (!m_url.isEmpty())
        viewer->loadPage(m_url);
}

// The title is only marked for translation here, under the "TAdminPage" context.
VELNOR_REGISTER_ADMIN_PAGE(TAdminWebKitViewerPage, ADMIN_WEBKIT_VIEWER, "html_viewer",
                           QT_TRANSLATE_NOOP("TAdminPage", "Html Viewer"));
