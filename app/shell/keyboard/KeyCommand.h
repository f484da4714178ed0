#pragma once

// A command that keyboard profiles bind, as the program hands it to the
// keyboard: its command id, the name under which every profile file keeps
// its binding, the binding's place in those files and its key in the
// built-in profile ("Ctrl+Shift+L").
struct KeyCommand {
    int commandId = 0;
    const char* name = nullptr;
    int place = -1;
    const char* defaultKey = nullptr;
};
