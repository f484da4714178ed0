#pragma once

#include <string>

// Prints one line of the program's console (warnings, caught errors,
// progress) to standard output, whole and at once even when several threads
// print; the GUI shows standard output in its Output pane.
void printConsoleLine(const std::string& line);

// The same without the line end, for texts that a later print ends.
void printConsoleText(const std::string& text);
