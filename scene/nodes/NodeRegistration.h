#pragma once

// The node layer's part of the program's registration of script names and
// class kinds. Runs once per process, after the built-in bindings; a second
// run throws DuplicateNameException.
void registerNodeClasses();
