/*
 * Builds the instrument recognition level editor's one tab, a grid holding an instrument picker,
 * and moves the level's instrument list between that picker and the level. The constructor fills
 * available with the catalogue's instruments that have samples, and the picker offers only those.
 * levelToControls and controlsToLevel act only when the edited level is a TMInsRecLevel and do
 * nothing otherwise.
 */
#include "topics/knowledge/instrumentrecognition/insreceditor.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"

#include <QGridLayout>

TMInsRecLevelEditor::TMInsRecLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsRecEditForm"));
    resize(562, 252);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    TInstrumentData::instance().instruments.withSamples(available);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    selectInstruments = new TLevelEditorInstrument(customPage);
    selectInstruments->setObjectName(QStringLiteral("selectInstruments"));
    grid->addWidget(selectInstruments, 0, 0);
    // The tab is added untitled; retranslate, called next, gives it its text.
    addTab(customPage, QString());
    retranslate();
}

void TMInsRecLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
}

void TMInsRecLevelEditor::levelToControls()
{
    if (auto *l = qobject_cast<TMInsRecLevel *>(level))
        selectInstruments->setLevelInstruments(available, l->instruments);
}

void TMInsRecLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMInsRecLevel *>(level))
        selectInstruments->levelInstruments(l->instruments);
}
