/*
 * Turns a tool selection into object names, and turns those names into body parts when a run
 * starts, so an event can hold strings between the two steps instead of node pointers.
 */
#include "events/physics/BodyObjects.h"

#include "base/expr/values/SymbolResolver.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/SelectionEventSource.h"

namespace BodyObjects {

void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                          int& secondaryDrawMode)
{
    // The maximum count and ancestor are read back out of each filter passed in, so the caller
    // must set them before this call; the category flags are replaced.
    inFilter = SelectionFilter(SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts |
                                   SelectionFilter::kClimbToOwner,
                               inFilter.getMaxCount(), inFilter.getAncestor());
    outFilter = SelectionFilter(SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts,
                                outFilter.getMaxCount(), outFilter.getAncestor());
    drawMode = kSelectionDrawMode;
    secondaryDrawMode = kSelectionDrawMode;
}

std::vector<std::string> selectedNames(SelectionEventSource* selection)
{
    std::vector<std::string> names;
    if (!selection)
        return names;
    for (ObjectNode* node : selection->getSelectedObjectNodes()) {
        if (node)
            names.push_back(node->getName());
    }
    return names;
}

// The result can be shorter than the names, so indices do not match between the two lists; a name
// given twice yields its body twice.
std::vector<QXData::MetaBodyData*> resolveBodies(const std::vector<std::string>& names)
{
    std::vector<QXData::MetaBodyData*> bodies;
    SymbolResolver& resolver = SymbolResolver::getCurrent();
    for (const std::string& name : names) {
        if (auto* body = dynamic_cast<QXData::MetaBodyData*>(resolver.resolveSource(name, nullptr, nullptr, false)))
            bodies.push_back(body);
    }
    return bodies;
}

} // namespace BodyObjects
