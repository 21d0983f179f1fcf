#pragma once
// Start-up wiring of what the topic framework asks of the question side of the runtime: the retry
// question after a wrong answer ("Do you wish to try again?"), which the drill-page runner shows
// through frameworkhooks. The program calls install() once at start-up.
namespace questionhooks {

void install();

} // namespace questionhooks
