#pragma once

// kestrova's one registration routine, which the program hands to the
// runtime before the first engine: every library up to the runtime, then
// evolution, the editing tools, the renderer and the file formats with the
// movie reader. Runs once per process, like each part.
void registerKestrovaClasses();
