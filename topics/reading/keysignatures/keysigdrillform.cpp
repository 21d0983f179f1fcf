/*
 * Shows a key signature question: its text, a one-staff view, and either four answer buttons or
 * sharps and flats buttons for writing the signature. showDrill rebuilds the staff from the
 * drill's current question each time and switches between the two button boxes. It also picks up
 * m_keySig, the staff's key signature symbol, which acc_clicked and storeAnswer then edit or copy.
 * storeAnswer writes either the checked button's id into chosenChoice or that symbol into
 * enteredKeySig, for isAnswerCorrect to read.
 */
#include "topics/reading/keysignatures/keysigdrillform.h"

#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationscore.h"
#include "notation/notationsigns.h"
#include "notationview/notationwidget.h"
#include "topics/reading/keysignatures/keysigdrill.h"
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
// These are ids inside accidentalGroup. acc_clicked treats any id other than flatId as sharps.
constexpr int flatId = 2;
constexpr int sharpId = 4;
} // namespace

TMKeySigDrillForm::TMKeySigDrillForm(TMKeySigDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, drillWindowFlags), keySigDrill(drill)
{
    setObjectName(QStringLiteral("TMKeySigDrillForm"));
    resize(500, 449);
    setMinimumWidth(500);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    verticalLayout->addWidget(btnHelp, 0, Qt::AlignRight);
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setAlignment(Qt::AlignCenter);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    instructions->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    verticalLayout->addWidget(instructions);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *staffRow = new QHBoxLayout;
    staffRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    staffRow->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(200, 140);
    notation->setFrameShape(QFrame::Box);
    notation->setFrameShadow(QFrame::Plain);
    notation->setLineWidth(1);
    staffRow->addWidget(notation);
    staffRow->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(staffRow);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(answerBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    answerGroup = new TButtonGroup(this);
    // Button ids equal positions in answerChoices, so checkedId is the chosen choice index. The
    // grid fills rows: 0 and 1 on top, 2 and 3 below.
    for (int i = 0; i < 4; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i));
        answers[i]->setText(QStringLiteral("answer%1").arg(i));
        grid->addWidget(answers[i], i / 2, i % 2);
        answerGroup->addButton(answers[i], i);
    }
    verticalLayout->addWidget(answerBox);

    accidentalBox = new QGroupBox(this);
    accidentalBox->setObjectName(QStringLiteral("accidentalBox"));
    auto *accidentals = new QHBoxLayout(accidentalBox);
    accidentals->setObjectName(QStringLiteral("horizontalLayout"));
    btnSharp = new QToolButton(accidentalBox);
    btnSharp->setObjectName(QStringLiteral("btnSharp"));
    btnFlat = new QToolButton(accidentalBox);
    btnFlat->setObjectName(QStringLiteral("btnFlat"));
    for (QToolButton *b : {btnSharp, btnFlat}) {
        b->setMinimumSize(90, 33);
        b->setMaximumHeight(33);
        b->setCheckable(true);
        // The two buttons share a parent, so auto-exclusive keeps only one of them checked.
        b->setAutoExclusive(true);
        accidentals->addWidget(b);
    }
    accidentalGroup = new TButtonGroup(this);
    accidentalGroup->addButton(btnFlat, flatId);
    accidentalGroup->addButton(btnSharp, sharpId);
    verticalLayout->addWidget(accidentalBox);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    verticalLayout->addWidget(drillButtons);

    setTabOrder(notation, answers[0]);
    // The tab order 0, 2, 1, 3 runs down the first column and then the second.
    setTabOrder(answers[0], answers[2]);
    setTabOrder(answers[2], answers[1]);
    setTabOrder(answers[1], answers[3]);
    setTabOrder(answers[3], btnSharp);
    setTabOrder(btnSharp, btnFlat);
    connect(accidentalGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &TMKeySigDrillForm::acc_clicked);
    retranslate();
}

void TMKeySigDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // Only shows the placeholder when there is no question text, so retranslating does not wipe a
    // question being shown.
    if (!keySigDrill || keySigDrill->questionText.isEmpty())
        instructions->setText(tr("instructions placeholder"));
    answerBox->setTitle(tr("Answer"));
    accidentalBox->setTitle(tr("Accidentals"));
    btnSharp->setText(tr("Sharps"));
    btnFlat->setText(tr("Flats"));
}

void TMKeySigDrillForm::acc_clicked(int id)
{
    // Does nothing until showDrill has found a key signature symbol. It switches the accidental
    // being written and the prompt shown over the staff.
    if (!m_keySig)
        return;
    const bool flats = id == flatId;
    m_keySig->keyKind = flats ? kkFlats : kkSharps;
    notation->score()->prompt()->duration = flats ? TNotationPrompt::pmFlat : TNotationPrompt::pmSharp;
    notation->refresh();
}

void TMKeySigDrillForm::showDrill()
{
    TMKeySigDrill *d = keySigDrill;
    instructions->setText(d->questionText);
    notation->clear();
    TNotationScore *score = notation->score();
    // The score is fully reset for each question, so no part or edit carries over from the last
    // one.
    score->reset();
    score->defaultClefType = d->questionClef;
    score->barRestsDraw = false;
    score->timeSigDraw = false;
    score->justified = bkSingleLeft;
    score->addBar(-1);
    TNotationPart *part = score->addPart();
    part->setClefType(d->questionClef);
    part->setKeySignature(d->questionKey.keySignature);
    if (part->measureCount() == 0)
        part->addMeasure(-1);
    score->alignBarsAndParts();
    notation->refresh();
    // The symbol belongs to the new part, so the pointer must be fetched again after each rebuild.
    m_keySig = part->measureAt(0)->keySigSymbol;
    const bool enter = d->questionType == kqEnterKey;
    accidentalBox->setVisible(enter);
    answerBox->setVisible(!enter);
    if (!enter) {
        answerGroup->uncheckAll();
        for (int i = 0; i < 4; ++i)
            answers[i]->setText(d->answerChoices[i].name());
        answerGroup->uncheckAll();
        // Only which-key questions show the staff. Relative questions name their key in the text.
        notation->setVisible(d->questionType == kqWhichKey);
        notation->setMouseMode(mmNothing, true);
        answerBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    part->editable = true;
    notation->setMouseMode(mmEditingKeySig, true);
    if (m_keySig) {
        m_keySig->editMode = emEditable;
        m_keySig->gap = 4;
        // Empties the signature drawn from the question key, so the student starts from zero
        // sharps and cannot see the answer.
        m_keySig->setAccidentals(0, kkSharps);
        m_keySig->keyKind = kkSharps;
    }
    accidentalGroup->setCheckedId(sharpId);
    score->prompt()->visible = true;
    score->prompt()->duration = TNotationPrompt::pmSharp;
    notation->refresh();
    notation->show();
    notation->setFocus(Qt::OtherFocusReason);
}

QString TMKeySigDrillForm::isAnswerComplete()
{
    // An enter-the-key answer always counts as complete, even when the signature is still empty.
    if (keySigDrill->questionType != kqEnterKey && answerGroup->checkedId() < 0)
        return tr("You have not selected an answer!");
    return QString();
}

void TMKeySigDrillForm::storeAnswer()
{
    if (keySigDrill->questionType != kqEnterKey) {
        keySigDrill->chosenChoice = answerGroup->checkedId();
        return;
    }
    // Copies the symbol rather than keeping the pointer, because the next showDrill rebuilds the
    // score.
    if (m_keySig)
        keySigDrill->enteredKeySig.assign(*m_keySig);
}
