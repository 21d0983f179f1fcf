/*
 * Builds the ornaments drill window in code: a help button, the instructions, the question
 * picture, and two framed answer groups, seven type radio buttons for naming questions and four
 * example pictures with radio buttons for interpretation questions. showDrill fills the window
 * from the TMOrnDrill and shows only the group for the current question type. isAnswerComplete and
 * storeAnswer read the checked id of that same group through currentGroup, so the drill's
 * answerIndex is a type index 0 to 6 or an example index 0 to 3.
 */
#include "topics/knowledge/ornaments/orndrillform.h"

#include "topics/knowledge/ornaments/orndrill.h"
#include "ui/uiutils.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMOrnDrillForm::TMOrnDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TMOrnDrillForm"));
    resize(718, 569);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(btnHelp, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setAlignment(Qt::AlignCenter);
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    layout->addWidget(instructions);
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    ornament = new QLabel(this);
    ornament->setObjectName(QStringLiteral("ornament"));
    ornament->setMinimumSize(300, 100);
    ornament->setAlignment(Qt::AlignCenter);
    row->addStretch(1);
    row->addWidget(ornament);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    q1AnswerGroup = new QFrame(this);
    q1AnswerGroup->setObjectName(QStringLiteral("q1AnswerGroup"));
    q1AnswerGroup->setFrameShape(QFrame::Box);
    auto *types = new QGridLayout(q1AnswerGroup);
    typeGroup = new TButtonGroup(this);
    // Two types per row, k / 2 giving the row and k % 2 the column, e.g. k = 5 lands in row 2,
    // column 1; the button id is k so checkedId is the type index itself.
    for (int k = 0; k < 7; ++k) {
        typeAnswers[k] = new QRadioButton(q1AnswerGroup);
        typeAnswers[k]->setObjectName(QStringLiteral("type%1").arg(k));
        types->addWidget(typeAnswers[k], k / 2, k % 2);
        typeGroup->addButton(typeAnswers[k], k);
    }
    layout->addWidget(q1AnswerGroup);

    q0AnswerGroup = new QFrame(this);
    q0AnswerGroup->setObjectName(QStringLiteral("q0AnswerGroup"));
    q0AnswerGroup->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(q0AnswerGroup);
    grid->setObjectName(QStringLiteral("gridLayout"));
    exampleGroup = new TButtonGroup(this);
    // A 2 by 2 grid whose cells each take two columns, radio button then picture: i = 3 puts its
    // button in row 1, column 2 and its picture in column 3.
    for (int i = 0; i < 4; ++i) {
        q0Answers[i] = new QRadioButton(q0AnswerGroup);
        q0Answers[i]->setObjectName(QStringLiteral("q0_a%1").arg(i));
        q0Images[i] = new TLabelWidget(q0AnswerGroup);
        q0Images[i]->setObjectName(QStringLiteral("q0_image%1").arg(i));
        q0Images[i]->setMinimumSize(300, 100);
        q0Images[i]->setAlignment(Qt::AlignCenter);
        // The picture carries its example index so on_image_clicked can check the matching radio
        // button.
        q0Images[i]->setIntValue(i);
        grid->addWidget(q0Answers[i], i / 2, (i % 2) * 2);
        grid->addWidget(q0Images[i], i / 2, (i % 2) * 2 + 1);
        exampleGroup->addButton(q0Answers[i], i);
        connect(q0Images[i], &TLabelWidget::clicked, this, &TMOrnDrillForm::on_image_clicked);
    }
    layout->addWidget(q0AnswerGroup);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    // Only a Submit button is offered.
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    layout->addWidget(drillButtons);
    retranslate();
}

TMOrnDrillForm::~TMOrnDrillForm() = default;

TMOrnDrill *TMOrnDrillForm::ornDrill() const
{
    // The cast is unchecked, so the form must be given a TMOrnDrill.
    return static_cast<TMOrnDrill *>(drill);
}

TButtonGroup *TMOrnDrillForm::currentGroup() const
{
    // Must choose the same group showDrill makes visible, or answers would be read from the hidden
    // one.
    return ornDrill()->questionType == TMOrnDrill::Type ? typeGroup : exampleGroup;
}

void TMOrnDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // The placeholder texts appear only before a question exists; showDrill replaces them.
    if (ornDrill()->questionText.isEmpty())
        instructions->setText(tr("What is this ornament called?"));
    if (!ornDrill()->ornament)
        ornament->setText(tr("question ornament placeholder"));
    // Type names are fetched again so labels follow a change of language; value gives empty text
    // for a missing name.
    const QStringList names = TOrnamentList::typeNames();
    for (int k = 0; k < 7; ++k)
        typeAnswers[k]->setText(names.value(k));
}

void TMOrnDrillForm::on_image_clicked()
{
    // sender is the clicked picture; its int value is the id of its radio button in exampleGroup.
    if (auto *image = qobject_cast<TLabelWidget *>(sender()))
        if (QAbstractButton *button = exampleGroup->button(image->intValue()))
            button->setChecked(true);
}

void TMOrnDrillForm::showDrill()
{
    TMOrnDrill *d = ornDrill();
    instructions->setText(d->questionText);
    const double ratio = devicePixelRatioOf(this);
    ornament->setPixmap(d->ornament ? d->ornament->questionPixmap(d->useAccidentals, ratio) : QPixmap());
    if (d->questionType == TMOrnDrill::Type) {
        // Unchecking clears the previous question's answer, so isAnswerComplete requires a fresh
        // choice.
        typeGroup->uncheckAll();
        q0AnswerGroup->hide();
        q1AnswerGroup->show();
        return;
    }
    exampleGroup->uncheckAll();
    for (int i = 0; i < 4; ++i) {
        const TOrnament *example = d->examples[i];
        const QPixmap picture = example ? example->answerPixmap(d->useAccidentals, d->turnAfterTrills, ratio) : QPixmap();
        q0Images[i]->setPixmap(picture);
        // The fixed size is in logical pixels: a 600 pixel wide picture at ratio 2 gives a width
        // of 300; a null picture leaves the previous size.
        if (!picture.isNull())
            q0Images[i]->setFixedSize(qRound(picture.width() / picture.devicePixelRatio()),
                                      qRound(picture.height() / picture.devicePixelRatio()));
        q0Images[i]->setIntValue(i);
    }
    q1AnswerGroup->hide();
    q0AnswerGroup->show();
}

void TMOrnDrillForm::storeAnswer()
{
    // checkedId is -1 when nothing is checked, which the drill reports as not selected.
    ornDrill()->answerIndex = currentGroup()->checkedId();
}

QString TMOrnDrillForm::isAnswerComplete()
{
    // Uses the same group as storeAnswer, so a complete answer always stores an index of 0 or
    // more.
    return currentGroup()->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
