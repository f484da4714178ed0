/*
 * Forwards each request of the render settings to the one ViewportManager given at construction,
 * which is held by reference and so must outlive this object.
 */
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

void ViewportManagerSettings::loadCameras(AdvXMLParser::Element& cameras, StoredNumbers& numbers)
{
    m_viewports.loadSettings(cameras, numbers);
}

void ViewportManagerSettings::selectSingleViewLayout()
{
    m_viewports.setMultiView(ViewportManager::kSingleView);
}
