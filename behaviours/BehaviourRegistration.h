#pragma once

// The behaviour layer's part of the program's registration of script names:
// the chromosome descriptor's settings. Runs once per process, after the
// base library's registerBaseClasses; a second run throws
// DuplicateNameException.
void registerBehaviourClasses();
