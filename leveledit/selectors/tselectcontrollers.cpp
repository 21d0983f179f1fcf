/*
 * Builds a grid of four controller rows. Each row is a tick box in m_use and a default radio in
 * m_default under the same id, from 0 (piano) to 3 (MIDI), followed by a separator line and a
 * wrapped disable box. User clicks on a tick box reach controller_clicked, which enables that
 * row's radio and keeps a default chosen. Programmatic changes emit no click, so setControllers,
 * setControllerEnabled, setSolfegeEnabled and setShown repeat parts of that bookkeeping
 * themselves. applyDisableRule recomputes whether the disable box is usable.
 */
#include "leveledit/selectors/tselectcontrollers.h"

#include "topicsframework/levelblocks/levelcontrollers.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

TSelectControllers::TSelectControllers(QWidget *parent) : QGroupBox(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("select_controllers"));
    setTitle(QCoreApplication::translate("select_controllers", "Controllers"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setColumnMinimumWidth(0, 200);
    auto *heading = new QLabel(QCoreApplication::translate("select_controllers", "Default"), this);
    heading->setObjectName(QStringLiteral("label_2"));
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Spans both columns and is right-aligned so the heading sits over the radio column.
    grid->addWidget(heading, 0, 0, 1, 2);
    struct Row {
        const char *name;
        const char *text;
    };
    const Row rows[4] = {{"piano", QT_TRANSLATE_NOOP("select_controllers", "Piano Keyboard")},
                         {"guitar", QT_TRANSLATE_NOOP("select_controllers", "Guitar Fretboard")},
                         {"solfege", QT_TRANSLATE_NOOP("select_controllers", "Solfege Ladder")},
                         {"midi_in", QT_TRANSLATE_NOOP("select_controllers", "External MIDI (if available)")}};
    // The tick boxes must be independent so that several controllers can be used at once.
    m_use.setExclusive(false);
    for (int c = 0; c < 4; ++c) {
        auto *use = new QCheckBox(QCoreApplication::translate("select_controllers", rows[c].text), this);
        use->setObjectName(QLatin1String(rows[c].name));
        use->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        auto *radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("%1_default").arg(QLatin1String(rows[c].name)));
        radio->setLayoutDirection(Qt::RightToLeft);
        radio->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->addWidget(use, c + 1, 0);
        grid->addWidget(radio, c + 1, 1);
        // Ids equal the Piano, Guitar, Solfege and MidiIn values, so a controller constant can be
        // passed straight to either group.
        m_use.addButton(use, c);
        m_default.addButton(radio, c);
    }
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setMinimumHeight(10);
    grid->addWidget(m_line, 5, 0, 1, 2);
    m_disable = new TCheckBoxWrap(this);
    m_disable->setObjectName(QStringLiteral("disable_other_entry"));
    m_disable->setText(QCoreApplication::translate("select_controllers", "Disable other entry options when controllers used."));
    m_disable->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    grid->addWidget(m_disable, 6, 0, 1, 2);
    // idClicked follows user clicks (or click()), not setChecked, so setControllers and the other
    // setters never run this slot.
    connect(&m_use, &QButtonGroup::idClicked, this, &TSelectControllers::controller_clicked);
}

TSelectControllers::~TSelectControllers() = default;

QCheckBox *TSelectControllers::useBox(int controller) const
{
    return qobject_cast<QCheckBox *>(m_use.button(controller));
}

QRadioButton *TSelectControllers::defaultRadio(int controller) const
{
    return qobject_cast<QRadioButton *>(m_default.button(controller));
}

void TSelectControllers::applyDisableRule()
{
    // Enabled only while disable is allowed and m_use reports a checked id; the box's own tick is
    // not changed here.
    m_disable->setEnabled(m_disableAllowed && !m_use.checkedIds().isEmpty());
}

void TSelectControllers::chooseDefaultController()
{
    // The default is cleared first, so when no row qualifies the level ends with none, which reads
    // back as -1.
    m_default.uncheckAll();
    for (int c = 0; c < 4; ++c) {
        QCheckBox *use = useBox(c);
        // Rows are tried in id order and the first enabled, shown, ticked one wins. For example,
        // with piano unticked and guitar and MIDI ticked, guitar becomes the default.
        if (use->isEnabled() && !use->isHidden() && use->isChecked()) {
            defaultRadio(c)->setChecked(true);
            return;
        }
    }
}

void TSelectControllers::setControllers(const TLevelControllers &block)
{
    m_default.uncheckAll();
    for (int c = 0; c < 4; ++c) {
        const bool used = block.enabled[c];
        useBox(c)->setChecked(used);
        // A defaultController that names an unused controller, or -1, leaves no radio checked.
        defaultRadio(c)->setEnabled(used);
        if (used && block.defaultController == c)
            defaultRadio(c)->setChecked(true);
    }
    m_disable->setChecked(block.disableOtherEntry);
    applyDisableRule();
}

void TSelectControllers::getControllers(TLevelControllers &block) const
{
    for (bool &used : block.enabled)
        used = false;
    // The block is reset first, so the early return and every hidden row read as unused, with no
    // default and disable off.
    block.defaultController = -1;
    block.disableOtherEntry = false;
    // The selector's own switch: an editor that disables it offers no controller.
    const bool enabled = parentWidget() ? isEnabledTo(parentWidget()) : isEnabled();
    if (!enabled)
        return;
    for (int c = 0; c < 4; ++c) {
        const QCheckBox *use = useBox(c);
        if (use->isHidden())
            continue;
        block.enabled[c] = use->isChecked();
        // The default comes only from a used row; otherwise it stays -1.
        if (block.enabled[c] && defaultRadio(c)->isChecked())
            block.defaultController = c;
    }
    block.disableOtherEntry = m_disable->isChecked();
}

void TSelectControllers::controller_clicked(int id)
{
    QCheckBox *use = useBox(id);
    QRadioButton *radio = defaultRadio(id);
    if (!use || !radio) {
        m_default.uncheckAll();
    } else if (use->isChecked()) {
        radio->setEnabled(true);
        // The first controller ticked while no default exists becomes the default, and later ticks
        // leave it alone: tick guitar, then piano, and guitar stays the default.
        if (m_default.checkedId() < 0)
            radio->setChecked(true);
    } else {
        radio->setEnabled(false);
        // Unticking the current default hands it to the first remaining candidate in id order, or
        // to none.
        if (radio->isChecked())
            chooseDefaultController();
    }
    applyDisableRule();
}

void TSelectControllers::setControllerEnabled(int controller, bool enabled)
{
    QCheckBox *use = useBox(controller);
    QRadioButton *radio = defaultRadio(controller);
    if (!use || !radio)
        return;
    use->setEnabled(enabled);
    if (enabled) {
        // Re-enabling restores the radio only if the box is still ticked; disabling unticks it, so
        // after a disable followed by an enable both the box and the radio stay off.
        radio->setEnabled(use->isChecked());
    } else {
        // setChecked emits no click, so the default is moved here rather than by
        // controller_clicked.
        use->setChecked(false);
        radio->setEnabled(false);
        if (radio->isChecked())
            chooseDefaultController();
    }
    applyDisableRule();
}

void TSelectControllers::setDisableAllowed(bool allowed)
{
    m_disableAllowed = allowed;
    applyDisableRule();
}

void TSelectControllers::setSolfegeEnabled(bool enabled)
{
    QCheckBox *use = useBox(Solfege);
    QRadioButton *radio = defaultRadio(Solfege);
    use->setEnabled(enabled);
    radio->setEnabled(false);
    if (!enabled) {
        use->setChecked(false);
        if (radio->isChecked())
            chooseDefaultController();
    }
}

bool TSelectControllers::isShown(int controller) const
{
    const QCheckBox *use = useBox(controller);
    return use && !use->isHidden();
}

void TSelectControllers::setShown(int controller, bool show)
{
    QCheckBox *use = useBox(controller);
    QRadioButton *radio = defaultRadio(controller);
    use->setHidden(!show);
    radio->setHidden(!show);
    // Every show or hide also unticks the row, so a hidden controller is never left ticked; a
    // default on that row moves to the first remaining candidate.
    use->setChecked(false);
    if (radio->isChecked())
        chooseDefaultController();
}

bool TSelectControllers::showDisable() const
{
    return !m_disable->isHidden();
}

void TSelectControllers::setShowDisable(bool show)
{
    m_disable->setHidden(!show);
    // The separator line follows the disable box's visibility, and the tick is cleared either way.
    m_line->setHidden(!show);
    m_disable->setChecked(false);
}
