/*
 * Declares the window that joins the controls to a TMainForm. The controller is passed in and must
 * outlive the window; the controls are members, and the secondary windows are owned through
 * pointers. The accessors hand out the live objects, so a caller can work a control and see the
 * same effects as a person would.
 */
#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Widget.h"
#include "tarnock/gui/MainWindowBase.h"
#include "tarnock/gui/ThumbnailStrip.h"
#include "tarnock/lite/TMainForm.h"

#include <memory>
#include <string>
#include <vector>

class AboutWindow;
class GifOptionsWindow;
class OptionsWindow;
class ProgressWindow;

namespace tarnocklite {

class PreviewWindow;

// The older build's main window: forwards every event to TMainForm and then
// shows what its state says.
class LiteMainWindow : public MainWindowBase<LiteMainWindow, TMainForm> {
public:
    static constexpr int kClientWidth = 681;
    static constexpr int kClientHeight = 470;

    explicit LiteMainWindow(TMainForm& controller);
    // Defined in the .cpp, where the window classes declared above are complete, as the unique_ptr
    // members need for deleting them.
    ~LiteMainWindow();

    PreviewWindow& preview() { return *m_preview; }
    OptionsWindow& options() { return *m_options; }
    GifOptionsWindow& gifOptions() { return *m_gifOptions; }
    ProgressWindow& progress() { return *m_progress; }
    AboutWindow& about() { return *m_about; }

    // Shows the window centred.
    void start();
    // Brings every control up to the controller's state.
    void refresh();

    // The controls, reachable for tests.
    platform::ui::ScrollBox& drawingArea() { return m_drawingBox; }
    platform::ui::ImageView& editImage() { return m_editImage; }
    std::vector<std::unique_ptr<platform::ui::ImageView>>& thumbnails() { return m_strip.views(); }
    platform::ui::Menu& frameMenu() { return m_frameMenu; }
    platform::ui::Button& button(const std::string& caption);
    platform::ui::ScrollBar& sizeBar() { return m_size; }

private:
    void buildMenus();
    void layOut(int clientWidth, int clientHeight);

    // Members are built in this order, so a parent comes before what is placed in it, as
    // m_drawingBox before m_editImage, and m_frameMenu before m_strip, which is handed it.
    platform::ui::Button m_nextFrame;
    platform::ui::Button m_previewButton;
    platform::ui::Button m_addFigure;
    platform::ui::GroupBox m_stickmanGroup;
    platform::ui::ScrollBar m_size;
    platform::ui::Button m_delete;
    platform::ui::Button m_center;
    platform::ui::ScrollBox m_drawingBox;
    platform::ui::ImageView m_editImage;
    platform::ui::Menu m_frameMenu;
    ThumbnailStrip m_strip;
    // Not owned; null until buildMenus() has added the item.
    platform::ui::MenuItem* m_loadBackground = nullptr;
    // The zero-based frame that the frame menu's Insert and Delete act on, set by the thumbnail
    // strip's callback.
    int m_popupFrame = 0;
    // Declared last and so destroyed first, while the controls that the options window's callback
    // refreshes still exist.
    std::unique_ptr<PreviewWindow> m_preview;
    std::unique_ptr<OptionsWindow> m_options;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<GifOptionsWindow> m_gifOptions;
};

} // namespace tarnocklite
