/*
 * Provides two item delegates. THtmlDelegate treats an item's display text as HTML. Its paint
 * draws the normal item panel without text and then lays the HTML out in a QTextDocument inside
 * the style's text rectangle. Its sizeHint lays the HTML out the same way at the width from
 * measureWidth, so row heights follow the wrapped HTML. TIconDelegate draws only the item's icon,
 * inside the cell shrunk by margins, at a pixmap size no larger than iconSize, and reports
 * iconSize as every item's size.
 */
#include "uiwidgets/thtmldelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

THtmlDelegate::THtmlDelegate(int margin, QObject *parent) : QStyledItemDelegate(parent), documentMargin(margin) {}

THtmlDelegate::~THtmlDelegate() = default;

void THtmlDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The HTML is kept aside and opt.text is cleared below, so the style draws only background,
    // selection and check, and the markup never appears as plain text.
    const QString html = opt.text;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Taken while the text is still set, so this is the rectangle the style would give that text.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, nullptr);
    opt.text.clear();
    // The focus frame is not drawn for HTML cells.
    opt.state &= ~QStyle::State_HasFocus;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    QAbstractTextDocumentLayout::PaintContext ctx;
    // -1 keeps the document from drawing a text cursor.
    ctx.cursorPosition = -1;
    ctx.palette = opt.palette;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool enabled = opt.state & QStyle::State_Enabled;
    // Selected rows use the highlighted-text colour as the document's text colour, so the HTML
    // stays readable on the highlight.
    if (selected && enabled) {
        const QColor c = opt.palette.color(QPalette::Active, QPalette::HighlightedText);
        ctx.palette.setColor(QPalette::Active, QPalette::Text, c);
        ctx.palette.setColor(QPalette::Inactive, QPalette::Text, c);
    } else if (dimmedRole > 0 && index.data(dimmedRole).toBool() && enabled) {
        const QColor c = opt.palette.color(QPalette::Disabled, QPalette::Text);
        ctx.palette.setColor(QPalette::Active, QPalette::Text, c);
        ctx.palette.setColor(QPalette::Inactive, QPalette::Text, c);
    }
    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setTextWidth(textRect.width());
    doc.setDocumentMargin(documentMargin);
    doc.setHtml(html);
    painter->save();
    painter->translate(textRect.topLeft());
    // The clip is in translated coordinates and keeps long HTML from spilling into the next cell.
    painter->setClipRect(QRect(0, 0, textRect.width(), textRect.height()));
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

int THtmlDelegate::measureWidth(const QModelIndex &index) const
{
    int width = textWidth;
    // Each level narrows the wrap width: textWidth 300, level 2 and indentation 20 give 260.
    if (levelRole > 0 && indentation > 0)
        width -= index.data(levelRole).toInt() * indentation;
    return width;
}

QSize THtmlDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QTextDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setTextWidth(measureWidth(index));
    doc.setDocumentMargin(documentMargin);
    doc.setHtml(opt.text);
    // idealWidth is the width the laid-out text needs; the height is the whole laid-out document,
    // margins included.
    return QSize(int(doc.idealWidth()), int(doc.size().height()));
}

// TIconDelegate

TIconDelegate::TIconDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

TIconDelegate::~TIconDelegate() = default;

QRect TIconDelegate::targetRect(const QRect &cell) const
{
    // margins are left, top, right, bottom: {2, 3, 2, 3} on a 24 by 24 cell give a 20 by 18
    // target.
    return cell.adjusted(margins[0], margins[1], -margins[2], -margins[3]);
}

QSize TIconDelegate::pixmapSizeFor(const QRect &cell) const
{
    const QRect target = targetRect(cell);
    // Each side is capped on its own: iconSize 20 by 20 in a 16 by 30 target asks for 16 by 20.
    return QSize(qMin(iconSize.width(), target.width()), qMin(iconSize.height(), target.height()));
}

void TIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // The panel is drawn first, so selection and hover backgrounds show even for items with no
    // icon.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    if (opt.icon.isNull())
        return;
    const QRect target = targetRect(opt.rect);
    const bool selected = opt.state & QStyle::State_Selected;
    QIcon::Mode mode = QIcon::Normal;
    // Disabled wins over selected when choosing the icon mode.
    if (!(opt.state & QStyle::State_Enabled))
        mode = QIcon::Disabled;
    else if (selected)
        mode = QIcon::Selected;
    const QPixmap pixmap = opt.icon.pixmap(pixmapSizeFor(opt.rect), mode, selected ? QIcon::On : QIcon::Off);
    // Places the pixmap inside the target by alignment, centred by default.
    style->drawItemPixmap(painter, target, alignment, pixmap);
}

QSize TIconDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return iconSize;
}
