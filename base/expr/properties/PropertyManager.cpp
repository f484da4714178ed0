/*
 * Turns the selected objects into a flat list of property rows, guided by schema definitions, and
 * shows them through a control. A rebuild walks each iterator recursively: an element's own row,
 * its attributes, then its children and container elements. Edits come back from the control with
 * the row they concern and mostly leave as commands submitted to the history, while notifier
 * events either refresh values in place or rebuild everything. Rows are linked by parent pointers
 * and are replaced at each rebuild, so no row pointer may be kept across one. The path functions
 * at the end find a property again without its row.
 */
#include "base/expr/properties/PropertyManager.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/properties/TypedNumber.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/ValueText.h"
#include "base/core/xml/XMLNames.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <optional>

using ExprParser::ValuePtr;
using ExprParser::isBareNullValue;

namespace Properties {

namespace {

// Tokens that ask an object for what its own row shows.
constexpr int kRowValueToken = 901;
constexpr int kRowColourToken = 902;
constexpr int kRowEnabledToken = 903;
constexpr int kNameToken = 724;

ValuePtr emptyText()
{
    return ValuePtr("");
}

// Reads the handle's present value into a separate one, which later serves as the old value of an
// edit.
ValuePtr plainCopy(const ValuePtr& v)
{
    ValuePtr out;
    v.getValue(out);
    return out;
}

// Digits are held to 0 to 30, so 1.5 with 2 digits gives "1.50". The largest double needs a sign,
// 309 digits, a point and 30 decimals, 341 characters in all, which fits the buffer.
std::string fixedText(double value, int digits)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::clamp(digits, 0, 30));
    if (result.ec != std::errc())
        return ExprParser::realToString(static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

} // namespace

// Set by the first manager constructed while it is null. Later managers, such as the two inside a
// PropertyCopier, leave it alone.
PropertyManager* PropertyManager::s_instance = nullptr;

// Adds one container row, then the rows of each element of the container.
class PropertyManager::IteratorCallBack : public PropertyIterator::CallBack {
public:
    // The container row must already be in the list, because the element rows take it as their
    // parent.
    IteratorCallBack(PropertyManager& manager, MetaXMLElement* elementDefinition, PropertyRow* containerRow,
                     const PropertyIterator& containerIterator)
        : m_manager(manager)
        , m_elementDefinition(elementDefinition)
        , m_containerRow(containerRow)
        , m_containerIterator(containerIterator)
    {
    }

    // An element whose definition cannot be resolved gets no rows, but the answer is still true.
    bool operator()(const PropertyIterator& element) override
    {
        if (MetaXMLElement* definition = m_manager.resolveDefinition(element, m_elementDefinition))
            m_manager.addElementRows(definition, element, m_containerRow, m_containerIterator);
        return true;
    }

private:
    PropertyManager& m_manager;
    MetaXMLElement* m_elementDefinition;
    PropertyRow* m_containerRow;
    PropertyIterator m_containerIterator;
};

// The constructing thread becomes the owner, and rebuild() does nothing on any other.
PropertyManager::PropertyManager(XMLSchema* schema, CommandHistory* history)
    : m_schema(schema), m_history(history), m_ownerThread(std::this_thread::get_id())
{
    if (!s_instance)
        s_instance = this;
}

// The notifier must still exist here unless detach() was called first, because the manager is
// removed from its listeners.
PropertyManager::~PropertyManager()
{
    if (s_instance == this)
        s_instance = nullptr;
    unsubscribe();
}

PropertyManager* PropertyManager::getInstance()
{
    return s_instance;
}

// With a null control the rows stay as they are, but rebuilds, refreshes and events do nothing
// until a control is set.
void PropertyManager::setControl(PropertyControl* control)
{
    m_control = control;
    if (control)
        control->setClient(this);
    if (m_notifier)
        m_notifier->addBaseListener(this);
}

// For the notifier already in use this returns at once, so the subscribe flag then has no effect.
void PropertyManager::changeNotifier(BaseEventDispatcher* notifier, bool subscribe)
{
    if (notifier == m_notifier)
        return;
    unsubscribe();
    m_notifier = notifier;
    if (subscribe && notifier)
        notifier->addBaseListener(this);
}

// Listeners are told before the rebuild, so they see the new selection while the rows still
// describe the old one. Unlike setIterators(), this rebuilds even when nothing changed.
void PropertyManager::setSelection(BaseEventDispatcher* notifier, const UnsortedSet<PropertySource*>& selection,
                                   bool subscribe)
{
    changeNotifier(notifier, subscribe);
    setSelectionQuietly(selection);
    m_selectionChanged.fire(&m_selection, 0);
    rebuild();
}

// The selection is derived from the iterators that have a property source. Selection listeners are
// not told about it.
void PropertyManager::setIterators(BaseEventDispatcher* notifier, const std::vector<PropertyIterator>& iterators,
                                   bool subscribe)
{
    if (notifier == m_notifier && iterators == m_iterators)
        return;
    changeNotifier(notifier, subscribe);
    m_iterators = iterators;
    m_selection.clear();
    for (const PropertyIterator& iterator : m_iterators) {
        if (PropertySource* source = iterator.getPropertySource())
            m_selection.insert(source);
    }
    rebuild();
}

// Keeps one iterator per selected object, in the set's own order, which becomes the order of the
// top rows. It neither tells listeners nor rebuilds.
void PropertyManager::setSelectionQuietly(const UnsortedSet<PropertySource*>& selection)
{
    m_selection = selection;
    m_iterators.clear();
    for (PropertySource* source : m_selection)
        m_iterators.emplace_back(source);
}

// Unsubscribing comes first because it needs the notifier that is then forgotten. The rows and the
// view are left untouched.
void PropertyManager::detach()
{
    unsubscribe();
    m_notifier = nullptr;
    m_iterators.clear();
    m_selection.clear();
}

void PropertyManager::unsubscribe()
{
    if (m_notifier)
        m_notifier->removeBaseListener(this);
}

// The view is not told, though its items point at these rows, so it must have let go of them
// before this is called.
void PropertyManager::clearRows()
{
    m_rows.clear();
}

void PropertyManager::addSelectionListener(PropertySelectionListener* listener)
{
    m_selectionChanged.addListener(listener);
}

void PropertyManager::removeSelectionListener(PropertySelectionListener* listener)
{
    m_selectionChanged.removeListener(listener);
}

// Finds the definition that fits the actual object rather than the declared place. The declared
// token is refined by the iterator, then by the property source; if no token results, the class
// name is used. When the schema does not know the resulting name, the declared definition is the
// answer, which may be null, and callers then add no rows.
MetaXMLElement* PropertyManager::resolveDefinition(const PropertyIterator& iterator, MetaXMLElement* declared) const
{
    // A forced name wins over whatever type the object reports.
    if (declared && declared->isForceName())
        return declared;
    int token = declared ? declared->getNameToken() : XMLNames::kUndefinedToken;
    token = iterator.getTypeToken(token);
    PropertySource* source = iterator.getPropertySource();
    if (source) {
        MetaXMLElement* ignored = nullptr;
        token = source->mapTypeToken(token, m_schema, ignored);
    }
    std::string name;
    if (token != XMLNames::kUndefinedToken) {
        name = std::string(XMLNames::getName(token));
    } else if (source) {
        name = source->getClassName();
    } else {
        // Nothing names the thing; say what walked it so the schema can be
        // completed.
        const Properties::PropertyIteratorType* walker = iterator.getType();
        printConsoleLine("Unknown property " + getTypeName(typeid(*walker)));
        return declared;
    }
    if (declared && declared->getName() == name)
        return declared;
    if (m_schema) {
        if (MetaXMLElement* found = m_schema->findDefinition(name))
            return found;
    }
    return declared;
}

void PropertyManager::rebuild()
{
    if (!m_control || std::this_thread::get_id() != m_ownerThread)
        return;
    // propertyChanged() compares this count before and after a command to learn whether its row
    // still exists.
    ++m_rebuilds;
    m_control->beginUpdate();
    m_control->saveViewState(m_rows, m_savedViewState);
    // The view lets go of its items before the rows they point at go.
    m_control->clear();
    m_rows.clear();
    // Reset so that the first top element added below sets it again; isReadOnly() depends on it.
    m_firstDefinition = nullptr;
    m_control->setFocusItem(m_control->getFocusItem());
    for (const PropertyIterator& iterator : m_iterators) {
        if (MetaXMLElement* definition = resolveDefinition(iterator, nullptr))
            addElementRows(definition, iterator, nullptr, PropertyIterator());
    }
    m_control->endUpdate();
    // Taken after the build, so that the next rebuild can hand it to saveViewState() together with
    // the rows it belongs to.
    m_savedViewState = m_control->getViewState();
}

void PropertyManager::refreshValues()
{
    if (m_control)
        refreshRows(*m_control, m_rows);
}

// Updates values only: rows are neither added nor removed, so a change in structure needs
// rebuild(). The rows must have been shown in the given control, since their handles are passed
// back to it.
void PropertyManager::refreshRows(PropertyControl& control, std::list<PropertyRow>& rows)
{
    control.beginUpdate();
    for (PropertyRow& row : rows) {
        // A link's method would run on every refresh.
        if (row.definition && row.definition->getKind() == MetaXMLElement::HOTLINK_KIND)
            continue;
        // A row without a line of its own shares its parent's item.
        if (row.definition && row.definition->isVisible())
            control.updateValue(row.handle, row.valueHandle);
        // Rows without a line of their own are updated too, so that the next edit is compared with
        // the current value and its undo returns to it.
        row.value = plainCopy(row.valueHandle);
        if (!isBareNullValue(row.enabledHandle))
            row.enabled = row.enabledHandle.getType()->getBool(row.enabledHandle);
    }
    control.endUpdate();
}

// Adds the rows of one object and, by recursion, of everything below it. The container iterator is
// the sequence the object was reached through, or a null iterator if there is none; the attribute
// rows get it too, which lets a key row rename its element.
void PropertyManager::addElementRows(MetaXMLElement* definition, const PropertyIterator& iterator, PropertyRow* parent,
                                     const PropertyIterator& containerIterator)
{
    if (!m_firstDefinition)
        m_firstDefinition = definition;

    // The object's own row is added even when it answers no value, because the attribute and child
    // rows need it as their parent.
    ValuePtr ownValue = iterator.getValue(kRowValueToken);
    if (isBareNullValue(ownValue))
        ownValue = emptyText();
    PropertyRow& row = addRow(definition, iterator, ownValue, parent, containerIterator, std::string());

    PropertySource* source = iterator.getPropertySource();
    std::string pendingLabel;
    for (const MetaXMLElement::AttributeEntry& entry : definition->getAttributeEntries()) {
        MetaXMLElement* attribute = entry.definition;
        if (!attribute)
            continue;
        const ValuePtr value = getPropertyValue(iterator, attribute->getNameToken(), attribute->getName());
        if (attribute->getKind() == MetaXMLElement::NEXT_ITEM_NAME_KIND) {
            // Names the row that follows instead of getting one.
            pendingLabel = isBareNullValue(value) ? std::string() : valueText(value);
            continue;
        }
        if (!isBareNullValue(value)) {
            const int token = attribute->getNameToken();
            // The source may swap in another definition for the row. One handed back directly is
            // preferred; otherwise a changed token is looked up in the schema, and if that finds
            // nothing the declared attribute stays. The value was already read under the declared
            // name.
            if (source && token != XMLNames::kUndefinedToken) {
                MetaXMLElement* mapped = nullptr;
                const int mappedToken = source->mapTypeToken(token, m_schema, mapped);
                if (mapped) {
                    attribute = mapped;
                } else if (mappedToken != token && m_schema) {
                    if (MetaXMLElement* found = m_schema->findDefinition(std::string(XMLNames::getName(mappedToken))))
                        attribute = found;
                }
            }
            if (attribute->isVisible())
                addRow(attribute, iterator, value, &row, containerIterator, pendingLabel);
        }
        // A label serves only the very next attribute, even if that one got no row, so it cannot
        // slip on to a later property.
        pendingLabel.clear();
    }

    for (const MetaXMLElement::ChildEntry& entry : definition->getChildEntries()) {
        MetaXMLElement* declared = entry.definition;
        if (!declared)
            continue;
        // The token is tried first and the name second; getValueByRecord() follows the same order,
        // so a stored path leads to the same child.
        PropertyIterator child = iterator.getChild(declared->getNameToken());
        if (child.isNull())
            child = iterator.getChildByName(declared->getName());
        if (child.isNull()) {
            // A child that the object answers as a plain value.
            const ValuePtr value = getPropertyValue(iterator, declared->getNameToken(), declared->getName());
            if (!isBareNullValue(value))
                addRow(declared, iterator, value, &row, PropertyIterator(), std::string());
        } else if (!child.isSequence()) {
            if (MetaXMLElement* childDefinition = resolveDefinition(child, declared))
                addElementRows(childDefinition, child, &row, PropertyIterator());
        } else if (MetaXMLElement* containerDefinition = resolveDefinition(child, declared)) {
            // The container row remembers the object that holds the
            // container: adding and removing elements names it as the owner.
            PropertyRow& containerRow =
                addRow(containerDefinition, child, emptyText(), &row, iterator, std::string());
            // Elements are declared by the container's first child entry; a
            // container without entries is a repeated element, declared by
            // the entry that names it in this definition.
            MetaXMLElement* elementDefinition = nullptr;
            if (!containerDefinition->getChildEntries().empty())
                elementDefinition = containerDefinition->getChildEntries().front().definition;
            else if (MetaXMLElement* repeated = definition->findChildDefinition(containerDefinition->getName()))
                elementDefinition = repeated;
            else
                elementDefinition = declared;
            // The elements receive the sequence itself as their container iterator, whereas the
            // container row above received the iterator of the object holding it. Renaming relies
            // on the first, and finding the owner relies on the second.
            IteratorCallBack callBack(*this, elementDefinition, &containerRow, child);
            child.forEach(callBack);
        }
    }
}

// Fills a row completely before showing it, because the control is handed the row itself. Needs a
// control, which rebuild() has checked.
PropertyRow& PropertyManager::addRow(MetaXMLElement* definition, const PropertyIterator& iterator, const ValuePtr& value,
                                     PropertyRow* parent, const PropertyIterator& containerIterator,
                                     const std::string& label)
{
    PropertyRow row;
    row.definition = definition;
    row.containerIterator = containerIterator;
    row.parent = parent;
    row.iterator = iterator;
    row.label = label;
    PropertySource* source = iterator.getPropertySource();
    // The name the iterator answers, or else the source's "name" symbol, replaces the label passed
    // in. If neither gives a value, the passed label stays.
    if (definition->useNameFunction()) {
        ValuePtr name = iterator.getValue(kNameToken);
        if (isBareNullValue(name) && source)
            name = source->getSymbol("name");
        if (!isBareNullValue(name))
            row.label = valueText(name);
    }
    row.valueHandle = value;
    // The value shown is the one a first edit replaces and its undo brings
    // back. Links are bound methods that run when read, so they are not.
    if (definition->getKind() != MetaXMLElement::HOTLINK_KIND)
        row.value = plainCopy(value);
    // In a list the address of a row stays valid while more are added, which the parent pointers
    // and the view's items depend on.
    m_rows.push_back(std::move(row));
    PropertyRow& added = m_rows.back();

    if (source) {
        if (void* extra = source->getPropertyExtra(definition->getNameToken()))
            added.extra = extra;
    }
    if (definition->hasCustomColor()) {
        const ValuePtr colour = iterator.getValue(kRowColourToken);
        if (!isBareNullValue(colour)) {
            added.colour = colour.getType()->getInt(colour);
            added.hasColour = true;
        }
    }
    if (definition->canBeDisabled()) {
        const ValuePtr enabled = iterator.getValue(kRowEnabledToken);
        if (!isBareNullValue(enabled)) {
            added.enabledHandle = enabled;
            added.enabled = enabled.getType()->getBool(enabled);
        }
    }
    PropertyControl::ItemHandle parentHandle = parent ? parent->handle : nullptr;
    // A hidden row takes over its parent's handle, so visible rows below it appear under the
    // nearest visible ancestor.
    added.handle = definition->isVisible() ? m_control->addProperty(added, parentHandle, false) : parentHandle;
    return added;
}

// Gives empty text for a value without a type or one that cannot be read, so callers need no check
// of their own.
std::string PropertyManager::valueText(const ValuePtr& value)
{
    if (!value.getType() || !value.getType()->isReadable())
        return std::string();
    std::string text;
    value.getString(text);
    return text;
}

// Only produces text and changes neither row nor object. Numbers are brought into the range and
// precision of the row's definition, so the text can differ from the value passed in.
void PropertyManager::formatValue(PropertyRow& row, const ValuePtr& value, std::string& out)
{
    if (row.plainText || !row.definition || !value.getType() || !value.getType()->isReadable()) {
        out = valueText(value);
        return;
    }
    ExprParser::ValuePtrType* type = value.getType();
    // Typed text a numeric row cannot take stays as typed, to be refused
    // with its reason: read as a number it would pass as 0 or as the nearest
    // bound. What it takes shows as the number read.
    std::optional<double> typed;
    if (type->getKind() == ExprParser::ValueKinds::String &&
        TypedNumber::typeOf(*row.definition) != TypedNumber::Type::None) {
        typed = TypedNumber::read(*row.definition, row.getDisplayLabel(), valueText(value)).value;
        if (!typed) {
            out = valueText(value);
            return;
        }
    }
    switch (row.definition->getKind()) {
    case MetaXMLElement::DOUBLE_KIND:
    case MetaXMLElement::DECIMAL_KIND: {
        const MetaXMLElement::Restriction& restriction = row.definition->getRestriction();
        double real = typed ? *typed : type->getReal(value);
        // With a range of 0 to 1 and 2 fraction digits, a value of 1.5 becomes 1 and shows as
        // "1.00". Without fraction digits the number is written with float precision.
        if (restriction.hasMinInclusive && real < restriction.minInclusive)
            real = restriction.minInclusive;
        if (restriction.hasMaxInclusive && real > restriction.maxInclusive)
            real = restriction.maxInclusive;
        out = restriction.hasFractionDigits ? fixedText(real, restriction.fractionDigits)
                                            : ExprParser::realToString(static_cast<float>(real));
        return;
    }
    case MetaXMLElement::INTEGER_KIND:
    case MetaXMLElement::NON_NEGATIVE_INTEGER_KIND: {
        if (typed) {
            out = ExprParser::intToString(static_cast<int>(*typed));
            return;
        }
        // For -3, an integer row shows "-3" and a non-negative one shows "0".
        const int number = type->getInt(value);
        out = ExprParser::intToString(row.definition->getKind() == MetaXMLElement::INTEGER_KIND ? number
                                                                                               : std::max(0, number));
        return;
    }
    case MetaXMLElement::HOTLINK_KIND:
        // A link shows no value; reading it would run its method.
        out.clear();
        return;
    case MetaXMLElement::KEY_KIND: {
        const std::string text = valueText(value);
        // A name that another element has is not shown.
        out = row.containerIterator.isNameFree(text) ? text : valueText(row.value);
        return;
    }
    default:
        out = valueText(value);
        return;
    }
}

// Takes an edit through fixed stages: a list index becomes its text, typed text becomes a number,
// an unchanged value is dropped, a key goes to its container, and the rest becomes a command. The
// comparison must follow both conversions, since it needs the value in the form the property would
// receive.
void PropertyManager::propertyChanged(PropertyRow& row, const ValuePtr& givenValue)
{
    ValuePtr value = givenValue;
    // A list hands back the place of the chosen entry; a property held as
    // the entry's text takes that text.
    if (row.definition && row.definition->getKind() == MetaXMLElement::RESTRICTED_STRING_KIND && value.getType() &&
        value.getType()->getKind() == ExprParser::ValueKinds::Int &&
        row.definition->findChoice(valueText(row.value)) >= 0) {
        // With entries "Low" and "High", index 1 becomes "High". An index outside the list is
        // passed on as the number it is, as is any index when the row's present text is not one of
        // the entries.
        const int index = value.getType()->getInt(value);
        const auto& entries = row.definition->getRestriction().enumeration;
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size())
            value = ValuePtr(entries[static_cast<std::size_t>(index)].first.c_str());
    }
    // A number typed into a numeric row is read once, by the row's type and
    // range; text it cannot take is refused here, the old value shown again.
    std::optional<std::string> typedText;
    if (row.definition && !row.plainText && value.getType() &&
        value.getType()->getKind() == ExprParser::ValueKinds::String &&
        TypedNumber::typeOf(*row.definition) != TypedNumber::Type::None) {
        typedText = valueText(value);
        const TypedNumber::Reading typed = TypedNumber::read(*row.definition, row.getDisplayLabel(), *typedText);
        if (!typed.value) {
            // Told where a refused change is told: on the console, and in
            // the view.
            printConsoleLine(typed.refusal);
            if (m_control) {
                m_control->updateValue(row.handle, row.value);
                m_control->showRefusal(row.handle, typed.refusal);
            }
            return;
        }
        ValuePtr number;
        if (TypedNumber::typeOf(*row.definition) == TypedNumber::Type::Whole)
            number.setInt(static_cast<int>(*typed.value));
        else
            number.setReal(static_cast<float>(*typed.value));
        value = number;
    }
    // An equal value ends here, so it leaves no step in the history.
    if (row.value.getType() && row.value.getType()->equals(row.value, value))
        return;
    // A key is renamed through its container, not by a property command, and the row's stored
    // value is left as it was.
    if (row.definition && row.definition->getKind() == MetaXMLElement::KEY_KIND && row.containerIterator.isSet()) {
        row.containerIterator.renameElement(m_notifier, row.iterator, valueText(value));
        return;
    }
    // The old value must be saved before the row takes the new one, because the command needs
    // both.
    const ValuePtr oldValue = row.value;
    row.value = plainCopy(value);
    const int refreshArgument = row.definition && row.definition->getChangeLevel() == 1 ? 1 : 0;
    auto change = std::make_unique<Commands::ChangePropertyCommand>(row.valueHandle, m_notifier, refreshArgument,
                                                                    oldValue, value);
    // Shared ownership is needed because the command moves into the history, while the refusal
    // text is read here after the submit.
    auto refusal = std::make_shared<std::string>();
    change->setRefusalSink(refusal);
    // These are copied before the submit because the command can trigger a rebuild that destroys
    // the row. From then on the row may be used only if the rebuild count is unchanged.
    const MetaXMLElement* definition = row.definition;
    const std::string label = row.getDisplayLabel();
    PropertySource* source = getPropertySource(row);
    const unsigned rebuilds = m_rebuilds;
    m_history->submit(std::move(change));
    if (refusal->empty())
        return;
    // What the object refuses of a typed number is told in the form the
    // reading tells its own, naming the row and the text as typed.
    if (typedText)
        *refusal = TypedNumber::refusalText(label, *typedText, *refusal);
    // The change may have rebuilt the rows: the refused one is found again.
    PropertyRow* shown = &row;
    if (m_rebuilds != rebuilds) {
        shown = nullptr;
        // The first row with the same definition and the same top object is taken. If there is
        // none, the refusal is shown without an item.
        for (PropertyRow& candidate : m_rows)
            if (candidate.definition == definition && getPropertySource(candidate) == source) {
                shown = &candidate;
                break;
            }
    }
    // The row shows again what the property holds, so the refused text is
    // not handed in a second time; the person is told why, where they look.
    if (shown)
        shown->value = plainCopy(shown->valueHandle);
    if (m_control) {
        if (shown && shown->definition && shown->definition->isVisible())
            m_control->updateValue(shown->handle, shown->valueHandle);
        m_control->showRefusal(shown ? shown->handle : nullptr, *refusal);
    }
}

// Compares with the flag the object holds now, not with the row's copy, and submits nothing if
// they agree. A row without an enabled handle ignores the call.
void PropertyManager::setEnabled(PropertyRow& row, bool enabled)
{
    if (isBareNullValue(row.enabledHandle) || row.enabledHandle.getType()->getBool(row.enabledHandle) == enabled)
        return;
    ValuePtr state;
    state.setBool(enabled);
    m_history->submit(std::make_unique<Commands::ChangePropertyCommand>(row.enabledHandle, m_notifier, 0,
                                                                        row.enabledHandle, state));
}

// Does nothing for a container whose definition has no child entries. Without a position a null
// iterator is passed, which PointainerVectorType takes as the end of the list; a position at index
// 2 there puts the new element at index 3.
void PropertyManager::addElement(PropertyRow& container, PropertyRow* position)
{
    if (!container.definition || container.definition->getChildEntries().empty())
        return;
    MetaXMLElement* elementDefinition = container.definition->getChildEntries().front().definition;
    // The container row's own container iterator walks the object that holds the list, which makes
    // that object the owner.
    container.iterator.addElement(m_notifier, position ? position->iterator : PropertyIterator(), elementDefinition,
                                  container.containerIterator.getPropertySource());
}

void PropertyManager::removeElement(PropertyRow& container, PropertyRow& element)
{
    PropertySource* owner = nullptr;
    // Climbs from the element towards the top and stops at the first row whose container iterator
    // has a property source. The owner stays null if no row has one.
    for (PropertyRow* r = &element; r && !owner; r = r->parent)
        owner = r->containerIterator.getPropertySource();
    container.iterator.removeElement(m_notifier, element.iterator, owner);
}

// Assigning 0 to the handle directly is what sets off the button, so the press itself is no
// command in the history. The history is then cleared and the rows rebuilt, even when the handle
// has no type.
void PropertyManager::pressButton(PropertyRow& row)
{
    if (row.valueHandle.getType()) {
        ValuePtr zero;
        zero.setInt(0);
        row.valueHandle.getType()->assign(row.valueHandle, zero);
    }
    m_history->clear();
    rebuild();
}

// One answer for all rows, decided by the first top element: a read-only provider counts unless
// that element's definition forces read-write. Without any rows the answer is false.
bool PropertyManager::isReadOnly()
{
    return m_readOnlyProvider && m_readOnlyProvider->isReadOnly() && m_firstDefinition &&
           !m_firstDefinition->isForceReadWrite();
}

// Follows the parents to the top, so a row deep inside a container still answers the selected
// object, not the element it describes.
PropertySource* PropertyManager::getPropertySource(PropertyRow& row)
{
    PropertyRow* top = &row;
    while (top->parent)
        top = top->parent;
    return top->iterator.getPropertySource();
}

// Codes other than these two are ignored.
void PropertyManager::onEvent(int code)
{
    if (!m_control)
        return;
    if (code == kRefreshValuesEvent)
        refreshValues();
    else if (code == kRebuildEvent)
        rebuild();
}

// Describes a row by name so that it can be found again after the rows are gone. The object is
// left null and is looked up by its full name later. Fails, leaving the record untouched, when the
// top row has no property source.
bool PropertyManager::makePathRecord(PropertyRow& row, PathRecord& record)
{
    PropertySource* source = getPropertySource(row);
    if (!source)
        return false;
    record.object = nullptr;
    record.text = source->getFullName();
    record.lastDefinition = row.definition;
    record.definitions.clear();
    // Collects the rows strictly between this one and the top, from the bottom up, hence the
    // reversal. For top T with A, B and then L nested below, the record of L holds A, B.
    for (PropertyRow* r = row.parent; r && r->parent; r = r->parent)
        record.definitions.push_back(r->definition);
    std::reverse(record.definitions.begin(), record.definitions.end());
    return true;
}

// For an object named "Doc", definitions A and B and last definition L, the text is
// "Doc.$data.A.B.L".
std::string PropertyManager::makePathText(const PathRecord& record)
{
    std::string text = record.text + ".$data";
    for (const MetaXMLElement* definition : record.definitions)
        text += "." + definition->getName();
    if (record.lastDefinition)
        text += "." + record.lastDefinition->getName();
    return text;
}

// Parts before start are skipped: for "X", "A", "L" and start 1, A is the step down and L the
// property read. Names are checked against the schema definitions, and an unknown one gives an
// empty value.
ValuePtr PropertyManager::getValueByPath(PropertySource* source, const std::vector<std::string>& parts,
                                         std::size_t start)
{
    if (!source || start >= parts.size())
        return ValuePtr();
    MetaXMLElement* definition = resolveDefinition(PropertyIterator(source), nullptr);
    if (!definition)
        return ValuePtr();
    PathRecord record;
    record.object = source;
    for (std::size_t i = start; i + 1 < parts.size(); ++i) {
        definition = definition->findChildDefinition(parts[i]);
        if (!definition)
            return ValuePtr();
        record.definitions.push_back(definition);
    }
    const std::string& last = parts.back();
    // The last name is tried as an attribute first, so an attribute hides a child of the same
    // name.
    record.lastDefinition = definition->findAttributeDefinition(last);
    if (!record.lastDefinition)
        record.lastDefinition = definition->findChildDefinition(last);
    if (!record.lastDefinition)
        return ValuePtr();
    return getValueByRecord(record);
}

ValuePtr PropertyManager::getValueByRecord(const PathRecord& record)
{
    PropertySource* object = record.object;
    // Records from makePathRecord() carry no object, so it is resolved by name now. Without a
    // current resolver, or if the name leads to something that is not a property source, the value
    // is empty.
    if (!object) {
        if (SymbolResolver* resolver = SymbolResolver::peekCurrent())
            object = dynamic_cast<PropertySource*>(resolver->resolveSource(record.text, nullptr, nullptr, false));
    }
    if (!object || !record.lastDefinition)
        return ValuePtr();
    PropertyIterator iterator(object);
    for (const MetaXMLElement* definition : record.definitions) {
        if (iterator.isNull())
            break;
        PropertyIterator child = iterator.getChild(definition->getNameToken());
        iterator = child.isNull() ? iterator.getChildByName(definition->getName()) : child;
    }
    return getPropertyValue(iterator, record.lastDefinition->getNameToken(), record.lastDefinition->getName());
}

} // namespace Properties
