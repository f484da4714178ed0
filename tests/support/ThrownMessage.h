#pragma once

#include <exception>
#include <functional>
#include <string>

namespace testsupport {

// The message of what the action throws as E, or "no exception" when it
// returns; anything else thrown escapes to the test.
template <typename E = std::exception>
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace testsupport
