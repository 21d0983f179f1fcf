/*
 * Builds the result page shown after an answer: a heading with a tick or cross and the verdict, a
 * stack of five built-in pages, continue and replay buttons, and an options row kept hidden. The
 * five pages are message, one score, two scores, images and guitar symbols, and a drill may add a
 * page of its own. setDrill resets all per-answer state. The drill then picks and fills one page
 * through the show and set calls, and prepareToShow, called last, sets the verdict, plays the
 * answer sound and sizes the page. The two-score page sits in a scroll area that ignores its
 * contents, so fitScoreTwoScroll sizes it to the frame's height within the screen, zooming the
 * scores out when allowed. TResultForm keeps one shared window through a static QPointer.
 */
#include "runtime/question/resultpage.h"

#include "core/programsettings.h"
#include "guitartab/guitartab.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "soundmidi/tapitem.h"
#include "sound/midiplay.h"
#include "topicsframework/drill.h"
#include "topicsframework/drillrecords.h"
#include "ui/uiutils.h"
#include "ui/velnorform.h"
#include "uiwidgets/tlabelwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Selectors match the page's dynamic properties mobile, correct and scoreTwoCaptionSmall. A
// changed property only takes effect once the affected widget is repolished, which is why repolish
// is called after setProperty.
const char *const pageStyleSheet = R"([mobile=true] #resultFrame { border: 4px solid black; border-radius: 10px; background-color: white; padding: 9px; }
[mobile=false] #resultFrame { border: 0px; border-radius: 0px; background-color: white; padding: 9px; }
#titleFrame { padding: 0px 5px; }
[mobile=true] #imageTickCross { background: transparent; min-width: 113px; min-height: 113px; padding-right: 20px; }
[mobile=false] #imageTickCross { background: transparent; min-width: 64px; min-height: 64px; padding-right: 20px; }
#correctText { font: bold 36px; color: red; }
[mobile=true][correct=true] #correctText { color: green; }
[mobile=false][correct=true] #correctText { color: #66CC00; }
#divider { background: transparent; background-position: center; background-repeat: no-repeat; background-image: url(:/images/horizontaldividergradientbar_down.png); min-width: 647px; min-height: 17px; }
#btnYesMobile { min-width: 300px; margin: 25px 0px; }
#btnYesDesktop { min-width: 150px; }
#pageTwoScoreFrame { background-color: white; padding: 0px 40px; }
#scoreTwoTopIcon, #guitabCorrectIcon, #scoreTwoBottomIcon, #guitabYourAnswerIcon { background: transparent; min-width: 43px; min-height: 38px; }
[scoreTwoCaptionSmall=true] #scoreTwoTopIcon, [scoreTwoCaptionSmall=true] #scoreTwoBottomIcon { min-width: 25px; min-height: 22px; }
#scoreTwoTopCaption, #scoreTwoBottomCaption, #guitabCorrectLabel, #guitabYourAnswerLabel { font: bold 24px; }
[scoreTwoCaptionSmall=true] #scoreTwoTopCaption, [scoreTwoCaptionSmall=true] #scoreTwoBottomCaption, #scoreOneMessage, #scoreOneTapCounts { font: 16px; }
#scoreOneMessageBottom, #scoreTwoMessageBottom { font: bold 24px; padding-top: 20px; padding-bottom: 20px; }
#customWidgetCaption { padding: 0px 40px; font: bold 24px; }
#pageImages QLabel { font: 36px; }
[mobile="false"] #pageImages QLabel { font-size: 18px; }
#pageImagesFrame { padding: 0px 40px; }
#pageMessage QLabel { font: 24px; }
#btnPlayQuestion, #btnPlayCorrectAnswer, #btnPlayUserAnswer { min-width: 120px; }
)";

// The QPointer becomes null when the shared form is deleted, and the form's destructor also clears
// it.
QPointer<TResultForm> &sharedInstance()
{
    static QPointer<TResultForm> form;
    return form;
}

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

// Icons are drawn without a frame; the style sheet gives them their minimum sizes.
TLabelWidget *newIcon(QWidget *parent, const char *name)
{
    auto *icon = named(new TLabelWidget(parent), name);
    icon->setFrameShape(QFrame::NoFrame);
    return icon;
}

TNotation *newScore(QWidget *parent, const char *name)
{
    auto *score = named(new TNotation(parent), name);
    score->setFrameShape(QFrame::NoFrame);
    return score;
}

QPushButton *newBlankButton(QWidget *parent, const char *name)
{
    auto *button = named(new QPushButton(parent), name);
    button->setProperty("style", QStringLiteral("btnBlank"));
    return button;
}

// Continue buttons are default and auto-default, so Enter activates the one that has focus.
QPushButton *newContinueButton(QWidget *parent, const char *name)
{
    auto *button = named(new QPushButton(parent), name);
    button->setAutoDefault(true);
    button->setDefault(true);
    button->setProperty("style", QStringLiteral("btnSubmit"));
    button->setProperty("no-add-image", true);
    return button;
}

// Unpolishing and polishing again makes the style re-read property selectors for this widget.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// The score's notation reset with every setting back to its default, scrolled to the top.
void resetScore(TNotation *notation)
{
    notation->score()->reset();
    notation->horizontalScrollBar()->setValue(0);
    notation->verticalScrollBar()->setValue(0);
}

void setJustification(TNotationScore *score, int justification)
{
    score->justified = justification;
}

// The room above the bass staff of a grand staff, beyond the treble's notes.
constexpr int grandStaffGap = 22;

void prepareTwoScore(TNotation *notation)
{
    // prepareTwoScore starts from a fully reset score, then zeroes margins so each score takes
    // little more than its notes' height, with a 4-pixel measure margin on top. Playback does not
    // follow the score's tempo.
    resetScore(notation);
    TNotationScore *score = notation->score();
    score->setMargin(0);
    score->measureMarginBottom = 0;
    score->measureMarginTop = 4;
    score->measureMinimumAbove = 0;
    score->measureMinimumBelow = 0;
    score->systemMarginBottom = 0;
    score->systemMarginTop = 0;
    score->playUseScoreTempo = false;
}

// The clef for a part: the given one, or for "none" (4) the one that suits the notes best.
int partClef(int clefType, const TMidiPlayNoteList &notes)
{
    if (clefType != TClefTypeClass::ctNone)
        return clefType;
    const int best = bestClefForNotes(notes);
    // When even the notes suggest no clef, treble is used.
    return best == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : best;
}

void deleteLayoutItems(QLayout *layout)
{
    // Only layout items are deleted here; a widget item's widget survives. showImagesPage deletes
    // those widgets itself.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Construction and binding

TResultPageMobile::TResultPageMobile(QWidget *parent) : QWidget(parent)
{
    // The three built-in scores report clicks to notation_clicked. The mobile continue button
    // starts hidden, and the desktop one ends the page through btnYes_clicked. setDrill(nullptr)
    // puts every per-answer field in its starting state.
    buildWidgets();
    clearMobileProperty(this);
    for (TNotation *notation : {m_scoreOne, m_scoreTwoTop, m_scoreTwoBottom})
        connectScoreClicks(notation);
    m_btnYesMobile->hide();
    connect(m_btnYesDesktop, &QPushButton::clicked, this, &TResultPageMobile::btnYes_clicked);
    setDrill(nullptr);
}

TResultPageMobile::~TResultPageMobile() = default;

void TResultPageMobile::buildWidgets()
{
    setObjectName(QStringLiteral("TResultPageMobile"));
    resize(825, 523);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QString::fromLatin1(pageStyleSheet));
    // The properties start as false so the [mobile=false] and similar selectors match from the
    // first polish.
    for (const char *property : {"scoreTwoCaptionSmall", "imagesCaptionSmall", "correct", "mobile"})
        setProperty(property, false);

    auto *grid = named(new QGridLayout(this), "gridLayout");
    m_resultFrame = named(new QFrame(this), "resultFrame");
    m_resultFrame->setFrameShape(QFrame::StyledPanel);
    m_resultFrame->setFrameShadow(QFrame::Raised);
    m_resultFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_resultFrame, 1, 0);
    auto *frameColumn = named(new QVBoxLayout(m_resultFrame), "verticalLayout_2");
    frameColumn->setContentsMargins(0, 0, 0, 0);

    // Heading
    auto *titleFrame = named(new QFrame(m_resultFrame), "titleFrame");
    titleFrame->setFrameShape(QFrame::NoFrame);
    titleFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *titleColumn = named(new QVBoxLayout(titleFrame), "verticalLayout_3");
    auto *titleRow = named(new QHBoxLayout(), "horizontalLayout");
    const QMargins tm = titleRow->contentsMargins();
    titleRow->setContentsMargins(0, tm.top(), 0, 0);
    m_imageTickCross = newIcon(titleFrame, "imageTickCross");
    m_imageTickCross->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    titleRow->addWidget(m_imageTickCross);
    m_correctText = newLabel(titleFrame, "correctText");
    QFont bold = m_correctText->font();
    bold.setBold(true);
    bold.setWeight(75);
    m_correctText->setFont(bold);
    m_correctText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(m_correctText);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnYesMobile = newContinueButton(titleFrame, "btnYesMobile");
    titleRow->addWidget(m_btnYesMobile);
    titleColumn->addLayout(titleRow);
    m_divider = newLabel(titleFrame, "divider");
    m_divider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    titleColumn->addWidget(m_divider);
    frameColumn->addWidget(titleFrame);

    // Content pages
    auto *topWidget = named(new QWidget(m_resultFrame), "topWidget");
    topWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    topWidget->setMinimumSize(400, 340);
    auto *topRow = named(new QHBoxLayout(topWidget), "hboxLayout");
    auto *correctPagesWidget = named(new QWidget(topWidget), "correctPagesWidget");
    correctPagesWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *pagesBox = named(new QVBoxLayout(correctPagesWidget), "_3");
    m_pages = named(new QStackedWidget(correctPagesWidget), "pages");
    pagesBox->addWidget(m_pages);
    topRow->addWidget(correctPagesWidget);
    frameColumn->addWidget(topWidget);

    // 0 message
    auto *pageMessage = named(new QWidget(), "pageMessage");
    auto *messageGrid = named(new QGridLayout(pageMessage), "gridLayout_2");
    m_messageText = newLabel(pageMessage, "messageText");
    m_messageText->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_messageText->setWordWrap(true);
    messageGrid->addWidget(m_messageText, 0, 0);
    auto *playRow = named(new QHBoxLayout(), "horizontalLayout_5");
    playRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnPlayQuestion = newBlankButton(pageMessage, "btnPlayQuestion");
    m_btnPlayCorrectAnswer = newBlankButton(pageMessage, "btnPlayCorrectAnswer");
    m_btnPlayUserAnswer = newBlankButton(pageMessage, "btnPlayUserAnswer");
    playRow->addWidget(m_btnPlayQuestion);
    playRow->addWidget(m_btnPlayCorrectAnswer);
    playRow->addWidget(m_btnPlayUserAnswer);
    playRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    messageGrid->addLayout(playRow, 1, 0);
    m_pages->addWidget(pageMessage);

    // 1 one score
    auto *pageOneScore = named(new QWidget(), "pageOneScore");
    auto *oneColumn = named(new QVBoxLayout(pageOneScore), "verticalLayout_7");
    oneColumn->setSpacing(0);
    auto *oneMessageWidget = named(new QWidget(pageOneScore), "scoreOneMessageWidget");
    auto *oneMessageRow = named(new QHBoxLayout(oneMessageWidget), "horizontalLayout_7");
    oneMessageRow->setSpacing(20);
    oneMessageRow->setContentsMargins(0, 0, 10, 0);
    m_scoreOneMessage = newLabel(oneMessageWidget, "scoreOneMessage");
    m_scoreOneMessage->setWordWrap(true);
    m_scoreOneTapCounts = newLabel(oneMessageWidget, "scoreOneTapCounts");
    oneMessageRow->addWidget(m_scoreOneMessage, 1);
    oneMessageRow->addWidget(m_scoreOneTapCounts);
    oneColumn->addWidget(oneMessageWidget);
    m_scoreOne = newScore(pageOneScore, "scoreOne");
    oneColumn->addWidget(m_scoreOne);
    m_scoreOneMessageBottom = newLabel(pageOneScore, "scoreOneMessageBottom");
    m_scoreOneMessageBottom->setAlignment(Qt::AlignCenter);
    m_scoreOneMessageBottom->setWordWrap(true);
    oneColumn->addWidget(m_scoreOneMessageBottom);
    m_pages->addWidget(pageOneScore);

    // 2 two scores
    auto *pageTwoScore = named(new QWidget(), "pageTwoScore");
    auto *twoColumn = named(new QVBoxLayout(pageTwoScore), "verticalLayout");
    twoColumn->setSpacing(0);
    m_scoreTwoScroll = named(new QScrollArea(pageTwoScore), "scoreTwoScroll");
    m_scoreTwoScroll->setFrameShape(QFrame::NoFrame);
    m_scoreTwoScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scoreTwoScroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_scoreTwoScroll->setWidgetResizable(true);
    m_pageTwoScoreFrame = named(new QFrame(), "pageTwoScoreFrame");
    m_pageTwoScoreFrame->setFrameShape(QFrame::NoFrame);
    auto *frameBox = named(new QVBoxLayout(m_pageTwoScoreFrame), "verticalLayout_6");
    frameBox->setSpacing(0);
    m_scoreTwoMessage = newLabel(m_pageTwoScoreFrame, "scoreTwoMessage");
    m_scoreTwoMessage->setWordWrap(true);
    frameBox->addWidget(m_scoreTwoMessage);
    auto *topCaptionRow = named(new QHBoxLayout(), "horizontalLayout_2");
    m_scoreTwoTopIcon = newIcon(m_pageTwoScoreFrame, "scoreTwoTopIcon");
    m_scoreTwoTopCaption = newLabel(m_pageTwoScoreFrame, "scoreTwoTopCaption");
    m_scoreTwoTopCaption->setWordWrap(true);
    topCaptionRow->addWidget(m_scoreTwoTopIcon);
    topCaptionRow->addWidget(m_scoreTwoTopCaption);
    frameBox->addLayout(topCaptionRow);
    m_scoreTwoTop = newScore(m_pageTwoScoreFrame, "scoreTwoTop");
    m_scoreTwoTop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    frameBox->addWidget(m_scoreTwoTop);
    auto *bottomCaptionRow = named(new QHBoxLayout(), "horizontalLayout_3");
    m_scoreTwoBottomIcon = newIcon(m_pageTwoScoreFrame, "scoreTwoBottomIcon");
    m_scoreTwoBottomCaption = newLabel(m_pageTwoScoreFrame, "scoreTwoBottomCaption");
    m_scoreTwoBottomCaption->setWordWrap(true);
    bottomCaptionRow->addWidget(m_scoreTwoBottomIcon);
    bottomCaptionRow->addWidget(m_scoreTwoBottomCaption);
    frameBox->addLayout(bottomCaptionRow);
    m_scoreTwoBottom = newScore(m_pageTwoScoreFrame, "scoreTwoBottom");
    frameBox->addWidget(m_scoreTwoBottom);
    m_scoreTwoMessageBottom = newLabel(m_pageTwoScoreFrame, "scoreTwoMessageBottom");
    m_scoreTwoMessageBottom->setAlignment(Qt::AlignCenter);
    m_scoreTwoMessageBottom->setWordWrap(true);
    frameBox->addWidget(m_scoreTwoMessageBottom);
    m_scoreTwoScroll->setWidget(m_pageTwoScoreFrame);
    twoColumn->addWidget(m_scoreTwoScroll);
    m_pages->addWidget(pageTwoScore);

    // 3 images
    auto *pageImages = named(new QWidget(), "pageImages");
    auto *imagesColumn = named(new QVBoxLayout(pageImages), "verticalLayout_4");
    imagesColumn->setSpacing(0);
    m_pageImagesFrame = named(new QFrame(pageImages), "pageImagesFrame");
    m_pageImagesFrame->setFrameShape(QFrame::NoFrame);
    auto *imagesRow = named(new QHBoxLayout(m_pageImagesFrame), "horizontalLayout_4");
    imagesRow->setSpacing(0);
    const QMargins im = imagesRow->contentsMargins();
    imagesRow->setContentsMargins(0, 0, im.right(), 0);
    m_imagesLabel = newLabel(m_pageImagesFrame, "label");
    imagesRow->addWidget(m_imagesLabel);
    imagesColumn->addWidget(m_pageImagesFrame);
    m_pages->addWidget(pageImages);

    // 4 guitar symbols
    auto *pageGuiSym = named(new QWidget(), "pageGuiSym");
    auto *guiColumn = named(new QVBoxLayout(pageGuiSym), "verticalLayout_5");
    auto *correctGrid = named(new QGridLayout(), "gridLayout_3");
    m_guitabCorrectIcon = newIcon(pageGuiSym, "guitabCorrectIcon");
    m_guitabCorrectLabel = newLabel(pageGuiSym, "guitabCorrectLabel");
    m_guitabCorrectLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_guitabCorrect = named(new TGuitarTab(pageGuiSym), "guitabCorrect");
    m_guitabCorrect->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    correctGrid->addWidget(m_guitabCorrectIcon, 0, 0);
    correctGrid->addWidget(m_guitabCorrectLabel, 0, 1);
    correctGrid->addWidget(m_guitabCorrect, 1, 1);
    guiColumn->addLayout(correctGrid);
    auto *answerGrid = named(new QGridLayout(), "gridLayout_4");
    m_guitabYourAnswerIcon = newIcon(pageGuiSym, "guitabYourAnswerIcon");
    m_guitabYourAnswerLabel = newLabel(pageGuiSym, "guitabYourAnswerLabel");
    m_guitabYourAnswerLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_guitabYourAnswer = named(new TGuitarTab(pageGuiSym), "guitabYourAnswer");
    m_guitabYourAnswer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    answerGrid->addWidget(m_guitabYourAnswerIcon, 0, 0);
    answerGrid->addWidget(m_guitabYourAnswerLabel, 0, 1);
    answerGrid->addWidget(m_guitabYourAnswer, 1, 1);
    guiColumn->addLayout(answerGrid);
    m_pages->addWidget(pageGuiSym);
    // The images page stays current until a show call or setCustomWidget picks another.
    m_pages->setCurrentIndex(3);

    // Continue and replay buttons
    auto *yesWidget = named(new QWidget(m_resultFrame), "btnYesDesktopWidget");
    auto *yesRow = named(new QHBoxLayout(yesWidget), "horizontalLayout_6");
    yesRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnYesDesktop = newContinueButton(yesWidget, "btnYesDesktop");
    yesRow->addWidget(m_btnYesDesktop);
    m_btnReplayQuestion = newBlankButton(yesWidget, "btnReplayQuestion");
    m_btnReplayAnswer = newBlankButton(yesWidget, "btnReplayAnswer");
    m_btnReplaySinging = newBlankButton(yesWidget, "btnReplaySinging");
    for (QPushButton *b : {m_btnReplayQuestion, m_btnReplayAnswer, m_btnReplaySinging}) {
        b->setMinimumWidth(100);
        yesRow->addWidget(b);
    }
    frameColumn->addWidget(yesWidget);

    // Options (kept hidden: every binding hides them)
    m_bottomWidget = named(new QWidget(m_resultFrame), "bottomWidget");
    auto *bottomRow = named(new QHBoxLayout(m_bottomWidget), "_6");
    bottomRow->setSpacing(2);
    auto *checks = named(new QWidget(m_bottomWidget), "correctMetronomeWidget");
    checks->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto *checksBox = named(new QHBoxLayout(checks), "_7");
    checksBox->setSpacing(0);
    m_showMessageForCorrect = named(new QCheckBox(checks), "showMessageForCorrect");
    // Checked by default; setDrill replaces this with the drill's own setting.
    m_showMessageForCorrect->setChecked(true);
    m_playMetronome = named(new QCheckBox(checks), "playMetronome");
    checksBox->addWidget(m_showMessageForCorrect);
    checksBox->addWidget(m_playMetronome);
    bottomRow->addWidget(checks);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnZoomInNotation = named(new QToolButton(m_bottomWidget), "btnZoomInNotation");
    m_btnZoomOutNotation = named(new QToolButton(m_bottomWidget), "btnZoomOutNotation");
    bottomRow->addWidget(m_btnZoomInNotation);
    bottomRow->addWidget(m_btnZoomOutNotation);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frameColumn->addWidget(m_bottomWidget);

    retranslate();
    // connectSlotsByName wires the on_..._clicked slots by object name, so renaming
    // showMessageForCorrect or either zoom button would silently cut its slot.
    QMetaObject::connectSlotsByName(this);
}

void TResultPageMobile::retranslate()
{
    // Most texts here are placeholders. The binding calls and prepareToShow replace them for each
    // answer.
    m_correctText->setText(tr("Incorrect Answer"));
    const QString continueText = tr("&Continue");
    // Both continue buttons answer to Y, whatever their text.
    const QKeySequence shortcut(tr("Y"));
    for (QPushButton *b : {m_btnYesMobile, m_btnYesDesktop}) {
        b->setText(continueText);
        b->setShortcut(shortcut);
    }
    m_imageTickCross->setText(QString());
    m_divider->setText(QString());
    m_messageText->setText(tr("TextLabel"));
    m_btnPlayQuestion->setText(tr("Play question"));
    m_btnPlayCorrectAnswer->setText(tr("Play correct answer"));
    m_btnPlayUserAnswer->setText(tr("Play my answer"));
    m_scoreOneMessage->setText(tr("scoreOneMessage"));
    m_scoreOneTapCounts->setText(tr("scoreOneTapCounts"));
    m_scoreOneMessageBottom->setText(tr("scoreOneMessageBottom"));
    m_scoreTwoMessage->setText(tr("scoreTwoMessage"));
    m_scoreTwoTopCaption->setText(tr("scoreTwoTopCaption"));
    m_scoreTwoBottomCaption->setText(tr("scoreTwoBottomCaption"));
    m_scoreTwoMessageBottom->setText(tr("scoreTwoMessageBottom"));
    for (TLabelWidget *icon : {m_scoreTwoTopIcon, m_scoreTwoBottomIcon, m_guitabCorrectIcon, m_guitabYourAnswerIcon})
        icon->setText(QString());
    if (m_imagesLabel)
        m_imagesLabel->setText(tr("TextLabel"));
    m_guitabCorrectLabel->setText(tr("TextLabel"));
    m_guitabYourAnswerLabel->setText(tr("TextLabel"));
    m_btnReplayQuestion->setText(tr("Play Question"));
    m_btnReplayAnswer->setText(tr("Play Your Answer"));
    m_btnReplaySinging->setText(tr("Play Singing"));
    m_showMessageForCorrect->setText(tr("Show message for correct answers"));
    m_playMetronome->setText(tr("Metronome"));
}

int TResultPageMobile::defaultScoreWidth()
{
    // The notation scale factor (4/3) times 200.
    return 200 * 4 / 3;
}

void TResultPageMobile::setDrill(TDrill *drill)
{
    m_drill = drill;
    m_blockSpaceOnContinue = false;
    headingMinimumWidth = 400;
    scoresFitScreen = false;
    m_playFeedbackSound = true;
    // (-1, -1) lets prepareToShow size the page; (0, 0) would skip that.
    windowSize = QSize(-1, -1);
    m_scoreTwoCaptionsSmall = false;

    m_userAnswerNotes.clear();
    m_questionNotes.clear();
    m_correctAnswerNotes.clear();
    // The notes, MIDI and sound of the last answer are dropped, so nothing from it can be
    // replayed.
    m_userAnswerMidi = m_questionMidi = m_correctAnswerMidi = nullptr;
    m_userAnswerSound.clear();
    m_questionSound.clear();
    m_userAnswerNotation = m_correctAnswerNotation = m_questionNotation = RoleScore();

    setPlayButtonsVisible(false, false, false);
    m_userAnswerMedia = m_questionMedia = nullptr;

    // A page added by the previous drill for its custom widget is removed and deleted later.
    removeCustomWidget();

    // Without a drill, the checkbox keeps its current state and visibility.
    if (drill) {
        m_showMessageForCorrect->setChecked(drill->showCorrectFeedback());
        // In a test, the option to show messages for correct answers is hidden.
        m_showMessageForCorrect->setVisible(!drill->isTest);
    }

    m_messageText->setText(QString());
    m_scoreTwoTopCaption->setText(tr("Correct Answer"));
    m_scoreTwoBottomCaption->setText(tr("Your Answer"));
    m_scoreTwoBottomCaption->show();

    showScoreTwoCaptions(true);
    showScoreTwoIcons(true);
    // This also shows the bottom caption and icon, undoing any earlier showScoreTwoBottom(false).
    showScoreTwoBottom(true);

    m_scoreTwoCaptionsSmall = false;
    setProperty("scoreTwoCaptionSmall", false);
    // A height fitted to the last answer's frame would size every page of the stack.
    m_scoreTwoScroll->setMinimumHeight(0);

    m_playMetronome->hide();
    m_playMetronome->setChecked(false);

    for (QWidget *w : std::initializer_list<QWidget *>{m_scoreTwoMessage, m_scoreTwoMessageBottom, m_scoreOneMessageBottom,
                                                       m_bottomWidget, m_btnReplayAnswer, m_btnReplayQuestion,
                                                       m_btnReplaySinging})
        w->hide();

    m_btnYesDesktop->removeEventFilter(this);
    // Removing the filter before installing it keeps a single installation however often a drill
    // is bound.
    m_btnYesDesktop->installEventFilter(this);
}

void TResultPageMobile::setContinueText(const QString &text)
{
    // A button's text sets its shortcut to the text's mnemonic, so "Y" is put back after it.
    const QKeySequence shortcut(tr("Y"));
    for (QPushButton *b : {m_btnYesDesktop, m_btnYesMobile}) {
        b->setText(text);
        b->setShortcut(shortcut);
    }
}

void TResultPageMobile::prepareToShow()
{
    const bool correct = m_drill && m_drill->correct;
    const bool awaitsTeacher = m_drill && m_drill->assessLater;
    // An answer that awaits the teacher's assessment counts as passed for the tick and the colour,
    // but not for the verdict text.
    const bool passed = correct || awaitsTeacher;
    const QVariant current = property("correct");
    // The page is repolished only when the value changes; the first binding finds it false from
    // buildWidgets.
    if (!current.isValid() || current.toBool() != passed) {
        setProperty("correct", passed);
        repolish(m_correctText);
    }

    m_imageTickCross->setImageName(passed ? QStringLiteral(":/images/correcttick.png")
                                          : QStringLiteral(":/images/incorrectcross.png"));
    m_scoreTwoTopIcon->setImageName(m_scoreTwoCaptionsSmall ? QStringLiteral(":/images/tick_small.png")
                                                            : QStringLiteral(":/images/tick.png"));
    m_scoreTwoBottomIcon->setImageName(m_scoreTwoCaptionsSmall ? QStringLiteral(":/images/cross_small.png")
                                                               : QStringLiteral(":/images/cross.png"));
    m_guitabCorrectIcon->setImageName(QStringLiteral(":/images/tick.png"));
    m_guitabYourAnswerIcon->setImageName(QStringLiteral(":/images/cross.png"));

    // No sound plays when a retry dialog already played one or when the teacher will assess the
    // answer. An empty sound from the settings plays nothing.
    if (m_playFeedbackSound && !awaitsTeacher) {
        const QByteArray sound = TProgramSettings::instance()->answerSound(correct);
        if (!sound.isEmpty())
            (void)TAudioSystem::instance()->playSoundData(sound, nullptr, false, 1.0f);
    }

    // The width defaults to 400 per binding. A custom page sets it to 0, which leaves the
    // heading's minimum width as it was.
    if (headingMinimumWidth > 0)
        m_correctText->setMinimumWidth(headingMinimumWidth);
    m_correctText->setText(correct ? tr("Correct!") : awaitsTeacher ? tr("Teacher will evaluate") : tr("Incorrect Answer"));

    QWidget *currentPage = m_pages->currentWidget();
    // On the two-score page, each shown score has its scroll bar turned off and is given the
    // minimum height its notes need. The argument tells requiredHeight whether the score has more
    // than one bar.
    if (currentPage && currentPage->objectName() == QLatin1String("pageTwoScore")) {
        for (TNotation *n : shownTwoScores()) {
            n->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            n->setMinimumHeight(n->requiredHeight(n->score()->barCount() > 1));
        }
    } else if (currentPage && currentPage->objectName() == QLatin1String("pageOneScore")) {
        // An empty message above the single score is hidden so it takes no row.
        m_scoreOneMessage->setVisible(!m_scoreOneMessage->text().isEmpty());
    }

    // Focus and default go to the desktop continue button, which the binding made the event
    // filter's target.
    m_btnYesDesktop->setFocus(Qt::OtherFocusReason);
    m_btnYesDesktop->setDefault(true);

    if (currentPage) {
        for (TNotation *n : currentPage->findChildren<TNotation *>()) {
            // A shown score justified over several systems is put on one system unless it keeps
            // its systems, then redrawn.
            if (!n->isHidden() && n->score()->justified == TNotationScore::jMulti) {
                if (!n->score()->keepSystems)
                    n->score()->justified = TNotationScore::jSingle;
                n->refresh();
            }
        }
    }

    // A window size of (0, 0) skips sizing. Otherwise the page fits its contents, and when fitting
    // the scroll area changed its height, it fits them again so its size includes the new height.
    if (!(windowSize.width() == 0 && windowSize.height() == 0)) {
        adjustSize();
        if (twoScorePageShown() && fitScoreTwoScroll())
            adjustSize();
    }
    // active() is emitted once the page is fully prepared.
    emit active();
}

void TResultPageMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window hosting the page may give it another width than the page chose, and the frame's
    // wrapped texts then need another height.
    if (event->size().width() != event->oldSize().width() && twoScorePageShown())
        fitScoreTwoScroll();
}

void TResultPageMobile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the two-score page needs refitting, and not when sizing is turned off by a (0, 0)
    // window size.
    if (!twoScorePageShown() || (windowSize.width() == 0 && windowSize.height() == 0))
        return;
    // Only now, laid out in the window that hosts it, do the page's parts have their real sizes: until
    // shown they keep those of the window the page was last lent to, which may be as wide (so no resize
    // refits it) but taller or lower. The window, shown after its contents, takes the height asked for.
    fitScoreTwoScroll();
    // The frame's contents changed while the page was hidden, which its scroll area only learns from a
    // layout request: without one an area of the same height as last time keeps last time's scroll bar.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scoreTwoScroll, &request);
}

bool TResultPageMobile::twoScorePageShown() const
{
    const QWidget *currentPage = m_pages->currentWidget();
    return currentPage && currentPage->objectName() == QLatin1String("pageTwoScore");
}

bool TResultPageMobile::fitScoreTwoScroll()
{
    // The scroll area ignores its contents when sized, so the page would keep the area's default
    // height and cut off what lies under the scores (a message of several lines). It is given the
    // frame's height at the width it has now, as far as the screen leaves room for it.
    if (QLayout *l = layout())
        l->activate();
    // Room for the title bar and frame of the window: that of the window holding the page once the
    // window manager has framed it, else the frames of the windows already on the screen.
    int frameAllowance = 0;
    // A page that is its own window, or whose window is not yet shown, gets no frame allowance
    // from it.
    if (const QWidget *w = window(); w != this && w->isVisible())
        frameAllowance = w->frameGeometry().height() - w->geometry().height();
    if (frameAllowance <= 0)
        frameAllowance = frameAllowances().height();
    // The loop measures what the frame needs and what the screen leaves. If that does not fit and
    // zooming is allowed, it zooms the scores out a step and measures again. Example: with 500
    // pixels of room and 700 needed, each pass zooms out until the scores fit or reach half size,
    // and then the area is given 500 pixels and scrolls.
    const QScreen *shownOn = screen();
    const int before = m_scoreTwoScroll->minimumHeight();
    for (;;) {
        // What the area must show to need no scroll bar: the frame's minimum (a wrapped label counts at
        // its narrowest) and its height at the area's width.
        const int width = m_scoreTwoScroll->contentsRect().width();
        int needed = m_pageTwoScoreFrame->minimumSizeHint().expandedTo(m_pageTwoScoreFrame->minimumSize()).height();
        if (m_pageTwoScoreFrame->hasHeightForWidth())
            needed = qMax(needed, m_pageTwoScoreFrame->heightForWidth(width));
        // Without a screen there is no limit, so the area gets all it needs.
        if (!shownOn) {
            setScoreTwoScrollHeight(needed);
            break;
        }
        // The rest of the page from its layouts' hints, with the area at the height it asks for: the
        // sizes the parts have are no measure while the page is hidden (they are those of the window it
        // was last lent to) or its window is still being sized. A shown page's area already asks for the
        // height an earlier fit gave it; a hidden one is asked to need all it must show.
        if (!isVisible())
            setScoreTwoScrollHeight(needed);
        // Everything on the page except the area: the page's height hint minus the area's current
        // minimum.
        const int others = sizeHint().height() - m_scoreTwoScroll->minimumHeight();
        const int room = shownOn->availableGeometry().height() - frameAllowance - others;
        if (needed <= room || !scoresFitScreen || !zoomOutTwoScores()) {
            // The height is clamped to at least 0 and at most what is needed. Room of -20 gives 0,
            // and room of 300 with 200 needed gives 200.
            setScoreTwoScrollHeight(qBound(0, room, needed));
            break;
        }
    }
    // The return value tells prepareToShow whether a second adjustSize is needed.
    return m_scoreTwoScroll->minimumHeight() != before;
}

QList<TNotation *> TResultPageMobile::shownTwoScores() const
{
    // The top score always counts. The bottom one counts unless explicitly hidden; isHidden is
    // used rather than isVisible, which keeps this right while the page itself is hidden.
    QList<TNotation *> shown{m_scoreTwoTop};
    if (!m_scoreTwoBottom->isHidden())
        shown << m_scoreTwoBottom;
    return shown;
}

bool TResultPageMobile::zoomOutTwoScores()
{
    // Half size is the least at which a score still reads.
    constexpr int leastZoom = 50;
    const QList<TNotation *> shown = shownTwoScores();
    // If any shown score is already at 50% or less, nothing changes and false ends the fitting
    // loop.
    for (TNotation *n : shown)
        if (n->zoom() <= leastZoom)
            return false;
    for (TNotation *n : shown) {
        n->setZoom(qMax(leastZoom, notation::zoomOutStep(n->zoom())));
        // After the zoom step, with its floor at 50, each score's minimum height is recomputed so
        // the next measurement sees it.
        n->setMinimumHeight(n->requiredHeight(n->score()->barCount() > 1));
    }
    return true;
}

void TResultPageMobile::setScoreTwoScrollHeight(int height)
{
    // An unchanged height returns early, so no relayout is requested.
    if (m_scoreTwoScroll->minimumHeight() == height)
        return;
    m_scoreTwoScroll->setMinimumHeight(height);
    // Every layout up to the window learns the new height at once, so the page's hint and the window's
    // size hold it before either is shown.
    for (QWidget *w = m_scoreTwoScroll->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

// -------------------------------------------------------------------------------------------------
// Message page

void TResultPageMobile::showMessagePage(const QString &text, Qt::Alignment alignment)
{
    // The message page needs at least 500 pixels of width.
    setMinimumWidth(500);
    m_pages->setCurrentWidget(page(QStringLiteral("pageMessage")));
    m_messageText->setText(text);
    m_messageText->setAlignment(alignment);
    // Only the one-score and two-score pages zoom.
    setZoomButtonsVisible(false);
}

void TResultPageMobile::setMessageVisible(bool visible)
{
    m_messageText->setVisible(visible);
}

// The order is user answer, question, correct answer, which differs from the buttons' order on
// screen.
void TResultPageMobile::setPlayButtonsVisible(bool userAnswer, bool question, bool correctAnswer)
{
    m_btnPlayUserAnswer->setVisible(userAnswer);
    m_btnPlayQuestion->setVisible(question);
    m_btnPlayCorrectAnswer->setVisible(correctAnswer);
}

void TResultPageMobile::setPlayButtonTexts(const QString &userAnswer, const QString &question,
                                           const QString &correctAnswer)
{
    m_btnPlayUserAnswer->setText(userAnswer);
    m_btnPlayQuestion->setText(question);
    m_btnPlayCorrectAnswer->setText(correctAnswer);
}

// -------------------------------------------------------------------------------------------------
// One-score page

void TResultPageMobile::showOneScorePage(int timeSignature, int unused, const QString &beatGrouping,
                                         const QString &beamGrouping)
{
    Q_UNUSED(unused)
    m_pages->setCurrentWidget(page(QStringLiteral("pageOneScore")));
    setZoomButtonsVisible(true);
    // prepareToShow hides this message when it is empty.
    m_scoreOneMessage->setText(m_drill ? m_drill->answerMessage : QString());
    resetScore(m_scoreOne);
    TNotationScore *score = m_scoreOne->score();
    setJustification(score, TNotationScore::jSingle);
    score->systemsVAlign = vpMiddle;
    score->defaultTimeSig = timeSignature;
    score->defaultBeatGrouping = beatGrouping;
    score->defaultBeamGrouping = beamGrouping;
    score->measureMinimumAbove = 0;
    score->measureMinimumBelow = 0;
    score->playUseScoreTempo = false;
    // Tap counts stay hidden until setScoreOneTaps fills them.
    m_scoreOneTapCounts->hide();
}

bool TResultPageMobile::isOneScorePage() const
{
    return m_pages->currentWidget() && m_pages->currentWidget()->objectName() == QLatin1String("pageOneScore");
}

void TResultPageMobile::setScoreOneMessage(const QString &text)
{
    m_scoreOneMessage->setText(text);
    // updateGeometry lets the row's height follow the new wrapped text.
    m_scoreOneMessage->updateGeometry();
}

void TResultPageMobile::setScoreOneMessageBottom(const QString &text)
{
    m_scoreOneMessageBottom->setText(text);
    m_scoreOneMessageBottom->setVisible(!text.isEmpty());
}

void TResultPageMobile::addScoreOnePart(const QString &caption, const TMidiPlayNoteList &notes, int clefType,
                                        const TKeySignature &keySignature, int staffLines)
{
    TNotationScore *score = m_scoreOne->score();
    TNotationPart *part = score->addPart(-1);
    part->setClefType(clefType);
    part->setKeySignature(keySignature);
    part->setStaffLines(staffLines, -1);
    // Notes go in before the part is named; the caption must be set on both the part name and its
    // label.
    part->addPlayNotes(notes, score, 0, 0, true);
    // The layout rebuilds the label from the part name, so the caption is both.
    part->partName = caption;
    part->nameLabel.text = caption;
}

void TResultPageMobile::addScoreOnePartCopy(const QString &caption, const TNotationPart *source)
{
    if (!source)
        return;
    TNotationPart *copy = source->clone(true, true);
    copy->partName = caption;
    copy->nameLabel.text = caption;
    // The copy is appended after any parts already there, and bars are realigned so its bars line
    // up with theirs.
    m_scoreOne->score()->appendPart(copy);
    m_scoreOne->score()->alignBarsAndParts();
}

void TResultPageMobile::setScoreOneTaps(const QList<TTapItem> &taps, const TTapCounts &counts)
{
    TNotationScore *score = m_scoreOne->score();
    m_scoreOne->setTapSummaryLabel(m_scoreOneTapCounts, counts);
    m_scoreOneTapCounts->show();
    // With no part yet, the counts still show but the taps are dropped.
    if (score->partCount() > 0)
        score->setPartTaps(0, taps);
}

void TResultPageMobile::setScoreOneTapsTwoParts(const QList<TTapItem> &tapsPart1, const QList<TTapItem> &tapsPart0,
                                                const TTapCounts &counts)
{
    // The first argument is part 1's taps; part 0 gets the second argument together with the
    // counts. Part 1's taps are dropped when the score has only one part.
    setScoreOneTaps(tapsPart0, counts);
    TNotationScore *score = m_scoreOne->score();
    if (score->partCount() > 1)
        score->setPartTaps(1, tapsPart1);
}

// -------------------------------------------------------------------------------------------------
// Two-score page

void TResultPageMobile::showTwoScorePage()
{
    m_pages->setCurrentWidget(page(QStringLiteral("pageTwoScore")));
    setZoomButtonsVisible(true);
    m_scoreTwoMessage->setText(m_drill ? m_drill->answerMessage : QString());
    // The drill's message is stored but hidden here; a drill that wants it shown must show it.
    m_scoreTwoMessage->hide();
    prepareTwoScore(m_scoreTwoTop);
    prepareTwoScore(m_scoreTwoBottom);
    m_scoreTwoCaptionsSmall = false;
    // Each new answer opens scrolled to the top.
    m_scoreTwoScroll->verticalScrollBar()->setValue(0);
}

void TResultPageMobile::setScoreTwoCaptions(const QString &upper, const QString &lower)
{
    m_scoreTwoTopCaption->setText(upper);
    // An empty lower caption hides only the caption; the bottom score and icon stay.
    if (lower.isEmpty()) {
        m_scoreTwoBottomCaption->hide();
    } else {
        m_scoreTwoBottomCaption->setText(lower);
        m_scoreTwoBottomCaption->show();
    }
}

void TResultPageMobile::showScoreTwoCaptions(bool show)
{
    m_scoreTwoTopCaption->setVisible(show);
    m_scoreTwoBottomCaption->setVisible(show);
}

void TResultPageMobile::showScoreTwoIcons(bool show)
{
    m_scoreTwoTopIcon->setVisible(show);
    m_scoreTwoBottomIcon->setVisible(show);
}

void TResultPageMobile::showScoreTwoBottom(bool show)
{
    // The score, caption and icon go together. Hiding the bottom score also removes it from
    // shownTwoScores, so fitting and zooming then ignore it.
    m_scoreTwoBottom->setVisible(show);
    m_scoreTwoBottomCaption->setVisible(show);
    m_scoreTwoBottomIcon->setVisible(show);
}

void TResultPageMobile::setScoreTwoCaptionsSmall(bool small)
{
    m_scoreTwoCaptionsSmall = small;
    // The property and repolish switch the captions and icons to their small style sheet sizes;
    // prepareToShow then picks the small tick and cross images.
    setProperty("scoreTwoCaptionSmall", small);
    repolish(this);
}

void TResultPageMobile::setScoreTwoPart(bool upper, const TMidiPlayNoteList &notes, int clefType,
                                        const TKeySignature &keySignature)
{
    TNotation *notation = upper ? m_scoreTwoTop : m_scoreTwoBottom;
    TNotationScore *score = notation->score();
    setJustification(score, TNotationScore::jSingle);
    TNotationPart *part = score->addPart(-1);
    part->setClefType(partClef(clefType, notes));
    // A percussion clef gets a single staff line; every other clef gets five.
    part->setStaffLines(clefType == TClefTypeClass::ctPercussion ? 1 : 5, -1);
    part->setKeySignature(keySignature);
    score->timeSigDraw = false;
    // A bar is added only when the score has none, so a second part added to the same score shares
    // bar 0.
    if (score->barCount() == 0)
        score->addBar(-1);
    score->alignBarsAndParts();
    // Every note goes into the first measure.
    if (TNotationMeasure *measure = part->measureOrNull(0))
        measure->addPlayNotes(notes, 0, 0);
    notation->refresh();
}

void TResultPageMobile::setScoreTwoNotes(const TMidiPlayNoteList &upper, const TMidiPlayNoteList &lower,
                                         const TKeySignature &keySignature, int clefType, int timeSignature)
{
    const TMidiPlayNoteList *lists[2] = {&upper, &lower};
    TNotation *scores[2] = {m_scoreTwoTop, m_scoreTwoBottom};
    for (int i = 0; i < 2; ++i) {
        TNotationScore *score = scores[i]->score();
        // With clef "none", each list gets its own best clef, so the correct and the given answer
        // may be drawn in different clefs.
        score->defaultClefType = partClef(clefType, *lists[i]);
        score->defaultKeySigCount = keySignature.getAccidentals();
        // No accidentals gives no key signature; otherwise sharps or flats as the key has them.
        // Two sharps, for example, gives a count of 2 of kind sharps.
        score->defaultKeySigKind = keySignature.getAccidentals() == 0 ? kkNone : keySignature.getSharps() ? kkSharps : kkFlats;
        score->defaultTimeSig = timeSignature;
        setJustification(score, TNotationScore::jSingleMiddle);
        // Each score is cleared first, so it ends with exactly one part and one bar.
        scores[i]->clear();
        TNotationPart *part = score->addPart(-1);
        score->addBar(-1);
        score->alignBarsAndParts();
        if (TNotationMeasure *measure = part->measureOrNull(0))
            measure->addPlayNotes(*lists[i], 0, 0);
        scores[i]->refresh();
    }
}

void TResultPageMobile::setScoreTwoNotesTwoStaves(const TMidiPlayNoteList &upperTreble,
                                                  const TMidiPlayNoteList &upperBass,
                                                  const TMidiPlayNoteList &lowerTreble,
                                                  const TMidiPlayNoteList &lowerBass,
                                                  const TKeySignature &keySignature, int timeSignature)
{
    const TMidiPlayNoteList *lists[2][2] = {{&upperTreble, &upperBass}, {&lowerTreble, &lowerBass}};
    TNotation *scores[2] = {m_scoreTwoTop, m_scoreTwoBottom};
    for (int i = 0; i < 2; ++i) {
        TNotationScore *score = scores[i]->score();
        score->defaultKeySigCount = keySignature.getAccidentals();
        score->defaultKeySigKind = keySignature.getAccidentals() == 0 ? kkNone : keySignature.getSharps() ? kkSharps : kkFlats;
        score->defaultTimeSig = timeSignature;
        setJustification(score, TNotationScore::jSingleMiddle);
        scores[i]->clear();
        TNotationPart *treble = score->addPart(-1);
        TNotationPart *bass = score->addPart(-1);
        // A grand staff: braced, the bass staff a staff's height below the treble and its lowest note.
        treble->hasBrace = true;
        score->measureMarginTop = grandStaffGap;
        score->addBar(-1);
        score->alignBarsAndParts();
        // Clefs are set on the parts directly rather than through the score's default clef.
        treble->setClefType(TClefTypeClass::ctTreble);
        bass->setClefType(TClefTypeClass::ctBass);
        if (TNotationMeasure *m = treble->measureOrNull(0))
            m->addPlayNotes(*lists[i][0], 0, 0);
        if (TNotationMeasure *m = bass->measureOrNull(0))
            m->addPlayNotes(*lists[i][1], 0, 0);
        scores[i]->refresh();
    }
}

void TResultPageMobile::setScoreTwoBottomMessage(const QString &text)
{
    m_scoreTwoMessageBottom->setText(text);
    m_scoreTwoMessageBottom->setVisible(!text.isEmpty());
}

void TResultPageMobile::setScoreTwoStretch(int mode)
{
    auto *box = qobject_cast<QBoxLayout *>(m_pageTwoScoreFrame->layout());
    if (!box)
        return;
    // Mode 1 gives the upper score twice the lower's share of spare height (2 to 1), mode 2 the
    // reverse, and any other value gives neither a stretch.
    const int upper = mode == 1 ? 2 : mode == 2 ? 1 : 0;
    const int lower = mode == 1 ? 1 : mode == 2 ? 2 : 0;
    box->setStretchFactor(m_scoreTwoTop, upper);
    box->setStretchFactor(m_scoreTwoBottom, lower);
}

// -------------------------------------------------------------------------------------------------
// Images page

void TResultPageMobile::showImagesPage()
{
    m_pages->setCurrentWidget(page(QStringLiteral("pageImages")));
    // Every widget in the frame goes, including the label built at start-up, together with the
    // layout. Until setImagesVertical or setImagesHorizontal gives the frame a new layout, the add
    // calls do nothing.
    for (QObject *child : m_pageImagesFrame->children()) {
        if (child->isWidgetType())
            delete child;
    }
    if (QLayout *layout = m_pageImagesFrame->layout()) {
        deleteLayoutItems(layout);
        delete layout;
    }
    // The label was just deleted; retranslate checks for null before using it.
    m_imagesLabel = nullptr;
    setZoomButtonsVisible(false);
}

void TResultPageMobile::setImagesVertical()
{
    if (QLayout *old = m_pageImagesFrame->layout()) {
        deleteLayoutItems(old);
        delete old;
    }
    auto *layout = new QVBoxLayout(m_pageImagesFrame);
    // The vertical layout has no margins, while the horizontal one keeps the style's default
    // margins.
    layout->setContentsMargins(0, 0, 0, 0);
}

void TResultPageMobile::setImagesHorizontal()
{
    if (QLayout *old = m_pageImagesFrame->layout()) {
        deleteLayoutItems(old);
        delete old;
    }
    new QHBoxLayout(m_pageImagesFrame);
}

void TResultPageMobile::addImageCaption(const QString &text, Qt::Alignment alignment)
{
    // An empty text, or a frame with no layout, adds nothing.
    if (text.isEmpty() || !m_pageImagesFrame->layout())
        return;
    auto *caption = new QLabel(text, m_pageImagesFrame);
    caption->setWordWrap(true);
    caption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    caption->setAlignment(alignment);
    m_pageImagesFrame->layout()->addWidget(caption);
}

void TResultPageMobile::addImage(const QPixmap &pixmap, const QString &caption)
{
    if (!m_pageImagesFrame->layout())
        return;
    if (!caption.isEmpty())
        addImageCaption(caption, Qt::AlignCenter);
    auto *image = new TLabelWidget(m_pageImagesFrame);
    image->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    image->setAlignment(Qt::AlignCenter);
    // The minimum size is in device-independent pixels. A 200×100 pixmap at ratio 2 asks for at
    // least 100×50.
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    image->setMinimumSize(qRound(pixmap.width() / ratio), qRound(pixmap.height() / ratio));
    image->setPixmap(pixmap);
    m_pageImagesFrame->layout()->addWidget(image);
    // The frame is resized to its new contents at once.
    m_pageImagesFrame->adjustSize();
}

void TResultPageMobile::addImageSpacer()
{
    if (QLayout *layout = m_pageImagesFrame->layout())
        layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void TResultPageMobile::addImageSpacerHorizontal()
{
    if (QLayout *layout = m_pageImagesFrame->layout())
        layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// -------------------------------------------------------------------------------------------------
// Guitar-symbol page

void TResultPageMobile::showGuitarSymbolPage(const QString &correctCaption, const QStringList &correctStrings,
                                             const QString &answerCaption, const QStringList &answerStrings)
{
    m_pages->setCurrentWidget(page(QStringLiteral("pageGuiSym")));
    m_guitabCorrectLabel->setText(correctCaption);
    m_guitabCorrect->setStrings(correctStrings);
    // Without a drill the answer counts as wrong. "Your answer" is shown only for a wrong answer.
    const bool wrong = !(m_drill && m_drill->correct);
    m_guitabYourAnswerLabel->setVisible(wrong);
    m_guitabYourAnswer->setVisible(wrong);
    m_guitabYourAnswerIcon->setVisible(wrong);
    if (wrong) {
        m_guitabYourAnswerLabel->setText(answerCaption);
        m_guitabYourAnswer->setStrings(answerStrings);
    }
    setZoomButtonsVisible(false);
}

// -------------------------------------------------------------------------------------------------
// Drill-supplied page

void TResultPageMobile::setCustomWidget(QWidget *widget, const QString &caption)
{
    removeCustomWidget();
    if (!widget)
        return;
    const QString message = m_drill ? m_drill->answerMessage : QString();
    const bool wrong = !(m_drill && m_drill->correct);
    // The widget gets a caption when one is given, or for a wrong answer when the drill's message
    // says more than plain "Incorrect.". A given caption wins over the message.
    const bool useCaption =
        !caption.isEmpty() || (wrong && !message.isEmpty() && message != QLatin1String("Incorrect."));
    QWidget *added = widget;
    if (useCaption) {
        auto *wrapper = new QWidget(this);
        wrapper->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        auto *column = new QVBoxLayout(wrapper);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(caption.isEmpty() ? message : caption, wrapper);
        label->setObjectName(QStringLiteral("customWidgetCaption"));
        label->setWordWrap(true);
        column->addWidget(label);
        // A widget with a fixed height gets the extra height as its cell but sits at its top left,
        // so it keeps its size. Any other widget gets no stretch.
        if (widget->sizePolicy().verticalPolicy() == QSizePolicy::Fixed)
            column->addWidget(widget, 1, Qt::AlignLeft | Qt::AlignTop);
        else
            column->addWidget(widget, 0);
        added = wrapper;
    }
    // The stack takes the page, and m_customPage remembers it so the next binding or custom widget
    // removes it.
    m_pages->addWidget(added);
    m_pages->setCurrentWidget(added);
    m_customPage = added;
    setZoomButtonsVisible(false);
    // A width of 0 makes prepareToShow leave the heading's minimum width alone.
    headingMinimumWidth = 0;

    TNotation *notation = qobject_cast<TNotation *>(widget);
    // A notation inside the custom widget reports clicks just like the built-in scores.
    if (!notation)
        notation = widget->findChild<TNotation *>();
    if (notation)
        connectScoreClicks(notation);
}

void TResultPageMobile::removeCustomWidget()
{
    if (QWidget *custom = m_customPage.data()) {
        // The page leaves the stack, is hidden and unparented, then deleted later; the QPointer
        // then reads null.
        m_pages->removeWidget(custom);
        custom->hide();
        custom->setParent(nullptr);
        custom->deleteLater();
    }
    m_customPage = nullptr;
}

// -------------------------------------------------------------------------------------------------
// Helpers

QWidget *TResultPageMobile::page(const QString &objectName) const
{
    // Returns the first page with that object name, or null when there is none.
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == objectName)
            return m_pages->widget(i);
    return nullptr;
}

QLabel *TResultPageMobile::label(const QString &objectName) const
{
    // findChild searches every descendant and returns the first label with that name.
    return findChild<QLabel *>(objectName);
}

void TResultPageMobile::setZoomButtonsVisible(bool visible)
{
    m_btnZoomInNotation->setVisible(visible);
    m_btnZoomOutNotation->setVisible(visible);
}

void TResultPageMobile::connectScoreClicks(TNotation *notation)
{
    // The notation widget reports a click on its score, with the hit position set, by Clicked().
    if (notation)
        connect(notation, &TNotation::Clicked, this, &TResultPageMobile::notation_clicked, Qt::UniqueConnection);
}

// -------------------------------------------------------------------------------------------------
// Events

bool TResultPageMobile::eventFilter(QObject *watched, QEvent *event)
{
    // While m_blockSpaceOnContinue is set, Space presses and releases on the desktop continue
    // button are swallowed, so Space cannot continue; Enter and Y still work.
    if (watched == m_btnYesDesktop && m_blockSpaceOnContinue
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
        return true;
    return QWidget::eventFilter(watched, event);
}

void TResultPageMobile::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Shift+F12 opens the drill's info after a password. The QPointer covers a drill deleted
    // while the password dialog was open.
    if (event->key() == Qt::Key_F12 && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && m_drill) {
        QPointer<TDrill> drill = m_drill;
        if (TDrill::askDrillInfoPassword(this) && drill)
            drill->showDrillInfo(this);
    }
    QWidget::keyPressEvent(event);
}

void TResultPageMobile::btnYes_clicked()
{
    // Any playing sound stops before the page reports that it finished with code 1.
    TAudioSystem::instance()->stopAll();
    emit finished(1);
}

void TResultPageMobile::on_showMessageForCorrect_clicked(bool checked)
{
    if (m_drill)
        m_drill->setShowCorrectFeedback(checked);
}

void TResultPageMobile::on_btnZoomInNotation_clicked()
{
    // On the two-score page both scores zoom together; other pages ignore the zoom buttons.
    if (isOneScorePage()) {
        m_scoreOne->score()->zoomIn();
    } else if (m_pages->currentWidget() == page(QStringLiteral("pageTwoScore"))) {
        m_scoreTwoTop->score()->zoomIn();
        m_scoreTwoBottom->score()->zoomIn();
    }
}

void TResultPageMobile::on_btnZoomOutNotation_clicked()
{
    if (isOneScorePage()) {
        m_scoreOne->score()->zoomOut();
    } else if (m_pages->currentWidget() == page(QStringLiteral("pageTwoScore"))) {
        m_scoreTwoTop->score()->zoomOut();
        m_scoreTwoBottom->score()->zoomOut();
    }
}

// -------------------------------------------------------------------------------------------------
// TResultForm

TResultForm::~TResultForm()
{
    // The shared pointer is cleared only when it points at this form.
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
}

TResultForm *TResultForm::instance(TDrill *drill, QWidget *parent)
{
    QPointer<TResultForm> &form = sharedInstance();
    // The form is created once, with the parent given on that first call; every call rebinds it to
    // the drill passed.
    if (!form)
        form = new TResultForm(parent);
    form->setDrill(drill);
    return form;
}

void TResultForm::setInstance(TResultForm *form)
{
    // Replaces the shared form without deleting the previous one.
    sharedInstance() = form;
}

TResultForm *TResultForm::existingInstance()
{
    return sharedInstance();
}
