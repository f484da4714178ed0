#pragma once

// The folder app/views/panels/properties holds the property editor's pane
// (`Properties::PropertyViewFrame`); the property editor's numeric rows: the
// value whose every text its validator (the property editor's
// `PropertyControl::Client`) checks and formats (`ValidatingValue`), the feel
// given to each numeric row directly, never registered under a keyword, with
// its one editor window (`PropertySpinbuttonEditFeel`), that editor, a text
// field with the program's spin button whose gestures are one undo entry each
// (`PropInPlaceSpinbuttonEdit`), and the step of one click by the schema's
// increment facets (`SpinStep`); the grid window that the property driver
// fills through its grid interface and whose notifications reach the driver's
// client (`Properties::PropertiesControl`), the folder question of its path
// rows (`FolderQuestion`), what its categories' "Select" and "Clear" buttons
// ask for the owner of target objects (`TargetSelectionEditing`, answered
// through the engine by `EngineTargetSelection`), and the one completion
// source of its expression rows (`Properties::AutoCompleteSupplier`).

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
