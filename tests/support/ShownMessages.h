#pragma once

#include "platform/os/MessageHook.h"

#include <string>
#include <vector>

// Records the messages shown through platform::os::showMessage while it
// lives, and puts the hook it replaced back afterwards.
class ShownMessages {
public:
    struct Shown {
        std::string caption;
        std::string text;
        platform::os::MessageIcon icon;
    };

    ShownMessages()
        : m_previous(platform::os::setMessageHook(
              [this](const std::string& caption, const std::string& text, platform::os::MessageIcon icon) {
                  shown.push_back({caption, text, icon});
              }))
    {
    }
    ~ShownMessages() { platform::os::setMessageHook(m_previous); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    std::vector<Shown> shown;

private:
    platform::os::MessageHook m_previous;
};
