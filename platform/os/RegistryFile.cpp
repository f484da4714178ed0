/*
 * Turns a hive's text into keys and values and back, and looks both up without regard to ASCII
 * case. parse walks the bytes line by line, takes each line apart with a LineReader and stores
 * keys through addKey; format writes the same grammar from the stored entries, in the order they
 * were added. Keys live in a vector, while a map from lower-cased path to vector position and a
 * set of lower-cased parent paths answer lookups, so the three must change together. Values have
 * no index and are searched in order.
 */
#include "platform/os/RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform::os {

namespace {

// parse demands this exact text as the whole first line, so changing it makes files already
// written unreadable.
const std::string_view kHeader = "kestrova registry 1";

// Bytes outside A to Z, among them those of multi-byte UTF-8 characters, pass unchanged, whatever
// the locale.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string quote(std::string_view text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, a byte such as 0xc3 would be negative, pass for a control byte and
        // index kDigits below its start.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // A newline in the data must be escaped, because parse splits lines before it looks at
            // quotes. The reader takes exactly two digits, so 0x0a becomes \x0a with its leading
            // zero.
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

const char* kindWord(RegistryValueKind kind)
{
    switch (kind) {
    case RegistryValueKind::String: return "string";
    case RegistryValueKind::ExpandString: return "expand";
    case RegistryValueKind::Dword: return "dword";
    }
    return "string";
}

// Reads the words, quoted texts and numbers of one line.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool atEnd()
    {
        skipSpaces();
        return m_at == m_line.size();
    }

    // Only a space ends a word, so a quote that follows directly belongs to it: key"A" is one
    // word, which parse refuses as unknown.
    std::string_view word()
    {
        skipSpaces();
        size_t start = m_at;
        while (m_at < m_line.size() && m_line[m_at] != ' ')
            ++m_at;
        return m_line.substr(start, m_at - start);
    }

    // Decodes into out and stops just past the closing quote. On failure out may hold the part
    // decoded so far, and the reader stays where the trouble was.
    bool quoted(std::string& out, std::string& problem)
    {
        skipSpaces();
        out.clear();
        if (m_at == m_line.size() || m_line[m_at] != '"') {
            problem = "a quoted text is expected";
            return false;
        }
        ++m_at;
        while (m_at < m_line.size()) {
            char c = m_line[m_at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash that ends the line has nothing to escape, so the text counts as not
            // closed.
            if (m_at == m_line.size())
                break;
            char escaped = m_line[m_at++];
            if (escaped == '\\' || escaped == '"') {
                // The length is tested before either digit is read. For \x41 the digits give 4 *
                // 16 + 1 = 65, the letter A.
                out += escaped;
            } else if (escaped == 'x' && m_at + 2 <= m_line.size() && hexDigit(m_line[m_at]) >= 0
                       && hexDigit(m_line[m_at + 1]) >= 0) {
                out += static_cast<char>(hexDigit(m_line[m_at]) * 16 + hexDigit(m_line[m_at + 1]));
                m_at += 2;
            } else {
                problem = "unknown escape in a quoted text";
                return false;
            }
        }
        problem = "a quoted text is not closed";
        return false;
    }

private:
    void skipSpaces()
    {
        while (m_at < m_line.size() && m_line[m_at] == ' ')
            ++m_at;
    }

    std::string_view m_line;
    size_t m_at = 0;
};

// Exactly eight digits are taken, so the value fits 32 bits. The lowest byte is stored first:
// 0x0000002a becomes the bytes 2a 00 00 00. On failure data is left alone.
bool parseDword(std::string_view text, std::string& data)
{
    if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    unsigned long value = 0;
    for (char c : text.substr(2)) {
        int digit = hexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    data.clear();
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((value >> (8 * i)) & 0xff);
    return true;
}

std::string formatDword(const std::string& data)
{
    unsigned long value = 0;
    // Runs from the highest byte down to index 0; the test comes before the decrement, as an
    // unsigned index cannot go below zero. Short data reads as if padded with zeros: the bytes 2a
    // 01 give 1 * 256 + 42 = 298, written 0x0000012a.
    for (size_t i = std::min<size_t>(data.size(), 4); i-- > 0;)
        value = value * 256 + static_cast<unsigned char>(data[i]);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", value);
    return text;
}

} // namespace

bool RegistryFile::sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool RegistryFile::isValidKeyPath(std::string_view path)
{
    if (path.empty())
        return true;
    size_t start = 0;
    while (true) {
        size_t end = path.find('\\', start);
        // The first test catches a leading or doubled separator, the second a trailing one: after
        // the only name in "A\", start is 2, the path's length.
        if (end == start || start == path.size())
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string RegistryFile::matchedName(std::string_view name)
{
    std::string matched(name);
    for (char& c : matched)
        c = lowerAscii(c);
    return matched;
}

bool RegistryFile::hasKey(std::string_view path) const
{
    if (path.empty())
        return true;
    const std::string matched = matchedName(path);
    return m_keyIndex.count(matched) != 0 || m_parentKeys.count(matched) != 0;
}

RegistryKeyEntry* RegistryFile::findKey(std::string_view path)
{
    // as_const selects the const overload; without it this method would call itself.
    return const_cast<RegistryKeyEntry*>(std::as_const(*this).findKey(path));
}

// A path known only as a parent has no entry, so this returns null where hasKey answers true. The
// pointer leads into m_keys and may dangle once addKey adds another key.
const RegistryKeyEntry* RegistryFile::findKey(std::string_view path) const
{
    const auto found = m_keyIndex.find(matchedName(path));
    return found == m_keyIndex.end() ? nullptr : &m_keys[found->second];
}

// Returns the existing entry, in its first spelling, when the path matches one. A later call that
// adds a key may move the entries and invalidate the reference.
RegistryKeyEntry& RegistryFile::addKey(std::string_view path)
{
    std::string matched = matchedName(path);
    // The position recorded is the one the push_back below will fill, so nothing may be added to
    // m_keys in between.
    const auto [place, added] = m_keyIndex.try_emplace(matched, m_keys.size());
    if (!added)
        return m_keys[place->second];
    // For a\b\c this stores a and a\b; the full path is already in m_keyIndex.
    for (std::size_t end = matched.find('\\'); end != std::string::npos; end = matched.find('\\', end + 1))
        m_parentKeys.insert(matched.substr(0, end));
    m_keys.push_back(RegistryKeyEntry{std::string(path), {}});
    return m_keys.back();
}

RegistryValue* RegistryFile::findValue(RegistryKeyEntry& key, std::string_view name)
{
    return const_cast<RegistryValue*>(findValue(std::as_const(key), name));
}

const RegistryValue* RegistryFile::findValue(const RegistryKeyEntry& key, std::string_view name)
{
    for (const RegistryValue& value : key.values)
        if (sameName(value.name, name))
            return &value;
    return nullptr;
}

std::optional<RegistryFile> RegistryFile::parse(std::string_view bytes, std::string& error)
{
    RegistryFile file;
    // Points into m_keys, which addKey may reallocate, so it is set again from each addKey result.
    RegistryKeyEntry* current = nullptr;
    // The matched names of the current key's values, so that a key of many
    // values is read without comparing each with those before it.
    std::unordered_set<std::string> currentValueNames;
    size_t lineNumber = 0;
    size_t start = 0;
    auto fail = [&](const std::string& problem) {
        error = "line " + std::to_string(lineNumber) + ": " + problem;
        return std::nullopt;
    };
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a newline runs to the end of the bytes, and next then ends the loop.
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line = bytes.substr(start, (end == std::string_view::npos ? bytes.size() : end) - start);
        start = next;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // Checked before blank lines are skipped, so a blank line ahead of the header is an error.
        if (lineNumber == 1) {
            if (line != kHeader)
                return fail("the file does not begin with \"" + std::string(kHeader) + "\"");
            continue;
        }
        LineReader reader(line);
        if (reader.atEnd())
            continue;
        std::string_view word = reader.word();
        std::string name;
        std::string problem;
        if (word == "key") {
            if (!reader.quoted(name, problem))
                return fail(problem);
            // The empty path passes isValidKeyPath because it means the root, so a key line has to
            // rule it out separately.
            if (name.empty() || !isValidKeyPath(name))
                return fail("the key path \"" + name + "\" has an empty name in it");
            // findKey sees entries and not mere parents, so a line for "a" may still follow one
            // for "a\\b".
            if (file.findKey(name))
                return fail("the key \"" + name + "\" appears twice");
            current = &file.addKey(name);
            currentValueNames.clear();
        } else if (word == "string" || word == "expand" || word == "dword") {
            if (!current)
                return fail("a value comes before any key");
            RegistryValue value;
            value.kind = word == "string" ? RegistryValueKind::String
                : word == "expand"        ? RegistryValueKind::ExpandString
                                          : RegistryValueKind::Dword;
            if (!reader.quoted(value.name, problem))
                return fail(problem);
            // The set holds lower-cased names, so "Path" and "PATH" in one key collide.
            if (!currentValueNames.insert(matchedName(value.name)).second)
                return fail("the value \"" + value.name + "\" appears twice in one key");
            if (value.kind == RegistryValueKind::Dword) {
                if (!parseDword(reader.word(), value.data))
                    return fail("a DWORD value needs eight hexadecimal digits after 0x");
            } else if (!reader.quoted(value.data, problem)) {
                return fail(problem);
            }
            current->values.push_back(std::move(value));
        } else {
            return fail("unknown entry \"" + std::string(word) + "\"");
        }
        if (!reader.atEnd())
            return fail("unexpected text at the end of the line");
    }
    // Empty input never enters the loop, so the header check has not run.
    if (lineNumber == 0)
        return fail("the file is empty");
    return file;
}

std::string RegistryFile::format() const
{
    std::string out(kHeader);
    out += '\n';
    for (const RegistryKeyEntry& key : m_keys) {
        out += "key " + quote(key.path) + "\n";
        for (const RegistryValue& value : key.values) {
            // The indent is only for people; the reader skips leading spaces.
            out += "  ";
            out += kindWord(value.kind);
            out += ' ' + quote(value.name) + ' ';
            out += value.kind == RegistryValueKind::Dword ? formatDword(value.data) : quote(value.data);
            out += '\n';
        }
    }
    return out;
}

} // namespace platform::os
