/*
 * Builds a key-signature picker as two stacked pages with the same layout: check boxes for picking
 * several signatures and radio buttons for picking one. It converts between their ticks and a key
 * list or a TLevelKeySignatures block. m_pages holds every button by page, row (0 flats, 1 sharps)
 * and accidental count, with one none button shared by both rows at index 0. m_table points at the
 * active page's buttons, so every reader and writer works on whichever page is shown.
 * setSelectSingle swaps the pages and rewires keySigSelected, and a separate check box carries the
 * show-signature flag.
 */
#include "leveledit/selectors/tselectkeysigs.h"

#include "leveledit/selectors/selectorlayout.h"
#include "topicsframework/levelblocks/levelkeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace keysigsimpl {

const char *const context = "select_keysigs";

// Marked with QT_TRANSLATE_NOOP for extraction only, and translated at run time by tr in the same
// context; the index is the accidental count.
const char *const flatTexts[8] = {
    QT_TRANSLATE_NOOP("select_keysigs", "No sharps or flats"), QT_TRANSLATE_NOOP("select_keysigs", "1 Flat"),
    QT_TRANSLATE_NOOP("select_keysigs", "2 Flats"),            QT_TRANSLATE_NOOP("select_keysigs", "3 Flats"),
    QT_TRANSLATE_NOOP("select_keysigs", "4 Flats"),            QT_TRANSLATE_NOOP("select_keysigs", "5 Flats"),
    QT_TRANSLATE_NOOP("select_keysigs", "6 Flats"),            QT_TRANSLATE_NOOP("select_keysigs", "7 Flats")};
const char *const sharpTexts[8] = {
    QT_TRANSLATE_NOOP("select_keysigs", "No sharps or flats"), QT_TRANSLATE_NOOP("select_keysigs", "1 Sharp"),
    QT_TRANSLATE_NOOP("select_keysigs", "2 Sharps"),           QT_TRANSLATE_NOOP("select_keysigs", "3 Sharps"),
    QT_TRANSLATE_NOOP("select_keysigs", "4 Sharps"),           QT_TRANSLATE_NOOP("select_keysigs", "5 Sharps"),
    QT_TRANSLATE_NOOP("select_keysigs", "6 Sharps"),           QT_TRANSLATE_NOOP("select_keysigs", "7 Sharps")};

QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

QFrame *sunkenLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

template <class Button>
Button *newKeyButton(QWidget *page, const QString &name, const char *text, int signedCount)
{
    auto *b = new Button(page);
    b->setObjectName(name);
    b->setText(tr(text));
    // Stored as text of the signed count: "-3" for three flats, "3" for three sharps, "0" for
    // none.
    b->setProperty("KeySigNumber", QString::number(signedCount));
    return b;
}

// One page: the none button over a line, flats left and sharps right, one row per accidental count.
template <class Button>
QWidget *buildPage(QStackedWidget *stack, const char *pageName, const char *layoutName, const char *prefix,
                   const char *lineName, QAbstractButton *table[2][8])
{
    auto *page = new QWidget(stack);
    page->setObjectName(QLatin1String(pageName));
    auto *grid = new QGridLayout(page);
    grid->setObjectName(QLatin1String(layoutName));
    grid->setContentsMargins(0, 0, 0, 0);
    Button *none = newKeyButton<Button>(page, QStringLiteral("%1_nothing").arg(QLatin1String(prefix)), flatTexts[0], 0);
    grid->addWidget(none, 0, 0, 1, 2);
    grid->addWidget(sunkenLine(page, lineName), 1, 0, 1, 2);
    // Both rows hold the one none button, so a zero count reaches the same button from either
    // side; connectTable and checkedKeySignatures therefore handle it once.
    table[0][0] = table[1][0] = none;
    // Grid rows: 0 none, 1 line, then row n+1 for n accidentals, with flats in column 0 and sharps
    // in column 1.
    for (int n = 1; n <= 7; ++n) {
        table[0][n] = newKeyButton<Button>(page, QStringLiteral("%1_flat_%2").arg(QLatin1String(prefix)).arg(n), flatTexts[n], -n);
        table[1][n] = newKeyButton<Button>(page, QStringLiteral("%1_sharp_%2").arg(QLatin1String(prefix)).arg(n), sharpTexts[n], n);
        grid->addWidget(table[0][n], n + 1, 0);
        grid->addWidget(table[1][n], n + 1, 1);
    }
    stack->addWidget(page);
    return page;
}

} // namespace keysigsimpl


TSelectKeySigs::TSelectKeySigs(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("select_keysigs"));
    resize(150, 273);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setTitle(keysigsimpl::tr(QT_TRANSLATE_NOOP("select_keysigs", "Key Signature")));
    auto *box = new QVBoxLayout(this);
    box->setObjectName(QStringLiteral("vboxLayout"));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    box->addWidget(m_stack);
    m_multiPage = keysigsimpl::buildPage<QCheckBox>(m_stack, "pageMultiSelect", "gridLayout", "key", "Line1", m_pages[0]);
    m_singlePage = keysigsimpl::buildPage<QRadioButton>(m_stack, "pageSingleSelect", "gridLayout1", "rad", "Line2", m_pages[1]);
    m_lineShow = keysigsimpl::sunkenLine(this, "line_show");
    box->addWidget(m_lineShow);
    m_show = new QCheckBox(keysigsimpl::tr(QT_TRANSLATE_NOOP("select_keysigs", "Show key signature")), this);
    m_show->setObjectName(QStringLiteral("show_key_signature"));
    m_show->setChecked(true);
    box->addWidget(m_show);
    // None starts ticked on both pages, so the radio page has a selection from the start.
    for (int page = 0; page < 2; ++page)
        m_pages[page][0][0]->setChecked(true);

    // Tab order: none, 1 flat, 1 sharp, 2 flats ... on the check-box page, the show box, then the radios.
    QWidget *previous = nullptr;
    auto chain = [&previous](QWidget *next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (int page = 0; page < 2; ++page) {
        chain(m_pages[page][0][0]);
        for (int n = 1; n <= 7; ++n) {
            chain(m_pages[page][0][n]);
            chain(m_pages[page][1][n]);
        }
        if (page == 0)
            chain(m_show);
    }

    // The check-box page comes first; fillTable must point m_table at it before connectTable can
    // wire the buttons.
    m_stack->setCurrentIndex(0);
    fillTable(false);
    connectTable(true);
    connect(m_show, &QCheckBox::clicked, this, &TSelectKeySigs::showKeySigChanged);
}

TSelectKeySigs::~TSelectKeySigs() = default;

void TSelectKeySigs::fillTable(bool single)
{
    for (int row = 0; row < 2; ++row)
        for (int n = 0; n < 8; ++n)
            m_table[row][n] = m_pages[single ? 1 : 0][row][n];
}

void TSelectKeySigs::connectTable(bool on)
{
    for (int row = 0; row < 2; ++row) {
        for (int n = row; n < 8; ++n) {  // the shared none button once
            if (on)
                connect(m_table[row][n], &QAbstractButton::clicked, this, &TSelectKeySigs::keySigSelected);
            else
                disconnect(m_table[row][n], &QAbstractButton::clicked, this, &TSelectKeySigs::keySigSelected);
        }
    }
}

QAbstractButton *TSelectKeySigs::keyButton(int signedCount) const
{
    // Out-of-range counts give null. For example, -3 maps to m_table[0][3], the 3-flat button, and
    // 0 maps to the shared none button.
    if (signedCount < -7 || signedCount > 7)
        return nullptr;
    return signedCount >= 0 ? m_table[1][signedCount] : m_table[0][-signedCount];
}

void TSelectKeySigs::setKeySigs(const TLevelKeySignatures &block)
{
    // Index 0 is set once, through the sharps row, since both rows hold the same button; flats[0]
    // is not read.
    m_table[1][0]->setChecked(block.sharps[0]);
    for (int n = 1; n <= 7; ++n) {
        m_table[1][n]->setChecked(block.sharps[n]);
        m_table[0][n]->setChecked(block.flats[n]);
    }
    m_show->setChecked(block.showKeySignature);
}

void TSelectKeySigs::getKeySigs(TLevelKeySignatures &block) const
{
    // Both arrays get the none state at index 0, since a single button carries it.
    block.sharps[0] = block.flats[0] = m_table[1][0]->isChecked();
    for (int n = 1; n <= 7; ++n) {
        block.sharps[n] = m_table[1][n]->isChecked();
        block.flats[n] = m_table[0][n]->isChecked();
    }
    block.showKeySignature = m_show->isChecked();
}

void TSelectKeySigs::clearKeySigs()
{
    // The check-box page's none button is unticked as well, even while the radio page is active
    // and m_table does not reach it.
    m_pages[0][0][0]->setChecked(false);
    for (int row = 0; row < 2; ++row)
        for (int n = 0; n < 8; ++n)
            m_table[row][n]->setChecked(false);
}

void TSelectKeySigs::showTonalityKeys(const TKeyList &keys, const QList<TTonality> &tonalities)
{
    clearKeySigs();
    for (const TKey &key : keys) {
        if (!tonalities.contains(key.keyTonality))
            continue;
        // Counts outside 0..7 are skipped. A key of 3 accidentals with sharps ticks m_table[1][3],
        // and a zero count reaches the shared none button whatever its sharps flag.
        const int n = key.keySignature.accidentals;
        if (n < 0 || n > 7)
            continue;
        m_table[key.keySignature.sharps ? 1 : 0][n]->setChecked(true);
    }
}

QList<TKeySignature> TSelectKeySigs::checkedKeySignatures() const
{
    QList<TKeySignature> signatures;
    // None is listed once, as a zero-count sharp signature; each count then lists flats before
    // sharps, e.g. none, 2 flats, 2 sharps.
    if (m_table[1][0]->isChecked())
        signatures << TKeySignature(0, true);
    for (int n = 1; n <= 7; ++n) {
        if (m_table[0][n]->isChecked())
            signatures << TKeySignature(n, false);
        if (m_table[1][n]->isChecked())
            signatures << TKeySignature(n, true);
    }
    return signatures;
}

void TSelectKeySigs::storeTonalityKeys(TKeyList &keys, TTonality tonality) const
{
    // removeTonality runs before the enabled check, so a disabled selector appends nothing after
    // it.
    removeTonality(keys, tonality);
    // The selector's own switch, not an ancestor's: an editor shown disabled as a whole keeps its keys.
    const bool enabled = parentWidget() ? isEnabledTo(parentWidget()) : isEnabled();
    if (!enabled)
        return;
    // One appendKey call per checked signature, in the order checkedKeySignatures returns them.
    for (const TKeySignature &signature : checkedKeySignatures())
        appendKey(keys, tonality, signature.accidentals, signature.sharps);
}

bool TSelectKeySigs::displayShowKeySig() const
{
    // isHidden reads the box's own flag, so the answer holds before the group box is shown, when
    // isVisible would still be false.
    return !m_show->isHidden();
}

void TSelectKeySigs::setDisplayShowKeySig(bool display)
{
    // The box and the line above it are hidden and shown together.
    m_show->setHidden(!display);
    m_lineShow->setHidden(!display);
    selectorlayout::applyResizeRule(this);
}

bool TSelectKeySigs::selectSingle() const
{
    return m_stack->currentWidget() == m_singlePage;
}

void TSelectKeySigs::setSelectSingle(bool single)
{
    // Disconnecting first leaves only the shown page's buttons emitting keySigSelected, once each.
    // Ticks are not copied between the pages; each page keeps what it held.
    connectTable(false);
    m_stack->setCurrentWidget(single ? m_singlePage : m_multiPage);
    fillTable(single);
    connectTable(true);
    selectorlayout::applyResizeRule(this);
}

bool TSelectKeySigs::showKeySig() const
{
    return m_show->isChecked();
}

void TSelectKeySigs::setShowKeySig(bool show)
{
    m_show->setChecked(show);
}
