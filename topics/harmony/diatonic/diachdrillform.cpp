/*
 * Shows one diatonic chord question and collects the student's answer. showDrill rebuilds the
 * score from the drill's clef, key and question notes. For a notate question (questionType 1) it
 * locks any given note and opens chord editing with the note palette. For any other type it draws
 * the whole chord read-only and fills the answer buttons from the drill's choices. storeAnswer
 * writes either the staff's notes into answerNotes or the checked button's id into chosenIndex,
 * and isAnswerComplete calls it first so the drill sees the latest answer.
 */
#include "topics/harmony/diatonic/diachdrillform.h"

#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "topics/harmony/diatonic/diachdrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMDiaChoDrillForm::TMDiaChoDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setupUi();
    // Button ids equal the answer index 0 to 5, so checkedId maps straight to a choice index and
    // gives -1 while nothing is checked.
    answerGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i)
        answerGroup->addButton(answers[i], i);
    // Voice 1, the five accidentals and whole notes only: a chord is one block of whole notes.
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    notation->setNotePalette(notePalette);
    // Runs before any question exists, when the drill's questionText is still empty, so the
    // placeholder instructions show.
    retranslate();
}

void TMDiaChoDrillForm::setupUi()
{
    resize(560, 364);
    setMinimumWidth(560);
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    instructions->setWordWrap(true);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    column->addLayout(top);

    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(540, 150);
    notation->setFrameShape(QFrame::Box);
    column->addWidget(notation, 1);

    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(answerBox);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Two columns of three rows: button i goes to row i/2, column i%2, so answer 5 (i = 4) sits at
    // row 2, column 0.
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        grid->addWidget(answers[i], i / 2, i % 2);
    }
    column->addWidget(answerBox);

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

    // Tab moves down the left column (0, 2, 4) and then down the right one (1, 3, 5), following
    // the grid layout.
    setTabOrder(notation, answers[0]);
    setTabOrder(answers[0], answers[2]);
    setTabOrder(answers[2], answers[4]);
    setTabOrder(answers[4], answers[1]);
    setTabOrder(answers[1], answers[3]);
    setTabOrder(answers[3], answers[5]);
}

TMDiaChoDrill *TMDiaChoDrillForm::diatonicDrill() const
{
    // The drill given to the constructor must be a TMDiaChoDrill; the cast does not check it.
    return static_cast<TMDiaChoDrill *>(drill);
}

void TMDiaChoDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answers"));
    TMDiaChoDrill *d = diatonicDrill();
    // After a question has been set, retranslating keeps that question's text instead of the
    // placeholder.
    instructions->setText(d && !d->questionText.isEmpty() ? d->questionText : tr("instructions placeholder"));
}

void TMDiaChoDrillForm::showDrill()
{
    TMDiaChoDrill *d = diatonicDrill();
    instructions->setText(d->questionText);
    TNotationScore *score = notation->score();
    // Clears the previous question before the new clef, key and part are applied.
    score->reset();
    score->defaultClefType = d->clef;
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    // Without a key signature the key-signature fields stay as reset left them. A key with zero
    // accidentals gets kkNone whatever its sharps flag says.
    if (d->showKeySignature) {
        const TKeySignature signature = d->key.keySignature;
        score->defaultKeySigCount = signature.accidentals;
        score->defaultKeySigKind = signature.accidentals == 0 ? kkNone : (signature.sharps ? kkSharps : kkFlats);
    }
    TNotationPart *part = score->addPart();
    if (d->questionType == 1) {
        TMidiPlayNoteList given;
        // Only the first stored question note is given; with displayFirstNote off or no notes,
        // given stays empty and the student writes every note.
        if (d->displayFirstNote && !d->questionNotes.isEmpty())
            given.append(d->questionNotes.first());
        part->addPlayNotes(given, score, 0, sdEither, true);
        // The given note stays: the student adds the others to it.
        if (TNotationMeasure *m = part->measureOrNull(0)) {
            if (TNotationVoice *v = m->voiceOrNull(0)) {
                for (int i = 0; i < v->eventCount(); ++i) {
                    TNotationEvent *e = v->event(i);
                    for (int n = 0; n < e->notes.count(); ++n)
                        e->notes.note(n)->editable = false;
                }
            }
        }
        part->editable = true;
        score->setOption(eoChordBaseNotes, true);
        notation->setMouseMode(mmEditingChords, true);
        notation->refresh();
        notePalette->show();
        notePalette->selectDuration(1);
        answerBox->hide();
    } else {
        part->addPlayNotes(d->questionNotes, score, 0, sdEither, true);
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notePalette->hide();
        // An exclusive group keeps one button checked, so exclusivity is dropped to clear them all
        // and restored so only one can be picked.
        answerGroup->setExclusive(false);
        for (QRadioButton *b : answers)
            b->setChecked(false);
        answerGroup->setExclusive(true);
        // Buttons past the drill's choice count are hidden, so a tonality with two chords shows
        // two buttons.
        for (int i = 0; i < 6; ++i) {
            answers[i]->setVisible(i < d->choices.count());
            answers[i]->setText(d->choiceName(i));
        }
        answerBox->show();
    }
    // Hiding the palette or the answer box changes the window's needed size, hence the resize
    // after setting focus.
    resetAnswer();
    adjustSize();
}

void TMDiaChoDrillForm::resetAnswer()
{
    if (diatonicDrill()->questionType == 1)
        notation->setFocus(Qt::OtherFocusReason);
    else
        answerBox->setFocus(Qt::OtherFocusReason);
}

void TMDiaChoDrillForm::storeAnswer()
{
    TMDiaChoDrill *d = diatonicDrill();
    if (d->questionType == 1) {
        // Cleared first so an empty score leaves no notes from an earlier answer.
        d->answerNotes.clear();
        if (notation->score()->partCount() > 0)
            notation->score()->part(0)->toPlayNotes(d->answerNotes, 0);
    } else {
        d->chosenIndex = answerGroup->checkedId();
    }
}

QString TMDiaChoDrillForm::isAnswerComplete()
{
    storeAnswer();
    TMDiaChoDrill *d = diatonicDrill();
    // Only an identify question needs a selection; a notate answer is accepted even with no notes
    // and left to the drill to judge.
    if (d->questionType == 0 && d->chosenIndex < 0)
        return tr("You have not selected an answer!");
    return QString();
}
