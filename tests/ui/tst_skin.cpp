/*
 * Tests the skinning helpers: the table of named colours, the lookup that turns a widget's object
 * name into a button icon, the screen-size based skin state with its change signal, and the helper
 * that turns Qt window flags into a style mask and applies it when a window shows. TButtonImages
 * and TSkinning are reached through instance(), so a release() or a new screen size carries over
 * between test functions. Each test class is registered on its own at the end.
 */
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "support/testmain.h"
#include "ui/buttonimages.h"
#include "ui/skincolours.h"
#include "ui/windowflagshelper.h"

class TstSkinColours : public QObject
{
    Q_OBJECT
private slots:
    void table()
    {
        // The table's first and last names pin its order, and the size of 34 catches an added or
        // removed pair.
        QCOMPARE(skinColourTable().size(), 34);
        QCOMPARE(skinColourTable().first().first, QStringLiteral("black"));
        QCOMPARE(skinColourTable().last().first, QStringLiteral("Theorant_CourseNavHotspotLight"));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        // Several names share one colour: the blue entries, wrong side, pulse progress and display
        // entries all map to #0099cc, and both progression entries map to #a0a0a0.
        QTest::newRow("copy of orange") << "Tap_Late" << "#ff9900";
        QTest::newRow("drill entries are black") << "Course_Entry_Drill" << "#000000";
        QTest::newRow("blue") << "blue" << "#0099cc";
        QTest::newRow("blue-light") << "blue-light" << "#0099cc";
        QTest::newRow("wrong side") << "Tap_WrongSide" << "#0099cc";
        QTest::newRow("pulse progress") << "PulTap_Progress" << "#0099cc";
        QTest::newRow("display entries") << "Course_Entry_Display" << "#0099cc";
        QTest::newRow("progression disabled") << "Progression_Disabled" << "#a0a0a0";
        QTest::newRow("progression border") << "Progression_Current_Border" << "#a0a0a0";
        QTest::newRow("medium is red") << "PulTap_Medium" << "#d83333";
        QTest::newRow("bad is yellow") << "PulTap_Bad" << "#ffde00";
        QTest::newRow("faint line") << "Tap_FaintLine" << "#d8d8d8";
        QTest::newRow("hotspot") << "Theorant_CourseNavHotspotDark" << "#065699";
    }
    void lookups()
    {
        QFETCH(QString, name);
        QFETCH(QString, colour);
        QVERIFY(skinColour(name).isValid());
        QCOMPARE(skinColour(name).name(), colour);
    }

    void unknownNamesAreInvalid_data()
    {
        QTest::addColumn<QString>("name");
        // Each of these names gives an invalid QColor, including one that starts with a capital
        // letter and the empty string.
        QTest::newRow("case differs") << "Teal";
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "Tap_Unknown";
    }
    void unknownNamesAreInvalid()
    {
        QFETCH(QString, name);
        QVERIFY(!skinColour(name).isValid());
    }
};

class TstButtonImages : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("image"); // empty: no icon
        // The rows contrast close names: btnNo gives exit, while btnNotation has its own image and
        // btnNoFile gives none. btnDur1 and btnDur16 resolve but btnDur1x does not. A trailing
        // '{', which follows 'z' in ASCII, or a non-ASCII letter also gives no icon.
        QTest::newRow("btnOK") << "btnOK" << "ok";
        QTest::newRow("btnOKButton") << "btnOKButton" << "ok";
        QTest::newRow("btnYes") << "btnYes" << "ok";
        QTest::newRow("btnNo") << "btnNo" << "exit";
        QTest::newRow("btnNotation") << "btnNotation" << "notation";
        QTest::newRow("btnNoFile") << "btnNoFile" << "";
        QTest::newRow("btnDur1") << "btnDur1" << "dur_1";
        QTest::newRow("btnDur16") << "btnDur16" << "dur_16";
        QTest::newRow("btnDur1x") << "btnDur1x" << "";
        QTest::newRow("btnNew2") << "btnNew2" << "add";
        QTest::newRow("btnNext2") << "btnNext2" << "next";
        QTest::newRow("btnExclude") << "btnExclude" << "previous";
        QTest::newRow("after z") << "btnAdd{" << "";
        QTest::newRow("non-ASCII continuation") << QStringLiteral("btnAdd\u00e9") << "";
        QTest::newRow("unknown") << "btnWhatever" << "";
        QTest::newRow("not a button name") << "label" << "";
    }
    void lookup()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, image);
        const QIcon icon = TButtonImages::instance()->icon(objectName);
        if (image.isEmpty()) {
            QVERIFY(icon.isNull());
            return;
        }
        QVERIFY(!icon.isNull());
        // The icon is compared pixel by pixel with the resource image at that image's size, after
        // both are converted to ARGB32 so that differing stored formats cannot fail the
        // comparison.
        const QImage expected(QStringLiteral(":/images/buttons/btn_%1.png").arg(image));
        QVERIFY(!expected.isNull());
        QCOMPARE(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void tableHasEveryImage()
    {
        // 87 images are registered; buttonImagePath finds the play_over variant and returns an
        // empty path for an unknown name.
        QCOMPARE(TButtonImages::instance()->count(), 87);
        QVERIFY(!buttonImagePath(QStringLiteral("play_over")).isEmpty());
        QVERIFY(buttonImagePath(QStringLiteral("nothing")).isEmpty());
        // buildIcon uses the _disabled image as the icon's Disabled-mode pixmap, and it returns a
        // null icon when the base image is missing.
        const QIcon play = TButtonImages::buildIcon(QStringLiteral("play"));
        const QImage disabled(QStringLiteral(":/images/buttons/btn_play_disabled.png"));
        QCOMPARE(play.pixmap(disabled.size(), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
                 disabled.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(TButtonImages::buildIcon(QStringLiteral("no_such_image")).isNull());
    }

    void applying()
    {
        QToolButton tool;
        tool.setObjectName(QStringLiteral("btnPrint"));
        // A known name sets the icon and turns on mouse tracking, while an unknown name leaves
        // both untouched; a null widget is passed in without a crash.
        TButtonImages::instance()->applyToWidget(&tool);
        QVERIFY(!tool.icon().isNull());
        QVERIFY(tool.hasMouseTracking());

        QToolButton unknown;
        unknown.setObjectName(QStringLiteral("btnMystery"));
        TButtonImages::instance()->applyToWidget(&unknown);
        QVERIFY(unknown.icon().isNull());
        QVERIFY(!unknown.hasMouseTracking());
        TButtonImages::instance()->applyToWidget(nullptr);

        QAction action(QStringLiteral("Zoom"));
        TButtonImages::instance()->setActionIcon(&action, QStringLiteral("btnZoomIn"));
        QVERIFY(!action.icon().isNull());

        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Both standard buttons of the box, Ok and Cancel, receive icons.
        TButtonImages::instance()->applyToButtonBox(&box);
        QVERIFY(!box.button(QDialogButtonBox::Ok)->icon().isNull());
        QVERIFY(!box.button(QDialogButtonBox::Cancel)->icon().isNull());
    }

    void releaseBuildsAgain()
    {
        TButtonImages *first = TButtonImages::instance();
        QVERIFY(first);
        // After release(), the next instance() call builds the table again, so lookups still work.
        TButtonImages::release();
        QVERIFY(!TButtonImages::instance()->icon(QStringLiteral("btnPlay")).isNull());
    }

    void pixmapForRatio()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("pic.png"));
        const QString dense = dir.filePath(QStringLiteral("pic@2x.png"));
        QImage small(10, 10, QImage::Format_ARGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(plain));
        // With no @2x file present, ratio 2.0 falls back to the plain 10 by 10 image.
        QCOMPARE(loadPixmapForRatio(plain, 2.0).size(), QSize(10, 10)); // no @2x file yet
        QImage big(20, 20, QImage::Format_ARGB32);
        big.fill(Qt::blue);
        QVERIFY(big.save(dense));
        // A ratio of 1.5 still loads the plain file although the @2x file now exists; only 2.0
        // picks the 20 by 20 file, with device pixel ratio 2 so it draws as 10 by 10 logical
        // pixels.
        QCOMPARE(loadPixmapForRatio(plain, 1.5).size(), QSize(10, 10));
        const QPixmap two = loadPixmapForRatio(plain, 2.0);
        QCOMPARE(two.size(), QSize(20, 20));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        // highResolutionPath inserts @2x before the file's extension only, so a dot in a directory
        // name is not taken as one; a name without an extension just gets @2x appended.
        QCOMPARE(highResolutionPath(QStringLiteral(":/images/a.b/wait.gif")), QStringLiteral(":/images/a.b/wait@2x.gif"));
        QCOMPARE(highResolutionPath(QStringLiteral(":/images/a.b/wait")), QStringLiteral(":/images/a.b/wait@2x"));
        QCOMPARE(highResolutionPath(QStringLiteral("wait")), QStringLiteral("wait@2x"));
        // These checks confirm that the high-resolution and platform-specific images are present
        // in the resource tree.
        QVERIFY(QFile::exists(QStringLiteral(":/images/wait_hourglass@2x.gif")));
        QVERIFY(QFile::exists(QStringLiteral(":/images/mac/textbold.png")));
        QVERIFY(QFile::exists(QStringLiteral(":/images/customlevel_tabright_selected@2x.png")));
    }
};

class TstSkinning : public QObject
{
    Q_OBJECT
private slots:
    void screenSizes()
    {
        TSkinning *skin = TSkinning::instance();
        // Device index 0 is iphone at half scale and 3 is ipad; index 7 is out of range and yields
        // invalid with scale 1.0.
        QCOMPARE(TSkinning::deviceNameOf(0), QStringLiteral("iphone"));
        QCOMPARE(TSkinning::imageScaleOf(0), 0.5);
        QCOMPARE(TSkinning::deviceNameOf(3), QStringLiteral("ipad"));
        QCOMPARE(TSkinning::deviceNameOf(7), QStringLiteral("invalid"));
        QCOMPARE(TSkinning::imageScaleOf(7), 1.0);
        QSignalSpy changed(skin, &TSkinning::skinChanged);
        // A size of 1024 by 768 selects kind 2 at scale 1.0, and setting the same size again emits
        // nothing. 2048 by 1536 then gives kind 4 at scale 2.0, and 949 by 600 gives kind 1, so
        // three distinct sizes produce three signals.
        skin->setScreenSize(QSize(1024, 768));
        QCOMPARE(skin->deviceKind(), 2);
        QCOMPARE(skin->deviceName(), QStringLiteral("iphoner"));
        QCOMPARE(skin->imageScale(), 1.0);
        skin->setScreenSize(QSize(1024, 768));
        QCOMPARE(changed.count(), 1);
        skin->setScreenSize(QSize(2048, 1536));
        QCOMPARE(skin->deviceKind(), 4);
        QCOMPARE(skin->imageScale(), 2.0);
        skin->setScreenSize(QSize(949, 600));
        QCOMPARE(skin->deviceKind(), 1);
        QCOMPARE(changed.count(), 3);
        // Setting the same skin name twice emits only once, bringing the count to 4.
        skin->setSkinName(QStringLiteral("dark"));
        skin->setSkinName(QStringLiteral("dark"));
        QCOMPARE(changed.count(), 4);
        QCOMPARE(skin->skinName(), QStringLiteral("dark"));
    }
};

class TstWindowFlagsHelper : public QObject
{
    Q_OBJECT
private slots:
    void masks_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("mask");
        // The rows imply the mask bits title 1, close 2, minimize 4 and maximize 8, with 16 added
        // for Tool windows; the image viewer's title, maximize and close, for example, give 1 + 8
        // + 2 = 11.
        const int title = Qt::WindowTitleHint, close = Qt::WindowCloseButtonHint, max = Qt::WindowMaximizeButtonHint,
                  min = Qt::WindowMinimizeButtonHint, custom = Qt::CustomizeWindowHint;
        QTest::newRow("image viewer") << (int(Qt::Dialog) | title | max | close | custom) << 11;
        QTest::newRow("list choice") << (int(Qt::Dialog) | title | close | custom) << 3;
        QTest::newRow("progress window") << (int(Qt::Dialog) | title | custom) << 1;
        QTest::newRow("setup wizard") << (int(Qt::Dialog) | title | max | custom) << 9;
        // Without CustomizeWindowHint the requested hints do not count: a plain dialog gets 11
        // despite its minimize hint, and a plain window gets 15. Frameless, popup, tool tip and
        // splash windows get no decorations at all.
        QTest::newRow("plain dialog") << (int(Qt::Dialog) | min) << 11;
        QTest::newRow("plain window") << int(Qt::Window) << 15;
        QTest::newRow("frameless") << int(int(Qt::Dialog) | title | close | Qt::FramelessWindowHint) << 0;
        QTest::newRow("tool") << int(Qt::Tool) << 31;
        QTest::newRow("custom tool") << (int(Qt::Tool) | title | close | custom) << 19;
        QTest::newRow("popup") << (int(Qt::Popup) | title) << 0;
        QTest::newRow("tool tip") << int(Qt::ToolTip) << 0;
        QTest::newRow("splash") << int(Qt::SplashScreen) << 0;
        QTest::newRow("custom window") << (int(Qt::Window) | custom | title | min) << 5;
    }
    void masks()
    {
        QFETCH(int, flags);
        QTEST(TWindowFlagsHelper::styleMaskFor(Qt::WindowFlags(flags)), "mask");
    }

    void zeroFlagsInstallNothing()
    {
        QWidget w;
        // With empty flags the helper never applies a mask, even when the widget is shown.
        TWindowFlagsHelper helper(&w, Qt::WindowFlags());
        w.show();
        QCOMPARE(helper.applyCount(), 0);
    }

    void appliedOnEveryShowAndAttachesDialogs()
    {
        QWidget parent;
        parent.show();
        QWidget dialog(&parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        auto *helper = new TWindowFlagsHelper(&dialog, dialog.windowFlags());
        // Each show applies the mask again, giving a count of 1 and then 2 after hide and show,
        // and the dialog's window is made transient for its parent's window.
        dialog.show();
        QCOMPARE(helper->applyCount(), 1);
        QCOMPARE(helper->currentMask(), 1);
        QVERIFY(dialog.windowHandle());
        QCOMPARE(dialog.windowHandle()->transientParent(), parent.windowHandle());
        dialog.hide();
        dialog.show();
        QCOMPARE(helper->applyCount(), 2);
        // Tool windows attach to their parent and plain windows do not; qtFlagsForMask with mask 1
        // keeps the title hint but drops the close button.
        QVERIFY(TWindowFlagsHelper::attachesToParent(Qt::Tool));
        QVERIFY(!TWindowFlagsHelper::attachesToParent(Qt::Window));
        const Qt::WindowFlags mapped = TWindowFlagsHelper::qtFlagsForMask(Qt::Dialog | Qt::WindowTitleHint, 1);
        QVERIFY(mapped & Qt::WindowTitleHint);
        QVERIFY(!(mapped & Qt::WindowCloseButtonHint));
    }
};

VELNOR_TEST_CLASS(TstSkinColours);
VELNOR_TEST_CLASS(TstButtonImages);
VELNOR_TEST_CLASS(TstSkinning);
VELNOR_TEST_CLASS(TstWindowFlagsHelper);
#include "tst_skin.moc"
