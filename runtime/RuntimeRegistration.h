#pragma once

// The runtime library's part of the program's registration, after the
// behaviour library's: the physics adapter's debug-draw switches and the
// graph engine's and graph settings' script names. Runs once
// per process; a second run throws DuplicateNameException.
void registerRuntimeClasses();
