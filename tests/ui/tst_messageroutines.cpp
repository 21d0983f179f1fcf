/*
 * Checks the message routines in two ways: selectMessage, errorBoxText and isProgramRichText as
 * plain functions over table rows, and the box-showing routines by catching each box with a
 * MessageBoxAnswerer. inspectAndClose builds an answerer that copies what a box shows into a
 * SeenBox and then closes it, so a test calls a routine and afterwards compares the record. init
 * installs a fatal quit handler that only counts, so fatal boxes can be shown while the test run
 * goes on. TstModalAnswerer then checks that the answerer acts on a box only while it or a copy of
 * it still lives.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "support/modalanswerer.h"
#include "core/programsettings.h"
#include "support/testmain.h"
#include "ui/messageroutines.h"
#include "ui/progressform.h"

using velnor::test::MessageBoxAnswerer;

namespace {
// What a box showed, captured before it is answered.
struct SeenBox
{
    QString text;
    QString details;
    QString title;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    // Set when the box has a TMessageBoxCopyButton child; the next two fields are filled only when
    // that button is pressed.
    bool hasCopyButton = false;
    bool stayedOpenAfterCopy = false;
    QString clipboard;
};

// The answerer keeps the pointer, so seen must outlive it. With pressCopy the copy button is
// clicked before the box closes, recording whether the box stayed open and what reached the
// clipboard.
MessageBoxAnswerer inspectAndClose(SeenBox *seen, bool pressCopy = false)
{
    return MessageBoxAnswerer([seen, pressCopy](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // Any other modal widget is left untouched.
        if (!box)
            return;
        seen->text = box->text();
        seen->details = box->detailedText();
        seen->title = box->windowTitle();
        seen->format = box->textFormat();
        seen->icon = box->icon();
        seen->parent = box->parentWidget();
        auto *copy = box->findChild<TMessageBoxCopyButton *>();
        seen->hasCopyButton = copy != nullptr;
        if (copy && pressCopy) {
            QTest::mouseClick(copy, Qt::LeftButton);
            seen->stayedOpenAfterCopy = box->isVisible();
            seen->clipboard = QGuiApplication::clipboard()->text();
        }
        // A box with an OK button is closed through it and any other is rejected, so the routine
        // under test returns either way.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    });
}
} // namespace

class TstMessageRoutines : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test: the handler counts in m_quits instead of ending the program, and
        // the count restarts at 0.
        velnor::ui::setFatalQuitHandler([this] { ++m_quits; });
        m_quits = 0;
    }

    void selection_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("fromResult");
        // Rows as traced: code 0 keeps the caller's text with no details; code 15 with no caller
        // text shows msg and det from the result; code 22 shows the result's message even over
        // caller text; codes 15 and 1 with caller text keep that text and join msg and det with a
        // newline as details.
        QTest::newRow("success keeps caller text") << "Saved." << 0 << "Saved." << "" << false;
        QTest::newRow("empty caller text") << "" << 15 << "msg" << "det" << true;
        QTest::newRow("soft error wins over caller") << "Caller" << 22 << "msg" << "det" << true;
        QTest::newRow("caller text with failure") << "Caller" << 15 << "Caller" << "msg\ndet" << false;
        QTest::newRow("cancelled with caller text") << "Caller" << 1 << "Caller" << "msg\ndet" << false;
    }
    void selection()
    {
        QFETCH(QString, caller);
        QFETCH(int, code);
        // The result carries msg and det only for a nonzero code, so the success row has neither.
        const TTaskResult result(code ? QStringLiteral("msg") : QString(), code, code ? QStringLiteral("det") : QString());
        const auto s = velnor::ui::selectMessage(caller, result);
        QTEST(s.text, "text");
        QTEST(s.details, "details");
        QTEST(s.fromResult, "fromResult");
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("fatal");
        QTest::addColumn<bool>("contact");
        QTest::addColumn<QString>("expected");
        // Plain text gets each sentence after a blank line; program HTML gets them as <br/><br/>
        // inside the body, the fatal sentence last. The last row passes rich as false, so a
        // </body> in the text is kept as typed, not used as the place to insert.
        QTest::newRow("plain, nothing") << "A" << false << false << false << "A";
        QTest::newRow("plain, contact") << "A" << false << false << true
                                        << "A\n\nPlease contact your instructor if the problem persists.";
        QTest::newRow("plain, both") << "A" << false << true << true
                                     << "A\n\nPlease contact your instructor if the problem persists.\n\nProg will now close.";
        QTest::newRow("html, both") << "<html><body>A</body></html>" << true << true << true
                                    << "<html><body>A<br/><br/>Please contact your instructor if the problem persists."
                                       "<br/><br/>Prog will now close.</body></html>";
        QTest::newRow("untrusted body stays plain") << "x</body>" << false << true << false
                                                    << "x</body>\n\nProg will now close.";
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(bool, rich);
        QFETCH(bool, fatal);
        QFETCH(bool, contact);
        QTEST(velnor::ui::errorBoxText(text, rich, fatal, contact, QStringLiteral("Prog")), "expected");
    }

    void richTextOnlyForProgramHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rich");
        // Only whole HTML documents and links count as program rich text; bare tags such as <b>
        // inside a name stay plain.
        QTest::newRow("plain") << "Could not open file." << false;
        QTest::newRow("name with tags") << "User <b>Bob</b> not found" << false;
        QTest::newRow("html document") << "<html><body><p>Hi</p></body></html>" << true;
        QTest::newRow("link") << "See <a href=\"https://x\">help</a>." << true;
    }
    void richTextOnlyForProgramHtml()
    {
        QFETCH(QString, text);
        QTEST(velnor::ui::isProgramRichText(text), "rich");
    }

    void cancelledShowsNothingUnlessFatal()
    {
        SeenBox seen;
        {
            // A box would block here until the answerer closed it: none may have been seen.
            MessageBoxAnswerer answerer = inspectAndClose(&seen, false);
            TTaskResult cancelled;
            cancelled.setCancelled();
            showTaskErrorBox(nullptr, QStringLiteral("T"), QStringLiteral("text"), cancelled, false);
            // The answerer stays armed with no answer, and no quit is counted.
            QVERIFY(!answerer.answered());
            QVERIFY(answerer.armed());
            QCOMPARE(m_quits, 0);
        }
        MessageBoxAnswerer answerer = inspectAndClose(&seen);
        TTaskResult cancelled;
        cancelled.setCancelled();
        // The same cancelled result with fatal set shows a critical box ending in the closing
        // sentence and calls the quit handler once.
        showTaskErrorBox(nullptr, QStringLiteral("T"), QStringLiteral("text"), cancelled, true);
        QVERIFY(answerer.answered());
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.text.endsWith(QStringLiteral("will now close.")));
        QCOMPARE(m_quits, 1);
    }

    void resultMessageWithCopyButton()
    {
        SeenBox seen;
        MessageBoxAnswerer answerer = inspectAndClose(&seen, true);
        // With empty caller text the result's message is shown, with its raw reply as details and
        // a warning icon.
        showTaskErrorBox(nullptr, QStringLiteral("Title"), QString(),
                         TTaskResult(QStringLiteral("Reply <b>broken</b>"), 7, QStringLiteral("raw reply")), false);
        QVERIFY(answerer.answered());
        QCOMPARE(seen.title, QStringLiteral("Title"));
        QCOMPARE(seen.text, QStringLiteral("Reply <b>broken</b>"));
        // A server's text is never interpreted as HTML.
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.details, QStringLiteral("raw reply"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY(seen.hasCopyButton);
        // The copy button leaves the box open and puts the text and the details, joined by a
        // newline, on the clipboard.
        QVERIFY(seen.stayedOpenAfterCopy);
        QCOMPARE(seen.clipboard, QStringLiteral("Reply <b>broken</b>\nraw reply"));
        QCOMPARE(m_quits, 0);
    }

    void contactSentenceWhileOnASharedDatabase()
    {
        TProgramSettings *settings = TProgramSettings::instance();
        const bool before = settings->contactInstructorOnError;
        settings->contactInstructorOnError = true;
        SeenBox seen;
        MessageBoxAnswerer answerer = inspectAndClose(&seen);
        showErrorBox(nullptr, QStringLiteral("T"), QStringLiteral("Failed."));
        // Restored before the checks, because a failing QVERIFY or QCOMPARE returns at once and
        // would leave the setting on for later tests.
        settings->contactInstructorOnError = before;
        QVERIFY(answerer.answered());
        QCOMPARE(seen.text, QStringLiteral("Failed.\n\nPlease contact your instructor if the problem persists."));
    }

    void linksBecomeRichText()
    {
        SeenBox seen;
        MessageBoxAnswerer answerer = inspectAndClose(&seen);
        showErrorBox(nullptr, QStringLiteral("T"), QStringLiteral("Line one\nSee <a href=\"https://example.org\">this</a>"));
        QVERIFY(answerer.answered());
        QCOMPARE(seen.format, Qt::RichText);
        // The newline becomes <br> in rich text, and this box is expected to have no copy button.
        QCOMPARE(seen.text, QStringLiteral("Line one<br>See <a href=\"https://example.org\">this</a>"));
        QVERIFY(!seen.hasCopyButton);
    }

    void ownerGivesParentAndTitle()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Users"));
        auto *child = new QWidget(&window);
        window.show();
        child->hide();
        // The child is hidden, yet the routines are expected to take its top-level window as
        // parent and that window's title.
        IMessageRoutines routines(child);
        QCOMPARE(routines.messageParent(), &window);
        QCOMPARE(routines.messageTitle(), QStringLiteral("Users"));

        window.setWindowTitle(QString());
        // An empty window title falls back to messageProgramName().
        QCOMPARE(routines.messageTitle(), messageProgramName());

        // Without a widget there is no parent and no title.
        IMessageRoutines none;
        QCOMPARE(none.messageParent(), nullptr);
        QCOMPARE(none.messageTitle(), QString());

        SeenBox seen;
        window.setWindowTitle(QStringLiteral("Users"));
        MessageBoxAnswerer answerer = inspectAndClose(&seen);
        // Code 15 with caller text shows that text, and puts the result's message and details,
        // joined by a newline, in the details.
        routines.showTaskError(QStringLiteral("Could not save."), TTaskResult(QStringLiteral("m"), 15, QStringLiteral("d")));
        QVERIFY(answerer.answered());
        QCOMPARE(seen.parent, &window);
        QCOMPARE(seen.title, QStringLiteral("Users"));
        QCOMPARE(seen.text, QStringLiteral("Could not save."));
        QCOMPARE(seen.details, QStringLiteral("m\nd"));
    }

    void questions()
    {
        {
            MessageBoxAnswerer yes(QMessageBox::Yes);
            // An answerer made with Yes makes askQuestionBox return true.
            QVERIFY(askQuestionBox(nullptr, QStringLiteral("Q"), QStringLiteral("Delete?")));
        }
        {
            MessageBoxAnswerer closer([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
            // Closing the box without a button gives false, even with Yes passed as the default.
            QVERIFY(!askQuestionBox(nullptr, QStringLiteral("Q"), QStringLiteral("Delete?"), QMessageBox::Yes));
        }
        QString yesCaption;
        MessageBoxAnswerer leave([&yesCaption](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            yesCaption = box->button(QMessageBox::Yes)->text();
            box->button(QMessageBox::Yes)->click();
        });
        // questionBoxWithDetails is expected to put Leave on the Yes button and to return true
        // when that button is pressed.
        QVERIFY(questionBoxWithDetails(nullptr, QStringLiteral("Course"), QStringLiteral("Leave?"), TTaskResult(),
                                       QStringLiteral("Leave"), QStringLiteral("Continue Entry"), QMessageBox::No,
                                       QStringLiteral(":/images/test_start.png")));
        QCOMPARE(yesCaption, QStringLiteral("Leave"));
    }

    void messageBoxCanBeResized()
    {
        TMessageBox box;
        // TMessageBox starts in plain text.
        QCOMPARE(box.textFormat(), Qt::PlainText);
        box.setText(QStringLiteral("A message long enough to need some room in the box."));
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Once shown, the box has no width ceiling and a minimum of at least 300 pixels, and its
        // buttons are fixed at their size hint, so resizing to 700 takes effect.
        QCOMPARE(box.maximumWidth(), QWIDGETSIZE_MAX);
        QVERIFY(box.minimumWidth() >= 300);
        QAbstractButton *ok = box.button(QMessageBox::Ok);
        QCOMPARE(ok->minimumWidth(), ok->maximumWidth());
        QCOMPARE(ok->width(), ok->sizeHint().width());
        box.resize(700, box.height());
        QCOMPARE(box.width(), 700);

        QWidget fixed;
        fixed.setFixedWidth(120);
        // unfixMessageBoxWidth is expected to replace a fixed 120 width with a 300 minimum and no
        // maximum.
        unfixMessageBoxWidth(&fixed);
        QCOMPARE(fixed.minimumWidth(), 300);
        QCOMPARE(fixed.maximumWidth(), QWIDGETSIZE_MAX);
    }

    void boxHidesProgressWindow()
    {
        QWidget parent;
        parent.show();
        // The task is expected to create and show the shared progress form.
        TLongRunningTask task(true, &parent, QStringLiteral("Working"), true, 0, 0);
        QVERIFY(TProgressForm::exists());
        QVERIFY(TProgressForm::shared()->isVisible());
        bool visibleDuringBox = true;
        MessageBoxAnswerer answerer([&visibleDuringBox](QWidget *w) {
            // Read inside the box's modal loop: the progress form must be hidden while the box is
            // up.
            visibleDuringBox = TProgressForm::shared()->isVisible();
            static_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
        });
        showWarningBox(&parent, QStringLiteral("W"), QStringLiteral("Careful"));
        QVERIFY(answerer.answered());
        QVERIFY(!visibleDuringBox);
        // After the box, the form's showAllowed is expected to stay false.
        QVERIFY(!TProgressForm::shared()->showAllowed());
    }

private:
    // Counts calls of the fatal quit handler installed in init.
    int m_quits = 0;
};

VELNOR_TEST_CLASS(TstMessageRoutines);

// The tests' box answerer: armed as long as it (any copy of it) lives, and never longer.
class TstModalAnswerer : public QObject
{
    Q_OBJECT
private slots:
    void answersOnlyWhileItLives_data()
    {
        // Whether a copy of the first answerer outlives it.
        QTest::addColumn<bool>("keepCopy");
        QTest::newRow("gone before the box") << false;
        QTest::newRow("a copy still lives") << true;
    }
    void answersOnlyWhileItLives()
    {
        QFETCH(bool, keepCopy);
        int earlierAnswers = 0;
        // Declared outside the inner scope so that a copy can outlive earlier.
        std::unique_ptr<MessageBoxAnswerer> copy;
        {
            MessageBoxAnswerer earlier([&](QWidget *w) {
                ++earlierAnswers;
                static_cast<QMessageBox *>(w)->button(QMessageBox::No)->click();
            });
            // With keepCopy the heap copy keeps the No answer armed after earlier is destroyed.
            if (keepCopy)
                copy = std::make_unique<MessageBoxAnswerer>(earlier);
        }
        // Events of the test loop run on (as a slow machine would have them) before the box comes.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
        // Without a live answerer of its own the box would block: the test's own answers Yes.
        std::unique_ptr<MessageBoxAnswerer> later;
        if (!keepCopy)
            later = std::make_unique<MessageBoxAnswerer>(QMessageBox::Yes);
        QMessageBox box(QMessageBox::Question, "T", "Which answerer?", QMessageBox::Yes | QMessageBox::No);
        // exec blocks until a live answerer presses a button; the return value tells which
        // answerer acted.
        const int answer = box.exec();
        QCOMPARE(earlierAnswers, keepCopy ? 1 : 0);
        QCOMPARE(answer, int(keepCopy ? QMessageBox::No : QMessageBox::Yes));
        // The surviving copy reports its answer and is no longer armed after acting once.
        if (keepCopy)
            QVERIFY(copy->answered() && !copy->armed());
        else
            QVERIFY(later->answered());
    }
};
VELNOR_TEST_CLASS(TstModalAnswerer);
#include "tst_messageroutines.moc"
