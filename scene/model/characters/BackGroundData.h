#pragma once

#include "scene/model/characters/CharacterData.h"

namespace QXData {

// The environment of a scene: the static world that characters collide
// with, a character of its own whose name, display name and type name never
// change, and whose body part "background" hangs on its root joint and
// always exists once body parts have been read.
class BackGroundData : public CharacterData {
public:
    static constexpr const char* kBackgroundName = "background";
    // The collision model of "background" that Use Default Ground adds and
    // takes away: the ground of the project's default environment.
    static constexpr const char* kDefaultGroundName = "background01";
    // The renderable-type bits of the environment node.
    static constexpr int kEnvironmentRenderableType = 2048;

    BackGroundData();

    bool isEnvironment() const override { return true; }
    // Whether "background" holds the default ground.
    bool holdsDefaultGround() const;
    // Adds the other environment's collision models of "background", its
    // other body parts under names free here, and the joints below its root
    // joint, which follow the body parts' new names. Steps that need a
    // "background" body part on either side are skipped without one.
    void mergeFrom(CharacterData& other) override;
    // The character's reading, then the "background" body part when the
    // element had none.
    void loadMetaBodies(AdvXMLParser::Element& element) override;
    // The environment keeps its identity: whatever is passed, the name stays
    // "background" and the display name "Environment".
    void setName(const std::string& name) override;
    void setDisplayName(const std::string& name) override;
    int getRenderableType() override { return kEnvironmentRenderableType; }

protected:
    // The element's names give way to the fixed ones.
    void nodePartRead() override;
};

} // namespace QXData
