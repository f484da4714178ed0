#pragma once

#include <string>
#include <vector>

// Path helpers over '/' paths. The names keep the program's own words
// ("Backslash" means the separator, here '/'). Failures print
// "Invalid path: <path>" to the console and return empty or unchanged
// results; nothing here throws.

// Appends a separator to path itself when it lacks one, then returns a copy.
std::string withTrailingBackslash(std::string& path);
// A copy ending in exactly the separator it had or one more.
std::string appendBackslash(const std::string& path);
// A copy without one final separator.
std::string withoutTrailingBackslash(const std::string& path);

// path itself when absolute, otherwise base + separator + path (no
// canonicalisation).
std::string makeAbsolutePath(const std::string& base, const std::string& path);
bool isRelativePath(const std::string& path);
// Removes "." and ".." parts by the text alone.
std::string canonicalizePath(const std::string& path);
// The way from a folder to a file ("./name", "../other/name"); the file path
// unchanged when there is none (one path absolute and the other relative).
std::string getRelativePath(const std::string& fromDirectory, const std::string& toFile);
// A relative path made absolute against the current folder; absolute paths
// are returned as they are; empty when it cannot be done.
std::string toFullPath(const std::string& path);

// Splits the absolute form of path. There are no drives, so drive is always
// empty; directory keeps its final separator; the extension has no dot.
// When the path cannot be made absolute the outputs are left unchanged.
void splitPath(const std::string& path, std::string& drive, std::string& directory, std::string& fileName, std::string& extension);
// directory = drive and directory part; fileName (when given) without extension.
void getDirectoryAndFileName(const std::string& path, std::string& directory, std::string* fileName);
std::string getParentDirectory(const std::string& path);
// name + "." + extension, so a name without extension ends in a dot.
std::string getFileNameWithExtension(const std::string& path);
std::string getFileBaseName(const std::string& path);
std::string getFileExtension(const std::string& path);

// directory, a separator when it lacks one, number with at least digits
// digits (clamped to 1..255, zero-padded), suffix.
std::string makeNumberedFileName(const std::string& directory, const std::string& suffix, int number, int digits);

// path with the number inserted before the file name's extension, which
// starts at the file name's first "." ("takes/walk.final.bvh", 1 gives
// "takes/walk1.final.bvh"); a "." in a folder name never decides where the
// number goes, and a file name without a "." takes it at its end.
std::string insertNumberBeforeExtension(const std::string& path, int number);

// When name is taken, its trailing digits are replaced by the first free
// counter 01, 02, ... 99, 100, ...; a free name stays as it is.
void makeUniqueName(const std::vector<std::string>& existing, std::string& name);
