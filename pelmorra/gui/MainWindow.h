#pragma once

#include "pelmorra/CMainFrame.h"
#include "pelmorra/gui/NumberDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"
#include "platform/ui/docking/DockLayout.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The cartoon animator's main window: menus and accelerators, the six
// control bars (docked at the top at first, dockable on every side, and
// where the user left them on the next start), the drawing view and the
// status bar. It forwards every event to CMainFrame and then shows what the
// controller says. A failure in any of its handlers is shown in a message
// box, and the window goes on updating.
class MainWindow {
public:
    static constexpr int kClientWidth = 1100;
    static constexpr int kClientHeight = 640;

    // `folder` is the program's folder (the About box links to it).
    MainWindow(CMainFrame& frame, std::filesystem::path folder);
    ~MainWindow();

    // Brings every control up to the controller's state: the update handlers
    // of the menu items and bar buttons, the fields, the title, the status
    // bar and the picture.
    void refresh();

    // The command prompt's tooltip part for an id ("" when it has none).
    static std::string Tooltip(int id);
    // The whole prompt: status text, line break, tooltip.
    static std::string Prompt(int id);
    // The prompt's status part, shown while the pointer is over the control
    // ("" when it has none).
    static std::string StatusText(int id);

    // The status bar's text while nothing is pointed at.
    static constexpr const char* kIdleText = "Ready";
    // The character height of the bars' number fields, in pixels.
    static constexpr int kFieldFontHeight = 12;
    // The profile section that keeps where each bar is between runs.
    static constexpr const char* kBarStateSection = "Bars";

    platform::ui::Form& form() { return m_form; }

    // The number dialogs of New, Zoom Image and Time Interval, filled with
    // the values they start from.
    static std::unique_ptr<NumberDialog> newDialog(int width, int height);
    static std::unique_ptr<NumberDialog> zoomDialog(int zoom);
    static std::unique_ptr<NumberDialog> timeIntervalDialog(int delay);
    platform::ui::ImageView& view() { return m_view; }
    platform::ui::ScrollBox& viewBox() { return m_viewBox; }
    // A bar by its caption, a bar button by its command, a field by its edit id.
    platform::ui::DockPane& bar(const std::string& caption);
    platform::ui::DockLayout& dockLayout() { return *m_layout; }
    platform::ui::Button& button(int id);
    platform::ui::SpinEdit& field(int id);
    platform::ui::MenuItem& menuItem(int id);
    std::string statusMessage() const;
    std::string frameCounter() const;
    // The colour the view shows at a point of its scroll area; nothing for
    // a point out of sight.
    std::optional<platform::ui::Color> shownPixel(int x, int y) const;

private:
    struct Bar {
        int toggle; // the command that shows and hides it (0: none)
        std::unique_ptr<platform::ui::DockPane> pane;
        std::unique_ptr<platform::ui::Panel> content;
        std::vector<std::unique_ptr<platform::ui::Widget>> items;
        // The controls in their order; a null one is a separator.
        std::vector<platform::ui::Widget*> slots;
        std::vector<int> widths;
    };

    void buildMenus();
    void buildBars();
    void dockBars();
    Bar& addBar(const std::string& caption, int id, int toggle);
    // Lays the bar's controls out in a row, or in a column while the bar is
    // docked at the left or right (taller than wide).
    static void arrange(Bar& bar, bool column);
    static platform::ui::DockLayout::BarSize barSize(const Bar& bar, bool column);
    void addButton(Bar& bar, int id, const std::string& caption);
    void addField(Bar& bar, const std::string& label, int id, int minimum, int maximum);
    void addSeparator(Bar& bar);
    void layOut();
    void paintView();
    void command(int id);
    // F6 and Shift+F6: the keyboard focus to the next or previous pane.
    void nextPane(bool forward);
    void showPrompt(platform::ui::Widget& control, int id);
    void installDialogs();

    CMainFrame& m_frame;
    std::filesystem::path m_folder;
    platform::ui::Form m_form;
    std::vector<Bar> m_bars;
    std::unique_ptr<platform::ui::DockLayout> m_layout;
    platform::ui::ScrollBox m_viewBox;
    platform::ui::ImageView m_view;
    platform::ui::Panel m_status;
    platform::ui::Label m_statusMessage;
    platform::ui::Label m_statusCounter;
    std::map<int, platform::ui::Button*> m_buttons;
    std::map<int, platform::ui::SpinEdit*> m_fields;
    std::map<int, platform::ui::MenuItem*> m_menuItems;
    std::vector<platform::ui::MenuItem*> m_recentItems;
    bool m_refreshing = false;
    platform::ui::ExceptionHandler m_previousExceptionHandler;
};
