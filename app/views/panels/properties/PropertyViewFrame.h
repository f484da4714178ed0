#pragma once

#include <memory>

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

namespace Properties {

class JOZPropertiesControlDriver;
class PropertiesControl;

// The "Property Editor" pane: it holds the grid window that the driver
// fills, sized to the pane, and hands the keyboard focus to it. The driver
// is not owned; the grid window is, and leaves the driver when it goes.
class PropertyViewFrame {
public:
    static constexpr const char* kCaption = "Property Editor";
    static constexpr int kPaneWidth = 260;
    static constexpr int kBorder = 15;

    explicit PropertyViewFrame(JOZPropertiesControlDriver& driver);
    ~PropertyViewFrame();
    PropertyViewFrame(const PropertyViewFrame&) = delete;
    PropertyViewFrame& operator=(const PropertyViewFrame&) = delete;

    // Makes the pane and the grid inside it, and gives the grid to the
    // driver; false when the pane exists already.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    JOZPropertiesControlDriver& driver() const { return m_driver; }
    PropertiesControl* grid() const { return m_grid.get(); }
    // The pane's content-focus hook.
    void focusContent();

private:
    JOZPropertiesControlDriver& m_driver;
    std::unique_ptr<platform::ui::DockPane> m_pane;
    std::unique_ptr<PropertiesControl> m_grid;
};

} // namespace Properties
