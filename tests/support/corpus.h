#pragma once
// The external test files (MusicXML suite and schemas, MIDI files made by other programs) lie beside the
// source tree, never in it; tests that read them skip when they are absent.
#include <QString>

namespace velnor::test {

// The corpus folder ($VELNOR_CORPUS, else ../shared/corpus beside the source tree or the machine's
// /work/shared/corpus); empty when absent.
QString corpusRoot();
// The message a test skips with when the corpus is absent.
QString corpusAbsentMessage();

} // namespace velnor::test
