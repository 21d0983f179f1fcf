#pragma once
// A session over a fresh copy of the database with the catalogues the syllabus editors show (drums,
// instruments, chords, time signatures, countries) read as the program's start reads them.
#include "records/appsession.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/country.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "support/topicprobe/testtopic.h"

namespace syllabus_test {

struct SyllabusWorld
{
    SyllabusWorld()
    {
        if (!db.ok()) {
            error = db.error();
            return;
        }
        session.attachDatabases();
        TTaskResult result;
        const QSqlDatabase c = db.main();
        QString probeError;
        loaded = probe::createTables(c, &probeError)
                 && TTopicManager::of(session)->load(result, c, 2) && TMidiDrum::loadAll(TMidiDrum::list(), result, c)
                 && TMidiInstrument::loadAll(TMidiInstrument::list(), result, c)
                 && TTimeSigData::instance().readDB(result, c) && TChordList::instance()->load(result, c)
                 && TCountry::load(countryList(), result, c) && session.readSyllabi(true);
        if (loaded)
            TChordList::instance()->translate();
        error = probeError + result.fullText() + session.result().fullText();
    }
    ~SyllabusWorld()
    {
        TChordList::instance()->chords.clear();
        TChordList::instance()->newSymbolNumbers.clear();
        countryList().clear();
        TMidiDrum::clearAll(TMidiDrum::list());
        TMidiInstrument::clearAll(TMidiInstrument::list());
    }
    bool ok() const { return loaded; }
    TSyllabus *syllabus(int number) const { return session.syllabusList()->find(number); }
    QVariant value(const QString &sql) const { return velnor::test::scalar(db.main(), sql); }
    int count(const QString &sql) const { return velnor::test::count(db.main(), sql); }

    velnor::test::SessionDatabase db;
    // Every session made from here on gets a topic manager as its topic directory.
    bool topicsInstalled = (TTopicManager::installInSession(), true);
    TAppSession session;
    bool loaded = false;
    QString error;
};

} // namespace syllabus_test
