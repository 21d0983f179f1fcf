/*
 * Declares the two widgets. TCheckBoxList exposes selected TListWidget value helpers through
 * using-declarations, and it keeps the press flag and the check-on-click switch that the shared
 * click filter reads.
 */
#pragma once
// Value list whose rows are check boxes that a click on the row checks; and a check box with a
// word-wrapping clickable label.
#include "uiwidgets/tlistwidget.h"

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class TLabelWidget;

class TCheckBoxList : public TListWidget
{
    Q_OBJECT
public:
    explicit TCheckBoxList(QWidget *parent = nullptr);
    ~TCheckBoxList() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

    using TListWidget::addValueItem;
    using TListWidget::setCheckedValues;
    using TListWidget::setValueItems;

    bool checkOnClick() const { return m_checkOnClick; }
    // Read on every viewport event, so a change takes effect on the next click.
    void setCheckOnClick(bool on) { m_checkOnClick = on; }

signals:
    // Carries the new current row, -1 when there is none; not emitted while the list is updating.
    void itemSelected(int index);

private slots:
    void list_currentRowChanged(int row);
    void list_itemChanged(QListWidgetItem *item);

private:
    // Set on a press when the pressed row was already current; read on the release to choose
    // between toggling and checking.
    bool m_pressFlag = false;
    bool m_checkOnClick = true;
};

class TCheckBoxWrap : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TCheckBoxWrap(QWidget *parent = nullptr);
    ~TCheckBoxWrap() override;

    bool isChecked() const;
    void setChecked(bool checked);
    QString text() const;
    void setText(const QString &text);

    // The child widgets are created with this widget as parent, which owns them.
    QCheckBox *checkBox() const { return m_checkBox; }
    TLabelWidget *label() const { return m_label; }

signals:
    void clicked();

private slots:
    // Found by connectSlotsByName from its name, so renaming either this slot or the label breaks
    // clicks on the label.
    void on_label_clicked();

private:
    QGridLayout *m_gridLayout = nullptr;
    QHBoxLayout *m_horizontalLayout = nullptr;
    QCheckBox *m_checkBox = nullptr;
    TLabelWidget *m_label = nullptr;
};
