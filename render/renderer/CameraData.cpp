/*
 * Keeps a camera's lens values directly in a geometry's parameters, so whatever draws the shape
 * reads them without a copy. The setters all go through setParam.
 */
#include "render/renderer/CameraData.h"

#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/OptionalRendererLock.h"
#include "scene/nodes/tree/WorldAccessor.h"


namespace QXData {

CameraData::CameraData() : m_geometry(Geometry::CameraFrustum)
{
    *m_geometry.getParamPtr(FocalLength) = kDefaultFocalLength;
    *m_geometry.getParamPtr(HorizontalAperture) = kDefaultHorizontalAperture;
    *m_geometry.getParamPtr(VerticalAperture) = kDefaultVerticalAperture;
    *m_geometry.getParamPtr(NearDistance) = kDefaultNearDistance;
    *m_geometry.getParamPtr(FarDistance) = kDefaultFarDistance;
    *m_geometry.getParamPtr(SqueezeRatio) = kDefaultSqueezeRatio;
}

void CameraData::setParam(Param param, float value)
{
    WorldAccessor* world = WorldAccessor::getInstance();
    RendererHandle* handle = world ? world->getRendererHandle() : nullptr;
    // Held until return, so the write and the dirty mark fall under one lock. With no world or no
    // handle it gets null and the value is still written.
    OptionalRendererLock lock(handle ? handle->renderer : nullptr);
    *m_geometry.getParamPtr(param) = value;
    m_geometry.setDirty();
}

} // namespace QXData
