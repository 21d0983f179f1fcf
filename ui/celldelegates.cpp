/*
 * Provides item delegates that change how table and tree cells are edited and drawn. The spin-box
 * and date delegates only create a configured editor and leave data transfer to
 * QStyledItemDelegate. TCenteredCheckBox draws and toggles the check indicator itself, but only in
 * cells showing a check state with no text or icon. All other cells go to the base class
 * unchanged. Painting and mouse hit-testing share checkRect, so a click counts only on the drawn
 * box.
 */
#include "ui/celldelegates.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>

TSpinBoxDelegate::TSpinBoxDelegate(int minimum, int maximum, QObject *parent)
    : QStyledItemDelegate(parent), minimum(minimum), maximum(maximum)
{
}

QWidget *TSpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QSpinBox(parent);
    // The editor refuses values outside the range fixed when the delegate was created.
    editor->setMinimum(minimum);
    editor->setMaximum(maximum);
    return editor;
}

TDateCalendarDelegate::TDateCalendarDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *TDateCalendarDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QDateEdit(parent);
    editor->setCalendarPopup(true);
    return editor;
}

void TDateCalendarDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The base class moves the date through the editor's user property.
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDateCalendarDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
}

TCenteredCheckBox::TCenteredCheckBox(QObject *parent) : QStyledItemDelegate(parent) {}

bool TCenteredCheckBox::isCheckOnly(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // initStyleOption fills the features from the index's data roles, which is what the check-only
    // test relies on.
    initStyleOption(&opt, index);
    return (opt.features & QStyleOptionViewItem::HasCheckIndicator)
        && !(opt.features & QStyleOptionViewItem::HasDisplay) && !(opt.features & QStyleOptionViewItem::HasDecoration);
}

QRect TCenteredCheckBox::checkRect(const QStyleOptionViewItem &option) const
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget);
    // The indicator keeps the style's size and top and is centred horizontally. For example, a
    // cell at left 10, 100 wide, with a 16-wide indicator places it at 10 + (100-16)/2 = 52.
    return QRect(option.rect.left() + (option.rect.width() - r.width()) / 2, r.top(), r.width(), r.height());
}

void TCenteredCheckBox::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!isCheckOnly(option, index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    painter->save();
    // The clip keeps the background and indicator inside the cell.
    painter->setClipRect(opt.rect);
    // Draws the cell background first, including any selection highlight.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    QStyleOptionViewItem check(opt);
    check.rect = checkRect(opt);
    // Focus is removed from the indicator's own state; a single focus frame for the whole cell is
    // drawn below instead.
    check.state &= ~QStyle::State_HasFocus;
    // The check bits are cleared and then rebuilt from checkState, so no stale bit from the copied
    // state survives.
    check.state &= ~(QStyle::State_Off | QStyle::State_NoChange | QStyle::State_On);
    switch (opt.checkState) {
    case Qt::Unchecked: check.state |= QStyle::State_Off; break;
    case Qt::PartiallyChecked: check.state |= QStyle::State_NoChange; break;
    case Qt::Checked: check.state |= QStyle::State_On; break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the base QStyleOption fields (rect, state and palette) into the focus
        // option.
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, opt.widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
        focus.backgroundColor = opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
    }
    painter->restore();
}

bool TCenteredCheckBox::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    // Non-checkable cells, disabled items and disabled views ignore the event.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return false;
    if (!isCheckOnly(option, index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Mouse presses fall to the default branch and do nothing. Only a left-button release
        // inside the centred indicator toggles.
        if (me->button() != Qt::LeftButton || !checkRect(opt).contains(me->localPos().toPoint()))
            return false;
        if (event->type() == QEvent::MouseButtonDblClick)
            return true; // the release that follows toggles
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Space and Select toggle from the keyboard.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }

    const int state = value.toInt();
    int next;
    // A tristate cell cycles 0→1→2→0 (Unchecked, PartiallyChecked, Checked). Otherwise, Checked
    // becomes Unchecked and any other state becomes Checked.
    if (flags & Qt::ItemIsUserTristate)
        next = (state + 1) % 3;
    else
        next = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}
