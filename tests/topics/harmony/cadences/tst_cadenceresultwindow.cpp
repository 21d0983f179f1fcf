// The cadence result window on the test desktop (a 1366 x 768 screen with a window manager): after a
// wrong answer, given in the drill window over a main window, the result page shows as the question
// runner shows it, question after question with the one result page of the process, and holds both grand
// staves whole: no scroll bar, every stroke the two scores draw (as rectangles) from top to bottom inside
// what the page shows, the window on the screen. With VELNOR_SCREENSHOT_DIR set the screen of each level's first result with the student's
// cadence is kept, and of its first with two cadences.
#include "cadencetestbase.h"

#include "core/random.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "support/drawnrects.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testdesktop.h"
#include "support/testmain.h"
#include "topics/harmony/cadences/caddrillform.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class CadenceResultWindowTest : public CadenceTestBase
{
    Q_OBJECT

    // What keeps a score of the page from showing whole in the window, as "where: what". The lower score
    // shows the student's cadence when one was prepared (there is no file for every pair of cadences
    // in every presentation, and then that score stays empty).
    static QStringList hiddenMusic(TResultPageMobile *page, const QRect &frame, bool answerPrepared)
    {
        QStringList found;
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("scoreTwoScroll"));
        if (!scroll)
            return {QStringLiteral("no two-score page")};
        if (scroll->verticalScrollBar()->isVisible())
            found << QStringLiteral("the scores scroll: %1 of %2 px shown")
                         .arg(scroll->viewport()->height())
                         .arg(scroll->widget()->height());
        const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
        const QRect screen(0, 0, velnor::test::kDesktopWidth, velnor::test::kDesktopHeight);
        if (!screen.contains(frame))
            found << QStringLiteral("the window %1,%2 %3x%4 leaves the screen")
                         .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
        for (TNotation *n : {page->scoreTwoTop(), page->scoreTwoBottom()}) {
            if (!n->isVisibleTo(page))
                continue;
            QWidget *canvas = n->canvasWidget();
            const QRect view(n->viewport()->mapToGlobal(QPoint(0, 0)), n->viewport()->size());
            // Top to bottom, each stroke within the score's own view, the part of the page the scroll
            // area shows and the screen.
            auto whole = [](const QRect &outer, const QRect &r) { return r.top() >= outer.top() && r.bottom() <= outer.bottom(); };
            const QList<velnor::test::DrawnRect> drawn = velnor::test::drawnRects(n);
            // A grand staff: ten staff lines at least.
            int staffLines = 0;
            for (const velnor::test::DrawnRect &d : drawn)
                staffLines += d.kind == QLatin1String("line") && d.rect.height() <= 2 && d.rect.width() > 100;
            if (staffLines < 10 && (n == page->scoreTwoTop() || answerPrepared))
                found << QStringLiteral("%1 draws %2 staff lines").arg(n->objectName()).arg(staffLines);
            for (const velnor::test::DrawnRect &d : drawn) {
                const QRect r(canvas->mapToGlobal(d.rect.topLeft()), d.rect.size());
                if (!whole(view, r) || !whole(shown, r) || !whole(screen, r))
                    found << QStringLiteral("%1: %2 at y %3..%4 outside the view's %5..%6 or the page's %7..%8")
                                 .arg(n->objectName(), d.kind)
                                 .arg(r.top()).arg(r.bottom())
                                 .arg(view.top()).arg(view.bottom())
                                 .arg(shown.top()).arg(shown.bottom());
            }
        }
        return found;
    }

private slots:
    void initTestCase() { openContent(); }

    void wrongAnswerShowsBothStavesWhole_data()
    {
        QTest::addColumn<int>("level");
        for (int number : suppliedLevels())
            QTest::addRow("%d", number) << number;
    }

    void wrongAnswerShowsBothStavesWhole()
    {
        QFETCH(int, level);
        QString error;
        TMCadDrill *drill = drillOn(level, &error);
        QVERIFY2(drill, qPrintable(error));
        velnor::test::LaptopScreen laptop;
        QVERIFY(QTest::qWaitForWindowExposed(laptop.anchor.window()));
        std::unique_ptr<TMCadDrillForm> form(qobject_cast<TMCadDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        laptop.take(form.get());
        form->setAnchorWindow(&laptop.anchor);
        seedRandom(velnor::test::testSeed() + unsigned(level));
        QStringList found;
        int withAnswer = 0;
        bool twoShown = false;
        for (int question = 0; question < 8; ++question) {
            TTaskResult result;
            QVERIFY2(form->startQuestion(result), qPrintable(result.fullText()));
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            // A wrong answer, with the window's buttons: the first of the wrong ones whose cadence the drill
            // can show (not every cadence, or pair of them, has a passage in every presentation).
            const int seconds = drill->playMode == 2 ? drill->secondChoices.size() : 1;
            for (int tried = 0; tried < drill->firstChoices.size() * seconds; ++tried) {
                const int first = tried / seconds;
                const int second = tried % seconds;
                if (first == drill->firstCorrect && (drill->playMode != 2 || second == drill->secondCorrect))
                    continue;
                form->buttons[0][first]->click();
                if (drill->playMode == 2)
                    form->buttons[1][second]->click();
                form->storeAnswer();
                drill->checkAnswer();
                if (drill->answerScore.partCount() > 0)
                    break;
            }
            QVERIFY(!drill->correct);
            // As the question runner shows a result.
            auto *page = dynamic_cast<TResultPageMobile *>(drill->createResultForm(form.get()));
            QVERIFY(page);
            page->setContinueText(QStringLiteral("Continue"));
            page->setPlayFeedbackSound(false);
            page->prepareToShow();
            const QString where = QStringLiteral("level %1 question %2 (mode %3)").arg(level).arg(question).arg(drill->playMode);
            const bool answerPrepared = drill->answerScore.partCount() > 0;
            withAnswer += answerPrepared;
            bool looked = false;
            velnor::test::MessageBoxAnswerer hand([&](QWidget *window) {
                const QRect frame = velnor::test::placedFrame(window);
                if (!frame.isEmpty()) {
                    velnor::test::settle();
                    for (const QString &f : hiddenMusic(page, frame, answerPrepared))
                        found << where + QStringLiteral(": ") + f;
                    looked = true;
                    if (answerPrepared && withAnswer == 1)
                        velnor::test::saveDesktopPicture(QStringLiteral("cadence_result_%1.png").arg(level));
                    if (answerPrepared && drill->playMode == 2 && !twoShown)
                        velnor::test::saveDesktopPicture(QStringLiteral("cadence_result_%1_two.png").arg(level));
                    twoShown = twoShown || (answerPrepared && drill->playMode == 2);
                }
                page->continueButton()->click();
            });
            TResultDesktopForm::execute(QStringLiteral(" "), page, false, form.get());
            QVERIFY2(looked, qPrintable(where + QStringLiteral(": the result window was never placed")));
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 20).join('\n')));
        QVERIFY2(withAnswer > 0, "no question of the level showed the student's cadence");
    }
};

VELNOR_TEST_CLASS(CadenceResultWindowTest);
#include "tst_cadenceresultwindow.moc"
