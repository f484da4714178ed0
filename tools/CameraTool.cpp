#include "tools/CameraTool.h"

#include "tools/ToolNumbers.h"
#include "tools/ViewportManager.h"

CameraTool::CameraTool(ViewportManager* viewports, ToolInputState* input)
    : Tool(viewports, input)
{
}

int CameraTool::getType()
{
    return ToolNumbers::kCamera;
}

int CameraTool::wheel(std::int16_t delta)
{
    m_viewports->dolly(static_cast<float>(delta) * 2.0f * m_wheelDolly);
    return 1;
}

void CameraTool::resetCalibration()
{
    m_yawPitch = kDefaultYawPitch;
    m_panCrane = kDefaultPanCrane;
    m_mouseDolly = kDefaultMouseDolly;
    m_wheelDolly = kDefaultWheelDolly;
    m_showAxes = kDefaultShowAxes;
}
