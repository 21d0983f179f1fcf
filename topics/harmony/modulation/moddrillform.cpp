/*
 * Shows one modulation question at a time. The constructor builds the instructions, a notation
 * view, an answer box and a submit button. showDrill redraws the passage on two staves and
 * rebuilds one radio button per choice from the drill. storeAnswer writes the checked button's
 * index, or -1, into the drill. isAnswerComplete returns an empty string once any button is
 * checked and a message otherwise.
 */
#include "topics/harmony/modulation/moddrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/harmony/modulation/modlevel.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// The window is a dialog showing only a title bar and a close button.
TMModDrillForm::TMModDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TMModDrillForm"));
    resize(620, 440);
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
    notation->setMinimumSize(600, 240);
    notation->setFrameShape(QFrame::Box);
    column->addWidget(notation, 1);
    answers = new QGroupBox(this);
    answers->setObjectName(QStringLiteral("answers"));
    // No pointer to this layout is kept; showDrill gets it back through answers->layout() and
    // casts it to QGridLayout.
    new QGridLayout(answers);
    column->addWidget(answers);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    column->addWidget(drillButtons);
    retranslate();
}

TMModDrill *TMModDrillForm::modulationDrill() const
{
    return static_cast<TMModDrill *>(drill);
}

void TMModDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answers->setTitle(tr("Answer"));
    // The default text applies only before the first question. Once buttons exist, showDrill has
    // set the text and retranslate leaves it alone.
    if (answerButtons.isEmpty())
        instructions->setText(tr("Which of the following describes the modulation of the played passage?"));
}

void TMModDrillForm::showDrill()
{
    TMModDrill *d = modulationDrill();
    // Question type 1 names the starting key in the prompt; any other value uses the generic
    // prompt.
    instructions->setText(d->questionType == 1
                              ? tr("The melody shown starts in the key of %1. To which key does it modulate?")
                                    .arg(d->startKey.name())
                              : tr("Which of the following describes the modulation of the passage shown?"));
    notation->clear();
    TNotationScore *score = notation->score();
    score->justified = bkMulti;
    score->defaultTimeSig = d->timeSig;
    score->defaultBeamGrouping = d->grouping.beam;
    score->defaultBeatGrouping = d->grouping.beat;
    score->keyTonality = d->startKey.keyTonality;
    TNotationPart *treble = score->addPart();
    treble->setClefType(TClefTypeClass::ctTreble);
    treble->setKeySignature(d->startKey.keySignature);
    treble->addPlayNotes(d->upperNotes, score, 0, sdEither, true);
    TNotationPart *bass = score->addPart();
    bass->setClefType(TClefTypeClass::ctBass);
    bass->setKeySignature(d->startKey.keySignature);
    bass->addPlayNotes(d->lowerNotes, score, 0, sdEither, true);
    // Passages of fewer than five bars are shown at zoom 100, longer ones at 80.
    score->setZoom(score->barCount() < 5 ? 100 : 80);
    notation->refresh();

    auto *grid = static_cast<QGridLayout *>(answers->layout());
    // deleteLater defers the deletion, so each old button is taken out of the grid and hidden at
    // once to keep it from showing beside the new ones.
    for (QRadioButton *b : qAsConst(answerButtons)) {
        grid->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    answerButtons.clear();
    const int n = d->choices.size();
    // The first half, rounded up, fills column 0. Example: 5 choices give half 3, so choices 0 to
    // 2 go in rows 0 to 2 of column 0 and choices 3 and 4 in rows 0 and 1 of column 1.
    const int half = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        auto *button = new QRadioButton(d->choices.at(i), answers);
        button->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        grid->addWidget(button, i < half ? i : i - half, i < half ? 0 : 1);
        // Children added to a shown box stay hidden until shown.
        button->show();
        answerButtons << button;
    }
    // Recomputes the form's layout at once so it accounts for the new buttons.
    layout()->activate();
}

void TMModDrillForm::storeAnswer()
{
    // -1 means no button is checked. The loop stops at the first checked one, and the radios share
    // the answer box as parent, so at most one is checked.
    int chosen = -1;
    for (int i = 0; i < answerButtons.size() && chosen < 0; ++i)
        if (answerButtons.at(i)->isChecked())
            chosen = i;
    modulationDrill()->answerIndex = chosen;
}

QString TMModDrillForm::isAnswerComplete()
{
    for (QRadioButton *b : qAsConst(answerButtons))
        if (b->isChecked())
            return QString();
    return tr("You must selected an answer!");
}
