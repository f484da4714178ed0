#pragma once

#include <string>
#include <utility>
#include <vector>

// Text written by an older release is rewritten in the current vocabulary
// before it is parsed: each table is an ordered list of (old, new) texts,
// found by name among the current project's imports of type "XML".
using SymbolTranslation = std::pair<std::string, std::string>;
using SymbolTranslations = std::vector<SymbolTranslation>;

// The pairs of the table registered under the key. A table that cannot be
// found or read, or that repeats a text, gives the pairs read so far and a
// line in the run log and on the console; loading goes on with fewer pairs.
SymbolTranslations loadSymbolTranslations(const std::string& key);

// Appends the pairs of a table's text: lines at LF (CR LF counts as LF), each
// line two non-empty texts separated by a comma; other lines are ignored.
// Throws DuplicateNameException when an old or a new text repeats; the pairs
// before it stay appended.
void parseSymbolTranslations(const std::string& text, SymbolTranslations& pairs);

// Replaces, pair by pair in order, every occurrence of the old text anywhere
// in the text. True when anything was replaced.
bool applySymbolTranslations(const SymbolTranslations& pairs, std::string& text);
