/*
 * Edits a rhythm tapping level on one tab holding the shared rhythm pane, with the upbeat control
 * hidden. levelToControls and controlsToLevel copy the level's rhythm block into and out of that
 * pane. Both do nothing when the level being edited is not a TMRhyTapLevel.
 */
#include "topics/rhythm/tapping/rhytapeditor.h"

#include "leveledit/panes/tleveleditorrhythm.h"
#include "topics/rhythm/tapping/rhytaptopic.h"

#include <QCoreApplication>
#include <QGridLayout>

TMRhyTapLevelEditor::TMRhyTapLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMRhyTapEditForm"));
    resize(744, 441);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *gridLayout = new QGridLayout(customPage);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    levelEditorRhythm = new TLevelEditorRhythm(customPage);
    levelEditorRhythm->setObjectName(QStringLiteral("levelEditorRhythm"));
    levelEditorRhythm->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Taps are counted from a bar line: an upbeat would misplace every one of them.
    levelEditorRhythm->setShowAnacrusis(false);
    gridLayout->addWidget(levelEditorRhythm, 0, 0);
    addTab(customPage, QString());
    retranslate();
    // Auto-connection comes after every child has its object name, because it matches slots to
    // children by those names.
    QMetaObject::connectSlotsByName(this);
}

void TMRhyTapLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), QCoreApplication::translate("TMRhyTapEditForm", "Custom Level"));
}

void TMRhyTapLevelEditor::levelToControls()
{
    // qobject_cast gives null for any other level type, and that level is then left untouched.
    if (auto *l = qobject_cast<TMRhyTapLevel *>(level))
        levelEditorRhythm->setLevelRhythm(l->rhythm);
}

void TMRhyTapLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMRhyTapLevel *>(level))
        levelEditorRhythm->getLevelRhythm(l->rhythm);
}
