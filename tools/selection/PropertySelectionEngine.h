#pragma once

#include "base/core/containers/UnsortedSet.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/PropertyIterator.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/SelectionListener.h"
#include "tools/selection/MultiSelectProxy.h"

#include <atomic>
#include <memory>
#include <vector>

class BaseEventDispatcher;
class CommandHistory;
class PropertySource;
class SelectionBufferStack;
class ToolEngineInterface;
class XMLSchema;

namespace Properties {

class PropertyControl;

// Shows the primary selection in the property views: one object, or the
// default objects when nothing is selected, as they are; two or more
// merged by the multi-select proxy. Also changes the selection by object
// for the user interface. Lives on the user-interface thread.
class PropertySelectionEngine : public SelectionListener, public PropertySelectionEngineInterface {
public:
    // Listens to the stack's selection changes; the stack must outlive it.
    explicit PropertySelectionEngine(SelectionBufferStack& stack);
    ~PropertySelectionEngine() override;
    PropertySelectionEngine(const PropertySelectionEngine&) = delete;
    PropertySelectionEngine& operator=(const PropertySelectionEngine&) = delete;

    // The engine the runtime makes over the tool engine's selection stack;
    // null when the tool engine's selection is not one of a stack.
    static std::unique_ptr<PropertySelectionEngineInterface> create(ToolEngineInterface& tools, XMLSchema& schema,
                                                                    CommandHistory& history);

    // A new manager and proxy over the schema and the history (not owned).
    void initialise(XMLSchema* schema, CommandHistory* history);

    // SelectionListener. A change told on another thread than the view's
    // (a click in the viewport selects on the renderer's thread) is kept
    // until showPendingSelection runs on the view's thread.
    void selectionChanged(SelectionEventSource* source) override;
    void showPendingSelection();

    // Shows the current values of what the view shows, the merged tree of
    // a multiple selection included (the frame shown moved).
    void refreshValues();

    // The view the manager and the proxy fill; not owned.
    void setPropertyControl(PropertyControl* control);
    void showProperties(BaseEventDispatcher* refreshTarget, const std::vector<PropertyIterator>& handles,
                        bool attach);

    // Undoable selection steps through the stack, with default filters.
    void selectObject(BaseEventDispatcher* refreshTarget, PropertySource* object);
    void addToSelection(BaseEventDispatcher* refreshTarget, PropertySource* object);
    void removeFromSelectionOf(BaseEventDispatcher* refreshTarget, PropertySource* object);
    void changeSelection(BaseEventDispatcher* refreshTarget, const std::vector<PropertySource*>& objects, int op);
    // While anything is shown: an empty replace, which leaves the default
    // objects selected.
    void deselectAll();
    bool isDefaultSelection();

    PropertyManager* getManager() const { return m_manager.get(); }
    MultiSelectProxy* getProxy() const { return m_proxy.get(); }
    SelectionBufferStack& getStack() const { return m_stack; }

    // PropertySelectionEngineInterface
    bool isAnythingSelected() override;
    bool isPrimarySelectionFlagSet() override { return isDefaultSelection(); }
    void clearSelection() override { deselectAll(); }
    void resetDisplay() override;
    void changeSelection(const std::vector<PropertySource*>& objects, EditingSelection::Change change,
                         BaseEventDispatcher* refreshTarget) override;
    const UnsortedSet<PropertySource*>& getShownObjects() override;
    void addPropertySelectionListener(PropertySelectionListener* listener) override;
    void removePropertySelectionListener(PropertySelectionListener* listener) override;

private:
    void showDirectly(SelectionEventSource& source);

    SelectionBufferStack& m_stack;
    std::unique_ptr<PropertyManager> m_manager;
    std::unique_ptr<MultiSelectProxy> m_proxy;
    PropertyControl* m_control = nullptr;
    // Answered while there is no manager yet.
    UnsortedSet<PropertySource*> m_noObjects;
    std::atomic<SelectionEventSource*> m_pendingSource{nullptr};
};

} // namespace Properties
