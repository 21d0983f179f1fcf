/*
 * Shows the program's help pages in a page viewer under a row of navigation, zoom and print
 * buttons, keeping its own history of visited locations. Every visit goes through showPage, which
 * trims the forward history, records the location and calls load; Back and Forward only move
 * m_current and call load. load renders the page without its anchor, scrolls to the anchor, then
 * refreshes the title and the buttons. Clicked links come to followLink, which hands web and mail
 * links to the desktop and opens only pages that exist below the document root.
 */
#include "app/helpwindow.h"

#include "core/programsettings.h"
#include "runtime/course/lessonpage.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace helpwindow_detail {
// Cuts at the first '#': "main/home.html#intro" gives "main/home.html", and a location without '#'
// comes back unchanged.
QString withoutAnchor(const QString &location)
{
    const int hash = location.indexOf(QLatin1Char('#'));
    return hash < 0 ? location : location.left(hash);
}
} // namespace helpwindow_detail

THelpWindow::THelpWindow(const QString &documentRoot, const QString &contentsPage, QWidget *parent)
    : TVelnorShowForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint
                                  | Qt::WindowCloseButtonHint),
      m_documentRoot(documentRoot),
      m_contentsPage(contentsPage)
{
    setObjectName(QStringLiteral("THelpWindow"));
    // Placed once, then left where the user puts it.
    setProperty("no-adjust-size", true);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    btnContents = new QPushButton(buttons);
    btnContents->setObjectName(QStringLiteral("btnContents"));
    btnContents->setAutoDefault(false);
    row->addWidget(btnContents);
    // Each tool button gets the same style property and icon size and joins the row in call order,
    // so the order of the calls below sets the order on screen.
    auto tool = [&](QToolButton *&b, const char *name) {
        b = new QToolButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setProperty("style", QStringLiteral("btnTool"));
        b->setIconSize(QSize(20, 20));
        row->addWidget(b);
    };
    tool(btnPrevious, "btnPrevious");
    tool(btnNext, "btnNext");
    // The stretch pushes the zoom and print buttons to the right end of the row.
    row->addStretch(1);
    tool(btnZoomOut, "btnZoomOut");
    tool(btnZoomIn, "btnZoomIn");
    tool(btnPrint, "btnPrint");
    layout->addWidget(buttons);
    // The plain page: help pages hold text and pictures only, and its links are the window's to follow.
    page = new TLessonPage(this);
    page->setObjectName(QStringLiteral("page"));
    page->setFrameShape(QFrame::Box);
    page->setLineWidth(1);
    page->setMinimumSize(420, 300);
    layout->addWidget(page);
    applyButtonImages(this);
    connect(btnContents, &QPushButton::clicked, this, &THelpWindow::goContents);
    connect(btnPrevious, &QToolButton::clicked, this, &THelpWindow::goBack);
    connect(btnNext, &QToolButton::clicked, this, &THelpWindow::goForward);
    // With page as the context object, these connections end when the page is destroyed.
    connect(btnZoomIn, &QToolButton::clicked, page, [this] { page->zoomIn(); });
    connect(btnZoomOut, &QToolButton::clicked, page, [this] { page->zoomOut(); });
    connect(btnPrint, &QToolButton::clicked, page, &TLessonPage::pagePrint);
    connect(page, &QTextBrowser::anchorClicked, this, &THelpWindow::followLink);
    retranslate();
    updateButtons();
}

void THelpWindow::retranslate()
{
    btnContents->setText(tr("&Contents"));
    btnContents->setToolTip(tr("The contents of the help"));
    btnPrevious->setToolTip(tr("Back"));
    btnNext->setToolTip(tr("Forward"));
    btnZoomOut->setToolTip(tr("Smaller text"));
    btnZoomIn->setToolTip(tr("Larger text"));
    btnPrint->setToolTip(tr("Print this page"));
    // The page title goes into the window title only once a page has been shown; before the first
    // showPage the title names the program alone.
    if (m_current >= 0)
        setWindowTitle(tr("%1 Help - %2").arg(TProgramSettings::instance()->programName(), pageTitle()));
    else
        setWindowTitle(tr("%1 Help").arg(TProgramSettings::instance()->programName()));
}

QString THelpWindow::location() const
{
    return m_current < 0 ? QString() : helpwindow_detail::withoutAnchor(m_history.at(m_current));
}

QString THelpWindow::pageTitle() const
{
    return page->documentTitle();
}

void THelpWindow::showPage(const QString &location)
{
    // Pages after the current one are the forward history, which a new page replaces.
    while (m_history.size() > m_current + 1)
        m_history.removeLast();
    // The whole location, anchor included, is compared, so showing the current page again reloads
    // it without adding an entry. With history [A, B, C] at index 0, showPage(D) leaves [A, D] at
    // index 1.
    if (m_current < 0 || m_history.at(m_current) != location) {
        m_history.append(location);
        ++m_current;
    }
    load(location);
    // Size and position are set on the first show only. On a 1920 by 1040 free area the window
    // becomes min(860, 1728) = 860 wide and 1040 * 85 / 100 = 884 high. Without a primary screen a
    // 1024 by 768 area is assumed.
    if (!m_placed) {
        m_placed = true;
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        resize(qMin(860, free.width() * 9 / 10), free.height() * 85 / 100);
        positionOverParent(this, parentWidget());
    }
    show();
    raise();
    activateWindow();
}

void THelpWindow::load(const QString &location)
{
    page->loadPage(helpwindow_detail::withoutAnchor(location));
    // The fragment is read from the full location, so a page is loaded from its top first and then
    // scrolled.
    const QString anchor = QUrl(location).fragment();
    if (!anchor.isEmpty())
        page->scrollToAnchor(anchor);
    // Called after the load so that the window title picks up the new page's title.
    retranslate();
    updateButtons();
}

void THelpWindow::updateButtons()
{
    // Back needs an earlier entry. Forward needs a later one, which exists only after Back.
    btnPrevious->setEnabled(m_current > 0);
    btnNext->setEnabled(m_current >= 0 && m_current + 1 < m_history.size());
}

void THelpWindow::goBack()
{
    if (m_current <= 0)
        return;
    --m_current;
    load(m_history.at(m_current));
}

void THelpWindow::goForward()
{
    if (m_current + 1 >= m_history.size())
        return;
    ++m_current;
    load(m_history.at(m_current));
}

void THelpWindow::goContents()
{
    showPage(QStringLiteral("qrc") + m_documentRoot + m_contentsPage);
}

void THelpWindow::followLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QUrl root(QStringLiteral("qrc") + m_documentRoot + QLatin1Char('/'));
    // Relative links resolve against the current page, or against the root folder when nothing is
    // shown yet. From "qrc:/help/x/doc/main/home.html", "../intro/a.html#s" becomes
    // "qrc:/help/x/doc/intro/a.html#s".
    const QUrl target = (m_current < 0 ? root : QUrl(m_history.at(m_current))).resolved(url);
    // Only the collection's own pages; a link that leaves it, or leads nowhere, is not followed.
    if (target.scheme() != QLatin1String("qrc") || !target.path().startsWith(root.path())
        || !QFile::exists(QLatin1Char(':') + target.path())) {
        showWarningBox(this, windowTitle(), tr("This link leads to no page of the help: %1").arg(url.toString()));
        return;
    }
    // The resolved form, anchor included, goes into the history.
    showPage(target.toString());
}
