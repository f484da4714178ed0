/*
 * Passes target-selection calls on to a list of owners: the first one answers for the settings,
 * each receives a new selection, and names come back only if all agree.
 */
#include "tools/selection/TargetSelectionProxy.h"

namespace Properties {

void TargetSelectionProxy::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                                int& secondaryDrawMode)
{
    if (!m_owners.empty())
        m_owners.front()->getSelectionSettings(inFilter, outFilter, drawMode, secondaryDrawMode);
}

void TargetSelectionProxy::setDependentSelection(SelectionEventSource* selection)
{
    for (HasDependentSelection* owner : m_owners)
        owner->setDependentSelection(selection);
}

std::vector<std::string> TargetSelectionProxy::getDependentNames()
{
    if (m_owners.empty())
        return {};
    std::vector<std::string> names = m_owners.front()->getDependentNames();
    // Order counts: "a", "b" against "b", "a" gives an empty list. A single owner skips the loop.
    for (std::size_t i = 1; i < m_owners.size(); ++i)
        if (m_owners[i]->getDependentNames() != names)
            return {};
    return names;
}

} // namespace Properties
