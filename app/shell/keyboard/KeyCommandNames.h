#pragma once

#include <array>
#include <cstddef>
#include <string>

// The commands that keyboard profiles bind, in the order every profile keeps
// its bindings: the keys of the command table's rows (MainCommandMap), each
// at the place its row names.
inline constexpr std::size_t kKeyCommandCount = 54;
using KeyCommandNameTable = std::array<std::string, kKeyCommandCount>;

// The process-wide table of command names. A binding names its command by
// the address of an entry here, never by a copy of the text.
const KeyCommandNameTable& keyCommandNames();

// A command's place in keyCommandNames (its address minus the table's).
std::size_t keyCommandIndex(const std::string& entry);

// What the program defines for each command: its command id and its binding
// in the built-in profile.
struct KeyCommandDefinition {
    int commandId;
    bool ctrl;
    bool shift;
    bool alt;
    const char* key;
};
const KeyCommandDefinition& keyCommandDefinition(std::size_t index);
