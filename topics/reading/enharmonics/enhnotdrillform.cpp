/*
 * Shows one enharmonic-notes question and collects the answer into the drill. The constructor
 * builds a fixed layout with one staff part and one bar. showDrill then reads the drill's question
 * type, clef, text and answer texts, and shows either the six answer buttons or the note palette.
 * isAnswerComplete blocks submitting an empty or same-named answer. storeAnswer then writes the
 * first played pitch or the checked button index back into enhDrill, for isAnswerCorrect and
 * buildResultForm to read.
 */
#include "topics/reading/enharmonics/enhnotdrillform.h"

#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "soundmidi/playstring.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The first voice, the five accidentals and the whole note.
constexpr int kPaletteMask = 24328;

// A null part, or one holding only rests, gives no pitch, which isAnswerComplete reports as no
// note entered.
TPitch firstPlayedPitch(const TNotationPart *part)
{
    TMidiPlayNoteList notes;
    if (part)
        part->toPlayNotes(notes, 0);
    for (const TMidiPlayNote &note : notes)
        if (!note.isRest())
            return note.pitch();
    return TPitch::none();
}
} // namespace

TMEnhNotDrillForm::TMEnhNotDrillForm(TMEnhNotDrill *drill, QWidget *parent) : TDrillForm(drill, parent, drillWindowFlags), enhDrill(drill)
{
    setObjectName(QStringLiteral("TMEnhNotDrillForm"));
    resize(679, 456);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    instructions->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    verticalLayout->addLayout(top);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("NotationPiece"));
    notation->setMinimumSize(550, 160);
    notation->setFrameShape(QFrame::Box);
    notation->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    verticalLayout->addWidget(notation, 1);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(answerBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    answerGroup = new TButtonGroup(this);
    // Each button's index is also its id in answerGroup, so checkedId matches the answerTexts slot
    // shown on that button.
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        answers[i]->setText(QStringLiteral("answer%1").arg(i + 1));
        // Positions 0-2 down the left column, 3-5 down the right.
        grid->addWidget(answers[i], i % 3, i / 3);
        answerGroup->addButton(answers[i], i);
    }
    // Chains the tab order through the buttons in index order: down the left column, then down the
    // right.
    for (int i = 1; i < 6; ++i)
        setTabOrder(answers[i - 1], answers[i]);
    verticalLayout->addWidget(answerBox);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    verticalLayout->addLayout(bottom);

    TNotePaletteOptions options(kPaletteMask);
    options.tupletLeft = 3;
    options.tupletRight = 2;
    notePalette->setOptions(options);
    notation->setNotePalette(notePalette);
    TNotationScore *score = notation->score();
    // The staff starts with one part and one bar. showDrill always addresses part 0, so this part
    // must exist before the first question.
    score->addPart();
    score->addBar(-1);
    score->defaultTimeSig = TTimeSigClass::ts44;
    // 4/4 is the default time signature, but it is never drawn.
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    retranslate();
}

void TMEnhNotDrillForm::retranslate()
{
    // The placeholder is written only while there is no question text, so retranslating during a
    // question keeps the question shown.
    if (!enhDrill || enhDrill->questionText.isEmpty())
        instructions->setText(tr("instructions placeholder"));
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answers"));
}

QSize TMEnhNotDrillForm::roomForEitherQuestion()
{
    // Polishing first makes the size hints reflect the applied style. Both layouts are measured in
    // turn, keeping the larger width and height, starting from the current size. Example: hints of
    // 600×400 and 640×380 with a 500×300 window give 640×400.
    ensurePolished();
    QSize room = size();
    for (bool enter : {false, true}) {
        notePalette->setVisible(enter);
        answerBox->setVisible(!enter);
        layout()->invalidate();
        layout()->activate();
        room = room.expandedTo(layout()->totalSizeHint());
    }
    return room;
}

void TMEnhNotDrillForm::showDrill()
{
    // One size for both kinds of question (answer buttons or the note palette), so the window keeps
    // its place and size from question to question; the staff takes what either leaves.
    if (!m_room.isValid())
        m_room = roomForEitherQuestion();
    setPreferredSize(m_room);
    const bool enter = enhDrill->questionType == eqEnterEquivalent;
    notePalette->setVisible(enter);
    answerBox->setVisible(!enter);
    notation->setMouseMode(enter ? mmEditingNotes : mmNothing, true);
    if (enter)
        notePalette->selectDuration(1);
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    part->setClefType(enhDrill->questionClef);
    part->editable = enter;
    instructions->setText(enhDrill->questionText);
    // The part is cleared after its clef and editability are set and before the new content goes
    // in, so no note of the previous question remains.
    part->clear();
    if (!enter) {
        for (int i = 0; i < 6; ++i)
            answers[i]->setText(enhDrill->answerTexts[i]);
        // Unchecking every button stops the last question's choice from carrying over and passing
        // isAnswerComplete.
        answerGroup->uncheckAll();
        part->addPlayString(notesToPlayString(enhDrill->questionNotes, false), score, 0, sdEither, true);
    } else {
        // Entering starts from one empty bar for the student's note.
        part->addMeasure(-1);
    }
    score->alignBarsAndParts();
    notation->refresh();
    resetAnswer();
}

void TMEnhNotDrillForm::resetAnswer()
{
    if (enhDrill->questionType == eqEnterEquivalent)
        notation->setFocus(Qt::OtherFocusReason);
    else
        answerBox->setFocus(Qt::OtherFocusReason);
}

QString TMEnhNotDrillForm::isAnswerComplete()
{
    if (enhDrill->questionType == eqNameEquivalent) {
        if (answerGroup->checkedId() < 0)
            return tr("You have not selected an answer!");
    } else if (enhDrill->questionType == eqEnterEquivalent) {
        const TPitch entered = firstPlayedPitch(notation->score()->part(0));
        if (entered.isNone())
            return tr("You have not entered a note!");
        // Only the note name is compared, so the question's own spelling is refused in any octave
        // before submission.
        if (entered.noteName == enhDrill->questionNoteName)
            return tr("You have entered the same note!");
    }
    return QString();
}

void TMEnhNotDrillForm::storeAnswer()
{
    if (enhDrill->questionType == eqEnterEquivalent)
        enhDrill->enteredPitch = firstPlayedPitch(notation->score()->part(0));
    else
        enhDrill->chosenChoice = answerGroup->checkedId();
}
