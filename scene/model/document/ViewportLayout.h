#pragma once

#include <array>
#include <string>

namespace AdvXMLParser {
class Element;
}

// The scene's viewport layout: which views are shown and how, with their
// cameras. The scene document holds it by value and resets it with the
// scene; the viewport tools fill and apply it.
class ViewportLayout {
public:
    static constexpr int kViewCount = 4;
    static constexpr int kCameraRecordCount = 7;
    static constexpr int kDefaultViewConfig = 1;
    static constexpr int kDefaultCentreX = 320;
    static constexpr int kDefaultCentreY = 240;
    static constexpr const char* kElementName = "Viewports";

    // One camera's stored placement: its name and, in values, the orbit
    // (pitch, yaw, zoom), the look-at point, the up vector and the view
    // direction. Only the first valueCount values are stored; the last two
    // are spare.
    struct CameraRecord {
        static constexpr int kPitchIndex = 0;
        static constexpr int kYawIndex = 1;
        static constexpr int kZoomIndex = 2;
        static constexpr int kLookAtIndex = 3;
        static constexpr int kUpIndex = 7;
        static constexpr int kDirectionIndex = 11;
        static constexpr int kValueCount = 14;

        float values[16] = {};
        std::string name;
    };

    ViewportLayout() { reset(); }

    // Back to one default view: config 1, first view active, Y up, frame
    // thickness 1, centre 320 x 240, no camera names, no wireframe, no
    // camera tracking, zeroed camera records, and not valid.
    void reset();

    // Appends the "Viewports" element to the scene element. Camera tracking
    // and the valid flag are not stored.
    void saveToXML(AdvXMLParser::Element& sceneElement) const;
    // Reads a "Viewports" element; the null element leaves the reset layout,
    // which is not valid. More camera elements than records, an active view
    // that is no view index, or a named camera whose orbit shows nothing
    // (QX::orbitViewProblem) raise InvalidXMLException and leave the layout
    // as it was.
    void loadFromXML(const AdvXMLParser::Element& element);

    int viewConfig = kDefaultViewConfig;
    int activeView = 0;
    int isYUp = 1;
    int frameThickness = 1;
    int centreX = kDefaultCentreX;
    int centreY = kDefaultCentreY;
    std::array<std::string, kViewCount> cameraNames;
    std::array<bool, kViewCount> wireframe{};
    std::array<CameraRecord, kCameraRecordCount> cameras{};
    // Whether the renderer's camera follows the tracked object; kept by the
    // renderer.
    bool cameraTracking = false;
    // Set by a load or by the viewport tools; an invalid layout is not
    // applied.
    bool valid = false;
};
