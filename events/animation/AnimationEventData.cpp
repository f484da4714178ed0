/*
 * Plays animation channels on a character for a range of frames, passively through connections to
 * its joints or actively through its effectors. The channels are baked onto a private copy of the
 * character, frame by frame, into the event's own motion buffer, from which the active driver and
 * the preview read. The channels take their time from getDummyBufferTime, which gives the run's
 * time while a player or driver exists and the record cursor's time otherwise. So the copy must
 * exist before the buffer is filled, and the buffer before the driver is set up. The frame offset
 * ties the motion to the event's range, and setters that change one often adjust the other.
 */
#include "events/animation/AnimationEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/SimulationSuspender.h"
#include "events/TriggeredEventFactory.h"
#include "events/animation/ActiveAnimationDriver.h"
#include "events/animation/MotionRecordingScope.h"
#include "events/animation/PassiveAnimationPlayer.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/GeometryType.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace QXData {

namespace {

using A = AnimationEventData;
using ExprParser::ReadMethodType;
using ExprParser::ReadWriteMethodType;

constexpr const char* kAnimationElementName = "Animation";
constexpr const char* kConstraintElementName = "Constraint";
constexpr const char* kRigNodeElementName = "TargetRigNode";
constexpr const char* kTrueText = "true";
constexpr const char* kFalseText = "false";
// Joints of one character, with the tools' part and owner flags.
constexpr std::uint32_t kInFilterMask =
    SelectionFilter::kJointCategory | SelectionFilter::kKeepParts | SelectionFilter::kClimbToOwner;
constexpr std::uint32_t kOutFilterMask = SelectionFilter::kJointCategory | SelectionFilter::kKeepParts;

using TimeBinding = ReadMethodType<A, float, &A::getDummyBufferTime>;
// The base's properties read the stored range, not the motion's; the
// script's "endFrameNumber" writes through the base alone.
using StartBinding = ReadWriteMethodType<A, int, &A::getStoredStartFrame, int, &A::setStartFrameNumber>;
using EndBinding = ReadWriteMethodType<A, int, &A::getStoredEndFrame, int, &A::setStoredEndFrame>;
using CharacterBinding =
    ReadWriteMethodType<A, std::string, &A::getCharacterName, const std::string&, &A::setCharacterByName>;
using PassiveBinding =
    ReadWriteMethodType<A, bool, &A::isPassiveAnimationEnabled, bool, &A::setIsPassiveAnimationEnabled>;
using ActiveBinding =
    ReadWriteMethodType<A, bool, &A::isActiveAnimationEnabled, bool, &A::setIsActiveAnimationEnabled>;
using StrengthBinding = ReadWriteMethodType<A, float, &A::getStrength, float, &A::setStrength>;
using MotionStartBinding =
    ReadWriteMethodType<A, int, &A::getMotionStartFrameNumber, int, &A::setMotionStartFrameNumber>;
using MotionEndBinding = ReadWriteMethodType<A, int, &A::getMotionEndFrameNumber, int, &A::setMotionEndFrameNumber>;
using VisibilityBinding =
    ReadWriteMethodType<A, bool, &A::getAnimationVisibility, bool, &A::setAnimationVisibility>;
using BlendBinding = ReadWriteMethodType<A, float, &A::getEntryBlendPeriod, float, &A::setEntryBlendPeriod>;
using InitialValueBinding =
    ReadWriteMethodType<A, int, &A::getCopyFromReferenceObjectDummy, int, &A::copyFromReferenceObject>;

// Holds a function instead of the binding itself, so the table can be a compile-time constant and
// each binding object is fetched when it is needed.
struct NamedBinding {
    const char* name;
    ExprParser::ValuePtrType* (*type)();
};

template <typename B>
ExprParser::ValuePtrType* typeOf()
{
    return B::instance();
}

// The script's names, in their table's order.
constexpr NamedBinding kNamedBindings[] = {
    {"character", &typeOf<CharacterBinding>},       {"passiveEnabled", &typeOf<PassiveBinding>},
    {"activeEnabled", &typeOf<ActiveBinding>},      {"strength", &typeOf<StrengthBinding>},
    {"motionStartFrameNumber", &typeOf<MotionStartBinding>}, {"motionEndFrameNumber", &typeOf<MotionEndBinding>},
    {"visibility", &typeOf<VisibilityBinding>},     {"blendPeriod", &typeOf<BlendBinding>},
};

std::unique_ptr<TriggeredEventData> createEvent(const std::string& name, int startFrame, int endFrame, int priority)
{
    return std::make_unique<AnimationEventData>(name, startFrame, endFrame, priority);
}

const char* boolText(bool value)
{
    return value ? kTrueText : kFalseText;
}

// The comparison is exact: "1" or "True" read as false.
bool isTrue(const AdvXMLParser::Element& element, const char* name)
{
    return element.getAttribute(name).getValue() == kTrueText;
}

// The fallback of 1 keeps divisions by the rate defined when there is no world; a frame then
// counts as a second.
float worldFrameRate()
{
    World* world = World::getInstance();
    return world ? world->getFrameBuffer().getFrameRate() : 1.0f;
}

} // namespace


AnimationEventData::AnimationEventData(const std::string& name)
    : TriggeredEventData(name), m_geometry(Geometry::Animation, QX::Vector3(kGeometrySize, kGeometrySize, kGeometrySize))
{
    bindToOwnParts();
    m_geometry.setFileName(kGeometryFileName);
}

AnimationEventData::AnimationEventData(const std::string& name, int startFrame, int endFrame, int priority)
    : TriggeredEventData(name, startFrame, endFrame, priority),
      m_geometry(Geometry::Animation, QX::Vector3(kGeometrySize, kGeometrySize, kGeometrySize))
{
    bindToOwnParts();
    m_geometry.setFileName(kGeometryFileName);
}

// Copies the settings and channels but not the character copy, the motion buffer, the restart
// frames or a running player or driver. Those start fresh, and clone builds the first two
// afterwards.
AnimationEventData::AnimationEventData(const AnimationEventData& other)
    : TriggeredEventData(other), FrameBufferTickEventListener(other), FrameBufferPlaybackEventListener(other),
      RigNodeUpdateClient(other), m_animation(other.m_animation), m_geometry(other.m_geometry),
      m_animationVisible(other.m_animationVisible), m_entryBlendPeriod(other.m_entryBlendPeriod),
      m_strength(other.m_strength), m_frameOffset(other.m_frameOffset),
      m_activeAnimationOffset(other.m_activeAnimationOffset), m_dummyBufferFrames(other.m_dummyBufferFrames),
      m_convertLegacyObjects(other.m_convertLegacyObjects), m_activeEnabled(other.m_activeEnabled),
      m_passiveEnabled(other.m_passiveEnabled), m_targetRigNode(other.m_targetRigNode)
{
    // Points the geometry, channels and rig node at this event's parts, whatever pointers came
    // over with the copied members.
    bindToOwnParts();
}

// Leaves both world cursors first, so neither can call an event that is half destroyed. The driver
// and player go next, while the channels and the motion buffer still exist.
AnimationEventData::~AnimationEventData()
{
    if (World* world = World::getInstance()) {
        world->getPlaybackCursor().removePlaybackListener(this);
        world->getSimulationCursor().removeTickListener(this);
    }
    m_activeDriver.reset();
    m_passivePlayer.reset();
    // The channels hold a pointer to m_timeSource, which is a member of this object, so it is
    // taken away before the members are destroyed.
    m_animation.setTimeSource(nullptr);
}

// Hands out raw pointers to members and to the event itself: the character copy and visible cursor
// to the geometry, the time source to the channels, the event to the playback cursor and rig node.
// The object must therefore stay at its address for its whole life.
void AnimationEventData::bindToOwnParts()
{
    Geometry::AnimationSource source;
    source.character = &m_animationCharacter;
    source.playCursor = &m_motionBuffer.getVisibleIterator();
    m_geometry.getGeometryType().setAnimationSource(source);
    m_timeSource = ExprParser::proxyOf(TimeBinding::instance(), this);
    m_animation.setTimeSource(&m_timeSource);
    if (World* world = World::getInstance())
        world->getPlaybackCursor().addPlaybackListener(this);
    m_targetRigNode.setUpdateClient(this);
}

// Enters the same named bindings for scripts and for properties, then the makers for new and for
// loaded events. It must run once: the event factory throws DuplicateNameException for a second
// maker under the same code.
void AnimationEventData::registerKind()
{
    ReflectionRegistry::SymbolTable& script =
        ReflectionRegistry::getInstance().getClassSymbols(kClassName, TriggeredEventData::kScriptClassName);
    ReflectionRegistry::SymbolTable& properties =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(kClassName, TriggeredEventData::kScriptClassName);
    for (const NamedBinding& binding : kNamedBindings) {
        addBinding(script, binding.name, binding.type());
        addBinding(properties, binding.name, binding.type());
    }
    TriggeredEventFactory::registerKindCreator(TriggeredEventInterface::ANIMATION, &createEvent);
    constexpr bool kRecordBase = false;
    ClassFactory<TriggeredEventInterface>::getInstance().registerClass<AnimationEventData>(kElementName, kRecordBase);
    ClassFactory<SymbolSource>::getInstance().registerClass<AnimationEventData>(std::string(), kRecordBase);
}

std::unique_ptr<ObjectNode> AnimationEventData::clone()
{
    auto copy = std::make_unique<AnimationEventData>(*this);
    copy->m_timeSource = ExprParser::proxyOf(TimeBinding::instance(), copy.get());
    copy->m_animation.setTimeSource(&copy->m_timeSource);
    // The copy constructor left the character copy and the buffer empty. The character comes
    // first, because filling the buffer poses it.
    copy->copyTargetCharacter();
    copy->fillMotionBufferSuspended();
    return copy;
}

int AnimationEventData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

// Answers the range properties itself, so that they reach the stored range, then the named
// bindings, and leaves what remains to the base.
ExprParser::ValuePtr AnimationEventData::getPropertyValue(int token)
{
    static const int kStartToken = XMLNames::getToken("startFrameNumber");
    static const int kEndToken = XMLNames::getToken("endFrameNumber");
    static const int kInitialValueToken = XMLNames::getToken("initialValue");
    if (token == kStartToken)
        return ExprParser::proxyOf(StartBinding::instance(), this);
    if (token == kEndToken)
        return ExprParser::proxyOf(EndBinding::instance(), this);
    if (token == kInitialValueToken) {
        SceneData* scene = SceneData::getCurrentScene();
        // The initial value is offered only until the event is in the scene; after that the token
        // falls through to the base.
        if (scene && !scene->containsEvent(this))
            return ExprParser::proxyOf(InitialValueBinding::instance(), this);
    }
    // Names outside the schema's vocabulary are reached by the script only.
    for (const NamedBinding& binding : kNamedBindings) {
        // Names without a token share the undefined one. Without the first test, an undefined
        // token would match the first such name and give a wrong property.
        if (token != XMLNames::kUndefinedToken && token == XMLNames::getToken(binding.name))
            return ExprParser::proxyOf(binding.type(), this);
    }
    return TriggeredEventData::getPropertyValue(token);
}

PropertyIterator AnimationEventData::getChildIterator(int token)
{
    static const int kConstraintToken = XMLNames::getToken(kConstraintElementName);
    // The rig node shows up as a child only while active animation is on; otherwise the base
    // answers for the token.
    if (token == kConstraintToken && m_activeEnabled)
        return PropertyIterator(&m_targetRigNode);
    return TriggeredEventData::getChildIterator(token);
}

void AnimationEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kElementName));
}

ExprParser::ValuePtr AnimationEventData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("startFrameNumber"));
}

ExprParser::ValuePtr AnimationEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("endFrameNumber"));
}

// Writes settings and channels, but not the character copy or the baked frames, which loading
// makes again from them.
AdvXMLParser::Element& AnimationEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::saveToXMLElement(element);
    element.addAttribute("passive").setValue(boolText(m_passiveEnabled));
    element.addAttribute("active").setValue(boolText(m_activeEnabled));
    writeFloatAttribute(element, m_strength, "bstrength", "strength");
    writeFloatAttribute(element, m_entryBlendPeriod, "bentryBlendPeriod", "entryBlendPeriod");
    m_animation.saveChannels(element);
    element.addAttribute("frameOffset").setIntValue(m_frameOffset);
    element.addAttribute("activeAnimationOffset").setIntValue(m_activeAnimationOffset);
    element.addAttribute("animationVisible").setValue(boolText(m_animationVisible));
    m_targetRigNode.saveToXMLElement(element.addElement(kConstraintElementName));
    return element;
}

// Loads the base first, since the later steps need its character and transform, and then the
// channels, whose length gives the frame count. The character copy and the motion buffer come last
// because they depend on all of it.
void AnimationEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // The node's own loader takes an "Animation" child for the node's
    // channels in the scene's set; here that element holds the event's
    // channels, so what the node loader adds there is taken back out.
    WorldAccessor* accessor = WorldAccessor::getInstance();
    AnimationData* sceneChannels = accessor ? accessor->getAnimationData() : nullptr;
    // Names the scene's set already had are remembered, so its own channels survive the removal
    // below.
    std::set<std::string> before;
    if (sceneChannels) {
        for (const auto& entry : sceneChannels->getChannels())
            before.insert(entry.first);
    }
    // Kept from before the base loads; it is put back unless the element has its own
    // "addToFrameBuffer" attribute.
    const bool addToFrameBuffer = getAddToFrameBuffer();
    TriggeredEventData::loadFromXMLElement(element);
    if (sceneChannels) {
        // The names are gathered first, since removing a channel while walking the map would
        // invalidate the loop.
        std::vector<std::string> added;
        for (const auto& entry : sceneChannels->getChannels()) {
            if (!before.count(entry.first))
                added.push_back(entry.first);
        }
        for (const std::string& name : added)
            sceneChannels->removeChannelIfPresent(name);
    }
    const AdvXMLParser::Attribute& add = element.getAttribute("addToFrameBuffer");
    setAddToFrameBuffer(AdvXMLParser::XMLNode::isNull(add) ? addToFrameBuffer : add.getBoolValue());
    m_animation.setTimeSource(&m_timeSource);
    m_animation.loadChannels(element.getElement(kAnimationElementName));
    // The "passive" attribute stands for the group: without it, both flags and the strength keep
    // their values, even if "active" is present.
    if (!AdvXMLParser::XMLNode::isNull(element.getAttribute("passive"))) {
        m_passiveEnabled = isTrue(element, "passive");
        m_activeEnabled = isTrue(element, "active");
        m_strength = readFloatAttribute(element, "bstrength", "strength");
    }
    m_entryBlendPeriod = readFloatAttribute(element, "bentryBlendPeriod", "entryBlendPeriod");
    m_frameOffset = element.getAttribute("frameOffset").getIntValue();
    m_activeAnimationOffset = element.getAttribute("activeAnimationOffset").getIntValue();
    // Must follow loadChannels, as the count comes from the channels' length.
    updateDummyBufferFrames();
    m_animationVisible = isTrue(element, "animationVisible");
    SceneData* scene = SceneData::getCurrentScene();
    // Names are only marked here; createRenderObject converts them.
    if (scene && scene->getReleaseVersion() < kLegacyObjectNamesReleaseVersion)
        m_convertLegacyObjects = true;
    // Files of these releases stored the transform relative to the character, so the character's
    // world place is multiplied in. Without rotation, an event at (1, 0, 0) on a character at (0,
    // 0, 5) ends at (1, 0, 5).
    if (scene && scene->getReleaseVersion() < kCharacterRelativeReleaseVersion && m_character) {
        FrameBufferIterator* cursor = FrameBufferPositions::getCurrent();
        QX::Matrix4& own = getTMForBufferRef(cursor);
        own.multiplyOrthonormal(m_character->getWorldTM(cursor));
    }
    const AdvXMLParser::Element& constraint = element.getElement(kConstraintElementName);
    if (!AdvXMLParser::XMLNode::isNull(constraint)) {
        const AdvXMLParser::Element& rigNode = constraint.getElement(kRigNodeElementName);
        if (!AdvXMLParser::XMLNode::isNull(rigNode)) {
            m_targetRigNode.loadFromXMLElement(const_cast<AdvXMLParser::Element&>(rigNode));
            m_targetRigNode.setUpdateClient(this);
        }
    }
    copyTargetCharacter();
    fillMotionBufferSuspended();
}

void AnimationEventData::updateRestartFrames()
{
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->updateAnimationEventSplits();
}

void AnimationEventData::requestRedraw()
{
    if (World* world = World::getInstance())
        world->getRenderer().requestRedraw();
}

// Disabling also hides the preview. Enabling does not show it again; that takes a call to
// setAnimationVisibility.
void AnimationEventData::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    updateRestartFrames();
    if (!enabled)
        setAnimationVisibility(false);
}

// Trims or extends the front of the event while the motion keeps its place on the timeline. Moving
// the start from 10 to 15 with offset 0 gives offset 5, so playing begins five frames into the
// motion.
void AnimationEventData::setStartFrameNumber(int frame)
{
    // Needs the old start, so it runs before the base stores the new one.
    m_frameOffset += frame - m_startFrame;
    TriggeredEventData::setStartFrameNumber(frame);
    updateRestartFrames();
}

void AnimationEventData::setEndFrameNumber(int frame)
{
    TriggeredEventData::setEndFrameNumber(frame);
    updateRestartFrames();
}

// Tells a trim from a move by the end frame. From 10..20 to 15..20 the offset grows by 5 and the
// motion stays in place; to 15..25 the offset is kept and the motion travels with the event.
void AnimationEventData::setFrameRange(int startFrame, int endFrame)
{
    if (endFrame == m_endFrame)
        m_frameOffset += startFrame - m_startFrame;
    TriggeredEventData::setFrameRange(startFrame, endFrame);
    updatePreviewFrame();
    requestRedraw();
    updateRestartFrames();
}

// Stores the start alone: unlike setStartFrameNumber, it leaves the frame offset and the restart
// frames as they are.
void AnimationEventData::setStartFrameOnly(int frame)
{
    m_startFrame = frame;
    markSceneModified();
}

void AnimationEventData::setEndFrameOnly(int frame)
{
    m_endFrame = frame;
    markSceneModified();
}

// Frames must arrive in rising order, since update compares the current frame with a single entry
// and moves on only when that one matches.
void AnimationEventData::addKindEntry(int frame)
{
    m_restartFrames.push_back(frame);
    // Standing at the end means no restart is pending; incarnate sets the cursor to the first
    // entry when a run begins.
    m_restartCursor = m_restartFrames.size();
}

void AnimationEventData::clearKindEntries()
{
    m_restartFrames.clear();
    m_restartCursor = 0;
}

// Keeps the channels attached to a renamed part. Channel names are the take, a dot and the part's
// path inside the character: with a character "Hero" and a take "Walk", renaming "Hero.Arm" to
// "Hero.Wing" turns "Walk.Arm" into "Walk.Wing".
void AnimationEventData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    TriggeredEventData::partRenamed(character, rename);
    const std::string scope = character.getFullName() + ".";
    const std::string& oldName = rename.getOldFullName();
    const std::string& newName = rename.getNewFullName();
    // Passes over parts of other characters and a rename of the character itself, whose full name
    // lacks the dot; channel names do not contain the character's name.
    if (&character != getCharacter() || oldName.rfind(scope, 0) != 0 || newName.rfind(scope, 0) != 0)
        return;
    // A set gives each take once, and gathering it first keeps the renaming from changing the map
    // during the loop.
    std::set<std::string> takes;
    for (const auto& [name, channel] : m_animation.getChannels())
        takes.insert(name.substr(0, name.find('.')));
    for (const std::string& take : takes)
        m_animation.renameChannelsOf(take + "." + oldName.substr(scope.size()),
                                     take + "." + newName.substr(scope.size()));
}

// Changes the target pointer alone; the event's copy is renewed by copyTargetCharacter. Without a
// world nothing changes.
void AnimationEventData::setCharacterByName(const std::string& name)
{
    World* world = World::getInstance();
    if (!world)
        return;
    m_character = &world->getCharacter(name);
    markSceneModified();
}

std::string AnimationEventData::getCharacterName() const
{
    return m_character ? m_character->getName() : std::string();
}

void AnimationEventData::chooseDefaultObjects()
{
    chooseCharacterJointNames();
}

// Drops the player and driver, which also turns the channels' time source back to the record
// cursor. Baking relies on that, so importAnimation calls this first. It can be called when
// nothing runs.
void AnimationEventData::stopSimulation()
{
    if (m_passivePlayer) {
        m_passivePlayer->clear();
        m_passivePlayer.reset();
    }
    if (m_activeDriver) {
        m_activeDriver->reset();
        m_activeDriver.reset();
    }
    m_animationTime = 0.0f;
    m_timeStep = 0.0f;
    if (World* world = World::getInstance())
        world->getSimulationCursor().removeTickListener(this);
    // No restart is pending between runs.
    m_restartCursor = m_restartFrames.size();
    m_lastUpdateFrame = kNoFrame;
    m_lastPreUpdateFrame = kNoFrame;
}

// Sets up a run: bakes the motion, finds the start time, builds the player or driver or both, and
// then listens to the simulation cursor. Nothing is applied to the character until update reaches
// the start frame.
void AnimationEventData::incarnate()
{
    // Comes before the driver's init, which samples this buffer into its channels.
    fillMotionBuffer();
    updateDummyBufferFrames();
    m_lastUpdateFrame = kNoFrame;
    m_lastPreUpdateFrame = kNoFrame;
    World* world = World::getInstance();
    m_timeStep = world ? world->getPhysicsTimeStep() : 0.0f;
    // An offset of 15 frames at 30 frames per second starts the motion at 0.5 s.
    m_animationTime = static_cast<float>(m_frameOffset) / worldFrameRate();
    const std::vector<ObjectNode*> objects = resolveObjects();
    if (m_passiveEnabled) {
        // Destroys the old player before the new one is made; plain assignment would have both
        // alive for a moment.
        m_passivePlayer.reset();
        m_passivePlayer = std::make_unique<PassiveAnimationPlayer>();
        m_passivePlayer->bind(*this, objects);
    }
    if (m_activeEnabled) {
        m_activeDriver.reset();
        m_activeDriver = std::make_unique<ActiveAnimationDriver>();
        m_activeDriver->init(*this, objects);
    }
    if (world)
        world->getSimulationCursor().addTickListener(this);
    m_restartCursor = 0;
}

// Looks each name up in general first and then within the character. Names that lead to no object
// node are left out without an error, so the result can be shorter than the list of names.
std::vector<ObjectNode*> AnimationEventData::resolveObjects()
{
    std::vector<ObjectNode*> objects;
    SymbolResolver& resolver = SymbolResolver::getCurrent();
    for (const std::string& name : m_objectNames) {
        SymbolSource* found = resolver.resolveSource(name, nullptr, nullptr, false);
        // The default objects are the character's own joint names.
        if (!found && m_character)
            found = resolver.resolveSource(name, m_character, nullptr, false);
        if (auto* object = dynamic_cast<ObjectNode*>(found))
            objects.push_back(object);
    }
    return objects;
}

// Acts for passive animation alone, and once per frame, however often it is called for the same
// frame.
void AnimationEventData::preUpdate(int frame)
{
    if (!m_passivePlayer || !m_isEnabled || frame == m_lastPreUpdateFrame)
        return;
    m_lastPreUpdateFrame = frame;
    // Ends the connections before any event's update of the end frame.
    if (frame == m_endFrame)
        m_passivePlayer->release();
}

// May be called several times for one frame, once per time step. Connections are made on a frame's
// first call, while the driver gets new targets on each call inside the range. The frame number is
// stored at the end so that the next call can tell a repeat.
void AnimationEventData::update(int frame)
{
    if (!m_isEnabled)
        return;
    // Further calls for the start frame do nothing here, so the blend origins are taken once and
    // the animation time does not yet advance.
    if (frame == m_startFrame && frame != m_lastUpdateFrame) {
        if (m_passivePlayer)
            m_passivePlayer->apply();
        if (m_activeDriver) {
            // Must come before drive, which blends from the orientations and root place taken
            // here.
            m_activeDriver->prepare(*this, FrameBufferPositions::getCurrent());
            m_activeDriver->drive(m_strength, m_animationTime);
        }
    } else if (frame > m_startFrame && frame < m_endFrame) {
        // Connects the player again on a listed restart frame. The cursor advances with each
        // match, so a frame is used once and the next entry becomes the one to wait for.
        if (m_passivePlayer && frame != m_lastUpdateFrame && m_restartCursor < m_restartFrames.size() &&
            m_restartFrames[m_restartCursor] == frame) {
            ++m_restartCursor;
            m_passivePlayer->apply();
        }
        if (m_activeDriver)
            m_activeDriver->drive(m_strength, m_animationTime);
        // Advances after the driver has read it, by one step per call; frames before the range
        // leave the starting time untouched.
        m_animationTime += m_timeStep;
    }
    // The end frame is outside the range: 10..20 finishes on 19. For a range of 10..11, frame 10
    // prepares, drives and finishes in the same call.
    if (frame == m_endFrame - 1 && m_activeDriver)
        m_activeDriver->finish();
    m_lastUpdateFrame = frame;
}

// Keeps the passive motion attached to the event's place as that place changes over time.
void AnimationEventData::onFrameBufferTick(FrameBufferIterator* iterator)
{
    if (!m_passivePlayer || !m_isEnabled || !iterator)
        return;
    // The cursor is taken as one ahead of the frame meant: for a range of 10..20, cursor frames 12
    // to 21 set the offset.
    const int frame = iterator->getFrameNumber() - 1;
    if (frame > m_startFrame && frame <= m_endFrame)
        m_passivePlayer->setOffset(getWorldTM(iterator));
}

void AnimationEventData::onFrameBufferMoved(FrameBufferIterator*)
{
    updatePreviewFrame();
}

// The flag is kept even without a render object; createRenderObject applies it to the shapes it
// makes.
void AnimationEventData::setAnimationVisibility(bool visible)
{
    m_animationVisible = visible;
    if (getRenderObject())
        m_preview.setShown(visible);
    requestRedraw();
}

// Builds the event's shape and, from the root joint on, a preview of the character copy that
// follows the buffer's visible cursor. Returns null without a renderer or shape, and the bare
// shape if no compound could be made.
Renderable* AnimationEventData::createRenderObject(RendererHandle* handle)
{
    World* world = World::getInstance();
    if (world)
        world->getPlaybackCursor().addPlaybackListener(this);
    if (m_convertLegacyObjects)
        convertLegacyObjectNames();
    // Comes before the early returns, so the preview holds no shapes of an earlier build when this
    // one fails.
    m_preview.forget();
    if (!handle || !handle->renderer)
        return nullptr;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Renderable* shape = handle->createRenderObject(&m_geometry, &getTMForBuffer(current), this, std::string());
    if (!shape)
        return nullptr;
    // The caller makes the answered compound the event's render object, so
    // the shape stays the preview's to flag.
    m_preview.setEventRenderObject(shape);
    Renderable* compound = handle->createCompoundRenderable(shape);
    StoredJoint* root = m_animationCharacter.getRoot();
    if (compound && root) {
        AnimationPreview::Target target;
        target.handle = handle;
        target.owner = this;
        target.playCursor = &m_motionBuffer.getVisibleIterator();
        target.currentCursor = current;
        m_preview.addJoint(target, *root, *compound);
    }
    m_preview.setShown(m_animationVisible);
    requestRedraw();
    return compound ? compound : shape;
}

// Limits both filters to joints of the event's character and keeps the counts the caller had set.
// Only the first filter climbs from a part to its owner.
void AnimationEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                              int& secondaryDrawMode)
{
    inFilter = SelectionFilter(kInFilterMask, inFilter.getMaxCount(), m_character);
    outFilter = SelectionFilter(kOutFilterMask, outFilter.getMaxCount(), m_character);
    drawMode = kSelectionGranularity;
    secondaryDrawMode = kSelectionGranularity;
}

// Selects by the stored names in a scratch selection, with the older granularity, and takes the
// names of the nodes that end up selected. The user's selection is not touched, and names that
// select nothing are dropped.
void AnimationEventData::convertLegacyObjectNames()
{
    std::unique_ptr<EditingSelection> scratch = EditingSelection::makeScratch();
    // Without a scratch selection the old names stay.
    if (!scratch)
        return;
    SelectionFilter filter;
    SelectionFilter secondFilter;
    int drawMode = 0;
    int secondaryDrawMode = 0;
    getSelectionSettings(filter, secondFilter, drawMode, secondaryDrawMode);
    scratch->setDrawMode(kLegacySelectionGranularity);
    scratch->setSecondaryDrawMode(kLegacySelectionGranularity);
    scratch->selectByNames(m_objectNames, EditingSelection::Change::Replace, filter);
    std::vector<std::string> names;
    for (ObjectNode* node : scratch->getSelectedObjectNodes()) {
        if (node)
            names.push_back(node->getName());
    }
    m_objectNames = names;
}

// Slides the motion under a fixed range. With the event starting at 10, a motion start of 11 gives
// offset 0 and a motion start of 6 gives offset 5, so five frames are already past when the event
// begins.
void AnimationEventData::setMotionStartFrameNumber(int frame)
{
    m_frameOffset = m_startFrame - frame + 1;
    updatePreviewFrame();
    requestRedraw();
}

void AnimationEventData::setMotionEndFrameNumber(int frame)
{
    // The motion ends its frame count after its start: with 60 frames, an end of 71 puts the start
    // at 11.
    setMotionStartFrameNumber(frame - m_dummyBufferFrames);
}

// The clock of the channels. During a run it is the time that update advances; while baking it
// follows the record cursor, where frame 4 at 30 frames per second means 0.1 s.
float AnimationEventData::getDummyBufferTime()
{
    if (m_passivePlayer || m_activeDriver)
        return m_animationTime;
    FrameBufferIterator& cursor = m_motionBuffer.getRecordIterator();
    const int frame = cursor.getFrameNumber();
    // The live frame has no recorded time, so the channels read their beginning.
    if (frame == FrameBuffer::kLiveFrame)
        return 0.0f;
    return static_cast<float>(frame - 1) * cursor.getFramePeriod();
}

void AnimationEventData::updateDummyBufferFrames()
{
    // The channels end on a recorded frame, whose time is a whole number of
    // frame periods in single precision: a count a rounding step short of
    // the whole number is that number, or the last frame would be lost.
    const float frames = m_animation.getAnimationLength() * worldFrameRate();
    m_dummyBufferFrames = static_cast<int>(std::floor(frames + kWholeFrameSlack));
}

// Shows the motion's frame that belongs to the playback position: at playback frame 25 with a
// motion start of 11, the preview stands on frame 14. Before the motion begins it waits on the
// first recorded frame. Without a render object there is nothing to move.
void AnimationEventData::updatePreviewFrame()
{
    World* world = World::getInstance();
    if (!getRenderObject() || !world)
        return;
    const int frame = world->getPlaybackCursor().getFrameNumber() - getMotionStartFrameNumber();
    m_motionBuffer.getVisibleIterator().goToFrame(std::max(FrameBuffer::kFirstRecordedFrame, frame));
}

// Copies through the character's saved text, so the copy owns all its nodes and posing it leaves
// the target alone. Without a target the present copy is kept.
void AnimationEventData::copyTargetCharacter()
{
    if (!m_character)
        return;
    World* world = World::getInstance();
    std::unique_ptr<FrameBufferIteratorGuard> guard;
    if (world) {
        guard = std::make_unique<FrameBufferIteratorGuard>(world->getSimulationCursor());
        // The text is written with the simulation at its start, so the copy gets the pose from
        // there and not one in the middle of a run.
        world->getSimulationCursor().goToStart();
    }
    std::string text;
    m_character->saveToString(text, true);
    // The character's reader adds to what it finds; the copy is replaced.
    m_animationCharacter.reset();
    m_animationCharacter.loadFromString(text);
    m_animationCharacter.setName(m_character->getName());
    m_animationCharacter.updateTransforms(2);
    FrameBufferIterator* cursor = FrameBufferPositions::getCurrent();
    // The character's own transform is taken from the current position, after the text has been
    // read.
    m_animationCharacter.getTMForBufferRef(cursor) = m_character->getTMForBuffer(cursor);
}

// Plays the channels on the character copy and records each frame into the motion buffer,
// replacing what was there. The simulated character is not moved. The copy must be up to date and
// the frame count set, as both are used as they stand.
void AnimationEventData::fillMotionBuffer()
{
    World* world = World::getInstance();
    m_motionBuffer.clear();
    m_motionBuffer.setFrameRate(worldFrameRate());
    FrameBufferIterator& record = m_motionBuffer.getRecordIterator();
    // Ties the copy's transforms to the record cursor first, so that what is recorded below lands
    // in this buffer.
    m_animationCharacter.registerBufferedTransforms(nullptr, &record);
    // Puts the World's cursor back and turns baking off on every way out.
    MotionRecordingScope recording(record, world ? &world->getSimulationCursor() : nullptr);
    std::vector<ObjectNode*> objects;
    if (StoredJoint* root = m_animationCharacter.getRoot())
        objects.push_back(root);
    for (const auto& entry : m_animationCharacter.getRelationships())
        objects.push_back(entry.second.get());
    // A local player, separate from m_passivePlayer: that member must stay empty here for the time
    // source to follow the record cursor.
    PassiveAnimationPlayer player;
    player.bind(*this, objects);
    player.apply();
    m_animationCharacter.setPhysicsLevel(0, &record);
    recording.startBaking();
    record.goToStart();
    // The bound is inclusive because both ends of the motion are stored: a count of 60 records 61
    // frames, from 0 to 2 s at 30 frames per second. A count of zero still records one.
    for (int i = 0; i <= m_dummyBufferFrames; ++i) {
        // The buffer stores a new frame before its cursor reaches it, so the
        // channels were read at the previous frame's time; frame n shows the
        // animation at (n - 1) / rate once the cursor stands on it.
        record.recordNextFrame();
        record.rerecordTransforms();
    }
    // Ends the connections to the copy's joints before the local player and its binding go away.
    player.release();
}

// Reads files into the event in three stages: a skeleton for the event's character copy, motion
// recorded on it, and a bake of that motion into channels. At the end the copy is made from the
// target character again and the buffer filled from the new channels. With an empty list it throws
// before changing anything.
void AnimationEventData::importAnimation(const std::vector<std::string>& fileNames, FileIOInterface& io, int startFrame,
                                         bool setRange)
{
    if (fileNames.empty())
        throw QXException("No file to import into the animation event " + getName() + ".");
    SimulationSuspender suspended;
    // Also makes the time source follow the record cursor, which the bake needs.
    stopSimulation();
    const float rate = worldFrameRate();
    // Without this option the imported channels join those already there.
    if (io.getImportOptions().deleteExisting)
        m_animation.clearChannels();
    m_motionBuffer.clear();
    m_animationCharacter.reset();
    m_motionBuffer.setFrameRate(rate);
    FrameBufferIterator& record = m_motionBuffer.getRecordIterator();
    // The format gives back what this import lends it on every way out, a
    // failed read included: the second and reference characters die with
    // the import, and the event's character and buffer may go with an
    // event whose import failed.
    struct ImportLoan {
        FileIOInterface& io;
        ~ImportLoan()
        {
            // Clears the target, cursor and second character together, as each points at something
            // that may not outlive this call.
            ImportRequest given = io.getImportRequest().withTarget(nullptr).withCursor(nullptr);
            given.second = nullptr;
            io.setImportRequest(given, FileIOInterface::TargetState::MadeAfresh);
        }
    } loan{io};
    ImportRequest request;
    request.target = &m_animationCharacter;
    request.cursor = &record;
    const int content = io.getContentKind();
    const bool retarget = io.getImportOptions().useRetargeting;
    const bool singleNode = io.getImportOptions().singleNode;
    // The file's own skeleton is used when it has one and no retargeting is asked for; otherwise
    // the motion goes onto a copy of the target character.
    if ((content & FileIOInterface::kCharacterContent) && !retarget) {
        io.importCharacter(fileNames.front(), request);
        const std::string& rootName = io.getRootNodeName();
        // Cuts the skeleton down to the chosen root node. This is needed when the format cannot
        // start reading at that node by itself, or when a single node is wanted.
        if (io.canSelectRootNode() && !rootName.empty() && (!io.readsFromRootNode() || singleNode)) {
            CharacterData branch;
            branch.buildPhysicalParts(m_animationCharacter.getRelationship(rootName), !singleNode);
            // Passes the branch on as text, because it is local and the event's copy must own its
            // nodes.
            std::string text;
            branch.saveToString(text, true);
            // The branch replaces the whole character just read.
            m_animationCharacter.reset();
            m_animationCharacter.loadFromString(text);
        }
        m_animationCharacter.setName(getCharacterName());
        m_animationCharacter.updateTransforms(2);
    } else {
        copyTargetCharacter();
    }
    m_animationCharacter.registerBufferedTransforms(nullptr, &record);
    // Motion is recorded in the event's own space, and the event's place is added when it is
    // played. The copyTargetCharacter call at the end sets the character's transform again.
    m_animationCharacter.getTMForBufferRef(FrameBufferPositions::getCurrent()) = QX::Matrix4::identity();
    // A file with a skeleton alone, or an import with motion turned off, skips to the last two
    // steps and leaves range and offset as they are.
    if ((content & FileIOInterface::kMotionContent) && io.getImportMotion()) {
        World* world = World::getInstance();
        {
            // The World's cursor comes back and baking ends on every way
            // out, a failed read included.
            MotionRecordingScope recording(record, world ? &world->getSimulationCursor() : nullptr);
            // The importer records through its own cursor; the buffer's
            // record cursor becomes the current one for the bake only.
            FrameBufferPositions::setCurrent(world ? &world->getSimulationCursor() : nullptr);
            recording.startBaking();
            record.recordNextFrame();
            std::unique_ptr<CharacterData> second;
            if (content & FileIOInterface::kCharacterContent) {
                second = std::make_unique<CharacterData>();
                request.second = second.get();
                // The file's skeleton is built into the second character:
                // read into the copy, it would replace the joints just
                // bound to the motion buffer, and the motion would reach
                // none of them but the root.
                ImportRequest secondRequest = request;
                secondRequest.target = second.get();
                io.importCharacter(fileNames.front(), secondRequest);
                second->updateTransforms(2);
            }
            if (!retarget) {
                // With two files the skeleton comes from the first and the motion from the last;
                // with one file both are the same.
                io.importMotion(fileNames.back(), request);
            } else {
                // For retargeting, the motion is read onto a reference character with its own
                // buffer and then transferred to the event's copy. Both are local to this block
                // and are gone before the bake.
                FrameBuffer referenceBuffer;
                referenceBuffer.setFrameRate(rate);
                CharacterData reference;
                std::string referenceText = readFileForLoading(io.getImportOptions().retargetRefFile);
                reference.loadFromString(referenceText);
                reference.updateTransforms(2);
                FrameBufferIterator& referenceCursor = referenceBuffer.getRecordIterator();
                reference.registerBufferedTransforms(nullptr, &referenceCursor);
                referenceCursor.recordNextFrame();
                ImportRequest referenceRequest = request;
                referenceRequest.target = &reference;
                referenceRequest.cursor = &referenceCursor;
                io.importMotion(fileNames.back(), referenceRequest);
                // Takes the rate after the read, so the two buffers agree even if the import
                // changed the reference's.
                m_motionBuffer.setFrameRate(referenceBuffer.getFrameRate());
                io.dynamicMotionTransfer(m_animationCharacter, reference, record, referenceCursor);
                // Points the importer back at the event's copy before the reference character and
                // its cursor are destroyed.
                io.setImportRequest(io.getImportRequest().withTarget(&m_animationCharacter).withCursor(&record),
                                    FileIOInterface::TargetState::MadeAfresh);
            }
            // The request must let go of the second character before the reset below deletes it.
            ImportRequest withoutSecond = io.getImportRequest();
            withoutSecond.second = nullptr;
            io.setImportRequest(withoutSecond);
            second.reset();
            AnimatableTransform::setUseOwnTransform(false);
            m_animation.setTimeSource(&m_timeSource);
            FrameBufferPositions::setCurrent(&record);
            // Turns the recorded frames into channels of m_animation, which are what the event
            // saves and plays. It needs the time source and current cursor set just above.
            m_animationCharacter.bake(&m_animation, io.getImportOptions().includeAllChannels, &record, nullptr);
        }
        // Counted from the new channels, before the range and the refill below use it.
        updateDummyBufferFrames();
        if (setRange) {
            setStartFrameNumber(startFrame);
            // The end lies one past the last frame: a start of 10 and a count of 60 give an end of
            // 71.
            setEndFrameNumber(startFrame + m_dummyBufferFrames + 1);
        }
        // Comes after the range, because setStartFrameNumber shifts the offset by the distance
        // moved; here the import option replaces that result.
        m_frameOffset = io.getImportOptions().frameOffset;
        markSceneModified();
    }
    // Puts the target's skeleton back in place of the file's, so the refilled buffer shows the
    // motion on the character that will play it.
    copyTargetCharacter();
    fillMotionBuffer();
}

// For callers outside a run, such as clone and loading. incarnate fills the buffer directly, and
// importAnimation already holds a suspender of its own.
void AnimationEventData::fillMotionBufferSuspended()
{
    SimulationSuspender suspended;
    fillMotionBuffer();
}

} // namespace QXData
