/*
 * Tests TStylesheetLoader: the variable prelude it builds from an edition number and screen
 * metrics, compiling the resource sheet onto the application, UTF-8 text and @warn/@error
 * messages, keeping the last good sheet when compiling fails, imports limited to the style folder,
 * a missing file, and reloads when the watched file changes. It also covers moving the watch when
 * the file name changes and picking the style file from a setting. Qt Test runs init before and
 * cleanup after each slot, so every slot starts with no application sheet and an empty m_errors,
 * which the installed error handler fills with each reported error.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/testmain.h"
#include "ui/stylesheetloader.h"

namespace {
// Returns true only if the file opened and every byte was written. Truncate matters: rewriting
// "QLabel { color: red; }" with the shorter "QLabel { color: red; " would otherwise leave the old
// closing brace at the end and keep the sheet valid.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}
} // namespace

class TstStylesheetLoader : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_errors.clear();
        // The handler is installed again in every init, and the list is cleared just before, so
        // errors from an earlier slot never reach this slot's list.
        TStylesheetLoader::setErrorHandler([this](const QString &e) { m_errors << e; });
        qApp->setStyleSheet(QString());
    }
    void cleanup() { qApp->setStyleSheet(QString()); }

    void prelude_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<QString>("expected");
        // The rows show how values print: dpr 2.0 prints as "2" and 1.5 as "1.5". The font scale
        // is 100/100 at 72 dpi and 133/100 at 96 dpi. The expected width is not always the input,
        // since 80 in gives 100px while 130 stays 130px.
        QTest::newRow("theorant, 72 dpi, ratio 2")
            << 2 << 72 << 2.0 << 80
            << "$platform: mac;\n$app: theorant;\n$dpi: 72px;\n$dpr: 2;\n$fontscale: 100/100;\n"
               "$min_button_width: 100px;\n$min_button_height: 30px;\n$button_padding: 6px;";
        QTest::newRow("administration, 96 dpi")
            << 0 << 96 << 1.0 << 130
            << "$platform: mac;\n$dpi: 96px;\n$dpr: 1;\n$fontscale: 133/100;\n"
               "$min_button_width: 130px;\n$min_button_height: 30px;\n$button_padding: 6px;";
        QTest::newRow("tonvale, ratio 1.5")
            << 1 << 96 << 1.5 << 100
            << "$platform: mac;\n$app: tonvale;\n$dpi: 96px;\n$dpr: 1.5;\n$fontscale: 133/100;\n"
               "$min_button_width: 100px;\n$min_button_height: 30px;\n$button_padding: 6px;";
    }
    void prelude()
    {
        QFETCH(int, edition);
        TStylesheetLoader::Metrics m;
        QFETCH(int, dpi);
        QFETCH(double, dpr);
        QFETCH(int, buttonWidth);
        m.dpi = dpi;
        m.dpr = dpr;
        m.buttonWidth = buttonWidth;
        // Height and padding are the same in every row, matching the fixed 30px and 6px lines in
        // each expected prelude.
        m.buttonHeight = 30;
        m.buttonPadding = 6;
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(TStylesheetLoader::preludeFor(edition, m)), expected);
        // The lines are joined by newlines with no trailing one, so newlines plus one gives the
        // line count. Edition 0 has no $app line, giving 7 lines against 8.
        QCOMPARE(QString::fromUtf8(TStylesheetLoader::preludeFor(edition, m)).count(QLatin1Char('\n')) + 1,
                 edition == 0 ? 7 : 8);
    }

    void compilesTheResourceStyleSheet()
    {
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        QVERIFY(m_errors.isEmpty());
        const QString css = qApp->styleSheet();
        QVERIFY(css.contains(QStringLiteral("QPushButton[style=\"btnStart\"]")));
        QVERIFY(css.contains(QStringLiteral(":/images/btn_start_normal")));
        QVERIFY(css.contains(QStringLiteral("Liberation Sans")));
        // A leftover '$' would be an unresolved variable, so the compiled text must contain none.
        QVERIFY(!css.contains(QStringLiteral("$"))); // every variable resolved
        // The sheet parses: a styled button takes its minimum width from it.
        QPushButton button(QStringLiteral("Start"));
        button.setProperty("style", QStringLiteral("btnStart"));
        // ensurePolished applies the application sheet without showing the button, so the size
        // hint below already carries the sheet's minimum width.
        button.ensurePolished();
        QVERIFY(button.minimumSizeHint().width() >= 100);
    }

    void utf8AndDirectives()
    {
        // A loader with no file, used only for compiling text directly.
        TStylesheetLoader loader(2);
        QByteArray scss = "$name: \"Zo\xc3\xab \xe2\x99\xaf\";\n@warn \"careful\";\n@error \"stop?\";\n"
                          "QLabel#x { qproperty-text: $name; }";
        // compile returns true even though the input has an @error directive.
        QVERIFY(loader.compile(scss));
        const QString css = QString::fromUtf8(scss);
        QVERIFY2(css.contains(QString::fromUtf8("Zo\xc3\xab \xe2\x99\xaf")), qPrintable(css));
        // There is one message each for @warn and @error, in source order, so the @error text is
        // the second.
        QCOMPARE(loader.lastMessages().size(), 2);
        QVERIFY(loader.lastMessages().at(1).contains(QStringLiteral("stop?")));
    }

    void errorKeepsThePreviousSheetAndIsReported()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("style.scss"));
        QVERIFY(writeText(file, "QLabel { color: red; }"));
        TStylesheetLoader loader(2, file);
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("red")));
        // Dropping the closing brace makes the second compile fail. The sheet must still hold red
        // from the first compile, and exactly one error must reach the handler.
        QVERIFY(writeText(file, "QLabel { color: red; "));
        loader.reload();
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(!loader.lastError().isEmpty());
    }

    void importsThroughQFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("parts")));
        QVERIFY(writeText(dir.filePath(QStringLiteral("parts/_colours.scss")), "$accent: #123456;"));
        // The import "parts/colours" is resolved to parts/_colours.scss, with a leading underscore
        // and the .scss suffix added.
        QVERIFY(writeText(dir.filePath(QStringLiteral("main.scss")), "@import \"parts/colours\";\nQLabel { color: $accent; }"));
        TStylesheetLoader loader(2, dir.filePath(QStringLiteral("main.scss")));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#123456")));

        // A second temporary folder lies outside the style folder. Importing from it by absolute
        // path must fail, and the sheet must keep the colour from the last good compile.
        QTemporaryDir outside;
        QVERIFY(writeText(outside.filePath(QStringLiteral("_secret.scss")), "$x: 1;"));
        QVERIFY(writeText(dir.filePath(QStringLiteral("main.scss")),
                          "@import \"" + outside.filePath(QStringLiteral("secret")).toUtf8() + "\";\nQLabel { color: blue; }"));
        loader.reload();
        QVERIFY(!loader.lastError().isEmpty()); // only the style folder is read
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#123456")));
    }

    void missingFileGivesAnEmptySheet()
    {
        // Sets a sheet first, so the test can show that a missing file replaces it with an empty
        // one rather than leaving it.
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        TStylesheetLoader loader(2, QStringLiteral("/nonexistent/style.scss"));
        QVERIFY(loader.lastError().isEmpty());
        QVERIFY(!qApp->styleSheet().contains(QStringLiteral("red")));
    }

    void burstOfSavesReloadsOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("style.scss"));
        QVERIFY(writeText(file, "QLabel { color: red; }"));
        TStylesheetLoader loader(2, file);
        // Construction itself counts as the first reload.
        QCOMPARE(loader.reloadCount(), 1);
        QVERIFY(loader.watcher()->files().contains(file));
        QElapsedTimer burst;
        burst.start();
        // Three saves 60 ms apart simulate an editor saving repeatedly. When they fit inside the
        // reload delay they must collapse into one reload, giving a total count of 2.
        for (const char *colour : {"green", "blue", "navy"}) {
            QVERIFY(writeText(file, QByteArray("QLabel { color: ") + colour + "; }"));
            QTest::qWait(60);
        }
        // The time is taken before any waiting. If the saves alone took 400 ms or more, they may
        // have spread past the delay, so the exact count is not checked.
        const bool withinTheDelay = burst.elapsed() < 400; // a loaded machine may stretch the burst
        QTRY_VERIFY_WITH_TIMEOUT(qApp->styleSheet().contains(QStringLiteral("navy")), 30000);
        // The extra wait lets any late reload fire before the count is read.
        QTest::qWait(700);
        if (withinTheDelay)
            QCOMPARE(loader.reloadCount(), 2);

        // An editor that replaces the file: it is watched again after the reload.
        QVERIFY(QFile::remove(file));
        QVERIFY(writeText(file, "QLabel { color: olive; }"));
        QTRY_VERIFY_WITH_TIMEOUT(qApp->styleSheet().contains(QStringLiteral("olive")), 30000);
        QVERIFY(loader.watcher()->files().contains(file));
        QVERIFY(writeText(file, "QLabel { color: maroon; }"));
        QTRY_VERIFY_WITH_TIMEOUT(qApp->styleSheet().contains(QStringLiteral("maroon")), 30000);
    }

    void watchMovesWithTheFileName()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.scss"));
        const QString second = dir.filePath(QStringLiteral("second.scss"));
        QVERIFY(writeText(first, "QLabel { color: red; }"));
        QVERIFY(writeText(second, "QLabel { color: green; }"));
        TStylesheetLoader loader(2, first);
        // Exactly one path is watched, the first file.
        QCOMPARE(loader.watcher()->files(), QStringList{first});
        loader.setFileName(second);
        QCOMPARE(loader.watcher()->files(), QStringList{second});
        // The resource cannot be watched; the local file it replaces must not stay watched.
        loader.setFileName(QStringLiteral(":/styles/common_main.css"));
        QVERIFY(loader.watcher()->files().isEmpty());
        // The count is taken after switching to the resource. Writing to the file it replaced must
        // then cause no reload within 800 ms.
        const int reloads = loader.reloadCount();
        QVERIFY(writeText(second, "QLabel { color: navy; }"));
        QTest::qWait(800);
        QCOMPARE(loader.reloadCount(), reloads);
    }

    void styleFileChoice()
    {
        // An empty setting picks the resource sheet, and a file URL is turned into its local path.
        QCOMPARE(TStylesheetLoader::styleFileFor(QString()), QStringLiteral(":/styles/common_main.css"));
        QCOMPARE(TStylesheetLoader::styleFileFor(QStringLiteral("file:///home/me/dev.scss")),
                 QStringLiteral("/home/me/dev.scss"));
    }

private:
    // Filled by the error handler installed in init and cleared there.
    QStringList m_errors;
};

VELNOR_TEST_CLASS(TstStylesheetLoader);
#include "tst_stylesheet.moc"
