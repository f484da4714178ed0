#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/MousePoint.h"
#include "tools/ToolClient.h"
#include "tools/ToolInputState.h"
#include "tools/cameras/Camera.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/viewports/ViewNames.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace transformtooltest {

// A square window whose orthographic view spans kViewHeight world units,
// so one world unit is kPixelsPerUnit pixels and the origin sits at the
// centre pixel when the camera looks at it.
constexpr int kWindowSide = 400;
constexpr float kViewHeight = 10.0f;
constexpr float kPixelsPerUnit = kWindowSide / kViewHeight;
constexpr float kHandleScale = 0.15f;

// The handle display settings the graphics read, and a pick that finds the
// chosen handle part under the cursor (nothing while it is negative); the
// rest records.
class HandleScaleRenderer : public nodetest::RecordingRenderer {
public:
    float getToolScale() override { return kHandleScale; }
    float getToolLineWidth() override { return 1.5f; }
    int pick(std::vector<std::uint32_t>& buffer, const PickRect&) override
    {
        if (pickedPart < 0)
            return 0;
        // One hit record: three names, two depths, then object, marker, part.
        const std::uint32_t part = static_cast<std::uint32_t>(pickedPart);
        const std::uint32_t record[] = {3, 0, 0, 0, ToolGraphicPickName::kMarker, part};
        std::copy(std::begin(record), std::end(record), buffer.begin());
        return 1;
    }

    int pickedPart = -1;
};

// Stands in for the tool engine: answers the frame the test gives it,
// notes every call, and moves that frame's origin by each translation as
// the engine's selection would move.
class RecordingTransformClient : public ToolClient {
public:
    struct Rotation {
        QX::Vector3 axis;
        QX::Vector3 centre;
        float angle;
    };
    struct Scale {
        QX::Vector3 ratio;
        QX::Vector3 centre;
        int flags;
    };

    QX::Matrix4 getToolMatrix(int kind) override
    {
        kinds.push_back(kind);
        return frame;
    }
    bool isNothingManipulable() override { return nothingManipulable; }
    bool isLocalCoordinates() override { return local; }
    int getScaleConstraint() override { return constraint; }
    void toolActivated(bool keepSelection) override
    {
        calls.push_back(keepSelection ? "toolActivated true" : "toolActivated false");
    }
    void toolDeactivated() override { calls.push_back("toolDeactivated"); }
    void beginTransform() override { calls.push_back("beginTransform"); }
    void endTransform() override { calls.push_back("endTransform"); }
    void beginResize() override { calls.push_back("beginResize"); }
    void endResize() override { calls.push_back("endResize"); }
    void suppressContextMenu() override { calls.push_back("suppressContextMenu"); }
    void translateSelection(const QX::Vector3& delta) override
    {
        translations.push_back(delta);
        for (int c = 0; c < 3; ++c)
            frame(3, c) += delta[c];
    }
    void rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle) override
    {
        rotations.push_back({axis, centre, angle});
    }
    void scaleSelection(const QX::Vector3& ratio, const QX::Vector3& centre, int flags) override
    {
        scales.push_back({ratio, centre, flags});
    }

    QX::Matrix4 frame;
    bool local = true;
    int constraint = 0;
    bool nothingManipulable = false;
    std::vector<std::string> calls;
    std::vector<int> kinds;
    std::vector<QX::Vector3> translations;
    std::vector<Rotation> rotations;
    std::vector<Scale> scales;
};

// An OpenGL context, the viewports of a kWindowSide square window and the
// active camera looking straight down -z at the origin from 10 units away.
class TransformToolScene {
public:
    TransformToolScene() : m_context(kWindowSide, kWindowSide), m_current(m_context)
    {
        viewports.resetDefaults();
        viewports.resize(kWindowSide, kWindowSide);
        lookStraight(true);
    }

    // The active viewport shows the front view (orthographic) or the
    // perspective view, turned to look along -z at the origin.
    void lookStraight(bool orthogonal)
    {
        viewports.setActiveViewportCamera(orthogonal ? ViewNames::kFront : ViewNames::kPerspective);
        camera().setCurrentOrbit({0.0f, 0.0f, kViewHeight, QX::Vector3(0.0f, 0.0f, -1.0f),
                                  QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)});
    }

    Camera& camera() { return *viewports.getActiveViewport().getCamera(); }

    // The window point (y down) over a world point, through the active
    // viewport's camera and rectangle.
    MousePoint windowPointOf(const QX::Vector4& world)
    {
        const ViewportPixel pixel = camera().viewToPixel(camera().worldToView(world));
        const ViewportRect& rect = viewports.getActiveViewport().getRect();
        return MousePoint{pixel.x + rect.x0, pixel.y + (viewports.getHeight() - rect.y1)};
    }

    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
    HandleScaleRenderer renderer;
    ViewportManager viewports;
    ToolInputState state;
};

inline QX::Vector4 point(float x, float y, float z)
{
    return QX::Vector4(x, y, z, 1.0f);
}

// A frame at the origin whose rows (its axes in world space) are given.
inline QX::Matrix4 frameWithAxes(const QX::Vector3& x, const QX::Vector3& y, const QX::Vector3& z)
{
    return QX::Matrix4(QX::Vector4(x[0], x[1], x[2], 0.0f), QX::Vector4(y[0], y[1], y[2], 0.0f),
                       QX::Vector4(z[0], z[1], z[2], 0.0f), QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

inline void expectNearVector(const QX::Vector3& expected, const QX::Vector3& actual, float tolerance,
                             const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << ", component " << i;
}

} // namespace transformtooltest
