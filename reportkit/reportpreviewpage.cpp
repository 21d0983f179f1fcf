/*
 * Converts page pictures to and from bytes and shows them in widgets. The container asks the
 * preview output for page bytes and sizes, builds one page widget for each page it shows and
 * positions the widgets. Each page widget sizes itself from the page size in mm and its zoom, and
 * loads its bytes into a QPicture on every paint. Zoom goes through the container, which passes
 * the factor to every page and reads the clamped result back.
 */
#include "reportkit/reportpreviewpage.h"

#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportunitconverter.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>

#include <algorithm>

bool loadPictureData(QPicture &picture, const QByteArray &bytes)
{
    // QBuffer takes a non-const QByteArray, so a local copy is read and the caller's bytes are
    // left alone.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return picture.load(&buffer);
}

bool savePictureData(QPicture &picture, QByteArray &bytes)
{
    // A null picture saves as empty bytes, which paintEvent draws as a blank page.
    if (picture.isNull()) {
        bytes.clear();
        return true;
    }
    // What QPicture::save writes is the picture's data as it stands: one copy of exactly its size, not
    // a buffer grown while writing (a long report keeps thousands of pages).
    bytes = QByteArray(picture.data(), int(picture.size()));
    return true;
}

// ---- page

RKReportPreviewPage::RKReportPreviewPage(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::NoRole);
}

void RKReportPreviewPage::setPageSize(const QSizeF &mm)
{
    m_pageWidth = mm.width();
    m_pageHeight = mm.height();
    // Reapplies the current zoom so the widget's fixed size follows the new page size.
    setScale(m_scale);
}

double RKReportPreviewPage::setScale(double factor)
{
    // A factor of 9 is clamped to 7.0 and 0.05 to 0.1; a default-constructed converter then turns
    // the scaled page size in mm into pixels.
    const double clamped = std::max(0.1, std::min(7.0, factor));
    const RKReportUnitConverter converter;
    const int width = converter.mmToPixel(m_pageWidth * clamped);
    const int height = converter.mmToPixel(m_pageHeight * clamped);
    setFixedSize(width + 5, height + 5);
    m_scale = clamped;
    return clamped;
}

void RKReportPreviewPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit pageDoubleClicked(event->pos());
}

void RKReportPreviewPage::keyPressEvent(QKeyEvent *event)
{
    // The R key is accepted and handled here, so it does not pass on to parent widgets.
    if (event->key() == Qt::Key_R) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RKReportPreviewPage::paintEvent(QPaintEvent *)
{
    QPicture picture;
    // The picture is decoded from bytes on every repaint; empty or unreadable bytes leave only the
    // white page inside its gray frame.
    const bool loaded = !m_pictureData.isEmpty() && loadPictureData(picture, m_pictureData);
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    painter.setPen(Qt::black);
    if (loaded) {
        // Scaling the painter, not the picture, lets the same bytes draw at every zoom.
        painter.scale(m_scale, m_scale);
        painter.drawPicture(0, 0, picture);
    }
}

// ---- container

RKReportPreviewPageContainer::RKReportPreviewPageContainer(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::NoRole);
}

int RKReportPreviewPageContainer::outputPageCount() const
{
    return m_output ? m_output->pages().size() : 0;
}

void RKReportPreviewPageContainer::setOutput(RKReportPreviewOutput *output)
{
    if (output == m_output)
        return;
    m_output = output;
    rebuildPages(true);
}

void RKReportPreviewPageContainer::setViewMode(int mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    // rebuildPages resets the scale to 1, so the previous zoom is saved here and put back.
    // setScale lays the pages out itself, but at 1.0 it would return early, so layoutPages runs
    // directly instead.
    const double kept = m_scale;
    rebuildPages(false);
    if (kept != 1.0)
        setScale(kept);
    else
        layoutPages();
}

void RKReportPreviewPageContainer::rebuildPages(bool relayout)
{
    qDeleteAll(m_pages);
    m_pages.clear();
    m_scale = 1.0;
    if (!m_output)
        return;
    const int available = outputPageCount();
    int count = 0;
    // Continuous view makes a widget for every page. Single and double views fill their one or two
    // widgets from the first pages, and showPage swaps other pages in later. An unknown mode makes
    // no widgets.
    switch (m_viewMode) {
    case ViewSingle:
        count = 1;
        break;
    case ViewDouble:
        count = 2;
        break;
    case ViewContinuous:
        count = available;
        break;
    default:
        break;
    }
    // A report shorter than the view, such as one page in double view, gets only as many widgets
    // as it has pages.
    count = std::min(count, available);
    for (int i = 0; i < count; ++i) {
        auto *page = new RKReportPreviewPage(this);
        m_pages.append(page);
        page->setPageSize(m_output->pageSize(i + 1));
        page->setPictureData(m_output->page(i));
        page->show();
    }
    if (relayout)
        layoutPages();
}

void RKReportPreviewPageContainer::layoutPages()
{
    if (m_pages.isEmpty())
        return;
    if (m_viewMode == ViewSingle) {
        RKReportPreviewPage *page = m_pages.first();
        resize(page->width() + m_leftMargin + m_rightMargin, page->height() + m_topMargin + m_bottomMargin);
        page->move(m_leftMargin, m_topMargin);
        return;
    }
    if (m_viewMode != ViewDouble && m_viewMode != ViewContinuous)
        return;
    int x = m_leftMargin;
    int y = m_topMargin;
    int across = 0;
    // Double view places pages side by side and continuous view stacks them. Two pages 200 pixels
    // wide in double view put x at 20, 230 and then 440, so the container becomes 460 wide.
    for (RKReportPreviewPage *page : qAsConst(m_pages)) {
        page->move(x, y);
        if (m_viewMode == ViewDouble) {
            x += page->width() + m_spacing;
            across = std::max(across, page->height());
        } else {
            y += page->height() + m_spacing;
            across = std::max(across, page->width());
        }
    }
    if (m_viewMode == ViewDouble)
        resize(x + m_rightMargin, m_topMargin + across + m_bottomMargin);
    else
        resize(m_leftMargin + across + m_rightMargin, y + m_bottomMargin);
}

void RKReportPreviewPageContainer::setScale(double factor)
{
    if (m_pages.isEmpty() || factor == m_scale)
        return;
    for (RKReportPreviewPage *page : qAsConst(m_pages))
        page->setScale(factor);
    // The pages clamp the factor, so the scale is read back from them: asking for 7.1 leaves 7.0.
    m_scale = m_pages.first()->scale();
    layoutPages();
}

void RKReportPreviewPageContainer::showPage(int number)
{
    if (m_viewMode != ViewSingle && m_viewMode != ViewDouble)
        return;
    const int count = outputPageCount();
    for (int i = 0; i < m_pages.size(); ++i) {
        RKReportPreviewPage *page = m_pages.at(i);
        // In double view, widget i shows page number + i; showing page 5 of 5 hides the second
        // widget and clears its bytes.
        const int shown = number + i;
        if (shown < 1 || shown > count) {
            page->setPictureData(QByteArray());
            if (!page->isHidden())
                page->hide();
        } else {
            page->setPageSize(m_output->pageSize(shown));
            page->setPictureData(m_output->page(shown - 1));
            if (page->isHidden())
                page->show();
        }
        page->update();
    }
}

void RKReportPreviewPageContainer::setPageSizes(const QSizeF &mm)
{
    for (RKReportPreviewPage *page : qAsConst(m_pages))
        page->setPageSize(mm);
    layoutPages();
}

void RKReportPreviewPageContainer::setMargins(int left, int right, int top, int bottom)
{
    // New margins take effect at the next layout; nothing is moved here.
    m_leftMargin = left;
    m_rightMargin = right;
    m_topMargin = top;
    m_bottomMargin = bottom;
}
