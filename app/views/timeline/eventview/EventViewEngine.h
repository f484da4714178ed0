#pragma once

#include "base/core/containers/UnsortedSet.h"
#include "scene/model/editing/EditingSelection.h"

#include <utility>
#include <vector>

class PropertySelectionListener;
class PropertySource;
class World;

namespace MultiTrackView {

// What the event view reads and asks of the engine, its current mode and
// the editing tools: the live scene it follows, the property selection in
// both directions, the tools it switches and the frames it shows.
// OrvSEventViewEngine answers through the engine facade; a view is given
// another one only in tests. GUI thread only.
class EventViewEngine {
public:
    virtual ~EventViewEngine() = default;

    // The live scene; null before the runtime is loaded.
    virtual World* getWorld() = 0;

    virtual void addPropertySelectionListener(PropertySelectionListener* listener) = 0;
    virtual void removePropertySelectionListener(PropertySelectionListener* listener) = 0;
    // The objects the property selection holds now; null when it is not
    // known.
    virtual const UnsortedSet<PropertySource*>* getPropertySelection() { return nullptr; }
    virtual void selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change) = 0;
    // The editing tools' own selection empties.
    virtual void clearToolSelection() = 0;
    // The current mode edits with the pose tool, or takes the select tool.
    virtual void editDesiredPose() = 0;
    virtual void useSelectTool() = 0;

    virtual int getCurrentFrame() = 0;
    // A negative frame is frame 0.
    virtual void goToFrame(int frame) = 0;
    // Buffered frames; 0 for an empty buffer or no runtime.
    virtual int getNumFrames() = 0;
};

} // namespace MultiTrackView
