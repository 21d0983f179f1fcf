/*
 * Builds a row of an "Available" list, a column of include and exclude tool buttons, and an
 * "Included" list. Items move between the lists by being taken out of one and appended to the
 * other. Each item holds a text and an int value, and the value lookups, setters and getters all
 * read the two lists directly. updateButtons runs after each move so the buttons' enabled state
 * follows the list counts. Slots are wired through connectSlotsByName, so the children's object
 * names must stay as given.
 */
#include "leveledit/selectors/tselectavailable.h"

#include "ui/velnorform.h"
#include "uiwidgets/tlistwidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace selectavailableimpl {

QString caption(const QString &title)
{
    // Pads the title with two spaces on each side; the title getters trim them off again.
    return QStringLiteral("  %1  ").arg(title);
}

// A caption above a sorted single-selection list, in a column that takes its share of the width.
TListWidget *listColumn(QWidget *owner, const char *columnName, const char *layoutName, const char *labelName,
                        const char *listName, const char *text, QLabel *&label)
{
    auto *column = new QWidget(owner);
    column->setObjectName(QLatin1String(columnName));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Both list columns get stretch 1, so they share any extra width equally.
    policy.setHorizontalStretch(1);
    column->setSizePolicy(policy);
    auto *box = new QVBoxLayout(column);
    box->setObjectName(QLatin1String(layoutName));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The text is translated in the "formSelectAvailable" context, so callers mark it with
    // QT_TRANSLATE_NOOP in that context, as the constructor does.
    label = new QLabel(QCoreApplication::translate("formSelectAvailable", text), column);
    label->setObjectName(QLatin1String(labelName));
    label->setProperty("style", QStringLiteral("widgetHeading"));
    box->addWidget(label);
    auto *list = new TListWidget(column);
    list->setObjectName(QLatin1String(listName));
    QSizePolicy listPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    listPolicy.setVerticalStretch(1);
    list->setSizePolicy(listPolicy);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting puts every insertion, including items moved across by moveRow, in text order, so the
    // row numbers of other items shift.
    list->setSortingEnabled(true);
    box->addWidget(list);
    // Needs owner to have a layout already; the constructor creates the row layout before calling
    // this.
    owner->layout()->addWidget(column);
    return list;
}

QToolButton *toolButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("style", QStringLiteral("btnTool"));
    return button;
}

} // namespace selectavailableimpl

TSelectAvailable::TSelectAvailable(QWidget *parent) : QWidget(parent)
{
    // Only a default: a subclass can set its own name afterwards, as TLevelEditorScale does.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("formSelectAvailable"));
    resize(554, 205);
    setWindowTitle(QCoreApplication::translate("formSelectAvailable", "Form"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_available = selectavailableimpl::listColumn(this, "availableWidget", "vboxLayout", "availableLabel", "availableList",
                                                  QT_TRANSLATE_NOOP("formSelectAvailable", "  Available  "),
                                                  m_availableLabel);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttonWidget"));
    auto *column = new QVBoxLayout(buttons);
    column->setObjectName(QStringLiteral("vboxLayout1"));
    column->setContentsMargins(0, 0, 0, 0);
    m_btnInclude = selectavailableimpl::toolButton(buttons, "btnInclude");
    m_btnExclude = selectavailableimpl::toolButton(buttons, "btnExclude");
    // updateButtons below sets both buttons from the list counts anyway.
    m_btnExclude->setEnabled(false);
    column->addWidget(m_btnInclude);
    column->addWidget(m_btnExclude);
    row->addWidget(buttons);
    m_included = selectavailableimpl::listColumn(this, "includedWidget", "vboxLayout2", "includedLabel", "includedList",
                                                 QT_TRANSLATE_NOOP("formSelectAvailable", "  Included  "),
                                                 m_includedLabel);
    // Connects the on_<child>_<signal> slots by child object name, so it must run after all
    // children exist.
    QMetaObject::connectSlotsByName(this);
    applyButtonImages(this);
    updateButtons();
    // Forwards the lists' current-row changes, whether from the user or from code, as this
    // widget's own signals.
    connect(m_available, &QListWidget::currentRowChanged, this, &TSelectAvailable::availableRowChanged);
    connect(m_included, &QListWidget::currentRowChanged, this, &TSelectAvailable::selectedRowChanged);
}

TSelectAvailable::~TSelectAvailable() = default;

void TSelectAvailable::addItem(int value, const QString &text, bool included)
{
    QListWidgetItem *item = (included ? m_included : m_available)->addValueItem(text, value);
    // Uses the length in force when the item is added; setToolTipLength re-applies it to existing
    // items. With the default 30, a 30-character text gets a tool tip and a 29-character one does
    // not.
    if (m_toolTipLength > 0 && text.length() >= m_toolTipLength)
        item->setToolTip(text);
}

void TSelectAvailable::clear()
{
    m_available->clearItems();
    m_included->clearItems();
    updateButtons();
}

void TSelectAvailable::moveRow(TListWidget *source, TListWidget *target, int row)
{
    // An out-of-range row, such as -1 when the list has no current row, moves nothing but still
    // refreshes the buttons.
    if (row >= 0 && row < source->count()) {
        QListWidgetItem *item = source->takeItem(row);
        // The value is read before appending, because the sorted target may put the item on any
        // row; the included row is then found again by value.
        const int value = TListWidget::itemValueOrDefault(item, 0);
        target->appendItem(item);
        if (target == m_included)
            target->setCurrentRowVisible(target->rowOfValue(value));
    }
    updateButtons();
}

void TSelectAvailable::excludeAll()
{
    // Always takes row 0: each move shrinks the included list, so counting down from its starting
    // size empties it.
    for (int i = m_included->count(); i > 0; --i)
        moveRow(m_included, m_available, 0);
}

template <class Matches>
void TSelectAvailable::includeMatching(int count, Matches matches)
{
    // Starts from an empty included list. Then, for each wanted entry i, it moves the first
    // available item that matches, and the break stops any second match. Each entry therefore
    // includes at most one item. For example, values {3, 3} with a single item of value 3 include
    // it once, and the second 3 finds nothing.
    excludeAll();
    for (int i = 0; i < count; ++i) {
        // The scan restarts from row 0 for each entry, because a move shifts the rows after it.
        for (int row = 0; row < m_available->count(); ++row) {
            if (matches(i, m_available->item(row))) {
                moveRow(m_available, m_included, row);
                break;
            }
        }
    }
    m_included->scrollToTop();
    // The first included item in text order becomes current.
    m_included->setCurrentRow(0);
    updateButtons();
}

void TSelectAvailable::setSelectedValues(const QList<int> &values)
{
    includeMatching(values.size(), [&values](int i, QListWidgetItem *item) {
        return TListWidget::itemValueOrDefault(item, 0) == values.at(i);
    });
}

void TSelectAvailable::setSelectedTexts(const QStringList &texts)
{
    includeMatching(texts.size(), [&texts](int i, QListWidgetItem *item) {
        // Matches ignoring case, so "major" and "Major" pick the same item.
        return item->text().compare(texts.at(i), Qt::CaseInsensitive) == 0;
    });
}

QList<int> TSelectAvailable::selectedValues() const
{
    QList<int> values;
    selectedValues(values);
    return values;
}

void TSelectAvailable::selectedValues(QList<int> &values) const
{
    values.clear();
    // Collects in row order, which is the included list's text order, not the order
    // setSelectedValues was given.
    for (int row = 0; row < m_included->count(); ++row)
        values << m_included->valueAt(row, 0);
}

void TSelectAvailable::selectedTexts(QStringList &texts) const
{
    texts.clear();
    for (int row = 0; row < m_included->count(); ++row)
        texts << m_included->item(row)->text();
}

int TSelectAvailable::selectedValueAt(int row) const
{
    return m_included->valueAt(row, 0);
}

int TSelectAvailable::availableValueAt(int row) const
{
    return m_available->valueAt(row, 0);
}

int TSelectAvailable::selectedRowOfValue(int value) const
{
    return m_included->rowOfValue(value);
}

void TSelectAvailable::setAvailableCurrentRow(int row)
{
    m_available->setCurrentRowVisible(row);
    updateButtons();
}

void TSelectAvailable::updateButtons()
{
    m_btnInclude->setEnabled(m_available->count() > 0);
    m_btnExclude->setEnabled(m_included->count() > 0);
    m_available->updateViewport();
    m_included->updateViewport();
}

QString TSelectAvailable::availableTitle() const
{
    // Trimming removes the padding that caption() added.
    return m_availableLabel->text().trimmed();
}

void TSelectAvailable::setAvailableTitle(const QString &title)
{
    m_availableLabel->setText(selectavailableimpl::caption(title));
    m_availableLabel->updateGeometry();
}

QString TSelectAvailable::selectedTitle() const
{
    return m_includedLabel->text().trimmed();
}

void TSelectAvailable::setSelectedTitle(const QString &title)
{
    m_includedLabel->setText(selectavailableimpl::caption(title));
    m_includedLabel->updateGeometry();
}

void TSelectAvailable::setTableMaxWidth(int width)
{
    m_tableMaxWidth = width;
    // Zero or less removes the limit by using QWIDGETSIZE_MAX, the largest width a widget accepts.
    const int limit = width > 0 ? width : QWIDGETSIZE_MAX;
    m_available->setMaximumWidth(limit);
    m_included->setMaximumWidth(limit);
}

void TSelectAvailable::setToolTipLength(int length)
{
    m_toolTipLength = length;
    for (TListWidget *list : {m_available, m_included}) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            // Also clears the tool tip of items now shorter than the length, so every item follows
            // the new value.
            item->setToolTip(length > 0 && item->text().length() >= length ? item->text() : QString());
        }
    }
}

void TSelectAvailable::on_btnInclude_clicked()
{
    // currentRow is -1 when nothing is current, and moveRow ignores that.
    moveRow(m_available, m_included, m_available->currentRow());
}

void TSelectAvailable::on_btnExclude_clicked()
{
    moveRow(m_included, m_available, m_included->currentRow());
}

void TSelectAvailable::on_availableList_doubleClicked(const QModelIndex &)
{
    // The index argument is not used; the list's current row is the one moved.
    moveRow(m_available, m_included, m_available->currentRow());
}

void TSelectAvailable::on_includedList_doubleClicked(const QModelIndex &)
{
    moveRow(m_included, m_available, m_included->currentRow());
}
