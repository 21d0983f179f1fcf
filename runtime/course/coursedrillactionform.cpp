/*
 * Builds the modal choice dialog shown after a course drill or test entry and returns the
 * student's pick as a Choice value. The constructor places the professor picture beside a heading,
 * the caller's score message, a fixed instruction and up to three buttons. It hides any part whose
 * caller text is empty and picks the default button. A QButtonGroup maps each button to its Choice
 * id and closes the dialog with that id, which ask() receives from exec().
 */
#include "runtime/course/coursedrillactionform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint leaves the title bar without close, minimize or
// maximize buttons.
TCourseDrillActionForm::TCourseDrillActionForm(const QString &headingText, const QString &message,
                                               const QString &continueText, const QString &repeatText,
                                               const QString &reviewText, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("CourseDrillActionForm"));
    resize(670, 326);
    auto *horizontalLayout = new QHBoxLayout(this);
    auto *label = new QLabel(this);
    label->setPixmap(QPixmap(QStringLiteral(":/images/prof.png")));
    horizontalLayout->addWidget(label);
    auto *widget2 = new QWidget(this);
    auto *vboxLayout = new QVBoxLayout(widget2);
    const QMargins m = vboxLayout->contentsMargins();
    vboxLayout->setContentsMargins(m.left(), 0, m.right(), 0);
    heading = new QLabel(widget2);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    scoreMessage = new QLabel(widget2);
    scoreMessage->setObjectName(QStringLiteral("scoreMessage"));
    scoreMessage->setWordWrap(true);
    // Shared by scoreMessage and instruction so both take spare height; the stretch factors passed
    // to addWidget below decide the split.
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    policy.setVerticalStretch(1);
    scoreMessage->setSizePolicy(policy);
    instruction = new QLabel(widget2);
    instruction->setObjectName(QStringLiteral("instruction"));
    instruction->setSizePolicy(policy);
    auto *buttons = new QWidget(widget2);
    auto *hboxLayout = new QHBoxLayout(buttons);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    btnLessonsReview = new QPushButton(buttons);
    btnLessonsReview->setObjectName(QStringLiteral("btnLessonsReview"));
    btnLessonsReview->setProperty("style", QStringLiteral("btnBlankDark"));
    btnRepeat = new QPushButton(buttons);
    btnRepeat->setObjectName(QStringLiteral("btnRepeat"));
    btnRepeat->setProperty("style", QStringLiteral("btnBlankDark"));
    btnContinue = new QPushButton(buttons);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnContinue->setProperty("style", QStringLiteral("btnBlank"));
    // Auto-default is off so moving focus doesn't change which button Enter presses; the default
    // is set explicitly at the end.
    for (QPushButton *b : {btnLessonsReview, btnRepeat, btnContinue}) {
        b->setAutoDefault(false);
        hboxLayout->addWidget(b);
    }
    vboxLayout->addWidget(heading, 1);
    vboxLayout->addWidget(scoreMessage, 5);
    vboxLayout->addWidget(instruction, 1);
    vboxLayout->addWidget(buttons);
    horizontalLayout->addWidget(widget2);
    retranslate();

    // Each id equals its Choice value; buttonClicked(int) hands it to done(), which ends exec()
    // with that id as the result.
    m_group.addButton(btnContinue, Continue);
    m_group.addButton(btnRepeat, Repeat);
    m_group.addButton(btnLessonsReview, ReviewLessons);
    connect(&m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &QDialog::done);

    if (headingText.isEmpty()) {
        heading->hide();
    } else {
        heading->setText(headingText);
        QFont f = heading->font();
        f.setPointSizeF(f.pointSizeF() + 4);
        heading->setFont(f);
    }
    scoreMessage->setText(message);
    const QString captions[] = {continueText, repeatText, reviewText};
    QPushButton *const targets[] = {btnContinue, btnRepeat, btnLessonsReview};
    // captions and targets are index-aligned, so a caller passing only continueText gets a single
    // Continue button.
    for (int i = 0; i < 3; ++i) {
        if (captions[i].isEmpty())
            targets[i]->hide();
        else
            targets[i]->setText(captions[i]);
    }
    // The default is the first shown of Continue, Review lessons, Repeat drill.
    bool placed = false;
    // isHidden, not isVisible, because the dialog isn't shown yet and isVisible would be false for
    // every button. With continueText empty and the other two set, Review lessons becomes the
    // default; with all three empty, none is.
    for (QPushButton *b : {btnContinue, btnLessonsReview, btnRepeat}) {
        const bool isDefault = !placed && !b->isHidden();
        b->setDefault(isDefault);
        placed = placed || isDefault;
    }
}

void TCourseDrillActionForm::retranslate()
{
    // Only these texts are fixed; heading, message and captions come from the caller and are not
    // retranslated.
    setWindowTitle(tr("The Professor!"));
    instruction->setText(tr("Choose your next activity from the options below:"));
}

int TCourseDrillActionForm::ask(const QString &heading, const QString &message, const QString &continueText,
                                const QString &repeatText, const QString &reviewText, QWidget *parent)
{
    // exec() blocks until done() receives a button id; deleteLater defers the form's destruction
    // to the event loop.
    auto *form = new TCourseDrillActionForm(heading, message, continueText, repeatText, reviewText, parent);
    const int answer = form->exec();
    form->deleteLater();
    return answer;
}
