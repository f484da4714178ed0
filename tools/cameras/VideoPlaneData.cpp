/*
 * Holds the settings of a camera's background movie and keeps them in step with the reader that
 * plays it. Bindings reach the values through the getters and setters, while XML loading, copying
 * and reset write the members directly and open nothing. Opening builds a new MovieFrameSource
 * from m_fileName, after which timing flows one way or the other: from the plane into the reader,
 * or from the movie into the plane. Drawing asks for the pixels first and for the time of that
 * picture afterwards.
 */
#include "tools/cameras/VideoPlaneData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tools/cameras/Camera.h"
#include "tools/DisplayDataChange.h"

namespace QXData {

namespace {

using VP = VideoPlaneData;
using VideoPlaneFileBinding =
    ExprParser::ReadWriteMethodType<VP, std::string, &VP::getFileName, const std::string&, &VP::setFileName>;
using VideoPlaneStartBinding = ExprParser::ReadWriteMethodType<VP, int, &VP::getStartFrame, int, &VP::setStartFrame>;
using VideoPlaneEndBinding = ExprParser::ReadWriteMethodType<VP, int, &VP::getEndFrame, int, &VP::setEndFrame>;
using VideoPlaneOffsetBinding =
    ExprParser::ReadWriteMethodType<VP, int, &VP::getFrameOffset, int, &VP::setFrameOffset>;
using VideoPlaneRateBinding = ExprParser::ReadWriteMethodType<VP, float, &VP::getFrameRate, float, &VP::setFrameRate>;
using VideoPlaneTimeCodeBinding =
    ExprParser::ReadWriteMethodType<VP, bool, &VP::mustDrawTimeCode, bool, &VP::setMustDrawTimeCode>;
using VideoPlaneXScaleBinding = ExprParser::ReadWriteMethodType<VP, float, &VP::getXScale, float, &VP::setXScale>;
using VideoPlaneYScaleBinding = ExprParser::ReadWriteMethodType<VP, float, &VP::getYScale, float, &VP::setYScale>;
using VideoPlaneXOffsetBinding = ExprParser::ReadWriteMethodType<VP, float, &VP::getXOffset, float, &VP::setXOffset>;
using VideoPlaneYOffsetBinding = ExprParser::ReadWriteMethodType<VP, float, &VP::getYOffset, float, &VP::setYOffset>;

// These names differ in part from the XML attributes: "file" and "startFrame" here are "fileName"
// and "start" in saveToXML.
void addVideoPlaneBindings(ReflectionRegistry::SymbolTable& table)
{
    addBinding(table, "file", VideoPlaneFileBinding::instance());
    addBinding(table, "startFrame", VideoPlaneStartBinding::instance());
    addBinding(table, "endFrame", VideoPlaneEndBinding::instance());
    addBinding(table, "frameOffset", VideoPlaneOffsetBinding::instance());
    addBinding(table, "frameRate", VideoPlaneRateBinding::instance());
    addBinding(table, "timeCode", VideoPlaneTimeCodeBinding::instance());
    addBinding(table, "xScale", VideoPlaneXScaleBinding::instance());
    addBinding(table, "yScale", VideoPlaneYScaleBinding::instance());
    addBinding(table, "xOffset", VideoPlaneXOffsetBinding::instance());
    addBinding(table, "yOffset", VideoPlaneYOffsetBinding::instance());
}

// The x and y attributes of a child element; both 0 when it is missing.
void readVideoPlanePair(const AdvXMLParser::Element& parent, const char* name, float& x, float& y)
{
    const AdvXMLParser::Element& pair = parent.getElement(name);
    x = pair.getAttribute("x").getFloatValue();
    y = pair.getAttribute("y").getFloatValue();
}

void writeVideoPlanePair(AdvXMLParser::Element& parent, const char* name, float x, float y)
{
    AdvXMLParser::Element& pair = parent.getOrAddElement(name);
    pair.addAttribute("x").setFloatValue(x);
    pair.addAttribute("y").setFloatValue(y);
}

} // namespace

// Written out because the unique_ptr member rules out a generated copy. A new value member has to
// be added here by hand, as well as in reset, saveToXML and loadFromXML; one forgotten here would
// silently take its default in the copy.
VideoPlaneData::VideoPlaneData(const VideoPlaneData& other)
    : PropertySource(other)
    , m_fileName(other.m_fileName)
    , m_startFrame(other.m_startFrame)
    , m_endFrame(other.m_endFrame)
    , m_frameOffset(other.m_frameOffset)
    , m_frameRate(other.m_frameRate)
    , m_mustDrawTimeCode(other.m_mustDrawTimeCode)
    , m_xScale(other.m_xScale)
    , m_yScale(other.m_yScale)
    , m_xOffset(other.m_xOffset)
    , m_yOffset(other.m_yOffset)
{
}

VideoPlaneData::~VideoPlaneData() = default;

void VideoPlaneData::registerProperties()
{
    addVideoPlaneBindings(ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<VideoPlaneData>()));
    addVideoPlaneBindings(
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<VideoPlaneData>()));
}

void VideoPlaneData::setFileName(const std::string& name)
{
    // Compares names only, so a file that failed to open is not tried again by setting the same
    // name; the openMovieWith methods do that.
    if (name == m_fileName)
        return;
    DisplayDataChange change;
    // Set before opening, because openMovie reads m_fileName. If the opening fails, the new name
    // stays and the timing values keep what they held.
    m_fileName = name;
    openMovieWithMovieTiming();
}

// The plane's value is stored with or without a movie, so openMovieWithOwnTiming can hand it to a
// reader made later. The other three timing setters work the same way.
void VideoPlaneData::setStartFrame(int frame)
{
    DisplayDataChange change;
    m_startFrame = frame;
    if (hasMovie())
        m_movieSource->getReader()->getImportOptions().startFrame = frame;
}

void VideoPlaneData::setEndFrame(int frame)
{
    DisplayDataChange change;
    m_endFrame = frame;
    if (hasMovie())
        m_movieSource->getReader()->getImportOptions().endFrame = frame;
}

void VideoPlaneData::setFrameOffset(int frames)
{
    DisplayDataChange change;
    m_frameOffset = frames;
    if (hasMovie())
        m_movieSource->getReader()->getImportOptions().frameOffset = frames;
}

void VideoPlaneData::setFrameRate(float rate)
{
    DisplayDataChange change;
    m_frameRate = rate;
    if (hasMovie())
        m_movieSource->getReader()->getImportOptions().frameRate = rate;
}

void VideoPlaneData::setMustDrawTimeCode(bool on)
{
    DisplayDataChange change;
    m_mustDrawTimeCode = on;
}

void VideoPlaneData::setXScale(float value)
{
    DisplayDataChange change;
    m_xScale = value;
}

void VideoPlaneData::setYScale(float value)
{
    DisplayDataChange change;
    m_yScale = value;
}

void VideoPlaneData::setXOffset(float value)
{
    DisplayDataChange change;
    m_xOffset = value;
}

void VideoPlaneData::setYOffset(float value)
{
    DisplayDataChange change;
    m_yOffset = value;
}

void VideoPlaneData::openMovie()
{
    // The renderer reads the source while it draws: it is swapped under
    // its lock.
    DisplayDataChange change;
    // The new source is opened while the old one is still in place. A QXException is handled
    // inside open, so the new source then arrives without a reader and still replaces the old
    // movie.
    auto source = std::make_unique<MovieFrameSource>(FrameBufferPositions::getViewed());
    source->open(m_fileName);
    m_movieSource = std::move(source);
}

void VideoPlaneData::openMovieWithOwnTiming()
{
    DisplayDataChange change;
    openMovie();
    if (!hasMovie())
        return;
    // Must follow openMovie: options written earlier would have gone to the reader it replaces.
    IOOptions& options = m_movieSource->getReader()->getImportOptions();
    options.startFrame = m_startFrame;
    options.endFrame = m_endFrame;
    options.frameRate = m_frameRate;
    options.frameOffset = m_frameOffset;
}

void VideoPlaneData::openMovieWithMovieTiming()
{
    // Held across the opening and the four setters, so the renderer does not draw the new movie
    // with the old timing. The calls below take their own DisplayDataChange, which therefore has
    // to nest.
    DisplayDataChange change;
    openMovie();
    if (!hasMovie())
        return;
    const IOOptions movie = m_movieSource->getReader()->getImportOptions();
    setFrameOffset(movie.frameOffset);
    setStartFrame(movie.startFrame);
    setEndFrame(movie.endFrame);
    setFrameRate(movie.frameRate);
}

void VideoPlaneData::closeMovie()
{
    DisplayDataChange change;
    m_movieSource.reset();
}

bool VideoPlaneData::hasMovie() const
{
    // Both tests are needed: after a failed opening the source exists but its reader is null.
    return m_movieSource && m_movieSource->getReader();
}

const std::uint8_t* VideoPlaneData::getFramePixels() const
{
    if (!hasMovie())
        return Camera::getPlaceholderPicture();
    const FrameBufferIterator* position = m_movieSource->getFrameIterator();
    // The position pointer was taken when the movie was opened, but its frame number is read
    // afresh on each call. It is not owned and must outlive the source; without one, frame 0 is
    // asked for.
    return m_movieSource->getReader()->getVideoFrame(position ? position->getFrameNumber() : 0);
}

int VideoPlaneData::getTimeMilliseconds() const
{
    return hasMovie() ? m_movieSource->getReader()->getVideoFrameTime() : 0;
}

void VideoPlaneData::reset()
{
    DisplayDataChange change;
    // Cleared directly, since setFileName with an empty name would try to open a movie.
    m_fileName.clear();
    m_startFrame = 0;
    m_endFrame = 0;
    m_frameOffset = 0;
    m_frameRate = 0.0f;
    m_mustDrawTimeCode = false;
    m_xScale = kDefaultScale;
    m_yScale = kDefaultScale;
    m_xOffset = 0.0f;
    m_yOffset = 0.0f;
}

void VideoPlaneData::saveToXML(AdvXMLParser::Element& cameraElement) const
{
    AdvXMLParser::Element& element = cameraElement.getOrAddElement(kElementName);
    element.addAttribute("fileName").setValue(m_fileName);
    element.addAttribute("frameOffset").setIntValue(m_frameOffset);
    element.addAttribute("frameRate").setFloatValue(m_frameRate);
    element.addAttribute("timeCode").setBoolValue(m_mustDrawTimeCode);
    element.addAttribute("start").setIntValue(m_startFrame);
    element.addAttribute("end").setIntValue(m_endFrame);
    writeVideoPlanePair(element, "Scale", m_xScale, m_yScale);
    writeVideoPlanePair(element, "Offset", m_xOffset, m_yOffset);
}

void VideoPlaneData::loadFromXML(const AdvXMLParser::Element& element)
{
    DisplayDataChange change;
    // The members are assigned directly, so an open movie's reader keeps its former timing. To
    // play the file with the values read here, follow with openMovieWithOwnTiming;
    // openMovieWithMovieTiming would overwrite them with the movie's.
    m_fileName = element.getAttribute("fileName").getStringValue();
    m_frameOffset = element.getAttribute("frameOffset").getIntValue();
    m_frameRate = element.getAttribute("frameRate").getFloatValue();
    m_mustDrawTimeCode = element.getAttribute("timeCode").getBoolValue();
    m_startFrame = element.getAttribute("start").getIntValue();
    m_endFrame = element.getAttribute("end").getIntValue();
    readVideoPlanePair(element, "Scale", m_xScale, m_yScale);
    readVideoPlanePair(element, "Offset", m_xOffset, m_yOffset);
}

} // namespace QXData
