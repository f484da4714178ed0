/*
 * Joins the driver's grid interface to the grid control. Going down, opaque item handles are cast
 * back to grid items and the calls forwarded to them or to JOZPropertiesCtrl. Coming up, a
 * notification names an item or a number, which is resolved to the PropertyRow kept as the item's
 * user data and ends in a call on the driver's client or on the target selection. An item
 * therefore reports nothing to the client until setUserData has given it a row. The folder
 * question and the default target selection are shared by all grids of the process.
 */
#include "app/views/panels/properties/PropertiesControl.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZCategoryWithButtonsItem.h"
#include "app/propgrid/JOZDynCategoryItem.h"
#include "app/propgrid/JOZPropertyCheckboxLook.h"
#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/QXCSingleLineLook.h"
#include "app/views/panels/properties/AutoCompleteSupplier.h"
#include "app/views/panels/properties/EngineTargetSelection.h"
#include "app/views/panels/properties/FolderQuestion.h"
#include "app/views/panels/properties/PropertySpinbuttonEditFeel.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/PropertySource.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <optional>
#include <stdexcept>

namespace Properties {

namespace {

// The cast is unchecked, so a handle must come from this interface. Null stays null, which the
// dynamic_casts and rowOf below rely on.
JOZPropertyItem* propertiesControlItem(PropertyGrid::Item item)
{
    return static_cast<JOZPropertyItem*>(item);
}

// Null until the program installs one. It is not owned here, so the installed object must outlive
// its use.
FolderQuestion* propertiesControlFolderQuestion = nullptr;

EngineTargetSelection propertiesControlEngineTargets;

} // namespace

// Handing back the previous question lets a caller restore it later; passing null uninstalls the
// current one.
FolderQuestion* PropertiesControl::installFolderQuestion(FolderQuestion* question)
{
    FolderQuestion* previous = propertiesControlFolderQuestion;
    propertiesControlFolderQuestion = question;
    return previous;
}

// The target selection starts at the shared default and is never null, so the click handlers use
// it without a check.
PropertiesControl::PropertiesControl(JOZPropertiesControlDriver* driver)
    : m_driver(driver), m_targetSelection(&propertiesControlEngineTargets)
{
    showDescription(true);
    setPaneHeight(kDescriptionHeight);
}

// Defaulted here rather than in the header, where PropertySpinbuttonEditFeel is only declared and
// the unique_ptr could not delete it.
PropertiesControl::~PropertiesControl() = default;

// Made at the first call and then shared by every row that asks. The pointer is converted to
// JOZPropertyFeel before it becomes a handle, because setFeel casts the handle back to exactly
// that type.
PropertyGrid::Feel PropertiesControl::spinFeel()
{
    if (!m_spinFeel)
        m_spinFeel = std::make_unique<PropertySpinbuttonEditFeel>(this);
    return static_cast<JOZPropertyFeel*>(m_spinFeel.get());
}

// Null in gives null out, so the result of findItem can be passed straight in even when the item
// is gone.
PropertyRow* PropertiesControl::rowOf(const JOZPropertyItem* item)
{
    return item ? static_cast<PropertyRow*>(item->getUserData()) : nullptr;
}

PropertyControl::Client* PropertiesControl::client() const
{
    return m_driver ? m_driver->getClient() : nullptr;
}

// The base class must be named here: a plain findFeel would call this override again without end.
// The same holds for enableValueTips below.
PropertyGrid::Feel PropertiesControl::findFeel(const std::string& keyword)
{
    return JOZPropertiesCtrl::findFeel(keyword);
}

PropertyGrid::Item PropertiesControl::addCategory(int id, const std::string& label)
{
    return JOZPropertiesCtrl::addCategory(static_cast<std::uint32_t>(id), label, 0);
}

bool PropertiesControl::isCategory(Item item)
{
    return dynamic_cast<JOZCategoryItem*>(propertiesControlItem(item)) != nullptr;
}

// Null or an item that is not a category leads to the holder of loose rows, which is created on
// first need with number 0 and an empty label and reused until deleteAllItems.
JOZCategoryItem* PropertiesControl::categoryFor(Item category)
{
    if (auto* owner = dynamic_cast<JOZCategoryItem*>(propertiesControlItem(category)))
        return owner;
    if (!m_looseRows)
        m_looseRows = JOZPropertiesCtrl::addCategory(0, std::string(), 0);
    return m_looseRows;
}

PropertyGrid::Item PropertiesControl::addSubCategory(Item category, int id, const std::string& label)
{
    return categoryFor(category)->addSubCategory(static_cast<std::uint32_t>(id), label);
}

PropertyGrid::Item PropertiesControl::addValidatingItem(Item category, int id, const std::string& label,
                                                        PropertyControl::Client* validator, PropertyRow* row)
{
    // The value carries the same number as its item, which is how onPropertyChanged gets from a
    // value's number back to the item. Its type is what later routes the edit to commit.
    auto* value = new ValidatingValue(validator, row, static_cast<std::uint32_t>(id));
    return categoryFor(category)->addPropertyItem(static_cast<std::uint32_t>(id), label, value);
}

// The kind alone decides how the untyped buffer is read, so it must point to a bool, a
// std::int32_t or a std::string to match. A null buffer leaves the storage empty.
PropertyGrid::Item PropertiesControl::addDataItem(Item category, int id, const std::string& label, DataKind kind,
                                                  void* buffer)
{
    PropertyStorage storage;
    int typeCode = JOZPropertyValue::kStringType;
    switch (kind) {
    case BooleanData:
        typeCode = JOZPropertyValue::kBoolType;
        if (buffer)
            storage = static_cast<bool*>(buffer);
        break;
    case IntegerData:
        typeCode = JOZPropertyValue::kIntType;
        if (buffer)
            storage = static_cast<std::int32_t*>(buffer);
        break;
    // NoData is stored as text too, so getDataKind afterwards reports such a row as TextData.
    case TextData:
    case NoData:
        if (buffer)
            storage = static_cast<std::string*>(buffer);
        break;
    }
    JOZPropertyItem* item =
        categoryFor(category)->addPropertyItem(static_cast<std::uint32_t>(id), label, typeCode, storage);
    // Without a variable of the row's own the value keeps its text itself.
    if (JOZPropertyValue* value = item->getValue(); value && !buffer)
        value->setStorage(PropertyStorage(), true);
    return item;
}

PropertyGrid::Item PropertiesControl::addHotLinkItem(Item category, int id, const std::string& label)
{
    return categoryFor(category)->addHotLink(static_cast<std::uint32_t>(id), label);
}

// The new item belongs to no grid yet; the caller holds it until addExistingItem takes it over.
// The same goes for makeCategoryWithButtons.
PropertyGrid::Item PropertiesControl::makeDynamicCategory(int id, const std::string& label, bool dynamicChildren)
{
    return new JOZDynCategoryItem(static_cast<std::uint32_t>(id), label, dynamicChildren);
}

PropertyGrid::Item PropertiesControl::makeCategoryWithButtons(int id, const std::string& label, bool showClear,
                                                              const std::string& clearText,
                                                              const std::string& selectText,
                                                              const std::string& clearMessage,
                                                              const std::string& selectMessage)
{
    // The item is given message numbers, not names, so the two names are only compared with the
    // pair the grid knows. Any other name throws before a text is stored or an item made.
    const GridMessages& messages = GridMessages::get();
    if (clearMessage != GridMessages::kClearSelectionClickedName ||
        selectMessage != GridMessages::kSetSelectionClickedName)
        throw std::invalid_argument("the property grid posts no message named " + clearMessage + " or " +
                                    selectMessage);
    // The item keeps the texts' pointers: hold them for the grid's life.
    m_buttonTexts.push_back(std::make_unique<std::string>(clearText));
    // Each text sits in a heap string of its own, so this pointer stays good when the vector
    // grows. Strings held directly in the vector would move, and the characters of short ones
    // could move with them.
    const char* first = m_buttonTexts.back()->c_str();
    m_buttonTexts.push_back(std::make_unique<std::string>(selectText));
    const char* second = m_buttonTexts.back()->c_str();
    return new JOZCategoryWithButtonsItem(static_cast<std::uint32_t>(id), label, showClear, first, second,
                                          messages.clearSelectionClicked, messages.setSelectionClicked);
}

// Takes ownership of the item. With a parent category it goes there; without one, a category
// becomes top level and a plain row goes to the holder of loose rows.
void PropertiesControl::addExistingItem(Item category, Item item)
{
    std::unique_ptr<JOZPropertyItem> owned(propertiesControlItem(item));
    if (auto* parent = dynamic_cast<JOZCategoryItem*>(propertiesControlItem(category))) {
        parent->addItem(std::move(owned));
        return;
    }
    auto* topLevel = dynamic_cast<JOZCategoryItem*>(owned.get());
    if (!topLevel) {
        categoryFor(nullptr)->addItem(std::move(owned));
        return;
    }
    // Ownership has to leave the first pointer before the next line wraps the same object in one
    // typed as a category, or both would delete it.
    owned.release();
    JOZPropertiesCtrl::addCategory(std::unique_ptr<JOZCategoryItem>(topLevel));
}

void PropertiesControl::setFeel(Item item, Feel feel)
{
    propertiesControlItem(item)->setFeel(static_cast<JOZPropertyFeel*>(feel));
}

// A category takes the text itself, so it is tested for first; a plain row passes it to its value,
// and a row without a value ignores it.
void PropertiesControl::setValueText(Item item, const std::string& text)
{
    JOZPropertyItem* row = propertiesControlItem(item);
    if (auto* category = dynamic_cast<JOZCategoryItem*>(row)) {
        category->setValueText(text);
        return;
    }
    if (JOZPropertyValue* value = row->getValue())
        value->setText(text);
}

// A null item, an item without a value and a value of any other type all come out as NoData.
PropertyGrid::DataKind PropertiesControl::getDataKind(Item item)
{
    JOZPropertyValue* value = item ? propertiesControlItem(item)->getValue() : nullptr;
    if (!value)
        return NoData;
    switch (value->getType()) {
    case JOZPropertyValue::kBoolType:
        return BooleanData;
    case JOZPropertyValue::kIntType:
        return IntegerData;
    case JOZPropertyValue::kStringType:
        return TextData;
    default:
        return NoData;
    }
}

std::string PropertiesControl::getValueText(Item item)
{
    JOZPropertyValue* value = item ? propertiesControlItem(item)->getValue() : nullptr;
    return value ? value->getText() : std::string();
}

void PropertiesControl::attachExpressionCompletion(Item item)
{
    propertiesControlItem(item)->setAutoCompleteSupplier(&AutoCompleteSupplier::instance());
}

void PropertiesControl::addOption(Item item, const std::string& text, int index)
{
    if (JOZPropertyValue* value = propertiesControlItem(item)->getValue())
        value->addOption(text, index);
}

void PropertiesControl::setLook(Item item, Look look)
{
    JOZPropertyValue* value = propertiesControlItem(item)->getValue();
    if (!value)
        return;
    if (look == Look::Checkbox)
        value->setLook(std::make_unique<JOZPropertyCheckboxLook>());
    else
        value->setLook(std::make_unique<QXCSingleLineLook>());
}

void PropertiesControl::setDescription(Item item, const std::string& text)
{
    propertiesControlItem(item)->setDescription(text);
}

void PropertiesControl::setUserData(Item item, PropertyRow* row)
{
    propertiesControlItem(item)->setUserData(row);
}

// The bits pass through unchanged: -1 arrives as 0xFFFFFFFF.
void PropertiesControl::setColour(Item item, int colour)
{
    propertiesControlItem(item)->setTextColor(static_cast<std::uint32_t>(colour));
}

void PropertiesControl::showEnableCheckBox(Item item, bool* enabled)
{
    // The caller's bool is handed over by address as a byte, so the build must stop where the
    // sizes differ. The variable has to live as long as the item uses it.
    static_assert(sizeof(bool) == sizeof(std::uint8_t));
    propertiesControlItem(item)->setCheckBox(true, reinterpret_cast<std::uint8_t*>(enabled));
}

void PropertiesControl::setMixed(Item item, bool mixed)
{
    JOZPropertyValue* value = propertiesControlItem(item)->getValue();
    // An unchanged state returns early, which spares a repaint when the same state is set
    // repeatedly.
    if (!value || value->isMixed() == mixed)
        return;
    value->setMixed(mixed);
    repaint();
}

// Null and items that are not categories are ignored, as in collapse; isExpanded answers false for
// them.
void PropertiesControl::expand(Item item)
{
    if (auto* category = dynamic_cast<JOZCategoryItem*>(propertiesControlItem(item)))
        category->setExpanded(true);
}

void PropertiesControl::collapse(Item item)
{
    if (auto* category = dynamic_cast<JOZCategoryItem*>(propertiesControlItem(item)))
        category->setExpanded(false);
}

bool PropertiesControl::isExpanded(Item item)
{
    auto* category = dynamic_cast<JOZCategoryItem*>(propertiesControlItem(item));
    return category && category->isExpanded();
}

void PropertiesControl::deleteAllItems()
{
    // The holder goes with the other items, so the pointer is dropped or categoryFor would hand
    // out a dead category. The button texts go last, since the categories point into them until
    // they are removed.
    m_looseRows = nullptr;
    removeAllItems();
    m_buttonTexts.clear();
}

// Calls must come in pairs: true opens an update and false closes it.
void PropertiesControl::lockDrawing(bool locked)
{
    if (locked)
        beginUpdate();
    else
        endUpdate();
}

void PropertiesControl::enableValueTips(bool on)
{
    JOZPropertiesCtrl::enableValueTips(on);
}

// Focus in the interface means the grid's selected item, not the keyboard focus.
PropertyGrid::Item PropertiesControl::getFocusedItem()
{
    return JOZPropertiesCtrl::getSelectedItem();
}

void PropertiesControl::setFocusedItem(Item item)
{
    setSelectedItem(propertiesControlItem(item));
}

// Meant for comparing with an earlier reading: PropInPlaceSpinbuttonEdit treats its row as gone
// once the grid's number differs from the one it stored.
int PropertiesControl::getContentGeneration()
{
    return static_cast<int>(getGeneration());
}

int PropertiesControl::getItemId(Item item)
{
    return static_cast<int>(propertiesControlItem(item)->getID());
}

PropertyGrid::Item PropertiesControl::findItemById(int id)
{
    // Without this test -1 would be looked up as 4294967295.
    if (id < 0)
        return nullptr;
    JOZPropertyItem* item = findItem(static_cast<std::uint32_t>(id));
    // The holder of loose rows shares number 0 with the first row.
    return item == m_looseRows ? nullptr : item;
}

PropertyRow* PropertiesControl::getUserData(Item item)
{
    return rowOf(propertiesControlItem(item));
}

void PropertiesControl::setGridColour(ColourRole role, std::int32_t colour)
{
    const auto value = static_cast<std::uint32_t>(colour);
    switch (role) {
    case ColourRole::Frame:
        setFrameColour(value);
        break;
    case ColourRole::Background:
        setBackgroundColour(value);
        break;
    case ColourRole::Text:
        setTextColour(value);
        break;
    case ColourRole::SelectedBackground:
        setSelectedBackgroundColour(value);
        break;
    case ColourRole::SelectedText:
        setSelectedTextColour(value);
        break;
    }
}

void PropertiesControl::redrawNow()
{
    repaintNow();
}

void PropertiesControl::showRefusal(Item item, const std::string& reason)
{
    const PropertyRow* row = item ? getUserData(item) : nullptr;
    // The label is read now and the box gets copies of both strings, because the item, its row or
    // the grid may be gone by the time the posted call runs.
    const std::string caption = row ? row->getDisplayLabel() : std::string();
    // After the edit that handed the value in has ended: the in-place
    // editor is gone before the box takes the keys.
    platform::ui::GuiThread::post([caption, reason] {
        platform::ui::messageBox(platform::ui::MessageRequest(caption, reason, platform::ui::MessageIcon::Warning));
    });
}

void PropertiesControl::onItemStateChanged(JOZPropertyItem* item, bool enabled)
{
    JOZPropertiesCtrl::onItemStateChanged(item, enabled);
    PropertyRow* row = rowOf(item);
    if (PropertyControl::Client* owner = client(); owner && row)
        owner->setEnabled(*row, enabled);
}

void PropertiesControl::onPropertyChanged(std::uint32_t valueId)
{
    JOZPropertyItem* item = findItem(valueId);
    PropertyRow* row = rowOf(item);
    PropertyControl::Client* owner = client();
    // A missing item gives a null row, so the test stops before item is dereferenced. A non-null
    // client also proves that m_driver is set for the last line.
    if (!row || !owner || !item->getValue())
        return;
    JOZPropertyValue* value = item->getValue();
    // A validating value already holds its client and row and commits itself; the return keeps the
    // edit from being reported a second time through the plain path.
    if (auto* validating = dynamic_cast<ValidatingValue*>(value)) {
        validating->commit();
        return;
    }
    owner->propertyChanged(*row, m_driver->getRowValue(item));
}

// True means a new text was written to the value; a cancelled dialog or a row of another kind
// gives false and leaves the value alone.
bool PropertiesControl::onPropertyButtonClicked(std::uint32_t valueId)
{
    JOZPropertyItem* item = findItem(valueId);
    PropertyRow* row = rowOf(item);
    JOZPropertyValue* value = item ? item->getValue() : nullptr;
    // The grid may have been rebuilt since the click: nothing to choose for.
    if (!row || !row->definition || !value)
        return false;
    const int kind = row->definition->getKind();
    if (kind == MetaXMLElement::PATH_KIND) {
        if (!propertiesControlFolderQuestion)
            return false;
        std::string folder = value->getText();
        if (!propertiesControlFolderQuestion->askFolder(folder, kChoosePathTitle))
            return false;
        // Path values end in a slash: "/a/b" becomes "/a/b/", while "/a/b/" stays as it is. The
        // empty test must come first, since back() on an empty string is undefined.
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        value->setText(folder);
        return true;
    }
    if (kind != MetaXMLElement::FILE_KIND && kind != MetaXMLElement::READ_ONLY_FILE_KIND)
        return false;
    platform::ui::FileRequest request;
    request.fileName = value->getText();
    request.filter = row->definition->getData();
    // A writable file may be a new name, so the user is only asked before overwriting; a read-only
    // one has to exist already.
    if (kind == MetaXMLElement::FILE_KIND) {
        request.hideReadOnly = true;
        request.overwritePrompt = true;
    } else {
        request.mustExist = true;
    }
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return false;
    value->setText(choice->file.string());
    return true;
}

void PropertiesControl::onHotLinkClicked(std::uint32_t itemId)
{
    PropertyRow* row = rowOf(findItem(itemId));
    if (PropertyControl::Client* owner = client(); owner && row)
        owner->pressButton(*row);
}

void PropertiesControl::onDynAddClicked(JOZCategoryItem* category, JOZPropertyItem* target)
{
    // The flag goes up before the client is called, so it already stands if addElement refills the
    // grid.
    if (m_driver)
        m_driver->setRowsBeingAdded(true);
    PropertyRow* row = rowOf(category);
    // The target's row may be null here and is passed as a pointer, whereas removal needs an
    // actual element and does nothing without one.
    if (PropertyControl::Client* owner = client(); owner && row)
        owner->addElement(*row, rowOf(target));
}

void PropertiesControl::onDynRemoveClicked(JOZCategoryItem* category, JOZPropertyItem* target)
{
    PropertyRow* row = rowOf(category);
    PropertyRow* element = rowOf(target);
    if (PropertyControl::Client* owner = client(); owner && row && element)
        owner->removeElement(*row, *element);
}

void PropertiesControl::setTargetSelectionEditing(TargetSelectionEditing* editing)
{
    // Null falls back to the shared default, which keeps the pointer usable without checks.
    m_targetSelection = editing ? editing : &propertiesControlEngineTargets;
}

// Goes from number to item to row to the row's property source, and asks that object whether it
// also has a dependent selection. Any missing link gives null, as does the holder of loose rows,
// which findItemById hides.
HasDependentSelection* PropertiesControl::dependentSelectionOf(std::uint32_t itemId)
{
    PropertyRow* row = rowOf(propertiesControlItem(findItemById(static_cast<int>(itemId))));
    return row ? dynamic_cast<HasDependentSelection*>(row->iterator.getPropertySource()) : nullptr;
}

void PropertiesControl::onSetSelectionClicked(JOZCategoryItem* category)
{
    if (!category)
        return;
    const std::uint32_t clicked = category->getID();
    HasDependentSelection* owner = dependentSelectionOf(clicked);
    if (!owner)
        owner = dependentSelectionOf(0);
    // With 5 clicked, the numbers tried are 5, 0, then 4, 3, 2, 1, 0, stopping at the first owner.
    // Looking up id - 1 while id is above 0 keeps the unsigned counter from wrapping; a click on 0
    // skips the loop.
    for (std::uint32_t id = clicked; !owner && id > 0; --id)
        owner = dependentSelectionOf(id - 1);
    if (owner)
        m_targetSelection->editTargets(*owner);
}

void PropertiesControl::onClearSelectionClicked(JOZCategoryItem* category)
{
    if (!category)
        return;
    // Unlike selecting, this searches no other rows, so a category without a dependent selection
    // of its own never empties a neighbour's targets.
    if (HasDependentSelection* owner = dependentSelectionOf(category->getID()))
        m_targetSelection->clearTargets(*owner);
}

} // namespace Properties
