#pragma once

#include <string>
#include <vector>

// Splits a command line into tokens at the delimiter. A token may be held in
// double quotes, which are not part of it; an unquoted token also ends at a
// double quote ("ab\"c d\"" gives ab and c d); an unterminated quote runs to
// the end; empty tokens are dropped.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);

// The command line the program would have been given on Windows, rebuilt
// from arguments the shell has already split: every argument that holds a
// space is put in double quotes, so splitString gives the arguments back.
std::string commandLineFromArguments(const std::vector<std::string>& arguments);
