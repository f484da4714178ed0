#pragma once

#include "render/renderer/ViewportCameraSettings.h"

class ViewportManager;

// The viewport manager's share of the renderer's user settings: its cameras
// at their home orbits in "Cameras", the defaults on a reset, and one
// viewport once the settings are loaded. The manager itself cannot know the
// settings, which live above it.
class ViewportManagerSettings : public ViewportCameraSettings {
public:
    explicit ViewportManagerSettings(ViewportManager& viewports) : m_viewports(viewports) {}

    void setDefaults() override;
    void saveCameras(AdvXMLParser::Element& cameras) override;
    void loadCameras(AdvXMLParser::Element& cameras, StoredNumbers& numbers) override;
    void selectSingleViewLayout() override;

private:
    ViewportManager& m_viewports;
};
