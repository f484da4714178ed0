#include "render/renderer/CameraData.h"

#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/OptionalRendererLock.h"
#include "scene/nodes/tree/WorldAccessor.h"


namespace QXData {

CameraData::CameraData() : m_geometry(Geometry::CameraFrustum)
{
    *m_geometry.getParamPtr(FocalLength) = DefaultFocalLength;
    *m_geometry.getParamPtr(HorizontalAperture) = DefaultHorizontalAperture;
    *m_geometry.getParamPtr(VerticalAperture) = DefaultVerticalAperture;
    *m_geometry.getParamPtr(NearDistance) = DefaultNearDistance;
    *m_geometry.getParamPtr(FarDistance) = DefaultFarDistance;
    *m_geometry.getParamPtr(SqueezeRatio) = DefaultSqueezeRatio;
}

void CameraData::setParam(Param param, float value)
{
    WorldAccessor* world = WorldAccessor::getInstance();
    RendererHandle* handle = world ? world->getRendererHandle() : nullptr;
    OptionalRendererLock lock(handle ? handle->renderer : nullptr);
    *m_geometry.getParamPtr(param) = value;
    m_geometry.setDirty();
}

} // namespace QXData
