/*
 * Builds, in code, a horizontally scrolling panel of chord buttons grouped in titled boxes, with
 * an applied-chord box (a function combo plus base buttons) and a pair of clear buttons. The
 * constructor builds the form, then binds every "chord_N" button whose chord exists in THarData to
 * chord N: the button joins an exclusive group with id N and its entry records the chord, button
 * and the box's key mode. configure must then be called to set each button's text and enabled
 * state for the key mode, offered and withheld lists and palette mode; it collapses columns and
 * boxes with nothing usable and refills the applied box. Clicks emit chordClicked with a chord
 * number, and the clear button emits -1.
 */
#include "instruments/chordpads/choprobuttons.h"

#include "instruments/chordpads/chordwidgets.h"
#include "generators/harmonydata.h"
#include "ui/uiutils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Both ends are included, e.g. (96, 99) gives 96, 97, 98, 99; a first above last gives an empty
// list.
QList<int> numberRange(int first, int last)
{
    QList<int> out;
    for (int n = first; n <= last; ++n)
        out.append(n);
    return out;
}

// The applied-function chords of the combo: dominant triads and sevenths, leading-note triads, then the
// diminished sevenths of the key mode.
QList<int> appliedFunctions(int keyMode)
{
    // Key mode 1 appends the same four numbers as the major diminished column (96-99); any other
    // mode appends the minor diminished column's numbers (100-103).
    QList<int> list{13, 14, 15, 30, 31, 32, 33, 19, 20, 21};
    list += keyMode == 1 ? numberRange(96, 99) : numberRange(100, 103);
    return list;
}

// Base chords of the base buttons (ii, III, iv, V, VI, bVII, IV, v); 0 hides the button.
const int baseIdsMajor[8] = {4, 7, 10, 13, 16, 0, 0, 0};
// Indexed like baseNames and m_baseButtons; the values are also the base buttons' group ids, so a
// base click delivers the base chord number.
const int baseIdsMinor[8] = {50, 104, 10, 13, 16, 44, 47, 41};
const char *const baseNames[8] = {"applied_base_ii", "applied_base_III", "applied_base_iv", "applied_base_V",
                                  "applied_base_VI", "applied_base_bVII", "applied_base_IV", "applied_base_v"};

} // namespace

// m_chordEntries starts with chordSlots empty entries, so entry n-1 belongs to chord n.
TChoProButtons::TChoProButtons(QWidget *parent)
    : QFrame(parent), m_chordEntries(chordSlots), m_appliedBaseGroup(this), m_chordGroup(this)
{
    // The style in force until the first configure, which replaces it; chordName uses it.
    m_symbolStyle.figuredBass = true;
    m_appliedBaseGroup.setExclusive(true);
    m_chordGroup.setExclusive(true);
    buildForm();
    retranslate();

    // The twins stay disabled until palette mode moves chords 41-43 onto them; their minor-key
    // counterparts are looked up by name after buildForm has created them.
    for (int i = 0; i < 3; ++i) {
        m_twins[i]->setEnabled(false);
        m_minorButtons41[i] = m_scrollArea->findChild<TChordButton *>(QStringLiteral("chord_%1").arg(41 + i));
    }
    // Hidden until setClearButtonsVisible shows it.
    m_clearGroup->hide();

    const THarData &data = THarData::instance();
    const QList<TChordButton *> buttons = m_scrollArea->findChildren<TChordButton *>();
    for (TChordButton *button : buttons) {
        const QString name = button->objectName();
        if (!name.startsWith(QLatin1String("chord_")))
            continue;
        bool ok = false;
        // "chord_17" gives 17; the twins ("chordx_...") and the base buttons do not start with
        // "chord_" and are skipped.
        const int n = name.mid(6).toInt(&ok);
        if (!ok || n < 1 || n > chordSlots)
            continue;
        THar_DBChord *chord = data.chord(n);
        if (!chord) {
            // A button without a chord could be clicked to no effect: it is kept out of use, and its
            // column and box collapse with the other unused buttons.
            button->setEnabled(false);
            continue;
        }
        ChordEntry &e = m_chordEntries[n - 1];
        e.chord = chord;
        e.button = button;
        const QString parentName = button->parent() ? button->parent()->objectName() : QString();
        // The parent is the box, so boxes ending in "Major" give 1, in "Minor" 2, and the triad
        // and seventh boxes 0; configure compares this with the key mode in palette mode.
        e.boxMode = parentName.endsWith(QLatin1String("Major")) ? 1 : parentName.endsWith(QLatin1String("Minor")) ? 2 : 0;
        // The group id is the chord number, so idClicked delivers the chord directly.
        m_chordGroup.addButton(button, n);
    }

    connect(&m_chordGroup, &QButtonGroup::idClicked, this, &TChoProButtons::chordGroup_clicked);
    connect(&m_appliedBaseGroup, &QButtonGroup::idClicked, this, &TChoProButtons::appliedBaseGroup_clicked);
    connect(m_btnClearAll, &QPushButton::clicked, this, &TChoProButtons::clearAll);
    connect(m_btnClearChord, &QPushButton::clicked, this, &TChoProButtons::on_btnClearChord_clicked);
    connect(m_appliedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TChoProButtons::on_appliedCombo_currentIndexChanged);
}

TChoProButtons::~TChoProButtons() = default;

// Column 0 spans one row of the outer grid and the others two; only boxes with collapseRows above
// 0 are kept in m_boxes and take part in column collapsing and box hiding in configure.
TGroupBox *TChoProButtons::addBox(int column, const char *name, const char *layoutName, int collapseRows)
{
    auto *box = new TGroupBox(m_contents);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(box);
    grid->setObjectName(QString::fromLatin1(layoutName));
    grid->setSpacing(2);
    grid->setContentsMargins(4, 2, 4, 4);
    auto *outer = static_cast<QGridLayout *>(m_contents->layout());
    outer->addWidget(box, 0, column, column == 0 ? 1 : 2, 1, Qt::AlignTop);
    if (collapseRows > 0)
        m_boxes.append({box, grid, collapseRows});
    return box;
}

// The button's parent is the grid's widget, i.e. its box, which the constructor relies on to read
// the box mode.
TChordButton *TChoProButtons::addChordButton(QGridLayout *grid, const QString &name, int row, int column, int minWidth)
{
    auto *button = new TChordButton(grid->parentWidget());
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(minWidth, 33);
    button->setProperty("style", QStringLiteral("btnBlank"));
    grid->addWidget(button, row, column);
    return button;
}

// Numbers fill the column top-down in list order, one row each.
void TChoProButtons::addChordColumn(QGridLayout *grid, int column, const QList<int> &numbers, int minWidth)
{
    for (int row = 0; row < numbers.size(); ++row)
        addChordButton(grid, QStringLiteral("chord_%1").arg(numbers.at(row)), row, column, minWidth);
}

void TChoProButtons::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TChoProButtons"));
    resize(1654, 206);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("#scrollArea, #scrollAreaWidgetContents { background-color: transparent; }"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 3196, 159);
    m_contents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *gridLayout = new QGridLayout(m_contents);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);

    // Triads: the seven degrees by column, root position and both inversions by row.
    addBox(0, "triadBox", "gridLayout_2", 3);
    // addBox appended this box last, so its grid is the one to fill.
    QGridLayout *g = m_boxes.last().grid;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 3; ++r)
            addChordButton(g, QStringLiteral("chord_%1").arg(3 * c + r + 1), r, c, c == 6 ? 60 : 56);

    addBox(1, "seventhBox", "gridLayout_3", 4);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(110, 113));
    addChordColumn(g, 1, numberRange(133, 136));
    addChordColumn(g, 2, numberRange(22, 25));
    addChordColumn(g, 3, numberRange(114, 117));
    // Columns 4, 7 and 9 stay empty; collapseColumns finds no cells there and hides nothing.
    addChordColumn(g, 5, numberRange(137, 140));
    addChordColumn(g, 6, numberRange(26, 29));
    addChordColumn(g, 8, numberRange(30, 33));
    addChordColumn(g, 10, numberRange(122, 125));

    addBox(2, "boxMixtureMajor", "gridLayout_4", 4);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(73, 75));
    addChordColumn(g, 1, numberRange(76, 78));
    addChordColumn(g, 2, numberRange(88, 91), 96);
    addChordColumn(g, 3, numberRange(149, 151));
    addChordColumn(g, 4, numberRange(79, 81));
    addChordColumn(g, 5, numberRange(92, 95));
    // The twins sit in column 6 under a different prefix, so the constructor does not bind them to
    // a chord.
    for (int i = 0; i < 3; ++i)
        m_twins[i] = addChordButton(g, QStringLiteral("chordx_%1").arg(41 + i), i, 6, 56);
    addChordColumn(g, 7, numberRange(82, 84));
    addChordColumn(g, 8, numberRange(85, 87), 60);

    addBox(3, "boxDimMajor", "gridLayout_5", 4);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(34, 37), 82);
    addChordColumn(g, 1, numberRange(96, 99), 60);

    addBox(4, "boxChromaticMajor", "gridLayout_6", 3);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(66, 68), 86);
    addChordColumn(g, 1, numberRange(60, 62));
    addChordColumn(g, 2, numberRange(69, 70));
    addChordColumn(g, 3, numberRange(71, 72), 60);

    addBox(5, "triadBoxMinor", "gridLayout_8", 4);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(38, 40));
    addChordColumn(g, 2, numberRange(50, 52));
    // The minor supertonic sevenths, root position and inversions downwards as in every column.
    addChordColumn(g, 3, numberRange(53, 56));
    addChordColumn(g, 4, numberRange(104, 106));
    addChordColumn(g, 5, numberRange(118, 121));
    addChordColumn(g, 6, numberRange(47, 49));
    addChordColumn(g, 7, numberRange(141, 144));
    addChordColumn(g, 8, numberRange(41, 43));
    addChordColumn(g, 9, numberRange(145, 148));
    addChordColumn(g, 10, numberRange(44, 46), 60);

    addBox(6, "boxDimMinor", "gridLayout_7", 4);
    addChordColumn(m_boxes.last().grid, 0, numberRange(100, 103), 60);

    addBox(7, "boxChromaticMinor", "gridLayout_9", 3);
    g = m_boxes.last().grid;
    addChordColumn(g, 0, numberRange(63, 65), 76);
    addChordColumn(g, 1, numberRange(57, 59));

    m_boxApplied = addBox(8, "boxApplied", "gridLayout_10", 0);
    // The applied box is not in m_boxes, so its grid is found by the layout name addBox gave it.
    g = m_boxApplied->findChild<QGridLayout *>(QStringLiteral("gridLayout_10"));
    m_appliedCombo = new TChordCombo(m_boxApplied);
    m_appliedCombo->setObjectName(QStringLiteral("appliedCombo"));
    m_appliedCombo->setMinimumHeight(24);
    g->addWidget(m_appliedCombo, 0, 0);
    g->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    for (int i = 0; i < 8; ++i) {
        auto *button = new TChordButton(m_boxApplied);
        button->setObjectName(QString::fromLatin1(baseNames[i]));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumSize(56, 33);
        button->setProperty("style", QStringLiteral("btnBlank"));
        // The first six base buttons fill row 0 from column 2; the last two go to row 1 under
        // columns 4 and 5.
        if (i < 6)
            g->addWidget(button, 0, 2 + i);
        else
            g->addWidget(button, 1, i == 6 ? 4 : 5, Qt::AlignTop);
        m_baseButtons[i] = button;
    }

    m_scrollArea->setWidget(m_contents);
    verticalLayout->addWidget(m_scrollArea);

    m_clearGroup = new QWidget(this);
    m_clearGroup->setObjectName(QStringLiteral("clearGroup"));
    auto *clearLayout = new QHBoxLayout(m_clearGroup);
    clearLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addItem(new QSpacerItem(32, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    m_btnClearChord = new QPushButton(m_clearGroup);
    m_btnClearChord->setObjectName(QStringLiteral("btnClearChord"));
    m_btnClearAll = new QPushButton(m_clearGroup);
    m_btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    for (QPushButton *b : {m_btnClearChord, m_btnClearAll}) {
        b->setMinimumWidth(100);
        b->setProperty("style", QStringLiteral("btnBlank"));
        clearLayout->addWidget(b);
    }
    verticalLayout->addWidget(m_clearGroup);
}

void TChoProButtons::retranslate()
{
    // QT_TR_NOOP only marks the titles for extraction; tr translates them when this runs, so it
    // can run again after a language change.
    static const char *const titles[][2] = {
        {"triadBox", QT_TR_NOOP("Triads")},
        {"seventhBox", QT_TR_NOOP("Sevenths")},
        {"boxMixtureMajor", QT_TR_NOOP("Major Key Variations")},
        {"boxDimMajor", QT_TR_NOOP("Major Key Diminished")},
        {"boxChromaticMajor", QT_TR_NOOP("Major Key Chromatic Chords")},
        {"triadBoxMinor", QT_TR_NOOP("Minor Key Variations")},
        {"boxDimMinor", QT_TR_NOOP("Minor Key Diminished")},
        {"boxChromaticMinor", QT_TR_NOOP("Minor Key Chromatic Chords")},
        {"boxApplied", QT_TR_NOOP("Applied Chords")},
    };
    for (const auto &t : titles)
        if (auto *box = m_contents->findChild<TGroupBox *>(QString::fromLatin1(t[0])))
            box->setTitle(tr(t[1]));
    m_btnClearChord->setText(tr("Clear"));
    m_btnClearAll->setText(tr("Clear All"));
}

// Moves a chord to another button: the old one is disabled and leaves the group, the new one joins
// with the chord number as id. A chord without data leaves everything unchanged.
void TChoProButtons::moveSlot(int chordNum, TChordButton *to)
{
    ChordEntry &e = m_chordEntries[chordNum - 1];
    if (!e.chord)
        return;
    TChordButton *from = e.button;
    if (from && from != to) {
        from->setEnabled(false);
        m_chordGroup.removeButton(from);
    }
    to->setEnabled(true);
    // Re-adding is skipped when the button already holds this id.
    if (m_chordGroup.id(to) != chordNum)
        m_chordGroup.addButton(to, chordNum);
    e.button = to;
}

// Hides every cell in a column when none of its first collapseRows cells is usable, e.g. a column
// whose four seventh buttons are all explicitly disabled.
void TChoProButtons::collapseColumns(const BoxInfo &info)
{
    QGridLayout *grid = info.grid;
    for (int c = 0; c < grid->columnCount(); ++c) {
        bool anyFree = false;
        QList<QWidget *> cells;
        for (int r = 0; r < info.collapseRows && r < grid->rowCount(); ++r) {
            QLayoutItem *item = grid->itemAtPosition(r, c);
            QWidget *w = item ? item->widget() : nullptr;
            if (!w)
                continue;
            cells.append(w);
            if (!isExplicitlyDisabled(w))
                anyFree = true;
        }
        if (!anyFree)
            for (QWidget *w : cells)
                w->hide();
    }
}

// An empty offered list offers every chord; a withheld chord is excluded either way. The last box
// layout is measured into m_contentWidth.
void TChoProButtons::configure(const QList<int> &offered, const QList<int> &withheld, const TChordSymbolStyle &style,
                               int keyMode, bool palette)
{
    // Updates stay off for the whole rebuild and come back when this object leaves scope.
    TUpdatesDisabler noUpdates(m_scrollArea);
    m_chordGroup.uncheckAll();

    if (palette) {
        // In palette mode chords 41-43 take the current key mode, so they fit whichever box they
        // are moved to.
        for (int n = 41; n <= 43; ++n)
            if (m_chordEntries[n - 1].chord)
                m_chordEntries[n - 1].boxMode = keyMode;
        // Chords 41-43 stand among the major-key variations in a major key, else among the minor ones.
        for (int i = 0; i < 3; ++i) {
            TChordButton *target = keyMode == 1 ? m_twins[i] : m_minorButtons41[i];
            if (m_chordEntries[40 + i].chord && target)
                moveSlot(41 + i, target);
        }
    } else {
        // A twin outside the group has id -1, so only twins still holding a chord hand it back,
        // e.g. id 42 goes back to m_minorButtons41[1].
        for (TChordButton *twin : m_twins) {
            if (m_chordGroup.id(twin) > 0) {
                // A twin left in a slot by palette mode hands it back to the minor-key button.
                const int n = m_chordGroup.id(twin);
                moveSlot(n, m_minorButtons41[n - 41]);
            }
            twin->setEnabled(false);
        }
    }

    const THarData &data = THarData::instance();
    for (int n = 1; n <= chordSlots; ++n) {
        ChordEntry &e = m_chordEntries[n - 1];
        if (!e.button)
            continue;
        QString text;
        if (e.chord) {
            // E.g. offered {1, 2} with withheld {2} leaves only chord 1 eligible.
            const bool excluded = (!offered.isEmpty() && !offered.contains(n)) || withheld.contains(n);
            // Outside palette mode the chord's own major and minor flags decide, so box 0 chords
            // can still be excluded.
            const bool fits = palette ? (e.boxMode == keyMode || e.boxMode == 0)
                                      : ((keyMode == 1 && e.chord->major) || (keyMode == 2 && e.chord->minor));
            if (!excluded && fits)
                text = data.chordText(n, true, style, keyMode);
        }
        // Shown first, since an earlier configure may have hidden it in a collapsed column; empty
        // text disables it.
        e.button->show();
        e.button->setChord(text);
        e.button->setEnabled(!text.isEmpty());
    }

    // Collapsing runs only after every button has its new state.
    for (const BoxInfo &info : m_boxes)
        collapseColumns(info);

    for (const BoxInfo &info : m_boxes) {
        bool anyUsable = false;
        const QList<TChordButton *> buttons = info.box->findChildren<TChordButton *>();
        for (TChordButton *b : buttons)
            if (!isExplicitlyDisabled(b))
                anyUsable = true;
        info.box->setVisible(anyUsable);
        const QString name = info.box->objectName();
        const bool romanBox = name == QLatin1String("triadBox") || name == QLatin1String("seventhBox")
                              || name == QLatin1String("triadBoxMinor");
        if (anyUsable && romanBox) {
            // Buttons in the roman-numeral boxes take 56 px with a roman style, else 43 in the
            // minor box and 40 in the others.
            const int w = style.romanStyle != 0 ? 56 : (name == QLatin1String("triadBoxMinor") ? 43 : 40);
            for (TChordButton *b : buttons)
                b->setMinimumWidth(w);
        }
    }

    const QWidget *shown = parentWidget() ? parentWidget() : this;
    const QScreen *screen = shown->screen();
    // Under 1100 px wide screens the major-key boxes get tighter spacing; a wider screen never
    // changes it here.
    if (screen && screen->geometry().width() < 1100) {
        for (const BoxInfo &info : m_boxes) {
            const QString name = info.box->objectName();
            if (name == QLatin1String("boxMixtureMajor"))
                info.grid->setSpacing(2);
            else if (name == QLatin1String("boxDimMajor") || name == QLatin1String("boxChromaticMajor"))
                info.grid->setSpacing(1);
        }
    }

    m_boxApplied->setVisible(palette);
    if (palette) {
        // Clearing is done with signals blocked, so removing the items does not run the combo's
        // handler.
        m_appliedCombo->blockSignals(true);
        m_appliedCombo->clear();
        m_appliedCombo->blockSignals(false);
        // Old base ids are removed before the buttons are added again under the new key's ids.
        m_appliedBaseGroup.removeAllButtons();
        for (int number : appliedFunctions(keyMode))
            m_appliedCombo->addItem(data.chordText(number, true, style, keyMode), number);
        m_appliedCombo->setCurrentIndex(-1);
        // A zero id hides its button; in key mode 1 that hides the last three.
        const int *ids = keyMode == 1 ? baseIdsMajor : baseIdsMinor;
        for (int i = 0; i < 8; ++i) {
            TChordButton *b = m_baseButtons[i];
            if (ids[i] > 0) {
                b->show();
                b->setChord(data.chordText(ids[i], true, style, keyMode));
                m_appliedBaseGroup.addButton(b, ids[i]);
            } else {
                b->hide();
            }
        }
    }

    m_symbolStyle = style;
    m_keyMode = keyMode;
    // The layout is recalculated at once so the measured width reflects the buttons and boxes just
    // hidden or shown.
    m_contents->layout()->invalidate();
    m_contents->layout()->activate();
    m_contentWidth = m_contents->minimumSizeHint().width();
}

void TChoProButtons::scrollToChecked(QButtonGroup *group)
{
    QAbstractButton *checked = group->checkedButton();
    if (!checked)
        return;
    // The button's parent is its box, so the whole box is scrolled into view with 50 px margins.
    QWidget *target = checked->parentWidget() ? checked->parentWidget() : checked;
    m_scrollArea->ensureWidgetVisible(target, 50, 50);
}

void TChoProButtons::setChord(int chordNum)
{
    // Zero or a negative number clears both groups without emitting anything.
    if (chordNum <= 0) {
        m_chordGroup.uncheckAll();
        m_appliedBaseGroup.uncheckAll();
        return;
    }
    // An applied chord is shown as its function in the combo plus its checked base button, not in
    // the chord group.
    if (const THar_AppliedChord *applied = THarData::instance().appliedChord(chordNum)) {
        m_chordGroup.uncheckAll();
        // Selecting the function runs the combo's handler while the previous base is still checked.
        m_appliedCombo->setCurrentValue(applied->chordNumApplied);
        m_appliedBaseGroup.setCheckedId(applied->chordNumBase);
        scrollToChecked(&m_appliedBaseGroup);
        return;
    }
    m_appliedBaseGroup.uncheckAll();
    m_chordGroup.setCheckedId(chordNum);
    scrollToChecked(&m_chordGroup);
}

void TChoProButtons::clearSelection()
{
    m_chordGroup.uncheckAll();
    m_appliedBaseGroup.uncheckAll();
}

QString TChoProButtons::chordName(int chordNum) const
{
    return THarData::instance().chordText(chordNum, true, m_symbolStyle, m_keyMode);
}

int TChoProButtons::checkedChord() const
{
    return m_chordGroup.checkedId();
}

void TChoProButtons::setClearButtonsVisible(bool visible)
{
    m_clearGroup->setVisible(visible);
}

int TChoProButtons::appliedNumber(int base) const
{
    // The combo's current value (0 when none) and the base give the applied chord number; only a
    // number above 0 is emitted by the callers.
    return THarData::instance().appliedChordNum(m_appliedCombo->currentValue(0), base);
}

void TChoProButtons::appliedBaseGroup_clicked(int base)
{
    m_chordGroup.uncheckAll();
    const int number = appliedNumber(base);
    if (number > 0)
        emit chordClicked(number);
}

void TChoProButtons::chordGroup_clicked(int chord)
{
    m_appliedBaseGroup.uncheckAll();
    if (chord > 0)
        emit chordClicked(chord);
}

void TChoProButtons::on_appliedCombo_currentIndexChanged()
{
    // A change of function with a base already checked emits the new applied chord at once.
    const int base = m_appliedBaseGroup.checkedId();
    m_chordGroup.uncheckAll();
    const int number = appliedNumber(base);
    if (number > 0)
        emit chordClicked(number);
}

void TChoProButtons::on_btnClearChord_clicked()
{
    m_chordGroup.uncheckAll();
    m_appliedBaseGroup.uncheckAll();
    // -1 tells listeners the chord was cleared.
    emit chordClicked(-1);
}
