/*
 * Fills a one-column QTableWidget with one row per fragment candidate of a TRhythmGenerator, and
 * keeps the selection in the rows themselves. Each row has a tickable item holding the fragment
 * number and tuplet class in two custom roles, with a mouse-transparent TNotation cell widget
 * drawing the fragment's rhythm over it. setFragments builds or reuses rows and ticks the given
 * numbers; selectedFragments, fragmentItem, clearFragments and setFilter read those roles back.
 * Presses reach the table's viewport, where the event filter toggles the tick of the row under the
 * mouse.
 */
#include "leveledit/selectors/tselectrhythmfragments.h"

#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "generators/rhythmgenerator.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

// The controller is parented to the table, so it is deleted together with the table.
TSelectRhythmFragmentsGridController::TSelectRhythmFragmentsGridController(QTableWidget *table)
    : QObject(table), m_table(table)
{
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->clearContents();
    // Presses land on the viewport because the row scores ignore the mouse.
    m_table->viewport()->installEventFilter(this);
}

TSelectRhythmFragmentsGridController::~TSelectRhythmFragmentsGridController() = default;

TSelectRhythmFragmentsGridController::TFragmentFilter
TSelectRhythmFragmentsGridController::tupletClass(const TMidiPlayNoteList &notes)
{
    // Only the first tuplet note decides: a 3:2 note followed by a 2:3 note gives ffTriplet.
    for (const TMidiPlayNote &note : notes) {
        if (!note.isTupletNote())
            continue;
        if (note.tupletLeft == 3 && note.tupletRight == 2)
            return ffTriplet;
        if (note.tupletLeft == 2 && note.tupletRight == 3)
            return ffDuplet;
        return ffOther;
    }
    return ffNone;
}

TNotation *TSelectRhythmFragmentsGridController::rowScore(int row) const
{
    // Returns null when the row has no cell widget or its widget is not a TNotation, and
    // setFragments then rebuilds the row.
    return qobject_cast<TNotation *>(m_table->cellWidget(row, 0));
}

TNotation *TSelectRhythmFragmentsGridController::newRowScore(int row)
{
    auto *notation = new TNotation(m_table);
    notation->setObjectName(QStringLiteral("Notation%1").arg(row));
    notation->setFrameShape(QFrame::NoFrame);
    // The row's item (and its tick box) shows through; presses go to the table's viewport.
    notation->setAutoFillBackground(false);
    notation->viewport()->setAutoFillBackground(false);
    notation->canvasWidget()->setAutoFillBackground(false);
    notation->setAttribute(Qt::WA_TransparentForMouseEvents);
    TNotationScore *score = notation->score();
    score->barLineTypesAuto = false;
    score->clefDraw = false;
    score->timeSigDraw = false;
    score->systemLineDraw = false;
    score->defaultClefType = TClefTypeClass::ctPercussion;
    score->setMargin(0);
    score->measureMarginBottom = score->measureMarginTop = 0;
    score->measureMinimumAbove = score->measureMinimumBelow = 0;
    score->systemMarginBottom = score->systemMarginTop = 0;
    // One bar without a barline, one part with no staff lines and one measure: setFragments writes
    // into part 0, measure 0, so this shape is required.
    score->addBar(-1)->barLineType = blNone;
    TNotationPart *part = score->addPart(-1);
    part->staffLines = 0;
    part->addMeasure(-1);
    score->setZoom(75);
    return notation;
}

void TSelectRhythmFragmentsGridController::setFragments(const TRhythmGenerator &generator, const QList<int> &numbers)
{
    // Rows beyond the new count are dropped; new rows come without item or score and are built in
    // the loop.
    m_table->setRowCount(generator.fragmentCount());
    if (m_table->columnCount() < 1)
        m_table->setColumnCount(1);
    for (int row = 0; row < generator.fragmentCount(); ++row) {
        QTableWidgetItem *item = m_table->item(row, 0);
        TNotation *notation = rowScore(row);
        // If either piece is missing, both are rebuilt; otherwise the existing row is reused and
        // refilled.
        if (!item || !notation) {
            item = new QTableWidgetItem;
            m_table->setItem(row, 0, item);
            notation = newRowScore(row);
            m_table->setCellWidget(row, 0, notation);
        }
        const TRhythmFragmentChoice *choice = generator.fragmentAt(row);
        const TRhythmFragment *fragment = choice ? choice->fragment : nullptr;
        // Every row is reset to unticked before the listed numbers are ticked, so earlier ticks
        // never survive a refill. A null choice leaves number 0 and class ffNone.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        item->setData(fragmentNumberRole, fragment ? fragment->number : 0);
        item->setData(tupletClassRole, int(fragment ? tupletClass(fragment->notes) : ffNone));

        TMidiPlayNoteList notes;
        generator.fragmentPlayNotes(notes, row, 60);
        TNotationScore *score = notation->score();
        score->defaultTimeSig = generator.timeSig;
        // Beams in threes when the choice's length divides by 3 (a length of 6 gives "3", a length
        // of 4 gives "2"); without a choice, "2".
        score->defaultBeamGrouping = choice && choice->length % 3 == 0 ? QStringLiteral("3") : QStringLiteral("2");
        TNotationMeasure *measure = score->part(0)->measure(0);
        // Cleared first so a reused score shows only this row's notes.
        measure->clearVoices();
        measure->addPlayNotes(notes, 0, 0);
        score->refresh();

        const int scoreHeight = notation->canvasWidget()->minimumHeight();
        // Short scores get a fixed 76-pixel row, taller ones 6 pixels more than the score: a
        // height of 50 gives 76, a height of 90 gives 96.
        const int h = scoreHeight < 70 ? 76 : scoreHeight + 6;
        notation->setMinimumSize(notation->canvasWidget()->minimumWidth(), h);
        m_table->setRowHeight(row, h);
    }
    // A number with no row is skipped; if two rows carry the same number, only the first is
    // ticked.
    for (int number : numbers) {
        QTableWidgetItem *item = fragmentItem(number);
        if (item && item->flags().testFlag(Qt::ItemIsUserCheckable))
            item->setCheckState(Qt::Checked);
    }
}

void TSelectRhythmFragmentsGridController::selectedFragments(QList<int> &out) const
{
    // out is emptied first, so none of its earlier contents remain.
    out.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, 0);
        if (item && item->flags().testFlag(Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            out << item->data(fragmentNumberRole).toInt();
    }
}

QTableWidgetItem *TSelectRhythmFragmentsGridController::fragmentItem(int number) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem *item = m_table->item(row, 0);
        if (item && item->data(fragmentNumberRole).toInt() == number)
            return item;
    }
    return nullptr;
}

void TSelectRhythmFragmentsGridController::clearFragments()
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (QTableWidgetItem *item = m_table->item(row, 0))
            if (item->flags().testFlag(Qt::ItemIsUserCheckable))
                item->setCheckState(Qt::Unchecked);
}

void TSelectRhythmFragmentsGridController::clearRows()
{
    // Leaves no rows, so the next setFragments builds each row anew.
    m_table->setRowCount(0);
}

void TSelectRhythmFragmentsGridController::setFilter(TFragmentFilter filter)
{
    m_filter = filter;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, 0);
        const int rowClass = item ? item->data(tupletClassRole).toInt() : int(ffNone);
        // Under ffTriplet only rows of class 1 stay visible. A row without an item counts as
        // ffNone and is hidden by any filter other than ffNone.
        m_table->setRowHidden(row, filter != ffNone && rowClass != filter);
    }
}

bool TSelectRhythmFragmentsGridController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // rowAt works in viewport coordinates, as the press does; a press below the last row gives
        // -1 and is passed on.
        const int row = m_table->rowAt(mouse->pos().y());
        QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
        if (item) {
            if (item->flags().testFlag(Qt::ItemIsUserCheckable))
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            m_table->setCurrentItem(item);
            // The press is consumed so the table does not handle it again; the row also becomes
            // current, even when it has no tick box.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
