/*
 * Symbols drill window on the five-choice form: showDrill shows the current symbol's picture and
 * the drill's five names, storeAnswer writes the checked place into answerIndex, and
 * isAnswerComplete holds back submission until a place is checked.
 */
#include "topics/knowledge/symbols/symdrillform.h"

#include "topics/knowledge/symbols/symdrill.h"
#include "ui/uiutils.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

TMSymDrillForm::TMSymDrillForm(TDrill *drill, QWidget *parent) : TFiveChoiceDrillForm(drill, parent)
{
    setObjectName(QStringLiteral("TMSymDrillForm"));
    resize(500, 324);
    setMinimumWidth(500);
    retranslate();
}

TMSymDrill *TMSymDrillForm::symDrill() const
{
    // The cast is unchecked, so the drill must be a TMSymDrill.
    return static_cast<TMSymDrill *>(drill);
}

void TMSymDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    LMDGroupBox2->setTitle(tr("Answers"));
    label->setText(tr("Define:"));
}

QString TMSymDrillForm::isAnswerComplete()
{
    return checkedPlace() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMSymDrillForm::showDrill()
{
    TMSymDrill *d = symDrill();
    // The stored picture is four times its shown size; drawn for this screen's pixel ratio.
    const double ratio = devicePixelRatioOf(this);
    // When there is no symbol, an empty pixmap clears the picture.
    question->setPixmap(d->symbol ? d->symbol->pixmap(ratio, ratio) : QPixmap());
    setChoices(d->choices);
}

void TMSymDrillForm::storeAnswer()
{
    symDrill()->answerIndex = checkedPlace();
}
