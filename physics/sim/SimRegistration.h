#pragma once

// The simulation layer's part of the program's registration: installs the
// creators through which the scene makes runtime bodies and runtime
// collision models, and registers the runtime joint kinds. Once per
// process; later runs change nothing.
void registerSimClasses();
