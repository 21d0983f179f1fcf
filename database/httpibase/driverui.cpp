/*
 * Builds the default set of user-interface callbacks for the tunnel driver: no shared progress
 * window, a plain always-on-top label as its own progress window, a Retry/No prompt, a
 * session-timeout message that quits the application, and a user-agent text. Each callback is a
 * lambda stored in a DriverUi value, which the caller may replace piece by piece.
 */
#include "database/httpibase/driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSysInfo>
#include <QWidget>

namespace THttpIBase {

DriverUi defaultDriverUi()
{
    DriverUi ui;
    // Returning null with offersCancel false means there is no shared window to show progress or a
    // Cancel button.
    ui.sharedProgressWindow = [](bool *offersCancel) -> QObject * {
        if (offersCancel)
            *offersCancel = false;
        return nullptr;
    };
    ui.createProgressWindow = [](const QString &message) -> QWidget * {
        auto *label = new QLabel(message);
        label->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
        label->setMargin(20);
        return label;
    };
    ui.resetProgressWindow = [](QWidget *) {};
    ui.hideProgressWindow = [](QWidget *w) {
        if (w)
            w->hide();
    };
    ui.retryPrompt = [](const QString &title, const QString &text, const QString &details) {
        QMessageBox box(QApplication::activeWindow());
        box.setMaximumWidth(300);
        box.setWindowTitle(title);
        box.setText(text);
        box.setDetailedText(details);
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Retry);
        // Gives true only when Retry was chosen.
        return box.exec() == QMessageBox::Retry;
    };
    ui.sessionTimeout = [](const QString &title, const QString &message) {
        QMessageBox box(nullptr);
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(title);
        box.setText(message + "\n\n" + QCoreApplication::translate("THttpIBase::Driver", "%1 will now close.")
                                           .arg(QCoreApplication::applicationName()));
        box.exec();
        // Quit is asked for only after the modal box has been closed.
        QCoreApplication::quit();
    };
    ui.userAgent = []() {
        static const QString agent = QCoreApplication::applicationName() + QStringLiteral("Cloud/")
                                     + QCoreApplication::applicationVersion()
                                     + QStringLiteral(" (%1)").arg(QSysInfo::prettyProductName());
        return agent;
    };
    return ui;
}

} // namespace THttpIBase
