/*
 * Helpers that windows share: sizing and centring a window over its main window, moving focus to
 * the first tabbable child, rewiring a button box or wizard buttons, querying fonts, pixel ratio
 * and scroll-bar size, forcing layouts to recompute, menu actions that carry an int, and a scoped
 * guard that suspends repainting. fitToMainWindow uses frameAllowances and frameWithinDesk from
 * the form base to guess a window's frame and keep it on the screen. The functions keep no shared
 * state, and most of them return early on null input.
 */
#include "ui/uiutils.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>
#include <QWizard>

#include "ui/velnorform.h"

void fitToMainWindow(QWidget *window, QWidget *reference, const QSize &maximum, int margin)
{
    if (!window)
        return;
    if (!reference) {
        // Walks the whole parent chain, so a main window above the direct parent is still found.
        for (QObject *p = window->parent(); p; p = p->parent()) {
            if (p->inherits("QMainWindow")) {
                reference = static_cast<QWidget *>(p);
                break;
            }
        }
        // Without a main window the parent's own window is the reference, never a widget inside it.
        if (!reference && window->parentWidget())
            reference = window->parentWidget()->window();
    }
    if (!reference)
        return;

    // The area is the reference's client rectangle in global coordinates, shrunk by the margin.
    // For example, a reference at (100,50) sized 800x600 with margin 20 gives an area at (120,70)
    // sized 760x560.
    const QRect client(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    const QRect area = client.adjusted(margin, margin, -margin, -margin);
    const QRect frame = window->frameGeometry();
    const QSize frameExtra = frame.size() - window->size();
    // The frame's extra width and height come off the area, so the framed window fills it. A frame
    // 10 pixels wider than the client turns the 760 area into a client width of 750.
    int width = area.width() - (frame.width() - window->width());
    int height = area.height() - (frame.height() - window->height());
    // A negative value in either dimension turns the limit off for both.
    if (maximum.width() >= 0 && maximum.height() >= 0) {
        width = qMin(width, maximum.width());
        height = qMin(height, maximum.height());
    }
    window->resize(width, height);
    // The size is read back because the window's own minimum and maximum can override the size
    // asked for.
    const QSize actual = window->size();
    // Centred in the area, also when the size asked for is smaller than the area.
    int x = area.left() + (area.width() - frameExtra.width() - actual.width()) / 2;
    int y = area.top() + (area.height() - frameExtra.height() - actual.height()) / 2;
    QScreen *screen = reference->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Before the window manager has framed it, the frame is guessed from the usual allowances.
        const QSize extra = !frameExtra.isNull() ? frameExtra : frameAllowances();
        // Only the top left of the clamped frame is used; the window keeps the size it was given.
        const QRect onDesk = frameWithinDesk(QRect(QPoint(x, y), actual + extra), screen->availableGeometry());
        x = onDesk.x();
        y = onDesk.y();
    }
    window->move(x, y);
}

QWidget *focusFirstChild(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // Follows the tab chain and stops once it leaves the widget's descendants or comes back to the
    // widget. The first enabled, visible descendant that takes Tab focus gets the focus; the
    // result is null when there is none.
    QWidget *w = widget->nextInFocusChain();
    while (w && w != widget && widget->isAncestorOf(w)) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(widget)) {
            w->setFocus(Qt::OtherFocusReason);
            return w;
        }
        w = w->nextInFocusChain();
    }
    return nullptr;
}

void connectButtonBoxReject(QObject *form, QDialogButtonBox *box)
{
    if (!form || !box)
        return;
    // Any other object is left untouched.
    if (!form->inherits("QDialog") && !form->inherits("TVelnorShowForm"))
        return;
    // Designer forms connect by name, code by member pointer: remove either.
    QObject::disconnect(box, SIGNAL(accepted()), form, SLOT(accept()));
    if (auto *dialog = qobject_cast<QDialog *>(form))
        QObject::disconnect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    else if (auto *shown = qobject_cast<TVelnorShowForm *>(form))
        QObject::disconnect(box, &QDialogButtonBox::accepted, shown, &TVelnorShowForm::accept);
    // Once this has run, accepted no longer closes the form, and only rejected still reaches the
    // form's reject slot.
    QObject::connect(box, SIGNAL(rejected()), form, SLOT(reject()));
}

void setWizardButtonTexts(QWizard *wizard, QString *nextText, QString *finishText)
{
    if (!wizard)
        return;
    // These texts are translated in the QWizard context.
    const QString next = QCoreApplication::translate("QWizard", "Continue");
    const QString finish = QCoreApplication::translate("QWizard", "Done");
    if (QAbstractButton *b = wizard->button(QWizard::NextButton))
        b->setText(next);
    if (QAbstractButton *b = wizard->button(QWizard::FinishButton))
        b->setText(finish);
    if (QAbstractButton *b = wizard->button(QWizard::BackButton))
        b->setText(QCoreApplication::translate("QWizard", "Go Back"));
    if (QAbstractButton *b = wizard->button(QWizard::CancelButton))
        b->setText(QCoreApplication::translate("QWizard", "Cancel"));
    // Strips mnemonic ampersands and " >", so "&Continue >" would come back through nextText as
    // "Continue".
    auto bare = [](QString text) {
        text.remove(QLatin1Char('&'));
        text.remove(QStringLiteral(" >"));
        return text;
    };
    if (nextText)
        *nextText = bare(next);
    if (finishText)
        *finishText = bare(finish);
}

void moveTextToToolTip(QPushButton *button)
{
    if (!button)
        return;
    button->setToolTip(button->text());
    button->setText(QString());
}

void setNoAdjustSize(QWidget *widget)
{
    if (widget)
        widget->setProperty("no-adjust-size", true);
}

void clearMobileProperty(QWidget *widget)
{
    if (widget)
        widget->setProperty("mobile", false);
}

QFont resolvedFont(const QFont &font)
{
    // QFontInfo reports the font that was actually matched, so the copy names the real family,
    // size and weight. Overline, strike-out and underline are copied from the requested font.
    const QFontInfo info(font);
    QFont f(info.family(), info.pointSize(), info.weight(), info.italic());
    f.setFixedPitch(info.fixedPitch());
    f.setOverline(font.overline());
    f.setRawMode(info.rawMode());
    f.setStrikeOut(font.strikeOut());
    f.setStyle(info.style());
    f.setStyleHint(info.styleHint());
    f.setUnderline(font.underline());
    return f;
}

double devicePixelRatioOf(const QWidget *widget)
{
    if (widget) {
        // A window that has not been created yet has no native handle. The application-wide ratio
        // is used then, or 1.0 when there is no application.
        if (QWidget *w = widget->window()) {
            if (QWindow *handle = w->windowHandle())
                return handle->devicePixelRatio();
        }
    }
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

bool isExplicitlyDisabled(const QWidget *widget)
{
    // This attribute is set only when the widget itself was disabled, not when it is disabled
    // through a parent.
    return widget && widget->testAttribute(Qt::WA_ForceDisabled);
}

void activateLayoutsRecursively(QWidget *widget)
{
    if (!widget)
        return;
    const auto children = widget->children();
    // Children are handled first, so every inner layout is recomputed before the layout that
    // contains it measures them.
    for (QObject *child : children) {
        if (child->isWidgetType())
            activateLayoutsRecursively(static_cast<QWidget *>(child));
    }
    if (QLayout *layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

int scrollBarExtent(const QScrollBar *scrollBar)
{
    if (!scrollBar)
        return 0;
    // The option carries the bar's orientation and state, so a style that sizes horizontal and
    // vertical bars differently answers for this bar.
    QStyleOptionSlider option;
    option.initFrom(scrollBar);
    option.orientation = scrollBar->orientation();
    return scrollBar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, scrollBar);
}

QAction *addValueAction(QMenu *menu, const QIcon &icon, const QString &text, int value)
{
    if (!menu)
        return nullptr;
    QAction *action = menu->addAction(icon, text);
    action->setData(value);
    return action;
}

QAction *addValueAction(QMenu *menu, const QString &text, int value)
{
    if (!menu)
        return nullptr;
    QAction *action = menu->addAction(text);
    action->setData(value);
    return action;
}

QAction *newValueAction(QObject *parent, const QString &text, int value)
{
    auto *action = new QAction(text, parent);
    action->setData(value);
    return action;
}

int actionValue(const QAction *action, int defaultValue)
{
    if (!action)
        return defaultValue;
    bool ok = false;
    // Data that is missing or does not convert to int gives defaultValue, for example on an action
    // added without a value.
    const int value = action->data().toInt(&ok);
    return ok ? value : defaultValue;
}

// m_widget is a QPointer: if the widget is destroyed before the guard, the destructor does
// nothing.
TUpdatesDisabler::TUpdatesDisabler(QWidget *widget) : m_widget(widget)
{
    if (widget) {
        // Only the widget's own setting: one whose updates are off because its parent's are must
        // follow the parent again afterwards, not stay switched off for good.
        m_wasEnabled = !widget->testAttribute(Qt::WA_ForceUpdatesDisabled);
        widget->setUpdatesEnabled(false);
    }
}

TUpdatesDisabler::~TUpdatesDisabler()
{
    if (m_widget)
        m_widget->setUpdatesEnabled(m_wasEnabled);
}
