#pragma once

#include <cstddef>

class LightList;

// OpenGL offers lights 0 to 7; a light file holding more is refused past them.
inline constexpr std::size_t kMaxGlLights = 8;

// Loads the installed light file (import "Lights", "defaultLights" of the
// current file project) into the list and sets OpenGL's lights and light
// model from it. A file that fails to load passes its exception on. Needs
// the renderer's context current.
void setupDefaultLights(LightList& lights);

// The OpenGL part: the colours and positions of the first MaxGLLights
// lights, each enabled when it is, and the light model. Lighting itself is
// switched on by the drawing passes, not here.
void setupLights(const LightList& lights);
