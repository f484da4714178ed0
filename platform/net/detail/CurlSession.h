#pragma once

namespace platform::net::detail {

// libcurl's process-wide set-up, done once before the first use on any
// thread; it stays until the process ends.
void ensureCurlInitialised();

} // namespace platform::net::detail
