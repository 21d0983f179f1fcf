/*
 * Supplies the drum styles topic's factories for its drill, level, drill window and level editor,
 * and stores a level's style flags and accuracy in named database fields. One static topic object
 * is created when the program loads.
 */
#include "topics/rhythm/drumstyles/drustytopic.h"

#include "database/sqlquery.h"
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/drumstyles/drustydrillform.h"
#include "topics/rhythm/drumstyles/drustyeditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMDruStyTopic s_drumStyles;
} // namespace

TDrill *TMDruStyTopic::createDrill(QObject *parent)
{
    return new TMDruStyDrill(this, parent);
}

TTopicLevel *TMDruStyTopic::createLevel()
{
    return new TMDruStyLevel;
}

QWidget *TMDruStyTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    // qobject_cast yields null when the drill is not a TMDruStyDrill, and the form receives that
    // pointer unchanged.
    return new TMDruStyDrillForm(qobject_cast<TMDruStyDrill *>(drill), parent);
}

TLevelEditor *TMDruStyTopic::createLevelEditor(QWidget *parent)
{
    return new TMDruStyLevelEditor(parent);
}

QString TMDruStyLevel::check()
{
    // Any single checked style is enough; a level with all fourteen flags false gets the message
    // below.
    for (bool on : styles)
        if (on)
            return QString();
    return tr("You must select at least one style!");
}

void TMDruStyLevel::bindFields(TSqlQuery &query)
{
    // Style n is stored under STYLE_n, so the fields run from STYLE_0 to STYLE_13.
    for (int n = 0; n < TDrumFile::styleCount; ++n)
        query.bindBool(QStringLiteral("STYLE_%1").arg(n), styles[n]);
    // A fifteenth column no style uses.
    query.bindBool(QStringLiteral("STYLE_14"), false);
    query.bindInt(QStringLiteral("ACCURACY"), accuracy);
}

void TMDruStyLevel::readFields(const TSqlQuery &query)
{
    // STYLE_14 is written but never read back.
    for (int n = 0; n < TDrumFile::styleCount; ++n)
        styles[n] = query.valueBool(QStringLiteral("STYLE_%1").arg(n));
    accuracy = query.valueInt(QStringLiteral("ACCURACY"));
}
