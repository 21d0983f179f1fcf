/*
 * Adds the SHOWKEYSIG column to the base modulation level's fields, bound and read after the base
 * class's own fields.
 */
#include "topics/harmony/modulation/modlevel.h"

#include "database/sqlquery.h"

void TMModLevel::bindFields(TSqlQuery &query)
{
    TLevelModulation::bindFields(query);
    query.bindBool(QStringLiteral("SHOWKEYSIG"), showKeySignature);
}

void TMModLevel::readFields(const TSqlQuery &query)
{
    TLevelModulation::readFields(query);
    showKeySignature = query.valueBool(QStringLiteral("SHOWKEYSIG"));
}
