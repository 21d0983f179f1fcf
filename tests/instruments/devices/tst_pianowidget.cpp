// The on-screen piano: the hit test over white and black keys and at both ends of the keyboard,
// velocities from the click height, holding and latching keys, keys the drill placed, spelling of
// black keys, the keys shown for other sources, the fit to the screen, and its notes reaching the
// note-input hub.
#include "devicetestutil.h"
#include "instruments/devices/pianowidget.h"
#include "support/testmain.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace devicetest;

namespace {
// A full keyboard laid out at its own size (no screen to fit).
struct TPianoRig {
    TPianoRig()
    {
        // An invalid size means there is no screen to fit, so the full keyboard keeps its natural
        // size: 50 white keys of 35 pixels.
        piano.layoutFor(QSize(-1, -1), 1.0, true);
    }
    QPoint topOf(int key) const
    {
        const QRect r = piano.keyRect(key);
        return QPoint(r.center().x(), 2);
    }
    QPoint bottomOf(int key) const
    {
        const QRect r = piano.keyRect(key);
        // One pixel above the bottom edge, where no black key overlaps a white one.
        return QPoint(r.center().x(), r.bottom() - 1);
    }
    TPianoWidgetDesktop piano;
};
} // namespace

class TestPianoWidget : public QObject
{
    Q_OBJECT
private slots:
    void wholeKeyboardIsReachable();
    void hitTest_data();
    void hitTest();
    void pressAndReleaseSendVelocities();
    void stickyKeysLatch();
    void keysTheDrillPlacedStayDown();
    void blackKeySpelling_data();
    void blackKeySpelling();
    void highlightsKeepRangeAndOrder();
    void disabledPianoIgnoresTheMouse();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void oneOctave();
    void notesReachTheHub();
    void mobileScrollsToTheKeysDown_data();
    void mobileScrollsToTheKeysDown();
};

void TestPianoWidget::wholeKeyboardIsReachable()
{
    TPianoRig rig;
    QCOMPARE(rig.piano.whiteKeyCount(), 50);
    QCOMPARE(rig.piano.width(), 50 * rig.piano.whiteKeyWidth());
    // Every key's own rectangle lies inside the widget and hits that key.
    for (int key = 21; key <= 105; ++key) {
        const QRect r = rig.piano.keyRect(key);
        QVERIFY2(rig.piano.rect().contains(r), qPrintable(QString::number(key)));
        const QPoint point = TPianoWidget::isWhiteKey(key) ? rig.bottomOf(key) : r.center();
        QCOMPARE(rig.piano.keyAt(point.x(), point.y()).noteNumber, key);
    }
}

void TestPianoWidget::hitTest_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("yFromTop");
    QTest::addColumn<int>("key");
    // The widget is 50 white keys of 35 pixels; black keys are 20 by 120.
    QTest::newRow("lowest key, top left") << 0 << 1 << 21;
    QTest::newRow("lowest key, top right is A sharp") << 34 << 1 << 22;
    QTest::newRow("B0 bottom") << 50 << 180 << 23;
    QTest::newRow("C1 top left has no black key left") << 71 << 1 << 24;
    QTest::newRow("D1 top left is C sharp") << 106 << 1 << 25;
    QTest::newRow("D1 middle top") << 122 << 1 << 26;
    QTest::newRow("D1 top right is D sharp") << 138 << 1 << 27;
    QTest::newRow("highest key, top right stays 105") << 50 * 35 - 1 << 1 << 105;
    QTest::newRow("highest key, top left is G sharp") << 49 * 35 << 1 << 104;
    QTest::newRow("beyond the right end") << 50 * 35 + 40 << 1 << 105;
}

void TestPianoWidget::hitTest()
{
    QFETCH(int, x);
    QFETCH(int, yFromTop);
    QFETCH(int, key);
    TPianoRig rig;
    // Confirms the natural sizes that the hit-test data relies on.
    QCOMPARE(rig.piano.whiteKeyWidth(), 35);
    QCOMPARE(rig.piano.blackKeyHeight(), 120);
    QCOMPARE(rig.piano.keyAt(x, yFromTop).noteNumber, key);
}

void TestPianoWidget::pressAndReleaseSendVelocities()
{
    TPianoRig rig;
    QSignalSpy spy(&rig.piano, &TPianoWidget::pianoEvent);
    // Velocity rises with the depth of the press: at y 0 it is 50, and near the bottom it is
    // between 121 and 126. A release always sends 0.
    press(&rig.piano, QPoint(rig.piano.keyRect(60).center().x(), 0));
    QCOMPARE(spy.last().at(2).toInt(), 50);
    QCOMPARE(rig.piano.keysDown().size(), 1);
    release(&rig.piano, QPoint(rig.piano.keyRect(60).center().x(), 0));
    QCOMPARE(spy.last().at(2).toInt(), 0);
    QVERIFY(rig.piano.keysDown().isEmpty());

    press(&rig.piano, rig.bottomOf(60));
    const int velocity = spy.last().at(2).toInt();
    QVERIFY2(velocity > 120 && velocity <= 126, qPrintable(QString::number(velocity)));
    QCOMPARE(spy.last().at(0).value<TNoteName>(), TNoteNameClass::nnC);
    QCOMPARE(spy.last().at(1).toInt(), 5);
    release(&rig.piano, rig.bottomOf(60));
    // Two presses and two releases make four events.
    QCOMPARE(spy.size(), 4);
}

void TestPianoWidget::stickyKeysLatch()
{
    TPianoRig rig;
    // With sticky keys each full click toggles the key. The first click sends only note on,
    // because its release is ignored, and the second sends note off.
    rig.piano.setSticky(true);
    QSignalSpy spy(&rig.piano, &TPianoWidget::pianoEvent);
    click(&rig.piano, rig.bottomOf(64));
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.last().at(2).toInt() > 0);
    QCOMPARE(rig.piano.keysDown().size(), 1);
    click(&rig.piano, rig.bottomOf(64));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().at(2).toInt(), 0);
    QVERIFY(rig.piano.keysDown().isEmpty());
}

void TestPianoWidget::keysTheDrillPlacedStayDown()
{
    TPianoRig rig;
    rig.piano.setSticky(true);
    // Passing false places the key as one the drill owns. In sticky mode a click on it sends
    // nothing and it stays down.
    rig.piano.highlightNote(TPitch(TNoteNameClass::nnE, 5), false);
    QSignalSpy spy(&rig.piano, &TPianoWidget::pianoEvent);
    click(&rig.piano, rig.bottomOf(64));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(rig.piano.keysDown().size(), 1);
    // Without latching a press sounds it and the release lifts it, whoever placed it.
    rig.piano.setSticky(false);
    click(&rig.piano, rig.bottomOf(64));
    QCOMPARE(spy.size(), 2);
    QVERIFY(rig.piano.keysDown().isEmpty());
}

void TestPianoWidget::blackKeySpelling_data()
{
    QTest::addColumn<bool>("sharp");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QString>("expected");
    // Key 61 is spelled Db5 with flats and C#5 with sharps. A map entry for pitch class 1
    // overrides both choices and names it B##4, the B of the octave below.
    QTest::newRow("flats") << false << false << "Db5";
    QTest::newRow("sharps") << true << false << "C#5";
    QTest::newRow("map over flats") << false << true << "B##4";
    QTest::newRow("map over sharps") << true << true << "B##4";
}

void TestPianoWidget::blackKeySpelling()
{
    QFETCH(bool, sharp);
    QFETCH(bool, mapped);
    QFETCH(QString, expected);
    TPianoRig rig;
    rig.piano.setTreatAsSharp(sharp);
    if (mapped)
        rig.piano.setNoteSpellings({{1, TNoteNameClass::nnBshsh}});
    const TKeyNote key = rig.piano.keyAt(rig.piano.keyRect(61).center().x(), 5);
    QCOMPARE(key.noteNumber, 61);
    QCOMPARE(key.pitch.name(), expected);
}

void TestPianoWidget::highlightsKeepRangeAndOrder()
{
    TPianoWidget piano;
    piano.highlightNote(TPitch(TNoteNameClass::nnG, 1), true); // 19, below the keyboard
    piano.highlightNote(TPitch(TNoteNameClass::nnB, 8), true);  // 107, above it
    QVERIFY(piano.keysDown().isEmpty());
    // The given order is kept, and the first key is not latched while the rest are. F flat 5 falls
    // on the same key as E5 and is dropped.
    piano.highlightNotes({TPitch(TNoteNameClass::nnE, 5), TPitch(TNoteNameClass::nnC, 5),
                          TPitch(TNoteNameClass::nnFfl, 5)},
                         false);
    // F flat 5 is the key of E 5: shown once.
    QCOMPARE(piano.keysDown().size(), 2);
    QVERIFY(!piano.keysDown().at(0).latched);
    QVERIFY(piano.keysDown().at(1).latched);
    TPitchList pitches{TPitch(TNoteNameClass::nnC, 5), TPitch(TNoteNameClass::nnA, 3)};
    // Highlighted pitches are merged into the list: C5 is already present, A3 is kept, and E5 is
    // appended.
    piano.highlightedPitches(pitches);
    QCOMPARE(pitchesText(pitches), QStringLiteral("C5 A3 E5"));
    // Keys are matched by number, so removing F flat 5 lifts E5.
    piano.unhighlightNote(TPitch(TNoteNameClass::nnFfl, 5));
    QCOMPARE(piano.keysDown().size(), 1);
    // An empty list clears every key down.
    piano.highlightNotes({}, true);
    QVERIFY(piano.keysDown().isEmpty());
}

void TestPianoWidget::disabledPianoIgnoresTheMouse()
{
    TPianoRig rig;
    // Disabling blocks the mouse only; highlighting from code still puts the key down.
    rig.piano.setEnabled(false);
    QSignalSpy spy(&rig.piano, &TPianoWidget::pianoEvent);
    click(&rig.piano, rig.bottomOf(60));
    QCOMPARE(spy.size(), 0);
    rig.piano.highlightNote(TPitch(TNoteNameClass::nnC, 5), true);
    QCOMPARE(rig.piano.keysDown().size(), 1);
}

void TestPianoWidget::fitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("keyboardWidth");
    QTest::addColumn<int>("imageHeight");
    QTest::addColumn<double>("factor");
    // The keyboard is fitted to three quarters of a wide screen (1080 of 1440), or to the width
    // less 50 on a 1280 screen. It is never enlarged: 1000 already fits, so the factor is 1.0. On
    // a low screen the height limit wins: 600 / 4 = 150, and the width becomes int(1080 * 150 /
    // 190), divided by 1750. With no screen the factor is 1.0.
    QTest::newRow("wide screen: three quarters") << QSize(1440, 900) << 1750 << 190 << 1080.0 / 1750;
    QTest::newRow("1280 screen: less 50") << QSize(1280, 800) << 1750 << 190 << 1230.0 / 1750;
    QTest::newRow("narrow keyboard keeps its size") << QSize(1440, 900) << 1000 << 190 << 1.0;
    QTest::newRow("low screen: a quarter of its height")
        << QSize(1440, 600) << 1750 << 190 << double(int(1080 * (150.0 / 190))) / 1750;
    QTest::newRow("no screen") << QSize(-1, -1) << 1750 << 190 << 1.0;
}

void TestPianoWidget::fitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, keyboardWidth);
    QFETCH(int, imageHeight);
    QFETCH(double, factor);
    QCOMPARE(TPianoWidgetDesktop::fitFactor(screen, keyboardWidth, imageHeight), factor);

    TPianoWidgetDesktop piano;
    piano.layoutFor(QSize(1440, 900), 1.0, true);
    // The fitted piano takes the wide-screen factor from the first data row.
    QCOMPARE(piano.layoutFactor(), 1080.0 / 1750);
    QCOMPARE(piano.width(), 50 * piano.whiteKeyWidth());
    QVERIFY(piano.width() <= 1080);
    // The same screen again lays nothing out.
    piano.highlightNote(TPitch(TNoteNameClass::nnC, 5), true);
    piano.layoutFor(QSize(1440, 900), 1.0, false);
    QCOMPARE(piano.keysDown().size(), 1);
}

void TestPianoWidget::oneOctave()
{
    TPianoWidgetDesktop piano;
    // One octave runs from 60 to 72, which is 8 white keys. The last key, 72, has no black key to
    // its right, so even its top right corner hits it.
    piano.setOneOctave(true);
    QCOMPARE(piano.lowKey(), 60);
    QCOMPARE(piano.highKey(), 72);
    QCOMPARE(piano.whiteKeyCount(), 8);
    QCOMPARE(piano.width(), 8 * piano.whiteKeyWidth());
    QCOMPARE(piano.keyAt(1, 180).noteNumber, 60);
    QCOMPARE(piano.keyAt(piano.width() - 1, 1).noteNumber, 72);
    // Keys outside the octave may be down without being drawn.
    piano.highlightNote(TPitch(TNoteNameClass::nnA, 1), true);
    QCOMPARE(piano.keysDown().size(), 1);
}

void TestPianoWidget::notesReachTheHub()
{
    TMidiHub hub;
    TNoteLog log(&hub);
    TPianoRig rig;
    hub.setPianoWidget(&rig.piano);
    // Registration hands over the hub's spelling.
    QVERIFY(rig.piano.treatAsSharp());
    click(&rig.piano, QPoint(rig.piano.keyRect(66).center().x(), 5));
    hub.setPreferSharps(false);
    click(&rig.piano, QPoint(rig.piano.keyRect(66).center().x(), 5));
    QCOMPARE(log.lines, QStringList({"F#5 on", "F#5 off", "Gb5 on", "Gb5 off"}));
    // Notes from other sources show on the piano.
    hub.setGuitarWidget(nullptr);
    // A solfège event for D5 shows as key 62 on the piano.
    QMetaObject::invokeMethod(&hub, "solfegeEvent", Q_ARG(TNoteName, TNoteNameClass::nnD), Q_ARG(int, 5),
                              Q_ARG(bool, true));
    QCOMPARE(rig.piano.keysDown().size(), 1);
    QCOMPARE(rig.piano.keysDown().at(0).noteNumber, 62);
}

void TestPianoWidget::mobileScrollsToTheKeysDown_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("viewportWidth");
    QTest::addColumn<int>("targetKey");   // the key whose left edge is shown; 0 for the middle of two
    // With no key down, the target is key 63. One key gives its own left edge. Two keys that fit
    // in 400 pixels give the midpoint of their left edges, which is what 0 means here. Keys 96 and
    // 24 are too far apart, so the target is key 24, the one highlighted last.
    QTest::newRow("no key: the middle key") << QList<int>{} << 400 << 63;
    QTest::newRow("one key") << QList<int>{72} << 400 << 72;
    QTest::newRow("two keys that fit") << QList<int>{60, 67} << 400 << 0;
    QTest::newRow("two keys too far apart") << QList<int>{96, 24} << 400 << 24;
}

void TestPianoWidget::mobileScrollsToTheKeysDown()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, viewportWidth);
    QFETCH(int, targetKey);
    TPianoWidgetMobile piano;
    QCOMPARE(piano.width(), piano.whiteKeyCount() * piano.whiteKeyWidth());
    QCOMPARE(piano.height(), 190);
    for (int key : keys) {
        TPitch pitch;
        pitch.setFromNumber(key, true);
        piano.highlightNote(pitch, true);
    }
    const int expected = targetKey ? piano.keyRect(targetKey).left()
                                   : (piano.keyRect(keys.first()).left() + piano.keyRect(keys.last()).left()) / 2;
    QCOMPARE(piano.scrollTarget(viewportWidth), expected);

    // Inside a scroll area the keys down come into view.
    QScrollArea area;
    area.resize(viewportWidth, 260);
    // The scroll area becomes the widget's parent through setWidget.
    auto *inArea = new TPianoWidgetMobile;
    inArea->setScrollArea(&area);
    area.setWidget(inArea);
    area.show();
    // C8 is key 96, since 60 is C5. Resizing to the same size, flushing posted events and sending
    // an explicit resize event let the widget scroll its area to the key that is down.
    inArea->highlightNote(TPitch(TNoteNameClass::nnC, 8), true);
    inArea->resize(inArea->size());
    QCoreApplication::sendPostedEvents();
    QResizeEvent resize(inArea->size(), inArea->size());
    QCoreApplication::sendEvent(inArea, &resize);
    const int x = inArea->keyRect(96).left();
    // The key's left edge must lie within the visible range, from the scroll bar's value to that
    // value plus the viewport width.
    QVERIFY(area.horizontalScrollBar()->value() <= x);
    QVERIFY(area.horizontalScrollBar()->value() + area.viewport()->width() > x);
}

VELNOR_TEST_CLASS(TestPianoWidget);
#include "tst_pianowidget.moc"
