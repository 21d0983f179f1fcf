/*
 * Lends the single result page to a new modal dialog for one answer. execute puts the page into
 * the dialog's layout, ties the page's finished signal to QDialog::done, and runs the modal loop.
 * After the loop it unties the page and removes it from the window, then frees the window later.
 * When shown under a drill window, the dialog is fitted to the page's requested size or placed by
 * the drill window. Closing it stops all audio.
 */
#include "runtime/question/resultwindow.h"

#include "runtime/drillform.h"
#include "runtime/question/resultpage.h"
#include "sound/front/audiosystem.h"

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

Qt::WindowFlags resultWindowFlags(bool closable)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint;
    // The close button is added only when closable. Closing this way ends the loop with 0.
    if (closable)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

bool TResultDesktopForm::execute(const QString &title, TResultPageMobile *page, bool closable, QWidget *parent)
{
    // The window is held in a QPointer so that the steps after exec are skipped if the window is
    // destroyed during the modal loop.
    QPointer<TResultDesktopForm> window = new TResultDesktopForm(page, closable, parent);
    window->setWindowTitle(title);
    int result = 0;
    if (page) {
        connect(page, &TResultPageMobile::finished, window.data(), &QDialog::done);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The focus widget is read before the page is moved into the window and restored once the
        // page is shown.
        QPointer<QWidget> focus = page->focusWidget();
        layout->addWidget(page);
        page->show();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    result = window->exec();
    // The page outlives the window: it is the process's one result page.
    if (page) {
        disconnect(page, &TResultPageMobile::finished, window.data(), &QDialog::done);
        if (window && window->layout())
            window->layout()->removeWidget(page);
        // Removing the page's parent keeps it alive when the window is deleted.
        page->setParent(nullptr);
    }
    if (window)
        window->deleteLater();
    return result == 1;
}

TResultDesktopForm::TResultDesktopForm(TResultPageMobile *page, bool closable, QWidget *parent)
    : TVelnorForm(parent, resultWindowFlags(closable)), m_page(page)
{
}

TResultDesktopForm::~TResultDesktopForm()
{
    // Should the window go while it still hosts the page, the page is kept.
    if (m_page && m_page->parent() == this)
        m_page->setParent(nullptr);
}

void TResultDesktopForm::retranslate()
{
    if (m_page)
        m_page->retranslate();
}

void TResultDesktopForm::showEvent(QShowEvent *event)
{
    if (auto *drillWindow = qobject_cast<TDrillForm *>(parentWidget())) {
        // A negative width or height in the page's windowSize means no size was requested, so the
        // drill window places the dialog instead of fitting it.
        const QSize requested = m_page ? m_page->windowSize : QSize(-1, -1);
        if (requested.width() >= 0 && requested.height() >= 0)
            drillWindow->fitResultWindow(this, requested);
        else
            drillWindow->placeResultWindow(this);
    }
    TVelnorForm::showEvent(event);
}

void TResultDesktopForm::closeEvent(QCloseEvent *event)
{
    TAudioSystem::instance()->stopAll();
    TVelnorForm::closeEvent(event);
}
