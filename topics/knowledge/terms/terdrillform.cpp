/*
 * Terms drill window on the five-choice form: showDrill puts the term in the question box and the
 * five meanings in the choices, and storeAnswer copies the checked place, negative when none, into
 * the drill's answerIndex.
 */
#include "topics/knowledge/terms/terdrillform.h"

#include "topics/knowledge/terms/terdrill.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

TMTerDrillForm::TMTerDrillForm(TDrill *drill, QWidget *parent) : TFiveChoiceDrillForm(drill, parent)
{
    setObjectName(QStringLiteral("TMTerDrillForm"));
    resize(500, 350);
    setMinimumSize(500, 350);
    retranslate();
}

void TMTerDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    label->setText(tr("Define:"));
    LMDGroupBox2->setTitle(tr("Answers"));
}

QString TMTerDrillForm::isAnswerComplete()
{
    return checkedPlace() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMTerDrillForm::showDrill()
{
    // The cast is unchecked, so the drill must be a TMTerDrill.
    auto *d = static_cast<TMTerDrill *>(drill);
    question->setText(d->term ? d->term->QUESTION : QString());
    setChoices(d->choices);
}

void TMTerDrillForm::storeAnswer()
{
    auto *d = static_cast<TMTerDrill *>(drill);
    d->answerIndex = -1;
    d->answerIndex = checkedPlace();
}
