/*
 * Presents a chord-progression question and collects the student's answer. The window stacks the
 * instructions, a grid notation of the progression, a chord pad for naming chords, a note palette
 * for writing voices, and the drill buttons. showDrill sets all of these from the drill's state. A
 * pad click fills the selected chord frame and moves on to the next. storeAnswer copies the named
 * chords and the four voices into the drill, so isAnswerComplete, playAnswer and the drill's
 * marking all see the current entries. clearAnswer may ask through TfrmChoProClear which entered
 * elements to empty.
 */
#include "topics/harmony/progressions/choprodrillform.h"

#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/chordgridnotation.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notepalette.h"
#include "topics/harmony/progressions/choprodrill.h"
#include "topics/harmony/progressions/choprolevel.h"
#include "ui/uiutils.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TChoProDrillForm::TChoProDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint
                     | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("TChoProDrillForm"));
    setupUi();
    // The widgets must exist before they can be connected, so setupUi runs first.
    connect(chordButtons, &TChoProButtons::chordClicked, this, &TChoProDrillForm::chordClicked);
    connect(progression, qOverload<int, int>(&TChordGridNotation::answerClicked), this, &TChoProDrillForm::answerClicked);
    // The pad's "Clear All" empties every open chord frame.
    connect(chordButtons, &TChoProButtons::clearAll, this, [this]() {
        if (!progressionDrill()->chordsToEnter)
            return;
        progression->clearChordAnswers();
        chordButtons->clearSelection();
    });
    // The palette stays hidden until showDrill finds a voice to write.
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::ChordProgressionMask));
    notePalette->hide();
    retranslate();
}

void TChoProDrillForm::setupUi()
{
    // The grid gets the stretch, so extra height goes to the progression; the pad sits below it,
    // and the palette and buttons share the bottom row.
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setProperty("style", QStringLiteral("topicInstructionsHtml"));
    instructions->setWordWrap(true);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    top->addWidget(instructions, 1);
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    column->addLayout(top);

    progression = new TChordGridNotation(this);
    progression->setObjectName(QStringLiteral("progression"));
    progression->setMinimumHeight(150);
    progression->setFrameShape(QFrame::Box);
    progression->setFrameShadow(QFrame::Sunken);
    column->addWidget(progression, 1);

    chordButtons = new TChoProButtons(this);
    chordButtons->setObjectName(QStringLiteral("chordButtons"));
    chordButtons->setFrameShape(QFrame::Box);
    column->addWidget(chordButtons);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::Replay | TDrillButtonBox::PlayAnswer
                                  | TDrillButtonBox::ClearAnswer);
    bottom->addWidget(notePalette, 0, Qt::AlignBottom);
    bottom->addWidget(drillButtons, 1, Qt::AlignBottom);
    column->addLayout(bottom);
}

TChoProDrill *TChoProDrillForm::progressionDrill() const
{
    // The cast assumes the form is only built for a TChoProDrill.
    return static_cast<TChoProDrill *>(drill);
}

void TChoProDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    TChoProDrill *d = progressionDrill();
    // The placeholder appears only while no question has been generated.
    if (!d || d->chords.isEmpty())
        instructions->setText(tr("instructions placeholder"));
    chordButtons->retranslate();
}

void TChoProDrillForm::showDrill()
{
    TChoProDrill *d = progressionDrill();
    QList<int> modes;
    // Modes are copied in element order for the grid notation.
    for (int m : d->elementModes)
        modes << m;
    // A voice to write needs the palette for its accidentals (the leading note of a minor key).
    const bool writing = d->voicesToEnter > 0;
    progression->setNotePalette(writing ? notePalette : nullptr);
    progression->setQuestion(d->generator, d->displayFirstChord, d->displayFirstNote, d->showKeySignature, modes,
                             writing ? notePalette : nullptr);
    notePalette->setVisible(writing);
    chordButtons->setVisible(d->chordsToEnter);
    if (d->chordsToEnter)
        configureChordButtons();

    // Only a major tonality entry reads "Major"; any other entry, or no entry, is labelled minor.
    const bool major = d->tonalityEntry && d->tonalityEntry->tonality == TTonalityClass::tonMajor;
    // The text is escaped first and newlines then become breaks, so the blank line between the
    // voice and chord instructions survives in the label.
    QString text = d->instructions.toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    instructions->setText(QStringLiteral("<b>%1</b> %2").arg(text, major ? tr("Tonality: Major") : tr("Tonality: Minor")));

    // Replay is always hidden; Play Answer shows only when the level allows answer playback.
    if (QPushButton *replay = drillButtons->button(TDrillButtonBox::Replay))
        replay->hide();
    if (QPushButton *play = drillButtons->button(TDrillButtonBox::PlayAnswer))
        play->setVisible(d->answerPlayback);

    // As wide as the progression on one line, within the screen: a longer one continues on further
    // systems, and the score zooms out where the screen is too low for them all.
    int margin = 40;
    // On high-DPI screens the margin is scaled, e.g. a ratio of 2 gives 80.
    if (devicePixelRatioF() > 1)
        margin = int(margin * devicePixelRatioF());
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // A 1366 by 768 area stands in when no screen is found.
    const QRect area = shownOn ? shownOn->availableGeometry() : QRect(0, 0, 1366, 768);
    // For example, a single-line width of 900 with margin 40 gives 940. A chord pad 1000 wide
    // raises it to 1040, which fits a 1366 screen (limit 1326). On a 768 high screen the height is
    // min(700, 688) = 688.
    int width = qMax(720, progression->singleLineWidth() + margin);
    if (d->chordsToEnter)
        width = qMax(width, margin + chordButtons->contentWidth());
    setPreferredSize(qMin(width, area.width() - margin), qMin(700, area.height() - 2 * margin));
    setPlayTempoFromMidi(d->questionSequence, QStringLiteral("S"));
    resetAnswer();
}

void TChoProDrillForm::configureChordButtons()
{
    TChoProDrill *d = progressionDrill();
    // Falls back to the key's tonality when there is no tonality entry.
    const int tonality = d->tonalityEntry ? d->tonalityEntry->tonality : int(d->key.keyTonality);
    chordButtons->configure(d->padChords(), QList<int>(), d->naming, tonality, false);
    setPlayTempoFromMidi(d->questionSequence, QStringLiteral("S"));
}

void TChoProDrillForm::resetAnswer()
{
    TChoProDrill *d = progressionDrill();
    if (QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit))
        submit->setFocus();
    // Selection starts at the first frame to fill, frame 1 when the first chord is shown.
    if (d->chordsToEnter)
        progression->selectAnswer(d->displayFirstChord ? 1 : 0, true);
    else
        progression->selectAnswer(-1, false);
}

void TChoProDrillForm::chordClicked(int chordNum)
{
    const int index = progression->selectedIndex();
    // With no frame selected, the click only clears the pad.
    if (index < 0) {
        chordButtons->clearSelection();
        return;
    }
    // A chord number of zero or less clears the frame's name.
    progression->setAnswer(index, chordNum, chordNum > 0 ? chordButtons->chordName(chordNum) : QString());
    const int next = index + 1;
    // After filling a frame, the next one is selected and the pad shows any chord already held
    // there. Past the last frame, nothing stays selected.
    if (next < progression->cells().size()) {
        progression->selectAnswer(next, true);
        const int held = progression->chordNumberAt(next);
        if (held > 0)
            chordButtons->setChord(held);
        else
            chordButtons->clearSelection();
    } else {
        progression->selectAnswer(-1, false);
        chordButtons->clearSelection();
    }
}

void TChoProDrillForm::answerClicked(int index, int chordNum)
{
    // Frame clicks matter only when chords are being named.
    if (!progressionDrill()->chordsToEnter)
        return;
    if (chordNum > 0)
        chordButtons->setChord(chordNum);
    else
        chordButtons->clearSelection();
    progression->selectAnswer(index, true);
}

TMidiPlayNoteList TChoProDrillForm::writtenVoice(int voice) const
{
    TMidiPlayNoteList notes;
    // Alto and soprano live in the treble part and tenor and bass in the bass part. Slot 0 holds
    // soprano or tenor, and slot 1 alto or bass.
    const bool upper = voice >= progressions::Alto;
    const int slot = voice == progressions::Soprano || voice == progressions::Tenor ? 0 : 1;
    TNotationScore *score = progression->score();
    for (int p = 0; p < score->partCount(); ++p) {
        TNotationPart *part = score->part(p);
        const bool treble = part->clefType == TClefTypeClass::ctTreble;
        // The first treble part serves the upper voices and the first bass part the lower ones;
        // parts in other clefs are skipped.
        if (treble == upper && (treble || part->clefType == TClefTypeClass::ctBass)) {
            part->toPlayNotes(notes, slot);
            break;
        }
    }
    return notes;
}

void TChoProDrillForm::storeAnswer()
{
    TChoProDrill *d = progressionDrill();
    // Both lists are emptied first so no entries from an earlier store remain.
    d->chordAnswers.clear();
    d->voiceTracks.clear();
    if (d->chordsToEnter)
        progression->answerChordNumbers(d->chordAnswers);
    if (d->voicesToEnter > 0) {
        for (int v = 0; v < 4; ++v) {
            TMidiPlayNoteList notes;
            // Hidden voices come from the generator, so the answer sequence always carries four
            // voices. Shown and entered voices are read from the score.
            if (d->elementModes[v] == TChoProDrill::Hide)
                d->generator.voiceNotes(notes, v);
            else
                notes = writtenVoice(v);
            // Appended in voice order, so the list index equals the voice number, bass first.
            d->voiceTracks.append(notes);
        }
        d->rebuildAnswerSequence();
    }
}

QString TChoProDrillForm::isAnswerComplete()
{
    // Storing first makes the checks below see what is on screen now.
    storeAnswer();
    TChoProDrill *d = progressionDrill();
    QString text;
    if (d->chordsToEnter) {
        for (int chord : qAsConst(d->chordAnswers))
            if (chord <= 0) {
                text = tr("You haven't clicked in enough chords!");
                break;
            }
    }
    if (d->voicesToEnter > 0) {
        const int n = d->chordCount();
        for (int v = 0; v < 4; ++v) {
            // Each of the four tracks must hold one note per chord. Each short voice adds its own
            // line to the message.
            const int found = countNotesAbove(d->voiceTracks.value(v), 0);
            if (found == n)
                continue;
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += tr("You have only clicked in %1 out of %2 notes for voice %3.")
                        .arg(found)
                        .arg(n)
                        .arg(TChoProLevel::elementName(v));
        }
    }
    return text;
}

void TChoProDrillForm::playAnswer()
{
    TChoProDrill *d = progressionDrill();
    // Does nothing when no voice is written or the level turns answer playback off.
    if (d->voicesToEnter == 0 || !d->answerPlayback)
        return;
    storeAnswer();
    playMidiSequence(d->answerSequence, false, false);
}

void TChoProDrillForm::clearAnswer()
{
    TChoProDrill *d = progressionDrill();
    QList<int> elements;
    for (int e = 0; e < progressions::ElementCount; ++e)
        if (d->elementModes[e] == TChoProDrill::Enter)
            elements << e;
    // With several entered elements, the dialog narrows the list, and Cancel empties it so nothing
    // is cleared. A single element is cleared without asking.
    if (elements.size() > 1)
        TfrmChoProClear::askElements(elements, this);
    if (elements.isEmpty())
        return;
    progression->clearAnswers(d->generator, d->displayFirstNote, elements);
    // The pad's selection is cleared along with the chord frames.
    if (elements.contains(progressions::Chords))
        chordButtons->clearSelection();
}

// ---------------------------------------------------------------------------------------------

TfrmChoProClear::TfrmChoProClear(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmChoProClear"));
    auto *column = new QVBoxLayout(this);
    clearGroup = new QGroupBox(this);
    clearGroup->setObjectName(QStringLiteral("clearGroup"));
    auto *inner = new QVBoxLayout(clearGroup);
    auto make = [this, inner](const char *name, const QString &text) {
        auto *b = new QCheckBox(text, clearGroup);
        b->setObjectName(QLatin1String(name));
        b->setChecked(true);
        inner->addWidget(b);
        return b;
    };
    // Each box starts checked; setElements later decides which stay enabled.
    clearSoprano = make("clearSoprano", QString());
    clearAlto = make("clearAlto", QString());
    clearTenor = make("clearTenor", QString());
    clearBass = make("clearBass", QString());
    auto *line = new QFrame(clearGroup);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    inner->addWidget(line);
    clearChords = make("clearChords", QString());
    column->addWidget(clearGroup);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttonBox);
    retranslate();
    // OK accepts the dialog, Cancel rejects it, and Help goes to its own handler.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &TfrmChoProClear::on_buttonBox_accepted);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::helpRequested, this, &TfrmChoProClear::on_buttonBox_helpRequested);
}

void TfrmChoProClear::retranslate()
{
    setWindowTitle(tr("Clear progression elements"));
    clearSoprano->setText(tr("Soprano"));
    clearAlto->setText(tr("Alto"));
    clearTenor->setText(tr("Tenor"));
    clearBass->setText(tr("Bass"));
    clearChords->setText(tr("Chords"));
}

QCheckBox *TfrmChoProClear::box(int element) const
{
    switch (element) {
    case progressions::Soprano: return clearSoprano;
    case progressions::Alto: return clearAlto;
    case progressions::Tenor: return clearTenor;
    case progressions::Bass: return clearBass;
    case progressions::Chords: return clearChords;
    default: return nullptr;
    }
}

void TfrmChoProClear::setElements(const QList<int> &elements)
{
    for (int e = 0; e < progressions::ElementCount; ++e) {
        QCheckBox *b = box(e);
        // Elements that are not entered are disabled and unchecked, so checkedElements can never
        // return them.
        b->setEnabled(elements.contains(e));
        b->setChecked(elements.contains(e));
    }
}

QList<int> TfrmChoProClear::checkedElements() const
{
    QList<int> out;
    // Results come in the order soprano, alto, tenor, bass, chords, whatever the enum values are.
    for (int e : {int(progressions::Soprano), int(progressions::Alto), int(progressions::Tenor), int(progressions::Bass),
                  int(progressions::Chords)})
        if (box(e)->isEnabled() && box(e)->isChecked())
            out << e;
    return out;
}

void TfrmChoProClear::on_buttonBox_accepted()
{
    accept();
}

void TfrmChoProClear::askElements(QList<int> &elements, QWidget *parent)
{
    auto *dialog = new TfrmChoProClear(parent);
    dialog->setElements(elements);
    // The dialog runs modally. On OK the list is replaced by the checked elements, and on Cancel
    // it is left empty.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    elements.clear();
    if (accepted)
        elements = dialog->checkedElements();
    dialog->deleteLater();
}
