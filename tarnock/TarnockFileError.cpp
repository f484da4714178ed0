/*
 * Joins file name, message and optional detail into one what() text.
 */
#include "tarnock/TarnockFileError.h"

namespace {

std::string Describe(const std::filesystem::path& file, const std::string& message, const std::string& detail)
{
    std::string text = file.string() + ": " + message;
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

} // namespace

// The base is constructed before the members, so Describe reads the parameters before they are
// moved from.
TarnockFileError::TarnockFileError(std::filesystem::path file, std::string message, std::string detail)
    : std::runtime_error(Describe(file, message, detail)),
      m_file(std::move(file)),
      m_message(std::move(message)),
      m_detail(std::move(detail))
{
}
