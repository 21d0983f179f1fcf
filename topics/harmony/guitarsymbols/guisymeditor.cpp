/*
 * Edits which catalogue guitar symbols a level uses. The selector lists every catalogue symbol by
 * its GS_NUM and name, levelToControls marks the level's numbers as selected, and controlsToLevel
 * writes the selection back. Both transfers do nothing when the edited level is not a
 * TMGuiSymLevel.
 */
#include "topics/harmony/guitarsymbols/guisymeditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/guitarsymbol.h"
#include "topics/harmony/guitarsymbols/guisymlevel.h"

#include <QGridLayout>

TMGuiSymLevelEditor::TMGuiSymLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMGuiSymEditForm"));
    resize(522, 243);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    symbols = new TSelectAvailable(customPage);
    symbols->setObjectName(QStringLiteral("symbols"));
    symbols->setMinimumSize(500, 200);
    grid->addWidget(symbols, 0, 0);
    addTab(customPage, QString());
    // Every symbol starts unselected, and levelToControls later marks the level's own symbols.
    for (const TGuitarSymbol *symbol : TGuitarSymbolList::instance())
        symbols->addItem(symbol->GS_NUM, symbol->name, false);
    retranslate();
}

void TMGuiSymLevelEditor::retranslate()
{
    symbols->setAvailableTitle(tr("Available Chord Symbols"));
    symbols->setSelectedTitle(tr("Included Chord Symbols"));
    setTabText(indexOf(customPage), tr("Custom Level"));
}

void TMGuiSymLevelEditor::levelToControls()
{
    if (auto *l = qobject_cast<TMGuiSymLevel *>(level))
        symbols->setSelectedValues(l->symbols);
}

void TMGuiSymLevelEditor::controlsToLevel()
{
    // The selection replaces the level's list outright.
    if (auto *l = qobject_cast<TMGuiSymLevel *>(level))
        l->symbols = symbols->selectedValues();
}
