// The HTML viewer page: reached by its id through the page registry, starts blank, opens local files
// (which the lesson viewer allows here), ignores empty addresses, reloads, and is always left.
#include "adminframework/adminpage.h"
#include "admin/viewer/adminwebkitviewerpage.h"
#include "pages/lesson/tlessonwidget.h"
#include "support/testmain.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Drives the viewer page on its own, with no host window, no session and no signed-in user,
// starting from the factory that the page registry holds for its id.
class HtmlViewerTest : public QObject
{
    Q_OBJECT
private slots:
    void opensLocalFiles()
    {
        TAdminPageFactory *factory = TAdminPageFactory::find(ADMIN_WEBKIT_VIEWER);
        QVERIFY(factory);
        QCOMPARE(factory->key, QStringLiteral("html_viewer"));
        // Both the session and the parent are null, so nothing else deletes the page; the
        // unique_ptr owns it until the end of the method.
        std::unique_ptr<TAdminPage> created(factory->create(nullptr, nullptr));
        auto *page = qobject_cast<TAdminWebKitViewerPage *>(created.get());
        QVERIFY(page);
        QVERIFY(page->viewer->localFilesAllowed());
        QVERIFY(page->url().isEmpty());
        QCOMPARE(page->btnFileMenu->text(), QStringLiteral("&File"));
        QVERIFY(page->btnFileMenu->menu());
        QCOMPARE(page->actionOpen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        // The leave check accepts even before anything is loaded, so this page never holds the
        // user on it.
        QVERIFY(page->validateAndSave());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>Local words</p></body></html>");
        file.close();
        page->openFile(path);
        // The expected address is the literal prefix joined to the path exactly as QTemporaryDir
        // gave it, not QUrl's own spelling of a local file.
        QCOMPARE(page->url(), QStringLiteral("file:///") + path);
        QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("Local words")));

        // Empty answers of either dialog change nothing.
        page->openFile(QString());
        // An empty address is ignored like an empty file name, so the page still shows the file
        // opened above.
        page->openAddress(QString());
        QCOMPARE(page->url(), QStringLiteral("file:///") + path);

        // Refresh reads the file again.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<html><body><p>Changed words</p></body></html>");
        file.close();
        // The spy has to exist before refresh is called, so that the one selection request refresh
        // emits is counted.
        QSignalSpy selected(page, &TAdminWebKitViewerPage::selectWebKitViewerPage);
        page->refresh();
        QCOMPARE(selected.count(), 1);
        QVERIFY(page->viewer->toPlainText().contains(QStringLiteral("Changed words")));
    }
};
VELNOR_TEST_CLASS(HtmlViewerTest);

#include "tst_htmlviewer.moc"
