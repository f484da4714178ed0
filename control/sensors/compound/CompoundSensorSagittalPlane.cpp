/*
 * Puts the vertical step before the cross product, which turns the normal against the orthogonal
 * part.
 */
#include "control/sensors/compound/CompoundSensorSagittalPlane.h"

namespace Sensors {

void CompoundSensorSagittalPlane::computePlane()
{
    Frame frame;
    if (readFrame(frame))
        setPlaneThrough(frame.origin, frame.origin + frame.vertical, frame.origin + frame.vertical.cross(frame.orthogonal));
}

} // namespace Sensors
