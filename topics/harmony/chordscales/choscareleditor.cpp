/*
 * Level editor of the chord-scale topic with one tab, a select-available list of catalogue chords
 * that have scale relations. levelToControls marks the level's chord numbers as selected;
 * controlsToLevel rebuilds the level's relations from the catalogue using the selected numbers.
 * Both directions go by chord number, so the list holds catalogue objects, not copies made here.
 */
#include "topics/harmony/chordscales/choscareleditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/chord.h"
#include "topics/harmony/chordscales/choscarellevel.h"

#include <QGridLayout>

TMChoScaRelLevelEditor::TMChoScaRelLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMChoScaRelEditForm"));
    setMinimumWidth(500);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    selectAvailable = new TSelectAvailable(customPage);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumHeight(220);
    grid->addWidget(selectAvailable, 0, 0);
    addTab(customPage, QString());
    selectAvailable->clear();
    // A chord without a symbol cannot be asked: it is not offered.
    for (const TChordScaleRelation *relation : *TChordScaleRelationList::instance())
        if (relation->chord && relation->chord->hasSymbols())
            selectAvailable->addItem(relation->chord->CHORD_NUM, relation->chord->displayName(3), false);
    retranslate();
}

void TMChoScaRelLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    selectAvailable->setAvailableTitle(tr("Available Chords"));
    selectAvailable->setSelectedTitle(tr("Included Chords"));
}

void TMChoScaRelLevelEditor::levelToControls()
{
    if (auto *l = qobject_cast<TMChoScaRelLevel *>(level))
        selectAvailable->setSelectedValues(l->relations.chordNumbers());
}

void TMChoScaRelLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMChoScaRelLevel *>(level))
        TChordScaleRelationList::instance()->selectByChordNumbers(selectAvailable->selectedValues(), l->relations);
}
