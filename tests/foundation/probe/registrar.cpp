#include "probe/registry.h"

namespace {
// Nothing refers to this object; only whole-archive linking keeps it.
struct ProbeRegistrar {
    ProbeRegistrar() { probeRegistry().append(QStringLiteral("probe-topic")); }
} s_probeRegistrar;
} // namespace
