/*
 * Builds the chord-scale drill window in code: a help button, the instructions, a centred
 * chord-symbol frame, six radio buttons held in a button group with ids 0 to 5, and a Submit
 * button box. showDrill copies the drill's question text, symbol and choice texts into these
 * widgets and hides the buttons it does not need. isAnswerComplete and storeAnswer both read the
 * group's checked id, which equals the index into the drill's choiceTexts, so that id is stored as
 * answerIndex.
 */
#include "topics/harmony/chordscales/choscareldrillform.h"

#include "instruments/chordpads/jazzchordframe.h"
#include "topics/harmony/chordscales/choscareldrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMChoScaRelDrillForm::TMChoScaRelDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TMChoScaRelDrillForm"));
    setMinimumSize(500, 350);
    // The rule selects the label by the object name set below; renaming the label drops its
    // padding.
    setStyleSheet(QStringLiteral("#instructions { padding: 0px 20px; }"));
    auto *column = new QVBoxLayout(this);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    column->addWidget(btnHelp, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setAlignment(Qt::AlignCenter);
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    // The question wraps onto two lines at the window's width; the layout must not squeeze them.
    instructions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Two text lines plus a margin: with a line spacing of 16 pixels the label is at least 40
    // pixels high.
    instructions->setMinimumHeight(2 * instructions->fontMetrics().lineSpacing() + 8);
    column->addWidget(instructions);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    frame_jazzchord = new TJazzChordFrame(this);
    frame_jazzchord->setObjectName(QStringLiteral("frame_jazzchord"));
    frame_jazzchord->setMinimumWidth(160);
    frame_jazzchord->setChord(QStringLiteral("C"));
    row->addWidget(frame_jazzchord);
    row->addStretch(1);
    column->addLayout(row);
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *answersLayout = new QVBoxLayout(answerBox);
    answerGroup = new TButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        answersLayout->addWidget(answers[i]);
        // Button id i is the index of choiceTexts shown on it; checkedId() gives -1 while nothing
        // is checked.
        answerGroup->addButton(answers[i], i);
    }
    column->addWidget(answerBox);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    column->addWidget(drillButtons);
    retranslate();
}

TMChoScaRelDrill *TMChoScaRelDrillForm::relationDrill() const
{
    // The drill comes from the same topic that creates this form, so it is always a
    // TMChoScaRelDrill.
    return static_cast<TMChoScaRelDrill *>(drill);
}

void TMChoScaRelDrillForm::retranslate()
{
    // Placeholder texts; showDrill replaces the instructions and answer labels for each question.
    btnHelp->setText(QStringLiteral("..."));
    instructions->setText(tr("instructions placeholder"));
    answerBox->setTitle(tr("Answers"));
    for (int i = 0; i < 6; ++i)
        answers[i]->setText(QStringLiteral("answer%1").arg(i + 1));
}

void TMChoScaRelDrillForm::showDrill()
{
    TMChoScaRelDrill *d = relationDrill();
    instructions->setText(d->questionText);
    frame_jazzchord->setChord(d->symbolText);
    // The previous answer is cleared, so isAnswerComplete refuses until a new choice is made.
    answerGroup->uncheckAll();
    for (int i = 0; i < 6; ++i) {
        // With four choices, the fifth and sixth buttons are hidden and keep their old text.
        answers[i]->setVisible(i < d->choiceTexts.size());
        if (i < d->choiceTexts.size())
            answers[i]->setText(d->choiceTexts.at(i));
    }
}

void TMChoScaRelDrillForm::storeAnswer()
{
    // Stores -1 when nothing is checked; isAnswerComplete is expected to have refused that case
    // first.
    relationDrill()->answerIndex = answerGroup->checkedId();
}

QString TMChoScaRelDrillForm::isAnswerComplete()
{
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
