/*
 * Implements a combo box whose items each carry an integer in ValueRole, so callers read and
 * select by value rather than by index. A delegate edits such values in item views. Lookups scan
 * the items in order and return -1, or the caller's default, when nothing matches. setValueItems
 * refills the list in place and picks the new current item; setTextItems feeds it the values 0, 1,
 * 2 in text order. The delegate builds a TComboBox from its values list and writes both the value
 * and its text back to the model.
 */
#include "uiwidgets/tcombobox.h"

#include "ui/uiutils.h"
#include "core/scopeguards.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Re-emits the int overload of currentIndexChanged under a name of its own, so connections to
    // it need no QOverload.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TComboBox::currentIndexChangedInt);
}

TComboBox::~TComboBox() = default;

void TComboBox::wheelEvent(QWheelEvent *)
{
    // A form scrolled under the pointer must never change a setting.
}

int TComboBox::currentValue(int defaultValue) const
{
    const int index = currentIndex();
    if (index < 0)
        return defaultValue;
    return itemData(index, ValueRole).toInt();
}

int TComboBox::valueAt(int index, int defaultValue) const
{
    // A negative index gives the caller's default, but an index past the end gives 0.
    if (index < 0)
        return defaultValue;
    if (index >= count())
        return 0;
    return itemData(index, ValueRole).toInt();
}

int TComboBox::indexOfValue(int value) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, ValueRole).toInt() == value)
            return i;
    }
    return -1;
}

int TComboBox::indexOfValueOrFirst(int value) const
{
    const int index = indexOfValue(value);
    if (index >= 0)
        return index;
    // Falls back to index 0 when the value is absent, and to -1 only for an empty box.
    return count() > 0 ? 0 : -1;
}

QString TComboBox::textOfValue(int value) const
{
    const int index = indexOfValue(value);
    return index >= 0 ? itemText(index) : QString();
}

bool TComboBox::firstValueIs(int value) const
{
    // An empty box counts as having 0 first, so firstValueIs(0) is true when there are no items.
    const int first = count() > 0 ? itemData(0, ValueRole).toInt() : 0;
    return first == value;
}

int TComboBox::selectValue(int value)
{
    const int index = indexOfValueOrFirst(value);
    setCurrentIndex(index);
    return index;
}

void TComboBox::setCurrentValue(int value)
{
    // An unknown value yields -1, which clears the current item rather than keeping it.
    setCurrentIndex(indexOfValue(value));
}

void TComboBox::setValueAt(int index, int value)
{
    if (index >= 0)
        setItemData(index, value, ValueRole);
}

void TComboBox::replaceValueName(int value, QString text)
{
    const int index = indexOfValue(value);
    if (index >= 0)
        setItemText(index, text);
}

void TComboBox::setBlankFirstItem(bool on, int value)
{
    // If item 0 already holds the value, it is taken as the blank item and no second one is
    // inserted.
    const bool firstHolds = count() > 0 && itemData(0, ValueRole).toInt() == value;
    if (on) {
        if (!firstHolds)
            insertItem(0, QString(), value);
        setItemData(0, value, ValueRole);
        setCurrentIndex(0);
    } else if (firstHolds) {
        removeItem(0);
    }
}

int TComboBox::setValueItems(const QList<TIntText> &items, int value, int keepThreshold)
{
    TUpdatesDisabler noUpdates(this);
    int wanted = value;
    // A value at or below keepThreshold means keep the current selection: use the current item's
    // value, or keepThreshold itself when nothing is current. Example: threshold 0, value 0,
    // current value 7 → 7 is searched for in the new items.
    if (value <= keepThreshold)
        wanted = currentIndex() >= 0 ? currentValue(keepThreshold) : keepThreshold;
    // Made after wanted is read from the old items, and it lives until the return, so it covers
    // the refill and the final setCurrentIndex.
    TSignalBlocker noSignals(this, true);
    if (view() && view()->selectionModel())
        view()->selectionModel()->reset();
    // Falls back to the first item when wanted is absent, or -1 for an empty list; if wanted
    // occurs twice, the later item wins.
    int result = items.isEmpty() ? -1 : 0;
    const int oldCount = count();
    for (int i = 0; i < items.size(); ++i) {
        const TIntText &rec = items.at(i);
        if (rec.value == wanted)
            result = i;
        // Existing items are rewritten in place and the extras are trimmed below, rather than
        // clearing the box.
        if (i < oldCount) {
            setItemText(i, rec.text);
            setItemData(i, rec.value, ValueRole);
        } else {
            addItem(rec.text);
            setItemData(i, rec.value, ValueRole);
        }
    }
    while (count() > items.size())
        removeItem(count() - 1);
    setCurrentIndex(result);
    return result;
}

int TComboBox::setTextItems(const QStringList &texts, int value, int keepThreshold)
{
    QList<TIntText> items;
    items.reserve(texts.size());
    // Each position becomes the value: {"a", "b"} give (0, "a") and (1, "b").
    for (int i = 0; i < texts.size(); ++i)
        items.append(TIntText(i, texts.at(i)));
    return setValueItems(items, value, keepThreshold);
}

// TIntTextDelegate

TIntTextDelegate::TIntTextDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

TIntTextDelegate::~TIntTextDelegate() = default;

QWidget *TIntTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int value = index.data(TComboBox::ValueRole).toInt();
    auto *combo = new TComboBox(parent);
    // The new combo has no current item, so a cell value of 0 or less makes it look for value 0.
    combo->setValueItems(values, value, 0);
    return combo;
}

void TIntTextDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<TComboBox *>(editor)) {
        // A value that is not among the items leaves the editor with no current item.
        combo->setCurrentValue(index.data(TComboBox::ValueRole).toInt());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TIntTextDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<TComboBox *>(editor)) {
        // Both roles are written, so the cell shows the chosen text; with nothing selected, the
        // value is 0 and the text is empty.
        model->setData(index, combo->currentValue(0), TComboBox::ValueRole);
        model->setData(index, combo->currentText(), Qt::DisplayRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
