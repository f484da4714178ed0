/*
 * Reads and writes text files, turning each newline written into CR LF and dropping either line
 * end on reading. appendTextWhole and replaceText hand complete contents to replaceFileContents,
 * while appendText writes straight onto the end of the file. readAll serves both the line reader
 * and appendTextWhole.
 */
#include "platform/os/TextFile.h"

#include "platform/os/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::os {

namespace {

// Expects bare newlines: a CR already before one is not noticed and a second is added.
std::string withCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string describe(const std::filesystem::path& file, int code)
{
    return file.string() + ": " + std::strerror(code);
}

// The file's bytes; Missing leaves them empty.
TextFileStatus readAll(const std::filesystem::path& file, std::string& bytes, std::string& error)
{
    bytes.clear();
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        if (errno == ENOENT)
            return TextFileStatus::Missing;
        error = describe(file, errno);
        return TextFileStatus::Failed;
    }
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(in) != 0;
    // Saved at once, since fclose may change errno.
    const int code = errno;
    std::fclose(in);
    if (failed) {
        error = describe(file, code);
        return TextFileStatus::Failed;
    }
    return TextFileStatus::Ok;
}

} // namespace

TextFileStatus appendTextWhole(const std::filesystem::path& file, std::string_view text, std::string& error)
{
    std::string bytes;
    // A missing file passes this test with bytes empty, so the text alone becomes the new file.
    // Existing bytes are kept without converting their line ends.
    if (readAll(file, bytes, error) == TextFileStatus::Failed)
        return TextFileStatus::Failed;
    bytes += withCrLf(text);
    return replaceFileContents(file, bytes, error) ? TextFileStatus::Ok : TextFileStatus::Failed;
}

TextFileStatus appendText(const std::filesystem::path& file, std::string_view text, std::string& error)
{
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (!out) {
        error = describe(file, errno);
        return TextFileStatus::Failed;
    }
    const std::string bytes = withCrLf(text);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int code = errno;
    // Buffered bytes may be written only now, so a failed close counts as a failed write; an
    // earlier error keeps its own code.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        error = describe(file, code);
        return TextFileStatus::Failed;
    }
    return TextFileStatus::Ok;
}

TextFileStatus replaceText(const std::filesystem::path& file, std::string_view text, std::string& error)
{
    return replaceFileContents(file, withCrLf(text), error) ? TextFileStatus::Ok : TextFileStatus::Failed;
}

TextFileStatus readTextLines(const std::filesystem::path& file, std::vector<std::string>& lines, std::string& error)
{
    lines.clear();
    std::string bytes;
    const TextFileStatus status = readAll(file, bytes, error);
    if (status != TextFileStatus::Ok)
        return status;

    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        // For "a\r\nb" the newline is at 2, so next is 3 and end steps back to 1, leaving "a". A
        // CR that ends the file without a newline stays in its line.
        if (end == std::string::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.emplace_back(bytes, start, end - start);
        start = next;
    }
    return TextFileStatus::Ok;
}

} // namespace platform::os
