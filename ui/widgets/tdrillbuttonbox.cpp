/*
 * A horizontal QDialogButtonBox whose push buttons are picked by a set of flags and built from a
 * fixed table. buildButtons walks the table in order, adds a button for each flag that is set, and
 * records button-to-flag pairs in m_buttonMap. setDrillButtons deletes every built button and
 * rebuilds, so pointers taken from button() before that call no longer point to live buttons.
 * button and buttonId translate between flags and buttons through that map.
 */
#include "ui/widgets/tdrillbuttonbox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVariant>

namespace {
struct DrillButtonSpec
{
    int flag;
    const char *objectName;
    const char *text;
    const char *style;
};

// Table order sets left-to-right button order; captions are marked with QT_TRANSLATE_NOOP and
// translated when each button is built.
const DrillButtonSpec kDrillButtonSpecs[] = {
    {TDrillButtonBox::Submit, "btnDrillSubmit", QT_TRANSLATE_NOOP("TDrillButtonBox", "Submit"), "btnStart"},
    {TDrillButtonBox::Replay, "btnDrillReplay", QT_TRANSLATE_NOOP("TDrillButtonBox", "Replay"), "btnReplay"},
    {TDrillButtonBox::PlayAnswer, "btnDrillPlayAnswer", QT_TRANSLATE_NOOP("TDrillButtonBox", "Play My Answer"),
     "btnPlayAnswer"},
    {TDrillButtonBox::ClearAnswer, "btnDrillClearAnswer", QT_TRANSLATE_NOOP("TDrillButtonBox", "Clear My Answer"),
     "btnBlank"},
};
} // namespace

TDrillButtonBox::TDrillButtonBox(QWidget *parent) : QDialogButtonBox(parent)
{
    // No standard buttons, so only the table's buttons appear.
    setStandardButtons(QDialogButtonBox::NoButton);
    setOrientation(Qt::Horizontal);
    buildButtons();
}

TDrillButtonBox::~TDrillButtonBox() = default;

void TDrillButtonBox::setDrillButtons(DrillButtons buttons)
{
    m_drillButtons = buttons;
    // Keys are copied before the map is cleared so the loop can still reach each button to detach
    // and delete it.
    const QList<QPushButton *> old = m_buttonMap.keys();
    m_buttonMap.clear();
    for (QPushButton *b : old) {
        removeButton(b);
        delete b;
    }
    buildButtons();
}

void TDrillButtonBox::buildButtons()
{
    for (const DrillButtonSpec &spec : kDrillButtonSpecs) {
        // Example: with Submit|Replay set, only the first two rows produce buttons.
        if (!(m_drillButtons & DrillButton(spec.flag)))
            continue;
        auto *b = new QPushButton(QCoreApplication::translate("TDrillButtonBox", spec.text));
        b->setObjectName(QLatin1String(spec.objectName));
        b->setProperty("style", QString::fromLatin1(spec.style));
        // Every button gets AcceptRole, so callers tell them apart through buttonId rather than by
        // role.
        addButton(b, QDialogButtonBox::AcceptRole);
        m_buttonMap.insert(b, spec.flag);
    }
}

// Linear search of the map; returns nullptr when that flag's button was not built.
QPushButton *TDrillButtonBox::button(int flag) const
{
    for (auto it = m_buttonMap.constBegin(); it != m_buttonMap.constEnd(); ++it) {
        if (it.value() == flag)
            return it.key();
    }
    return nullptr;
}

int TDrillButtonBox::buttonId(QAbstractButton *button) const
{
    auto *push = qobject_cast<QPushButton *>(button);
    // Returns 0 for anything that is not a QPushButton, and value() also returns 0 for a push
    // button not built here.
    if (!push)
        return 0;
    return m_buttonMap.value(push, 0);
}
