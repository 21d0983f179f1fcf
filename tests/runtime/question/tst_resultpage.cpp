// The shared result page: binding, the content pages, the heading for each kind of answer, the
// drill-supplied page, the geometry of the tap tally and of the message under two scores, and the
// choice of what a replay or a click on a score plays.
#include "core/skinhooks.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "guitartab/guitartab.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/smf.h"
#include "soundmidi/tapitem.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/drill.h"
#include "topicsframework/frameworkhooks.h"
#include "uiwidgets/tlabelwidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QScreen>

namespace {

// A drill whose last answer the test sets by hand.
class AnswerDrill : public TDrill
{
public:
    // Sets the fields a result page reads from its drill (correct, assessLater and answerMessage)
    // with no topic, so tests can drive the page's choices directly.
    explicit AnswerDrill(bool right, bool later = false, const QString &message = QString()) : TDrill(nullptr)
    {
        correct = right;
        assessLater = later;
        answerMessage = message;
    }
};

// TResultForm::instance returns the one shared page, bound to the given drill. Binding resets what
// the previous answer left, as nothingCarriesOverToTheNextAnswer checks, so each test starts from
// a clean page.
TResultForm *freshPage(TDrill *drill)
{
    return TResultForm::instance(drill, nullptr);
}

// Appends each note number with the same other arguments, so the lists differ only in pitch.
TMidiPlayNoteList notes(std::initializer_list<int> numbers)
{
    TMidiPlayNoteList list;
    for (int n : numbers)
        appendNoteNumber(list, n, 4, 0, true);
    return list;
}

// Saturated colours for the tap results, so that a grab tells the markers from the (grey) text.
void installTapColours()
{
    // The colour hook answers only the seven tap names. Any other name gets the invalid QColor
    // that QMap::value returns, and the icon hook always returns an empty icon.
    skinhooks::install(
        [](const QString &name) {
            static const QMap<QString, QColor> colours = {
                {"Tap_FaintLine", QColor(200, 0, 200)}, {"Tap_OnTime", QColor(0, 190, 0)},
                {"Tap_WrongSide", QColor(0, 120, 255)}, {"Tap_Early", QColor(255, 140, 0)},
                {"Tap_Late", QColor(160, 0, 255)},      {"Tap_Missed", QColor(230, 0, 0)},
                {"Tap_Extra", QColor(0, 170, 170)}};
            return colours.value(name);
        },
        [](const QString &) { return QIcon(); });
}

// Column runs [first, last] of a grab holding marker pixels (strongly coloured) and the columns holding
// text pixels (dark grey).
struct TallyColumns {
    QList<QPair<int, int>> markers;
    QVector<bool> text;
};

// Scans the grab one column at a time. A pixel whose strongest and weakest channels differ by more
// than 90 is a marker pixel. Otherwise, a pixel whose strongest channel is below 140 is text, and
// lighter grey or white is background. With the colours above, Tap_OnTime (0, 190, 0) spreads 190
// and counts as a marker; a grey of (80, 80, 80) spreads 0 with a top of 80 and counts as text;
// white counts as neither.
TallyColumns tallyColumns(const QImage &image)
{
    TallyColumns out;
    out.text.fill(false, image.width());
    int runStart = -1;
    for (int x = 0; x < image.width(); ++x) {
        bool marker = false;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int high = qMax(c.red(), qMax(c.green(), c.blue()));
            const int low = qMin(c.red(), qMin(c.green(), c.blue()));
            if (high - low > 90)
                marker = true;
            else if (high < 140)
                out.text[x] = true;
        }
        // A column with any marker pixel starts or extends a run. The first column without one
        // closes the run at the previous column, so runs are inclusive ranges.
        if (marker && runStart < 0)
            runStart = x;
        if (!marker && runStart >= 0) {
            out.markers.append({runStart, x - 1});
            runStart = -1;
        }
    }
    // A run still open at the right edge ends at the last column.
    if (runStart >= 0)
        out.markers.append({runStart, image.width() - 1});
    return out;
}

// Switches off every sound effect in the given settings so prepareToShow plays no feedback.
void silence(velnor::test::SettingsScope &settings)
{
    for (int bit = 0; bit < TProgramSettings::SoundEffectCount; ++bit)
        settings->setSoundEffect(bit, false);
}

} // namespace

class TstResultPage : public QObject
{
    Q_OBJECT
private slots:
    // Two bindings return the same object, now bound to the second drill, with five stacked pages
    // and the options row hidden.
    void oneSharedInstance()
    {
        AnswerDrill a(true), b(false);
        TResultForm *first = freshPage(&a);
        TResultForm *second = freshPage(&b);
        QCOMPARE(first, second);
        QCOMPARE(second->drill(), &b);
        QCOMPARE(second->objectName(), QString("TResultPageMobile"));
        QCOMPARE(second->pages()->count(), 5);
        QCOMPARE(TResultPageMobile::defaultScoreWidth(), 266);
        // The options row is never on screen.
        QVERIFY(second->bottomWidget()->isHidden());
    }

    // Fills nearly every piece of per-answer state with one drill, then binds a second drill and
    // checks that each piece is back at its default.
    void nothingCarriesOverToTheNextAnswer()
    {
        AnswerDrill a(false, false, "Wrong notes.");
        TResultForm *page = freshPage(&a);
        page->showTwoScorePage();
        page->setScoreTwoCaptions("Correct Answer - C major", QString());
        page->showScoreTwoBottom(false);
        page->setScoreTwoCaptionsSmall(true);
        page->setQuestionNotation(page->scoreTwoTop(), 0);
        page->setUserAnswerNotationBar(page->scoreTwoBottom(), 2);
        const TMidiPlayNoteList list = notes({60, 64, 67});
        page->setPlaybackNotes(&list, &list, &list);
        // Sound data is registered for the user and the question, so the rebind must clear it as
        // well.
        page->setPlaybackSoundData("RIFFxxxx", "OggS");
        page->windowSize = QSize(700, 500);
        page->headingMinimumWidth = 10;
        page->setBlockSpaceOnContinue(true);
        page->setPlayFeedbackSound(false);
        page->showReplayQuestion(true);
        auto *custom = new QLabel("custom");
        page->setCustomWidget(custom, "Caption");
        // A QPointer watches the custom page. The rebind removes it from the stack at once but
        // deletes it only when DeferredDelete events are flushed.
        QPointer<QWidget> customPage = page->customPage();
        QVERIFY(customPage);

        AnswerDrill b(true);
        page = freshPage(&b);
        // The defaults after binding are a window size of (-1, -1), a heading minimum of 400,
        // Space not blocked, feedback sound on, full-size captions and the two default caption
        // texts.
        QCOMPARE(page->windowSize, QSize(-1, -1));
        QCOMPARE(page->headingMinimumWidth, 400);
        QVERIFY(!page->blockSpaceOnContinue());
        QVERIFY(page->playFeedbackSound());
        QVERIFY(!page->scoreTwoCaptionsSmall());
        QCOMPARE(page->property("scoreTwoCaptionSmall").toBool(), false);
        QCOMPARE(page->label("scoreTwoTopCaption")->text(), QString("Correct Answer"));
        QCOMPARE(page->label("scoreTwoBottomCaption")->text(), QString("Your Answer"));
        QVERIFY(!page->label("scoreTwoBottomCaption")->isHidden());
        QVERIFY(!page->scoreTwoBottom()->isHidden());
        // No role has a replay source or notes left, and a click on the top score plays nothing.
        for (auto role : {TResultPageMobile::UserAnswerRole, TResultPageMobile::QuestionRole,
                          TResultPageMobile::CorrectAnswerRole}) {
            QCOMPARE(page->replaySource(role), TResultPageMobile::NoSource);
            QVERIFY(page->roleNotes(role).isEmpty());
        }
        QCOMPARE(page->roleForClick(page->scoreTwoTop(), 0, 0), -1);
        QVERIFY(page->customPage() == nullptr);
        QCOMPARE(page->pages()->count(), 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(customPage.isNull());
        QVERIFY(page->findChild<QPushButton *>("btnReplayQuestion")->isHidden());
        QVERIFY(page->findChild<QCheckBox *>("playMetronome")->isHidden());
        QVERIFY(page->label("messageText")->text().isEmpty());
    }

    // An empty bottom caption hides its label, and a non-empty one shows it again. The same rule
    // holds for the message under two scores and the message under one score.
    void captionsAndBottomLabels()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showTwoScorePage();
        page->setScoreTwoCaptions("Upper", QString());
        QCOMPARE(page->label("scoreTwoTopCaption")->text(), QString("Upper"));
        QVERIFY(page->label("scoreTwoBottomCaption")->isHidden());
        page->setScoreTwoCaptions("Upper", "Lower");
        QVERIFY(!page->label("scoreTwoBottomCaption")->isHidden());
        QCOMPARE(page->label("scoreTwoBottomCaption")->text(), QString("Lower"));

        page->setScoreTwoBottomMessage(QString());
        QVERIFY(page->label("scoreTwoMessageBottom")->isHidden());
        page->setScoreTwoBottomMessage("Look at the third note.");
        QVERIFY(!page->label("scoreTwoMessageBottom")->isHidden());
        page->setScoreOneMessageBottom("Bottom");
        QVERIFY(!page->label("scoreOneMessageBottom")->isHidden());
        page->setScoreOneMessageBottom(QString());
        QVERIFY(page->label("scoreOneMessageBottom")->isHidden());
    }

    // An answer left for the teacher counts as passed, with the tick image, even though correct is
    // false.
    void heading_data()
    {
        QTest::addColumn<bool>("correct");
        QTest::addColumn<bool>("later");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("passed");
        QTest::newRow("correct") << true << false << "Correct!" << ":/images/correcttick.png" << true;
        QTest::newRow("awaits the teacher") << false << true << "Teacher will evaluate" << ":/images/correcttick.png"
                                            << true;
        QTest::newRow("wrong") << false << false << "Incorrect Answer" << ":/images/incorrectcross.png" << false;
    }

    // prepareToShow emits active once. It sets the heading text, the page's correct property, the
    // tick or cross image, the heading's minimum width, and Continue as the default button.
    void heading()
    {
        QFETCH(bool, correct);
        QFETCH(bool, later);
        QFETCH(QString, text);
        QFETCH(QString, image);
        QFETCH(bool, passed);
        velnor::test::SettingsScope settings;
        silence(settings);
        AnswerDrill drill(correct, later);
        TResultForm *page = freshPage(&drill);
        page->showMessagePage("A message", Qt::AlignCenter);
        QSignalSpy active(page, &TResultPageMobile::active);
        page->prepareToShow();
        QCOMPARE(active.count(), 1);
        QCOMPARE(page->label("correctText")->text(), text);
        QCOMPARE(page->property("correct").toBool(), passed);
        QCOMPARE(page->findChild<TLabelWidget *>("imageTickCross")->imageName(), image);
        QCOMPARE(page->label("correctText")->minimumWidth(), 400);
        QVERIFY(page->continueButton()->isDefault());
    }

    // With small captions, the top icon is the small tick and, for this wrong answer, the bottom
    // one is the small cross. After switching back, the top icon is the full tick.
    void smallCaptionIcons()
    {
        velnor::test::SettingsScope settings;
        silence(settings);
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showTwoScorePage();
        page->setScoreTwoCaptionsSmall(true);
        page->prepareToShow();
        QCOMPARE(page->findChild<TLabelWidget *>("scoreTwoTopIcon")->imageName(), QString(":/images/tick_small.png"));
        QCOMPARE(page->findChild<TLabelWidget *>("scoreTwoBottomIcon")->imageName(), QString(":/images/cross_small.png"));
        page->setScoreTwoCaptionsSmall(false);
        page->prepareToShow();
        QCOMPARE(page->findChild<TLabelWidget *>("scoreTwoTopIcon")->imageName(), QString(":/images/tick.png"));
    }

    // A requested size of (0, 0) leaves the page at its current size; (-1, -1) lets prepareToShow
    // change it.
    void windowSizeKeepsOrAdjusts_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("(0, 0) keeps the page's size") << QSize(0, 0) << true;
        QTest::newRow("(-1, -1) adjusts it") << QSize(-1, -1) << false;
    }

    // The page is first made far larger than its content, so any adjustment would show up as a
    // different size.
    void windowSizeKeepsOrAdjusts()
    {
        QFETCH(QSize, requested);
        QFETCH(bool, keeps);
        velnor::test::SettingsScope settings;
        silence(settings);
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->showMessagePage("Fine.", Qt::AlignLeft);
        page->windowSize = requested;
        page->resize(1900, 1700);
        page->prepareToShow();
        QCOMPARE(page->size() == QSize(1900, 1700), keeps);
    }

    // The message page sets a minimum width of 500, and a later binding does not reset it.
    void messagePageWidthStays()
    {
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->showMessagePage("Text", Qt::AlignLeft);
        QCOMPARE(page->minimumWidth(), 500);
        QCOMPARE(page->label("messageText")->text(), QString("Text"));
        QVERIFY(page->findChild<QWidget *>("btnZoomInNotation")->isHidden());
        freshPage(&drill);
        QCOMPARE(page->minimumWidth(), 500);
    }

    // The caption above a custom widget follows these rules. A given caption is always shown. With
    // none, a wrong answer shows the drill's message unless it is empty or exactly "Incorrect.". A
    // right answer shows nothing, whatever its message.
    void customPageCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown"); // empty: no caption label
        QTest::newRow("given caption") << "My caption" << true << QString() << "My caption";
        QTest::newRow("wrong answer with a message") << QString() << false << "The rhythm was late." << "The rhythm was late.";
        QTest::newRow("wrong answer, exactly Incorrect.") << QString() << false << "Incorrect." << QString();
        QTest::newRow("wrong answer, no message") << QString() << false << QString() << QString();
        QTest::newRow("right answer with a message") << QString() << true << "Good." << QString();
        QTest::newRow("Incorrect. is matched exactly") << QString() << false << "Incorrect. Try again." << "Incorrect. Try again.";
    }

    // Without a caption, the widget itself becomes the stacked page. With one, a container holding
    // a label named customWidgetCaption and the reparented widget becomes the page. Either way the
    // heading minimum drops to 0, and removing the widget leaves the five fixed pages.
    void customPageCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, correct);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        AnswerDrill drill(correct, false, message);
        TResultForm *page = freshPage(&drill);
        auto *widget = new QFrame;
        page->setCustomWidget(widget, caption);
        QWidget *added = page->customPage();
        QVERIFY(added);
        QCOMPARE(page->pages()->currentWidget(), added);
        QCOMPARE(page->headingMinimumWidth, 0);
        auto *label = added->findChild<QLabel *>("customWidgetCaption");
        if (shown.isEmpty()) {
            QCOMPARE(added, static_cast<QWidget *>(widget));
            QVERIFY(!label);
        } else {
            QVERIFY(added != widget);
            QVERIFY(label);
            QCOMPARE(label->text(), shown);
            QCOMPARE(widget->parentWidget(), added);
        }
        page->removeCustomWidget();
        QVERIFY(!page->customPage());
        QCOMPARE(page->pages()->count(), 5);
    }

    void guitarSymbolPage_data()
    {
        QTest::addColumn<bool>("correct");
        QTest::newRow("right answer: only the correct diagram") << true;
        QTest::newRow("wrong answer: both diagrams") << false;
    }

    // The six string values run from string 1, high E, to string 6, low E, so the second is string
    // 2 B and the sixth is string 6 low E. The answer diagram and its label are hidden for a right
    // answer.
    void guitarSymbolPage()
    {
        QFETCH(bool, correct);
        AnswerDrill drill(correct);
        TResultForm *page = freshPage(&drill);
        page->showGuitarSymbolPage("C major", {"O", "P1", "O", "P2", "P3", "U"}, "Your Answer",
                                   {"P3", "O", "O", "O", "P2", "P3"});
        QCOMPARE(page->pages()->currentWidget()->objectName(), QString("pageGuiSym"));
        QCOMPARE(page->label("guitabCorrectLabel")->text(), QString("C major"));
        QCOMPARE(page->guitabCorrect()->string2B(), QString("P1"));
        QCOMPARE(page->guitabCorrect()->string6ELow(), QString("U"));
        QCOMPARE(page->guitabYourAnswer()->isHidden(), correct);
        QCOMPARE(page->label("guitabYourAnswerLabel")->isHidden(), correct);
        if (!correct) {
            QCOMPARE(page->label("guitabYourAnswerLabel")->text(), QString("Your Answer"));
            QCOMPARE(page->guitabYourAnswer()->string1EHigh(), QString("P3"));
        }
    }

    // showImagesPage leaves the frame without a layout until a direction is chosen. A 120 by 80
    // pixmap at a device pixel ratio of 2 gives a picture with a minimum size of 60 by 40, and the
    // spacer follows it.
    void imagesPage()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showImagesPage();
        QVERIFY(!page->imagesFrame()->layout());
        page->setImagesVertical();
        QPixmap dense(120, 80);
        dense.fill(Qt::red);
        dense.setDevicePixelRatio(2.0);
        page->addImage(dense, QString());
        page->addImageSpacer();
        QBoxLayout *layout = qobject_cast<QBoxLayout *>(page->imagesFrame()->layout());
        QVERIFY(layout);
        QCOMPARE(layout->count(), 2);
        auto *picture = qobject_cast<TLabelWidget *>(layout->itemAt(0)->widget());
        QVERIFY(picture);
        QCOMPARE(picture->minimumSize(), QSize(60, 40));
        QVERIFY(layout->itemAt(1)->spacerItem());

        // Showing the page again starts a new two-item layout, whose first item is a label with
        // the caption given to addImage. The empty text passed to addImageCaption does not replace
        // that caption, but its centre alignment applies.
        page->showImagesPage();
        page->setImagesHorizontal();
        QPixmap plain(30, 20);
        plain.fill(Qt::blue);
        page->addImage(plain, "A trill");
        page->addImageCaption(QString(), Qt::AlignCenter);
        layout = qobject_cast<QBoxLayout *>(page->imagesFrame()->layout());
        QCOMPARE(layout->count(), 2);
        auto *caption = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
        QCOMPARE(caption->text(), QString("A trill"));
        QCOMPARE(caption->alignment(), Qt::AlignCenter);
    }

    // retranslate puts back the texts the form was built with. That means the incorrect heading
    // even for this right answer, the default Continue text on both buttons, and placeholder texts
    // on the labels the code had filled.
    void retranslatePutsBackFormTexts()
    {
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->setContinueText("Run again");
        page->setScoreOneMessage("filled");
        page->showTwoScorePage();
        page->setScoreTwoCaptions("A", "B");
        page->retranslate();
        QCOMPARE(page->label("correctText")->text(), QString("Incorrect Answer"));
        QCOMPARE(page->continueButton()->text(), QString("&Continue"));
        QCOMPARE(page->findChild<QPushButton *>("btnYesMobile")->text(), QString("&Continue"));
        QCOMPARE(page->label("scoreOneMessage")->text(), QString("scoreOneMessage"));
        QCOMPARE(page->label("scoreTwoTopCaption")->text(), QString("scoreTwoTopCaption"));
        QCOMPARE(page->label("guitabCorrectLabel")->text(), QString("TextLabel"));
    }

    // setContinueText changes the button text, while the shortcut is Y even with the new text. A
    // click emits finished with 1.
    void continueEndsThePage()
    {
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->setContinueText("Run again");
        QCOMPARE(page->continueButton()->text(), QString("Run again"));
        QCOMPARE(page->continueButton()->shortcut(), QKeySequence("Y"));
        QSignalSpy finished(page, &TResultPageMobile::finished);
        page->continueButton()->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
    }

    void spaceBlockedOnContinue_data()
    {
        QTest::addColumn<bool>("block");
        QTest::newRow("blocked for drills answered with Space") << true;
        QTest::newRow("free otherwise") << false;
    }

    // The page must be shown for the key to reach its button. With Space marked as drill input,
    // pressing Space on Continue does not finish the page.
    void spaceBlockedOnContinue()
    {
        QFETCH(bool, block);
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->setSpaceIsInput(block);
        page->show();
        QSignalSpy finished(page, &TResultPageMobile::finished);
        QTest::keyClick(page->continueButton(), Qt::Key_Space);
        QCOMPARE(finished.count(), block ? 0 : 1);
        page->hide();
    }

    void drillInformationBehindThePassword_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("password accepted") << true;
        QTest::newRow("password refused") << false;
    }

    // Only one of the two key presses reaches the password prompt, and the drill information is
    // shown only when the prompt accepts. The hook is cleared before the asserts, so no later test
    // calls a lambda whose captured locals are gone.
    void drillInformationBehindThePassword()
    {
        QFETCH(bool, accepted);
        struct InfoDrill : AnswerDrill
        {
            InfoDrill() : AnswerDrill(false) {}
            void showDrillInfo(QWidget *) override { ++shown; }
            int shown = 0;
        } drill;
        int asked = 0;
        frameworkhooks::setDrillInfoPasswordPrompt([&](QWidget *) {
            ++asked;
            return accepted;
        });
        TResultForm *page = freshPage(&drill);
        QTest::keyClick(page, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(page, Qt::Key_F12, Qt::ControlModifier);
        frameworkhooks::setDrillInfoPasswordPrompt(nullptr);
        QCOMPARE(asked, 1);
        QCOMPARE(drill.shown, accepted ? 1 : 0);
    }

    void scoreTwoStretch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::newRow("1") << 1 << 2 << 1;
        QTest::newRow("2") << 2 << 1 << 2;
        QTest::newRow("other") << 7 << 0 << 0;
    }

    // Mode 1 weights the upper score 2 to 1 and mode 2 weights the lower one 1 to 2; any other
    // mode leaves both stretches at 0.
    void scoreTwoStretch()
    {
        QFETCH(int, mode);
        QFETCH(int, upper);
        QFETCH(int, lower);
        AnswerDrill drill(true);
        TResultForm *page = freshPage(&drill);
        page->setScoreTwoStretch(mode);
        auto *box = qobject_cast<QBoxLayout *>(page->findChild<QFrame *>("pageTwoScoreFrame")->layout());
        QCOMPARE(box->stretch(box->indexOf(page->scoreTwoTop())), upper);
        QCOMPARE(box->stretch(box->indexOf(page->scoreTwoBottom())), lower);
    }

    // With one staff, each score holds one part in one bar, justified in the middle, and the top
    // part has something to play. The two-staff call gives each score two parts, the second in
    // bass clef.
    void scoreTwoNotes()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showTwoScorePage();
        page->setScoreTwoNotes(notes({60, 64, 67}), notes({60, 63, 67}), TKeySignature(0, true),
                               TClefTypeClass::ctNone, TTimeSigClass::ts44);
        for (TNotation *n : {page->scoreTwoTop(), page->scoreTwoBottom()}) {
            QCOMPARE(n->score()->partCount(), 1);
            QCOMPARE(n->score()->barCount(), 1);
            QCOMPARE(n->score()->justified, int(TNotationScore::jSingleMiddle));
        }
        QCOMPARE(page->scoreTwoTop()->score()->part(0)->playString(0).isEmpty(), false);
        page->setScoreTwoNotesTwoStaves(notes({72}), notes({48}), notes({72}), notes({50}), TKeySignature(2, true),
                                        TTimeSigClass::ts44);
        QCOMPARE(page->scoreTwoTop()->score()->partCount(), 2);
        QCOMPARE(page->scoreTwoBottom()->score()->part(1)->clefType, int(TClefTypeClass::ctBass));
    }

    // The tally over a tapping answer: each count is followed by its marker with room between them,
    // whatever font the page gives the tally, and the label is wide enough for the last marker.
    void tapTallyKeepsClearOfTheDigits_data()
    {
        QTest::addColumn<QString>("labelFont");
        QTest::addColumn<QList<int>>("counts");
        // There is one count per kind of tap result, and each non-zero count should get a marker.
        // So "two" draws 2 markers (for 1 and 10) and "every" draws 6.
        const QList<int> two{0, 1, 0, 0, 0, 10, 0};
        const QList<int> every{0, 12, 3, 2, 1, 10, 4};
        QTest::newRow("in time and missed") << QString() << two;
        QTest::newRow("every result") << QString() << every;
        QTest::newRow("in time and missed, large tally font") << QString("font: 30px;") << two;
        QTest::newRow("every result, small tally font") << QString("font: 10px;") << every;
    }

    // Sets the tally and forces the tally label's font. It then shows the page so it lays out and
    // paints, and measures a grab of the label with tallyColumns.
    void tapTallyKeepsClearOfTheDigits()
    {
        QFETCH(QString, labelFont);
        QFETCH(QList<int>, counts);
        velnor::test::SettingsScope settings;
        silence(settings);
        installTapColours();
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showOneScorePage(TTimeSigClass::ts44, 0, QString(), QString());
        page->addScoreOnePart(QStringLiteral("Question"), notes({60, 62, 64, 65}), TClefTypeClass::ctTreble,
                              TKeySignature(0, true), 5);
        TTapCounts tally;
        int items = 0;
        for (int i = 0; i < counts.size(); ++i) {
            tally.counts[i] = counts.at(i);
            items += counts.at(i) > 0 ? 1 : 0;
        }
        page->setScoreOneTaps({}, tally);
        QLabel *label = page->label("scoreOneTapCounts");
        // A style-sheet font overrides the font the page gives the label. It is cleared after the
        // grab so it does not stay on the shared page.
        label->setStyleSheet(labelFont);
        page->prepareToShow();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        // The first paint sets the label's minimum width; the layout then makes room for it.
        label->grab();
        QApplication::processEvents();
        page->adjustSize();
        QApplication::processEvents();
        const TallyColumns columns = tallyColumns(label->grab().toImage());
        label->setStyleSheet(QString());
        page->hide();

        QCOMPARE(columns.markers.size(), items);
        for (const auto &run : columns.markers) {
            // The last marker column must lie before the label's final column, or the marker would
            // be clipped.
            QVERIFY2(run.second < label->width() - 1, "marker cut off by the label");
            // The column just left of each marker holds no text, so a count never touches its
            // marker.
            QVERIFY2(run.first > 0 && columns.text.at(run.first - 1) == false,
                     qPrintable(QString("text touches the marker at %1..%2").arg(run.first).arg(run.second)));
            // No text may fall within the marker or in the one column after it.
            for (int x = run.first; x <= qMin(run.second + 1, columns.text.size() - 1); ++x)
                QVERIFY2(!columns.text.at(x), qPrintable(QString("text under the marker at column %1").arg(x)));
            // The marker follows its count.
            bool textBefore = false;
            // Some text must lie in the 20 columns before each marker: the count that the marker
            // follows.
            for (int x = qMax(0, run.first - 20); x < run.first; ++x)
                textBefore = textBefore || columns.text.at(x);
            QVERIFY(textBefore);
        }
    }

    // The message under the scores is shown whole, without scrolling, in the result window that hosts
    // the page, as a wrong barline answer shows it: one score without captions, of one staff or of two
    // (question and answer), and a message of one line or of two that wrap. A frame taller than the
    // screen scrolls instead, and the window stays on the screen.
    void scoreMessageShownWhole_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("twoStaves");
        QTest::addColumn<bool>("fits");
        const QString barlines =
            QStringLiteral("The barlines you have added do not match.\n3 question bars, 1 answer bars, 2 mismatches.");
        // The barline message is two lines. The last row joins twelve copies of it, giving a frame
        // taller than the screen.
        QTest::newRow("one line, two staves") << QStringLiteral("Look at bar two.") << true << true;
        QTest::newRow("wrong barlines, one staff") << barlines << false << true;
        QTest::newRow("taller than the screen") << QVector<QString>(12, barlines).toList().join('\n') << true << false;
    }

    // The page is parented to a shown drill window and set up without captions, icons or a bottom
    // score. execute then moves it into the result window, where a zero-time timer measures the
    // label once the window has laid out and ends the run with finish(1).
    void scoreMessageShownWhole()
    {
        QFETCH(QString, message);
        QFETCH(bool, twoStaves);
        QFETCH(bool, fits);
        velnor::test::SettingsScope settings;
        silence(settings);
        // The page lies in the drill window until the result window takes it.
        QWidget drillWindow;
        drillWindow.resize(800, 560);
        drillWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drillWindow));
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->setParent(&drillWindow);
        page->showTwoScorePage();
        page->showScoreTwoBottom(false);
        page->showScoreTwoCaptions(false);
        page->showScoreTwoIcons(false);
        if (twoStaves)
            page->setScoreTwoNotesTwoStaves(notes({72, 74, 76, 77}), notes({48, 50}), notes({72, 74, 76, 77}),
                                            notes({48, 50}), TKeySignature(0, true), TTimeSigClass::ts44);
        else
            page->setScoreTwoNotes(notes({72, 74, 76, 77}), notes({72, 74, 75, 77}), TKeySignature(0, true),
                                   TClefTypeClass::ctTreble, TTimeSigClass::ts44);
        page->setScoreTwoBottomMessage(message);
        page->prepareToShow();

        QLabel *label = page->label("scoreTwoMessageBottom");
        auto *scroll = page->findChild<QScrollArea *>("scoreTwoScroll");
        QVERIFY(scroll);
        QRect shown;
        QRect window;
        int needed = 0;
        bool scrollBar = false;
        // The timer fires inside the event loop that execute runs, so the measurements are taken
        // while the window is open.
        QTimer::singleShot(0, page, [&]() {
            QApplication::processEvents();
            shown = QRect(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
            // heightForWidth gives the height the wrapped message needs at its present width, and
            // the label must be at least that tall.
            needed = label->heightForWidth(label->width());
            scrollBar = scroll->verticalScrollBar()->isVisible();
            window = page->window()->frameGeometry();
            page->finish(1);
        });
        QVERIFY(TResultDesktopForm::execute(QStringLiteral(" "), page, false, &drillWindow));
        QVERIFY(!page->parent());
        QVERIFY(shown.height() >= needed);
        // Even for the oversized frame, the result window stays within the screen's available
        // area.
        QVERIFY(page->screen()->availableGeometry().contains(window));
        if (fits) {
            QVERIFY2(scroll->viewport()->rect().contains(shown),
                     qPrintable(QString("message at %1,%2 %3x%4 in a viewport of %5x%6")
                                    .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                    .arg(scroll->viewport()->width()).arg(scroll->viewport()->height())));
            QVERIFY(!scrollBar);
        } else {
            QVERIFY(scrollBar);
        }

        // The next answer's pages are not sized by this one's frame.
        AnswerDrill next(true);
        freshPage(&next);
        QCOMPARE(scroll->minimumHeight(), 0);
    }

    // The one-score captions are what the laid-out score draws beside each staff.
    void scoreOneCaptionsSurviveLayout()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showOneScorePage(TTimeSigClass::ts44, 0, QString(), QString());
        page->addScoreOnePart(QStringLiteral("Question"), notes({60, 62}), TClefTypeClass::ctTreble,
                              TKeySignature(0, true), 5);
        TNotationScore *score = page->scoreOne()->score();
        page->addScoreOnePartCopy(QStringLiteral("Your Answer"), score->part(0));
        page->scoreOne()->refresh();
        QCOMPARE(score->partCount(), 2);
        QCOMPARE(score->part(0)->nameLabel.text, QStringLiteral("Question"));
        QCOMPARE(score->part(1)->nameLabel.text, QStringLiteral("Your Answer"));
    }
};

class TstResultReplay : public QObject
{
    Q_OBJECT
private slots:
    void sourcePriority_data()
    {
        // Bits of what is registered: 1 media, 2 MIDI, 4 sound bytes, 8 note list, 16 score.
        QTest::addColumn<int>("registered");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("expected");
        using P = TResultPageMobile;
        // Sources rank media, then MIDI, sound bytes, note list and score. Each row after the
        // second drops the top source of the one above it: 30 lacks media so MIDI wins, and 24
        // leaves only notes and score. The last two rows show the correct answer using the
        // question's media or sound.
        QTest::newRow("nothing") << 0 << int(P::QuestionRole) << int(P::NoSource);
        QTest::newRow("everything: media first") << 31 << int(P::QuestionRole) << int(P::MediaSource);
        QTest::newRow("MIDI before sound") << 30 << int(P::QuestionRole) << int(P::MidiSource);
        QTest::newRow("sound before notes") << 28 << int(P::QuestionRole) << int(P::SoundSource);
        QTest::newRow("notes before the score") << 24 << int(P::UserAnswerRole) << int(P::NotesSource);
        QTest::newRow("the score last") << 16 << int(P::UserAnswerRole) << int(P::ScoreSource);
        QTest::newRow("correct answer plays the question's media") << 1 << int(P::CorrectAnswerRole)
                                                                   << int(P::MediaSource);
        QTest::newRow("correct answer plays the question's sound") << 4 << int(P::CorrectAnswerRole)
                                                                   << int(P::SoundSource);
    }

    // Each set bit registers its source for every role the call accepts. At the end the page is
    // bound to no drill, so the registrations made here, including the media pointer, do not stay
    // on the shared page.
    void sourcePriority()
    {
        QFETCH(int, registered);
        QFETCH(int, role);
        QFETCH(int, expected);
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        TSMF midi;
        const TMidiPlayNoteList list = notes({60, 62});
        TContentExtract *media = reinterpret_cast<TContentExtract *>(&midi); // never dereferenced here
        if (registered & 1) {
            page->setQuestionMedia(media);
            page->setUserAnswerMedia(media);
        }
        if (registered & 2)
            page->setPlaybackMidi(&midi, &midi, &midi, false);
        if (registered & 4)
            page->setPlaybackSoundData("user", "question");
        if (registered & 8)
            page->setPlaybackNotes(&list, &list, &list);
        if (registered & 16) {
            page->setQuestionNotation(page->scoreOne(), -1);
            page->setUserAnswerNotation(page->scoreOne(), -1);
            page->setCorrectAnswerNotation(page->scoreOne(), -1);
        }
        QCOMPARE(int(page->replaySource(TResultPageMobile::Role(role))), expected);
        freshPage(nullptr);
    }

    void clickRoles_data()
    {
        QTest::addColumn<QString>("registration");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("expected");
        using P = TResultPageMobile;
        // One score, three roles on parts 0, 1 and 2.
        QTest::newRow("parts: part 1 is the correct answer") << "parts" << 1 << 0 << int(P::CorrectAnswerRole);
        QTest::newRow("parts: part 2 is your answer") << "parts" << 2 << 0 << int(P::UserAnswerRole);
        QTest::newRow("parts: part 0 is the question") << "parts" << 0 << 3 << int(P::QuestionRole);
        QTest::newRow("parts: part 5 plays nothing") << "parts" << 5 << 0 << -1;
        // A registration with part -1 answers for any part and bar of that score. A bar
        // registration matches by bar whatever the part. A click on a score that has nothing
        // registered plays nothing.
        QTest::newRow("all: any part plays the role") << "all" << 3 << 2 << int(P::QuestionRole);
        QTest::newRow("bars: bar 1 is your answer") << "bars" << 0 << 1 << int(P::UserAnswerRole);
        QTest::newRow("bars: bar 0 is the question") << "bars" << 2 << 0 << int(P::QuestionRole);
        QTest::newRow("bars: another bar plays nothing") << "bars" << 0 << 4 << -1;
        QTest::newRow("another score plays nothing") << "other" << 0 << 0 << -1;
    }

    // Registers roles on scoreOne by part, for all parts, by bar, or only on a different score. It
    // then asks which role a click at the given part and bar plays, with -1 meaning none.
    void clickRoles()
    {
        QFETCH(QString, registration);
        QFETCH(int, part);
        QFETCH(int, bar);
        QFETCH(int, expected);
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        TNotation *score = page->scoreOne();
        if (registration == "parts") {
            page->setQuestionNotation(score, 0);
            page->setCorrectAnswerNotation(score, 1);
            page->setUserAnswerNotation(score, 2);
        } else if (registration == "all") {
            page->setQuestionNotation(score, -1);
        } else if (registration == "bars") {
            page->setQuestionNotationBar(score, 0);
            page->setUserAnswerNotationBar(score, 1);
        } else {
            page->setQuestionNotation(page->scoreTwoTop(), -1);
        }
        QCOMPARE(page->roleForClick(score, part, bar), expected);
    }

    // Registering for all parts makes the score play everything and select-to-play on click. A
    // part number sets part playing, and a bar number sets measure playing.
    void registrationSetsPlayMode()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->setQuestionNotation(page->scoreTwoTop(), -1);
        QCOMPARE(page->scoreTwoTop()->score()->playMode, int(slAll));
        QCOMPARE(page->scoreTwoTop()->score()->mouseMode(), int(mmSelectToPlay));
        page->setUserAnswerNotation(page->scoreTwoBottom(), 0);
        QCOMPARE(page->scoreTwoBottom()->score()->playMode, int(slPart));
        page->setCorrectAnswerNotationBar(page->scoreOne(), 2);
        QCOMPARE(page->scoreOne()->score()->playMode, int(slMeasure));
    }

    // The page does not keep the score alive; once the score is deleted, the question falls back
    // to no source.
    void deletedScoreNeverAnswers()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        auto *temporary = new TNotation;
        page->setQuestionNotation(temporary, -1);
        QCOMPARE(page->replaySource(TResultPageMobile::QuestionRole), TResultPageMobile::ScoreSource);
        delete temporary;
        QCOMPARE(page->replaySource(TResultPageMobile::QuestionRole), TResultPageMobile::NoSource);
    }

    // A null argument keeps that role's earlier list, so after the second call the user's answer
    // and the correct answer still hold three notes and the question one. Calling
    // setPlaybackNotes, even with all nulls, clears the MIDI tempo flag that setPlaybackMidi set
    // with true. Play strings replace the lists: three note names give three notes and an empty
    // string gives none.
    void notesKeepAndReplace()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        const TMidiPlayNoteList first = notes({60, 62, 64});
        const TMidiPlayNoteList second = notes({67});
        page->setPlaybackNotes(&first, &first, &first);
        page->setPlaybackNotes(nullptr, &second, nullptr);
        QCOMPARE(page->roleNotes(TResultPageMobile::UserAnswerRole).size(), 3);
        QCOMPARE(page->roleNotes(TResultPageMobile::QuestionRole).size(), 1);
        QCOMPARE(page->roleNotes(TResultPageMobile::CorrectAnswerRole).size(), 3);
        TSMF midi;
        page->setPlaybackMidi(nullptr, &midi, nullptr, true);
        QVERIFY(page->midiTakesTempo());
        page->setPlaybackNotes(nullptr, nullptr, nullptr);
        QVERIFY(!page->midiTakesTempo());
        page->setPlaybackPlayStrings("C D E", QString(), "G");
        QCOMPARE(page->roleNotes(TResultPageMobile::UserAnswerRole).size(), 3);
        QVERIFY(page->roleNotes(TResultPageMobile::QuestionRole).isEmpty());
        QCOMPARE(page->roleNotes(TResultPageMobile::CorrectAnswerRole).size(), 1);
    }

    void scoreFollowsTheReplay_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("start");
        // Two parts of three 4/4 bars: a bar is 9600 ticks long.
        QTest::newRow("all parts from the start") << -1 << -1 << 0 << 1 << 0;
        QTest::newRow("part 1") << 1 << -1 << 1 << 1 << 0;
        // Bar 2 starts at 2 × 9600 = 19200 ticks.
        QTest::newRow("bar 2 of all parts") << -1 << 2 << 0 << 1 << 19200;
    }

    // The score holds the twelve notes as three bars in each of two parts, and the user's answer
    // is registered by part or by bar. Playing it moves the score's play range and start even
    // though the note list is the chosen source.
    void scoreFollowsTheReplay()
    {
        QFETCH(int, part);
        QFETCH(int, bar);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, start);
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        page->showOneScorePage(TTimeSigClass::ts44, 0, QString(), QString());
        const TMidiPlayNoteList line = notes({60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79});
        page->addScoreOnePart("Upper", line, TClefTypeClass::ctTreble, TKeySignature(), 5);
        page->addScoreOnePart("Lower", line, TClefTypeClass::ctTreble, TKeySignature(), 5);
        TNotationScore *score = page->scoreOne()->score();
        QCOMPARE(score->partCount(), 2);
        QCOMPARE(score->barCount(), 3);
        QCOMPARE(score->part(0)->nameLabel.text, QString("Upper"));
        if (bar >= 0)
            page->setUserAnswerNotationBar(page->scoreOne(), bar);
        else
            page->setUserAnswerNotation(page->scoreOne(), part);
        // A note list comes first; the score still takes the part range and start.
        page->setPlaybackNotes(&line, nullptr, nullptr);
        QCOMPARE(page->replaySource(TResultPageMobile::UserAnswerRole), TResultPageMobile::NotesSource);
        page->playRole(TResultPageMobile::UserAnswerRole);
        QCOMPARE(score->playFirstPart(), first);
        QCOMPARE(score->playLastPart(), last);
        QCOMPARE(score->playStartOffset(), start);
        // Stops the playback that playRole started, before the next test runs.
        TAudioSystem::instance()->stopAll();
    }

    // The option shows checked when asked for, and registering sound data hides and unchecks it.
    void metronomeOption()
    {
        AnswerDrill drill(false);
        TResultForm *page = freshPage(&drill);
        auto *metronome = page->findChild<QCheckBox *>("playMetronome");
        page->showMetronomeOption(true);
        QVERIFY(metronome->isChecked());
        QVERIFY(!metronome->isHidden());
        page->setPlaybackSoundData("a", "b");
        QVERIFY(!metronome->isChecked());
        QVERIFY(metronome->isHidden());
    }
};

// The feedback sound goes to the null wave output (the test's resources hold a short tone under the
// names the settings give the right and wrong sounds).
class TstResultFeedbackSound : public QObject
{
    Q_OBJECT
private slots:
    void feedback_data()
    {
        QTest::addColumn<bool>("correct");
        QTest::addColumn<bool>("later");
        QTest::addColumn<bool>("feedbackOn");
        QTest::addColumn<bool>("effectsOn");
        QTest::addColumn<bool>("plays");
        // Feedback plays for a right or a wrong answer. It stays silent when the teacher assesses
        // later, when the page was told not to play, and when the right and wrong sound effects
        // are off.
        QTest::newRow("right answer") << true << false << true << true << true;
        QTest::newRow("wrong answer") << false << false << true << true << true;
        QTest::newRow("awaits the teacher: silent") << false << true << true << true << false;
        QTest::newRow("retry dialog played it already") << false << false << false << true << false;
        QTest::newRow("sounds switched off") << true << false << true << false << false;
    }

    // Output goes to the null wave device, with one right and one wrong sound configured. Audio is
    // stopped first, so isWavePlaying reflects only what prepareToShow started.
    void feedback()
    {
        QFETCH(bool, correct);
        QFETCH(bool, later);
        QFETCH(bool, feedbackOn);
        QFETCH(bool, effectsOn);
        QFETCH(bool, plays);
        velnor::test::SettingsScope settings;
        settings->waveOutputDevice = QStringLiteral("Null Output");
        settings->currentWaveOutputDevice = QStringLiteral("Null Output");
        settings->rightSoundCount = 1;
        settings->wrongSoundCount = 1;
        settings->setSoundEffect(TProgramSettings::seCorrect, effectsOn);
        settings->setSoundEffect(TProgramSettings::seIncorrect, effectsOn);
        TAudioSystem *audio = TAudioSystem::instance();
        audio->stopAll();
        AnswerDrill drill(correct, later);
        TResultForm *page = freshPage(&drill);
        page->showMessagePage("Message", Qt::AlignLeft);
        page->setPlayFeedbackSound(feedbackOn);
        page->prepareToShow();
        QCOMPARE(audio->isWavePlaying(), plays);
        // Continue stops it.
        page->continueButton()->click();
        QVERIFY(!audio->isWavePlaying());
    }
};

VELNOR_TEST_CLASS(TstResultPage);
VELNOR_TEST_CLASS(TstResultFeedbackSound);
VELNOR_TEST_CLASS(TstResultReplay);
#include "tst_resultpage.moc"
