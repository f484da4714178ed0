#pragma once

// The editing tools' part of the program's registration: installs the maker
// of the free-standing selection buffers that the data model uses for
// scratch work, and the runtime engine's creators of the tool engine, the
// property selection engine and the view manager.
// Once per process; a second call throws QXException.
void registerToolClasses();
