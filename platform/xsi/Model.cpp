/*
 * Gives a model template its meaning by searching its direct children for the transform, base
 * pose, visibility, primitive and nested models. Nothing is cached: each query walks the children
 * again, so edits made through one handle show in the others. The primitive decides what the model
 * is, and the IK handles build on that. New models of each kind go through addChildModel(), which
 * lays out the children the queries look for.
 */
#include "platform/xsi/Model.h"

#include "platform/xsi/IKJoint.h"
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Template.h"
#include "platform/xsi/detail/CurveKinds.h"
#include "platform/xsi/detail/Document.h"
#include "platform/xsi/detail/Layouts.h"

#include <array>
#include <utility>

namespace platform::xsi {

using namespace detail;

namespace {

// These types come back as their own kind; the ones in the list below all come back as Other.
constexpr std::array<std::pair<std::string_view, PrimitiveType>, 5> kModelledPrimitives{{
    {kNullType, PrimitiveType::Null},
    {kLaterNullType, PrimitiveType::LaterNull},
    {kIKRootType, PrimitiveType::IKRoot},
    {kIKJointType, PrimitiveType::IKJoint},
    {kIKEffectorType, PrimitiveType::IKEffector},
}};

// Primitives kept as read: what a model is when it is not a null or part of
// an IK chain.
constexpr std::array<std::string_view, 9> kOtherPrimitives{
    "SI_Mesh", "XSI_Mesh", "SI_Patch", "SI_Camera", "SI_Light", "SI_NurbsSurface", "SI_NurbsCurve",
    "SI_Surface", "SI_Instance"};

// None means the template is no primitive at all, which is how primitive() passes over transforms,
// visibility, curves and nested models.
PrimitiveType primitiveTypeOf(const Template& node)
{
    for (const auto& [type, kind] : kModelledPrimitives)
        if (node.type() == type)
            return kind;
    for (std::string_view type : kOtherPrimitives)
        if (node.type() == type)
            return PrimitiveType::Other;
    return PrimitiveType::None;
}

int depthOf(const Template& node)
{
    // Starts at -1 so that the template holding the whole file is not counted: a model directly
    // below it has depth 0.
    int level = -1;
    for (const Template* up = node.parent(); up; up = up->parent())
        ++level;
    return level;
}

std::string prefixed(std::string_view prefix, std::string_view name)
{
    return std::string(prefix) + std::string(name);
}

} // namespace

std::string Model::name() const
{
    std::string result = m_node->name();
    // A name without the prefix is returned whole.
    if (result.starts_with(kModelPrefix))
        result.erase(0, kModelPrefix.size());
    return result;
}

void Model::setName(std::string_view name)
{
    // An empty name removes the model's prefix too, while its transform and base pose below keep
    // their bare prefixes.
    m_node->setName(name.empty() ? std::string() : prefixed(kModelPrefix, name));
    for (std::size_t i = 0; i < m_node->childCount(); ++i) {
        Template& child = m_node->child(i);
        if (child.type() == kTransformType) {
            // The old name is the only thing that tells a base pose from the transform, so its
            // prefix must survive the renaming.
            child.setName(prefixed(child.name().starts_with(kBasePosePrefix) ? kBasePosePrefix : kTransformPrefix,
                                   name));
        } else if (child.type() == kFCurveType) {
            const std::string kind(child.parameter(kCurveKindAt).text);
            // Curves that drive something other than the transform keep their name and their model
            // reference.
            if (!isTransformKind(kind))
                continue;
            // A model named Arm gets curves named "Arm-" plus the kind, and kCurveModelAt repeats
            // the plain model name without a prefix.
            child.setName(name.empty() ? std::string() : std::string(name) + "-" + kind);
            child.setText(kCurveModelAt, name);
        }
    }
}

int Model::childCount() const
{
    return static_cast<int>(children().size());
}

std::vector<Model> Model::children() const
{
    std::vector<Model> result;
    for (std::size_t i = 0; i < m_node->childCount(); ++i)
        if (m_node->child(i).type() == kModelType)
            result.emplace_back(&m_node->child(i));
    return result;
}

Model Model::parent() const
{
    Template* up = m_node->parent();
    // The parent of a model at the top of the file is not a model template, so it gives an invalid
    // handle.
    return up && up->type() == kModelType ? Model(up) : Model();
}

PrimitiveType Model::primitiveType() const
{
    const Template* node = primitive();
    return node ? primitiveTypeOf(*node) : PrimitiveType::None;
}

Template* Model::primitive() const
{
    // The first child of a known primitive type wins, whatever its position among the other
    // children.
    for (std::size_t i = 0; i < m_node->childCount(); ++i)
        if (primitiveTypeOf(m_node->child(i)) != PrimitiveType::None)
            return &m_node->child(i);
    return nullptr;
}

Transform Model::transform() const
{
    for (std::size_t i = 0; i < m_node->childCount(); ++i) {
        Template& child = m_node->child(i);
        // Both poses share one template type; a transform without either prefix still counts as
        // the current one.
        if (child.type() == kTransformType && !child.name().starts_with(kBasePosePrefix))
            return Transform(&child);
    }
    return Transform();
}

Transform Model::basePose() const
{
    return Transform(m_node->findChild(kTransformType, kBasePosePrefix));
}

Transform Model::createBasePose()
{
    if (Transform existing = basePose())
        return existing;
    // Right after the transform, where the base pose is looked for by eye.
    std::size_t position = 0;
    // With the transform at index 0 the base pose goes to index 1; without a transform it becomes
    // the first child.
    if (Transform current = transform())
        position = m_node->indexOf(*current.node()) + 1;
    Template& pose = m_node->insertChild(position, kTransformType);
    pose.setName(prefixed(kBasePosePrefix, name()));
    appendIdentityTransform(pose);
    return Transform(&pose);
}

Visibility Model::visibility() const
{
    return Visibility(m_node->findChild(kVisibilityType));
}

Model Model::addNull()
{
    return addChildModel(kNullType);
}

// Builds the chain from the root down, each joint inside the one before. If this model has depth
// d, a chain of 3 joints puts its root at d + 1, the third joint at d + 4 and that joint's
// primitive at d + 5. The limit is checked before anything is added, so a refused chain leaves the
// scene unchanged.
Model Model::addIKChain(int jointCount)
{
    // The deepest template made is the last joint's primitive.
    if (jointCount < 0 || depthOf(*m_node) + 2 + jointCount >= kMaxNesting)
        return Model();
    Model root = addChildModel(kIKRootType);
    Model last = root;
    for (int i = 0; i < jointCount; ++i)
        last = last.addChildModel(kIKJointType);
    // Added to the root, not to the last joint, because IKRoot::effector() looks only at the
    // root's own children.
    root.addChildModel(kIKEffectorType);
    return root;
}

IKRoot Model::ikRoot() const
{
    return primitiveType() == PrimitiveType::IKRoot ? IKRoot(*this) : IKRoot();
}

IKJoint Model::ikJoint() const
{
    return IKJoint(*this);
}

IKRoot Model::chainRoot() const
{
    const PrimitiveType type = primitiveType();
    if (type != PrimitiveType::IKJoint && type != PrimitiveType::IKEffector)
        return IKRoot();
    // Climbs to the nearest IK root: one step for an effector, three for the third joint. Models
    // of other kinds on the way are passed over.
    for (Model up = parent(); up; up = up.parent())
        if (up.primitiveType() == PrimitiveType::IKRoot)
            return IKRoot(up);
    return IKRoot();
}

// The model stays unnamed and its transform gets only the bare prefix; setName() completes both
// later.
Model Model::addChildModel(std::string_view primitiveType)
{
    Template& model = m_node->appendChild(kModelType);
    Template& transform = model.appendChild(kTransformType);
    transform.setName(kTransformPrefix);
    appendIdentityTransform(transform);
    model.appendChild(kVisibilityType).appendInteger(1);
    Template& primitive = model.appendChild(primitiveType);
    // IKJoint reads these parameters by index and expects them to exist, so their order must match
    // the layout.
    if (primitiveType == kIKJointType) {
        primitive.appendFloat(0.0f); // length
        primitive.appendInteger(0);  // solver type
    }
    return Model(&model);
}

} // namespace platform::xsi
