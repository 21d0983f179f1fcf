#pragma once
// One page from the program's resources in a modal dialog with print and a single closing button:
// the welcome page a user sees at the first login.
#include "ui/velnorform.h"

class QPushButton;
class QToolButton;
class TLessonPage;

class TLessonViewerModal : public TVelnorForm
{
    Q_OBJECT
public:
    TLessonViewerModal(const QString &location, const QString &title, const QString &buttonText,
                       QWidget *parent = nullptr);

    void retranslate() override;

    TLessonPage *lesson = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnZoomOut = nullptr;
    QToolButton *btnZoomIn = nullptr;
    QPushButton *btnNext = nullptr;

    // The welcome page of the edition (none outside editions 1 and 2), shown modally; the page's
    // location, empty when the edition has none.
    static QString welcomePageLocation(int edition);
    static void showWelcomePage(QWidget *mainWindow);
    static void showFarewellPage(QWidget *mainWindow);
    static void showHtmlPage(const QString &pageName, const QString &buttonText, const QString &title, QWidget *parent);

public slots:
    void on_btnNext_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
};
