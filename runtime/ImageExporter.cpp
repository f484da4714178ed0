/*
 * Turns ticks of the running simulation into numbered image files and publishes the capture
 * settings as script properties. Each tick compares the frame counter with the start and end
 * frames, builds a file name from the destination and passes it to the renderer or to the window
 * client, then advances the counter. Settings come from an XML element, from defaults or from
 * property handles bound to the accessors. Because those calls may come from another thread than
 * the tick, the destination string is only touched under its own lock.
 */
#include "runtime/ImageExporter.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/WindowImageExportClient.h"
#include "scene/nodes/renderer/Renderer.h"

#include <algorithm>
#include <limits>

namespace {

using ExporterEnabledBinding =
    ExprParser::ReadWriteMethodType<ImageExporter, bool, &ImageExporter::isEnabled, bool, &ImageExporter::setEnabled>;
using ExporterPathBinding =
    ExprParser::ReadWriteMethodType<ImageExporter, std::string, &ImageExporter::getDestination, const std::string&,
                                    &ImageExporter::setDestination>;
using ExporterFrameRateBinding = ExprParser::ReadWriteMethodType<ImageExporter, float, &ImageExporter::getFrameRate,
                                                                 float, &ImageExporter::setFrameRate>;
using ExporterEndFrameBinding = ExprParser::ReadWriteMethodType<ImageExporter, int, &ImageExporter::getEndFrame, int,
                                                                &ImageExporter::setEndFrame>;
using ExporterWidthBinding = ExprParser::ReadWriteMethodType<ImageExporter, int, &ImageExporter::getImageWidth, int,
                                                             &ImageExporter::setImageWidth>;
using ExporterHeightBinding = ExprParser::ReadWriteMethodType<ImageExporter, int, &ImageExporter::getImageHeight, int,
                                                              &ImageExporter::setImageHeight>;
using ExporterUseRendererBinding = ExprParser::ReadWriteMethodType<ImageExporter, bool, &ImageExporter::getUseRenderer,
                                                                   bool, &ImageExporter::setUseRenderer>;

// The size handed to the renderer: a size without pixels means the view's.
int captureSize(int size)
{
    // Both 0 and negative sizes become kViewportSize: 0 gives -1, while 640 stays 640.
    return size < 1 ? ImageExporter::kViewportSize : size;
}

// Scripts and stored settings may still name folders the Windows way.
constexpr char kWindowsFolderSeparator = '\\';
constexpr char kExportFolderSeparator = '/';

} // namespace

// The choice between renderer and window client and the frame counter are not part of the element,
// so both keep their values across a load; restoreDefaults resets them.
void ImageExporter::loadFromXML(const AdvXMLParser::Element& element)
{
    const bool enabled = element.getAttribute("enabled").getBoolValue();
    // Looked up before anything is stored, so a name the project lacks
    // leaves the settings as they were.
    const std::string destination =
        FileProject::getInstance().getExportPath(kExportType, element.getAttribute("path").getStringValue());
    // The sum is formed in 64 bits because two large 32-bit values would overflow. Start 10 with
    // number 5 gives end 15; start 10 with number 2147483647 gives 2147483657, which is clamped to
    // 2147483647 below.
    const int startFrame = element.getElement("StartFrame").getIntValue();
    // A count that takes the end past the largest frame means every frame
    // from the start on.
    const std::int64_t endFrame =
        static_cast<std::int64_t>(startFrame) + element.getElement("NumFrames").getIntValue();
    m_enabled = enabled;
    setDestination(destination);
    // Written directly rather than through setFrameRate, so the engine's limit is not applied to a
    // loaded rate.
    m_frameRate = element.getAttribute("frameRate").getFloatValue();
    m_startFrame = startFrame;
    m_endFrame = static_cast<std::int32_t>(std::clamp<std::int64_t>(endFrame, std::numeric_limits<std::int32_t>::min(),
                                                                     std::numeric_limits<std::int32_t>::max()));
    m_imageWidth = element.getElement("HRes").getIntValue();
    m_imageHeight = element.getElement("VRes").getIntValue();
}

void ImageExporter::restoreDefaults()
{
    m_enabled = false;
    setDestination({});
    m_frameRate = kDefaultFrameRate;
    m_startFrame = 0;
    m_endFrame = 0;
    m_imageWidth = kViewportSize;
    m_imageHeight = kViewportSize;
    m_useRenderer = true;
    m_frameCounter = 0;
}

// Works on a copy of the destination, so the stored text keeps its spelling. Only a final
// backslash is replaced; those inside the path stay.
std::string ImageExporter::frameFileName(int counter) const
{
    std::string folder = getDestination();
    // The empty result is the signal on which tick skips the write.
    if (folder.empty())
        return folder;
    if (folder.back() == kWindowsFolderSeparator)
        folder.back() = kExportFolderSeparator;
    return makeNumberedFileName(folder, kFileSuffix, counter, kFileNameDigits);
}

// The counter also advances outside the range, which is how a later start frame is reached. With
// start 3 and end 5, the ticks at counters 0 to 2 write nothing, those at 3, 4 and 5 write one
// file each, and later ones only count.
bool ImageExporter::tick()
{
    if (!m_enabled || m_renderer == nullptr)
        return false;
    // Read once, so the range test, the file name and the increment all use the same number even
    // if the counter is reset meanwhile.
    const int counter = m_frameCounter;
    if (m_startFrame <= counter && counter <= m_endFrame) {
        // Without a folder there is no file to write (it would land in the
        // root folder); the run goes on counting.
        const std::string fileName = frameFileName(counter);
        if (!fileName.empty()) {
            // The configured width and height apply to the renderer only; the window client
            // receives just the file name. Without a client nothing is written, yet the frame
            // counts.
            if (m_useRenderer)
                m_renderer->writeFrame(captureSize(m_imageWidth), captureSize(m_imageHeight), fileName);
            else if (m_exportClient)
                m_exportClient->exportWindowImage(fileName);
        }
    }
    // Must stay after the write: an exception from it skips this line, so the next tick tries the
    // same frame number again.
    m_frameCounter = counter + 1;
    return true;
}

std::vector<std::uint8_t> ImageExporter::grabFrame()
{
    if (m_renderer == nullptr)
        return {};
    // Uses the viewport's size whatever width and height are set for the exported files.
    return m_renderer->grabFrame(kViewportSize, kViewportSize);
}

// Returns a copy made under the lock, since a reference would be read after the lock is released,
// while another thread may be replacing the string.
std::string ImageExporter::getDestination() const
{
    std::lock_guard<RankedMutex> guard(m_destinationLock);
    return m_destination;
}

void ImageExporter::setDestination(const std::string& destination)
{
    std::lock_guard<RankedMutex> guard(m_destinationLock);
    m_destination = destination;
}

void ImageExporter::setFrameRate(float rate)
{
    // Frames come no faster than the frame buffer records them.
    if (m_engine && rate > m_engine->getPosBufferFrameRate())
        return;
    m_frameRate = rate;
}

// The returned handles refer to this exporter and work through its accessors, so a frame rate
// written by a script still meets the check in setFrameRate. An unknown token gives the null
// value.
ExprParser::ValuePtr ImageExporter::getPropertyValue(int token)
{
    // The tokens are looked up on the first call and kept, leaving later calls with integer
    // comparisons only.
    static const int kEnabledToken = XMLNames::getToken("enabled");
    static const int kPathToken = XMLNames::getToken("path");
    static const int kFrameRateToken = XMLNames::getToken("frameRate");
    static const int kNumFramesToken = XMLNames::getToken("NumFrames");
    static const int kHResToken = XMLNames::getToken("HRes");
    static const int kVResToken = XMLNames::getToken("VRes");
    static const int kRenderViewOnlyToken = XMLNames::getToken("RenderViewOnly");
    if (token == kEnabledToken)
        return ExprParser::proxyOf(ExporterEnabledBinding::instance(), this);
    if (token == kPathToken)
        return ExprParser::proxyOf(ExporterPathBinding::instance(), this);
    if (token == kFrameRateToken)
        return ExprParser::proxyOf(ExporterFrameRateBinding::instance(), this);
    // Bound to the end frame, not to a count: after loading start 10 and number 5 this property
    // reads 15, and writing 20 makes 20 the last frame.
    if (token == kNumFramesToken)
        return ExprParser::proxyOf(ExporterEndFrameBinding::instance(), this);
    if (token == kHResToken)
        return ExprParser::proxyOf(ExporterWidthBinding::instance(), this);
    if (token == kVResToken)
        return ExprParser::proxyOf(ExporterHeightBinding::instance(), this);
    if (token == kRenderViewOnlyToken)
        return ExprParser::proxyOf(ExporterUseRendererBinding::instance(), this);
    return ExprParser::ValuePtr();
}

// The argument is ignored, as the type is the same for every property.
int ImageExporter::getTypeToken(int)
{
    static const int kTypeToken = XMLNames::getToken("ExportImages");
    return kTypeToken;
}
