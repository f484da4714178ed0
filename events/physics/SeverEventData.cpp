#include "events/physics/SeverEventData.h"

#include "base/core/ClassFactory.h"
#include "base/core/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/BodyObjects.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/CharacterData.h"
#include "scene/model/SceneData.h"
#include "scene/model/World.h"
#include "scene/nodes/MetaBodyData.h"

namespace QXData {

namespace {

using S = SeverEventData;
using SeverTypeBinding =
    ExprParser::ReadWriteMethodType<S, const std::string&, &S::getSeverEventType, const std::string&,
                                    &S::setSeverEventType>;

std::unique_ptr<TriggeredEventInterface> createSeverForFile(const TriggeredEventInterface* source)
{
    if (!source)
        return std::make_unique<SeverEventData>(std::string());
    const auto* same = dynamic_cast<const SeverEventData*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<TriggeredEventInterface>());
    return std::make_unique<SeverEventData>(*same);
}

std::unique_ptr<TriggeredEventData> createSeverForTimeline(const std::string& name, int startFrame, int, int priority)
{
    return std::make_unique<SeverEventData>(name, SeverEventData::defaultStrategy, startFrame, priority);
}

// The child body of the character's first joint, or null.
MetaBodyData* firstJointBody(const CharacterData& character)
{
    const auto& joints = character.getRelationships();
    if (joints.empty())
        return nullptr;
    return joints.begin()->second->getMetaBody1();
}

} // namespace

SeverEventData::SeverEventData(const std::string& name) : TriggeredEventData(name)
{
    chooseDefaultObjects();
}

SeverEventData::SeverEventData(const std::string& name, const std::string& strategy, int startFrame, int priority)
    : TriggeredEventData(name, startFrame, startFrame + 1, priority), m_severEventType(strategy)
{
    chooseDefaultObjects();
}

SeverEventData::SeverEventData(const SeverEventData& other)
    : TriggeredEventData(other), m_severEventType(other.m_severEventType)
{
}

SeverEventData::~SeverEventData() = default;

std::unique_ptr<ObjectNode> SeverEventData::clone()
{
    return std::make_unique<SeverEventData>(*this);
}

ExprParser::ValuePtr SeverEventData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

ExprParser::ValuePtr SeverEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

void SeverEventData::setObjectNames(const std::vector<std::string>& names)
{
    m_objectNames = names;
    objectNamesChanged();
    markSceneModified();
}

void SeverEventData::addObjectName(const std::string& name)
{
    m_objectNames.push_back(name);
    objectNamesChanged();
    markSceneModified();
}

void SeverEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(elementName));
}

AdvXMLParser::Element& SeverEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::saveToXMLElement(element);
    element.addAttribute("severEventType").setValue(m_severEventType);
    return element;
}

void SeverEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::loadFromXMLElement(element);
    const SceneData* scene = SceneData::getCurrentScene();
    const bool inName = scene && scene->getReleaseVersion() <= strategyInNameReleaseVersion;
    m_severEventType = element.getAttribute(inName ? "name" : "severEventType").getValue();
    const AdvXMLParser::Attribute& frame = element.getAttribute("frameNumber");
    if (!AdvXMLParser::XMLNode::isNull(frame))
        m_startFrame = frame.getIntValue();
    const AdvXMLParser::Element& bodies = element.getElement("MetaBodies");
    if (!AdvXMLParser::XMLNode::isNull(bodies)) {
        m_objectNames.clear();
        for (int i = 0;; ++i) {
            const AdvXMLParser::Element& body = bodies.getElement("MetaBody", i);
            if (AdvXMLParser::XMLNode::isNull(body))
                break;
            m_objectNames.push_back(body.getValue());
        }
    }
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
    if (m_strategy && m_isEnabled && frame == m_startFrame)
        m_strategy->execute();
}

void SeverEventData::stopSimulation()
{
    if (!m_strategy)
        return;
    m_strategy->getJoints().clear();
    m_strategy.reset();
}

void SeverEventData::chooseDefaultObjects()
{
    setObjectNames({});
    World* world = World::getInstance();
    if (!world)
        return;
    MetaBodyData* body = m_character ? firstJointBody(*m_character) : world->getDefaultBody();
    if (body)
        addObjectName(body->getFullName());
}

void SeverEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                          int& secondaryDrawMode)
{
    BodyObjects::getSelectionSettings(inFilter, outFilter, drawMode, secondaryDrawMode);
}

void SeverEventData::setDependentSelection(SelectionEventSource* selection)
{
    setObjectNames(BodyObjects::selectedNames(selection));
}

void SeverEventData::registerKind()
{
    SeverEvent::registerStrategies();
    addBinding(ReflectionRegistry::getInstance().getClassSymbols(scriptClass, scriptClassName), "severType",
               SeverTypeBinding::instance());
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(elementName, &createSeverForFile, true);
    TriggeredEventFactory::registerKindCreator(SEVER, &createSeverForTimeline);
}

} // namespace QXData
