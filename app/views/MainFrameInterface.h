#pragma once

#include "platform/ui/Rect.h"

#include <string>

class RenderView;
class UpdateTimerEventListener;
namespace MultiTrackView {
class View;
}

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
    // The view set last; null for a frame that keeps none.
    virtual RenderView* getRenderView() const { return nullptr; }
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
    // What the document asks after its content changed. A frame without
    // menus, panes or a timeline ignores each.
    // The menu and the panes follow the document's kind.
    virtual void updateForDocumentKind() {}
    // The name shown in the character-editing banner.
    virtual void setEditedCharacterName(const std::string& /*name*/) {}
    // The timeline's tracks are built again from the scene.
    virtual void refreshTimeline() {}
    // The scene notes are shown or hidden for a character pair.
    virtual void updateSceneNotesForCharacterEdit() {}
    // The motion transfer editor's "Auto Create Connections" state.
    virtual void setAutoCreateConnections(bool /*on*/) {}
    // The timeline's and the property editor's colours are read again.
    virtual void reloadColours() {}
    // The timeline view, whose painting the document holds off during a
    // load; null without one.
    virtual MultiTrackView::View* getTimelineView() { return nullptr; }
    // Imports the file through the import command, the extension (without
    // its dot) choosing the format.
    virtual void importFile(const std::string& /*path*/, const std::string& /*extension*/) {}
    // Queues a command id into the frame's command route, as a menu item
    // or a button would send it; any thread. A frame without commands
    // drops it.
    virtual void postCommand(int /*id*/) {}
    // The viewports drawn again after a pane changed what they show; a
    // frame without viewports ignores it.
    virtual void redrawViewport() {}
    // A window that was over the frame has gone: the frame's window comes
    // to the front and its viewport takes the keys. A frame without a
    // window ignores it.
    virtual void takeFocusBack() {}
    // The listeners told at each tick of the frame's update timer; a frame
    // without the timer keeps none.
    virtual void addUpdateTimerListener(UpdateTimerEventListener* /*listener*/) {}
    virtual void removeUpdateTimerListener(UpdateTimerEventListener* /*listener*/) {}

protected:
    // Not deleted through this interface.
    ~MainFrameInterface() = default;
};
