#pragma once
// Item delegates: display text drawn and measured as HTML; icon only, at a bounded size.
#include <QStyledItemDelegate>

class THtmlDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    THtmlDelegate(int documentMargin, QObject *parent = nullptr);
    ~THtmlDelegate() override;

    int textWidth = -1;
    int levelRole = 0;
    int dimmedRole = 0;
    int indentation = 0;
    int documentMargin = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Wrapping width used to measure an item.
    int measureWidth(const QModelIndex &index) const;
};

class TIconDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TIconDelegate(QObject *parent = nullptr);
    ~TIconDelegate() override;

    int alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    int margins[4] = {0, 0, 0, 0};
    QSize iconSize = QSize(20, 20);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Size of the pixmap asked of the icon for a cell rectangle.
    QSize pixmapSizeFor(const QRect &cell) const;
    QRect targetRect(const QRect &cell) const;
};
