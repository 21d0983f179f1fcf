/*
 * Edits which catalogue concepts a concepts level uses. The single custom tab holds a selector
 * listing each catalogue concept's question text under its CONCEPT_NUM. levelToControls marks the
 * level's concepts as selected, and controlsToLevel rebuilds the level's list from the selected
 * values. Both directions go by concept number, not by row position, so refilling the list does
 * not disturb the mapping.
 */
#include "topics/knowledge/concepts/coneditor.h"

#include "core/programsettings.h"
#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/term.h"
#include "theory/duration.h"
#include "topics/knowledge/concepts/condrill.h"

#include <QGridLayout>

TMConLevelEditor::TMConLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMConEditForm"));
    resize(550, 263);
    setMinimumWidth(500);
    // Starts from the program-wide note-value language; when there is a drill, levelToControls
    // replaces it with the drill's own option.
    usRhythmNames = TProgramSettings::instance()->langRhythm != TDuration::British;
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    selectAvailable = new TSelectAvailable(customPage);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumSize(400, 220);
    grid->addWidget(selectAvailable, 0, 0);
    addTab(customPage, QString());
    retranslate();
    listConcepts();
}

void TMConLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
}

void TMConLevelEditor::listConcepts()
{
    selectAvailable->clear();
    // The naming style is handed to expandMarkup for each question text, so the list matches the
    // naming the drill will use.
    const int naming = usRhythmNames ? TDuration::American : TDuration::British;
    for (const TConcept *c : *TConceptList::instance())
        selectAvailable->addItem(c->CONCEPT_NUM, TDuration::expandMarkup(c->question, naming), false);
    selectAvailable->setAvailableCurrentRow(0);
    selectAvailable->updateButtons();
}

void TMConLevelEditor::levelToControls()
{
    // The selector is refilled in the drill's naming before the level's numbers are marked, so the
    // marks are applied to the final list.
    if (drill) {
        usRhythmNames = drill->options.rhythmUS();
        listConcepts();
    }
    if (auto *l = qobject_cast<TMConLevel *>(level))
        selectAvailable->setSelectedValues(TConceptList::numbers(l->concepts));
    selectAvailable->updateButtons();
}

void TMConLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMConLevel *>(level))
        TConceptList::instance()->selectByNumbers(l->concepts, selectAvailable->selectedValues());
}
