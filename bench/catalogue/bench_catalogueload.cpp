// Loading every reference catalogue from the embedded database, in the order of the start-up data
// load (the supplied content of the initial database).
#include "records/catalogue/cadencefile.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/country.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/jazzchord.h"
#include "records/catalogue/midiinstrument.h"
#include "records/catalogue/polrhypattern.h"
#include "records/catalogue/rhythmcatalogues.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/solfege.h"
#include "records/catalogue/songform.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "theory/timesig.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

namespace {

// Loads every catalogue into its list or singleton in the start-up order, all sharing one
// TTaskResult; the && chain stops at the first load that returns false, so the catalogues after it
// are not read in that call and the whole call returns false.
bool loadEverything(const QSqlDatabase &db)
{
    TTaskResult r;
    return TCountry::load(countryList(), r, db) && TMidiDrum::loadAll(TMidiDrum::list(), r, db)
           && TMidiInstrument::loadAll(TMidiInstrument::list(), r, db) && TTimeSigData::instance().readDB(r, db)
           && TRhythmStyleData::instance().load(db, r) && TInstrumentData::instance().load(r, db)
           && TOrnamentList::instance().load(r, db) && TPolRhyPatternList::instance().load(db, r)
           && TSymbolList::instance().load(r, db) && TSolfegeList::instance().load(r, db)
           && TDrumFileList::instance().load(db, r) && TGuitarSymbolList::instance().load(r, db)
           && TDruStiPatternList::instance().load(db, r) && TSongFormData::instance().load(r, db)
           && TCadenceMidiFileList::instance().load(r, db) && TChordList::instance()->load(r, db)
           && TJazzProgressionList::instance().load(r, db) && TScaleList::instance()->load(r, db)
           && TChordScaleRelationList::instance()->load(r, db) && TScaleHomeKeyList::instance()->load(r, db)
           && TTermList::instance()->load(r, db) && TConceptList::instance()->load(r, db)
           && TComposerData::instance().load(r, db);
}

// Times the whole catalogue chain repeatedly on one open connection to the fixture's initial
// database.
void BM_LoadAllCatalogues(benchmark::State &state)
{
    velnor::test::TestDatabase fixture;
    // The fixture stays alive for the whole function, and the connection is opened from it.
    const QSqlDatabase db = fixture.open();
    if (!db.isOpen()) {
        state.SkipWithError("cannot open the initial database");
        return;
    }
    // Its return value is ignored; only the timed calls below decide whether the run is skipped.
    loadEverything(db);  // the schema cache is read once per connection, as at start-up
    // Once SkipWithError is called, Google Benchmark ends the range loop at its next check, so a
    // failed load ends the run after that pass.
    for (auto _ : state)
        if (!loadEverything(db))
            state.SkipWithError("a catalogue failed to load");
    // Both counters are read after the last pass, so they show what that pass loaded; a zero here
    // points to empty reference content rather than a slow load.
    state.counters["chords"] = TChordList::instance()->chords.size();
    state.counters["countries"] = countryList().size();
}
// No fixed iteration count is set, so the library decides how many passes to time.
BENCHMARK(BM_LoadAllCatalogues)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
