// The chord-symbol frames reach the notation layers through the installed maker.
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/chordsymboltext.h"
#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazzchordframe.h"

#include "notation/barchordwidgets.h"
#include "support/testmain.h"

#include <QTest>

class TestChordPadHooks : public QObject
{
    Q_OBJECT
private slots:
    // Installing the hooks before every test function and clearing the factory afterwards keeps
    // each test starting from a freshly installed maker, so no test relies on the factory left
    // behind by an earlier one.
    void init() { installChordPadHooks(); }
    void cleanup() { notation::setBarChordWidgetFactory(nullptr); }

    void framesOfBothKinds()
    {
        // Every call below goes through the global factory, not through the frame classes
        // directly, so the test checks what the installed maker forwards to each frame.
        IBarChordWidgetFactory *factory = notation::barChordWidgetFactory();
        QVERIFY(factory);
        QWidget parent;
        auto *frame = qobject_cast<TChordFrame *>(factory->createChordFrame(&parent));
        QVERIFY(frame);
        QCOMPARE(frame->parentWidget(), &parent);
        // A new frame starts in the non-jazz, unselected state; the later calls must each change
        // exactly one of these.
        QVERIFY(!frame->jazz());
        QVERIFY(!frame->isSelected());
        // A true render option shows up as left alignment on the frame.
        factory->setRenderOption(frame, true);
        QVERIFY(frame->isLeftAligned());
        factory->setSelected(frame, true);
        QVERIFY(frame->property("selected").toBool());
        factory->setHighlighted(frame);
        QVERIFY(frame->property("highlighted").toBool());
        // Passing true with the text switches the frame to jazz before it measures, so the cached
        // size must equal a jazz measurement from a renderer with no paint device.
        factory->setChordText(frame, QStringLiteral("C|Maj!7!|"), true);
        QVERIFY(frame->jazz());
        TChordSymbolText measure;
        QCOMPARE(frame->measuredSize(), measure.draw(true, frame->chord(), false, QRect(), false, Qt::black));

        // The jazz frame goes through the same setChordText and setHighlighted calls as the plain
        // frame; here only the stored text and the property are checked.
        auto *jazz = qobject_cast<TJazzChordFrame *>(factory->createJazzChordFrame(&parent));
        QVERIFY(jazz);
        factory->setChordText(jazz, QStringLiteral("G|7|"), true);
        QCOMPARE(jazz->chord(), QStringLiteral("G|7|"));
        factory->setHighlighted(jazz);
        QVERIFY(jazz->property("highlighted").toBool());
    }

    void barChordAnswers_data()
    {
        QTest::addColumn<bool>("jazz");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("figured, enabled") << false << true;
        QTest::newRow("jazz, disabled") << true << false;
    }

    // Each data row flips both the jazz flag and the enabled state, so one row alone cannot pass
    // by leaving a default in place.
    void barChordAnswers()
    {
        QFETCH(bool, jazz);
        QFETCH(bool, enabled);
        QWidget parent;
        // Width starts at -1 and blank starts non-empty so the checks below prove the call writes
        // both out-parameters rather than leaving them as they were.
        int width = -1;
        QString blank = QStringLiteral("x");
        QWidget *w = notation::barChordWidgetFactory()->createBarChordAnswer(&parent, QStringLiteral("V|7"), jazz,
                                                                               enabled, width, blank);
        auto *frame = qobject_cast<TChordFrame *>(w);
        QVERIFY(frame);
        QCOMPARE(frame->jazz(), jazz);
        QCOMPARE(frame->isEnabled(), enabled);
        QCOMPARE(frame->chord(), QStringLiteral("V|7"));
        // The reported width is the frame's own minimum size hint, taken after the chord text has
        // been set.
        QCOMPARE(width, frame->minimumSizeHint().width());
        QVERIFY(blank.isEmpty());
    }
};

VELNOR_TEST_CLASS(TestChordPadHooks);
#include "tst_chordpadhooks.moc"
