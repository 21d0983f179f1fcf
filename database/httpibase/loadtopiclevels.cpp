#include "database/httpibase/driver.h"

#include "database/topiclevelbatch.h"

namespace THttpIBase {

TTaskResult Driver::loadTopicLevels(TTopicLevelBatch *batch)
{
    QDomDocument reply;
    const TTaskResult outcome = loadTopicLevels(batch->levelNumbers(), batch->tableNames(), reply);
    // The reply is kept whatever the outcome: the caller reads what arrived.
    batch->setReply(reply);
    return outcome;
}

} // namespace THttpIBase
