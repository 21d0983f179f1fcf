/*
 * Three group boxes for harmony levels: chord-symbol style radios (roman numeral style and
 * inversion notation), chord terminology check boxes, and a starting-pitch choice. Each builds its
 * controls in the constructor with fixed object names and a translation context. Each has a setter
 * that loads a level's values into the controls and a getter that reads them back.
 * TSelectChordSymbols works on a TLevelHarmony block, the other two on plain values.
 * TSelectChordTerm also emits romanChanged when its roman-numeral box is clicked and on every
 * load.
 */
#include "leveledit/selectors/tselectchordoptions.h"

#include "leveledit/selectors/selectorlayout.h"
#include "topicsframework/levelblocks/levelharmony.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chordoptionsimpl {

// Radios sharing a parent are auto-exclusive in Qt, so the buttons within each box form a single
// choice.
QRadioButton *radio(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

QCheckBox *checkBox(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *b = new QCheckBox(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

} // namespace chordoptionsimpl

// ---- TSelectChordSymbols -------------------------------------------------------------------------------

TSelectChordSymbols::TSelectChordSymbols(QWidget *parent) : QGroupBox(parent)
{
    // This name is also the translation context for every text in the box.
    const char *const c = "select_chord_symbols";
    if (objectName().isEmpty())
        setObjectName(QLatin1String(c));
    setTitle(QCoreApplication::translate(c, "Chord Symbols"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *romanBox = new QGroupBox(QCoreApplication::translate(c, "Roman Numerals"), this);
    romanBox->setObjectName(QStringLiteral("csRomanBox"));
    auto *romanColumn = new QVBoxLayout(romanBox);
    romanColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    // The m_roman index is the block's romanStyle value: 0 for mixed case, 1 for capitals, 2 for
    // the major/minor style. romanRadio and chordSymbols depend on this order.
    m_roman[0] = chordoptionsimpl::radio(romanBox, romanColumn, "cs_roman_mixed",
                                         QCoreApplication::translate(c, "Mixed Case - use capitals\ndepending on each chord's\ntonality"));
    m_roman[1] = chordoptionsimpl::radio(romanBox, romanColumn, "cs_roman_caps",
                                         QCoreApplication::translate(c, "Show all chords capitalised"));
    m_roman[2] = chordoptionsimpl::radio(romanBox, romanColumn, "cs_roman_velnor",
                                         QCoreApplication::translate(c, "In Major, show chords\ncapitalised.  In Minor,\nshow chords small caps"));
    // The roman box spans two grid rows in column 0; the inversion box and the note share column
    // 1, one above the other.
    grid->addWidget(romanBox, 0, 0, 2, 1);
    auto *inversionBox = new QGroupBox(QCoreApplication::translate(c, "Inversions"), this);
    inversionBox->setObjectName(QStringLiteral("csInversionBox"));
    auto *inversionColumn = new QVBoxLayout(inversionBox);
    inversionColumn->setObjectName(QStringLiteral("verticalLayout"));
    m_figured = chordoptionsimpl::radio(inversionBox, inversionColumn, "cs_inversion_fb",
                                        QCoreApplication::translate(c, "Figured Bass (I, I6)"));
    m_letters = chordoptionsimpl::radio(inversionBox, inversionColumn, "cs_inversion_letters",
                                        QCoreApplication::translate(c, "Letters (I, Ib)"));
    grid->addWidget(inversionBox, 0, 1);
    auto *note = new QLabel(QCoreApplication::translate(
                                c, "If you don't choose 'Mixed Case' for your roman numerals, your chords will always "
                                   "have a ''maj, min, dim, etc', written next to them.\n\nSee the help file for more "
                                   "details."),
                            this);
    note->setObjectName(QStringLiteral("lblRoman"));
    // Plain text keeps the quoted apostrophes literal instead of letting the label guess rich
    // text.
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setWordWrap(true);
    note->setMaximumWidth(200);
    grid->addWidget(note, 1, 1);
}

TSelectChordSymbols::~TSelectChordSymbols() = default;

QRadioButton *TSelectChordSymbols::romanRadio(int style) const
{
    // Returns null for any style outside 0 to 2, so setChordSymbols leaves the roman radios as
    // they are for such a value.
    return style >= 0 && style < 3 ? m_roman[style] : nullptr;
}

void TSelectChordSymbols::setChordSymbols(const TLevelHarmony &block)
{
    (block.figuredBass ? m_figured : m_letters)->setChecked(true);
    if (QRadioButton *roman = romanRadio(block.romanStyle))
        roman->setChecked(true);
}

void TSelectChordSymbols::chordSymbols(TLevelHarmony &block) const
{
    block.figuredBass = m_figured->isChecked();
    // Falls back to 0 (mixed) when neither the capitals radio nor the third style radio is
    // checked, including when no roman radio is checked at all.
    block.romanStyle = m_roman[1]->isChecked() ? 1 : m_roman[2]->isChecked() ? 2 : 0;
}

// ---- TSelectChordTerm ----------------------------------------------------------------------------------

TSelectChordTerm::TSelectChordTerm(QWidget *parent) : QGroupBox(parent)
{
    const char *const c = "select_chord_term";
    if (objectName().isEmpty())
        setObjectName(QLatin1String(c));
    setTitle(QCoreApplication::translate(c, "Chord Terminology"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // The index order (names, numbers, roman) matches the argument order of setChordTerm and
    // chordTerm and the indices of termBox.
    m_terms[0] = chordoptionsimpl::checkBox(this, column, "termAlpha", QCoreApplication::translate(c, "Tonic, Dominant etc"));
    m_terms[1] = chordoptionsimpl::checkBox(this, column, "termNumber", QCoreApplication::translate(c, "1, 5 etc"));
    m_terms[2] = chordoptionsimpl::checkBox(this, column, "termRoman", QCoreApplication::translate(c, "I, V etc"));
    // Names stays checked by default until setChordTerm runs.
    m_terms[0]->setChecked(true);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    m_alternate = chordoptionsimpl::checkBox(this, column, "alternateInversionNames",
                                             QCoreApplication::translate(c, "Alternate inversion names"));
    // Only user clicks reach this connection, because setChecked from code does not emit clicked;
    // setChordTerm emits the signal itself.
    connect(m_terms[2], &QCheckBox::clicked, this, &TSelectChordTerm::romanChanged);
}

TSelectChordTerm::~TSelectChordTerm() = default;

QCheckBox *TSelectChordTerm::termBox(int index) const
{
    return index >= 0 && index < 3 ? m_terms[index] : nullptr;
}

void TSelectChordTerm::setChordTerm(bool names, bool numbers, bool roman, bool alternateInversionNames)
{
    m_terms[0]->setChecked(names);
    m_terms[1]->setChecked(numbers);
    m_terms[2]->setChecked(roman);
    m_alternate->setChecked(alternateInversionNames);
    // Emitted on every load, even when the roman state did not change, so listeners start in step
    // with the loaded level.
    emit romanChanged(m_terms[2]->isChecked());
}

void TSelectChordTerm::chordTerm(bool &names, bool &numbers, bool &roman, bool &alternateInversionNames) const
{
    names = m_terms[0]->isChecked();
    numbers = m_terms[1]->isChecked();
    roman = m_terms[2]->isChecked();
    alternateInversionNames = m_alternate->isChecked();
}

// ---- TSelectStartingPitch ------------------------------------------------------------------------------

TSelectStartingPitch::TSelectStartingPitch(QWidget *parent) : QGroupBox(parent)
{
    const char *const c = "select_starting_pitch";
    if (objectName().isEmpty())
        setObjectName(QLatin1String(c));
    setTitle(QCoreApplication::translate(c, "Starting Pitch"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    QRadioButton *note = chordoptionsimpl::radio(this, column, "note", QCoreApplication::translate(c, "Tonic Note"));
    QRadioButton *chord = chordoptionsimpl::radio(this, column, "chord", QCoreApplication::translate(c, "Tonic Chord"));
    QRadioButton *cadence = chordoptionsimpl::radio(this, column, "cadence", QCoreApplication::translate(c, "Perfect Cadence"));
    // The tab order follows the visual order: note, chord, cadence.
    setTabOrder(note, chord);
    setTabOrder(chord, cadence);
    m_group = new QButtonGroup(this);
    // The buttons are added in a different order from the layout, but radio() and checkedId() go
    // by these ids, not by insertion order.
    m_group->addButton(chord, TonicChord);
    m_group->addButton(note, TonicNote);
    m_group->addButton(cadence, PerfectCadence);
}

TSelectStartingPitch::~TSelectStartingPitch() = default;

QRadioButton *TSelectStartingPitch::radio(int value) const
{
    return qobject_cast<QRadioButton *>(m_group->button(value));
}

void TSelectStartingPitch::setStartingPitch(int value)
{
    // A value with no button, or with a hidden button, leaves the current choice unchanged.
    QRadioButton *b = radio(value);
    if (b && !b->isHidden())
        b->setChecked(true);
}

void TSelectStartingPitch::startingPitch(int &value) const
{
    // checkedId() is -1 when no radio is checked, and qMax turns that into 0.
    value = qMax(0, m_group->checkedId());
}

bool TSelectStartingPitch::showNote() const
{
    // isHidden reflects an explicit hide even while the box itself is not shown, where isVisible
    // would be false for every radio.
    return !radio(TonicNote)->isHidden();
}

void TSelectStartingPitch::setShowNote(bool show)
{
    // The shared resize rule then lets the box fit the changed content, unless a size policy is
    // Fixed.
    radio(TonicNote)->setHidden(!show);
    selectorlayout::applyResizeRule(this);
}
