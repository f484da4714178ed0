#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// Text files as the suite's Windows-born programs wrote them: every '\n'
// written becomes CR LF; reading accepts CR LF and bare LF line ends alike.

enum class TextFileStatus {
    Ok,
    Missing, // the file does not exist
    Failed,  // it exists but cannot be read or written; see the error text
};

// Appends text to the file, creating it when missing.
TextFileStatus appendText(const std::filesystem::path& file, std::string_view text, std::string& error);

// Appends text as replaceText writes: the old contents and the text go to a
// new file that is renamed over the old one, so a failed write (a full disk)
// leaves the file exactly as it was, never with part of the text. Creates the
// file when missing.
TextFileStatus appendTextWhole(const std::filesystem::path& file, std::string_view text, std::string& error);

// Replaces the whole file with text. The new contents go to a temporary file
// beside it that is renamed over the old one, so a failed write leaves the
// old file as it was. The file keeps its permissions; a symbolic link is
// followed and its target replaced.
TextFileStatus replaceText(const std::filesystem::path& file, std::string_view text, std::string& error);

// Reads the file's lines without their line ends. A final line end does not
// start another line, so "a\r\n" is one line and "a\r\n\r\n" is two.
TextFileStatus readTextLines(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error);

} // namespace platform::os
