#pragma once

#include "scene/nodes/tree/Geometry.h"

namespace QXData {

// The data of a scene camera that its view-volume graphic draws: a shape of
// the camera-frustum kind whose parameters are the camera's lens.
class CameraData {
public:
    static constexpr float kDefaultFocalLength = 35.0f;
    static constexpr float kDefaultHorizontalAperture = 1.417f;
    static constexpr float kDefaultVerticalAperture = 0.945f;
    static constexpr float kDefaultNearDistance = 0.01f;
    static constexpr float kDefaultFarDistance = 1000.0f;
    static constexpr float kDefaultSqueezeRatio = 1.0f;

    CameraData();

    // The camera-frustum shape: p0 focal length, p1 and p2 horizontal and
    // vertical aperture, p3 near and p4 far distance, p5 squeeze ratio.
    Geometry& getGeometry() { return m_geometry; }

    float getFocalLength() const { return m_geometry.getParam(FocalLength); }
    float getHorizontalAperture() const { return m_geometry.getParam(HorizontalAperture); }
    float getVerticalAperture() const { return m_geometry.getParam(VerticalAperture); }
    float getNearDistance() const { return m_geometry.getParam(NearDistance); }
    float getFarDistance() const { return m_geometry.getParam(FarDistance); }
    float getSqueezeRatio() const { return m_geometry.getParam(SqueezeRatio); }

    // Each under the renderer lock, when there is a renderer; the shape is
    // marked changed.
    void setFocalLength(float value) { setParam(FocalLength, value); }
    void setHorizontalAperture(float value) { setParam(HorizontalAperture, value); }
    void setVerticalAperture(float value) { setParam(VerticalAperture, value); }
    void setNearDistance(float value) { setParam(NearDistance, value); }
    void setFarDistance(float value) { setParam(FarDistance, value); }
    void setSqueezeRatio(float value) { setParam(SqueezeRatio, value); }

private:
    enum Param { FocalLength, HorizontalAperture, VerticalAperture, NearDistance, FarDistance, SqueezeRatio };

    void setParam(Param param, float value);

    Geometry m_geometry;
};

} // namespace QXData
