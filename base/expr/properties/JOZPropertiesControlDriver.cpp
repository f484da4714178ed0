/*
 * Turns property rows into items of a property grid and reads their values back. addProperty swaps
 * in a driving expression if there is one, builds the item for the row's schema kind, sets its
 * text and then ties the row to it. Check boxes and choice lists show the row's edit buffer and
 * other kinds show text, a split that updateValue and getRowValue follow too. Items keep the
 * addresses of rows and their buffers, so a row must stay in place while its item exists. In a
 * rebuild, saveViewState and beginUpdate have to come before clear, and endUpdate last.
 */
#include "base/expr/properties/JOZPropertiesControlDriver.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/DynamicNameSource.h"
#include "base/expr/properties/StateNameSource.h"
#include "base/expr/properties/ExpressionTargets.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtrType.h"

using ExprParser::ValuePtr;
using ExprParser::isBareNullValue;

namespace Properties {

namespace {

// A Windows colour value (0x00BBGGRR): blue.
constexpr int kExpressionColour = 0xFF0000;

} // namespace

JOZPropertiesControlDriver::JOZPropertiesControlDriver(PropertyGrid* grid, PropertyGrid::Feel spinFeel)
    : m_grid(grid), m_spinFeel(spinFeel)
{
    // Does nothing for a null grid; setGrid hands over the colours once there is one.
    applyColours();
}

PropertySource* JOZPropertiesControlDriver::firstSelected() const
{
    // The selection is known only to a PropertyManager, so any other client, or none, gives the
    // same null as an empty selection.
    auto* manager = dynamic_cast<PropertyManager*>(getClient());
    if (!manager || manager->getSelection().empty())
        return nullptr;
    return manager->getSelection()[0];
}

int JOZPropertiesControlDriver::getExpandState(const void* object) const
{
    auto found = m_expandedObjects.find(object);
    return found == m_expandedObjects.end() ? -1 : found->second;
}

PropertyGrid::Item JOZPropertiesControlDriver::addCategoryItem(PropertyRow& row, PropertyGrid::Item parent,
                                                               bool parentIsCategory, int id, const std::string& label)
{
    const MetaXMLElement& definition = *row.definition;
    // A parent that is not a category is dropped, and the item is then added without one.
    PropertyGrid::Item category = parentIsCategory ? parent : nullptr;
    PropertyGrid::Item item = nullptr;
    // The order of the tests matters: a definition that is dynamic or removable and also has
    // selection buttons gets the dynamic form, without the buttons. The form with buttons is the
    // one that shows no value text.
    if (definition.hasDynamicChildren() || definition.isRemovable()) {
        item = m_grid->makeDynamicCategory(id, label, definition.hasDynamicChildren());
        m_grid->setValueText(item, shownText(row, row.valueHandle));
        m_grid->addExistingItem(category, item);
    } else if (definition.hasSetSelectionButton() || definition.hasClearSelectionButton()) {
        item = m_grid->makeCategoryWithButtons(id, label, definition.hasClearSelectionButton(), "Clear", "Select",
                                               "WM_JOZCLEARSELECTION_CLICKED", "WM_JOZSETSELECTION_CLICKED");
        m_grid->addExistingItem(category, item);
    } else {
        item = parentIsCategory ? m_grid->addSubCategory(parent, id, label) : m_grid->addCategory(id, label);
        m_grid->setValueText(item, shownText(row, row.valueHandle));
    }
    applyExpandState(row, item, definition.hasDynamicChildren() || definition.isRemovable());
    return item;
}

// The state is kept by the address of the object, not of the row, so it outlives the rows of one
// rebuild. With m_collapseNew set, an ordinary category stores 0 when first seen and is drawn
// collapsed; when seen again the 0 becomes 1 and it opens; from then on it stays at 1 until
// saveViewState records something else.
void JOZPropertiesControlDriver::applyExpandState(PropertyRow& row, PropertyGrid::Item item, bool dynamic)
{
    const void* object = row.iterator.getObject();
    auto found = m_expandedObjects.find(object);
    // A list of elements can be long: it opens when first seen only if the
    // user has just added to it.
    if (found == m_expandedObjects.end() && dynamic)
        found = m_expandedObjects.emplace(object, m_rowsBeingAdded ? 1 : 2).first;
    else if (found == m_expandedObjects.end())
        found = m_expandedObjects.emplace(object, m_collapseNew ? 0 : 1).first;
    else if (found->second == 0)
        found->second = 1;
    // Grids differ in how a new category starts: say it either way.
    if (found->second == 1)
        m_grid->expand(item);
    else
        m_grid->collapse(item);
}

// Names come from the first selected object alone. With nothing selected, or no source of names,
// the list holds just the unresolved entry.
void JOZPropertiesControlDriver::offerReferenceChoices(PropertyGrid::Item item, bool symbolNames)
{
    std::vector<std::string> names;
    PropertySource* first = firstSelected();
    if (symbolNames) {
        // A behaviour transition names a state: the states it may lead to.
        if (auto* states = dynamic_cast<StateNameSource*>(first))
            states->getStateNames(names);
        else if (SymbolResolver* resolver = SymbolResolver::peekCurrent(); resolver && first) {
            std::vector<Completion> completions;
            resolver->getCompletions("", completions, first, true, nullptr);
            for (const Completion& completion : completions)
                names.push_back(completion.name);
        }
    } else if (auto* source = dynamic_cast<DynamicNameSource*>(first)) {
        source->getDynamicNames(names);
    }
    // Options are numbered from 0 without gaps, so after three names numbered 0 to 2 the
    // unresolved entry gets 3.
    int index = 0;
    for (const std::string& name : names)
        m_grid->addOption(item, name, index++);
    m_grid->addOption(item, kUnresolvedChoice, index);
}

PropertyControl::ItemHandle JOZPropertiesControlDriver::addProperty(PropertyRow& row, ItemHandle parent, bool)
{
    // Nothing to show the row in before the pane made its grid.
    if (!m_grid)
        return nullptr;
    Client* client = getClient();
    // Has to run before the item is built: it can replace the row's value handle and set
    // plainText, and the item builders read both.
    showDrivingExpression(row, client);
    // Numbers follow the order in which rows are added, and clear restarts them at 0. Adding the
    // same rows in the same order therefore gives each its former number, which is how endUpdate
    // finds the focused item again.
    const int id = m_nextItemId++;
    const std::string& label = row.getDisplayLabel();
    bool showText = true;
    PropertyGrid::Item item = addKindItem(row, parent, id, label, client, showText);
    if (showText)
        m_grid->setValueText(item, shownText(row, row.valueHandle));
    finishPropertyItem(row, item, client);
    return item;
}

// A property that an expression entry drives shows and edits the expression
// instead of the value.
void JOZPropertiesControlDriver::showDrivingExpression(PropertyRow& row, Client* client)
{
    if (!m_expressionTargets)
        return;
    auto* manager = dynamic_cast<PropertyManager*>(client);
    if (!manager)
        return;
    // Entries are looked up by the path text of their target, so a row for which no path can be
    // made goes on showing its own value.
    PropertyManager::PathRecord record;
    if (!manager->makePathRecord(row, record))
        return;
    ValuePtr expression = m_expressionTargets->findExpressionText(PropertyManager::makePathText(record));
    if (isBareNullValue(expression))
        return;
    // From here on the row reads and writes the entry's text instead of the property. plainText,
    // set below, keeps the item builders from reading that text as a boolean, a number or a
    // choice.
    row.valueHandle = expression;
    // Edits and their undo then work on the text as well.
    expression.getValue(row.value);
    row.colour = kExpressionColour;
    row.hasColour = true;
    row.plainText = true;
}

// The grid item with the editor the row's schema kind calls for; showText
// says whether it also shows the value as text.
PropertyGrid::Item JOZPropertiesControlDriver::addKindItem(PropertyRow& row, ItemHandle parent, int id,
                                                           const std::string& label, Client* client, bool& showText)
{
    const MetaXMLElement& definition = *row.definition;
    const bool parentIsCategory = parent && m_grid->isCategory(parent);
    PropertyGrid::Item category = parentIsCategory ? parent : nullptr;
    PropertyGrid::Item item = nullptr;
    // The caller passes showText as true, and only kinds that differ change it. Structures set
    // their text in addCategoryItem, and check boxes and choice lists draw from the edit buffer,
    // so they need text only when the row shows an expression.
    switch (definition.getKind()) {
    case MetaXMLElement::STRUCTURE_KIND:
        showText = false;
        return addCategoryItem(row, parent, parentIsCategory, id, label);
    case MetaXMLElement::BOOLEAN_KIND:
        item = addCheckBoxItem(row, category, id, label);
        showText = row.plainText;
        return item;
    case MetaXMLElement::RESTRICTED_STRING_KIND:
    case MetaXMLElement::DYNAMIC_ENUM_KIND:
        item = addChoiceItem(row, category, id, label);
        showText = row.plainText;
        return item;
    // Unlike a restricted string, which holds the index of its choice in an integer buffer, this
    // is a validating text item to which the enumeration is merely offered.
    case MetaXMLElement::COMBO_KIND:
        item = addEditItem(row, category, id, label, client, "list");
        offerEnumeration(item, definition);
        return item;
    case MetaXMLElement::SYMBOL_REF_KIND:
    case MetaXMLElement::DYNAMIC_NAME_REF_KIND:
    case MetaXMLElement::CREATEABLE_SYMBOL_KIND:
    case MetaXMLElement::SIMPLE_TYPE_REF_KIND:
        return addNameListItem(definition, category, id, label);
    case MetaXMLElement::MULTI_LINE_KIND:
        item = addEditItem(row, category, id, label, client, "editmultiline");
        m_grid->setLook(item, PropertyGrid::Look::SingleLine);
        m_grid->attachExpressionCompletion(item);
        return item;
    case MetaXMLElement::READ_ONLY_STRING_KIND:
        return addTextItem(category, id, label, "readonlystring");
    case MetaXMLElement::FILE_KIND:
    case MetaXMLElement::READ_ONLY_FILE_KIND:
    case MetaXMLElement::PATH_KIND:
        return addTextItem(category, id, label, "button");
    case MetaXMLElement::HOTLINK_KIND:
        // A link is a bound method: reading its value would run it.
        showText = false;
        return m_grid->addHotLinkItem(category, id, label);
    case MetaXMLElement::INTEGER_KIND:
    case MetaXMLElement::NON_NEGATIVE_INTEGER_KIND:
    case MetaXMLElement::DOUBLE_KIND:
    case MetaXMLElement::DECIMAL_KIND:
        return addNumberItem(row, category, id, label, client);
    default:
        return addEditItem(row, category, id, label, client, "edit");
    }
}

PropertyGrid::Item JOZPropertiesControlDriver::addCheckBoxItem(PropertyRow& row, PropertyGrid::Item category, int id,
                                                               const std::string& label)
{
    // The type can be null, for which the buffer falls back to false.
    ExprParser::ValuePtrType* type = row.valueHandle.getType();
    // The expression text of an overridden row is no value of the kind.
    const bool readKind = !row.plainText && type;
    // Filled before the item is made, because the grid is given the address of this buffer rather
    // than a copy.
    row.editBuffer.boolean = readKind && type->getBool(row.valueHandle);
    PropertyGrid::Item item =
        m_grid->addDataItem(category, id, label, PropertyGrid::BooleanData, &row.editBuffer.boolean);
    m_grid->setFeel(item, m_grid->findFeel("checkbox"));
    m_grid->setLook(item, PropertyGrid::Look::Checkbox);
    // The buffer holds the first object's state, which is not everyone's.
    if (row.mixed)
        m_grid->setMixed(item, true);
    return item;
}

// The place of the value among the row's choices: a value held as the text
// of an enumeration entry is found by that text, any other is read as the
// place itself.
int JOZPropertiesControlDriver::choiceIndexOf(const PropertyRow& row, const ValuePtr& value)
{
    // With the entries Red, Green and Blue, the text Green gives 1. A text that matches no entry
    // falls through to getInt, as do values of the other kind.
    if (row.definition->getKind() == MetaXMLElement::RESTRICTED_STRING_KIND) {
        const int found = row.definition->findChoice(PropertyManager::valueText(value));
        if (found >= 0)
            return found;
    }
    // The type is used without a test, so callers must have made sure that the value has one.
    return value.getType()->getInt(value);
}

// A list of the restriction's values or of the type's choices.
PropertyGrid::Item JOZPropertiesControlDriver::addChoiceItem(PropertyRow& row, PropertyGrid::Item category, int id,
                                                             const std::string& label)
{
    const MetaXMLElement& definition = *row.definition;
    ExprParser::ValuePtrType* type = row.valueHandle.getType();
    const bool readKind = !row.plainText && type;
    // For an expression row or a value without a type, 0 is only a filler and says nothing about
    // the current choice.
    row.editBuffer.integer = readKind ? choiceIndexOf(row, row.valueHandle) : 0;
    PropertyGrid::Item item =
        m_grid->addDataItem(category, id, label, PropertyGrid::IntegerData, &row.editBuffer.integer);
    m_grid->setFeel(item, m_grid->findFeel("list"));
    if (definition.getKind() == MetaXMLElement::RESTRICTED_STRING_KIND) {
        offerEnumeration(item, definition);
    } else if (type) {
        // The count and the names are asked of the type together with this row's value. Each
        // option's number is its index, the same number the integer buffer holds, so a buffer of 2
        // selects the third option.
        const int count = type->getChoiceCount(row.valueHandle);
        for (int index = 0; index < count; ++index) {
            std::string name;
            m_grid->addOption(item, type->getChoiceName(name, row.valueHandle, index), index);
        }
    }
    if (row.mixed)
        m_grid->setMixed(item, true);
    return item;
}

// A list of names to pick from: references, creatable symbol classes or the
// schema's simple types.
PropertyGrid::Item JOZPropertiesControlDriver::addNameListItem(const MetaXMLElement& definition,
                                                               PropertyGrid::Item category, int id,
                                                               const std::string& label)
{
    // The item has no buffer behind it; addProperty sets the current name as its text after the
    // options are in place.
    PropertyGrid::Item item = addTextItem(category, id, label, "list");
    switch (definition.getKind()) {
    case MetaXMLElement::SYMBOL_REF_KIND:
    case MetaXMLElement::DYNAMIC_NAME_REF_KIND:
        offerReferenceChoices(item, definition.getKind() == MetaXMLElement::SYMBOL_REF_KIND);
        break;
    case MetaXMLElement::CREATEABLE_SYMBOL_KIND:
        offerNames(item, ClassFactory<SymbolSource>::getInstance().getKeys());
        break;
    default:
        // A definition without a schema leaves the list empty.
        if (const XMLSchema* schema = definition.getSchema())
            offerNames(item, schema->getSimpleTypeNames());
        break;
    }
    return item;
}

PropertyGrid::Item JOZPropertiesControlDriver::addNumberItem(PropertyRow& row, PropertyGrid::Item category, int id,
                                                             const std::string& label, Client* client)
{
    ExprParser::ValuePtrType* type = row.valueHandle.getType();
    const bool readKind = !row.plainText && type;
    // The number goes into the row's buffer, but the grid is not given its address: the item is
    // tied to the client and the row instead. An expression row starts from 0.0 here.
    row.editBuffer.real = readKind ? type->getReal(row.valueHandle) : 0.0;
    PropertyGrid::Item item = m_grid->addValidatingItem(category, id, label, client, &row);
    // The number editor is handed in by whoever made the grid, while the other editors are looked
    // up by name with findFeel.
    m_grid->setFeel(item, m_spinFeel);
    return item;
}

PropertyGrid::Item JOZPropertiesControlDriver::addEditItem(PropertyRow& row, PropertyGrid::Item category, int id,
                                                           const std::string& label, Client* client, const char* feel)
{
    // The client and the row go along because this kind of item formats its text through the
    // client, so the row must outlive the item.
    PropertyGrid::Item item = m_grid->addValidatingItem(category, id, label, client, &row);
    m_grid->setFeel(item, m_grid->findFeel(feel));
    return item;
}

PropertyGrid::Item JOZPropertiesControlDriver::addTextItem(PropertyGrid::Item category, int id,
                                                           const std::string& label, const char* feel)
{
    // No buffer is given, so the text lives in the item itself, and getRowValue reads it from
    // there.
    PropertyGrid::Item item = m_grid->addDataItem(category, id, label, PropertyGrid::TextData, nullptr);
    m_grid->setFeel(item, m_grid->findFeel(feel));
    return item;
}

void JOZPropertiesControlDriver::offerEnumeration(PropertyGrid::Item item, const MetaXMLElement& definition)
{
    // An option's number is its position in the enumeration. This must agree with the index
    // choiceIndexOf finds, or the list would show a different entry from the one held.
    const std::size_t count = definition.getRestriction().enumeration.size();
    for (std::size_t entry = 0; entry < count; ++entry)
        m_grid->addOption(item, definition.getChoiceText(entry), static_cast<int>(entry));
}

void JOZPropertiesControlDriver::offerNames(PropertyGrid::Item item, const std::vector<std::string>& names)
{
    int index = 0;
    for (const std::string& name : names)
        m_grid->addOption(item, name, index++);
}

// The settings every item gets whatever its kind.
void JOZPropertiesControlDriver::finishPropertyItem(PropertyRow& row, PropertyGrid::Item item, Client* client)
{
    // Replaces the editor chosen while the item was built, so it has to come after addKindItem. It
    // applies to every kind, check boxes and categories included.
    if (client && client->isReadOnly())
        m_grid->setFeel(item, m_grid->findFeel("readonlystring"));
    m_grid->setDescription(item, row.definition->getDocumentation());
    // This link is what lets updateValue, getRowValue and getItemUserData get from an item back to
    // its row.
    m_grid->setUserData(item, &row);
    if (row.hasColour)
        m_grid->setColour(item, row.colour);
    // Only a row with an enabled handle gets the extra check box, which works directly on the
    // row's enabled field.
    if (!isBareNullValue(row.enabledHandle))
        m_grid->showEnableCheckBox(item, &row.enabled);
}

void JOZPropertiesControlDriver::clear()
{
    // The expansion states are left alone on purpose of the next build: categories of the same
    // objects come back as they were. The numbers restart even without a grid.
    if (m_grid)
        m_grid->deleteAllItems();
    m_nextItemId = 0;
}

void JOZPropertiesControlDriver::beginUpdate()
{
    if (!m_grid)
        return;
    // Drawing stays locked until endUpdate, so the two calls must be paired.
    m_grid->lockDrawing(true);
    // The number has to be taken while the old items still exist, hence before clear.
    PropertyGrid::Item focused = m_grid->getFocusedItem();
    m_savedFocusId = focused ? m_grid->getItemId(focused) : 0;
}

void JOZPropertiesControlDriver::endUpdate()
{
    // Cleared ahead of the grid test, so that the flag cannot carry over into a later update when
    // there is no grid.
    m_rowsBeingAdded = false;
    if (!m_grid)
        return;
    // When the rebuilt grid has no item of that number, the focus is left as it is.
    if (PropertyGrid::Item focused = m_grid->findItemById(m_savedFocusId))
        m_grid->setFocusedItem(focused);
    // Unlocked only after the focus is set, so the grid is not drawn with the focus still
    // elsewhere.
    m_grid->lockDrawing(false);
    m_grid->enableValueTips(true);
}

void JOZPropertiesControlDriver::setGrid(PropertyGrid* grid, PropertyGrid::Feel spinFeel)
{
    // The previous grid is neither cleared nor deleted here. Handles and numbers from it mean
    // nothing in the new one, so the saved focus is dropped too, while the expansion states are
    // kept since they depend on objects, not items.
    m_grid = grid;
    m_spinFeel = spinFeel;
    m_nextItemId = 0;
    m_savedFocusId = 0;
    applyColours();
}

void JOZPropertiesControlDriver::applyColours()
{
    if (!m_grid)
        return;
    m_grid->setGridColour(PropertyGrid::ColourRole::Frame, m_frameColour);
    m_grid->setGridColour(PropertyGrid::ColourRole::Background, m_backgroundColour);
    m_grid->setGridColour(PropertyGrid::ColourRole::Text, m_textColour);
    m_grid->setGridColour(PropertyGrid::ColourRole::SelectedBackground, m_selectedBackgroundColour);
    m_grid->setGridColour(PropertyGrid::ColourRole::SelectedText, m_selectedTextColour);
    // One repaint after all five colours, rather than one for each.
    m_grid->redrawNow();
}

void JOZPropertiesControlDriver::setFrameColour(std::int32_t rgb)
{
    m_frameColour = rgb;
    if (m_grid)
        m_grid->setGridColour(PropertyGrid::ColourRole::Frame, rgb);
}

void JOZPropertiesControlDriver::setTextColour(std::int32_t rgb)
{
    // Stored before applyColours, which reads the members. Without a grid the colour simply waits
    // for setGrid, and the same holds for the other colour setters.
    m_textColour = rgb;
    applyColours();
}

void JOZPropertiesControlDriver::setBackgroundColour(std::int32_t rgb)
{
    m_backgroundColour = rgb;
    applyColours();
}

void JOZPropertiesControlDriver::setSelectedBackgroundColour(std::int32_t rgb)
{
    m_selectedBackgroundColour = rgb;
    applyColours();
}

void JOZPropertiesControlDriver::setSelectedTextColour(std::int32_t rgb)
{
    m_selectedTextColour = rgb;
    applyColours();
}

PropertyRow* JOZPropertiesControlDriver::getItemUserData(ItemHandle item)
{
    return m_grid && item ? m_grid->getUserData(item) : nullptr;
}

ValuePtr JOZPropertiesControlDriver::getRowValue(ItemHandle item)
{
    ValuePtr value;
    if (!m_grid || !item)
        return value;
    // An item with no row behind it, yet of boolean or integer kind, gives the empty value,
    // because its buffer would be in the row.
    PropertyRow* row = m_grid->getUserData(item);
    switch (m_grid->getDataKind(item)) {
    case PropertyGrid::BooleanData:
        if (row)
            value.setBool(row->editBuffer.boolean);
        break;
    case PropertyGrid::IntegerData:
        if (row)
            value.setInt(row->editBuffer.integer);
        break;
    case PropertyGrid::TextData:
        value = ValuePtr(m_grid->getValueText(item).c_str());
        break;
    case PropertyGrid::NoData:
        break;
    }
    return value;
}

void JOZPropertiesControlDriver::saveViewState(std::list<PropertyRow>& rows, int savedState)
{
    // The row handles are good only for the content they were made for. If state 4 was saved and
    // the grid now reports 5, the items may be gone, so no handle is touched.
    if (!m_grid || savedState != getViewState())
        return;
    for (PropertyRow& row : rows) {
        // Only visible structure rows whose item really is a category have an expansion to
        // remember.
        if (!row.definition || row.definition->getKind() != MetaXMLElement::STRUCTURE_KIND ||
            !row.definition->isVisible() || !row.handle || !m_grid->isCategory(row.handle))
            continue;
        // Overwrites a stored 0 as well: a category that started collapsed through m_collapseNew
        // and was left so becomes 2, and stays collapsed at the next build instead of opening.
        m_expandedObjects[row.iterator.getObject()] = m_grid->isExpanded(row.handle) ? 1 : 2;
    }
}

void JOZPropertiesControlDriver::clearExpansionState()
{
    // Every category then counts as seen for the first time, and its start is decided again by the
    // flags in applyExpandState.
    m_expandedObjects.clear();
}

PropertyControl::ItemHandle JOZPropertiesControlDriver::getFocusItem()
{
    return nullptr;
}

void JOZPropertiesControlDriver::updateValue(ItemHandle item, const ValuePtr& value)
{
    if (!item || !m_grid)
        return;
    // Check boxes and lists show their row's buffer, not a text.
    PropertyRow* row = m_grid->getUserData(item);
    ExprParser::ValuePtrType* type = value.getType();
    // Expression rows and values without a type skip the buffers and are shown as text below.
    if (row && row->definition && !row->plainText && type) {
        switch (row->definition->getKind()) {
        case MetaXMLElement::BOOLEAN_KIND:
            row->editBuffer.boolean = type->getBool(value);
            // Called for false as well, so that the mark goes away once the selected objects
            // agree.
            m_grid->setMixed(item, row->mixed);
            return;
        case MetaXMLElement::RESTRICTED_STRING_KIND:
        case MetaXMLElement::DYNAMIC_ENUM_KIND:
            row->editBuffer.integer = choiceIndexOf(*row, value);
            m_grid->setMixed(item, row->mixed);
            return;
        default:
            break;
        }
    }
    // An item without a row cannot ask the client for a format and gets the plain text of the
    // value.
    m_grid->setValueText(item, row ? shownText(*row, value) : PropertyManager::valueText(value));
}

// A validating item formats its text through the client itself; any other
// item shows the value's text as given. A row the selected objects disagree
// on asks the client as well, so that no item shows one object's value as
// everyone's.
std::string JOZPropertiesControlDriver::shownText(PropertyRow& row, const ValuePtr& value)
{
    Client* client = getClient();
    // Without a client there is nobody to format a mixed row, so it too falls back to the value's
    // own text.
    if (!row.mixed || !client)
        return PropertyManager::valueText(value);
    std::string text;
    client->formatValue(row, value, text);
    return text;
}

void JOZPropertiesControlDriver::setFocusItem(ItemHandle item)
{
    if (m_grid)
        m_grid->setFocusedItem(item);
}

int JOZPropertiesControlDriver::getViewState()
{
    // Callers keep this number and hand it back to saveViewState, which compares it with the
    // current one; 0 is also the answer when there is no grid.
    return m_grid ? m_grid->getContentGeneration() : 0;
}

void JOZPropertiesControlDriver::showRefusal(ItemHandle item, const std::string& reason)
{
    if (m_grid)
        m_grid->showRefusal(item, reason);
}

} // namespace Properties
