/*
 * Holds the drill and level binding shared by every topic's level editor, plus helpers that copy
 * flag arrays to and from button groups by button id.
 */
#include "topicsframework/leveleditor.h"

#include "topicsframework/drill.h"

#include <QAbstractButton>
#include <QButtonGroup>

TLevelEditor::TLevelEditor(QWidget *parent) : QTabWidget(parent)
{
}

TLevelEditor::~TLevelEditor() = default;

void TLevelEditor::setLevel(TDrill *newDrill)
{
    drill = newDrill;
    // A null drill clears both the drill and the level.
    level = drill ? drill->currentLevel() : nullptr;
}

bool TLevelEditor::customPractice() const
{
    return drill && drill->customPractice;
}

// `states` must hold `count` entries, indexed by button id; a null group changes nothing.
void TLevelEditor::setButtonStates(const bool *states, int count, QButtonGroup *group)
{
    if (!group)
        return;
    for (int i = 0; i < count; ++i)
        if (QAbstractButton *button = group->button(i))
            button->setChecked(states[i]);
}

void TLevelEditor::getButtonStates(bool *states, int count, const QButtonGroup *group)
{
    if (!group)
        return;
    for (int i = 0; i < count; ++i)
        if (const QAbstractButton *button = group->button(i))
            states[i] = button->isChecked();
}
