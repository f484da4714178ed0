#pragma once

#include <array>
#include <string>

// The scene's viewport layout: which views are shown and how, with their
// cameras. The scene document holds it by value and resets it with the
// scene; the viewport tools fill and apply it.
class ViewportLayout {
public:
    static constexpr int viewCount = 4;
    static constexpr int cameraRecordCount = 7;
    static constexpr int defaultViewConfig = 1;
    static constexpr int defaultCentreX = 320;
    static constexpr int defaultCentreY = 240;

    // One camera's stored placement.
    struct CameraRecord {
        float values[16] = {};
    };

    ViewportLayout() { reset(); }

    // Back to one default view: config 1, first view active, Y up, frame
    // thickness 1, centre 320 x 240, no camera names, no wireframe and
    // zeroed camera records.
    void reset();

    int viewConfig = defaultViewConfig;
    int activeView = 0;
    int isYUp = 1;
    int frameThickness = 1;
    int centreX = defaultCentreX;
    int centreY = defaultCentreY;
    std::array<std::string, viewCount> cameraNames;
    std::array<bool, viewCount> wireframe{};
    std::array<CameraRecord, cameraRecordCount> cameras{};
};
