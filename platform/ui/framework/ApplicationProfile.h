#pragma once

#include <cstddef>
#include <string>

namespace platform::ui {

// The program's settings in the current user's registry store, under
// "Software\<registry key>\<profile name>\<section>": strings and integers
// by section and name. A value that is missing or of another kind reads as
// the default, and so does a text longer than any the program writes; a
// store that cannot be written reports false and keeps what it had.
class ApplicationProfile {
public:
    // The longest text read: the program keeps paths, places and lists of
    // panes here, none near this long.
    static constexpr std::size_t kLargestText = 64 * 1024;

    ApplicationProfile(std::string registryKey, std::string profileName);

    // "Software\<registry key>\<profile name>", the key below which the
    // sections (and the recent-file list) are kept.
    const std::string& keyPath() const { return m_keyPath; }
    const std::string& registryKey() const { return m_registryKey; }
    const std::string& profileName() const { return m_profileName; }

    std::string getString(const std::string& section, const std::string& entry,
                          const std::string& defaultValue = {}) const;
    bool writeString(const std::string& section, const std::string& entry, const std::string& value) const;
    int getInt(const std::string& section, const std::string& entry, int defaultValue) const;
    bool writeInt(const std::string& section, const std::string& entry, int value) const;

private:
    std::string m_registryKey;
    std::string m_profileName;
    std::string m_keyPath;
};

} // namespace platform::ui
