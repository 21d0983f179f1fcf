// Placement of a drill window against its anchor with docked tool windows, its compact and enlarged
// layouts, and the result window's placement; with frameless windows, whose frame is their client.
#include "runtimetestutil.h"

#include "support/testmain.h"

#include "core/taskresult.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace runtimetest;

namespace {

// Frameless, so geometry() is the whole window and the expected rectangles compare exactly; the
// caller owns the returned top-level widget.
std::unique_ptr<QWidget> anchorAt(const QRect &rect)
{
    auto anchor = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    anchor->setGeometry(rect);
    return anchor;
}

// Members are destroyed in reverse order, so the form, built on fixture.drill and the anchor, goes
// before both.
struct Placed {
    // After the 20-pixel margin that the expected rectangles imply, this 1280x900 anchor leaves a
    // usable area of 1240x860 at (20, 20).
    Placed() : anchor(anchorAt(QRect(0, 0, 1280, 900)))
    {
        form = std::make_unique<probe::DrillForm>(fixture.drill.get(), nullptr, Qt::Window | Qt::FramelessWindowHint);
        form->setAnchorWindow(anchor.get());
    }
    DrillFixture fixture;
    std::unique_ptr<QWidget> anchor;
    std::unique_ptr<probe::DrillForm> form;
};

// Centred horizontally in the primary screen's available area, with the bottom 21 pixels above
// that area's bottom; a 500x150 window in a 1920x1040 area at the origin gives (710, 869).
QRect keyboardPlace(const QWidget &keyboard)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = keyboard.size();
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + area.height() - size.height() - 21,
                 size.width(), size.height());
}

} // namespace

class TestDrillPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useLocalDevices(); }

    void fitsIntoTheAnchor_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QRect>("expected");
        // x = 20 + (1240 - 1120) / 2 = 80, y = 20 + (860 - 800) / 2 = 50.
        QTest::newRow("enlarged") << QRect(0, 0, 1280, 900) << QSize(1120, 800) << QRect(80, 50, 1120, 800);
        QTest::newRow("cut to the anchor") << QRect(0, 0, 1280, 900) << QSize(3000, 3000) << QRect(20, 20, 1240, 860);
        // Here the usable area is 960x660 at (120, 60), so the window lands at (400, 240).
        QTest::newRow("small, centred") << QRect(100, 40, 1000, 700) << QSize(400, 300)
                                        << QRect(100 + 20 + (960 - 400) / 2, 40 + 20 + (660 - 300) / 2, 400, 300);
        // An anchor wholly off the top-left of the screen still puts the window at (0, 0).
        QTest::newRow("kept on the screen") << QRect(-500, -300, 400, 300) << QSize(200, 100) << QRect(0, 0, 200, 100);
    }
    void fitsIntoTheAnchor()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, requested);
        QFETCH(QRect, expected);
        Placed p;
        p.anchor->setGeometry(anchor);
        p.form->setMinimumSize(0, 0);
        // The minimum never exceeds the expected size, so this checks placement and not the
        // minimum-size clamp.
        p.form->setMinimumSize(qMin(expected.width(), requested.width()), qMin(expected.height(), requested.height()));
        p.form->fitToAnchor(requested.width(), requested.height());
        QCOMPARE(p.form->geometry(), expected);
    }

    void neverBelowTheMinimumSize()
    {
        Placed p;
        p.anchor->setGeometry(0, 0, 400, 300);
        p.form->setMinimumSize(500, 400);
        // The usable area is only 360x260, yet the 500x400 minimum wins over both that area and
        // the request.
        p.form->fitToAnchor(600, 600);
        QCOMPARE(p.form->size(), QSize(500, 400));
    }

    void withoutAnchorNothingMoves()
    {
        Placed p;
        p.form->setGeometry(11, 12, 313, 214);
        // Destroying the anchor leaves fitToAnchor with none, so the earlier geometry must stay.
        p.anchor.reset();
        p.form->fitToAnchor(1120, 800);
        QCOMPARE(p.form->geometry(), QRect(11, 12, 313, 214));
    }

    void solfegeLadderSitsLeft()
    {
        Placed p;
        StandInDevices devices;
        p.form->setSolfegeWindow(devices.solfege.get());
        devices.solfege->show();
        p.form->fitToAnchor(1120, 800);
        // The ladder's width plus a 20-pixel gap is taken from the left of the 1240-pixel area,
        // and the form is centred in the rest; a 100-pixel ladder gives x = 20 + 120 + (1240 - 120
        // - 1120) / 2 = 140.
        const int shift = devices.solfege->geometry().width() + 20;
        QCOMPARE(p.form->geometry(), QRect(20 + shift + (1240 - shift - 1120) / 2, 50, 1120, 800));
        QCOMPARE(devices.solfege->geometry().right() + 1 + 20, p.form->geometry().left());
        QCOMPARE(devices.solfege->y(), p.form->y());
    }

    void solfegeLadderIsCentredForScaleDegrees()
    {
        Placed p;
        StandInDevices devices;
        // This is restored before the comparison because a failing QCOMPARE returns at once and
        // would leave the global topic changed for later tests.
        const int saved = probe::registered().TOPIC_NUM;
        probe::registered().TOPIC_NUM = TDrillForm::scaleDegreeTopic;
        p.form->setSolfegeWindow(devices.solfege.get());
        devices.solfege->show();
        p.form->fitToAnchor(1120, 800);
        probe::registered().TOPIC_NUM = saved;
        // For this topic the ladder is centred on the form's 800-pixel height instead of sharing
        // its top.
        QCOMPARE(devices.solfege->y(), p.form->y() + (800 - devices.solfege->height()) / 2);
    }

    void keyboardLiftsTheBottom()
    {
        Placed p;
        StandInDevices devices;
        p.form->setKeyboardWindow(devices.piano.get(), true);
        devices.piano->show();
        p.form->setMinimumSize(0, 0);
        p.form->fitToAnchor(1120, 800);
        const QRect keyboard = keyboardPlace(*devices.piano);
        QCOMPARE(devices.piano->geometry(), keyboard);
        QVERIFY(p.form->geometry().bottom() + 1 <= keyboard.top() - 20);
        // The limit is the smaller of 879 (900 - 21) and 20 above the keyboard's top, minus 19; a
        // keyboard top at 700 gives min(879, 680) - 19 = 661, so the height is 661 rather than
        // 800.
        const int available = std::min(900 - 21, keyboard.top() - 20) - 19;
        QCOMPARE(p.form->height(), std::min(800, available));
    }

    void dockingChangesPlaceAgainOnceShown()
    {
        SoundScope sound(60000);
        Placed p;
        StandInDevices devices;
        p.form->setScreenDevices(&devices);
        // Starting a question with the piano chosen docks it as the keyboard window and places the
        // form for the first time.
        devices.choice = IScreenDevices::Piano;
        TTaskResult result;
        QVERIFY(p.form->startQuestion(result));
        QVERIFY(p.form->placedOnce());
        QCOMPARE(p.form->keyboardWindow(), devices.piano.get());
        // The same device again does not place the window again.
        p.form->move(3, 4);
        p.form->setKeyboardWindow(devices.piano.get(), true);
        QCOMPARE(p.form->pos(), QPoint(3, 4));
        // Another device does.
        p.form->setSolfegeWindow(devices.solfege.get());
        // Docking the ladder places the form again and drops the keyboard window, so only one of
        // the two stays docked.
        QVERIFY(p.form->pos() != QPoint(3, 4));
        QVERIFY(!p.form->keyboardWindow());
        p.form->move(3, 4);
        p.form->clearDockedWindows();
        QVERIFY(p.form->pos() != QPoint(3, 4));
        // A new anchor places the next question afresh.
        p.form->setAnchorWindow(p.anchor.get());
        // placedOnce clears even though the same widget is set as the anchor again.
        QVERIFY(!p.form->placedOnce());
    }

    void keepPlacementPlacesOnce_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("every question") << false;
    }
    void keepPlacementPlacesOnce()
    {
        QFETCH(bool, keep);
        SoundScope sound(60000);
        Placed p;
        // True keeps the moved position through the second question; false places the form again
        // for every question, back to the first geometry.
        p.fixture.drill->fitWindowOnFirstShow = keep;
        TTaskResult result;
        QVERIFY(p.form->startQuestion(result));
        const QRect first = p.form->geometry();
        p.form->move(7, 9);
        QVERIFY(p.form->startQuestion(result));
        QCOMPARE(p.form->pos() == QPoint(7, 9), keep);
        if (!keep)
            QCOMPARE(p.form->geometry(), first);
    }

    void compactAndEnlargedLayouts()
    {
        Placed p;
        p.form->setMinimumSize(0, 0);
        // Mode 1 is compact: expandDrillForm clears, the height becomes the given 300, and with
        // nothing enlarged yet the remembered size stays invalid.
        p.form->setLayoutMode(1, true, 300);
        QVERIFY(!p.fixture.drill->expandDrillForm);
        QCOMPARE(p.form->height(), 300);
        QCOMPARE(p.form->rememberedSize(), QSize(-1, -1));
        // The first enlarged mode has no remembered size: placed from the enlarged minimum.
        p.form->setLayoutMode(2, false, 0);
        QVERIFY(p.fixture.drill->expandDrillForm);
        QCOMPARE(p.form->geometry(), QRect(80, 50, 1120, 800));
        p.form->resize(1000, 700);
        p.form->setLayoutMode(3, true, 250);
        // The 1000x700 the user resized to is remembered on the switch to compact mode 3.
        QCOMPARE(p.form->rememberedSize(), QSize(1000, 700));
        QCOMPARE(p.form->height(), 250);
        p.form->setLayoutMode(4, false, 0);
        // The remembered 1000x700 is centred again: ((1280 - 1000) / 2, (900 - 700) / 2) = (140,
        // 100).
        QCOMPARE(p.form->geometry(), QRect(140, 100, 1000, 700));
        // The same mode changes nothing.
        p.form->move(1, 1);
        // Mode 4 is already current, so the compact arguments are ignored.
        p.form->setLayoutMode(4, true, 100);
        QCOMPARE(p.form->geometry(), QRect(1, 1, 1000, 700));
        QCOMPARE(p.form->layoutMode(), 4);
    }

    void toolWindowSitsAtTheBottomCentre()
    {
        auto window = toolWindow(500, 150);
        TDrillForm::placeToolWindow(window.get());
        QCOMPARE(window->geometry(), keyboardPlace(*window));
    }

    void resultWindowFillsTheAnchor_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::addColumn<QRect>("expected");
        // When enlarged, the result window takes the form's enlarged place in the anchor;
        // otherwise its own geometry stays.
        QTest::newRow("enlarged result") << true << QRect(80, 50, 1120, 800);
        QTest::newRow("topic keeps its size") << false << QRect(5, 6, 300, 200);
    }
    void resultWindowFillsTheAnchor()
    {
        QFETCH(bool, expand);
        QFETCH(QRect, expected);
        Placed p;
        const bool saved = probe::registered().EXPAND_RESULT_FORM;
        probe::registered().EXPAND_RESULT_FORM = expand;
        QWidget result(nullptr, Qt::FramelessWindowHint);
        result.setGeometry(5, 6, 300, 200);
        p.form->placeResultWindow(&result);
        probe::registered().EXPAND_RESULT_FORM = saved;
        QCOMPARE(result.geometry(), expected);
    }

    void resultWindowWithItsOwnSize()
    {
        Placed p;
        QWidget result(nullptr, Qt::FramelessWindowHint);
        p.form->fitResultWindow(&result, QSize(600, 400));
        QCOMPARE(result.size(), QSize(600, 400));
        // Only containment in the 1240x860 area is checked, not a position.
        QVERIFY(QRect(20, 20, 1240, 860).contains(result.geometry()));
    }
};

VELNOR_TEST_CLASS(TestDrillPlacement);
#include "tst_drillplacement.moc"
