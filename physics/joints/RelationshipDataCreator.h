#pragma once

#include "scene/nodes/bodies/StoredJointCreator.h"

namespace QXData {

// The scene's way to the joint kinds: makes stored joints through the joint
// factory. Installed by registerJointClasses.
class RelationshipDataCreator : public StoredJointCreator {
public:
    std::unique_ptr<StoredJoint> create(const std::string& kindName) override;
    // The parent joint, when given, must be a joint of this library.
    std::unique_ptr<StoredJoint> createFromElement(AdvXMLParser::Element& element, CharacterData* character,
                                                   StoredJoint* parentJoint) override;
};

} // namespace QXData
