#pragma once

// The scene model's part of the program's registration of property names.
// Runs once per process; a second run throws DuplicateNameException.
void registerModelProperties();
