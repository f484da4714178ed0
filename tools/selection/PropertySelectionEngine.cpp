/*
 * Keeps one property view in step with the selection stack by switching it between two clients. A
 * default selection, or fewer than two objects, goes to the manager as it is; two or more go to
 * the proxy, which builds merged rows from one iterator per object. At each switch the client that
 * had the view leaves it before the other fills it, and its rows are cleared only after that. The
 * selecting methods change nothing here themselves: they pass the request to the stack, whose
 * listener call to selectionChanged then updates the view.
 */
#include "tools/selection/PropertySelectionEngine.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionBufferData.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/selection/SelectionBufferStack.h"

namespace Properties {

namespace {

UnsortedSet<PropertySource*> shownSetOf(const std::vector<PropertySource*>& objects)
{
    UnsortedSet<PropertySource*> set;
    for (PropertySource* object : objects)
        set.insert(object);
    return set;
}

} // namespace

PropertySelectionEngine::PropertySelectionEngine(SelectionBufferStack& stack) : m_stack(stack)
{
    m_stack.addSelectionListener(this);
}

PropertySelectionEngine::~PropertySelectionEngine()
{
    // Unregistered first, so that no selection change reaches the engine while the proxy and the
    // manager are going.
    m_stack.removeSelectionListener(this);
    m_proxy.reset();
    m_manager.reset();
}

std::unique_ptr<PropertySelectionEngineInterface> PropertySelectionEngine::create(ToolEngineInterface& tools,
                                                                                  XMLSchema& schema,
                                                                                  CommandHistory& history)
{
    auto* primary = dynamic_cast<SelectionBuffer*>(&tools.getSelection());
    if (!primary || !primary->getStack())
        return nullptr;
    auto engine = std::make_unique<PropertySelectionEngine>(*primary->getStack());
    engine->initialise(&schema, &history);
    return engine;
}

void PropertySelectionEngine::initialise(XMLSchema* schema, CommandHistory* history)
{
    // The proxy leaves its view and refresh target before the manager goes.
    m_proxy.reset();
    // The engine keeps no list of the listeners it handed to the previous manager, so the new one
    // starts with only the control.
    m_manager = std::make_unique<PropertyManager>(schema, history);
    m_proxy = std::make_unique<MultiSelectProxy>(schema, history, nullptr);
    // A control set before the first initialise has only been remembered so far; here it reaches
    // the new manager and proxy.
    if (m_control)
        setPropertyControl(m_control);
}

void PropertySelectionEngine::setPropertyControl(PropertyControl* control)
{
    m_control = control;
    if (m_manager)
        m_manager->setControl(control);
    if (m_proxy)
        m_proxy->setControl(control);
}

void PropertySelectionEngine::showProperties(BaseEventDispatcher* refreshTarget,
                                             const std::vector<PropertyIterator>& handles, bool attach)
{
    if (m_manager)
        m_manager->setIterators(refreshTarget, handles, attach);
}

void PropertySelectionEngine::selectionChanged(SelectionEventSource* source)
{
    if (!source || !m_manager || !m_proxy)
        return;
    // Only the latest source is kept. Two changes told from another thread before
    // showPendingSelection runs lead to one update, which reads the source's data as it is by
    // then.
    if (!m_manager->isOwnerThread()) {
        m_pendingSource = source;
        return;
    }
    // Tested before the size, so three default objects are shown directly and not merged.
    if (source->isDefaultSelection()) {
        showDirectly(*source);
        return;
    }
    m_proxy->setReadOnlyProvider(m_manager->getReadOnlyProvider());
    const std::vector<PropertySource*>& objects = source->getData().objects;
    if (objects.size() < 2) {
        showDirectly(*source);
        return;
    }
    // The manager leaves the view before the proxy attaches, so the two never fill it together.
    m_manager->detach();
    std::vector<PropertyIterator> handles;
    for (PropertySource* object : objects)
        handles.emplace_back(object);
    m_proxy->attach();
    m_proxy->rebuild(handles, source->getRefreshTarget());
    // The view has let go of the manager's rows by now.
    m_manager->clearRows();
    // getShownObjects answers from the manager's set, so the set must follow a merged selection
    // too. Listeners are told by the explicit fire below, once the merged rows and the set are
    // both in place.
    m_manager->setSelectionQuietly(shownSetOf(objects));
    m_manager->getSelectionDispatcher().fire(&m_manager->getSelection(), 0);
}

void PropertySelectionEngine::showPendingSelection()
{
    // The exchange takes the source and empties the slot in one step, so a source stored by
    // another thread meanwhile is not wiped out. On a thread other than the owner's the slot is
    // left as it is.
    if (m_manager && m_manager->isOwnerThread())
        if (SelectionEventSource* source = m_pendingSource.exchange(nullptr))
            selectionChanged(source);
}

void PropertySelectionEngine::refreshValues()
{
    // The merged rows are shown only while the proxy is the view's client;
    // the manager holds no rows then.
    if (m_proxy && !m_proxy->getShownRows().empty())
        m_proxy->refreshValues();
    else if (m_manager)
        m_manager->refreshValues();
}

// Needs both the manager and the proxy; selectionChanged has tested them. The manager is given the
// control again because a merged selection shown before has detached it.
void PropertySelectionEngine::showDirectly(SelectionEventSource& source)
{
    m_proxy->detach();
    m_manager->setControl(m_control);
    m_manager->setSelection(source.getRefreshTarget(), shownSetOf(source.getData().objects), true);
    // Only now has the view let go of the merged rows.
    m_proxy->clearShown();
}

void PropertySelectionEngine::selectObject(BaseEventDispatcher* refreshTarget, PropertySource* object)
{
    changeSelection(refreshTarget, {object}, SelectionEventSource::SelectReplace);
}

void PropertySelectionEngine::addToSelection(BaseEventDispatcher* refreshTarget, PropertySource* object)
{
    changeSelection(refreshTarget, {object}, SelectionEventSource::SelectAdd);
}

void PropertySelectionEngine::removeFromSelectionOf(BaseEventDispatcher* refreshTarget, PropertySource* object)
{
    changeSelection(refreshTarget, {object}, SelectionEventSource::SelectRemove);
}

void PropertySelectionEngine::changeSelection(BaseEventDispatcher* refreshTarget,
                                              const std::vector<PropertySource*>& objects, int op)
{
    const SelectionFilter defaults;
    m_stack.changeSelection(objects, refreshTarget, op, defaults, defaults);
}

void PropertySelectionEngine::deselectAll()
{
    if (!isAnythingSelected())
        return;
    changeSelection(nullptr, {}, SelectionEventSource::SelectReplace);
}

bool PropertySelectionEngine::isDefaultSelection()
{
    // Asks the primary buffer and not the view, so the answer can be ahead of what is shown while
    // a change is pending.
    return m_stack.getPrimary().isDefaultSelection();
}

bool PropertySelectionEngine::isAnythingSelected()
{
    return m_manager && !m_manager->getIterators().empty();
}

// Gives the view back to the manager, whichever client had it. The merged rows are cleared last,
// as in showDirectly, when the manager has taken over.
void PropertySelectionEngine::resetDisplay()
{
    if (m_proxy)
        m_proxy->detach();
    if (m_manager) {
        m_manager->setControl(m_control);
        m_manager->detach();
        m_manager->rebuild();
    }
    if (m_proxy)
        m_proxy->clearShown();
}

void PropertySelectionEngine::changeSelection(const std::vector<PropertySource*>& objects,
                                              EditingSelection::Change change, BaseEventDispatcher* refreshTarget)
{
    // The cast relies on both enumerations having equal values, which a static_assert in
    // SelectionBuffer.cpp enforces.
    changeSelection(refreshTarget, objects, static_cast<int>(change));
}

const UnsortedSet<PropertySource*>& PropertySelectionEngine::getShownObjects()
{
    // The answer is a reference, so the empty set has to be a member. Callers should not keep the
    // reference across initialise, which replaces the manager.
    return m_manager ? m_manager->getSelection() : m_noObjects;
}

void PropertySelectionEngine::addPropertySelectionListener(PropertySelectionListener* listener)
{
    // Without a manager the listener is ignored, not kept for later.
    if (m_manager)
        m_manager->addSelectionListener(listener);
}

void PropertySelectionEngine::removePropertySelectionListener(PropertySelectionListener* listener)
{
    if (m_manager)
        m_manager->removeSelectionListener(listener);
}

} // namespace Properties
