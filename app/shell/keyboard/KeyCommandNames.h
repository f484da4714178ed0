#pragma once

#include "app/shell/keyboard/KeyCommand.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The commands that keyboard profiles bind, in the order every profile keeps
// its bindings, each at the place the program gives it.
inline constexpr std::size_t kKeyCommandCount = 54;
using KeyCommandNameTable = std::array<std::string, kKeyCommandCount>;

// Where the commands come from: a routine the program installs before its
// first keyboard profile (kestrova's main frame installs its command
// table's keys). It is read once, at the first use of the commands below,
// and what it gave stays for the process. Installing the same routine again
// does nothing; installing another one after that first read throws
// std::logic_error, as does that read with no routine installed or with a
// place that is wrong, taken twice or left empty, or with one default key
// given to two commands.
using KeyCommandRoutine = std::vector<KeyCommand> (*)();
void setKeyCommandRoutine(KeyCommandRoutine routine);

// The checks of that first read on a table of commands, without installing
// it: throws std::logic_error naming what is wrong (for a clash, the key and
// both commands).
void checkKeyCommands(const std::vector<KeyCommand>& commands);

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
