/*
 * Keeps a list of paths in memory, newest first, and copies it to and from numbered string values
 * in the registry. ReadList replaces the list in memory, while Add and Remove change memory only,
 * so a change is lost unless the caller runs WriteList afterwards.
 */
#include "platform/ui/framework/RecentFileList.h"

#include "platform/os/Registry.h"

#include <algorithm>
#include <span>

namespace platform::ui {

namespace {

using platform::os::RegistryAccess;
using platform::os::RegistryHive;
using platform::os::RegistryKey;
using platform::os::RegistryStatus;
using platform::os::RegistryValueKind;

std::string recentValueName(size_t i)
{
    return "File" + std::to_string(i + 1);
}

} // namespace

RecentFileList::RecentFileList(std::string key, size_t size) : m_key(std::move(key) + "\\Recent File List"), m_size(size)
{
}

void RecentFileList::ReadList()
{
    m_files.clear();
    RegistryKey key;
    if (key.open(RegistryHive::CurrentUser, m_key, RegistryAccess::Read) != RegistryStatus::Success)
        return;
    for (size_t i = 0; i < m_size; ++i) {
        // The first query passes no buffer and learns the kind and size; the second fills a buffer
        // of that size. A missing value or one of another kind skips its slot, and later slots are
        // still read.
        size_t size = 0;
        RegistryValueKind kind{};
        if (key.query(recentValueName(i), &kind, {}, size) != RegistryStatus::Success || kind != RegistryValueKind::String)
            continue;
        std::string text(size, '\0');
        if (key.query(recentValueName(i), nullptr, text, size) != RegistryStatus::Success)
            continue;
        // WriteList stores a closing NUL with the text, which is cut off here. Without a NUL, find
        // gives npos and min keeps the full length.
        text.resize(std::min(text.find('\0'), text.size()));
        if (!text.empty())
            m_files.emplace_back(text);
    }
}

void RecentFileList::WriteList() const
{
    RegistryKey key;
    if (key.create(RegistryHive::CurrentUser, m_key, RegistryAccess::Write) != RegistryStatus::Success)
        return;
    for (size_t i = 0; i < m_size; ++i) {
        // Slots past the end of the list are overwritten with an empty text, which ReadList skips.
        // Otherwise a list that shrank from three entries to two would get its old File3 back.
        std::string text = i < m_files.size() ? m_files[i].string() : std::string();
        text.push_back('\0');
        key.set(recentValueName(i), RegistryValueKind::String, std::span<const char>(text.data(), text.size()));
    }
}

void RecentFileList::Add(const std::filesystem::path& file)
{
    const std::filesystem::path entry = std::filesystem::absolute(file).lexically_normal();
    // Erasing before inserting keeps a path from standing twice: adding B to {A, B, C} gives {B,
    // A, C}. Both sides are absolute and normalised, so "/a/./x" equals "/a/x".
    std::erase(m_files, entry);
    m_files.insert(m_files.begin(), entry);
    if (m_files.size() > m_size)
        m_files.resize(m_size);
}

void RecentFileList::Remove(size_t index)
{
    if (index < m_files.size())
        m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string RecentFileList::GetMenuText(size_t index) const
{
    if (index >= m_files.size())
        return {};
    return "&" + std::to_string(index + 1) + " " + m_files[index].filename().string();
}

} // namespace platform::ui
