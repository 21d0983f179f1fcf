#include "runtime/question/questionhooks.h"

#include "runtime/question/retryform.h"
#include "topics/framework/drill.h"
#include "topics/framework/frameworkhooks.h"

namespace questionhooks {

void install()
{
    // Drills answered on the space bar must not answer the question with it.
    frameworkhooks::setRetryPrompt(
        [](TDrill *drill, QWidget *parent) { return TRetryForm::askRetry(drill, drill && drill->spaceIsInput, parent); });
}

} // namespace questionhooks
