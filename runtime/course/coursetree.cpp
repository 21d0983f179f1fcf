/*
 * Builds the course navigator window: a headerless tree with four columns per entry of a
 * TCourseRunnerState, holding the attempted mark, the number, HTML text and the outcome icon.
 * setRunner creates the rows. updateEntriesInTree, run shortly after that and on every refresh,
 * copies text, icons and enabled state from the runner. Clicking an enabled row other than the
 * current one emits entryActivated; any other click brings the entry window forward. Visibility
 * follows the checkable navigator action: toggling animates windowOpacity, the window hides when a
 * fade-out ends with the action unchecked, and closing only unchecks the action.
 */
#include "runtime/course/coursetree.h"

#include "runtime/course/courserunnerstate.h"
#include "ui/buttonimages.h"
#include "uiwidgets/thtmldelegate.h"
#include "uiwidgets/ttreewidget.h"
#include "ui/windowflagshelper.h"

#include <QAction>
#include <QtWidgets/QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The status icon of an entry by its outcome: not started, not passed, done, timed out.
QIcon statusIcon(const QWidget *w, int outcome)
{
    // Outcomes 3 and 4 share the critical icon, and any other value gets an empty icon.
    switch (outcome) {
    case 1:
        return w->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case 2:
        return w->style()->standardIcon(QStyle::SP_DialogApplyButton);
    case 3:
    case 4:
        return w->style()->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return QIcon();
    }
}

} // namespace

// The animation drives this window's windowOpacity property, which is how the navigator fades.
TCourseTree::TCourseTree(QWidget *parent) : QWidget(parent), m_animation(this, "windowOpacity")
{
    setObjectName(QStringLiteral("CourseTree"));
    resize(300, 400);
    setMinimumWidth(300);
    m_flags = new TWindowFlagsHelper(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                               | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_entryTree = new TTreeWidget(this);
    m_entryTree->setObjectName(QStringLiteral("entryTree"));
    // The label is never seen, because setupColumns hides the header.
    m_entryTree->setHeaderLabels({QStringLiteral("1")});
    m_entryTree->setFocusPolicy(Qt::NoFocus);
    m_entryTree->setFrameShape(QFrame::NoFrame);
    m_entryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryTree->setRootIsDecorated(false);
    m_entryTree->setItemsExpandable(false);
    m_entryTree->setExpandsOnDoubleClick(false);
    layout->addWidget(m_entryTree);
    setWindowTitle(tr("Course Navigator"));

    // When the button images give no attempted icon, the standard apply icon stands in.
    if (TButtonImages *images = TButtonImages::instance())
        m_attemptedIcon = images->icon(QStringLiteral("btnAttempted"));
    if (m_attemptedIcon.isNull())
        m_attemptedIcon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    connect(&m_animation, &QPropertyAnimation::finished, this, &TCourseTree::courseNavAnimFinished);
    m_navigatorAction = new QAction(this);
    m_navigatorAction->setCheckable(true);
    // Starting checked matches a navigator that is shown; each later toggle runs
    // courseNavVisToggled.
    m_navigatorAction->setChecked(true);
    if (TButtonImages *images = TButtonImages::instance())
        images->setActionIcon(m_navigatorAction, QStringLiteral("btnNavigator"));
    connect(m_navigatorAction, &QAction::toggled, this, &TCourseTree::courseNavVisToggled);
    m_delegate = new THtmlDelegate(2, this);
    // One delegate draws both the number column and the text column.
    m_entryTree->setItemDelegateForColumn(1, m_delegate);
    m_entryTree->setItemDelegateForColumn(2, m_delegate);
    // An entry's text wraps within its column ("Key Signatures - Score: 3/3" in a narrow list): the rows
    // are measured at the width the text is drawn in, so a second line gets its height.
    connect(m_entryTree->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Only the stretching text column sets the wrap width.
        if (section != 2)
            return;
        // For example, a focus margin of 1 gives 4 pixels of margins, so a 204-pixel section wraps
        // at 200; qMax keeps the width at least 1.
        const int margins = 2 * (m_entryTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_entryTree) + 1);
        m_delegate->textWidth = qMax(1, size - margins);
        // Row heights are not uniform, so the layout must be redone for rows to take their new
        // wrapped height.
        m_entryTree->doItemsLayout();
    });
    connect(m_entryTree, &QTreeWidget::itemClicked, this, &TCourseTree::on_entryTree_itemClicked);
    // Column 2 must stretch for the width handler to receive its resizes.
    setupColumns();
}

TCourseTree::~TCourseTree() = default;

void TCourseTree::setupColumns()
{
    m_entryTree->setColumnCount(4);
    m_entryTree->setIconSize(QSize(m_iconSize, m_iconSize));
    m_entryTree->setUniformRowHeights(false);
    QHeaderView *header = m_entryTree->header();
    header->hide();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(10);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    // The icon columns are fixed at the icon size; the number column fits its contents and the
    // text column takes the rest.
    header->resizeSection(0, m_iconSize);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    header->resizeSection(3, m_iconSize);
}

void TCourseTree::setRunner(TCourseRunnerState *runner)
{
    m_runner = runner;
    // fillEntries does nothing without a course, so the tree keeps its old rows in that case.
    fillEntries();
    m_runnerGiven = true;
    m_navigatorOn = true;
}

void TCourseTree::fillEntries()
{
    if (!m_runner || !m_runner->course)
        return;
    m_updating = true;
    m_entryTree->clear();
    m_currentItem = nullptr;
    // The column setup is applied again after each clear.
    setupColumns();
    setWindowTitle(m_runner->course->COURSE_NAME);
    // Row i-1 stands for entry i; the number column shows the 1-based number.
    for (int i = 1; i <= m_runner->entryCount; ++i) {
        auto *item = new QTreeWidgetItem(m_entryTree);
        item->setText(1, QString::number(i));
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    m_entryTree->expandAll();
    m_updating = false;
    // Text, icons and enabled state arrive 10 ms later; until then the rows show only their
    // numbers.
    QTimer::singleShot(10, this, &TCourseTree::updateEntriesInTree);
}

void TCourseTree::updateEntriesInTree()
{
    if (!m_runner)
        return;
    m_updating = true;
    // c and h are 1-based entry numbers, while i below is a 0-based row index.
    const int c = m_runner->currentEntryNum;
    const int h = m_runner->furthestEntryNum;
    for (int i = 0; i < m_entryTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_entryTree->topLevelItem(i);
        QString text;
        QIcon icon;
        m_runner->entryTreeItem(i, text, icon);
        const TCourseRunnerEntry *e = m_runner->entryAt(i + 1);
        const int outcome = e ? e->outcome() : 0;
        item->setIcon(3, statusIcon(this, outcome));
        item->setText(2, text);
        item->setToolTip(2, text.size() > 20 ? text : QString());
        // With current 3 and furthest 2, rows 0 and 1 (entries 1 and 2) and row 2 (the current
        // entry) are enabled and later rows are disabled.
        const bool reached = i < h || i == c - 1;
        item->setFlags(reached ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
        // The attempted mark goes only on rows reached before, other than the current one, whose
        // outcome is 2.
        item->setIcon(0, (i < h && i != c - 1 && outcome == 2) ? m_attemptedIcon : QIcon());
    }
    selectCurrent();
    m_updating = false;
}

void TCourseTree::selectCurrent()
{
    if (!m_runner)
        return;
    const int c = m_runner->currentEntryNum;
    // A current entry number below 1 selects the first row; a number past the end leaves no
    // current item.
    m_currentItem = m_entryTree->topLevelItem(c < 1 ? 0 : c - 1);
    if (!m_currentItem)
        return;
    m_entryTree->setCurrentItem(m_currentItem);
    // The tree scrolls only while the window is visible.
    if (!isHidden())
        m_entryTree->scrollToItem(m_currentItem, QAbstractItemView::PositionAtCenter);
}

void TCourseTree::refresh(bool busy)
{
    updateEntriesInTree();
    // A disabled tree also makes the click handler ignore clicks.
    m_entryTree->setEnabled(!busy);
}

void TCourseTree::runnerChanged(bool busy)
{
    refresh(busy);
}

void TCourseTree::retranslate()
{
    setWindowTitle(tr("Course Navigator"));
    updateEntriesInTree();
}

void TCourseTree::on_entryTree_itemClicked(QTreeWidgetItem *item)
{
    if (!m_entryTree->isEnabled() || !item)
        return;
    // A row must be both enabled and selectable to jump to it.
    const bool usable = (item->flags() & Qt::ItemIsEnabled) && (item->flags() & Qt::ItemIsSelectable);
    if (usable && m_runner && m_runner->course) {
        const int k = m_entryTree->indexOfTopLevelItem(item);
        // The row index plus one is the entry number; clicking the current row falls through to
        // bringing the entry window forward.
        if (k + 1 != m_runner->currentEntryNum) {
            emit entryActivated(k + 1);
            return;
        }
    }
    if (m_runner) {
        m_runner->activateEntryWindow();
        // Clicking a disabled row puts the selection back on the current entry.
        if (!usable)
            selectCurrent();
    }
}

void TCourseTree::courseNavVisToggled(bool visible)
{
    if (m_navigatorAction)
        m_navigatorAction->setToolTip(visible ? tr("Click to hide Course Navigator") : tr("Click to show Course Navigator"));
    // Stopping first lets a new fade start from the present opacity; a fade-out reversed at 0.4
    // fades in from 0.4 to 1 over 250 ms.
    m_animation.stop();
    if (visible) {
        show();
        m_animation.setDuration(250);
        m_animation.setStartValue(windowOpacity());
        m_animation.setEndValue(1.0);
    } else {
        m_animation.setDuration(500);
        m_animation.setStartValue(windowOpacity());
        m_animation.setEndValue(0.0);
    }
    m_animation.start();
}

void TCourseTree::courseNavAnimFinished()
{
    // A fade-out that was reversed before it ended leaves the action checked, so the window is not
    // hidden.
    if (m_navigatorAction && !m_navigatorAction->isChecked()) {
        hide();
        emit closed();
    }
}

void TCourseTree::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open; unchecking the action starts the fade-out, whose
    // end hides the window and emits closed.
    event->ignore();
    if (m_navigatorAction)
        m_navigatorAction->setChecked(false);
}

void TCourseTree::showEvent(QShowEvent *event)
{
    m_shown = true;
    QWidget::showEvent(event);
}
