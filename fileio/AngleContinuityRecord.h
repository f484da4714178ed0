#pragma once

#include <array>

// What an export remembers of one joint's Euler angles to keep them
// continuous from frame to frame: per axis the last angle written, the whole
// turns added so far, and whether the axis has been written yet. Axes are
// 0 to 2; any other index reads as 0 or false and writes nothing.
class AngleContinuityRecord {
public:
    static constexpr int kAxisCount = 3;

    float getLastAngle(int axis) const { return isAxis(axis) ? m_lastAngle[axis] : 0.0f; }
    // Also marks the axis valid.
    void setLastAngle(int axis, float angle)
    {
        if (!isAxis(axis))
            return;
        m_lastAngle[axis] = angle;
        m_valid[axis] = true;
    }
    int getTurns(int axis) const { return isAxis(axis) ? m_turns[axis] : 0; }
    void setTurns(int axis, int turns)
    {
        if (isAxis(axis))
            m_turns[axis] = turns;
    }
    bool isValid(int axis) const { return isAxis(axis) && m_valid[axis]; }
    void setValid(int axis, bool valid)
    {
        if (isAxis(axis))
            m_valid[axis] = valid;
    }

private:
    static bool isAxis(int axis) { return axis >= 0 && axis < kAxisCount; }

    std::array<float, kAxisCount> m_lastAngle{};
    std::array<int, kAxisCount> m_turns{};
    std::array<bool, kAxisCount> m_valid{};
};
