/*
 * Spans the plane with two directions orthogonal to the vertical axis; their order makes the
 * normal follow it.
 */
#include "control/sensors/compound/CompoundSensorHorizontalPlane.h"

namespace Sensors {

void CompoundSensorHorizontalPlane::computePlane()
{
    Frame frame;
    if (readFrame(frame))
        setPlaneThrough(frame.origin, frame.origin + frame.orthogonal, frame.origin + frame.vertical.cross(frame.orthogonal));
}

} // namespace Sensors
