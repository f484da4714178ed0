/*
 * Stores a timeline event that hands a character over from full simulation to a required physics
 * level, and runs it through a TransitionBlender. Names from scripts and scene XML become table
 * indices, which is how the window type and the level are kept. incarnate() builds the blender
 * from the settings as they stand, update() maps the frame to one of the blender's three phases,
 * and stopSimulation() ends and deletes it. The embedded rig node supplies the hold mode and
 * strengths and has this event as its update client.
 */
#include "events/transitions/TransitionEventData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "physics/sim/PhysicsLevelTables.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"

#include <cstdlib>

namespace QXData {

namespace {

using T = TransitionEventData;
using WindowBinding =
    ExprParser::ReadWriteMethodType<T, std::string, &T::getWindowTypeName, const std::string&, &T::setWindowTypeName>;
using LevelBinding = ExprParser::ReadWriteMethodType<T, std::string, &T::getRequiredPhysicsLevelName,
                                                     const std::string&, &T::setRequiredPhysicsLevelName>;
using ScaleBinding =
    ExprParser::ReadWriteMethodType<T, float, &T::getMomentumScaleFactor, float, &T::setMomentumScaleFactor>;

// The stored numbers index these tables directly, so a new value needs its name at the same
// position. These checks catch a difference in length, but not in order.
static_assert(PhysicsLevelTables::kBlendWindowNames.size() == T::kWindowTypeCount);
static_assert(PhysicsLevelTables::kRequiredLevelNames.size() == T::kRequiredLevelCount);

// The index of the first entry equal to the name, or the fallback.
template <typename Table>
int indexOf(const Table& table, const std::string& name, int fallback)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name == table[i])
            return static_cast<int>(i);
    }
    return fallback;
}

template <typename Table>
const char* nameAt(const Table& table, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return "";
    return table[static_cast<std::size_t>(index)];
}

} // namespace

TransitionEventData::TransitionEventData(const std::string& name) : TriggeredEventData(name)
{
    setDefaultHold();
}

TransitionEventData::TransitionEventData(const std::string& name, int startFrame, int endFrame, int priority)
    : TriggeredEventData(name, startFrame, endFrame, priority)
{
    setDefaultHold();
}

TransitionEventData::TransitionEventData(const TransitionEventData& other)
    : TriggeredEventData(other), RigNodeUpdateClient(other), m_windowType(other.m_windowType),
      m_requiredPhysicsLevel(other.m_requiredPhysicsLevel), m_momentumScaleFactor(other.m_momentumScaleFactor),
      m_constraint(other.m_constraint)
{
    // The hold came from the other event, but its updates have to reach this one. The blender is
    // not copied, so a clone has no run of its own until incarnate().
    m_constraint.setUpdateClient(this);
}

TransitionEventData::~TransitionEventData()
{
    // Ends a run still in progress. That touches the character and the blended joints, so they
    // must still exist here. Inside a destructor the virtual call binds to this class's version.
    stopSimulation();
}

void TransitionEventData::setDefaultHold()
{
    const QX::Vector3 strength(kDefaultHoldStrength, kDefaultHoldStrength, kDefaultHoldStrength);
    m_constraint.setUpdateClient(this);
    // This mode asks for both magnets, each limited by the strengths below instead of unlimited.
    m_constraint.setHoldMode(RigNode::TranslationAndRotationHold);
    m_constraint.setPositionStrength(strength);
    m_constraint.setAngularStrength(strength);
}

ExprParser::ValuePtr TransitionEventData::getPropertyValue(int token)
{
    static const int kWindowToken = XMLNames::getToken("window");
    static const int kLevelToken = XMLNames::getToken("physicsLevel");
    static const int kScaleToken = XMLNames::getToken("scale");
    if (token == kWindowToken)
        return ExprParser::proxyOf(WindowBinding::instance(), this);
    if (token == kLevelToken)
        return ExprParser::proxyOf(LevelBinding::instance(), this);
    if (token == kScaleToken) {
        // The scale is offered only at the momentum level; at another level the property comes
        // back empty, though the number stays stored and is still saved.
        if (m_requiredPhysicsLevel != kMomentumLevel)
            return ExprParser::ValuePtr();
        return ExprParser::proxyOf(ScaleBinding::instance(), this);
    }
    return TriggeredEventData::getPropertyValue(token);
}

PropertyIterator TransitionEventData::getChildIterator(int token)
{
    static const int kConstraintToken = XMLNames::getToken("Constraint");
    // The hold shows up as a child only for a character other than the environment. With no
    // character set, the token goes to the base class.
    if (token == kConstraintToken && m_character && !m_character->isEnvironment())
        return PropertyIterator(&m_constraint);
    return TriggeredEventData::getChildIterator(token);
}

int TransitionEventData::getTypeToken(int)
{
    // Looked up once, on the first call; the argument plays no part.
    static const int kToken = XMLNames::getToken(kXmlElementName);
    return kToken;
}

std::unique_ptr<ObjectNode> TransitionEventData::clone()
{
    return std::make_unique<TransitionEventData>(*this);
}

void TransitionEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(kXmlElementName));
}

ExprParser::ValuePtr TransitionEventData::getStartFrameProperty()
{
    return TriggeredEventData::getPropertyValue(XMLNames::getToken("startFrameNumber"));
}

ExprParser::ValuePtr TransitionEventData::getEndFrameProperty()
{
    return TriggeredEventData::getPropertyValue(XMLNames::getToken("endFrameNumber"));
}

void TransitionEventData::setCharacterByName(const std::string& name)
{
    World* world = World::getInstance();
    if (!world)
        return;
    CharacterData& character = world->getCharacter(name);
    m_character = &character;
    // The environment is not held: NoHold keeps build() from making magnets, in step with
    // getChildIterator(), which hides the constraint for it.
    if (character.isEnvironment())
        m_constraint.setHoldMode(RigNode::NoHold);
    markSceneModified();
}

void TransitionEventData::update(int frame)
{
    // A repeated call for the same frame is dropped, or the blend would advance twice on it.
    if (!m_isEnabled || frame == m_lastFrame || !m_blender)
        return;
    // The phases hang on exact frames: with start 10 and end 13, frame 10 begins, 11 and 12 step,
    // and 13 finishes. step() adds one fixed amount per call, whatever the distance from the last
    // frame. Frames outside the range only update m_lastFrame.
    if (frame == m_startFrame)
        m_blender->beginWindow();
    else if (frame > m_startFrame && frame < m_endFrame)
        m_blender->step();
    else if (frame == m_endFrame)
        m_blender->finishWindow();
    m_lastFrame = frame;
}

void TransitionEventData::stopSimulation()
{
    if (m_blender) {
        // Has to come before release(), which deletes the magnets to be switched off and empties
        // the list of joints to be detached from the blend value.
        m_blender->finishWindow();
        m_blender->release();
        m_blender.reset();
    }
    // Lets the next run act on its first frame even if that equals the last frame of this run.
    m_lastFrame = kNoFrame;
}

void TransitionEventData::incarnate()
{
    m_blender.reset();
    m_blender = std::make_unique<TransitionBlender>();
    // The blender copies what it needs and keeps no link to this event, so later changes to the
    // settings wait for the next incarnate().
    m_blender->build(*this);
    m_lastFrame = kNoFrame;
}

void TransitionEventData::chooseDefaultObjects()
{
    chooseCharacterJointNames();
}

std::string TransitionEventData::getWindowTypeName()
{
    return nameAt(PhysicsLevelTables::kBlendWindowNames, m_windowType);
}

void TransitionEventData::setWindowTypeName(const std::string& name)
{
    // A name outside the table becomes Linear, so the stored type remains a valid index.
    m_windowType = indexOf(PhysicsLevelTables::kBlendWindowNames, name, Linear);
}

std::string TransitionEventData::getRequiredPhysicsLevelName()
{
    return nameAt(PhysicsLevelTables::kRequiredLevelNames, m_requiredPhysicsLevel);
}

void TransitionEventData::setRequiredPhysicsLevelName(const std::string& name)
{
    // A name outside the table selects the first entry.
    m_requiredPhysicsLevel = indexOf(PhysicsLevelTables::kRequiredLevelNames, name, 0);
}

AdvXMLParser::Element& TransitionEventData::saveToXMLElement(AdvXMLParser::Element& element)
{
    // The names here must match those read in loadFromXMLElement(). They differ in part from the
    // script properties: "requiredPhysicsLevel" is "physicsLevel" there, and "momentumScale" is
    // "scale".
    element.addAttribute("window").setValue(getWindowTypeName());
    element.addAttribute("requiredPhysicsLevel").setValue(getRequiredPhysicsLevelName());
    element.addAttribute("momentumScale").setFloatValue(m_momentumScaleFactor);
    m_constraint.saveToXMLElement(element.getOrAddElement("Constraint"));
    return TriggeredEventData::saveToXMLElement(element);
}

void TransitionEventData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // The base class loads first, so the priority set at the end wins over whatever it read.
    TriggeredEventData::loadFromXMLElement(element);
    setWindowTypeName(element.getAttribute("window").getValue());
    setRequiredPhysicsLevelName(element.getAttribute("requiredPhysicsLevel").getValue());
    const AdvXMLParser::Attribute& scale = element.getAttribute("momentumScale");
    // A scene without the attribute gets 1, the same neutral scale the blender uses for levels
    // without inertia.
    m_momentumScaleFactor =
        AdvXMLParser::XMLNode::isNull(scale) ? 1.0f : scale.getFloatValue();
    const AdvXMLParser::Element& constraint = element.getElement("Constraint");
    // Without a "Constraint" element the hold keeps its present settings, which in a new event are
    // the constructor's defaults. After a load the client is set again, so that updates still come
    // to this event.
    if (!AdvXMLParser::XMLNode::isNull(constraint)) {
        m_constraint.loadFromXMLElement(constraint.getElement("TargetRigNode"));
        m_constraint.setUpdateClient(this);
    }
    m_priority = 0;
}

} // namespace QXData
