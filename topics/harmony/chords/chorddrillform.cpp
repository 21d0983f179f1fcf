/*
 * Shows one chord question in a dialog and gathers the answer. showDrill rebuilds the score from
 * the drill's fields after generateQuestion has filled them. It then hands over to showIdentify,
 * which fills up to six radio buttons, or showNotate, which writes the fixed first note for the
 * student to build on. storeAnswer copies the checked button or the written notes back into the
 * drill, where isAnswerComplete and the drill's own checks read them.
 */
#include "topics/harmony/chords/chorddrillform.h"

#include "notation/notationentry.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationvoice.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/catalogue/chord.h"
#include "soundmidi/chordpatterns.h"
#include "topics/harmony/chords/chorddrill.h"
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

TMChoDrillForm::TMChoDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setupUi();
    // Button ids 0 to 5 match indices in drawnChords, so checkedId gives chosenIndex directly, or
    // -1 when none is checked; the buttons exist only after setupUi.
    answerGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i)
        answerGroup->addButton(answers[i], i);
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
    notation->setNotePalette(notePalette);
    connect(notation, &TNotation::Clicked, this, &TMChoDrillForm::notationClicked);
    retranslate();
}

void TMChoDrillForm::setupUi()
{
    resize(600, 519);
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
    notation->setMinimumSize(580, 300);
    column->addWidget(notation, 1);

    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *grid = new QGridLayout(answerBox);
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        // Three rows per column: answer1 to answer3 fill column 0 and answer4 to answer6 column 1;
        // e.g. i = 4 lands in row 2, column 1. Row 0 stays empty.
        grid->addWidget(answers[i], i % 3 + 1, i / 3);
    }
    column->addWidget(answerBox);

    auto *bottom = new QHBoxLayout;
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    column->addLayout(bottom);

    // Tab order runs from the notation through the answers in number order.
    setTabOrder(notation, answers[0]);
    for (int i = 0; i < 5; ++i)
        setTabOrder(answers[i], answers[i + 1]);
}

TMChoDrill *TMChoDrillForm::chordDrill() const
{
    // Unchecked cast: the drill passed to the constructor must be a TMChoDrill.
    return static_cast<TMChoDrill *>(drill);
}

void TMChoDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    answerBox->setTitle(tr("Answers"));
    if (TMChoDrill *d = chordDrill())
        instructions->setText(d->questionText);
}

void TMChoDrillForm::showDrill()
{
    TMChoDrill *d = chordDrill();
    instructions->setText(d->questionText);
    TNotationScore *score = notation->score();
    // The score is reset before parts are added, so each question starts from an empty score.
    score->reset();
    score->defaultClefType = d->clef;
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    if (d->showKeySignature) {
        const TKeySignature signature = d->key.keySignature;
        score->defaultKeySigCount = signature.accidentals;
        // Zero accidentals means no key signature; otherwise the sign follows the key's sharps
        // flag.
        score->defaultKeySigKind = signature.accidentals == 0 ? kkNone : (signature.sharps ? kkSharps : kkFlats);
    }
    TNotationPart *first = score->addPart();
    // The bass part is added only for a voiced chord with notes on both halves; showIdentify reads
    // the part count to place the notes.
    if (d->voiced && !d->upperNotes.isEmpty() && !d->lowerNotes.isEmpty()) {
        first->clefType = TClefTypeClass::ctTreble;
        first->hasBrace = true;
        TNotationPart *second = score->addPart();
        second->clefType = TClefTypeClass::ctBass;
    }
    // Parts must exist before either view, as both write into part 0.
    if (d->questionType == 1)
        showNotate();
    else
        showIdentify();
    resetAnswer();
    adjustSize();
}

void TMChoDrillForm::showIdentify()
{
    TMChoDrill *d = chordDrill();
    if (QPushButton *clear = drillButtons->button(TDrillButtonBox::ClearAnswer))
        clear->hide();
    TNotationScore *score = notation->score();
    // The chord is hidden only when an answer device is set up and the level asks for it.
    if (d->controllers.count() == 0 || !d->hideNotation) {
        TMidiPlayNoteList upper = d->upperNotes, lower = d->lowerNotes, all = d->questionNotes;
        makeChord(upper, false, true, 1);
        makeChord(lower, false, true, 1);
        makeChord(all, false, true, 1);
        if (score->partCount() == 2) {
            score->part(0)->addPlayNotes(upper, score, 0, sdEither, true);
            score->part(1)->addPlayNotes(lower, score, 0, sdEither, true);
        } else {
            score->part(0)->addPlayNotes(all, score, 0, sdEither, true);
        }
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notation->show();
    } else {
        notation->hide();
    }
    notePalette->hide();
    // An exclusive group will not let its checked button be cleared, so exclusivity is lifted
    // while every button is unchecked.
    answerGroup->setExclusive(false);
    for (QRadioButton *b : answers)
        b->setChecked(false);
    answerGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        // Buttons past the drawn chords are hidden; choiceName gives them empty text.
        answers[i]->setVisible(i < d->drawnChords.size());
        answers[i]->setText(d->choiceName(i));
    }
    answerBox->show();
}

void TMChoDrillForm::showNotate()
{
    TMChoDrill *d = chordDrill();
    if (QPushButton *clear = drillButtons->button(TDrillButtonBox::ClearAnswer))
        clear->show();
    TNotationScore *score = notation->score();
    TNotationPart *part = score->part(0);
    TMidiPlayNoteList given;
    if (!d->questionNotes.isEmpty()) {
        // The drill's first question note is the given note; it gets a duration before being
        // written.
        given.append(d->questionNotes.first());
        setDurationValues(given, 1);
    }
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
    // When the device is the only way to enter notes, the notation is hidden and read-only, so
    // answers come only from the device.
    if (d->controllers.count() > 0 && d->controllers.disableOtherEntry) {
        notation->setMouseMode(mmNothing, true);
        notation->refresh();
        notation->hide();
        notePalette->hide();
    } else {
        part->editable = true;
        score->setOption(eoChordBaseNotes, true);
        notation->setMouseMode(mmEditingChords, true);
        notation->refresh();
        notation->show();
        notePalette->show();
        notePalette->selectDuration(1);
    }
    answerBox->hide();
}

void TMChoDrillForm::resetAnswer()
{
    TMChoDrill *d = chordDrill();
    if (d->questionType == 1) {
        // Focus goes to Submit when the staff cannot be edited, as with device-only entry.
        if (notation->score()->mouseMode() == mmNothing) {
            if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
                submit->setFocus();
        } else {
            notation->setFocus();
        }
    } else {
        answerBox->setFocus();
    }
}

void TMChoDrillForm::notationClicked()
{
    // Clicks only count while the staff can be edited.
    if (notation->score()->mouseMode() == mmNothing)
        return;
    storeAnswer();
}

void TMChoDrillForm::clearAnswer()
{
    TNotationScore *score = notation->score();
    if (score->partCount() > 0)
        score->part(0)->clearMeasures();
    // showNotate writes the given note back into the emptied part.
    showNotate();
}

void TMChoDrillForm::storeAnswer()
{
    TMChoDrill *d = chordDrill();
    if (d->questionType == 1) {
        d->answerNotes.clear();
        if (notation->score()->partCount() > 0)
            notation->score()->part(0)->toPlayNotes(d->answerNotes, 0);
    } else {
        d->chosenIndex = answerGroup->checkedId();
    }
}

QString TMChoDrillForm::isAnswerComplete()
{
    // Stores first so the check reads the current controls.
    storeAnswer();
    TMChoDrill *d = chordDrill();
    if (d->questionType == 1) {
        int sounding = 0;
        for (const TMidiPlayNote &n : d->answerNotes)
            sounding += n.isSounding() ? 1 : 0;
        // The given note is already sounding, so more than one sounding note is needed: exactly
        // one means nothing was added.
        return sounding > 1 ? QString() : tr("You have not entered any notes!");
    }
    if (d->questionType == 0)
        return d->chosenIndex >= 0 ? QString() : tr("You have not selected an answer!");
    return tr("TMChoTopic.isAnswerComplete: Unhandled question type %1.").arg(d->questionType);
}
