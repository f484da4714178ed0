#pragma once

#include "app/shell/KeyMappingManager.h"
#include "app/views/MainFrameInterface.h"
#include "platform/ui/Rect.h"
#include "platform/ui/framework/DocumentFrame.h"

#include <functional>
#include <memory>
#include <string>

class OrvActionDoc;

namespace platform::ui {
class Form;
}

// kestrova's main window as far as start-up needs it: made by the document
// template, it holds the viewport window, shows itself, takes the current
// keyboard profile's accelerators (their commands go to the command sink)
// and switches full-screen mode. Its window is a thin Form; the state is
// here. GUI thread only.
class MainFrame : public platform::ui::DocumentFrame, public MainFrameInterface {
public:
    static constexpr int kDefaultClientWidth = 1024;
    static constexpr int kDefaultClientHeight = 768;

    // Makes the window (not shown yet) and reads the keyboard profiles of
    // the project; profiles that cannot be read leave the standard one.
    MainFrame(OrvActionDoc& document, std::string caption);
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // The frame, or null while there is none.
    static MainFrame* getInstance();

    platform::ui::Form& window() const { return *m_window; }
    RenderView* getRenderView() const { return m_renderView; }
    OrvActionDoc& getDocument() const { return m_document; }

    void show();
    // The window's accelerators become those of the current keyboard
    // profile.
    void rebuildAccelerators();
    KeyMappingManager& getKeyMappingManager() { return m_keyMapping; }
    // Where the accelerators' commands go.
    void setCommandSink(std::function<void(int commandId)> sink);

    // Switches full-screen mode: the window covers its screen, and back.
    void OnFullScreen();
    bool isFullScreen() const { return m_fullScreen; }

    // MainFrameInterface
    void setRenderView(RenderView* view) override;
    // The viewport menu comes with the frame's menus; until then a right
    // click over the viewports opens nothing.
    void showViewportContextMenu(ScreenPoint point) override;
    bool isSceneDocument() override;
    bool isCharacterDocument() override;
    platform::ui::Rect getWindowRect() override;
    std::string getProfilePath(const std::string& key) override;
    void setProfilePath(const std::string& key, const std::string& folder) override;

private:
    void loadKeyboardProfiles();
    void layoutView(int clientWidth, int clientHeight);

    OrvActionDoc& m_document;
    std::unique_ptr<platform::ui::Form> m_window;
    RenderView* m_renderView = nullptr;
    KeyMappingManager m_keyMapping;
    std::function<void(int)> m_commandSink;
    bool m_fullScreen = false;
    platform::ui::Rect m_normalBounds;
};
