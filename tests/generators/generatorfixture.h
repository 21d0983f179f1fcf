#pragma once
// A fresh copy of the built database with the music reference data the generators read loaded from it:
// time signatures and tonalities first, then melody data, rhythm fragments, melodic intervals and the
// harmony data. Everything loaded is cleared again when the fixture ends.
#include "tests/support/testdatabase.h"

#include "core/taskresult.h"
#include "generators/harmonydata.h"
#include "generators/melodicinterval.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include <QSqlDatabase>
#include <QStringList>

namespace velnor::test {

struct GeneratorContent {
    GeneratorContent()
    {
        if (!database.ok()) {
            error = database.error();
            return;
        }
        connection = database.open();
        TTaskResult result;
        if (!TTimeSigData::instance().readDB(result, connection) || !TTonalityData::instance().load(result, connection)) {
            error = result.fullText();
            return;
        }
        int rows = 0;
        melodyErrors = loadMelodyData(connection, rows);
        if (!loadRhythmFragments(rhythmFragments(), result, connection))
            error = result.fullText();
        int intervalRows = 0;
        intervalCheck = loadMelodyIntervals(melodyIntervals(), connection, intervalRows);
        loadHarmonyData(THarData::instance(), connection, harmonyMessages);
    }
    ~GeneratorContent()
    {
        THarData::instance().clear();
        melodyIntervals().clear();
        rhythmFragments().clear();
        melodyRhythms().clear();
        melodyNoteSets().clear();
        TTimeSigData::instance().clear();
        TTonalityData::instance().clear();
    }
    GeneratorContent(const GeneratorContent &) = delete;
    GeneratorContent &operator=(const GeneratorContent &) = delete;

    bool ok() const { return error.isEmpty(); }

    TestDatabase database;
    QSqlDatabase connection;
    QString error;
    QStringList melodyErrors;
    QString intervalCheck;
    QStringList harmonyMessages;
};

} // namespace velnor::test
