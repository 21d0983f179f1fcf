/*
 * Shows the musical settings of one library extract in combo boxes and a tempo input, and writes
 * them back on request. setContent loads the extract with `loading` raised so the change handlers
 * stay quiet. Afterwards, a change of tonality or key signature moves the tonic to the one they
 * imply, a meter change re-applies the tempo under the new time signature, and a tempo change
 * picks the matching tempo term. storeContent copies the controls back field by field and leaves a
 * value as stored when its control shows no item.
 */
#include "admin/library/contentmusicalwidget.h"

#include "records/catalogue/instrument.h"
#include "records/library/contentfile.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttempowidgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {

// Assigns and marks the record modified only when the value differs.
template <typename T>
void assign(T &field, const T &value, TContentExtract &extract)
{
    // Comparing first keeps an unchanged value from flagging the extract, so storing a form nobody
    // touched leaves `modified` as it was.
    if (field != value) {
        field = value;
        extract.modified = true;
    }
}

} // namespace

// The widgets are created in code and given object names, and connectSlotsByName matches the
// on_<name>_<signal> slots against those names at the end of construction.
TContentMusicalWidget::TContentMusicalWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("ContentMusicalWidget"));
    auto *grid = new QGridLayout(this);
    auto make = [this](QLabel *&lbl, const char *name) {
        lbl = new QLabel(this);
        lbl->setObjectName(QLatin1String(name));
    };
    auto combo = [this](TComboBox *&box, const char *name) {
        box = new TComboBox(this);
        box->setObjectName(QLatin1String(name));
    };
    make(lblTonality, "lblTonality");
    combo(tonality, "tonality");
    make(lblKeySignature, "lblKeySignature");
    combo(keySignature, "keySignature");
    make(label, "label");
    combo(tonicNote, "tonicNote");
    make(lblMeter, "lblMeter");
    combo(meter, "meter");
    make(lblTempo, "lblTempo");
    tempo = new TTempoInput(this);
    tempo->setObjectName(QStringLiteral("tempo"));
    make(lblTemoName, "lblTemoName");
    combo(tempoName, "tempoName");
    make(lblInstrument, "lblInstrument");
    combo(instrument, "instrument");
    make(lblContentWarning, "lblContentWarning");
    lblContentWarning->setWordWrap(true);

    grid->addWidget(lblTonality, 0, 0);
    grid->addWidget(tonality, 0, 1);
    // A fixed-width gap separates the left column pair (tonality, key signature, tonic) from the
    // right one (meter, tempo, tempo term, instrument).
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    grid->addWidget(lblMeter, 0, 3);
    grid->addWidget(meter, 0, 4);
    grid->addWidget(lblKeySignature, 1, 0);
    grid->addWidget(keySignature, 1, 1);
    grid->addWidget(lblTempo, 1, 3);
    grid->addWidget(tempo, 1, 4);
    grid->addWidget(label, 2, 0);
    grid->addWidget(tonicNote, 2, 1);
    grid->addWidget(lblTemoName, 2, 3);
    grid->addWidget(tempoName, 2, 4);
    grid->addWidget(lblInstrument, 3, 3);
    grid->addWidget(instrument, 3, 4);
    grid->addWidget(lblContentWarning, 4, 0, 1, 5);
    // This expanding spacer below the warning keeps the rows at the top when the group grows
    // taller.
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    setTabOrder(tonality, keySignature);
    setTabOrder(keySignature, tonicNote);
    setTabOrder(tonicNote, meter);
    setTabOrder(meter, tempoName);
    setTabOrder(tempoName, instrument);

    // The lists are filled before the slots are connected and while `loading` is still true, so
    // filling them runs none of the handlers.
    retranslate();
    fillLists();
    QMetaObject::connectSlotsByName(this);
    loading = false;
}

TContentMusicalWidget::~TContentMusicalWidget() = default;

void TContentMusicalWidget::retranslate()
{
    setTitle(tr("Musical Content"));
    lblTonality->setText(tr("Tonality:"));
    lblKeySignature->setText(tr("Key Signature:"));
    label->setText(tr("Tonic:"));
    lblMeter->setText(tr("Meter:"));
    lblTempo->setText(tr("Tempo:"));
    lblTemoName->setText(tr("Tempo Term:"));
    lblInstrument->setText(tr("Featured\nInstrument:"));
    lblContentWarning->setText(tr("Note:  To change how the content is played, you need to alter the original and reload."));
}

void TContentMusicalWidget::fillLists()
{
    TIntTextList list;
    TTonalityData::instance().tonalityNames(list);
    tonality->setValueItems(list, TTonalityClass::tonMajor, -1000);
    keySignatureNames(list);
    keySignature->setValueItems(list, 0, -1000);
    TIntTextList notes;
    keyNoteNames(notes);
    // "Not applicable" with value -1 heads the tonic list, so a stored -1 has an item to show and
    // to store back.
    notes.prepend(TIntText(-1, tr("Not applicable")));
    tonicNote->setValueItems(notes, -1, -1000);
    meter->setValueItems(TTimeSigData::instance().timeSigNamesWithMixed(), TTimeSigClass::ts44, -1000);
    tempoName->setValueItems(TTimeSigData::instance().tempoRangeTexts(), 0, -1000);
    TIntTextList instruments = TInstrumentData::instance().instrumentChoices();
    // Likewise value 0 gets a "Not applicable" entry at the top of the instrument list.
    instruments.prepend(TIntText(0, tr("Not applicable")));
    instrument->setValueItems(instruments, 0, -1000);
}

void TContentMusicalWidget::setContent(TContentFile *file, TContentExtract *extract)
{
    m_file = file;
    m_extract = extract;
    if (!extract)
        return;
    // `loading` stays raised for the whole load, so setting tonality and key does not overwrite
    // the stored tonic through followTonic and setting the meter does not re-apply the tempo.
    loading = true;
    tonality->selectValue(extract->START_TONALITY);
    keySignature->setCurrentValue(extract->START_KEY_SIG);
    tonicNote->selectValue(extract->START_TONIC_NOTE);
    meter->setCurrentValue(int(extract->START_TIME_SIG));
    // The tempo input takes the time signature along with the tempo.
    tempo->setTempo(extract->START_TIME_SIG, extract->START_TEMPO);
    instrument->selectValue(extract->metaItemInt(miFeaturedInstrument, 0));
    const TTimeSigData &data = TTimeSigData::instance();
    // A stored tempo term wins. Without one, the term for the loaded tempo is used, and a term of
    // zero or less falls back to the term for a tempo of 90.
    int term = extract->metaItemInt(miTempoTerm, data.tempoRangeFor(tempo->tempo()));
    if (term <= 0)
        term = data.tempoRangeFor(90);
    tempoName->selectValue(term);
    loading = false;
}

void TContentMusicalWidget::storeContent()
{
    if (!m_extract)
        return;
    TContentExtract &e = *m_extract;
    // A control without a current item shows a stored value outside its list: that value stays.
    if (tonality->currentIndex() >= 0)
        assign(e.START_TONALITY, tonality->currentValue(e.START_TONALITY), e);
    if (keySignature->currentIndex() >= 0)
        assign(e.START_KEY_SIG, keySignature->currentValue(e.START_KEY_SIG), e);
    if (tonicNote->currentIndex() >= 0)
        assign(e.START_TONIC_NOTE, tonicNote->currentValue(e.START_TONIC_NOTE), e);
    // The tempo term and the featured instrument are meta items and go through setMetaItemInt, not
    // assign.
    if (tempoName->currentIndex() >= 0)
        e.setMetaItemInt(miTempoTerm, tempoName->currentValue(0));
    if (instrument->currentIndex() >= 0)
        e.setMetaItemInt(miFeaturedInstrument, instrument->currentValue(0));
    if (meter->currentIndex() >= 0)
        assign(e.START_TIME_SIG, TTimeSig(meter->currentValue(int(e.START_TIME_SIG))), e);
    // A tempo of zero or less from the input is not stored, so the extract keeps its tempo.
    if (tempo->tempo() > 0)
        assign(e.START_TEMPO, tempo->tempo(), e);
}

// Example: tonality 6, or a key signature of 8 or -8, returns nnNone without building a key.
// Otherwise a key is built from the signed count and the tonality, and its tonic is returned.
TNoteName TContentMusicalWidget::tonicFor(int tonalityNumber, int signedKeySignature)
{
    // Modes and scales without a tonic in the key catalogue imply none.
    if (tonalityNumber < 1 || tonalityNumber > 5 || signedKeySignature < -7 || signedKeySignature > 7)
        return TNoteNameClass::nnNone;
    const TKey key = TKey::fromSignedCount(signedKeySignature, TTonality(tonalityNumber));
    return key.tonic();
}

TNoteName TContentMusicalWidget::derivedTonic() const
{
    // With nothing selected in either list there is nothing to derive from, and nnNone leaves the
    // shown tonic alone in followTonic.
    if (tonality->currentIndex() < 0 || keySignature->currentIndex() < 0)
        return TNoteNameClass::nnNone;
    return tonicFor(tonality->currentValue(0), keySignature->currentValue(0));
}

void TContentMusicalWidget::followTonic()
{
    // Only a derived tonic replaces the shown one, so when none is implied the user's choice
    // stays; `loading` keeps the handlers quiet while the list changes.
    loading = true;
    const TNoteName tonic = derivedTonic();
    if (tonic != TNoteNameClass::nnNone)
        tonicNote->setCurrentValue(int(tonic));
    loading = false;
}

void TContentMusicalWidget::on_meter_currentIndexChanged(int)
{
    if (loading)
        return;
    // The current tempo value is kept and re-applied under the newly chosen time signature, with
    // ts44 as the fallback when the meter list has no current value.
    tempo->setTempo(TTimeSig(meter->currentValue(int(TTimeSigClass::ts44))), tempo->tempo());
}

void TContentMusicalWidget::on_tempo_tempoChanged(int value)
{
    if (loading)
        return;
    // The tempo term follows each tempo the user sets; during a load, setContent picks the term
    // itself.
    tempoName->selectValue(TTimeSigData::instance().tempoRangeFor(value));
}

void TContentMusicalWidget::on_tonality_currentIndexChanged(int)
{
    if (!loading)
        followTonic();
}

void TContentMusicalWidget::on_keySignature_currentIndexChanged(int)
{
    if (!loading)
        followTonic();
}
