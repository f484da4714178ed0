#pragma once

#include <vector>

class BaseEventDispatcher;
class PropertySource;

// A selection as plain data: the selected objects in order and how they are
// marked on screen. The selection buffers build on it, and the selection
// commands keep it as their before and after snapshots. The objects are
// not owned.
class SelectionBufferData {
public:
    // Draw modes of the renderer that the selections use; kLeaveAlone is
    // never passed on: a buffer given it leaves that draw mode as it is.
    static constexpr int kNormalDrawMode = 0;
    static constexpr int kSelectedDrawMode = 1;
    static constexpr int kSecondaryMarkDrawMode = 2;
    static constexpr int kTargetObjectDrawMode = 6;
    static constexpr int kLeaveAlone = 8;

    // In selection order; free of duplicates after a change.
    std::vector<PropertySource*> objects;
    // Told when a command restores this selection; may be null.
    BaseEventDispatcher* refreshTarget = nullptr;
    // Given to each selected node's render object.
    int drawMode = kSelectedDrawMode;
    // Given to the secondary part of each selected node's render object.
    int secondaryDrawMode = kSecondaryMarkDrawMode;
    // The selection fell back to the stack's default objects.
    bool isDefault = false;
};
