#include "render/renderer/ViewportManagerSettings.h"

#include "tools/viewports/ViewportManager.h"

void ViewportManagerSettings::setDefaults()
{
    m_viewports.resetDefaults();
}

void ViewportManagerSettings::saveCameras(AdvXMLParser::Element& cameras)
{
    m_viewports.saveToElement(cameras, true);
}

void ViewportManagerSettings::loadCameras(AdvXMLParser::Element& cameras)
{
    m_viewports.loadFromElement(cameras);
}

void ViewportManagerSettings::selectSingleViewLayout()
{
    m_viewports.setMultiView(ViewportManager::kSingleView);
}
