// The small widgets of the score view: the part button strip, the duration picture and the beam
// grouping chooser.
#include "support/testmain.h"

#include "tests/notation/notationtestsupport.h"

#include "notation/notationduration.h"
#include "notation/notationfonts.h"
#include "notationview/beamgroupingwidget.h"
#include "notationview/partlabelbuttons.h"
#include "theory/timesigtype.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>
#include <memory>

namespace {

// The signals of a strip as "play:1" etc., in emission order.
class TStripRecorder : public QObject
{
public:
    // The part index each signal carries is dropped; only the signal's name and its new state are
    // kept. The recorder is the context object of every lambda, so the connections end when the
    // recorder is destroyed.
    explicit TStripRecorder(TPartLabelButtons *strip)
    {
        connect(strip, &TPartLabelButtons::playToggled, this, [this](int, bool on) { add("play", on); });
        connect(strip, &TPartLabelButtons::viewToggled, this, [this](int, bool on) { add("view", on); });
        connect(strip, &TPartLabelButtons::editToggled, this, [this](int, bool on) { add("edit", on); });
        connect(strip, &TPartLabelButtons::percussionToggled, this, [this](int, bool on) { add("perc", on); });
    }
    // The state is written as 1 or 0, so unchecking View reads "view:0".
    void add(const char *name, bool on) { calls << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(on ? 1 : 0); }
    QStringList calls;
};

} // namespace

class TestViewWidgets : public QObject
{
    Q_OBJECT
private slots:
    // The TFixedMetricsScope is made before the first test and dropped after the last, so every
    // test of the class, including the glyph measurements below, runs inside it.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // A new strip starts with Play, View and Edit checked and Rhythm only unchecked;
    // makeAssessButton changes the Edit button's tooltip.
    void stripForm()
    {
        TPartLabelButtons strip;
        QCOMPARE(strip.objectName(), QStringLiteral("TPartLabelButtons"));
        QVERIFY(strip.btnPartPlay->isChecked());
        QVERIFY(strip.btnPartView->isChecked());
        QVERIFY(strip.btnPartEdit->isChecked());
        QVERIFY(!strip.btnPartPercussion->isChecked());
        QCOMPARE(strip.btnPartPercussion->toolTip(), QStringLiteral("Rhythm only"));
        QCOMPARE(strip.btnPartEdit->property("style").toString(), QStringLiteral("btnTool"));
        strip.makeAssessButton();
        QCOMPARE(strip.btnPartEdit->toolTip(), QStringLiteral("Assess"));
    }

    void showRule()
    {
        TPartLabelButtons strip;
        strip.id = 3;
        strip.configure(true, true, true, true, true);
        // Edit is unchecked before the recorder exists, so that change is not recorded.
        strip.btnPartEdit->setChecked(false);
        TStripRecorder rec(&strip);
        // Unchecking View reports itself first, then Edit and Rhythm only as unchecked, and leaves
        // both disabled.
        strip.btnPartView->setChecked(false);
        // Edit was unchecked already and still reports.
        QCOMPARE(rec.calls, (QStringList{"view:0", "edit:0", "perc:0"}));
        QVERIFY(!strip.btnPartEdit->isEnabled());
        QVERIFY(!strip.btnPartPercussion->isEnabled());
        QVERIFY(!strip.btnPartEdit->isChecked());

        rec.calls.clear();
        // Checking View again reports Edit as checked, although it was unchecked before View went
        // off. Rhythm only becomes enabled again but reports nothing.
        strip.btnPartView->setChecked(true);
        QCOMPARE(rec.calls, (QStringList{"view:1", "edit:1"}));
        QVERIFY(strip.btnPartPercussion->isEnabled());

        // Unchecking Play takes Rhythm only with it.
        strip.btnPartPercussion->setChecked(true);
        rec.calls.clear();
        // Rhythm only was checked, so it reports "perc:0" right after Play and ends up disabled.
        strip.btnPartPlay->setChecked(false);
        QCOMPARE(rec.calls, (QStringList{"play:0", "perc:0"}));
        QVERIFY(!strip.btnPartPercussion->isEnabled());
    }

    // Each setter is given the state its button already has after configure, and still emits;
    // setting View also emits Edit.
    void sameStateRepeats_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("view") << "view" << QStringList{"view:1", "edit:1"};
        QTest::newRow("play") << "play" << QStringList{"play:1"};
        QTest::newRow("edit") << "edit" << QStringList{"edit:1"};
        QTest::newRow("percussion") << "perc" << QStringList{"perc:0"};
    }
    // Each row calls exactly one setter on a fresh strip, so the recorded list holds only that
    // call's signals.
    void sameStateRepeats()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        TPartLabelButtons strip;
        strip.configure(true, true, true, true, true);
        TStripRecorder rec(&strip);
        if (button == QLatin1String("view"))
            strip.setViewChecked(true);
        else if (button == QLatin1String("play"))
            strip.setPlayChecked(true);
        else if (button == QLatin1String("edit"))
            strip.setEditChecked(true);
        else
            strip.setPercussionChecked(false);
        QCOMPARE(rec.calls, calls);
    }

    void configure()
    {
        TPartLabelButtons strip;
        // With these arguments only Play stays visible, and it ignores the mouse.
        strip.configure(true, false, true, false, false);
        QVERIFY(strip.btnPartView->isHidden());
        QVERIFY(strip.btnPartEdit->isHidden());
        QVERIFY(strip.btnPartPercussion->isHidden());
        QVERIFY(!strip.btnPartPlay->isHidden());
        QVERIFY(strip.btnPartPlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        TStripRecorder rec(&strip);
        // Neither a direct toggle of Play nor setEditChecked emits anything on this strip.
        strip.btnPartPlay->setChecked(false);
        strip.setEditChecked(true);
        QVERIFY(rec.calls.isEmpty());
    }

    // Glyph numbers 1 to 199 are scanned for the first box of positive, odd width. With 50 in the
    // fourth argument the width is half the box rounded up, e.g. a box 7 wide gives (7 + 1) / 2 =
    // 4. With 3 in the third argument the width is the whole box and the height is the box's
    // height plus 3.
    void durationSize()
    {
        // A glyph whose box is an odd number of units wide: half of it rounds up.
        for (int glyph = 1; glyph < 200; ++glyph) {
            const TNotationRect b = notation::musicGlyphBounds(glyph);
            const int w = b.right - b.left;
            // Even widths are skipped, since halving them cannot show the rounding.
            if (w <= 0 || w % 2 == 0)
                continue;
            TNotationDuration half(nullptr, glyph, 0, 50, 0, false);
            QCOMPARE(half.width(), (w + 1) / 2);
            TNotationDuration full(nullptr, glyph, 3, 0, 0, false);
            QCOMPARE(full.width(), w);
            QCOMPARE(full.height(), b.bottom - b.top + 3);
            // One glyph settles the test; the QFAIL below is reached only if no glyph in the range
            // has an odd width.
            return;
        }
        QFAIL("no glyph of odd width");
    }

    void durationNoteValues()
    {
        // Built with 4 as its note value, and glyph 0 after setDuration(1, ...).
        TNotationDuration quarter(nullptr, 0, 0, 100, 4, false);
        QCOMPARE(quarter.noteValue(), 4);
        const QSize q = quarter.size();
        QVERIFY(q.width() > 0 && q.height() > 0);
        quarter.setDuration(1, 0, false);
        QCOMPARE(quarter.glyph(), 0);
        // A whole note is 4 taller than its box.
        const TNotationRect box = quarter.event()->bounds;
        QCOMPARE(quarter.height(), box.bottom - box.top + 4);
        // Eight, with one dot, as a rest.
        quarter.setDuration(8, 1, true);
        QVERIFY(quarter.isRest());
        QCOMPARE(quarter.dots(), 1);
        // A disabled picture still paints into a non-null pixmap.
        quarter.setEnabled(false);
        QVERIFY(!quarter.grab().isNull());
    }

    // When the parent grows, the picture stays centred across it and sits on its bottom edge, e.g.
    // a picture 20 wide in a parent 120 wide lands at x = 50.
    void durationFollowsParent()
    {
        QWidget parent;
        parent.resize(100, 60);
        auto *d = new TNotationDuration(&parent, 0, 0, 100, 4, true);
        parent.show();
        parent.resize(120, 80);
        // The parent's resize reaches the child only once the event loop runs.
        QCoreApplication::processEvents();
        QCOMPARE(d->x(), (120 - d->width()) / 2);
        QCOMPARE(d->y(), 80 - d->height());
    }

    // Each number of the grouping becomes a run of that many letters, the runs separated by blanks
    // and repeated until the bar is full: 2,2 in 4/4 cycles to eight letters. Semiquaver bars use
    // S. A grouping with no positive number shows nothing.
    void groupingDisplay_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("text");
        QTest::newRow("2,2 in 4/4 cycles") << int(TTimeSigClass::ts44) << "2,2" << "QQ QQ QQ QQ";
        QTest::newRow("2,2,3 in 7/8") << int(TTimeSigClass::ts78) << "2,2,3" << "QQ QQ QQQ";
        QTest::newRow("3 in 6/8") << int(TTimeSigClass::ts68) << "3" << "QQQ QQQ";
        QTest::newRow("3/16 in semiquavers") << int(TTimeSigClass::ts316) << "3" << "SSS";
        QTest::newRow("no positive number") << int(TTimeSigClass::ts44) << "0,x" << "";
    }
    void groupingDisplay()
    {
        QFETCH(int, timeSig);
        QFETCH(QString, grouping);
        QFETCH(QString, text);
        TBeamGroupingWidget w;
        w.setTimeSignature(timeSig, 0, grouping);
        // An empty expected text is checked through displayText, which returns the text for a
        // grouping string.
        if (!text.isEmpty())
            QCOMPARE(w.editor()->toPlainText(), text);
        else
            QCOMPARE(w.displayText(grouping), QString());
    }

    // The editor starts as "QQQ QQ", with cursor positions 0 to 6. A space splits a run only
    // inside it; at either end or beside a blank nothing changes. Delete before the blank, or
    // Backspace after it, joins the runs. Backspace at the end, and Delete over a selected blank,
    // leave the text as it was.
    void groupingKeys_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("space splits") << 1 << false << int(Qt::Key_Space) << "Q QQ QQ";
        QTest::newRow("space at the start") << 0 << false << int(Qt::Key_Space) << "QQQ QQ";
        QTest::newRow("space at the end") << 6 << false << int(Qt::Key_Space) << "QQQ QQ";
        QTest::newRow("space next to a blank") << 3 << false << int(Qt::Key_Space) << "QQQ QQ";
        QTest::newRow("delete joins") << 3 << false << int(Qt::Key_Delete) << "QQQQQ";
        QTest::newRow("backspace joins") << 4 << false << int(Qt::Key_Backspace) << "QQQQQ";
        QTest::newRow("backspace at the end") << 6 << false << int(Qt::Key_Backspace) << "QQQ QQ";
        QTest::newRow("with a selection") << 3 << true << int(Qt::Key_Delete) << "QQQ QQ";
    }
    void groupingKeys()
    {
        QFETCH(int, position);
        QFETCH(bool, select);
        QFETCH(int, key);
        QFETCH(QString, after);
        TBeamGroupingWidget w;
        w.setTimeSignature(TTimeSigClass::ts58, 0, QStringLiteral("3,2"));
        QCOMPARE(w.editor()->toPlainText(), QStringLiteral("QQQ QQ"));
        // The text is read back as the grouping 3,2.
        QCOMPARE(w.grouping(), QStringLiteral("3,2"));
        QTextCursor c = w.editor()->textCursor();
        c.setPosition(position);
        // The selection covers the one character after the cursor.
        if (select)
            c.setPosition(position + 1, QTextCursor::KeepAnchor);
        w.editor()->setTextCursor(c);
        QTest::keyClick(w.editor(), Qt::Key(key));
        QCOMPARE(w.editor()->toPlainText(), after);
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestViewWidgets);
#include "tst_viewwidgets.moc"
