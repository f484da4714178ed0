#pragma once

#include <string>
#include <vector>

// What an installer runs to add a directory to the search path or take it
// out again, either in the machine's environment in the registry or as a
// SET PATH line of c:\autoexec.bat, tracing its steps in install.log.

// The machine key that holds the system environment.
extern const char* const kEnvironmentKeyPath;

// "SET PATH=%PATH%;" followed by the directory in double quotes.
std::string makeSetPathLine(const std::string& directory);

void addPathToRegistry(const std::string& directory, const std::string& variable);
void removePathFromRegistry(const std::string& directory, const std::string& variable);
void addPathToAutoexec(const std::string& directory);
void removePathFromAutoexec(const std::string& directory);
// Tells running programs that the environment changed.
void broadcastEnvironmentChange();

// Runs the program on its command line: a mode digit 1 to 4, a directory
// and optionally the variable's name (PATH). Returns the exit code: 1 when
// the command line holds fewer than two tokens, otherwise 0, whatever the
// outcome, since installers read it that way; failures are in the log.
int runPathSetter(const std::string& commandLine);

// Runs the program on its arguments as the shell split them, rebuilt into
// the command line above. An argument holding a double quote cannot be
// carried through it and is refused with a log line naming it (exit code 0,
// as for any line of two tokens or more).
int runPathSetterArguments(const std::vector<std::string>& arguments);
