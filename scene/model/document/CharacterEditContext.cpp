/*
 * Keeps track of which characters are being edited, one alone or a simulation and reference pair,
 * and brings the scene into line with that choice. Methods that change the choice set the kind,
 * the current character and the pair members first, and only then apply freezing and physics
 * levels and show the banner, since both are worked out from those fields. Joint matching is
 * separate: synchronise collects the joint positions of both members and links coinciding joints
 * as mirror partners. The characters are only pointed to, so characterRemoved has to be called
 * before one is deleted.
 */
#include "scene/model/document/CharacterEditContext.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <cmath>

namespace QXData {

namespace {

// The World's characters, the environment first; none without a World.
const World::Characters* worldCharacters()
{
    World* world = World::getInstance();
    return world ? &world->getCharacters() : nullptr;
}

bool coincide(const QX::Vector4& a, const QX::Vector4& b)
{
    for (int i = 0; i < 4; ++i) {
        // The negated comparison also turns away NaN, for which every less-than is false. A
        // difference equal to the tolerance does not coincide either.
        if (!(std::fabs(a[i] - b[i]) < CharacterEditContext::kCoincidenceTolerance))
            return false;
    }
    return true;
}

} // namespace

bool CharacterEditContext::isActiveCharacter(int index) const
{
    // Without the test for a current character, an empty member slot would equal the null
    // m_current and count as active.
    if (m_kind != PAIR || !m_current)
        return false;
    return (index == kSimulationMember && m_current == m_simulationCharacter) ||
           (index == kReferenceMember && m_current == m_referenceCharacter);
}

// Null means either an empty slot or an index that names no member.
CharacterData* CharacterEditContext::getCharacter(int index) const
{
    if (index == kSimulationMember)
        return m_simulationCharacter;
    if (index == kReferenceMember)
        return m_referenceCharacter;
    return nullptr;
}

bool CharacterEditContext::beginSingleEditing(CharacterData* character)
{
    // A refused character also ends whatever editing was under way, so after false the kind is
    // NONE.
    if (!character || character->isEnvironment()) {
        clear();
        return false;
    }
    m_kind = SINGLE;
    m_current = character;
    // applyEditingState looks at both slots whatever the kind, so members left from a pair would
    // be frozen during single editing.
    m_simulationCharacter = nullptr;
    m_referenceCharacter = nullptr;
    applyEditingState();
    showBanner();
    return true;
}

bool CharacterEditContext::beginPairEditing()
{
    m_kind = PAIR;
    m_current = nullptr;
    // Emptied before the search, which fills only the slots it finds a character for; an old
    // member would otherwise count as found.
    m_simulationCharacter = nullptr;
    m_referenceCharacter = nullptr;
    if (!findCharacterPair()) {
        clear();
        return false;
    }
    // A pair may consist of one member, so each slot is tested before use.
    for (CharacterData* member : {m_simulationCharacter, m_referenceCharacter}) {
        if (member)
            member->getRigManager().initRigTypes();
    }
    if (m_simulationCharacter)
        m_simulationCharacter->setDisplayName(kSimulationDisplayName);
    if (m_referenceCharacter)
        m_referenceCharacter->setDisplayName(kReferenceDisplayName);
    // The simulation member is current at the start; the reference is chosen only when it stands
    // alone.
    m_current = m_simulationCharacter ? m_simulationCharacter : m_referenceCharacter;
    // Needs m_current to be set, and comes before the World is rebuilt so that the rebuild sees
    // the new levels and freezing.
    applyEditingState();
    refreshWorld();
    showBanner();
    return true;
}

bool CharacterEditContext::findCharacterPair()
{
    const World::Characters* listed = worldCharacters();
    if (!listed)
        return false;
    const World::Characters& list = *listed;
    // Entry 0 is the environment, so a size of 2 means one character and 3 means two. Other sizes
    // give no pair.
    if (list.size() == 2) {
        CharacterData* only = list[1];
        // A lone user character takes the simulation slot, a prop or reference the other one. A
        // character of another type fills neither, and the search fails.
        if (only->isUserCharacter())
            m_simulationCharacter = only;
        else if (only->getTypeName() == CharacterData::kPropTypeName ||
                 only->getTypeName() == CharacterData::kReferenceTypeName)
            m_referenceCharacter = only;
        return m_simulationCharacter || m_referenceCharacter;
    }
    if (list.size() != 3)
        return false;
    CharacterData* first = list[1];
    CharacterData* second = list[2];
    // The user character becomes the simulation member and the other is made the reference. If
    // both are user characters, the second branch applies: the first becomes the reference and the
    // second the simulation member. If neither is, both slots stay empty.
    if (first->isUserCharacter() && !second->isUserCharacter()) {
        m_simulationCharacter = first;
        m_referenceCharacter = second;
        second->makeReferenceCharacter();
    } else if (second->isUserCharacter()) {
        first->makeReferenceCharacter();
        m_referenceCharacter = first;
        m_simulationCharacter = second;
    }
    return m_simulationCharacter && m_referenceCharacter;
}

void CharacterEditContext::selectPairMember(int index)
{
    if (m_kind != PAIR)
        return;
    // An index without a member keeps the current character, but the state, banner and World are
    // refreshed all the same.
    if (CharacterData* member = getCharacter(index))
        m_current = member;
    applyEditingState();
    showBanner();
    refreshWorld();
}

void CharacterEditContext::clear()
{
    m_kind = NONE;
    m_current = nullptr;
    m_simulationCharacter = nullptr;
    m_referenceCharacter = nullptr;
    // With the kind already NONE, this unfreezes the characters and gives them back full physics.
    applyEditingState();
    showBanner();
}

void CharacterEditContext::setName(const std::string& name)
{
    m_name = name;
    showBanner();
    // The joint matches are dropped with the old name and stay gone until synchronise runs again.
    clearCorrespondences();
}

void CharacterEditContext::characterRemoved(CharacterData* character)
{
    if (!character || m_kind == NONE)
        return;
    if (m_kind == PAIR && (character == m_simulationCharacter || character == m_referenceCharacter)) {
        // The character is about to be deleted: neither its joints nor the
        // member may stay behind, and the other member, when there is one,
        // becomes current.
        clearCorrespondences();
        // Worked out before the slot is emptied, because afterwards the character would match
        // neither slot.
        const int other = character == m_simulationCharacter ? kReferenceMember : kSimulationMember;
        (character == m_simulationCharacter ? m_simulationCharacter : m_referenceCharacter) = nullptr;
        // If the other member was current it simply stays so, and the state and banner are left
        // alone.
        if (m_current != character)
            return;
        m_current = nullptr;
        if (getCharacter(other))
            selectPairMember(other);
        else
            clear();
        return;
    }
    if (character == m_current)
        clear();
}

void CharacterEditContext::synchronise()
{
    // Done before the check, so old links go even when there is no complete pair to match.
    clearCorrespondences();
    if (m_kind != PAIR || !m_simulationCharacter || !m_referenceCharacter)
        return;
    collectJointPositions(m_simulationCharacter->getRoot(), m_simulationPositions);
    collectJointPositions(m_referenceCharacter->getRoot(), m_referencePositions);
    matchCoincidentJoints();
}

void CharacterEditContext::clearCorrespondences()
{
    // The match lists are the record of which joints were linked, so the partners are reset before
    // the lists are emptied. The joints must still exist at this point.
    for (const Joints* matches : {&m_simulationMatches, &m_referenceMatches}) {
        for (StoredJoint* joint : *matches)
            joint->setMirrorPartner(nullptr);
    }
    m_simulationPositions.clear();
    m_referencePositions.clear();
    m_simulationMatches.clear();
    m_referenceMatches.clear();
}

void CharacterEditContext::collectJointPositions(StoredJoint* joint, JointPositions& positions)
{
    // A virtual muscle and everything below it never lies on a joint.
    if (!joint || joint->getIsVirtualMuscle())
        return;
    const QX::Matrix4& world = joint->getWorldTM(FrameBufferPositions::getViewed());
    // The position is row 3 of the world matrix. The last component is 1 for every joint, so x, y
    // and z decide whether two coincide.
    positions.emplace(joint, QX::Vector4(world(3, 0), world(3, 1), world(3, 2), 1.0f));
    for (int i = 0; i < joint->getNumChildJoints(); ++i)
        collectJointPositions(joint->getChildJoint(i), positions);
}

void CharacterEditContext::matchCoincidentJoints()
{
    for (const auto& [simulationJoint, a] : m_simulationPositions) {
        for (const auto& [referenceJoint, b] : m_referencePositions) {
            if (!coincide(a, b))
                continue;
            simulationJoint->setMirrorPartner(referenceJoint);
            referenceJoint->setMirrorPartner(simulationJoint);
            // Remembered so that clearCorrespondences can undo the two links set above.
            m_simulationMatches.push_back(simulationJoint);
            m_referenceMatches.push_back(referenceJoint);
            // A simulation joint gets at most one partner, the first one within tolerance in the
            // order of the reference map.
            break;
        }
    }
}

void CharacterEditContext::showBanner()
{
    World* world = World::getInstance();
    if (!world)
        return;
    RendererHandle& renderer = world->getRenderer();
    std::string text;
    if (m_kind == PAIR) {
        if (m_current && m_current == m_simulationCharacter)
            text = kSimulationBanner;
        else if (m_current && m_current == m_referenceCharacter)
            text = kReferenceBanner;
        // In a pair the name follows the member's banner, or stands alone while no member is
        // current.
        text += m_name.empty() ? std::string(kUntitledName) : m_name;
    } else if (m_kind == SINGLE && m_current) {
        text = kEditingBanner + m_current->getDisplayName();
    }
    // With nothing being edited the text is empty, which wipes the previous message.
    renderer.setMessage(text);
    renderer.setCharacterEditView(m_kind == PAIR);
    renderer.requestRedraw();
}

void CharacterEditContext::applyEditingState()
{
    // Every character but the environment first returns to a common state, so nothing lingers from
    // the previous choice; the current one and the pair are then set apart from it.
    for (const auto& [name, character] : m_characters) {
        if (!character || character->isEnvironment())
            continue;
        character->setEditTarget(false);
        character->setFrozen(false);
        character->setStoredPhysicsLevel(m_kind == NONE ? kFullPhysicsLevel : kNoPhysicsLevel);
    }
    if (m_kind == NONE)
        return;
    if (isActive()) {
        m_current->setEditTarget(true);
        m_current->setStoredPhysicsLevel(kPosingLevel);
    }
    // In a pair the member that is not current is frozen: with the simulation current, its slot
    // gets false and the reference slot true.
    if (m_simulationCharacter)
        m_simulationCharacter->setFrozen(!isActiveCharacter(kSimulationMember));
    if (m_referenceCharacter)
        m_referenceCharacter->setFrozen(!isActiveCharacter(kReferenceMember));
}

void CharacterEditContext::refreshWorld()
{
    World* world = World::getInstance();
    if (!world)
        return;
    // Headless there is no renderer to hold off; the World is rebuilt all
    // the same.
    RendererLock lock(world->getRenderer().renderer);
    // The lock is held to the end of the function and so covers the whole rebuild.
    world->rebuildSimulation();
}

} // namespace QXData
