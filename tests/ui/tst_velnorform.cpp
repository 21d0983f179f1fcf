/*
 * Drives the form base classes TVelnorForm and TVelnorShowForm through Qt Test slots. Each slot
 * builds a small subclass and checks one behaviour: sizing of fixed dialogs, keyboard handling,
 * keyboard focus after a dialog closes, button images added when shown, placement over a parent,
 * and hiding while the main window is minimised. SampleDialog is a dialog with a label and a
 * default OK button. SampleShowForm lays out several default buttons, one of them hidden, plus
 * named buttons that may receive images. Both count their retranslate calls, and two slots call
 * the free helpers frameOverParent and frameAllowances directly with fixed geometry.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/testmain.h"
#include "ui/buttonimages.h"
#include "ui/velnorform.h"

namespace {

// A minimal TVelnorForm: a label and a default OK button wired to accept, with retranslate
// counting its calls.
class SampleDialog : public TVelnorForm
{
public:
    explicit SampleDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : TVelnorForm(parent, flags)
    {
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(this);
        layout->addWidget(label);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        // Fills the label now; later calls come from language-change events, which
        // languageChangeRetranslates counts.
        retranslate();
    }
    void retranslate() override
    {
        ++retranslations;
        label->setText(QStringLiteral("Hello"));
    }
    QLabel *label = nullptr;
    // Includes the constructor's own call, so tests that count must read it after construction.
    int retranslations = 0;
};

// A TVelnorShowForm whose buttons exercise the default-button and image rules. hidden, button and
// other are all default buttons, with hidden invisible, so Return has to skip it. tool and image
// have names but no text, texted has a name and text, and optOut sets no-add-image;
// polishGivesButtonImages expects icons on tool and image only.
class SampleShowForm : public TVelnorShowForm
{
public:
    explicit SampleShowForm(QWidget *parent = nullptr) : TVelnorShowForm(parent, Qt::Window)
    {
        auto *layout = new QHBoxLayout(this);
        hidden = new QPushButton(QStringLiteral("Hidden"), this);
        hidden->setDefault(true);
        // Hidden while it still comes first in layout order, so
        // returnClicksFirstVisibleDefaultButton can check that Return passes over it to button.
        hidden->hide();
        layout->addWidget(hidden);
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setDefault(true);
        layout->addWidget(button);
        other = new QPushButton(QStringLiteral("Other"), this);
        other->setDefault(true);
        layout->addWidget(other);
        tool = new QToolButton(this);
        tool->setObjectName(QStringLiteral("btnPrint"));
        layout->addWidget(tool);
        image = new QPushButton(this);
        image->setObjectName(QStringLiteral("btnOK"));
        layout->addWidget(image);
        texted = new QPushButton(QStringLiteral("Print"), this);
        texted->setObjectName(QStringLiteral("btnPrintNow"));
        layout->addWidget(texted);
        optOut = new QToolButton(this);
        optOut->setObjectName(QStringLiteral("btnHelp"));
        // With this dynamic property set, polishGivesButtonImages expects the icon to stay null
        // even though the button is named like tool and image.
        optOut->setProperty("no-add-image", true);
        layout->addWidget(optOut);
    }
    void retranslate() override { ++retranslations; }
    QPushButton *hidden;
    QPushButton *button;
    QPushButton *other;
    QToolButton *tool;
    QPushButton *image;
    QPushButton *texted;
    QToolButton *optOut;
    int retranslations = 0;
};

} // namespace

class TstVelnorForm : public QObject
{
    Q_OBJECT
private slots:
    // A fixed dialog takes the size its contents ask for (nothing squeezed, no resize handle) and
    // follows them when they grow; a resizable one stays resizable.
    void fixedDialogsTakeTheirContentsSize()
    {
        // MSWindowsFixedSizeDialogHint is the flag that marks the dialog as fixed; the resizable
        // dialog further down leaves it out.
        const Qt::WindowFlags fixed = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        SampleDialog dialog(nullptr, fixed);
        dialog.label->setWordWrap(true);
        dialog.label->setText(QString(QStringLiteral("A text that wraps over several lines. ")).repeated(12));
        // Asks for 200 by 40. The test then expects a width of at least 200 and a height no
        // smaller than the layout's size hint, so the wrapped text is not squeezed into 40 pixels.
        dialog.setPreferredSize(200, 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Equal minimum and maximum sizes are what leave a fixed dialog without a resize handle.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.size(), dialog.minimumSize());
        QVERIFY(dialog.height() >= dialog.layout()->totalSizeHint().height());
        QVERIFY(dialog.width() >= 200);
        const int before = dialog.height();
        // An 80-pixel label added after show checks that the fixed size is recomputed when the
        // contents grow; QTRY_VERIFY polls because the new size may only arrive after queued
        // layout events.
        auto *more = new QLabel(QStringLiteral("More"), &dialog);
        more->setMinimumHeight(80);
        dialog.layout()->addWidget(more);
        QTRY_VERIFY(dialog.height() >= before + 80);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

        // Without the fixed-size hint, the minimum and maximum sizes stay different, so the dialog
        // can still be resized.
        SampleDialog resizable(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        resizable.show();
        QVERIFY(QTest::qWaitForWindowExposed(&resizable));
        QVERIFY(resizable.minimumSize() != resizable.maximumSize());
    }

    // A dialog that goes gives the keyboard back to the window it came over, as not every window
    // manager does; a window that took the keyboard meanwhile keeps it.
    void closedDialogGivesTheKeyboardBack_data()
    {
        // Runs the slot twice: once with no other window involved, and once with another top-level
        // window activated while the dialog is open.
        QTest::addColumn<bool>("otherTakesIt");
        QTest::newRow("nothing else") << false;
        QTest::newRow("another window took it") << true;
    }
    void closedDialogGivesTheKeyboardBack()
    {
        QFETCH(bool, otherTakesIt);
        QWidget main;
        auto *edit = new QLineEdit(&main);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        edit->setFocus();
        QWidget other;
        SampleDialog dialog(&main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // A zero-delay timer fires inside exec's own event loop, so the activation and the accept
        // both happen while the dialog is modal.
        QTimer::singleShot(0, &dialog, [&] {
            if (otherTakesIt) {
                other.show();
                other.activateWindow();
            }
            dialog.accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QWidget *expected = otherTakesIt ? &other : &main;
        // QTRY_COMPARE waits for activation to settle; the processEvents and second compare then
        // check that no later queued event moves it again.
        QTRY_COMPARE(QApplication::activeWindow(), expected);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), expected);
        if (!otherTakesIt) {
            // Typing into whatever has focus proves that the line edit focused before the dialog
            // got the keyboard back, not just its window.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
            QCOMPARE(edit->text(), QStringLiteral("ab"));
        }
    }

    // Plain Escape must neither hide nor reject either kind of form; for the dialog, rejected has
    // to stay at 0 as well.
    void escapeNeverCloses()
    {
        SampleDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(rejected.count(), 0);
        // With a modifier the dialog's own handling runs (which does not cancel on Shift+Escape).
        QTest::keyClick(&dialog, Qt::Key_Escape, Qt::ShiftModifier);
        QCOMPARE(rejected.count(), 0);

        // The show form is checked with plain Escape only, and only for visibility.
        SampleShowForm form;
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    // Return clicks the first visible default button in layout order, which is button, not the
    // hidden one. Keypad Enter counts as Return, while main-keyboard Enter does not.
    void returnClicksFirstVisibleDefaultButton()
    {
        SampleShowForm form;
        form.show();
        QSignalSpy go(form.button, &QPushButton::clicked);
        QSignalSpy other(form.other, &QPushButton::clicked);
        QTest::keyClick(&form, Qt::Key_Return);
        QCOMPARE(go.count(), 1);
        QCOMPARE(other.count(), 0);
        QTest::keyClick(&form, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(go.count(), 2);
        QTest::keyClick(&form, Qt::Key_Enter); // main keyboard Enter is not Return
        QCOMPARE(go.count(), 2);
        // With button disabled, Return is still swallowed and must not fall through to other, the
        // next default button.
        form.button->setEnabled(false);
        QTest::keyClick(&form, Qt::Key_Return); // consumed, nothing clicked
        QCOMPARE(go.count(), 2);
        QCOMPARE(other.count(), 0);
    }

    // After show, tool and image (named, no text) get icons, and image also gets mouse tracking;
    // texted, which has text, and optOut, which opts out, keep null icons.
    void polishGivesButtonImages()
    {
        SampleShowForm form;
        form.show();
        QVERIFY(!form.tool->icon().isNull());
        QVERIFY(!form.image->icon().isNull());
        QVERIFY(form.image->hasMouseTracking());
        QVERIFY(form.texted->icon().isNull());
        QVERIFY(form.optOut->icon().isNull());
    }

    // no-adjust-size makes show keep the size set by resize; without it, show replaces 640 by 480
    // with an adjusted size.
    void noAdjustSizeKeepsTheSize()
    {
        SampleDialog dialog;
        dialog.setProperty("no-adjust-size", true);
        dialog.resize(640, 480);
        dialog.show();
        QCOMPARE(dialog.size(), QSize(640, 480));

        SampleDialog adjusted;
        adjusted.resize(640, 480);
        adjusted.show();
        QVERIFY(adjusted.size() != QSize(640, 480));
    }

    // setPreferredSize can only widen the hint. Width hint+100 with height 1 gives width hint+100
    // but keeps the base height, and (0,0) restores the plain hint. The qualified
    // QDialog::sizeHint call reads the base hint without the preferred size.
    void preferredSizeWidensTheHint()
    {
        SampleDialog dialog;
        const QSize hint = dialog.QDialog::sizeHint();
        dialog.setPreferredSize(hint.width() + 100, 1);
        QCOMPARE(dialog.sizeHint(), QSize(hint.width() + 100, hint.height()));
        dialog.setPreferredSize(0, 0);
        QCOMPARE(dialog.sizeHint(), hint);
        // A fresh dialog reports mobile as false and has no owner.
        QCOMPARE(dialog.property("mobile").toBool(), false);
        QCOMPARE(dialog.owner, nullptr);
    }

    // Rows pass done a result of 1, 0 or 2. Only 1 emits accepted and only 0 emits rejected, while
    // finished fires once in every row.
    void doneEmitsFinishedAndAcceptedOrRejected_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("rejected");
        QTest::newRow("accept") << 1 << 1 << 0;
        QTest::newRow("reject") << 0 << 0 << 1;
        QTest::newRow("other") << 2 << 0 << 0;
    }
    void doneEmitsFinishedAndAcceptedOrRejected()
    {
        QFETCH(int, result);
        SampleShowForm form;
        form.show();
        QSignalSpy finished(&form, &TVelnorShowForm::finished);
        QSignalSpy accepted(&form, &TVelnorShowForm::accepted);
        QSignalSpy rejected(&form, &TVelnorShowForm::rejected);
        form.done(result);
        QVERIFY(!form.isVisible());
        QCOMPARE(finished.count(), 1);
        // The first argument of finished is the code that was passed to done.
        QCOMPARE(finished.first().first().toInt(), result);
        QTEST(accepted.count(), "accepted");
        QTEST(rejected.count(), "rejected");
    }

    // Sending LanguageChange directly must cause exactly one more retranslate call; before is read
    // after construction, so the constructor's own call is not counted.
    void languageChangeRetranslates()
    {
        SampleDialog dialog;
        const int before = dialog.retranslations;
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&dialog, &change);
        QCOMPARE(dialog.retranslations, before + 1);
    }

    // mainWindowMinimised(true) hides a visible form and records that in hiddenByMinimise, while a
    // form that was never shown is left alone. Restoring shows only the form that was hidden this
    // way, so shown's showCount reaches 2 (first show plus restore) and hidden stays hidden.
    void followsTheMainWindow()
    {
        SampleShowForm shown;
        SampleShowForm hidden;
        shown.show();
        shown.mainWindowMinimised(true);
        hidden.mainWindowMinimised(true);
        QVERIFY(!shown.isVisible());
        QVERIFY(shown.hiddenByMinimise());
        QVERIFY(!hidden.hiddenByMinimise());
        shown.mainWindowMinimised(false);
        hidden.mainWindowMinimised(false);
        QVERIFY(shown.isVisible());
        QVERIFY(!hidden.isVisible());
        QCOMPARE(shown.showCount(), 2);
    }

    // A form with a parent is placed at the parent's centre minus half its own size minus
    // frameAllowances. For example, a 600 by 400 parent has its centre at (300,200) locally, and a
    // 200 by 100 form sits 100 and 50 further up and left, then shifted by the allowance.
    void placedOverTheParent()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 600, 400);
        parent.show();
        SampleShowForm form(&parent);
        form.resize(200, 100);
        // Setting the property and then clearing it checks that a false value, unlike true, still
        // lets show place the form.
        form.setProperty("no-adjust-size", true);
        form.setProperty("no-adjust-size", false);
        form.show();
        const QSize extra = frameAllowances();
        const QPoint centre = parent.mapToGlobal(QPoint(300, 200));
        QCOMPARE(form.pos(), QPoint(centre.x() - form.width() / 2 - extra.width(),
                                    centre.y() - form.height() / 2 - extra.height()));
    }

    // A window placed over a parent near the screen's bottom, or larger than the screen, keeps its
    // whole frame, title bar included, on the available desktop.
    void placedFrameStaysOnTheDesk_data()
    {
        // frameOverParent returns the frame at centre minus half the size minus the allowance,
        // with the allowance added to the size, then moved or cut to fit the desk. Near the
        // bottom: x = 683-411-10 = 262, y = 700-342-40 = 318, but 318+724 passes 768, so y becomes
        // 768-724 = 44.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("centred") << QSize(400, 300) << QPoint(683, 384) << QRect(QPoint(473, 194), QSize(410, 340));
        QTest::newRow("near the bottom") << QSize(822, 684) << QPoint(683, 700) << QRect(QPoint(262, 44), QSize(832, 724));
        QTest::newRow("near the right") << QSize(965, 522) << QPoint(1300, 400) << QRect(QPoint(391, 99), QSize(975, 562));
        // A frame height of 800+40 = 840 exceeds the desk's 768, so the frame is cut to 768 and
        // placed at y 0.
        QTest::newRow("taller than the desk") << QSize(822, 800) << QPoint(683, 600) << QRect(QPoint(262, 0), QSize(832, 768));
        // Here x = 100-150-10 and y = 20-100-40 are both negative, so both are clamped to 0.
        QTest::newRow("above the top") << QSize(300, 200) << QPoint(100, 20) << QRect(QPoint(0, 0), QSize(310, 240));
    }
    void placedFrameStaysOnTheDesk()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, centre);
        QFETCH(QRect, expected);
        const QRect desk(0, 0, 1366, 768);
        // The 10 by 40 allowance matches the fallback that allowancesWithoutMeasurableWindows
        // expects.
        const QRect frame = frameOverParent(size, QSize(10, 40), centre, desk);
        QCOMPARE(frame, expected);
        QVERIFY(desk.contains(frame));
    }

    // A shown window taller than the screen over its parent is cut to the available desktop.
    void tallWindowIsCutToTheDesk()
    {
        // Uses the real primary screen. The parent sits 200 pixels above the desk's bottom and the
        // form is 100 pixels taller than the desk, so only cutting its height can keep the frame
        // inside.
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget parent;
        parent.setGeometry(desk.left(), desk.bottom() - 200, 300, 150);
        parent.show();
        SampleShowForm form(&parent);
        // The property is true only around resize and false when show runs, so show still places
        // and cuts the form.
        form.setProperty("no-adjust-size", true);
        form.resize(desk.width() / 2, desk.height() + 100);
        form.setProperty("no-adjust-size", false);
        form.show();
        // Adding frameAllowances to the client size gives the frame rectangle that the desk must
        // contain; on failure the message prints the form's geometry.
        QVERIFY2(desk.contains(QRect(form.pos(), form.size() + frameAllowances())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())));
    }

    // With no-adjust-size set, the position from move survives a hide and a second show, and
    // showCount counts both shows.
    void noAdjustSizeShowFormIsNeverPlaced()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 600, 400);
        parent.show();
        SampleShowForm form(&parent);
        form.setProperty("no-adjust-size", true);
        form.resize(200, 100);
        form.move(5, 7);
        form.show();
        QCOMPARE(form.pos(), QPoint(5, 7));
        form.hide();
        form.show();
        QCOMPARE(form.pos(), QPoint(5, 7));
        QCOMPARE(form.showCount(), 2);
    }

    // With every top-level widget hidden, no window frame can be measured, and frameAllowances is
    // expected to fall back to 10 by 40.
    void allowancesWithoutMeasurableWindows()
    {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops)
            w->hide();
        QCOMPARE(frameAllowances(), QSize(10, 40));
    }
};

VELNOR_TEST_CLASS(TstVelnorForm);
#include "tst_velnorform.moc"
