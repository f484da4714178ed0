/*
 * Keeps a two-way mapping between names and numbers, where a name's number is its index in the
 * list. A table can be filled from encoded text or grown by record, and toText writes the form
 * fillFromText reads. Each table also registers itself while it lives, and getCurrent gives the
 * newest one still alive.
 */
#include "base/core/persist/NameTable.h"

#include "base/core/persist/ByteBlockText.h"
#include "base/core/errors/QXException.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

std::mutex stackLock;
// Holds plain pointers it does not own; callers take stackLock first.
std::vector<NameTable*>& currentTables()
{
    static std::vector<NameTable*> tables;
    return tables;
}

constexpr std::size_t kCountBytes = 4;

} // namespace

NameTable::NameTable(std::string source) : m_source(std::move(source))
{
    std::lock_guard<std::mutex> guard(stackLock);
    currentTables().push_back(this);
}

NameTable::~NameTable()
{
    std::lock_guard<std::mutex> guard(stackLock);
    auto& tables = currentTables();
    // Tables end in the reverse order of their making; the search only
    // guards against one that outlives a newer one.
    auto found = std::find(tables.rbegin(), tables.rend(), this);
    // A reverse iterator's base() points one element further on, so stepping once before
    // converting lands on the found table itself.
    if (found != tables.rend())
        tables.erase(std::next(found).base());
}

NameTable* NameTable::getCurrent()
{
    std::lock_guard<std::mutex> guard(stackLock);
    return currentTables().empty() ? nullptr : currentTables().back();
}

std::string NameTable::describeSource() const
{
    return m_source.empty() ? std::string() : " of '" + m_source + "'";
}

void NameTable::fillFromText(const std::string& text)
{
    const auto malformed = [this](const std::string& why) {
        return QXException("The name table" + describeSource() + " is malformed: " + why + ".");
    };
    std::string block;
    if (!ByteBlockText::decode(text, block))
        throw malformed("its text is not in the table's encoding");
    if (block.size() < kCountBytes)
        throw malformed("its block is too short for the count");
    std::uint32_t count = 0;
    // The count is stored lowest byte first: bytes 44, 1, 0, 0 give 44 + 256 = 300.
    for (std::size_t i = 0; i < kCountBytes; ++i)
        count |= static_cast<std::uint32_t>(static_cast<unsigned char>(block[i])) << (8 * i);
    std::vector<std::string> names;
    std::size_t at = kCountBytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each name runs up to its zero byte. For "ab" directly after the count, at is 4, end is 6
        // and the next name starts at 7.
        const std::size_t end = block.find('\0', at);
        if (end == std::string::npos)
            throw malformed("it holds " + std::to_string(count) + " names, but its block ends within name " +
                            std::to_string(i));
        names.push_back(block.substr(at, end - at));
        at = end + 1;
    }
    // The old contents go only after the whole block has been read, so malformed text leaves the
    // table unchanged.
    m_names.clear();
    m_numbers.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        m_numbers.add(names[i], static_cast<int>(i), false);
    m_names = std::move(names);
}

std::string NameTable::toText() const
{
    std::string block;
    const auto count = static_cast<std::uint32_t>(m_names.size());
    for (std::size_t i = 0; i < kCountBytes; ++i)
        block += static_cast<char>((count >> (8 * i)) & 0xffu);
    for (const std::string& name : m_names) {
        block += name;
        block += '\0';
    }
    return ByteBlockText::encode(block);
}

void NameTable::record(const std::string& name)
{
    // The size before the append is the new name's index: with three names held, the fourth gets
    // number 3.
    if (m_numbers.add(name, static_cast<int>(m_names.size()), false))
        m_names.push_back(name);
}

const std::string& NameTable::getName(int number) const
{
    // The negative test comes first, since the cast would turn -1 into a huge index.
    if (number < 0 || static_cast<std::size_t>(number) >= m_names.size())
        throw QXException("Name number " + std::to_string(number) + " is outside the name table" + describeSource() +
                          ", which holds " + std::to_string(m_names.size()) + " names.");
    return m_names[static_cast<std::size_t>(number)];
}

int NameTable::getNumber(const std::string& name) const
{
    const int* number = m_numbers.find(name);
    if (!number)
        throw NotFoundException("Name", name);
    return *number;
}
