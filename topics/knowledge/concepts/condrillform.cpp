/*
 * Connects the concepts drill to the shared five-choice window. showDrill copies the drill's
 * question text and five choices into the form; setChoices also unchecks every button. storeAnswer
 * writes the checked place back as the drill's answerIndex.
 */
#include "topics/knowledge/concepts/condrillform.h"

#include "topics/knowledge/concepts/condrill.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

TMConDrillForm::TMConDrillForm(TDrill *drill, QWidget *parent) : TFiveChoiceDrillForm(drill, parent)
{
    setObjectName(QStringLiteral("TMConDrillForm"));
    resize(600, 350);
    // Definitions are long sentences: wider than the initial size.
    setMinimumWidth(700);
    retranslate();
}

void TMConDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    label->setText(tr("Define:"));
    LMDGroupBox2->setTitle(tr("Answers"));
    // A placeholder is set only while the label is empty, so retranslating during a drill keeps
    // the question that is shown.
    if (question->text().isEmpty())
        question->setText(tr("question placeholder"));
}

QString TMConDrillForm::isAnswerComplete()
{
    // Returns a message while no button is checked and an empty string once one is.
    return checkedPlace() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMConDrillForm::showDrill()
{
    auto *d = static_cast<TMConDrill *>(drill);
    question->setText(d->questionText);
    setChoices(d->choices);
}

void TMConDrillForm::storeAnswer()
{
    auto *d = static_cast<TMConDrill *>(drill);
    d->answerIndex = -1;
    d->answerIndex = checkedPlace();
}
