/*
 * Holds what the channel kinds share: name, interpolation type, clock, common XML attributes, and
 * the making of a channel from a kind number or an element name. Evaluation leans on two
 * fallbacks: a channel without a clock reads one process-wide handle, and one without a chosen
 * function takes its type's own or linear. registerChannelKinds has to run before a channel can be
 * made through the factory.
 */
#include "scene/nodes/tree/Channel.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/CompareHelpers.h"
#include "scene/nodes/tree/Interpolators.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include <cmath>

namespace QXData {

namespace {

// Indexed by interpolation type, so the order must follow the constants; the same words are
// written to and read from XML.
const char* const kInterpolationTypeNames[] = {"const", "linear", "cubic"};

ExprParser::ValuePtr& sharedClock()
{
    // Channels read it until the process ends, also from exit-time code.
    static ExprParser::ValuePtr* const kClock = new ExprParser::ValuePtr(0.0f);
    return *kClock;
}

} // namespace

namespace ChannelDetail {

void checkKeyTime(float time, const std::string& channelName)
{
    // NaN compares false with every time, so the searches in setKey could not place such a key and
    // the order of the keys would be lost.
    if (std::isnan(time))
        throw QXException("A key of the channel '" + channelName + "' has a time that is not a number.");
}

} // namespace ChannelDetail

Channel::Channel() = default;

// The clock pointer is shared with the source, not owned. The cursor is not copied, so the copy's
// first search starts at the first key.
Channel::Channel(const Channel& source)
    : m_channelName(source.m_channelName),
      m_interpolationType(source.m_interpolationType),
      m_timeSource(source.m_timeSource),
      m_interpolator(source.m_interpolator)
{
}

Channel::~Channel() = default;

void Channel::loadFromXMLElement(const AdvXMLParser::Element& element, float)
{
    clearKeys();
    m_channelName = element.getAttribute("name").getValue();
    const AdvXMLParser::Attribute& type = element.getAttribute("type");
    // Without a "type" the channel keeps the type it had. The function is not chosen here;
    // updateInterpolator has to follow.
    if (!AdvXMLParser::XMLNode::isNull(type))
        m_interpolationType = interpolationTypeFromName(type.getValue());
}

void Channel::saveCommonAttributes(AdvXMLParser::Element& element) const
{
    element.addAttribute("name").setValue(m_channelName);
    element.addAttribute("type").setValue(interpolationTypeName(m_interpolationType));
}

Channel::ValueList Channel::readValueList(const AdvXMLParser::Element& element, float defaultTimeStep)
{
    ValueList list;
    const AdvXMLParser::Attribute& values = element.getAttribute("values");
    if (AdvXMLParser::XMLNode::isNull(values))
        return list;
    const AdvXMLParser::Attribute& stepAttribute = element.getAttribute("timeStep");
    // The step is read only when there is a list: values "0 10 20" with timeStep "0.5" give three
    // numbers and 0.5, while an element without values returns no numbers and a step of 0.
    list.timeStep = AdvXMLParser::XMLNode::isNull(stepAttribute) ? defaultTimeStep : stepAttribute.getFloatValue();
    std::vector<std::string> texts;
    tokenize(values.getValue(), " \t", texts);
    list.numbers.reserve(texts.size());
    for (const std::string& text : texts) {
        double number = 0.0;
        if (!AdvXMLParser::parseWholeDouble(text, number))
            throw InvalidXMLException::impossibleNumber(element, "values", text, InvalidXMLException::kNotANumber);
        list.numbers.push_back(number);
    }
    return list;
}

void Channel::setKeyFrameAt(float, float) {}

// The base class holds no keys, so there is nothing to remove at this level.
void Channel::removeKeys(float, float) {}

void Channel::bindToTarget(SymbolSource* root)
{
    ExprParser::ValuePtr target = SymbolResolver::getCurrent().resolveValue(m_channelName, root, nullptr);
    if (ExprParser::isNullValue(target))
        return;
    // Puts the channel's handle into the slot that the name refers to, so that a node reading its
    // "Hips.tx" slot afterwards gets the channel's value at its clock's time.
    target.assignReferenced(getValuePtr());
}

void Channel::scaleValues(float) {}

void Channel::compare(const Channel& other) const
{
    compareStringsOrThrow(m_channelName, other.m_channelName, "m_channelName");
    compareIntsOrThrow(m_interpolationType, other.m_interpolationType, "m_interpolationType");
}

void Channel::updateInterpolator()
{
    resetCursor();
    // May be null for a type that has no function; activeInterpolator then supplies linear.
    m_interpolator = ::getInterpolator(m_interpolationType);
}

InterpolationFunc& Channel::activeInterpolator() const
{
    // A function chosen earlier wins even when the type has changed since, which is why a change
    // of type needs updateInterpolator to take effect.
    if (m_interpolator)
        return *m_interpolator;
    if (InterpolationFunc* own = ::getInterpolator(m_interpolationType))
        return *own;
    return Interpolator::Linear::instance();
}

float Channel::getClockTime() const
{
    // Looked up at every call, so a new clock, own or shared, counts from the next read. A handle
    // without a type raises an exception instead of being read through a null pointer.
    const ExprParser::ValuePtr& clock = m_timeSource ? *m_timeSource : sharedClock();
    ExprParser::ValuePtrType* type = clock.getType();
    if (!type)
        throw ExprParser::ValuePtrType::Exception();
    return type->getReal(clock);
}

void Channel::setSharedClock(const ExprParser::ValuePtr& clock)
{
    // Assigned in place: channels without a clock of their own follow the new one without being
    // visited.
    sharedClock() = clock;
}

const ExprParser::ValuePtr& Channel::getSharedClock()
{
    return sharedClock();
}

const char* interpolationTypeName(int type)
{
    // The range check guards the array index; a type outside it is named "linear", also in saved
    // files.
    if (type >= INTERPOLATION_CONST && type <= INTERPOLATION_CUBIC)
        return kInterpolationTypeNames[type];
    return kInterpolationTypeNames[INTERPOLATION_LINEAR];
}

int interpolationTypeFromName(const std::string& text)
{
    // The match is exact, so "Cubic" with a capital is read as linear.
    for (int i = INTERPOLATION_CONST; i <= INTERPOLATION_CUBIC; ++i)
        if (text == kInterpolationTypeNames[i])
            return i;
    return INTERPOLATION_LINEAR;
}

int channelKindFromName(const std::string& text)
{
    if (text == "Channel")
        return CHANNEL_REAL;
    if (text == "QuatChannel")
        return CHANNEL_QUAT;
    return CHANNEL_NONE;
}

std::unique_ptr<Channel> createChannel(int kind)
{
    const char* name = nullptr;
    switch (kind) {
    case CHANNEL_REAL:
        name = "Channel";
        break;
    case CHANNEL_QUAT:
        name = "QuatChannel";
        break;
    default:
        // Any number other than the two kinds ends here, before the factory is asked.
        return nullptr;
    }
    return ClassFactory<Channel>::getInstance().create(name, nullptr, true);
}

std::unique_ptr<Channel> createChannelFromElement(const AdvXMLParser::Element& element, float defaultTimeStep)
{
    std::unique_ptr<Channel> channel = ClassFactory<Channel>::getInstance().create(element.getName(), nullptr, true);
    // The virtual call lets the kind read its own keys; if it throws, the unique pointer frees the
    // half-loaded channel.
    channel->loadFromXMLElement(element, defaultTimeStep);
    return channel;
}

void registerChannelKinds()
{
    // These names must equal those in createChannel and the element names in saved scenes, since
    // the factory finds a class by that text alone.
    ClassFactory<Channel>& factory = ClassFactory<Channel>::getInstance();
    factory.registerClass<RealChannel>("Channel");
    factory.registerClass<QuatChannel>("QuatChannel");
}

} // namespace QXData
