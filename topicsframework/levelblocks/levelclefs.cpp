/*
 * Stores a level's clef choice as boolean columns of the level row and draws a random clef from
 * the selected ones. Both clef classes build a list of candidate clef codes in a fixed order and
 * hand it to pick. pick returns the no-clef code without drawing when the list is empty. The voice
 * clef is read, written and offered only when the owning level has set voiceAllowed.
 */
#include "topicsframework/levelblocks/levelclefs.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "theory/notename.h"

#include <QList>

namespace levelclefsimpl {

int pick(const QList<int> &candidates)
{
    // With no candidates nothing is drawn: ctNone is returned and randomInt is not called.
    if (candidates.isEmpty())
        return TClefTypeClass::ctNone;
    return candidates.at(randomInt(candidates.size()));
}

} // namespace levelclefsimpl

using namespace levelclefsimpl;

void TLevelTrebleBassClefs::readFields(const TSqlQuery &query)
{
    treble = query.valueBool(QStringLiteral("CLEF_TREBLE"));
    bass = query.valueBool(QStringLiteral("CLEF_BASS"));
}

void TLevelTrebleBassClefs::bindFields(TSqlQuery &query) const
{
    query.bindBool(QStringLiteral("CLEF_TREBLE"), treble);
    query.bindBool(QStringLiteral("CLEF_BASS"), bass);
}

int TLevelTrebleBassClefs::randomClef() const
{
    QList<int> candidates;
    if (treble)
        candidates << TClefTypeClass::ctTreble;
    if (bass)
        candidates << TClefTypeClass::ctBass;
    return pick(candidates);
}

void TLevelClefs::setDefaults()
{
    treble = true;
    // Also clears voiceAllowed, so a level that has the voice column must set it again after
    // calling this.
    alto = tenor = bass = voice = voiceAllowed = false;
}

int TLevelClefs::count() const
{
    // Voice counts only while voiceAllowed is set, so a voice flag on a level without the column
    // is ignored.
    return (treble ? 1 : 0) + (alto ? 1 : 0) + (tenor ? 1 : 0) + (bass ? 1 : 0) + (voiceAllowed && voice ? 1 : 0);
}

void TLevelClefs::readFields(const TSqlQuery &query)
{
    treble = query.valueBool(QStringLiteral("CLEF_TREBLE"));
    alto = query.valueBool(QStringLiteral("CLEF_ALTO"));
    tenor = query.valueBool(QStringLiteral("CLEF_TENOR"));
    bass = query.valueBool(QStringLiteral("CLEF_BASS"));
    // Without the column, voice keeps its previous value.
    if (voiceAllowed)
        voice = query.valueBool(QStringLiteral("CLEF_VOICE"));
}

void TLevelClefs::bindFields(TSqlQuery &query) const
{
    query.bindBool(QStringLiteral("CLEF_TREBLE"), treble);
    query.bindBool(QStringLiteral("CLEF_ALTO"), alto);
    query.bindBool(QStringLiteral("CLEF_TENOR"), tenor);
    query.bindBool(QStringLiteral("CLEF_BASS"), bass);
    if (voiceAllowed)
        query.bindBool(QStringLiteral("CLEF_VOICE"), voice);
}

int TLevelClefs::randomClef() const
{
    QList<int> candidates;
    if (treble)
        candidates << TClefTypeClass::ctTreble;
    if (alto)
        candidates << TClefTypeClass::ctAlto;
    if (tenor)
        candidates << TClefTypeClass::ctTenor;
    if (bass)
        candidates << TClefTypeClass::ctBass;
    // 5 is the voice clef code, as the header lists it.
    if (voiceAllowed && voice)
        candidates << 5;
    return pick(candidates);
}
