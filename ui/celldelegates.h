#pragma once
// Item delegates for table and tree columns: an integer spin box limited to a range, a date editor
// with a calendar pop-up, and a check box centred in a check-only cell.
#include <QStyledItemDelegate>

class TSpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TSpinBoxDelegate(int minimum, int maximum, QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int minimum;
    int maximum;
};

class TDateCalendarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TDateCalendarDelegate(QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

class TCenteredCheckBox : public QStyledItemDelegate
{
public:
    explicit TCenteredCheckBox(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The style's check indicator moved to the horizontal centre of the cell.
    QRect checkRect(const QStyleOptionViewItem &option) const;
    // True when the cell shows a check state and neither text nor decoration.
    bool isCheckOnly(const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
