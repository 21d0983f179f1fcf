#pragma once
// The cadence topic's test classes share the harmony topics' test base and what the drills read at
// start-up.
#include "../harmonytopictest.h"
#include "support/dbtestutil.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topics/harmony/cadences/caddrill.h"
#include "topics/harmony/cadences/cadlevel.h"

class CadenceTestBase : public harmonytest::TopicTest<TMCadLevel, TMCadDrill>
{
protected:
    CadenceTestBase() : TopicTest(137, QStringLiteral("M_CAD")) {}

    // The database and what the drills read at start-up (topics, time signatures, keys, the cadence
    // files); called by each class's initTestCase.
    void openContent()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, manager.load(result, db, 2));
        VERIFY_OK(result, TTimeSigData::instance().readDB(result, db) && TTonalityData::instance().load(result, db));
        VERIFY_OK(result, TCadenceMidiFileList::instance().load(result, db));
    }

    static bool generateInMode(TMCadDrill *drill, int mode, QString *error)
    {
        return generateWith(drill, &TMCadDrill::playMode, mode, error);
    }
};
