/*
 * One atomic flag holds the option, so threads can set and read it without a lock.
 */
#include "scene/nodes/renderer/RenderObjectOption.h"

#include <atomic>

namespace {
std::atomic<bool> g_renderObjectOption{false};
}

void RenderObjectOption::set(bool on)
{
    g_renderObjectOption = on;
}

bool RenderObjectOption::isOn()
{
    return g_renderObjectOption;
}
