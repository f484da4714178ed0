// Fuzz entry point of the keyboard profiles reader: any bytes either load or
// raise the reader's own errors; what loads keeps the standard profile and a
// current profile, and what it writes reads back the same.
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/KeyMappingManager.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool sameProfiles(const KeyMappingManager& a, const KeyMappingManager& b)
{
    // An empty current name is written as the standard profile's, even when
    // a profile of that empty name was current.
    const std::string& current = a.getCurrentProfileName();
    const std::string expectedCurrent = current.empty() ? KeyMappingManager::kStandardProfileName : current;
    if (expectedCurrent != b.getCurrentProfileName() || a.getProfiles().size() != b.getProfiles().size())
        return false;
    for (const auto& [name, profile] : a.getProfiles()) {
        const KeyMapping* other = b.getProfiles().find(name);
        if (!other || other->getBindings().size() != profile.getBindings().size())
            return false;
        for (std::size_t i = 0; i < profile.getBindings().size(); ++i) {
            const KeyPressInfo& x = profile.getBindings()[i];
            const KeyPressInfo& y = other->getBindings()[i];
            if (x.command != y.command || !x.sameKeyPress(y))
                return false;
        }
    }
    return a.getAcceleratorTable().entries().size() == b.getAcceleratorTable().entries().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Skipped profiles are reported in message boxes; nobody is there to read them.
    static const platform::ui::MessageHook kQuiet = [] {
        platform::ui::setMessageHook([](const platform::ui::MessageRequest&) { return platform::ui::MessageAnswer::Ok; });
        return platform::ui::MessageHook();
    }();
    (void)kQuiet;
    // The profiles bind the program's commands, as its main frame installs them.
    setKeyCommandRoutine(&MainCommandMap::keyCommands);

    const std::string text(reinterpret_cast<const char*>(data), size);
    KeyMappingManager manager;
    try {
        manager.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    if (!manager.getProfiles().find(KeyMappingManager::kStandardProfileName) ||
        !manager.getProfiles().find(manager.getCurrentProfileName()))
        std::abort();

    std::string written;
    try {
        manager.saveToString(written, true);
    } catch (const QXException&) {
        return 0; // text the format cannot carry is refused when writing
    }
    KeyMappingManager again;
    try {
        again.loadFromString(written);
    } catch (...) {
        std::abort();
    }
    if (!sameProfiles(manager, again))
        std::abort();
    return 0;
}
