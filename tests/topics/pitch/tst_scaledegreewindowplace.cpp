// The scale-degree window on the test desktop (a 1366 x 768 screen with a window manager), placed over a
// main window as the question runner places it: on the first level it keeps its place and size, frame
// included, from question to question, whatever key and clef each question shows.
#include "pitchtestutil.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testdesktop.h"
#include "support/testmain.h"

#include "generators/melodydata.h"
#include "theory/timesig.h"
#include "topics/pitch/scaledegrees/scadegdrill.h"
#include "topics/pitch/scaledegrees/scadegdrillform.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"

#include <QTest>

#include <memory>

using namespace pitchtest;

class ScaleDegreeWindowPlaceTest : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db));
        int rows = 0;
        const QStringList problems = loadMelodyData(db, rows);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void windowKeepsItsPlace()
    {
        TTaskResult result;
        auto l = readLevel<TMScaDegLevel>(db, 150009, 113, "M_SCADEG", result);
        QVERIFY2(l, qPrintable(result.fullText()));
        auto drill = std::make_unique<TMScaDegDrill>(registeredTopic(113), nullptr);
        drill->useTopicLevel(l.get(), {});
        velnor::test::LaptopScreen laptop;
        QVERIFY(QTest::qWaitForWindowExposed(laptop.anchor.window()));
        auto form = std::make_unique<TMScaDegDrillForm>(drill.get(), nullptr);
        laptop.take(form.get());
        form->setAnchorWindow(&laptop.anchor);
        QRect first;
        for (int question = 0; question < 16; ++question) {
            QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            QVERIFY(QTest::qWaitForWindowExposed(form->window()));
            if (question == 0) {
                QTRY_VERIFY(!velnor::test::desktopFrame(form.get()).isEmpty());
                first = velnor::test::desktopFrame(form.get());
            }
            QTRY_COMPARE(velnor::test::desktopFrame(form.get()), first);
        }
    }
};

VELNOR_TEST_CLASS(ScaleDegreeWindowPlaceTest);
#include "tst_scaledegreewindowplace.moc"
