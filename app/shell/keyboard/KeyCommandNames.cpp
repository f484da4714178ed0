#include "app/shell/keyboard/KeyCommandNames.h"

#include "app/shell/frame/MainCommandMap.h"

#include <stdexcept>
#include <string_view>

namespace {

// The names and standard bindings, in profile order, read from the keys of
// the command table's rows.
struct KeyCommandTable {
    KeyCommandNameTable names;
    std::array<KeyCommandDefinition, kKeyCommandCount> definitions{};
};

// "Ctrl+Shift+Alt+KEY", each modifier optional; the key is the text after
// the last "+", kept in the row's own text.
KeyCommandDefinition keyCommandParse(int commandId, const char* defaultKey)
{
    KeyCommandDefinition definition{commandId, false, false, false, defaultKey};
    std::string_view rest(defaultKey);
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
        const std::string_view modifier = rest.substr(0, plus);
        if (modifier == "Ctrl")
            definition.ctrl = true;
        else if (modifier == "Shift")
            definition.shift = true;
        else if (modifier == "Alt")
            definition.alt = true;
        else
            throw std::logic_error("unknown modifier in the key " + std::string(defaultKey));
        rest.remove_prefix(plus + 1);
    }
    definition.key = rest.data();
    return definition;
}

const KeyCommandTable& keyCommandTable()
{
    static const KeyCommandTable kTable = [] {
        KeyCommandTable table;
        std::array<bool, kKeyCommandCount> filled{};
        for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
            for (const MainCommandRow& row : *list) {
                if (!row.key.name)
                    continue;
                const auto place = static_cast<std::size_t>(row.key.place);
                if (row.key.place < 0 || place >= kKeyCommandCount || filled[place])
                    throw std::logic_error(std::string("the key place of ") + row.key.name + " is wrong or taken");
                filled[place] = true;
                table.names[place] = row.key.name;
                table.definitions[place] = keyCommandParse(row.first, row.key.defaultKey);
            }
        for (bool taken : filled)
            if (!taken)
                throw std::logic_error("a keyboard profile place has no command");
        return table;
    }();
    return kTable;
}

} // namespace

const KeyCommandNameTable& keyCommandNames()
{
    return keyCommandTable().names;
}

std::size_t keyCommandIndex(const std::string& entry)
{
    return static_cast<std::size_t>(&entry - keyCommandNames().data());
}

const KeyCommandDefinition& keyCommandDefinition(std::size_t index)
{
    return keyCommandTable().definitions[index];
}
