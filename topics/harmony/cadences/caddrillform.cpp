/*
 * Builds and drives the cadence drill window over a TMCadDrill. The constructor lays out the
 * instructions, a notation view, two boxes of eight radio buttons and a Submit box, and registers
 * each box's buttons in a TButtonGroup with ids 0–7. showDrill loads the drill's text, choice
 * lists and question score into these widgets. storeAnswer copies the checked ids back into the
 * drill. The second box is used only when playMode is 2, and isAnswerComplete asks for that box
 * only in that mode.
 */
#include "topics/harmony/cadences/caddrillform.h"

#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/harmony/cadences/caddrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMCadDrillForm::TMCadDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TMCadDrillForm"));
    resize(640, 420);
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    instructions->setWordWrap(true);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(620, 300);
    notation->setFrameShape(QFrame::Box);
    column->addWidget(notation, 1);
    auto *row = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        QGroupBox *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("cad%1").arg(g + 1));
        auto *grid = new QGridLayout(box);
        groups[g] = new TButtonGroup(this);
        for (int i = 0; i < 8; ++i) {
            buttons[g][i] = new QRadioButton(box);
            buttons[g][i]->setObjectName(QStringLiteral("cad%1%2").arg(g + 1).arg(i + 1));
            // Buttons fill a four-row grid column by column, so index 5 lands at row 1, column 1;
            // the button id equals the index into the drill's choice list.
            grid->addWidget(buttons[g][i], i % 4, i / 4);
            groups[g]->addButton(buttons[g][i], i);
        }
        row->addWidget(box);
        (g == 0 ? cad1 : cad2) = box;
    }
    column->addLayout(row);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    column->addWidget(drillButtons);
    // retranslate touches cad1, cad2 and all sixteen buttons, so it can only run after the loop
    // has created them.
    retranslate();
}

TMCadDrill *TMCadDrillForm::cadenceDrill() const
{
    return static_cast<TMCadDrill *>(drill);
}

void TMCadDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // The placeholder applies only while the drill has no instructions; showDrill later overwrites
    // the label.
    if (cadenceDrill()->instructions.isEmpty())
        instructions->setText(tr("instructions placeholder"));
    cad1->setTitle(tr("First Cadence"));
    cad2->setTitle(tr("Second Cadence"));
    const QString placeholders[4] = {tr("Perfect"), tr("Plagal"), tr("Imperfect"), tr("Interrupted")};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 8; ++i)
            if (buttons[g][i]->text().isEmpty())
                buttons[g][i]->setText(i < 4 ? placeholders[i] : QStringLiteral("RadioButton"));
}

void TMCadDrillForm::showDrill()
{
    TMCadDrill *d = cadenceDrill();
    instructions->setText(d->instructions);
    // Both groups are cleared even for one cadence, so the hidden group cannot keep a choice from
    // the previous question.
    groups[0]->uncheckAll();
    groups[1]->uncheckAll();
    const QList<TIntText> *choices[2] = {&d->firstChoices, &d->secondChoices};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 8; ++i) {
            // Three choices show buttons 0–2 and hide 3–7; choices past eight are never shown.
            buttons[g][i]->setVisible(i < choices[g]->size());
            if (i < choices[g]->size())
                buttons[g][i]->setText(choices[g]->at(i).text);
        }
    // playMode 2 is the two-cadence passage; otherwise the second box is hidden and the first is
    // titled just "Cadence".
    cad2->setVisible(d->playMode == 2);
    cad1->setTitle(d->playMode == 2 ? tr("First Cadence") : tr("Cadence"));
    setPlayTempoFromMidi(d->questionSequence, QStringLiteral("S"));
    TNotationScore *score = notation->score();
    score->copyFrom(d->questionScore, false, false, true);
    score->defaultBeatGrouping = d->questionGrouping.beat;
    score->defaultBeamGrouping = d->questionGrouping.beam;
    notation->refresh();
    setLayoutMode(d->playMode, d->playMode == 0, minimumHeight());
    // resetAnswer only moves focus to Submit.
    resetAnswer();
}

void TMCadDrillForm::resetAnswer()
{
    if (QAbstractButton *submit = drillButtons->button(TDrillButtonBox::Submit))
        submit->setFocus(Qt::OtherFocusReason);
}

void TMCadDrillForm::storeAnswer()
{
    TMCadDrill *d = cadenceDrill();
    // An unchecked group gives a negative id, so in single-cadence mode secondAnswer is stored
    // negative.
    d->firstAnswer = groups[0]->checkedId();
    d->secondAnswer = groups[1]->checkedId();
}

QString TMCadDrillForm::isAnswerComplete()
{
    TMCadDrill *d = cadenceDrill();
    // An empty string means the answer is complete; any other text is the message to show.
    if (d->playMode == 2) {
        if (groups[0]->checkedId() < 0 || groups[1]->checkedId() < 0)
            return tr("You must select an answer for both cadences.");
    } else if (groups[0]->checkedId() < 0) {
        return tr("You must select an answer.");
    }
    return QString();
}
