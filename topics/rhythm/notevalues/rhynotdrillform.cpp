/*
 * Builds the note values drill window and moves data between it and the drill. showDrill draws the
 * drill's questionNote into the one-bar treble score set up here, labels one radio button per
 * choice and hides the others. isAnswerComplete requires a checked button, and storeAnswer writes
 * that button's id into the drill's chosenIndex, which the drill reads when judging. The button
 * ids equal the indexes into the drill's choices, so the order of the choice list is the order of
 * the buttons.
 */
#include "topics/rhythm/notevalues/rhynotdrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/rhythm/notevalues/rhynotdrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

TMRhyNotDrillForm::TMRhyNotDrillForm(TMRhyNotDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, Qt::Dialog), noteDrill(drill)
{
    // A name set by the caller is kept; only an unnamed form gets the default.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMRhyNotDrillForm"));
    resize(550, 354);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    grid->addWidget(btnHelp, 0, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setAlignment(Qt::AlignCenter);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    instructions->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    grid->addWidget(instructions, 1, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    // Tall enough for the longest stems the drill draws, a demisemiquaver's with its three flags above
    // the staff or below it, without a scroll bar.
    notation->setMinimumSize(500, 150);
    notation->setFrameShape(QFrame::Box);
    notation->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    grid->addWidget(notation, 3, 0);

    answers = new QGroupBox(this);
    answers->setObjectName(QStringLiteral("answers"));
    answers->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    auto *answerGrid = new QGridLayout(answers);
    answerGrid->setObjectName(QStringLiteral("gridLayout"));
    // The group is exclusive with ids 0 to 5, so checkedId is the choice index itself, or negative
    // when nothing is checked.
    answerGroup = new TButtonGroup(this);
    answerGroup->setExclusive(true);
    // Two columns; the third row pair sits on grid row 3.
    static const int rows[6] = {0, 0, 1, 1, 3, 3};
    for (int i = 0; i < 6; ++i) {
        answerButtons[i] = new QRadioButton(answers);
        answerButtons[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        answerButtons[i]->setText(QStringLiteral("answer%1").arg(i + 1));
        // Button i goes to row rows[i], column i % 2; for example, button 4 lands on row 3, column
        // 0, and grid row 2 stays empty.
        answerGrid->addWidget(answerButtons[i], rows[i], i % 2);
        answerGroup->addButton(answerButtons[i], i);
    }
    grid->addWidget(answers, 6, 0);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 7, 0);
    setTabOrder(notation, answerButtons[0]);
    // Tab order runs from the score to the first and then the last answer button.
    setTabOrder(answerButtons[0], answerButtons[5]);

    // The score is set up once here: one part, one bar, no drawn time signature, a 4/4 default
    // meter and a treble clef. showDrill only adds the question's note.
    TNotationScore *score = notation->score();
    score->addPart();
    score->addBar(-1);
    score->timeSigDraw = false;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->justified = bkSingleMiddle;
    score->part(0)->setClefType(TClefTypeClass::ctTreble);
    // Fills in the texts that depend on the language.
    retranslate();
}

void TMRhyNotDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    instructions->setText(tr("What type of note is this?"));
    answers->setTitle(tr("Answers"));
}

void TMRhyNotDrillForm::showDrill()
{
    TNotationScore *score = notation->score();
    TMidiPlayNoteList notes;
    notes << noteDrill->questionNote;
    TNotationPart *part = score->part(0);
    part->addPlayNotes(notes, score, 0, sdEither, true);
    part->setClefType(TClefTypeClass::ctTreble);
    notation->refresh();
    // Buttons past the number of choices are hidden; for example, four choices show buttons 0 to
    // 3.
    for (int i = 0; i < 6; ++i) {
        const bool shown = i < noteDrill->choices.size();
        answerButtons[i]->setVisible(shown);
        if (shown)
            answerButtons[i]->setText(noteDrill->choiceName(i));
    }
    // Clears the previous question's selection so that isAnswerComplete cannot accept a stale
    // answer.
    answerGroup->uncheckAll();
}

QString TMRhyNotDrillForm::isAnswerComplete()
{
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMRhyNotDrillForm::storeAnswer()
{
    // A negative value when nothing is checked; TMRhyNotDrill::isAnswerCorrect treats that as no
    // answer.
    noteDrill->chosenIndex = answerGroup->checkedId();
}
