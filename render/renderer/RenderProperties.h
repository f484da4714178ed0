#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/InvalidXMLException.h"

#include <string>
#include <vector>

class StoredNumbers;
class ViewportCameraSettings;
class ViewportInputSettings;

// The renderer's user settings: window sizes, refresh rate, threading, the
// grid in its normal and character-editing ("alt") forms, the text font,
// the tessellation and sizes of the primitive graphics and the look of the
// tool graphics. Kept in the user's render settings file with the viewport
// manager's cameras and the viewport input's settings.
class RenderProperties : public LoadableFromXML {
public:
    static constexpr int kDefaultHRes = 640;
    // The largest frame side, window or full screen, a stored setting may
    // give: past what a graphics card draws, or a screen shows.
    static constexpr int kLargestFrameSide = 16384;
    static constexpr int kLargestColorDepth = 64;
    // The tallest text, in pixels: taller than a screen.
    static constexpr int kLargestFontSize = 4096;
    static constexpr int kDefaultVRes = 480;
    static constexpr int kDefaultHFullscreenRes = 1024;
    static constexpr int kDefaultVFullscreenRes = 768;
    static constexpr int kDefaultColorDepth = 16;
    static constexpr const char* kDefaultName = "Tavolant";
    // The frame rate a file without a usable one runs at.
    static constexpr int kDefaultFrameRate = 30;
    static constexpr float kDefaultGridWidth = 20.0f;
    static constexpr float kDefaultGridLength = 20.0f;
    static constexpr int kDefaultNumMajor = 20;
    static constexpr int kDefaultNumMinor = 5;
    static constexpr float kDefaultAltWidth = 3.0f;
    static constexpr float kDefaultAltLength = 3.0f;
    static constexpr int kDefaultAltNumMajor = 6;
    static constexpr int kDefaultAltNumMinor = 5;
    static constexpr const char* kDefaultFontTypeFace = "Tahoma";
    static constexpr int kDefaultFontSize = 9;
    static constexpr int kDefaultSphereSlices = 16;
    static constexpr int kDefaultSphereStacks = 10;
    static constexpr int kDefaultCylinderSlices = 16;
    static constexpr int kDefaultCylinderStacks = 1;
    static constexpr int kDefaultForceArrowSlices = 16;
    static constexpr int kDefaultSwingLimitSlices = 32;
    static constexpr const char* kDefaultCylinderAxis = "z";
    static constexpr float kDefaultHingeSize = 0.1f;
    static constexpr float kDefaultSensorSize = 0.0f;
    static constexpr float kDefaultForceArrowSize = 1.0f;
    static constexpr float kDefaultToolLineWidth = 1.5f;
    static constexpr float kDefaultToolScale = 0.15f;
    static constexpr float kDefaultToolInactiveDim = 0.3f;
    // The user file's name in the file project, and of the user's own copy.
    static constexpr const char* kUserFileType = "Renderer";
    static constexpr const char* kUserFileName = "userRenderer";
    // The text of the message that names the values of a user file that were
    // refused, one a line between these two.
    static constexpr const char* kValuesRefusedText = "Renderer Preferences file has values that cannot be used!\r\n";
    static constexpr const char* kValuesRefusedEnd = "kestrova will use the default for each of them.";

    RenderProperties();
    ~RenderProperties() override;

    // Every stored setting to its default; the viewport manager and the
    // input, when set, reset theirs.
    void setDefaults();

    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;
    void loadGraphics(AdvXMLParser::Element& graphics);
    void loadGraphics(AdvXMLParser::Element& graphics, StoredNumbers& numbers);
    void saveGraphics(AdvXMLParser::Element& graphics);

    // Loads the user file once per run. A file that exists and fails to
    // load is reported in a message box and replaced by the defaults; one
    // that loads with values refused keeps the others, and one message box
    // names each refused value, which takes its default. Either way the file
    // is written again, so the person is told once. No file yet (a
    // first start) gives the defaults with a line in the run log only.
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

    int hRes = kDefaultHRes;
    int vRes = kDefaultVRes;
    int hFullscreenRes = kDefaultHFullscreenRes;
    int vFullscreenRes = kDefaultVFullscreenRes;
    int colorDepth = kDefaultColorDepth;
    // Also the title of the renderer's own window.
    std::string name;
    int refreshPeriod = refreshPeriodFromRate(kDefaultFrameRate);
    bool fullScreen = false;
    bool useCameraTracking = false;
    bool isSingleThreaded = true;
    bool isRunningFirstTime = true;
    bool gridOn = true;
    // Set by the renderer while a character is edited; not stored.
    bool characterEditingView = false;
    float width = kDefaultGridWidth;
    float length = kDefaultGridLength;
    int numMajor = kDefaultNumMajor;
    int numMinor = kDefaultNumMinor;
    float altWidth = kDefaultAltWidth;
    float altLength = kDefaultAltLength;
    int altNumMajor = kDefaultAltNumMajor;
    int altNumMinor = kDefaultAltNumMinor;
    std::string fontTypeFace;
    int fontSize = kDefaultFontSize;
    int sphereSlices = kDefaultSphereSlices;
    int sphereStacks = kDefaultSphereStacks;
    int cylinderSlices = kDefaultCylinderSlices;
    int cylinderStacks = kDefaultCylinderStacks;
    int forceArrowSlices = kDefaultForceArrowSlices;
    int swingLimitSlices = kDefaultSwingLimitSlices;
    bool cylinderCaps = true;
    std::string cylinderAxis;
    float hingeSize = kDefaultHingeSize;
    float sensorSize = kDefaultSensorSize;
    float forceArrowSize = kDefaultForceArrowSize;
    float toolLineWidth = kDefaultToolLineWidth;
    float toolScale = kDefaultToolScale;
    float toolInactiveDim = kDefaultToolInactiveDim;
    // Set by the renderer; not owned. Null ones are skipped.
    ViewportCameraSettings* viewportManager = nullptr;
    ViewportInputSettings* input = nullptr;
    bool loaded = false;
    // The numbers of the last element loaded that no edit can make, each
    // read as its default instead.
    std::vector<InvalidXMLException> refused;

private:
    // Writes a user file that was damaged again, once the person has been told.
    void rewriteDamagedUserFile(const std::string& path);
};
