/*
 * Defines the two process-wide atomic flags, both clear at start.
 */
#include "runtime/EvolveEngineFlags.h"

std::atomic<bool> EvolveEngineFlags::running{false};
std::atomic<bool> EvolveEngineFlags::stopRequested{false};
