#pragma once

#include <string>

// What the viewport view does for the command table's viewport rows: the
// rows of the shell's one table bind these, so the ids and what each does
// are written in one place. Without a bound renderer (or input) every
// action does nothing and every check mark answers false.
class ViewportCommands {
public:
    // Input::executeViewCommand with one of its view command codes.
    virtual void runInputCommand(int code) = 0;
    // Four viewports, or the active one alone; a redraw follows.
    virtual void showFourViews() = 0;
    virtual void showCurrentViewOnly() = 0;
    // Four viewports from one, else one; a redraw follows.
    virtual void toggleViewLayout() = 0;
    // The renderer's ortho lock and linked cameras; a redraw follows.
    virtual void toggleOrthoLock() = 0;
    virtual void toggleLinkedCameras() = 0;
    // The active viewport shows the named camera.
    virtual void showCamera(const std::string& name) = 0;
    // The active viewport shows the camera at the position of the camera
    // list; nothing when the list is shorter.
    virtual void showListedCamera(int position) = 0;

    // The check marks.
    virtual bool showsFourViews() = 0;
    // A layout of one view or below.
    virtual bool showsCurrentViewOnly() = 0;
    // The renderer singleton answers, bound or not.
    virtual bool isOrthoLocked() = 0;
    virtual bool areCamerasLinked() = 0;
    virtual bool showsCamera(const std::string& name) = 0;
    virtual bool showsListedCamera(int position) = 0;

protected:
    // Not deleted through this interface.
    ~ViewportCommands() = default;
};
