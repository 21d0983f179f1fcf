/*
 * Shows a four-part harmony question as a score with a row of chord frames under it, and
 * afterwards the result. setQuestion builds the staves from the generator, each voice given (its
 * notes shown), written (rests to fill in) or left out according to displayModes items 0 to 3,
 * while item 4 makes the chord row given or asked; the frames are kept in m_cells in progression
 * order. A click on an open frame or on the score is emitted as answerClicked(index, chord
 * number), and answers come back through setAnswer, selectAnswer and clearAnswers. showResult
 * fills a result page with the expected progression, the student's voices compared voice by voice
 * when any voice has errors, and rows of correct and answered chord names.
 */
#include "instruments/chordpads/chordgridnotation.h"

#include "instruments/chordpads/chordwidgets.h"
#include "notation/notationbar.h"
#include "notation/notationcompare.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationprompt.h"
#include "notation/notationvoice.h"
#include "runtime/question/resultpage.h"
#include "generators/harmony/hargenerator.h"
#include "ui/uiutils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace {

// Where each voice of the progression goes: staff (0 treble, 1 bass), slot in the staff and stem.
struct VoicePlace {
    int staff;
    int slot;
    int stem;
    QColor colour;
};

// Voices 0 and 1 go to the bass staff, 2 and 3 to the treble, each staff holding one voice with
// its stem up in slot 0 and one with its stem down in slot 1; any other number is placed like
// voice 3. The colour is used for written voices.
VoicePlace voicePlace(int voice)
{
    const QColor green(0x33, 0xB5, 0x00);
    switch (voice) {
    case 0: return {1, 1, sdDown, green};
    case 1: return {1, 0, sdUp, Qt::blue};
    case 2: return {0, 1, sdDown, green};
    default: return {0, 0, sdUp, Qt::blue};
    }
}

// The voice as rests, its first note kept when given.
void restsOfVoice(const THar_Generator &generator, int voice, bool firstNoteGiven, TMidiPlayNoteList &notes)
{
    generator.voiceNotes(notes, voice);
    // The first note is copied before the pitches are overwritten so that it can be put back; an
    // empty voice stays empty.
    TMidiPlayNote first = notes.count() > 0 ? notes.at(0) : TMidiPlayNote();
    setAllPitches(notes, 0, true);
    if (firstNoteGiven && notes.count() > 0)
        notes[0] = first;
}

// A result score: the time signature, single justification, no measure or system margins and the
// treble and bass staves in the key signature.
void prepareResultScore(TNotation *notation, int timeSignature, const TKeySignature &keySignature)
{
    TNotationScore *s = notation->score();
    s->defaultTimeSig = timeSignature;
    s->justified = TNotationScore::jMulti;
    s->measureMarginBottom = s->measureMarginTop = 0;
    s->systemMarginBottom = s->systemMarginTop = 0;
    // The parts are added treble first, so part index 0 is the treble and 1 the bass, matching
    // VoicePlace::staff in showResult.
    for (int clef : {int(TClefTypeClass::ctTreble), int(TClefTypeClass::ctBass)}) {
        TNotationPart *part = s->addPart();
        part->setClefType(clef);
        part->setKeySignature(keySignature);
    }
}

// A chord frame's size in pixels, at any zoom, and the gap the score leaves between two of them.
constexpr int kCellWidth = 65;
constexpr int kCellHeight = 32;
constexpr int kCellGap = 8;

// Chord frames below the events of one voice, each event keeping room on its right for its frame
// (which starts at the event's left edge).
TNotationEventWidgetOptions chordCellOptions(int part, int voice, bool rests)
{
    TNotationEventWidgetOptions options;
    options.kind = 3;
    options.position = 1;
    options.width = kCellWidth;
    options.height = kCellHeight;
    // 65 plus 8 gives 73 pixels per event, so neighbouring frames 65 wide keep an 8-pixel gap.
    options.roomRight = kCellWidth + kCellGap;
    // A few pixels clear above each row, whatever the rounding at a zoom.
    options.spacing = 4;
    options.notes = true;
    options.rests = rests;
    options.part = part;
    options.voice = voice;
    return options;
}

// Rows of chord frames under the notes of the bass staff's first voice, each row named.
QList<QList<QWidget *>> resultChordRows(TNotation *notation, const QStringList &names)
{
    // The last part is the bass staff whenever both staves exist.
    TNotationEventWidgetOptions options = chordCellOptions(notation->score()->partCount() - 1, 0, false);
    options.answerRows = names.size();
    options.rowLabels = names;
    return notation->createEventWidgetGrid(options);
}

// A result cell: the chord's symbol, left-aligned without a frame, passing clicks to the score.
void fillResultCell(QWidget *widget, const QString &text, int number)
{
    // value(i) past a row's end gives null, which qobject_cast passes on as null, so missing cells
    // are skipped.
    auto *cell = qobject_cast<TChordFrame *>(widget);
    if (!cell)
        return;
    cell->setJazz(false);
    cell->setChord(text);
    cell->setLeftAligned(true);
    cell->setFrameShape(QFrame::NoFrame);
    // A result cell takes its position in the progression as its chord number.
    cell->setChordNumber(number);
    // Clicks pass through the cell to the score underneath.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

} // namespace

TChordGridNotation::TChordGridNotation(QWidget *parent) : TNotation(parent)
{
    // Clicks on the score are mapped to a chord cell in notationClicked.
    connect(this, &TNotation::Clicked, this, &TChordGridNotation::notationClicked);
}

TChordGridNotation::~TChordGridNotation() = default;

int TChordGridNotation::partOfVoice(int voice) const
{
    const int staff = voicePlace(voice).staff;
    // With the treble deleted the bass part sits at index 0, so voice 0 (staff 1) maps to part 0.
    return m_trebleRemoved ? staff - 1 : staff;
}

void TChordGridNotation::setQuestion(const THar_Generator &generator, bool firstChordGiven, bool firstNoteGiven,
                                     bool showKeySignature, const QList<int> &displayModes, INotePalette *palette)
{
    TUpdatesDisabler noUpdates(this);
    // Everything of the previous question is reset before the score is rebuilt.
    m_cells.clear();
    m_selectedIndex = -1;
    m_trebleRemoved = false;
    // Items missing from displayModes read as -1, so a short list leaves those voices and the row
    // out.
    auto mode = [&displayModes](int item) { return displayModes.value(item, -1); };
    // Counts given and written voices: modes {Given, Written, -1, Given} give given 2 and written
    // 1.
    int given = 0;
    int written = 0;
    for (int v = 0; v < 4; ++v) {
        given += mode(v) == Given;
        written += mode(v) == Written;
    }
    // Item 4 is the chord row.
    const bool rowAsked = mode(4) == Written;
    const bool rowShown = mode(4) == Given;

    TNotationScore *s = score();
    removeEventWidgets();
    s->reset();
    // A long progression continues on further systems rather than past the window's edge, the score
    // zooming out where the window is too low for them all.
    s->justified = TNotationScore::jMulti;
    s->fitToViewport = true;
    s->promptFollowsDurations = true;
    s->systemsVAlign = vpMiddle;
    s->defaultTimeSig = generator.timeSig();
    const TKey key = generator.getKey();
    // The key signature only appears over staves of notes; 0 accidentals selects no kind.
    if (showKeySignature && given + written > 0) {
        s->defaultKeySigCount = key.keySignature.accidentals;
        s->defaultKeySigKind = key.keySignature.accidentals == 0 ? kkNone : key.keySignature.sharps ? kkSharps : kkFlats;
        s->keyTonality = key.keyTonality;
    }
    // Applies only when the student writes no voice but names the chords.
    if (written == 0 && rowAsked) {
        // Close systems for the rows of answers, but the two staves of the grand staff keep a staff space
        // and more between the alto's lowest ink and the tenor's highest, so that their stems stay apart.
        s->measureMarginBottom = s->measureMarginTop = 8;
        s->systemMarginBottom = s->systemMarginTop = 0;
        s->measureMinimumAbove = 0;
    }

    m_answerPart = 0;
    m_answerSlot = 0;
    if (given + written > 0) {
        TNotationPart *parts[2] = {s->addPart(), s->addPart()};
        parts[0]->setClefType(TClefTypeClass::ctTreble);
        parts[1]->setClefType(TClefTypeClass::ctBass);
        for (TNotationPart *p : parts) {
            // Both slots start black; written voices get their colour below.
            p->setEventColour(0, Qt::black);
            p->setEventColour(1, Qt::black);
        }
        bool paletteVoices[2] = {false, false};
        bool writableSlots[2][2] = {{false, false}, {false, false}};
        bool used[2] = {false, false};
        bool answerFound = false;
        // Going from voice 3 down to 0 makes the answer row hang under the highest voice present:
        // with voice 3 left out and voice 2 given, it goes under treble slot 1.
        for (int v = 3; v >= 0; --v) {
            const VoicePlace place = voicePlace(v);
            TNotationPart *part = parts[place.staff];
            TMidiPlayNoteList notes;
            if (mode(v) == Given) {
                generator.voiceNotes(notes, v);
                part->addPlayNotes(notes, s, place.slot, place.stem, true);
                part->setVoiceEditable(place.slot, false, false);
            } else if (mode(v) == Written) {
                part->editable = true;
                part->setEventColour(place.slot, place.colour);
                part->setVoiceStemDirection(place.slot, place.stem);
                writableSlots[place.staff][place.slot] = true;
                restsOfVoice(generator, v, firstNoteGiven, notes);
                part->addPlayNotes(notes, s, place.slot, place.stem, false);
                if (firstNoteGiven)
                    part->setVoiceEditable(place.slot, false, true);
                paletteVoices[place.slot] = true;
            } else {
                continue;
            }
            used[place.staff] = true;
            if (!answerFound) {
                answerFound = true;
                m_answerPart = place.staff;
                m_answerSlot = place.slot;
            }
        }
        Q_UNUSED(writableSlots)
        if (!used[1]) {
            delete s->takePart(1);
        }
        if (!used[0]) {
            delete s->takePart(0);
            m_trebleRemoved = true;
            // The answer voice must be on the bass staff here, and that staff is now part 0.
            m_answerPart = 0;
        }
        if (palette) {
            // The palette's voices are chosen by slot, whichever staff holds the written voice.
            palette->enableVoices(paletteVoices[0], paletteVoices[1]);
            palette->selectDurationAndDots(4, 0);
        }
        // Note editing is switched on only when there is a voice to write.
        if (written > 0)
            setMouseMode(mmEditingNotes, true);
    } else {
        // Without voices the staff shows the progression's rhythm.
        TMidiPlayNoteList notes;
        // Voice 0's rhythm, all at pitch 60, on a one-line percussion staff.
        generator.voiceNotes(notes, 0);
        setAllPitches(notes, 60, true);
        TNotationPart *part = s->addPart();
        part->setClefType(TClefTypeClass::ctPercussion);
        part->staffLines = 1;
        part->addPlayNotes(notes, s, 0, sdUp, true);
    }
    s->refresh();

    // With the chord row neither given nor asked there are no frames.
    if (!rowAsked && !rowShown)
        return;
    const TNotationEventWidgetOptions options = chordCellOptions(m_answerPart, m_answerSlot, true);
    const QList<QWidget *> widgets = createEventWidgets(options);
    QList<THar_ProgChord *> chords;
    generator.chordList(chords);
    // Cells are filled for the shorter of the chord list and the frame list.
    for (int i = 0; i < chords.size() && i < widgets.size(); ++i) {
        auto *cell = qobject_cast<TChordFrame *>(widgets.at(i));
        if (!cell)
            continue;
        cell->setJazz(false);
        cell->setLeftAligned(true);
        // A selected cell takes its minimum width: keep it the cell's width, not the width of its text.
        const int frameExtra = cell->style()->sizeFromContents(QStyle::CT_GroupBox, nullptr, QSize(0, 32), cell).width();
        cell->setMinimumChordWidth(qMax(0, options.width - frameExtra));
        const THar_DBChord *chord = chords.at(i)->dbChord;
        const bool givenCell = rowShown || (i == 0 && firstChordGiven);
        if (givenCell) {
            cell->setChord(chord ? generator.chordName(chord, true) : QString());
            cell->setChordNumber(chord ? chord->chordNum : 0);
            if (rowShown) {
                cell->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            } else {
                cell->setEnabled(false);
                QPalette pal = cell->palette();
                pal.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
                cell->setPalette(pal);
            }
        } else {
            connect(cell, &TChordFrame::clicked, this, qOverload<>(&TChordGridNotation::answerClicked));
            cell->setFrameShape(QFrame::Box);
            cell->setChordNumber(0);
        }
        m_cells.append(cell);
    }
    if (rowAsked)
        selectAnswer(firstChordGiven ? 1 : 0, false);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    s->refresh();
}

// Measures the score on one unjustified line at zoom 100, then restores the justification and the
// fit setting.
int TChordGridNotation::singleLineWidth()
{
    TNotationScore *s = score();
    const int justified = s->justified;
    const bool fit = s->fitToViewport;
    s->justified = TNotationScore::jSingleNone;
    s->setZoom(100);
    const int width = requiredWidth(false);
    s->justified = justified;
    s->fitToViewport = fit;
    s->refresh();
    return width;
}

void TChordGridNotation::selectFirstOpen()
{
    // A disabled first cell is a given first chord.
    const bool firstGiven = !m_cells.isEmpty() && !m_cells.first()->isEnabled();
    selectAnswer(firstGiven ? 1 : 0, false);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TChordGridNotation::clearAnswers(const THar_Generator &generator, bool firstNoteGiven, const QList<int> &items)
{
    bool refilled = false;
    // Items 0 to 3 are voices, 4 the chord row; other items are ignored, as is a voice whose part
    // has been deleted.
    for (int item : items) {
        if (item == 4) {
            clearChordAnswers();
            continue;
        }
        if (item < 0 || item > 3)
            continue;
        const VoicePlace place = voicePlace(item);
        TNotationPart *part = score()->partOrNull(partOfVoice(item));
        if (!part)
            continue;
        TMidiPlayNoteList notes;
        restsOfVoice(generator, item, firstNoteGiven, notes);
        // Only this voice's events are replaced.
        for (int m = 0; m < part->measureCount(); ++m)
            if (TNotationVoice *v = part->measure(m)->voiceOrNull(place.slot))
                v->clearEvents();
        // The rests, with the first note when given, fill the emptied slot again.
        part->addPlayNotes(notes, score(), place.slot, place.stem, false);
        if (firstNoteGiven)
            part->setVoiceEditable(place.slot, false, true);
        refilled = true;
    }
    // One refresh after all voices are refilled.
    if (refilled)
        score()->refresh();
    selectFirstOpen();
}

void TChordGridNotation::clearChordAnswers()
{
    // Only enabled cells are cleared, so given chords stay.
    for (TChordFrame *cell : m_cells)
        if (cell->isEnabled()) {
            cell->setChordNumber(0);
            cell->setChord(QString());
        }
}

void TChordGridNotation::selectAnswer(int index, bool scroll)
{
    // An index that is not an enabled cell, such as -1 or a given cell, leaves no cell selected.
    m_selectedIndex = -1;
    for (int i = 0; i < m_cells.size(); ++i) {
        TChordFrame *cell = m_cells.at(i);
        if (!cell->isEnabled())
            continue;
        cell->setSelected(i == index);
        if (i == index)
            m_selectedIndex = i;
    }
    if (!scroll)
        return;
    // The first two cells scroll the score back to its origin; later ones are brought into view
    // with 50-pixel margins.
    if (index <= 1) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    } else if (m_selectedIndex >= 0) {
        ensureWidgetVisible(m_cells.at(m_selectedIndex), 50, 50);
    }
}

void TChordGridNotation::setAnswer(int index, int chordNum, const QString &text)
{
    // An index out of range is ignored.
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells.at(index)->setChordNumber(chordNum);
    m_cells.at(index)->setChord(text);
}

int TChordGridNotation::chordNumberAt(int index) const
{
    // An index out of range reads as 0, the same as an empty cell.
    return index >= 0 && index < m_cells.size() ? m_cells.at(index)->chordNumber() : 0;
}

void TChordGridNotation::answerChordNumbers(QList<int> &out) const
{
    out.clear();
    // Every cell, given ones too, so that index i matches chord i of the progression.
    for (const TChordFrame *cell : m_cells)
        out.append(cell->chordNumber());
}

void TChordGridNotation::answerClicked()
{
    // The sender is the clicked frame; disabled (given) frames are ignored.
    auto *cell = qobject_cast<TChordFrame *>(sender());
    if (!cell || !cell->isEnabled())
        return;
    const int index = m_cells.indexOf(cell);
    if (index >= 0)
        emit answerClicked(index, cell->chordNumber());
}

void TChordGridNotation::notationClicked()
{
    // A hit that is not an enabled cell emits nothing.
    const int index = chordCellAtHit(*score());
    if (index >= 0 && index < m_cells.size() && m_cells.at(index)->isEnabled())
        emit answerClicked(index, m_cells.at(index)->chordNumber());
}

void TChordGridNotation::showResult(const THar_Generator &generator, bool showKeySignature,
                                    const QList<int> &studentChords, const QList<TMidiPlayNoteList> &studentVoices,
                                    const QList<int> &errorCounts, TResultPageMobile *page)
{
    if (!page)
        return;
    // An empty key signature when the key is hidden.
    const TKeySignature keySignature = showKeySignature ? generator.getKey().keySignature : TKeySignature();
    bool voiceErrors = false;
    // errorCounts items 0 to 3 count voice errors and item 4 chord errors; missing items count as
    // 0.
    for (int v = 0; v < 4; ++v)
        voiceErrors = voiceErrors || errorCounts.value(v) > 0;
    const bool chordErrors = errorCounts.value(4) > 0;

    TNotation *upper = nullptr;
    TNotation *lower = nullptr;
    // With voice errors the page shows two scores, the expected voices above and the student's
    // below; otherwise one score.
    if (voiceErrors) {
        page->showTwoScorePage();
        upper = page->scoreTwoTop();
        lower = page->scoreTwoBottom();
        prepareResultScore(lower, generator.timeSig(), keySignature);
    } else {
        page->showOneScorePage(generator.timeSig(), 0, QStringLiteral("S"), QStringLiteral("S"));
        upper = page->scoreOne();
    }
    prepareResultScore(upper, generator.timeSig(), keySignature);

    // The progression above, the student's voices below, each compared with its voice above.
    TNotationCompareResult compare;
    for (int v = 3; v >= 0; --v) {
        const VoicePlace place = voicePlace(v);
        TMidiPlayNoteList notes;
        generator.voiceNotes(notes, v);
        TNotationPart *expected = upper->score()->part(place.staff);
        expected->addPlayNotes(notes, upper->score(), place.slot, place.stem, true);
        // The student's voices are only drawn with two scores, and missing voices are skipped.
        if (!lower || v >= studentVoices.size())
            continue;
        TNotationPart *answer = lower->score()->part(place.staff);
        answer->addPlayNotes(studentVoices.at(v), lower->score(), place.slot, place.stem, true);
        answer->compareVoice(*expected, place.slot, compare);
    }

    QList<THar_ProgChord *> chords;
    generator.chordList(chords);
    QList<QWidget *> correctRow;
    QList<QWidget *> answerRow;
    const QString rightName = tr("Answer");
    const QString studentName = tr("Your Answer");
    // With two scores the correct row hangs under the upper score and the student's row, on chord
    // errors only, under the lower one; with one score both rows hang under it.
    if (lower) {
        correctRow = resultChordRows(upper, {rightName}).value(0);
        if (chordErrors)
            answerRow = resultChordRows(lower, {studentName}).value(0);
    } else {
        const QList<QList<QWidget *>> rows =
            resultChordRows(upper, chordErrors ? QStringList{rightName, studentName} : QStringList{rightName});
        correctRow = rows.value(0);
        answerRow = rows.value(1);
    }
    for (int i = 0; i < chords.size(); ++i) {
        const THar_DBChord *chord = chords.at(i)->dbChord;
        const QString correct = chord ? generator.chordName(chord, true) : QString();
        fillResultCell(correctRow.value(i), correct, i);
        if (!chordErrors || i >= studentChords.size())
            continue;
        // The student's chord is looked up by number; an unknown number leaves its cell empty.
        const THar_DBChord *answered = THarData::instance().chord(studentChords.at(i));
        if (!answered)
            continue;
        const QString text = generator.chordName(answered, true);
        fillResultCell(answerRow.value(i), text, i);
        // Names are compared rather than numbers, so a different chord with the same name is not
        // highlighted.
        if (text != correct)
            if (auto *cell = qobject_cast<TChordFrame *>(answerRow.value(i)))
                cell->setHighlighted();
    }

    // The page fits the scores: as wide as the progression on one line, within the screen (a longer one
    // continues on further systems), and at least 800 by 300 (scaled), with room around them; as tall as
    // they are, within the screen.
    const double scale = notationScale();
    const QScreen *screen = page->screen() ? page->screen() : QGuiApplication::primaryScreen();
    // With scale 1 on a 1920-pixel-wide screen the widest score is 1780 pixels; without a screen
    // it is 1000 pixels.
    const int widest = screen ? screen->availableGeometry().width() - int(140 * scale) : int(1000 * scale);
    QList<TNotation *> scores{upper};
    if (lower)
        scores << lower;
    int natural = int(800 * scale);
    for (TNotation *n : scores) {
        // Each score is measured on one line and then set back to several systems.
        n->score()->justified = TNotationScore::jSingleNone;
        n->refresh();
        natural = std::max(natural, n->requiredWidth(true));
        n->score()->justified = TNotationScore::jMulti;
    }
    // A natural width of 2400 on that screen gives 1780; one of 600 is raised to 800.
    const int width = std::max(int(800 * scale), std::min(natural, widest));
    const int tallest = screen ? screen->availableGeometry().height() - int(40 * scale) : int(700 * scale);
    int heights[2] = {0, 0};
    for (int i = 0; i < scores.size(); ++i) {
        // The score takes its final width first, so its height counts the systems at that width.
        scores.at(i)->resize(width, scores.at(i)->height());
        scores.at(i)->refresh();
        heights[i] = scores.at(i)->requiredHeight(false);
    }
    // At scale 1 an upper score 250 high gives max(300, 250) plus 150, 450; a lower score adds its
    // height and 100.
    int height = int(std::max(int(300 * scale), heights[0]) + 150 * scale);
    if (lower)
        height = int(height + heights[1] + 100 * scale);
    // On a screen too low for them the scores zoom out to the height the page gives them.
    for (TNotation *n : scores) {
        n->score()->fitToViewport = true;
        n->score()->keepSystems = true;
    }
    // The least height is 450 at scale 1, or 550 with two scores.
    const int least = int(int(300 * scale) + 150 * scale + (lower ? 100 * scale : 0));
    page->windowSize = QSize(int(width + 100 * scale), std::max(least, std::min(height, tallest)));
}
