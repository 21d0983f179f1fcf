/*
 * Builds the meter recognition drill window and moves its answers into the drill. showDrill sets
 * up the staff for each question type. The time signature question shows the rhythm with its time
 * signature hidden. The meter-type question shows four empty bars with only the time signature.
 * The barline question is handed to clearAnswer, which puts the whole rhythm into one editable
 * measure. isAnswerComplete requires a checked button for the two choice questions, and
 * storeAnswer copies either the checked id or the edited part into the drill.
 */
#include "topics/rhythm/meter/metrecdrillform.h"

#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/rhythm/meter/metrecdrill.h"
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

TMMetRecDrillForm::TMMetRecDrillForm(TMMetRecDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      meterDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMMetRecDrillForm"));
    resize(594, 374);
    setMinimumWidth(550);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    horizontalLayout->addWidget(instructions, 1);
    horizontalLayout->addWidget(btnHelp);
    verticalLayout->addLayout(horizontalLayout);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    notation->setMinimumHeight(150);
    notation->setFrameShape(QFrame::Box);
    verticalLayout->addWidget(notation, 1);

    answerGroup = new QGroupBox(this);
    answerGroup->setObjectName(QStringLiteral("answerGroup"));
    answerGroup->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    answerGroup->setMinimumWidth(400);
    auto *grid = new QGridLayout(answerGroup);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The fixed spacer in column 0 indents the radio buttons.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    buttons = new TButtonGroup(this);
    buttons->setExclusive(true);
    // Button ids 0 to 5 are the indexes into the drill's choices. Buttons fill columns of three in
    // grid columns 1 and 2; button 4, for example, lands in row 1, column 2.
    for (int i = 0; i < 6; ++i) {
        answerButtons[i] = new QRadioButton(answerGroup);
        answerButtons[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        // Placeholder texts; showDrill replaces them with the question's choices.
        answerButtons[i]->setText(QStringLiteral("answer%1").arg(i + 1));
        grid->addWidget(answerButtons[i], i % 3, 1 + i / 3);
        buttons->addButton(answerButtons[i], i);
    }
    verticalLayout->addWidget(answerGroup);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    verticalLayout->addWidget(drillButtons);
    setTabOrder(notation, answerButtons[0]);
    for (int i = 1; i < 6; ++i)
        setTabOrder(answerButtons[i - 1], answerButtons[i]);
    // Shown until a question exists; after that retranslate and showDrill use the drill's question
    // text.
    instructions->setText(tr("Click in the barlines on the staff."));
    retranslate();
}

void TMMetRecDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answerGroup->setTitle(tr("Time Signatures"));
    // Before the first question the text is empty, so the label keeps the barline instruction.
    if (!meterDrill->questionText.isEmpty())
        instructions->setText(meterDrill->questionText);
}

void TMMetRecDrillForm::showDrill()
{
    TMMetRecDrill *d = meterDrill;
    instructions->setText(d->questionText);
    notation->clear();
    TNotationScore *score = notation->score();
    // The meter-type question has no clef; its staff still needs lines, so it takes the treble clef
    // without drawing it.
    score->defaultClefType = d->clef == TClefTypeClass::ctNone ? int(TClefTypeClass::ctTreble) : d->clef;
    score->setKeySignature(d->keySignature);
    score->snapToEvents = true;
    score->defaultTimeSig = d->timeSig;
    score->defaultBeatGrouping = d->grouping.beat;
    score->defaultBeamGrouping = d->grouping.beam;
    TNotationPart *part = score->addPart();
    // Buttons past the number of choices are hidden; with five choices, the sixth disappears.
    for (int i = 0; i < 6; ++i) {
        const bool shown = i < d->choices.size();
        answerButtons[i]->setVisible(shown);
        if (shown)
            answerButtons[i]->setText(d->choices.at(i));
    }
    // Clears the last question's pick, so isAnswerComplete waits for a new click.
    buttons->uncheckAll();
    QPushButton *clear = drillButtons->button(TDrillButtonBox::ClearAnswer);
    // The barline question returns early, hiding the answer buttons and showing Clear Answer;
    // clearAnswer sets its mouse mode.
    if (d->questionType == mqNotate) {
        clearAnswer();
        answerGroup->hide();
        if (clear)
            clear->show();
        return;
    }
    if (d->questionType == mqWhichTimeSig) {
        part->addPlayNotes(d->notes, score, 0, 0, true);
        // The time signature is hidden because naming it is the question.
        part->timeSigDraw = false;
        score->justified = bkMulti;
    } else {
        for (int i = 0; i < 4; ++i)
            score->addBar(-1);
        part->timeSigDraw = true;
        // The time signature is drawn but the clef is not.
        part->clefDraw = false;
        score->justified = bkSingle;
    }
    // Choice questions allow no editing on the staff.
    notation->setMouseMode(mmNothing, true);
    answerGroup->show();
    if (clear)
        clear->hide();
    notation->refresh();
    score->refreshSelection();
}

void TMMetRecDrillForm::clearAnswer()
{
    TMMetRecDrill *d = meterDrill;
    notation->clear();
    TNotationScore *score = notation->score();
    TNotationPart *part = score->addPart();
    // A single bar to receive all notes; measure(0) is checked in case the part has none.
    score->addBar(-1);
    // The whole rhythm in one measure: the student splits it with barlines.
    if (TNotationMeasure *measure = part->measure(0))
        measure->addPlayNotes(d->notes, 0, 0);
    part->beamAuto = false;
    part->editable = true;
    part->timeSigDraw = true;
    score->justified = bkSingle;
    score->setPromptDuration(-5, 0);
    // The student can now click barlines into the measure.
    notation->setMouseMode(mmEditingBarLines, true);
    notation->refresh();
    score->refreshSelection();
}

QString TMMetRecDrillForm::isAnswerComplete()
{
    switch (meterDrill->questionType) {
    case mqWhichTimeSig:
    case mqWhichMeterType:
        // checkedId() is -1 when no button is checked.
        return buttons->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
    case mqNotate:
        // Always complete, even with no barlines added; marking judges it.
        return QString();
    default:
        return QStringLiteral("TMMetRecTopic.showDrill: Unhandled question type %1.").arg(meterDrill->questionType);
    }
}

void TMMetRecDrillForm::storeAnswer()
{
    switch (meterDrill->questionType) {
    case mqWhichTimeSig:
    case mqWhichMeterType:
        meterDrill->answerChoice = buttons->checkedId();
        break;
    case mqNotate: {
        TNotationPart *part = notation->score()->part(0);
        // Automatic beaming is off while the part is copied into answerPart, then switched back on
        // for the window's own part.
        part->beamAuto = false;
        meterDrill->answerPart.assign(*part, true, false);
        part->beamAuto = true;
        break;
    }
    default:
        break;
    }
}
