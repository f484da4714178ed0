#include "events/ApplicationMode.h"

#include <atomic>

namespace {

std::atomic<ApplicationMode*> current{nullptr};

} // namespace

ApplicationMode* ApplicationMode::getCurrent()
{
    return current.load();
}

void ApplicationMode::setCurrent(ApplicationMode* mode)
{
    current.store(mode);
}
