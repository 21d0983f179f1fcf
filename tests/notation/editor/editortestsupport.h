#pragma once
// What the editor tests share: the catalogues the editors offer choices from, loaded from a fresh
// database, and a way to give a measure notes.
#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/midiinstrument.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "../notationtestsupport.h"

namespace editortest {

// The time signatures, tonalities, instruments, MIDI programs and drums; the error text.
inline QString loadCatalogues(velnor::test::TestDatabase &db)
{
    if (!db.ok())
        return db.error();
    const QSqlDatabase connection = db.open();
    TTaskResult r;
    TMidiInstrument::clearAll(TMidiInstrument::list());
    TMidiDrum::clearAll(TMidiDrum::list());
    const bool ok = TTimeSigData::instance().readDB(r, connection) && TTonalityData::instance().load(r, connection)
                    && TInstrumentData::instance().load(r, connection)
                    && TMidiInstrument::loadAll(TMidiInstrument::list(), r, connection)
                    && TMidiDrum::loadAll(TMidiDrum::list(), r, connection);
    return ok ? QString() : r.fullText();
}

// Voice 0 of part p, bar b gets the events of the spec ("4C5 4D5 2E5").
inline void fillMeasure(TNotationScore &score, int p, int b, const QString &spec)
{
    score.alignBarsAndParts();
    notationtest::fillVoice(*score.part(p)->measureAt(b)->voice(0), spec);
}

inline int noteCount(const TNotationScore &score)
{
    int n = 0;
    for (int p = 0; p < score.partCount(); ++p)
        for (int m = 0; m < score.part(p)->measureCount(); ++m) {
            const TNotationMeasure *measure = score.part(p)->measureAt(m);
            for (int v = 0; v < measure->voiceCount(); ++v)
                for (int e = 0; e < measure->voiceAt(v)->eventCount(); ++e)
                    if (!measure->voiceAt(v)->event(e)->isRestOrEmpty())
                        ++n;
        }
    return n;
}

} // namespace editortest
