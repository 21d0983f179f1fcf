/*
 * Registers the drill's metatypes whenever an assessor is constructed; the dummy assessor's
 * assess() sets a general-error result and returns what set() returns.
 */
#include "topicsframework/drillassessor.h"

#include "topicsframework/drill.h"

TDrillAssessor::TDrillAssessor()
{
    TDrill::registerMetaTypes();
}

TDrillAssessor::~TDrillAssessor() = default;

bool TDrillDummyAssessor::assess(const TDrillUserAnswer &, TDrillFeedback &, TTaskResult &result)
{
    return result.set(QCoreApplication::translate("TDrillAssessor", "Assessment not implemented"),
                      TTaskResult::etGeneralError);
}
