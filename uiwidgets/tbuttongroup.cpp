/*
 * Implements four small classes. TButtonGroup adds id-based checking, enabling and showing on top
 * of QButtonGroup. It keeps a hash from each button to an optional label, so clicking the label
 * checks its button, and enabling or hiding a button does the same to its label. TGroupBox pads
 * its title by its layout's margins, and TStackedWidget can size itself by the current page alone.
 * TFrameSelectable switches its frame between two looks and emits clicked on mouse release.
 */
#include "uiwidgets/tbuttongroup.h"

#include "uiwidgets/tlabelwidget.h"

#include <QEvent>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLayout>
#include <QStackedLayout>

TButtonGroup::TButtonGroup(QObject *parent) : QButtonGroup(parent) {}

TButtonGroup::~TButtonGroup() = default;

void TButtonGroup::addButton(QAbstractButton *button, TLabelWidget *label, int id)
{
    QButtonGroup::addButton(button, id);
    // Connects the cleanup only on a button's first add, so re-adding it does not stack duplicate
    // handlers.
    if (!m_labels.contains(button)) {
        connect(button, &QObject::destroyed, this, [this, button] { m_labels.remove(button); });
    }
    m_labels.insert(button, label);
    if (label)
        connect(label, &TLabelWidget::clickedValue, this, &TButtonGroup::labelClicked);
}

TLabelWidget *TButtonGroup::labelOf(QAbstractButton *button) const
{
    // Returns null when the button has no entry or its label has been destroyed, since the
    // QPointer then reads null.
    return m_labels.value(button).data();
}

int TButtonGroup::buttonCount() const
{
    return buttons().size();
}

void TButtonGroup::setCheckedId(int id)
{
    if (QAbstractButton *b = button(id))
        b->setChecked(true);
    else
        uncheckAll();
}

void TButtonGroup::setIdChecked(int id, bool checked)
{
    if (QAbstractButton *b = button(id))
        b->setChecked(checked);
}

bool TButtonGroup::isIdChecked(int id, bool defaultValue) const
{
    QAbstractButton *b = button(id);
    // Disabled buttons report defaultValue, whatever their check state.
    if (!b || !b->isEnabled())
        return defaultValue;
    return b->isChecked();
}

QList<int> TButtonGroup::checkedIds() const
{
    QList<int> result;
    for (QAbstractButton *b : buttons()) {
        // Disabled buttons are left out even when checked.
        if (b->isEnabled() && b->isChecked())
            result << id(b);
    }
    return result;
}

void TButtonGroup::checkAll()
{
    for (QAbstractButton *b : buttons())
        b->setChecked(true);
}

void TButtonGroup::uncheckAll()
{
    const bool wasExclusive = exclusive();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and restored afterwards.
    setExclusive(false);
    for (QAbstractButton *b : buttons())
        b->setChecked(false);
    if (wasExclusive)
        setExclusive(true);
}

void TButtonGroup::uncheckOthers(int keepId)
{
    for (QAbstractButton *b : buttons()) {
        if (id(b) != keepId)
            b->setChecked(false);
    }
}

void TButtonGroup::setIdEnabled(int id, bool enabled)
{
    QAbstractButton *b = button(id);
    if (!b)
        return;
    b->setEnabled(enabled);
    if (TLabelWidget *label = labelOf(b))
        label->setEnabled(enabled);
}

void TButtonGroup::setIdVisible(int id, bool visible)
{
    QAbstractButton *b = button(id);
    if (!b)
        return;
    b->setVisible(visible);
    if (TLabelWidget *label = labelOf(b))
        label->setVisible(visible);
}

void TButtonGroup::removeAllButtons()
{
    const QList<QAbstractButton *> all = buttons();
    // Cuts the destroyed handlers before removal, so nothing later edits m_labels for these
    // buttons. The buttons themselves stay alive and keep their parents.
    for (int i = all.size() - 1; i >= 0; --i) {
        disconnect(all.at(i), &QObject::destroyed, this, nullptr);
        removeButton(all.at(i));
    }
    for (auto it = m_labels.constBegin(); it != m_labels.constEnd(); ++it) {
        if (it.value())
            disconnect(it.value(), &TLabelWidget::clickedValue, this, &TButtonGroup::labelClicked);
    }
    m_labels.clear();
}

void TButtonGroup::deleteAllButtons()
{
    const QList<QAbstractButton *> all = buttons();
    for (int i = all.size() - 1; i >= 0; --i) {
        QAbstractButton *b = all.at(i);
        disconnect(b, &QObject::destroyed, this, nullptr);
        removeButton(b);
        // Hidden at once, because deleteLater deletes only after control returns to the event
        // loop.
        b->hide();
        b->deleteLater();
    }
    for (auto it = m_labels.constBegin(); it != m_labels.constEnd(); ++it) {
        if (it.value())
            disconnect(it.value(), &TLabelWidget::clickedValue, this, &TButtonGroup::labelClicked);
    }
    m_labels.clear();
}

void TButtonGroup::labelClicked()
{
    auto *label = qobject_cast<TLabelWidget *>(sender());
    if (!label)
        return;
    QAbstractButton *target = nullptr;
    // Reverse lookup by a linear scan of the hash; the first button mapped to this label wins.
    for (auto it = m_labels.constBegin(); it != m_labels.constEnd(); ++it) {
        if (it.value() == label) {
            target = it.key();
            break;
        }
    }
    if (!target)
        return;
    // Checks the button and emits both buttonClicked signals, as a click on the button would.
    target->setChecked(true);
    emit buttonClicked(target);
    emit buttonClicked(id(target));
}

// TGroupBox

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

TGroupBox::~TGroupBox() = default;

bool TGroupBox::event(QEvent *event)
{
    // Runs at polish time, when a layout is set, so the title lines up with the contents' margins.
    if (event->type() == QEvent::Polish && layout()) {
        const QMargins m = layout()->contentsMargins();
        setStyleSheet(QStringLiteral("TGroupBox::title { padding-left: %1px;  padding-right: %2px }")
                          .arg(m.left())
                          .arg(m.right()));
    }
    return QGroupBox::event(event);
}

QSize TGroupBox::minimumSizeHint() const
{
    QSize hint = QGroupBox::minimumSizeHint();
    const QFontMetrics fm(font());
    // Adds the title width, one space, two pixels and both layout margins. Example: title 60,
    // space 4 and margins 9 and 9 give 84. The result is used only if it is larger than the base
    // hint.
    int width = fm.horizontalAdvance(title()) + fm.horizontalAdvance(QLatin1Char(' ')) + 2;
    if (layout()) {
        const QMargins m = layout()->contentsMargins();
        width += m.left() + m.right();
    }
    if (hint.width() < width)
        hint.setWidth(width);
    return hint;
}

// TStackedWidget

TStackedWidget::TStackedWidget(QWidget *parent) : QStackedWidget(parent)
{
    // Makes the parent layout query sizeHint again when the page changes.
    connect(this, &QStackedWidget::currentChanged, this, [this] {
        if (m_adjustSizeToCurrent)
            updateGeometry();
    });
}

TStackedWidget::~TStackedWidget() = default;

QSize TStackedWidget::sizeHint() const
{
    if (m_adjustSizeToCurrent && currentWidget())
        return currentWidget()->sizeHint();
    return QStackedWidget::sizeHint();
}

QSize TStackedWidget::minimumSizeHint() const
{
    if (m_adjustSizeToCurrent && currentWidget())
        return currentWidget()->minimumSizeHint();
    return QStackedWidget::minimumSizeHint();
}

void TStackedWidget::setCurrentPageSizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    for (int i = 0; i < count(); ++i) {
        QWidget *page = widget(i);
        const bool current = page == currentWidget();
        const QSizePolicy own = page->sizePolicy();
        // Ignored as an argument keeps each page's own policy on that axis. Otherwise the current
        // page takes the given policy and every other page gets Ignored, so only the current page
        // counts in the layout. Example: (Preferred, Ignored) changes only the horizontal
        // policies.
        const QSizePolicy::Policy h =
            horizontal == QSizePolicy::Ignored ? own.horizontalPolicy() : (current ? horizontal : QSizePolicy::Ignored);
        const QSizePolicy::Policy v =
            vertical == QSizePolicy::Ignored ? own.verticalPolicy() : (current ? vertical : QSizePolicy::Ignored);
        page->setSizePolicy(QSizePolicy(h, v));
    }
    if (layout())
        layout()->invalidate();
}

// TFrameSelectable

TFrameSelectable::TFrameSelectable(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    // Called from the constructor, so this class's setSelected runs even when a subclass overrides
    // it.
    setSelected(false);
}

TFrameSelectable::~TFrameSelectable() = default;

void TFrameSelectable::setSelected(bool selected)
{
    setFrameShape(QFrame::Box);
    if (selected) {
        setFrameShadow(QFrame::Plain);
        setLineWidth(2);
    } else {
        setFrameShadow(QFrame::Sunken);
        setLineWidth(1);
    }
    m_selected = selected;
}

bool TFrameSelectable::event(QEvent *event)
{
    // Returning true marks the event handled, so QFrame never receives it while the frame is
    // disabled.
    if (!isEnabled() && velnorIsPointerEvent(event->type()))
        return true;
    return QFrame::event(event);
}

void TFrameSelectable::mouseReleaseEvent(QMouseEvent *)
{
    // Emitted on every release, whatever the button or wherever the pointer is.
    emit clicked();
}
