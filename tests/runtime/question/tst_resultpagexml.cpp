// The result page's content written as XML and read back, and the documents the reader refuses.
#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultpagexml.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "uiwidgets/tlabelwidget.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTest>

namespace {

// Saves the image in the given format into an in-memory buffer and returns the bytes as lowercase
// hex text, the form the tests put inside an image element. The QBuffer writes straight into
// bytes, so the array holds the whole file once save returns.
QByteArray hexOf(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toHex();
}

// A solid 24 by 16 image. Its size comes back after loading as the picture widget's minimum size
// in imagesRow, which is how that test tells that the image was really decoded.
QImage swatch()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

} // namespace

class TstResultPageXml : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a document with the exact message the reader must put into the result. The
    // rows work from the root inward: empty input, then a wrong root name, a bad or missing
    // version, a missing or unknown page element, and last the errors inside a page, which all
    // share one generic message.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Missing result page top level element.";
        QTest::newRow("wrong root") << QByteArray("<page version=\"1\"/>")
                                    << "Unknown result page top level element 'page', expected 'resultPage'.";
        QTest::newRow("version 2") << QByteArray("<resultPage version=\"2\"><pageMessage/></resultPage>")
                                   << "Unknown or missing result page version '2'.";
        // With no version attribute the message quotes an empty value, so a missing version and an
        // unknown one produce the same text.
        QTest::newRow("no version") << QByteArray("<resultPage><pageMessage/></resultPage>")
                                    << "Unknown or missing result page version ''.";
        QTest::newRow("no page") << QByteArray("<resultPage version=\"1\"></resultPage>")
                                 << "Missing result page second level element.";
        QTest::newRow("unknown page") << QByteArray("<resultPage version=\"1\"><pageSomething/></resultPage>")
                                      << "Unknown result page second level element 'pageSomething'.";
        // twoScorePageRoundTrip reads scoreTwoTopCaption from the two-score page, so the label
        // name itself is known. This row checks that the reader refuses the element because of
        // where it stands in the document, not because of its name.
        QTest::newRow("label in the wrong place")
            << QByteArray("<resultPage version=\"1\"><pageTwoScore><scoreTwoTopCaption hidden=\"0\">x</scoreTwoTopCaption>"
                          "</pageTwoScore></resultPage>")
            << "Error reading result page.";
        QTest::newRow("unknown images item")
            << QByteArray("<resultPage version=\"1\"><pageImages vertical=\"1\"><video/></pageImages></resultPage>")
            << "Error reading result page.";
        // The picture is valid image data in another format. Refusing it means the reader takes
        // only PNG, the same format imagesRow expects the writer to produce.
        QTest::newRow("image that is not PNG")
            << (QByteArray("<resultPage version=\"1\"><pageImages vertical=\"1\"><image>") + hexOf(swatch(), "BMP")
                + "</image></pageImages></resultPage>")
            << "Error reading result page.";
        // The row calls this hex a damaged PNG. It covers image data that fails to decode, as
        // opposed to data in the wrong format.
        QTest::newRow("damaged PNG")
            << QByteArray("<resultPage version=\"1\"><pageImages vertical=\"1\"><image>89504e470d0a1a0a0000</image>"
                          "</pageImages></resultPage>")
            << "Error reading result page.";
    }

    // Each row gets a fresh page and result. The load must fail and must leave code 16 together
    // with the row's message in the result, so a failure is reported both through the return value
    // and through result.
    void refused()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        TResultPageMobile page;
        TTaskResult result;
        QVERIFY(!loadResultPageXml(result, &page, document));
        QCOMPARE(result.code, 16);
        QCOMPARE(result.message, message);
    }

    // Showing the message page first gives the label the text "Before". A hidden="1" element then
    // hides the label but leaves its old text in place. A hidden="0" element shows the label and
    // applies the document's text. So the text inside a hidden element is ignored on load.
    void hiddenLabelKeepsItsText()
    {
        TResultPageMobile page;
        page.showMessagePage("Before", Qt::AlignLeft);
        TTaskResult result;
        QVERIFY(loadResultPageXml(
            result, &page, "<resultPage version=\"1\"><pageMessage><messageText hidden=\"1\">After</messageText></pageMessage></resultPage>"));
        QVERIFY(page.label("messageText")->isHidden());
        QCOMPARE(page.label("messageText")->text(), QString("Before"));
        QVERIFY(loadResultPageXml(
            result, &page, "<resultPage version=\"1\"><pageMessage><messageText hidden=\"0\">After</messageText></pageMessage></resultPage>"));
        QVERIFY(!page.label("messageText")->isHidden());
        QCOMPARE(page.label("messageText")->text(), QString("After"));
    }

    // Each document is saved from one page and loaded into a second page. The message text
    // contains &, < and >, so it only compares equal at the end if the writer escapes these
    // characters and the reader unescapes them.
    void messageAndGuitarPagesRoundTrip()
    {
        TResultPageMobile source;
        source.showMessagePage("Tonic & <dominant>", Qt::AlignCenter);
        QByteArray bytes;
        saveResultPageXml(&source, bytes);
        // The writer's root element carries version 1, which is the only version the refused rows
        // leave unrejected.
        QVERIFY(bytes.contains("<resultPage version=\"1\">"));
        TResultPageMobile target;
        TTaskResult result;
        QVERIFY2(loadResultPageXml(result, &target, bytes), qPrintable(result.message));
        // The reader picks the current widget of the page stack from the second-level element, so
        // the stack's current page carries that element's object name.
        QCOMPARE(target.pages()->currentWidget()->objectName(), QString("pageMessage"));
        QCOMPARE(target.label("messageText")->text(), QString("Tonic & <dominant>"));

        // A drill with no parent is attached before the guitar symbol page is shown. It lives on
        // the stack until the method ends, which is after every use of source.
        TDrill wrong(nullptr);
        source.setDrill(&wrong);
        source.showGuitarSymbolPage("C", {"O"}, "Yours", {"U"});
        // The buffer is cleared before reuse, so the second load never depends on whether saving
        // appends to the buffer or replaces its contents.
        bytes.clear();
        saveResultPageXml(&source, bytes);
        // The same target is loaded a second time. The reader must therefore move an already used
        // page from the message page to the guitar symbol page.
        QVERIFY2(loadResultPageXml(result, &target, bytes), qPrintable(result.message));
        QCOMPARE(target.pages()->currentWidget()->objectName(), QString("pageGuiSym"));
        QCOMPARE(target.label("guitabCorrectLabel")->text(), QString("C"));
        QCOMPARE(target.label("guitabYourAnswerLabel")->text(), QString("Yours"));
    }

    // The upper score gets note numbers 60, 64 and 67, and the lower score gets 62. Only the top
    // caption is set; the bottom caption is an empty string. After loading, the bottom caption
    // label is hidden, so an empty caption comes back as a hidden label.
    void twoScorePageRoundTrip()
    {
        TResultPageMobile source;
        source.showTwoScorePage();
        TMidiPlayNoteList upper, lower;
        for (int n : {60, 64, 67})
            appendNoteNumber(upper, n, 4, 0, true);
        appendNoteNumber(lower, 62, 2, 0, true);
        source.setScoreTwoNotes(upper, lower, TKeySignature(1, true), TClefTypeClass::ctTreble, TTimeSigClass::ts44);
        source.setScoreTwoCaptions("Correct Answer - G major", QString());
        QByteArray bytes;
        saveResultPageXml(&source, bytes);

        TResultPageMobile target;
        TTaskResult result;
        QVERIFY2(loadResultPageXml(result, &target, bytes), qPrintable(result.message));
        QCOMPARE(target.pages()->currentWidget()->objectName(), QString("pageTwoScore"));
        QCOMPARE(target.label("scoreTwoTopCaption")->text(), QString("Correct Answer - G major"));
        QVERIFY(target.label("scoreTwoBottomCaption")->isHidden());
        // The test compares the play strings of part 0 rather than individual notes. Whatever the
        // score holds for these notes must survive being written and read back.
        QCOMPARE(target.scoreTwoTop()->score()->partCount(), 1);
        QCOMPARE(target.scoreTwoTop()->score()->part(0)->playString(0),
                 source.scoreTwoTop()->score()->part(0)->playString(0));
        QCOMPARE(target.scoreTwoBottom()->score()->part(0)->playString(0),
                 source.scoreTwoBottom()->score()->part(0)->playString(0));
    }

    // The document is written by hand: a horizontal images page holding a caption, a PNG picture
    // and a spacer. After loading, the frame's layout must be a horizontal box with exactly these
    // three items in document order.
    void imagesRow()
    {
        const QByteArray document = "<resultPage version=\"1\"><pageImages vertical=\"0\"><text>A mordent</text><image>"
                                    + hexOf(swatch(), "PNG") + "</image><spacer/></pageImages></resultPage>";
        TResultPageMobile page;
        TTaskResult result;
        QVERIFY2(loadResultPageXml(result, &page, document), qPrintable(result.message));
        auto *row = qobject_cast<QHBoxLayout *>(page.imagesFrame()->layout());
        QVERIFY(row);
        QCOMPARE(row->count(), 3);
        auto *caption = qobject_cast<QLabel *>(row->itemAt(0)->widget());
        QCOMPARE(caption->text(), QString("A mordent"));
        // In a row the caption is centred horizontally and aligned to the bottom. In a column
        // (imagesColumn) it is left-aligned and bottom-aligned instead.
        QCOMPARE(caption->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
        auto *picture = qobject_cast<TLabelWidget *>(row->itemAt(1)->widget());
        QVERIFY(picture);
        QCOMPARE(picture->minimumSize(), QSize(24, 16));
        QVERIFY(row->itemAt(2)->spacerItem());
        QVERIFY(row->itemAt(2)->spacerItem()->expandingDirections() & Qt::Horizontal);

        // Written again: the same items in the same order, the picture as PNG.
        QByteArray again;
        saveResultPageXml(&page, again);
        QVERIFY(again.contains("vertical=\"0\""));
        // indexOf returns -1 for any missing item. Because text must be at least 0 and each later
        // position must be strictly greater, the single check fails whenever one of the three
        // items is missing or out of order. For example, if text is at 120, image must be above
        // 120 and spacer above image.
        const int text = again.indexOf("<text>A mordent</text>");
        const int image = again.indexOf("<image>89504e47");
        const int spacer = again.indexOf("<spacer/>");
        QVERIFY(text >= 0 && image > text && spacer > image);
    }

    // This test builds the page through its own calls instead of from XML, then saves it and loads
    // it into a second page. The vertical setting must come back as a QVBoxLayout: the caption
    // aligned left and bottom, and a spacer that expands vertically.
    void imagesColumn()
    {
        TResultPageMobile source;
        source.showImagesPage();
        source.setImagesVertical();
        // One addImage call contributes two layout items, the caption at index 0 and the picture
        // at index 1. Adding the spacer brings the column to the three items checked below.
        source.addImage(QPixmap::fromImage(swatch()), "Trill");
        source.addImageSpacer();
        QByteArray bytes;
        saveResultPageXml(&source, bytes);
        TResultPageMobile target;
        TTaskResult result;
        QVERIFY2(loadResultPageXml(result, &target, bytes), qPrintable(result.message));
        auto *column = qobject_cast<QVBoxLayout *>(target.imagesFrame()->layout());
        QVERIFY(column);
        QCOMPARE(column->count(), 3);
        QCOMPARE(qobject_cast<QLabel *>(column->itemAt(0)->widget())->alignment(), Qt::AlignLeft | Qt::AlignBottom);
        QVERIFY(column->itemAt(2)->spacerItem()->expandingDirections() & Qt::Vertical);
    }
};

VELNOR_TEST_CLASS(TstResultPageXml);
#include "tst_resultpagexml.moc"
