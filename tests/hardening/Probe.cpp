// Registers the hardening tests' component.
#include "Probe.h"

namespace hardening_tests {
ENGINE_REGISTER(HardeningProbe);
}  // namespace hardening_tests
