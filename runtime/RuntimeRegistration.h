#pragma once

// The runtime library's part of the program's registration, after the
// behaviour library's: the physics adapter's debug-draw switches and the
// graph engine's and graph settings' script names. Runs once
// per process; a second run throws DuplicateNameException.
void registerRuntimeClasses();

// The registration of every library from base up to the runtime, lowest
// first, as a program's registration routine begins: base, scene nodes,
// scene model, joints, physics, control, events, behaviours, then the
// runtime's own. The libraries above the runtime follow it. Runs once per
// process, like each part.
void registerLibrariesUpToRuntime();
