// The note palette on its own: the options element, the saved state, the buttons' rules by click and by
// key, the host operations, the durations a meter allows, the layouts, the floating window and the tuplet
// dialog it opens.
#include "support/modalanswerer.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "core/taskresult.h"
#include "notation/notationxml.h"
#include "notationview/inputtuplet.h"
#include "notationview/notepalette.h"
#include "theory/timesig.h"

#include <QBuffer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using velnor::test::MessageBoxAnswerer;

namespace {

// A selection as text: "v1 n4 d0 r0 a0 t0:0 tie0".
QString selectionText(const QList<QVariant> &args)
{
    // Formats the eight arguments of selectionChanged in signal order: voice, note value, dots,
    // rest, accidental, tuplet left and right, tie. Rest and tie are booleans printed as 0 or 1,
    // so a fresh palette with the whole note checked reads "v1 n1 d0 r0 a0 t0:0 tie0". In the
    // tests, n-1 marks no checked duration and t0:0 a tuplet that is not pressed.
    return QStringLiteral("v%1 n%2 d%3 r%4 a%5 t%6:%7 tie%8")
        .arg(args.at(0).toInt())
        .arg(args.at(1).toInt())
        .arg(args.at(2).toInt())
        .arg(int(args.at(3).toBool()))
        .arg(args.at(4).toInt())
        .arg(args.at(5).toInt())
        .arg(args.at(6).toInt())
        .arg(int(args.at(7).toBool()));
}

QString lastSelection(const QSignalSpy &spy)
{
    // Gives an empty string when nothing was emitted, which the data tables spell as "". Otherwise
    // only the newest emission counts, so intermediate selections are never compared.
    return spy.isEmpty() ? QString() : selectionText(spy.last());
}

QByteArray writeOptions(const TNotePaletteOptions &options)
{
    // The options are written as a single element named palette-enabled into an in-memory buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TNotationXmlWriter writer(&buffer);
        options.write(&writer, QStringLiteral("palette-enabled"));
    }
    return buffer.data();
}

// Reads the first element of the text into options; the error text.
QString readOptions(const QByteArray &xml, TNotePaletteOptions &options)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    TNotationXmlReader reader(&buffer);
    // The reader must first be placed on the top element. Only when that succeeds are the options
    // read, so a malformed or differently named top element returns its error with the options
    // untouched.
    QString error = reader.readTopElement(QStringLiteral("palette-enabled"));
    if (error.isEmpty())
        error = options.read(&reader, QStringLiteral("palette-enabled"));
    return error;
}

// Answers the next modal tuplet dialog with a ratio and closes it; the values it was opened with.
struct TupletAnswer {
    // Recording the opening ratio before setting the answer lets a test check which ratio the
    // dialog was offered. close() runs the dialog's validation (see tupletDialogCloses), so the
    // ratio given must be acceptable or the dialog stays open. A modal widget that is not a tuplet
    // dialog is ignored. The lambda captures this, so a TupletAnswer must not be copied or moved
    // while it can still answer.
    TupletAnswer(int left, int right)
        : answerer([this, left, right](QWidget *w) {
              auto *dialog = qobject_cast<TfrmInputTuplet *>(w);
              if (!dialog)
                  return;
              dialog->ratio(openedLeft, openedRight);
              dialog->setRatio(left, right);
              dialog->close();
          })
    {
    }
    // Zero until a dialog is answered. These fields are declared before answerer, so they are
    // initialised before it can call back into them.
    int openedLeft = 0;
    int openedRight = 0;
    // Answers only while the TupletAnswer exists. The tests scope each one to a block, so it
    // cannot answer a dialog opened after that block.
    MessageBoxAnswerer answerer;
};

void click(TfrmNotePalette &palette, const QString &name)
{
    // Buttons are found by object name through the palette's button(); a missing name fails with
    // that name as the message. A mouse click on a disabled button emits nothing, which is what
    // the disabled rows of the tables rely on.
    QToolButton *b = palette.button(name.toLatin1().constData());
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// QtTest case for the palette: each private slot is a test, and each slot with a _data twin runs
// once per row that twin adds, fetching the columns by name. initTestCase loads time signature
// data before any test, and cleanupTestCase drops it after the last.
class TestNotePalette : public QObject
{
    Q_OBJECT
private slots:
    // Attributes come out in the writer's fixed order, whatever order the flags were combined in.
    // Each set bit is written as "yes" and each clear bit is omitted, so the default mask gives
    // the seven attributes below.
    void optionsElementIsWrittenInItsOrder()
    {
        QCOMPARE(writeOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask)),
                 QByteArray("<palette-enabled note-1=\"yes\" natural=\"yes\" sharp=\"yes\" double-sharp=\"yes\" "
                            "flat=\"yes\" double-flat=\"yes\" voice-1=\"yes\"/>"));
        // Tuplet | Zoom | Rest is written as rest, tuplet, zoom. The ratio sits between tuplet and
        // zoom only because the tuplet bit is set.
        TNotePaletteOptions tuplet(TNotePaletteOptions::Tuplet | TNotePaletteOptions::Zoom | TNotePaletteOptions::Rest);
        tuplet.tupletLeft = 5;
        tuplet.tupletRight = 4;
        QCOMPARE(writeOptions(tuplet), QByteArray("<palette-enabled rest=\"yes\" tuplet=\"yes\" tuplet-left=\"5\" "
                                                  "tuplet-right=\"4\" zoom=\"yes\"/>"));
        // Without the tuplet bit the ratio is not written, and reads back as 3:2.
        TNotePaletteOptions noTuplet(TNotePaletteOptions::Whole);
        // This 7 cannot survive the round trip, because the ratio is not written without the
        // tuplet bit.
        noTuplet.tupletLeft = 7;
        // Starting from an empty mask shows that reading sets each bit itself. Comparing the whole
        // options shows the result equals a fresh Whole with its default 3:2.
        TNotePaletteOptions back(0);
        QCOMPARE(readOptions(writeOptions(noTuplet), back), QString());
        QCOMPARE(back, TNotePaletteOptions(TNotePaletteOptions::Whole));
    }

    // Masks run from none to 0xfffff, all with the default ratio, then two rows whose ratio must
    // survive. Since the ratio is written only with the tuplet bit, the 7:4 row passes only if
    // 0x40 holds that bit.
    void optionsRoundTrip_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        for (int mask : {0, 0x5f08, 0xfff4f, 0x7ff4f, 0x7ff49, 0xfff7f, 0xfffff})
            QTest::addRow("0x%x", mask) << mask << 3 << 2;
        QTest::newRow("ratio 7:4") << 0x40 << 7 << 4;
        QTest::newRow("ratio 2:3") << 0xfffff << 2 << 3;
    }
    void optionsRoundTrip()
    {
        QFETCH(int, mask);
        QFETCH(int, left);
        QFETCH(int, right);
        TNotePaletteOptions options(mask);
        options.tupletLeft = left;
        options.tupletRight = right;
        // The target starts at 0x123 rather than zero. The row with mask 0 therefore passes only
        // if reading replaces the whole mask instead of adding bits to it.
        TNotePaletteOptions back(0x123);
        QCOMPARE(readOptions(writeOptions(options), back), QString());
        QCOMPARE(back.mask, mask);
        QCOMPARE(back, options);
    }

    // Each row reads one element into options that start as 0xfffff; the mask column is what
    // remains. Together the rows show that reading starts from an empty mask, applies attributes
    // in order and stops at the first bad one.
    void optionsElementErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("mask");
        // A value other than "yes" is no error; it just leaves the bit clear. Here only rest's bit
        // 0x1 remains.
        QTest::newRow("true is not yes") << QByteArray("<palette-enabled note-4=\"true\" rest=\"yes\"/>") << QString()
                                         << 0x1;
        // "no" behaves the same way: with nothing else set, a start of 0xfffff ends as 0.
        QTest::newRow("no clears") << QByteArray("<palette-enabled note-4=\"no\"/>") << QString() << 0;
        // An unrecognised name is an error quoting the name and value as written. Since it comes
        // first, no bit is set.
        QTest::newRow("names are case-sensitive")
            << QByteArray("<palette-enabled Rest=\"yes\"/>")
            << QStringLiteral("Unrecognised palette attribute name=Rest value=yes") << 0;
        // Text that is not a whole number, a fraction included, is refused with the raw text in
        // the message.
        QTest::newRow("tuplet-left not a number") << QByteArray("<palette-enabled tuplet-left=\"x\"/>")
                                                  << QStringLiteral("Unexpected palette tuplet-left x") << 0;
        QTest::newRow("tuplet-right not a number") << QByteArray("<palette-enabled tuplet-right=\"2.5\"/>")
                                                   << QStringLiteral("Unexpected palette tuplet-right 2.5") << 0;
        // A ratio the notation file refuses for its events would enter notes that cannot be read back.
        QTest::newRow("tuplet-left too large") << QByteArray("<palette-enabled tuplet-left=\"40\"/>")
                                               << QStringLiteral("Unexpected palette tuplet-left 40") << 0;
        // Zero is out of range too, like the 40 above.
        QTest::newRow("tuplet-right zero") << QByteArray("<palette-enabled tuplet-right=\"0\"/>")
                                           << QStringLiteral("Unexpected palette tuplet-right 0") << 0;
        // Rest, read before the bad name, keeps its bit 0x1. The error returned is the name's, not
        // the later tuplet-left's.
        QTest::newRow("first error wins")
            << QByteArray("<palette-enabled rest=\"yes\" odd=\"1\" tuplet-left=\"x\"/>")
            << QStringLiteral("Unrecognised palette attribute name=odd value=1") << 0x1;
        // Child elements and text inside the element are skipped without error, while the tie
        // attribute still sets its bit 0x20.
        QTest::newRow("children are skipped") << QByteArray("<palette-enabled tie=\"yes\"><odd/>text</palette-enabled>")
                                              << QString() << 0x20;
    }
    void optionsElementErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QFETCH(int, mask);
        // The options start full, so each row's mask shows what reading cleared. The mask is
        // checked even when an error comes back.
        TNotePaletteOptions options(0xfffff);
        QCOMPARE(readOptions(xml, options), error);
        QCOMPARE(options.mask, mask);
    }

    void maskHelpers()
    {
        // isSet is true when any of the given bits is set: the default has the whole note but not
        // the half, yet Whole | Half tests true. With voice 1 enabled, voiceEnabled also answers
        // true for 0. Swapping the voices turns the default 0x5f08 into 0x5f10, so voice 1 is bit
        // 0x8 and voice 2 is bit 0x10.
        TNotePaletteOptions o(TNotePaletteOptions::DefaultMask);
        QCOMPARE(o.tupletLeft, 3);
        QCOMPARE(o.tupletRight, 2);
        QVERIFY(o.isSet(TNotePaletteOptions::Whole | TNotePaletteOptions::Half));
        QVERIFY(!o.isSet(TNotePaletteOptions::Half));
        QVERIFY(o.voiceEnabled(1) && o.voiceEnabled(0) && !o.voiceEnabled(2));
        QVERIFY(!o.isVoice2Only());
        o.setVoiceEnabled(2, true);
        o.setVoiceEnabled(1, false);
        QVERIFY(o.isVoice2Only());
        QCOMPARE(o.mask, 0x5f10);
    }

    // writeState then readState into a fresh palette gives the same enabled and pressed buttons.
    void stateRoundTrip()
    {
        TfrmNotePalette palette;
        TNotePaletteOptions options(TNotePaletteOptions::AllMask);
        options.tupletLeft = 5;
        options.tupletRight = 4;
        // The 5:4 ratio is kept with the enabled options, so the round trip carries it as well as
        // the mask.
        palette.setOptions(options);
        palette.show();
        // Each click presses one button and adds its bit to pressedOptions: the quarter 0x10000,
        // the tie 0x20 and voice 2 0x10, with the dot and the sharp making up the remaining two
        // bits.
        for (const char *name : {"btnDur4", "btnDot1", "btnSharp", "btnTie", "btnVoice2"})
            click(palette, QLatin1String(name));
        QCOMPARE(palette.pressedOptions().mask, 0x10000 | 0x2 | 0x200 | 0x20 | 0x10);

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TNotationXmlWriter writer(&buffer);
            // writeState is called with a palette element still open. The writer closes it when
            // destroyed at the end of the block, giving the "</palette>" checked below, after a
            // palette-enabled child.
            writer.startElement(QStringLiteral("palette"));
            palette.writeState(&writer);
        }
        QVERIFY(buffer.data().startsWith("<palette><palette-enabled "));
        QVERIFY(buffer.data().endsWith("</palette>"));

        TfrmNotePalette restored;
        QSignalSpy spy(&restored, &TfrmNotePalette::selectionChanged);
        // Closing and reopening read-only makes the reader start at the first written byte.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        TNotationXmlReader reader(&buffer);
        // readState expects the reader to be already inside the palette element.
        QCOMPARE(reader.readTopElement(QStringLiteral("palette")), QString());
        QCOMPARE(restored.readState(&reader), QString());
        QCOMPARE(restored.enabledOptions(), palette.enabledOptions());
        // The restored mask equals AllMask, so nothing was lost in writing or reading.
        QCOMPARE(restored.enabledOptions().mask, int(TNotePaletteOptions::AllMask));
        QCOMPARE(restored.pressedOptions(), palette.pressedOptions());
        // Restoring pressed buttons starts from an empty selection and emits nothing after it.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n-1 d0 r0 a0 t0:0 tie0"));
        // The restored selection becomes visible to a listener only through this explicit
        // emitSelection: voice 2, quarter, one dot, sharp and tie.
        restored.emitSelection();
        QCOMPARE(lastSelection(spy), QStringLiteral("v2 n4 d1 r0 a4 t0:0 tie1"));
    }

    void stateErrors_data()
    {
        // Each row reads a p element into a fresh palette. The enabled column is the mask left
        // afterwards, compared with 0x5f08, the mask of a fresh palette.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("enabled");
        // An unknown sibling after palette-enabled fails, but the options read before it, rest
        // alone, are already applied.
        QTest::newRow("other element") << QByteArray("<p><palette-enabled rest=\"yes\"/><palette-other/></p>")
                                       << QStringLiteral("Unexpected palette element name palette-other") << 0x1;
        // TNotePaletteOptions::read on its own keeps rest's bit before a bad ratio. The palette
        // instead applies nothing from a failed options element and keeps its default mask.
        QTest::newRow("bad options are not applied")
            << QByteArray("<p><palette-enabled rest=\"yes\" tuplet-left=\"y\"/></p>")
            << QStringLiteral("Unexpected palette tuplet-left y") << 0x5f08;
        // A bad palette-pressed element is reported, while the enabled mask read before it, the
        // quarter alone, stays applied.
        QTest::newRow("bad pressed keeps the enabled")
            << QByteArray("<p><palette-enabled note-4=\"yes\"/><palette-pressed odd=\"yes\"/></p>")
            << QStringLiteral("Unrecognised palette attribute name=odd value=yes") << 0x10000;
        // An empty element is no error and changes nothing.
        QTest::newRow("nothing inside") << QByteArray("<p/>") << QString() << 0x5f08;
    }
    void stateErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QFETCH(int, enabled);
        TfrmNotePalette palette;
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        TNotationXmlReader reader(&buffer);
        QCOMPARE(reader.readTopElement(QStringLiteral("p")), QString());
        QCOMPARE(palette.readState(&reader), error);
        QCOMPARE(palette.enabledOptions().mask, enabled);
    }

    // Sharp is clicked first, then setOptions applies the mask, and emitSelection reports the
    // result. When the checked whole note is disabled, the check moves to an enabled duration: the
    // quarter when 4 to 32 are on, the breve when only it is. With no duration enabled the whole
    // note stays checked. The voice moves to 2 when only voice 2 is enabled and stays on 1 when
    // neither is.
    void setOptionsChecksDurationAndVoice_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("selection");
        QTest::newRow("default") << 0x5f08 << QStringLiteral("v1 n1 d0 r0 a0 t0:0 tie0");
        QTest::newRow("quarter and shorter") << 0xf0008 << QStringLiteral("v1 n4 d0 r0 a0 t0:0 tie0");
        QTest::newRow("breve only") << 0x2008 << QStringLiteral("v1 n5 d0 r0 a0 t0:0 tie0");
        QTest::newRow("no duration") << 0x8 << QStringLiteral("v1 n1 d0 r0 a0 t0:0 tie0");
        QTest::newRow("voice 2 only") << 0x10010 << QStringLiteral("v2 n4 d0 r0 a0 t0:0 tie0");
        QTest::newRow("no voice") << 0x10000 << QStringLiteral("v1 n4 d0 r0 a0 t0:0 tie0");
    }
    void setOptionsChecksDurationAndVoice()
    {
        QFETCH(int, mask);
        QFETCH(QString, selection);
        TfrmNotePalette palette;
        palette.show();
        click(palette, QStringLiteral("btnSharp"));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        // setOptions moves the checked duration or voice silently, so the host learns the result
        // only by calling emitSelection.
        palette.setOptions(TNotePaletteOptions(mask));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(palette.enabledOptions().mask, mask);
        // The accidental keeps its check (it is reported as it stands, enabled or not).
        palette.emitSelection();
        // Sharp was clicked under the old mask, so each expected row gains a4 in place of a0, even
        // masks that disable the accidentals.
        QCOMPARE(lastSelection(spy), QString(selection).replace(QStringLiteral("a0"), QStringLiteral("a4")));
    }

    // Clicks in order on a fresh palette; the last selection emitted ("" for none).
    void clicks_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("selection");
        // 0xfffff is the full mask in these rows. 0x5f08, the default, has the whole note as its
        // only duration and voice 1 as its only voice.
        const int all = 0xfffff;
        QTest::newRow("quarter") << all << "btnDur4" << "v1 n4 d0 r0 a0 t0:0 tie0";
        QTest::newRow("breve") << all << "btnDur5" << "v1 n5 d0 r0 a0 t0:0 tie0";
        // The palette remembers the last duration pressed. With none pressed yet, the first
        // duration press keeps a dot that is already set.
        QTest::newRow("first duration keeps the dot") << all << "btnDot1 btnDur4" << "v1 n4 d1 r0 a0 t0:0 tie0";
        QTest::newRow("later durations clear dots") << all << "btnDur4 btnDot1 btnDur8" << "v1 n8 d0 r0 a0 t0:0 tie0";
        QTest::newRow("the checked duration again clears dots")
            << all << "btnDur4 btnDot1 btnDur4" << "v1 n4 d0 r0 a0 t0:0 tie0";
        // The two dot buttons exclude each other and the later press wins, as with the accidentals
        // and the voices below.
        QTest::newRow("one dot at a time") << all << "btnDur4 btnDot2 btnDot1" << "v1 n4 d1 r0 a0 t0:0 tie0";
        QTest::newRow("double dot") << all << "btnDur4 btnDot1 btnDot2" << "v1 n4 d2 r0 a0 t0:0 tie0";
        QTest::newRow("dot off") << all << "btnDur4 btnDot1 btnDot1" << "v1 n4 d0 r0 a0 t0:0 tie0";
        // The rows agree with dots being limited by the shorter values that are enabled. With all
        // on, the 32nd takes no dot, the 16th one and the 8th two. With 0x7ff4f, which lacks the
        // 32nd's bit 0x80000, each of these limits drops by one.
        QTest::newRow("no dot on a 32nd") << all << "btnDur32 btnDot1" << "v1 n32 d0 r0 a0 t0:0 tie0";
        QTest::newRow("one dot on a 16th") << all << "btnDur16 btnDot1" << "v1 n16 d1 r0 a0 t0:0 tie0";
        QTest::newRow("no double dot on a 16th") << all << "btnDur16 btnDot2" << "v1 n16 d0 r0 a0 t0:0 tie0";
        QTest::newRow("double dot on an 8th") << all << "btnDur8 btnDot2" << "v1 n8 d2 r0 a0 t0:0 tie0";
        QTest::newRow("16th without 32nds: no dot") << 0x7ff4f << "btnDur16 btnDot1" << "v1 n16 d0 r0 a0 t0:0 tie0";
        QTest::newRow("8th without 32nds: one dot") << 0x7ff4f << "btnDur8 btnDot1" << "v1 n8 d1 r0 a0 t0:0 tie0";
        QTest::newRow("8th without 32nds: no double dot")
            << 0x7ff4f << "btnDur8 btnDot2" << "v1 n8 d0 r0 a0 t0:0 tie0";
        // Accidental codes in the selection: double flat 1, flat 2, natural 3, sharp 4, double
        // sharp 5, and 0 for none. Pressing the checked accidental again gives 0.
        QTest::newRow("double flat") << all << "btnDblFlat" << "v1 n1 d0 r0 a1 t0:0 tie0";
        QTest::newRow("flat") << all << "btnFlat" << "v1 n1 d0 r0 a2 t0:0 tie0";
        QTest::newRow("natural") << all << "btnNatural" << "v1 n1 d0 r0 a3 t0:0 tie0";
        QTest::newRow("sharp") << all << "btnSharp" << "v1 n1 d0 r0 a4 t0:0 tie0";
        QTest::newRow("double sharp") << all << "btnDblSharp" << "v1 n1 d0 r0 a5 t0:0 tie0";
        QTest::newRow("one accidental at a time") << all << "btnSharp btnFlat" << "v1 n1 d0 r0 a2 t0:0 tie0";
        QTest::newRow("accidental off") << all << "btnSharp btnSharp" << "v1 n1 d0 r0 a0 t0:0 tie0";
        // A rest keeps the duration but clears the accidental and the tie, and both are refused
        // while the rest is pressed.
        QTest::newRow("rest") << all << "btnDur2 btnRest" << "v1 n2 d0 r1 a0 t0:0 tie0";
        QTest::newRow("rest clears accidental and tie") << all << "btnSharp btnTie btnRest"
                                                        << "v1 n1 d0 r1 a0 t0:0 tie0";
        QTest::newRow("no accidental on a rest") << all << "btnRest btnSharp" << "v1 n1 d0 r1 a0 t0:0 tie0";
        QTest::newRow("no tie on a rest") << all << "btnRest btnTie" << "v1 n1 d0 r1 a0 t0:0 tie0";
        QTest::newRow("rest off") << all << "btnRest btnRest" << "v1 n1 d0 r0 a0 t0:0 tie0";
        QTest::newRow("tie") << all << "btnTie" << "v1 n1 d0 r0 a0 t0:0 tie1";
        // The voice buttons exclude each other; the selection counts voices from 1.
        QTest::newRow("voice 2") << all << "btnVoice2" << "v2 n1 d0 r0 a0 t0:0 tie0";
        QTest::newRow("voice 1 again") << all << "btnVoice2 btnVoice1" << "v1 n1 d0 r0 a0 t0:0 tie0";
        // Disabled buttons and the zoom buttons emit no selection.
        QTest::newRow("disabled duration") << 0x5f08 << "btnDur4" << "";
        // In the default mask rest, tie, dot and voice 2 are all off, so none of these four clicks
        // emits.
        QTest::newRow("disabled rest and tie") << 0x5f08 << "btnRest btnTie btnDot1 btnVoice2" << "";
        // Zoom clicks emit zoomIn and zoomOut, never selectionChanged.
        QTest::newRow("zoom") << all << "btnZoomIn btnZoomOut" << "";
        // A mask with the second dot but not the first still reports that dot.
        QTest::newRow("second dot alone") << 0x10004 << "btnDur4 btnDot2" << "v1 n4 d2 r0 a0 t0:0 tie0";
    }
    void clicks()
    {
        QFETCH(int, mask);
        QFETCH(QString, buttons);
        QFETCH(QString, selection);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(mask));
        palette.show();
        // The spy starts after setOptions, so it sees only the emissions caused by the clicks.
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        // Each click's rules act on the state the previous click left.
        for (const QString &name : buttons.split(QLatin1Char(' ')))
            click(palette, name);
        QCOMPARE(lastSelection(spy), selection);
    }

    // The default mask lacks Zoom, so the first click emits nothing. Once Zoom alone is enabled,
    // each click emits exactly one signal, even with durations and voices off.
    void zoomButtons()
    {
        TfrmNotePalette palette;
        palette.show();
        QSignalSpy in(&palette, &TfrmNotePalette::zoomIn);
        QSignalSpy out(&palette, &TfrmNotePalette::zoomOut);
        click(palette, QStringLiteral("btnZoomIn"));
        QCOMPARE(in.count(), 0);
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::Zoom));
        QVERIFY(palette.enabledOptions().isSet(TNotePaletteOptions::Zoom));
        click(palette, QStringLiteral("btnZoomIn"));
        click(palette, QStringLiteral("btnZoomOut"));
        click(palette, QStringLiteral("btnZoomOut"));
        QCOMPARE(in.count(), 1);
        QCOMPARE(out.count(), 2);
        // Zoom buttons are never pressed.
        QVERIFY(!palette.pressedOptions().isSet(TNotePaletteOptions::Zoom));
    }

    // A key on a fresh palette: whether it was consumed, the last selection ("" for none), zoom signals.
    void keys_data()
    {
        QTest::addColumn<int>("mask");
        // Modifiers are stored as int and turned back into Qt::KeyboardModifiers by keys(). The
        // zoom column is 1 for one zoomIn, -1 for one zoomOut and 0 for neither.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("zoom");
        const int all = 0xfffff;
        const int kp = Qt::KeypadModifier;
        const int ctrl = Qt::ControlModifier;
        struct Row {
            const char *name;
            int key;
            const char *selection;
        };
        // Each keypad digit and the key the same pad key sends without Num Lock lead to the same
        // button: 6 and Right the whole note, 1 and End the 32nd, 0 and Insert the rest, the
        // period and Delete the dot. Keypad minus, with the tuplet off, opens no dialog and only
        // re-emits the current selection; tupletButton covers it with the tuplet on.
        const Row keypad[] = {
            {"6 whole", Qt::Key_6, "v1 n1 d0 r0 a0 t0:0 tie0"},
            {"Right whole", Qt::Key_Right, "v1 n1 d0 r0 a0 t0:0 tie0"},
            {"5 half", Qt::Key_5, "v1 n2 d0 r0 a0 t0:0 tie0"},
            {"Clear half", Qt::Key_Clear, "v1 n2 d0 r0 a0 t0:0 tie0"},
            {"4 quarter", Qt::Key_4, "v1 n4 d0 r0 a0 t0:0 tie0"},
            {"Left quarter", Qt::Key_Left, "v1 n4 d0 r0 a0 t0:0 tie0"},
            {"3 eighth", Qt::Key_3, "v1 n8 d0 r0 a0 t0:0 tie0"},
            {"PageDown eighth", Qt::Key_PageDown, "v1 n8 d0 r0 a0 t0:0 tie0"},
            {"2 sixteenth", Qt::Key_2, "v1 n16 d0 r0 a0 t0:0 tie0"},
            {"Down sixteenth", Qt::Key_Down, "v1 n16 d0 r0 a0 t0:0 tie0"},
            {"1 thirty-second", Qt::Key_1, "v1 n32 d0 r0 a0 t0:0 tie0"},
            {"End thirty-second", Qt::Key_End, "v1 n32 d0 r0 a0 t0:0 tie0"},
            {"7 natural", Qt::Key_7, "v1 n1 d0 r0 a3 t0:0 tie0"},
            {"Home natural", Qt::Key_Home, "v1 n1 d0 r0 a3 t0:0 tie0"},
            {"8 sharp", Qt::Key_8, "v1 n1 d0 r0 a4 t0:0 tie0"},
            {"Up sharp", Qt::Key_Up, "v1 n1 d0 r0 a4 t0:0 tie0"},
            {"9 flat", Qt::Key_9, "v1 n1 d0 r0 a2 t0:0 tie0"},
            {"PageUp flat", Qt::Key_PageUp, "v1 n1 d0 r0 a2 t0:0 tie0"},
            {"* double flat", Qt::Key_Asterisk, "v1 n1 d0 r0 a1 t0:0 tie0"},
            {"/ double sharp", Qt::Key_Slash, "v1 n1 d0 r0 a5 t0:0 tie0"},
            {"0 rest", Qt::Key_0, "v1 n1 d0 r1 a0 t0:0 tie0"},
            {"Insert rest", Qt::Key_Insert, "v1 n1 d0 r1 a0 t0:0 tie0"},
            {". dot", Qt::Key_Period, "v1 n1 d1 r0 a0 t0:0 tie0"},
            {"Delete dot", Qt::Key_Delete, "v1 n1 d1 r0 a0 t0:0 tie0"},
            {"- tuplet while off re-emits", Qt::Key_Minus, "v1 n1 d0 r0 a0 t0:0 tie0"},
        };
        // Every keypad row expects the key consumed, exactly one emission and no zoom signal.
        for (const Row &r : keypad)
            QTest::addRow("keypad %s", r.name) << all << r.key << kp << true << QString::fromLatin1(r.selection) << 0;
        // Keypad plus and Enter zoom, as do Ctrl with plus, equals or minus, and none of these
        // emits a selection.
        QTest::newRow("keypad + zoom in") << all << int(Qt::Key_Plus) << kp << true << QString() << 1;
        QTest::newRow("keypad Enter zoom out") << all << int(Qt::Key_Enter) << kp << true << QString() << -1;
        QTest::newRow("Ctrl + zoom in") << all << int(Qt::Key_Plus) << ctrl << true << QString() << 1;
        QTest::newRow("Ctrl = zoom in") << all << int(Qt::Key_Equal) << ctrl << true << QString() << 1;
        QTest::newRow("Ctrl - zoom out") << all << int(Qt::Key_Minus) << ctrl << true << QString() << -1;
        // Ctrl+3 is the other tuplet key and acts like keypad minus.
        QTest::newRow("Ctrl 3 tuplet while off re-emits")
            << all << int(Qt::Key_3) << ctrl << true << QStringLiteral("v1 n1 d0 r0 a0 t0:0 tie0") << 0;
        // A digit without the keypad modifier is not consumed, even with Ctrl, and neither is a
        // keypad letter, so the caller can pass those keys on.
        QTest::newRow("Ctrl 4 is not a palette key") << all << int(Qt::Key_4) << ctrl << false << QString() << 0;
        QTest::newRow("plain 4 is not a palette key") << all << int(Qt::Key_4) << 0 << false << QString() << 0;
        QTest::newRow("keypad letter") << all << int(Qt::Key_A) << kp << false << QString() << 0;
        // Keys of disabled buttons are consumed and do nothing.
        QTest::newRow("disabled quarter") << 0x5f08 << int(Qt::Key_4) << kp << true << QString() << 0;
        QTest::newRow("disabled rest") << 0x5f08 << int(Qt::Key_0) << kp << true << QString() << 0;
        QTest::newRow("disabled dot") << 0x5f08 << int(Qt::Key_Period) << kp << true << QString() << 0;
        // 0x4008, the whole note and voice 1 only, has no accidental enabled, unlike the default
        // mask used by the other disabled rows.
        QTest::newRow("disabled sharp") << 0x4008 << int(Qt::Key_8) << kp << true << QString() << 0;
        QTest::newRow("disabled zoom") << 0x5f08 << int(Qt::Key_Plus) << kp << true << QString() << 0;
        QTest::newRow("disabled tuplet") << 0x5f08 << int(Qt::Key_3) << ctrl << true << QString() << 0;
    }
    void keys()
    {
        QFETCH(int, mask);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, consumed);
        QFETCH(QString, selection);
        QFETCH(int, zoom);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(mask));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        QSignalSpy in(&palette, &TfrmNotePalette::zoomIn);
        QSignalSpy out(&palette, &TfrmNotePalette::zoomOut);
        // The event goes straight to handleKey with the palette never shown, so the return value
        // alone tells whether the palette consumed it.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(palette.handleKey(&event), consumed);
        QCOMPARE(lastSelection(spy), selection);
        // A single key emits at most once.
        QCOMPARE(spy.count(), selection.isEmpty() ? 0 : 1);
        QCOMPARE(in.count(), zoom > 0 ? 1 : 0);
        QCOMPARE(out.count(), zoom < 0 ? 1 : 0);
    }

    // Keys pressed on the palette itself act before the form's own handling; repeated keys follow the
    // same rules as clicks.
    void keySequences()
    {
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::OneVoiceMask));
        palette.show();
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        // Quarter, the dot on it, then sharp give n4 d1 a4. This first duration press has no
        // earlier one, so nothing clears the dot.
        QTest::keyClick(&palette, Qt::Key_4, Qt::KeypadModifier);
        QTest::keyClick(&palette, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(&palette, Qt::Key_8, Qt::KeypadModifier);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n4 d1 r0 a4 t0:0 tie0"));
        // Sharp again: off. The same duration again clears the dot.
        QTest::keyClick(&palette, Qt::Key_8, Qt::KeypadModifier);
        QTest::keyClick(&palette, Qt::Key_4, Qt::KeypadModifier);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n4 d0 r0 a0 t0:0 tie0"));
        // The rest clears an accidental; the rest key emits once.
        QTest::keyClick(&palette, Qt::Key_9, Qt::KeypadModifier);
        const int before = spy.count();
        QTest::keyClick(&palette, Qt::Key_0, Qt::KeypadModifier);
        QCOMPARE(spy.count(), before + 1);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n4 d0 r1 a0 t0:0 tie0"));
        // Flat is refused while the rest is pressed, so the selection stays the same.
        QTest::keyClick(&palette, Qt::Key_9, Qt::KeypadModifier);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n4 d0 r1 a0 t0:0 tie0"));
        // A dot on a 32nd is undone.
        QTest::keyClick(&palette, Qt::Key_1, Qt::KeypadModifier);
        QTest::keyClick(&palette, Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n32 d0 r1 a0 t0:0 tie0"));
    }

    void selectDuration_data()
    {
        // After the clicks below, each row calls selectDuration once. It checks the given duration
        // and clears dots, accidental and tie but keeps voice 2. Both -1 and a value with no
        // button, such as 3, leave no duration checked.
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("selection");
        QTest::newRow("quarter") << 0xfffff << 4 << "v2 n4 d0 r0 a0 t0:0 tie0";
        QTest::newRow("none switches entry off") << 0xfffff << -1 << "v2 n-1 d0 r0 a0 t0:0 tie0";
        QTest::newRow("no such button") << 0xfffff << 3 << "v2 n-1 d0 r0 a0 t0:0 tie0";
        // The host's duration is checked even when the user may not choose it.
        QTest::newRow("disabled quarter") << 0x5f08 << 4 << "v1 n4 d0 r0 a0 t0:0 tie0";
    }
    void selectDuration()
    {
        QFETCH(int, mask);
        QFETCH(int, duration);
        QFETCH(QString, selection);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(mask));
        palette.show();
        // Eighth, dot, sharp, tie and voice 2 set up the state the rows change. In the default
        // mask only the sharp of these is enabled, so the disabled row ends on voice 1.
        for (const char *name : {"btnDur8", "btnDot1", "btnSharp", "btnTie", "btnVoice2"})
            click(palette, QLatin1String(name));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        palette.selectDuration(duration);
        // Exactly one emission, even when no duration can be checked.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lastSelection(spy), selection);
        // selectDuration leaves the memory of the last duration pressed: the next press still clears dots.
        if (mask == 0xfffff) {
            click(palette, QStringLiteral("btnDot1"));
            // The last duration pressed is still the eighth, so the half counts as a new duration
            // and clears the dot just pressed.
            click(palette, QStringLiteral("btnDur2"));
            QCOMPARE(lastSelection(spy), QStringLiteral("v2 n2 d0 r0 a0 t0:0 tie0"));
        }
    }

    void setDurationAndDots_data()
    {
        // Sharp is clicked first and stays, because setDurationAndDots keeps the accidental,
        // unlike selectDuration. A disabled duration or dot is not checked and a value with no
        // button changes nothing, yet each call emits once.
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("dots");
        QTest::addColumn<QString>("selection");
        QTest::newRow("half with a dot") << 0xfffff << 2 << 1 << "v1 n2 d1 r0 a4 t0:0 tie0";
        QTest::newRow("double dot replaces the dot") << 0xfffff << 4 << 2 << "v1 n4 d2 r0 a4 t0:0 tie0";
        QTest::newRow("no dots") << 0xfffff << 8 << 0 << "v1 n8 d0 r0 a4 t0:0 tie0";
        QTest::newRow("disabled duration stays") << 0x5f08 << 2 << 0 << "v1 n1 d0 r0 a4 t0:0 tie0";
        QTest::newRow("disabled dot stays off") << 0xfff08 << 2 << 1 << "v1 n2 d0 r0 a4 t0:0 tie0";
        QTest::newRow("no such button") << 0xfffff << 3 << 3 << "v1 n1 d0 r0 a4 t0:0 tie0";
    }
    void setDurationAndDots()
    {
        QFETCH(int, mask);
        QFETCH(int, duration);
        QFETCH(int, dots);
        QFETCH(QString, selection);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(mask));
        palette.show();
        click(palette, QStringLiteral("btnSharp"));
        // Only for the double-dot row: one dot is set first, so the row shows the double dot
        // replacing it.
        if (mask == 0xfffff && duration == 4)
            click(palette, QStringLiteral("btnDot1"));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        palette.setDurationAndDots(duration, dots);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lastSelection(spy), selection);
        // The palette's own memory of the last duration pressed is untouched: the next press keeps dots.
        if (mask == 0xfffff && dots == 1) {
            // No duration has been pressed on this palette yet, so this first press keeps the dot
            // that setDurationAndDots set.
            click(palette, QStringLiteral("btnDur4"));
            QCOMPARE(lastSelection(spy), QStringLiteral("v1 n4 d1 r0 a4 t0:0 tie0"));
        }
    }

    void setVoicesEnabled_data()
    {
        // checked is the voice pressed afterwards, and emitted says whether selectionChanged fired
        // once. A call emits when the check moves, as when enabling both voices moves it from 2 to
        // 1, and also when the checked voice is disabled even though the check stays on voice 1.
        QTest::addColumn<bool>("startOnVoice2");
        QTest::addColumn<bool>("voice1");
        QTest::addColumn<bool>("voice2");
        QTest::addColumn<int>("checked");
        QTest::addColumn<bool>("emitted");
        QTest::newRow("both while on 2 goes to 1") << true << true << true << 1 << true;
        QTest::newRow("both while on 1 stays") << false << true << true << 1 << false;
        QTest::newRow("only 2") << false << false << true << 2 << true;
        QTest::newRow("only 2 while on 2") << true << false << true << 2 << false;
        QTest::newRow("only 1 while on 2") << true << true << false << 1 << true;
        QTest::newRow("none disables the checked voice") << false << false << false << 1 << true;
    }
    void setVoicesEnabled()
    {
        QFETCH(bool, startOnVoice2);
        QFETCH(bool, voice1);
        QFETCH(bool, voice2);
        QFETCH(int, checked);
        QFETCH(bool, emitted);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        palette.show();
        if (startOnVoice2)
            click(palette, QStringLiteral("btnVoice2"));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        // Both voice bits of the enabled mask are set from the two arguments, as the two
        // voiceEnabled checks below confirm.
        palette.setVoicesEnabled(voice1, voice2);
        QCOMPARE(spy.count(), emitted ? 1 : 0);
        QCOMPARE(palette.pressedOptions().isSet(TNotePaletteOptions::Voice2), checked == 2);
        QCOMPARE(palette.enabledOptions().voiceEnabled(1), voice1);
        QCOMPARE(palette.enabledOptions().voiceEnabled(2), voice2);
    }

    void restAndClearing()
    {
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        palette.show();
        // Only the Rest bit of the enabled mask is cleared.
        palette.setRestEnabled(false);
        QVERIFY(!palette.enabledOptions().isSet(TNotePaletteOptions::Rest));
        click(palette, QStringLiteral("btnTie"));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        // Tie and tuplet are released without any emission.
        palette.clearTieAndTuplet();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(palette.pressedOptions().mask & (TNotePaletteOptions::Tie | TNotePaletteOptions::Tuplet), 0);
    }

    void tupletButton()
    {
        // Each TupletAnswer block answers the single dialog a tuplet press opens. The dialog opens
        // with the last ratio taken, 3:2 at first, and the answered ratio appears in the
        // selection. Switching the tuplet off reports t0:0 but keeps the ratio for the next
        // opening, and a tuplet key with the tuplet off re-emits without a dialog.
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        palette.show();
        click(palette, QStringLiteral("btnDur8"));
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        {
            // Switched on: the dialog opens with the current ratio and its answer is taken.
            TupletAnswer answer(5, 4);
            click(palette, QStringLiteral("btnTuplet"));
            QVERIFY(answer.answerer.answered());
            QCOMPARE(answer.openedLeft, 3);
            QCOMPARE(answer.openedRight, 2);
        }
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r0 a0 t5:4 tie0"));
        {
            // The key while the tuplet is on asks again, starting from the ratio taken.
            TupletAnswer answer(7, 4);
            QTest::keyClick(&palette, Qt::Key_Minus, Qt::KeypadModifier);
            QVERIFY(answer.answerer.answered());
            QCOMPARE(answer.openedLeft, 5);
        }
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r0 a0 t7:4 tie0"));
        // Switched off: no dialog, no ratio reported, the ratio is kept for next time.
        click(palette, QStringLiteral("btnTuplet"));
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r0 a0 t0:0 tie0"));
        // The ratio taken is stored in the enabled options, the place where setOptions also puts a
        // ratio.
        QCOMPARE(palette.enabledOptions().tupletLeft, 7);
        // No answerer is alive here: Ctrl+3 with the tuplet off must re-emit t0:0 and open no
        // dialog.
        const int count = spy.count();
        QTest::keyClick(&palette, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(spy.count(), count + 1);
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r0 a0 t0:0 tie0"));
        {
            TupletAnswer answer(4, 3);
            click(palette, QStringLiteral("btnTuplet"));
            QCOMPARE(answer.openedLeft, 7);
        }
        {
            // Ctrl+3 while on asks again too.
            TupletAnswer answer(2, 3);
            QTest::keyClick(&palette, Qt::Key_3, Qt::ControlModifier);
            QVERIFY(answer.answerer.answered());
            QCOMPARE(answer.openedLeft, 4);
        }
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r0 a0 t2:3 tie0"));
        // A rest keeps the tuplet.
        click(palette, QStringLiteral("btnRest"));
        QCOMPARE(lastSelection(spy), QStringLiteral("v1 n8 d0 r1 a0 t2:3 tie0"));
    }

    void tupletDialogValidates_data()
    {
        // An acceptable ratio has left between half of right and twice right, both ends included,
        // and left different from right. So 7:3 fails as 7 > 6, 2:5 as 2 < 2.5 and 4:9 as 4 < 4.5,
        // while 6:3 and 5:10 sit exactly on the limits.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("message");
        const QString higher = QStringLiteral("Left cannot be higher than twice right.");
        const QString lower = QStringLiteral("Left cannot be lower than half right.");
        const QString same = QStringLiteral("Left cannot be the same as right.");
        QTest::newRow("3:2") << 3 << 2 << QString();
        QTest::newRow("6:3 exactly twice") << 6 << 3 << QString();
        QTest::newRow("2:4 exactly half") << 2 << 4 << QString();
        QTest::newRow("7:3") << 7 << 3 << higher;
        QTest::newRow("2:5") << 2 << 5 << lower;
        QTest::newRow("3:3") << 3 << 3 << same;
        QTest::newRow("2:2") << 2 << 2 << same;
        QTest::newRow("10:4") << 10 << 4 << higher;
        QTest::newRow("10:5") << 10 << 5 << QString();
        QTest::newRow("10:9") << 10 << 9 << QString();
        QTest::newRow("10:10") << 10 << 10 << same;
        QTest::newRow("5:10 exactly half") << 5 << 10 << QString();
        QTest::newRow("4:9") << 4 << 9 << lower;
    }
    void tupletDialogValidates()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, message);
        TfrmInputTuplet dialog;
        dialog.setRatio(left, right);
        int l = 0;
        int r = 0;
        // ratio() fills both ints by reference. Reading back the values just set shows that
        // setRatio keeps numbers from 2 to 10 unchanged.
        dialog.ratio(l, r);
        QCOMPARE(l, left);
        QCOMPARE(r, right);
        // validate() returns the message without showing it; an empty string means the ratio is
        // acceptable.
        QCOMPARE(dialog.validate(), message);
    }

    void tupletDialogForm()
    {
        TfrmInputTuplet dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmInputTuplet"));
        // Before retranslate the window title is a single space, while the caption label already
        // reads Tuplet. The default ratio is 3:2.
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" "));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("windowCaption"))->text(), QStringLiteral("Tuplet"));
        auto *left = dialog.findChild<QSpinBox *>(QStringLiteral("edtLeft"));
        auto *right = dialog.findChild<QSpinBox *>(QStringLiteral("edtRight"));
        QCOMPARE(left->value(), 3);
        QCOMPARE(right->value(), 2);
        // The spin boxes hold the numbers within 2 to 10.
        dialog.setRatio(1, 11);
        // 1 and 11 are clamped to the spin boxes' limits, so this pair reads back as 2:10.
        QCOMPARE(left->value(), 2);
        QCOMPARE(right->value(), 10);
        // No minimize button, but a close button, whose close goes through the validation shown in
        // the next test.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        dialog.retranslate();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Input tuplet"));
    }

    // Closing is refused with a warning while the ratio is unacceptable; Escape does not close.
    void tupletDialogCloses()
    {
        TfrmInputTuplet dialog;
        dialog.show();
        dialog.setRatio(3, 3);
        {
            // Answers the warning raised by the refused close and records its text, so the test is
            // not left waiting on it.
            MessageBoxAnswerer warning;
            QVERIFY(!dialog.close());
            QVERIFY(warning.answered());
            QCOMPARE(warning.text(), QStringLiteral("Left cannot be the same as right."));
        }
        QVERIFY(dialog.isVisible());
        // Escape leaves the dialog open, as does the refused close above.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.setRatio(4, 3);
        QVERIFY(dialog.close());
        // A valid close ends with result 1, the same value exec returns in the next test.
        QCOMPARE(dialog.result(), 1);
    }

    // Run modally as the palette runs it: an unchanged dialog returns 1 with 3 and 2.
    void tupletDialogExec()
    {
        TfrmInputTuplet dialog;
        // The closer closes whatever modal widget appears, here the dialog itself. The default 3:2
        // is valid, so the close goes through and exec returns.
        MessageBoxAnswerer closer([](QWidget *w) { w->close(); });
        QCOMPARE(dialog.exec(), 1);
        int l = 0;
        int r = 0;
        dialog.ratio(l, r);
        QCOMPARE(l, 3);
        QCOMPARE(r, 2);
    }

    // The buttons each layout shows, row by row and left to right.
    void layouts_data()
    {
        // before is a layout applied first, or -1 for none; layout is the one under test, set
        // through the property.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("rows");
        // Of these rows, only V4Vertical shows the zoom buttons and btnHideSizeGrip, the last cell
        // of its bottom row.
        QTest::newRow("V4Vertical") << -1 << int(TfrmNotePalette::V4Vertical)
                                    << QStringList{"btnTie btnDblSharp btnDblFlat btnTuplet",
                                                   "btnNatural btnSharp btnFlat btnZoomIn",
                                                   "btnDur4 btnDur2 btnDur1 btnDur5",
                                                   "btnDur32 btnDur16 btnDur8 btnZoomOut",
                                                   "btnRest btnDot1",
                                                   "btnVoice1 btnVoice2 btnDot2 btnHideSizeGrip"};
        const QStringList horizontal{
            "btnDur1 btnDur2 btnDur4 btnDur8 btnDur16 btnDur32 btnDot1 btnDot2 btnRest",
            "btnNatural btnSharp btnFlat btnDblSharp btnDblFlat btnDur5 btnTie btnTuplet btnVoice1 btnVoice2"};
        QTest::newRow("V5Horizontal") << -1 << int(TfrmNotePalette::V5Horizontal) << horizontal;
        // The accidental layouts hide every other button, the durations included.
        QTest::newRow("V5AccsAll") << -1 << int(TfrmNotePalette::V5AccsAll)
                                   << QStringList{"btnNatural btnSharp btnFlat btnDblSharp btnDblFlat"};
        QTest::newRow("V5AccsNoNatural") << -1 << int(TfrmNotePalette::V5AccsNoNatural)
                                         << QStringList{"btnSharp btnFlat btnDblSharp btnDblFlat"};
        QTest::newRow("V5AccsAllVoices")
            << -1 << int(TfrmNotePalette::V5AccsAllVoices)
            << QStringList{"btnNatural btnSharp btnFlat btnDblSharp btnDblFlat btnVoice1 btnVoice2"};
        // Above 4: the vertical arrangement without the zoom buttons and the filler.
        QTest::newRow("7") << -1 << 7
                           << QStringList{"btnTie btnDblSharp btnDblFlat btnTuplet", "btnNatural btnSharp btnFlat",
                                          "btnDur4 btnDur2 btnDur1 btnDur5", "btnDur32 btnDur16 btnDur8",
                                          "btnRest btnDot1", "btnVoice1 btnVoice2 btnDot2"};
        // Back from a masked layout every button shows again.
        QTest::newRow("V5Horizontal after V5AccsAll")
            << int(TfrmNotePalette::V5AccsAll) << int(TfrmNotePalette::V5Horizontal) << horizontal;
    }
    void layouts()
    {
        QFETCH(int, before);
        QFETCH(int, layout);
        QFETCH(QStringList, rows);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        // When a layout is applied first, the row shows what switching away from it leaves on
        // screen.
        if (before >= 0)
            palette.setButtonLayout(TfrmNotePalette::Layout(before));
        // Setting the Qt property buttonLayout must give the layout that buttonLayout() then
        // reports, for any number given, 7 included.
        palette.setProperty("buttonLayout", layout);
        QCOMPARE(int(palette.buttonLayout()), layout);
        palette.show();
        // Waiting for exposure lets the layout settle, so the geometries compared below are final.
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        // Visible buttons grouped by their grid row, in column order.
        auto *grid = palette.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        QMap<int, QMap<int, QString>> cells;
        // Each visible widget of the grid is filed by row and column. QMap keeps both keys sorted,
        // so rows come out top to bottom and names left to right. Items without a widget and
        // hidden widgets are skipped.
        for (int i = 0; i < grid->count(); ++i) {
            QWidget *w = grid->itemAt(i)->widget();
            if (!w || w->isHidden())
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells[row][column] = w->objectName();
        }
        QStringList seen;
        for (const auto &row : cells)
            seen << QStringList(row.values()).join(QLatin1Char(' '));
        QCOMPARE(seen, rows);
        // Shown buttons sit side by side without overlapping.
        const QList<QToolButton *> buttons = palette.findChildren<QToolButton *>();
        // Every ordered pair of distinct visible buttons is compared, and any overlap fails with
        // both names.
        for (QToolButton *a : buttons)
            for (QToolButton *b : buttons)
                if (a != b && a->isVisible() && b->isVisible())
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + QLatin1Char(' ') + b->objectName()));
        QCOMPARE(palette.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        // btnRest's "double" property reads "horizontal" in every row, even in layouts that hide
        // the button.
        QCOMPARE(palette.button("btnRest")->property("double").toString(), QStringLiteral("horizontal"));
        // A non-null icon shows that the quarter's image was loaded.
        QVERIFY(!palette.button("btnDur4")->icon().isNull());
    }

    // A floating palette stands beside its parent window and shows and hides with it after the first show.
    void floating()
    {
        QWidget parent;
        parent.resize(300, 200);
        parent.move(40, 60);
        // With a parent and Qt::Tool the palette floats instead of being embedded. The parent owns
        // it through the QObject tree, so it is deleted with the parent. The options passed,
        // 0x10008, become its enabled mask.
        auto *palette = new TfrmNotePalette(TNotePaletteOptions(0x10008), &parent, Qt::Tool);
        QVERIFY(!palette->isEmbedded());
        QVERIFY(!palette->keepsOwnVisibility());
        QCOMPARE(palette->enabledOptions().mask, 0x10008);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The parent's first show leaves the palette hidden.
        QVERIFY(!palette->isVisible());
        parent.move(100, 80);
        // Moves arrive asynchronously, so QTRY_COMPARE waits until the palette's top-left equals
        // the top-right corner of the parent's frame: the frame's left edge plus its width, at the
        // frame's top.
        QTRY_COMPARE(palette->pos(), parent.frameGeometry().topLeft() + QPoint(parent.frameGeometry().width(), 0));
        parent.hide();
        // From the second show on, the palette follows the parent, shown with it and hidden with
        // it.
        parent.show();
        QVERIFY(palette->isVisible());
        parent.hide();
        QVERIFY(!palette->isVisible());

        // With no parent or flags the palette counts as embedded, keeps its own visibility and
        // starts from DefaultMask with a 3:2 ratio.
        TfrmNotePalette embedded;
        QVERIFY(embedded.isEmbedded());
        QVERIFY(embedded.keepsOwnVisibility());
        QCOMPARE(embedded.enabledOptions().mask, int(TNotePaletteOptions::DefaultMask));
        QCOMPARE(embedded.enabledOptions().tupletLeft, 3);
    }

    // The palette attached to a notation widget drives its input prompt.
    void drivesTheNotationPrompt()
    {
        TNotation notation;
        notation.setMouseMode(mmEditingNotes, false);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        palette.show();
        // Once attached, the widget reaches the palette through INotePalette, and the prompt turns
        // visible with the palette's whole note.
        notation.setNotePalette(&palette);
        QCOMPARE(notation.notePalette(), static_cast<INotePalette *>(&palette));
        TNotationPrompt *prompt = notation.score()->prompt();
        QVERIFY(prompt->visible);
        QCOMPARE(prompt->duration, 1);
        // The clicks reach the prompt: an 8th, one dot, flat's accidental code 2 and voice index 1
        // for voice 2, so the prompt counts voices from 0.
        for (const char *name : {"btnDur8", "btnDot1", "btnFlat", "btnVoice2"})
            click(palette, QLatin1String(name));
        QCOMPARE(prompt->duration, 8);
        QCOMPARE(prompt->dotCount, 1);
        QCOMPARE(prompt->accidentalChoice, 2);
        QCOMPARE(prompt->voiceIndex, 1);
        // The widget's own duration changes come back through the palette.
        notation.score()->setPromptDuration(2, 0);
        QCOMPARE(palette.pressedOptions().isSet(TNotePaletteOptions::Half), true);
        QCOMPARE(prompt->duration, 2);
        QCOMPARE(prompt->dotCount, 0);
        // Selecting no duration switches entry off and hides the prompt.
        palette.selectDuration(-1);
        QVERIFY(!prompt->visible);
    }

    // The durations a meter allows, with the beat grouping of the score; the checked one is kept when it
    // fits, else the longest fitting value up to the whole note is taken.
    void durationsForTimeSignature_data()
    {
        // timeSig is a TTimeSigClass value and grouping the score's beat grouping as text. checked
        // is the duration selected beforehand, enabled the durations left on in the order of the
        // bits table, and selected the duration in the single emission.
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<int>("selected");
        // 4/4 keeps the whole note whether grouped 2,2 or by beats, and a checked value that fits,
        // such as the 8th, is kept.
        QTest::newRow("4/4 keeps the whole note") << int(TTimeSigClass::ts44) << "2,2" << 1 << "1 2 4 8 16 32" << 1;
        QTest::newRow("4/4 by beats") << int(TTimeSigClass::ts44) << "1,1,1,1" << 8 << "1 2 4 8 16 32" << 8;
        // The whole note does not fit 3/4 or 2/4, so a checked whole note gives way to the half,
        // the longest value that fits.
        QTest::newRow("3/4: no whole note") << int(TTimeSigClass::ts34) << "1,1,1" << 1 << "2 4 8 16 32" << 2;
        QTest::newRow("2/4: no whole note") << int(TTimeSigClass::ts24) << "1,1" << 1 << "2 4 8 16 32" << 2;
        // 3/8 allows values up to the quarter, so a checked half becomes the quarter.
        QTest::newRow("3/8: up to the quarter") << int(TTimeSigClass::ts38) << "3" << 2 << "4 8 16 32" << 4;
        // Only 4/2 among these rows enables the breve. In 2/2 a checked breve falls back to the
        // whole note, the upper end of the values the fallback takes.
        QTest::newRow("4/2 takes the breve") << int(TTimeSigClass::ts42) << "2,2" << 5 << "1 2 4 8 16 32 5" << 5;
        QTest::newRow("2/2 not the breve") << int(TTimeSigClass::ts22) << "1,1" << 5 << "1 2 4 8 16 32" << 1;
        // A score without a grouping of its own uses the meter's default grouping.
        QTest::newRow("3/4 without a grouping") << int(TTimeSigClass::ts34) << "" << 1 << "2 4 8 16 32" << 2;
        // An empty or unreadable grouping raises no error and leaves the same durations as for 3/4
        // above; a checked 16th still fits and is kept.
        QTest::newRow("3/4 with a bad grouping") << int(TTimeSigClass::ts34) << "9,x" << 16 << "2 4 8 16 32" << 16;
    }
    void durationsForTimeSignature()
    {
        QFETCH(int, timeSig);
        QFETCH(QString, grouping);
        QFETCH(int, checked);
        QFETCH(QString, enabled);
        QFETCH(int, selected);
        TfrmNotePalette palette;
        palette.setOptions(TNotePaletteOptions(TNotePaletteOptions::AllMask));
        // The duration is selected before the spy exists, so only the emission caused by the meter
        // is counted.
        palette.selectDuration(checked);
        QSignalSpy spy(&palette, &TfrmNotePalette::selectionChanged);
        palette.enableDurationsForTimeSignature(timeSig, grouping);
        QCOMPARE(spy.count(), 1);
        // Argument 1 of selectionChanged is the duration, the n of the selection text.
        QCOMPARE(spy.last().at(1).toInt(), selected);
        const TNotePaletteOptions on = palette.enabledOptions();
        // Each duration value is paired with its enabled bit. The breve, value 5, comes last, and
        // the seven bits together make 0xfe000.
        const std::pair<int, qint32> bits[] = {{1, 0x4000}, {2, 0x8000},   {4, 0x10000}, {8, 0x20000},
                                               {16, 0x40000}, {32, 0x80000}, {5, 0x2000}};
        QStringList values;
        for (const auto &b : bits)
            if (on.isSet(b.second))
                values << QString::number(b.first);
        QCOMPARE(values.join(QLatin1Char(' ')), enabled);
        // Buttons other than durations are left alone.
        QCOMPARE(on.mask & ~int(TNotePaletteOptions::Durations), int(TNotePaletteOptions::AllMask) & ~0xfe000);
    }

    void initTestCase()
    {
        // Runs once before all the tests: creates the test database, then loads the time signature
        // data singleton from it. Because a failure happens in initTestCase, it stops the whole
        // case, with the database's or the load's text as the message.
        m_db.reset(new velnor::test::TestDatabase);
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        TTaskResult result;
        QVERIFY2(TTimeSigData::instance().readDB(result, m_db->open()), qPrintable(result.fullText()));
    }
    void cleanupTestCase()
    {
        // Clears the singleton before the database it was read from is released.
        TTimeSigData::instance().clear();
        m_db.reset();
    }

private:
    // Owns the test database from initTestCase until cleanupTestCase.
    std::unique_ptr<velnor::test::TestDatabase> m_db;
};

VELNOR_TEST_CLASS(TestNotePalette);
#include "tst_notepalette.moc"
