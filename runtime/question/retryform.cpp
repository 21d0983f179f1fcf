/*
 * Builds the retry question in code as a dialog. The frame holds an image and a red heading in the
 * title row, then a divider image, the prompt and a Yes/No button box. Style rules are keyed by
 * object name, so those names have to match the stylesheet. connectSlotsByName links the box named
 * "buttons" to on_buttons_clicked, which stops audio and ends the loop with 2 for Yes and 0
 * otherwise. askRetry reports true only for 2. When spaceTaps is set, an event filter on the box
 * and its buttons swallows Space.
 */
#include "runtime/question/retryform.h"

#include "core/programsettings.h"
#include "sound/front/audiosystem.h"
#include "uiwidgets/tlabelwidget.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each rule targets an object name set in the constructor, so renaming a widget silently drops its
// style.
const char *const retryStyleSheet = R"(QDialog { background-color: white; }
#retryFrame { background-color: white; min-width: 500px; min-height: 280px; }
#image { background: transparent; min-width: 64px; min-height: 64px; }
#correctText { font-weight: bold; font-size: 36px; color: red; margin-left: 20px; }
#continueText { font-size: 30px; padding: 20px 0px 30px; color: #757575; }
#divider { background: transparent; background-position: center; background-repeat: no-repeat; background-image: url(:/images/greygradientbar_sml.png); min-width: 467px; min-height: 13px; max-height: 13px; }
#buttons QPushButton { min-width: 160px; }
)";

constexpr Qt::WindowFlags retryDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

} // namespace

bool TRetryForm::askRetry(TDrill *drill, bool spaceTaps, QWidget *parent)
{
    auto *form = new TRetryForm(drill, spaceTaps, parent);
    // The form is deleted only after exec returns, so the result is read from a dialog that still
    // exists.
    const int result = form->exec();
    form->deleteLater();
    // Only on_buttons_clicked with Yes ends the loop with 2. No, a close or any other ending gives
    // false.
    return result == 2;
}

TRetryForm::TRetryForm(TDrill *drill, bool spaceTaps, QWidget *parent)
    : TVelnorForm(parent, retryDialogFlags), m_spaceTaps(spaceTaps)
{
    Q_UNUSED(drill)
    setObjectName(QStringLiteral("TRetryForm"));
    resize(531, 306);
    setStyleSheet(QString::fromLatin1(retryStyleSheet));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("retryFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    outer->addWidget(frame);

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
    m_image = new TLabelWidget(titleFrame);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setFrameShape(QFrame::NoFrame);
    titleRow->addWidget(m_image);
    m_correctText = new QLabel(titleFrame);
    m_correctText->setObjectName(QStringLiteral("correctText"));
    m_correctText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(m_correctText);
    column->addWidget(titleFrame);

    m_divider = new QLabel(frame);
    m_divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(m_divider);

    m_continueText = new QLabel(frame);
    m_continueText->setObjectName(QStringLiteral("continueText"));
    m_continueText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_continueText, 2);

    m_buttons = new QDialogButtonBox(frame);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    m_buttons->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    m_buttons->setProperty("style", QStringLiteral("btnBlankDark"));
    column->addWidget(m_buttons);

    retranslate();
    // This must run after the box is named "buttons", because that name is what binds its clicked
    // signal to on_buttons_clicked.
    QMetaObject::connectSlotsByName(this);

    setWindowTitle(QStringLiteral(" "));
    setObjectName(QStringLiteral("retryForm"));
    m_image->setImageName(QStringLiteral(":/images/incorrectcross.png"));

    // The settings' answer sound for false is played as the dialog opens, and skipped when empty.
    const QByteArray sound = TProgramSettings::instance()->answerSound(false);
    if (!sound.isEmpty())
        (void)TAudioSystem::instance()->playSoundData(sound, nullptr, false, 1.0f);

    // Key events go to the focused button rather than the box, so both are watched.
    m_buttons->installEventFilter(this);
    // Buttons added to the box later would not be filtered, since filters are installed only on
    // the buttons present now.
    for (QAbstractButton *b : m_buttons->buttons())
        b->installEventFilter(this);
    if (QPushButton *yes = m_buttons->button(QDialogButtonBox::Yes))
        yes->setFocus(Qt::OtherFocusReason);
}

TRetryForm::~TRetryForm() = default;

void TRetryForm::retranslate()
{
    m_image->setText(QString());
    m_correctText->setText(tr("Incorrect Answer"));
    m_divider->setText(QString());
    m_continueText->setText(tr("Do you wish to try again?"));
}

bool TRetryForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Both press and release of Space are consumed, so neither the box nor a focused button reacts
    // to the key. All other events go to the base filter.
    if (m_spaceTaps && keyEvent && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && (watched == m_buttons || watched->parent() == m_buttons))
        return true;
    return TVelnorForm::eventFilter(watched, event);
}

void TRetryForm::closeEvent(QCloseEvent *event)
{
    TAudioSystem::instance()->stopAll();
    TVelnorForm::closeEvent(event);
}

void TRetryForm::on_buttons_clicked(QAbstractButton *button)
{
    TAudioSystem::instance()->stopAll();
    // Audio is stopped before the loop ends, so the wrong-answer sound does not carry into the
    // next step.
    done(button == m_buttons->button(QDialogButtonBox::Yes) ? 2 : 0);
}
