#pragma once

// The base library's part of the program's registration, the first of all:
// the standard value types, the Object and Function types, the members of
// the built-in types and script objects, the user variables' comment, the
// evaluator of user variables' initial values, the unit settings'
// property and the system settings' script name. Runs once per process,
// before the scene's registerNodeClasses; a second run throws
// DuplicateNameException.
void registerBaseClasses();
