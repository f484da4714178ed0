#pragma once

#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/EventDispatcherWithArgs.h"
#include "base/core/containers/UnsortedSet.h"
#include "base/expr/properties/PropertyControl.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/properties/PropertySelectionListener.h"
#include "base/expr/values/ValuePtr.h"

#include <list>
#include <string>
#include <thread>
#include <vector>

class BaseEventDispatcher;
class CommandHistory;
class MetaXMLElement;
class PropertySource;
class XMLSchema;

namespace Properties {

// Turns the selected objects into the rows of a property view, walking each
// object in step with its schema definition, and turns the user's edits back
// into undoable commands. Also answers the "$data" property paths of
// expressions. Lives on the user-interface thread.
class PropertyManager : public PropertyControl::Client, public BaseEventListener {
public:
    using SelectionDispatcher = EventDispatcherWithArgs<const UnsortedSet<PropertySource*>, PropertySelectionListener,
                                                        &PropertySelectionListener::propertySelectionChanged>;

    // Answers whether the shown properties may not be edited at the moment.
    class ReadOnlyProvider {
    public:
        virtual ~ReadOnlyProvider() = default;
        virtual bool isReadOnly() = 0;
    };

    // Names a property along a path of schema definitions below an object.
    struct PathRecord {
        // Null: found through the current resolver by the full name.
        PropertySource* object = nullptr;
        std::string text;
        std::vector<MetaXMLElement*> definitions;
        MetaXMLElement* lastDefinition = nullptr;
    };

    // Neither is owned. The first manager made becomes the process-wide one.
    PropertyManager(XMLSchema* schema, CommandHistory* history);
    ~PropertyManager() override;
    PropertyManager(const PropertyManager&) = delete;
    PropertyManager& operator=(const PropertyManager&) = delete;

    static PropertyManager* getInstance();

    // Not owned; the manager becomes the control's client.
    void setControl(PropertyControl* control);
    PropertyControl* getControl() const { return m_control; }

    // Shows the sources, one after the other, and listens to the notifier
    // (when subscribe is set) for changes of what they show.
    void setSelection(BaseEventDispatcher* notifier, const UnsortedSet<PropertySource*>& selection, bool subscribe);
    // Shows what the iterators walk; nothing happens when the notifier and
    // the iterators are those already shown.
    void setIterators(BaseEventDispatcher* notifier, const std::vector<PropertyIterator>& iterators, bool subscribe);
    // Takes the selection without telling anyone or rebuilding.
    void setSelectionQuietly(const UnsortedSet<PropertySource*>& selection);
    // Stops listening and forgets what is shown.
    void detach();
    void unsubscribe();
    void clearRows();
    void addSelectionListener(PropertySelectionListener* listener);
    void removeSelectionListener(PropertySelectionListener* listener);

    // Rebuilds every row; does nothing without a control or off the thread
    // that made the manager.
    void rebuild();
    // True on the thread that made the manager, the one its view lives on.
    bool isOwnerThread() const { return std::this_thread::get_id() == m_ownerThread; }
    // Shows the current value of every row.
    void refreshValues();
    // Shows the current value of each row in the control and keeps it as
    // the row's shown value: the manager's own rows, or a merged tree that
    // stands for several objects.
    static void refreshRows(PropertyControl& control, std::list<PropertyRow>& rows);

    void setReadOnlyProvider(ReadOnlyProvider* provider) { m_readOnlyProvider = provider; }
    ReadOnlyProvider* getReadOnlyProvider() const { return m_readOnlyProvider; }

    const std::list<PropertyRow>& getRows() const { return m_rows; }
    std::list<PropertyRow>& getRows() { return m_rows; }
    const std::vector<PropertyIterator>& getIterators() const { return m_iterators; }
    const UnsortedSet<PropertySource*>& getSelection() const { return m_selection; }
    BaseEventDispatcher* getNotifier() const { return m_notifier; }
    MetaXMLElement* getFirstDefinition() const { return m_firstDefinition; }
    XMLSchema* getSchema() const { return m_schema; }
    CommandHistory* getHistory() const { return m_history; }
    SelectionDispatcher& getSelectionDispatcher() { return m_selectionChanged; }

    // The schema definition that describes what the iterator walks, given
    // the definition its parent declares for it (or none).
    MetaXMLElement* resolveDefinition(const PropertyIterator& iterator, MetaXMLElement* declared) const;

    // The value text of a value as plain text; the empty text for a value
    // that cannot be read (a button's bound method).
    static std::string valueText(const ExprParser::ValuePtr& value);

    // PropertyControl::Client.
    void formatValue(PropertyRow& row, const ExprParser::ValuePtr& value, std::string& out) override;
    void propertyChanged(PropertyRow& row, const ExprParser::ValuePtr& value) override;
    void setEnabled(PropertyRow& row, bool enabled) override;
    void addElement(PropertyRow& container, PropertyRow* position) override;
    void removeElement(PropertyRow& container, PropertyRow& element) override;
    // Runs the row's bound method. It may change anything, so the undo
    // history no longer fits the data: it is cleared, and the rows rebuilt.
    void pressButton(PropertyRow& row) override;
    bool isReadOnly() override;
    PropertySource* getPropertySource(PropertyRow& row) override;

    // Notifier events: kRefreshValuesEvent shows the values again,
    // kRebuildEvent rebuilds the rows; others are ignored.
    static constexpr int kRefreshValuesEvent = 0;
    static constexpr int kRebuildEvent = 1;
    void onEvent(int code) override;

    // The path of a row: false when no object is shown above it.
    bool makePathRecord(PropertyRow& row, PathRecord& record);
    // "<full name>.$data.<element>...<property>", the expression path of it.
    static std::string makePathText(const PathRecord& record);
    // The value that the parts from start on name below the source, or the
    // null value.
    ExprParser::ValuePtr getValueByPath(PropertySource* source, const std::vector<std::string>& parts,
                                        std::size_t start);
    ExprParser::ValuePtr getValueByRecord(const PathRecord& record);

private:
    class IteratorCallBack;

    void changeNotifier(BaseEventDispatcher* notifier, bool subscribe);
    void addElementRows(MetaXMLElement* definition, const PropertyIterator& iterator, PropertyRow* parent,
                        const PropertyIterator& containerIterator);
    PropertyRow& addRow(MetaXMLElement* definition, const PropertyIterator& iterator, const ExprParser::ValuePtr& value,
                        PropertyRow* parent, const PropertyIterator& containerIterator, const std::string& label);

    XMLSchema* m_schema;
    CommandHistory* m_history;
    PropertyControl* m_control = nullptr;
    std::list<PropertyRow> m_rows;
    std::vector<PropertyIterator> m_iterators;
    UnsortedSet<PropertySource*> m_selection;
    BaseEventDispatcher* m_notifier = nullptr;
    SelectionDispatcher m_selectionChanged;
    MetaXMLElement* m_firstDefinition = nullptr;
    ReadOnlyProvider* m_readOnlyProvider = nullptr;
    std::thread::id m_ownerThread;
    int m_savedViewState = 0;
    // Counts the rebuilds, which replace every row.
    unsigned m_rebuilds = 0;

    static PropertyManager* s_instance;
};

} // namespace Properties
