#pragma once

#include "base/core/threads/Tickable.h"
#include "base/expr/values/PropertySource.h"

#include <cstdint>
#include <string>

namespace AdvXMLParser {
class Element;
}

class Renderer;
class RuntimeEngine;
class WindowImageExportClient;

// Writes the running simulation as numbered BMP files, one per exporter
// frame, at a frame rate of its own. The runtime engine holds one and ticks
// it through a rate synchronizer during real-time simulation only.
class ImageExporter : public Tickable, public PropertySource {
public:
    // The file project's export entries of this type name the destination.
    static constexpr const char* kExportType = "ImageExport";
    // Files are named by the counter with at least this many digits.
    static constexpr int kFileNameDigits = 4;
    static constexpr const char* kFileSuffix = ".bmp";

    // Reads an "ExportImages" element: "enabled", "path" (an export entry of
    // the current file project), "frameRate", then the children
    // "StartFrame", "NumFrames" (the end frame is start + number), "HRes"
    // and "VRes". A path the project does not hold throws its
    // NotFoundException.
    void loadFromXML(const AdvXMLParser::Element& element);

    // Writes the frame due at the counter when capture is on and the
    // counter lies in [start frame, end frame], then counts it. False, with
    // the counter unchanged, while capture is off or no renderer is set.
    bool tick() override;

    void resetFrameCounter() { m_frameCounter = 0; }
    int getFrameCounter() const { return m_frameCounter; }

    // Links set by the engine; none owned.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void setExportClient(WindowImageExportClient* client) { m_exportClient = client; }
    WindowImageExportClient* getExportClient() const { return m_exportClient; }
    void setEngine(RuntimeEngine* engine) { m_engine = engine; }
    RuntimeEngine* getEngine() const { return m_engine; }

    bool isEnabled() const { return m_enabled; }
    const std::string& getDestination() const { return m_destination; }
    float getFrameRate() const { return m_frameRate; }
    int getStartFrame() const { return m_startFrame; }
    int getEndFrame() const { return m_endFrame; }
    int getImageWidth() const { return m_imageWidth; }
    int getImageHeight() const { return m_imageHeight; }
    bool getUseRenderer() const { return m_useRenderer; }

private:
    bool m_enabled = false;
    std::int32_t m_startFrame = 0;
    std::int32_t m_endFrame = 0;
    std::int32_t m_imageHeight = 0;
    std::int32_t m_imageWidth = 0;
    // Until the settings give one, the engine's synchronizer needs a usable
    // rate: capture is off then anyway.
    float m_frameRate = 1.0f;
    Renderer* m_renderer = nullptr;
    bool m_useRenderer = true;
    std::string m_destination;
    WindowImageExportClient* m_exportClient = nullptr;
    std::int32_t m_frameCounter = 0;
    RuntimeEngine* m_engine = nullptr;
};
