#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// A file that could not be read or written. `message()` holds the words the
// user is shown; what() adds the file's name and, for damaged content, what
// was found wrong.
class TarnockFileError : public std::runtime_error {
public:
    TarnockFileError(std::filesystem::path file, std::string message, std::string detail = {});

    const std::filesystem::path& file() const { return m_file; }
    const std::string& message() const { return m_message; }
    const std::string& detail() const { return m_detail; }

private:
    std::filesystem::path m_file;
    std::string m_message;
    std::string m_detail;
};

// The messages of the two file formats.
inline constexpr const char* kTnkNotCompatible = "that .tnk file is not compatible with this version of Tarnock";
inline constexpr const char* kStkNotCompatible = "that .stk file is not compatible with this version of Tarnock";
