/*
 * The window for the note-reading drill: an instruction line, a notation staff, six answer radio
 * buttons, a note palette and a Submit button. showDrill() rebuilds the staff for each question.
 * It shows the radio buttons for naming questions, and the palette with an empty measure for entry
 * questions. isAnswerComplete() blocks an empty submit, and storeAnswer() copies the answer into
 * the drill's answerChoice or answerPitch, which the drill then judges.
 */
#include "topics/reading/notereading/notreadrillform.h"

#include "notation/notationbar.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "soundmidi/midiplaynote.h"
#include "topics/reading/notereading/notreadrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMNotReaDrillForm::TMNotReaDrillForm(TMNotReaDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, drillWindowFlags), noteDrill(drill)
{
    setObjectName(QStringLiteral("TMNotReaDrillForm"));
    resize(600, 500);
    setMinimumSize(600, 500);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    horizontalLayout->addWidget(instructions, 1);
    horizontalLayout->addWidget(btnHelp);
    verticalLayout->addLayout(horizontalLayout);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("NotationPiece"));
    notation->setMinimumSize(200, 0);
    notation->setFrameShape(QFrame::Box);
    verticalLayout->addWidget(notation, 1);

    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("question1Answer"));
    auto *grid = new QGridLayout(answerBox);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    answerGroup = new TButtonGroup(this);
    answerGroup->setExclusive(true);
    // Each button's id equals its index in the drill's choices, so checkedId() can be stored
    // directly as answerChoice.
    for (int i = 0; i < 6; ++i) {
        answerButtons[i] = new QRadioButton(answerBox);
        answerButtons[i]->setObjectName(QStringLiteral("rbMulti%1").arg(i + 1));
        // Choices 0-2 fill the first column from the top, 3-5 the second.
        grid->addWidget(answerButtons[i], i % 3, i / 3);
        answerGroup->addButton(answerButtons[i], i);
    }
    verticalLayout->addWidget(answerBox);
    // The tab order follows the button index, 0 to 5, across both columns.
    for (int i = 1; i < 6; ++i)
        setTabOrder(answerButtons[i - 1], answerButtons[i]);

    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    horizontalLayout2->addWidget(notePalette, 0, Qt::AlignBottom);
    horizontalLayout2->addWidget(drillButtons, 1, Qt::AlignBottom);
    verticalLayout->addLayout(horizontalLayout2);

    TNotePaletteOptions options(TNotePaletteOptions::DefaultMask);
    options.tupletLeft = 3;
    options.tupletRight = 2;
    notePalette->setOptions(options);
    notation->setNotePalette(notePalette);
    TNotationScore *score = notation->score();
    // One part and one bar are created here so that showDrill() and the answer methods can always
    // use part(0).
    score->addPart();
    score->addBar(-1);
    score->timeSigDraw = false;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->barRestsDraw = false;
    score->justified = bkSingleMiddle;
    retranslate();
}

void TMNotReaDrillForm::retranslate()
{
    // The instruction text is only a placeholder; showDrill() replaces it with the question text.
    instructions->setText(tr("instructions placeholder"));
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answer"));
    // The button labels are cleared here and filled with the choice names in showDrill().
    for (QRadioButton *b : answerButtons)
        b->setText(QString());
}

void TMNotReaDrillForm::showDrill()
{
    const bool enter = noteDrill->questionType == nqEnterNote;
    notePalette->setVisible(enter);
    answerBox->setVisible(!enter);
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    part->editable = enter;
    part->setClefType(noteDrill->clef);
    if (enter) {
        // Room above and below the staff for the ledger lines the level asks (at most four), so that a
        // note on any of them can be clicked in, whichever note this question asks.
        const auto *level = qobject_cast<const TMNotReaLevel *>(noteDrill->currentLevel());
        const int above = level && level->ledgerAbove ? qBound(0, level->lineAbove, 4) : 0;
        const int below = level && level->ledgerBelow ? qBound(0, level->lineBelow, 4) : 0;
        // Ten units per ledger line on top of 35, never under 40; for example, two lines above
        // give 55, and none gives 40.
        score->measureMinimumAbove = qMax(40, 35 + 10 * above);
        score->measureMinimumBelow = qMax(40, 35 + 10 * below);
        notation->setMouseMode(mmEditingNotes, true);
        // The palette starts on a whole-note duration, which matches how the question note is
        // written.
        notePalette->selectDuration(1);
        // An empty measure to click the note into.
        part->clear();
        part->addMeasure(-1);
    } else {
        notation->setMouseMode(mmNothing, true);
        part->clear();
        // The question note is written as a whole note, and the staff is made read-only through
        // the mouse mode.
        part->addPlayString(noteDrill->questionPitch.toPlayText(1), score, 0, sdEither, true);
        // Clears the selection left over from the previous question.
        answerGroup->uncheckAll();
        for (int i = 0; i < 6; ++i)
            answerButtons[i]->setText(noteLongName(noteDrill->choices.value(i, TNoteNameClass::nnNone), false));
    }
    notation->refresh();
    instructions->setText(noteDrill->questionText);
    resetAnswer();
}

void TMNotReaDrillForm::resetAnswer()
{
    if (noteDrill->questionType == nqEnterNote)
        notation->setFocus(Qt::OtherFocusReason);
    else
        answerBox->setFocus(Qt::OtherFocusReason);
}

QString TMNotReaDrillForm::isAnswerComplete()
{
    if (noteDrill->questionType == nqNameNote) {
        if (answerGroup->checkedId() < 0)
            return tr("You have not entered an answer!");
    } else if (notation->score()->part(0)->countEventSlots(true, 0) == 0) {
        return tr("You have not entered an answer!");
    }
    return QString();
}

void TMNotReaDrillForm::storeAnswer()
{
    if (noteDrill->questionType == nqNameNote) {
        noteDrill->answerChoice = answerGroup->checkedId();
        return;
    }
    TMidiPlayNoteList notes;
    notation->score()->part(0)->toPlayNotes(notes, 0);
    noteDrill->answerPitch = TPitch::none();
    // Only the first note that is not a rest is kept; if there are only rests, answerPitch stays
    // none, and isAnswerCorrect() reports it as not entered.
    for (const TMidiPlayNote &note : notes) {
        if (!note.isRest()) {
            noteDrill->answerPitch = note.pitch();
            break;
        }
    }
}
