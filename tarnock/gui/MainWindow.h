/*
 * Declares the main window, which owns its controls and secondary windows but only refers to the
 * controller it is given. The base class supplies the form, timeline and panel that the members
 * here are constructed on, and the run() helper that follows a command with refresh(). Member
 * order is part of the design, as it fixes both construction and destruction.
 */
#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"
#include "tarnock/TMainForm.h"
#include "tarnock/gui/MainWindowBase.h"
#include "tarnock/gui/ThumbnailStrip.h"

#include <memory>
#include <vector>

// Forward declarations are enough because these windows are held by unique_ptr, which needs the
// full types only where they are created or destroyed. That is why the destructor is defined in
// the source file.
class AboutWindow;
class FigureBuilderWindow;
class GifOptionsWindow;
class ProgressWindow;
class OptionsWindow;

// The animation editor's window: forwards every event to TMainForm and then
// shows what its state says.
class MainWindow : public MainWindowBase<MainWindow, TMainForm> {
public:
    // Sizes of the designed layout.
    static constexpr int kClientWidth = 664;
    static constexpr int kClientHeight = 549;

    // The controller must outlive the window, whose destructor still writes to its links.
    explicit MainWindow(TMainForm& controller);
    ~MainWindow();

    // This and the next three accessors dereference pointers that the constructor fills, so they
    // are valid once it has finished.
    OptionsWindow& options() { return *m_options; }
    GifOptionsWindow& gifOptions() { return *m_gifOptions; }
    ProgressWindow& progress() { return *m_progress; }
    FigureBuilderWindow& builder() { return *m_builder; }

    // Creates the state, shows the window and lets it handle its first
    // activation (the command line).
    void start();
    // Brings every control up to the controller's state.
    void refresh();

    // The controls, reachable for tests.
    platform::ui::ScrollBox& drawingArea() { return m_drawingBox; }
    platform::ui::ImageView& editImage() { return m_editImage; }
    // The strip's own container rather than a copy; a refresh may change it, so references to its
    // elements should not be kept.
    std::vector<std::unique_ptr<platform::ui::ImageView>>& thumbnails() { return m_strip.views(); }
    platform::ui::Menu& frameMenu() { return m_frameMenu; }
    platform::ui::Button& button(const std::string& caption);
    platform::ui::SpinEdit& scaleEdit() { return m_scale; }
    platform::ui::ComboBox& figureTypes() { return m_types; }
    platform::ui::CheckBox& repeat() { return m_repeat; }
    platform::ui::ScrollBar& frameRate() { return m_frameRate; }
    platform::ui::FormTimer& playTimer() { return m_playTimer; }

private:
    void buildMenus();
    void layOut(int clientWidth, int clientHeight);

    platform::ui::GroupBox m_playback;
    platform::ui::Button m_play;
    platform::ui::Button m_stop;
    platform::ui::CheckBox m_repeat;
    platform::ui::ScrollBar m_frameRate;
    platform::ui::ComboBox m_types;
    platform::ui::Button m_addFigure;
    platform::ui::GroupBox m_figureGroup;
    platform::ui::Button m_delete;
    platform::ui::Button m_edit;
    platform::ui::Button m_center;
    platform::ui::Button m_flip;
    platform::ui::Button m_colour;
    platform::ui::SpinEdit m_scale;
    platform::ui::Button m_front;
    platform::ui::Button m_back;
    platform::ui::Button m_nextFrame;
    platform::ui::ScrollBox m_drawingBox;
    platform::ui::ImageView m_editImage;
    // Has to precede m_strip, which is given this menu when it is constructed.
    platform::ui::Menu m_frameMenu;
    platform::ui::FormTimer m_playTimer;
    ThumbnailStrip m_strip;
    // Owned by the File menu; null until buildMenus() has run.
    platform::ui::MenuItem* m_clearBackground = nullptr;
    // The secondary windows come last so that they are destroyed first, while the controls that
    // their callbacks refresh still exist.
    std::unique_ptr<OptionsWindow> m_options;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<GifOptionsWindow> m_gifOptions;
    std::unique_ptr<FigureBuilderWindow> m_builder;
};
