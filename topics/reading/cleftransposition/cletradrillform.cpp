/*
 * Builds and runs the clef transposition drill window. The constructor lays out the instructions
 * label, the notation widget, an empty strip, the note palette and the drill buttons. showDrill
 * rebuilds the score from the drill's public fields for each question and picks one of two layouts
 * by questionType. Part 0 is always the question melody; part 1 is the answer staff, or parts 1 to
 * 3 are the candidates, so candidate i sits at part i + 1. Clicks store the picked candidate in
 * the drill's answerChoice, and storeAnswer copies a written answer into the drill's answerPart.
 */
#include "topics/reading/cleftransposition/cletradrillform.h"

#include "notation/notationentry.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "topics/reading/cleftransposition/cletradrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Background of the candidate melody the user has picked; the previous pick is set back to
// transparent.
const QColor kSelectedMelody(109, 189, 69);
} // namespace

TMCleTraDrillForm::TMCleTraDrillForm(TMCleTraDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, drillWindowFlags), cleTraDrill(drill)
{
    setObjectName(QStringLiteral("TMCleTraDrillForm"));
    // Starting size and minimum size are the same, so the window can grow but not shrink below its
    // first layout.
    resize(550, 500);
    setMinimumSize(550, 500);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructionsHtml"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp);
    verticalLayout->addLayout(top);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumHeight(150);
    notation->setFrameShape(QFrame::Box);
    verticalLayout->addWidget(notation, 1);

    // Empty row between the score and the bottom controls; nothing is added to it here.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setObjectName(QStringLiteral("_2"));
    stripLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(strip);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    verticalLayout->addLayout(bottom);

    // Lets notes written on the answer staff be deleted; showDrill sets this again after it resets
    // the score.
    notation->score()->setOption(eoAllowDelete, true);
    // The palette offers a single voice; the tuplet fields are set to 3 and 2.
    TNotePaletteOptions options(TNotePaletteOptions::OneVoiceMask);
    options.tupletLeft = 3;
    options.tupletRight = 2;
    notePalette->setOptions(options);
    notation->setNotePalette(notePalette);
    // Every click reaches on_notation_Clicked, which acts only on which-melody questions.
    connect(notation, &TNotation::Clicked, this, &TMCleTraDrillForm::on_notation_Clicked);
    retranslate();
}

void TMCleTraDrillForm::retranslate()
{
    instructions->setText(tr("instructions placeholder"));
    btnHelp->setText(QStringLiteral("..."));
}

void TMCleTraDrillForm::showDrill()
{
    TMCleTraDrill *d = cleTraDrill;
    notation->clear();
    TNotationScore *score = notation->score();
    score->reset();
    score->setOption(eoAllowDelete, true);
    score->justified = bkMulti;
    score->defaultTimeSig = d->timeSignature;
    score->defaultBeamGrouping = d->grouping.beam;
    score->defaultBeatGrouping = d->grouping.beat;
    // The key signature appears only when the drill asks for it; otherwise a default-constructed
    // TKeySignature is used.
    score->setKeySignature(d->showKeySignature ? d->key.keySignature : TKeySignature());
    const bool which = d->questionType == cqWhichMelody;
    if (which) {
        score->measureMarginTop = 0;
        score->measureMinimumAbove = 30;
        score->measureMinimumBelow = 30;
        // The question is added first so it becomes part 0 and the candidates become parts 1 to 3,
        // matching the index - 1 mapping in on_notation_Clicked.
        TNotationPart *question = score->addPart();
        question->nameLabel.text = question->partName = tr("Question");
        question->setClefType(d->sourceClef);
        question->setEventColour(0, Qt::blue);
        question->addPlayNotes(d->questionNotes, score, 0, sdEither, true);
        for (int i = 0; i < TMCleTraDrill::choiceCount; ++i) {
            TNotationPart *part = score->addPart();
            part->nameLabel.text = part->partName = tr("Answer %1").arg(i + 1);
            part->setClefType(d->targetClef);
            part->addPlayNotes(d->choices.at(i), score, 0, sdEither, true);
        }
        // The answer is picked with a click, so the Clear Answer button is hidden.
        drillButtons->button(TDrillButtonBox::ClearAnswer)->hide();
    } else {
        score->measureMarginTop = 10;
        score->measureMinimumAbove = 50;
        score->measureMinimumBelow = 50;
        TNotationPart *question = score->addPart();
        question->setClefType(d->sourceClef);
        question->addPlayNotes(d->questionNotes, score, 0, sdEither, true);
        // Part 1 starts empty and editable; isAnswerComplete, storeAnswer and clearAnswer all read
        // the answer from index 1.
        TNotationPart *answer = score->addPart();
        answer->setClefType(d->targetClef);
        answer->editable = true;
        score->promptFollowsDurations = true;
        score->snapToEvents = true;
        drillButtons->button(TDrillButtonBox::ClearAnswer)->show();
    }
    // Runs once all parts are filled, so the bars are aligned across every part.
    score->alignBarsAndParts();
    notation->refresh();
    // Both strings are escaped so they show as plain text inside the HTML label, with the question
    // in bold.
    instructions->setText(QStringLiteral("<b>%1</b> %2").arg(d->questionText.toHtmlEscaped(), d->questionRemark.toHtmlEscaped()));
    if (which) {
        notation->setMouseMode(mmNothing, true);
        notePalette->hide();
    } else {
        notation->setMouseMode(mmEditingNotes, true);
        notation->setFocus(Qt::OtherFocusReason);
        notePalette->show();
        notePalette->selectDuration(1);
    }
    resetAnswer();
}

void TMCleTraDrillForm::on_notation_Clicked()
{
    TMCleTraDrill *d = cleTraDrill;
    if (d->questionType != cqWhichMelody)
        return;
    TNotationScore *score = notation->score();
    // A click that hits no part gives -1.
    const int index = score->hit().part ? score->hit().partIndex : -1;
    // Ignores misses, clicks on the question (part 0) and clicks on the candidate already picked.
    // For example, with answerChoice 1, part 2 is highlighted: a click on part 2 returns here,
    // while a click on part 3 continues.
    if (index < 1 || index == d->answerChoice + 1)
        return;
    // answerChoice is below 0 until the first pick, so there is no highlight to clear yet.
    if (d->answerChoice >= 0)
        if (TNotationPart *previous = score->part(d->answerChoice + 1))
            previous->setMeasureBackground(Qt::transparent);
    // Part index 3 stores choice 2, which indexes the drill's choices vector.
    d->answerChoice = index - 1;
    score->part(index)->setMeasureBackground(kSelectedMelody);
    notation->refresh();
}

// A which-melody question is complete once a candidate is picked. A transpose answer is complete
// when part 1 exists and findEventsMeasure(0, measure) succeeds on it.
QString TMCleTraDrillForm::isAnswerComplete()
{
    if (cleTraDrill->questionType == cqWhichMelody)
        return cleTraDrill->answerChoice < 0 ? tr("You have not selected an answer!") : QString();
    int measure = -1;
    const TNotationPart *answer = notation->score()->part(1);
    if (!answer || !answer->findEventsMeasure(0, measure))
        return tr("You have not entered an answer!");
    return QString();
}

// Only gives focus back to the score; it leaves answerChoice and any written notes unchanged.
void TMCleTraDrillForm::resetAnswer()
{
    notation->setFocus(Qt::OtherFocusReason);
}

// The which-melody answer is already held in answerChoice, so only a transpose answer is copied
// here.
void TMCleTraDrillForm::storeAnswer()
{
    if (cleTraDrill->questionType != cqTranspose)
        return;
    if (const TNotationPart *answer = notation->score()->part(1))
        cleTraDrill->answerPart.assign(*answer, true, true);
}

// Removes everything written on the answer staff, then realigns and redraws the score.
void TMCleTraDrillForm::clearAnswer()
{
    TNotationScore *score = notation->score();
    if (TNotationPart *answer = score->part(1))
        answer->clearMeasures();
    score->alignBarsAndParts();
    notation->refresh();
}
