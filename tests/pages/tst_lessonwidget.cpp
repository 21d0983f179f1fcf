// The lesson page viewer on a page written for the test in a folder of its own: each kind of page
// object becomes its widget over the text (a score read from the page's folder, a play button that
// plays a stored MIDI file through the recording output, guitar tablature, a reference panel), with
// only the parameters the object documents; links, local files, printing to PDF (read back with
// pdftotext) and the bound statements of the play button, which plays a stored notated cadence as MIDI.
#include "guitartab/guitartab.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "pages/lesson/htmlplayblob.h"
#include "pages/lesson/tlessonwidget.h"
#include "runtime/panelregistry.h"
#include "runtime/runtimetestutil.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QSet>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QResource>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using velnor::test::MessageBoxScript;
using velnor::test::SessionDatabase;

namespace {

// One track: middle C, then E, a quarter each.
QByteArray twoNoteMidi()
{
    const QByteArray track = QByteArray::fromHex("00903c40" "60803c00" "00904040" "60804000" "00ff2f00");
    QByteArray bytes = QByteArray::fromHex("4d546864" "00000006" "0000" "0001" "0060") + QByteArray::fromHex("4d54726b");
    const quint32 size = quint32(track.size());
    // The four bytes between the chunk's tag and its events hold the events' count, most
    // significant byte first: 20 bytes go in as 00 00 00 14.
    bytes.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    return bytes + track;
}

// Runs pdftotext with "-" as its output, so the text comes back on standard output. If the program
// does not finish within waitForFinished's default wait, or cannot be started, the result is
// empty, and the check on the text then fails.
QString readPdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished())
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Registered below as the URL handler for several schemes, with "open" as the name of the slot to
// call. It keeps every URL it is given, in order.
class LinkCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { opened << url; }

public:
    QList<QUrl> opened;
};

// Six objects, numbered 0 to 5 in page order. The first score's zoom is beyond the clamp. The
// tablature's styleSheet is not one of its own properties. The reference panel comes from the
// panel registry, "mystery" gets no widget, and the last score has width 0, so its marker stays in
// the text.
const char *const page = R"(<html><body><h1>Test lesson</h1>
<p>Note values: [[ duration=4 ]].</p>
<object type="notation" data="score.velml" width="300" height="120" zoom="9000"></object>
<object type="play_blob" width="200" height="40" blobtype="modulation" blobname="mod9123"></object>
<object type="guitar_tab" width="300" height="120" string1ehigh="0-1-3" styleSheet="background:red"></object>
<object type="scale_info" width="600" height="400" scaleNumbers="1,2"></object>
<object type="mystery" width="50" height="20"></object>
<object type="notation" data="score.velml" width="0" height="120"></object>
<p>After the objects. <a href="https://example.org/lesson">Read on</a></p></body></html>)";

} // namespace

class LessonWidgetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SessionDatabase> sdb;
    // Holds the written pages, score.velml and the pictures; it and its files go when the test
    // object is destroyed.
    QTemporaryDir dir;

    QString writePage(const QString &name, const QByteArray &html)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(html);
        return QStringLiteral("file:///") + dir.filePath(name);
    }

private slots:
    // The stored rows and the score file are written once; all later tests read them.
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        sdb = std::make_unique<SessionDatabase>();
        QVERIFY2(sdb->ok(), qPrintable(sdb->error()));
        QSqlQuery insert(sdb->main());
        // "update or insert ... matching" writes the row again rather than adding a second one
        // when the database already holds it. Modulation 9 with file 123 is what the blob name
        // "mod9123" names, as "mod1002" parses to 1 and 2 below.
        insert.prepare("update or insert into C_MODULATION_MIDI (MODULATION_ID, FILE_ID, MIDIFILE_BLOB) values (9, 123, :B) "
                       "matching (MODULATION_ID, FILE_ID)");
        insert.bindValue(":B", twoNoteMidi());
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QSqlQuery drumming(sdb->main());
        drumming.prepare("update or insert into C_DRUMMING (MIDIFILE, STYLE, MIDIFILE_BLOB) values ('Test_Beat.mid', 1, :B) "
                         "matching (MIDIFILE)");
        drumming.bindValue(":B", twoNoteMidi());
        QVERIFY2(drumming.exec(), qPrintable(drumming.lastError().text()));
        TNotationScore score;
        // Four quarter notes, C D E F, saved as score.velml for the page's score objects to read.
        score.addPart(-1)->addPlayString(QStringLiteral("L4C D E F"), &score, 0, 0, true);
        QFile file(dir.filePath("score.velml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(score.toData());
    }

    void cleanupTestCase() { sdb.reset(); }

    // Each complete object element becomes the marker [[objectN]], numbered by order. The
    // "<object" with no type and its closing tag vanish without a marker, and an element left
    // unclosed stays in the text as written. Width and height may be unquoted.
    void elementsBecomeMarkers()
    {
        TLessonWidget viewer;
        const QString text = viewer.extractObjects(
            "a<object type=\"x\" width=1 height=2 type=y p=\"one two\" q='s'></object>b"
            "<object type=z></object>c<object </object>d<object type=open>");
        QCOMPARE(text, QStringLiteral("a[[object0]]b[[object1]]cd<object type=open>"));
        // Only the two typed, closed elements become objects.
        QCOMPARE(int(viewer.objectHandler()->objects.size()), 2);
        const HtmlObject &first = viewer.objectHandler()->objects.at(0);
        QCOMPARE(first.type, QStringLiteral("x"));  // the first of two
        QCOMPARE(QList<int>({first.width, first.height}), QList<int>({1, 2}));
        // Last attribute first; a quoted value with a blank keeps its first word and opening quote,
        // single quotes stay.
        QCOMPARE(first.names, QStringList({"q", "p"}));
        QCOMPARE(first.values, QStringList({"'s'", "\"one"}));
        QCOMPARE(viewer.objectHandler()->objects.at(1).type, QStringLiteral("z"));
    }

    // The viewer must allow local files, since the page is a file in the test's folder.
    void everyObjectKindOnAPage()
    {
        runtimetest::SoundScope sound;
        TLessonWidget viewer;
        viewer.setLocalFilesAllowed(true);
        viewer.resize(900, 700);
        QSignalSpy url(&viewer, &TLessonWidget::urlChanged);
        const QString location = writePage("lesson.html", page);
        viewer.loadPage(location);
        viewer.show();
        // Loading the page emits urlChanged exactly once.
        QCOMPARE(url.count(), 1);
        QCOMPARE(viewer.location(), location);  // what the lesson viewers read back
        QVERIFY(viewer.toPlainText().contains("Test lesson"));
        QVERIFY(!viewer.toPlainText().contains("duration="));  // the duration mark-up is expanded
        QVERIFY(!viewer.toPlainText().contains("object0"));
        QVERIFY(viewer.toPlainText().contains("[[object5]]"));  // no width: the marker stays

        const auto &objects = viewer.objectHandler()->objects;
        // The object with width 0 is counted although its marker stays, so all six elements are
        // listed.
        QCOMPARE(int(objects.size()), 6);
        auto *notation = qobject_cast<TNotation *>(objects.at(0).widget.data());
        auto *play = qobject_cast<HtmlPlayBlob *>(objects.at(1).widget.data());
        auto *tab = qobject_cast<TGuitarTab *>(objects.at(2).widget.data());
        QWidget *panel = objects.at(3).widget.data();
        QVERIFY(notation);
        QVERIFY(play);
        QVERIFY(tab);
        QVERIFY(panel);  // through the panel registry
        // The unknown type keeps its entry but no widget.
        QVERIFY(!objects.at(4).widget);
        // The three widgets are children of the viewer's overlay, not of its viewport.
        for (QWidget *widget : {static_cast<QWidget *>(notation), static_cast<QWidget *>(play),
                                static_cast<QWidget *>(tab)})
            QCOMPARE(widget->parentWidget(), viewer.overlay());
        // The size comes from the element's width and height attributes.
        QCOMPARE(notation->size(), QSize(300, 120));

        // Parameters: own properties only, names without regard to case; a page's zoom is clamped.
        QCOMPARE(tab->string1EHigh(), QStringLiteral("0-1-3"));
        // styleSheet is inherited from QWidget, so the red background from the page is not
        // applied.
        QVERIFY(tab->styleSheet().isEmpty());
        // The page asked for 9000 and got 500.
        QCOMPARE(notation->zoom(), 500);
        QCOMPARE(play->blobType(), QStringLiteral("modulation"));
        QCOMPARE(play->blobName(), QStringLiteral("mod9123"));

        // The score came from the page's folder, not the placeholder note.
        TLessonWidget noLocation;
        noLocation.setPageHtml(QStringLiteral("<object type=notation data=score.velml width=100 height=80></object>"));
        auto *placeholder = qobject_cast<TNotation *>(noLocation.objectHandler()->objects.at(0).widget.data());
        QVERIFY(placeholder);
        QVERIFY(notation->score()->toXml() != placeholder->score()->toXml());

        // The widgets are placed over their characters and shown once laid out.
        QTRY_VERIFY(notation->isVisible());
        QTRY_VERIFY(tab->isVisible());
        QVERIFY(!objects.at(0).geometry.isNull());
        velnor::test::saveShot(&viewer, "lesson_widget.png");

        // The play button fetches its file when pressed and plays it through the output.
        play->togglePlay();
        // 60 and 64 are the two note-ons of twoNoteMidi.
        QTRY_COMPARE(runtimetest::recordedNoteOns(), QList<int>({60, 64}));

        // A second page discards the first one's widgets.
        QPointer<QWidget> old = tab;
        viewer.setPageHtml("<p>Next</p>");
        QVERIFY(viewer.objectHandler()->objects.empty());
        QTRY_VERIFY(old.isNull());
        // setPageHtml has no location, so the last urlChanged carries an empty URL.
        QCOMPARE(url.last().at(0).toUrl(), QUrl());
    }

    void blobStatementsAreBound_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("modulation") << "modulation" << "mod9123" << true;
        // "mod12" does not have the shape the name parser reads, so nothing is fetched.
        QTest::newRow("modulation of another shape") << "modulation" << "mod12" << false;
        QTest::newRow("modulation with a quote") << "modulation" << "mod1'02" << false;
        QTest::newRow("drumming, other case") << "drumming" << "TEST_BEAT.MID" << true;
        // A name holding a quote and SQL text matches no row and gives no error, as a name bound
        // as a value would.
        QTest::newRow("quote in a name") << "drumming" << "x')/**/or/**/(1=1" << false;
        QTest::newRow("unknown type") << "video" << "mod9123" << false;
        QTest::newRow("cadence piece, other case") << "cadence" << "MAJOR IV-I" << true;
        // No stored cadence has this name.
        QTest::newRow("cadence piece missing") << "cadence" << "major IV-VII" << false;
    }
    // An empty result from fetchBlob means nothing was found. The error stays empty both when a
    // row is found and when none is, so a name that matches nothing is not an error.
    void blobStatementsAreBound()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, found);
        HtmlPlayBlob play;
        play.setBlobType(type);
        play.setBlobName(name);
        QString error;
        QCOMPARE(!play.fetchBlob(&error).isEmpty(), found);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        int modulation = 0;
        int file = 0;
        QVERIFY(HtmlPlayBlob::parseModulationName("mod1002", modulation, file));
        QCOMPARE(QList<int>({modulation, file}), QList<int>({1, 2}));
    }

    // A lesson's cadence button plays the stored notated cadence: IV then I of C major, four voices each.
    void cadencePiecesPlayAsMidi()
    {
        runtimetest::SoundScope sound;
        HtmlPlayBlob play;
        play.setBlobType(QStringLiteral("cadence"));
        play.setBlobName(QStringLiteral("major IV-I"));
        play.togglePlay();
        // Eight note-ons: four for each chord, the first chord first.
        QTRY_COMPARE(runtimetest::recordedNoteOns().size(), 8);
        const QList<int> notes = runtimetest::recordedNoteOns();
        // n % 12 maps each MIDI note to its pitch class, e.g. 65 → 5 (F), 60 → 0 (C); four voices
        // over three classes means one is doubled.
        auto pitchClasses = [](const QList<int> &chord) {
            QSet<int> set;
            for (int n : chord)
                set << n % 12;
            return set;
        };
        QCOMPARE(pitchClasses(notes.mid(0, 4)), (QSet<int>{5, 9, 0}));
        QCOMPARE(pitchClasses(notes.mid(4, 4)), (QSet<int>{0, 4, 7}));
        // The bass sounds the roots, F then C.
        QCOMPARE(*std::min_element(notes.begin(), notes.begin() + 4) % 12, 5);
        QCOMPARE(*std::min_element(notes.begin() + 4, notes.end()) % 12, 0);

        QString error;
        // A MusicXML text cut short gives no MIDI data and a message.
        QVERIFY(HtmlPlayBlob::cadenceMidi("<score-partwise><part-list>", &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // Handlers for all five schemes keep any URL from reaching a real program. Web and mail links
    // go through QDesktopServices to the catcher. The file and velnor links are refused, each with
    // one message box and one linkRefused, and reach no handler.
    void linksOpenOnlyOnTheWeb()
    {
        LinkCatcher catcher;
        for (const char *scheme : {"http", "https", "mailto", "file", "velnor"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        TLessonWidget viewer;
        QSignalSpy refused(&viewer, &TLessonWidget::linkRefused);
        viewer.linkClicked(QUrl("https://example.org/a"));
        viewer.linkClicked(QUrl("mailto:teacher@example.org"));
        {
            // The two refused links below each raise one box, counted while boxes is in scope.
            MessageBoxScript boxes;
            viewer.linkClicked(QUrl("file:///etc/passwd"));
            viewer.linkClicked(QUrl("velnor://run"));
            QCOMPARE(boxes.count(), 2);
        }
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl("https://example.org/a"), QUrl("mailto:teacher@example.org")}));
        QCOMPARE(refused.count(), 2);
        // The handlers are removed, so later tests open links as usual.
        for (const char *scheme : {"http", "https", "mailto", "file", "velnor"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Students' viewers show resources only; the administrators' viewer also the page's own folder.
    void localFiles()
    {
        // A viewer that does not allow local files shows neither the file page nor a file beside
        // it.
        const QString location = writePage("local.html", "<p>Local page</p>");
        TLessonWidget student;
        student.loadPage(location);
        QVERIFY(!student.toPlainText().contains("Local page"));
        QVERIFY(!student.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir.filePath("score.velml"))).isValid());

        TLessonWidget admin;
        admin.setLocalFilesAllowed(true);
        admin.loadPage(location);
        QVERIFY(admin.toPlainText().contains("Local page"));
        // "score.velml" is resolved against the page's own folder.
        QVERIFY(admin.loadResource(QTextDocument::ImageResource, QUrl("score.velml")).isValid());
        // A path leaving the page's folder, or an absolute file elsewhere, gives nothing.
        QVERIFY(!admin.loadResource(QTextDocument::ImageResource, QUrl("../outside.png")).isValid());
        QVERIFY(!admin.loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
    }

    // The page with every object kind is printed to a PDF, and its text is read back through
    // pdftotext.
    void printsToPdf()
    {
        TLessonWidget viewer;
        viewer.setLocalFilesAllowed(true);
        viewer.resize(900, 700);
        viewer.loadPage(writePage("print.html", page));
        viewer.show();
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("lesson.pdf"));
        QString error;
        QVERIFY2(viewer.printTo(&printer, &error), qPrintable(error));
        const QString text = readPdfText(dir.filePath("lesson.pdf"));
        QVERIFY2(text.contains("Test lesson") && text.contains("After the objects"), qPrintable(text));
        // The printing flag is set only while printTo runs.
        QVERIFY(!viewer.objectHandler()->printing);
    }

    // The rows follow one rule: a width beyond the clip less 50 is shrunk by (clip − 50) / width,
    // e.g. (500 − 50) / 600 = 0.75. A width that fits, or a clip of 50 or less, keeps 1.
    void printScale_data()
    {
        QTest::addColumn<double>("clip");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::newRow("too wide") << 500.0 << 600.0 << 450.0 / 600.0;
        QTest::newRow("fits") << 500.0 << 400.0 << 1.0;
        QTest::newRow("clip no wider than the margin") << 50.0 << 600.0 << 1.0;
        QTest::newRow("narrower clip") << 20.0 << 600.0 << 1.0;
    }
    void printScale()
    {
        QFETCH(double, clip);
        QFETCH(double, width);
        QFETCH(double, scale);
        // QCOMPARE compares doubles with a fuzzy comparison, so 0.75 computed either way matches.
        QCOMPARE(HtmlObjectHandler::printScale(clip, width), scale);
    }

    // A page that cannot be read goes to the browser's own loading, which finds nothing: the viewer
    // shows an empty page, not the one before it and no message, and reports the new location.
    void aMissingPageShowsNothing_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("resource") << "qrc:/fallback/en-US/html/nothing.html";
        // The German folder lacks this page. Unlike images, pages do not fall back to the English
        // one.
        QTest::newRow("only the English page exists") << "qrc:/fallback/de-DE/html/only-en.html";
        QTest::newRow("web address") << "https://example.org/lesson.html";
        QTest::newRow("file") << "file:///nonexistent/lesson.html";
        QTest::newRow("no location") << "";
    }
    // A page is shown first, so the empty text proves the old page was cleared.
    void aMissingPageShowsNothing()
    {
        QFETCH(QString, location);
        TLessonWidget viewer;
        viewer.setLocalFilesAllowed(true);
        viewer.loadPage(QStringLiteral("qrc:/fallback/en-US/html/only-en.html"));
        QVERIFY(viewer.toPlainText().contains("Only in English"));
        QSignalSpy url(&viewer, &TLessonWidget::urlChanged);
        viewer.loadPage(location);
        QCOMPARE(viewer.toPlainText(), QString());
        QVERIFY(viewer.objectHandler()->objects.empty());
        QCOMPARE(url.count(), 1);
        // The URL carried is the location parsed in tolerant mode, an empty URL for an empty
        // location.
        QCOMPARE(url.first().at(0).toUrl(), QUrl(location, QUrl::TolerantMode));
        // location() gives back the string as passed, even when nothing was found.
        QCOMPARE(viewer.location(), location);
    }

    // A page beyond a cap shows which cap it passed, with no objects; one at the caps is shown whole,
    // every object in its place. Objects are numbered and placed in one pass.
    void pageCaps_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("objects");
        const QString object = QStringLiteral("<object type=\"nothing\" width=\"4\" height=\"4\"></object> ");
        // MaxObjects is 500, as the refusal text reads.
        const int most = TLessonWidget::MaxObjects;
        QTest::newRow("objects at the cap") << object.repeated(most) << QString() << most;
        QTest::newRow("one object more") << object.repeated(most + 1)
                                        << "This page cannot be shown: it holds more than 500 objects." << 0;
        const int deepest = TLessonPage::MaxNesting;
        // The object is the innermost element.
        QTest::newRow("nesting at the cap") << QStringLiteral("<div>").repeated(deepest - 1) + object << QString() << 1;
        QTest::newRow("nested one level deeper") << QStringLiteral("<div>").repeated(deepest + 1)
                                                << "This page cannot be shown: its elements nest deeper than 200 levels." << 0;
        // Closed siblings add no depth however many there are, and with no object element none is
        // counted.
        QTest::newRow("many closed siblings") << QStringLiteral("<div><span>a</span><br><b/></div>").repeated(5000)
                                             << QString() << 0;
        // List items and paragraphs left open do not pile up depth either.
        QTest::newRow("paragraphs and items left open") << QStringLiteral("<ul><li>a<li>b</ul><p>x").repeated(1000) << QString()
                                                        << 0;
        // One character more than MaxPageBytes, which the message gives as 4194304.
        QTest::newRow("text too long") << QString(TLessonPage::MaxPageBytes + 1, QLatin1Char('a'))
                                      << "This page cannot be shown: it holds more than 4194304 characters." << 0;
    }
    void pageCaps()
    {
        QFETCH(QString, html);
        QFETCH(QString, refusal);
        QFETCH(int, objects);
        TLessonWidget viewer;
        viewer.setPageHtml(html);
        if (!refusal.isEmpty()) {
            // A refused page's whole text is the message.
            QCOMPARE(viewer.toPlainText(), refusal);
            QVERIFY(viewer.objectHandler()->objects.empty());
            return;
        }
        QCOMPARE(int(viewer.objectHandler()->objects.size()), objects);
        // Each object stands in the text as one object replacement character.
        QCOMPARE(viewer.toPlainText().count(QChar(QChar::ObjectReplacementCharacter)), objects);
        // Each object answers the layout at its own character.
        for (const HtmlObject &o : viewer.objectHandler()->objects)
            QCOMPARE(viewer.document()->characterAt(o.position), QChar(QChar::ObjectReplacementCharacter));
    }

    // Nested tables cost the text browser twice the time with each level: a page of tables nested
    // past the cap is refused at once, one at the cap is shown in well under a second, and every
    // supplied lesson page is shown as before.
    void nestedTablesShownOrRefusedInTime_data()
    {
        // Each level opens a table, a row and a cell without closing them, so repeating it nests
        // the tables.
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("shown");
        const QString level = QStringLiteral("<table border=1 cellpadding=4><tr><td>cell text here");
        const QString close = QStringLiteral("</td></tr></table>");
        const int most = TLessonPage::MaxTableNesting;
        QTest::newRow("at the cap") << level.repeated(most) + close.repeated(most) << true;
        QTest::newRow("one level deeper") << level.repeated(most + 1) + close.repeated(most + 1) << false;
        QTest::newRow("30 levels") << level.repeated(30) + close.repeated(30) << false;
        QTest::newRow("30 levels left open") << level.repeated(30) << false;
        QTest::newRow("tables side by side") << (level + close).repeated(200) << true;
        QTest::newRow("in other elements") << QStringLiteral("<div><table><tr><td><p>a</p><table><tr><td>b</td></tr>"
                                                             "</table></td></tr></table></div>").repeated(50)
                                           << true;
        // The supplied pages come from the English lesson pack under the folder VELNOR_SHARE_DIR
        // names. The pack is registered only while the rows are built, since each row holds the
        // page text itself.
        const QString pack = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")) + QStringLiteral("/lessons/lessons-en-US.rcc");
        QVERIFY2(QResource::registerResource(pack), qPrintable("the lesson pack is missing: " + pack));
        int pages = 0;
        for (QDirIterator it(QStringLiteral(":/lessons"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable("supplied " + file.fileName())) << QString::fromUtf8(file.readAll()) << true;
            ++pages;
        }
        QResource::unregisterResource(pack);
        // Too few pages would mean the pack was not searched where expected.
        QVERIFY(pages >= 50);
    }
    // pageRefusal alone decides for the supplied pages. The built rows are also shown in a
    // TLessonWidget and a plain TLessonPage, and each must be refused or shown within a second.
    void nestedTablesShownOrRefusedInTime()
    {
        QFETCH(QString, html);
        QFETCH(bool, shown);
        const QString refusal = QStringLiteral("This page cannot be shown: its tables nest deeper than %1 levels.")
                                    .arg(TLessonPage::MaxTableNesting);
        QCOMPARE(TLessonPage::pageRefusal(html).isEmpty(), shown);
        if (QString(QTest::currentDataTag()).startsWith("supplied"))
            return;
        QElapsedTimer clock;
        clock.start();
        TLessonWidget viewer;
        viewer.resize(800, 600);
        viewer.setPageHtml(html);
        // Asking for the document size forces the layout, the part whose cost grows with table
        // depth, into the timed span.
        viewer.document()->documentLayout()->documentSize();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(viewer.toPlainText() == refusal, !shown);
        clock.restart();
        TLessonPage plain;
        plain.resize(800, 600);
        plain.setPageText(html);
        plain.document()->documentLayout()->documentSize();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(plain.toPlainText() == refusal, !shown);
    }

    // A page file larger than the cap is not read; the longest supplied lesson page shows whole.
    void pageFileCaps()
    {
        // A file one byte over MaxPageBytes is refused with the file-size message, not the one for
        // too many characters.
        TLessonWidget viewer;
        viewer.setLocalFilesAllowed(true);
        viewer.loadPage(writePage("huge.html", QByteArray(TLessonPage::MaxPageBytes + 1, 'a')));
        QCOMPARE(viewer.toPlainText(), QStringLiteral("This page cannot be shown: it is larger than 4 MiB."));

        const QString pack = QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")) + QStringLiteral("/lessons/lessons-en-US.rcc");
        QVERIFY2(QResource::registerResource(pack), qPrintable("the lesson pack is missing: " + pack));
        QString longest;
        qint64 size = -1;
        // The longest page is picked by file size.
        for (QDirIterator it(QStringLiteral(":/lessons/en-US"), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (QFileInfo(path).size() > size) {
                size = QFileInfo(path).size();
                longest = path;
            }
        }
        QVERIFY(!longest.isEmpty());
        QFile file(longest);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The path found starts with ":", so prefixing "qrc" gives a qrc: URL.
        viewer.loadPage(QStringLiteral("qrc") + longest);
        QResource::unregisterResource(pack);
        QVERIFY2(!viewer.toPlainText().startsWith(QStringLiteral("This page cannot be shown")), qPrintable(longest));
        QVERIFY2(viewer.toPlainText().size() > 200, qPrintable(longest));
        // Every "<object " in the source must have become an object.
        QCOMPARE(int(viewer.objectHandler()->objects.size()), text.count(QStringLiteral("<object ")));
    }

    // Images one folder up come from the page's own language, or from en-US when that language
    // lacks them; an en-US page with a missing image shows nothing in its place.
    void imagesFallBackToEnglish()
    {
        QFile english(QStringLiteral(":/fallback/en-US/images/shared.png"));
        QVERIFY(english.open(QIODevice::ReadOnly));
        const QByteArray bytes = english.readAll();
        TLessonWidget german;
        german.loadPage(QStringLiteral("qrc:/fallback/de-DE/html/page.html"));
        QVERIFY(german.toPlainText().contains("Seite"));
        // The German page folder lacks shared.png, so the English bytes are served.
        QCOMPARE(german.loadResource(QTextDocument::ImageResource, QUrl("../images/shared.png")).toByteArray(), bytes);
        german.resize(300, 200);
        // Laying out the document makes it ask for its images, after which the resource is cached.
        german.document()->documentLayout()->documentSize();
        QVERIFY(german.document()->resource(QTextDocument::ImageResource, QUrl("../images/shared.png")).isValid());

        TLessonWidget englishPage;
        englishPage.loadPage(QStringLiteral("qrc:/fallback/en-US/html/page.html"));
        QVERIFY(englishPage.toPlainText().contains("Page"));
        // An English page has no further fallback, so a missing image gives nothing.
        QVERIFY(!englishPage.loadResource(QTextDocument::ImageResource, QUrl("../images/missing.png")).isValid());
        QCOMPARE(englishPage.loadResource(QTextDocument::ImageResource, QUrl("../images/shared.png")).toByteArray(), bytes);
    }

    // Substitutions come as prefix and replacement pairs, applied in the order added to the start
    // of a requested path.
    void pathSubstitutions_data()
    {
        QTest::addColumn<QStringList>("substitutions"); // prefix, replacement, ...
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("served");             // the file whose bytes come back, empty for none
        QTest::newRow("none") << QStringList() << "pics/a.png" << "pics/a.png";
        QTest::newRow("to a file that is not there") << QStringList{"pics/", "nowhere/"} << "pics/a.png" << "";
        QTest::newRow("a prefix") << QStringList{"pics/", "images/"} << "pics/a.png" << "images/a.png";
        QTest::newRow("only at the start") << QStringList{"a.png", "b.png"} << "images/a.png" << "images/a.png";
        // "art/" comes before "pics/": the first leaves a path the second then takes.
        QTest::newRow("in the order of the prefixes")
            << QStringList{"pics/", "images/", "art/", "pics/"} << "art/a.png" << "images/a.png";
        QTest::newRow("the same prefix again takes the new replacement")
            << QStringList{"pics/", "nowhere/", "pics/", "images/"} << "pics/a.png" << "images/a.png";
    }
    void pathSubstitutions()
    {
        QFETCH(QStringList, substitutions);
        QFETCH(QString, requested);
        QFETCH(QString, served);
        QVERIFY(QDir(dir.path()).mkpath("images"));
        QVERIFY(QDir(dir.path()).mkpath("pics"));
        for (const char *name : {"images/a.png", "pics/a.png"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its own relative name, so the bytes served tell which file answered.
            file.write(name);
        }
        TLessonWidget viewer;
        viewer.setLocalFilesAllowed(true);
        viewer.loadPage(writePage("substitutions.html", "<p>Pictures</p>"));
        // An unpaired last entry is ignored.
        for (int i = 0; i + 1 < substitutions.size(); i += 2)
            viewer.addPathSubstitution(substitutions.at(i), substitutions.at(i + 1));
        const QVariant bytes = viewer.loadResource(QTextDocument::ImageResource, QUrl(requested));
        if (served.isEmpty())
            QVERIFY(!bytes.isValid() || bytes.toByteArray().isEmpty());
        else
            QCOMPARE(bytes.toByteArray(), served.toUtf8());
    }

    // The four margins are properties a page's host sets by name; each insets the text area on its
    // own side only.
    void marginsInsetTheTextArea()
    {
        TLessonWidget viewer;
        viewer.resize(400, 300);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRect before = viewer.viewport()->geometry();
        // setProperty returns true only for a property declared on the class, so each margin is a
        // declared property, not a dynamic one.
        QVERIFY(viewer.setProperty("marginleft", 20));
        QCOMPARE(viewer.property("marginleft").toInt(), 20);
        QCOMPARE(viewer.viewport()->geometry(), before.adjusted(20, 0, 0, 0));
        QVERIFY(viewer.setProperty("margintop", 7));
        QVERIFY(viewer.setProperty("marginright", 5));
        QVERIFY(viewer.setProperty("marginbottom", 3));
        QCOMPARE(viewer.viewport()->geometry(), before.adjusted(20, 7, -5, -3));
        QCOMPARE(viewer.property("marginleft").toInt(), 20);
        QVERIFY(viewer.setProperty("marginleft", 0));
        // Setting the left margin back to 0 leaves the other three in place.
        QCOMPARE(viewer.viewport()->geometry(), before.adjusted(0, 7, -5, -3));
    }

    // The page asks layouts for no room of its own, and its vertical scroll bar is drawn in the fusion
    // style whatever the program's style.
    void sizeHintAndScrollBar()
    {
        TLessonWidget viewer;
        viewer.setPageHtml(QString("<p>%1</p>").arg(QString("A long line of lesson text. ").repeated(200)));
        // The hint stays 10 by 10 even with a long page.
        QCOMPARE(viewer.sizeHint(), QSize(10, 10));
        QStyle *style = viewer.verticalScrollBar()->style();
        QVERIFY(style != viewer.style());
        QCOMPARE(style->objectName().toLower(), QString("fusion"));
        TLessonWidget other;
        QCOMPARE(other.verticalScrollBar()->style(), style);  // one style serves every page
    }

    void runtimeViewersGetThisViewer()
    {
        // Created with no parent, so the unique_ptr owns and deletes it.
        std::unique_ptr<TLessonPage> created(TLessonPage::create(nullptr));
        QVERIFY(qobject_cast<TLessonWidget *>(created.get()));
    }
};

VELNOR_TEST_CLASS(LessonWidgetTest);

#include "tst_lessonwidget.moc"
