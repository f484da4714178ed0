#pragma once

// The rendering library's part of the program's registration: installs the
// creator of the drawables every renderer hands out, the starter of the
// OpenGL renderer and the creators of the shape kinds' primitives. Once per process; a second call throws
// QXException.
void registerRenderClasses();
