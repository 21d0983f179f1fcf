/*
 * Thin readers over the program-settings singleton, so theory code can ask about note-name
 * notation and interface language without touching settings itself.
 */
#include "theory/theorysettings.h"

#include "core/programsettings.h"

bool theoryGermanNotation()
{
    return TProgramSettings::instance()->langGermanNotation;
}

bool theoryGermanLanguage()
{
    return TProgramSettings::instance()->isGermanLanguage();
}

bool theoryUsEnglishLanguage()
{
    const QString &language = TProgramSettings::instance()->langCurrent;
    return language.isEmpty() || language == QLatin1String("en_US");
}
