/*
 * One window serves all three jazz symbol questions and rebuilds its score on every showDrill. For
 * IdentifyNotes the choices are written one per bar, and a click on a bar sets the drill's
 * answerIndex. For EnterNotes the first question note is written and locked, the student adds the
 * rest, and storeAnswer reads them back. For IdentifySymbol the chord is written and four symbol
 * frames take the click. isAnswerComplete calls storeAnswer first, so entered notes reach the
 * drill before it is judged.
 */
#include "topics/harmony/jazzsymbols/jazchosymdrillform.h"

#include "instruments/chordpads/jazzchordframe.h"
#include "notation/notationentry.h"
#include "notation/notationevent.h"
#include "notation/notationhit.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "soundmidi/chordpatterns.h"
#include "topics/harmony/jazzsymbols/jazchosymdrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TMJazChoSymDrillForm::TMJazChoSymDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TMJazChoSymDrillForm"));
    setMinimumWidth(500);
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);
    auto *symbolRow = new QHBoxLayout;
    symbolRow->addStretch(1);
    frame_jazzchordQ1_2 = new TJazzChordFrame(this);
    frame_jazzchordQ1_2->setObjectName(QStringLiteral("frame_jazzchordQ1_2"));
    frame_jazzchordQ1_2->setMinimumWidth(160);
    // This is only a starting text; showDrill sets the question's symbol.
    frame_jazzchordQ1_2->setChord(QStringLiteral("C-"));
    symbolRow->addWidget(frame_jazzchordQ1_2);
    symbolRow->addStretch(1);
    column->addLayout(symbolRow);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(480, 300);
    notation->setFrameShape(QFrame::Box);
    notation->setLineWidth(1);
    column->addWidget(notation, 1);
    q3Answers = new QGroupBox(this);
    q3Answers->setObjectName(QStringLiteral("q3Answers"));
    auto *grid = new QGridLayout(q3Answers);
    for (int i = 0; i < 4; ++i) {
        auto *frame = new TJazzChordFrame(q3Answers);
        frame->setObjectName(QStringLiteral("q3frame_jazzchord%1").arg(i + 1));
        frame->setMinimumSize(29, 24);
        frame->setChord(QStringLiteral("C"));
        // Choices fill the first column, then the second.
        grid->addWidget(frame, i % 2, i / 2);
        // choiceFrames keeps the frames in choice order, so a frame's position is the index of its
        // choice.
        choiceFrames << frame;
        // All four frames share one slot, which tells them apart by sender.
        connect(frame, &TJazzChordFrame::clicked, this, &TMJazChoSymDrillForm::chordFrameQ3_clicked);
    }
    column->addWidget(q3Answers);
    auto *bottom = new QHBoxLayout;
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    column->addLayout(bottom);
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    notation->setNotePalette(notePalette);
    notation->score()->timeSigDraw = false;
    notation->score()->defaultTimeSig = TTimeSigClass::ts44;
    // Clicks on the score matter only for IdentifyNotes, where they pick a bar.
    connect(notation, &TNotation::Clicked, this, &TMJazChoSymDrillForm::on_notation_Clicked);
    retranslate();
}

TMJazChoSymDrill *TMJazChoSymDrillForm::jazzDrill() const
{
    return static_cast<TMJazChoSymDrill *>(drill);
}

void TMJazChoSymDrillForm::retranslate()
{
    // This is a placeholder; showDrill sets the instruction for each question type.
    instructions->setText(tr("instructions placeholder"));
    btnHelp->setText(QStringLiteral("..."));
    q3Answers->setTitle(tr("Answers"));
}

void TMJazChoSymDrillForm::showDrill()
{
    TMJazChoSymDrill *d = jazzDrill();
    // The score is cleared and reset for each question so nothing of the last one stays, and the
    // clef comes from the drill.
    notation->clear();
    TNotationScore *score = notation->score();
    score->reset();
    score->timeSigDraw = false;
    score->defaultTimeSig = TTimeSigClass::ts44;
    score->defaultClefType = d->clef;
    score->justified = bkSingleMiddle;
    if (d->questionType == TMJazChoSymDrill::IdentifyNotes) {
        TNotationPart *part = score->addPart();
        part->setClefType(d->clef);
        // Each choice a whole-note chord in a bar of its own.
        TMidiPlayNoteList all;
        // The bar a chord lands in is its choice index, which on_notation_Clicked reads back as
        // answerIndex.
        for (const TMJazChoSymDrill::Choice &c : d->choices) {
            TMidiPlayNoteList chord = c.notes;
            makeChord(chord, false, true, 1);
            all << chord;
        }
        part->addPlayNotes(all, score, 0, sdEither, true);
        notation->setMouseMode(mmNothing, true);
        notePalette->hide();
        instructions->setText(tr("Select the chord that best represents this chord symbol."));
        frame_jazzchordQ1_2->setChord(d->choices.value(d->correctIndex).symbolText);
    } else if (d->questionType == TMJazChoSymDrill::EnterNotes) {
        TNotationPart *part = score->addPart();
        part->setClefType(d->clef);
        TMidiPlayNoteList given;
        // Without question notes the staff starts empty.
        if (!d->notes.isEmpty())
            given << d->notes.first();
        makeChord(given, false, true, 1);
        part->addPlayNotes(given, score, 0, sdEither, true);
        // The part as a whole is made editable so that notes can be added to it.
        part->editable = true;
        // The given note stays: the student adds the others to it.
        if (TNotationMeasure *m = part->measureOrNull(0))
            if (TNotationVoice *v = m->voiceOrNull(0))
                for (int i = 0; i < v->eventCount(); ++i)
                    for (int n = 0; n < v->event(i)->notes.count(); ++n)
                        v->event(i)->notes.note(n)->editable = false;
        score->setOption(eoChordBaseNotes, true);
        // Editing mode and the palette are needed only for this question; the other two types turn
        // both off.
        notation->setMouseMode(mmEditingChords, true);
        notePalette->show();
        notePalette->selectDuration(1);
        instructions->setText(tr("Enter the notes for this chord."));
        frame_jazzchordQ1_2->setChord(d->choices.value(d->correctIndex).symbolText);
    } else {
        instructions->setText(tr("What type of chord is this?"));
        TNotationPart *first = score->addPart();
        TMidiPlayNoteList treble = d->trebleNotes, bass = d->bassNotes, all = d->notes;
        makeChord(treble, false, true, 1);
        makeChord(bass, false, true, 1);
        makeChord(all, false, true, 1);
        // The grand staff needs the chord voiced and notes in both halves; otherwise one staff in
        // the drill's clef holds all the notes.
        if (d->voiced && !treble.isEmpty() && !bass.isEmpty()) {
            first->setClefType(TClefTypeClass::ctTreble);
            first->hasBrace = true;
            first->addPlayNotes(treble, score, 0, sdEither, true);
            TNotationPart *second = score->addPart();
            second->setClefType(TClefTypeClass::ctBass);
            second->addPlayNotes(bass, score, 0, sdEither, true);
        } else {
            first->setClefType(d->clef);
            first->addPlayNotes(all, score, 0, sdEither, true);
        }
        notation->setMouseMode(mmNothing, true);
        notePalette->hide();
        // Frames beyond the number of choices are hidden and every selection is cleared, so no
        // pick carries over.
        for (int i = 0; i < choiceFrames.size(); ++i) {
            choiceFrames.at(i)->setSelected(false);
            choiceFrames.at(i)->setVisible(i < d->choices.size());
            if (i < d->choices.size())
                choiceFrames.at(i)->setChord(d->choices.at(i).symbolText);
        }
    }
    notation->refresh();
    // The symbol above the staff shows for the two questions that give a symbol, and the choice
    // frames show only for IdentifySymbol.
    const bool symbolAsked = d->questionType != TMJazChoSymDrill::IdentifySymbol;
    frame_jazzchordQ1_2->setVisible(symbolAsked);
    q3Answers->setVisible(!symbolAsked);
    // Showing and hiding parts changes the window's height, so the window is resized to fit.
    adjustSize();
    resetAnswer();
}

void TMJazChoSymDrillForm::resetAnswer()
{
    TMJazChoSymDrill *d = jazzDrill();
    // Focus goes to where each question type is answered; the submit button gets it only for a
    // type none of these match.
    if (d->questionType == TMJazChoSymDrill::IdentifyNotes)
        frame_jazzchordQ1_2->setFocus(Qt::OtherFocusReason);
    else if (d->questionType == TMJazChoSymDrill::EnterNotes)
        notation->setFocus(Qt::OtherFocusReason);
    else if (d->questionType == TMJazChoSymDrill::IdentifySymbol)
        q3Answers->setFocus(Qt::OtherFocusReason);
    else if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
        submit->setFocus(Qt::OtherFocusReason);
}

void TMJazChoSymDrillForm::on_notation_Clicked()
{
    TMJazChoSymDrill *d = jazzDrill();
    if (d->questionType != TMJazChoSymDrill::IdentifyNotes)
        return;
    TNotationScore *score = notation->score();
    // Earlier highlights are removed before the new pick is marked.
    score->clearHighlights();
    // The answer is cleared first, so a click that misses a chord bar leaves no choice.
    d->answerIndex = -1;
    // When no bar is hit the index is -1, which the range check below rejects.
    const int bar = score->hit().bar ? score->hit().barIndex : -1;
    TNotationPart *part = score->partCount() > 0 ? score->part(0) : nullptr;
    if (!part || bar < 0 || bar >= d->choices.size())
        return;
    // Only the first event of the bar is highlighted, which is the whole-note chord of that
    // choice.
    if (TNotationMeasure *m = part->measureOrNull(bar))
        if (TNotationVoice *v = m->voiceOrNull(0))
            if (v->eventCount() > 0)
                score->toggleHighlight(v->event(0), false);
    d->answerIndex = bar;
}

void TMJazChoSymDrillForm::chordFrameQ3_clicked()
{
    TMJazChoSymDrill *d = jazzDrill();
    if (d->questionType != TMJazChoSymDrill::IdentifySymbol)
        return;
    for (int i = 0; i < choiceFrames.size(); ++i) {
        // Only the frame that sent the click is selected, and the others are cleared.
        const bool chosen = choiceFrames.at(i) == sender();
        choiceFrames.at(i)->setSelected(chosen);
        if (chosen)
            d->answerIndex = i;
    }
}

void TMJazChoSymDrillForm::storeAnswer()
{
    TMJazChoSymDrill *d = jazzDrill();
    // The choice questions set answerIndex as they are clicked, so only entered notes need
    // reading.
    if (d->questionType != TMJazChoSymDrill::EnterNotes)
        return;
    d->answerNotes.clear();
    // The read includes the locked given note, so answerNotes holds the whole chord as written.
    if (notation->score()->partCount() > 0)
        notation->score()->part(0)->toPlayNotes(d->answerNotes, 0);
}

QString TMJazChoSymDrillForm::isAnswerComplete()
{
    storeAnswer();
    TMJazChoSymDrill *d = jazzDrill();
    // Entered notes pass without a check here, while the choice questions need a pick.
    if (d->questionType != TMJazChoSymDrill::EnterNotes && d->answerIndex < 0)
        return tr("You have not selected an answer!");
    return QString();
}
