/*
 * Runs the preview window: a main window around a scroll area that holds the page container, with
 * actions for navigation, view modes, zoom, printing and PDF export. setOutput hands a preview
 * output to the container and loads page 1. Every navigation call ends in loadPage, which tells
 * the container what to show, scrolls, records the current page and refreshes the actions, the
 * page spin box and the status bar. Printing and PDF export either rerun the attached report to
 * the chosen device or replay the stored page pictures. Geometry, view mode, zoom and last
 * directory persist through QSettings.
 */
#include "reportkit/reportpreviewwindow.h"

#include "reportkit/report.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reportkit/reportprinteroutput.h"
#include "reportkit/reportutils.h"
#include "ui/filechooser.h"
#include "uidialogs/printdialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <memory>

namespace {

// The named picture from the resources, or the style's nearest standard icon when none is supplied.
QIcon previewIcon(const char *name, QStyle::StandardPixmap fallback)
{
    // Looks the name up under the resource images folder and falls back to the style's standard
    // icon when no such file exists.
    const QString path = QStringLiteral(":/images/") + QLatin1String(name);
    if (QFile::exists(path))
        return QIcon(path);
    return QApplication::style()->standardIcon(fallback);
}

// zoomChanged parses these texts back from their first three characters, so each text must start
// with its percentage.
const char *const kZoomItems[] = {"10 %",  "20 %",  "30 %",  "40 %",  "50 %",  "60 %",  "70 %",  "80 %",
                                  "90 %",  "100 %", "110 %", "120 %", "130 %", "140 %", "150 %", "160 %",
                                  "170 %", "180 %", "190 %", "200 %", "300 %", "400 %", "500 %"};

bool factorInRange(double factor)
{
    // These are the same bounds the page widget clamps its zoom to.
    return factor >= 0.1 && factor <= 7.0;
}

} // namespace

RKReportPreviewScrollArea::RKReportPreviewScrollArea(RKReportPreviewWindow *window)
    : QScrollArea(window), m_window(window)
{
}

void RKReportPreviewScrollArea::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const bool paged = m_window->viewMode() != RKReportPreviewPageContainer::ViewContinuous;
    // In single and double views, PageDown with the bar already at the bottom moves to the next
    // page and shows its top. PageUp at the top moves to the previous page and shows its bottom,
    // so paging runs on across pages.
    if (paged && event->key() == Qt::Key_PageDown && bar->value() == bar->maximum()) {
        m_window->nextPage(RKReportPreviewWindow::Top);
        return;
    }
    if (paged && event->key() == Qt::Key_PageUp && bar->value() == bar->minimum()) {
        m_window->prevPage(RKReportPreviewWindow::Bottom);
        return;
    }
    // Home scrolls to the page's top-left corner; End moves only the vertical bar, to its bottom.
    if (event->key() == Qt::Key_Home) {
        ensureVisible(0, 0);
        horizontalScrollBar()->setValue(0);
        bar->setValue(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        bar->setValue(bar->maximum());
        return;
    }
    QScrollArea::keyPressEvent(event);
}

RKReportPreviewWindow::RKReportPreviewWindow(QWidget *parent, Qt::WindowFlags flags, const QString &organisation,
                                             const QString &application)
    : QMainWindow(parent, flags), m_organisation(organisation), m_application(application)
{
    m_scrollArea = new RKReportPreviewScrollArea(this);
    m_container = new RKReportPreviewPageContainer(m_scrollArea);
    m_baseTitle = QStringLiteral("%1 %2 %3 preview").arg(QStringLiteral("RKReport"), RKReport::version(), QString());
    setWindowTitle(m_baseTitle);
    m_scrollArea->setBackgroundRole(QPalette::NoRole);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setWidget(m_container);
    setCentralWidget(m_scrollArea);
    // Actions and tool bars must exist before readSettings, because a stored double or continuous
    // view calls setViewMode, which checks an action and reaches loadPage and the page spin box.
    createActions();
    createMenus();
    createToolBars();
    statusBar()->showMessage(tr("Ready"));
    readSettings();
    m_scrollArea->ensureVisible(0, 0);
    // In continuous view, scrolling drives sliderMoved, which derives the current page from the
    // bar's position.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &RKReportPreviewWindow::sliderMoved);
    // With no output yet, every navigation action starts disabled.
    updateActions();
}

RKReportPreviewWindow::~RKReportPreviewWindow()
{
    // The container releases the output and its page widgets before the window deletes the output,
    // which it owns.
    m_container->setOutput(nullptr);
    delete m_output;
}

void RKReportPreviewWindow::createActions()
{
    // Every action is parented to the window; an empty icon text or tooltip leaves Qt's default in
    // place.
    const auto make = [this](const QString &text, const QString &iconText, const QString &tip, const QIcon &icon) {
        auto *action = new QAction(icon, text, this);
        if (!iconText.isEmpty())
            action->setIconText(iconText);
        if (!tip.isEmpty())
            action->setToolTip(tip);
        return action;
    };
    actionOpen = make(tr("Open report file"), QString(), QString(), previewIcon("fileopen.png", QStyle::SP_DialogOpenButton));
    actionOpen->setShortcut(QKeySequence(tr("Ctrl+O")));
    actionOpen->setStatusTip(tr("Open RKReport Intermediate report file"));
    // Open starts disabled, and nothing in this window enables it.
    actionOpen->setEnabled(false);
    connect(actionOpen, &QAction::triggered, this, &RKReportPreviewWindow::open);

    actionPrint = make(tr("Print the report"), tr("Print"), tr("Print"), previewIcon("printer.png", QStyle::SP_FileIcon));
    actionPrint->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_P));
    connect(actionPrint, &QAction::triggered, this, &RKReportPreviewWindow::activatePrint);
    actionPdf = make(tr("Print report to PDF file"), tr("PDF"), tr("Print to PDF file"),
                     previewIcon("pdf.png", QStyle::SP_DialogSaveButton));
    connect(actionPdf, &QAction::triggered, this, &RKReportPreviewWindow::activatePdf);
    actionSvg = make(tr("Print report to SVG files"), tr("SVG"), tr("Print to SVG files"),
                     previewIcon("svg.png", QStyle::SP_DriveFDIcon));
    connect(actionSvg, &QAction::triggered, this, &RKReportPreviewWindow::activateSvg);

    actionZoomIn = make(tr("Zoom in the page"), tr("Zoom in"), tr("Zoom in page"),
                        previewIcon("zoom_in.png", QStyle::SP_ArrowUp));
    actionZoomIn->setShortcut(QKeySequence(Qt::Key_Plus));
    connect(actionZoomIn, &QAction::triggered, this, &RKReportPreviewWindow::zoomPlus);
    actionZoomOut = make(tr("Zoom out page"), tr("Zoom out"), tr("Zoom out"),
                         previewIcon("zoom_out.png", QStyle::SP_ArrowDown));
    actionZoomOut->setShortcut(QKeySequence(Qt::Key_Minus));
    connect(actionZoomOut, &QAction::triggered, this, &RKReportPreviewWindow::zoomMinus);
    actionZoom1 = make(tr("Original page size"), tr("1:1"), tr("1:1 size"),
                       previewIcon("zoom.png", QStyle::SP_DesktopIcon));
    actionZoom1->setShortcut(QKeySequence(Qt::Key_0));
    connect(actionZoom1, &QAction::triggered, this, &RKReportPreviewWindow::zoom1);

    actionFirst = make(tr("First page"), tr("First"), tr("Go to first page"),
                       previewIcon("first.png", QStyle::SP_MediaSkipBackward));
    actionFirst->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Home));
    connect(actionFirst, &QAction::triggered, this, [this] { firstPage(Top); });
    actionPrevious = make(tr("Previous page"), tr("Previous"), tr("Go to previous page"),
                          previewIcon("previous.png", QStyle::SP_ArrowLeft));
    actionPrevious->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Left));
    connect(actionPrevious, &QAction::triggered, this, [this] { prevPage(Top); });
    actionNext = make(tr("Next page"), tr("Next"), tr("Go to next page"), previewIcon("next.png", QStyle::SP_ArrowRight));
    actionNext->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Right));
    connect(actionNext, &QAction::triggered, this, [this] { nextPage(Top); });
    actionLast = make(tr("Last page"), tr("Last"), tr("Go to final page"),
                      previewIcon("last.png", QStyle::SP_MediaSkipForward));
    actionLast->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_End));
    connect(actionLast, &QAction::triggered, this, [this] { lastPage(Top); });
    actionGoto = make(tr("Go to page..."), tr("Go to"), tr("Go to specified page"),
                      previewIcon("pagego.png", QStyle::SP_FileDialogContentsView));
    actionGoto->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_G));
    connect(actionGoto, &QAction::triggered, this, QOverload<>::of(&RKReportPreviewWindow::gotoPage));
    actionClose = make(tr("Close"), QString(), tr("Exit preview"), QIcon());
    actionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(actionClose, &QAction::triggered, this, &QWidget::close);
    actionNextReport = make(tr("Next report"), tr("Next report"), tr("Go to next report"),
                            previewIcon("nextreport.png", QStyle::SP_MediaSeekForward));
    connect(actionNextReport, &QAction::triggered, this, &RKReportPreviewWindow::nextReport);
    actionPrevReport = make(tr("Previous report"), tr("Previous report"), tr("Go to previous report"),
                            previewIcon("prevreport.png", QStyle::SP_MediaSeekBackward));
    connect(actionPrevReport, &QAction::triggered, this, &RKReportPreviewWindow::prevReport);

    actionSingle = make(tr("One page"), QString(), tr("One page mode"),
                        previewIcon("page_single.png", QStyle::SP_FileIcon));
    actionDouble = make(tr("Two pages"), QString(), tr("Two pages mode"),
                        previewIcon("page_double.png", QStyle::SP_FileDialogDetailedView));
    actionContinuous = make(tr("Continous"), QString(), tr("Continous mode"),
                            previewIcon("page_continous.png", QStyle::SP_FileDialogListView));
    // The exclusive group keeps one view mode checked, and its triggered signal routes the chosen
    // action to viewChange.
    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (QAction *action : {actionSingle, actionDouble, actionContinuous}) {
        action->setCheckable(true);
        m_viewGroup->addAction(action);
    }
    actionSingle->setChecked(true);
    connect(m_viewGroup, &QActionGroup::triggered, this, &RKReportPreviewWindow::viewChange);

    actionAbout = make(tr("&About"), QString(), QString(), QIcon());
    actionAbout->setStatusTip(tr("Show the application's About box"));
    connect(actionAbout, &QAction::triggered, this, &RKReportPreviewWindow::about);
    actionAboutQt = make(tr("About &Qt"), QString(), QString(), QIcon());
    actionAboutQt->setStatusTip(tr("Show the Qt library's About box"));
    connect(actionAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void RKReportPreviewWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addActions({actionOpen, actionPrint, actionPdf, actionSvg});
    file->addSeparator();
    file->addAction(actionClose);
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addActions({actionSingle, actionDouble, actionContinuous});
    view->addSeparator();
    view->addActions({actionZoom1, actionZoomIn, actionZoomOut});
    QMenu *navigate = menuBar()->addMenu(tr("&Navigate"));
    navigate->addActions({actionFirst, actionPrevious, actionNext, actionLast});
    navigate->addSeparator();
    navigate->addActions({actionNextReport, actionPrevReport});
    navigate->addSeparator();
    navigate->addAction(actionGoto);
    menuBar()->addSeparator();
    QMenu *help = menuBar()->addMenu(tr("&About"));
    help->addActions({actionAbout, actionAboutQt});
}

void RKReportPreviewWindow::createToolBars()
{
    const QSize iconSize(16, 16);
    m_fileToolBar = addToolBar(tr("File"));
    // The object names let saveState and restoreState identify the tool bars in the stored state.
    m_fileToolBar->setObjectName(QStringLiteral("tbFile"));
    m_fileToolBar->setIconSize(iconSize);
    m_fileToolBar->addActions({actionPrint, actionPdf, actionSvg});

    m_zoomCombo = new QComboBox(this);
    for (const char *item : kZoomItems)
        m_zoomCombo->addItem(tr(item));
    m_zoomCombo->setFocusPolicy(Qt::NoFocus);
    // Starts on the 100 % item, matching the container's initial scale of 1.0.
    m_zoomCombo->setCurrentIndex(m_zoomCombo->findText(tr("100 %")));
    connect(m_zoomCombo, QOverload<const QString &>::of(&QComboBox::activated), this,
            QOverload<const QString &>::of(&RKReportPreviewWindow::zoomChanged));
    m_viewToolBar = addToolBar(tr("View"));
    m_viewToolBar->setObjectName(QStringLiteral("tbView"));
    m_viewToolBar->setIconSize(iconSize);
    m_viewToolBar->addActions({actionZoomIn, actionZoomOut, actionZoom1});
    m_viewToolBar->addSeparator();
    m_viewToolBar->addWidget(m_zoomCombo);

    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setPrefix(tr("Page: "));
    m_pageSpin->setMinimum(1);
    m_pageSpin->setMinimumWidth(80);
    m_pageSpin->setFocusPolicy(Qt::ClickFocus);
    // Editing the spin box loads that page with its top shown; code that sets the value itself
    // blocks the signals so the page is not loaded twice.
    connect(m_pageSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            QOverload<int>::of(&RKReportPreviewWindow::loadPage));
    m_navigateToolBar = addToolBar(tr("Navigate"));
    m_navigateToolBar->setObjectName(QStringLiteral("tbNav"));
    m_navigateToolBar->setIconSize(iconSize);
    m_navigateToolBar->addActions({actionFirst, actionPrevious, actionNext, actionLast});
    m_navigateToolBar->addSeparator();
    m_navigateToolBar->addAction(actionGoto);
    m_navigateToolBar->addWidget(m_pageSpin);
    m_navigateToolBar->addActions({actionPrevReport, actionNextReport});
    m_navigateToolBar->addSeparator();
    m_navigateToolBar->addActions({actionSingle, actionDouble, actionContinuous});
    m_navigateToolBar->addSeparator();
    m_navigateToolBar->addAction(actionClose);
}

QSettings *RKReportPreviewWindow::newSettings() const
{
    // A named store needs both names; otherwise the default constructor falls back to the
    // application's organisation and application names. The caller owns the returned object.
    if (!m_organisation.isEmpty() && !m_application.isEmpty())
        return new QSettings(m_organisation, m_application);
    return new QSettings;
}

void RKReportPreviewWindow::setSettingsNames(const QString &organisation, const QString &application)
{
    m_organisation = organisation;
    m_application = application;
}

void RKReportPreviewWindow::readSettings()
{
    std::unique_ptr<QSettings> settings(newSettings());
    const QByteArray geometry = settings->value(QStringLiteral("preview/geometry")).toByteArray();
    // No stored geometry means a first start, so the window opens maximized. The state is restored
    // with version 0, the same version writeSettings saves with.
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
        restoreState(settings->value(QStringLiteral("preview/state")).toByteArray(), 0);
    } else {
        showMaximized();
    }
    m_lastDir = settings->value(QStringLiteral("preview/lastdir"), QStringLiteral(".")).toString();
    // -1 when nothing is stored, which leaves the single view that createActions checked.
    const int mode = settings->value(QStringLiteral("preview/viewmode"), -1).toInt();
    // The zoom is only read here; setOutput applies it once there are pages to scale.
    m_zoomLevel = settings->value(QStringLiteral("preview/zoomlevel"), 1.0).toDouble();
    if (mode == RKReportPreviewPageContainer::ViewContinuous)
        setViewContinous();
    else if (mode == RKReportPreviewPageContainer::ViewDouble)
        setViewDouble();
}

void RKReportPreviewWindow::writeSettings()
{
    std::unique_ptr<QSettings> settings(newSettings());
    settings->setValue(QStringLiteral("preview/geometry"), saveGeometry());
    settings->setValue(QStringLiteral("preview/state"), saveState(0));
    settings->setValue(QStringLiteral("preview/lastdir"), m_lastDir);
    // The view mode and scale are read from the container, so they match what is on screen.
    settings->setValue(QStringLiteral("preview/viewmode"), m_container->viewMode());
    settings->setValue(QStringLiteral("preview/zoomlevel"), m_container->scale());
}

void RKReportPreviewWindow::setOutput(RKReportPreviewOutput *output)
{
    // Replacing the output deletes the previous one, which the window owns; passing the same
    // output again only reloads it.
    if (m_output != output) {
        m_container->setOutput(nullptr);
        delete m_output;
    }
    m_output = output;
    m_container->setOutput(output);
    const int pages = pageCount();
    // With zero pages the maximum stays 1 and the suffix reads "/0". Signals are blocked so that
    // clamping the value does not start loadPage.
    m_pageSpin->blockSignals(true);
    m_pageSpin->setMaximum(qMax(1, pages));
    m_pageSpin->setSuffix(QStringLiteral("/%1").arg(pages));
    m_pageSpin->blockSignals(false);
    m_currentReport = 1;
    // Loading page 1 also resets the current page for the new output.
    loadPage(1, Top);
    // The container rebuilt its pages at scale 1, so a stored zoom is applied afterward; a stored
    // value out of range is ignored.
    if (m_zoomLevel != 1.0 && factorInRange(m_zoomLevel)) {
        m_container->setScale(m_zoomLevel);
        updateZoomBox();
    }
}

int RKReportPreviewWindow::exec()
{
    show();
    // A local event loop makes the window act like a modal call: closeEvent exits the loop with 0,
    // which exec then returns.
    QEventLoop loop;
    m_loop = &loop;
    const int code = loop.exec();
    m_loop = nullptr;
    return code;
}

int RKReportPreviewWindow::pageCount() const
{
    return m_output ? m_output->pages().size() : 0;
}

int RKReportPreviewWindow::reportCount() const
{
    return m_output ? m_output->reportStartPages().size() : 0;
}

int RKReportPreviewWindow::viewMode() const
{
    return m_container->viewMode();
}

void RKReportPreviewWindow::setZoom(double factor)
{
    if (!factorInRange(factor))
        return;
    m_container->setScale(factor);
    updateZoomBox();
}

void RKReportPreviewWindow::setViewMode(int page, int mode)
{
    m_container->setViewMode(mode);
    QAction *action = mode == RKReportPreviewPageContainer::ViewDouble       ? actionDouble
                      : mode == RKReportPreviewPageContainer::ViewContinuous ? actionContinuous
                                                                             : actionSingle;
    action->setChecked(true);
    loadPage(page);
}

void RKReportPreviewWindow::loadPage(int page, int position)
{
    if (!m_output)
        return;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // Single and double views swap page contents into their fixed widgets and then scroll.
    // Continuous view keeps every widget and scrolls to the widget of the page, with 50-pixel
    // margins.
    if (m_container->viewMode() != RKReportPreviewPageContainer::ViewContinuous) {
        m_container->showPage(page);
        // A position other than Top or Bottom leaves the scroll bar where it is.
        if (position == Bottom)
            bar->setValue(bar->maximum());
        else if (position == Top)
            m_scrollArea->ensureVisible(0, 0);
    } else if (page == 1) {
        bar->setValue(bar->minimum());
    } else if (RKReportPreviewPage *widget = m_container->pageWidget(page - 1)) {
        m_scrollArea->ensureWidgetVisible(widget, 50, 50);
    }
    m_currentPage = page;
    updateActions();
}

void RKReportPreviewWindow::loadPage(int page)
{
    loadPage(page, Top);
}

void RKReportPreviewWindow::nextPage(int position)
{
    // The bounds stop at the last and first page, so these calls do nothing at the ends.
    if (m_currentPage < pageCount())
        loadPage(m_currentPage + 1, position);
}

void RKReportPreviewWindow::prevPage(int position)
{
    if (m_currentPage > 1)
        loadPage(m_currentPage - 1, position);
}

void RKReportPreviewWindow::firstPage(int position)
{
    loadPage(1, position);
}

void RKReportPreviewWindow::lastPage(int position)
{
    // With no pages this loads page 0, which showPage treats as outside and blanks.
    loadPage(pageCount(), position);
}

void RKReportPreviewWindow::gotoPage()
{
    bool ok = false;
    // The range runs from 1 to the page count, and at least to 1 so the dialog always gets a valid
    // range.
    const int page =
        QInputDialog::getInt(this, tr("Go to page"), tr("Page number:"), 1, 1, qMax(1, pageCount()), 1, &ok);
    if (ok)
        loadPage(page, Top);
}

void RKReportPreviewWindow::gotoPage(int page)
{
    if (page >= 1 && page <= pageCount())
        loadPage(page, Top);
}

void RKReportPreviewWindow::nextReport()
{
    if (m_currentReport < reportCount()) {
        // reportStartPages holds each report's first page number and m_currentReport counts from
        // 1, so index m_currentReport is the next report's start. With starts 1, 4, 9 and report 1
        // current, page 4 loads and report 2 becomes current.
        loadPage(m_output->reportStartPages().at(m_currentReport), Top);
        ++m_currentReport;
        // loadPage refreshed the actions before the increment, so they are refreshed again here.
        updateActions();
    }
}

void RKReportPreviewWindow::prevReport()
{
    if (m_currentReport > 1) {
        // Decrementing first lets the action refresh in loadPage see the new report: from report 3
        // with starts 1, 4, 9 it moves to report 2 at page 4.
        --m_currentReport;
        loadPage(m_output->reportStartPages().at(m_currentReport - 1), Top);
    }
}

void RKReportPreviewWindow::sliderMoved(int value)
{
    if (m_container->viewMode() != RKReportPreviewPageContainer::ViewContinuous)
        return;
    const int maximum = m_scrollArea->verticalScrollBar()->maximum();
    const int pages = pageCount();
    // Estimates the page from the bar's share of its range. Value 500 of maximum 1000 with 10
    // pages gives 500 * 10 / 1000 + 1 = 6; at the maximum the result 11 is clamped to 10. The
    // 64-bit product keeps large values from overflowing.
    int page = maximum == 0 ? 1 : int(qint64(value) * pages / maximum) + 1;
    page = qMin(page, qMax(1, pages));
    m_currentPage = page;
    // The spin box is updated with its signals blocked, since its valueChanged would call loadPage
    // and scroll again.
    m_pageSpin->blockSignals(true);
    m_pageSpin->setValue(page);
    m_pageSpin->blockSignals(false);
    updateActions();
}

void RKReportPreviewWindow::updateActions()
{
    const bool has = m_output != nullptr;
    const int pages = pageCount();
    actionFirst->setEnabled(has && m_currentPage > 1);
    actionPrevious->setEnabled(has && m_currentPage > 1);
    actionNext->setEnabled(has && m_currentPage < pages);
    actionLast->setEnabled(has && m_currentPage < pages);
    // Report navigation depends only on the current report, not on the page.
    actionNextReport->setEnabled(has && m_currentReport < reportCount());
    actionPrevReport->setEnabled(has && m_currentReport > 1);
    statusBar()->showMessage(tr("Page: %1/%2").arg(m_currentPage).arg(pages));
    // Set with signals blocked so the spin box does not call loadPage back.
    if (m_pageSpin->value() != m_currentPage) {
        m_pageSpin->blockSignals(true);
        m_pageSpin->setValue(m_currentPage);
        m_pageSpin->blockSignals(false);
    }
}

void RKReportPreviewWindow::applyZoomFactor(double factor)
{
    if (!factorInRange(factor))
        return;
    m_container->setScale(factor);
    updateZoomBox();
}

void RKReportPreviewWindow::zoomChanged(const QString &text)
{
    bool ok = false;
    // "100 %" gives "100", and "50 %" gives "50 ", which trims to 50 and a factor of 0.5.
    const int percent = text.left(3).trimmed().toInt(&ok);
    if (ok)
        applyZoomFactor(percent / 100.0);
}

void RKReportPreviewWindow::zoomChanged(int percent)
{
    applyZoomFactor(percent / 100.0);
}

void RKReportPreviewWindow::zoomPlus()
{
    // The pages clamp the result to 0.1-7.0, so zooming in at 7.0 stays at 7.0.
    m_container->setScale(m_container->scale() + 0.1);
    updateZoomBox();
}

void RKReportPreviewWindow::zoomMinus()
{
    m_container->setScale(m_container->scale() - 0.1);
    updateZoomBox();
}

void RKReportPreviewWindow::zoom1()
{
    m_container->setScale(1.0);
    updateZoomBox();
}

void RKReportPreviewWindow::updateZoomBox()
{
    const QString text = QString::number(m_container->scale() * 100, 'f', 0) + QStringLiteral(" %");
    // A scale with no matching item, such as 3.5 giving "350 %", makes findText return -1, which
    // clears the combo box's current item.
    m_zoomCombo->setCurrentIndex(m_zoomCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void RKReportPreviewWindow::setViewSingle()
{
    // Switching views keeps the current page.
    setViewMode(m_currentPage, RKReportPreviewPageContainer::ViewSingle);
}

void RKReportPreviewWindow::setViewDouble()
{
    setViewMode(m_currentPage, RKReportPreviewPageContainer::ViewDouble);
}

void RKReportPreviewWindow::setViewContinous()
{
    setViewMode(m_currentPage, RKReportPreviewPageContainer::ViewContinuous);
}

void RKReportPreviewWindow::viewChange(QAction *action)
{
    if (action == actionSingle)
        setViewSingle();
    else if (action == actionDouble)
        setViewDouble();
    else if (action == actionContinuous)
        setViewContinous();
}

QString RKReportPreviewWindow::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void RKReportPreviewWindow::setCurrentFile(const QString &fileName)
{
    setWindowModified(false);
    setWindowTitle(tr("%1 - %2").arg(strippedName(fileName), m_baseTitle));
}

QString RKReportPreviewWindow::defaultFileName(const QString &extension) const
{
    return proposedReportFile(m_lastDir, m_fileBaseName, extension);
}

void RKReportPreviewWindow::setupPrinter(QPrinter *printer) const
{
    if (!m_output)
        return;
    const RKReportOptions &o = m_output->options();
    // Orientation 0 is portrait and any other value is landscape. Full-page mode puts the
    // painter's origin at the corner of the paper.
    printer->setPageOrientation(o.orientation() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer->setPageSize(RKReportPrinterOutput::pageSizeOf(o));
    printer->setFullPage(true);
}

void RKReportPreviewWindow::printPages(QPrinter *printer)
{
    if (!m_output)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // Only a PageRange selection limits the pages; page numbers count from 1, as the dialog shows
    // them.
    const bool range = printer->printRange() == QPrinter::PageRange;
    bool first = true;
    for (int i = 0; i < m_output->pages().size(); ++i) {
        const int page = i + 1;
        if (range && (page < printer->fromPage() || page > printer->toPage()))
            continue;
        // A new sheet starts before each printed page except the first, so skipped pages use no
        // sheets.
        if (!first)
            printer->newPage();
        first = false;
        QPicture picture;
        // A page whose bytes fail to load still takes its sheet, which stays blank.
        if (loadPictureData(picture, m_output->pages().at(i)))
            painter.drawPicture(0, 0, picture);
    }
    painter.end();
}

void RKReportPreviewWindow::connectProgressDialog(QProgressDialog *dialog)
{
    if (!dialog)
        return;
    dialog->setLabelText(tr("Printing report..."));
    dialog->setWindowModality(Qt::WindowModal);
    // Without a report, only the label and the modality are set.
    if (!m_report)
        return;
    connect(m_report, &RKReport::dataRowCount, dialog, &QProgressDialog::setMaximum);
    connect(m_report, QOverload<int>::of(&RKReport::dataRowProgress), dialog, &QProgressDialog::setValue);
    connect(m_report, QOverload<const QString &>::of(&RKReport::pageProgress), dialog, &QProgressDialog::setLabelText);
    // Cancelling the dialog cancels the report run.
    connect(dialog, &QProgressDialog::canceled, m_report, &RKReport::cancel);
}

void RKReportPreviewWindow::activatePrint()
{
    // With a report attached, printing reruns it straight to the printer, and runPrinterDone is
    // emitted only when the run succeeds.
    if (m_report) {
        m_report->reset(false);
        m_report->runReportToPrinter(1, m_showPrintDialog, this, m_printerName);
        m_printed = m_report->succeeded();
        if (m_printed)
            emit runPrinterDone();
        return;
    }
    // Without a report, the stored pictures are replayed on a high-resolution printer; a rejected
    // dialog prints nothing and leaves m_printed unchanged.
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printerName.isEmpty())
        printer.setPrinterName(m_printerName);
    setupPrinter(&printer);
    if (m_showPrintDialog) {
        std::unique_ptr<TPrintDialog> dialog(TPrintDialog::create(&printer, this));
        if (dialog->exec() != QDialog::Accepted)
            return;
    }
    printPages(&printer);
    m_printed = true;
}

void RKReportPreviewWindow::activatePdf()
{
    const QString fileName = velnor::ui::chooseSaveFile(this, tr("Save PDF File"), defaultFileName(QStringLiteral("pdf")),
                                                          tr("Pdf files (*.pdf)"));
    // Nothing is written when the chosen name is empty.
    if (fileName.isEmpty())
        return;
    writePdf(fileName);
}

void RKReportPreviewWindow::writePdf(const QString &fileName)
{
    // The window is disabled while the PDF is produced, and closeEvent refuses to close it during
    // that time.
    setEnabled(false);
    // The folder is remembered for the next proposed file name and is saved with the settings.
    m_lastDir = QFileInfo(fileName).absolutePath();
    if (m_report) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_report->reset(false);
        m_report->runReportToPDF(fileName);
        QApplication::restoreOverrideCursor();
        m_pdfWritten = m_report->succeeded();
        if (m_pdfWritten)
            emit runPdfDone();
    } else {
        // Without a report, the stored pictures are replayed into a PDF printer at screen
        // resolution.
        QPrinter printer(QPrinter::ScreenResolution);
        setupPrinter(&printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printPages(&printer);
        m_pdfWritten = true;
    }
    setEnabled(true);
}

void RKReportPreviewWindow::about()
{
    QMessageBox::about(this, tr("About"), tr("Report Preview") + QLatin1Char('\n') + RKReport::info());
}

void RKReportPreviewWindow::open()
{
    velnor::ui::chooseOpenFile(this, QString());
}

bool RKReportPreviewWindow::save()
{
    if (!m_currentFileName.isEmpty())
        return true;
    return saveAs();
}

bool RKReportPreviewWindow::saveAs()
{
    return !velnor::ui::chooseSaveFile(this, QString()).isEmpty();
}

void RKReportPreviewWindow::documentWasModified()
{
    setWindowModified(true);
}

void RKReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the close while the window is disabled keeps it and its output alive during a PDF
    // run.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    writeSettings();
    QMainWindow::closeEvent(event);
    // Ends the local loop of exec, which then returns 0.
    if (m_loop)
        m_loop->exit(0);
}

void RKReportPreviewWindow::showEvent(QShowEvent *event)
{
    // Set before every show, so the window appears non-modal whatever modality it was given
    // before.
    setWindowModality(Qt::NonModal);
    QMainWindow::showEvent(event);
}
