/*
 * Builds the instrument knowledge drill window and moves data between it and its TMInsKnoDrill.
 * The constructor stacks a help button, the question, the instrument's name, ten radio buttons and
 * a Submit box in a single-column grid. showDrill shows as many buttons as the drill has answer
 * texts and hides the rest. storeAnswer writes the checked id back as chosenAnswer, and
 * isAnswerComplete refuses a submission with nothing checked. Button ids equal indices into
 * answerTexts.
 */
#include "topics/knowledge/instrumentknowledge/insknodrillform.h"

#include "topics/knowledge/instrumentknowledge/insknodrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMInsKnoDrillForm::TMInsKnoDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsKnoDrillForm"));
    resize(700, 422);
    setMinimumWidth(700);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    grid->addWidget(btnHelp, 0, 0, Qt::AlignRight);
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setProperty("style", QStringLiteral("topicInstructions"));
    grid->addWidget(question, 1, 0);
    // The expanding spacer in row 2 takes the spare height between the question and the instrument
    // name.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    instrument = new QLabel(this);
    instrument->setObjectName(QStringLiteral("instrument"));
    instrument->setAlignment(Qt::AlignCenter);
    instrument->setProperty("style", QStringLiteral("topicQuestion"));
    grid->addWidget(instrument, 3, 0);
    // A fixed-height gap above the answers that does not grow with the window.
    grid->addItem(new QSpacerItem(594, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *column = new QVBoxLayout(answerBox);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    answerGroup = new TButtonGroup(this);
    for (int i = 0; i < 10; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer_%1").arg(i + 1));
        column->addWidget(answers[i]);
        // The id is the index into answerTexts; maxAnswers on the drill side keeps the number of
        // answers within these ten buttons.
        answerGroup->addButton(answers[i], i);
    }
    grid->addWidget(answerBox, 5, 0);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 6, 0);
    retranslate();
}

TMInsKnoDrillForm::~TMInsKnoDrillForm() = default;

TMInsKnoDrill *TMInsKnoDrillForm::knoDrill() const
{
    // Only this topic's drill reaches this form, so the cast is unchecked.
    return static_cast<TMInsKnoDrill *>(drill);
}

void TMInsKnoDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answers"));
    const TMInsKnoDrill *d = knoDrill();
    // Placeholders appear only before any question exists; once a question is shown, retranslating
    // leaves its texts in place.
    if (d->questionText.isEmpty()) {
        question->setText(tr("question placeholder"));
        instrument->setText(tr("instrument placeholder"));
        for (QRadioButton *b : answers)
            b->setText(tr("RadioButton"));
    }
}

void TMInsKnoDrillForm::showDrill()
{
    const TMInsKnoDrill *d = knoDrill();
    question->setText(d->questionText);
    instrument->setText(d->instrument ? d->instrument->name : QString());
    for (int i = 0; i < 10; ++i) {
        // With four answer texts, buttons 0 to 3 show them and buttons 4 to 9 are hidden.
        const bool shown = i < d->answerTexts.size();
        if (shown)
            answers[i]->setText(d->answerTexts.at(i));
        answers[i]->setVisible(shown);
    }
    // Done after the texts change, so no earlier choice is carried into the new question.
    answerGroup->uncheckAll();
}

void TMInsKnoDrillForm::storeAnswer()
{
    // A negative id when nothing is checked, which isAnswerCorrect reports as no selection.
    knoDrill()->chosenAnswer = answerGroup->checkedId();
}

QString TMInsKnoDrillForm::isAnswerComplete()
{
    // An empty string means the answer is complete.
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
