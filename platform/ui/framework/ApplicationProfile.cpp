/*
 * Reads and writes single settings as values of the current user's registry, opening the section's
 * key anew for each call. The reads ask for kind and size first and fetch the data only when both
 * fit, answering the caller's default at any failure. The writes create the section if needed, set
 * the value inside a batch and commit the batch last. Nothing is cached, so the only state is the
 * key path built at construction.
 */
#include "platform/ui/framework/ApplicationProfile.h"

#include "platform/os/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace platform::ui {

namespace {

using platform::os::RegistryAccess;
using platform::os::RegistryHive;
using platform::os::RegistryKey;
using platform::os::RegistryStatus;
using platform::os::RegistryValueKind;
using platform::os::RegistryWriteBatch;

constexpr std::size_t kProfileDwordSize = 4;

} // namespace

// The path is built from the members, since the parameters have already been moved from. This
// relies on m_keyPath being declared last in the class. "R" and "P" give "Software\R\P".
ApplicationProfile::ApplicationProfile(std::string registryKey, std::string profileName)
    : m_registryKey(std::move(registryKey)), m_profileName(std::move(profileName)),
      m_keyPath("Software\\" + m_registryKey + "\\" + m_profileName)
{
}

std::string ApplicationProfile::getString(const std::string& section, const std::string& entry,
                                          const std::string& defaultValue) const
{
    RegistryKey key;
    if (key.open(RegistryHive::CurrentUser, m_keyPath + "\\" + section, RegistryAccess::Read) != RegistryStatus::Success)
        return defaultValue;
    std::size_t size = 0;
    RegistryValueKind kind{};
    // The empty buffer asks only for kind and size. The size limit is checked before the string is
    // allocated, so an oversized value costs no memory.
    if (key.query(entry, &kind, {}, size) != RegistryStatus::Success ||
        (kind != RegistryValueKind::String && kind != RegistryValueKind::ExpandString) || size > kLargestText)
        return defaultValue;
    std::string text(size, '\0');
    if (key.query(entry, nullptr, text, size) != RegistryStatus::Success)
        return defaultValue;
    // Cuts at the first NUL: the stored bytes "ab\0" become "ab". Without a NUL, find gives npos
    // and min keeps the full length.
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

bool ApplicationProfile::writeString(const std::string& section, const std::string& entry,
                                     const std::string& value) const
{
    // A new section and its value are one write of the store, not two.
    RegistryWriteBatch oneWrite(RegistryHive::CurrentUser);
    RegistryKey key;
    if (key.create(RegistryHive::CurrentUser, m_keyPath + "\\" + section, RegistryAccess::Write) !=
        RegistryStatus::Success)
        return false;
    std::string data = value;
    // The terminator is stored with the text, so "ab" takes 3 bytes and an empty string 1.
    data.push_back('\0');
    std::string error;
    // The commit runs only when the value was set, and true needs both to succeed.
    return key.set(entry, RegistryValueKind::String, std::span<const char>(data.data(), data.size())) ==
               RegistryStatus::Success &&
           oneWrite.commit(error);
}

int ApplicationProfile::getInt(const std::string& section, const std::string& entry, int defaultValue) const
{
    RegistryKey key;
    if (key.open(RegistryHive::CurrentUser, m_keyPath + "\\" + section, RegistryAccess::Read) != RegistryStatus::Success)
        return defaultValue;
    char data[kProfileDwordSize] = {};
    std::size_t size = 0;
    RegistryValueKind kind{};
    // The size must be exactly 4, because the second query fills a fixed buffer of that size.
    if (key.query(entry, &kind, {}, size) != RegistryStatus::Success || kind != RegistryValueKind::Dword ||
        size != kProfileDwordSize)
        return defaultValue;
    if (key.query(entry, nullptr, data, size) != RegistryStatus::Success)
        return defaultValue;
    std::uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return static_cast<int>(value);
}

bool ApplicationProfile::writeInt(const std::string& section, const std::string& entry, int value) const
{
    RegistryWriteBatch oneWrite(RegistryHive::CurrentUser);
    RegistryKey key;
    if (key.create(RegistryHive::CurrentUser, m_keyPath + "\\" + section, RegistryAccess::Write) !=
        RegistryStatus::Success)
        return false;
    // Negative numbers pass through as their unsigned pattern: -1 is stored as 4294967295, and
    // getInt's cast turns it back into -1.
    const auto word = static_cast<std::uint32_t>(value);
    char data[kProfileDwordSize];
    std::memcpy(data, &word, sizeof data);
    std::string error;
    return key.set(entry, RegistryValueKind::Dword, data) == RegistryStatus::Success && oneWrite.commit(error);
}

} // namespace platform::ui
