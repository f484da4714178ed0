#pragma once

#include "tools/Tool.h"

#include <cstdint>

// Tool 0: moves the active viewport's camera, or every camera while the
// viewports are linked. Its factors are the user's mouse calibration.
class CameraTool : public Tool {
public:
    static constexpr float kDefaultYawPitch = 0.00592f;
    static constexpr float kDefaultPanCrane = 1.0f;
    static constexpr float kDefaultMouseDolly = 0.02f;
    static constexpr float kDefaultWheelDolly = -0.001f;
    static constexpr bool kDefaultShowAxes = true;

    CameraTool(ViewportManager* viewports, ToolInputState* input);

    // Left presses and releases are the camera's, never the fallback tool's.
    int leftDown(MousePoint, int) override { return 1; }
    int leftUp(MousePoint, int) override { return 1; }
    bool isHandleEngaged() override { return true; }
    int getType() override;
    // The tripod at the look-at point is a drawable of the renderer; the
    // tool itself draws nothing.
    void draw(int, ViewportRecord*) override {}

    // A wheel turn (120 a notch) dollies by twice the delta times the wheel
    // factor. Answers 1.
    int wheel(std::int16_t delta);

    // Current only while Alt or the middle button is held: the tool it
    // stands in for comes back when they are released.
    void setTemporary(bool temporary) override { m_temporary = temporary; }
    bool isTemporary() const { return m_temporary; }

    // The calibration back to its defaults.
    void resetCalibration();
    float getYawPitch() const { return m_yawPitch; }
    void setYawPitch(float factor) { m_yawPitch = factor; }
    float getPanCrane() const { return m_panCrane; }
    void setPanCrane(float factor) { m_panCrane = factor; }
    float getMouseDolly() const { return m_mouseDolly; }
    void setMouseDolly(float factor) { m_mouseDolly = factor; }
    float getWheelDolly() const { return m_wheelDolly; }
    void setWheelDolly(float factor) { m_wheelDolly = factor; }
    bool getShowAxes() const { return m_showAxes; }
    void setShowAxes(bool show) { m_showAxes = show; }

private:
    float m_yawPitch = kDefaultYawPitch;
    float m_panCrane = kDefaultPanCrane;
    float m_mouseDolly = kDefaultMouseDolly;
    float m_wheelDolly = kDefaultWheelDolly;
    bool m_showAxes = kDefaultShowAxes;
    bool m_temporary = false;
};
