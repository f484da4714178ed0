#pragma once

#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/KeyMappingManager.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace keymappingtest {

// The program's keyboard commands, the command table's keys, installed as
// the main frame installs them, for a test that makes keyboard profiles
// without a frame: a fixture holds one ahead of its managers.
struct ProgramKeyCommands {
    ProgramKeyCommands() { setKeyCommandRoutine(&MainCommandMap::keyCommands); }
};

// Answers the message boxes shown while it lives and keeps their texts.
class ShownMessages {
public:
    ShownMessages()
    {
        m_previous = platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            captions.push_back(request.caption);
            texts.push_back(request.text);
            return platform::ui::MessageAnswer::Ok;
        });
    }
    ~ShownMessages() { platform::ui::setMessageHook(m_previous); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    std::vector<std::string> captions;
    std::vector<std::string> texts;

private:
    platform::ui::MessageHook m_previous;
};

inline const std::string& command(const std::string& name)
{
    const std::string* entry = KeyMappingManager::findCommand(name);
    if (!entry)
        throw std::invalid_argument("no command " + name);
    return *entry;
}

inline KeyPressInfo keyPress(bool ctrl, bool shift, bool alt, const std::string& key)
{
    KeyPressInfo press;
    press.ctrl = ctrl;
    press.shift = shift;
    press.alt = alt;
    press.key = key;
    return press;
}

// "Ctrl+Shift+L" style text of a profile's binding of a command.
inline std::string bindingText(KeyMappingManager& manager, const std::string& profile, const std::string& name)
{
    std::string text;
    return KeyMapping::getKeyText(manager.getProfile(profile).getBinding(&command(name)), text);
}

inline std::vector<std::string> profileNames(const KeyMappingManager& manager)
{
    std::vector<std::string> names;
    for (const auto& entry : manager.getProfiles())
        names.push_back(entry.first);
    return names;
}

} // namespace keymappingtest
