/*
 * Shows a notation score and places jazz chord frames under its events for three screens. The
 * first is a question row whose frames the user clicks to answer. The second is a correction with
 * the correct row and, optionally, the user's row with wrong chords highlighted. The third is one
 * chord written on one or two staves with its symbol. Each screen resets the score, adds parts,
 * refreshes, gets the frame grid from createEventWidgets, fills the frames, and refreshes again
 * after widening the events to the widest symbol. In question mode m_frames holds the first row. A
 * frame's index is the event index that chordCellAtHit returns. Disabled frames, such as a given
 * first chord, take no clicks or selection and survive clearAnswers.
 */
#include "instruments/chordpads/jazzchordgrid.h"

#include "instruments/chordpads/chordwidgets.h"

#include "instruments/chordpads/jazzchordframe.h"
#include "notation/notationbar.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "records/catalogue/jazzchord.h"
#include "ui/uiutils.h"

#include <QLabel>
#include <QTimer>

namespace {

// Correction frames only display: mouse events pass through to the widget below, and the box is
// removed.
void frameLook(TJazzChordFrame *frame, const QString &text)
{
    frame->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setChord(text);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// Null when the row or column lies past the grid or the widget there is not a TJazzChordFrame.
// Callers pass no negative indices.
TJazzChordFrame *jazzFrameAt(const QList<QList<QWidget *>> &grid, int row, int column)
{
    if (row >= grid.size() || column >= grid.at(row).size())
        return nullptr;
    return qobject_cast<TJazzChordFrame *>(grid.at(row).at(column));
}

} // namespace

TJazzChordGrid::TJazzChordGrid(QWidget *parent) : TNotation(parent)
{
    connect(this, &TNotation::Clicked, this, &TJazzChordGrid::notationClicked);
}

TJazzChordGrid::~TJazzChordGrid() = default;

void TJazzChordGrid::addRhythmPart(const TMidiPlayNoteList &rhythm)
{
    // Each caller adds this right after reset, so it is part 0, the part that makeFrames attaches
    // frames to.
    TNotationPart *part = score()->addPart();
    part->setClefType(TClefTypeClass::ctPercussion);
    part->staffLines = 1;
    part->addPlayNotes(rhythm, score(), 0, sdUp, true);
}

// Gives back the grid kept in eventWidgetOptions: one list per answer row, which callers read by
// row and then by event.
QList<QList<QWidget *>> TJazzChordGrid::makeFrames(int position, int width, int height, int rows)
{
    TNotationEventWidgetOptions options;
    options.kind = 4;
    options.position = position;
    options.width = width;
    options.height = height;
    options.answerRows = rows;
    options.part = 0;
    options.voice = 0;
    createEventWidgets(options);
    return eventWidgetOptions().grid;
}

void TJazzChordGrid::setupQuestion(const TJazzProgression &progression, bool firstChordGiven, int timeSignature,
                                   const TMidiPlayNoteList &rhythm)
{
    TUpdatesDisabler noUpdates(this);
    TNotationScore *s = score();
    s->reset();
    s->justified = TNotationScore::jMulti;
    s->systemMarginTop = 0;
    s->systemMarginBottom = 10;
    s->measureMarginTop = 0;
    s->measureMarginBottom = 0;
    s->measureMinimumAbove = 0;
    s->measureMinimumBelow = 0;
    s->systemsVAlign = 0;
    s->defaultTimeSig = timeSignature;
    addRhythmPart(rhythm);
    s->refresh();
    // Each event is at least 120 wide, the same width the frames are created with.
    s->setEventMinWidths(120, true, true, 0, 0);
    const QList<QList<QWidget *>> grid = makeFrames(0, 120, 30, 1);
    m_frames.clear();
    const QList<QWidget *> row = grid.value(0);
    for (int i = 0; i < row.size(); ++i) {
        auto *frame = qobject_cast<TJazzChordFrame *>(row.at(i));
        if (!frame)
            continue;
        frame->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // 0 is an empty answer; answers() reports it for unanswered and given frames alike.
        frame->setIntValue(0);
        // With firstChordGiven, frame 0 shows the progression's first chord. It is disabled and
        // frameless on a white disabled base, so it reads as given, and the enabled checks
        // elsewhere skip it.
        if (i == 0 && firstChordGiven && !progression.chords.isEmpty()) {
            frame->setChord(progression.chordSymbolText(*progression.chords.first()));
            frame->setEnabled(false);
            frame->setFrameShape(QFrame::NoFrame);
            QPalette pal = frame->palette();
            pal.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
            frame->setPalette(pal);
        }
        // Every frame is connected, the given one too; answerClicked() drops clicks from disabled
        // frames.
        connect(frame, &TLabelWidget::clicked, this, qOverload<>(&TJazzChordGrid::answerClicked));
        m_frames.append(frame);
    }
    s->refresh();
}

// Only enabled frames are cleared, so a given first chord survives.
void TJazzChordGrid::clearAnswers()
{
    TUpdatesDisabler noUpdates(this);
    for (TJazzChordFrame *frame : m_frames)
        if (frame->isEnabled()) {
            frame->setIntValue(0);
            frame->setChord(QString());
        }
}

void TJazzChordGrid::setAnswer(int index, int value, const QString &text)
{
    // Out-of-range indices are ignored.
    if (index < 0 || index >= m_frames.size())
        return;
    m_frames.at(index)->setIntValue(value);
    m_frames.at(index)->setChord(text);
}

void TJazzChordGrid::answers(QList<int> &out) const
{
    out.clear();
    for (const TJazzChordFrame *frame : m_frames)
        out.append(frame->intValue());
}

// An index that is out of range or names a disabled frame leaves m_selectedIndex at -1 and every
// enabled frame unselected.
void TJazzChordGrid::selectAnswer(int index)
{
    m_selectedIndex = -1;
    for (int i = 0; i < m_frames.size(); ++i) {
        TJazzChordFrame *frame = m_frames.at(i);
        if (!frame->isEnabled())
            continue;
        const bool selected = i == index;
        frame->setSelected(selected);
        if (selected) {
            m_selectedIndex = i;
            frame->setStyleSheet(QStringLiteral("border: 1px solid #A0A0A0;"));
        } else {
            frame->setStyleSheet(QString());
            // setSelected always sets a box shape, so unselected frames go back to no frame after
            // it.
            frame->setFrameShape(QFrame::NoFrame);
        }
    }
}

// Turns a frame's argumentless click into answerClicked(index, value), where index is the frame's
// place in m_frames.
void TJazzChordGrid::answerClicked()
{
    auto *frame = qobject_cast<TJazzChordFrame *>(sender());
    if (!frame || !frame->isEnabled())
        return;
    const int index = m_frames.indexOf(frame);
    if (index >= 0)
        emit answerClicked(index, frame->intValue());
}

void TJazzChordGrid::notationClicked()
{
    // chordCellAtHit gives -1 when the hit is not on a measure. That value, indices past the
    // frames and disabled frames are all ignored.
    const int index = chordCellAtHit(*score());
    if (index >= 0 && index < m_frames.size() && m_frames.at(index)->isEnabled())
        emit answerClicked(index, m_frames.at(index)->intValue());
}

void TJazzChordGrid::showCorrection(const TJazzProgression &correct, const TJazzProgression &user,
                                    bool correctRowOnly, int timeSignature, const TMidiPlayNoteList &rhythm)
{
    TUpdatesDisabler noUpdates(this);
    TNotationScore *s = score();
    s->reset();
    s->justified = TNotationScore::jSingle;
    s->systemMarginTop = 0;
    s->systemMarginBottom = 0;
    s->measureMarginTop = 0;
    s->measureMarginBottom = 0;
    s->measureMinimumAbove = 0;
    s->measureMinimumBelow = 40;
    s->systemsVAlign = 0;
    s->defaultTimeSig = timeSignature;
    addRhythmPart(rhythm);
    if (!correctRowOnly) {
        // The labels are made once and reused by later corrections.
        if (!m_correctLabel) {
            m_correctLabel = new QLabel(widget());
            m_answerLabel = new QLabel(widget());
        }
        m_correctLabel->setText(tr("Correct:"));
        m_answerLabel->setText(tr("Your Answer:"));
        QFont font(QStringLiteral("Arial"), 10);
        font.setBold(true);
        // Both labels take the width of the wider one, at least 30, and leftIndent leaves that
        // width plus 6 free to the left of the score. Example: hints of 72 and 95 give width 95
        // and indent 101.
        int width = 30;
        for (QLabel *label : {m_correctLabel.data(), m_answerLabel.data()}) {
            label->setFont(font);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            width = qMax(width, label->sizeHint().width());
        }
        for (QLabel *label : {m_correctLabel.data(), m_answerLabel.data()}) {
            label->setFixedSize(width, 30);
            label->show();
        }
        s->leftIndent = width + 6;
    } else {
        // In the one-row case only labels that already exist are hidden, and leftIndent is not set
        // here.
        for (QLabel *label : {m_correctLabel.data(), m_answerLabel.data()})
            if (label)
                label->hide();
    }
    s->refresh();
    // Row 0 holds the correct chords and row 1 the user's; each frame's value is its chord index.
    const QList<QList<QWidget *>> grid = makeFrames(0, 110, 30, correctRowOnly ? 1 : 2);
    int widest = 0;
    for (int i = 0; i < correct.chords.size(); ++i) {
        if (TJazzChordFrame *frame = jazzFrameAt(grid, 0, i)) {
            frameLook(frame, correct.chordSymbolText(*correct.chords.at(i)));
            frame->setIntValue(i);
            widest = qMax(widest, frame->minimumSizeHint().width());
        }
        // User frames stop at the end of the user's progression.
        if (correctRowOnly || i >= user.chords.size())
            continue;
        if (TJazzChordFrame *frame = jazzFrameAt(grid, 1, i)) {
            frameLook(frame, user.chordSymbolText(*user.chords.at(i)));
            frame->setIntValue(i);
            if (user.chords.at(i)->markedWrong)
                highlightFrame(frame);
            widest = qMax(widest, frame->minimumSizeHint().width());
        }
    }
    // Every event gets the widest symbol's width so that both rows fit.
    s->setEventMinWidths(widest, true, true, 0, 0);
    s->refresh();
    // Frame positions are read after the final refresh; each label sits 1 pixel below its row's
    // first frame.
    if (!correctRowOnly) {
        if (TJazzChordFrame *first = jazzFrameAt(grid, 0, 0))
            m_correctLabel->move(0, first->y() + 1);
        if (TJazzChordFrame *first = jazzFrameAt(grid, 1, 0))
            m_answerLabel->move(0, first->y() + 1);
    }
}

void TJazzChordGrid::showChordAnswer(const QString &correctText, const QString &userText, bool correctOnly,
                                     int clefType, const TMidiPlayNoteList &correctUpper,
                                     const TMidiPlayNoteList &correctLower, const TMidiPlayNoteList &userUpper,
                                     const TMidiPlayNoteList &userLower, bool twoStaves)
{
    TUpdatesDisabler noUpdates(this);
    TNotationScore *s = score();
    s->reset();
    s->justified = TNotationScore::jSingleMiddle;
    s->systemsVAlign = 0;
    s->timeSigDraw = false;
    auto label = [](TNotationMeasure *measure, const QString &text) {
        if (TNotationLabel *l = measure->addLabel(QLatin1Char('\n') + text, 1))
            l->bold = true;
    };
    // Two staves are used only when twoStaves is set and at least one answer has notes in both
    // lists. Otherwise only the upper lists are drawn, on one staff with clefType.
    const bool bothCorrect = correctUpper.count() > 0 && correctLower.count() > 0;
    const bool bothUser = userUpper.count() > 0 && userLower.count() > 0;
    // Bar 0 holds the correct chord and bar 1 the user's, which is left out with correctOnly.
    const int bars = correctOnly ? 1 : 2;
    auto measureOf = [s](int partIndex, int barIndex) -> TNotationMeasure * {
        TNotationBar *bar = s->bar(barIndex);
        // Null when the bar has too few measures for the part; such bars are skipped.
        return partIndex < bar->measureCount() ? bar->measure(partIndex) : nullptr;
    };
    if (twoStaves && (bothCorrect || bothUser)) {
        TNotationPart *upper = s->addPart();
        upper->setClefType(TClefTypeClass::ctTreble);
        upper->hasBrace = true;
        TNotationPart *lower = s->addPart();
        lower->setClefType(TClefTypeClass::ctBass);
        for (int b = 0; b < bars; ++b) {
            TNotationMeasure *up = measureOf(0, b);
            TNotationMeasure *down = measureOf(1, b);
            if (!up || !down)
                continue;
            up->addPlayNotes(b == 0 ? correctUpper : userUpper, 0, 0);
            down->addPlayNotes(b == 0 ? correctLower : userLower, 0, 0);
            if (!correctOnly)
                label(down, b == 0 ? tr("Correct answer") : tr("Your answer"));
        }
    } else {
        TNotationPart *part = s->addPart();
        part->setClefType(clefType);
        for (int b = 0; b < bars; ++b) {
            TNotationMeasure *m = measureOf(0, b);
            if (!m)
                continue;
            m->addPlayNotes(b == 0 ? correctUpper : userUpper, 0, 0);
            if (!correctOnly)
                label(m, b == 0 ? tr("Correct answer") : tr("Your answer"));
        }
    }
    s->refresh();
    // Frame 0 under the first bar shows the correct symbol and frame 1 the user's. Frame 1 is
    // hidden when its text is empty and is then left out of the width.
    const QList<QList<QWidget *>> grid = makeFrames(0, 110, 30, 1);
    int widest = 0;
    if (TJazzChordFrame *frame = jazzFrameAt(grid, 0, 0)) {
        frameLook(frame, correctText);
        widest = frame->minimumSizeHint().width();
    }
    if (!correctOnly)
        if (TJazzChordFrame *frame = jazzFrameAt(grid, 0, 1)) {
            frameLook(frame, userText);
            frame->setVisible(!userText.isEmpty());
            if (!userText.isEmpty())
                widest = qMax(widest, frame->minimumSizeHint().width());
        }
    s->setEventMinWidths(widest, true, true, 0, 0);
    s->refresh();
    // Queues a viewport repaint 20 ms later, after this method has returned.
    QTimer::singleShot(20, viewport(), qOverload<>(&QWidget::update));
}
