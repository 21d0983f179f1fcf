/*
 * Builds and runs the instrument ranges drill window. The constructor lays out the help button,
 * question label, concert-pitch note and a notation view inside the answer box above a Submit-only
 * button box, and connects clicks on the notation to on_notation_Clicked. showDrill rebuilds the
 * score from the drill's four ranges, with each range's high note in the top part and its low note
 * in the bottom part. A click is turned into a bar index through the score's hit. chooseBar
 * colours that bar and writes its index into the drill's chosenBar, which is the only place the
 * answer is kept. So storeAnswer has nothing to do, and isAnswerComplete only tests chosenBar.
 */
#include "topics/knowledge/instrumentranges/insrandrillform.h"

#include "notation/notationhit.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/knowledge/instrumentranges/insrandrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {
// Background of the chosen bar; chooseBar sets the previously chosen bar back to transparent.
const QColor kChosenBar(109, 189, 69);
} // namespace

TMInsRanDrillForm::TMInsRanDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsRanDrillForm"));
    // Tall enough for both staves with the ledger lines of the widest ranges, so nothing scrolls away.
    resize(612, 560);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    grid->addWidget(btnHelp, 0, 0, Qt::AlignRight);
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setProperty("style", QStringLiteral("topicInstructions"));
    grid->addWidget(question, 1, 0);
    contectPitchText = new QLabel(this);
    contectPitchText->setObjectName(QStringLiteral("contectPitchText"));
    contectPitchText->setFrameShape(QFrame::NoFrame);
    contectPitchText->setAlignment(Qt::AlignCenter);
    contectPitchText->setMargin(4);
    grid->addWidget(contectPitchText, 3, 0);
    grid->addItem(new QSpacerItem(594, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *inner = new QGridLayout(answerBox);
    inner->setObjectName(QStringLiteral("gridLayout"));
    notation = new TNotation(answerBox);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(550, 360);
    notation->setFrameShape(QFrame::NoFrame);
    notation->setFrameShadow(QFrame::Plain);
    notation->setLineWidth(1);
    inner->addWidget(notation, 0, 0);
    grid->addWidget(answerBox, 5, 0);
    grid->setRowStretch(5, 1);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 6, 0);
    // Clicking the score is the form's only way to answer; every click goes through
    // on_notation_Clicked to chooseBar.
    connect(notation, &TNotation::Clicked, this, &TMInsRanDrillForm::on_notation_Clicked);
    retranslate();
}

TMInsRanDrillForm::~TMInsRanDrillForm() = default;

TMInsRanDrill *TMInsRanDrillForm::ranDrill() const
{
    // Not checked: the form must be built for a TMInsRanDrill.
    return static_cast<TMInsRanDrill *>(drill);
}

void TMInsRanDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // The placeholder stands only while the drill has no question text; otherwise the label keeps
    // what showDrill set.
    if (ranDrill()->questionText.isEmpty())
        question->setText(tr("question"));
    answerBox->setTitle(tr("Answers"));
    contectPitchText->setText(tr("  All notes are written in concert pitch."));
}

void TMInsRanDrillForm::showDrill()
{
    TMInsRanDrill *d = ranDrill();
    question->setText(d->questionText);
    // Clearing drops the previous question's bars, so the score's bars are numbered from 0 again
    // and bar n is ranges[n], which is what a clicked barIndex is matched against.
    notation->clear();
    TNotationScore *score = notation->score();
    score->justified = bkSingleMiddle;
    score->defaultTimeSig = TTimeSigClass::tsNone;
    TNotationPart *top = score->addPart();
    top->partName = tr("Top");
    TNotationPart *bottom = score->addPart();
    bottom->partName = tr("Bottom");
    for (int bar = 0; bar < TMInsRanDrill::barCount; ++bar)
        TMInsRanDrill::addRangeBar(d->ranges[bar], top, bottom);
    score->alignBarsAndParts();
    notation->refresh();
}

void TMInsRanDrillForm::setBarBackground(int bar, const QColor &colour)
{
    TNotationScore *score = notation->score();
    // Each part holds its own measure for a bar, so both staves get the colour; measureOrNull
    // skips a part that has no such bar.
    for (int p = 0; p < score->partCount(); ++p)
        if (TNotationMeasure *m = score->part(p)->measureOrNull(bar))
            m->backgroundColour = colour;
}

void TMInsRanDrillForm::chooseBar(int bar)
{
    TMInsRanDrill *d = ranDrill();
    // Any index past the last range bar counts as no choice, e.g. 4 becomes -1.
    if (bar >= TMInsRanDrill::barCount)
        bar = -1;
    // Clicking the chosen bar again, or clicking off the bars with nothing chosen, changes nothing
    // and skips the refresh.
    if (bar == d->chosenBar)
        return;
    if (d->chosenBar >= 0)
        setBarBackground(d->chosenBar, Qt::transparent);
    d->chosenBar = bar;
    if (bar >= 0)
        setBarBackground(bar, kChosenBar);
    // The colour changes only appear after a refresh.
    notation->refresh();
}

void TMInsRanDrillForm::on_notation_Clicked()
{
    const TNotationHit &hit = notation->score()->hit();
    // A click that is not on a bar clears the choice through -1.
    chooseBar(hit.bar ? hit.barIndex : -1);
}

void TMInsRanDrillForm::storeAnswer()
{
    // The click stores the answer in the drill.
}

QString TMInsRanDrillForm::isAnswerComplete()
{
    // An empty string means the answer is complete.
    return ranDrill()->chosenBar < 0 ? tr("You have not selected an answer!") : QString();
}
