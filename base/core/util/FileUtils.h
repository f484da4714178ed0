#pragma once

#include <string>
#include <vector>

// Whole files, existence, deletion, the read-only flag, listings, folders and
// temporary files. Only readTextFile and writeTextFile raise errors
// (IOException); the others report failure through their results.

// The file's bytes, unchanged. Throws IOException
// "ERROR: Could not open file: <path> for reading." when it cannot be read.
void readTextFile(const std::string& path, std::string& text);

// Replaces the file with text. The bytes go to a temporary file in the same
// folder that is renamed over the target only once they are all on disk, so a
// failure (no permission, full disk) leaves the old file as it was. Throws
// IOException "ERROR: Could not open file: <path> for writing." (also written
// to the run log) when the file cannot be written.
void writeTextFile(const std::string& path, const std::string& text);

// The number of the file's last line when no line feed ends it, as a file
// cut short inside a line is left; 0 when one does, and for an empty file or
// one that cannot be read.
int unendedLastLine(const std::string& path);

// True for files and folders alike.
bool fileExists(const std::string& path);

// Deletes the file, or the folder with everything in it, when it exists.
// Symbolic links are removed, never followed. The root folder is never deleted.
void deletePath(const std::string& path);

// Clear or set every write permission; true when the permissions changed.
bool setFileReadOnly(const std::string& path);
bool clearFileReadOnly(const std::string& path);

// Appends (after emptying names unless append) the names of the entries of
// directory + pattern whose name matches the pattern's last part: '*' any
// run, '?' any one character, letters in either case ("*.*" matches every
// name). Names come sorted; "." and ".." are never listed.
void listFiles(std::vector<std::string>& names, const std::string& directory, const std::string& pattern, bool append = false);

std::string getCurrentDirectory();
// The system's temporary folder with a final separator; empty on failure.
std::string getTempDirectory();
// A new empty file "KPS..." in the temporary folder; empty on failure.
std::string makeTempFileName();

// Creates every missing folder of path (made absolute). The last part is a
// file name and is not created unless path ends in a separator. A path of one
// part ("/name" or "/name/") creates nothing.
void createDirectoryPath(const std::string& path);
