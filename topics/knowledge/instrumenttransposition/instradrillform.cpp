/*
 * Builds the transposition drill window: instructions with a help button, a notation widget, and a
 * note palette beside the drill buttons. showDrill redraws the score from the drill's fields, with
 * the question as part 0 and then either three answer parts to click or one editable part. A click
 * on a choice sets the drill's chosenAnswer and highlights it. storeAnswer copies the chosen or
 * edited part into the drill's answerPart for checking. askRoomForMusic resizes the window to the
 * staves, never shrinking it between questions.
 */
#include "topics/knowledge/instrumenttransposition/instradrillform.h"

#include "notation/notationhit.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "soundmidi/midiplaynote.h"
#include "topics/knowledge/instrumenttransposition/instradrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Background of the bars of the answer part the student has picked.
const QColor kChosenPart(109, 189, 69);

// The staff positions (units from the middle line, negative above) of the highest and lowest note the
// answer staff may have to take: the instrument's range, written or sounding as the answer is, and the
// answer itself where it goes beyond.
void answerReach(const TMInsTraDrill &d, int &highest, int &lowest)
{
    // The list starts from the right answer, with index -1 clamped to 0. The key range's two
    // bounds are added, converted to concert pitch when the answer is concert. highest and lowest
    // both start at 0, so the middle line is always within the reach. For example, positions -35
    // and 28 give highest -35 and lowest 28.
    TMidiPlayNoteList notes = d.answerChoices[qMax(0, d.correctAnswer)];
    if (d.keyRange) {
        TMidiPlayNoteList range;
        appendPitch(range, d.keyRange->rangePitch(false, true), 1, 0);
        appendPitch(range, d.keyRange->rangePitch(false, false), 1, 0);
        notes << (d.answerIsWritten() ? range : TMInsTraDrill::concertFor(*d.keyRange, range));
    }
    highest = 0;
    lowest = 0;
    for (const TMidiPlayNote &n : qAsConst(notes)) {
        if (!n.isSounding())
            continue;
        const int position = notation::staffPositionOf(n.noteName, n.octave, d.answerClef(-1));
        highest = qMin(highest, position);
        lowest = qMax(lowest, position);
    }
}
} // namespace

// A fixed-size dialog with only a title and a close button.
TMInsTraDrillForm::TMInsTraDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsTraDrillForm"));
    resize(656, 540);
    setMinimumHeight(540);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp);
    layout->addLayout(top);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(550, 180);
    notation->setFrameShape(QFrame::Box);
    layout->addWidget(notation, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_4"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    layout->addLayout(bottom);
    TNotePaletteOptions options(TNotePaletteOptions::DefaultMask);
    options.tupletLeft = 3;
    options.tupletRight = 2;
    notePalette->setOptions(options);
    notation->setNotePalette(notePalette);
    // Clicks on the score go to choosePart, which ignores them unless the question offers choices.
    connect(notation, &TNotation::Clicked, this, &TMInsTraDrillForm::on_notation_Clicked);
    retranslate();
}

TMInsTraDrillForm::~TMInsTraDrillForm() = default;

TMInsTraDrill *TMInsTraDrillForm::traDrill() const
{
    return static_cast<TMInsTraDrill *>(drill);
}

void TMInsTraDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // The placeholder is shown only before any question; showDrill replaces it with the real
    // instructions.
    if (traDrill()->questionType < 0)
        instructions->setText(tr("instructions placeholder"));
}

void TMInsTraDrillForm::showDrill()
{
    TMInsTraDrill *d = traDrill();
    const QString name = d->instrumentName();
    notation->clear();
    TNotationScore *score = notation->score();
    score->reset();
    // Concert and written staves each take the clef that suits their notes.
    score->defaultClefType = d->answerClef(-1);
    score->snapToEvents = true;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->defaultBeamGrouping = d->groupingPair.beam;
    score->defaultBeatGrouping = d->groupingPair.beat;
    score->justified = d->melody ? bkMulti : bkSingleMiddle;
    // A written answer means the question is in concert pitch, and the reverse.
    const bool concertQuestion = d->answerIsWritten();
    TNotationPart *question = score->addPart();
    question->setClefType(d->questionClef());
    question->nameLabel.text = question->partName = concertQuestion ? tr("Concert Pitch") : name;
    if (d->showQuestionKeySig)
        question->setKeySignature(concertQuestion ? d->concertKey.keySignature : d->writtenKey.keySignature);
    // Event 0 of the question part is coloured blue, setting it apart from the answer staves.
    question->setEventColour(0, Qt::blue);
    question->addPlayNotes(concertQuestion ? d->concertNotes : d->writtenNotes, score, 0, sdEither, true);
    const TKeySignature answerKey = d->answerIsWritten() ? d->writtenKey.keySignature : d->concertKey.keySignature;
    if (d->isChoice()) {
        // Choice staves sit closer together, the three answer parts taking indexes 1 to 3 after
        // the question. Clicking selects rather than edits, so the palette and the clear button
        // are hidden.
        score->measureMarginTop = 0;
        score->measureMinimumAbove = 30;
        score->measureMinimumBelow = 30;
        for (int i = 0; i < TMInsTraDrill::choiceCount; ++i) {
            TNotationPart *part = score->addPart();
            part->setClefType(d->answerClef(i));
            part->nameLabel.text = part->partName = tr("Answer %1").arg(i + 1);
            // Answer key signatures appear only when the instrument's key is named, since
            // otherwise the signature would reveal the key.
            if (d->showKeyInName)
                part->setKeySignature(answerKey);
            part->addPlayNotes(d->answerChoices[i], score, 0, sdEither, true);
        }
        instructions->setText(d->questionType == TMInsTraDrill::ChooseConcert
                                  ? tr("Which of these answers shows the %1 part in concert pitch?").arg(name)
                                  : tr("Which of these answers is correctly transposed for %1?").arg(name));
        score->addPureBeats = false;
        notation->setMouseMode(mmNothing, true);
        notePalette->hide();
        drillButtons->button(TDrillButtonBox::ClearAnswer)->hide();
    } else {
        score->measureMarginTop = 10;
        // The staff leaves room for the notes an instrument of a wide compass or a large transposition
        // reaches on its ledger lines (a piccolo's sounding part, a bass clarinet's written one), so that
        // each can be clicked in.
        int highest = 0;
        int lowest = 0;
        answerReach(*d, highest, lowest);
        // Room is at least 50 units and grows with the reach plus 10. A highest of -60 gives 70
        // above, and a lowest of 45 gives 55 below.
        score->measureMinimumAbove = qMax(50, 10 - highest);
        score->measureMinimumBelow = qMax(50, lowest + 10);
        TNotationPart *answer = score->addPart();
        answer->setClefType(d->answerClef(-1));
        answer->editable = true;
        if (d->showAnswerKeySig)
            answer->setKeySignature(answerKey);
        if (d->questionType == TMInsTraDrill::WriteWritten) {
            answer->nameLabel.text = answer->partName = name;
            instructions->setText(tr("Transpose the concert pitch part for the %1.").arg(name));
        } else {
            answer->nameLabel.text = answer->partName = tr("Concert Pitch");
            instructions->setText(tr("Rewrite the %1 part in concert pitch.").arg(name));
        }
        score->promptFollowsDurations = d->melody;
        notation->setMouseMode(mmEditingNotes, true);
        TNotePaletteOptions options(d->melody ? TNotePaletteOptions::MelodyMask : TNotePaletteOptions::DefaultMask);
        options.tupletLeft = 3;
        options.tupletRight = 2;
        notePalette->setOptions(options);
        notePalette->show();
        // A single note is one whole note; a melody starts from the crotchet, its commonest value, so
        // that the dot gives a dotted crotchet at once rather than a dotted whole note no bar holds.
        notePalette->selectDuration(d->melody ? 4 : 1);
        drillButtons->button(TDrillButtonBox::ClearAnswer)->show();
    }
    score->alignBarsAndParts();
    notation->refresh();
    // Sizing waits until alignment and refresh have laid out the new bars it measures.
    askRoomForMusic();
    resetAnswer();
}

void TMInsTraDrillForm::askRoomForMusic()
{
    // Every bar of every part on one system where the screen allows: the window asks for the width of
    // the music beside its other controls (never less than its own), and once placed grows as tall as
    // the staves then need. It keeps the largest size a question asked, so it does not jump between
    // questions.
    TNotationScore *score = notation->score();
    // The layout is activated first, so the widths and heights read next are current.
    if (layout())
        layout()->activate();
    // The music needs its bars in pixels plus two score margins, 6 more, and the frame on both
    // sides; the space used by the other controls is added to it.
    const int musicWidth = score->toPixels(score->totalBarWidth()) + 2 * score->margin + 6 + 2 * notation->frameWidth();
    const int besideWidth = width() - notation->width();
    const int besideHeight = height() - notation->height();
    const QSize wanted(std::max(minimumSizeHint().width(), musicWidth + besideWidth),
                       std::max(minimumHeight(), score->firstSystemPixelHeight() + 2 * notation->frameWidth() + besideHeight));
    // m_musicRoom persists across questions, and expandedTo only grows it.
    m_musicRoom = m_musicRoom.expandedTo(wanted);
    setPreferredSize(m_musicRoom);
    fitNotationLater(notation);
}

void TMInsTraDrillForm::choosePart(int part)
{
    TMInsTraDrill *d = traDrill();
    TNotationScore *score = notation->score();
    // Score parts 1 to 3 are choices 0 to 2, since part 0 is the question. Picking the current
    // choice, a part out of range, or any part in a written question does nothing.
    if (!d->isChoice() || part < 1 || part > TMInsTraDrill::choiceCount || part == d->chosenAnswer + 1)
        return;
    if (d->chosenAnswer >= 0)
        if (TNotationPart *previous = score->partOrNull(d->chosenAnswer + 1))
            previous->setMeasureBackground(Qt::transparent);
    d->chosenAnswer = part - 1;
    score->part(part)->setMeasureBackground(kChosenPart);
    notation->refresh();
}

void TMInsTraDrillForm::on_notation_Clicked()
{
    const TNotationHit &hit = notation->score()->hit();
    // A click outside any part passes -1, which choosePart ignores.
    choosePart(hit.part ? hit.partIndex : -1);
}

QString TMInsTraDrillForm::isAnswerComplete()
{
    // Only an unpicked choice is incomplete; a written answer is accepted even when empty.
    if (traDrill()->isChoice() && traDrill()->chosenAnswer < 0)
        return tr("You have not selected an answer!");
    return QString();
}

void TMInsTraDrillForm::resetAnswer()
{
    notation->setFocus(Qt::OtherFocusReason);
}

void TMInsTraDrillForm::storeAnswer()
{
    TMInsTraDrill *d = traDrill();
    // A written question's only answer is part 1, and a choice's is its index plus 1. With nothing
    // chosen, nothing is stored.
    const int part = d->isChoice() ? d->chosenAnswer + 1 : 1;
    if (d->isChoice() && d->chosenAnswer < 0)
        return;
    if (const TNotationPart *answer = notation->score()->partOrNull(part))
        d->answerPart.assign(*answer, true, true);
}

void TMInsTraDrillForm::clearAnswer()
{
    TNotationScore *score = notation->score();
    // Part 1 is the editable answer in a written question; the clear button is hidden for choices.
    if (TNotationPart *answer = score->partOrNull(1))
        answer->clearMeasures();
    score->alignBarsAndParts();
    notation->refresh();
}
