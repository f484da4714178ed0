#pragma once

#include "app/views/MainFrameInterface.h"

// A main frame for tests of what reaches the frame: no view, no menu, no
// window, a document of the kind the test sets (a scene unless told). A
// test's own frame derives from it and overrides what it records.
class MainFrameStandIn : public MainFrameInterface {
public:
    void setRenderView(RenderView*) override {}
    void showViewportContextMenu(ScreenPoint) override {}
    bool isSceneDocument() override { return sceneDocument; }
    bool isCharacterDocument() override { return characterDocument; }
    platform::ui::Rect getWindowRect() override { return {}; }

    bool sceneDocument = true;
    bool characterDocument = false;
};
