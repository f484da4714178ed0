/*
 * Works on paths as text with '/' as the separator; the file system is asked only for the current
 * folder, when a relative path is made absolute. The splitting functions turn a path into its
 * absolute, normalized form and cut that at the last separator and the last dot. A path with no
 * such form is reported on the console and leaves their output arguments as they were. The name
 * and extension getters build on this splitting.
 */
#include "base/core/util/PathUtils.h"

#include "base/core/util/ConsoleLine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && path.back() == kSeparator;
}

void reportInvalid(const std::string& path)
{
    printConsoleLine("Invalid path: " + path);
}

// The absolute, canonical form of path; false when there is none.
bool absoluteForm(const std::string& path, std::string& absolute)
{
    if (path.empty())
        return false;
    std::error_code error;
    fs::path full = fs::absolute(fs::path(path), error);
    if (error)
        return false;
    // Normalizing is purely textual: the path need not exist, and a ".." after a symbolic link
    // removes the link's name without following it.
    absolute = full.lexically_normal().string();
    return true;
}

struct PathParts {
    std::string directory; // with its final separator
    std::string name;
    std::string extension; // without the dot
};

// Splits an absolute path the way the C run time's path splitter does: the
// extension starts at the last dot of the last part.
PathParts splitAbsolute(const std::string& absolute)
{
    // "/a/b.tar.gz" gives "/a/", "b.tar" and "gz". A last part such as ".profile" gives an empty
    // name and the extension "profile".
    PathParts parts;
    const size_t slash = absolute.rfind(kSeparator);
    parts.directory = slash == std::string::npos ? std::string() : absolute.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? absolute : absolute.substr(slash + 1);
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        parts.name = last;
    } else {
        parts.name = last.substr(0, dot);
        parts.extension = last.substr(dot + 1);
    }
    return parts;
}

} // namespace

// Changes the caller's string and returns a copy of it, while appendBackslash leaves its argument
// alone.
std::string withTrailingBackslash(std::string& path)
{
    if (!endsWithSeparator(path))
        path += kSeparator;
    return path;
}

std::string appendBackslash(const std::string& path)
{
    // An empty path becomes "/", so callers that may hold an empty folder have to test for it
    // first.
    return endsWithSeparator(path) ? path : path + kSeparator;
}

std::string withoutTrailingBackslash(const std::string& path)
{
    return endsWithSeparator(path) ? path.substr(0, path.size() - 1) : path;
}

std::string makeAbsolutePath(const std::string& base, const std::string& path)
{
    if (!isRelativePath(path))
        return path;
    // The result is only as absolute as base, and it is not normalized: "/data" and "../x" give
    // "/data/../x".
    return appendBackslash(base) + path;
}

bool isRelativePath(const std::string& path)
{
    return path.empty() || path.front() != kSeparator;
}

std::string canonicalizePath(const std::string& path)
{
    if (path.empty())
        return path;
    // A path that climbs above the root stays at the root.
    return fs::path(path).lexically_normal().string();
}

std::string getRelativePath(const std::string& fromDirectory, const std::string& toFile)
{
    // An absolute and a relative path have no common start to compare, so the target is returned
    // as it came.
    if (fromDirectory.empty() || toFile.empty() || isRelativePath(fromDirectory) != isRelativePath(toFile))
        return toFile;
    // Both sides are normalized first, because the comparison goes part by part and would take "."
    // or ".." for ordinary names.
    const fs::path relative = fs::path(toFile).lexically_normal().lexically_relative(fs::path(fromDirectory).lexically_normal());
    if (relative.empty())
        return toFile;
    const std::string text = relative.string();
    if (text == "." || text.rfind("..", 0) == 0)
        return text;
    // From "/a/b", the file "/a/b/c.txt" becomes "./c.txt", while "/a/d.txt" comes out as
    // "../d.txt" and needs no prefix.
    return "./" + text;
}

std::string toFullPath(const std::string& path)
{
    // An absolute path is returned as written, with "." and ".." still in it; only a relative one
    // comes back normalized.
    if (!isRelativePath(path))
        return path;
    std::string absolute;
    if (!absoluteForm(path, absolute)) {
        reportInvalid(path);
        return {};
    }
    return absolute;
}

void splitPath(const std::string& path, std::string& drive, std::string& directory, std::string& fileName, std::string& extension)
{
    std::string absolute;
    if (!absoluteForm(path, absolute)) {
        reportInvalid(path);
        // The four outputs keep their old values here, so callers should pass empty strings if
        // they want to notice the failure.
        return;
    }
    const PathParts parts = splitAbsolute(absolute);
    // These paths have no drive part, so it is emptied on success.
    drive.clear();
    directory = parts.directory;
    fileName = parts.name;
    extension = parts.extension;
}

void getDirectoryAndFileName(const std::string& path, std::string& directory, std::string* fileName)
{
    std::string absolute;
    if (!absoluteForm(path, absolute)) {
        reportInvalid(path);
        return;
    }
    const PathParts parts = splitAbsolute(absolute);
    directory = parts.directory;
    // The name comes without its extension, and null is allowed for callers that want only the
    // folder.
    if (fileName)
        *fileName = parts.name;
}

std::string getParentDirectory(const std::string& path)
{
    // A final separator makes the last part empty, so "/a/b/" gives "/a/b", while "/a/b" gives
    // "/a".
    std::string directory;
    getDirectoryAndFileName(path, directory, nullptr);
    // The root keeps its separator: without it, it would read as no folder.
    return directory == "/" ? directory : withoutTrailingBackslash(directory);
}

std::string getFileNameWithExtension(const std::string& path)
{
    std::string drive, directory, name, extension;
    splitPath(path, drive, directory, name, extension);
    return name + "." + extension;
}

std::string getFileBaseName(const std::string& path)
{
    // The strings start empty and splitPath leaves them so for an invalid path, which makes an
    // empty name the sign of failure.
    std::string drive, directory, name, extension;
    splitPath(path, drive, directory, name, extension);
    return name;
}

std::string getFileExtension(const std::string& path)
{
    std::string drive, directory, name, extension;
    splitPath(path, drive, directory, name, extension);
    return extension;
}

std::string makeNumberedFileName(const std::string& directory, const std::string& suffix, int number, int digits)
{
    // The limit keeps the number within text: 255 digits, a sign and the terminator take 257 of
    // the 300 bytes.
    digits = std::clamp(digits, 1, 255);
    char text[300];
    // The precision is a minimum: with 4 digits, 7 becomes "0007" and 12345 is written in full.
    std::snprintf(text, sizeof text, "%.*d", digits, number);
    return appendBackslash(directory) + text + suffix;
}

std::string insertNumberBeforeExtension(const std::string& path, int number)
{
    const std::size_t separator = path.find_last_of('/');
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // Looks for the first dot of the last part, unlike the splitting above: "/a/run.tar.gz" with 3
    // gives "/a/run3.tar.gz". Starting at nameStart skips dots in folder names, so "/v1.2/run"
    // gives "/v1.2/run3".
    const std::size_t dot = path.find('.', nameStart);
    const std::size_t at = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, at) + std::to_string(number) + path.substr(at);
}

void makeUniqueName(const std::vector<std::string>& existing, std::string& name)
{
    auto taken = [&](const std::string& candidate) {
        return std::find(existing.begin(), existing.end(), candidate) != existing.end();
    };
    if (!taken(name))
        return;
    // Digits at the end are dropped before counting, so a taken "Box07" tries "Box01", "Box02" and
    // so on, not "Box0701".
    std::string stem = name;
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9')
        stem.pop_back();
    // Counting from 1 finds the lowest free number, and the loop ends because existing holds
    // finitely many names. Two digits are the minimum, so 99 is followed by 100.
    for (unsigned long counter = 1;; ++counter) {
        char number[32];
        std::snprintf(number, sizeof number, "%02lu", counter);
        if (!taken(stem + number)) {
            name = stem + number;
            return;
        }
    }
}
