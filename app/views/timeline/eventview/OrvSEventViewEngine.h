#pragma once

#include "app/views/timeline/eventview/EventViewEngine.h"

namespace MultiTrackView {

// The event view's engine over the engine facade and its current mode. It
// keeps no state, so one instance serves every view; without an engine
// every query answers nothing and every request does nothing.
class OrvSEventViewEngine : public EventViewEngine {
public:
    static OrvSEventViewEngine& instance();

    World* getWorld() override;
    void addPropertySelectionListener(PropertySelectionListener* listener) override;
    void removePropertySelectionListener(PropertySelectionListener* listener) override;
    const UnsortedSet<PropertySource*>* getPropertySelection() override;
    void selectObjects(const std::vector<PropertySource*>& objects, EditingSelection::Change change) override;
    void clearToolSelection() override;
    void editDesiredPose() override;
    void useSelectTool() override;
    int getCurrentFrame() override;
    void goToFrame(int frame) override;
    int getNumFrames() override;
};

} // namespace MultiTrackView
