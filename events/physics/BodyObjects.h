#pragma once

#include <string>
#include <vector>

class SelectionEventSource;
class SelectionFilter;

namespace QXData {
class MetaBodyData;
}

// What the events that act on body parts (force and sever) share: how the
// selection tools pick their objects, and how the object names become body
// parts at the start of a run.
namespace BodyObjects {

// Display modes the selection tools use for such an event's objects.
inline constexpr int kSelectionDrawMode = 6;

// Body parts kept as parts; the first filter also climbs to an owner.
void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                          int& secondaryDrawMode);
// The names of the selected objects, in order.
std::vector<std::string> selectedNames(SelectionEventSource* selection);
// Each name through the current symbol resolver; names that are no body
// part are skipped.
std::vector<QXData::MetaBodyData*> resolveBodies(const std::vector<std::string>& names);

} // namespace BodyObjects
