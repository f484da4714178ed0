#pragma once

// The simulation layer's part of the program's registration: installs the
// creators through which the scene makes runtime bodies. Once per process;
// later runs change nothing.
void registerSimClasses();
