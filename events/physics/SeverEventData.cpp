/*
 * Carries a sever event from a scene file or the timeline to the joints it acts on. Until
 * incarnate() runs, the event holds plain names: one for the strategy and a list for the objects.
 * incarnate() turns them into a strategy object with its joint list, update() executes that
 * strategy on the start frame, and stopSimulation() drops it. A change to the names during a run
 * therefore takes effect at the next incarnate(). registerKind() has to come first, since
 * incarnate() asks the factory it fills.
 */
#include "events/physics/SeverEventData.h"

#include "base/core/xml/XMLNames.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/BodyObjects.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace QXData {

namespace {

using S = SeverEventData;
using SeverTypeBinding =
    ExprParser::ReadWriteMethodType<S, const std::string&, &S::getSeverEventType, const std::string&,
                                    &S::setSeverEventType>;

// The unnamed third argument is dropped because the base constructor derives the end itself: start
// frame 40 gives the range 40 to 41.
std::unique_ptr<TriggeredEventData> createSeverForTimeline(const std::string& name, int startFrame, int, int priority)
{
    return std::make_unique<SeverEventData>(name, SeverEventData::kDefaultStrategy, startFrame, priority);
}

// The child body of the character's first joint, or null.
MetaBodyData* firstJointBody(const CharacterData& character)
{
    // First means first in the container's own order, whatever the joint's place in the skeleton.
    const auto& joints = character.getRelationships();
    if (joints.empty())
        return nullptr;
    return joints.begin()->second->getMetaBody1();
}

} // namespace

// Leaves the strategy name unset until loadFromXMLElement() or setSeverEventType() supplies it;
// createForFile() builds a fresh event through here.
SeverEventData::SeverEventData(const std::string& name) : SingleFrameObjectEventData(name)
{
    chooseDefaultObjects();
}

SeverEventData::SeverEventData(const std::string& name, const std::string& strategy, int startFrame, int priority)
    : SingleFrameObjectEventData(name, startFrame, priority), m_severEventType(strategy)
{
    chooseDefaultObjects();
}

// The strategy's name is copied but not m_strategy, which its event owns alone. A copy taken in
// mid-run stays idle until its own incarnate().
SeverEventData::SeverEventData(const SeverEventData& other)
    : SingleFrameObjectEventData(other), m_severEventType(other.m_severEventType)
{
}

SeverEventData::~SeverEventData() = default;

std::unique_ptr<ObjectNode> SeverEventData::clone()
{
    return std::make_unique<SeverEventData>(*this);
}

AdvXMLParser::Element& SeverEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    SingleFrameObjectEventData::saveToXMLElement(element);
    element.addAttribute("severEventType").setValue(m_severEventType);
    return element;
}

void SeverEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    SingleFrameObjectEventData::loadFromXMLElement(element);
    const SceneData* scene = SceneData::getCurrentScene();
    // Release 4 still reads "name" and release 5 reads "severEventType"; with no current scene the
    // newer attribute is used.
    const bool inName = scene && scene->getReleaseVersion() <= kStrategyInNameReleaseVersion;
    m_severEventType = element.getAttribute(inName ? "name" : "severEventType").getValue();
    // Runs after the common load, so a separate frame or body list in the element overrides what
    // that load set.
    loadSeparateFrameAndBodies(element);
}

void SeverEventData::incarnate()
{
    std::unique_ptr<SeverEvent> strategy = ClassFactory<SeverEvent>::getInstance().create(m_severEventType, nullptr, true);
    m_strategy = std::move(strategy);
    std::vector<RelationshipData*>& joints = m_strategy->getJoints();
    joints.clear();
    for (MetaBodyData* body : BodyObjects::resolveBodies(m_objectNames)) {
        // A body part without a joint (a root) has nothing to cut.
        if (auto* joint = dynamic_cast<RelationshipData*>(body->getOwnerJoint()))
            joints.push_back(joint);
    }
}

void SeverEventData::update(int frame)
{
    // The frame must match exactly: an event starting at 5 does nothing at 4 or 6. The null test
    // keeps an event idle before incarnate() and after stopSimulation().
    if (m_strategy && m_isEnabled && frame == m_startFrame)
        m_strategy->execute();
}

void SeverEventData::stopSimulation()
{
    if (!m_strategy)
        return;
    // The joints belong to the character, so this forgets the pointers and destroys no joint.
    m_strategy->getJoints().clear();
    m_strategy.reset();
}

void SeverEventData::chooseDefaultObjects()
{
    setObjectNames({});
    World* world = World::getInstance();
    // Without a World the object list stays empty, even when a character is set.
    if (!world)
        return;
    // The world's default body serves events without a character; a character that has no joints
    // leaves the list empty.
    MetaBodyData* body = m_character ? firstJointBody(*m_character) : world->getDefaultBody();
    if (body)
        addObjectName(body->getFullName());
}

void SeverEventData::setDependentSelection(SelectionEventSource* selection)
{
    setObjectNames(BodyObjects::selectedNames(selection));
}

void SeverEventData::registerKind()
{
    SeverEvent::registerStrategies();
    addBinding(ReflectionRegistry::getInstance().getClassSymbols(kScriptClass, kScriptClassName), "severType",
               SeverTypeBinding::instance());
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(kElementName, &createForFile<SeverEventData>,
                                                                         true);
    TriggeredEventFactory::registerKindCreator(SEVER, &createSeverForTimeline);
}

int SeverEventData::getTypeToken(int)
{
    // Looked up at the first call and then shared by all events; the argument plays no part.
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
