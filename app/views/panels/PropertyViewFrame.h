#pragma once

#include <memory>

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

namespace Properties {

class JOZPropertiesControlDriver;

// The "Property Editor" pane, as far as the main window needs it: the pane
// that will hold the grid the driver fills. The driver is not owned.
class PropertyViewFrame {
public:
    static constexpr const char* kCaption = "Property Editor";
    static constexpr int kPaneWidth = 260;

    explicit PropertyViewFrame(JOZPropertiesControlDriver& driver);
    ~PropertyViewFrame();
    PropertyViewFrame(const PropertyViewFrame&) = delete;
    PropertyViewFrame& operator=(const PropertyViewFrame&) = delete;

    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    JOZPropertiesControlDriver& driver() const { return m_driver; }

private:
    JOZPropertiesControlDriver& m_driver;
    std::unique_ptr<platform::ui::DockPane> m_pane;
};

} // namespace Properties
