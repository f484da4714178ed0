#pragma once

#include "tools/Tool.h"

#include <cstdint>

class Renderer;

// Tool 0: moves the active viewport's camera, or every camera while the
// viewports are linked. Its factors are the user's mouse calibration.
class CameraTool : public Tool {
public:
    static constexpr float kDefaultYawPitch = 0.00592f;
    static constexpr float kDefaultPanCrane = 1.0f;
    static constexpr float kDefaultMouseDolly = 0.02f;
    static constexpr float kDefaultWheelDolly = -0.001f;
    // The largest factor of a mouse movement a stored calibration may give,
    // either way: one pixel of movement turning or moving a camera further
    // than any view can follow blanks the view.
    static constexpr float kMostCalibration = 1000.0f;
    static constexpr bool kDefaultShowAxes = true;
    // A mouse drag dollies by this times the pixels times the dolly factor.
    static constexpr float kMouseDollyScale = -0.1f;
    // A wheel turn dollies by this times the delta times the wheel factor.
    static constexpr float kWheelDollyScale = 2.0f;
    // The tripod at the look-at point: its length, labelled and coloured.
    static constexpr float kAxesScale = 0.5f;
    static constexpr const char* kCalibrationElement = "MouseCalibration";

    // What one move of the mouse does to the camera.
    enum class Motion { None, Orbit, Pan, Dolly };

    // The factors start at their defaults, the values the input's
    // resetDefaults gives them, so a tool used before any reset still moves.
    CameraTool(ViewportManager* viewports, Renderer* renderer, ToolInputState* input);

    // The motion of a move under these key flags (platform::ui::MouseKeyFlags) with Alt
    // held or not; a change of buttons or keys mid-drag changes it.
    static Motion motionFor(int flags, bool altDown);

    // Orbit, pan or dolly by the move, as the buttons and keys ask; every
    // move is the camera's, so it answers 1.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Left presses and releases are the camera's, never the fallback tool's.
    int leftDown(MousePoint, int) override { return 1; }
    int leftUp(MousePoint, int) override { return 1; }
    bool isHandleEngaged() override { return true; }
    int getType() override;
    // The tripod at the active camera's look-at point, in the active
    // viewport only and never in a pick.
    void draw(int renderMode, ViewportRecord* viewport) override;

    // A wheel turn (120 a notch) dollies by twice the delta times the wheel
    // factor. Answers 1.
    int wheel(std::int16_t delta);
    // The active camera (every camera while linked) goes home.
    void resetView();
    void toggleUpAxis();

    // The four factors in a "MouseCalibration" child, "showAxes" on the
    // element itself. An absent child or attribute reads as 0 or false.
    void loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers) override;
    AdvXMLParser::Element& saveSettings(AdvXMLParser::Element& element) override;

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
    Renderer* m_renderer;
    float m_yawPitch = kDefaultYawPitch;
    float m_panCrane = kDefaultPanCrane;
    float m_mouseDolly = kDefaultMouseDolly;
    float m_wheelDolly = kDefaultWheelDolly;
    bool m_showAxes = kDefaultShowAxes;
    bool m_temporary = false;
};
