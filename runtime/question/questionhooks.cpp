#include "runtime/question/questionhooks.h"

#include "runtime/question/retrypagemobile.h"
#include "topicsframework/drill.h"
#include "topicsframework/frameworkhooks.h"

namespace questionhooks {

void install()
{
    // The drill-page runner's retry page is the full-screen one.
    frameworkhooks::setRetryPageFactory([](TDrill *drill, bool spaceTaps, QWidget *parent) -> QDialog * {
        return new TRetryPageMobile(drill, spaceTaps, parent);
    });
}

} // namespace questionhooks
