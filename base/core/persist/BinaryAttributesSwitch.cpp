/*
 * Keeps one process-wide flag, atomic so that threads may read and set it concurrently.
 */
#include "base/core/persist/BinaryAttributesSwitch.h"

#include <atomic>

namespace {
std::atomic<bool> g_saveBinaryAttributes{true};
}

bool BinaryAttributesSwitch::isOn()
{
    return g_saveBinaryAttributes;
}

void BinaryAttributesSwitch::set(bool on)
{
    g_saveBinaryAttributes = on;
}
