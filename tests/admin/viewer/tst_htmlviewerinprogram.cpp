// The HTML viewer as an administrator meets it: the administration program's page tool bar has its
// button, which shows the page in the main window, and the page's File menu opens a local file, an
// address typed in its dialog (a cancelled or empty answer changes nothing) and reloads the page.
#include "shellfixture.h"

#include "adminframework/adminpage.h"
#include "admin/viewer/adminwebkitviewerpage.h"
#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "pages/lesson/tlessonwidget.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "support/fileanswers.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"

#include <QAction>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using velnor::test::MessageBoxAnswerer;
using velnor::test::ShellFixture;

namespace {

// The administration program works on the database that the theory edition's set-up gave its first
// account: a system administrator, who signs in.
constexpr int kAdministrator = 1000001;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The File menu's item with this text, as the user picks it.
QAction *fileMenuItem(TAdminWebKitViewerPage *page, const QString &text)
{
    for (QAction *action : page->btnFileMenu->menu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Answers the next address dialog with `text`, or cancels it when `accept` is false.
MessageBoxAnswerer answerAddress(const QString &text, bool accept, QString *shown)
{
    return MessageBoxAnswerer([=](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        if (!input) {
            dialog->close();
            return;
        }
        *shown = input->windowTitle() + QLatin1Char('|') + input->labelText() + QLatin1Char('|') + input->textValue();
        input->setTextValue(text);
        if (accept)
            input->accept();
        else
            input->reject();
    });
}

} // namespace

class HtmlViewerInProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
        TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *,
                                                     bool) { return TSignInOutcome{1, QString(), kAdministrator}; };
    }
    void cleanupTestCase() { TShellRegistry::instance().signInDialog = nullptr; }

    void reachedFromTheAdministrationToolBar()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase({QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, "
                                                         "USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN, PASS_WORD) VALUES (%1, 'ADMIN', "
                                                         "'System', 'Administrator', 3, 0, 'not checked here')")
                                              .arg(kAdministrator)},
                                         &error),
                 qPrintable(error));
        TVelnorMain window(0);
        QVERIFY(fixture.waitForSignIn(window));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QVERIFY(pages->pagesEnabled());
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *button = pages->normalToolBar()->findChild<QToolButton *>(QStringLiteral("toolbtn_html_viewer"));
        QVERIFY(button);
        QVERIFY(button->isVisible() && button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("HTML VIEWER"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pages->currentPageId(), int(ADMIN_WEBKIT_VIEWER));
        auto *page = qobject_cast<TAdminWebKitViewerPage *>(pages->currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(page->btnFileMenu->isVisible());
        QVERIFY(page->url().isEmpty());

        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.html"));
        const QString second = dir.filePath(QStringLiteral("second.html"));
        QVERIFY(writeFile(first, "<html><body><h1>Scales</h1><p>A major scale has seven notes.</p></body></html>"));
        QVERIFY(writeFile(second, "<html><body><p>Second page</p></body></html>"));

        // File > Open HTML file...: the chosen file shows.
        QAction *openFile = fileMenuItem(page, QStringLiteral("&Open HTML file..."));
        QVERIFY(openFile);
        {
            velnor::test::FileAnswers chooseFile({first});
            openFile->trigger();
            QCOMPARE(chooseFile.count(), 1);
            QCOMPARE(chooseFile.asked().at(0).kind, velnor::ui::FileRequest::Open);
            QCOMPARE(chooseFile.asked().at(0).caption, QStringLiteral("Open html file"));
            QCOMPARE(chooseFile.asked().at(0).filter, QStringLiteral("HTML files (*.htm *.html);;All files (*.*)"));
        }
        QCOMPARE(page->url(), QStringLiteral("file:///") + first);
        QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("A major scale has seven notes.")));
        velnor::test::saveShot(&window, "html_viewer_in_program.png");

        // File > Open URL...: the dialog offers the current address; a cancel or an empty answer
        // keeps the page, a typed address shows its page.
        QAction *openUrl = fileMenuItem(page, QStringLiteral("Open &URL..."));
        QVERIFY(openUrl);
        const QString secondUrl = QUrl::fromLocalFile(second).toString();
        QString shown;
        for (const bool accept : {false, true}) {
            MessageBoxAnswerer answer = answerAddress(accept ? QString() : secondUrl, accept, &shown);
            openUrl->trigger();
            QVERIFY(answer.answered());
            QCOMPARE(shown, QStringLiteral("Enter a URL|URL:|file:///") + first);
            QCOMPARE(page->url(), QStringLiteral("file:///") + first);
            QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("seven notes")));
        }
        MessageBoxAnswerer typed = answerAddress(secondUrl, true, &shown);
        openUrl->trigger();
        QVERIFY(typed.answered());
        QCOMPARE(page->url(), secondUrl);
        QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("Second page")));

        // File > Refresh page...: the changed file is read again.
        QVERIFY(writeFile(second, "<html><body><p>Changed page</p></body></html>"));
        QAction *refresh = fileMenuItem(page, QStringLiteral("&Refresh page..."));
        QVERIFY(refresh);
        refresh->trigger();
        QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("Changed page")));

        // The page never keeps the administrator on it.
        QVERIFY(pages->showPage(ADMIN_SYLLABUS));
        QCOMPARE(pages->currentPageId(), int(ADMIN_SYLLABUS));
        QVERIFY(fixture.boxes().isEmpty());
        window.close();
    }
};

VELNOR_TEST_CLASS(HtmlViewerInProgramTest);

#include "tst_htmlviewerinprogram.moc"
