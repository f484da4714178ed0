/*
 * Imports and exports dotXSI scenes. A scan turns the models into a node tree, the character
 * import turns them into joints, and the motion import samples their curves into the frame buffer
 * frame by frame. These steps share m_xsiScene, which a read fills and which is handed to
 * m_keptScene for the next step or dropped when the step ends. The export starts from a new scene
 * or a template, writes the header, creates models if there is no template, fills the keys and
 * only then writes the file. Joints and models are matched by name throughout.
 */
#include "fileio/formats/XSIIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix3.h"
#include "base/math/NearlyEqual.h"
#include "fileio/IOVocabulary.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "platform/xsi/IKJoint.h"
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Scene.h"
#include "platform/xsi/Template.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace xsi = platform::xsi;

namespace {

constexpr xsi::CurveType kXsiPositionCurves[] = {xsi::CurveType::PositionX, xsi::CurveType::PositionY, xsi::CurveType::PositionZ};
constexpr xsi::CurveType kXsiRotationCurves[] = {xsi::CurveType::RotationX, xsi::CurveType::RotationY, xsi::CurveType::RotationZ};

// The place (0-2) of a curve's channel in its triple, or -1.
int xsiAxisOf(xsi::CurveType type, const xsi::CurveType (&family)[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (family[axis] == type)
            return axis;
    return -1;
}

QX::Vector3 xsiVector(const xsi::Float3& value)
{
    return QX::Vector3(value.x, value.y, value.z);
}

xsi::Float3 xsiFloat3(const QX::Vector3& value)
{
    return xsi::Float3{value[0], value[1], value[2]};
}

// The translation sits in the matrix's last row, so xsiSetTranslation must write the same row; it
// leaves the rotation block alone and sets the corner element to 1.
QX::Vector3 xsiTranslationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

void xsiSetTranslation(QX::Matrix4& m, const QX::Vector3& t)
{
    for (int axis = 0; axis < 3; ++axis)
        m(3, axis) = t[axis];
    m(3, 3) = 1.0f;
}

// Used in both directions: handleRoot multiplies by its inverse when a Z-up file is read, and
// writeKey applies it to root joints when the export is not Y-up. Changing the angle for one
// direction alone would stop root motion from surviving an export and import.
QX::Matrix4 xsiUpAxisTurn()
{
    QX::Matrix4 turn;
    turn.setRotationAboutX(QXFileIO::kUpAxisTurn);
    return turn;
}

bool xsiIsIKElement(const xsi::Model& model)
{
    const xsi::PrimitiveType type = model.primitiveType();
    return type == xsi::PrimitiveType::IKEffector || type == xsi::PrimitiveType::IKJoint || type == xsi::PrimitiveType::IKRoot;
}

// Decides which plain children get a node or joint of their own. A model that fails this test is
// passed through: its children attach to the nearest ancestor that has one. IK joints and
// effectors are absent because the chain walk creates them.
bool xsiIsBoneLike(const xsi::Model& model)
{
    const xsi::PrimitiveType type = model.primitiveType();
    return type == xsi::PrimitiveType::Null || type == xsi::PrimitiveType::LaterNull || type == xsi::PrimitiveType::IKRoot;
}

// Reached through the parent's chain, never as a plain child.
bool xsiIsIKLink(const xsi::Model& parent, const xsi::Model& child)
{
    const xsi::PrimitiveType type = child.primitiveType();
    return xsiIsIKElement(parent) && (type == xsi::PrimitiveType::IKJoint || type == xsi::PrimitiveType::IKEffector);
}

bool xsiIsNearlyOne(float value)
{
    return isNearlyZero(value - 1.0f, XSIIO::kScaleTolerance);
}

bool xsiDiffersFromOne(const xsi::Float3& scale)
{
    return !xsiIsNearlyOne(scale.x) || !xsiIsNearlyOne(scale.y) || !xsiIsNearlyOne(scale.z);
}

int xsiIKTypeOf(const QXData::StoredJoint* joint)
{
    const auto* relationship = dynamic_cast<const QXData::RelationshipData*>(joint);
    return relationship ? relationship->getJointIKType() : XSIIO::kNoIK;
}

bool xsiIsChainMember(int type)
{
    return type == XSIIO::kIKJoint || type == XSIIO::kIKEffector;
}

// The export's units with degrees in place of revolutions: files in
// revolutions are written in degrees and say so.
const IOOptions& xsiDegreeOptions()
{
    static const IOOptions degrees = [] {
        IOOptions options;
        options.angleUnit = IOOptions::kAngleDegrees;
        return options;
    }();
    return degrees;
}

// The dotXSI templates a model may hold, of those named "SI_": one of
// another name there is a type word damaged into a word dotXSI does not
// know, and what it holds would be passed over.
constexpr std::string_view kXsiModelTemplates[] = {
    "SI_Model",        "SI_Transform",   "SI_Visibility", "SI_GlobalMaterial", "SI_FCurve",     "SI_Envelope",
    "SI_Null",         "SI_Mesh",        "SI_Patch",      "SI_Camera",         "SI_Light",      "SI_NurbsSurface",
    "SI_NurbsCurve",   "SI_Surface",     "SI_Instance",   "SI_IK_Root",        "SI_IK_Joint",   "SI_IK_Effector",
    "SI_Constraint",   "SI_ShapeAnimation", "SI_UserDataList", "SI_CurveList", "SI_Material"};

// The warnings of the model and the models under it: each "SI_" template
// among a model's own that dotXSI does not know there.
void xsiWarnUnknownTemplates(const xsi::Model& model, const std::string& fileName, std::vector<ImportWarning>& out)
{
    const xsi::Template* node = model.node();
    if (!node)
        return;
    for (std::size_t i = 0; i < node->childCount(); ++i) {
        const xsi::Template& child = node->child(i);
        const std::string& type = child.type();
        // For example, a child of type "SI_Transfrm" is reported, "SI_Transform" is in the table
        // and passes, and a type without the "SI_" prefix is passed over without a warning.
        if (!type.starts_with("SI_") ||
            std::find(std::begin(kXsiModelTemplates), std::end(kXsiModelTemplates), type) !=
                std::end(kXsiModelTemplates))
            continue;
        out.push_back({fileName, child.line(),
                       "the model \"" + model.name() + "\" holds a template \"" + type +
                           "\" that dotXSI does not know there: what it holds is not read."});
    }
    for (const xsi::Model& child : model.children())
        xsiWarnUnknownTemplates(child, fileName, out);
}

// The open file of one import or template export: read whole or refused
// with the layer's text before anything else changes, and closed on every
// way out.
class XsiFileSession {
public:
    XsiFileSession(xsi::Scene& scene, const std::string& fileName) : m_scene(scene)
    {
        if (m_scene.open(fileName) != xsi::Status::Ok)
            throw IOException(m_scene.lastError().text());
        m_open = true;
        if (m_scene.read() != xsi::Status::Ok) {
            // The destructor does not run when a constructor throws, so the failed read closes the
            // scene itself. The error text is copied first, so it does not depend on what close()
            // does to the scene's last error.
            const std::string text = m_scene.lastError().text();
            close();
            throw IOException(text);
        }
    }
    ~XsiFileSession() { close(); }
    XsiFileSession(const XsiFileSession&) = delete;
    XsiFileSession& operator=(const XsiFileSession&) = delete;

    void close()
    {
        if (m_open) {
            m_open = false;
            m_scene.close();
        }
    }

private:
    xsi::Scene& m_scene;
    bool m_open = false;
};

// The scene of the file, read whole.
std::unique_ptr<xsi::Scene> xsiReadScene(const std::string& fileName)
{
    auto scene = std::make_unique<xsi::Scene>();
    XsiFileSession session(*scene, fileName);
    session.close();
    return scene;
}

// Lets go of the scene of a read or an export as it ends, on every way out;
// a step that keeps it for the next one has handed it over before.
class XsiSceneRelease {
public:
    // Holds a reference to the owner's pointer rather than to the scene, so it acts on whatever
    // the pointer holds at the end of the scope: a scene read later is freed, and one that
    // keepReadScene has moved away leaves null, on which reset does nothing.
    explicit XsiSceneRelease(std::unique_ptr<xsi::Scene>& scene) : m_scene(scene) {}
    ~XsiSceneRelease() { m_scene.reset(); }
    XsiSceneRelease(const XsiSceneRelease&) = delete;
    XsiSceneRelease& operator=(const XsiSceneRelease&) = delete;

private:
    std::unique_ptr<xsi::Scene>& m_scene;
};

} // namespace

XSIIO::XSIIO()
{
    IOOptions& options = getImportOptions();
    options.distanceUnit = IOOptions::kDistanceInches;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.isYUp = true;
    options.scale = 1.0f;
    options.massScale = 1.0f;
    IOOptions exportOptions = options;
    exportOptions.frameRate = kDefaultExportFrameRate;
    exportOptions.useAscii = false;
    exportOptions.exportUnboundedAngles = true;
    setExportOptions(exportOptions);
}

// Copies only the base class part. A scene held by the other object is owned by a unique pointer
// and stays there, so the copy begins without one and has to read the file itself.
XSIIO::XSIIO(const XSIIO& other) : QXFileIO(other) {}

XSIIO::~XSIIO() = default;

void XSIIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void XSIIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

// ------------------------------------------------------------------- names

std::string XSIIO::fullName(const xsi::Model& model)
{
    std::string name = model.name();
    return name.empty() ? std::string(IOVocabulary::kXSIDefaultName) : name;
}

// Keeps what follows the last separator, or the whole name when there is none; a name that ends in
// the separator gives an empty string. Joints are named and looked up by this form, so two models
// whose last parts agree collide on one joint name.
std::string XSIIO::shortName(const std::string& fullName)
{
    const std::size_t dot = fullName.rfind(IOVocabulary::kXSINameSeparator);
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

// -------------------------------------------------------------------- scan

void XSIIO::readUnits()
{
    IOOptions& options = getImportOptions();
    if (xsi::Angle angle = m_xsiScene->angle()) {
        const xsi::AngleType type = angle.angleType();
        if (type == xsi::AngleType::Degrees)
            options.angleUnit = IOOptions::kAngleDegrees;
        else if (type == xsi::AngleType::Radians)
            options.angleUnit = IOOptions::kAngleRadians;
    }
    const xsi::CoordinateSystem axes = m_xsiScene->coordinateSystem();
    // Only an explicit Z axis clears the flag: a scene without a coordinate system, or with
    // another up axis, is read as Y up.
    options.isYUp = !(axes && axes.upAxis() == xsi::UpAxis::Z);
}

void XSIIO::resetNodeTree()
{
    TransformNode& tree = getNodeTree();
    // Takes children from the back until none is left. The name must be cleared as well, because
    // buildNodeTree names a node only while its name is empty and would otherwise keep the
    // previous scan's root name.
    while (!tree.getChildren().empty())
        tree.removeChild(tree.getChildren().back());
    tree.setName(std::string());
}

// Recursively mirrors the models below a node. Chain joints come first, each nested in the one
// before, and the effector goes under the last joint, or directly under the chain root's node when
// the chain has no joints. Other children follow: bone-like ones get a new node, the rest pass
// treeNode on so that their descendants attach to it. buildJointTree walks the models in the same
// way, so the two must change together to keep the tree and the joints alike.
void XSIIO::buildNodeTree(ObjectNode& treeNode, const xsi::Model& model)
{
    if (treeNode.getName().empty())
        treeNode.setName(fullName(model));
    auto addNode = [](ObjectNode& under) -> ObjectNode& {
        auto made = std::make_unique<TransformNode>();
        ObjectNode& added = *made;
        under.addChild(std::move(made));
        return added;
    };
    if (xsi::IKRoot chain = model.ikRoot()) {
        ObjectNode* previous = &treeNode;
        for (const xsi::Model& joint : chain.joints()) {
            previous = &addNode(*previous);
            buildNodeTree(*previous, joint);
        }
        if (const xsi::Model effector = chain.effector())
            buildNodeTree(addNode(*previous), effector);
    }
    for (const xsi::Model& child : model.children()) {
        if (xsiIsIKLink(model, child))
            continue;
        if (xsiIsBoneLike(child))
            buildNodeTree(addNode(treeNode), child);
        else
            buildNodeTree(treeNode, child);
    }
}

void XSIIO::takeReadScene(const std::string& fileName)
{
    m_xsiScene = m_keptScene.take(fileName, [&] { return xsiReadScene(fileName); });
}

// Moves the scene out, so m_xsiScene is null afterwards: this has to be the last use of the scene
// in a step.
void XSIIO::keepReadScene(const std::string& fileName)
{
    m_keptScene.keep(fileName, std::move(m_xsiScene));
}

int XSIIO::scanFile(const std::string& fileName)
{
    XsiSceneRelease release(m_xsiScene);
    takeReadScene(fileName);
    // The old tree is cleared only after the read has succeeded, so a file that fails to open or
    // parse leaves the previous tree in place.
    resetNodeTree();
    reportMessage(IOVocabulary::kXSIImportProgress);
    readUnits();
    if (const xsi::Model root = m_xsiScene->root())
        buildNodeTree(getNodeTree(), root);
    keepReadScene(fileName);
    return kScanDone;
}

// ------------------------------------------------------------------ import

xsi::Model XSIIO::findStartModel() const
{
    // A name that matches no model falls back to the scene root without an error, and an empty or
    // default name goes there directly.
    const std::string& name = getImportOptions().rootNodeName;
    if (!name.empty() && name != IOVocabulary::kXSIDefaultName)
        if (const xsi::Model found = m_xsiScene->findModel(name))
            return found;
    return m_xsiScene->root();
}

// Multiplies the scales that apply to a model's translation. A model that is no IK element
// contributes its own scale and ends the walk; an IK element starts at its parent and climbs
// through IK elements up to and including the first other model. For example, an effector under an
// IK joint of scale 1, an IK root of scale 2 and a null of scale 3 gets 1 * 2 * 3 = 6.
QX::Vector3 XSIIO::inheritedScale(const xsi::Model& model) const
{
    QX::Vector3 result(1.0f, 1.0f, 1.0f);
    xsi::Model walk = xsiIsIKElement(model) ? model.parent() : model;
    while (walk) {
        bool usedBasePose = false;
        const xsi::Transform transform = walk.transform();
        const xsi::Transform basePose = walk.basePose();
        if (transform && xsiDiffersFromOne(transform.scale())) {
            const QX::Vector3 scale = xsiVector(transform.scale());
            for (int axis = 0; axis < 3; ++axis)
                result[axis] *= scale[axis];
        } else if (basePose && xsiDiffersFromOne(basePose.scale())) {
            // The base pose counts only where the transform's scale is missing or nearly 1, and
            // using it ends the walk, so nothing above that model is multiplied in.
            const QX::Vector3 scale = xsiVector(basePose.scale());
            for (int axis = 0; axis < 3; ++axis)
                result[axis] *= scale[axis];
            usedBasePose = true;
        }
        if (!xsiIsIKElement(walk) || usedBasePose)
            break;
        walk = walk.parent();
    }
    return result;
}

QX::Matrix4 XSIIO::modelMatrix(const xsi::Model& model) const
{
    QX::Matrix4 m;
    if (const xsi::Transform transform = model.transform()) {
        const IOOptions& options = getImportOptions();
        m.setRotationEulers(kEulerOrder, options.fromAngleUnit(xsiVector(transform.eulerRotation())));
        xsiSetTranslation(m, options.importLength(xsiVector(transform.translation())));
    }
    return m;
}

void XSIIO::setUpJoint(QXData::RelationshipData& joint, const xsi::Model& model)
{
    // Joints from createJoint arrive named, so this applies to the root joint, whose name
    // loadCharacterFile cleared. That clearing is what lets the start model name it.
    if (joint.getName().empty()) {
        const std::string full = fullName(model);
        joint.setName(shortName(full));
        joint.setIOName(full);
    }
    if (!joint.isRootJoint()) {
        joint.setJointIKType(kNoIK);
        joint.setJointIKRootName(std::string());
        const xsi::PrimitiveType type = model.primitiveType();
        if (type == xsi::PrimitiveType::IKRoot) {
            joint.setJointIKType(kIKRoot);
        } else if (type == xsi::PrimitiveType::IKJoint || type == xsi::PrimitiveType::IKEffector) {
            joint.setJointIKType(type == xsi::PrimitiveType::IKJoint ? kIKJoint : kIKEffector);
            if (const xsi::IKRoot chain = model.chainRoot())
                joint.setJointIKRootName(shortName(fullName(chain.model())));
        }
    }
    // The order matters: the effector correction converts the translation just stored, and the
    // root handling then composes the finished local matrix with the parents and the up axis.
    setJointTransform(joint, model);
    correctEffector(joint, model);
    handleRoot(joint, model);
}

void XSIIO::setJointTransform(QXData::RelationshipData& joint, const xsi::Model& model)
{
    const xsi::Transform transform = model.transform();
    if (!transform)
        return;
    const IOOptions& options = getImportOptions();
    joint.setRefFrameValue(ObjectNode::ParentFrame);
    QX::Vector3 translation = options.importLength(xsiVector(transform.translation()));
    // The scale itself is not stored on the joint but folded into its offset: a translation of (2,
    // 4, 6) under a scale of (1, 2, 1) becomes (2, 8, 6). writeKey divides it out again when it
    // fills a template.
    const QX::Vector3 scale = inheritedScale(model);
    for (int axis = 0; axis < 3; ++axis)
        translation[axis] *= scale[axis];
    QX::Matrix4& tm = joint.getTMForBufferRef(getImportRequest().cursor);
    xsiSetTranslation(tm, translation);
    if (model.primitiveType() != xsi::PrimitiveType::IKEffector)
        tm.setRotationEulers(kEulerOrder, options.fromAngleUnit(xsiVector(transform.eulerRotation())));
}

void XSIIO::correctEffector(QXData::RelationshipData& joint, const xsi::Model& model)
{
    if (model.primitiveType() != xsi::PrimitiveType::IKEffector)
        return;
    const xsi::IKRoot chain = model.chainRoot();
    QXData::CharacterData* character = getCharacter();
    if (!chain || !character)
        return;
    QXData::StoredJoint* chainRoot = character->findRelationship(shortName(fullName(chain.model())));
    QXData::RelationshipData* parent = joint.getParentJoint();
    if (!chainRoot || !parent)
        return;
    // Stored relative to its chain root in the file; relative to its parent
    // joint here.
    FrameBufferIterator* cursor = getImportRequest().cursor;
    // The stored offset goes to world space through the chain root, then into the parent joint's
    // frame. Without rotations, a chain root at (0, 10, 0), a stored offset of (0, -6, 0) and a
    // parent at (0, 7, 0) give world (0, 4, 0) and then (0, -3, 0). Both world matrices must
    // already be final at this frame, so ancestors are set before their effector.
    QX::Matrix4 rootWorld;
    chainRoot->getTM(rootWorld, ObjectNode::WorldFrame, cursor);
    QX::Matrix4 parentWorld;
    parent->getTM(parentWorld, ObjectNode::WorldFrame, cursor);
    QX::Matrix4& tm = joint.getTMForBufferRef(cursor);
    tm.preRotate(rootWorld);
    tm.multiplyInverse(parentWorld);
    tm.setRotation(QX::Matrix3());
}

void XSIIO::handleRoot(QXData::RelationshipData& joint, const xsi::Model& model)
{
    QXData::CharacterData* character = getCharacter();
    if (!character || character->getRoot() != &joint)
        return;
    const IOOptions& options = getImportOptions();
    QX::Matrix4& tm = joint.getTMForBufferRef(getImportRequest().cursor);
    if (options.useParentTransforms) {
        // Climbs from the nearest parent to the top of the scene, so the root joint ends up where
        // the models above the start model place it. Their scales are not applied, as modelMatrix
        // leaves them out.
        QX::Matrix4 parents;
        for (xsi::Model up = model.parent(); up; up = up.parent())
            parents.preRotate(modelMatrix(up));
        tm.preRotate(parents);
    }
    if (!options.isYUp)
        tm.multiplyInverse(xsiUpAxisTurn());
}

QXData::RelationshipData& XSIIO::createJoint(QXData::RelationshipData& parent, const xsi::Model& model)
{
    bool hasBoneLikeChild = false;
    for (const xsi::Model& child : model.children())
        hasBoneLikeChild = hasBoneLikeChild || xsiIsBoneLike(child);
    const xsi::PrimitiveType type = model.primitiveType();
    std::unique_ptr<QXData::RelationshipData> made;
    // An effector or a null without a bone-like child becomes a null joint; IK roots and IK joints
    // become skeletal joints whatever their children are.
    if (type == xsi::PrimitiveType::IKRoot || type == xsi::PrimitiveType::IKJoint || hasBoneLikeChild)
        made = makeSkeletalJoint(kOrdinaryBone);
    else
        made = std::make_unique<QXData::NullRelationshipData>();
    QXData::CharacterData* character = getCharacter();
    made->setCharacter(character);
    const std::string full = fullName(model);
    made->setName(shortName(full));
    made->setIOName(full);
    QXData::RelationshipData& joint = *made;
    // Its motion is recorded per frame, as the file's curves give it.
    joint.setAddToFrameBuffer(true);
    // Into the joint map before the tree: a taken name throws here and
    // leaves no joint pointing at a destroyed child.
    character->addRelationship(std::move(made));
    // The parent link must exist before setUpJoint runs, which asks whether the joint is the root
    // and lets correctEffector read its parent.
    parent.addChildJoint(&joint);
    setUpJoint(joint, model);
    return joint;
}

// Creates joints in the order the scan creates tree nodes, each parent before its children.
// createJoint sets the joint up at once, so when an effector is reached, its chain root and the
// joints before it already have their matrices.
void XSIIO::buildJointTree(QXData::RelationshipData& parent, const xsi::Model& model)
{
    if (const xsi::IKRoot chain = model.ikRoot()) {
        QXData::RelationshipData* previous = &parent;
        for (const xsi::Model& member : chain.joints()) {
            previous = &createJoint(*previous, member);
            buildJointTree(*previous, member);
        }
        if (const xsi::Model effector = chain.effector())
            buildJointTree(createJoint(*previous, effector), effector);
    }
    for (const xsi::Model& child : model.children()) {
        if (xsiIsIKLink(model, child))
            continue;
        if (xsiIsBoneLike(child))
            buildJointTree(createJoint(parent, child), child);
        else
            buildJointTree(parent, child);
    }
}

void XSIIO::loadCharacterFile(const std::string& fileName)
{
    QXData::CharacterData* character = getCharacter();
    auto* root = character ? dynamic_cast<QXData::RelationshipData*>(character->getRoot()) : nullptr;
    if (!root)
        throw QXException(fileName + ": there is no character to import the skeleton into.");
    XsiSceneRelease release(m_xsiScene);
    // Read before the reset, so an unreadable file leaves the character as it was.
    takeReadScene(fileName);
    // The root joint outlives the reset.
    character->reset();
    character->setName(IOVocabulary::kImportedCharacterName);
    character->setDisplayName(getFileBaseName(fileName) + IOVocabulary::kImportedDisplaySuffix);
    resetNodeTree();
    root->setName(std::string());
    root->setAddToFrameBuffer(true);
    if (const xsi::Model start = findStartModel()) {
        setUpJoint(*root, start);
        buildJointTree(*root, start);
        addSkeletonBones();
    }
    // The motion import that follows reads the same scene, which reading
    // the character left as read.
    if (getImportMotion())
        keepReadScene(fileName);
}

// Gathers, on the first visit, what stays the same over the take: child models, target joint, rest
// values and samplers. Later frames get the stored entry. Callers hold the returned reference
// while the recursion inserts further entries, and curves point into the sampler map, so both maps
// must keep their values in place when they grow.
const XSIIO::ModelMotion& XSIIO::modelMotion(const xsi::Model& model, CurveSamplers& samplers, ModelMotions& motions)
{
    const auto [found, made] = motions.try_emplace(model.node());
    ModelMotion& motion = found->second;
    if (!made)
        return motion;
    // Set before the early returns, because the walk goes on through models that have no joint or
    // no transform.
    motion.children = model.children();
    // Not the scratch character a file's figure was built in: the take of
    // a keyed import would go onto it and never reach the scene.
    QXData::CharacterData* target = getImportRequest().motionCharacter();
    QXData::StoredJoint* joint = target ? target->findRelationship(shortName(fullName(model))) : nullptr;
    motion.joint = dynamic_cast<QXData::RelationshipData*>(joint);
    if (!motion.joint)
        return motion;
    const xsi::Transform transform = model.transform();
    motion.hasTransform = static_cast<bool>(transform);
    if (!motion.hasTransform)
        return motion;
    const IOOptions& options = getImportOptions();
    const bool isEffector = model.primitiveType() == xsi::PrimitiveType::IKEffector;
    const xsi::Transform basePose = model.basePose();
    motion.translation = options.importLength(xsiVector(transform.translation()));
    motion.rotation =
        options.fromAngleUnit(xsiVector(isEffector && basePose ? basePose.eulerRotation() : transform.eulerRotation()));
    for (const xsi::FCurve& curve : transform.curves()) {
        const xsi::CurveType type = curve.type();
        // Each curve's keys are sorted once for the whole take.
        xsi::FCurveSampler* sampler = &samplers.try_emplace(curve.node(), curve).first->second;
        if (const int axis = xsiAxisOf(type, kXsiPositionCurves); axis >= 0) {
            motion.curves.push_back({sampler, true, axis});
            motion.hasTranslation = true;
        } else if (const int turn = xsiAxisOf(type, kXsiRotationCurves); turn >= 0) {
            motion.curves.push_back({sampler, false, turn});
            motion.hasRotation = true;
        }
    }
    if (motion.hasTranslation)
        motion.scale = inheritedScale(model);
    return motion;
}

// Writes one frame for a model and then for its subtree. Parents are written before children
// because correctEffector reads the world matrices of the parent and the chain root at the same
// frame.
void XSIIO::readModelMotion(const xsi::Model& model, CurveSamplers& samplers, ModelMotions& motions)
{
    const ModelMotion& motion = modelMotion(model, samplers, motions);
    if (QXData::RelationshipData* joint = motion.joint) {
        if (motion.hasTransform) {
            const IOOptions& options = getImportOptions();
            // Copies of the rest values, so an axis without a curve keeps its own: with a curve on
            // Y alone, a rest value of (2, 4, 6) and an imported sample of 5 give (2, 5, 6), and
            // the scale is then applied to all three axes.
            QX::Vector3 translation = motion.translation;
            QX::Vector3 rotation = motion.rotation;
            for (const ModelMotion::Curve& curve : motion.curves) {
                const float sampled = curve.sampler->valueAtPreviousFrame(m_sampleFrame);
                if (curve.isTranslation)
                    translation[curve.axis] = options.importLength(sampled);
                else
                    rotation[curve.axis] = options.fromAngleUnit(sampled);
            }
            joint->setRefFrameValue(ObjectNode::ParentFrame);
            QX::Matrix4& tm = joint->getTMForBufferRef(getImportRequest().cursor);
            // A part without curves is not written, so the frame buffer keeps what it holds for
            // it.
            if (motion.hasTranslation) {
                for (int axis = 0; axis < 3; ++axis)
                    translation[axis] *= motion.scale[axis];
                xsiSetTranslation(tm, translation);
            }
            if (motion.hasRotation)
                tm.setRotationEulers(kEulerOrder, rotation);
            // Runs only after a fresh translation from the file: a value already relative to the
            // parent joint would be converted a second time.
            if (motion.hasTranslation)
                correctEffector(*joint, model);
        }
        handleRoot(*joint, model);
    }
    for (const xsi::Model& child : motion.children)
        readModelMotion(child, samplers, motions);
}

void XSIIO::checkFileContent(const std::string& fileName, bool)
{
    // The scene stays in a local pointer here, so m_xsiScene is untouched; a throw frees it, while
    // a file that passes is kept for the import.
    std::unique_ptr<xsi::Scene> scene = m_keptScene.take(fileName, [&] { return xsiReadScene(fileName); });
    if (getImportMotion() && !scene->sceneInfo())
        throw IOException(fileName + kNoSceneInfoText);
    std::vector<ImportWarning> warnings;
    xsiWarnUnknownTemplates(scene->root(), fileName, warnings);
    for (ImportWarning& warning : warnings)
        addImportWarning(std::move(warning));
    // A file cut after a whole template still reads, short of the rest.
    warnOfUnendedLastLine(fileName);
    m_keptScene.keep(fileName, std::move(scene));
}

void XSIIO::loadMotionFile(const std::string& fileName)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    if (!cursor)
        throw QXException(fileName + ": there is no frame buffer to read the motion into.");
    XsiSceneRelease release(m_xsiScene);
    takeReadScene(fileName);
    xsi::SceneInfo info = m_xsiScene->sceneInfo();
    if (!info)
        throw IOException(fileName + kNoSceneInfoText);
    // Set before the range is read, because the code below takes start and end as frame numbers.
    info.setTiming(xsi::Timing::Frames);
    const double start = info.start();
    const double span = info.end() - start;
    const double rate = info.frameRate();
    // Rejected before the cast to int below; a span just under INT_MAX still leaves room for the
    // added 1, since floor takes it to INT_MAX - 1 at most.
    if (span >= INT_MAX)
        throw IOException(fileName + ": the animation range of " + std::to_string(span) + " frames is too long to read.");
    cursor->goToStart();
    // The range names its first and its last frame, and an export writes a
    // key on each: both are read, so a range written reads back whole.
    if (span >= 0.0) {
        if (const xsi::Model startModel = findStartModel()) {
            // Both ends count: a range from 1 to 100 has a span of 99 and gives 100 frames. A
            // fractional span is cut down, so 99.5 also gives 100.
            const int frames = static_cast<int>(std::floor(span)) + 1;
            // File motion starts at buffer frame 1. The export uses the same shift, writing buffer
            // frame n as key frame n - 1.
            cursor->goToFrame(1);
            m_sampleFrame = static_cast<float>(start) + kSampleLead;
            reportRange(0, frames - 1);
            CurveSamplers samplers;
            ModelMotions motions;
            for (int i = 0; i < frames; ++i) {
                // Moves before each frame except the first, so no extra frame is appended after
                // the last one.
                if (i > 0)
                    cursor->advanceOrAppend();
                readModelMotion(startModel, samplers, motions);
                m_sampleFrame += 1.0f;
                reportPosition(i);
            }
        }
    }
    // Set even when the range is negative or there is no start model, in which case no frame is
    // read.
    cursor->setFrameRate(static_cast<float>(rate));
}

// ------------------------------------------------------------------ export

bool XSIIO::usesTemplate() const
{
    // All three conditions must hold; a merge file that does not exist makes the export fall back
    // to a new scene without an error.
    const IOOptions& options = getExportOptions();
    return options.exportMerging && !options.exportMergeFile.empty() && fileExists(options.exportMergeFile);
}

QX::Vector3 XSIIO::toFileAngles(const QX::Vector3& radians) const
{
    // Revolutions become degrees to agree with writeHeader, which declares degrees for them: a
    // half turn is written as 180.
    const IOOptions& options = getExportOptions();
    return options.angleUnit == IOOptions::kAngleRevolutions ? xsiDegreeOptions().toAngleUnit(radians)
                                                             : options.toAngleUnit(radians);
}

void XSIIO::writeHeader()
{
    const IOOptions& options = getExportOptions();
    if (xsi::FileInfo info = m_xsiScene->fileInfo())
        info.setOriginator(IOVocabulary::kXSIOriginator);
    if (xsi::Angle angle = m_xsiScene->angle()) {
        angle.setAngleType(xsi::AngleType::Degrees);
        // The cast relies on these two constants having the numbers of the matching AngleType
        // entries. Changing either set alone would mislabel the file's angles. Revolutions keep
        // the degrees set above.
        if (options.angleUnit == IOOptions::kAngleDegrees || options.angleUnit == IOOptions::kAngleRadians)
            angle.setAngleType(static_cast<xsi::AngleType>(options.angleUnit));
    }
    if (xsi::SceneInfo info = m_xsiScene->sceneInfo()) {
        info.setTiming(xsi::Timing::Frames);
        const ExportRequest& request = getExportRequest();
        info.setFrameRate(request.frameRate);
        info.setStart(request.firstFrame);
        info.setEnd(request.lastFrame);
    }
}

QXData::CharacterData* XSIIO::findEnvironment() const
{
    World* world = World::getInstance();
    return world && !world->getCharacters().empty() ? world->getCharacters().front() : nullptr;
}

std::vector<QXData::CharacterData*> XSIIO::exportedCharacters() const
{
    std::vector<QXData::CharacterData*> characters;
    if (World* world = World::getInstance()) {
        for (const auto& [name, character] : world->getScene().getCharacters())
            characters.push_back(character.get());
    } else if (QXData::CharacterData* worked = getCharacter()) {
        // Without a scene the character worked on is every character.
        characters.push_back(worked);
    }
    return characters;
}

// Replaces the model's curves with linear ones that have a slot for each exported frame, which
// writeKey fills by index. Frames 0 to 99 need 100 slots. A range of one frame gets no curves, and
// the model then has its static transform alone. Calling this again would drop keys already
// written.
void XSIIO::createCurves(xsi::Model model) const
{
    xsi::Transform transform = model.transform();
    if (!transform)
        return;
    transform.clearCurves();
    const ExportRequest& request = getExportRequest();
    const int count = request.lastFrame - request.firstFrame + 1;
    if (count < 2)
        return;
    auto make = [&](xsi::CurveType type) {
        if (const xsi::FCurve curve = transform.createCurve(type, xsi::Interpolation::Linear))
            curve.linearKeys().resize(static_cast<std::size_t>(count));
    };
    // Effectors get no position curves here, and writeKey writes no position keys for them, so
    // their offset stays the static one.
    if (model.primitiveType() != xsi::PrimitiveType::IKEffector)
        for (xsi::CurveType type : kXsiPositionCurves)
            make(type);
    for (xsi::CurveType type : kXsiRotationCurves)
        make(type);
}

void XSIIO::setModelTransform(xsi::Model model, QXData::StoredJoint& joint)
{
    xsi::Transform transform = model.transform();
    if (!transform)
        return;
    FrameBufferIterator* cursor = getExportRequest().cursor;
    joint.setRefFrameValue(ObjectNode::ParentFrame);
    QX::Matrix4 m = joint.getTMForBuffer(cursor);
    // A joint without a parent also takes in the character's own transform, as no separate model
    // is made for the character.
    if (!joint.getParentJoint() && joint.getCharacter())
        m.preRotate(joint.getCharacter()->getTMForBuffer(cursor));
    const QX::Vector3 rotation = m.getRotation().toEulers(kEulerOrder);
    QX::Vector3 translation = xsiTranslationOf(m);
    QX::Vector3 poseRotation = rotation;

    const auto* effector = dynamic_cast<const QXData::RelationshipData*>(&joint);
    if (model.primitiveType() == xsi::PrimitiveType::IKEffector && effector && effector->getJointIKType() == kIKEffector) {
        QXData::RelationshipData* chainRoot = effector->getParentJoint();
        // Both tests are needed, since chains can nest: the nearest IK root above may belong to a
        // different chain than the effector's.
        while (chainRoot &&
               !(chainRoot->getJointIKType() == kIKRoot && chainRoot->getName() == effector->getJointIKRootName()))
            chainRoot = chainRoot->getParentJoint();
        if (chainRoot) {
            // The file holds an effector relative to its chain root.
            QX::Matrix4 relative;
            joint.getTM(relative, ObjectNode::WorldFrame, cursor);
            QX::Matrix4 rootWorld;
            chainRoot->getTM(rootWorld, ObjectNode::WorldFrame, cursor);
            // The reverse of correctEffector: with a chain root at (0, 10, 0) and an effector at
            // (0, 4, 0), both unrotated in world space, the file gets (0, -6, 0).
            relative.multiplyInverse(rootWorld);
            translation = xsiTranslationOf(relative);
            poseRotation = relative.getRotation().toEulers(kEulerOrder);
        }
    }
    const xsi::Float3 fileTranslation = xsiFloat3(getExportOptions().exportLength(translation));
    const xsi::Float3 unit{1.0f, 1.0f, 1.0f};
    transform.setScale(unit);
    transform.setTranslation(fileTranslation);
    transform.setEulerRotation(xsiFloat3(toFileAngles(rotation)));
    xsi::Transform pose = model.createBasePose();
    pose.setScale(unit);
    pose.setTranslation(fileTranslation);
    pose.setEulerRotation(xsiFloat3(toFileAngles(poseRotation)));
}

void XSIIO::finishModel(xsi::Model model, QXData::StoredJoint& joint, bool visible)
{
    // visitJointKeys later finds the model by this same name, so both must use the same accessor
    // or no keys are written.
    const std::string& name = joint.getIONameOrName();
    model.setName(name);
    if (xsi::Template* primitive = model.primitive())
        primitive->setName(name);
    if (xsi::Visibility visibility = model.visibility())
        visibility.setVisibility(visible);
    setModelTransform(model, joint);
    createCurves(model);
}

// Creates the model for a joint and recurses into its children. A joint that starts a long enough
// chain goes to createChain, a chain member met outside its chain gets no model and hands its
// children to the parent model, and other joints get a null. With plain set, the joint's IK role
// is ignored, which is how the members of a chain that is too short still get a model. A hidden
// joint ends the walk, so nothing below it is written.
void XSIIO::createJointModels(QXData::StoredJoint* joint, xsi::Model parent, bool visible, bool plain)
{
    if (!joint || !parent || isHiddenNode(joint))
        return;
    auto* relationship = dynamic_cast<QXData::RelationshipData*>(joint);
    const int type = plain ? kNoIK : xsiIKTypeOf(joint);
    std::vector<QXData::RelationshipData*> chain;
    if (type == kIKRoot && relationship) {
        chain.push_back(relationship);
        // Follows the chain downward, taking at each joint the first visible child that is a
        // member and names this root. It stops when no child qualifies, so members of another
        // chain are not picked up.
        for (;;) {
            QXData::RelationshipData* next = nullptr;
            for (QXData::RelationshipData* child : chain.back()->getChildJoints())
                if (!isHiddenNode(child) && xsiIsChainMember(child->getJointIKType()) &&
                    child->getJointIKRootName() == relationship->getName()) {
                    next = child;
                    break;
                }
            if (!next)
                break;
            chain.push_back(next);
        }
        if (static_cast<int>(chain.size()) >= kShortestChain) {
            createChain(*relationship, chain, parent, visible);
            return;
        }
        // Too short to be a chain: written as a plain joint with every child
        // joint below it, members of a chain included.
    } else if (xsiIsChainMember(type)) {
        // Its chain made it, or there is no chain to hold it.
        for (int i = 0; i < joint->getNumChildJoints(); ++i)
            createJointModels(joint->getChildJoint(i), parent, visible, false);
        return;
    }
    // A character whose root joint was read from the file's scene root
    // (the import's default start) is written onto the new scene's root,
    // which bears that name: a second model of the name under it would
    // read back as two joints of one name.
    const bool ontoSceneRoot = !joint->getParentJoint() && parent == m_xsiScene->root() && parent.children().empty() &&
                               parent.name() == joint->getIONameOrName();
    xsi::Model model = ontoSceneRoot ? parent : parent.addNull();
    finishModel(model, *joint, visible);
    // Non-empty here means the chain was too short, as a long enough one has returned above.
    const bool shortChain = !chain.empty();
    for (int i = 0; i < joint->getNumChildJoints(); ++i) {
        QXData::StoredJoint* child = joint->getChildJoint(i);
        if (!xsiIsChainMember(xsiIKTypeOf(child)))
            createJointModels(child, model, visible, false);
        else if (shortChain)
            createJointModels(child, model, visible, true);
    }
}

void XSIIO::createChain(QXData::RelationshipData& root, const std::vector<QXData::RelationshipData*>& chain, xsi::Model parent,
                        bool visible)
{
    // The roles are rewritten on the joints themselves from their place in the chain: four entries
    // become root, joint, joint, effector. This must precede finishModel, because
    // setModelTransform looks for the effector role. The change stays on the character after the
    // export.
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i]->setJointIKType(i == 0 ? kIKRoot : i + 1 == chain.size() ? kIKEffector : kIKJoint);
    // The root and the effector are not counted, so four entries ask for two joint models, and
    // joint model i belongs to chain[i + 1].
    const int jointCount = static_cast<int>(chain.size()) - 2;
    const xsi::Model rootModel = parent.addIKChain(jointCount);
    if (!rootModel)
        throw IOException(m_exportFileName + ": the IK chain of " + root.getName() +
                          " lies too deep in the hierarchy to be written.");
    const xsi::IKRoot ikRoot = rootModel.ikRoot();
    const std::vector<xsi::Model> jointModels = ikRoot.joints();
    const xsi::Model effectorModel = ikRoot.effector();
    FrameBufferIterator* cursor = getExportRequest().cursor;

    finishModel(rootModel, root, visible);
    for (int i = 0; i < jointCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        finishModel(jointModels[at], *chain[at + 1], visible);
        xsi::IKJoint ik = jointModels[at].ikJoint();
        QXData::RelationshipData& next = *chain[at + 2];
        next.setRefFrameValue(ObjectNode::ParentFrame);
        ik.setSolverType(kExportSolverType);
        ik.setLength(xsiTranslationOf(next.getTMForBuffer(cursor)).calcNorm());
    }
    finishModel(effectorModel, *chain.back(), visible);

    auto createChildren = [&](QXData::RelationshipData& joint, const xsi::Model& model) {
        for (QXData::RelationshipData* child : joint.getChildJoints())
            if (!xsiIsChainMember(child->getJointIKType()))
                createJointModels(child, model, visible, false);
    };
    createChildren(root, rootModel);
    for (int i = 0; i < jointCount; ++i)
        createChildren(*chain[static_cast<std::size_t>(i) + 1], jointModels[static_cast<std::size_t>(i)]);
    createChildren(*chain.back(), effectorModel);
}

void XSIIO::createModels()
{
    const IOOptions& options = getExportOptions();
    const xsi::Model top = m_xsiScene->root();
    QXData::CharacterData* environment = findEnvironment();
    // The environment is created with visibility off, the characters with it on. writeKeys picks
    // its roots by the same options; a root chosen here and not there would get curves whose keys
    // are never filled.
    if (options.exportAllCharacters) {
        for (QXData::CharacterData* character : exportedCharacters())
            createJointModels(character->getRoot(), top, true, false);
        if (environment)
            createJointModels(environment->getRoot(), top, false, false);
        return;
    }
    if (options.exportCharacter && getCharacter())
        createJointModels(getCharacter()->getRoot(), top, true, false);
    if (options.exportEnvironment && environment)
        createJointModels(environment->getRoot(), top, false, false);
}

void XSIIO::writeKey(const xsi::Model& model, QXData::StoredJoint* joint, bool withTemplate)
{
    if (!joint)
        return;
    const xsi::Transform transform = model.transform();
    if (!transform)
        return;
    const IOOptions& options = getExportOptions();
    FrameBufferIterator* cursor = getExportRequest().cursor;
    const int frame = cursor->getFrameNumber();
    // Buffer frames run one ahead of file frames. With a first frame of 10 the cursor starts at
    // 11, which gives index 0 and key frame 10.
    const int keyIndex = frame - getExportRequest().firstFrame - 1;
    const auto keyFrame = static_cast<float>(frame - 1);

    joint->setRefFrameValue(ObjectNode::ParentFrame);
    QX::Matrix4 m = joint->getTMForBuffer(cursor);
    // Only a root joint takes in the character's transform and, for a file that is not Y-up, the
    // axis turn; its descendants inherit both through the hierarchy.
    if (!joint->getParentJoint()) {
        if (joint->getCharacter())
            m.preRotate(joint->getCharacter()->getTMForBuffer(cursor));
        if (!options.isYUp)
            m.preRotate(xsiUpAxisTurn());
    }
    QX::Vector3 rotation = m.getRotation().toEulers(kEulerOrder);
    QX::Vector3 translation = xsiTranslationOf(m);
    // Undoes the multiplication setJointTransform does on import: under a template scale of 2, an
    // offset of 10 is written as 5. An axis with a scale near 0 is left undivided.
    if (withTemplate) {
        const QX::Vector3 scale = inheritedScale(model);
        for (int axis = 0; axis < 3; ++axis)
            if (!isNearlyZero(scale[axis], kScaleTolerance))
                translation[axis] /= scale[axis];
    }
    translation = options.exportLength(translation);
    // Done before the conversion to the file's unit, so the angles are still in radians here.
    if (options.exportUnboundedAngles)
        rotation = makeAnglesContinuous(*joint, rotation);
    rotation = toFileAngles(rotation);

    const bool isEffector = model.primitiveType() == xsi::PrimitiveType::IKEffector;
    for (const xsi::FCurve& curve : transform.curves()) {
        xsi::LinearKeyList keys = curve.linearKeys();
        if (!keys)
            continue;
        const xsi::CurveType type = curve.type();
        float value = 0.0f;
        if (const int turn = xsiAxisOf(type, kXsiRotationCurves); turn >= 0)
            value = rotation[turn];
        else if (const int axis = xsiAxisOf(type, kXsiPositionCurves); axis >= 0 && !isEffector)
            value = translation[axis];
        else
            continue;
        // An index outside the slots that createCurves allocated is dropped instead of growing the
        // list.
        if (keyIndex >= 0 && static_cast<std::size_t>(keyIndex) < keys.size())
            keys.set(static_cast<std::size_t>(keyIndex), xsi::LinearKey{keyFrame, value});
    }
}

void XSIIO::visitJointKeys(QXData::StoredJoint* joint)
{
    if (!joint || isHiddenNode(joint))
        return;
    const xsi::Model model = m_xsiScene->findModel(joint->getIONameOrName());
    if (!model)
        return;
    writeKey(model, joint, false);
    for (int i = 0; i < joint->getNumChildJoints(); ++i)
        visitJointKeys(joint->getChildJoint(i));
}

void XSIIO::visitTemplateModel(const xsi::Model& model)
{
    // Only on the first frame: createCurves clears the curves, so a later call would drop the keys
    // already written.
    if (m_exportFrameIndex == 0)
        createCurves(model);
    QXData::CharacterData* character = getCharacter();
    writeKey(model, character ? character->findRelationship(shortName(fullName(model))) : nullptr, true);
    if (const xsi::IKRoot chain = model.ikRoot()) {
        for (const xsi::Model& joint : chain.joints())
            visitTemplateModel(joint);
        if (const xsi::Model effector = chain.effector())
            visitTemplateModel(effector);
    }
    // Links of the chain were visited above, and a second visit on the first frame would run
    // createCurves on them again.
    for (const xsi::Model& child : model.children())
        if (!xsiIsIKLink(model, child))
            visitTemplateModel(child);
}

void XSIIO::writeKeys(bool withTemplate)
{
    const IOOptions& options = getExportOptions();
    const ExportRequest& request = getExportRequest();
    FrameBufferIterator& cursor = *request.cursor;
    QXData::CharacterData* environment = findEnvironment();
    std::vector<QXData::StoredJoint*> roots;
    if (options.exportAllCharacters) {
        for (QXData::CharacterData* character : exportedCharacters())
            roots.push_back(character->getRoot());
        if (environment)
            roots.push_back(environment->getRoot());
    } else {
        if (options.exportCharacter && getCharacter())
            roots.push_back(getCharacter()->getRoot());
        if (options.exportEnvironment && environment)
            roots.push_back(environment->getRoot());
    }

    // Buffer frame firstFrame + 1 holds file frame firstFrame. A range from 0 to 9 visits buffer
    // frames 1 to 10; the test at the loop's end means at least one frame is visited, and a cursor
    // that cannot step further ends the loop early.
    cursor.goToFrame(request.firstFrame + 1);
    m_exportFrameIndex = 0;
    for (;;) {
        reportStep();
        for (QXData::StoredJoint* root : roots) {
            if (!withTemplate)
                visitJointKeys(root);
            else if (root)
                if (const xsi::Model model = m_xsiScene->findModel(root->getIONameOrName()))
                    visitTemplateModel(model);
        }
        ++m_exportFrameIndex;
        if (cursor.getFrameNumber() >= request.lastFrame + 1 || !cursor.goOneStepForwardUnbounded())
            break;
    }
}

void XSIIO::exportFile(const std::string& fileName)
{
    const IOOptions& exported = getExportOptions();
    const bool characterAlone = !exported.exportAllCharacters && !exported.exportEnvironment;
    requireRecordedMotion(fileName, kKey, characterAlone ? kExportNeeds : ExportNeeds::Recorded);
    FrameBufferIterator* cursor = getExportRequest().cursor;
    m_exportFileName = fileName;
    // The progress limits below, as well as the curve sizes and key indices later, come from the
    // request after this call, so it has to stay ahead of them.
    clampExportRange();
    cursor->goToStart();
    const IOOptions& options = getExportOptions();
    reportMessage(IOVocabulary::kXSIExportProgress);
    reportRange(getExportRequest().firstFrame, getExportRequest().lastFrame);

    m_keptScene.release();
    m_xsiScene = std::make_unique<xsi::Scene>();
    XsiSceneRelease release(m_xsiScene);
    const bool withTemplate = usesTemplate();
    // Declared after the release guard and so destroyed before it: on a throw the template file is
    // closed while its scene still exists.
    std::optional<XsiFileSession> templateFile;
    if (withTemplate)
        templateFile.emplace(*m_xsiScene, options.exportMergeFile);
    else if (m_xsiScene->create(xsi::Scene::kNewMajorVersion, xsi::Scene::kNewMinorVersion) != xsi::Status::Ok)
        throw IOException(m_xsiScene->lastError().text());
    writeHeader();
    // A template brings its own models, so none are created; writeKeys then replaces the curves of
    // the models it finds under the exported roots.
    if (!withTemplate)
        createModels();
    writeKeys(withTemplate);
    if (m_xsiScene->write(m_exportFileName) != xsi::Status::Ok) {
        const xsi::Error& error = m_xsiScene->lastError();
        if (error.status == xsi::Status::CannotWrite)
            throw IOException(error.text(), error.problem);
        throw IOException(error.text());
    }
    if (templateFile)
        templateFile->close();
}
