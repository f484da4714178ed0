#include "scene/nodes/renderer/RendererLock.h"

#include <gtest/gtest.h>

// Linked into every test executable in place of the library's default: a
// change of what the renderer reads made without the renderer lock fails the
// test case it happens in, on whichever thread, naming the state, instead of
// waiting for a thread-sanitizer run to meet the race.
void reportUnlockedChange(const char* state)
{
    ADD_FAILURE() << state << " changed without the renderer lock";
}

// A test builds most objects without a renderer, where the program would
// have one: a change there still belongs inside a RendererLock scope.
bool unlockedChangeCheckedWithoutRenderer()
{
    return true;
}
