/*
 * Builds the professor's advice dialog: a picture beside a heading and the teacher's sentence,
 * above a row of three buttons. Only one "yes" button stays visible, along with "No Thanks!" when
 * it is asked for. askAdvice creates the form, runs it modally and schedules its deletion,
 * reporting whether the student accepted. The direction given at construction (m_up) decides which
 * yes button shows and which texts retranslate puts in, so the advice holds across a language
 * change.
 */
#include "runtime/question/professoradvice.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// CustomizeWindowHint with WindowTitleHint as the only title hint gives a title bar without close,
// minimise or maximise buttons. MSWindowsFixedSizeDialogHint keeps the dialog from being resized
// on Windows.
constexpr Qt::WindowFlags adviceDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

QString trAdvice(const char *text)
{
    // Every text is looked up under the form's object name as the translation context.
    return QCoreApplication::translate("frmProfessorAdvice", text);
}

// Each button gets a minimum width of 110 and a "style" dynamic property that style sheets can
// select on.
QPushButton *makeButton(QWidget *parent, const char *name, const char *style)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(110);
    button->setProperty("style", QLatin1String(style));
    return button;
}

} // namespace

bool TfrmProfessorAdvice::askAdvice(bool up, bool showNo, QWidget *parent)
{
    auto *form = new TfrmProfessorAdvice(up, showNo, parent);
    const int result = form->exec();
    // The form is deleted later rather than at once, so events still queued for it after exec
    // returns are handled first.
    form->deleteLater();
    // Only accept counts as taking the advice; "No Thanks!" rejects.
    return result == QDialog::Accepted;
}

TfrmProfessorAdvice::TfrmProfessorAdvice(bool up, bool showNo, QWidget *parent)
    : TVelnorForm(parent, adviceDialogFlags), m_up(up)
{
    setObjectName(QStringLiteral("frmProfessorAdvice"));
    resize(595, 347);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setPixmap(QPixmap(QStringLiteral(":/images/prof.png")));
    grid->addWidget(m_label, 0, 0);

    auto *textWidget = new QWidget(this);
    textWidget->setObjectName(QStringLiteral("widget_2"));
    auto *column = new QVBoxLayout(textWidget);
    column->setObjectName(QStringLiteral("vboxLayout"));
    const QMargins m = column->contentsMargins();
    // The side margins are kept, and the top and bottom margins are dropped.
    column->setContentsMargins(m.left(), 0, m.right(), 0);
    m_heading = new QLabel(textWidget);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setProperty("style", QStringLiteral("heading1"));
    // With stretches 1 and 5, the heading gets a sixth of the column's spare height and the
    // teacher's sentence the rest.
    column->addWidget(m_heading, 1);
    m_teacher = new QLabel(textWidget);
    m_teacher->setObjectName(QStringLiteral("teacher"));
    m_teacher->setWordWrap(true);
    column->addWidget(m_teacher, 5);
    grid->addWidget(textWidget, 0, 1);

    auto *buttonWidget = new QWidget(this);
    buttonWidget->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(buttonWidget);
    row->setObjectName(QStringLiteral("hboxLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnPreviousYes = makeButton(buttonWidget, "btnPreviousYes", "btnBlankDark");
    m_btnNextYes = makeButton(buttonWidget, "btnNextYes", "btnBlankDark");
    m_btnNo = makeButton(buttonWidget, "btnNo", "btnBlank");
    row->addWidget(m_btnPreviousYes);
    row->addWidget(m_btnNextYes);
    row->addWidget(m_btnNo);
    grid->addWidget(buttonWidget, 1, 0, 1, 2);

    // Both yes buttons accept; the code below hides whichever one does not match the direction.
    connect(m_btnNextYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnPreviousYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnNo, &QPushButton::clicked, this, &QDialog::reject);

    // Texts are set before the buttons' visibility and defaults are fixed below.
    retranslate();
    m_btnNo->setVisible(showNo);
    // "No Thanks!" never becomes the default on focus, so Enter keeps going to the yes button.
    m_btnNo->setAutoDefault(false);
    // Moving up shows "Next Level!"; moving down shows "Previous Level". The other button is
    // hidden and loses auto-default.
    QPushButton *yes = up ? m_btnNextYes : m_btnPreviousYes;
    (up ? m_btnPreviousYes : m_btnNextYes)->hide();
    (up ? m_btnPreviousYes : m_btnNextYes)->setAutoDefault(false);
    // The visible yes button is the default and takes focus, so Enter or Space takes the advice.
    yes->setDefault(true);
    yes->setFocus(Qt::OtherFocusReason);
}

TfrmProfessorAdvice::~TfrmProfessorAdvice() = default;

void TfrmProfessorAdvice::retranslate()
{
    setWindowTitle(trAdvice("The Professor!"));
    m_label->setText(QString());
    m_btnPreviousYes->setText(trAdvice("Previous Level"));
    m_btnNextYes->setText(trAdvice("Next Level!"));
    m_btnNo->setText(trAdvice("No Thanks!"));
    // The advice itself, not placeholders, so a language change while the dialog is open keeps it.
    applyDirectionTexts();
}

void TfrmProfessorAdvice::applyDirectionTexts()
{
    // m_up never changes after construction, so every retranslate gives the same direction.
    if (m_up) {
        m_heading->setText(trAdvice("Well Done!"));
        m_teacher->setText(trAdvice("Because you're doing so well, your teacher thinks that you should move on a level!"));
    } else {
        m_heading->setText(trAdvice("Keep Trying"));
        m_teacher->setText(trAdvice("Your teacher thinks that this level may be a little too difficult for you at present."));
    }
}
