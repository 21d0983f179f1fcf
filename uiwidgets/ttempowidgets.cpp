/*
 * tempoBeatOf turns a time signature into the note that carries the beat: a dotted note for
 * compound meters, otherwise the signature's own note value. TTempoInput lays out a beat note, "="
 * and a list of tempos. setTempo sets both the tempo and the note from a time signature, and index
 * changes in the list come out as tempoChanged. TToolBarTempo ties a slider to the MIDI player
 * both ways. The player's tempo changes move the slider, and user moves are sent to the player.
 * The shared m_updating flag stops a change from echoing back.
 */
#include "uiwidgets/ttempowidgets.h"

#include "core/inttext.h"
#include "notation/notationduration.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"
#include "uiwidgets/tcombobox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

TTempoBeat tempoBeatOf(TTimeSigClass::Type timeSig)
{
    // The process-wide table once it is loaded from the database; before that the same rule from
    // the signature's own numbers.
    const TTimeSigData &table = TTimeSigData::instance();
    const TTimeSigItem &loaded = table.item(timeSig);
    // The loaded table is used only when it is loaded, its entry is the asked-for type, and it has
    // a positive beat unit. Anything else falls back to the built-in rule below.
    if (table.loadedCount > 0 && loaded.type == timeSig && loaded.beatUnit > 0) {
        TTempoBeat beat;
        beat.noteValue = loaded.beatUnit;
        beat.dotted = loaded.dottedBeat;
        return beat;
    }
    // Beats and beat type of each time signature, in enumeration order.
    static const int kTempoTimeSigs[][2] = {
        {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},
        {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {12, 4},
        {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {9, 8}, {12, 8},
        {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}, {8, 16}, {9, 16}, {10, 16}, {12, 16},
        {4, 4}, {2, 2}};
    TTempoBeat beat;
    const int index = int(timeSig);
    // A type outside the table returns the default beat, an undotted quarter.
    if (index < 0 || index >= int(sizeof(kTempoTimeSigs) / sizeof(kTempoTimeSigs[0])))
        return beat;
    const int beats = kTempoTimeSigs[index][0];
    const int type = kTempoTimeSigs[index][1];
    // Beats below 4, or not a multiple of 3, make a simple meter whose beat is the signature's
    // note: 3/8 beats in eighths. Otherwise the beat is the next longer note, dotted: 6/8 gives a
    // dotted quarter (4), 12/16 a dotted eighth (8), and 9/4 a dotted half (2).
    if (beats < 4 || beats % 3 != 0) {
        beat.noteValue = type;
    } else {
        beat.noteValue = type / 2;
        beat.dotted = true;
    }
    return beat;
}

// TTempoInput

TTempoInput::TTempoInput(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TempoInput"));
    resize(107, 20);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_tempoEquals = new QLabel(this);
    m_tempoEquals->setObjectName(QStringLiteral("tempoEquals"));
    m_tempoEquals->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_tempoEquals->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    m_tempoEquals->setText(QCoreApplication::translate("TempoInput", "="));
    m_layout->addWidget(m_tempoEquals);
    m_tempo = new TComboBox(this);
    m_tempo->setObjectName(QStringLiteral("tempo"));
    m_layout->addWidget(m_tempo);
    // Auto-connection matches on_tempo_currentIndexChanged to the combo named "tempo", so the
    // combo must be created and named before this call.
    QMetaObject::connectSlotsByName(this);

    m_noteSymbol = new TNotationDuration(this, 0, 0, 60, 4, false);
    // Index 0 puts the beat note before the "=" label.
    m_layout->insertWidget(0, m_noteSymbol);

    TIntTextList tempos;
    // The tempo choices cover 20 to 360, and each item's text is just its number.
    numberedNamesDescending(tempos, 20, 360, QStringLiteral("%1"));
    m_tempo->setValueItems(tempos, 0, 0);
}

TTempoInput::~TTempoInput() = default;

int TTempoInput::tempo() const
{
    return m_tempo->currentValue(0);
}

void TTempoInput::setTempo(TTimeSigClass::Type timeSig, int tempo)
{
    m_tempo->setCurrentValue(tempo);
    const TTempoBeat beat = tempoBeatOf(timeSig);
    // A dotted beat is shown with one dot.
    m_noteSymbol->setDuration(beat.noteValue, beat.dotted ? 1 : 0, false);
}

void TTempoInput::on_tempo_currentIndexChanged(int index)
{
    emit tempoChanged(m_tempo->valueAt(index, -1));
}

// TToolBarTempo

TToolBarTempo::TToolBarTempo(QWidget *parent) : QWidget(parent)
{
    // Raised for the whole constructor, so setting up the slider never reaches userSetTempo or the
    // player.
    m_updating = true;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("toolBarTempo"));
    resize(160, 24);
    setMinimumSize(QSize(0, 24));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setText(QCoreApplication::translate("toolBarTempo", "Tempo:"));
    m_layout->addWidget(m_label);
    m_slider = new QSlider(this);
    m_slider->setObjectName(QStringLiteral("tempoSlider"));
    m_slider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setMinimum(24);
    m_slider->setMaximum(240);
    m_slider->setValue(90);
    m_slider->setOrientation(Qt::Horizontal);
    m_layout->addWidget(m_slider);
    m_tempoText = new QLabel(this);
    m_tempoText->setObjectName(QStringLiteral("tempoText"));
    m_tempoText->setText(QCoreApplication::translate("toolBarTempo", "= 90"));
    m_layout->addWidget(m_tempoText);
    QMetaObject::connectSlotsByName(this);

    m_beatSymbol = new TNotationDuration(this, 0, 0, 40, 4, false);
    // This replaces the 24 to 240 range set above; the slider ends at 20 to 360 with 90 still
    // inside it.
    m_slider->setRange(20, 360);
    // Placed just before the tempo text, so the row reads as label, slider, beat note, then "=
    // 90".
    m_layout->insertWidget(m_layout->indexOf(m_tempoText), m_beatSymbol);
    // The player's tempo changes update this bar; the slider handler sends the user's changes the
    // other way.
    connect(TAudioSystem::instance()->midiPlay(), &TMidiPlay::TempoChanged, this, &TToolBarTempo::midi_tempoChanged);
    m_updating = false;
}

TToolBarTempo::~TToolBarTempo() = default;

void TToolBarTempo::showBeatInTextColour()
{
    // The beat note reads as part of "= 90": it takes that text's colour, whatever the style sheet gives.
    m_tempoText->ensurePolished();
    // Polishing first makes the palette include style-sheet colours before it is read.
    m_beatSymbol->setColour(m_tempoText->palette().color(m_tempoText->foregroundRole()));
}

void TToolBarTempo::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Style and palette changes, as well as each show, re-copy the colour so the note never keeps
    // an outdated one.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        showBeatInTextColour();
}

void TToolBarTempo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showBeatInTextColour();
}

bool TToolBarTempo::beatVisible() const
{
    // isHidden reports the widget's own flag, so the answer holds even while the tool bar itself
    // is not shown.
    return !m_beatSymbol->isHidden();
}

void TToolBarTempo::setBeatVisible(bool visible)
{
    m_beatSymbol->setVisible(visible);
}

bool TToolBarTempo::labelVisible() const
{
    return !m_label->isHidden();
}

void TToolBarTempo::setLabelVisible(bool visible)
{
    m_label->setVisible(visible);
}

void TToolBarTempo::on_tempoSlider_valueChanged(int value)
{
    // Changes made by the constructor or by the player are not sent back to the player.
    if (m_updating)
        return;
    emit userSetTempo(value);
    TAudioSystem::instance()->midiPlay()->setTempoKeepingBeat(value);
}

void TToolBarTempo::midi_tempoChanged(int tempo, int duration, int dotCount)
{
    // Only the slider change is guarded, since that is the one that would call back into
    // on_tempoSlider_valueChanged; the label and note do not.
    m_updating = true;
    m_slider->setValue(tempo);
    m_updating = false;
    m_tempoText->setText(tr("= %1").arg(tempo));
    m_beatSymbol->setDuration(duration, dotCount, false);
}
