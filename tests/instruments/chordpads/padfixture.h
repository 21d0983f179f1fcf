#pragma once
// A copy of the built database with the harmony data and the chord catalogue of the process loaded from
// it; both are emptied again when the fixture ends.
#include "support/testdatabase.h"

#include "core/taskresult.h"
#include "records/catalogue/chordlist.h"
#include "generators/harmonydata.h"

#include <QSqlDatabase>
#include <QStringList>

namespace velnor::test {

struct PadContent {
    PadContent()
    {
        if (!database.ok()) {
            error = database.error();
            return;
        }
        connection = database.open();
        QStringList messages;
        loadHarmonyData(THarData::instance(), connection, messages);
        TTaskResult result;
        if (!TChordList::instance()->load(result, connection))
            error = result.fullText();
    }
    ~PadContent()
    {
        THarData::instance().clear();
        TChordList::instance()->chords.clear();
        TChordList::instance()->contexts.clear();
    }
    PadContent(const PadContent &) = delete;
    PadContent &operator=(const PadContent &) = delete;

    TestDatabase database;
    QSqlDatabase connection;
    QString error;
};

} // namespace velnor::test
