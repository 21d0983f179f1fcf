/*
 * Lists the chords that have related scales and draws the chosen one on one staff, with every
 * related scale as a named part of a second notation view. The selection slot returns while the
 * list's updating flag is set, so fillList calls it once itself after its refill block ends. A
 * chord missing from either the relation list or the chord list leaves both views empty. Each
 * scale gets one duration value and is moved to start from C in octave 5, so all scales share a
 * starting pitch.
 */
#include "topics/reading/panels/chordscalepanel.h"

#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/scale.h"
#include "soundmidi/notelisttranspose.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>

TMChoScaRelInfoWidget::TMChoScaRelInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMChoScaRelInfoWidget"));
    resize(552, 489);
    setTitle(tr("Select a chord from the list to see its related scales"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_chordList = new TListWidget(this);
    m_chordList->setObjectName(QStringLiteral("chordList"));
    m_chordList->setMinimumWidth(280);
    // The list spans rows 0 and 1 of the left column, with the chord staff under it in row 2; the
    // scales view fills all three rows on the right.
    grid->addWidget(m_chordList, 0, 0, 2, 1);
    m_scales = new TNotation(this);
    m_scales->setObjectName(QStringLiteral("scales1"));
    grid->addWidget(m_scales, 0, 1, 3, 1);
    m_chord = new TNotation(this);
    m_chord->setObjectName(QStringLiteral("chord"));
    m_chord->setMinimumSize(250, 160);
    // The list takes the height the chord's staff does not need.
    m_chord->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    grid->addWidget(m_chord, 2, 0);
    // Row 2 gets no stretch, so the chord staff keeps its minimum height and the list rows take
    // the spare height.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    // Connects on_chordList_currentItemChanged through the list's object name, so the name
    // chordList must not change.
    QMetaObject::connectSlotsByName(this);

    panels::setUpStaff(m_chord, bkSingleMiddle, true);
    m_chord->score()->playMode = slAll;

    panels::setUpStaff(m_scales, bkSingle, true);
    TNotationScore *scales = m_scales->score();
    scales->playMode = slPart;
    scales->measureMarginTop = 0;
    scales->measureMarginBottom = 10;
    scales->systemMarginTop = 0;
    scales->systemMarginBottom = 0;
    scales->playTempo = 180;
    // The scale staves shrink to the view rather than scroll.
    scales->fitToViewport = true;

    fillList();
}

TMChoScaRelInfoWidget::~TMChoScaRelInfoWidget() = default;

QString TMChoScaRelInfoWidget::staffName(const QString &scaleName)
{
    // Three names get hand-placed breaks. Any other name gets a break at every space, so "Lydian
    // Dominant" becomes "Lydian" over "Dominant". The matches are exact and case-sensitive.
    if (scaleName == QLatin1String("Half Tone, Wholetone"))
        return QStringLiteral("Half Tone,\nWholetone");
    if (scaleName == QLatin1String("Aeolian / Natural minor"))
        return QStringLiteral("Aeolian /\nNatural\nminor");
    if (scaleName == QLatin1String("Locrian (natural 2)"))
        return QStringLiteral("Locrian\n(natural 2)");
    QString name = scaleName;
    name.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return name;
}

void TMChoScaRelInfoWidget::fillList()
{
    {
        panels::ListRefill refill(m_chordList);
        m_chordList->clear();
        for (const TChordScaleRelation *relation : *TChordScaleRelationList::instance())
            if (relation->chord)
                m_chordList->addValueItem(relation->chord->displayName(3), relation->chord->CHORD_NUM);
        // The items are sorted by display text, so row 0 is the alphabetically first chord.
        m_chordList->sortItems(Qt::AscendingOrder);
        m_chordList->setCurrentRowVisible(0);
    }
    on_chordList_currentItemChanged(m_chordList->currentItem());
}

void TMChoScaRelInfoWidget::on_chordList_currentItemChanged(QListWidgetItem *current)
{
    if (m_chordList->updating)
        return;
    // Both views are cleared before the null check, so an empty list leaves blank staves.
    m_scales->clear();
    m_chord->clear();
    if (!current)
        return;
    const int number = TListWidget::itemValueOrDefault(current, 0);
    const TChordScaleRelation *relation = TChordScaleRelationList::instance()->findRelation(number);
    const TChord *chord = TChordList::instance()->chords.findChord(number);
    if (!relation || !chord)
        return;

    m_chord->score()->addPart()->measure(0)->addPlayNotes(chord->voicingNotes(false, false, true), 0, sdEither);

    TNotationScore *scales = m_scales->score();
    for (const TScale *scale : relation->scales) {
        TMidiPlayNoteList notes;
        scale->playNotes(notes, 0);
        setDurationValues(notes, 4);
        transposeToStartPitch(notes, TPitch(TNoteNameClass::nnC, 5));
        TNotationPart *part = scales->addPart();
        part->measure(0)->addPlayNotes(notes, 0, sdEither);
        // Parts keep the order of relation->scales, and each is labelled with its broken-up name.
        part->partName = staffName(scale->displayName());
        part->partNameFont = tkPartLabel;
    }
    m_chord->refresh();
    m_scales->refresh();
}
