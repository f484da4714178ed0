#pragma once

#include "base/core/threads/RankedMutex.h"
#include "base/core/threads/Tickable.h"
#include "base/expr/values/PropertySource.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

class Renderer;
class RuntimeEngine;
class WindowImageExportClient;

// Writes the running simulation as numbered BMP files, one per exporter
// frame, at a frame rate of its own. The runtime engine holds one and ticks
// it through a rate synchronizer during real-time simulation only.
//
// tick runs on the engine's ticking thread under the renderer lock, while
// the property setters are called from the user-interface or script thread:
// the settings are atomic, the destination has a lock of its own.
class ImageExporter : public Tickable, public PropertySource {
public:
    // The file project's export entries of this type name the destination.
    static constexpr const char* kExportType = "ImageExport";
    // Files are named by the counter with at least this many digits.
    static constexpr int kFileNameDigits = 4;
    static constexpr const char* kFileSuffix = ".bmp";
    // A capture size that stands for the viewport's own. A width or height
    // below 1 (the 0 that settings without "HRes" or "VRes" give) is taken
    // as this too: no picture of no pixels can be written.
    static constexpr int kViewportSize = -1;

    // Reads an "ExportImages" element: "enabled", "path" (an export entry of
    // the current file project), "frameRate" (stored unchecked), then the
    // children "StartFrame", "NumFrames" (the end frame is start + number),
    // "HRes" and "VRes". A path the project does not hold throws its
    // NotFoundException.
    void loadFromXML(const AdvXMLParser::Element& element);

    // The settings as construction leaves them (capture off, no folder, no
    // range, the view's size); the links to the engine, the renderer and
    // the window client stay. Each scene starts from these.
    void restoreDefaults();

    // Writes the frame due at the counter when capture is on and the
    // counter lies in [start frame, end frame], then counts it. False, with
    // the counter unchanged, while capture is off or no renderer is set.
    // An empty destination names no file: nothing is written, the counter
    // still moves. The renderer's write failure (its message names the file)
    // passes to the caller, the frame not counted.
    bool tick() override;

    void resetFrameCounter() { m_frameCounter = 0; }
    int getFrameCounter() const { return m_frameCounter; }

    // The current view at the viewport's size as a packed device-independent
    // bitmap (header, then 24-bit pixels); empty without a renderer.
    std::vector<std::uint8_t> grabFrame();

    // Links set by the engine; none owned.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void setExportClient(WindowImageExportClient* client) { m_exportClient = client; }
    WindowImageExportClient* getExportClient() const { return m_exportClient; }
    void setEngine(RuntimeEngine* engine) { m_engine = engine; }
    RuntimeEngine* getEngine() const { return m_engine; }

    // The published properties: "enabled", "path", "frameRate",
    // "NumFrames" (the end frame itself), "HRes", "VRes", "RenderViewOnly".
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Stored as given; a final '\' is taken as the separator when files are
    // named.
    std::string getDestination() const;
    void setDestination(const std::string& destination);
    float getFrameRate() const { return m_frameRate; }
    // Ignored, silently, above the engine's pose-buffer frame rate.
    void setFrameRate(float rate);
    int getStartFrame() const { return m_startFrame; }
    int getEndFrame() const { return m_endFrame; }
    void setEndFrame(int frame) { m_endFrame = frame; }
    int getImageWidth() const { return m_imageWidth; }
    void setImageWidth(int width) { m_imageWidth = width; }
    int getImageHeight() const { return m_imageHeight; }
    void setImageHeight(int height) { m_imageHeight = height; }
    bool getUseRenderer() const { return m_useRenderer; }
    void setUseRenderer(bool useRenderer) { m_useRenderer = useRenderer; }

    // PropertySource: the properties above by their vocabulary tokens, and
    // the type "ExportImages".
    ExprParser::ValuePtr getPropertyValue(int token) override;
    int getTypeToken(int token) override;

private:
    // The file the counter's frame goes to; empty for an empty destination.
    std::string frameFileName(int counter) const;

    // Until the settings give one, the engine's synchronizer needs a usable
    // rate: capture is off then anyway.
    static constexpr float kDefaultFrameRate = 1.0f;

    std::atomic<bool> m_enabled{false};
    std::atomic<std::int32_t> m_startFrame{0};
    std::atomic<std::int32_t> m_endFrame{0};
    // Until the settings give a size, pictures are of the view's own.
    std::atomic<std::int32_t> m_imageHeight{kViewportSize};
    std::atomic<std::int32_t> m_imageWidth{kViewportSize};
    std::atomic<float> m_frameRate{kDefaultFrameRate};
    Renderer* m_renderer = nullptr;
    std::atomic<bool> m_useRenderer{true};
    std::string m_destination;
    mutable RankedMutex m_destinationLock{LockRank::kLeaf, "image-export destination lock"};
    WindowImageExportClient* m_exportClient = nullptr;
    std::atomic<std::int32_t> m_frameCounter{0};
    RuntimeEngine* m_engine = nullptr;
};
