/*
 * Builds a level-editor tab that holds only a controller selector, and copies a generic level's
 * controller settings into it and back. The constructor builds the widgets and then calls
 * retranslate for their captions. levelToControls and controlsToLevel act only when the edited
 * level is a TGenericLevel; for any other level they do nothing.
 */
#include "topics/knowledge/generic/genericleveleditor.h"

#include "leveledit/selectors/tselectcontrollers.h"
#include "topics/knowledge/generic/generictopic.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QSpacerItem>

TGenericLevelEditor::TGenericLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    // The default object name is set only when none was given, and it is the context that
    // retranslate's translations use.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TGenericEditForm"));
    resize(500, 400);
    setMinimumSize(500, 400);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    selectControllers = new TSelectControllers(customPage);
    selectControllers->setObjectName(QStringLiteral("selectControllers"));
    // The guitar is offered, but MIDI input and the disable option are hidden, so the selector
    // cannot turn on the MIDI device.
    selectControllers->setShowGuitar(true);
    selectControllers->setShowMidiIn(false);
    selectControllers->setShowDisable(false);
    grid->addWidget(selectControllers, 0, 0);
    // The two expanding spacers take up the extra height and width, so the selector stays in the
    // top-left cell.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    addTab(customPage, QString());
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void TGenericLevelEditor::retranslate()
{
    selectControllers->setTitle(QCoreApplication::translate("TGenericEditForm", "Show notes on controllers (optional)"));
    setTabText(indexOf(customPage), QCoreApplication::translate("TGenericEditForm", "Custom Level"));
}

void TGenericLevelEditor::levelToControls()
{
    if (auto *generic = qobject_cast<TGenericLevel *>(level))
        selectControllers->setControllers(generic->controllers);
}

void TGenericLevelEditor::controlsToLevel()
{
    if (auto *generic = qobject_cast<TGenericLevel *>(level)) {
        selectControllers->getControllers(generic->controllers);
        // Whatever the selector returned, the MIDI device is stored as disabled. A default that
        // pointed at it is reset to -1, so the level never defaults to a controller it has
        // switched off.
        generic->controllers.enabled[TLevelControllers::MidiDevice] = false;
        if (generic->controllers.defaultController == TLevelControllers::MidiDevice)
            generic->controllers.defaultController = -1;
        generic->controllers.disableOtherEntry = false;
    }
}
