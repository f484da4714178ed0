#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::os {

enum class RegistryValueKind {
    String,       // text, normally with a terminating NUL
    ExpandString, // text that may name environment variables as %NAME%
    Dword,        // four bytes, little-endian
};

struct RegistryValue {
    std::string name;
    RegistryValueKind kind = RegistryValueKind::String;
    std::string data; // the stored bytes, exactly as they were set
};

struct RegistryKeyEntry {
    std::string path; // components separated by '\', as first created
    std::vector<RegistryValue> values;
};

// The contents of one hive: its keys and their named values, read from and
// written to the hive's file. Key and value names match without regard to
// the case of ASCII letters and keep the case they were created with.
//
// The file is UTF-8 text with LF line ends:
//   kestrova registry 1
//   key "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"
//     expand "PATH" "/opt/tools\x00"
//     dword "Count" 0x0000002a
// Names and data are quoted; inside quotes '\\' and '\"' stand for '\' and
// '"', and "\xHH" for any byte, which is how control bytes are written.
class RegistryFile {
public:
    // Reads a hive file's bytes. On malformed input returns nothing and sets
    // error to the line number and the problem.
    static std::optional<RegistryFile> parse(std::string_view bytes, std::string& error);
    std::string format() const;

    // A key exists when it was created or when it is a parent of one that
    // was; the empty path is the hive's root.
    bool hasKey(std::string_view path) const;
    RegistryKeyEntry* findKey(std::string_view path);
    const RegistryKeyEntry* findKey(std::string_view path) const;
    RegistryKeyEntry& addKey(std::string_view path);

    static RegistryValue* findValue(RegistryKeyEntry& key, std::string_view name);
    static const RegistryValue* findValue(const RegistryKeyEntry& key, std::string_view name);
    static bool sameName(std::string_view a, std::string_view b);
    // A key path is valid when none of its '\'-separated components is empty.
    static bool isValidKeyPath(std::string_view path);

    const std::vector<RegistryKeyEntry>& keys() const { return m_keys; }

    // The name as names are matched: ASCII letters in lower case.
    static std::string matchedName(std::string_view name);

private:
    std::vector<RegistryKeyEntry> m_keys;
    // Each key's matched path and its place in m_keys, and the matched paths
    // of every key above one: a store of many keys is read, and a key found,
    // without comparing a path with every other.
    std::unordered_map<std::string, std::size_t> m_keyIndex;
    std::unordered_set<std::string> m_parentKeys;
};

} // namespace platform::os
