#pragma once

#include <functional>
#include <string>

class KeyMappingManager;
class OrvSMode;

// What the main frame's "Keyboard..." command does once the run is
// prepared: the current mode's selection tool, the modal "Keyboard
// Options" dialog over the profiles, and the accelerators rebuilt when it
// ends with OK.
struct KeyboardOptionsRequest {
    KeyMappingManager* manager = nullptr;
    // The current mode; none: no tool to select.
    OrvSMode* mode = nullptr;
    std::function<void()> rebuildAccelerators;
    // Empty: the file project's profiles file.
    std::string profilesFile;
};

// Returns the id of the button that ended the dialog.
int runKeyboardOptions(const KeyboardOptionsRequest& request);
