/*
 * Builds each requested selection in m_scratch, leaving the live buffers alone, and submits it as
 * a command. The apply functions below write a finished state into m_primary and m_secondary.
 * Whether m_target is set decides which buffer a request goes to, and a secondary result that
 * comes out empty falls through to the primary path. Marks on an owner's targets are worked out
 * from m_primary, so they have to be removed before that buffer is replaced and set again
 * afterwards.
 */
#include "tools/selection/SelectionBufferStack.h"

#include "scene/nodes/renderer/RendererLock.h"

#include "base/expr/values/PropertySource.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "tools/selection/ChangePrimarySelectionCommand.h"
#include "tools/selection/ChangeSecondarySelectionCommand.h"
#include "tools/selection/ChangeSelectionCommand.h"

#include <memory>

namespace {

// What a target editor gets before it says otherwise.
constexpr int kOwnerDefaultDrawMode = SelectionBufferData::kSecondaryMarkDrawMode;

// The stricter of two limits, 0 meaning none.
SelectionFilter withStricterLimit(const SelectionFilter& filter, const SelectionFilter& caller)
{
    // The caller can only tighten the count: 5 against a caller's 3 gives 3, 0 against 1 gives 1,
    // and 2 against 0 stays 2. Category mask and ancestor come from the first filter alone.
    std::uint32_t count = filter.getMaxCount();
    if (caller.getMaxCount() != 0 && (count == 0 || count > caller.getMaxCount()))
        count = caller.getMaxCount();
    return SelectionFilter(filter.getCategoryMask(), count, filter.getAncestor());
}

PropertySource* selectionParentOf(PropertySource* object)
{
    // Gives null at the root and also when the parent is no PropertySource, so a walk upwards ends
    // at such a parent.
    return dynamic_cast<PropertySource*>(object->getParent(false));
}

// An object that is no character itself but lies inside a character that
// is not being edited.
bool isPartOfUneditedCharacter(PropertySource* object)
{
    if ((object->getSelectionCategory() & SelectionFilter::kEditedCharacterCategory) != 0)
        return false;
    // The walk starts at the parent, so the object's own category never counts here. All bits of
    // the category must be present, whereas the test above is met by a single shared bit.
    for (PropertySource* up = selectionParentOf(object); up; up = selectionParentOf(up))
        if ((up->getSelectionCategory() & SelectionFilter::kOtherCharacterCategory) ==
            SelectionFilter::kOtherCharacterCategory)
            return true;
    return false;
}

} // namespace

SelectionBufferStack::SelectionBufferStack()
{
    // Addresses of the stack and of its member are handed out here, so the stack has to stay where
    // it was built.
    m_primary.setStack(this);
    m_selectionChanged.setDefaultSource(&m_primary);
}

SelectionBufferStack::~SelectionBufferStack() = default;

void SelectionBufferStack::changeSelection(const std::vector<PropertySource*>& objects,
                                           BaseEventDispatcher* refreshTarget, int op,
                                           const SelectionFilter& inFilter, const SelectionFilter& outFilter)
{
    // Filled in before the branch, because the secondary path may still end in a primary change
    // that needs it.
    if (!refreshTarget)
        refreshTarget = m_defaultRefreshTarget;
    if (m_target)
        changeSecondarySelection(objects, refreshTarget, op, inFilter, outFilter);
    else
        changePrimarySelection(objects, refreshTarget, op, inFilter, outFilter, m_promoteToCharacter);
}

void SelectionBufferStack::changePrimarySelection(const std::vector<PropertySource*>& objects,
                                                  BaseEventDispatcher* refreshTarget, int op,
                                                  const SelectionFilter& inFilter,
                                                  const SelectionFilter& outFilter, bool promote)
{
    // Working on a copy lets op combine the objects with what is selected now, while m_primary
    // stays as it is.
    m_scratch = m_primary;
    bool settled = false;
    if (!objects.empty()) {
        m_scratch.applyChange(objects, refreshTarget, op, inFilter, outFilter, true, promote);
        settled = !m_scratch.objects.empty();
    }
    // Reached with no objects given, or when the change leaves nothing, as when the only selected
    // object is toggled off. The caller's filters and its promote flag do not apply to the default
    // objects.
    if (!settled) {
        const SelectionFilter everything;
        // The emptying step names no refresh target; only the step that puts in the default
        // objects does.
        m_scratch.applyChange({}, nullptr, SelectionEventSource::SelectReplace, everything, everything, true, true);
        m_scratch.applyChange(m_defaultObjects, refreshTarget, SelectionEventSource::SelectReplace, everything,
                              everything, true, true);
        // Set even if m_defaultObjects is empty, so an empty primary selection counts as the
        // default one too.
        m_scratch.isDefault = true;
    }
    submitSelectionCommand(std::make_unique<ChangePrimarySelectionCommand>(*this));
}

void SelectionBufferStack::changeSecondarySelection(const std::vector<PropertySource*>& objects,
                                                    BaseEventDispatcher* refreshTarget, int op,
                                                    const SelectionFilter& inFilter,
                                                    const SelectionFilter& outFilter)
{
    m_scratch = m_secondary;
    // Copies, since the owner may overwrite them; what it leaves alone keeps the caller's value.
    SelectionFilter in = inFilter;
    SelectionFilter out = outFilter;
    int drawMode = kOwnerDefaultDrawMode;
    int secondaryDrawMode = kOwnerDefaultDrawMode;
    m_target->getSelectionSettings(in, out, drawMode, secondaryDrawMode);
    in = withStricterLimit(in, inFilter);
    // An owner that sets no limit cannot lift the caller's: 0 from the owner and 1 from the caller
    // gives 1.
    out = withStricterLimit(out, outFilter);
    m_scratch.drawMode = drawMode;
    m_scratch.secondaryDrawMode = secondaryDrawMode;
    // No refresh target is passed here; the one received serves only the primary fallback below.
    // That fallback rebuilds m_scratch from m_primary, keeps the owner's filters and never
    // promotes, whatever m_promoteToCharacter says.
    m_scratch.applyChange(objects, nullptr, op, in, out, true, false);
    if (!m_scratch.objects.empty())
        submitSelectionCommand(std::make_unique<ChangeSecondarySelectionCommand>(*this));
    else
        changePrimarySelection(objects, refreshTarget, op, in, out, false);
}

void SelectionBufferStack::setSecondarySelectionTarget(HasDependentSelection* owner)
{
    // One change as the renderer's thread sees it.
    const RendererLock shown(RendererLock::liveRenderer());
    m_secondary.clear();
    m_target = owner;
    if (owner) {
        SelectionFilter in;
        SelectionFilter out;
        int drawMode = kOwnerDefaultDrawMode;
        int secondaryDrawMode = kOwnerDefaultDrawMode;
        owner->getSelectionSettings(in, out, drawMode, secondaryDrawMode);
        m_secondary.drawMode = drawMode;
        m_secondary.secondaryDrawMode = secondaryDrawMode;
        // The names the owner already holds are selected with a default filter; the owner's own
        // filters matter only for later changes.
        m_secondary.selectByNames(owner->getDependentNames(), SelectionEventSource::SelectReplace, SelectionFilter(),
                                  false);
        m_secondary.setDrawModes(SelectionBufferData::kTargetObjectDrawMode, false);
    } else {
        // With editing over, the targets go back to the mark they get from a single selected
        // owner.
        markDependents();
    }
    // Told on every call, also when the same owner is set again.
    tellSecondaryStatus(owner != nullptr);
}

void SelectionBufferStack::clearSecondarySelection()
{
    if (!m_target)
        return;
    m_scratch = m_secondary;
    // Only the copy is emptied, and m_target is left set here, unlike an emptying change through
    // changeSelection.
    m_scratch.clear();
    submitSelectionCommand(std::make_unique<ChangeSecondarySelectionCommand>(*this));
}

void SelectionBufferStack::applyPrimaryState(const SelectionBufferData& data)
{
    // One change as the renderer's thread sees it.
    const RendererLock shown(RendererLock::liveRenderer());
    // Has to come before setData, because it finds the marked targets through the old primary
    // objects.
    unmarkDependents();
    // Any primary state ends target editing, and listeners are told so even if none was going on.
    m_target = nullptr;
    m_secondary.clear();
    tellSecondaryStatus(false);
    m_primary.setData(data);
    // Worked out afresh from the new objects; null entries are skipped and one match is enough.
    m_isCharacterPartSelected = false;
    for (PropertySource* object : m_primary.objects)
        if (object && isPartOfUneditedCharacter(object)) {
            m_isCharacterPartSelected = true;
            break;
        }
    m_primary.highlight();
    markDependents();
}

void SelectionBufferStack::applySecondaryState(const SelectionBufferData& primaryData, HasDependentSelection* owner,
                                               const SelectionBufferData& secondaryData)
{
    // One change as the renderer's thread sees it.
    const RendererLock shown(RendererLock::liveRenderer());
    // Read before m_target is overwritten. Going straight from one owner to another is not a
    // start.
    const bool starts = !m_target && owner;
    m_primary.setData(primaryData);
    m_target = owner;
    m_secondary.setData(secondaryData);
    // The owner gets the address of the live buffer, so this follows setData and the owner finds
    // the new objects in it.
    if (owner)
        owner->setDependentSelection(&m_secondary);
    m_secondary.setDrawModes(m_secondary.secondaryDrawMode, false);
    // Undoing or redoing a step of an editing that has ended starts it
    // again, and every start is told.
    if (starts)
        tellSecondaryStatus(true);
}

void SelectionBufferStack::unmarkDependents()
{
    // A temporary buffer turns names into objects, so neither live selection changes.
    SelectionBuffer dependents;
    for (PropertySource* object : m_primary.objects)
        if (auto* owner = dynamic_cast<HasDependentSelection*>(object))
            dependents.selectByNames(owner->getDependentNames(), SelectionEventSource::SelectToggle,
                                     SelectionFilter(), false);
    dependents.unhighlight();
}

void SelectionBufferStack::markDependents()
{
    // With two owners selected nothing is marked, though unmarkDependents goes through all of
    // them.
    if (m_primary.objects.size() != 1)
        return;
    auto* owner = dynamic_cast<HasDependentSelection*>(m_primary.objects.front());
    if (!owner)
        return;
    SelectionBuffer dependents;
    dependents.selectByNames(owner->getDependentNames(), SelectionEventSource::SelectToggle, SelectionFilter(),
                             false);
    dependents.setDrawModes(SelectionBufferData::kSecondaryMarkDrawMode, false);
}

void SelectionBufferStack::tellSecondaryStatus(bool editingTargets)
{
    // The address is that of the parameter, so it is valid only until this call returns.
    m_secondaryStatus.fire(&editingTargets, 0);
}

void SelectionBufferStack::addSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener)
{
    m_secondaryStatus.addListener(listener);
}

void SelectionBufferStack::removeSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener)
{
    m_secondaryStatus.removeListener(listener);
}
