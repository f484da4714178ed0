#pragma once

// The runtime library's part of the program's registration, after the
// behaviour library's: the physics adapter's debug-draw switches. Runs once
// per process; a second run throws DuplicateNameException.
void registerRuntimeClasses();
