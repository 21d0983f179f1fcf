/*
 * Builds the subdivision drill's window in code: instructions, a framed treble staff for the
 * displayed value, ten exclusive count buttons and a Submit box. Each button's id in answerGroup
 * is its index in TMRhySubLevel::subdivisionCounts. That lets storeAnswer pass the checked id
 * straight to the drill as answerChoice, which uses the same indexes as correctChoice. After each
 * generateQuestion, showDrill redraws the staff and the text from the drill's fields.
 * isAnswerComplete holds back submission until a button is checked.
 */
#include "topics/rhythm/subdivision/rhysubdrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/rhythm/subdivision/rhysubdrill.h"
#include "topics/rhythm/subdivision/rhysublevel.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMRhySubDrillForm::TMRhySubDrillForm(TMRhySubDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      subDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMRhySubDrillForm"));
    resize(550, 441);
    setMinimumWidth(550);
    // The rule matches the instructions label through the object name it is given below, which
    // adds side padding to the question text.
    setStyleSheet(QStringLiteral("#instructions { padding: 0px 20px; }"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    verticalLayout->addWidget(btnHelp, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setAlignment(Qt::AlignCenter);
    instructions->setWordWrap(true);
    instructions->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    verticalLayout->addWidget(instructions);
    verticalLayout->addItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("NotationPiece"));
    notation->setMinimumSize(300, 150);
    notation->setFrameShape(QFrame::Box);
    horizontalLayout->addWidget(notation);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));

    answers = new QGroupBox(this);
    answers->setObjectName(QStringLiteral("answers"));
    answers->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(answers);
    grid->setObjectName(QStringLiteral("layout_2"));
    answerGroup = new TButtonGroup(this);
    answerGroup->setExclusive(true);
    // The buttons go in two columns with row i % 5: indexes 0 to 4 (counts 1 to 6) in grid column
    // 1 and indexes 5 to 9 (counts 8 to 32) in column 3. For example, index 7 (count 16) lands in
    // row 2, column 3.
    for (int i = 0; i < TMRhySubLevel::countChoices; ++i) {
        answerButtons[i] = new QRadioButton(answers);
        answerButtons[i]->setObjectName(QStringLiteral("answers%1").arg(i + 1));
        answerButtons[i]->setText(QString::number(TMRhySubLevel::subdivisionCounts[i]));
        grid->addWidget(answerButtons[i], i % 5, i < 5 ? 1 : 3);
        answerGroup->addButton(answerButtons[i], i);
    }
    // Expanding spacers in columns 0, 2 and 4 of the middle row centre the two button columns and
    // keep them apart.
    for (int column : {0, 2, 4})
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, column);
    verticalLayout->addWidget(answers);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    verticalLayout->addWidget(drillButtons);
    // The tab order runs from the staff through the buttons in count order.
    setTabOrder(notation, answerButtons[0]);
    for (int i = 1; i < TMRhySubLevel::countChoices; ++i)
        setTabOrder(answerButtons[i - 1], answerButtons[i]);

    // The staff is prepared once, as a single treble part and bar with no drawn time signature;
    // showDrill only adds the notes.
    TNotationScore *score = notation->score();
    score->addPart();
    score->addBar(-1);
    score->timeSigDraw = false;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->justified = bkSingleMiddle;
    score->part(0)->setClefType(TClefTypeClass::ctTreble);
    // This placeholder stays until a question exists, because retranslate replaces it only when
    // the drill has question text.
    instructions->setText(tr("question placeholder"));
    retranslate();
}

void TMRhySubDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answers->setTitle(tr("Answers"));
    if (!subDrill->questionText.isEmpty())
        instructions->setText(subDrill->questionText);
}

void TMRhySubDrillForm::showDrill()
{
    // Clearing the previous answer makes isAnswerComplete demand a fresh choice for each question.
    answerGroup->uncheckAll();
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    // These are the notes from generateQuestion: the single displayed value, or its rest.
    part->addPlayNotes(subDrill->notes, score, 0, sdEither, true);
    part->setClefType(TClefTypeClass::ctTreble);
    notation->refresh();
    instructions->setText(subDrill->questionText);
}

QString TMRhySubDrillForm::isAnswerComplete()
{
    // checkedId is -1 while no button is checked.
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMRhySubDrillForm::storeAnswer()
{
    // The id is the button's index in subdivisionCounts, the same index space as correctChoice.
    subDrill->answerChoice = answerGroup->checkedId();
}
