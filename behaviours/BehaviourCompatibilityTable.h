#pragma once

#include "base/core/containers/SearchableMap.h"

#include <string>
#include <vector>

// Which behaviours may be offered for each character type, with a
// description of each for the user, read from a comma-separated file: a
// header line whose cells from the third on name character types (a type
// name followed by legacySuffix holds the type's legacy behaviours), then
// one line per behaviour (name, description, then "X" under each type it
// suits).
class BehaviourCompatibilityTable {
public:
    using Names = std::vector<std::string>;

    static constexpr const char* kLegacySuffix = "_legacy";
    static constexpr const char* kCompatibleMark = "X";

    BehaviourCompatibilityTable() = default;
    BehaviourCompatibilityTable(const BehaviourCompatibilityTable&) = delete;
    BehaviourCompatibilityTable& operator=(const BehaviourCompatibilityTable&) = delete;

    // Replaces the contents from the file. Lines end at a line feed (a
    // carriage return before it is dropped, as for a table written on
    // Windows); empty lines are dropped, behaviour lines with fewer than
    // three cells skipped, and with onlyExistingBehaviours so are the
    // behaviours the file project has no import of ("BehaviourImport", else
    // "StateImport"). A file that cannot be read throws the IOException that
    // names it, before anything is emptied.
    void load(const std::string& path, bool onlyExistingBehaviours);

    // The lists of the key (a character type name, or one followed by
    // legacySuffix), or null when the table does not have it.
    const Names* findNames(const std::string& key) const;
    const Names* findDescriptions(const std::string& key) const;

private:
    SearchableMap<Names> m_names;
    SearchableMap<Names> m_descriptions;
};
