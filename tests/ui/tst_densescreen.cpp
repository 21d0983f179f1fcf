// Runs with QT_SCALE_FACTOR=2 (see CMakeLists.txt): images and animations take their "@2x" files
// and keep their logical sizes.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "support/testmain.h"
#include "ui/buttonimages.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"

class TstDenseScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qApp->devicePixelRatio() < 2.0)
            QSKIP("needs QT_SCALE_FACTOR=2");
        // What the program's entry sets so that icons hand out their dense pixmaps.
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    }

    void animationTakesTheDenseFile()
    {
        QWidget parent;
        parent.show();
        {
            TLongRunningTask task(true, &parent, QStringLiteral("Connecting"), true, TProgressForm::Cloud, 0);
            TProgressForm *form = TProgressForm::shared();
            QVERIFY(devicePixelRatioOf(form) >= 2.0);
            form->loadWaitAnimation();
            QCOMPARE(form->waitAnimationFile(), QStringLiteral(":/images/wait_cloud@2x.gif"));
            QCOMPARE(form->movieLabel()->size(), QSize(48, 48));
        }
        delete TProgressForm::shared();
    }

    void pixmapsAndIcons()
    {
        const QPixmap arrow = loadPixmapForRatio(QStringLiteral(":/images/dropdownarrow.png"), qApp->devicePixelRatio());
        QCOMPARE(arrow.size(), QSize(68, 56));
        QCOMPARE(arrow.devicePixelRatio(), 2.0);
        const QIcon play = TButtonImages::instance()->icon(QStringLiteral("btnPlay"));
        const QPixmap pixmap = play.pixmap(QSize(32, 32));
        QCOMPARE(pixmap.size(), QSize(64, 64)); // the @2x file, not a scaled 1x one
    }
};

VELNOR_TEST_CLASS(TstDenseScreen);
#include "tst_densescreen.moc"
