#pragma once

#include <memory>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;
class StoredJoint;

// Makes the stored joints of characters. The joint library installs its
// creator when it registers its classes; until then there is none, and the
// scene cannot make joints.
class StoredJointCreator {
public:
    virtual ~StoredJointCreator() = default;

    // An empty joint of the kind ("Hinge", "Root", "Null", ...); an unknown
    // kind throws.
    virtual std::unique_ptr<StoredJoint> create(const std::string& kindName) = 0;
    // A joint of the kind named by the element's tag, with its character
    // and parent joint set, read from the element; an unknown tag throws.
    virtual std::unique_ptr<StoredJoint> createFromElement(AdvXMLParser::Element& element, CharacterData* character,
                                                           StoredJoint* parentJoint) = 0;

    // The installed creator, or null while no joint library is installed.
    static StoredJointCreator* getInstance();
    static void setInstance(StoredJointCreator* creator);
};

} // namespace QXData
