// The help: the packed collection and its pages in the help window (addresses, when help is not
// available, missing pages and collections, navigation, help asked from a modal window, a language
// change); every help address the program can ask for has its page, and the pages' links and
// pictures lead somewhere; the main window's menus that reach help and the window's other actions.
#include "app/helpsystem.h"
#include "app/helpwindow.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "adminframework/adminpage.h"
#include "core/programsettings.h"
#include "database/resourcefiles.h"
#include "runtime/course/lessonpage.h"
#include "shellfixture.h"
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/registeredtopic.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace shellhelp_test {

// Points the resource folder at the folder named by the VELNOR_SHARE_DIR environment variable and
// sets up the search paths from it; each test class calls this in initTestCase, before any help
// collection is looked up.
void useBuiltResources()
{
    setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
    initialiseResourceSearchPaths();
}

// The help system on the built English collection.
THelpSystem *englishHelp()
{
    // The help system is one shared instance; the test classes destroy it in cleanup or
    // cleanupTestCase, so each test starts with a new one and no window left open.
    THelpSystem *help = THelpSystem::instance();
    help->setHelpLanguage("Theorant", "en_US");
    return help;
}

// Reads a file or a ":"-prefixed resource as UTF-8 text; when the file cannot be opened it returns
// an empty string, so callers test for emptiness rather than for an error.
QString pageText(const QString &resource)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The string literals of C++ source text, comments left out.
QStringList stringLiterals(const QString &source)
{
    // A character-by-character state machine. For the source `a = "x\"y"; // "z"` it returns one
    // literal, x"y: the first quote enters String, the backslash adds the quote after it, the next
    // quote ends the literal, and the "z" inside the line comment is never read as a string.
    QStringList literals;
    // The Char state exists so that a quote inside a character literal, as in '"', is not taken
    // for the start of a string.
    enum { Code, LineComment, BlockComment, String, Char } state = Code;
    QString current;
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // At the last character the lookahead is a null QChar, so no step reads past the end of
        // the source.
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = LineComment;
            else if (c == '/' && next == '*')
                state = BlockComment;
            else if (c == '"') {
                state = String;
                // The buffer still holds the previous literal, so it is emptied each time a new
                // one opens.
                current.clear();
            } else if (c == '\'')
                state = Char;
            break;
        case LineComment:
            if (c == '\n')
                state = Code;
            break;
        case BlockComment:
            if (c == '*' && next == '/') {
                state = Code;
                ++i;
            }
            break;
        case String:
            // An escaped character is kept as the character itself, without its backslash, and
            // skipped over, so \" does not end the literal; \n comes out as the letter n, which is
            // enough for matching help addresses.
            if (c == '\\') {
                current += next;
                ++i;
            } else if (c == '"') {
                // Two adjacent literals such as "a" "b" come out as two entries, not one joined
                // string.
                literals << current;
                state = Code;
            } else {
                current += c;
            }
            break;
        case Char:
            // The character after a backslash is skipped, so '\'' does not end the character
            // literal at its middle quote.
            if (c == '\\')
                ++i;
            else if (c == '\'')
                state = Code;
            break;
        }
    }
    // Literals left open at the end of the source are dropped, since only a closing quote adds
    // one.
    return literals;
}

// Every help address written in the program's sources (the folders of cmake/layers.txt), with the
// file that asks for it.
QMap<QString, QString> helpAddressesInSources()
{
    // VELNOR_SOURCE_DIR is fixed when the test is built and names the root of the source tree.
    const QString source = QStringLiteral(VELNOR_SOURCE_DIR);
    QStringList folders;
    // Each line of layers.txt is split on '|'; a line counts only when it does not start with '#'
    // and has more than two columns, and its second column, trimmed, is a folder. For "x | app |
    // y" the folder is "app". If the file cannot be opened no folder is searched and the result is
    // empty.
    QFile layers(source + "/cmake/layers.txt");
    if (layers.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(layers.readAll()).split('\n')) {
            const QStringList columns = line.split('|');
            if (!line.startsWith('#') && columns.size() > 2)
                folders << columns.at(1).trimmed();
        }
    }
    // An optional leading slash, one lower-case folder, a slash and a lower-case name ending in
    // .html. "general/tech_support.html" and "/topics/m_int.html" match; "topics/M_INT.html" and
    // "a/b/c.html" do not.
    static const QRegularExpression helpAddress("^/?[a-z_]+/[a-z0-9_]+\\.html$");
    QMap<QString, QString> found;
    for (const QString &folder : folders) {
        // Searches every subfolder of each listed folder, reading only .cpp and .h files; files
        // that cannot be opened are passed over.
        QDirIterator it(source + '/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QString &literal : stringLiterals(QString::fromUtf8(f.readAll())))
                if (helpAddress.match(literal).hasMatch())
                    found.insert(literal, file.mid(source.size() + 1));
        }
    }
    return found;
}

} // namespace shellhelp_test
using namespace shellhelp_test;

// Tests the help system directly: page addresses, when help may be shown, the collection chosen
// for a language, the window's navigation, and help asked from a modal window.
class ShellHelpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useBuiltResources(); }
    void init()
    {
        // Settings are reset before every test function, because availability changes the cloud
        // flag, the program entry and the language.
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->langCurrent = "en_US";
        settings->cloudProgram = TCloudProgramInfo();
    }
    // Destroying the instance after each function also removes its window, so the next function
    // starts with none.
    void cleanup() { THelpSystem::destroyInstance(); }

    void addresses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        // A relative page and one with a leading slash both join the namespace under the same
        // "/doc/" folder, without a doubled slash.
        QTest::newRow("relative") << "general/tech_support.html" << "qrc:/help/ns/doc/general/tech_support.html";
        QTest::newRow("absolute") << "/topics/m_int.html" << "qrc:/help/ns/doc/topics/m_int.html";
    }
    void addresses()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        QCOMPARE(THelpSystem::pageAddress("ns", page), address);
    }

    void availability_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("programId");
        QTest::addColumn<bool>("showHelp");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("available");
        // A local database always has help. In the cloud it follows showHelp for program 2, while
        // the row with program id -1, named "no entry", keeps help though showHelp is false.
        // Chinese has no help even with showHelp set.
        QTest::newRow("local") << false << 2 << false << "en_US" << true;
        QTest::newRow("cloud, help off") << true << 2 << false << "en_US" << false;
        QTest::newRow("cloud, help on") << true << 2 << true << "en_US" << true;
        QTest::newRow("cloud, no entry") << true << -1 << false << "en_US" << true;
        QTest::newRow("chinese") << false << 2 << true << "zh_CN" << false;
    }
    void availability()
    {
        QFETCH(bool, cloud);
        QFETCH(int, programId);
        QFETCH(bool, showHelp);
        QFETCH(QString, language);
        QFETCH(bool, available);
        TProgramSettings *settings = TProgramSettings::instance();
        settings->databaseCloud = cloud;
        settings->cloudProgram.programId = programId;
        settings->cloudProgram.showHelp = showHelp;
        settings->langCurrent = language;
        QCOMPARE(THelpSystem::helpAvailable(), available);
        // Answers any message box shown while it lives and records its title and text, so a box
        // does not stop the test.
        velnor::test::MessageBoxAnswerer box;
        // showHelp is called in every row; where help is not available it shows a box instead of
        // opening a window.
        englishHelp()->showHelp("/main/practise.html");
        if (available) {
            QVERIFY(!box.answered());
            QVERIFY(THelpSystem::instance()->window());
        } else {
            QVERIFY(box.answered());
            // The two spaces after the full stop are part of the expected text.
            QVERIFY(box.text().startsWith("Help not presently available.  Please contact "));
            QVERIFY(!THelpSystem::instance()->window());
        }
    }

    void theLanguagesCollection()
    {
        THelpSystem *help = THelpSystem::instance();
        // The English collection is the one every other language here falls back to.
        const QString english = THelpSystem::collectionFilePath("Theorant", "en_US", 5);
        QVERIFY2(QFile::exists(english), qPrintable(english));
        help->setHelpLanguage("Theorant", "de_DE"); // none of its own: the English one
        QCOMPARE(help->collectionFile(), english);
        QVERIFY(help->collectionRegistered());
        // hasPage accepts a page with or without a leading slash. It refuses a path with "..",
        // even one that would lead back to a page, a bare folder name and a namespace other than
        // the collection's.
        QVERIFY(THelpSystem::hasPage(help->helpNamespace(), THelpSystem::contentsPage()));
        QVERIFY(THelpSystem::hasPage(help->helpNamespace(), "/" + THelpSystem::contentsPage()));
        QVERIFY(!THelpSystem::hasPage(help->helpNamespace(), "main/../theorant/index.html"));
        QVERIFY(!THelpSystem::hasPage(help->helpNamespace(), "main"));
        QVERIFY(!THelpSystem::hasPage("other.namespace", THelpSystem::contentsPage()));
        // Another language closes the window: the next page comes from the new collection.
        help->showHelp(THelpSystem::contentsPage());
        QVERIFY(help->window());
        help->setHelpLanguage("Theorant", "en_US");
        // QTRY_VERIFY lets events run and retries until the window is gone or the timeout ends.
        QTRY_VERIFY(!help->window());
        help->showHelp(THelpSystem::contentsPage());
        // The next request opens a new window, shown at once.
        QVERIFY(help->window()->isVisible());
    }

    void aPageInTheWindow()
    {
        THelpSystem *help = englishHelp();
        // Every box is answered, so that a fault fails the test rather than stopping it.
        velnor::test::MessageBoxScript boxes;
        // Pages that are there open without a box.
        for (const QString &page : {THelpSystem::topicPage("M_INT"), THelpSystem::drillPage("M_INT"),
                                    THelpSystem::contentsPage()})
            QVERIFY2(THelpSystem::hasPage(help->helpNamespace(), page), qPrintable(page));
        // A topic code becomes a lower-case page under topics/, so "M_INT" asks for
        // topics/m_int.html, and its drill asks for topics/m_int_d.html.
        help->showTopicHelp("M_INT");
        THelpWindow *window = help->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->location(), THelpSystem::pageAddress(help->helpNamespace(), "topics/m_int.html"));
        // The page's own title names the window, and its text is shown, not an error.
        QVERIFY(!window->pageTitle().isEmpty());
        QCOMPARE(window->windowTitle(), "Theorant Help - " + window->pageTitle());
        QVERIFY(window->page->toPlainText().contains("Intervals"));
        QVERIFY(!window->page->toPlainText().contains("could not be found"));
        // The first page in the window's history has nothing before it, so Previous is disabled.
        QVERIFY(!window->btnPrevious->isEnabled());

        help->showDrillHelp("M_INT");
        QVERIFY(window->location().endsWith("/doc/topics/m_int_d.html"));
        QVERIFY(window->btnPrevious->isEnabled());
        // The drill page is the newest in the history, so Next is disabled until Previous has been
        // used.
        QVERIFY(!window->btnNext->isEnabled());
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QVERIFY(window->location().endsWith("/doc/topics/m_int.html"));
        QVERIFY(window->btnNext->isEnabled());
        QTest::mouseClick(window->btnNext, Qt::LeftButton);
        QVERIFY(window->location().endsWith("/doc/topics/m_int_d.html"));
        QTest::mouseClick(window->btnContents, Qt::LeftButton);
        QCOMPARE(window->location(), THelpSystem::pageAddress(help->helpNamespace(), THelpSystem::contentsPage()));
        QCOMPARE(help->window(), window); // one window for every page

        // A link of the contents opens its page in the window; Back returns.
        const QRegularExpression link("href=\"([a-z_/.]+\\.html)\"");
        // The location is a qrc URL; its path with ':' put in front is the resource file. For
        // "qrc:/help/ns/doc/topics/m_int.html" the file is ":/help/ns/doc/topics/m_int.html".
        const QString contents = pageText(QUrl(window->location()).path().prepend(':'));
        const QString target = link.match(contents).captured(1);
        QVERIFY(!target.isEmpty());
        // Emitting the signal stands for a click on the link without locating it on the screen.
        emit window->page->anchorClicked(QUrl(target));
        // The expected address is the link resolved against the contents page's own address, as a
        // browser resolves a relative link.
        QCOMPARE(window->location(), QUrl(THelpSystem::pageAddress(help->helpNamespace(), THelpSystem::contentsPage()))
                                         .resolved(QUrl(target))
                                         .toString());
        QTest::mouseClick(window->btnPrevious, Qt::LeftButton);
        QCOMPARE(window->location(), THelpSystem::pageAddress(help->helpNamespace(), THelpSystem::contentsPage()));

        QCOMPARE(boxes.count(), 0);

        // A link that leaves the collection is not followed; the user is told.
        emit window->page->anchorClicked(QUrl("../../../lessons/en-US/html-display/home_page_null.html"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.seen().first().text.startsWith("This link leads to no page of the help: "));
        // After the refused link the window still shows the contents page.
        QCOMPARE(window->location(), THelpSystem::pageAddress(help->helpNamespace(), THelpSystem::contentsPage()));
    }

    void aMissingPageIsNamed_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        // An empty collection column keeps the English collection. The page asked for is named in
        // parentheses, except when no address was given at all.
        QTest::newRow("no such page") << "" << "/main/nothing.html"
                                      << "There is no help page for this window (/main/nothing.html).";
        QTest::newRow("no address") << "" << "" << "There is no help page for this window.";
        QTest::newRow("a folder") << "" << "/topics" << "There is no help page for this window (/topics).";
        // A collection file that does not exist is reported by its path before any page is looked
        // for.
        QTest::newRow("no collection") << "/nonexistent/theorant5-en_US.rcc" << "/main/practise.html"
                                       << "The help pages are missing from this installation: "
                                          "/nonexistent/theorant5-en_US.rcc was not found.";
    }
    void aMissingPageIsNamed()
    {
        QFETCH(QString, collection);
        QFETCH(QString, page);
        QFETCH(QString, text);
        THelpSystem *help = englishHelp();
        if (!collection.isEmpty())
            help->setCollectionFile(collection);
        velnor::test::MessageBoxAnswerer box;
        help->showHelp(page);
        QVERIFY(box.answered());
        QCOMPARE(box.title(), QString("Show Help"));
        QCOMPARE(box.text(), text);
        QVERIFY(!help->window());
        // The page asked for is kept even though no window opened.
        QCOMPARE(help->requestedPage(), page);
    }

    // Help asked from a modal window opens inside it, where it can be read and clicked; once that
    // window is gone the next page opens in a window of its own.
    void helpFromAModalWindow()
    {
        THelpSystem *help = englishHelp();
        velnor::test::MessageBoxScript boxes;
        for (const QString &page : {"/main/practise.html", "/general/input_range.html"})
            QVERIFY2(THelpSystem::hasPage(help->helpNamespace(), page), qPrintable(page));
        help->showHelp("/main/practise.html");
        // QPointer becomes null once its window is deleted, which is how the test sees that the
        // first window has gone.
        QPointer<THelpWindow> first = help->window();
        QDialog dialog;
        QPointer<THelpWindow> inside;
        // A zero-time timer on the dialog runs only after exec has started its loop, so the dialog
        // is the active modal window when help is asked for; reject then ends exec.
        QTimer::singleShot(0, &dialog, [&] {
            help->showHelp("/general/input_range.html");
            inside = help->window();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(inside);
        // With the dialog as parent the help window stands above the modal dialog, where it can be
        // read and clicked, while still being a window of its own.
        QCOMPARE(inside->parentWidget(), &dialog);
        QVERIFY(inside->isWindow());
        QTRY_VERIFY(!first); // the window outside could not have been used
        help->showHelp("/main/practise.html");
        // The window opened inside the dialog is reused for the next page.
        QCOMPARE(help->window(), inside.data()); // no modal window: the open one serves
        QCOMPARE(boxes.count(), 0);
    }
};

VELNOR_TEST_CLASS(ShellHelpTest);

// Every help address the program can ask for, collected from the program itself, has its page in
// the packed collection; the pages' links and pictures lead somewhere.
class HelpCollectionTest : public QObject
{
    Q_OBJECT

private slots:
    // There is no init here, so the program number is set once for the whole class.
    void initTestCase()
    {
        useBuiltResources();
        TProgramSettings::instance()->setAppNum(2);
    }
    void cleanupTestCase() { THelpSystem::destroyInstance(); }

    void everyHelpAddressHasItsPage()
    {
        const QString ns = englishHelp()->helpNamespace();
        QMap<QString, QString> addresses = helpAddressesInSources();
        // At least two addresses must be found; an unread layers.txt or a wrong source folder
        // would give none, and the test would pass with nothing checked.
        QVERIFY(addresses.size() > 1);
        addresses.insert(THelpSystem::contentsPage(), "the help menu's contents");
        // Every registered topic: its level forms ask for the topic's page, its drill window for the
        // drill's, and a drill without a topic for the generic one.
        for (const TTopicRef &topic : TRegisteredTopic::registry()) {
            // Each registered topic adds its topic page and its drill page, named after the topic
            // code so a failure shows where the address came from.
            addresses.insert(THelpSystem::topicPage(topic->code), "topic " + topic->code);
            addresses.insert(THelpSystem::drillPage(topic->code), "drill of topic " + topic->code);
        }
        addresses.insert(THelpSystem::drillPage("generic"), "drill without a topic");
        // The administration pages without a page of their own ask for their id's g_admin address.
        velnor::test::TestDatabase tdb;
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        QSqlQuery query(tdb.open());
        // Each G_ADMIN row gives an administration form id and the help address that form asks
        // for.
        QVERIFY(query.exec("SELECT ADMIN_FORM_ID, HELP_URL FROM G_ADMIN"));
        while (query.next()) {
            // "%1" takes the page's help context; the pages of these ids all give 0.
            QString address = query.value(1).toString();
            // For example, an address "admin/form_%1.html" is checked as "admin/form_0.html".
            address.replace("%1", "0");
            addresses.insert(address, "g_admin " + query.value(0).toString());
        }

        QStringList missing;
        // All missing pages are gathered and each is printed as a warning before the single check,
        // so one run shows every gap rather than only the first.
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it)
            if (!THelpSystem::hasPage(ns, it.key()))
                missing << it.key() + " (" + it.value() + ")";
        for (const QString &page : missing)
            qWarning("No help page for %s", qPrintable(page));
        QVERIFY2(missing.isEmpty(), qPrintable(QString("%1 help addresses have no page").arg(missing.size())));
    }

    // Pages a technician or teacher reads describe this edition: the network settings say that no
    // database on a network server is offered, and the question editor's page names no choice the
    // edition hides (audio and MIDI choices, imitating the playback, playback outside tapping).
    void pagesDescribeThisEdition_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("present");
        QTest::newRow("network: no network server") << "/admin/network.html"
                                                    << "offers no database on a network server" << true;
        QTest::newRow("network: the local database") << "/admin/network.html" << "<b>Local Database</b>" << true;
        QTest::newRow("question: no audio choices") << "/admin/library_question.html" << "notation, audio" << false;
        QTest::newRow("question: no imitation") << "/admin/library_question.html" << "Imitate the" << false;
        QTest::newRow("question: playback of tapping only")
            << "/admin/library_question.html" << "Only a tapping question that plays" << true;
    }
    void pagesDescribeThisEdition()
    {
        QFETCH(QString, page);
        QFETCH(QString, phrase);
        QFETCH(bool, present);
        // The page is read from the document root of the English collection. simplified() folds
        // line breaks and runs of spaces into single spaces, so a phrase broken across lines in
        // the HTML still matches.
        const QString text = pageText(THelpSystem::documentRoot(englishHelp()->helpNamespace()) + page).simplified();
        // An unreadable page gives empty text; checking for that first keeps the rows that expect
        // a phrase to be absent from passing on a page that was never read.
        QVERIFY(!text.isEmpty());
        QVERIFY2(text.contains(phrase) == present, qPrintable(phrase));
    }

    void linksAndPicturesLeadSomewhere()
    {
        // The root is a resource path starting with ':', the same form QDirIterator gives for
        // every page found under it.
        const QString root = THelpSystem::documentRoot(englishHelp()->helpNamespace());
        // Captures the attribute in group 1 and the address it refers to in group 2.
        static const QRegularExpression reference("(href|src)=\"([^\"]*)\"");
        static const QRegularExpression title("<title>[^<]+</title>");
        QStringList faults;
        int pages = 0;
        QDirIterator it(root, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString text = pageText(file);
            ++pages;
            if (!title.match(text).hasMatch())
                faults << file + ": no title";
            // "qrc" before ":/help/ns/doc/topics/m_int.html" gives the URL
            // "qrc:/help/ns/doc/topics/m_int.html", against which the page's relative references
            // resolve.
            const QUrl base("qrc" + file);
            auto matches = reference.globalMatch(text);
            while (matches.hasNext()) {
                const QString target = matches.next().captured(2);
                const QUrl url(target);
                // Only https and mailto references are skipped. Any other scheme, plain http among
                // them, resolves to a path outside the root and is counted as a fault.
                if (url.scheme() == "https" || url.scheme() == "mailto")
                    continue;
                const QUrl resolved = base.resolved(url);
                const QString path = ':' + resolved.path();
                // root.mid(1) drops the ':' so the root can be compared with a URL path; a
                // reference must stay under the document root and name a resource that exists.
                if (!resolved.path().startsWith(root.mid(1)) || !QFile::exists(path)) {
                    faults << file + ": " + target;
                    continue;
                }
                // A fragment-only reference such as "#x" resolves to the same page with anchor x.
                // The anchor must appear in the target page as an id or a name attribute.
                const QString anchor = resolved.fragment();
                if (!anchor.isEmpty() && !pageText(path).contains("id=\"" + anchor + "\"")
                    && !pageText(path).contains("name=\"" + anchor + "\""))
                    faults << file + ": " + target + " (no such anchor)";
            }
        }
        // Finding at least two pages shows that the root was really searched, so an empty folder
        // cannot pass.
        QVERIFY(pages > 1);
        for (const QString &fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 references lead nowhere").arg(faults.size())));
    }

    // The Beats drill's page says what the drill judges right: in simple beaming as in advanced, every
    // grouping the syllabus allows for the time signature.
    void beatsPageSaysEveryGroupingIsRight()
    {
        const QString root = THelpSystem::documentRoot(englishHelp()->helpNamespace());
        // M_BEA's drill page is read and folded into one line so that phrases can be matched
        // across line breaks.
        const QString text = pageText(root + THelpSystem::drillPage("M_BEA")).simplified();
        // On failure the message shows the first 300 characters, enough to see which page was
        // read.
        QVERIFY2(text.contains("<h1>Beats drill</h1>"), qPrintable(text.left(300)));
        QVERIFY2(!text.contains("first grouping"), qPrintable(text));
        QVERIFY2(text.contains("in simple and in advanced beaming, every grouping those options allow is right"),
                 qPrintable(text));
    }
};

VELNOR_TEST_CLASS(HelpCollectionTest);

// The main window's menu bar: the actions bound by name to the window's slots, each reached from its
// menu as a user reaches it.
class MainMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useBuiltResources();
        // The program hooks are installed once, before any main window is built.
        installProgramHooks();
    }

    void menusHoldTheActions()
    {
        velnor::test::ShellFixture fixture;
        // Each test builds its own main window for program 2 beside a fixture that records its
        // steps, quits and message boxes.
        TVelnorMain window(2);
        // Waits up to 60 seconds for a login or a quit; this test checks the menus in either case.
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 60000));
        QStringList menus;
        // The menu texts keep their '&' mnemonic marks, as the expected list shows.
        for (QAction *menu : window.menuBar()->actions())
            menus << menu->text();
        // Nobody signs in here: the administration menus of the edition stand before Help.
        QCOMPARE(menus, (QStringList{"&User", "General", "Topics", "Reference Data", "Library", "&Help"}));
        // Separators become "-", so the comparison also checks where they stand between the named
        // actions.
        auto names = [](QMenu *menu) {
            QStringList list;
            for (QAction *a : menu->actions())
                list << (a->isSeparator() ? QString("-") : a->objectName());
            return list;
        };
        QCOMPARE(names(window.userMenu()), (QStringList{"actionChangeUserDetails", "actionTestSetupWizard", "-",
                                                        "actionLogout"}));
        QCOMPARE(names(window.helpMenu()), (QStringList{"actionHelpContents", "actionDocumentation", "actionFAQ",
                                                        "actionHelpTechnicalSupport", "-", "actionAbout"}));
        QCOMPARE(window.findChild<QAction *>("actionAbout")->text(), QString("&About Theorant"));
        // Without a window manager the window still covers the screen's free area.
        QCOMPARE(window.frameGeometry().size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    }

    void actionsReachTheirSlots_data()
    {
        // Each effect begins with its kind: a window's title, a url opened, a help page under
        // "/doc/", a message box's text, or a second sign-in.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("effect");
        QTest::newRow("about") << "actionAbout" << "window About Theorant";
        QTest::newRow("documentation") << "actionDocumentation"
                                       << "url https://www.velnorsoftware.com/support/theorant4/fixes/";
        QTest::newRow("faq") << "actionFAQ" << "url https://www.velnorsoftware.com/support/theorant4/faq/";
        QTest::newRow("help contents") << "actionHelpContents" << "help theorant/index.html";
        QTest::newRow("technical support") << "actionHelpTechnicalSupport" << "help general/tech_support.html";
        QTest::newRow("own details, nobody signed in")
            << "actionChangeUserDetails"
            << "box This function is only available when you have logged in with your name and password!";
        QTest::newRow("own details, no details form")
            << "actionChangeUserDetails:2" << "box Changing your own details is not available in this program.";
        QTest::newRow("setup wizard") << "actionTestSetupWizard" << "window Theorant Setup";
        QTest::newRow("logout") << "actionLogout" << "signed in again";
    }
    void actionsReachTheirSlots()
    {
        QFETCH(QString, action);
        QFETCH(QString, effect);
        velnor::test::ShellFixture fixture;
        QStringList seen;
        // The opener replaces opening a URL, so nothing is launched and each address is recorded;
        // it is reset once the window is gone.
        TVelnorMain::setUrlOpener([&](const QUrl &url) { seen << "url " + url.toString(); });
        {
            TVelnorMain window(2);
            QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 60000));
            QVERIFY(window.isLoggedIn());
            // Signing in again loads the administration manager once more, so the loads counted
            // before the action show whether logout led to a new sign-in.
            const int loads = fixture.steps().count("Loading Admin Manager");
            // "name:level": the action under that security level of the edition.
            if (action.contains(':')) {
                // For example, "actionChangeUserDetails:2" sets row security level 2 and then
                // looks up "actionChangeUserDetails".
                TProgramSettings::instance()->setRowSecurityLevel(action.section(':', 1).toInt());
                action = action.section(':', 0, 0);
            }
            QAction *item = window.findChild<QAction *>(action);
            QVERIFY(item);
            QVERIFY(item->isEnabled());
            // Any other window opened by the action is closed, as a user would close it.
            QTimer closer;
            closer.setInterval(10);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget *w = QApplication::activeModalWidget();
                if (!w || qobject_cast<QMessageBox *>(w) || w->property("closed").toBool())
                    return;
                w->setProperty("closed", true);
                seen << "window " + w->windowTitle();
                // The reject waits for the window's own event processing, so it happens inside the
                // dialog's loop rather than inside the timer's handler.
                QTimer::singleShot(0, w, [w] {
                    if (auto *dialog = qobject_cast<QDialog *>(w))
                        dialog->reject();
                });
            });
            closer.start();
            // trigger returns only when any dialog it opened has ended; the closer fires meanwhile
            // from the dialog's own loop.
            item->trigger();
            for (const auto &box : fixture.boxes())
                seen << "box " + box.text;
            // Exactly one more load and a signed-in window count as "signed in again"; a failed
            // sign-in adds nothing.
            if (fixture.steps().count("Loading Admin Manager") == loads + 1 && window.isLoggedIn())
                seen << "signed in again";
            if (THelpWindow *help = THelpSystem::instance()->window()) {
                QVERIFY(help->isVisible());
                QVERIFY(!help->page->toPlainText().contains("could not be found"));
                // The part after "/doc/" names the page, so
                // "qrc:/help/ns/doc/general/tech_support.html" is recorded as "help
                // general/tech_support.html".
                seen << "help " + help->location().section("/doc/", 1);
            }
            // Comparing with a one-item list fails an action that has no effect or has a second
            // one.
            QCOMPARE(seen, QStringList{effect});
        }
        TVelnorMain::setUrlOpener(nullptr);
        THelpSystem::destroyInstance();
    }

    // The tool bar's Help button asks the page shown for its help, which the help window shows.
    void theToolBarsHelpButtonShowsThePagesHelp()
    {
        velnor::test::ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 60000));
        QVERIFY(window.isLoggedIn());
        auto *button = window.findChild<QToolButton *>("toolbtn_help");
        QVERIFY(button);
        TAdminPage *page = nullptr;
        // Of the visible administration pages that name a help page, the last one found is used.
        for (TAdminPage *candidate : window.findChildren<TAdminPage *>())
            if (candidate->isVisible() && !candidate->helpPage().isEmpty())
                page = candidate;
        QVERIFY(page);
        QTest::mouseClick(button, Qt::LeftButton);
        THelpWindow *help = THelpSystem::instance()->window();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The help window shows exactly the address made from the page's own help page in the help
        // namespace.
        QCOMPARE(help->location(), THelpSystem::pageAddress(THelpSystem::instance()->helpNamespace(), page->helpPage()));
        QVERIFY(!help->pageTitle().isEmpty());
        // The help opened without any message box.
        QVERIFY(fixture.boxes().isEmpty());
        THelpSystem::destroyInstance();
    }
};

VELNOR_TEST_CLASS(MainMenuTest);
#include "tst_shellhelp.moc"
