#pragma once

#include "tarnock/TFigureType.h"

#include <numbers>

// The figure type stored in the fixture arm.stk, and as "arm" in
// usertype.tnk: a line and a static circle hanging from it.
inline TFigureType ArmFigureType()
{
    TFigureType type;
    type.SetSegmentCount(1);
    type.Segment(0) = TSegment{0, 1, 30.0f, 0.0, 4.0f, SegmentLine, 0};
    type.BuildVertices();
    type.AddSegment(1, SegmentCircle, true, std::numbers::pi / 2, 2.0f, 20.0f);
    return type;
}
