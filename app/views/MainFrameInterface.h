#pragma once

#include "platform/ui/Rect.h"

#include <string>

class RenderView;

// What the views and the document ask of the program's main frame. The
// shell's main frame implements it; each view is handed the frame, or null
// while there is none.
class MainFrameInterface {
public:
    struct ScreenPoint {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const ScreenPoint&) const = default;
    };

    // The view the viewports are drawn in, or null when it goes.
    virtual void setRenderView(RenderView* view) = 0;
    // Builds, tracks and answers the viewport context menu at a point of the
    // screen.
    virtual void showViewportContextMenu(ScreenPoint point) = 0;
    // The kind of the open document: a scene, or a character being edited.
    virtual bool isSceneDocument() = 0;
    virtual bool isCharacterDocument() = 0;
    // The frame's whole window, in screen pixels.
    virtual platform::ui::Rect getWindowRect() = 0;
    // Imports animation for the selected character, its event starting at
    // the frame in the timeline row. The frame of a program that imports
    // nothing ignores it.
    virtual void importAtFrame(int /*frame*/, int /*row*/) {}
    // A folder of the profile section "Paths" by its key; a frame without a
    // profile holds none and keeps none.
    virtual std::string getProfilePath(const std::string& /*key*/) { return {}; }
    virtual void setProfilePath(const std::string& /*key*/, const std::string& /*folder*/) {}
    // A key-down that a pane does not use itself, offered to the frame's own
    // pre-translation (the program's shortcuts); true when the frame took
    // it. A frame without shortcuts takes none.
    virtual bool preTranslateKeyDown(int /*virtualKey*/) { return false; }
    // The caption of the rig editor's pane; a frame without the pane
    // ignores it.
    virtual void setRigEditorCaption(const std::string& /*caption*/) {}
    // Sets the character-editing context up again on a scene that was just
    // reloaded (a character document's characters came back new).
    virtual void refreshCharacterEditState() {}

protected:
    // Not deleted through this interface.
    ~MainFrameInterface() = default;
};
