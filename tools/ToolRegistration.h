#pragma once

// The editing tools' part of the program's registration: installs the maker
// of the free-standing selection buffers that the data model uses for
// scratch work, and the runtime engine's creators of the tool engine, the
// property selection engine and the view manager; publishes the video
// plane's and the scene camera's properties and makes scene cameras a node
// kind ("Camera").
// Once per process; a second call throws QXException.
void registerToolClasses();
