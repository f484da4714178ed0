#pragma once

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "base/expr/properties/PropertyGrid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HasDependentSelection;

namespace Properties {

class FolderQuestion;
class JOZPropertiesControlDriver;
class PropertySpinbuttonEditFeel;
class TargetSelectionEditing;

// The property editor's grid window: the grid control the driver fills
// through its grid interface, with the grid's notifications turned into the
// client's operations for the row each one names.
class PropertiesControl : public JOZPropertiesCtrl, public PropertyGrid {
public:
    static constexpr int kDescriptionHeight = 50;
    static constexpr const char* kChoosePathTitle = "Choose Path";

    // The folder question of the path rows' buttons, for the whole
    // program; returns the one it replaces. Without one a path row's
    // button changes nothing.
    static FolderQuestion* installFolderQuestion(FolderQuestion* question);

    explicit PropertiesControl(JOZPropertiesControlDriver* driver);
    ~PropertiesControl() override;

    // The number editor made for this grid, for the driver's number rows.
    Feel spinFeel();

    // The grid interface.
    Feel findFeel(const std::string& keyword) override;
    Item addCategory(int id, const std::string& label) override;
    bool isCategory(Item item) override;
    Item addSubCategory(Item category, int id, const std::string& label) override;
    Item addValidatingItem(Item category, int id, const std::string& label, PropertyControl::Client* client,
                           PropertyRow* row) override;
    Item addDataItem(Item category, int id, const std::string& label, DataKind kind, void* buffer) override;
    Item addHotLinkItem(Item category, int id, const std::string& label) override;
    Item makeDynamicCategory(int id, const std::string& label, bool dynamicChildren) override;
    Item makeCategoryWithButtons(int id, const std::string& label, bool showClear, const std::string& clearText,
                                 const std::string& selectText, const std::string& clearMessage,
                                 const std::string& selectMessage) override;
    void addExistingItem(Item category, Item item) override;
    void setFeel(Item item, Feel feel) override;
    void setValueText(Item item, const std::string& text) override;
    DataKind getDataKind(Item item) override;
    std::string getValueText(Item item) override;
    void attachExpressionCompletion(Item item) override;
    void addOption(Item item, const std::string& text, int index) override;
    void setLook(Item item, Look look) override;
    void setDescription(Item item, const std::string& text) override;
    void setUserData(Item item, PropertyRow* row) override;
    void setColour(Item item, int colour) override;
    void showEnableCheckBox(Item item, bool* enabled) override;
    void setMixed(Item item, bool mixed) override;
    void expand(Item item) override;
    void collapse(Item item) override;
    bool isExpanded(Item item) override;
    void deleteAllItems() override;
    void lockDrawing(bool locked) override;
    void enableValueTips(bool on) override;
    Item getFocusedItem() override;
    void setFocusedItem(Item item) override;
    int getContentGeneration() override;
    int getItemId(Item item) override;
    Item findItemById(int id) override;
    PropertyRow* getUserData(Item item) override;
    void setGridColour(ColourRole role, std::int32_t colour) override;
    void redrawNow() override;
    // A message box, once the edit that was refused has ended, captioned
    // with the row's label.
    void showRefusal(Item item, const std::string& reason) override;

    // The grid's notifications.
    void onItemStateChanged(JOZPropertyItem* item, bool enabled) override;
    void onPropertyChanged(std::uint32_t valueId) override;
    bool onPropertyButtonClicked(std::uint32_t valueId) override;
    void onHotLinkClicked(std::uint32_t itemId) override;
    void onDynAddClicked(JOZCategoryItem* category, JOZPropertyItem* target) override;
    void onDynRemoveClicked(JOZCategoryItem* category, JOZPropertyItem* target) override;
    // "Select": target editing for the owner of the category's dependent
    // selection, else of the first row's, else of the nearest row above.
    void onSetSelectionClicked(JOZCategoryItem* category) override;
    // "Clear": empties the targets of the category's own object only.
    void onClearSelectionClicked(JOZCategoryItem* category) override;

    // Where "Select" and "Clear" go; the engine's unless set (not owned,
    // null for the engine's).
    void setTargetSelectionEditing(TargetSelectionEditing* editing);

    JOZPropertiesControlDriver* getDriver() const { return m_driver; }
    // The row a grid item shows, or null.
    static PropertyRow* rowOf(const JOZPropertyItem* item);

private:
    JOZCategoryItem* categoryFor(Item category);
    PropertyControl::Client* client() const;
    HasDependentSelection* dependentSelectionOf(std::uint32_t itemId);

    JOZPropertiesControlDriver* m_driver;
    std::unique_ptr<PropertySpinbuttonEditFeel> m_spinFeel;
    // Holds rows added without a category, which the grid cannot show at
    // its top level.
    JOZCategoryItem* m_looseRows = nullptr;
    // Button texts of the categories shown, which keep only their pointers.
    std::vector<std::unique_ptr<std::string>> m_buttonTexts;
    TargetSelectionEditing* m_targetSelection;
};

} // namespace Properties
