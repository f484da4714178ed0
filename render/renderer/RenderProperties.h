#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <string>

class ViewportCameraSettings;
class ViewportInputSettings;

// The renderer's user settings: window sizes, refresh rate, threading, the
// grid in its normal and character-editing ("alt") forms, the text font,
// the tessellation and sizes of the primitive graphics and the look of the
// tool graphics. Kept in the user's render settings file with the viewport
// manager's cameras and the viewport input's settings.
class RenderProperties : public LoadableFromXML {
public:
    static constexpr int DefaultHRes = 640;
    static constexpr int DefaultVRes = 480;
    static constexpr int DefaultHFullscreenRes = 1024;
    static constexpr int DefaultVFullscreenRes = 768;
    static constexpr int DefaultColorDepth = 16;
    static constexpr const char* DefaultName = "Tavolant";
    // The frame rate a file without a usable one runs at.
    static constexpr int DefaultFrameRate = 30;
    static constexpr float DefaultGridWidth = 20.0f;
    static constexpr float DefaultGridLength = 20.0f;
    static constexpr int DefaultNumMajor = 20;
    static constexpr int DefaultNumMinor = 5;
    static constexpr float DefaultAltWidth = 3.0f;
    static constexpr float DefaultAltLength = 3.0f;
    static constexpr int DefaultAltNumMajor = 6;
    static constexpr int DefaultAltNumMinor = 5;
    static constexpr const char* DefaultFontTypeFace = "Tahoma";
    static constexpr int DefaultFontSize = 9;
    static constexpr int DefaultSphereSlices = 16;
    static constexpr int DefaultSphereStacks = 10;
    static constexpr int DefaultCylinderSlices = 16;
    static constexpr int DefaultCylinderStacks = 1;
    static constexpr int DefaultForceArrowSlices = 16;
    static constexpr int DefaultSwingLimitSlices = 32;
    static constexpr const char* DefaultCylinderAxis = "z";
    static constexpr float DefaultHingeSize = 0.1f;
    static constexpr float DefaultSensorSize = 0.0f;
    static constexpr float DefaultForceArrowSize = 1.0f;
    static constexpr float DefaultToolLineWidth = 1.5f;
    static constexpr float DefaultToolScale = 0.15f;
    static constexpr float DefaultToolInactiveDim = 0.3f;
    // The user file's name in the file project, and of the user's own copy.
    static constexpr const char* UserFileType = "Renderer";
    static constexpr const char* UserFileName = "userRenderer";

    RenderProperties();
    ~RenderProperties() override;

    // Every stored setting to its default; the viewport manager and the
    // input, when set, reset theirs.
    void setDefaults();

    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;
    void loadGraphics(AdvXMLParser::Element& graphics);
    void saveGraphics(AdvXMLParser::Element& graphics);

    // Loads the user file once per run. A file that fails to load is
    // reported in a message box and replaced by the defaults.
    void loadUserSettings();
    // Writes the user file in one safe step.
    void saveUserSettings();
    // The import "Renderer", "userRenderer" of the current file project when
    // it names one, else "userRenderer.xml" in the user's configuration
    // folder.
    static std::string getUserSettingsPath();

    // A first run picks single-threaded refresh where this answers true. The
    // rule is about one make of display adapter on the original platform; it
    // has no meaning here, so the answer is fixed and a first run keeps
    // single-threaded refresh.
    static bool isRadeonAdapter();

    // The frame rate and the refresh period in milliseconds, each from the
    // other (rounded to the nearest integer).
    static int refreshPeriodFromRate(int frameRate);
    static int rateFromRefreshPeriod(int refreshPeriod);

    int hRes = DefaultHRes;
    int vRes = DefaultVRes;
    int hFullscreenRes = DefaultHFullscreenRes;
    int vFullscreenRes = DefaultVFullscreenRes;
    int colorDepth = DefaultColorDepth;
    // Also the title of the renderer's own window.
    std::string name;
    int refreshPeriod = refreshPeriodFromRate(DefaultFrameRate);
    bool fullScreen = false;
    bool useCameraTracking = false;
    bool isSingleThreaded = true;
    bool isRunningFirstTime = true;
    bool gridOn = true;
    // Set by the renderer while a character is edited; not stored.
    bool characterEditingView = false;
    float width = DefaultGridWidth;
    float length = DefaultGridLength;
    int numMajor = DefaultNumMajor;
    int numMinor = DefaultNumMinor;
    float altWidth = DefaultAltWidth;
    float altLength = DefaultAltLength;
    int altNumMajor = DefaultAltNumMajor;
    int altNumMinor = DefaultAltNumMinor;
    std::string fontTypeFace;
    int fontSize = DefaultFontSize;
    int sphereSlices = DefaultSphereSlices;
    int sphereStacks = DefaultSphereStacks;
    int cylinderSlices = DefaultCylinderSlices;
    int cylinderStacks = DefaultCylinderStacks;
    int forceArrowSlices = DefaultForceArrowSlices;
    int swingLimitSlices = DefaultSwingLimitSlices;
    bool cylinderCaps = true;
    std::string cylinderAxis;
    float hingeSize = DefaultHingeSize;
    float sensorSize = DefaultSensorSize;
    float forceArrowSize = DefaultForceArrowSize;
    float toolLineWidth = DefaultToolLineWidth;
    float toolScale = DefaultToolScale;
    float toolInactiveDim = DefaultToolInactiveDim;
    // Set by the renderer; not owned. Null ones are skipped.
    ViewportCameraSettings* viewportManager = nullptr;
    ViewportInputSettings* input = nullptr;
    bool loaded = false;
};
