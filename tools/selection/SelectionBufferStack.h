#pragma once

#include "base/core/commands/EventDispatcherWithArgs.h"
#include "runtime/SecondarySelectionStatusListener.h"
#include "runtime/SelectionListener.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/selection/SelectionBufferBase.h"

#include <vector>

class HasDependentSelection;

// The editor's two selections: the primary one (what the user selected)
// and the secondary one, which holds the target objects of one owner while
// the user edits them. Every change through the stack is built in the
// scratch buffer and submitted as one selection command, whose refresh
// tells the selection listeners; when the primary selection would be
// empty it holds the default objects. Used on the user-interface thread.
class SelectionBufferStack : public SelectionBufferBase {
public:
    using SelectionChangedDispatcher =
        EventDispatcherWithArgs<SelectionEventSource, SelectionListener, &SelectionListener::selectionChanged>;
    using SecondaryStatusDispatcher = EventDispatcherWithArgs<const bool, SecondarySelectionStatusListener,
                                                              &SecondarySelectionStatusListener::secondarySelectionStatusChanged>;

    SelectionBufferStack();
    SelectionBufferStack(const SelectionBufferStack&) = delete;
    SelectionBufferStack& operator=(const SelectionBufferStack&) = delete;
    ~SelectionBufferStack() override;

    bool isCharacterPartSelected() override { return m_isCharacterPartSelected; }

    // One selection command: while a target is set the secondary selection
    // changes, unless the change would leave it empty, which selects in the
    // primary selection and ends target editing. A null target means the
    // default refresh target.
    void changeSelection(const std::vector<PropertySource*>& objects, BaseEventDispatcher* refreshTarget, int op,
                         const SelectionFilter& inFilter, const SelectionFilter& outFilter);
    // Starts (an owner) or ends (null) editing the owner's target objects
    // at once, without a command, and tells the status listeners.
    void setSecondarySelectionTarget(HasDependentSelection* owner);
    // While a target is set: a command that empties the secondary selection.
    void clearSecondarySelection();

    // What the selection commands run on execute and undo.
    void applyPrimaryState(const SelectionBufferData& data);
    void applySecondaryState(const SelectionBufferData& primaryData, HasDependentSelection* owner,
                             const SelectionBufferData& secondaryData);

    // Listeners are added once; not owned.
    void addSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener);
    void removeSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener);
    void addSelectionListener(SelectionListener* listener) { m_selectionChanged.addListener(listener); }
    void removeSelectionListener(SelectionListener* listener) { m_selectionChanged.removeListener(listener); }

    // What stands when nothing is selected, in order; not owned.
    void setDefaultObjects(const std::vector<PropertySource*>& objects) { m_defaultObjects = objects; }
    // Told of changes that name no refresh target; not owned.
    void setDefaultRefreshTarget(BaseEventDispatcher* target) { m_defaultRefreshTarget = target; }
    BaseEventDispatcher* getDefaultRefreshTarget() const { return m_defaultRefreshTarget; }
    // Primary changes replace the parts of characters that are not being
    // edited by their characters.
    void setPromoteToCharacter(bool promote) { m_promoteToCharacter = promote; }
    bool getPromoteToCharacter() const { return m_promoteToCharacter; }

    HasDependentSelection* getTarget() const { return m_target; }
    SelectionChangedDispatcher& getSelectionChangedDispatcher() { return m_selectionChanged; }
    SelectionBuffer& getPrimary() { return m_primary; }
    SelectionBuffer& getSecondary() { return m_secondary; }
    SelectionBuffer& getScratch() { return m_scratch; }

private:
    void changePrimarySelection(const std::vector<PropertySource*>& objects, BaseEventDispatcher* refreshTarget,
                                int op, const SelectionFilter& inFilter, const SelectionFilter& outFilter,
                                bool promote);
    void changeSecondarySelection(const std::vector<PropertySource*>& objects, BaseEventDispatcher* refreshTarget,
                                  int op, const SelectionFilter& inFilter, const SelectionFilter& outFilter);
    // The targets of every selected owner lose their mark.
    void unmarkDependents();
    // The targets of a single selected owner are marked.
    void markDependents();
    void tellSecondaryStatus(bool editingTargets);

    HasDependentSelection* m_target = nullptr;
    SelectionBuffer m_primary;
    SelectionBuffer m_secondary;
    std::vector<PropertySource*> m_defaultObjects;
    SelectionChangedDispatcher m_selectionChanged;
    BaseEventDispatcher* m_defaultRefreshTarget = nullptr;
    SecondaryStatusDispatcher m_secondaryStatus;
    SelectionBuffer m_scratch;
    bool m_promoteToCharacter = false;
    bool m_isCharacterPartSelected = false;
};
