#pragma once

// The rendering library's part of the program's registration: installs the
// creator of the drawables every renderer hands out, the starter of the
// OpenGL renderer, the creators of the shape kinds' primitives and the
// locator's script type (HelperGraphic). Once per process; a second call
// throws QXException.
void registerRenderClasses();
