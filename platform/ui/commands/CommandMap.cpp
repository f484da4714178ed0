/*
 * Keeps commands and their update handlers in two separate tables and answers an id from the first
 * entry whose range covers it. Single ids are stored as ranges of one, so all additions pass the
 * same check. The lookups report by their result whether an entry was found, which lets a caller
 * try another target.
 */
#include "platform/ui/commands/CommandMap.h"

#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

void checkCommandMapRange(int first, int last, bool hasCall)
{
    // Both ends are inclusive, so first may equal last.
    if (first < CommandMap::kFirstCommandId || last > CommandMap::kLastCommandId || first > last)
        throw std::invalid_argument("command map: ids " + std::to_string(first) + " to " + std::to_string(last) +
                                    " are not a range of 16-bit command ids");
    if (!hasCall)
        throw std::invalid_argument("command map: an entry for id " + std::to_string(first) + " has no handler");
}

template <class Entries>
auto* findCommandMapEntry(Entries& entries, int id)
{
    for (auto& entry : entries)
        if (id >= entry.first && id <= entry.last)
            return &entry;
    // The cast gives both returns the same pointer type, const for a const table. The front() call
    // is not evaluated, so an empty table is fine.
    return static_cast<decltype(&entries.front())>(nullptr);
}

} // namespace

void CommandMap::addCommand(int id, Handler handler)
{
    addCommandRange(id, id, std::move(handler));
}

void CommandMap::addCommandRange(int first, int last, Handler handler)
{
    // The check comes before the push, so a refused entry leaves the table as it was.
    checkCommandMapRange(first, last, static_cast<bool>(handler));
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandMap::addUpdate(int id, UpdateHandler handler)
{
    addUpdateRange(id, id, std::move(handler));
}

void CommandMap::addUpdateRange(int first, int last, UpdateHandler handler)
{
    checkCommandMapRange(first, last, static_cast<bool>(handler));
    m_updates.push_back({first, last, std::move(handler)});
}

// With 10 to 20 added before a single 15, id 15 runs the range's handler. True means a handler
// ran, not that it achieved anything.
bool CommandMap::onCommand(int id)
{
    auto* entry = findCommandMapEntry(m_commands, id);
    if (!entry)
        return false;
    // The handler may change the map (a menu rebuilt); run a copy.
    const Handler call = entry->call;
    call(id);
    return true;
}

bool CommandMap::onUpdateCommand(int id, CommandUpdate& update)
{
    auto* entry = findCommandMapEntry(m_updates, id);
    if (!entry)
        return false;
    // Copied for the same reason as in onCommand: an entry added by the handler could move the
    // table's storage.
    const UpdateHandler call = entry->call;
    call(id, update);
    return true;
}

bool CommandMap::hasCommand(int id) const
{
    return findCommandMapEntry(m_commands, id) != nullptr;
}

bool CommandMap::hasUpdate(int id) const
{
    return findCommandMapEntry(m_updates, id) != nullptr;
}

} // namespace platform::ui
