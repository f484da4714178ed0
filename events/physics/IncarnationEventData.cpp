/*
 * Changes one character's physics level at a chosen frame of a run, and exchanges the event's
 * settings with XML files and the property grid. startSimulation finds the character by its stored
 * name and copies level and scale into a PhysicsLevelSwitch; update applies that switch once, at
 * the start frame; dropSwitch undoes it when the run stops, before a new run and on destruction.
 * Scenes older than kIncarnationRuleReleaseVersion follow another rule: their character is flagged
 * as not simulated ahead of the event.
 */
#include "events/physics/IncarnationEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "events/TriggeredEventFactory.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <algorithm>
#include <cstdlib>

namespace QXData {

namespace {

using I = IncarnationEventData;
using LevelBinding =
    ExprParser::ReadWriteMethodType<I, std::string, &I::getPhysicsLevelName, const std::string&, &I::setPhysicsLevelName>;
using ScaleBinding =
    ExprParser::ReadWriteMethodType<I, float, &I::getMomentumScaleFactor, float, &I::setMomentumScaleFactor>;

// With no current scene the answer is false, so the newer rule holds. The comparison is strict: a
// scene of exactly the given release is not older.
bool sceneOlderThan(int release)
{
    const SceneData* scene = SceneData::getCurrentScene();
    return scene && scene->getReleaseVersion() < release;
}

bool validLevel(int level)
{
    return level >= 0 && level < kNumPhysicsLevels;
}

// Without a source the factory gets a new event with an empty name, with one it gets a copy. A
// source of another event class throws.
std::unique_ptr<TriggeredEventInterface> createIncarnationForFile(const TriggeredEventInterface* source)
{
    if (!source)
        return std::make_unique<IncarnationEventData>(std::string());
    const auto* same = dynamic_cast<const IncarnationEventData*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<TriggeredEventInterface>());
    return std::make_unique<IncarnationEventData>(*same);
}

std::unique_ptr<TriggeredEventData> createIncarnationForTimeline(const std::string& name, int startFrame, int, int)
{
    return std::make_unique<IncarnationEventData>(name, startFrame);
}

} // namespace

IncarnationEventData::IncarnationEventData(const std::string& name) : TriggeredEventData(name) {}

IncarnationEventData::IncarnationEventData(const std::string& name, int startFrame)
    : TriggeredEventData(name, startFrame, startFrame + 1, 0)
{
}

// The copy takes the settings but neither the switch nor m_fired. A switch belongs to the one
// event that releases it, so the copy has none until its own startSimulation.
IncarnationEventData::IncarnationEventData(const IncarnationEventData& other)
    : TriggeredEventData(other), m_physicsLevel(other.m_physicsLevel),
      m_momentumScaleFactor(other.m_momentumScaleFactor)
{
}

IncarnationEventData::~IncarnationEventData()
{
    // An event deleted during a run would otherwise leave its character with the level flags still
    // set. The character must still exist here, since the release writes to it.
    dropSwitch();
}

std::unique_ptr<ObjectNode> IncarnationEventData::clone()
{
    return std::make_unique<IncarnationEventData>(*this);
}

std::string IncarnationEventData::getPhysicsLevelName() const
{
    if (!validLevel(m_physicsLevel))
        return std::to_string(m_physicsLevel);
    return std::string(kPhysicsLevelDisplayNames[static_cast<size_t>(m_physicsLevel)]);
}

void IncarnationEventData::setPhysicsLevelName(const std::string& text)
{
    for (int level = 0; level < kNumPhysicsLevels; ++level) {
        // Key and display name are tried together, level by level, so the lowest level wins: if a
        // text were the display name of level 1 and the key of level 3, this would give 1 while
        // levelOfText would give 3.
        if (kPhysicsLevelNames[static_cast<size_t>(level)] == text ||
            kPhysicsLevelDisplayNames[static_cast<size_t>(level)] == text) {
            m_physicsLevel = level;
            return;
        }
    }
    m_physicsLevel = NoPhysics;
}

int IncarnationEventData::levelOfText(const std::string& text)
{
    for (int level = 0; level < kNumPhysicsLevels; ++level) {
        if (kPhysicsLevelNames[static_cast<size_t>(level)] == text)
            return level;
    }
    for (int level = 0; level < kNumPhysicsLevels; ++level) {
        if (kPhysicsLevelDisplayNames[static_cast<size_t>(level)] == text)
            return level;
    }
    return kUnknownLevel;
}

ExprParser::ValuePtr IncarnationEventData::getPropertyValue(int token)
{
    static const int kLevelToken = XMLNames::getToken("physicsLevel");
    static const int kScaleToken = XMLNames::getToken("scale");
    if (token == kLevelToken)
        return ExprParser::proxyOf(LevelBinding::instance(), this);
    if (token == kScaleToken) {
        // The momentum scale only counts at level 4.
        if (m_physicsLevel != CollisionOnlyWithInertia)
            return ExprParser::ValuePtr();
        return ExprParser::proxyOf(ScaleBinding::instance(), this);
    }
    return TriggeredEventData::getPropertyValue(token);
}

ExprParser::ValuePtr IncarnationEventData::getStartFrameProperty()
{
    // Start and end share one frame number, because the event has no length to edit: a start at 30
    // is built with an end of 31.
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

ExprParser::ValuePtr IncarnationEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

void IncarnationEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kElementName));
}

AdvXMLParser::Element& IncarnationEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    // A level outside the tables (only the numeric fallback and
    // setKindValue make one) is saved as its number, which loads back.
    element.addAttribute("physicsLevel")
        .setValue(validLevel(m_physicsLevel) ? std::string(kPhysicsLevelNames[static_cast<size_t>(m_physicsLevel)])
                                             : std::to_string(m_physicsLevel));
    element.addAttribute("momentumScale").setValue(AdvXMLParser::formatFloat(m_momentumScaleFactor));
    return TriggeredEventData::saveToXMLElement(element);
}

void IncarnationEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TriggeredEventData::loadFromXMLElement(element);
    const AdvXMLParser::Attribute& level = element.getAttribute("physicsLevel");
    m_physicsLevel = levelOfText(level.getValue());
    const AdvXMLParser::Attribute& scale = element.getAttribute("momentumScale");
    m_momentumScaleFactor = AdvXMLParser::XMLNode::isNull(scale) ? 1.0f : scale.getFloatValue();
    // Neither a key nor a display name matched, so the text is read as a number and kept even
    // outside the tables: a saved -1 comes back as -1. Only kOldFullPhysicsNumber is turned into
    // FullPhysics; a PosingCollision level written by saveToXMLElement is a key and was matched
    // above.
    if (m_physicsLevel == kUnknownLevel) {
        const int number = AdvXMLParser::XMLNode::isNull(level) ? 0 : level.getIntValue();
        m_physicsLevel = number == kOldFullPhysicsNumber ? FullPhysics : number;
    }
}

void IncarnationEventData::setCharacterByName(const std::string& name)
{
    World* world = World::getInstance();
    CharacterData* character = world ? &world->getCharacter(name) : nullptr;
    m_objectNames.assign(1, name);
    m_character = character;
    // In an older scene the character is flagged as soon as it is chosen, not only from the start
    // of a run.
    if (m_character && sceneOlderThan(SceneData::kIncarnationRuleReleaseVersion))
        m_character->setRenderFlagRecursive(CharacterData::kNoPhysicsRenderFlag, true);
}

void IncarnationEventData::characterRenamed(CharacterData& character, const std::string& oldName)
{
    // The match is by object, not by name. The stored name must follow because startSimulation
    // looks the character up by it.
    if (m_character == &character)
        std::replace(m_objectNames.begin(), m_objectNames.end(), oldName, character.getName());
}

void IncarnationEventData::startSimulation()
{
    m_fired = false;
    // The former run's switch must be released before it is replaced, or its character would keep
    // that run's flags.
    dropSwitch();
    m_levelSwitch = std::make_unique<PhysicsLevelSwitch>();
    if (m_objectNames.empty())
        return;
    World* world = World::getInstance();
    if (!world)
        return;
    CharacterData& character = world->getCharacter(m_objectNames.front());
    m_levelSwitch->m_character = &character;
    m_levelSwitch->m_level = m_physicsLevel;
    m_levelSwitch->m_momentumScaleFactor = m_momentumScaleFactor;
    if (m_isEnabled) {
        const bool animated = sceneOlderThan(SceneData::kIncarnationRuleReleaseVersion);
        // The flag goes both into the frame recorded at the current position and into the current
        // state. It is set in older scenes and cleared in newer ones.
        character.setRenderFlagsRecursive(CharacterData::kNoPhysicsRenderFlag, animated,
                                          FrameBufferPositions::getCurrent());
        character.setRenderFlagRecursive(CharacterData::kNoPhysicsRenderFlag, animated);
    }
}

void IncarnationEventData::refresh()
{
    // Re-arms the event so that update can fire it again within the same run. The scale is copied
    // afresh below because update applies the switch's values, not the event's.
    m_fired = false;
    if (!m_isEnabled || !m_levelSwitch)
        return;
    if (sceneOlderThan(SceneData::kIncarnationRuleReleaseVersion) && m_levelSwitch->m_character)
        m_levelSwitch->m_character->setStoredPhysicsLevel(NoPhysics);
    m_levelSwitch->m_momentumScaleFactor = m_momentumScaleFactor;
}

void IncarnationEventData::update(int frame)
{
    // A character already at the wanted level is left alone: its state is not reset and m_fired
    // stays false. After a switch, m_fired keeps another call for the same frame from resetting
    // the character again.
    if (!m_isEnabled || frame != m_startFrame || m_fired || !m_character ||
        m_character->getPhysicsLevel() == m_physicsLevel)
        return;
    if (m_levelSwitch)
        m_levelSwitch->apply(FrameBufferPositions::getCurrent());
    if (m_physicsLevel == FullPhysics) {
        if (SceneData* scene = SceneData::getCurrentScene())
            scene->applyDefaultCalibration(m_character->getName());
    }
    m_fired = true;
}

void IncarnationEventData::stopSimulation()
{
    dropSwitch();
}

void IncarnationEventData::dropSwitch()
{
    if (!m_levelSwitch)
        return;
    // Release comes before reset because the switch is a plain record whose destruction restores
    // nothing. With no switch left, repeated calls do nothing.
    m_levelSwitch->release(FrameBufferPositions::getCurrent());
    m_levelSwitch.reset();
}

void IncarnationEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int&, int&)
{
    // Each filter keeps the ancestor it came with, and the two draw modes stay as the caller set
    // them.
    inFilter = SelectionFilter(SelectionFilter::kEditedCharacterCategory, 1, inFilter.getAncestor());
    outFilter = SelectionFilter(SelectionFilter::kEditedCharacterCategory, 1, outFilter.getAncestor());
}

void IncarnationEventData::registerKind()
{
    ClassFactory<TriggeredEventInterface>::getInstance().registerCreator(kElementName, &createIncarnationForFile, true);
    TriggeredEventFactory::registerKindCreator(INCARNATION, &createIncarnationForTimeline);
}

int IncarnationEventData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
