/*
 * Builds the chord symbol window and takes one question through it. showDrill draws the right
 * symbol's tablature and labels the four radio buttons from the drill's drawn list. storeAnswer
 * hands the checked button's id back as the drill's chosenIndex, and isAnswerComplete returns an
 * error text while no button is checked. The button ids are the positions in drawn, which is what
 * lets an id stand for a symbol.
 */
#include "topics/harmony/guitarsymbols/guisymdrillform.h"

#include "guitartab/guitartab.h"
#include "topics/harmony/guitarsymbols/guisymdrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMGuiSymDrillForm::TMGuiSymDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TMGuiSymDrillForm"));
    resize(550, 350);
    setMinimumSize(550, 350);
    auto *column = new QVBoxLayout(this);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    column->addWidget(btnHelp, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setAlignment(Qt::AlignHCenter);
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    column->addWidget(instructions);
    column->addStretch(1);
    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("background: white;"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    auto *frameGrid = new QGridLayout(frame);
    frameGrid->setObjectName(QStringLiteral("gridLayout_3"));
    guitar_tab = new TGuitarTab(frame);
    guitar_tab->setObjectName(QStringLiteral("guitar_tab"));
    frameGrid->addWidget(guitar_tab, 0, 0);
    column->addWidget(frame, 0, Qt::AlignHCenter);
    column->addStretch(1);
    answerGroup = new QGroupBox(this);
    answerGroup->setObjectName(QStringLiteral("answerGroup"));
    auto *grid = new QGridLayout(answerGroup);
    grid->setObjectName(QStringLiteral("gridLayout"));
    buttons = new TButtonGroup(this);
    // Each button gets its loop index as its group id, so ids 0 to 3 match the positions in the
    // drill's drawn list.
    for (int i = 0; i < 4; ++i) {
        chords[i] = new QRadioButton(answerGroup);
        chords[i]->setObjectName(QStringLiteral("chord%1").arg(i + 1));
        // The buttons sit two by two: button 0 at row 0 column 0, 1 at row 0 column 1, 2 at row 1
        // column 0, and 3 at row 1 column 1.
        grid->addWidget(chords[i], i / 2, i % 2);
        buttons->addButton(chords[i], i);
    }
    column->addWidget(answerGroup);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    column->addWidget(drillButtons);
    // Tab order runs down the first column (0, then 2) and then down the second (1, then 3).
    setTabOrder(chords[0], chords[2]);
    setTabOrder(chords[2], chords[1]);
    setTabOrder(chords[1], chords[3]);
    retranslate();
}

TMGuiSymDrill *TMGuiSymDrillForm::symbolDrill() const
{
    // The cast is unchecked, so the form must be given a TMGuiSymDrill.
    return static_cast<TMGuiSymDrill *>(drill);
}

void TMGuiSymDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    instructions->setText(tr("Which of these chord symbols best represents this chord?"));
    // Six empty strings leave the tablature blank until a question is shown.
    guitar_tab->setStrings(QStringList{QString(), QString(), QString(), QString(), QString(), QString()});
    answerGroup->setTitle(tr("Answers"));
}

void TMGuiSymDrillForm::showDrill()
{
    TMGuiSymDrill *d = symbolDrill();
    // Clearing the previous pick keeps an old choice from being submitted for the new question.
    buttons->uncheckAll();
    guitar_tab->setStrings(TMGuiSymDrill::strings(d->correctSymbol()));
    for (int i = 0; i < 4; ++i) {
        // A level may give fewer than four symbols, since its check asks only for two, so unused
        // buttons are hidden.
        chords[i]->setVisible(i < d->drawn.size());
        chords[i]->setText(i < d->drawn.size() ? d->drawn.at(i)->name : QString());
    }
    resetAnswer();
}

void TMGuiSymDrillForm::resetAnswer()
{
    if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
        submit->setFocus();
}

void TMGuiSymDrillForm::storeAnswer()
{
    // checkedId is -1 when nothing is checked, and the drill treats that as wrong.
    symbolDrill()->chosenIndex = buttons->checkedId();
}

QString TMGuiSymDrillForm::isAnswerComplete()
{
    return buttons->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
