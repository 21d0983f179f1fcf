/*
 * Builds the instrument keys drill window and moves answers between it and its TMInsKeyDrill. The
 * constructor lays out a help button, the question label, seven radio buttons in a two-column grid
 * and a Submit box, then calls retranslate to fill placeholder texts. showDrill copies the drill's
 * question and key choices into the window and hides any choice whose note name is nnNone.
 * storeAnswer writes the checked button's id back as the drill's chosenAnswer, and since button
 * ids equal indices into keyChoices, that id needs no mapping.
 */
#include "topics/knowledge/instrumentkeys/inskeydrillform.h"

#include "topics/knowledge/instrumentkeys/inskeydrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMInsKeyDrillForm::TMInsKeyDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsKeyDrillForm"));
    resize(500, 350);
    setMinimumSize(500, 350);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(btnHelp, 0, Qt::AlignRight);
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setProperty("style", QStringLiteral("topicInstructions"));
    layout->addWidget(question);
    layout->addSpacing(20);
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(answerBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    answerGroup = new TButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        // Row i / 2 and column i % 2 put even answers in the first column and odd ones in the
        // second, so answer 5 lands at row 2, column 1 and answer 6 sits alone at row 3, column 0.
        grid->addWidget(answers[i], i / 2, i % 2);
        // The id is the index into keyChoices, which storeAnswer hands back unchanged.
        answerGroup->addButton(answers[i], i);
    }
    // Down the first column, then the second.
    const int order[7] = {0, 2, 4, 6, 1, 3, 5};
    // Six calls chain the seven buttons in the order 0, 2, 4, 6, 1, 3, 5.
    for (int k = 0; k + 1 < 7; ++k)
        setTabOrder(answers[order[k]], answers[order[k + 1]]);
    // Stretch 1 gives the answer box the spare height when the window grows past its minimum.
    layout->addWidget(answerBox, 1);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    layout->addWidget(drillButtons);
    retranslate();
}

TMInsKeyDrillForm::~TMInsKeyDrillForm() = default;

TMInsKeyDrill *TMInsKeyDrillForm::keyDrill() const
{
    // Only this topic's drill is given to this form, so the downcast is not checked.
    return static_cast<TMInsKeyDrill *>(drill);
}

void TMInsKeyDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answers"));
    // Before a question exists, the label shows a default question rather than staying blank.
    question->setText(keyDrill()->questionText.isEmpty() ? tr("What key is the common Flute in?") : keyDrill()->questionText);
    // Only buttons with no key choice get a numbered placeholder; offered buttons keep the text
    // showDrill gave them.
    for (int i = 0; i < 7; ++i)
        if (keyDrill()->keyChoices[i].noteName == TNoteNameClass::nnNone)
            answers[i]->setText(tr("answer%1").arg(i + 1));
}

void TMInsKeyDrillForm::showDrill()
{
    const TMInsKeyDrill *d = keyDrill();
    question->setText(d->questionText);
    // Clears the previous question's selection so an earlier choice cannot be submitted again.
    answerGroup->uncheckAll();
    for (int i = 0; i < 7; ++i) {
        const bool offered = d->keyChoices[i].noteName != TNoteNameClass::nnNone;
        if (offered)
            answers[i]->setText(d->keyChoices[i].text);
        // Hidden buttons stay in the group, but the user cannot check them.
        answers[i]->setVisible(offered);
    }
}

void TMInsKeyDrillForm::storeAnswer()
{
    // A negative id here means nothing is checked, which isAnswerComplete rejects.
    keyDrill()->chosenAnswer = answerGroup->checkedId();
}

QString TMInsKeyDrillForm::isAnswerComplete()
{
    // An empty string means the answer is complete.
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
