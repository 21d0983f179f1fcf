/*
 * Fills a two-list selector with every scale of the catalogue singleton, each item carrying the
 * scale's SCALE_NUM as its value. It then converts between that selection and a level's scale list
 * by number. Loading moves the matching numbers into the included list, and storing looks each
 * included number up again in the catalogue.
 */
#include "leveledit/panes/tleveleditorscale.h"

#include "records/catalogue/scale.h"

#include <QCoreApplication>

TLevelEditorScale::TLevelEditorScale(QWidget *parent) : TSelectAvailable(parent)
{
    setObjectName(QStringLiteral("selectScales"));
    clear();
    if (const TScaleList *catalogue = TScaleList::instance())
        for (const TScale *scale : *catalogue)
            addItem(scale->SCALE_NUM, scale->displayName(), false);
    setAvailableCurrentRow(0);
    setAvailableTitle(QCoreApplication::translate("TLevelEditorScale", "Available Scales"));
    setSelectedTitle(QCoreApplication::translate("TLevelEditorScale", "Included Scales"));
}

TLevelEditorScale::~TLevelEditorScale() = default;

void TLevelEditorScale::setLevelScales(const TScaleList &scales)
{
    QList<int> numbers;
    for (const TScale *scale : scales)
        numbers << scale->SCALE_NUM;
    setSelectedValues(numbers);
}

void TLevelEditorScale::levelScales(TScaleList &scales) const
{
    // The level's list refers to the catalogue without owning its scales.
    scales.clear();
    // With no catalogue instance, every included number is skipped, so the list comes back empty.
    const TScaleList *catalogue = TScaleList::instance();
    for (int number : selectedValues())
        if (TScale *scale = catalogue ? catalogue->findScale(number) : nullptr)
            scales.append(scale);
}
