/*
 * Maps an event's type code to a small kind index and builds what is drawn from that index. kindOf
 * goes from code to index through one table; colourNames is indexed by the result, and makeMarker
 * takes it to choose a class and to serve as the marker's id. label and showsOneFrame bypass the
 * index and work from the event or its raw type code.
 */
#include "app/views/timeline/eventview/EventMarkerKinds.h"

#include "app/views/timeline/markers/DiamondMarker.h"
#include "app/views/timeline/markers/SimpleRangeMarker.h"
#include "app/views/timeline/markers/TriangleMarker.h"
#include "app/views/timeline/ruler/IncarnationMarker.h"
#include "events/EventKind.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/tree/ObjectNode.h"

namespace MultiTrackView {

namespace {

using EventKindCode = QXData::TriggeredEventInterface::Kind;

// Type code -> kind index; codes outside it draw as the reticule.
struct MarkerKindRow {
    int typeCode;
    int kind;
};
// Row order has no effect while each code appears once; with a repeated code the first row would
// win.
constexpr MarkerKindRow kMarkerKindRows[] = {
    {EventKindCode::INCARNATION, EventMarkerKinds::kIncarnation},
    {EventKindCode::FORCE, EventMarkerKinds::kForce},
    {EventKindCode::SEVER, EventMarkerKinds::kSever},
    {EventKindCode::BEHAVIOUR, EventMarkerKinds::kBehaviour},
    {EventKindCode::DESIRED_POSE, EventMarkerKinds::kDesiredPose},
    {EventKindCode::META_BODY_CONSTRAINT, EventMarkerKinds::kConstraint},
    {EventKindCode::RIG, EventMarkerKinds::kRig},
    {EventKindCode::ANIMATION, EventMarkerKinds::kAnimation},
    {EventKindCode::TRANSITION, EventMarkerKinds::kTransition},
};

} // namespace

const std::array<const char*, EventMarkerKinds::kColourCount>& EventMarkerKinds::colourNames()
{
    // Position is the kind index, so entry 5, "frozen", belongs to kConstraint and entry 10 to
    // kReticule. Too few names would still compile and leave null pointers at the end.
    static const std::array<const char*, kColourCount> kNames = {
        "Incarnation", "force", "severSel", "Behaviour", "Desired Pose", "frozen",
        "rig", "animationEvent", "Transition", "TL: Mocap Active", "Reticule"};
    return kNames;
}

int EventMarkerKinds::kindOf(int typeCode)
{
    for (const MarkerKindRow& row : kMarkerKindRows) {
        if (row.typeCode == typeCode)
            return row.kind;
    }
    return kReticule;
}

std::unique_ptr<Marker> EventMarkerKinds::makeMarker(int kind, MarkerTrack* row, View& view,
                                                     const QX::Color* colour, const QX::Color* selectedColour,
                                                     const QX::Color& background)
{
    switch (kind) {
    case kIncarnation:
        return std::make_unique<TriggeredEventMarkers::IncarnationMarker>(kind, row, view, colour, selectedColour,
                                                                          background);
    case kForce:
        return std::make_unique<TriangleMarker>(kind, row, view, colour, selectedColour, background);
    case kSever:
        return std::make_unique<DiamondMarker>(kind, row, view, colour, selectedColour, background);
    // Every other index gets a range marker, kReticule included, so an unknown type code still
    // yields a marker.
    default:
        return std::make_unique<SimpleRangeMarker>(kind, row, view, colour, selectedColour, background);
    }
}

std::string EventMarkerKinds::label(QXData::TriggeredEventInterface& event)
{
    return std::string(QXData::EventKind::displayName(event.getEventType())) + ": '" +
           event.getEventNode().getDisplayName() + "'";
}

bool EventMarkerKinds::showsOneFrame(int typeCode)
{
    // Compares type codes, not kind indices. The same three kinds are the ones makeMarker gives a
    // class other than SimpleRangeMarker.
    return typeCode == EventKindCode::INCARNATION || typeCode == EventKindCode::FORCE ||
           typeCode == EventKindCode::SEVER;
}

} // namespace MultiTrackView
