#pragma once

#include <GL/glu.h>

// Shapes the handle graphics share, drawn at the current GL matrix. Axis 0
// is X, 1 Y, 2 Z.
namespace HandleShapes {

// A line along the axis from one distance to another.
void axisLine(int axis, float from, float to);
// Turns the current matrix so that +Z runs along the axis.
void turnToAxis(int axis);
// A cone along the axis: base of the given radius at distance base, tip at
// distance tip.
void axisCone(GLUquadric* quadric, int axis, float base, float tip, float radius, int slices);
// A solid cube centred at the origin.
void cube(float halfSize);
// A circle of the given radius about +Z in segments.
void circle(float radius, int segments);
// An arc about a centre in the XY plane; angles in degrees measured from +Y
// towards +X.
void arc(float centreX, float centreY, float radius, float fromDegrees, float toDegrees, int segments);

} // namespace HandleShapes
