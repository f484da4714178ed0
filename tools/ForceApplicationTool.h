#pragma once

#include "base/math/Matrix4.h"
#include "tools/RotateTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/handles/ForceApplicatorHandleGraphic.h"

#include <memory>

class Renderer;
class SelectionTool;

// Tool 7: edits the selected force event, whose transform carries the
// force: its X axis is the direction, its uniform scale the magnitude. An
// inner rotate tool turns the direction; the arrow handle, dragged along
// the force, sets the strength, and the magnitude sent to the client is
// maxCentralVelocity x strength squared. The tool stands as the inner
// rotate tool's client, answering its requests or passing them on.
class ForceApplicationTool : public Tool, public ToolClient {
public:
    // forceType: stored with the settings only.
    static constexpr int kLinearVelocity = 0;
    static constexpr int kImpulse = 1;
    static constexpr float kDefaultMaxCentralVelocity = 50.0f;
    static constexpr float kDefaultRelativeAcceleration = 0.2f;
    static constexpr float kMinStrength = 0.1f;
    static constexpr float kMaxStrength = 1.0f;
    // Shift makes a strength drag this much finer.
    static constexpr float kFineFactor = 0.1f;
    // Edge-on tolerance of the previous point's axis projection; the
    // current point's projection has none.
    static constexpr float kPreviousPointTolerance = 0.01f;
    static constexpr float kCurrentPointTolerance = 0.0f;
    // The arrow's brightness while the tool waits for a drag.
    static constexpr float kIdleArrowIntensity = 0.3f;

    static constexpr const char* kMaxCentralVelocityAttribute = "maxCentralVelocity";
    static constexpr const char* kRelativeAccelerationAttribute = "relativeAcceleration";
    static constexpr const char* kTypeAttribute = "type";
    static constexpr const char* kStrengthAttribute = "initialStrengthScale";
    static constexpr const char* kLinearVelocityText = "LinearVelocity";
    static constexpr const char* kImpulseText = "Impulse";

    // The selection tool is the input's, asked for the handle under a
    // press; it and the renderer must outlive the tool.
    ForceApplicationTool(ViewportManager* viewports, Renderer& renderer, SelectionTool* selection,
                         ToolInputState* input);
    ~ForceApplicationTool() override;

    // Tool
    // The four settings attributes, in order. A missing, zero or negative
    // maximum loads as the default, so the strength stays defined.
    void loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers) override;
    AdvXMLParser::Element& saveSettings(AdvXMLParser::Element& element) override;
    bool isHandleEngaged() override;
    // Without the left button: nothing. With the arrow engaged: a strength
    // step; otherwise the inner rotate tool's step. Always answers 1.
    int mouseMove(MousePoint previous, MousePoint current, int flags) override;
    // Engages the handle under the press, then opens the client's command.
    int leftDown(MousePoint point, int flags) override;
    // Closes the command and reads the strength back from the event.
    int leftUp(MousePoint point, int flags) override;
    void activate() override;
    void deactivate() override;
    void onActivate() override;
    void onPicked(MousePoint point, int handleName) override;
    void onDeactivate() override;
    int getType() override;
    void draw(int renderMode, ViewportRecord* viewport) override;

    // The handle frame becomes the event's transform without its scale,
    // and the strength the one its magnitude stands for.
    void refresh();

    float getStrength() const { return m_arrow.getStrength(); }
    float getMaxCentralVelocity() const { return m_maxCentralVelocity; }
    float getRelativeAcceleration() const { return m_relativeAcceleration; }
    int getForceType() const { return m_forceType; }
    RotateTool& getRotateTool() { return *m_rotateTool; }
    ToolGraphics::ForceApplicatorHandleGraphic& getArrowGraphic() { return m_arrow; }

    // ToolClient, for the inner rotate tool.
    QX::Matrix4 getToolMatrix(int toolKind) override;
    bool isNothingManipulable() override { return false; }
    bool isLocalCoordinates() override { return true; }
    void changeSelection(const Picks& picked, int flags) override;
    // Turns the handle frame with the event.
    void rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override;

private:
    void strengthStep(MousePoint previous, MousePoint current, int flags);
    void setStrength(float strength);

    int m_forceType = kLinearVelocity;
    float m_maxCentralVelocity = kDefaultMaxCentralVelocity;
    float m_relativeAcceleration = kDefaultRelativeAcceleration;
    std::unique_ptr<RotateTool> m_rotateTool;
    SelectionTool* m_selectionTool;
    ToolGraphics::ForceApplicatorHandleGraphic m_arrow;
    // What getToolMatrix answers with while local coordinates are off.
    QX::Matrix4 m_worldFrame;
};
