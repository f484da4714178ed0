#pragma once

#include "base/expr/values/PropertySource.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <string>
#include <vector>

namespace Properties {

class MultiSelectProxy;

// Stands for the target selections of several selected objects in a merged
// property view, so that editing the targets edits those of every owner
// at once.
class TargetSelectionProxy : public HasDependentSelection, public PropertySource {
public:
    explicit TargetSelectionProxy(MultiSelectProxy* proxy) : m_proxy(proxy) {}

    // The owners, in selection order; not owned.
    void setOwners(std::vector<HasDependentSelection*> owners) { m_owners = std::move(owners); }
    const std::vector<HasDependentSelection*>& getOwners() const { return m_owners; }
    MultiSelectProxy* getProxy() const { return m_proxy; }

    // The first owner's settings; the caller's defaults without one.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // Every owner, in order, receives the selection.
    void setDependentSelection(SelectionEventSource* selection) override;
    // The first owner's names when every owner names the same targets in
    // the same order; otherwise none, so the edit starts empty.
    std::vector<std::string> getDependentNames() override;

private:
    MultiSelectProxy* m_proxy;
    std::vector<HasDependentSelection*> m_owners;
};

} // namespace Properties
