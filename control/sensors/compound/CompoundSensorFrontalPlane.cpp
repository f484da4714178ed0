/*
 * Spans the plane with orthogonal, then vertical; swapping the two would flip the distance's sign.
 */
#include "control/sensors/compound/CompoundSensorFrontalPlane.h"

namespace Sensors {

void CompoundSensorFrontalPlane::computePlane()
{
    Frame frame;
    if (readFrame(frame))
        setPlaneThrough(frame.origin, frame.origin + frame.orthogonal, frame.origin + frame.vertical);
}

} // namespace Sensors
