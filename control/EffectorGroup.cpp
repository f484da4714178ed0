/*
 * Passes each operation called on a group to those members that the selection filter lets through.
 * One filter serves every group in the program: setSelectionFilter stores a sorted copy of the
 * targets, and forEachSelected asks isSelected about each member just before calling it. With no
 * filter active, every member is called. registerBindings gives scripts the scaling operations,
 * some under names that differ from the C++ ones.
 */
#include "control/EffectorGroup.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"

#include <algorithm>

namespace {

// The program-wide filter: the targeted effectors in ascending order, or
// none. Only the thread that steps the World uses it.
struct EffectorSelectionFilter {
    bool active = false;
    std::vector<EffectorBase*> selected;
};

EffectorSelectionFilter& selectionFilter()
{
    // Built on first use and shared by all groups, so a filter that is set stays in force for
    // every group until it is cleared or replaced.
    static EffectorSelectionFilter filter;
    return filter;
}

bool isSelected(EffectorBase* member)
{
    const EffectorSelectionFilter& filter = selectionFilter();
    // The search compares addresses and is valid only while the list is sorted, which
    // setSelectionFilter ensures. The active flag is tested first, because an inactive filter has
    // an empty list and would otherwise reject everyone.
    return !filter.active || std::binary_search(filter.selected.begin(), filter.selected.end(), member);
}

} // namespace

void EffectorGroup::setSelectionFilter(const std::vector<EffectorBase*>* selection)
{
    EffectorSelectionFilter& filter = selectionFilter();
    // An empty list means that all members are reached, not that none are.
    if (!selection || selection->empty()) {
        clearSelectionFilter();
        return;
    }
    filter.selected = *selection;
    // Needed by the binary search in isSelected; the caller's own list keeps its order.
    std::sort(filter.selected.begin(), filter.selected.end());
    filter.active = true;
}

void EffectorGroup::clearSelectionFilter()
{
    EffectorSelectionFilter& filter = selectionFilter();
    filter.active = false;
    filter.selected.clear();
}

// A nested group is tested like any other member. If the filter holds only effector A, and A sits
// in group H inside group G, a call on G stops at H, since H itself is not in the list; with both
// H and A listed, the call reaches A.
template <typename Operation>
void EffectorGroup::forEachSelected(Operation operation)
{
    // The filter is read afresh for every member.
    for (EffectorBase* member : m_children) {
        if (isSelected(member))
            operation(*member);
    }
}

void EffectorGroup::setCalibration(const std::string& name)
{
    // Capturing the name by reference is fine here, since the operation runs before this method
    // returns and is not kept.
    forEachSelected([&](EffectorBase& member) { member.setCalibration(name); });
}

void EffectorGroup::setDesiredPose(const std::string& name)
{
    forEachSelected([&](EffectorBase& member) { member.setDesiredPose(name); });
}

void EffectorGroup::reset()
{
    forEachSelected([](EffectorBase& member) { member.reset(); });
}

void EffectorGroup::setCalibrationScale(float scale)
{
    forEachSelected([=](EffectorBase& member) { member.setCalibrationScale(scale); });
}

void EffectorGroup::setForceLimitScale(float scale)
{
    forEachSelected([=](EffectorBase& member) { member.setForceLimitScale(scale); });
}

void EffectorGroup::setDampingScale(float scale)
{
    forEachSelected([=](EffectorBase& member) { member.setDampingScale(scale); });
}

void EffectorGroup::setStiffnessScale(float scale)
{
    forEachSelected([=](EffectorBase& member) { member.setStiffnessScale(scale); });
}

void EffectorGroup::setForceCaps(float factor)
{
    forEachSelected([=](EffectorBase& member) { member.scaleForceCap(factor); });
}

void EffectorGroup::setGradientCaps(float factor)
{
    forEachSelected([=](EffectorBase& member) { member.scaleGradientCap(factor); });
}

void EffectorGroup::setGradients(float factor)
{
    forEachSelected([=](EffectorBase& member) { member.scaleGradient(factor); });
}

void EffectorGroup::setAll(float factor)
{
    forEachSelected([=](EffectorBase& member) { member.scaleCalibration(factor); });
}

void EffectorGroup::registerBindings()
{
    using namespace ExprParser;
    using G = EffectorGroup;
    using B = EffectorBase;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<EffectorGroup>(), getStaticTypeName<EffectorBase>());
    addBinding(table, "scaleForceCaps", WriteMethodType<G, float, &G::setForceCaps>::instance());
    addBinding(table, "scaleGradientCaps", WriteMethodType<G, float, &G::setGradientCaps>::instance());
    addBinding(table, "scaleGradients", WriteMethodType<G, float, &G::setGradients>::instance());
    // Hides the base's "scaleCalibration" on a group.
    addBinding(table, "scaleCalibration", WriteMethodType<G, float, &G::setAll>::instance());
    // The remaining names are bound through EffectorBase pointers, yet they reach the group's
    // overrides, because these methods are virtual. The scale methods above belong to
    // EffectorGroup alone and need its own type.
    addBinding(table, "setForceLimitScale", WriteMethodType<B, float, &B::setForceLimitScale>::instance());
    addBinding(table, "setDampingScale", WriteMethodType<B, float, &B::setDampingScale>::instance());
    addBinding(table, "setStiffnessScale", WriteMethodType<B, float, &B::setStiffnessScale>::instance());
    addBinding(table, "setCalibrationScale", WriteMethodType<B, float, &B::setCalibrationScale>::instance());
}
