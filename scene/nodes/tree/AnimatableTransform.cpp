/*
 * Gives a transform seven channel slots (three Euler angles, three translations, one quaternion),
 * each holding a source that is either the node's own matrix or something else, such as an
 * animation channel. Composing turns what the slots read into a matrix, with a cached shortcut
 * while they all read the node itself. Creating, deleting and handing over channels rebinds slots,
 * while keying writes values through them. Each rebinding must end in sourcesChanged, which drops
 * the cached answer about the sources and asks the frame buffer to fill again. A slot finds its
 * channel by the node's full name, a dot and the degree name.
 */
#include "scene/nodes/tree/AnimatableTransform.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"
#include "base/math/CompareException.h"
#include "base/math/Quat.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

using AdvXMLParser::Element;
using ExprParser::ValuePtr;
using QX::Matrix3;
using QX::Matrix4;
using QX::Vector3;
using QX::Vector4;

namespace {

// Indexed by degree, so the order must follow the degree constants. The names are in lower case
// because channelIndexFromName lowers its input before comparing.
const char* const kDegreeNames[] = {"rx", "ry", "rz", "tx", "ty", "tz", "quat"};

using A = AnimatableTransform;
using RXBinding = ExprParser::ReadWriteMethodType<A, float, &A::getEulerX, float, &A::setEulerX>;
using RYBinding = ExprParser::ReadWriteMethodType<A, float, &A::getEulerY, float, &A::setEulerY>;
using RZBinding = ExprParser::ReadWriteMethodType<A, float, &A::getEulerZ, float, &A::setEulerZ>;
using TXBinding = ExprParser::ReadWriteMethodType<A, float, &A::getTX, float, &A::setTX>;
using TYBinding = ExprParser::ReadWriteMethodType<A, float, &A::getTY, float, &A::setTY>;
using TZBinding = ExprParser::ReadWriteMethodType<A, float, &A::getTZ, float, &A::setTZ>;
using QuatBinding =
    ExprParser::ReadWriteMethodType<A, const Vector4&, &A::getQuat, const Vector4&, &A::setQuat>;

// The returned pointer also serves as a mark: a slot whose type equals it, and whose payload is
// this node, is unbound. Any degree outside the six listed gets the quaternion binding.
ExprParser::ValuePtrType* bindingOf(int degree)
{
    switch (degree) {
    case A::RX: return RXBinding::instance();
    case A::RY: return RYBinding::instance();
    case A::RZ: return RZBinding::instance();
    case A::TX: return TXBinding::instance();
    case A::TY: return TYBinding::instance();
    case A::TZ: return TZBinding::instance();
    default: return QuatBinding::instance();
    }
}

// One switch for all transforms in the process, atomic so that threads may read it while another
// sets it.
std::atomic<bool> useOwnTransform{false};

float readReal(const ValuePtr& source)
{
    return source.getType()->getReal(source);
}

// The write goes through the source's type, so on an unbound slot it ends in a setter such as
// setTX, and on a bound one in whatever the slot is bound to.
void assignReal(ValuePtr& target, float value)
{
    target.getType()->assign(target, ValuePtr(value));
}

} // namespace

AnimatableTransform::AnimatableTransform()
{
    resetAllChannelSources();
}

// The slots are not copied: a default source carries the address of its node, so a copied one
// would read and write the other transform. The copy starts unbound even if the original was bound
// to channels.
AnimatableTransform::AnimatableTransform(const AnimatableTransform& other)
    : Transform(other), m_addToFrameBuffer(other.m_addToFrameBuffer)
{
    resetAllChannelSources();
}

AnimatableTransform::~AnimatableTransform()
{
    for (int i = DegreeCount - 1; i >= 0; --i)
        m_channelSources[static_cast<std::size_t>(i)].clear();
}

ValuePtr AnimatableTransform::defaultSource(int degree)
{
    ValuePtr source;
    source.setTypeWord(bindingOf(degree));
    source.setPayloadWord(defaultSourcePayload());
    return source;
}

// Builds the word through a ValuePtr, so that it is encoded exactly as in the slots and can be
// compared with theirs.
std::uintptr_t AnimatableTransform::defaultSourcePayload() const
{
    ValuePtr source;
    source.setPayloadPointer(static_cast<const AnimatableTransform*>(this));
    return source.getPayloadWord();
}

void AnimatableTransform::setUseOwnTransform(bool on)
{
    useOwnTransform.store(on);
}

bool AnimatableTransform::getUseOwnTransform()
{
    return useOwnTransform.load();
}

// A degree out of range gives an empty string, and getChannelName then ends in a bare dot.
const char* AnimatableTransform::degreeName(int degree)
{
    return degree >= 0 && degree < DegreeCount ? kDegreeNames[degree] : "";
}

// Case does not matter: "TX" becomes "tx" and matches entry 3. The lambda takes unsigned char
// because tolower is undefined for negative values other than EOF.
int AnimatableTransform::channelIndexFromName(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int i = 0; i < DegreeCount; ++i) {
        if (lower == kDegreeNames[i])
            return i;
    }
    return NoDegree;
}

std::string AnimatableTransform::getChannelName(int degree)
{
    return getFullName() + "." + degreeName(degree);
}

ValuePtr AnimatableTransform::getSymbol(const std::string& name)
{
    const int index = channelIndexFromName(name);
    if (index == NoDegree)
        return Transform::getSymbol(name);
    // A proxy may bind the slot to another source at any later time.
    sourcesHandedOut();
    // The proxy refers to the slot and not to its present source, so its holder follows later
    // rebinding.
    return ValuePtr::proxy(m_channelSources[static_cast<std::size_t>(index)]);
}

// Gives out the address of the slot itself, valid only as long as this node lives. Unknown names
// give null here, whereas getSymbol passes them to the base class.
ValuePtr* AnimatableTransform::getChannelValuePtr(const std::string& name)
{
    const int index = channelIndexFromName(name);
    if (index == NoDegree)
        return nullptr;
    // The caller can now rebind the slot without telling this node, so the answer about the
    // sources may no longer be cached.
    sourcesHandedOut();
    return &m_channelSources[static_cast<std::size_t>(index)];
}

Matrix4& AnimatableTransform::workingTM()
{
    return getUseOwnTransform() ? getLocalTMRef() : getCurrentTMRef();
}

// Counterpart of workingTM for reading: the same switch decides, but without the accessors that
// hand out a writable reference.
const Matrix4& AnimatableTransform::workingTMToRead()
{
    return getUseOwnTransform() ? getLocalTM() : getTMForBuffer(FrameBufferPositions::getCurrent());
}

Matrix4& AnimatableTransform::frameTM()
{
    return getTMForBufferRef(FrameBufferPositions::getCurrent());
}

// Translation sits in row 3, so axis 0 to 2 picks the column; setting y writes element (3, 1). The
// value goes to both the working matrix and the entry at the current position, which keeps them in
// step when the switch makes them two different matrices.
void AnimatableTransform::setTranslation(int axis, float v)
{
    workingTM()(3, axis) = v;
    frameTM()(3, axis) = v;
}

// The reference leads to a cache that later angle calls and composeChannelTransform overwrite, so
// copy the result to keep it.
const Vector3& AnimatableTransform::getEulers()
{
    m_eulerCache = workingTMToRead().getRotation().toEulers(0);
    return m_eulerCache;
}

// The other two angles are not remembered but taken afresh from the matrix at the current
// position; one is replaced and the whole rotation is rebuilt from the three.
void AnimatableTransform::setEuler(int axis, float v)
{
    m_eulerCache = frameTM().getRotation().toEulers(0);
    m_eulerCache[axis] = v;
    applyEulers(m_eulerCache);
}

void AnimatableTransform::applyEulers(const Vector3& angles)
{
    Matrix3 rotation;
    rotation.fromEulers(0, angles);
    workingTM().setRotation(rotation);
    frameTM().setRotation(rotation);
}

bool AnimatableTransform::anglesReadOwnTransform() const
{
    for (int degree : {RX, RY, RZ}) {
        const ValuePtr& source = m_channelSources[static_cast<std::size_t>(degree)];
        // Both parts must match: the right type with another payload would be the same property of
        // a different node.
        if (source.getType() != bindingOf(degree)
            || source.getPayloadWord() != defaultSourcePayload())
            return false;
    }
    return true;
}

// The quaternion is always derived from the angle slots, so a source bound to rx, ry or rz shows
// up here too. The result stays in a cache that the next call overwrites.
const Vector4& AnimatableTransform::getQuat()
{
    // Unbound angles each read back the whole transform's Euler angles, so
    // one conversion serves all three (every frame of every joint comes here).
    const Vector3 angles = anglesReadOwnTransform()
        ? getEulers()
        : Vector3(readReal(m_channelSources[RX]), readReal(m_channelSources[RY]), readReal(m_channelSources[RZ]));
    Matrix3 rotation;
    rotation.fromEulers(0, angles);
    m_quatCache = QX::Quat::fromMatrix(rotation);
    return m_quatCache;
}

// Writes through the angle slots, so a bound angle sends its share to its own source. On unbound
// slots these are three separate setter calls, each rebuilding the rotation.
void AnimatableTransform::setQuat(const Vector4& q)
{
    m_quatCache = q;
    const Vector3 e = QX::Quat::toMatrix(q).toEulers(0);
    assignReal(m_channelSources[RX], e[0]);
    assignReal(m_channelSources[RY], e[1]);
    assignReal(m_channelSources[RZ], e[2]);
}

bool AnimatableTransform::channelsReadOwnTransform() const
{
    const std::uintptr_t own = defaultSourcePayload();
    for (int degree = 0; degree < DegreeCount; ++degree) {
        const ValuePtr& source = m_channelSources[static_cast<std::size_t>(degree)];
        if (source.getType() != bindingOf(degree) || source.getPayloadWord() != own)
            return false;
    }
    return true;
}

// Answers from the cache where it can. Once a slot has been handed out, all seven are compared on
// each call, because an outside holder may have rebound one since the last.
bool AnimatableTransform::sourcesReadOwnTransform()
{
    switch (m_composed.sources) {
    case Sources::Own: return true;
    case Sources::NotOwn: return false;
    case Sources::HandedOut: return channelsReadOwnTransform();
    case Sources::Unchecked: break;
    }
    const bool own = channelsReadOwnTransform();
    m_composed.sources = own ? Sources::Own : Sources::NotOwn;
    return own;
}

// HandedOut is never left again: a pointer given out earlier may still be in use, so going back to
// Unchecked would allow a cached answer that has gone stale.
void AnimatableTransform::sourcesChanged()
{
    if (m_composed.sources != Sources::HandedOut)
        m_composed.sources = Sources::Unchecked;
    askFillAgain();
}

void AnimatableTransform::sourcesHandedOut()
{
    m_composed.sources = Sources::HandedOut;
    askFillAgain();
}

// Must follow each change of sources, since an entry repeated earlier may no longer be what the
// slots give. A node without a frame buffer has nothing to ask.
void AnimatableTransform::askFillAgain()
{
    // A fill that repeated its entry read only the node's own transform.
    if (FrameBuffer* buffer = getFrameBuffer())
        buffer->askFillAgain(getBufferIndex());
}

// True only if a current position exists, the own-transform switch is off, and that position is a
// non-live one in the same buffer and at the same place as the one given.
bool AnimatableTransform::readsBufferedFrom(const FrameBufferIterator& from)
{
    // Nodes read the current position's entries unless told to read their
    // own transforms.
    const FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    return current && !getUseOwnTransform() && current->getFrameBuffer() == from.getFrameBuffer() &&
           !current->isOnLiveFrame() && current->getPosition() == from.getPosition();
}

// Writes the rotation and the translation row into the matrix. It returns true only if all slots
// are known from the cache to read the node itself; after a slot was handed out the result is
// false even when the shortcut was taken.
bool AnimatableTransform::composeChannelTransform(Matrix4& matrix)
{
    if (sourcesReadOwnTransform()) {
        // What the sources would read, the same operations on the same
        // bytes, done once while the working transform stays as it was.
        const Matrix4& working = workingTMToRead();
        // Compares bytes, not values, so 0.0 against -0.0 merely costs a new computation, and an
        // unchanged NaN still counts as unchanged. The valid flag covers the first call, when
        // there is nothing to compare with.
        if (!m_composed.valid || std::memcmp(&working, &m_composed.from, sizeof(Matrix4)) != 0) {
            m_composed.from = working;
            m_composed.eulers = working.getRotation().toEulers(0);
            Matrix3 rotation;
            rotation.fromEulers(0, m_composed.eulers);
            m_composed.quat = QX::Quat::fromMatrix(rotation);
            m_composed.rotation = QX::Quat::toMatrix(m_composed.quat);
            m_composed.valid = true;
        }
        // Reading the slots one by one would have left these two caches filled, so the shortcut
        // fills them as well.
        m_eulerCache = m_composed.eulers;
        m_quatCache = m_composed.quat;
        matrix.setRotation(m_composed.rotation);
        for (int axis = 0; axis < 3; ++axis)
            matrix(3, axis) = working(3, axis);
        return m_composed.sources == Sources::Own;
    }
    const ValuePtr& quatSource = m_channelSources[QUAT];
    // The four floats come in the order w, x, y, z and are copied before any other slot is read.
    // If only an angle is bound, this slot still leads to getQuat, which reads that angle.
    const float* wxyz = quatSource.getType()->getVector4(quatSource);
    const Vector4 q(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    matrix.setRotation(QX::Quat::toMatrix(q));
    for (int axis = 0; axis < 3; ++axis)
        matrix(3, axis) = readReal(m_channelSources[static_cast<std::size_t>(TX + axis)]);
    return false;
}

// The degree is ignored: either the node is buffered and all its channels can record, or none can.
bool AnimatableTransform::canRecordChannel(int)
{
    return isBuffered();
}

// Angles have no channel of their own here: asking for rx creates or finds the one named quat and
// binds the quaternion slot, leaving the rx slot alone. Force skips only the question whether the
// channel can be recorded, not the checks on data and degree.
void AnimatableTransform::createChannelFor(QXData::AnimationData* data, int degree, bool force)
{
    if (!data || degree < 0 || degree >= DegreeCount)
        return;
    if (!force && !canRecordChannel(degree))
        return;
    const bool translation = degree >= TX && degree <= TZ;
    QXData::Channel* channel =
        translation ? data->getOrCreateChannel(QXData::CHANNEL_REAL, getChannelName(degree))
                    : data->getOrCreateChannel(QXData::CHANNEL_QUAT, getChannelName(QUAT));
    channel->setInterpolationType(INTERPOLATION_LINEAR);
    channel->updateInterpolator();
    m_channelSources[static_cast<std::size_t>(translation ? degree : QUAT)] = channel->getValuePtr();
    sourcesChanged();
}

void AnimatableTransform::createChannelsFor(QXData::AnimationData* data, bool force)
{
    // Four channels cover the seven degrees, as the quaternion stands for the three angles.
    for (int degree : {TX, TY, TZ, QUAT})
        createChannelFor(data, degree, force);
}

// The slot goes back to the node first, so it no longer refers to the channel when that is
// removed; this happens even without data. Angles are not mapped to the quaternion here: RX looks
// for a channel named rx.
void AnimatableTransform::deleteChannelFor(QXData::AnimationData* data, int degree)
{
    resetChannelSource(degree);
    if (data && degree >= 0 && degree < DegreeCount)
        data->removeChannelIfPresent(getChannelName(degree));
}

void AnimatableTransform::removeChannelKeys(QXData::AnimationData* data, double from, double to)
{
    if (!data)
        return;
    for (int degree = 0; degree < DegreeCount; ++degree) {
        QXData::Channel* channel = data->findChannel(getChannelName(degree));
        if (!channel)
            continue;
        // An end of zero or less means up to the channel's last time: with from 1, to 0 and a
        // channel ending at 4, the keys from 1 to 4 go.
        const float end = to > 0.0 ? static_cast<float>(to) : channel->getEndTime();
        channel->removeKeys(static_cast<float>(from), end);
        // A channel left without keys is removed and its slot reset, so the pointer must not be
        // used after this.
        if (channel->getNumKeys() == 0)
            deleteChannelFor(data, degree);
    }
}

void AnimatableTransform::deleteChannelsFor(QXData::AnimationData* data)
{
    if (data) {
        for (int degree = 0; degree < DegreeCount; ++degree)
            data->removeChannelIfPresent(getChannelName(degree));
    }
    // Done even without data, so the slots read the node again in either case.
    resetAllChannelSources();
}

void AnimatableTransform::keyChannel(QXData::AnimationData* data, int degree, FrameBufferIterator* position)
{
    // Comes before the write, so that the value lands in the channel and not in the node's own
    // matrix.
    createChannelFor(data, degree, true);
    const Matrix4 m = getTMForBuffer(position);
    if (degree >= TX && degree <= TZ) {
        // Subtracting TX turns the degree into a column: TY gives 1, the y translation. The other
        // degrees go on below and are keyed as one quaternion.
        assignReal(m_channelSources[static_cast<std::size_t>(degree)], m(3, degree - TX));
        return;
    }
    ValuePtr& source = m_channelSources[QUAT];
    const Vector4 q = QX::Quat::fromMatrix4(m);
    ValuePtr value;
    value.setVector4(q.data());
    source.getType()->assign(source, value);
}

// Creates nothing: each value goes to whatever its slot is bound to at the moment. The matrix is
// copied first, because a write through an unbound slot changes the node's matrices while later
// values are still to be taken.
void AnimatableTransform::keyAllChannels(FrameBufferIterator* position)
{
    const Matrix4 m = getTMForBuffer(position);
    ValuePtr& source = m_channelSources[QUAT];
    const Vector4 q = QX::Quat::fromMatrix4(m);
    ValuePtr value;
    value.setVector4(q.data());
    source.getType()->assign(source, value);
    for (int axis = 0; axis < 3; ++axis)
        assignReal(m_channelSources[static_cast<std::size_t>(TX + axis)], m(3, axis));
}

void AnimatableTransform::keyAllChannelsCreating(QXData::AnimationData* data, FrameBufferIterator* position)
{
    createChannelsFor(data, true);
    keyAllChannels(position);
}

void AnimatableTransform::handOverChannels(QXData::AnimationData* data)
{
    if (!data)
        return;
    // The value types of the channel kinds: a slot of one of them reads a
    // channel, not an outside value.
    static ExprParser::ValuePtrType* const kRealChannelType = QXData::RealChannel().getValuePtr().getType();
    // Both types are taken once from temporary channels, and only the type pointers are kept.
    static ExprParser::ValuePtrType* const kQuatChannelType = QXData::QuatChannel().getValuePtr().getType();
    // Three outcomes for a slot: a channel of that name in the new data is bound; without one, a
    // slot still reading some channel goes back to the node; a slot reading an outside value is
    // left as it is.
    for (int degree : {TX, TY, TZ, QUAT}) {
        ValuePtr& slot = m_channelSources[static_cast<std::size_t>(degree)];
        if (QXData::Channel* channel = data->findChannel(getChannelName(degree)))
            slot = channel->getValuePtr();
        else if (slot.getType() == kRealChannelType || slot.getType() == kQuatChannelType)
            resetChannelSource(degree);
    }
    // The direct assignment in the loop tells nobody, so the change is announced here once for all
    // slots.
    sourcesChanged();
}

// A degree out of range changes no slot, but the sources still count as changed and a fill is
// requested.
void AnimatableTransform::setChannelSource(int degree, const ValuePtr& source)
{
    if (degree >= 0 && degree < DegreeCount)
        m_channelSources[static_cast<std::size_t>(degree)] = source;
    sourcesChanged();
}

void AnimatableTransform::resetChannelSource(int degree)
{
    if (degree >= 0 && degree < DegreeCount)
        m_channelSources[static_cast<std::size_t>(degree)] = defaultSource(degree);
    sourcesChanged();
}

void AnimatableTransform::resetAllChannelSources()
{
    for (int degree = 0; degree < DegreeCount; ++degree)
        resetChannelSource(degree);
}

void AnimatableTransform::compare(AnimatableTransform& other, double tolerance)
{
    Transform::compare(other, tolerance);
    for (int degree = 0; degree < DegreeCount; ++degree) {
        try {
            ExprParser::ValuePtr::assertEqual(m_channelSources[degree], other.m_channelSources[degree], tolerance);
        } catch (CppUnit::CompareException& e) {
            // The slot goes in front of any location already noted: a difference at "x" in degree
            // 3 becomes "ValuePtr[3].x". The exception is caught by reference, so the rethrow
            // carries the longer text.
            const std::string where = "ValuePtr[" + std::to_string(degree) + "]";
            e.location = e.location.empty() ? where : where + "." + e.location;
            throw;
        }
    }
}

void AnimatableTransform::reset()
{
    resetAllChannelSources();
    Transform::reset();
}

// Channels are read into the world's animation data only; no slot is bound here. Without a world
// or its data the Animation element is skipped, while the base values and the flag are already
// loaded.
void AnimatableTransform::loadFromXMLElement(Element& element)
{
    Transform::loadFromXMLElement(element);
    const AdvXMLParser::Attribute& add = element.getAttribute("addToFrameBuffer");
    // A missing attribute leaves the flag as it was.
    if (!AdvXMLParser::XMLNode::isNull(add))
        m_addToFrameBuffer = add.getBoolValue();
    const Element& animation = element.getElement("Animation");
    if (AdvXMLParser::XMLNode::isNull(animation))
        return;
    WorldAccessor* world = WorldAccessor::getInstance();
    QXData::AnimationData* data = world ? world->getAnimationData() : nullptr;
    if (!data)
        return;
    const float step = animation.getAttribute("timeStep").getFloatValue();
    for (AdvXMLParser::ElementIterator child(animation); !child.atEnd(); ++child) {
        const std::string fullName = getFullName() + "." + child->getAttribute("name").getValue();
        const int kind = QXData::channelKindFromName(child->getName());
        // An existing channel is reused and keeps its kind; the kind named by the element matters
        // only when a new one is created.
        QXData::Channel* channel = data->findChannel(fullName);
        if (!channel)
            channel = data->getOrCreateChannel(kind, fullName);
        if (!channel)
            continue;
        channel->loadFromXMLElement(*child, step);
        // Set after loading, so the channel ends up with the full name, whereas the element holds
        // only the part after the dot.
        channel->setChannelName(fullName);
        // One loaded channel is enough to turn the flag on, even if the attribute above said
        // false.
        m_addToFrameBuffer = true;
    }
}

// Adds only the flag to what the base class writes; channels are not saved from here.
Element& AnimatableTransform::saveToXMLElement(Element& element)
{
    Transform::saveToXMLElement(element);
    element.addAttribute("addToFrameBuffer").setValue(m_addToFrameBuffer ? "true" : "false");
    return element;
}
