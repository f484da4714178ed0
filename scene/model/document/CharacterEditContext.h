#pragma once

#include "base/math/Vector4.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QXData {

class CharacterData;
class StoredJoint;

// The character-editing context of a scene: whether the user edits one
// character of an ordinary scene (single editing) or the pair of a
// character-editing document (a simulation and a reference character, one
// current and the other frozen), and what follows from that for the scene:
// the edited and frozen flags, every character's physics level, the banner
// over the viewports and the renderer's character-editing view. In pair
// editing it also finds the joints of the two characters that lie on top of
// each other. The scene document makes it over its character map and
// destroys it; the edit modes drive it. User-interface thread only.
class CharacterEditContext {
public:
    using Characters = std::map<std::string, std::unique_ptr<CharacterData>>;
    using Joints = std::vector<StoredJoint*>;
    using JointPositions = std::map<StoredJoint*, QX::Vector4>;

    enum Kind { NONE = 0, PAIR = 1, SINGLE = 2 };
    // Pair members.
    static constexpr int kSimulationMember = 0;
    static constexpr int kReferenceMember = 1;

    static constexpr const char* kEditingBanner = "Editing Character - ";
    static constexpr const char* kSimulationBanner = "Simulation Character - ";
    static constexpr const char* kReferenceBanner = "Reference Character - ";
    static constexpr const char* kUntitledName = "Untitled";
    static constexpr const char* kSimulationDisplayName = "Simulation Character";
    static constexpr const char* kReferenceDisplayName = "Reference Character";
    // Joints closer than this in every coordinate coincide.
    static constexpr float kCoincidenceTolerance = 0.001f;
    // Physics levels written while editing and after it.
    static constexpr int kNoPhysicsLevel = 0;
    static constexpr int kPosingLevel = 1;
    static constexpr int kFullPhysicsLevel = 6;

    explicit CharacterEditContext(Characters& characters) : m_characters(characters) {}
    CharacterEditContext(const CharacterEditContext&) = delete;
    CharacterEditContext& operator=(const CharacterEditContext&) = delete;

    Kind getKind() const { return m_kind; }
    const Characters& getCharacters() const { return m_characters; }
    const std::string& getName() const { return m_name; }

    bool isInactive() const { return m_kind == NONE; }
    bool isActive() const { return m_kind != NONE && m_current; }
    bool isEditingPair() const { return m_kind == PAIR && m_current; }
    bool isEditingSingle() const { return m_kind == SINGLE && m_current; }
    bool isEditedCharacter(const CharacterData* character) const { return m_kind != NONE && m_current == character; }
    // Whether the pair member of that index is the current character.
    bool isActiveCharacter(int index) const;
    // The pair member of that index; null for any other index.
    CharacterData* getCharacter(int index) const;
    CharacterData* getCurrent() const { return m_current; }

    // Edits the character alone; the environment or none clears instead and
    // answers false.
    bool beginSingleEditing(CharacterData* character);
    // Edits the pair of the World's characters; a scene that holds no pair
    // clears instead and answers false.
    bool beginPairEditing();
    // In pair editing, makes the member of that index current when it is
    // set, then applies the state, shows the banner and rebuilds the World
    // even when nothing changed.
    void selectPairMember(int index);
    void clear();
    // The document name of the pair banner; the matches go.
    void setName(const std::string& name);
    // The World is about to remove the character from the scene.
    void characterRemoved(CharacterData* character);
    // Matches the coincident joints of the pair at the visible frame.
    void synchronise();

    void showBanner();
    void applyEditingState();
    void refreshWorld();

    const Joints& getSimulationMatches() const { return m_simulationMatches; }
    const Joints& getReferenceMatches() const { return m_referenceMatches; }

private:
    bool findCharacterPair();
    void clearCorrespondences();
    void collectJointPositions(StoredJoint* joint, JointPositions& positions);
    void matchCoincidentJoints();

    Characters& m_characters;
    Kind m_kind = NONE;
    CharacterData* m_current = nullptr;
    CharacterData* m_simulationCharacter = nullptr;
    CharacterData* m_referenceCharacter = nullptr;
    std::string m_name;
    Joints m_simulationMatches;
    Joints m_referenceMatches;
    JointPositions m_simulationPositions;
    JointPositions m_referencePositions;
};

} // namespace QXData
