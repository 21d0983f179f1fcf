/*
 * Builds a frameless retry dialog from plain widgets. A black background widget holds a grid, and
 * named empty filler widgets around a white frame keep the frame centred. The frame stacks the
 * cross image and red heading, a divider, the prompt, an expanding gap, a centred row of two flat
 * buttons and a bottom pad. connectSlotsByName binds the buttons by their object names: Yes stops
 * all audio and accepts, No stops all audio and rejects. The drill is used only to forward the
 * show-correct-feedback choice.
 */
#include "runtime/question/retrypagemobile.h"

#include "sound/front/audiosystem.h"
#include "topicsframework/drill.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Rules under the skinsize property selector halve the base sizes (500 to 250 px wide frame, 36 to
// 18 px heading), so one sheet serves both skin sizes.
const char *const mobileRetryStyleSheet = R"(#background { background-color: black; }
#TRetryFormWidget { background-color: #808080; }
#retryFrame { border: 4px solid black; border-radius: 10px; background-color: white; min-width: 500px; min-height: 326px; }
#image { background: transparent; background-image: url(:/images/incorrectcross_sml.png); background-position: top; background-repeat: no-repeat; min-width: 87px; min-height: 87px; }
#titleFrame { padding-left: 10px; padding-top: 10px; }
#correctText { font-weight: bold; font-size: 36px; color: red; margin-left: 20px; }
#continueText { font-weight: normal; font-size: 30px; padding: 20px 0px 30px; color: #757575; }
#divider { background: transparent; background-position: center; background-repeat: no-repeat; background-image: url(:/images/greygradientbar_sml.png); min-width: 467px; min-height: 13px; max-height: 13px; }
#btnYes, #btnNo { min-width: 160px; margin: 0px 2px; }
#bottomPad { max-height: 30px; }
[skinsize="iphone"] #retryFrame { border: 2px solid black; border-radius: 5px; min-width: 250px; min-height: 163px; }
[skinsize="iphone"] #image { min-width: 44px; min-height: 44px; }
[skinsize="iphone"] #titleFrame { padding-left: 5px; padding-top: 5px; }
[skinsize="iphone"] #correctText { font-size: 18px; }
[skinsize="iphone"] #continueText { font-size: 15px; padding: 10px 0px 15px; }
[skinsize="iphone"] #divider { min-width: 234px; min-height: 7px; max-height: 7px; }
[skinsize="iphone"] #btnYes, [skinsize="iphone"] #btnNo { min-width: 80px; margin: 0px 1px; }
[skinsize="iphone"] #bottomPad { max-height: 15px; }
)";

// The widget's only role is its object name: it either receives a stylesheet rule, such as
// background or bottomPad, or takes up a grid cell.
QWidget *filler(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TRetryPageMobile::TRetryPageMobile(TDrill *drill, bool spaceTaps, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_drill(drill), m_spaceTaps(spaceTaps)
{
    setObjectName(QStringLiteral("TRetryPageMobile"));
    setWindowTitle(tr("Form"));
    resize(576, 398);
    setStyleSheet(QString::fromLatin1(mobileRetryStyleSheet));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = filler(this, "background");
    outer->addWidget(background);
    auto *grid = new QGridLayout(background);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Fillers sit above the frame, on its left and right, and below it, and they take space around
    // the frame.
    grid->addWidget(filler(background, "widget_3"), 0, 1);
    grid->addWidget(filler(background, "widget"), 1, 0);
    grid->addWidget(filler(background, "widget_2"), 1, 3);
    grid->addWidget(filler(background, "widget_4"), 3, 1);

    auto *frame = new QFrame(background);
    frame->setObjectName(QStringLiteral("retryFrame"));
    // The frame spans rows 1 and 2 of column 1, between the fillers.
    grid->addWidget(frame, 1, 1, 2, 1);
    auto *column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *titleFrame = new QFrame(frame);
    titleFrame->setObjectName(QStringLiteral("titleFrame"));
    titleFrame->setFrameShape(QFrame::NoFrame);
    titleFrame->setFrameShadow(QFrame::Raised);
    auto *titleRow = new QHBoxLayout(titleFrame);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *image = new QLabel(titleFrame);
    image->setObjectName(QStringLiteral("image"));
    image->setFrameShape(QFrame::NoFrame);
    titleRow->addWidget(image);
    auto *correctText = new QLabel(tr("Incorrect Answer"), titleFrame);
    correctText->setObjectName(QStringLiteral("correctText"));
    QFont bold = correctText->font();
    bold.setBold(true);
    // Weight 75 is set after setBold so the heading's weight is fixed at that value.
    bold.setWeight(75);
    correctText->setFont(bold);
    correctText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(correctText);
    column->addWidget(titleFrame);

    auto *divider = new QLabel(frame);
    divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(divider);
    auto *continueText = new QLabel(tr("Do you wish to try again?"), frame);
    continueText->setObjectName(QStringLiteral("continueText"));
    continueText->setAlignment(Qt::AlignCenter);
    column->addWidget(continueText);
    // The expanding spacer takes the frame's extra height, keeping the buttons and pad at the
    // bottom.
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttonRow->setSpacing(0);
    // Two expanding spacers, one on each side, keep the pair of buttons centred however wide the
    // frame grows.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnYes = new QPushButton(tr("Yes"), frame);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnNo = new QPushButton(tr("No"), frame);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    for (QPushButton *b : {m_btnYes, m_btnNo}) {
        b->setFlat(true);
        b->setProperty("style", QStringLiteral("btn"));
        buttonRow->addWidget(b);
    }
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttonRow);
    auto *bottomPad = filler(frame, "bottomPad");
    column->addWidget(bottomPad);

    // Binding goes by object name, so btnYes and btnNo must keep those names for on_btnYes_clicked
    // and on_btnNo_clicked to fire.
    QMetaObject::connectSlotsByName(this);
}

TRetryPageMobile::~TRetryPageMobile() = default;

void TRetryPageMobile::on_btnYes_clicked()
{
    TAudioSystem::instance()->stopAll();
    // Accepted means retry and rejected counts the answer. Audio is stopped first so the dialog's
    // ending silences any playing sound.
    accept();
}

void TRetryPageMobile::on_btnNo_clicked()
{
    TAudioSystem::instance()->stopAll();
    reject();
}

void TRetryPageMobile::on_showMessageForCorrect_clicked(bool checked)
{
    // With a null drill the choice is ignored.
    if (m_drill)
        m_drill->setShowCorrectFeedback(checked);
}
