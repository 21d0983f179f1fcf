/*
 * Shows the catalogue instruments and their key ranges, and draws the chosen range on two staves.
 * Refills cascade: fillList rebuilds the instrument list and calls the instrument slot, which
 * rebuilds the key list and calls the key slot, which draws. Each slot returns while its own
 * list's updating flag is set, so every refill draws once at its end. In the default view, the
 * left staff holds the range's lesson note as it sounds and the right one holds the same notes
 * transposed and shifted as written. With showRange, each staff holds the highest and lowest pitch
 * of the general or the professional range.
 */
#include "topics/reading/panels/instrumentkeypanel.h"

#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/instrument.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/playstring.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TNotation *makeKeyStaff(QWidget *parent, const char *name)
{
    auto *staff = new TNotation(parent);
    staff->setObjectName(QLatin1String(name));
    staff->setMinimumSize(130, 200);
    return staff;
}

// A part of one measure holding the notes, with the clef and key signature given.
void addNotesPart(TNotationScore *score, int clef, const TKeySignature &signature, const TMidiPlayNoteList &notes)
{
    // Set before addPart; the range view calls this twice on one score with different clefs.
    score->defaultClefType = clef;
    score->setKeySignature(signature);
    score->addPart()->addMeasure(-1)->addPlayNotes(notes, 0, sdEither);
}

// Below middle C the bass clef, else the treble clef.
int clefForPitch(const TPitch &pitch)
{
    // Note number 59 gets the bass clef and 60 the treble clef.
    return pitch.noteNumber() < 60 ? TClefTypeClass::ctBass : TClefTypeClass::ctTreble;
}

TMidiPlayNoteList wholeNote(const TPitch &pitch)
{
    TMidiPlayNoteList notes;
    // A none pitch gives an empty list, so its part is added without notes.
    if (!pitch.isNone())
        appendPitch(notes, pitch, 1, 0);
    return notes;
}

} // namespace

TMInsKeyInfoWidget::TMInsKeyInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMInsKeyInfoWidget"));
    resize(540, 260);
    setTitle(tr("Select an instrument from the list to see its details"));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    // The staves keep their minimum height in the form's height.
    row->setContentsMargins(4, 4, 4, 4);
    auto *lists = new QVBoxLayout;
    lists->setObjectName(QStringLiteral("verticalLayout"));
    m_instrumentList = new TListWidget(this);
    m_instrumentList->setObjectName(QStringLiteral("instrumentList"));
    m_instrumentList->setMinimumWidth(240);
    lists->addWidget(m_instrumentList);
    auto *keyLabel = new QLabel(tr("Key"), this);
    keyLabel->setObjectName(QStringLiteral("label"));
    lists->addWidget(keyLabel);
    m_keyList = new TListWidget(this);
    m_keyList->setObjectName(QStringLiteral("keyList"));
    m_keyList->setMinimumHeight(60);
    lists->addWidget(m_keyList);
    row->addLayout(lists);

    auto *sounds = new QVBoxLayout;
    sounds->setSpacing(2);
    sounds->setObjectName(QStringLiteral("verticalLayout_3"));
    m_lblSoundsGeneral = new QLabel(tr("Sounds"), this);
    m_lblSoundsGeneral->setObjectName(QStringLiteral("lblSoundsGeneral"));
    sounds->addWidget(m_lblSoundsGeneral);
    m_soundsGeneral = makeKeyStaff(this, "notationSoundsGeneral");
    sounds->addWidget(m_soundsGeneral);
    row->addLayout(sounds);

    auto *written = new QVBoxLayout;
    written->setSpacing(2);
    written->setObjectName(QStringLiteral("verticalLayout_2"));
    m_lblWrittenPro = new QLabel(tr("Written"), this);
    m_lblWrittenPro->setObjectName(QStringLiteral("lblWrittenPro"));
    written->addWidget(m_lblWrittenPro);
    m_writtenPro = makeKeyStaff(this, "notationWrittenPro");
    written->addWidget(m_writtenPro);
    row->addLayout(written);

    QMetaObject::connectSlotsByName(this);

    for (TNotation *staff : {m_soundsGeneral, m_writtenPro}) {
        panels::setUpStaff(staff, bkSingleMiddle, false);
        // A range shows two staves: they shrink to the view's height rather than scroll.
        staff->score()->fitToViewport = true;
    }
    // Runs after both staves are set up, since the cascade ends in drawing.
    fillList();
}

TMInsKeyInfoWidget::~TMInsKeyInfoWidget() = default;

QString TMInsKeyInfoWidget::insNumbers() const
{
    return panels::joinNumbers(m_insNumbers);
}

void TMInsKeyInfoWidget::setInsNumbers(const QString &text)
{
    m_insNumbers.clear();
    const TInstrumentList &instruments = TInstrumentData::instance().instruments;
    // Unknown numbers are dropped here, so insNumbers() returns only numbers the catalogue has;
    // the given order and any duplicates are kept.
    for (int number : panels::parseNumbers(text))
        if (instruments.findInstrument(number))
            m_insNumbers.append(number);
    fillList();
}

void TMInsKeyInfoWidget::setShowRange(bool on)
{
    m_showRange = on;
    m_lblSoundsGeneral->setText(on ? tr("General") : tr("Sounds"));
    m_lblWrittenPro->setText(on ? tr("Professional") : tr("Written"));
    // Only the staves are redrawn; both lists keep their selection.
    on_keyList_currentItemChanged();
}

void TMInsKeyInfoWidget::fillList()
{
    {
        panels::ListRefill refill(m_instrumentList);
        m_instrumentList->clear();
        m_keyList->clear();
        const TInstrumentList &catalogue = TInstrumentData::instance().instruments;
        TInstrumentList shown;
        // With no numbers set, catalogue.withKeyRanges fills the list instead.
        if (m_insNumbers.isEmpty()) {
            catalogue.withKeyRanges(shown);
        } else {
            // Given numbers keep their given order, since the instrument list is not sorted.
            for (int number : m_insNumbers)
                if (TInstrument *instrument = catalogue.findInstrument(number))
                    shown.items.append(instrument);
        }
        for (const TInstrument *instrument : shown)
            m_instrumentList->addValueItem(instrument->name, instrument->INSTRUMENT_NUM);
        m_instrumentList->setCurrentRowVisible(0);
    }
    // One call after the guard closes refills the key list and draws.
    on_instrumentList_currentItemChanged();
}

void TMInsKeyInfoWidget::on_instrumentList_currentItemChanged()
{
    if (m_instrumentList->updating)
        return;
    {
        panels::ListRefill refill(m_keyList);
        m_keyList->clear();
        // With no instrument found, the key list stays empty and the key slot draws nothing.
        if (const TInstrument *instrument =
                TInstrumentData::instance().instruments.findInstrument(m_instrumentList->currentValue(0))) {
            const TInstrumentKeyRange *common = instrument->commonKeyRange();
            for (const TInstrumentKeyRange *range : instrument->keyRanges) {
                QString text = range->key.name();
                if (range == common)
                    text += tr(" (Common)");
                // Every key item holds the value 0. The key slot finds the range by row, so the
                // rows must keep the order of keyRanges.
                m_keyList->addValueItem(text, 0);
            }
            m_keyList->setCurrentRowVisible(0);
        }
    }
    on_keyList_currentItemChanged();
}

void TMInsKeyInfoWidget::on_keyList_currentItemChanged()
{
    if (m_keyList->updating)
        return;
    m_soundsGeneral->clear();
    m_writtenPro->clear();
    const TInstrument *instrument =
        TInstrumentData::instance().instruments.findInstrument(m_instrumentList->currentValue(0));
    const int row = m_keyList->currentRow();
    // A row outside keyRanges, such as -1 with no selection, gives no range and leaves both staves
    // empty.
    const TInstrumentKeyRange *range =
        instrument && row >= 0 && row < instrument->keyRanges.size() ? instrument->keyRanges.at(row) : nullptr;
    if (range && !m_showRange) {
        TMidiPlayNoteList notes;
        parsePlayString(notes, range->LESSON_SOUNDS_NOTE, true);
        setDurationValues(notes, 1);
        const int clef = range->defaultClef();
        // The sounding staff uses the same signature the range view names none.
        addNotesPart(m_soundsGeneral->score(), clef, TKeySignature(0, true), notes);
        // The same list, already added to the sounding staff, is now transposed up and
        // octave-shifted for the written staff.
        transposeByInterval(notes, range->transpositionInterval, TDirectionClass::dirUp);
        shiftOctaves(notes, range->OCTAVE);
        // The written staff's signature is the default major key as transposed by the range.
        addNotesPart(m_writtenPro->score(), clef, range->transposeKey(TKey::defaultMajor()).keySignature, notes);
    } else if (range) {
        // Both staves take their clefs from the general range, so the two ranges read alike.
        const TPitch highest = range->rangePitch(false, false);
        const TPitch lowest = range->rangePitch(false, true);
        const int highClef = clefForPitch(highest);
        const int lowClef = clefForPitch(lowest);
        const TKeySignature none(0, true);
        // The general range goes to the left staff and the professional range to the right. Each
        // staff gets its highest pitch as the first part and its lowest as the second.
        for (bool professional : {false, true}) {
            TNotationScore *score = (professional ? m_writtenPro : m_soundsGeneral)->score();
            addNotesPart(score, highClef, none, wholeNote(range->rangePitch(professional, false)));
            addNotesPart(score, lowClef, none, wholeNote(range->rangePitch(professional, true)));
        }
    }
    // Refreshed even when nothing was added, so cleared staves show empty.
    m_soundsGeneral->refresh();
    m_writtenPro->refresh();
}
