/*
 * Declares the combo box's value API and its delegate. ValueRole is fixed to TItemValueRole, so
 * the combo box and the delegate read and write the same role in a model.
 */
#pragma once
// Combo box whose items carry an integer value in item data role 256; never reacts to the wheel.
// And a delegate that edits an integer cell with such a combo box.
#include "core/inttext.h"
#include "uiwidgets/itemvaluerole.h"

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int ValueRole = TItemValueRole;

    explicit TComboBox(QWidget *parent = nullptr);
    ~TComboBox() override;

    // defaultValue is returned only when no item is current.
    int currentValue(int defaultValue) const;
    int valueAt(int index, int defaultValue) const;
    int indexOfValue(int value) const;
    int indexOfValueOrFirst(int value) const;
    QString textOfValue(int value) const;
    bool firstValueIs(int value) const;
    // Returns the index made current: the value's item, else 0, else -1.
    int selectValue(int value);
    void setBlankFirstItem(bool on, int value);
    // A value at or below keepThreshold keeps the current item's value, if the new items contain
    // it; returns the index made current.
    int setValueItems(const QList<TIntText> &items, int value, int keepThreshold);
    int setTextItems(const QStringList &texts, int value, int keepThreshold);

signals:
    // Carries currentIndexChanged(int) unchanged.
    void currentIndexChangedInt(int index);

public slots:
    void setCurrentValue(int value);
    void setValueAt(int index, int value);
    void replaceValueName(int value, QString text);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class TIntTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TIntTextDelegate(QObject *parent = nullptr);
    ~TIntTextDelegate() override;

    // Each new editor is filled from this list, so set it before editing starts.
    QList<TIntText> values;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
