/*
 * Builds the jazz chord entry pad and keeps its inputs in step: two scale-degree pickers for the
 * root and the slash bass, a table-driven grid of quality buttons in an exclusive group whose ids
 * are catalogue chord numbers, and four combo boxes for the catalogue's remaining chords, indexed
 * 1 to 4 by jazz UI group. Only one quality source holds a choice at a time: a checked button
 * empties the combos, and a combo pick unchecks the buttons and empties the other combos. Changes
 * made by code set m_updating so that the combos' index-change slot does not take them for user
 * picks. User changes end in detailsChanged. buildForm must run before the constructor wires ids
 * and signals, because it creates every widget.
 */
#include "instruments/chordpads/jazchoprobuttons.h"

#include "instruments/chordpads/chordwidgets.h"
#include "records/catalogue/chord.h"
#include "records/catalogue/chordlist.h"
#include "ui/uiutils.h"
#include "uiwidgets/tselectscaledegree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A quality button: its place, its designer text and how its chord is found: by jazz tonality and
// extension (the core buttons), or by number when tonality is 0.
struct QualityButton {
    const char *name;
    int row;
    int column;
    const char *text;
    int tonality;
    int extensionOrNumber;
};

// Row order matters. buildForm appends the buttons in this order, and the constructor pairs entry
// i with m_allButtons[i]. setChordSymbols also falls back to entry i's text. The buttons fill rows
// 2 to 5, between the headings in row 1 and the combos in row 6.
const QualityButton qualityButtons[] = {
    {"maj_maj", 2, 0, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj"), 1, 0},
    {"maj_6", 2, 1, QT_TRANSLATE_NOOP("TJazChoProButtons", "6"), 1, 8},
    {"maj_6_9", 2, 2, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!6/9"), 0, 39},
    {"min_min", 2, 3, QT_TRANSLATE_NOOP("TJazChoProButtons", "min"), 2, 0},
    {"min_min6", 2, 4, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!6"), 2, 8},
    {"seven_7", 2, 5, QT_TRANSLATE_NOOP("TJazChoProButtons", "7"), 1, 1},
    {"seven_13", 2, 6, QT_TRANSLATE_NOOP("TJazChoProButtons", "13"), 1, 3},
    {"seven_9", 2, 7, QT_TRANSLATE_NOOP("TJazChoProButtons", "9"), 0, 3},
    {"seven_13flat9", 2, 8, QT_TRANSLATE_NOOP("TJazChoProButtons", "13(b9)"), 0, 2},
    {"dim7_dim", 2, 9, QT_TRANSLATE_NOOP("TJazChoProButtons", "dim"), 3, 0},
    {"m7flat5_min7flat5", 2, 10, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!7(b5)"), 2, 4},
    {"maj_maj7", 3, 0, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!7"), 1, 5},
    {"maj_maj7sharp11", 3, 1, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!7(#11)"), 1, 7},
    {"maj_add2", 3, 2, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!(add2)"), 0, 55},
    {"min_min7", 3, 3, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!7"), 2, 1},
    {"min_min_maj7", 3, 4, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!(Maj7)"), 2, 5},
    {"seven_7flat9", 3, 5, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(b9)"), 1, 9},
    {"seven_7alt", 3, 6, QT_TRANSLATE_NOOP("TJazChoProButtons", "7Alt"), 1, 12},
    {"seven_9sharp11", 3, 7, QT_TRANSLATE_NOOP("TJazChoProButtons", "9(#11)"), 0, 54},
    {"seven_7flat13_flat9", 3, 8, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(b13 b9)"), 0, 46},
    {"dim7_dim7", 3, 9, QT_TRANSLATE_NOOP("TJazChoProButtons", "dim!7"), 3, 1},
    {"m7flat5_min9flat5", 3, 10, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!9(b5)"), 2, 13},
    {"maj_maj9", 4, 0, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!9"), 1, 6},
    {"maj_sus4", 4, 1, QT_TRANSLATE_NOOP("TJazChoProButtons", "sus4"), 5, 0},
    {"maj_add9", 4, 2, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!(add9)"), 0, 15},
    {"min_min9", 4, 3, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!9"), 2, 2},
    {"min_min_maj9", 4, 4, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!(Maj9)"), 2, 6},
    {"seven_7sharp9", 4, 5, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(#9)"), 1, 10},
    {"seven_7sharp11", 4, 6, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(#11)"), 1, 14},
    {"seven_flat9_sharp11", 4, 7, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(b9 #11)"), 0, 40},
    {"seven_sus_flat9", 4, 8, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(sus b9)"), 0, 41},
    {"dim7_aug", 4, 9, QT_TRANSLATE_NOOP("TJazChoProButtons", "aug / +"), 4, 0},
    {"maj_7sharp5", 5, 0, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!7(#5)"), 0, 21},
    {"maj_9sharp11", 5, 1, QT_TRANSLATE_NOOP("TJazChoProButtons", "Maj!9(#11)"), 0, 52},
    {"min_min11", 5, 3, QT_TRANSLATE_NOOP("TJazChoProButtons", "min!11"), 0, 31},
    {"dim7_aug7", 5, 5, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(#5)"), 1, 11},
    {"seven_7sus", 5, 6, QT_TRANSLATE_NOOP("TJazChoProButtons", "7sus"), 5, 1},
    {"seven_aug_sharp11", 5, 7, QT_TRANSLATE_NOOP("TJazChoProButtons", "7(#5 #11)"), 0, 6},
    {"seven_13sus4", 5, 8, QT_TRANSLATE_NOOP("TJazChoProButtons", "13(sus4)"), 0, 50},
};

// Builds a throwaway TJazzChord that carries only the chord pointer, so suffixText gives the
// quality part alone. When the result starts with '!', every '!' in it is removed, not just the
// first: "!a!b" becomes "ab". A suffix without a leading '!' keeps any it has.
QString suffixOf(TChord *chord, const QMap<int, QString> &map)
{
    TJazzChord value;
    value.chord = chord;
    QString suffix = value.suffixText(map);
    if (suffix.startsWith(QLatin1Char('!')))
        suffix.remove(QLatin1Char('!'));
    return suffix;
}

} // namespace

// Five slots, so a jazz UI group number from 1 to 4 indexes its combo directly. Slot 0 stays null,
// and the null checks in the loops and QVector::value's nullptr fallback rely on that.
TJazChoProButtons::TJazChoProButtons(QWidget *parent) : QFrame(parent), m_combos(5, nullptr), m_chordButtons(this)
{
    // Exclusive, so checkedId names at most one quality button.
    m_chordButtons.setExclusive(true);
    buildForm();
    // Both start hidden; setClearButtonsVisible shows them.
    m_btnClearChord->hide();
    m_btnClearAll->hide();

    const TChordData *catalogue = TChordList::instance();
    // A row whose chord the catalogue lacks gets no id and stays out of m_chordButtons, so
    // setChordSymbols neither relabels nor hides it. Otherwise the id is the chord number, which
    // chordNum and setChord read back. Only rows found through findJazzChord become core chords,
    // the ones still shown when setChordSymbols gets showAll false.
    for (int i = 0; i < int(sizeof(qualityButtons) / sizeof(qualityButtons[0])); ++i) {
        const QualityButton &q = qualityButtons[i];
        TChord *chord = q.tonality > 0 ? catalogue->chords.findJazzChord(q.tonality, q.extensionOrNumber)
                                       : catalogue->chords.findChord(q.extensionOrNumber);
        if (!chord)
            continue;
        m_chordButtons.addButton(m_allButtons.at(i), chord->CHORD_NUM);
        if (q.tonality > 0)
            m_coreChords.insert(chord->CHORD_NUM);
    }

    connect(&m_chordButtons, &QButtonGroup::idClicked, this, &TJazChoProButtons::chordButtonClicked);
    connect(m_tonic, &TSelectScaleDegree::scaDegChanged, this, &TJazChoProButtons::detailsChanged);
    connect(m_slash, &TSelectScaleDegree::scaDegChanged, this, &TJazChoProButtons::detailsChanged);
    connect(m_btnClearAll, &QPushButton::clicked, this, &TJazChoProButtons::clearAll);
    connect(m_btnClearChord, &QPushButton::clicked, this, &TJazChoProButtons::on_btnClearChord_clicked);
    // Groups 1 to 4 only, because slot 0 holds no combo.
    for (int g = 1; g <= 4; ++g)
        connect(m_combos[g], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TJazChoProButtons::comboCurrentIndexChanged);
}

TJazChoProButtons::~TJazChoProButtons() = default;

void TJazChoProButtons::buildForm()
{
    setObjectName(QStringLiteral("TJazChoProButtons"));
    resize(1094, 293);
    auto *vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("vboxLayout"));
    vbox->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_tonic = new TSelectScaleDegree(this);
    m_tonic->setObjectName(QStringLiteral("tonic"));
    m_tonic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_tonic->setDegree(0);
    m_tonic->setAccidental(0);
    m_tonic->setUseLetterKeys(true);
    top->addWidget(m_tonic);
    top->addItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_slash = new TSelectScaleDegree(this);
    m_slash->setObjectName(QStringLiteral("slash"));
    m_slash->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_slash->setTitle(tr("Inversions / Slash Chords"));
    top->addWidget(m_slash);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnClearChord = new QPushButton(tr("Clear"), this);
    m_btnClearChord->setObjectName(QStringLiteral("btnClearChord"));
    m_btnClearAll = new QPushButton(tr("Clear All"), this);
    m_btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    for (QPushButton *b : {m_btnClearChord, m_btnClearAll}) {
        b->setMinimumWidth(100);
        b->setProperty("style", QStringLiteral("btnBlank"));
        top->addWidget(b, 0, Qt::AlignBottom);
    }
    vbox->addLayout(top);
    vbox->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_buttonGrid = new QFrame(this);
    m_buttonGrid->setObjectName(QStringLiteral("buttonGrid"));
    auto *grid = new QGridLayout(m_buttonGrid);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *name;
        const char *text;
        int column;
    } headings[] = {{"labelMajor", QT_TR_NOOP("Major"), 0},
                    {"labelMinor", QT_TR_NOOP("Minor"), 3},
                    {"label7", QT_TR_NOOP("7"), 5},
                    {"labelOthers", QT_TR_NOOP("Others"), 9}};
    // Each heading spans two grid columns in row 1: 0–1, 3–4, 5–6 and 9–10.
    for (const auto &h : headings) {
        auto *label = new QLabel(tr(h.text), m_buttonGrid);
        label->setObjectName(QString::fromLatin1(h.name));
        label->setProperty("style", QStringLiteral("widgetHeading"));
        grid->addWidget(label, 1, h.column, 1, 2);
    }
    // Labels here come straight from the table. Ids are added later by the constructor, and
    // setChordSymbols may relabel the buttons.
    for (const QualityButton &q : qualityButtons) {
        auto *b = new TChordButton(m_buttonGrid);
        b->setObjectName(QString::fromLatin1(q.name));
        b->setJazz(true);
        b->setProperty("style", QStringLiteral("btnBlank"));
        b->setChord(tr(q.text));
        grid->addWidget(b, q.row, q.column);
        m_allButtons.append(b);
    }
    const struct {
        const char *name;
        int column;
    } combos[] = {{"majorCombo", 0}, {"minorCombo", 3}, {"seventhCombo", 5}, {"miscCombo", 9}};
    // Each combo spans its heading's two columns in row 6 and lands in m_combos[i + 1], so its
    // index equals its jazz UI group. Only the first gets the jazz flag.
    for (int i = 0; i < 4; ++i) {
        auto *combo = new TChordCombo(m_buttonGrid);
        combo->setObjectName(QString::fromLatin1(combos[i].name));
        combo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (i == 0)
            combo->setIsJazz(true);
        grid->addWidget(combo, 6, combos[i].column, 1, 2);
        m_combos[i + 1] = combo;
    }
    vbox->addWidget(m_buttonGrid);
}

// Setting index -1 fires currentIndexChanged, so callers set m_updating first and
// comboCurrentIndexChanged ignores the change.
void TJazChoProButtons::clearCombos(TChordCombo *keep)
{
    for (TChordCombo *combo : m_combos)
        if (combo && combo != keep)
            combo->setCurrentIndex(-1);
}

void TJazChoProButtons::setChordSymbols(const QMap<int, QString> &chordSymbolMap, bool showAll)
{
    TUpdatesDisabler noUpdates(this);
    // Read before the buttons are unchecked and the combos cleared, since both steps erase the
    // choice that setChord restores at the end.
    const int remembered = chordNum();
    m_chordButtons.uncheckAll();
    const TChordData *catalogue = TChordList::instance();
    QSet<int> onButtons;
    for (QAbstractButton *button : m_chordButtons.buttons()) {
        const int id = m_chordButtons.id(button);
        if (auto *chordButton = qobject_cast<TChordButton *>(button)) {
            // A chord whose suffix is empty (the plain major triad) keeps its button's own label: a
            // blank button would offer nothing to read.
            const QString suffix = suffixOf(catalogue->chords.findChord(id), chordSymbolMap);
            const int at = m_allButtons.indexOf(chordButton);
            chordButton->setChord(suffix.isEmpty() && at >= 0 ? tr(qualityButtons[at].text) : suffix);
        }
        onButtons.insert(id);
        // Core chords stay visible either way. With showAll false every other button in the group
        // is hidden but keeps its id.
        button->setVisible(showAll || m_coreChords.contains(id));
    }

    // Clearing and refilling combos fires their index signals; m_updating stops
    // comboCurrentIndexChanged from unchecking buttons or emitting detailsChanged meanwhile.
    m_updating = true;
    for (TChordCombo *combo : m_combos)
        if (combo)
            combo->clear();
    m_comboChords.clear();
    if (showAll) {
        for (TChord *chord : catalogue->chords) {
            // A chord already on a button, one without symbols, or one in group 0 is not listed,
            // so each chord is offered in at most one place.
            if (onButtons.contains(chord->CHORD_NUM) || !chord->hasSymbols() || chord->JAZZ_UI_GROUP == 0)
                continue;
            // Groups outside the four combos have nowhere to go.
            TChordCombo *combo = m_combos.value(chord->JAZZ_UI_GROUP);
            if (!combo)
                continue;
            combo->addItem(suffixOf(chord, chordSymbolMap), chord->CHORD_NUM);
            // setChord uses this map to find which combo holds a chord number.
            m_comboChords.insert(chord->CHORD_NUM, chord->JAZZ_UI_GROUP);
        }
    }
    for (TChordCombo *combo : m_combos) {
        if (!combo)
            continue;
        combo->setCurrentIndex(-1);
        combo->setVisible(showAll);
        // An empty combo is disabled. With showAll false every combo stays empty and is hidden.
        combo->setEnabled(combo->count() > 0);
    }
    // The earlier choice comes back only if its number still has a button in the group or a combo
    // entry. Example: a combo chord chosen before a call with showAll false is dropped, because no
    // combo is refilled.
    setChord(remembered);
    m_updating = false;
    // Hiding and showing buttons and combos changes the pad's size hint.
    updateGeometry();
}

int TJazChoProButtons::chordNum() const
{
    const int checked = m_chordButtons.checkedId();
    if (checked > 0)
        return checked;
    // A checked button wins. Otherwise the combos are scanned from group 1 to 4, and the first
    // whose currentValue(0) is positive gives the result.
    for (int g = 1; g <= 4; ++g) {
        const int value = m_combos[g]->currentValue(0);
        if (value > 0)
            return value;
    }
    return 0;
}

void TJazChoProButtons::setChord(int chordNumber)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    // A number with a button is checked there and all combos are emptied. A number found only in
    // m_comboChords selects that combo's item and empties the others. Anything else, including 0
    // and unknown numbers, leaves no quality chosen. m_updating is restored rather than cleared,
    // so a caller that set it keeps it set.
    if (chordNumber > 0 && m_chordButtons.button(chordNumber)) {
        m_chordButtons.setCheckedId(chordNumber);
        clearCombos(nullptr);
    } else {
        m_chordButtons.uncheckAll();
        const int group = m_comboChords.value(chordNumber, 0);
        TChordCombo *combo = group != 0 ? m_combos.value(group) : nullptr;
        if (chordNumber > 0 && combo) {
            clearCombos(combo);
            combo->setCurrentValue(chordNumber);
        } else {
            clearCombos(nullptr);
        }
    }
    m_updating = wasUpdating;
}

// Root and slash become scale degrees of key. A null chord, or one without a catalogue chord,
// clears both pickers and the quality.
void TJazChoProButtons::setJazzChord(const TJazzChord *chord, const TKey &key)
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    if (chord && chord->chord) {
        m_tonic->setScaDeg(key, chord->root);
        m_slash->setScaDeg(key, chord->slash);
        setChord(chord->chord->CHORD_NUM);
    } else {
        m_tonic->clear();
        m_slash->clear();
        m_chordButtons.uncheckAll();
        clearCombos(nullptr);
    }
    m_updating = wasUpdating;
}

void TJazChoProButtons::getJazzChord(TJazzChord &chord, const TKey &key) const
{
    m_tonic->scaDeg(key, chord.root);
    m_slash->scaDeg(key, chord.slash);
    const int number = chordNum();
    chord.chord = number > 0 ? TChordList::instance()->chords.findChord(number) : nullptr;
}

void TJazChoProButtons::setClearButtonsVisible(bool visible)
{
    m_btnClearChord->setVisible(visible);
    m_btnClearAll->setVisible(visible);
}

// Emits nothing itself; on_btnClearChord_clicked adds the signal.
void TJazChoProButtons::resetDetails()
{
    m_updating = true;
    m_tonic->clear();
    m_slash->clear();
    m_chordButtons.uncheckAll();
    clearCombos(nullptr);
    m_updating = false;
}

void TJazChoProButtons::on_btnClearChord_clicked()
{
    resetDetails();
    emit detailsChanged();
}

void TJazChoProButtons::chordButtonClicked()
{
    // Combos are emptied only when the group reports a checked button. detailsChanged is emitted
    // either way.
    if (m_chordButtons.checkedId() > 0) {
        m_updating = true;
        clearCombos(nullptr);
        m_updating = false;
    }
    emit detailsChanged();
}

void TJazChoProButtons::comboCurrentIndexChanged(int)
{
    // Ignores changes made by code (m_updating) and signals not sent by a TChordCombo. A user pick
    // unchecks the buttons and empties the other combos, so this combo becomes the only quality
    // source, and then emits.
    auto *combo = qobject_cast<TChordCombo *>(sender());
    if (!combo || m_updating)
        return;
    m_updating = true;
    m_chordButtons.uncheckAll();
    clearCombos(combo);
    m_updating = false;
    emit detailsChanged();
}
