#pragma once

#include <string>

// PATH texts: entries separated by ';'. A directory matches only a whole
// entry (or a run of whole entries when it holds ';' itself), exactly and
// case-sensitively, so /opt/tools never matches inside /opt/tools2.

// Where the directory stands in the text as a whole entry, or npos.
std::string::size_type findPathEntry(const std::string& text, const std::string& directory);

// Appends the directory as a new entry unless it is there already. Returns
// whether it was added; `message` receives the trace of what was done, one
// line end after each of its lines.
bool appendToPathString(std::string& text, const std::string& directory, std::string& message);

// Removes every entry equal to the directory with its separator, leaving no
// doubled, leading or trailing ';' behind it. Returns whether any was there.
bool removeFromPathString(std::string& text, const std::string& directory);
