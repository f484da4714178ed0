#pragma once

#include "base/core/commands/BaseEventListener.h"
#include "base/expr/properties/PropertyControl.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/properties/TestControl.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/PropertySource.h"
#include "tools/selection/TargetSelectionProxy.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseEventDispatcher;
class CommandHistory;
class MetaXMLElement;
class XMLSchema;

namespace Properties {

// Shows several selected objects as one tree under "Multi-Selection": each
// object is listed by a manager of its own into an invisible view, the
// rows are paired by path, and a row is shown when every object has it
// with the same value type. A value the objects disagree on is marked
// mixed; an edit goes to every object as one undoable step. While it shows
// a merged tree the proxy is its view's client.
class MultiSelectProxy : public PropertyControl::Client, public BaseEventListener {
public:
    static constexpr const char* kRootName = "Multi-Selection";
    static constexpr const char* kRootDeclaration = "<xs:element name=\"Object\" />";
    static constexpr const char* kMacroName = "Set Multi-Select Properties";
    // The refresh target's event that asks for a rebuild.
    static constexpr int kRebuildEvent = 1;

    // Neither is owned; the control may be null.
    MultiSelectProxy(XMLSchema* schema, CommandHistory* history, PropertyControl* control);
    ~MultiSelectProxy() override;
    MultiSelectProxy(const MultiSelectProxy&) = delete;
    MultiSelectProxy& operator=(const MultiSelectProxy&) = delete;

    // Fewer than two objects: false, nothing changes. Otherwise the merged
    // tree fills the control.
    bool rebuild(const std::vector<PropertyIterator>& handles, BaseEventDispatcher* refreshTarget);
    // Shows the objects' current values in the merged rows shown (the
    // frame shown moved): each object's own rows take their values first,
    // so that whether the objects agree is known anew.
    void refreshValues();
    // The proxy becomes its control's client and listens to its refresh
    // target.
    void attach();
    void detach();
    // Forgets the rows it showed (their view items are the control's).
    void clearShown();

    void setControl(PropertyControl* control) { m_control = control; }
    PropertyControl* getControl() const { return m_control; }
    // Asked whether editing is allowed; not owned, may be null.
    void setReadOnlyProvider(PropertyManager::ReadOnlyProvider* provider) { m_readOnlyProvider = provider; }

    // The merged rows, the "Multi-Selection" root first.
    const std::list<PropertyRow>& getShownRows() const { return m_shown; }
    std::list<PropertyRow>& getShownRows() { return m_shown; }
    int getObjectCount() const { return m_objectCount; }
    const std::vector<PropertyIterator>& getHandles() const { return m_handles; }

    // BaseEventListener
    void onEvent(int code) override;

    // PropertyControl::Client
    void formatValue(PropertyRow& row, const ExprParser::ValuePtr& value, std::string& out) override;
    // The value goes to the row of every object, in one macro.
    void propertyChanged(PropertyRow& row, const ExprParser::ValuePtr& value) override;
    void setEnabled(PropertyRow&, bool) override {}
    void addElement(PropertyRow&, PropertyRow*) override {}
    void removeElement(PropertyRow&, PropertyRow&) override {}
    void pressButton(PropertyRow&) override {}
    bool isReadOnly() override;
    PropertySource* getPropertySource(PropertyRow&) override { return nullptr; }

private:
    // The root of the merged tree.
    class RootGroup : public PropertySource {
    public:
        const std::string& getName() override { return m_name; }

    private:
        std::string m_name = kRootName;
    };

    using Entry = std::vector<TestControl::Record*>;

    void moveRefreshTarget(BaseEventDispatcher* refreshTarget);
    void listObjects();
    void fillControl();
    // The entry of the path holds a row of every object, all of one value
    // type.
    bool isComplete(const Entry& entry) const;
    bool haveEqualSelectionSettings(const Entry& entry) const;
    void addEntry(TestControl::Record& record, const Entry& entry);
    TargetSelectionProxy& nextTargetProxy();

    XMLSchema* m_schema;
    CommandHistory* m_history;
    std::vector<std::unique_ptr<PropertyManager>> m_managers;
    std::vector<std::unique_ptr<TestControl>> m_testControls;
    int m_objectCount = 0;
    std::vector<PropertyIterator> m_handles;
    BaseEventDispatcher* m_refreshTarget = nullptr;
    bool m_listening = false;
    PropertyControl* m_control;
    PropertyManager::ReadOnlyProvider* m_readOnlyProvider = nullptr;
    std::list<PropertyRow> m_shown;
    std::map<std::string, Entry> m_entries;
    bool m_busy = true;
    // While an edit runs, a rebuild waits for its end.
    bool m_applying = false;
    bool m_rebuildPending = false;
    int m_savedViewState = 0;
    std::unique_ptr<MetaXMLElement> m_rootDefinition;
    RootGroup m_rootGroup;
    // Each merged row with the rows of the objects it stands for.
    std::map<const PropertyRow*, Entry> m_rowEntries;
    // Each first-object record with the merged row shown for it.
    std::map<const TestControl::Record*, PropertyRow*> m_recordRows;
    std::vector<std::unique_ptr<TargetSelectionProxy>> m_targetProxies;
    std::size_t m_targetProxiesInUse = 0;
};

} // namespace Properties
