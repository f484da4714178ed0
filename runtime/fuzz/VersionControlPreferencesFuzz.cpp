// Fuzz entry point of the version-control preferences reader: any bytes
// either load or raise the reader's own errors, what loads holds known
// values only, and it reads back unchanged from what it writes.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "runtime/VersionControlManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool known(int value)
{
    return value >= 0 && value <= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    VersionControlManager manager;
    try {
        manager.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    if (!known(manager.getSystem()))
        std::abort();
    for (int operation = 0; operation < VersionControlManager::OPERATION_COUNT; ++operation)
        if (!known(manager.getAction(static_cast<VersionControlManager::Operation>(operation))))
            std::abort();

    std::string written;
    manager.saveToString(written, true);
    VersionControlManager again;
    again.loadFromString(written);
    if (again.getSystem() != manager.getSystem())
        std::abort();
    for (int operation = 0; operation < VersionControlManager::OPERATION_COUNT; ++operation) {
        const auto op = static_cast<VersionControlManager::Operation>(operation);
        if (again.getAction(op) != manager.getAction(op))
            std::abort();
    }
    return 0;
}
