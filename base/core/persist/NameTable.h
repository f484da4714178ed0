#pragma once

#include "base/core/containers/SearchableMap.h"

#include <cstddef>
#include <string>
#include <vector>

// The numbered names of one behaviour file, which may store a name as its
// number. A table is the current one from its construction to its
// destruction; tables nest, the newest being current. Its text form is a
// block of a 32-bit little-endian count and that many zero-terminated names,
// written as ByteBlockText.
class NameTable {
public:
    // source names the file whose names the table holds, for the messages;
    // empty for a text without file.
    explicit NameTable(std::string source = {});
    ~NameTable();
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The newest table that still exists, or null.
    static NameTable* getCurrent();

    // Replaces the names by those of the text form. A text that does not
    // decode, or whose count or names run past the decoded block, is
    // refused with a QXException naming the source; the table is then
    // unchanged.
    void fillFromText(const std::string& text);
    // The text form of the names in number order.
    std::string toText() const;

    // Gives the name the next number unless it has one.
    void record(const std::string& name);
    // The name of that number; a number outside the table is an error of
    // the file: QXException naming the source.
    const std::string& getName(int number) const;
    // The first number of the name; NotFoundException when it has none.
    int getNumber(const std::string& name) const;

    std::size_t size() const { return m_names.size(); }
    const std::string& getSource() const { return m_source; }

private:
    std::string describeSource() const;

    std::vector<std::string> m_names;
    SearchableMap<int> m_numbers;
    std::string m_source;
};
