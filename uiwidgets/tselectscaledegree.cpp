/*
 * Lets the user pick a tonic note with seven checkable letter buttons (ids 1 to 7) and three
 * accidental buttons (ids 0 to 2), each set in an exclusive group. setScaDeg turns a scale degree
 * into a note name through the key and checks the matching buttons. scaDeg builds the note name
 * back from the checked buttons and asks the key for its degree. Pressing the selected letter
 * again clears the choice, and letter shortcuts click the same buttons. Accidental icons are drawn
 * as glyphs and redrawn on each resize to fit their buttons.
 */
#include "uiwidgets/tselectscaledegree.h"

#include "notation/notationcanvas.h"
#include "ui/uiutils.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QSpacerItem>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace {

// Translatable labels for the letter buttons, reused as their keyboard shortcuts.
const char *const letterTexts[7] = {QT_TRANSLATE_NOOP("select_scale_degree", "C"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "D"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "E"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "F"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "G"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "A"),
                                    QT_TRANSLATE_NOOP("select_scale_degree", "B")};
const char *const letterNames[7] = {"tonic_c", "tonic_d", "tonic_e", "tonic_f", "tonic_g", "tonic_a", "tonic_b"};

QToolButton *padButton(QWidget *parent, const QString &name, int points)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    // Small fixed buttons that act as radio buttons within their row.
    b->setFixedSize(23, 22);
    QFont f = b->font();
    f.setPointSize(points);
    b->setFont(f);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setProperty("style", QStringLiteral("btnBlank"));
    return b;
}

} // namespace

TSelectScaleDegree::TSelectScaleDegree(QWidget *parent) : QWidget(parent), m_letters(this), m_accidentals(this)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(QCoreApplication::translate("select_scale_degree", "Tonic Note"), this);
    m_title->setObjectName(QStringLiteral("tonicTitle"));
    m_title->setProperty("style", QStringLiteral("heading2"));
    m_title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    grid->addWidget(m_title, 0, 0);

    auto *letterRow = new QWidget(this);
    letterRow->setObjectName(QStringLiteral("scale_degree"));
    QSizePolicy rowPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Letter and accidental rows share the width in a 7:3 ratio.
    rowPolicy.setHorizontalStretch(7);
    letterRow->setSizePolicy(rowPolicy);
    auto *letters = new QHBoxLayout(letterRow);
    letters->setObjectName(QStringLiteral("horizontalLayout"));
    letters->setSpacing(1);
    letters->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        QToolButton *b = padButton(letterRow, QString::fromLatin1(letterNames[i]), 10);
        b->setText(QCoreApplication::translate("select_scale_degree", letterTexts[i]));
        letters->addWidget(b);
        // Ids start at 1, so checkedId's -1 and degree()'s 0 both mean no letter.
        m_letters.addButton(b, i + 1);
    }
    grid->addWidget(letterRow, 1, 0);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);

    auto *accidentalRow = new QWidget(this);
    accidentalRow->setObjectName(QStringLiteral("accidental"));
    QSizePolicy accPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    accPolicy.setHorizontalStretch(3);
    accidentalRow->setSizePolicy(accPolicy);
    auto *accidentals = new QHBoxLayout(accidentalRow);
    accidentals->setObjectName(QStringLiteral("horizontalLayout_2"));
    accidentals->setSpacing(1);
    accidentals->setContentsMargins(0, 0, 0, 0);
    const char *const accNames[3] = {"btnFlat", "btnNatural", "btnSharp"};
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = padButton(accidentalRow, QString::fromLatin1(accNames[i]), i == 0 ? 10 : 6);
        b->setProperty("no-add-image", true);
        accidentals->addWidget(b);
        // Ids 0, 1 and 2 become accidental values -1, 0 and +1 in accidental().
        m_accidentals.addButton(b, i);
    }
    grid->addWidget(accidentalRow, 1, 2);
    m_letters.setExclusive(true);
    m_accidentals.setExclusive(true);

    for (int i = 0; i < 7; ++i) {
        // Stored in letter order so shortcutActivated can map the sender back to a letter id.
        auto *shortcut = new QShortcut(QKeySequence(QCoreApplication::translate("TSelectScaleDegree", letterTexts[i])), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setEnabled(m_useLetterKeys);
        connect(shortcut, &QShortcut::activated, this, &TSelectScaleDegree::shortcutActivated);
        // An ambiguous key still selects its letter.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, &TSelectScaleDegree::shortcutActivated);
        m_shortcuts.append(shortcut);
    }
    connect(&m_letters, &QButtonGroup::idClicked, this, &TSelectScaleDegree::degreeClicked);
    connect(&m_letters, &QButtonGroup::idPressed, this, &TSelectScaleDegree::degreePressed);
    connect(&m_letters, &QButtonGroup::idReleased, this, &TSelectScaleDegree::degreeReleased);
    connect(&m_accidentals, &QButtonGroup::idClicked, this, &TSelectScaleDegree::accidentalClicked);
}

TSelectScaleDegree::~TSelectScaleDegree() = default;

QToolButton *TSelectScaleDegree::letterButton(int id) const
{
    return qobject_cast<QToolButton *>(m_letters.button(id));
}

QToolButton *TSelectScaleDegree::accidentalButton(int id) const
{
    return qobject_cast<QToolButton *>(m_accidentals.button(id));
}

int TSelectScaleDegree::degree() const
{
    // With no letter checked, checkedId's -1 is returned as 0.
    return qMax(0, m_letters.checkedId());
}

int TSelectScaleDegree::accidental() const
{
    const int id = m_accidentals.checkedId();
    // No accidental checked gives 0; for example, id 2 gives +1.
    return id < 0 ? 0 : id - 1;
}

QString TSelectScaleDegree::title() const
{
    return m_title->text();
}

void TSelectScaleDegree::setTitle(const QString &text)
{
    m_title->setText(text);
}

void TSelectScaleDegree::setUseLetterKeys(bool use)
{
    m_useLetterKeys = use;
    for (QShortcut *s : m_shortcuts)
        s->setEnabled(use);
}

void TSelectScaleDegree::setDegree(int id)
{
    // A valid letter resets the accidental to id 1 (value 0). Any other id, such as 0, clears both
    // groups.
    if (QAbstractButton *b = m_letters.button(id)) {
        b->setChecked(true);
        m_lastLetter = id;
        m_accidentals.setCheckedId(1);
    } else {
        m_letters.uncheckAll();
        m_accidentals.uncheckAll();
        m_lastLetter = -1;
    }
}

void TSelectScaleDegree::setAccidental(int value)
{
    // An accidental is kept only while a letter is checked.
    if (m_letters.checkedId() < 0) {
        m_accidentals.uncheckAll();
        return;
    }
    // A value outside -1 to 1 falls back to id 1.
    if (m_accidentals.button(value + 1))
        m_accidentals.setCheckedId(value + 1);
    else
        m_accidentals.setCheckedId(1);
}

void TSelectScaleDegree::setScaDeg(const TKey &key, const TScaDeg &degree)
{
    // Scale degree 0 is treated as no note.
    const TNoteName note = degree.scaleDegree == 0 ? TNoteNameClass::nnNone : key.noteName(degree);
    if (note == TNoteNameClass::nnNone || int(note) < 0 || int(note) >= TNoteNameClass::nnNone) {
        m_letters.uncheckAll();
        m_accidentals.uncheckAll();
        return;
    }
    // Uses the inverse of scaDeg's encoding: letter = note / 5 + 1 and accidental = note % 5 - 2,
    // clamped to -1 to 1. For example, note 13 gives letter 3 with +1, and remainders 0 and 4
    // clamp to -1 and +1.
    const int letter = int(note) / 5 + 1;
    const int acc = qBound(-1, int(note) % 5 - 2, 1);
    if (QAbstractButton *b = m_letters.button(letter)) {
        b->setChecked(true);
        m_accidentals.setCheckedId(acc + 1);
    } else {
        m_letters.uncheckAll();
        m_accidentals.uncheckAll();
    }
}

void TSelectScaleDegree::scaDeg(const TKey &key, TScaDeg &out) const
{
    const int letter = m_letters.checkedId();
    if (letter < 1) {
        out = TScaDeg(0, 0);
        return;
    }
    const int acc = accidental();
    // For example, letter 3 with accidental +1 gives (3 - 1) * 5 + 2 + 1 = 13.
    const TNoteName note = TNoteName((letter - 1) * 5 + 2 + acc);
    out = key.scaleDegree(note);
}

void TSelectScaleDegree::clearSelection()
{
    m_letters.uncheckAll();
    m_accidentals.uncheckAll();
    m_lastLetter = -1;
}

void TSelectScaleDegree::degreePressed(int)
{
    // The press arrives before the check moves, so this records the letter that was selected
    // beforehand.
    m_lastLetter = m_letters.checkedId();
}

void TSelectScaleDegree::degreeReleased(int id)
{
    // By release the check has already moved, so an equal id means the pressed button was the one
    // already checked.
    if (id == m_lastLetter) {
        // The selected letter clicked again clears the choice.
        m_letters.uncheckAll();
        m_lastLetter = -1;
    } else {
        m_lastLetter = id;
    }
}

void TSelectScaleDegree::degreeClicked(int)
{
    // After a clearing release the accidentals are cleared too. A newly chosen letter keeps a set
    // accidental or gets id 1.
    if (m_lastLetter == -1) {
        m_accidentals.uncheckAll();
    } else {
        if (m_accidentals.checkedId() < 0)
            m_accidentals.setCheckedId(1);
    }
    emit scaDegChanged();
}

void TSelectScaleDegree::accidentalClicked(int)
{
    emit scaDegChanged();
}

void TSelectScaleDegree::shortcutActivated()
{
    // The sender's index in m_shortcuts is the letter id minus one.
    const int position = m_shortcuts.indexOf(qobject_cast<QShortcut *>(sender()));
    if (position < 0)
        return;
    if (QAbstractButton *b = m_letters.button(position + 1))
        b->click();
}

void TSelectScaleDegree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The icons depend on the button size, so they are redrawn after each resize.
    drawAccidentalIcons();
}

void TSelectScaleDegree::drawAccidentalIcons()
{
    const int glyphs[3] = {2, 3, 4};
    // The first icon is drawn four units lower than the others.
    const int offsets[3] = {4, 0, 0};
    const double ratio = devicePixelRatioF();
    // Combines the UI scale, a 0.8 reduction and the device pixel ratio.
    const double s = uiScale() * 0.8 * ratio;
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = accidentalButton(i);
        if (!b)
            continue;
        // Physical pixel size; buttons not yet laid out give an empty size and are skipped.
        const QSize size(int(std::lround(b->width() * ratio)), int(std::lround(b->height() * ratio)));
        if (size.isEmpty())
            continue;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(s, s);
            TCanvasQt canvas(&painter);
            // Dividing by s undoes the painter's scale, so the glyph lands at the pixmap's centre.
            // For example, a 23x22 button at ratio 2 gives a 46x44 pixmap, and with s = 1.6 the
            // point (14, 13) maps back to about (22, 21).
            canvas.drawGlyph(int(size.width() / (2 * s)), int(size.height() / (2 * s)) + offsets[i], glyphs[i],
                             Qt::black);
        }
        pixmap.setDevicePixelRatio(ratio);
        // Tagging the pixmap with the ratio and giving the icon size in logical pixels, such as
        // 46x44 back to 23x22, keeps the icon sharp on high-density screens.
        b->setIconSize(QSize(int(std::lround(size.width() / ratio)), int(std::lround(size.height() / ratio))));
        b->setIcon(QIcon(pixmap));
    }
}
