/*
 * Builds the table of user-interface callbacks that the cloud HTTP driver uses for progress
 * windows, retry prompts, session time-outs and its user agent, and installs it on the driver.
 * Each callback is a capture-free lambda that wraps this program's progress form or message boxes.
 */
#include "ui/clouddriverui.h"

#include "httpibase/driver.h"

#include "core/programversion.h"
#include "core/scopeguards.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

THttpIBase::DriverUi cloudDriverUi()
{
    THttpIBase::DriverUi ui;
    ui.sharedProgressWindow = [](bool *offersCancel) -> QObject * {
        // A shared form is returned only when one already exists. The caller learns, through
        // offersCancel, whether that form shows a cancel button.
        TProgressForm *shared = TLongRunningTask::progressFormExists() ? TProgressForm::shared() : nullptr;
        if (offersCancel)
            *offersCancel = shared && !shared->cancelHidden();
        return shared;
    };
    ui.createProgressWindow = [](const QString &message) -> QWidget * {
        return new TProgressForm(nullptr, message, true, TProgressForm::Cloud);
    };
    ui.resetProgressWindow = [](QWidget *w) {
        if (auto *form = qobject_cast<TProgressForm *>(w))
            form->resetForWait();
    };
    ui.hideProgressWindow = [](QWidget *w) {
        // Windows that are not progress forms are simply hidden.
        if (auto *form = qobject_cast<TProgressForm *>(w))
            form->hideNow();
        else if (w)
            w->hide();
    };
    ui.retryPrompt = [](const QString &title, const QString &text, const QString &details) {
        TMessageBox box(QApplication::activeWindow());
        box.setMaximumWidth(300);
        box.setWindowTitle(title);
        box.setText(text);
        box.setDetailedText(details);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Retry);
        new TMessageBoxCopyButton(box.text() + "\n" + box.detailedText(),
                                  QCoreApplication::translate("IMessageRoutines", "Copy Details to Clipboard..."),
                                  &box);
        TPlatformScope scope(0);
        // Only Retry means retry; No and closing the box give false.
        return box.exec() == QMessageBox::Retry;
    };
    ui.sessionTimeout = [](const QString &title, const QString &message) {
        // Fatal: the program ends once the box is closed.
        showErrorBox(nullptr, title, message, true);
    };
    ui.userAgent = []() { return TProgramVersion::instance()->userAgent(); };
    return ui;
}

void installCloudDriverUi()
{
    // Replaces the driver's callbacks wholesale; calling it again installs a fresh table.
    THttpIBase::Driver::ui() = cloudDriverUi();
}
