#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/SearchableMap.h"
#include "base/math/Matrix4.h"

#include <string>

class NodeRename;

namespace QXData {

// A stored pose of one character: a transform per joint and per body part
// by name, the transform of the character as a whole, the character's name
// and the frame the joint transforms are meant in. Saved as a "Pose" element,
// nested in a scene file or as the root of a pose file.
class PoseData : public LoadableFromXML {
public:
    using MatrixMap = SearchableMap<QX::Matrix4, GetNameFromAttribute<QX::Matrix4>>;

    PoseData() = default;
    PoseData(const PoseData& other) = default;
    PoseData& operator=(const PoseData& other);
    ~PoseData() override = default;

    // Empties both maps and the name and makes the character transform the
    // identity; the reference frame stays.
    void clear();

    // Stores a transform under a free name; a taken name throws
    // DuplicateNameException (kind "Matrix4").
    void addMetaBody(const std::string& name, const QX::Matrix4& matrix);
    void addRelationship(const std::string& name, const QX::Matrix4& matrix);

    // The entry of the renamed body part (or joint) is kept under its new
    // name; false when there is none, or the new name has one already.
    bool followRename(const NodeRename& rename);
    std::string getElementName() const override;
    // Replaces the pose by the element's contents. A name met twice in one
    // list throws DuplicateNameException, keeping the entries read before it.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    MatrixMap metaBodies;
    MatrixMap relationships;
    QX::Matrix4 characterTM;
    std::string characterName;
    // 0 World, 1 Character, 2 Parent (3 is taken as Parent).
    int refFrame = 0;
};

} // namespace QXData
