// The enharmonic notes window on the test desktop (a 1366 x 768 screen with a window manager), placed
// over a main window as the question runner places it: from question to question it keeps its place
// and size, frame included, whether it shows the answer buttons or the note palette, and each holds its
// controls whole.
#include "tests/topics/reading/readingtestutil.h"
#include "notationview/notepalette.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testdesktop.h"
#include "support/testmain.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/enharmonics/enhnotdrillform.h"
#include "topics/reading/enharmonics/enhnottopic.h"

#include <QGroupBox>
#include <QSet>
#include <QTest>

#include <memory>

class EnharmonicWindowPlaceTest : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(tdb, db); }

    void windowKeepsItsPlace()
    {
        TTaskResult result;
        const QList<int> levels = readingtest::suppliedLevels(db, enharmonics::topicNumber);
        auto level = readingtest::readLevel<TMEnhNotLevel>(result, db, levels.at(1), enharmonics::topicNumber,
                                                           QStringLiteral("M_ENHNOT"));
        QVERIFY2(level, qPrintable(result.fullText()));
        auto drill = readingtest::drillOn<TMEnhNotDrill>(level.get(), enharmonics::topicNumber);
        velnor::test::LaptopScreen laptop;
        QVERIFY(QTest::qWaitForWindowExposed(laptop.anchor.window()));
        std::unique_ptr<TMEnhNotDrillForm> form(static_cast<TMEnhNotDrillForm *>(
            readingtest::topic(enharmonics::topicNumber)->createDrillForm(drill.get(), nullptr)));
        laptop.take(form.get());
        form->setAnchorWindow(&laptop.anchor);
        QSet<int> kinds;
        QRect first;
        for (int question = 0; question < 16; ++question) {
            QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            QVERIFY(QTest::qWaitForWindowExposed(form->window()));
            kinds << drill->questionType;
            if (question == 0) {
                QTRY_VERIFY(!velnor::test::desktopFrame(form.get()).isEmpty());
                first = velnor::test::desktopFrame(form.get());
            }
            QTRY_COMPARE(velnor::test::desktopFrame(form.get()), first);
            for (QWidget *w : {static_cast<QWidget *>(form->answerBox), static_cast<QWidget *>(form->notePalette)})
                if (w->isVisibleTo(form.get()))
                    QVERIFY(w->height() >= w->minimumSizeHint().height());
        }
        QCOMPARE(kinds.size(), 2);
    }
};

VELNOR_TEST_CLASS(EnharmonicWindowPlaceTest);
#include "tst_enharmonicswindowplace.moc"
