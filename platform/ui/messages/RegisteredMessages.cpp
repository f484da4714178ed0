/*
 * Hands out message numbers from one table, counting up from the start of the range. Lookup and
 * insertion share one lock, so threads racing to register a name get the same number.
 */
#include "platform/ui/messages/RegisteredMessages.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

struct RegisteredMessageTable {
    std::mutex lock;
    std::map<std::string, unsigned, std::less<>> numbers;
};

RegisteredMessageTable& registeredMessageTable()
{
    static RegisteredMessageTable table;
    return table;
}

} // namespace

unsigned RegisteredMessages::registerName(std::string_view name)
{
    if (name.empty())
        throw std::invalid_argument("a registered message needs a name");
    RegisteredMessageTable& table = registeredMessageTable();
    const std::lock_guard<std::mutex> held(table.lock);
    if (const auto found = table.numbers.find(name); found != table.numbers.end())
        return found->second;
    // Entries are never removed, so the size is the next free offset: after two names comes
    // 0xC002.
    const unsigned next = kFirstNumber + static_cast<unsigned>(table.numbers.size());
    if (next > kLastNumber)
        throw std::length_error("no message number left for \"" + std::string(name) + "\"");
    table.numbers.emplace(std::string(name), next);
    return next;
}

} // namespace platform::ui
