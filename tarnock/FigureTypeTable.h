#pragma once

#include "tarnock/TFigureType.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Thrown when a type is added to a full table; the message is the one shown
// to the user.
class FigureTypeTableFull : public std::runtime_error {
public:
    FigureTypeTableFull() : std::runtime_error("you cannot add any more figure types") {}
};

// Fills `type` with the built-in "Stickman".
void CreateStickmanType(TFigureType& type);

// The program-wide figure types: entry 0 is the figure builder's working type
// (never placed in a frame), entry 1 the built-in "Stickman", entries 2 and
// up the user's types in the order they were added. Every entry from 1 on has
// the name the figure-type list shows.
class FigureTypeTable {
public:
    static constexpr int kMaxCount = 254;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr const char* kStickmanName = "Stickman";

    // Entries 0 and 1, as at start-up; entry 0 is empty until the builder
    // sets it up.
    FigureTypeTable();

    int Count() const { return static_cast<int>(m_types.size()); }
    const TFigureType& operator[](int index) const { return m_types.at(static_cast<std::size_t>(index)); }
    TFigureType& operator[](int index) { return m_types.at(static_cast<std::size_t>(index)); }
    // The name of entry `index` (1 and up); entry 0 has none.
    const std::string& Name(int index) const { return m_names.at(static_cast<std::size_t>(index)); }

    // Appends a user type and returns its index. Throws FigureTypeTableFull at
    // 254 entries. A name longer than 255 bytes is cut at a UTF-8 character
    // boundary so that it can always be stored.
    int Add(const TFigureType& type, std::string_view name);
    // The index of the entry from 1 on with exactly this name, or -1.
    int IndexOfName(std::string_view name) const;
    // Frees every user type: the table keeps entries 0 and 1.
    void RemoveUserTypes();

    // Appends without the user-facing limit; for readers that restore a
    // stored table (which may hold up to 255 entries).
    void AppendStored(const TFigureType& type, std::string name);

    bool operator==(const FigureTypeTable&) const = default;

private:
    std::vector<TFigureType> m_types;
    std::vector<std::string> m_names;
};

// `name` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence.
std::string CutAtCharacterBoundary(std::string_view name, std::size_t maxBytes);
