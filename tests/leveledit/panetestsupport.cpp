/*
 * Loads every catalogue and generator table the panes read from one database into the program's
 * shared instances. The first loader that fails stops the chain, and its task result text becomes
 * the error. The harmony and melody loaders report their problems as message lists instead, so
 * they run only after the chain succeeds. Any message they give fails the load.
 */
#include "panetestsupport.h"

#include "records/catalogue/chordlist.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/scale.h"
#include "generators/harmonydata.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <QStringList>

namespace panetest {

bool loadCatalogues(const QSqlDatabase &db, QString &error)
{
    TTaskResult result;
    // The && chain stops at the first false loader, so a later catalogue is never loaded on top of
    // a failed one, and result holds that loader's error.
    const bool loaded = TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db)
                        && TChordList::instance()->load(result, db) && TScaleList::instance()->load(result, db)
                        && TInstrumentData::instance().load(result, db)
                        && loadRhythmFragments(rhythmFragments(), result, db);
    if (!loaded) {
        error = result.fullText();
        return false;
    }
    QStringList messages;
    loadHarmonyData(THarData::instance(), db, messages);
    int rows = 0;
    messages += loadMelodyData(db, rows);
    if (!messages.isEmpty()) {
        error = messages.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

} // namespace panetest
