#include "runtime/GraphicsSwitch.h"

#include <atomic>
#include <cstdlib>

namespace {

// -1 until the environment has been read or a caller has set it.
std::atomic<int> disabledState{-1};

} // namespace

bool GraphicsSwitch::isGraphicsDisabled()
{
    int state = disabledState.load();
    if (state < 0) {
        const int fromEnvironment = std::getenv(kEnvironmentVariable) != nullptr ? 1 : 0;
        // A caller's setting made meanwhile wins over the environment.
        disabledState.compare_exchange_strong(state, fromEnvironment);
        state = disabledState.load();
    }
    return state == 1;
}

void GraphicsSwitch::setGraphicsDisabled(bool disabled)
{
    disabledState.store(disabled ? 1 : 0);
}
