#pragma once

namespace AdvXMLParser {
class Element;
}
class StoredNumbers;

// What the render settings ask of the viewport manager, which keeps its
// cameras in the user's render settings file and implements this.
class ViewportCameraSettings {
public:
    virtual ~ViewportCameraSettings() = default;
    virtual void setDefaults() = 0;
    // Fills or reads the "Cameras" element.
    virtual void saveCameras(AdvXMLParser::Element& cameras) = 0;
    // Each number is read through `numbers`, which keeps what it refuses.
    virtual void loadCameras(AdvXMLParser::Element& cameras, StoredNumbers& numbers) = 0;
    // The layout with one viewport, chosen once the settings are loaded.
    virtual void selectSingleViewLayout() = 0;
};
