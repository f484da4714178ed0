#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::ui {

// The most recently opened or saved documents, newest first, kept in the
// current user's profile store under "<key>\Recent File List" as the values
// "File1" to "FileN". A store that cannot be read starts an empty list; one
// that cannot be written keeps the list in memory only.
class RecentFileList {
public:
    // The commands of the entries: entry i is kFirstCommandId + i.
    static constexpr int kFirstCommandId = 57616;
    static constexpr int kLastCommandId = 57631;

    RecentFileList(std::string key, size_t size);

    void ReadList();
    void WriteList() const;

    // Moves or adds the file to the top; the oldest beyond the size drops off.
    void Add(const std::filesystem::path& file);
    void Remove(size_t index);

    const std::vector<std::filesystem::path>& GetFiles() const { return m_files; }
    size_t GetSize() const { return m_size; }
    // The menu text of entry i: "&1 name" with the file's name.
    std::string GetMenuText(size_t index) const;

private:
    std::string m_key;
    size_t m_size;
    std::vector<std::filesystem::path> m_files;
};

} // namespace platform::ui
