/*
 * Builds two group boxes of check boxes for the level editor. TSelectClefs keeps its five clef
 * boxes in m_boxes at the index of their clef type, so every accessor reaches a box by its
 * TClefTypeClass value. TSelectDirections keeps its three boxes at their TDirectionClass index.
 * Showing or hiding a clef box, or switching between column and grid, rebuilds the whole layout
 * through updateLayout. The copy methods only read or write check states and never touch
 * visibility, so hidden boxes keep their ticks.
 */
#include "leveledit/selectors/tselectclefs.h"

#include "leveledit/selectors/selectorlayout.h"
#include "topicsframework/levelblocks/levelclefs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>

// ---- TSelectClefs --------------------------------------------------------------------------------------

TSelectClefs::TSelectClefs(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("clefs_widget"));
    resize(97, 149);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setTitle(QCoreApplication::translate("clefs_widget", "Clefs"));
    struct Box {
        int clef;
        const char *name;
        const char *text;
    };
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the translate call in the loop looks
    // them up at run time, so both must use the same context string.
    const Box boxes[] = {{TClefTypeClass::ctTreble, "clef_treble", QT_TRANSLATE_NOOP("clefs_widget", "Treble")},
                         {TClefTypeClass::ctAlto, "clef_alto", QT_TRANSLATE_NOOP("clefs_widget", "Alto")},
                         {TClefTypeClass::ctTenor, "clef_tenor", QT_TRANSLATE_NOOP("clefs_widget", "Tenor")},
                         {TClefTypeClass::ctBass, "clef_bass", QT_TRANSLATE_NOOP("clefs_widget", "Bass")},
                         {TClefTypeClass::ctPercussion, "clef_percussion", QT_TRANSLATE_NOOP("clefs_widget", "Percussion")}};
    for (const Box &b : boxes) {
        auto *box = new QCheckBox(QCoreApplication::translate("clefs_widget", b.text), this);
        box->setObjectName(QLatin1String(b.name));
        box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // Slots are filled by clef type, not by loop order; any slot from 0 to 5 that no clef
        // fills stays null from the {} initializer, and clefBox and its callers treat that as no
        // box.
        m_boxes[b.clef] = box;
    }
    // Only treble and bass start visible; the per-clef properties change this through setShown.
    m_boxes[TClefTypeClass::ctAlto]->hide();
    m_boxes[TClefTypeClass::ctTenor]->hide();
    m_boxes[TClefTypeClass::ctPercussion]->hide();
    // Must be set before the first updateLayout, which reads it to choose between column and grid.
    m_vertical = true;
    updateLayout();
}

TSelectClefs::~TSelectClefs() = default;

QCheckBox *TSelectClefs::clefBox(int clef) const
{
    // This is only a range check: an in-range index without a box still returns null, which
    // isShown, isClefChecked and setClefChecked all test for.
    return clef >= 0 && clef < 6 ? m_boxes[clef] : nullptr;
}

void TSelectClefs::updateLayout()
{
    // QWidget::setLayout refuses a widget that already has a layout, so the old one is deleted
    // first. Deleting a layout leaves its check boxes alive as children of this box, and the new
    // layout takes them over.
    delete layout();
    QCheckBox *treble = m_boxes[TClefTypeClass::ctTreble];
    QCheckBox *alto = m_boxes[TClefTypeClass::ctAlto];
    QCheckBox *tenor = m_boxes[TClefTypeClass::ctTenor];
    QCheckBox *bass = m_boxes[TClefTypeClass::ctBass];
    QCheckBox *percussion = m_boxes[TClefTypeClass::ctPercussion];
    if (m_vertical) {
        auto *column = new QVBoxLayout;
        column->setContentsMargins(6, 6, 6, 6);
        // Hidden boxes are added too; the layout gives them no space, so showing one later needs
        // only this rebuild.
        for (QCheckBox *box : {treble, alto, tenor, bass, percussion})
            column->addWidget(box);
        setLayout(column);
    } else {
        auto *grid = new QGridLayout;
        grid->setContentsMargins(6, 6, 6, 6);
        // Treble and alto share the first row, bass and tenor the second, and percussion spans
        // both columns on the third.
        grid->addWidget(treble, 0, 0);
        grid->addWidget(alto, 0, 1);
        grid->addWidget(bass, 1, 0);
        grid->addWidget(tenor, 1, 1);
        grid->addWidget(percussion, 2, 0, 1, 2);
        setLayout(grid);
    }
    selectorlayout::applyResizeRule(this);
}

bool TSelectClefs::isShown(int clef) const
{
    const QCheckBox *box = clefBox(clef);
    // isHidden reads the explicit hide flag, so the answer is right even before the window has
    // been shown, unlike isVisible.
    return box && !box->isHidden();
}

void TSelectClefs::setShown(int clef, bool show)
{
    if (QCheckBox *box = clefBox(clef))
        box->setHidden(!show);
    updateLayout();
}

QString TSelectClefs::percussionLabel() const
{
    return m_boxes[TClefTypeClass::ctPercussion]->text();
}

void TSelectClefs::setPercussionLabel(const QString &text)
{
    m_boxes[TClefTypeClass::ctPercussion]->setText(text);
}

void TSelectClefs::setVerticalLayout(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    updateLayout();
}

void TSelectClefs::setClefs(const TLevelClefs &block)
{
    m_boxes[TClefTypeClass::ctTreble]->setChecked(block.treble);
    m_boxes[TClefTypeClass::ctAlto]->setChecked(block.alto);
    m_boxes[TClefTypeClass::ctTenor]->setChecked(block.tenor);
    m_boxes[TClefTypeClass::ctBass]->setChecked(block.bass);
    // When the level has no voice column the percussion box keeps whatever tick it had; getClefs
    // likewise leaves block.voice unchanged.
    if (block.voiceAllowed)
        m_boxes[TClefTypeClass::ctPercussion]->setChecked(block.voice);
}

void TSelectClefs::getClefs(TLevelClefs &block) const
{
    // Visibility is not consulted: a hidden clef box still writes its tick into the block.
    block.treble = m_boxes[TClefTypeClass::ctTreble]->isChecked();
    block.alto = m_boxes[TClefTypeClass::ctAlto]->isChecked();
    block.tenor = m_boxes[TClefTypeClass::ctTenor]->isChecked();
    block.bass = m_boxes[TClefTypeClass::ctBass]->isChecked();
    if (block.voiceAllowed)
        block.voice = m_boxes[TClefTypeClass::ctPercussion]->isChecked();
}

void TSelectClefs::setTrebleBass(const TLevelTrebleBassClefs &block)
{
    // Only treble and bass are touched; alto, tenor and percussion keep their ticks.
    m_boxes[TClefTypeClass::ctTreble]->setChecked(block.treble);
    m_boxes[TClefTypeClass::ctBass]->setChecked(block.bass);
}

void TSelectClefs::getTrebleBass(TLevelTrebleBassClefs &block) const
{
    block.treble = m_boxes[TClefTypeClass::ctTreble]->isChecked();
    block.bass = m_boxes[TClefTypeClass::ctBass]->isChecked();
}

bool TSelectClefs::isClefChecked(int clef) const
{
    const QCheckBox *box = clefBox(clef);
    return box && box->isChecked();
}

void TSelectClefs::setClefChecked(int clef, bool checked)
{
    if (QCheckBox *box = clefBox(clef))
        box->setChecked(checked);
}

// ---- TSelectDirections ---------------------------------------------------------------------------------

TSelectDirections::TSelectDirections(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("selectDirections"));
    resize(181, 101);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setTitle(QCoreApplication::translate("selectDirections", "Direction"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    // The loop index is also the TDirectionClass value, so both arrays must stay in up, down,
    // up-then-down order.
    const char *const names[3] = {"dirUp", "dirDown", "dirUpDown"};
    const char *const texts[3] = {QT_TRANSLATE_NOOP("selectDirections", "Ascending"),
                                  QT_TRANSLATE_NOOP("selectDirections", "Descending"),
                                  QT_TRANSLATE_NOOP("selectDirections", "Ascending, then descending")};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QCheckBox(QCoreApplication::translate("selectDirections", texts[i]), this);
        box->setObjectName(QLatin1String(names[i]));
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addWidget(box);
        m_boxes[i] = box;
    }
    // A new selector starts with ascending ticked and the other two unticked.
    m_boxes[TDirectionClass::dirUp]->setChecked(true);
}

TSelectDirections::~TSelectDirections() = default;

QCheckBox *TSelectDirections::directionBox(int direction) const
{
    // Values outside 0 to 2 give null, so isDirectionChecked answers false and setDirectionChecked
    // does nothing for them.
    return direction >= 0 && direction < 3 ? m_boxes[direction] : nullptr;
}

void TSelectDirections::setDirections(const bool &up, const bool &down, const bool &upDown)
{
    m_boxes[TDirectionClass::dirUp]->setChecked(up);
    m_boxes[TDirectionClass::dirDown]->setChecked(down);
    m_boxes[TDirectionClass::dirUpDown]->setChecked(upDown);
}

void TSelectDirections::getDirections(bool &up, bool &down, bool &upDown) const
{
    up = m_boxes[TDirectionClass::dirUp]->isChecked();
    down = m_boxes[TDirectionClass::dirDown]->isChecked();
    upDown = m_boxes[TDirectionClass::dirUpDown]->isChecked();
}

bool TSelectDirections::isDirectionChecked(int direction) const
{
    const QCheckBox *box = directionBox(direction);
    return box && box->isChecked();
}

void TSelectDirections::setDirectionChecked(int direction, bool checked)
{
    if (QCheckBox *box = directionBox(direction))
        box->setChecked(checked);
}

bool TSelectDirections::showUpDown() const
{
    return !m_boxes[TDirectionClass::dirUpDown]->isHidden();
}

void TSelectDirections::setShowUpDown(bool show)
{
    // The box is only hidden: it keeps its tick, and getDirections still reports it as upDown.
    m_boxes[TDirectionClass::dirUpDown]->setHidden(!show);
    selectorlayout::applyResizeRule(this);
}
