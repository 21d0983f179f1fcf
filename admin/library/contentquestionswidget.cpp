/*
 * A four-column tree of questions showing a type icon, a lock icon, HTML-drawn question text and
 * the question's ratings. setQuestions fills the rows through setChildValueItems and then looks up
 * each row's number in TContentQuestionList to set the icons, the lock tooltip and the level text.
 * sectionResized keeps the HTML delegate's text width equal to the question column so that wrapped
 * rows are measured again.
 */
#include "admin/library/contentquestionswidget.h"

#include "records/library/contentquestion.h"
#include "ui/buttonimages.h"
#include "uiwidgets/thtmldelegate.h"

#include <QHeaderView>
#include <QStringList>

TContentQuestionsWidget::TContentQuestionsWidget(QWidget *parent) : TTreeWidget(parent)
{
    m_lockIcon = TButtonImages::instance()->icon(QStringLiteral("btnLock"));
    m_htmlDelegate = new THtmlDelegate(4, this);
    m_iconDelegate = new TIconDelegate(this);
    // One icon delegate serves both the type and lock columns: 20×20 icons, centred horizontally,
    // with a top margin of 6.
    m_iconDelegate->alignment = Qt::AlignHCenter | Qt::AlignTop;
    m_iconDelegate->margins[0] = 0;
    m_iconDelegate->margins[1] = 6;
    m_iconDelegate->margins[2] = 0;
    m_iconDelegate->margins[3] = 0;
    m_iconDelegate->iconSize = QSize(20, 20);
    setColumnCount(4);
    setItemDelegateForColumn(colType, m_iconDelegate);
    setItemDelegateForColumn(colLocked, m_iconDelegate);
    setItemDelegateForColumn(colQuestion, m_htmlDelegate);
    connect(header(), &QHeaderView::sectionResized, this, &TContentQuestionsWidget::sectionResized);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Extended selection allows several rows to be selected, which multi-question deletion on the
    // list page relies on.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIndentation(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setWordWrap(true);
}

TContentQuestionsWidget::~TContentQuestionsWidget() = default;

void TContentQuestionsWidget::setupColumns(bool showLocked)
{
    setColumnHidden(colLocked, !showLocked);
    QTreeWidgetItem *h = headerItem();
    h->setText(colType, tr("Type"));
    h->setToolTip(colType, tr("Type"));
    h->setTextAlignment(colType, Qt::AlignCenter);
    h->setText(colLocked, QString());
    h->setToolTip(colLocked, tr("Locked"));
    h->setText(colQuestion, tr("Question"));
    h->setToolTip(colQuestion, tr("Question"));
    h->setText(colLevel, tr("Level"));
    h->setToolTip(colLevel, tr("Level"));
    h->setTextAlignment(colLevel, Qt::AlignCenter);
    QHeaderView *hv = header();
    hv->setStretchLastSection(false);
    // The style's default minimum (from the font) may exceed the fixed widths below.
    hv->setMinimumSectionSize(20);
    hv->setSectionResizeMode(colType, QHeaderView::Fixed);
    hv->resizeSection(colType, 40);
    hv->setSectionResizeMode(colLocked, QHeaderView::Fixed);
    hv->resizeSection(colLocked, 28);
    hv->setSectionResizeMode(colQuestion, QHeaderView::Stretch);
    hv->setSectionResizeMode(colLevel, QHeaderView::Fixed);
    hv->resizeSection(colLevel, 50);
}

void TContentQuestionsWidget::retranslateColumns()
{
    // Rebuilds the header texts while leaving the lock column as visible or hidden as it was.
    setupColumns(!isColumnHidden(colLocked));
}

void TContentQuestionsWidget::setQuestions(const TIntTextList &questions)
{
    setChildValueItems(questions, colQuestion);
    const bool lockShown = !isColumnHidden(colLocked);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        // A row whose number has no record gets no icons and an empty level text.
        const TContentQuestion *q = TContentQuestionList::findQuestion(itemValue(item));
        item->setIcon(colType, q ? q->typeIcon() : QIcon());
        // Lock icons and tooltips are only set while the lock column is shown.
        if (lockShown) {
            const bool locked = q && !q->isEditable();
            item->setIcon(colLocked, locked ? m_lockIcon : QIcon());
            item->setToolTip(colLocked, locked ? tr("This question cannot be edited.") : QString());
        }
        QStringList levels;
        if (q)
            for (int rating : q->editedRatings)
                levels << QString::number(rating);
        const QString text = levels.join(QLatin1Char(','));
        item->setText(colLevel, text);
        item->setTextAlignment(colLevel, Qt::AlignCenter);
        // A tooltip appears only with more than three levels; for example, ratings 1, 2, 3, 4 give
        // the text and tooltip "1,2,3,4".
        item->setToolTip(colLevel, levels.size() > 3 ? text : QString());
    }
}

void TContentQuestionsWidget::sectionResized(int logicalIndex, int, int newSize)
{
    if (logicalIndex != colQuestion)
        return;
    m_htmlDelegate->textWidth = newSize;
    const int rows = topLevelItemCount();
    if (rows > 0)
        dataChanged(indexFromItem(topLevelItem(0), colQuestion), indexFromItem(topLevelItem(rows - 1), colQuestion),
                    {Qt::SizeHintRole});
}

void TContentQuestionsWidget::showEvent(QShowEvent *e)
{
    // Both fixed columns are fitted before the base show event runs.
    fitColumnToHeader(colType);
    fitColumnToHeader(colLevel);
    TTreeWidget::showEvent(e);
}
