/*
 * Builds the drill button box's push buttons from a fixed table, in table order, keeping only the
 * entries whose flag is set in m_drillButtons. Each button is tied to its flag in m_buttonMap;
 * button() searches that map by flag and buttonId() by button. setDrillButtons empties the map and
 * rebuilds it from the new flags. Every button is added with AcceptRole, so the box's accepted
 * signal fires for any of them, and callers tell the buttons apart with buttonId.
 */
#include "uiwidgets/tdrillbuttonbox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVariant>

namespace {
struct DrillButtonDef
{
    int flag;
    const char *objectName;
    const char *text;
    // Stored as the button's "style" dynamic property.
    const char *style;
};

// Buttons are added in the order of this table.
const DrillButtonDef kDrillButtonDefs[] = {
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
    // No standard buttons, so the box holds only the drill buttons.
    setStandardButtons(QDialogButtonBox::NoButton);
    setOrientation(Qt::Horizontal);
    // Builds the default set, Submit and Replay, from the member's initial value.
    buildButtons();
}

TDrillButtonBox::~TDrillButtonBox() = default;

void TDrillButtonBox::setDrillButtons(DrillButtons buttons)
{
    m_drillButtons = buttons;
    // The keys are copied first, because the map is cleared before the loop runs.
    const QList<QPushButton *> old = m_buttonMap.keys();
    m_buttonMap.clear();
    for (QPushButton *b : old) {
        // The call may come from one of these buttons' own click handlers: take the button out of the
        // box and out of sight now, and delete it once control is back in the event loop.
        removeButton(b);
        b->hide();
        b->deleteLater();
    }
    buildButtons();
}

void TDrillButtonBox::buildButtons()
{
    for (const DrillButtonDef &def : kDrillButtonDefs) {
        if (!(m_drillButtons & DrillButton(def.flag)))
            continue;
        // The text was only marked with QT_TRANSLATE_NOOP; it is translated here in the same
        // context.
        auto *b = new QPushButton(QCoreApplication::translate("TDrillButtonBox", def.text));
        b->setObjectName(QLatin1String(def.objectName));
        b->setProperty("style", QString::fromLatin1(def.style));
        addButton(b, QDialogButtonBox::AcceptRole);
        m_buttonMap.insert(b, def.flag);
    }
}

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
    if (!push)
        return 0;
    // 0 (NoDrillButton) for a button that is not a push button or not in the map, such as one
    // already replaced.
    return m_buttonMap.value(push, 0);
}
