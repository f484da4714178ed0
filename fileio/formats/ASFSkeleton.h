#pragma once

#include "base/math/Vector3.h"
#include "physics/joints/JointLimit.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ASFData {

class Bone;

// What roots and bones share: an id, a name, the bones below in hierarchy
// order (not owned: the skeleton owns every node) and the extra lines kept
// word by word.
class Node {
public:
    // An id not given by the file or not yet numbered.
    static constexpr int kNoId = -1;

    Node() = default;
    Node(const Node&) = default;
    Node& operator=(const Node&) = default;
    virtual ~Node() = default;

    // Whether the node moves: a root always does, a bone when its "dof"
    // line names at least one degree.
    virtual bool hasDegreesOfFreedom() const = 0;
    // A bone that neither turns nor has bones below.
    virtual bool isBareLeaf() const = 0;

    int m_id = kNoId;
    std::string m_name;
    std::vector<Bone*> m_children;
    std::vector<std::vector<std::string>> m_extraAttr;
    std::vector<std::vector<std::string>> m_extraConst;
};

class Root : public Node {
public:
    static constexpr const char* kDefaultName = "root";

    Root() { m_name = kDefaultName; }

    bool hasDegreesOfFreedom() const override { return true; }
    bool isBareLeaf() const override { return false; }

    // The channel words of the "order" line, as written.
    std::string m_order;
    // The Euler order of the orientation, such as XYZ.
    std::string m_axis;
    QX::Vector3 m_position;
    QX::Vector3 m_orientation;
};

class Bone : public Node {
public:
    // A bone turns and slides along at most this many degrees, each with
    // its pair of limits.
    static constexpr int kMaxDegrees = 7;
    static constexpr int kLimitCount = 2 * kMaxDegrees;
    // The places of m_dofFlags.
    static constexpr int kRotatesX = 0;
    static constexpr int kRotatesY = 1;
    static constexpr int kRotatesZ = 2;
    static constexpr int kStretches = 3;
    // What "bodymass" and "cofmass" hold when the file gives none.
    static constexpr float kNoMass = -1.0f;

    Bone() = default;

    bool hasDegreesOfFreedom() const override { return m_dofCount >= 1; }
    bool isBareLeaf() const override { return m_rotationDofCount == 0 && m_children.empty(); }
    // Exactly one rotation, about the axis (kRotatesX..kRotatesZ).
    bool rotatesOnlyAbout(int axis) const { return m_rotationDofCount == 1 && m_dofFlags[static_cast<std::size_t>(axis)]; }

    QX::Vector3 m_direction{1.0f, 0.0f, 0.0f};
    float m_length = 1.0f;
    QX::Vector3 m_axis;
    std::string m_axisOrder;
    // Lower then upper limit of each degree in "dof" order.
    std::array<QXData::JointLimit, kLimitCount> m_limits;
    int m_dofCount = 0;
    int m_rotationDofCount = 0;
    std::array<bool, 4> m_dofFlags{};
    std::string m_dof;
    float m_bodyMass = kNoMass;
    float m_cofMass = kNoMass;
};

// The content of one Acclaim skeleton (.asf) file, or of a character about
// to be written as one. It owns its roots and bones; a copy is deep, its
// hierarchy pointing at its own nodes.
class Skeleton {
public:
    // The version a record holds before a file is read.
    static constexpr float kDefaultVersion = 1.1f;
    // From this version on a file may hold several roots and names its
    // units by words.
    static constexpr float kWordUnitsVersion = 2.0f;
    // Mass units, numbered as IOOptions::massUnit.
    static constexpr int kMassKilograms = 0;
    static constexpr int kMassGrams = 1;

    Skeleton() = default;
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton& other);
    Skeleton(Skeleton&&) = default;
    Skeleton& operator=(Skeleton&&) = default;
    ~Skeleton() = default;

    // Every node deleted, every field back to its first value.
    void reset();

    float getVersion() const { return m_version; }
    void setVersion(float version) { m_version = version; }
    bool hasWordUnits() const { return m_version >= kWordUnitsVersion; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getDocumentation() const { return m_documentation; }
    void setDocumentation(const std::string& text) { m_documentation = text; }
    void appendDocumentation(const std::string& text) { m_documentation += text; }

    const std::vector<std::unique_ptr<Root>>& getRoots() const { return m_roots; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return m_bones; }
    Root& addRoot();
    Bone& addBone();
    // By exact name; null when there is none.
    Root* findRoot(const std::string& name) const;
    Bone* findBone(const std::string& name) const;
    // The node and the bones below it, each before its children, children
    // in order; a bone met a second time is not walked again.
    std::vector<const Node*> preOrder(const Node& top) const;
    // Ids for writing: from version 2.0 on the roots 1, 2, ... and then the
    // bones below each root in turn, in pre-order; before 2.0 only those
    // bones, from 1.
    void numberNodes();

    float m_massScale = 1.0f;
    float m_angleScale = 1.0f;
    float m_lengthScale = 1.0f;
    // Numbered as IOOptions::angleUnit, distanceUnit and massUnit.
    int m_angleUnit = 0;
    int m_lengthUnit = 0;
    int m_massUnit = 0;
    std::vector<std::string> m_skin;
    // A whole file was read, or a character was put in for writing.
    bool m_hasData = false;

private:
    float m_version = kDefaultVersion;
    std::string m_documentation;
    std::string m_name;
    std::vector<std::unique_ptr<Bone>> m_bones;
    std::vector<std::unique_ptr<Root>> m_roots;
};

} // namespace ASFData
