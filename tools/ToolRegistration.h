#pragma once

// The editing tools' part of the program's registration: installs the maker
// of the free-standing selection buffers that the data model uses for
// scratch work, and the runtime engine's creator of the tool engine.
// Once per process; a second call throws QXException.
void registerToolClasses();
