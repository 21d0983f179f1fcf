/*
 * Lists the four-part harmony chords that have a pure construction and fit the chosen tonality,
 * draws the chosen chord on one staff and plays it on request. The major and minor radio buttons
 * each set the staff's key signature and rebuild the list for the major or the harmonic minor
 * tonality. key() reads the same buttons, so list, staff and sound agree. Display and playback
 * both start from chordNotes: display turns them into a chord with makeChord, and playback applies
 * the block or arpeggio style and may put the key's cadence in front. The chord naming style is
 * read from program settings once, at construction.
 */
#include "topics/reading/panels/harmonychordspanel.h"

#include "core/programsettings.h"
#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelisttranspose.h"
#include "generators/harmonydata.h"
#include "theory/key.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Chords that lessons can show have a pure construction; the generator alone has the others.
bool hasPureConstruction(const THar_DBChord *chord)
{
    // chordNotes dereferences pureConstruction, and the chords it gets come from list items that
    // passed this test.
    return chord->pureConstruction && chord->pureConstruction->voicingNum != -1;
}

} // namespace

TAChoProInfoWidget::TAChoProInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    // Without a settings instance, m_naming keeps its default-constructed style.
    if (const TProgramSettings *settings = TProgramSettings::instance())
        m_naming = settings->chordSymbolStyle();
    setObjectName(QStringLiteral("TAChoProInfoWidget"));
    resize(539, 255);
    setTitle(tr("Select a chord from the list to see its notes"));

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // The staff keeps its minimum height in the form's height.
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);

    auto *tonalities = new QWidget(this);
    tonalities->setObjectName(QStringLiteral("widget_2"));
    auto *tonalityRow = new QHBoxLayout(tonalities);
    tonalityRow->setObjectName(QStringLiteral("horizontalLayout"));
    tonalityRow->setContentsMargins(0, 0, 0, 0);
    m_showMajor = new QRadioButton(tr("Show major chords"), tonalities);
    m_showMajor->setObjectName(QStringLiteral("showMajor"));
    m_showMajor->setChecked(true);
    tonalityRow->addWidget(m_showMajor);
    m_showMinor = new QRadioButton(tr("Show minor chords"), tonalities);
    m_showMinor->setObjectName(QStringLiteral("showMinor"));
    tonalityRow->addWidget(m_showMinor);
    column->addWidget(tonalities);

    auto *middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("widget_3"));
    auto *middleRow = new QHBoxLayout(middle);
    middleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    middleRow->setContentsMargins(0, 0, 0, 0);
    m_chordList = new TListWidget(middle);
    m_chordList->setObjectName(QStringLiteral("chordList"));
    // The names are short symbols; the list keeps one width.
    m_chordList->setFixedWidth(130);
    middleRow->addWidget(m_chordList);
    auto *notesColumnWidget = new QWidget(middle);
    notesColumnWidget->setObjectName(QStringLiteral("widget"));
    auto *notesColumn = new QVBoxLayout(notesColumnWidget);
    notesColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(0);
    auto *label = new QLabel(tr("Notes"), notesColumnWidget);
    label->setObjectName(QStringLiteral("label"));
    notesColumn->addWidget(label);
    m_notationChord = new TNotation(notesColumnWidget);
    m_notationChord->setObjectName(QStringLiteral("notationChord"));
    m_notationChord->setMinimumHeight(140);
    m_notationChord->setFrameShape(QFrame::Box);
    m_notationChord->setFrameShadow(QFrame::Plain);
    m_notationChord->setLineWidth(1);
    notesColumn->addWidget(m_notationChord);
    middleRow->addWidget(notesColumnWidget);
    // Stretch 1 lets the list and staff take the spare height.
    column->addWidget(middle, 1);

    auto *options = new QWidget(this);
    options->setObjectName(QStringLiteral("widget_4"));
    auto *grid = new QGridLayout(options);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_playTonic = new QCheckBox(tr("Play tonic chord"), options);
    m_playTonic->setObjectName(QStringLiteral("playTonic"));
    m_playTonic->setChecked(true);
    grid->addWidget(m_playTonic, 0, 0);
    m_btnPlayChord = new QPushButton(tr("Play"), options);
    m_btnPlayChord->setObjectName(QStringLiteral("btnPlayChord"));
    // The play button spans both checkbox rows.
    grid->addWidget(m_btnPlayChord, 0, 1, 2, 1);
    m_arpeggiate = new QCheckBox(tr("Arpeggiate chord"), options);
    m_arpeggiate->setObjectName(QStringLiteral("arpeggiate"));
    grid->addWidget(m_arpeggiate, 1, 0);
    column->addWidget(options);

    // Slots are wired by object name, so showMajor, showMinor, btnPlayChord and chordList must
    // keep those names. The clicked slots follow user clicks, not setChecked, so the constructor
    // sets the key and list itself below.
    QMetaObject::connectSlotsByName(this);
    // The staff keeps its minimum height: where the platform's controls are taller than the form
    // allows for, the panel starts taller.
    resize(width(), std::max(height(), minimumSizeHint().height()));

    panels::setUpStaff(m_notationChord, bkSingleMiddle, false);
    m_showMajor->setChecked(true);
    // Matches on_showMajor_clicked, since the major button starts checked.
    m_notationChord->score()->setKeySignature(TKeySignature(0, true));
    fillList(TTonalityClass::tonMajor);
}

TAChoProInfoWidget::~TAChoProInfoWidget() = default;

void TAChoProInfoWidget::on_showMajor_clicked()
{
    m_notationChord->score()->setKeySignature(TKeySignature(0, true));
    fillList(TTonalityClass::tonMajor);
}

void TAChoProInfoWidget::on_showMinor_clicked()
{
    // The minor button shows the harmonic minor chords.
    m_notationChord->score()->setKeySignature(TKeySignature(3, false));
    fillList(TTonalityClass::tonHarmonicMinor);
}

void TAChoProInfoWidget::fillList(int tonality)
{
    // The chord number to reselect after the rebuild; the default 0 is used when nothing is
    // selected.
    const int kept = m_chordList->currentValue(0);
    {
        panels::ListRefill refill(m_chordList);
        m_chordList->clear();
        // Unsorted: chords keep the harmony data's order.
        for (const THar_DBChord *chord : THarData::instance().chords)
            if (hasPureConstruction(chord) && chord->supportsTonality(tonality))
                m_chordList->addValueItem(chord->symbol(false, m_naming, tonality), chord->chordNum);
        // Cleared here because the slot returns on a null item without clearing.
        m_notationChord->clear();
        // Keeps the same chord selected across a major/minor switch when the new list still has
        // it.
        m_chordList->selectValue(kept);
    }
    on_chordList_currentItemChanged(m_chordList->currentItem());
}

TKey TAChoProInfoWidget::key() const
{
    // Only the radio state decides the key, so playback follows the shown tonality.
    return m_showMajor->isChecked() ? TKey::defaultMajor() : TKey::defaultMinor();
}

TMidiPlayNoteList TAChoProInfoWidget::chordNotes(const THar_DBChord *chord) const
{
    TMidiPlayNoteList notes;
    chord->playNotes(key(), notes);
    // The lesson's octave shift applies to display and playback alike.
    shiftOctaves(notes, chord->pureConstruction->octaveAdjust);
    return notes;
}

void TAChoProInfoWidget::on_chordList_currentItemChanged(QListWidgetItem *current)
{
    if (m_chordList->updating || !current)
        return;
    m_notationChord->clear();
    const THar_DBChord *chord = THarData::instance().chord(TListWidget::itemValueOrDefault(current, 0));
    if (!chord)
        return;
    TMidiPlayNoteList notes = chordNotes(chord);
    makeChord(notes, false, true, 1);
    TNotationScore *score = m_notationChord->score();
    score->addPart()->addPlayNotes(notes, score, 0, sdEither, true);
    m_notationChord->refresh();
}

void TAChoProInfoWidget::on_btnPlayChord_clicked()
{
    // The lookup runs first with the default 0; playing needs both a current item and a found
    // chord.
    const THar_DBChord *chord = THarData::instance().chord(m_chordList->currentValue(0));
    if (!m_chordList->currentItem() || !chord)
        return;
    TMidiPlayNoteList notes = chordNotes(chord);
    // Arpeggiate maps to style 1, block to style 0.
    applyChordPlayStyle(notes, m_arpeggiate->isChecked() ? 1 : 0);
    if (m_playTonic->isChecked()) {
        TMidiPlayNoteList tonic;
        buildKeyCadence(tonic, key(), 0, false, 2);
        // The cadence notes go in at position 0, ahead of the chord.
        insertNotes(notes, 0, tonic);
    }
    panels::playNotes(notes, nullptr);
}
