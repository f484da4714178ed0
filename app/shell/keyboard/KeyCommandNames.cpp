/*
 * Builds one process-wide table of keyboard commands from an installed routine and hands out
 * references into it. The first access calls the routine, checks its commands and parses their
 * default keys; later accesses return the same table. The registry's mutex guards the routine and
 * the building of the table. The table is not replaced once built, so entry addresses can serve as
 * command identities and references stay usable after the lock is released.
 */
#include "app/shell/keyboard/KeyCommandNames.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace {

// The names and standard bindings, in profile order, as the installed
// routine gave them; the key texts are the table's own copies.
struct KeyCommandTable {
    KeyCommandNameTable names;
    std::array<std::string, kKeyCommandCount> keys;
    // Each key pointer refers to the keys entry at the same place. A short string may keep its
    // characters inside the string object, so copying or moving the table would leave these
    // pointers aimed at the old one; it is built and kept on the heap for that reason.
    std::array<KeyCommandDefinition, kKeyCommandCount> definitions{};
};

// "Ctrl+Shift+Alt+KEY", each modifier optional; the key is the text after
// the last "+".
KeyCommandDefinition keyCommandParse(int commandId, const std::string& defaultKey, std::string& key)
{
    KeyCommandDefinition definition{commandId, false, false, false, nullptr};
    std::string_view rest(defaultKey);
    // "Ctrl+Shift+L" loses "Ctrl+", then "Shift+", and "L" remains. Modifiers may come in any
    // order but must match in case. A "+" cannot itself be the key: in "Ctrl++" the second one
    // follows an empty modifier, which throws.
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
        const std::string_view modifier = rest.substr(0, plus);
        if (modifier == "Ctrl")
            definition.ctrl = true;
        else if (modifier == "Shift")
            definition.shift = true;
        else if (modifier == "Alt")
            definition.alt = true;
        else
            throw std::logic_error("unknown modifier in the key " + defaultKey);
        rest.remove_prefix(plus + 1);
    }
    key = rest;
    // Points into the caller's string, which has to stay unchanged and in place as long as the
    // definition is used.
    definition.key = key.c_str();
    return definition;
}

std::string defaultKeyText(const KeyCommandDefinition& definition, const std::string& key)
{
    return std::string(definition.ctrl ? "Ctrl+" : "") + (definition.shift ? "Shift+" : "") +
           (definition.alt ? "Alt+" : "") + key;
}

std::unique_ptr<KeyCommandTable> keyCommandTableOf(const std::vector<KeyCommand>& commands)
{
    auto table = std::make_unique<KeyCommandTable>();
    std::array<bool, kKeyCommandCount> filled{};
    for (const KeyCommand& command : commands) {
        if (!command.name || !command.defaultKey)
            throw std::logic_error("a keyboard command has no name or no key");
        const auto place = static_cast<std::size_t>(command.place);
        // Two commands cannot share a place, so a table that also passes the check for gaps below
        // has exactly kKeyCommandCount commands.
        if (command.place < 0 || place >= kKeyCommandCount || filled[place])
            throw std::logic_error(std::string("the key place of ") + command.name + " is wrong or taken");
        filled[place] = true;
        table->names[place] = command.name;
        table->definitions[place] = keyCommandParse(command.commandId, command.defaultKey, table->keys[place]);
    }
    for (bool taken : filled)
        if (!taken)
            throw std::logic_error("a keyboard profile place has no command");
    // Copying a profile keeps only the first of two equal key presses, so a
    // clash here would take the second command's key away unseen.
    for (std::size_t first = 0; first < kKeyCommandCount; ++first) {
        const KeyCommandDefinition& a = table->definitions[first];
        // Commands without a default key cannot clash, so several may be left without one.
        if (table->keys[first].empty())
            continue;
        for (std::size_t second = first + 1; second < kKeyCommandCount; ++second) {
            const KeyCommandDefinition& b = table->definitions[second];
            // The parsed flags are compared, not the texts, so "Ctrl+Shift+L" and "Shift+Ctrl+L"
            // count as the same key.
            if (a.ctrl == b.ctrl && a.shift == b.shift && a.alt == b.alt && table->keys[first] == table->keys[second])
                throw std::logic_error("the default key " + defaultKeyText(a, table->keys[first]) + " is given to both " +
                                       table->names[first] + " and " + table->names[second]);
        }
    }
    return table;
}

// The installed routine and, from its first read on, the table it gave.
struct KeyCommandRegistry {
    std::mutex mutex;
    KeyCommandRoutine routine = nullptr;
    std::unique_ptr<const KeyCommandTable> table;
};

KeyCommandRegistry& keyCommandRegistry()
{
    static KeyCommandRegistry registry;
    return registry;
}

const KeyCommandTable& keyCommandTable()
{
    KeyCommandRegistry& registry = keyCommandRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    if (!registry.table) {
        if (!registry.routine)
            throw std::logic_error("no keyboard commands are installed (setKeyCommandRoutine)");
        // The routine runs with the mutex held, so it must not call the functions here that lock
        // it again. If the checks throw, table stays null and the next access tries again.
        registry.table = keyCommandTableOf(registry.routine());
    }
    return *registry.table;
}

} // namespace

void checkKeyCommands(const std::vector<KeyCommand>& commands)
{
    // The finished table is dropped at once; only the exceptions matter.
    keyCommandTableOf(commands);
}

void setKeyCommandRoutine(KeyCommandRoutine routine)
{
    KeyCommandRegistry& registry = keyCommandRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // Tested before the table, so installing the same routine again stays harmless even after the
    // first read.
    if (routine == registry.routine)
        return;
    // Bindings hold the addresses of the names read: they cannot change.
    if (registry.table)
        throw std::logic_error("the keyboard commands were read already from another routine");
    registry.routine = routine;
}

const KeyCommandNameTable& keyCommandNames()
{
    return keyCommandTable().names;
}

std::size_t keyCommandIndex(const std::string& entry)
{
    // Works only for an element of the table itself; an equal string stored elsewhere gives no
    // usable index.
    return static_cast<std::size_t>(&entry - keyCommandNames().data());
}

const KeyCommandDefinition& keyCommandDefinition(std::size_t index)
{
    return keyCommandTable().definitions[index];
}
