#pragma once

class MainCommands;
class MainFrameServices;
class MainWindowCommands;

// What a row of the command table runs its handler and asks its update rule
// on: the command classes, the frame's services (the current mode, the
// engine, the character-editing context, the recent files) and the window
// (its own commands, its panes and view, and the document's kind). The main
// frame gives one over itself (MainFrame::commandContext); a test makes one
// over stand-ins, without a frame.
struct MainCommandContext {
    MainCommands& commands;
    MainFrameServices& services;
    MainWindowCommands& window;
};
