/*
 * Tracks the bar chord being answered as an index into barChords. Selecting a chord in the
 * notation moves the index and shows its chord on the pad for its kind. A pick on a pad writes
 * into the current bar chord, marks the score modified if it changed, and advances to the next
 * position that can be edited. m_guard is raised while the controller sets a pad itself, so the
 * pad's own signals are not written back.
 */
#include "topics/knowledge/generic/notationcontroller.h"

#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "notation/notationbar.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/chord.h"

TNotationController::TNotationController(TNotation *widget, QObject *parent) : QObject(parent), notation(widget)
{
    current = 0;
    connect(notation, &TNotation::BarChordSelected, this, &TNotationController::notation_BarChordSelected);
}

// Swapping palettes drops every connection from the old palette to this object. The QPointer
// becomes null if the palette is destroyed.
void TNotationController::setFiguredPalette(TChoProButtons *palette)
{
    if (palette == m_figured)
        return;
    if (m_figured)
        disconnect(m_figured, nullptr, this, nullptr);
    m_figured = palette;
    if (palette)
        connect(palette, &TChoProButtons::chordClicked, this, &TNotationController::figuredPalette_chordClicked);
}

void TNotationController::setJazzPalette(TJazChoProButtons *palette)
{
    if (palette == m_jazz)
        return;
    if (m_jazz)
        disconnect(m_jazz, nullptr, this, nullptr);
    m_jazz = palette;
    if (palette)
        connect(palette, &TJazChoProButtons::detailsChanged, this, &TNotationController::jazzPalette_detailsChanged);
}

void TNotationController::clear()
{
    barChords.clear();
    current = -1;
}

void TNotationController::advance()
{
    // Searches from the position after current, or from 0 when there is none. A bar chord is taken
    // when it has no editor or its editor is enabled. For example, with current 2, chord 3
    // disabled and chord 4 enabled, position 4 is chosen.
    for (int i = current < 0 ? 0 : current + 1; i < barChords.size(); ++i) {
        TNotationBarChord *chord = barChords.at(i);
        if (chord->lacksEditor() || chord->isEditorEnabled()) {
            current = i;
            notation->highlightBarChord(chord->barIndex, chord->barOffset, chord->isJazz, true);
            // While guarded, the pad is not set again from inside a pad update.
            if (!m_guard)
                notation_BarChordSelected(chord->barIndex, chord);
            return;
        }
    }
    // Past the last position, the highlight is cleared and the active pad is reset under the
    // guard, so its reset signal writes nothing.
    current = -1;
    notation->highlightBarChord(-1, -1, mode == 1, false);
    m_guard = true;
    if (mode == 1 && m_jazz)
        m_jazz->setChord(0);
    else if (mode == 0 && m_figured)
        m_figured->clearSelection();
    m_guard = false;
}

void TNotationController::notation_BarChordSelected(int, TNotationBarChord *barChord)
{
    if (barChords.isEmpty())
        return;
    // A chord missing from the list gives -1, so later pad picks are ignored until a listed chord
    // is chosen.
    current = barChords.indexOf(barChord);
    m_guard = true;
    if (barChord && barChord->isJazz) {
        if (m_jazz) {
            TJazzChord chord;
            // A chord number of 0 or less stands for no chord type.
            chord.chord = barChord->chordNumber > 0 ? TChordList::instance()->chords.findChord(barChord->chordNumber)
                                                    : nullptr;
            chord.root = TScaDeg(barChord->jazzRootDegree, barChord->jazzRootAccidental);
            chord.slash = TScaDeg(barChord->jazzSlashDegree, barChord->jazzSlashAccidental);
            m_jazz->setJazzChord(&chord, notation->score()->key());
        }
    } else if (barChord && m_figured) {
        m_figured->setChord(barChord->chordNumber);
    }
    m_guard = false;
}

void TNotationController::figuredPalette_chordClicked(int chordNum)
{
    if (m_guard)
        return;
    // A number of 0 or less, or no valid current position, clears the pad's selection instead of
    // writing.
    if (chordNum > 0 && current >= 0 && current < barChords.size()) {
        TNotationBarChord *chord = barChords.at(current);
        // The score is marked modified only for a different number, but the text is always
        // rewritten and the score refreshed.
        if (chordNum != chord->chordNumber)
            notation->setModified(true);
        chord->chordNumber = chordNum;
        chord->setText(m_figured->chordName(chordNum));
        notation->refresh();
        advance();
    } else if (m_figured) {
        m_figured->clearSelection();
    }
}

void TNotationController::jazzPalette_detailsChanged()
{
    if (m_guard || !m_jazz)
        return;
    // With no current position the jazz pad is reset under the guard, so its change signal does
    // not re-enter.
    if (current < 0 || current >= barChords.size()) {
        m_guard = true;
        m_jazz->setChord(0);
        m_guard = false;
        return;
    }
    TNotationScore *score = notation->score();
    TJazzChord picked;
    m_jazz->getJazzChord(picked, score->chordSymbolKey());
    const QString text = picked.symbolText(score->chordSymbolKey(), score->chordSymbolSuffixes, false);
    // An empty symbol writes nothing and does not advance.
    if (text.isEmpty())
        return;
    TNotationBarChord *chord = barChords.at(current);
    const int number = picked.chord ? picked.chord->CHORD_NUM : 0;
    // Any difference in chord number, root or slash marks the score modified.
    if (number != chord->chordNumber || picked.root.getScaleDegree() != chord->jazzRootDegree
        || picked.root.getAccidental() != chord->jazzRootAccidental
        || picked.slash.getScaleDegree() != chord->jazzSlashDegree
        || picked.slash.getAccidental() != chord->jazzSlashAccidental)
        notation->setModified(true);
    chord->chordNumber = number;
    chord->jazzRootDegree = picked.root.getScaleDegree();
    chord->jazzRootAccidental = picked.root.getAccidental();
    chord->jazzSlashDegree = picked.slash.getScaleDegree();
    chord->jazzSlashAccidental = picked.slash.getAccidental();
    chord->setText(text);
    notation->refresh();
    advance();
}
