/*
 * Maps a read-only flag onto the owner_write permission bit, using the error_code overloads so
 * that file system failures become text in `problem`.
 */
#include "platform/os/ReadOnlyAttribute.h"

#include <system_error>

namespace platform::os {

std::optional<bool> isReadOnly(const std::filesystem::path& file, std::string& problem)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error) {
        problem = error.message();
        return std::nullopt;
    }
    if (!std::filesystem::exists(status)) {
        // `error` is clear on this path, so the reason is made from the standard code.
        problem = std::make_error_code(std::errc::no_such_file_or_directory).message();
        return std::nullopt;
    }
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool setReadOnly(const std::filesystem::path& file, bool readOnly, std::string& problem)
{
    std::error_code error;
    // Removing or adding one bit needs no earlier read of the mode: 0644 becomes 0444, and adding
    // gives 0644 again.
    const auto options = readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add;
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, options, error);
    if (error) {
        problem = error.message();
        return false;
    }
    return true;
}

} // namespace platform::os
