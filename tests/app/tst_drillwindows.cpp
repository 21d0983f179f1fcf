// The drill windows a new student opens from the practice page of the real main window, on a fresh home
// and the embedded database: every topic's question comes up in a window of its own over the main
// window, titled with the drill, with a close button, its music whole (no scroll bars), kept open by a
// stray Escape like every drill window, F1 showing the drill's help page, and the tapping drills count
// the metronome's beats on screen.
#include "roadhand.h"
#include "shellfixture.h"

#include "app/helpsystem.h"
#include "app/helpwindow.h"
#include "app/programhooks.h"
#include "app/setupwizard.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "notationview/notationwidget.h"
#include "pages/levelforms/tfrmlevelsyllabuschoose.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "runtime/drillform.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topics/rhythm/tapping/beatcount.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

using velnor::test::ShellFixture;
using namespace roads_test;

class DrillWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;
    std::unique_ptr<Hand> hand;
    std::unique_ptr<TVelnorMain> window;

    // The drill window of the topic, opened from the practice page on the chooser's first level.
    TDrillForm *openDrill(int topic)
    {
        if (!window->mainPages()->showPage(TMainPagesBase::PractisePage))
            return nullptr;
        auto *page = window->findChild<TMainPagePractise *>();
        TLabelWidget *label = nullptr;
        for (TTopicGroupLabels *panel : page->groupPanels())
            if (!label)
                label = panel->topicLabel(topic);
        if (!label || !label->isVisible())
            return nullptr;
        QTest::mouseClick(label, Qt::LeftButton);
        if (!QTest::qWaitFor([] { return visible<TfrmLevelSyllabusChoose>() != nullptr; }, 10000))
            return nullptr;
        auto *chooser = visible<TfrmLevelSyllabusChoose>();
        m_chooserTitle = chooser->windowTitle();
        chooser->levelList()->setCurrentRow(0);
        QTest::mouseClick(chooser->findChild<QAbstractButton *>("btnStart"), Qt::LeftButton);
        if (!QTest::qWaitFor([] { return visible<TDrillForm>() && visible<TDrillForm>()->answering; }, 30000))
            return nullptr;
        return visible<TDrillForm>();
    }

    // The beats the window's count shows, looked at on every pass of the event loop, until `enough`
    // holds for them or `ms` have passed (without `enough`, all that time: nothing may count in it).
    static QSet<int> beatsSeen(TBeatCount *count, int ms, const std::function<bool(const QSet<int> &)> &enough = {})
    {
        QSet<int> seen;
        const bool enoughSeen = QTest::qWaitFor(
            [&] {
                if (count->isVisible() && count->beat() != 0)
                    seen << count->beat();
                return enough && enough(seen);
            },
            ms);
        Q_UNUSED(enoughSeen) // the caller judges what was seen
        return seen;
    }

    QString m_chooserTitle;

private slots:
    void initTestCase()
    {
        prepareTheRoad();
        QVariantMap ini = ShellFixture::defaultIni();
        ini["program/programRunOnce"] = false;
        fixture = std::make_unique<ShellFixture>(ini, true);
        hand = std::make_unique<Hand>();
        answerFirstStart(*hand);
        window = std::make_unique<TVelnorMain>(2);
        QVERIFY(QTest::qWaitFor([&] { return window->isLoggedIn() || fixture->quits() > 0 || fixture->fatalBoxes() > 0; },
                                kStartTimeout));
        QVERIFY2(window->isLoggedIn(), qPrintable(hand->seen.join(", ")));
        // The main window as a student has it on a 1366 x 768 screen.
        window->resize(1366, 740);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        window.reset();
        hand.reset();
        fixture.reset();
    }

    // A failed row leaves no drill running for the next.
    void cleanup()
    {
        if (auto *form = visible<TDrillForm>())
            form->close();
        QTRY_VERIFY(!window->practiseRunner());
    }

    // The practice page of the main window on a 1366 x 768 screen: every group lists all its topics
    // whole, without a scroll bar, while the page has the room for them.
    void practicePageShowsEveryTopic()
    {
        QVERIFY(window->mainPages()->showPage(TMainPagesBase::PractisePage));
        auto *page = window->findChild<TMainPagePractise *>();
        QVERIFY(page);
        velnor::test::settle();
        int labels = 0;
        for (TTopicGroupLabels *panel : page->groupPanels()) {
            auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("topicScroll"));
            QVERIFY(scroll);
            const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
            for (int topic : panel->shownTopics()) {
                TLabelWidget *label = panel->topicLabel(topic);
                const QRect shown(label->mapToGlobal(QPoint(0, 0)), label->size());
                QVERIFY2(view.contains(shown), qPrintable(QStringLiteral("%1: %2 ends %3 px into a list %4 px high, page %5 px")
                                                              .arg(panel->title()->text(), label->text())
                                                              .arg(shown.bottom() - view.top())
                                                              .arg(view.height())
                                                              .arg(page->height())));
                ++labels;
            }
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(), qPrintable(panel->title()->text()));
        }
        QVERIFY2(labels >= 36, qPrintable(QString::number(labels)));
        velnor::test::saveShot(page, QStringLiteral("practice_page.png"));
    }

    void drillWindow_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        // count: 0 no beat count, 1 counts while the metronome loops, 2 counts once the first tap plays
        // the count-in.
        QTest::newRow("rhythm tapping") << 126 << "Rhythm Tapping Drill" << 1;
        QTest::newRow("polyrhythms") << 156 << "Polyrhythms Drill" << 1;
        QTest::newRow("drum sticking") << 146 << "Drum Sticking Drill" << 1;
        QTest::newRow("drum styles") << 148 << "Drum Styles Drill" << 2;
        QTest::newRow("note reading") << 123 << "Note Reading Drill" << 0;
        QTest::newRow("advanced note reading") << 125 << "Advanced Note Reading Drill" << 0;
        QTest::newRow("key signatures") << 111 << "Key Signatures Drill" << 0;
        QTest::newRow("enharmonic notes") << 154 << "Enharmonic Notes Drill" << 0;
        QTest::newRow("clef transposition") << 130 << "Clef Transposition Drill" << 0;
        // One of the drill windows that always had its frame, for comparison.
        QTest::newRow("intervals") << 114 << "Intervals Drill" << 0;
    }
    void drillWindow()
    {
        QFETCH(int, topic);
        QFETCH(QString, title);
        QFETCH(int, count);
        const int boxes = fixture->boxes().size();
        TDrillForm *form = openDrill(topic);
        QVERIFY2(form, qPrintable(hand->seen.join(", ") + " | " + QString::number(fixture->boxes().size())));
        QCOMPARE(m_chooserTitle, QString(" "));

        // A window of its own over the main window, with a title and a close button.
        QVERIFY(form->isWindow());
        QCOMPARE(form->windowType(), Qt::Dialog);
        QVERIFY(form->windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->parentWidget()->window(), static_cast<QWidget *>(window.get()));
        QVERIFY2(window->geometry().contains(form->geometry()),
                 qPrintable(QStringLiteral("%1 outside the main window").arg(form->objectName())));

        // Its music is shown whole: no notation of the window scrolls.
        QCoreApplication::processEvents();
        for (TNotation *notation : form->findChildren<TNotation *>()) {
            if (!notation->isVisible())
                continue;
            auto sizes = [&] {
                return QStringLiteral("%1: %2x%3 in %4x%5, window %6x%7")
                                      .arg(notation->objectName())
                                      .arg(notation->canvasWidget()->width())
                                      .arg(notation->canvasWidget()->height())
                                      .arg(notation->viewport()->width())
                                      .arg(notation->viewport()->height())
                                      .arg(form->width())
                                      .arg(form->height());
            };
            // The window may grow for its music once it is laid out.
            QTRY_VERIFY2_WITH_TIMEOUT(!notation->horizontalScrollBar()->isVisible()
                                          && !notation->verticalScrollBar()->isVisible(),
                                      qPrintable(sizes()), 2000);
            QVERIFY2(notation->canvasWidget()->width() <= notation->viewport()->width()
                         && notation->canvasWidget()->height() <= notation->viewport()->height(),
                     qPrintable(sizes()));
        }
        velnor::test::saveShot(form, QStringLiteral("drillwindow_%1.png").arg(topic));

        // F1 opens the help page of the drill's topic; the question goes on behind it.
        auto *helpButton = form->findChild<QAbstractButton *>(QStringLiteral("btnHelp"));
        QVERIFY(helpButton && helpButton->isVisible());
        QCOMPARE(helpButton->shortcut(), QKeySequence(Qt::Key_F1));
        QTRY_VERIFY(QApplication::activeWindow() == form);
        QTest::keyClick(form, Qt::Key_F1);
        THelpSystem *help = THelpSystem::instance();
        // A button's shortcut clicks it a moment later, as a mouse would.
        QTRY_VERIFY2(help->window(), qPrintable(hand->seen.join(", ")));
        QCOMPARE(help->window()->location(),
                 THelpSystem::pageAddress(help->helpNamespace(), THelpSystem::drillPage(form->drill->topic->code)));
        help->stopViewer();
        QVERIFY(form->answering);
        form->activateWindow();

        // Escape ends no question: the window stays, still answering.
        QTest::keyClick(form, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(form->isVisible());
        QVERIFY(form->answering);

        // The tapping drills count the beats on screen while the clicks play.
        auto *beats = form->findChild<TBeatCount *>();
        QCOMPARE(beats != nullptr, count > 0);
        if (count == 2) {
            // Nothing counts until the first tap plays the recording with its count-in bar.
            QVERIFY(beatsSeen(beats, 300).isEmpty());
            QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        }
        if (count > 0) {
            const QSet<int> seen = beatsSeen(beats, 30000, [](const QSet<int> &s) { return s.contains(1) && s.size() >= 2; });
            QVERIFY2(seen.contains(1) && seen.size() >= 2, qPrintable(QString::number(seen.size())));
            QVERIFY(beats->text().contains(QString::number(beats->beat())));
        }

        // The close button ends the practice and gives the pages back.
        form->close();
        QTRY_VERIFY(!window->practiseRunner());
        QTRY_VERIFY(window->mainPages()->pagesEnabled());
        QCOMPARE(fixture->boxes().size(), boxes);
    }

    // For the eye, under a window manager (VELNOR_SCREENSHOT_DIR set, DISPLAY on an X server): every
    // topic of the practice page, its question window and, after a first answer, its result window, as
    // the screen shows them.
    void everyTopicOnTheScreen()
    {
        const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
        if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Pictures of the screen only under an X server with VELNOR_SCREENSHOT_DIR set.");
        auto screen = [&dir](const QString &name) {
            QCoreApplication::processEvents();
            QTest::qWait(300);
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                          QDir(dir).filePath(name)});
        };
        QString current;
        hand->on(QStringLiteral("TResultDesktopForm"), [&](QWidget *w) {
            screen(current + QStringLiteral("_result.png"));
            click(qobject_cast<TResultDesktopForm *>(w)->page()->continueButton());
        });
        hand->on(QStringLiteral("retryForm"), [&](QWidget *w) {
            screen(current + QStringLiteral("_retry.png"));
            click(qobject_cast<TRetryForm *>(w)->buttons()->button(QDialogButtonBox::No));
        });
        QVERIFY(window->mainPages()->showPage(TMainPagesBase::PractisePage));
        auto *page = window->findChild<TMainPagePractise *>();
        screen(QStringLiteral("practice.png"));
        QList<int> topics;
        for (TTopicGroupLabels *panel : page->groupPanels())
            for (int topic = 100; topic < 200; ++topic)
                if (panel->topicLabel(topic) && !topics.contains(topic))
                    topics << topic;
        for (int topic : topics) {
            current = QString::number(topic);
            TDrillForm *form = openDrill(topic);
            if (!form) {
                qWarning("topic %d: no drill window", topic);
                continue;
            }
            screen(current + QStringLiteral("_question.png"));
            const int pages = hand->resultPages;
            // A first answer: the first choice offered, else taps.
            bool chosen = false;
            for (QRadioButton *b : form->findChildren<QRadioButton *>())
                if (!chosen && b->isVisible() && b->isEnabled()) {
                    b->click();
                    chosen = true;
                }
            for (QComboBox *c : form->findChildren<QComboBox *>())
                if (c->isVisible() && c->isEnabled() && c->count() > 1)
                    c->setCurrentIndex(1);
            auto *buttons = form->findChild<TDrillButtonBox *>();
            QPushButton *submit = buttons ? buttons->button(TDrillButtonBox::Submit) : nullptr;
            if (form->drill && form->drill->spaceIsInput && submit) {
                for (int tap = 0; tap < 6; ++tap) {
                    QTest::mouseClick(submit, Qt::LeftButton);
                    QTest::qWait(400);
                }
            } else if (submit && submit->isVisible() && submit->isEnabled()) {
                QTest::mouseClick(submit, Qt::LeftButton);
            } else if (auto *notation = form->findChild<TNotation *>()) {
                // The tapping surface of the drum sticking and polyrhythm windows.
                for (int tap = 0; tap < 6; ++tap) {
                    QTest::mouseClick(notation->canvasWidget(), Qt::LeftButton);
                    QTest::qWait(400);
                }
            }
            QTest::qWaitFor([&] { return hand->resultPages > pages; }, 12000);
            QTest::qWait(300);
            if (visible<TDrillForm>())
                visible<TDrillForm>()->close();
            QTest::qWaitFor([&] { return !window->practiseRunner(); }, 10000);
        }
        hand->clear();
    }
};

VELNOR_TEST_CLASS(DrillWindowsTest);
#include "tst_drillwindows.moc"
