/*
 * Reads, replaces, lists and deletes files, mostly through std::filesystem calls that take an
 * error code, so failures turn into return values and not exceptions. Reading and writing whole
 * texts are the exception and throw IOException. Deleting and creating folders first make the path
 * absolute through the path helpers, and both flag functions share changePermissions. Listing
 * matches names with a small wildcard matcher of its own.
 */
#include "base/core/util/FileUtils.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/IOException.h"
#include "base/core/util/Log.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"

#include "platform/os/FileReplace.h"
#include "platform/os/TempFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

void readTextFile(const std::string& path, std::string& text)
{
    const std::string failure = "ERROR: Could not open file: " + path + " for reading.";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        throw IOException(failure);
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, got);
    // A read error (a folder, a failing device) must not pass for a short file.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        throw IOException(failure);
    // text is replaced only here, after the whole file was read, so a caller keeps its old content
    // when this throws.
    text = std::move(bytes);
}

int unendedLastLine(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return 0;
    int line = 0;
    // Stepping back one byte fails on an empty file, which leaves the result at 0. Otherwise the
    // last byte decides whether counting is needed at all.
    if (std::fseek(in, -1, SEEK_END) == 0 && std::fgetc(in) != '\n' && std::fseek(in, 0, SEEK_SET) == 0) {
        // Counting starts at 1 because the unended line has no feed of its own: "a\nb" holds one
        // feed and gives 2.
        line = 1;
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            line += static_cast<int>(std::count(chunk, chunk + got, '\n'));
        if (std::ferror(in) != 0)
            line = 0;
    }
    std::fclose(in);
    return line;
}

void writeTextFile(const std::string& path, const std::string& text)
{
    std::string error;
    if (!platform::os::replaceFileContents(path, text, error)) {
        // The reason (a full disk, a read-only folder...) follows the words.
        const std::string message = "ERROR: Could not open file: " + path + " for writing. " + error;
        Log::getInstance().write(message);
        throw IOException(message, error);
    }
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

void deletePath(const std::string& path)
{
    const std::string full = toFullPath(path);
    if (full.empty())
        return;
    // Normalizing first lets the root check catch spellings such as "/tmp/..", which reduces to
    // "/".
    const fs::path target = fs::path(full).lexically_normal();
    // Never the whole file system, whatever text a caller was handed.
    if (target == target.root_path())
        return;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is removed; fileExists would say false for it.
    if (fs::symlink_status(target, error).type() == fs::file_type::not_found)
        return;
    fs::remove_all(target, error);
}

namespace {

constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

bool changePermissions(const std::string& path, bool readOnly)
{
    std::error_code error;
    const fs::perms old = fs::status(path, error).permissions();
    if (error || old == fs::perms::unknown)
        return false;
    // Read-only takes the write bit from owner, group and others, while clearing gives it back to
    // the owner alone: 0664 becomes 0444 and then 0644.
    const fs::perms wanted = readOnly ? (old & ~kWriteBits) : (old | fs::perms::owner_write);
    // False also means that the file already was as wanted, so callers cannot take it as proof of
    // a failure.
    if (wanted == old)
        return false;
    fs::permissions(path, wanted, fs::perm_options::replace, error);
    return !error;
}

// Folds only the ASCII letters, whatever the locale; the bytes of other characters must match
// exactly.
char foldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// On a mismatch the latest '*' takes one more byte of the name and matching resumes behind it.
// With "*.txt" and "a.b.txt", the first dot matches, 't' fails on 'b', and the search goes on
// until the second dot fits. Going back to the latest '*' is enough, since an earlier one could
// gain nothing by taking more.
bool matchesWildcard(const char* pattern, const char* name)
{
    // Iterative '*' matching with one back-tracking point.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || foldCase(*pattern) == foldCase(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match the empty
    // rest.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool matchesPattern(const std::string& pattern, const std::string& name)
{
    // Taken literally the mask would demand a dot; this case lets names such as "Makefile"
    // through.
    if (pattern == "*.*")
        return true;
    return matchesWildcard(pattern.c_str(), name.c_str());
}

} // namespace

bool setFileReadOnly(const std::string& path)
{
    return changePermissions(path, true);
}

bool clearFileReadOnly(const std::string& path)
{
    return changePermissions(path, false);
}

void listFiles(std::vector<std::string>& names, const std::string& directory, const std::string& pattern, bool append)
{
    if (!append)
        names.clear();
    // The two are joined as they stand, so directory needs its final separator: "data" with
    // "*.txt" would look in the current folder for names matching "data*.txt".
    const std::string search = directory + pattern;
    const size_t slash = search.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : search.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? search : search.substr(slash + 1);
    std::vector<std::string> found;
    std::error_code error;
    // A folder that cannot be opened yields no names, and an error on the way ends the listing
    // with the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (matchesPattern(mask, name))
            found.push_back(name);
    }
    // Directory order is unspecified, hence the sort. Only the new names are sorted, so with
    // append the earlier ones keep their places in front.
    std::sort(found.begin(), found.end());
    names.insert(names.end(), found.begin(), found.end());
}

std::string getCurrentDirectory()
{
    std::error_code error;
    return fs::current_path(error).string();
}

std::string getTempDirectory()
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error)
        return {};
    return appendBackslash(folder.string());
}

std::string makeTempFileName()
{
    const std::string folder = getTempDirectory();
    if (folder.empty())
        return {};
    return platform::os::createUniqueFile(folder, "KPS", ".tmp").string();
}

void createDirectoryPath(const std::string& path)
{
    // toFullPath hands an absolute path back unchanged, so "." and ".." parts are resolved here,
    // before the path is cut into folders.
    const std::string full = canonicalizePath(toFullPath(path));
    if (full.empty())
        return;
    std::vector<std::string> parts;
    tokenize(full, "/", parts);
    if (parts.size() < 2)
        return;
    // "/a/b/c.txt" drops its last part and creates /a and /a/b, while "/a/b/" keeps both parts and
    // creates the same two folders.
    if (full.back() != '/')
        parts.pop_back();
    std::string prefix;
    for (const std::string& part : parts) {
        prefix += "/" + part;
        // Errors are dropped at each level, so a caller that depends on the folder must check for
        // it afterwards.
        std::error_code error;
        if (!fs::exists(prefix, error))
            fs::create_directory(prefix, error);
    }
}
