/*
 * Swaps in a message hook that appends to a list and puts the earlier hook back on destruction, so
 * nested captures must end in reverse order.
 */
#pragma once

#include "platform/physics/KitMessages.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::physics {

// Collects the physics layer's messages for the length of a test.
class MessageCapture {
public:
    MessageCapture()
    {
        // The lambda writes through this, so the object must stay at one address until the
        // destructor replaces the hook.
        m_previous = setMessageHook([this](MessageLevel level, const std::string& text) {
            messages.emplace_back(level, text);
        });
    }
    ~MessageCapture() { setMessageHook(std::move(m_previous)); }

    int count(MessageLevel level) const
    {
        int n = 0;
        for (auto& m : messages)
            n += m.first == level;
        return n;
    }

    std::vector<std::pair<MessageLevel, std::string>> messages;

private:
    MessageHook m_previous;
};

} // namespace platform::physics
