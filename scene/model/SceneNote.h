#pragma once

#include <string>

// The scene's note and whether it is shown when the scene is opened.
struct SceneNote {
    std::string text;
    bool showOnOpen = false;
};
