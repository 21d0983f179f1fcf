/*
 * Edits a level's key list one tonality at a time. TSelectTonalities is a two-row check list whose
 * m_setting flag stops check changes made by code from emitting tonalityChecked. TSelectKeys
 * listens to it and drives a TSelectKeySigs. The whole list lives in m_keys, while the signature
 * selector shows only the keys of m_current. Every change of current row, and getKeys, first
 * writes the shown signatures back through storeCurrent and only then shows the next row.
 */
#include "leveledit/selectors/tselectkeys.h"

#include "leveledit/selectors/tselectkeysigs.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCoreApplication>
#include <QHBoxLayout>

// ---- TSelectTonalities ---------------------------------------------------------------------------------

TSelectTonalities::TSelectTonalities(QWidget *parent) : QGroupBox(parent)
{
    // Raised while the rows are added, so item toggles they cause don't emit tonalityChecked.
    m_setting = true;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("select_tonalities"));
    resize(202, 250);
    setTitle(QCoreApplication::translate("select_tonalities", "Tonalities"));
    auto *box = new QHBoxLayout(this);
    box->setObjectName(QStringLiteral("hboxLayout"));
    m_list = new TCheckBoxList(this);
    m_list->setObjectName(QStringLiteral("tonalities"));
    m_list->setFrameShape(QFrame::NoFrame);
    box->addWidget(m_list);
    // The two rows are fixed texts, not translated.
    m_list->addValueItem(QStringLiteral("Major"), TTonalityClass::tonMajor, false, true);
    m_list->addValueItem(QStringLiteral("Minor"), TTonalityClass::tonHarmonicMinor, false, true);
    connect(m_list, &TListWidget::itemToggled, this, &TSelectTonalities::on_tonalities_itemToggled);
    connect(m_list, &TCheckBoxList::itemSelected, this, &TSelectTonalities::on_tonalities_itemSelected);
    m_setting = false;
}

TSelectTonalities::~TSelectTonalities() = default;

TTonality TSelectTonalities::currentTonality() const
{
    return TTonality(m_list->currentValue(TTonalityClass::tonNone));
}

void TSelectTonalities::setCurrentTonality(TTonality tonality)
{
    m_list->selectValue(tonality);
}

bool TSelectTonalities::isTonalityChecked(TTonality tonality) const
{
    return m_list->isValueChecked(tonality);
}

void TSelectTonalities::setTonalityChecked(TTonality tonality, bool checked)
{
    // The flag makes on_tonalities_itemToggled do nothing for this call, so only the user's
    // toggles reach TSelectKeys.
    m_setting = true;
    m_list->setValueChecked(tonality, checked);
    m_setting = false;
}

void TSelectTonalities::on_tonalities_itemToggled(int, bool)
{
    if (!m_setting)
        emit tonalityChecked();
}

void TSelectTonalities::on_tonalities_itemSelected(int)
{
    // There is no flag here: selections made from code signal too, which is how setKeys gets the
    // new list shown after it moves the current row to Major.
    emit currentTonalityChanged();
}

// ---- TSelectKeys ---------------------------------------------------------------------------------------

TSelectKeys::TSelectKeys(QWidget *parent) : QWidget(parent)
{
    qRegisterMetaType<TTonality>("TTonality");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("select_keys"));
    resize(294, 291);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_tonalities = new TSelectTonalities(this);
    m_tonalities->setObjectName(QStringLiteral("tonalities"));
    m_tonalities->setMinimumSize(120, 0);
    row->addWidget(m_tonalities);
    m_keySigs = new TSelectKeySigs(this);
    m_keySigs->setObjectName(QStringLiteral("key_sigs"));
    m_keySigs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_keySigs);
    connect(m_tonalities, &TSelectTonalities::currentTonalityChanged, this,
            &TSelectKeys::on_tonalities_currentTonalityChanged);
    connect(m_tonalities, &TSelectTonalities::tonalityChecked, this, &TSelectKeys::on_tonalities_tonalityChecked);
    setKeys(TKeyList());
}

TSelectKeys::~TSelectKeys() = default;

void TSelectKeys::setKeys(const TKeyList &keys)
{
    // Cleared first, so the storeCurrent call in on_tonalities_currentTonalityChanged finds
    // nothing shown and doesn't write the old list's signatures into the new one.
    m_current = TTonalityClass::tonNone;
    m_keys = keys;
    bool major = false;
    bool minor = false;
    // A row is checked when any key has its tonality, and melodic-minor keys count for Minor; an
    // empty list checks neither row.
    for (const TKey &key : m_keys) {
        major = major || key.keyTonality == TTonalityClass::tonMajor;
        minor = minor || key.keyTonality == TTonalityClass::tonHarmonicMinor
                || key.keyTonality == TTonalityClass::tonMelodicMinor;
    }
    m_tonalities->setTonalityChecked(TTonalityClass::tonMajor, major);
    m_tonalities->setTonalityChecked(TTonalityClass::tonHarmonicMinor, minor);
    // When Major is already current, the handler is called directly instead of relying on a
    // reselection to signal.
    if (m_tonalities->currentTonality() == TTonalityClass::tonMajor)
        on_tonalities_currentTonalityChanged();
    else
        m_tonalities->setCurrentTonality(TTonalityClass::tonMajor);
}

void TSelectKeys::getKeys(TKeyList &keys)
{
    storeCurrent();
    keys = m_keys;
}

void TSelectKeys::storeCurrent()
{
    if (m_current == TTonalityClass::tonNone)
        return;
    if (m_current != TTonalityClass::tonHarmonicMinor) {
        m_keySigs->storeTonalityKeys(m_keys, m_current);
        return;
    }
    // "Minor" holds both minor tonalities: a melodic-minor key stays while its signature is ticked and
    // then stands for that signature, so no signature is listed twice.
    const QList<TKeySignature> ticked =
        m_keySigs->isEnabledTo(this) ? m_keySigs->checkedKeySignatures() : QList<TKeySignature>();
    // A disabled selector (row unchecked) counts as nothing ticked, so every melodic-minor key
    // goes; iterating backwards keeps removeAt from skipping an element.
    for (int i = m_keys.size() - 1; i >= 0; --i) {
        const TKey &key = m_keys.at(i);
        if (key.keyTonality == TTonalityClass::tonMelodicMinor && !ticked.contains(key.keySignature))
            m_keys.removeAt(i);
    }
    // This appends harmonic-minor keys for every ticked signature, including signatures that a
    // kept melodic-minor key already covers.
    m_keySigs->storeTonalityKeys(m_keys, TTonalityClass::tonHarmonicMinor);
    // Drops those duplicates. Example: a melodic-minor key with 2 sharps, and 2 sharps and 1 flat
    // ticked; the step above appended harmonic-minor keys for both, this loop removes the 2-sharp
    // one, and melodic 2 sharps and harmonic 1 flat remain. The break right after removeAt keeps
    // the loop off the removed key.
    for (int i = m_keys.size() - 1; i >= 0; --i) {
        const TKey &key = m_keys.at(i);
        if (key.keyTonality != TTonalityClass::tonHarmonicMinor)
            continue;
        for (const TKey &other : qAsConst(m_keys)) {
            if (other.keyTonality == TTonalityClass::tonMelodicMinor && other.keySignature == key.keySignature) {
                m_keys.removeAt(i);
                break;
            }
        }
    }
}

void TSelectKeys::on_tonalities_currentTonalityChanged()
{
    // Writes back the row being left before m_current moves on; without this the edits made on it
    // would be lost.
    storeCurrent();
    m_current = m_tonalities->currentTonality();
    QList<TTonality> shown;
    if (m_current != TTonalityClass::tonNone)
        shown << m_current;
    if (m_current == TTonalityClass::tonHarmonicMinor)
        shown << TTonalityClass::tonMelodicMinor;
    m_keySigs->showTonalityKeys(m_keys, shown);
    // The selector is editable only while the new row is checked; storing a disabled selector
    // leaves none of that tonality's keys.
    const bool enabled = m_tonalities->isTonalityChecked(m_current);
    m_keySigs->setEnabled(enabled);
    emit tonalityChanged(m_current, enabled);
}

void TSelectKeys::on_tonalities_tonalityChecked()
{
    const TTonality current = m_tonalities->currentTonality();
    const bool enabled = m_tonalities->isTonalityChecked(current);
    // Unticking clears the shown signatures, so re-checking the row starts from none. The keys
    // leave m_keys only at the next storeCurrent.
    if (!enabled)
        m_keySigs->clearKeySigs();
    m_keySigs->setEnabled(enabled);
    emit tonalityChanged(current, enabled);
}

bool TSelectKeys::displayShowKeySig() const
{
    return m_keySigs->displayShowKeySig();
}

void TSelectKeys::setDisplayShowKeySig(bool display)
{
    m_keySigs->setDisplayShowKeySig(display);
}

bool TSelectKeys::showKeySig() const
{
    return m_keySigs->showKeySig();
}

void TSelectKeys::setShowKeySig(bool show)
{
    m_keySigs->setShowKeySig(show);
}
