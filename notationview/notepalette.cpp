/*
 * Implements the note palette's saved options and its buttons. TNotePaletteOptions turns a button
 * mask and a tuplet ratio into one notation element of yes/no attributes and back. TfrmNotePalette
 * builds the tool buttons, groups them by kind, lays them out in a grid for the chosen layout, and
 * keeps two states: which buttons are enabled (the options mask) and which are checked. Every user
 * or host change sets buttons while m_updating is raised, so the button handlers return early,
 * then runs applyNoteRules and emitSelection. A floating palette watches its parent window through
 * an event filter to move, show and hide with it.
 */
#include "notationview/notepalette.h"

#include "notation/notationxml.h"
#include "notationview/inputtuplet.h"
#include "theory/timesig.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

namespace {

// The yes/no attributes in the order they are written; "zoom" comes last, after the tuplet ratio.
struct AttributeBit {
    const char *name;
    qint32 bit;
};
// read looks each attribute name up in this table, and write walks it in order, skipping Zoom so
// that zoom can follow the ratio.
constexpr AttributeBit attributeBits[] = {
    {"note-5", TNotePaletteOptions::Breve},       {"note-1", TNotePaletteOptions::Whole},
    {"note-2", TNotePaletteOptions::Half},        {"note-4", TNotePaletteOptions::Quarter},
    {"note-8", TNotePaletteOptions::Eighth},      {"note-16", TNotePaletteOptions::Sixteenth},
    {"note-32", TNotePaletteOptions::ThirtySecond}, {"rest", TNotePaletteOptions::Rest},
    {"dot-1", TNotePaletteOptions::Dot1},         {"dot-2", TNotePaletteOptions::Dot2},
    {"natural", TNotePaletteOptions::Natural},    {"sharp", TNotePaletteOptions::Sharp},
    {"double-sharp", TNotePaletteOptions::DoubleSharp}, {"flat", TNotePaletteOptions::Flat},
    {"double-flat", TNotePaletteOptions::DoubleFlat}, {"voice-1", TNotePaletteOptions::Voice1},
    {"voice-2", TNotePaletteOptions::Voice2},     {"tie", TNotePaletteOptions::Tie},
    {"tuplet", TNotePaletteOptions::Tuplet},      {"zoom", TNotePaletteOptions::Zoom},
};

// Tuplet numbers the notation file accepts for an event: a ratio outside them would enter notes that no
// longer read back.
constexpr int minTupletNumber = 2;
constexpr int maxTupletNumber = 16;

// Error texts use the "TNotePaletteOptions" translation context, separate from the form's own tr()
// context.
QString optionsTr(const char *text)
{
    return QCoreApplication::translate("TNotePaletteOptions", text);
}

// Note value ids with their mask bits.
struct DurationBit {
    int id;
    qint32 bit;
};
// Each id is both the button id in m_durationGroup and the suffix of the button's object name, so
// id 16 is "btnDur16" and maps to Sixteenth.
constexpr DurationBit durationBits[] = {
    {5, TNotePaletteOptions::Breve},     {1, TNotePaletteOptions::Whole},      {2, TNotePaletteOptions::Half},
    {4, TNotePaletteOptions::Quarter},   {8, TNotePaletteOptions::Eighth},     {16, TNotePaletteOptions::Sixteenth},
    {32, TNotePaletteOptions::ThirtySecond},
};

// An unknown id gives 0, and isSet(0) is false, so setOptions never treats such an id as enabled.
qint32 durationBit(int id)
{
    for (const DurationBit &d : durationBits)
        if (d.id == id)
            return d.bit;
    return 0;
}

// Layouts 2 to 4 show only these buttons.
qint32 visibleMask(TfrmNotePalette::Layout layout)
{
    switch (layout) {
    case TfrmNotePalette::V5AccsAll: return TNotePaletteOptions::Accidentals;
    // 0x1f00 without 0x100 leaves 0x1e00: sharp, flat, double sharp and double flat.
    case TfrmNotePalette::V5AccsNoNatural: return TNotePaletteOptions::Accidentals & ~TNotePaletteOptions::Natural;
    case TfrmNotePalette::V5AccsAllVoices:
        return TNotePaletteOptions::Accidentals | TNotePaletteOptions::Voice1 | TNotePaletteOptions::Voice2;
    // Reached only for V5Horizontal, because arrange passes vertical layouts as -1 itself; -1 has
    // every bit set, so every masked button is shown.
    default: return -1;
    }
}

} // namespace

// ---- options ------------------------------------------------------------------------------------------

QString TNotePaletteOptions::read(INotationReader *reader, const QString &)
{
    // The defaults are reset first, so any attribute missing from the element means off and a
    // missing ratio means 3:2; an element holding only tuplet="yes" reads as mask Tuplet with 3:2.
    mask = 0;
    tupletLeft = 3;
    tupletRight = 2;
    const int count = reader->attributeCount();
    for (int i = 0; i < count; ++i) {
        QString name;
        QString value;
        reader->attribute(i, name, value);
        bool known = false;
        for (const AttributeBit &a : attributeBits) {
            if (name == QLatin1String(a.name)) {
                set(a.bit, notation::notationBool(value));
                known = true;
                break;
            }
        }
        if (known)
            continue;
        // The ratio attributes are not in attributeBits and are parsed only within
        // minTupletNumber..maxTupletNumber.
        if (name == QLatin1String("tuplet-left")) {
            if (!notation::notationInt(value, tupletLeft, minTupletNumber, maxTupletNumber))
                return optionsTr("Unexpected palette tuplet-left %1").arg(value);
        } else if (name == QLatin1String("tuplet-right")) {
            if (!notation::notationInt(value, tupletRight, minTupletNumber, maxTupletNumber))
                return optionsTr("Unexpected palette tuplet-right %1").arg(value);
        } else {
            // Any error returns at once, before skipCurrentElement, so the reader has not moved on
            // to the element's end.
            return optionsTr("Unrecognised palette attribute name=%1 value=%2").arg(name, value);
        }
    }
    // Moves the reader to the element's end, so the caller's next readNextStartElement sees the
    // following sibling.
    reader->skipCurrentElement();
    return QString();
}

void TNotePaletteOptions::write(INotationWriter *writer, const QString &elementName) const
{
    writer->startElement(elementName);
    for (const AttributeBit &a : attributeBits) {
        // Skipped here and written last, after the ratio, to keep the order described at
        // attributeBits.
        if (a.bit == Zoom)
            continue;
        writer->boolAttribute(QLatin1String(a.name), isSet(a.bit), false);
    }
    // Without the tuplet bit no ratio is written, so a 5:4 ratio saved with the tuplet off reads
    // back as 3:2.
    if (isSet(Tuplet)) {
        writer->intAttribute(QStringLiteral("tuplet-left"), tupletLeft, 0);
        writer->intAttribute(QStringLiteral("tuplet-right"), tupletRight, 0);
    }
    writer->boolAttribute(QStringLiteral("zoom"), isSet(Zoom), false);
    writer->endElement(false);
}

// ---- palette: construction and layout -----------------------------------------------------------------

TfrmNotePalette::TfrmNotePalette(QWidget *parent) : TVelnorShowForm(parent)
{
    // m_embedded must be set before construct, which uses it for the "no-adjust-size" property and
    // for arrange's adjustSize.
    m_embedded = true;
    construct(TNotePaletteOptions(TNotePaletteOptions::DefaultMask));
}

TfrmNotePalette::TfrmNotePalette(const TNotePaletteOptions &options, QWidget *parent, Qt::WindowFlags flags)
    : TVelnorShowForm(parent, flags)
{
    m_embedded = false;
    construct(options);
    // The filter is installed only after construct and only with a parent; eventFilter relies on
    // it to follow the parent's moves, shows and hides.
    if (parent)
        parent->installEventFilter(this);
}

TfrmNotePalette::~TfrmNotePalette() = default;

QToolButton *TfrmNotePalette::makeButton(const char *name, bool checkable)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    // With Qt::NoFocus, clicking a palette button does not take keyboard focus from whatever holds
    // it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

void TfrmNotePalette::construct(const TNotePaletteOptions &options)
{
    m_accidentalGroup = new QButtonGroup(this);
    m_dotGroup = new QButtonGroup(this);
    m_durationGroup = new QButtonGroup(this);
    m_voiceGroup = new QButtonGroup(this);
    // m_updating stays raised until the initial checks are made, so the rest and tie toggled
    // handlers return early if they fire.
    m_previousNote = 0;
    m_updating = true;
    // The parent's first Show event is ignored by eventFilter, so a floating palette is not shown
    // together with its parent the first time.
    m_skipNextParentShow = true;
    m_layout = V4Vertical;

    setObjectName(QStringLiteral("frmNotePalette"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // An embedded palette is sized by its host's layout; a floating one takes the size of its buttons.
    setProperty("no-adjust-size", m_embedded);
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);

    btnTie = makeButton("btnTie", true);
    btnDblSharp = makeButton("btnDblSharp", true);
    btnDblFlat = makeButton("btnDblFlat", true);
    btnTuplet = makeButton("btnTuplet", true);
    btnNatural = makeButton("btnNatural", true);
    btnSharp = makeButton("btnSharp", true);
    btnFlat = makeButton("btnFlat", true);
    btnZoomIn = makeButton("btnZoomIn", false);
    btnDur4 = makeButton("btnDur4", true);
    btnDur2 = makeButton("btnDur2", true);
    btnDur1 = makeButton("btnDur1", true);
    btnDur5 = makeButton("btnDur5", true);
    btnDur32 = makeButton("btnDur32", true);
    btnDur16 = makeButton("btnDur16", true);
    btnDur8 = makeButton("btnDur8", true);
    btnZoomOut = makeButton("btnZoomOut", false);
    btnRest = makeButton("btnRest", true);
    btnDot1 = makeButton("btnDot1", true);
    btnVoice1 = makeButton("btnVoice1", true);
    btnVoice2 = makeButton("btnVoice2", true);
    btnDot2 = makeButton("btnDot2", true);
    btnHideSizeGrip = makeButton("btnHideSizeGrip", false);
    // The grip button is disabled and not checkable; it only fills the last cell of the vertical
    // layout.
    btnHideSizeGrip->setEnabled(false);
    btnHideSizeGrip->setProperty("no-add-image", true);
    btnRest->setProperty("double", QStringLiteral("horizontal"));
    QFont zoomFont = btnZoomOut->font();
    zoomFont.setFamily(QStringLiteral("Arial"));
    btnZoomOut->setFont(zoomFont);
    arrange();
    applyButtonImages(this);

    // In an exclusive group, clicking a checked duration leaves it checked, so at most one
    // duration is checked.
    m_durationGroup->setExclusive(true);
    for (const DurationBit &d : durationBits)
        m_durationGroup->addButton(button(QByteArray("btnDur" + QByteArray::number(d.id)).constData()), d.id);
    // idReleased fires only on a click, never on setChecked, which is why each programmatic change
    // calls emitSelection itself.
    connect(m_durationGroup, &QButtonGroup::idReleased, this, &TfrmNotePalette::noteReleased);

    // The accidental group is not exclusive, so a checked accidental can be clicked off;
    // accReleased keeps at most one checked. Ids 1 to 5 are the accPressed values of
    // selectionChanged.
    m_accidentalGroup->setExclusive(false);
    m_accidentalGroup->addButton(btnNatural, 3);
    m_accidentalGroup->addButton(btnSharp, 4);
    m_accidentalGroup->addButton(btnDblSharp, 5);
    m_accidentalGroup->addButton(btnFlat, 2);
    m_accidentalGroup->addButton(btnDblFlat, 1);
    connect(m_accidentalGroup, &QButtonGroup::idReleased, this, &TfrmNotePalette::accReleased);

    // Voice ids 1 and 2 match the voice argument of selectionChanged.
    m_voiceGroup->setExclusive(true);
    m_voiceGroup->addButton(btnVoice1, 1);
    m_voiceGroup->addButton(btnVoice2, 2);
    connect(m_voiceGroup, &QButtonGroup::idReleased, this, &TfrmNotePalette::voiceReleased);

    // The dot group is not exclusive, so both dots can be off; dotReleased unchecks the other dot.
    m_dotGroup->setExclusive(false);
    m_dotGroup->addButton(btnDot1, 1);
    m_dotGroup->addButton(btnDot2, 2);
    connect(m_dotGroup, &QButtonGroup::idReleased, this, &TfrmNotePalette::dotReleased);

    // toggled also fires on setChecked from code, so these two handlers test m_updating; tuplet
    // and zoom react only to clicks.
    connect(btnRest, &QToolButton::toggled, this, &TfrmNotePalette::on_btnRest_toggled);
    connect(btnTie, &QToolButton::toggled, this, &TfrmNotePalette::on_btnTie_toggled);
    connect(btnTuplet, &QToolButton::released, this, &TfrmNotePalette::on_btnTuplet_released);
    connect(btnZoomIn, &QToolButton::released, this, &TfrmNotePalette::on_btnZoomIn_released);
    connect(btnZoomOut, &QToolButton::released, this, &TfrmNotePalette::on_btnZoomOut_released);

    // btnVoice1 is checked because the voice group is exclusive and one voice must be current.
    btnVoice1->setChecked(true);
    for (QAbstractButton *b : m_accidentalGroup->buttons())
        b->setChecked(false);
    m_updating = false;
    setOptions(options);
    retranslate();
}

QToolButton *TfrmNotePalette::button(const char *objectName) const
{
    // Returns nullptr for a name without a button; only the palette's direct children are
    // searched.
    return findChild<QToolButton *>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
}

void TfrmNotePalette::retranslate()
{
    // Only the zoom buttons carry text.
    btnZoomIn->setText(QCoreApplication::translate("frmNotePalette", "In"));
    btnZoomOut->setText(QCoreApplication::translate("frmNotePalette", "Out"));
}

void TfrmNotePalette::setButtonLayout(Layout layout)
{
    m_layout = layout;
    arrange();
}

void TfrmNotePalette::arrange()
{
    // Deleting a layout item does not delete its widget; the buttons stay children of the palette
    // and are added again below.
    while (QLayoutItem *item = m_grid->takeAt(0))
        delete item;

    // Layout values above V5AccsAllVoices fall back to the vertical arrangement.
    const bool vertical = m_layout == V4Vertical || int(m_layout) > int(V5AccsAllVoices);
    btnHideSizeGrip->setVisible(m_layout == V4Vertical);
    btnZoomIn->setVisible(m_layout == V4Vertical);
    btnZoomOut->setVisible(m_layout == V4Vertical);
    // For example, V5AccsAll gives 0x1f00, so of the buttons listed below only the five
    // accidentals stay visible.
    const qint32 shown = vertical ? -1 : visibleMask(m_layout);
    // The previous m_updating value is restored rather than cleared, so a caller that already
    // raised it stays guarded.
    const bool wasUpdating = m_updating;
    m_updating = true;
    const std::pair<QToolButton *, qint32> masked[] = {
        {btnRest, TNotePaletteOptions::Rest},        {btnDot1, TNotePaletteOptions::Dot1},
        {btnDot2, TNotePaletteOptions::Dot2},        {btnVoice1, TNotePaletteOptions::Voice1},
        {btnVoice2, TNotePaletteOptions::Voice2},    {btnTie, TNotePaletteOptions::Tie},
        {btnTuplet, TNotePaletteOptions::Tuplet},    {btnNatural, TNotePaletteOptions::Natural},
        {btnSharp, TNotePaletteOptions::Sharp},      {btnFlat, TNotePaletteOptions::Flat},
        {btnDblSharp, TNotePaletteOptions::DoubleSharp}, {btnDblFlat, TNotePaletteOptions::DoubleFlat},
        {btnDur5, TNotePaletteOptions::Breve},       {btnDur1, TNotePaletteOptions::Whole},
        {btnDur2, TNotePaletteOptions::Half},        {btnDur4, TNotePaletteOptions::Quarter},
        {btnDur8, TNotePaletteOptions::Eighth},      {btnDur16, TNotePaletteOptions::Sixteenth},
        {btnDur32, TNotePaletteOptions::ThirtySecond},
    };
    for (const auto &entry : masked)
        entry.first->setVisible((shown & entry.second) != 0);
    m_updating = wasUpdating;

    // The vertical grid has four columns: four rows of buttons, then rest, dots, voices and the
    // grip.
    if (vertical) {
        QToolButton *const rows[4][4] = {{btnTie, btnDblSharp, btnDblFlat, btnTuplet},
                                         {btnNatural, btnSharp, btnFlat, btnZoomIn},
                                         {btnDur4, btnDur2, btnDur1, btnDur5},
                                         {btnDur32, btnDur16, btnDur8, btnZoomOut}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m_grid->addWidget(rows[r][c], r, c, r == 3 && c == 3 ? 2 : 1, 1);
        // Rest spans columns 0 and 1 of row 4, beside btnDot1.
        m_grid->addWidget(btnRest, 4, 0, 1, 2);
        m_grid->addWidget(btnDot1, 4, 2);
        m_grid->addWidget(btnVoice1, 5, 0);
        m_grid->addWidget(btnVoice2, 5, 1);
        m_grid->addWidget(btnDot2, 5, 2);
        m_grid->addWidget(btnHideSizeGrip, 5, 3);
    } else {
        // The top row runs from whole to thirty-second, then both dots, with rest spanning columns
        // 8 and 9; the breve sits in the bottom row.
        QToolButton *top[] = {btnDur1, btnDur2, btnDur4, btnDur8, btnDur16, btnDur32, btnDot1, btnDot2};
        for (int c = 0; c < 8; ++c)
            m_grid->addWidget(top[c], 0, c);
        m_grid->addWidget(btnRest, 0, 8, 1, 2);
        QToolButton *bottom[] = {btnNatural, btnSharp, btnFlat, btnDblSharp, btnDblFlat,
                                 btnDur5, btnTie, btnTuplet, btnVoice1, btnVoice2};
        for (int c = 0; c < 10; ++c)
            m_grid->addWidget(bottom[c], 1, c);
    }
    // The host layout is told to recompute; only a floating palette also resizes itself to its
    // buttons.
    m_grid->invalidate();
    updateGeometry();
    if (!m_embedded)
        adjustSize();
}

// ---- palette: state -----------------------------------------------------------------------------------

bool TfrmNotePalette::isOn(const QToolButton *b) const
{
    // Lets a button disabled by the mask count as off even when the whole palette is enabled;
    // every handler checks this before acting on a press.
    return b->isEnabledTo(this);
}

int TfrmNotePalette::checkedDuration() const
{
    for (QAbstractButton *b : m_durationGroup->buttons())
        if (b->isChecked())
            return m_durationGroup->id(b);
    // -1 when no duration is checked, for example after selectDuration(-1).
    return -1;
}

void TfrmNotePalette::setOptions(const TNotePaletteOptions &options)
{
    // Keeps the rest and tie toggled handlers from emitting while buttons change.
    m_updating = true;
    btnRest->setEnabled(options.isSet(TNotePaletteOptions::Rest));
    btnDot1->setEnabled(options.isSet(TNotePaletteOptions::Dot1));
    btnDot2->setEnabled(options.isSet(TNotePaletteOptions::Dot2));
    btnVoice1->setEnabled(options.isSet(TNotePaletteOptions::Voice1));
    btnVoice2->setEnabled(options.isSet(TNotePaletteOptions::Voice2));
    btnTie->setEnabled(options.isSet(TNotePaletteOptions::Tie));
    btnTuplet->setEnabled(options.isSet(TNotePaletteOptions::Tuplet));
    // A single Zoom bit enables both zoom buttons.
    btnZoomIn->setEnabled(options.isSet(TNotePaletteOptions::Zoom));
    btnZoomOut->setEnabled(options.isSet(TNotePaletteOptions::Zoom));
    btnNatural->setEnabled(options.isSet(TNotePaletteOptions::Natural));
    btnSharp->setEnabled(options.isSet(TNotePaletteOptions::Sharp));
    btnFlat->setEnabled(options.isSet(TNotePaletteOptions::Flat));
    btnDblSharp->setEnabled(options.isSet(TNotePaletteOptions::DoubleSharp));
    btnDblFlat->setEnabled(options.isSet(TNotePaletteOptions::DoubleFlat));
    for (const DurationBit &d : durationBits)
        m_durationGroup->button(d.id)->setEnabled(options.isSet(d.bit));
    m_tupletLeft = options.tupletLeft;
    m_tupletRight = options.tupletRight;

    QAbstractButton *duration = nullptr;
    // The breve is tried last, so it is chosen only when no other duration is enabled; MelodyMask
    // 0x7ff4b holds both breve and whole, and the whole is checked.
    for (int id : {1, 2, 4, 8, 16, 32, 5}) {
        if (options.isSet(durationBit(id))) {
            duration = m_durationGroup->button(id);
            break;
        }
    }
    (duration ? duration : btnDur1)->setChecked(true);
    (options.isVoice2Only() ? btnVoice2 : btnVoice1)->setChecked(true);
    m_updating = false;
}

void TfrmNotePalette::selectDuration(int duration)
{
    m_updating = true;
    // An exclusive group ignores unchecking its checked button, so exclusivity is lifted while all
    // durations are cleared.
    m_durationGroup->setExclusive(false);
    for (QAbstractButton *b : m_durationGroup->buttons())
        b->setChecked(false);
    for (QAbstractButton *b : m_accidentalGroup->buttons())
        b->setChecked(false);
    // The voice buttons are left as they are.
    for (QToolButton *b : {btnDot1, btnDot2, btnRest, btnTie, btnTuplet})
        b->setChecked(false);
    // Only an id with a button is checked; -1 leaves no duration checked.
    if (QAbstractButton *b = m_durationGroup->button(duration))
        b->setChecked(true);
    m_durationGroup->setExclusive(true);
    m_updating = false;
    emitSelection();
}

void TfrmNotePalette::setDurationAndDots(int duration, int dots)
{
    m_updating = true;
    // A duration whose button is disabled leaves the current duration checked.
    if (duration != checkedDuration()) {
        auto *b = qobject_cast<QToolButton *>(m_durationGroup->button(duration));
        if (b && isOn(b))
            b->setChecked(true);
    }
    // With one or two dots, the wanted dot is checked, and the other unchecked, only when the
    // wanted dot is enabled and not already checked; any other count leaves the dots alone.
    if (dots == 0) {
        btnDot1->setChecked(false);
        btnDot2->setChecked(false);
    } else if (dots == 1 || dots == 2) {
        QToolButton *wanted = dots == 1 ? btnDot1 : btnDot2;
        QToolButton *other = dots == 1 ? btnDot2 : btnDot1;
        if (!wanted->isChecked() && isOn(wanted)) {
            wanted->setChecked(true);
            other->setChecked(false);
        }
    }
    m_updating = false;
    // Emits without running applyNoteRules.
    emitSelection();
}

void TfrmNotePalette::setVoicesEnabled(bool voice1, bool voice2)
{
    QToolButton *before = btnVoice2->isChecked() ? btnVoice2 : btnVoice1;
    btnVoice1->setEnabled(voice1);
    btnVoice2->setEnabled(voice2);
    // Voice 2 is checked only when voice 1 is disabled and voice 2 enabled; in every other case
    // voice 1 is checked.
    QToolButton *after = !voice1 && voice2 ? btnVoice2 : btnVoice1;
    m_updating = true;
    after->setChecked(true);
    m_updating = false;
    // Emits when the checked voice changes, or when the voice checked before is now disabled; for
    // example, a call with (true, true) while voice 1 is checked emits nothing.
    if (after != before || !isOn(before))
        emitSelection();
}

void TfrmNotePalette::setRestEnabled(bool on)
{
    // Only the enabled state changes; a checked rest stays checked.
    btnRest->setEnabled(on);
}

void TfrmNotePalette::clearTieAndTuplet()
{
    // Without the guard, the tie's toggled handler would emit.
    m_updating = true;
    btnTie->setChecked(false);
    btnTuplet->setChecked(false);
    m_updating = false;
}

void TfrmNotePalette::enableDurationsForTimeSignature(int timeSig, const QString &grouping)
{
    const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(timeSig));
    QList<int> groups;
    // When the grouping text yields no groups, the meter's default grouping is used; an
    // out-of-range default index leaves groups empty.
    if (!item.groupingTicks(groups, grouping) || groups.isEmpty()) {
        // A score without a grouping of its own is beamed by its meter's default grouping.
        const int index = item.defaultGroupingIndex();
        groups.clear();
        if (index >= 0 && index < item.groupings.size())
            groups = item.groupings.at(index)->groupTicks;
    }
    int remembered = checkedDuration();
    int fallback = -1;
    m_updating = true;
    // Going from shortest to longest leaves fallback at the longest fitting value short of the
    // breve.
    for (int id : {32, 16, 8, 4, 2, 1, 5}) {
        // The whole note is 1024 ticks, so a quarter is 256 and a thirty-second 32; the breve is
        // 2048.
        const int ticks = id == 5 ? 2048 : 1024 / id;
        const bool fits = item.fitsGrouping(ticks, groups);
        m_durationGroup->button(id)->setEnabled(fits);
        if (fits && id != 5)
            fallback = id;
        // A checked duration that no longer fits is dropped; with only thirty-second to quarter
        // fitting, a checked whole becomes a checked quarter.
        if (!fits && id == remembered)
            remembered = -1;
    }
    // remembered starts at -1 when no duration was checked.
    const int chosen = remembered > 0 ? remembered : fallback;
    if (chosen > 0) {
        // Checking a button in the exclusive group unchecks the others.
        m_durationGroup->button(chosen)->setChecked(true);
    } else {
        // Nothing fits: no duration stays checked, which switches note entry off.
        m_durationGroup->setExclusive(false);
        for (QAbstractButton *b : m_durationGroup->buttons())
            b->setChecked(false);
        m_durationGroup->setExclusive(true);
    }
    m_updating = false;
    emitSelection();
}

TNotePaletteOptions TfrmNotePalette::enabledOptions() const
{
    // Zoom is read from btnZoomIn alone, since one bit enables both zoom buttons.
    TNotePaletteOptions o(0);
    o.set(TNotePaletteOptions::Rest, isOn(btnRest));
    o.set(TNotePaletteOptions::Dot1, isOn(btnDot1));
    o.set(TNotePaletteOptions::Dot2, isOn(btnDot2));
    o.set(TNotePaletteOptions::Voice1, isOn(btnVoice1));
    o.set(TNotePaletteOptions::Voice2, isOn(btnVoice2));
    o.set(TNotePaletteOptions::Tie, isOn(btnTie));
    o.set(TNotePaletteOptions::Tuplet, isOn(btnTuplet));
    o.set(TNotePaletteOptions::Zoom, isOn(btnZoomIn));
    o.set(TNotePaletteOptions::Natural, isOn(btnNatural));
    o.set(TNotePaletteOptions::Sharp, isOn(btnSharp));
    o.set(TNotePaletteOptions::Flat, isOn(btnFlat));
    o.set(TNotePaletteOptions::DoubleSharp, isOn(btnDblSharp));
    o.set(TNotePaletteOptions::DoubleFlat, isOn(btnDblFlat));
    for (const DurationBit &d : durationBits)
        o.set(d.bit, isOn(static_cast<QToolButton *>(m_durationGroup->button(d.id))));
    o.tupletLeft = m_tupletLeft;
    o.tupletRight = m_tupletRight;
    return o;
}

TNotePaletteOptions TfrmNotePalette::pressedOptions() const
{
    // No Zoom bit is set, and a checked button counts even when disabled.
    TNotePaletteOptions o(0);
    o.set(TNotePaletteOptions::Rest, btnRest->isChecked());
    o.set(TNotePaletteOptions::Dot1, btnDot1->isChecked());
    o.set(TNotePaletteOptions::Dot2, btnDot2->isChecked());
    o.set(TNotePaletteOptions::Voice1, btnVoice1->isChecked());
    o.set(TNotePaletteOptions::Voice2, btnVoice2->isChecked());
    o.set(TNotePaletteOptions::Tie, btnTie->isChecked());
    o.set(TNotePaletteOptions::Tuplet, btnTuplet->isChecked());
    o.set(TNotePaletteOptions::Natural, btnNatural->isChecked());
    o.set(TNotePaletteOptions::Sharp, btnSharp->isChecked());
    o.set(TNotePaletteOptions::Flat, btnFlat->isChecked());
    o.set(TNotePaletteOptions::DoubleSharp, btnDblSharp->isChecked());
    o.set(TNotePaletteOptions::DoubleFlat, btnDblFlat->isChecked());
    for (const DurationBit &d : durationBits)
        o.set(d.bit, m_durationGroup->button(d.id)->isChecked());
    o.tupletLeft = m_tupletLeft;
    o.tupletRight = m_tupletRight;
    return o;
}

void TfrmNotePalette::setPressed(const TNotePaletteOptions &options)
{
    // Clears every choice, leaving no duration checked, and emits before the pressed state is
    // applied.
    selectDuration(-1);
    m_updating = true;
    // Only the first enabled duration in durationBits order is checked, so a mask holding both
    // Whole and Half checks the whole note.
    for (const DurationBit &d : durationBits) {
        auto *b = static_cast<QToolButton *>(m_durationGroup->button(d.id));
        if (options.isSet(d.bit) && isOn(b)) {
            b->setChecked(true);
            break;
        }
    }
    const std::pair<QToolButton *, qint32> accidentals[] = {
        {btnNatural, TNotePaletteOptions::Natural}, {btnSharp, TNotePaletteOptions::Sharp},
        {btnDblSharp, TNotePaletteOptions::DoubleSharp}, {btnFlat, TNotePaletteOptions::Flat},
        {btnDblFlat, TNotePaletteOptions::DoubleFlat}};
    // Only the first enabled accidental in this order is checked, matching the single accidental
    // accReleased allows.
    for (const auto &a : accidentals) {
        if (options.isSet(a.second) && isOn(a.first)) {
            a.first->setChecked(true);
            break;
        }
    }
    // At most one dot, as the buttons themselves allow.
    const std::pair<QToolButton *, qint32> others[] = {
        {btnRest, TNotePaletteOptions::Rest},     {btnDot1, TNotePaletteOptions::Dot1},
        {btnDot2, TNotePaletteOptions::Dot2},     {btnVoice1, TNotePaletteOptions::Voice1},
        {btnVoice2, TNotePaletteOptions::Voice2}, {btnTie, TNotePaletteOptions::Tie},
        {btnTuplet, TNotePaletteOptions::Tuplet}};
    // If both voice bits are set, voice 2 ends up checked because it comes later in the exclusive
    // group; a mask without either voice bit leaves the current voice.
    for (const auto &o : others)
        if (options.isSet(o.second) && isOn(o.first) && !(o.first == btnDot2 && btnDot1->isChecked()))
            o.first->setChecked(true);
    // The pressed element carries a ratio only with the tuplet pressed; otherwise the enabled one's stays.
    if (options.isSet(TNotePaletteOptions::Tuplet)) {
        m_tupletLeft = options.tupletLeft;
        m_tupletRight = options.tupletRight;
    }
    m_updating = false;
}

void TfrmNotePalette::emitSelection()
{
    int accidental = 0;
    for (QAbstractButton *b : m_accidentalGroup->buttons())
        if (b->isChecked()) {
            accidental = m_accidentalGroup->id(b);
            break;
        }
    const int dots = btnDot1->isChecked() ? 1 : btnDot2->isChecked() ? 2 : 0;
    const bool tuplet = btnTuplet->isChecked();
    emit selectionChanged(btnVoice2->isChecked() ? 2 : 1, checkedDuration(), dots, btnRest->isChecked(), accidental,
                          tuplet ? m_tupletLeft : 0, tuplet ? m_tupletRight : 0, btnTie->isChecked());
}

QString TfrmNotePalette::readState(INotationReader *reader)
{
    QString name;
    while (reader->readNextStartElement(name)) {
        // Each element starts from mask 0 with ratio 3:2, so values from the previous element do
        // not carry over.
        TNotePaletteOptions options;
        // The enabled element must come before the pressed one, because setPressed checks only
        // enabled buttons; writeState writes them in that order.
        if (name == QLatin1String("palette-enabled")) {
            const QString error = options.read(reader, name);
            if (!error.isEmpty())
                return error;
            setOptions(options);
        } else if (name == QLatin1String("palette-pressed")) {
            const QString error = options.read(reader, name);
            if (!error.isEmpty())
                return error;
            setPressed(options);
        } else {
            // Reading stops at the first unknown element; the elements already read stay applied.
            return tr("Unexpected palette element name %1").arg(name);
        }
    }
    return QString();
}

void TfrmNotePalette::writeState(INotationWriter *writer) const
{
    enabledOptions().write(writer, QStringLiteral("palette-enabled"));
    pressedOptions().write(writer, QStringLiteral("palette-pressed"));
    writer->endElement(false);
}

// ---- palette: buttons -----------------------------------------------------------------------------------

void TfrmNotePalette::applyNoteRules()
{
    // The previous guard is restored at the end, so callers that raised m_updating stay guarded.
    const bool wasUpdating = m_updating;
    m_updating = true;
    // A thirty-second takes no dot.
    if (btnDur32->isChecked()) {
        btnDot1->setChecked(false);
        btnDot2->setChecked(false);
    }
    if (btnDur16->isChecked())
        btnDot2->setChecked(false);
    // A dotted sixteenth adds a thirty-second, and a double-dotted eighth ends in one, so both are
    // refused when the thirty-second button is disabled.
    if (btnDur16->isChecked() && !isOn(btnDur32)) {
        btnDot1->setChecked(false);
        btnDot2->setChecked(false);
    }
    if (btnDur8->isChecked() && !isOn(btnDur32))
        btnDot2->setChecked(false);
    // A rest takes no accidental and no tie.
    if (btnRest->isChecked()) {
        for (QAbstractButton *b : m_accidentalGroup->buttons())
            b->setChecked(false);
        btnTie->setChecked(false);
    }
    m_updating = wasUpdating;
}

void TfrmNotePalette::noteReleased()
{
    if (m_updating)
        return;
    const int id = checkedDuration();
    // Dots are cleared on every duration click except the first after construction, because
    // m_previousNote starts at 0 and is updated only here.
    if (id > 0 && m_previousNote > 0) {
        m_updating = true;
        btnDot1->setChecked(false);
        btnDot2->setChecked(false);
        m_updating = false;
    }
    m_previousNote = id;
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::accReleased(int id)
{
    if (m_updating)
        return;
    m_updating = true;
    // Qt has already toggled the clicked button; unchecking the others leaves at most that one,
    // which is unchecked if it was checked before the click.
    for (QAbstractButton *b : m_accidentalGroup->buttons())
        if (m_accidentalGroup->id(b) != id)
            b->setChecked(false);
    m_updating = false;
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::dotReleased(int id)
{
    // Dot id 2 means btnDot2; any other id means btnDot1.
    QToolButton *released = id == 2 ? btnDot2 : btnDot1;
    if (m_updating || !isOn(released))
        return;
    m_updating = true;
    (id == 2 ? btnDot1 : btnDot2)->setChecked(false);
    m_updating = false;
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::voiceReleased()
{
    if (m_updating)
        return;
    // The exclusive voice group has already switched the check.
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::on_btnRest_toggled()
{
    // Runs on both checking and unchecking the rest.
    if (m_updating || !isOn(btnRest))
        return;
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::on_btnTie_toggled()
{
    if (m_updating || !isOn(btnTie))
        return;
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::on_btnTuplet_released()
{
    if (m_updating || !isOn(btnTuplet))
        return;
    // Only checking the tuplet opens the dialog; unchecking keeps the ratio. From the keyboard,
    // with no toggle first, the dialog opens only when the tuplet is already checked.
    if (btnTuplet->isChecked()) {
        QPointer<TfrmInputTuplet> dialog = new TfrmInputTuplet(this);
        dialog->setRatio(m_tupletLeft, m_tupletRight);
        // The dialog runs modally, seeded with the current ratio.
        const int result = dialog->exec();
        // The palette (and the dialog with it) may have gone while the dialog ran.
        if (!dialog)
            return;
        // A result of 1, QDialog::Accepted, copies the ratio from the dialog; a cancel keeps the
        // old ratio while the tuplet stays checked.
        if (result == 1)
            dialog->ratio(m_tupletLeft, m_tupletRight);
        delete dialog;
    }
    applyNoteRules();
    emitSelection();
}

void TfrmNotePalette::on_btnZoomIn_released()
{
    // Zoom buttons are not checkable, so their release only emits the request.
    if (isOn(btnZoomIn))
        emit zoomIn();
}

void TfrmNotePalette::on_btnZoomOut_released()
{
    if (isOn(btnZoomOut))
        emit zoomOut();
}

// ---- palette: keys and the parent window ------------------------------------------------------------------

void TfrmNotePalette::pressAccidentalKey(QToolButton *b)
{
    // A disabled accidental key does nothing, as a click on a disabled button would.
    if (!isOn(b))
        return;
    b->toggle();
    // The button stays toggled, but while m_updating is raised no rules run and nothing is
    // emitted.
    if (m_updating)
        return;
    accReleased(m_accidentalGroup->id(b));
}

bool TfrmNotePalette::handleKey(QKeyEvent *event)
{
    // A key checks the duration and then takes the same path as a click.
    auto duration = [this](QToolButton *b) {
        if (!isOn(b))
            return;
        b->setChecked(true);
        noteReleased();
    };
    // Zoom keys are ignored while m_updating is raised, unlike the zoom buttons.
    auto zoom = [this](bool in) {
        if (m_updating)
            return;
        if (in && isOn(btnZoomIn))
            emit zoomIn();
        else if (!in && isOn(btnZoomOut))
            emit zoomOut();
    };
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Each keypad key is matched both as a digit and as the navigation key it sends when Num Lock
    // is off.
    if (modifiers & Qt::KeypadModifier) {
        switch (event->key()) {
        // 6 whole, 5 half, 4 quarter, 3 eighth, 2 sixteenth, 1 thirty-second; 7, 8 and 9 are
        // natural, sharp and flat.
        case Qt::Key_6: case Qt::Key_Right: duration(btnDur1); break;
        case Qt::Key_5: case Qt::Key_Clear: duration(btnDur2); break;
        case Qt::Key_4: case Qt::Key_Left: duration(btnDur4); break;
        case Qt::Key_3: case Qt::Key_PageDown: duration(btnDur8); break;
        case Qt::Key_2: case Qt::Key_Down: duration(btnDur16); break;
        case Qt::Key_1: case Qt::Key_End: duration(btnDur32); break;
        case Qt::Key_7: case Qt::Key_Home: pressAccidentalKey(btnNatural); break;
        case Qt::Key_8: case Qt::Key_Up: pressAccidentalKey(btnSharp); break;
        case Qt::Key_9: case Qt::Key_PageUp: pressAccidentalKey(btnFlat); break;
        case Qt::Key_Asterisk: pressAccidentalKey(btnDblFlat); break;
        case Qt::Key_Slash: pressAccidentalKey(btnDblSharp); break;
        case Qt::Key_0: case Qt::Key_Insert:
            // The button's own toggled handler applies the rules and emits.
            if (isOn(btnRest))
                btnRest->toggle();
            break;
        // Only the single dot has a key.
        case Qt::Key_Period: case Qt::Key_Delete:
            if (isOn(btnDot1)) {
                btnDot1->toggle();
                if (!m_updating)
                    dotReleased(1);
            }
            break;
        // Keypad minus goes to the tuplet handler, which does not toggle btnTuplet.
        case Qt::Key_Minus: on_btnTuplet_released(); break;
        case Qt::Key_Plus: zoom(true); break;
        case Qt::Key_Enter: zoom(false); break;
        // Unhandled keypad keys return false, so the caller can process them.
        default: return false;
        }
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus: case Qt::Key_Equal: zoom(true); break;
        case Qt::Key_Minus: zoom(false); break;
        // Ctrl with 3 does the same as keypad minus.
        case Qt::Key_3: on_btnTuplet_released(); break;
        default: return false;
        }
        return true;
    }
    return false;
}

void TfrmNotePalette::keyPressEvent(QKeyEvent *event)
{
    // Accepted keys stop here; all others go to the base form.
    if (handleKey(event)) {
        event->accept();
        return;
    }
    TVelnorShowForm::keyPressEvent(event);
}

void TfrmNotePalette::followParent()
{
    QWidget *p = parentWidget();
    // A top-level parent is measured by its frame; a child widget by the screen position of its
    // origin.
    const QPoint topLeft = p->isWindow() ? p->frameGeometry().topLeft() : p->mapToGlobal(QPoint(0, 0));
    // The palette's top edge is placed level with the parent's top, just right of its frame.
    move(topLeft + QPoint(p->frameGeometry().width(), 0));
}

bool TfrmNotePalette::eventFilter(QObject *watched, QEvent *event)
{
    // Only a floating palette reacts, and only to its parent's events.
    if (!m_embedded && watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: followParent(); break;
        case QEvent::Show:
            // The first Show is consumed by clearing the flag; later Shows show the palette.
            if (m_skipNextParentShow)
                m_skipNextParentShow = false;
            else
                show();
            break;
        case QEvent::Hide: hide(); break;
        default: break;
        }
    }
    // Events are never consumed here, so the parent still receives all of them.
    return TVelnorShowForm::eventFilter(watched, event);
}
